// The raw trace view with its scan ruler, the intensity scale panel and the
// hover button.
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

#include "test_views_fixture.h"
#include "views/ownButton.h"
#include "views/ownScalaWindow.h"

using namespace viewtest;

namespace {

// Raw channels as the loading pipeline builds them: raw value + shift.
struct RawRead {
    std::vector<wxPoint> ch[4];
    int samples;
    int maxRaw;
    int shift;
    RawRead(int count, int maxValue, int minValue) : samples(count), maxRaw(maxValue) {
        shift = -minValue;
        for (int c = 0; c < 4; ++c) {
            ch[c].assign(count, wxPoint());
            for (int i = 0; i < count; ++i) {
                // Slow ramps between the extremes, each channel shifted in phase.
                const int phase = (i + c * 37) % 200;
                const int ramp = phase < 100 ? phase : 200 - phase;
                const int raw = minValue + (maxValue - minValue) * ramp / 100;
                ch[c][i] = wxPoint(i, raw + shift);
            }
        }
    }
};

class RawFixture : public FrameFixture {
protected:
    ownBasesWindow* ruler = nullptr;
    ownRawTracesWindow* view = nullptr;
    ownScalaWindow* scala = nullptr;

    void SetUp() override {
        makeFrame("raw");
        scala = new ownScalaWindow(frame, wxID_ANY, wxPoint(0, 20), wxSize(30, 190), wxNO_BORDER);
        ruler = new ownBasesWindow(true, false, frame, 1063, wxPoint(30, 0), wxSize(1230, 20),
                                   wxHSCROLL | wxNO_BORDER);
        view = new ownRawTracesWindow(
            frame, 1061, wxPoint(30, 20), wxSize(1230, 190),
            wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB | wxCLIP_CHILDREN | wxNO_BORDER);
        view->setPens("black", "green", "red", "blue", "light grey");
        view->SetBackgroundColour(wxColour(236, 236, 236));  // as in the main window
        showFrame();
    }
    void load(RawRead& r) {
        std::vector<int> peaks;
        view->setPointArray(r.ch[0].data(), r.ch[1].data(), r.ch[2].data(), r.ch[3].data(),
                            r.samples, r.maxRaw, 0, peaks.data(), r.shift);
        ruler->setBaseArray("", 0, peaks.data(), r.samples);
        view->setBaseWindow(ruler);
        view->scaleTrace(1, 7);
    }
    wxImage picture(const wxRect& area) {
        return guitest::drawToImage(area.width, area.height, [&](wxDC& dc) {
            dc.SetDeviceOrigin(-area.x, -area.y);
            view->drawTraces(dc, area);
        });
    }
    void scrollTo(int x) {
        wxScrollWinEvent ev(wxEVT_SCROLLWIN_THUMBTRACK, x, wxHORIZONTAL);
        ev.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(ev);
    }
};

}  // namespace

TEST_F(RawFixture, WholeReadIncludingItsEndCanBeScrolledIntoViewAtEveryLevel) {
    RawRead r(3001, 900, -100);  // 3000 does not divide by the client width
    load(r);
    const int cw = view->GetClientSize().x;
    ASSERT_GT(cw, 1000);
    ASSERT_NE(3000 % cw, 0);
    const struct { int level, multiplier; } levels[] = {{1, 1}, {2, 4}, {3, 8}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        view->scaleTrace(l.level, 7);
        const double scalaExpected = l.multiplier * static_cast<double>(cw) / 3000.0;
        EXPECT_NEAR(view->pointsToPaintG[1].x, scalaExpected, 1e-9);
        const double lastX = view->pointsToPaintG[3000].x;
        EXPECT_NEAR(lastX, l.multiplier * cw, 1e-6);  // exactly xx client widths
        EXPECT_EQ(ruler->scale, l.multiplier);
        EXPECT_NEAR(ruler->numbers[1500], 1500 * scalaExpected, 1e-9);
        // Every rescaling starts at the beginning, the ruler with it.
        EXPECT_EQ(view->GetViewStart().x, 0);
        EXPECT_EQ(ruler->traceX, 0);
        scrollTo(1000000);
        const int start = view->GetViewStart().x;
        EXPECT_LE(start, static_cast<int>(lastX));
        EXPECT_GT(start + cw, static_cast<int>(lastX));  // the last sample is in view
        EXPECT_EQ(ruler->traceX, start - 1);
        // And it is drawn there.
        const wxImage end = picture(wxRect(start, 0, cw, view->GetClientSize().y));
        bool drawn = false;
        for (int y = 0; y < end.GetHeight() && !drawn; ++y)
            drawn = guitest::pixel(end, static_cast<int>(lastX) - start, y) != *wxWHITE;
        EXPECT_TRUE(drawn);
    }
}

TEST_F(RawFixture, ShortReadKeepsOnePixelPerSampleAtLevelOne) {
    RawRead r(400, 500, 0);
    load(r);
    EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 1.0);
    view->scaleTrace(3, 7);
    EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 8.0);
}

TEST_F(RawFixture, ZeroLineIsDottedAndFollowsTheHeight) {
    RawRead r(3001, 900, -100);
    load(r);
    int h = view->GetClientSize().y;
    EXPECT_FLOAT_EQ(view->fak, static_cast<float>(h) / 1000.0f);
    EXPECT_FLOAT_EQ(view->groundZero, 900.0f * h / 1000.0f);
    EXPECT_FLOAT_EQ(view->getFak(), view->fak);

    const auto checkZeroLine = [&]() {
        h = view->GetClientSize().y;
        const wxImage img = picture(wxRect(0, 0, 1200, h));
        const int zeroY = static_cast<int>(view->groundZero) - 5;
        int black = 0, white = 0;
        for (int x = 0; x < 1200; ++x) {
            const wxColour p = guitest::pixel(img, x, zeroY);
            if (p == *wxBLACK) ++black;
            if (p == *wxWHITE) ++white;
        }
        EXPECT_GT(black, 100);  // dotted: many dots, many gaps
        EXPECT_GT(white, 300);
        // The lowest raw value (-100) lies below the line: shifted 0 at h - 5.
        EXPECT_GT(h - 5, zeroY);
        bool lowDrawn = false;
        for (int x = 0; x < 1200 && !lowDrawn; ++x)
            lowDrawn = guitest::pixel(img, x, h - 5) != *wxWHITE;
        EXPECT_TRUE(lowDrawn);
    };
    checkZeroLine();

    // A taller view: fak, groundZero and the scale panel follow.
    view->setScalaWindow(scala);
    view->SetSize(1230, 290);
    ASSERT_TRUE(guitest::waitFor([&] { return view->GetClientSize().y > h; }));
    guitest::settle(5);
    h = view->GetClientSize().y;
    EXPECT_FLOAT_EQ(view->fak, static_cast<float>(h) / 1000.0f);
    EXPECT_FLOAT_EQ(scala->faktor, view->fak);
    checkZeroLine();
}

TEST_F(RawFixture, ZeroLineReachesTheEndOfAZoomedShortRead) {
    RawRead r(400, 500, -100);
    load(r);
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        view->scaleTrace(level, 7);
        const int lastX = static_cast<int>(view->pointsToPaintG.back().x);
        const int h = view->GetClientSize().y;
        const wxImage img = picture(wxRect(lastX - 200, 0, 200, h));
        const int zeroY = static_cast<int>(view->groundZero) - 5;
        int black = 0;
        for (int x = 0; x < 200; ++x) black += guitest::pixel(img, x, zeroY) == *wxBLACK;
        EXPECT_GT(black, 60);  // dotted up to the last sample
    }
}

TEST_F(RawFixture, ReadStartingAtZeroHasItsZeroLineAtTheBottom) {
    RawRead r(1000, 800, 0);
    load(r);
    const int h = view->GetClientSize().y;
    EXPECT_EQ(static_cast<int>(view->groundZero) - 5, h - 5);

    // No signal at all: curves and zero line lie together on the bottom.
    RawRead flat(1000, 0, 0);
    load(flat);
    EXPECT_FLOAT_EQ(view->groundZero, static_cast<float>(h));
    for (const RealPoint& p : view->pointsToPaintC) ASSERT_DOUBLE_EQ(p.y, h);
    const wxImage img = picture(wxRect(0, 0, 400, h));
    int black = 0, blue = 0;
    for (int x = 0; x < 400; ++x) {
        black += guitest::pixel(img, x, h - 5) == *wxBLACK;
        blue += guitest::pixel(img, x, h - 5) == *wxBLUE;
    }
    EXPECT_GT(black, 100);  // the dots over the flat blue curve
    EXPECT_GT(blue, 100);
}

TEST_F(RawFixture, DrawingOnlyTheCrossingSegmentsGivesTheSamePicture) {
    RawRead r(16001, 2000, -300);
    load(r);
    // A repaint is clipped to the damaged area: drawing only the segments
    // that cross it must give what drawing every segment gives there.
    const auto repaint = [&](const wxRect& area, bool everySegment) {
        return guitest::drawToImage(area.width, area.height, [&](wxDC& dc) {
            dc.SetDeviceOrigin(-area.x, -area.y);
            for (int x = area.x; x < area.GetRight(); x += 97) {  // bands of odd width
                const wxRect band(x, 0, 97, area.height);
                dc.SetClippingRegion(band);
                view->drawTraces(dc, everySegment ? wxRect(0, 0, 1000000, area.height) : band);
                dc.DestroyClippingRegion();
            }
        });
    };
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        view->scaleTrace(level, 7);
        const wxRect area(1234, 0, 1100, view->GetClientSize().y);
        const wxImage all = repaint(area, true);
        EXPECT_TRUE(anyDark(all, wxRect(0, 0, area.width, area.height)));
        EXPECT_TRUE(sameImage(all, repaint(area, false)));
    }
}

TEST_F(RawFixture, PaintPathDrawsWhatDrawTracesDraws) {
    RawRead r(16001, 2000, -300);
    load(r);
    view->scaleTrace(2, 7);
    scrollTo(3333);
    ASSERT_EQ(view->GetViewStart().x, 3333);
    const wxImage screen = screenPicture(view);
    const wxSize cs = view->GetClientSize();
    const wxImage drawn = guitest::drawToImage(
        cs.x, cs.y,
        [&](wxDC& dc) {
            dc.SetDeviceOrigin(-3333, 0);
            view->drawTraces(dc, wxRect(wxPoint(3333, 0), cs));
        },
        view->GetBackgroundColour());
    ASSERT_TRUE(anyDark(drawn, wxRect(0, 0, cs.x, cs.y)));
    EXPECT_TRUE(sameImage(screen, drawn));
}

TEST_F(RawFixture, ScfReadBlanksTheView) {
    EXPECT_FLOAT_EQ(view->getFak(), 0.0f);  // no data yet
    RawRead r(1000, 800, 0);
    load(r);
    view->isScf();
    ruler->isScf();
    EXPECT_FALSE(view->paintIt);
    EXPECT_FALSE(view->IsEnabled());
    EXPECT_FALSE(ruler->paintIt);
    EXPECT_FALSE(ruler->IsEnabled());
    const wxImage img = picture(wxRect(0, 0, 400, 150));
    EXPECT_FALSE(anyDark(img, wxRect(0, 0, 400, 150)));
    // Scaling is ignored while blank.
    view->scaleTrace(3, 7);
    EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, 1.0);
}

TEST_F(RawFixture, RulerLabelsEveryNinthOfTheRead) {
    RawRead r(9001, 500, 0);  // samAmmount 9000: a label every 1000 samples
    load(r);
    const int w = ruler->GetClientSize().x;
    const wxImage img = guitest::drawToImage(w, 20, [&](wxDC& dc) { ruler->drawStrip(dc); });
    EXPECT_EQ(guitest::pixel(img, 5, 19), *wxBLACK);
    const auto labelAt = [&](int sample) {
        return static_cast<int>(ruler->numbers[sample]) - ruler->traceX;
    };
    for (int sample : {1000, 2000, 5000}) {
        SCOPED_TRACE(sample);
        const int x = labelAt(sample);
        EXPECT_TRUE(anyDark(img, wxRect(x - 10, 0, 20, 18)));
        // Nothing between two labels.
        EXPECT_FALSE(anyDark(img, wxRect(x + 30, 0, labelAt(sample + 1000) - x - 50, 18)));
    }
    // 9 000 samples at multiplier 1: every 999 samples.
    RawRead r2(9000, 500, 0);
    load(r2);
    const wxImage img2 = guitest::drawToImage(w, 20, [&](wxDC& dc) { ruler->drawStrip(dc); });
    const int x999 = static_cast<int>(ruler->numbers[999]);
    EXPECT_TRUE(anyDark(img2, wxRect(x999 - 10, 0, 20, 18)));
    EXPECT_FALSE(anyDark(img2, wxRect(x999 + 30, 0, static_cast<int>(ruler->numbers[1998]) -
                                                         x999 - 50, 18)));
    // At multiplier 8 the interval shrinks to 124 samples.
    view->scaleTrace(3, 7);
    EXPECT_EQ(ruler->scale, 8);
    const wxImage img3 = guitest::drawToImage(w, 20, [&](wxDC& dc) { ruler->drawStrip(dc); });
    EXPECT_TRUE(anyDark(img3, wxRect(static_cast<int>(ruler->numbers[124]) - 10, 0, 20, 18)));
}

TEST(ScalePanel, LabelHeightsFollowRangeAndFactor) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "scale", wxPoint(0, 0), wxSize(200, 300));
    auto* panel = new ownScalaWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(30, 200), wxNO_BORDER);
    frame->Show();
    guitest::settle();
    const auto draw = [&] {
        return guitest::drawToImage(30, 200, [&](wxDC& dc) { panel->paintScale(dc, 30, 200); });
    };
    // Without labels only the edge line is drawn.
    wxImage img = draw();
    EXPECT_EQ(guitest::pixel(img, 29, 100), *wxBLACK);
    EXPECT_FALSE(anyDark(img, wxRect(0, 0, 28, 200)));

    panel->setMinMax(0, 1500);
    panel->setFaktor(0.1f);
    panel->drawScala(true);
    img = draw();
    // Labels 1500 at 12, 1400 at 22, ..., 0 at 162, -100 at 172, -200 at 182.
    EXPECT_FALSE(anyDark(img, wxRect(0, 0, 28, 12)));
    for (int top = 12; top <= 182; top += 10) {
        SCOPED_TRACE(top);
        EXPECT_TRUE(anyDark(img, wxRect(5, top, 23, 10)));
    }
    EXPECT_FALSE(anyDark(img, wxRect(0, 194, 28, 6)));
    // "1500" at the top is wider than "0" at 162.
    const auto rightmostDark = [&](int top) {
        for (int x = 27; x >= 0; --x)
            if (anyDark(img, wxRect(x, top, 1, 9))) return x;
        return -1;
    };
    EXPECT_GT(rightmostDark(12), rightmostDark(162) + 8);

    // A range below 15 steps: every label reads 0 (or -0) at one height,
    // (10 - 0) * 0.1 + 12 = 13.
    panel->setMinMax(0, 10);
    img = draw();
    EXPECT_TRUE(anyDark(img, wxRect(5, 13, 23, 8)));
    EXPECT_FALSE(anyDark(img, wxRect(0, 0, 28, 12)));
    EXPECT_FALSE(anyDark(img, wxRect(0, 24, 28, 176)));
    panel->setMinMax(0, 1500);

    panel->drawScala(false);  // an SCF read: the labels go, the edge stays
    img = draw();
    EXPECT_FALSE(anyDark(img, wxRect(0, 0, 28, 200)));
    EXPECT_EQ(guitest::pixel(img, 29, 100), *wxBLACK);
    frame->Destroy();
    guitest::settle(5);
}

namespace {

class CountingPanel : public wxPanel {
public:
    explicit CountingPanel(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxPoint(100, 0), wxSize(50, 50)) {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            ++paints;
        });
    }
    int paints = 0;
};

wxBitmap filled(const wxColour& colour) {
    wxBitmap bmp(32, 32, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

}  // namespace

TEST(HoverButton, EnteringShowsTheHighlightAndRepaintsThePanel) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "button", wxPoint(0, 0), wxSize(300, 200));
    auto* counting = new CountingPanel(frame);
    const wxBitmap normal = filled(*wxBLUE);
    const wxBitmap highlighted = filled(*wxRED);
    auto* button = new ownButton(frame, 1010, normal, highlighted, wxPoint(10, 10), wxSize(32, 32),
                                 0, wxDefaultValidator, "button", counting);
    frame->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return counting->paints > 0; }));
    guitest::settle();
    EXPECT_EQ(button->papa, frame);
    EXPECT_TRUE(button->GetCursor().IsOk());
    const auto shown = [&] {
        return guitest::pixel(button->GetBitmapLabel().ConvertToImage(), 16, 16);
    };
    EXPECT_EQ(shown(), *wxBLUE);

    const int before = counting->paints;
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(shown(), *wxRED);
    EXPECT_TRUE(guitest::waitFor([&] { return counting->paints > before; }));

    guitest::settle();
    const int afterEnter = counting->paints;
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(shown(), *wxBLUE);
    guitest::settle();
    EXPECT_EQ(counting->paints, afterEnter);  // leaving repaints nothing
    frame->Destroy();
    guitest::settle(5);
}
