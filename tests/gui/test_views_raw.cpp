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
            view->draw(dc, area);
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
            drawn = guitest::pixel(end, static_cast<int>(lastX) - start, y) !=
                    view->GetBackgroundColour();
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
    // The largest shifted value (1000) is drawn on the top edge, 5 pixels
    // above its position; the raw value 0 lies 900 * fak below it.
    EXPECT_FLOAT_EQ(view->fak, static_cast<float>(h - 5) / 1000.0f);
    EXPECT_FLOAT_EQ(view->groundZero, 900.0f * view->fak + 5);
    EXPECT_FLOAT_EQ(view->getFak(), view->fak);
    double top = h;
    for (const RealPoint& p : view->pointsToPaintG) top = std::min(top, p.y);
    EXPECT_NEAR(top, 5.0, 1e-4);

    const auto checkZeroLine = [&]() {
        h = view->GetClientSize().y;
        const wxImage img = picture(wxRect(0, 0, 1200, h));
        const int zeroY = static_cast<int>(view->groundZero) - 5;
        int black = 0, gaps = 0;
        for (int x = 0; x < 1200; ++x) {
            const wxColour p = guitest::pixel(img, x, zeroY);
            if (p == *wxBLACK) ++black;
            if (p == view->GetBackgroundColour()) ++gaps;
        }
        EXPECT_GT(black, 100);  // dotted: many dots, many gaps
        EXPECT_GT(gaps, 300);
        // The lowest raw value (-100) lies below the line: shifted 0 at h - 5.
        EXPECT_GT(h - 5, zeroY);
        bool lowDrawn = false;
        for (int x = 0; x < 1200 && !lowDrawn; ++x)
            lowDrawn = guitest::pixel(img, x, h - 5) != view->GetBackgroundColour();
        EXPECT_TRUE(lowDrawn);
    };
    checkZeroLine();

    // A taller view: fak, groundZero and the scale panel follow.
    view->setScalaWindow(scala);
    view->SetSize(1230, 290);
    ASSERT_TRUE(guitest::waitFor([&] { return view->GetClientSize().y > h; }));
    guitest::settle(5);
    h = view->GetClientSize().y;
    EXPECT_FLOAT_EQ(view->fak, static_cast<float>(h - 5) / 1000.0f);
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
                view->draw(dc, everySegment ? wxRect(0, 0, 1000000, area.height) : band);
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
            view->draw(dc, wxRect(wxPoint(3333, 0), cs));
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
    const wxImage img = stripPictureOf(ruler);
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
    const wxImage img2 = stripPictureOf(ruler);
    const int x999 = static_cast<int>(ruler->numbers[999]);
    EXPECT_TRUE(anyDark(img2, wxRect(x999 - 10, 0, 20, 18)));
    EXPECT_FALSE(anyDark(img2, wxRect(x999 + 30, 0, static_cast<int>(ruler->numbers[1998]) -
                                                         x999 - 50, 18)));
    // At multiplier 8 the interval shrinks to 124 samples.
    view->scaleTrace(3, 7);
    EXPECT_EQ(ruler->scale, 8);
    const wxImage img3 = stripPictureOf(ruler);
    EXPECT_TRUE(anyDark(img3, wxRect(static_cast<int>(ruler->numbers[124]) - 10, 0, 20, 18)));
}

TEST(ScalePanel, LabelsSpanTheCurvesWithoutOverlapInsideThePanel) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "scale", wxPoint(0, 0), wxSize(200, 300));
    auto* panel = new ownScalaWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(30, 200), wxNO_BORDER);
    frame->Show();
    guitest::settle();
    const wxFont font(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    const auto draw = [&] {
        return guitest::drawToImage(30, 200, [&](wxDC& dc) { panel->paintScale(dc, 30, 200); });
    };
    // A text as the panel draws it, alone on white.
    const auto textAlone = [&](const wxString& text, wxSize& size) {
        wxBitmap probe(1, 1, 24);
        wxMemoryDC dc(probe);
        dc.SetFont(font);
        size = dc.GetTextExtent(text);
        dc.SelectObject(wxNullBitmap);
        return guitest::drawToImage(size.x, size.y, [&](wxDC& d) {
            d.SetFont(font);
            d.SetTextForeground(*wxBLACK);
            d.DrawText(text, 0, 0);
        });
    };
    wxSize digits;
    textAlone("-0123456789", digits);
    const int textHeight = digits.y;

    // Without labels only the edge line is drawn.
    wxImage img = draw();
    EXPECT_EQ(guitest::pixel(img, 29, 100), *wxBLACK);
    EXPECT_FALSE(anyDark(img, wxRect(0, 0, 28, 200)));

    const struct {
        const char* name;
        int shift, maxValue;
        float faktor;
        // Values labelled at their height whatever the font: the largest, 0
        // and whole multiples of fifteen steps.
        std::vector<int> shown;
    } cases[] = {
        {"up to the largest value", 95, 1565, 185.0f / 1660, {1565, 0}},
        {"shift beyond the largest value", 1770, 300, 0.09f, {300, 0, -300}},
        {"whole steps", 0, 1500, 0.1f, {1500, 0}},
        {"small range", 2, 18, 9.25f, {18, 0}},
        {"lowest label near the bottom", 1090, 3000, 195.0f / 4090, {3000, 0}},
    };
    panel->drawScala(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->setMinMax(c.shift, c.maxValue);
        panel->setFaktor(c.faktor);
        img = draw();
        EXPECT_EQ(guitest::pixel(img, 29, 100), *wxBLACK);
        // Each label stands alone, wholly inside: no band of dark rows is
        // taller than a text, none touches the top or the bottom edge.
        int bands = 0;
        for (int y = 0; y < 200;) {
            if (!anyDark(img, wxRect(0, y, 28, 1))) {
                ++y;
                continue;
            }
            int end = y;
            while (end < 200 && anyDark(img, wxRect(0, end, 28, 1))) ++end;
            ++bands;
            EXPECT_LE(end - y, textHeight) << "rows " << y << ".." << end - 1;
            EXPECT_GT(y, 0);
            EXPECT_LT(end, 200);
            y = end;
        }
        EXPECT_GE(bands, static_cast<int>(c.shown.size()));
        // The labels named, read "%d" of their value, at the value's height.
        for (int value : c.shown) {
            SCOPED_TRACE(value);
            wxSize size;
            const wxImage alone = textAlone(wxString::Format("%d", value), size);
            const int top = static_cast<int>((c.maxValue - value) * c.faktor + 12);
            ASSERT_LE(top + size.y, 200);
            EXPECT_TRUE(sameImage(img.GetSubImage(wxRect(5, top, size.x, size.y)), alone));
        }
    }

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

// The first label ("0") starts at the ruler's left edge and the last one
// ends at the last sample: neither is cut, at x1 as at x8.
TEST_F(RawFixture, RulerLabelsAtBothEndsAreWhole) {
    RawRead r(9000, 500, 0);  // at x1 a label every 999 samples: the last, 8991, at the end
    load(r);
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        view->scaleTrace(level, 7);
        scrollTo(0);
        const wxImage start = stripPictureOf(ruler);
        const auto first = columnsOf(start, wxRect(0, 0, 40, 18), isDark);
        ASSERT_GE(first.first, 0);
        EXPECT_GE(first.first + ruler->traceX, 0) << "the label 0 starts inside the ruler";

        scrollTo(1 << 24);
        const wxImage end = stripPictureOf(ruler);
        const int lastX = view->picture().lastSampleX() - ruler->traceX;  // in the picture
        ASSERT_LT(lastX, end.GetWidth());
        const auto last = columnsOf(end, wxRect(lastX - 120, 0, end.GetWidth() - (lastX - 120), 18), isDark);
        ASSERT_GE(last.first, 0) << "the last label is drawn";
        EXPECT_LE(last.second, lastX) << "and ends at the last sample";
    }
}
