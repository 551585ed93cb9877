// The processed trace view and its base-call strip: scale, keeping in step,
// the pictures, the selection zoom and the hit mark.
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "test_views_fixture.h"

using namespace viewtest;

namespace {

struct LevelCase {
    int width;
    int level;
    double pixelsPerSample;
    int strideMultiplier;  // actualXX handed to the strip
};

}  // namespace

TEST_F(TracesFixture, LevelsGivePixelsPerSampleProportionalToWidth) {
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    const LevelCase cases[] = {
        {1260, 1, 0.5, 1}, {1260, 2, 1.0, 2}, {1260, 3, 2.0, 4},
        {630, 2, 0.5, 2},  {630, 3, 1.0, 4},  {2520, 2, 2.0, 2},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " level " << c.level);
        setViewWidth(c.width);
        view->scaleTrace(c.level, 4);
        ASSERT_EQ(view->GetClientSize().x, c.width);
        EXPECT_DOUBLE_EQ(view->scalaTest, c.pixelsPerSample);
        const int h = view->GetClientSize().y;
        for (int i : {0, 1, 10, 1234, 2999}) {
            EXPECT_DOUBLE_EQ(view->pointsToPaintG[i].x, i * c.pixelsPerSample);
            // 1000 is drawn on the top edge (5 pixels above y = 5), 0 on h - 5.
            const double expectedY = 5.0 + (1000.0 - view->pointsG[i].y) * (h - 5) / 1000.0;
            EXPECT_NEAR(view->pointsToPaintG[i].y, expectedY, 1e-9);
        }
        EXPECT_EQ(view->GetVirtualSize().x, static_cast<int>(2999 * c.pixelsPerSample));
        EXPECT_EQ(strip->factorX, c.strideMultiplier);
        for (int k : {0, 7, 148})
            EXPECT_DOUBLE_EQ(strip->positions[k], r.peaks[k] * c.pixelsPerSample);
    }
}

TEST_F(TracesFixture, LevelChangeResizeAndScrollKeepTheLeftEdgeSample) {
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    scrollViewTo(300);  // level 2: sample 300 at the left edge
    ASSERT_EQ(view->GetViewStart().x, 300);
    EXPECT_EQ(strip->traceX, 300);

    view->scaleTrace(3, 4);  // two pixels per sample
    EXPECT_EQ(view->GetViewStart().x, 600);
    EXPECT_EQ(strip->traceX, 600);

    view->scaleTrace(1, 4);  // half a pixel per sample
    EXPECT_EQ(view->GetViewStart().x, 150);
    EXPECT_EQ(strip->traceX, 150);

    view->scaleTrace(2, 4);
    setViewWidth(630);  // resize: level 2 now shows two samples per pixel
    EXPECT_DOUBLE_EQ(view->scalaTest, 0.5);
    EXPECT_EQ(view->GetViewStart().x, 150);
    EXPECT_EQ(strip->traceX, 150);

    // A line step moves one pixel and tells the strip.
    wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxHORIZONTAL);
    line.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(line);
    EXPECT_EQ(view->GetViewStart().x, 151);
    EXPECT_EQ(strip->traceX, 151);

    // Near the end the range limits the anchor.
    scrollViewTo(100000);
    const int end = view->GetVirtualSize().x - view->GetClientSize().x;
    EXPECT_EQ(view->GetViewStart().x, end);
    EXPECT_EQ(strip->traceX, end);
}

TEST_F(TracesFixture, BeforeAnyReadNothingHappens) {
    view->scaleTrace(3, 4);
    EXPECT_FALSE(view->paintIt);
    EXPECT_TRUE(view->pointsToPaintG.empty());
    setViewWidth(800);
    const wxImage img = viewPicture();
    // Nothing is drawn: the picture keeps the background it was given.
    EXPECT_FALSE(anyPixel(img, wxRect(0, 0, img.GetWidth(), img.GetHeight()), *wxBLACK));
    EXPECT_FALSE(strip->paintIt);

    // The background is erased normally until a read arrives; afterwards the
    // buffered picture covers it and erasing is suppressed.
    const auto eraseHandled = [&] {
        wxClientDC dc(view);
        wxEraseEvent erase(view->GetId(), &dc);
        erase.SetEventObject(view);
        return view->GetEventHandler()->ProcessEvent(erase) && !erase.GetSkipped();
    };
    EXPECT_FALSE(eraseHandled());
    SyntheticRead r(500, cycle("GATC", 20), 10, 20);
    load(r);
    EXPECT_TRUE(eraseHandled());
}

TEST_F(TracesFixture, CurvesLieFivePixelsAboveTheirComputedPositions) {
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    const wxImage img = viewPicture();
    const int h = view->GetClientSize().y;
    const lumtraviews::ComputedArray<RealPoint>* paint[4] = {&view->pointsToPaintG, &view->pointsToPaintA,
                                              &view->pointsToPaintT, &view->pointsToPaintC};
    const wxColour colours[4] = {wxColour("black"), wxColour("green"), wxColour("red"),
                                 wxColour("blue")};
    // Base k's peak in its own channel: the other channels are at 0 there.
    for (int k = 0; k < 8; ++k) {
        const int channel = channelOf(r.bases[k]);
        const int i = r.peaks[k];
        SCOPED_TRACE(testing::Message() << "base " << k);
        // Beside the peak and half way down its flank.
        for (int d : {-1, 1, 3}) {
            const RealPoint p = (*paint[channel])[i + d];
            EXPECT_EQ(guitest::pixel(img, static_cast<int>(p.x), static_cast<int>(p.y) - 5),
                      colours[channel]);
        }
    }
    // Value 0 lies at client height - 5; C is drawn last and covers the others.
    EXPECT_EQ(guitest::pixel(img, 3, h - 5), wxColour("blue"));
    EXPECT_EQ(guitest::pixel(img, 3, h - 4), *wxWHITE);
    EXPECT_EQ(guitest::pixel(img, 3, h - 6), *wxWHITE);
}

TEST_F(TracesFixture, ViewAndStripFillTheBackgroundGivenAndWhiteWithoutOne) {
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    const auto share = [](const wxImage& img, const wxColour& colour) {
        long n = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x) n += guitest::pixel(img, x, y) == colour;
        return static_cast<double>(n) / (static_cast<double>(img.GetWidth()) * img.GetHeight());
    };
    // A view that was given no colour (an exported picture) is white.
    ASSERT_FALSE(view->UseBackgroundColour());
    EXPECT_GT(share(viewPicture(), *wxWHITE), 0.5);
    // The colour settings give both windows the same background: the curves
    // lie on it as the letters do.
    const wxColour wheat("wheat"), black("black");
    for (const wxColour& back : {wheat, black}) {
        SCOPED_TRACE(back.GetAsString().ToStdString());
        view->SetBackgroundColour(back);
        strip->SetBackgroundColour(back);
        const wxImage curves = viewPicture();
        EXPECT_GT(share(curves, back), 0.5);
        EXPECT_EQ(share(curves, *wxWHITE), 0.0);
        EXPECT_GT(share(stripPicture(), back), 0.5);
    }
}

TEST_F(TracesFixture, ZeroMaximumLiesFlatOnTheBaseline) {
    SyntheticRead r(500, cycle("GATC", 20), 10, 20, 0);
    load(r);
    const int h = view->GetClientSize().y;
    for (const RealPoint& p : view->pointsToPaintA) ASSERT_DOUBLE_EQ(p.y, h);
    const wxImage img = viewPicture();
    EXPECT_EQ(guitest::pixel(img, 100, h - 5), wxColour("blue"));
    EXPECT_FALSE(anyPixel(img, wxRect(0, 0, 500, h - 6), wxColour("blue")));
}

TEST_F(TracesFixture, SingleSampleAndEmptyReadsDrawNoSegment) {
    for (int samples : {0, 1}) {
        SCOPED_TRACE(samples);
        SyntheticRead r(samples, "", 0, 20);
        load(r);
        view->scaleTrace(3, 4);
        const wxImage img = viewPicture();
        for (const char* name : {"black", "green", "red", "blue"})
            EXPECT_FALSE(anyPixel(img, wxRect(0, 0, img.GetWidth(), img.GetHeight()),
                                  wxColour(name)));
    }
}

TEST_F(TracesFixture, StripDrawsEveryLetterInItsColourAndNumbersByLevel) {
    std::string calls = cycle("GATC", 120);
    // Lower-case calls, IUPAC codes and a gap: every one is drawn, and the
    // 10th, 20th and 30th numbers whatever the letter.
    const struct { int base; char letter; const char* colour; } letters[] = {
        {5, 'g', "black"},       {6, 'a', "green"},       {7, 't', "red"},
        {8, 'c', "blue"},        {10, 'Y', "light grey"}, {11, 'r', "light grey"},
        {12, 'K', "light grey"}, {20, '-', "light grey"}, {30, 'x', "light grey"},
        {45, 'N', "light grey"},
    };
    for (const auto& l : letters) calls[l.base - 1] = l.letter;
    SyntheticRead r(3000, calls, 10, 20);
    load(r);
    view->scaleTrace(3, 4);  // 2 px per sample: bases 40 px apart
    ASSERT_EQ(strip->factorX, 4);
    auto letterBox = [&](int k) {  // 1-based base number
        const int x = static_cast<int>(strip->positions[k - 1]) - strip->traceX;
        return wxRect(x - 8, 20, 17, 19);
    };
    auto numberBox = [&](int k) {
        const int x = static_cast<int>(strip->positions[k - 1]) - strip->traceX;
        return wxRect(x - 12, 0, 25, 19);
    };
    const wxColour colourOf[4] = {wxColour("black"), wxColour("green"), wxColour("red"),
                                  wxColour("blue")};
    for (int base = 0; base < 60; base += 28) {
        scrollViewTo(static_cast<int>(strip->positions[base]) - 20);
        const wxImage img = stripPicture();
        const int shownFrom = base + 1, shownTo = base + 28;
        for (int k = shownFrom; k <= shownTo; ++k) {
            SCOPED_TRACE(k);
            const char c = calls[k - 1];
            const auto special = std::find_if(std::begin(letters), std::end(letters),
                                              [&](const auto& l) { return l.base == k; });
            const wxColour colour = special != std::end(letters) ? wxColour(special->colour)
                                                                  : colourOf[channelOf(c)];
            EXPECT_TRUE(anyPixel(img, letterBox(k), colour));
            if (k % 10 == 0) {
                EXPECT_TRUE(anyDark(img, numberBox(k)));
            } else if (k % 10 == 5) {
                EXPECT_FALSE(anyDark(img, numberBox(k)));
            }
        }
    }
    scrollViewTo(0);
    // The black line along the bottom edge.
    EXPECT_EQ(guitest::pixel(stripPicture(), 5, 39), *wxBLACK);

    // Level 1 numbers every 50th base only.
    view->scaleTrace(1, 4);
    ASSERT_EQ(strip->factorX, 1);
    scrollViewTo(0);
    const wxImage img = stripPicture();
    EXPECT_FALSE(anyDark(img, numberBox(10)));
    EXPECT_FALSE(anyDark(img, numberBox(40)));
    EXPECT_TRUE(anyDark(img, numberBox(50)));
    EXPECT_TRUE(anyDark(img, numberBox(100)));
}

TEST_F(TracesFixture, LettersAndNumbersAreCentredOnTheirBase) {
    SyntheticRead r(22000, cycle("GATC", 1090), 10, 20);
    load(r);
    view->scaleTrace(3, 4);  // 40 px between bases
    const wxColour colourOf[4] = {wxColour("black"), wxColour("green"), wxColour("red"),
                                  wxColour("blue")};
    for (int k : {10, 100, 1000}) {  // numbers of two, three and four digits
        SCOPED_TRACE(k);
        scrollViewTo(static_cast<int>(strip->positions[k - 1]) - 200);
        const wxImage img = stripPicture();
        const int x = static_cast<int>(strip->positions[k - 1]) - strip->traceX;
        const auto [numFirst, numLast] = columnsOf(img, wxRect(x - 25, 0, 51, 19), isDark);
        ASSERT_GE(numFirst, 0);
        EXPECT_NEAR((numFirst + numLast) / 2.0, x, 1.5);
        const wxColour letter = colourOf[channelOf(r.bases[k - 1])];
        const auto [letFirst, letLast] = columnsOf(img, wxRect(x - 12, 20, 25, 19),
                                                   [&](const wxColour& p) { return p == letter; });
        ASSERT_GE(letFirst, 0);
        EXPECT_NEAR((letFirst + letLast) / 2.0, x, 1.5);
    }
}

TEST_F(TracesFixture, FirstBaseRightOfTheEdgeAndTheLastBaseAreDrawn) {
    SyntheticRead r(2010, cycle("GATC", 100), 10, 20);
    load(r);
    view->scaleTrace(3, 4);  // 40 px between bases
    // Base 21 sits exactly on the left edge: it is not drawn, base 22 is.
    scrollViewTo(static_cast<int>(strip->positions[20]));
    ASSERT_EQ(strip->traceX, static_cast<int>(strip->positions[20]));
    const wxImage img = stripPicture();
    EXPECT_FALSE(anyDark(img, wxRect(0, 20, 8, 19)));
    EXPECT_TRUE(anyPixel(img, wxRect(32, 20, 17, 19), wxColour("green")));  // base 22: A
    // The last base is drawn and numbered.
    scrollViewTo(100000);
    const wxImage end = stripPicture();
    const int x100 = static_cast<int>(strip->positions[99]) - strip->traceX;
    ASSERT_LT(x100, strip->GetClientSize().x - 14);
    EXPECT_TRUE(anyPixel(end, wxRect(x100 - 8, 20, 17, 19), wxColour("blue")));  // C
    EXPECT_TRUE(anyDark(end, wxRect(x100 - 14, 0, 29, 19)));                     // "100"
}

TEST_F(TracesFixture, PeaksOutOfOrderStillDrawEveryVisibleBase) {
    // A damaged read: base 4 claims a peak far right of the others.
    SyntheticRead r(3000, cycle("GATC", 40), 10, 20);
    r.peaks[3] = 2900;
    load(r);
    const wxImage img = stripPicture();
    for (int k : {5, 6, 20}) {  // 1-based: after the misplaced base
        SCOPED_TRACE(k);
        const int x = static_cast<int>(strip->positions[k - 1]) - strip->traceX;
        EXPECT_TRUE(anyPixel(img, wxRect(x - 2, 20, 14, 19),
                             wxColour(k % 4 == 1 ? "black" : k % 4 == 2 ? "green"
                                                 : k % 4 == 3 ? "red" : "blue")));
    }
}

TEST_F(TracesFixture, PaintPathShowsTheBufferedPictureAtTheScrollPosition) {
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    view->scrollToPosition(60, 4);
    view->scaleTrace(3, 4);
    scrollViewTo(2001);  // the mark lies at 2420
    ASSERT_EQ(view->GetViewStart().x, 2001);
    const wxImage screen = screenPicture(view);
    const wxSize cs = view->GetClientSize();
    const wxImage drawn = viewPicture();
    ASSERT_TRUE(anyPixel(drawn, wxRect(0, 0, cs.x, cs.y), wxColour(255, 213, 153)));
    int differing = 0;
    for (int y = 0; y < cs.y; ++y)
        for (int x = 0; x < cs.x; ++x)
            if (guitest::pixel(screen, x, y) != guitest::pixel(drawn, x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(TracesFixture, OddReadsSurviveEveryOperation) {
    struct OddCase {
        const char* name;
        int samples;
        std::string bases;
        std::vector<int> peaks;
    };
    const OddCase cases[] = {
        {"peaks beyond the samples", 300, "GATCGATCGA", {10, 50, 290, 400, 800, 1200, 5000, 9000, 20000, 40000}},
        {"negative peaks", 300, "GATCG", {-500, -20, 0, 10, 20}},
        {"no bases", 300, "", {}},
        {"one sample", 1, "GAT", {0, 0, 0}},
        {"all peaks equal", 300, "GATCGATCGATC", std::vector<int>(12, 150)},
        {"peaks beyond int", 300, "GATC", {INT_MIN, 10, 0x7FFFFFF0, INT_MAX}},
    };
    for (const OddCase& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticRead r(c.samples, "", 0, 1);
        r.bases = c.bases;
        r.peaks = c.peaks;
        load(r);
        const int n = static_cast<int>(c.peaks.size());
        for (int level : {1, 3, 2}) {
            view->scaleTrace(level, 4);
            // Every base lies within the trace, in both directions.
            for (int direction = 0; direction < 2; ++direction) {
                for (int k = 0; k < n; ++k) {
                    EXPECT_GE(strip->findPosition(k), 0) << k;
                    EXPECT_LE(strip->findPosition(k), view->GetVirtualSize().x) << k;
                }
                view->reverseComplement();
            }
            view->scrollToPosition(std::max(0, n - 2), std::min(n, 2));
            const int start = view->GetViewStart().x;
            EXPECT_GE(start, 0);
            EXPECT_LE(start, std::max(0, view->GetVirtualSize().x - view->GetClientSize().x));
            EXPECT_EQ(strip->traceX, start);
            drag(10, 60);
            view->reverseComplement();
            (void)viewPicture();
            (void)stripPicture();
            view->reverseComplement();
            view->stopSearchModus();
            EXPECT_EQ(strip->searchRectPos, 0);
        }
        EXPECT_LE(view->GetVirtualSize().x, 1 << 24);
    }
}

TEST_F(TracesFixture, TallestValueTouchesTheTopEdgeAndWeakReadsFitTheView) {
    // A plateau at the read's largest value over samples 100..120, at level 2
    // one pixel per sample: it is drawn along the top row.
    for (int maxValue : {1000, 40, 20, 10}) {
        SCOPED_TRACE(maxValue);
        SyntheticRead r(1000, cycle("GATC", 40), 10, 20, 0);
        for (int i = 100; i <= 120; ++i) r.ch[0][i].y = maxValue;
        r.maxValue = maxValue;
        load(r);
        const int h = view->GetClientSize().y;
        EXPECT_EQ(view->GetViewStart().y, 0);
        EXPECT_LE(view->GetVirtualSize().y, h);  // no vertical scroll range
        const wxImage img = viewPicture();
        for (int x = 101; x < 120; ++x) ASSERT_EQ(guitest::pixel(img, x, 0), *wxBLACK) << x;
        EXPECT_EQ(guitest::pixel(img, 110, 1), *wxWHITE);
        // Value 0 lies 5 pixels above the bottom edge (C is drawn last).
        EXPECT_EQ(guitest::pixel(img, 50, h - 5), wxColour("blue"));
        EXPECT_EQ(guitest::pixel(img, 50, h - 4), *wxWHITE);
        // A hit scrolls sideways only.
        view->scrollToPosition(30, 2);
        EXPECT_EQ(view->GetViewStart().y, 0);
    }
}

TEST_F(TracesFixture, SizeEventsOfTheSameWidthKeepTheSelectionZoom) {
    // 800 samples fit the view at level 2: no scroll bar until the zoom.
    SyntheticRead r(800, cycle("GATC", 150), 10, 5);
    load(r);
    const int heightBefore = view->GetClientSize().y;
    ASSERT_LT(view->pointsToPaintG.back().x, view->GetClientSize().x);
    drag(100, 226);  // ten pixels per sample; the scroll bar appears
    ASSERT_DOUBLE_EQ(view->scalaFromPreviousSelection, 10.0);
    ASSERT_TRUE(guitest::waitFor([&] { return view->GetClientSize().y < heightBefore; }));
    guitest::settle(5);
    const int h = view->GetClientSize().y;
    EXPECT_EQ(view->GetClientSize().x, 1260);
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 10.0);
    EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 10.0);
    EXPECT_EQ(view->GetViewStart().x, 1000);
    EXPECT_EQ(strip->traceX, 1000);
    EXPECT_DOUBLE_EQ(strip->positions[0], 100.0);
    // The curves follow the new height.
    EXPECT_DOUBLE_EQ(view->pointsToPaintA[0].y, h);

    // A new width re-fits the plain level to it.
    setViewWidth(700);
    EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1.0);
    EXPECT_DOUBLE_EQ(view->scalaTest, 2 * (700 / 1260.0) * 0.5);
}

TEST_F(TracesFixture, StackedPictureShowsTheStripAboveTheViewAsOnTheScreen) {
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    strip->SetBackgroundColour(wxColour(200, 220, 240));
    std::vector<int> qualities(149);
    for (int k = 0; k < 149; ++k) qualities[k] = k % 50;
    strip->setQualities(qualities);
    strip->showQuality(true);  // the strip grows by the band of quality bars
    view->Move(0, strip->GetSize().y);
    ASSERT_TRUE(guitest::waitFor([&] { return view->GetPosition().y == strip->GetSize().y; }));
    guitest::settle(5);
    view->scaleTrace(3, 4);
    view->scrollToPosition(60, 4);
    drag(100, 500);  // a selection zoom on top of level 3, the mark kept
    const wxRect shown = view->visibleArea();
    ASSERT_GT(shown.x, 0);
    ASSERT_EQ(strip->traceX, shown.x);
    const int above = view->stripHeight();
    ASSERT_EQ(above, strip->GetClientSize().y);

    const auto stacked = [&](const wxRect& area) {
        return guitest::drawToImage(area.width, above + area.height, [&](wxDC& dc) {
            view->drawStacked(dc, area);
        });
    };
    const wxImage picture = stacked(shown);
    const wxImage top = picture.GetSubImage(wxRect(0, 0, shown.width, above));
    const wxImage bottom = picture.GetSubImage(wxRect(0, above, shown.width, shown.height));
    EXPECT_TRUE(sameImage(top, screenPicture(strip)));
    EXPECT_TRUE(sameImage(bottom, screenPicture(view)));
    EXPECT_TRUE(anyPixel(top, wxRect(0, 0, shown.width, above), wxColour(255, 213, 153)));
    EXPECT_TRUE(anyPixel(top, wxRect(0, 0, shown.width, above), wxColour(200, 220, 240)));
    EXPECT_TRUE(anyPixel(bottom, wxRect(0, 0, shown.width, shown.height), wxColour(255, 213, 153)));

    // Wider than the screen: the same picture on the left (but for letters
    // cut at the screen's right edge), the trace going on to the right; the
    // caller's origin places the picture.
    const wxRect wide(shown.x, shown.y, 2 * shown.width, shown.height);
    const wxImage widePicture = stacked(wide);
    const wxRect leftPart(0, 0, shown.width - 30, above + shown.height);
    EXPECT_TRUE(sameImage(widePicture.GetSubImage(leftPart), picture.GetSubImage(leftPart)));
    for (const char* colour : {"black", "green", "red", "blue"}) {
        EXPECT_TRUE(anyPixel(widePicture, wxRect(shown.width, above, shown.width, shown.height),
                             wxColour(colour))) << colour;
        EXPECT_TRUE(anyPixel(widePicture, wxRect(shown.width, 20, shown.width, 19),
                             wxColour(colour))) << colour;
    }
    const wxImage placed = guitest::drawToImage(shown.width + 30, above + shown.height + 20,
                                                [&](wxDC& dc) {
                                                    dc.SetLogicalOrigin(-30, -20);
                                                    view->drawStacked(dc, shown);
                                                });
    EXPECT_TRUE(sameImage(placed.GetSubImage(wxRect(30, 20, shown.width, above + shown.height)),
                          picture));
    EXPECT_EQ(guitest::pixel(placed, 10, 10), *wxWHITE);
}
TEST_F(TracesFixture, StackedPictureOnAnSvgFileKeepsEveryPartInPlace) {
    // The SVG DC applies no origin to its clipping and refuses empty pens:
    // the stacked picture must still show strip, mark and curves where the
    // screen does.
    SyntheticRead r(3000, cycle("GATC", 149), 10, 20);
    load(r);
    view->scrollToPosition(30, 4);
    const wxRect shown = view->visibleArea();
    ASSERT_GT(shown.x, 0);
    const int height = view->stripHeight() + shown.height;
    const std::string dir = testing::TempDir();
    const std::string svg = dir + "/views_stacked.svg", png = dir + "/views_stacked.png";
    {
        wxSVGFileDC dc(svg, shown.width, height);
        view->drawStacked(dc, shown);
    }
    ASSERT_EQ(std::system(("xmllint --noout '" + svg + "'").c_str()), 0);
    ASSERT_EQ(std::system(("rsvg-convert -w " + std::to_string(shown.width) + " -h " +
                           std::to_string(height) + " -o '" + png + "' '" + svg + "'")
                              .c_str()),
              0);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(picture.GetWidth(), shown.width);
    // The rendering smooths edges: a colour counts when a pixel is near it.
    const auto near = [](const wxColour& want) {
        return [want](const wxColour& p) {
            return std::abs(p.Red() - want.Red()) + std::abs(p.Green() - want.Green()) +
                       std::abs(p.Blue() - want.Blue()) < 60;
        };
    };
    const int above = view->stripHeight();
    for (const char* name : {"black", "green", "red", "blue"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(columnsOf(picture, wxRect(0, above, shown.width / 3, shown.height),
                            near(wxColour(name))).first, 0);
        EXPECT_GE(columnsOf(picture, wxRect(0, 20, shown.width / 3, 19), near(wxColour(name)))
                      .first, 0);
    }
    // The mark, in the strip and in the view, where the hit was scrolled to.
    const wxColour kMarkColour(255, 213, 153);
    const int markX = strip->findPosition(30) - shown.x;
    const auto inStrip = columnsOf(picture, wxRect(0, 0, shown.width, 19), near(kMarkColour));
    const auto inView = columnsOf(picture, wxRect(0, above, shown.width, 30), near(kMarkColour));
    EXPECT_NEAR(inStrip.first, markX, 2);
    EXPECT_NEAR(inView.first, markX, 2);
}
