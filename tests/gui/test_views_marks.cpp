// Selection zoom, hit marks and primer arrows of the processed view, and
// the reverse complement of view and strip.
#include "test_views_fixture.h"

using namespace viewtest;

namespace {

const wxColour kMark(255, 213, 153);
const wxColour kSelection(250, 226, 190);
const wxColour kSelectionEdge(255, 155, 6);
const wxColour kForwardArrow(57, 148, 10);
const wxColour kReverseArrow(255, 0, 0);

}  // namespace

// 150 bases, peaks at 10 + 20 k; at level 2 in 1260 pixels one sample per pixel.
class MarkFixture : public TracesFixture {
protected:
    SyntheticRead r{3020, cycle("GATC", 150), 10, 20};
    void SetUp() override {
        TracesFixture::SetUp();
        load(r);
        // T in orange, so that only the arrow is pure red.
        view->setPens("black", "green", "orange", "blue", "light grey");
        ASSERT_EQ(view->GetClientSize().x, 1260);
        ASSERT_DOUBLE_EQ(view->scalaTest, 1.0);
    }
    int vx() { return view->GetViewStart().x; }
};

TEST_F(MarkFixture, DragZoomsAndSuccessiveSelectionsMultiply) {
    // Bases every 5 samples, so that neither selection needs widening.
    SyntheticRead dense(3020, cycle("GATC", 600), 10, 5);
    load(dense);
    drag(100, 226);  // 126 pixels: f = 2 * 1260 / 126 * 0.5 = 10
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 10.0);
    EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 10.0);
    EXPECT_DOUBLE_EQ(strip->positions[0], 100.0);
    EXPECT_EQ(vx(), 1000);  // sample 100, the selection's left edge, at the left edge
    EXPECT_EQ(strip->traceX, 1000);
    EXPECT_FALSE(view->mousePressed);

    drag(0, 630);  // f = 2, twenty pixels per sample
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 20.0);
    EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 20.0);
    EXPECT_DOUBLE_EQ(strip->positions[1], 15.0 * 20.0);
    EXPECT_EQ(vx(), 2000);
    EXPECT_EQ(strip->traceX, 2000);
}

TEST_F(MarkFixture, SelectedStretchFillsTheViewAtEveryLevelAndWidth) {
    // Bases every 2 samples, so that no selection needs widening.
    SyntheticRead dense(3020, cycle("GATC", 1500), 10, 2);
    load(dense);
    const struct { int width, level, firstFrom, firstTo, secondFrom, secondTo; } cases[] = {
        {1260, 3, 100, 226, 0, 630},  // a second selection at level x2
        {1260, 1, 100, 400, 300, 930},
        {630, 2, 100, 226, 50, 350},   // a view narrower than 1260 pixels
        {700, 3, 200, 550, 100, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " level " << c.level);
        setViewWidth(c.width);
        view->scaleTrace(c.level, 4);
        scrollViewTo(0);
        for (const auto& [from, to] : {std::pair(c.firstFrom, c.firstTo),
                                      std::pair(c.secondFrom, c.secondTo)}) {
            // The samples under the selection's edges, before the zoom.
            const double before = view->pointsToPaintG[1].x;
            const double leftSample = (vx() + from) / before;
            const double rightSample = (vx() + to) / before;
            drag(from, to);
            const double after = view->pointsToPaintG[1].x;
            ASSERT_GT(after, before);
            EXPECT_NEAR(leftSample * after - vx(), 0.0, 1.0);
            EXPECT_NEAR(rightSample * after - vx(), c.width, 1.0);
        }
    }
}

TEST_F(MarkFixture, ClickOrLeftwardDragReturnsToThePlainLevel) {
    for (int toX : {300, 200}) {  // a click, then a drag to the left
        SCOPED_TRACE(toX);
        drag(100, 400);
        ASSERT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1260.0 / 300.0);
        drag(300, toX);
        EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1.0);
        EXPECT_DOUBLE_EQ(view->scalaTest, 1.0);
        EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 1.0);
        EXPECT_DOUBLE_EQ(strip->positions[1], 30.0);
    }
}

TEST_F(MarkFixture, SelectionRectangleFollowsThePointerAndLeavingDropsIt) {
    mouse(wxEVT_LEFT_DOWN, 100, 30, true);
    mouse(wxEVT_MOTION, 400, 120, true);
    ASSERT_TRUE(view->mousePressed);
    wxImage img = viewPicture();
    EXPECT_EQ(guitest::pixel(img, 105, 35), kSelection);  // between peaks: no curve
    EXPECT_EQ(guitest::pixel(img, 100, 60), kSelectionEdge);
    EXPECT_EQ(guitest::pixel(img, 105, 25), *wxWHITE);

    mouse(wxEVT_LEAVE_WINDOW, 1300, 120);
    EXPECT_FALSE(view->mousePressed);
    mouse(wxEVT_LEFT_UP, 400, 120);
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1.0);
    EXPECT_DOUBLE_EQ(view->scalaTest, 1.0);
    EXPECT_EQ(vx(), 0);
    img = viewPicture();
    EXPECT_EQ(guitest::pixel(img, 105, 35), *wxWHITE);
}

TEST_F(MarkFixture, NarrowSelectionIsWidenedToEightBases) {
    // Bases at 110, 130: widened to the right until seven bases lie in
    // (100, 100 + w], i.e. w = 130.
    drag(100, 140);
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1260.0 / 130.0);
    EXPECT_EQ(vx(), static_cast<int>(100 * 1260.0 / 130.0));
}

TEST_F(MarkFixture, WideningCountsBasesWhosePeaksAreOutOfOrder) {
    // Two peaks swapped (a damaged file): the same seven bases lie in
    // (100, 230], whatever their order.
    SyntheticRead swapped = r;
    std::swap(swapped.peaks[5], swapped.peaks[6]);
    load(swapped);
    drag(100, 140);
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1260.0 / 130.0);
}

TEST_F(MarkFixture, SelectionNearTheEndWithTooFewBasesIsIgnored) {
    scrollViewTo(100000);
    const int start = vx();
    ASSERT_EQ(start, 3019 - 1260);
    // The last base lies at 2990: from 2950 on only two bases remain.
    drag(2950 - start, 2980 - start);
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1.0);
    EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 1.0);
    EXPECT_EQ(vx(), start);
}

TEST_F(MarkFixture, HitIsMarkedInViewAndStripAndScrolledIntoView) {
    view->setPrimerSearchBool(false);
    view->scrollToPosition(40, 10);  // bases 41..50, peaks 810..990
    EXPECT_EQ(view->searchRectPos, 809);
    EXPECT_EQ(view->searchRectUntilPos, 1009);  // one pixel left of base 51
    EXPECT_EQ(strip->searchRectPos, 810);
    EXPECT_EQ(strip->searchRectUntilPos, 1010);
    EXPECT_EQ(vx(), 760);  // the hit starts 50 pixels right of the edge
    EXPECT_EQ(strip->traceX, 760);

    const wxImage img = viewPicture();
    // At y = 150 the curves pass 5 samples either side of each peak.
    EXPECT_EQ(guitest::pixel(img, 810 - 760, 150), kMark);
    EXPECT_EQ(guitest::pixel(img, 1007 - 760, 150), kMark);
    EXPECT_EQ(guitest::pixel(img, 808 - 760, 150), *wxWHITE);
    EXPECT_EQ(guitest::pixel(img, 1010 - 760, 150), *wxWHITE);
    const wxImage top = stripPicture();
    EXPECT_EQ(guitest::pixel(top, 60, 10), kMark);
    EXPECT_EQ(guitest::pixel(top, 45, 10), *wxWHITE);
    // A search hit has no arrow.
    EXPECT_FALSE(anyPixel(img, wxRect(0, 10, 1260, 20), kForwardArrow));
    EXPECT_FALSE(anyPixel(img, wxRect(0, 10, 1260, 20), kReverseArrow));
}

TEST_F(MarkFixture, HitNearEitherEndScrollsAsFarAsTheRangeAllows) {
    view->scrollToPosition(1, 5);  // x 30: 50 pixels left of it is outside
    EXPECT_EQ(vx(), 0);
    EXPECT_EQ(strip->traceX, 0);
    view->scrollToPosition(140, 5);
    EXPECT_EQ(vx(), 3019 - 1260);
    EXPECT_EQ(strip->traceX, 3019 - 1260);
}

TEST_F(MarkFixture, MarkStaysOnItsBasesThroughZoomsAndResizes) {
    view->scrollToPosition(40, 10);
    const auto expectOnBases = [&](const char* step) {
        SCOPED_TRACE(step);
        const int left = strip->findPosition(40);
        const int right = strip->findPosition(50);
        EXPECT_EQ(left, static_cast<int>(strip->positions[40]));
        EXPECT_EQ(view->searchRectPos, left);
        EXPECT_EQ(view->searchRectUntilPos, right);
        EXPECT_EQ(strip->searchRectPos, left);
        EXPECT_EQ(strip->searchRectUntilPos, right);
    };
    view->scaleTrace(3, 4);
    expectOnBases("level 3");
    EXPECT_EQ(view->searchRectPos, 1620);
    drag(100, 400);
    expectOnBases("selection");
    setViewWidth(700);
    expectOnBases("resize");
    view->scaleTrace(1, 4);
    expectOnBases("level 1");
}

TEST_F(MarkFixture, MarkEndingWithTheLastBaseClosesOneBaseSpacingLater) {
    view->scrollToPosition(147, 3);  // the last three bases; the last peak is 2990
    EXPECT_EQ(strip->searchRectUntilPos, 3010);
    EXPECT_EQ(view->searchRectUntilPos, 3009);
    for (int level : {3, 1}) {
        view->scaleTrace(level, 4);
        const double scala = view->scalaTest;
        EXPECT_EQ(strip->searchRectUntilPos, static_cast<int>(3010 * scala));
        EXPECT_EQ(view->searchRectUntilPos, strip->searchRectUntilPos);
    }
    // In the reverse direction the mark ends one spacing after the last base too.
    view->stopSearchModus();
    view->reverseComplement();
    view->scrollToPosition(148, 2);
    EXPECT_EQ(strip->searchRectUntilPos,
              static_cast<int>((strip->peakTracesReverse[149] + 20) * view->scalaTest));
}

TEST_F(MarkFixture, StopSearchModusRemovesTheMarkEverywhere) {
    view->scrollToPosition(40, 10);
    view->stopSearchModus();
    EXPECT_EQ(view->searchRectPos, 0);
    EXPECT_EQ(strip->searchRectPos, 0);
    view->scaleTrace(3, 4);
    EXPECT_EQ(view->searchRectPos, 0);
    EXPECT_EQ(strip->searchRectPos, 0);
    EXPECT_FALSE(anyPixel(viewPicture(), wxRect(0, 0, 1260, 100), kMark));
    EXPECT_FALSE(anyPixel(stripPicture(), wxRect(0, 0, 1260, 40), kMark));
}

TEST_F(MarkFixture, PrimerArrowPointsAlongItsStrand) {
    view->setPrimerSearchBool(true);
    view->searchReverseComplemented(false);
    view->scrollToPosition(40, 18);
    const int p = view->searchRectPos - vx();
    const int u = view->searchRectUntilPos - vx();
    wxImage img = viewPicture();
    EXPECT_TRUE(anyPixel(img, wxRect(u - 10, 14, 5, 5), kForwardArrow));  // head at U
    EXPECT_TRUE(anyPixel(img, wxRect(u - 10, 22, 5, 5), kForwardArrow));
    EXPECT_FALSE(anyPixel(img, wxRect(p + 1, 14, 10, 5), kForwardArrow));
    EXPECT_FALSE(anyPixel(img, wxRect(0, 0, 1260, 200), kReverseArrow));

    view->searchReverseComplemented(true);
    view->Refresh();
    img = viewPicture();
    EXPECT_TRUE(anyPixel(img, wxRect(p + 6, 14, 5, 5), kReverseArrow));  // head at P
    EXPECT_TRUE(anyPixel(img, wxRect(p + 6, 22, 5, 5), kReverseArrow));
    EXPECT_FALSE(anyPixel(img, wxRect(u - 11, 14, 10, 5), kReverseArrow));
    EXPECT_FALSE(anyPixel(img, wxRect(0, 0, 1260, 200), kForwardArrow));
}

TEST_F(MarkFixture, ReverseComplementTwiceGivesTheFirstPictureBack) {
    view->scaleTrace(3, 4);
    const wxImage viewBefore = viewPicture();
    const wxImage stripBefore = stripPicture();
    view->reverseComplement();
    EXPECT_TRUE(strip->reverseDirection);
    EXPECT_FALSE(sameImage(viewBefore, viewPicture()));
    EXPECT_FALSE(sameImage(stripBefore, stripPicture()));
    view->reverseComplement();
    EXPECT_FALSE(strip->reverseDirection);
    EXPECT_TRUE(sameImage(viewBefore, viewPicture()));
    EXPECT_TRUE(sameImage(stripBefore, stripPicture()));
}

TEST_F(MarkFixture, ReverseBaseOneSitsAboveTheMirroredPeak) {
    // The last base, A at 2990, becomes base 1, T, of the reverse direction.
    ASSERT_EQ(r.bases.back(), 'A');
    view->reverseComplement();
    const int mirrored = 3019 - 2990;
    EXPECT_EQ(view->pointsA[mirrored].y, 1000);
    EXPECT_EQ(strip->basesReverse[0], 'T');
    EXPECT_EQ(strip->findPosition(0), mirrored);
    EXPECT_EQ(strip->peakTracesReverse[0], mirrored);

    // The A curve now stands for T: it is drawn in T's colour, as its letter.
    const wxImage img = viewPicture();
    const RealPoint flank = view->pointsToPaintA[mirrored + 1];
    EXPECT_EQ(guitest::pixel(img, static_cast<int>(flank.x), static_cast<int>(flank.y) - 5),
              view->penT.GetColour());
    EXPECT_TRUE(anyPixel(stripPicture(), wxRect(mirrored - 2, 20, 14, 19), wxColour("red")));
    // Marks follow the direction shown.
    view->scrollToPosition(0, 1);
    EXPECT_EQ(strip->searchRectPos, mirrored);
}

TEST_F(TracesFixture, SelectionsOnBasesPiledOnOneSampleStayBounded) {
    // A damaged read: every base claims the same peak.
    SyntheticRead r(3000, cycle("GATC", 40), 100, 0);
    load(r);
    double previous = 0.0;
    for (int i = 0; i < 40; ++i) {
        const int x = static_cast<int>(view->pointsToPaintG[100].x) - view->GetViewStart().x;
        drag(std::max(0, x - 1), std::max(0, x - 1) + 2);
        previous = std::max(previous, view->scalaFromPreviousSelection);
    }
    EXPECT_GT(previous, 1.0);  // the first selections did zoom
    EXPECT_LE(view->pointsToPaintG.back().x, double(1 << 24));
    EXPECT_LE(view->GetVirtualSize().x, 1 << 24);
    (void)viewPicture();
    (void)stripPicture();
}

TEST_F(TracesFixture, MarksAtPixelZeroAreShownAndSurviveRescales) {
    // Hits whose edge computes to pixel 0 in the view (peak 1 at one pixel
    // per sample, minus one) or in the strip (peak 0).
    const struct { int firstPeak, level; } cases[] = {{1, 2}, {0, 2}, {0, 1}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first peak " << c.firstPeak << " level " << c.level);
        SyntheticRead r(3000, cycle("GATC", 140), c.firstPeak, 20);
        load(r);
        view->scaleTrace(c.level, 4);
        view->scrollToPosition(0, 5);
        const auto expectMarked = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(view->hasMark);
            EXPECT_TRUE(strip->hasMark);
            const int end = strip->findPosition(5) - view->GetViewStart().x;
            ASSERT_GT(end, 4);
            EXPECT_TRUE(anyPixel(viewPicture(), wxRect(0, 0, end - 2, 200), kMark));
            EXPECT_TRUE(anyPixel(stripPicture(), wxRect(0, 0, end - 2, 40), kMark));
        };
        expectMarked("marked");
        view->scaleTrace(3, 4);
        expectMarked("level 3");
        view->scaleTrace(c.level, 4);
        expectMarked("back");
        view->stopSearchModus();
        EXPECT_FALSE(anyPixel(viewPicture(), wxRect(0, 0, 1260, 200), kMark));
        EXPECT_FALSE(anyPixel(stripPicture(), wxRect(0, 0, 1260, 40), kMark));
    }
}

// A drag along one line selects a stretch of the trace: it is shown over
// the view's whole height while dragged, and zooms to it when let go.
TEST_F(TracesFixture, AHorizontalDragShowsItsStretchOverTheWholeHeight) {
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    const wxColour fill(250, 226, 190);
    mouse(wxEVT_LEFT_DOWN, 100, 50, true);
    mouse(wxEVT_MOTION, 400, 50, true);
    const wxImage dragging = viewPicture();
    const int h = view->GetClientSize().y;
    EXPECT_TRUE(anyPixel(dragging, wxRect(150, 5, 200, 10), fill)) << "near the top";
    EXPECT_TRUE(anyPixel(dragging, wxRect(150, h - 15, 200, 10), fill)) << "near the bottom";
    EXPECT_FALSE(anyPixel(dragging, wxRect(450, 0, 300, h), fill)) << "only over the stretch";
    const double before = view->pointsToPaintG[1].x;
    mouse(wxEVT_LEFT_UP, 400, 50, false);
    EXPECT_NEAR(view->pointsToPaintG[1].x, before * view->GetClientSize().x / 300.0, before * 0.05);
    EXPECT_FALSE(anyPixel(viewPicture(), wxRect(0, 0, view->GetClientSize().x, h), fill));
}
