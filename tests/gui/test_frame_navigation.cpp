// The chromatogram as the user drives it in the main window: the colours
// after "Reverse complement", the mouse wheel, the keys, Ctrl+G and the
// peak height.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fixtures.h"
#include "frame/QuorbelFrame.h"
#include "views/ownButton.h"
#include "frame_test_support.h"
#include "gui_support.h"
#include "views/ownBasesWindow.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

using frametest::FrameTest;

namespace {

wxImage pictureOf(ownTracesWindow* view) {
    const wxRect area = view->visibleArea();
    return guitest::drawToImage(area.width, area.height, [&](wxDC& dc) {
        dc.SetDeviceOrigin(-area.x, -area.y);
        view->draw(dc, area);
    });
}

// Pixels of `colour` above the baseline, where the flat channels lie on
// top of one another.
int pixelsOf(const wxImage& img, const wxColour& colour) {
    int n = 0;
    for (int y = 0; y < img.GetHeight() - 10; ++y)
        for (int x = 0; x < img.GetWidth(); ++x) n += guitest::pixel(img, x, y) == colour;
    return n;
}

}  // namespace

// A read of G bases only: its peaks are in the G channel. Shown as the
// reverse complement they are C peaks, drawn in C's colour.
TEST_F(FrameTest, ReverseComplementDrawsEachCurveInTheColourOfItsBase) {
    const wxString path = frametest::scratchPath("g.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace("GGGGGGGG", 100).write(path.ToStdString()));
    frame->LoadFileIntoRead(path);
    ownTracesWindow* view = frame->WxScrolledWindow2;
    view->setPens("black", "green", "red", "blue", "light grey");
    const wxColour g(0, 0, 0), c(0, 0, 255);
    const int forward = pixelsOf(pictureOf(view), g);
    ASSERT_GT(forward, 50);
    EXPECT_EQ(pixelsOf(pictureOf(view), c), 0);

    frame->WxCheckBox1C->SetValue(true);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    EXPECT_EQ(frame->WxScrolledWindowBases2->basesReverse, "CCCCCCCC");
    const wxImage reversed = pictureOf(view);
    EXPECT_EQ(pixelsOf(reversed, g), 0);
    EXPECT_GT(pixelsOf(reversed, c), 50);

    frame->WxCheckBox1C->SetValue(false);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    const wxImage again = pictureOf(view);
    EXPECT_EQ(pixelsOf(again, g), forward);
    EXPECT_EQ(pixelsOf(again, c), 0);

    // A new read starts in the reading direction with the dye colours.
    frame->WxCheckBox1C->SetValue(true);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    frame->LoadFileIntoRead(path);
    EXPECT_EQ(pixelsOf(pictureOf(view), g), forward);
}

namespace {

// A read of 400 bases, 12 samples apart, longer than the view at every level.
class Navigation : public FrameTest {
protected:
    ownTracesWindow* view = nullptr;
    ownBasesWindow* strip = nullptr;

    void SetUp() override {
        FrameTest::SetUp();
        std::string bases;
        for (int i = 0; i < 400; ++i) bases += "ACGT"[(i * 7 + i / 3) % 4];
        const wxString path = frametest::scratchPath("long.ab1");
        ASSERT_TRUE(fixtures::smallAbifTrace(bases, 4800).write(path.ToStdString()));
        frame->LoadFileIntoRead(path);
        view = frame->WxScrolledWindow2;
        strip = frame->WxScrolledWindowBases2;
        guitest::settle();
        ASSERT_GT(view->GetVirtualSize().x, 2 * view->GetClientSize().x);
    }

    void key(wxWindow* target, int code, bool control = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_controlDown = control;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    void wheel(wxWindow* target, int rotation, bool control = false, int x = 300,
               wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = axis;
        event.m_controlDown = control;
        event.SetPosition(wxPoint(x, 50));
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    // The base-number prompt: types `text` and presses OK.
    static frametest::ExpectDialog<wxTextEntryDialog> typeBase(const wxString& text) {
        return frametest::ExpectDialog<wxTextEntryDialog>([text](wxTextEntryDialog* ask) {
            EXPECT_EQ(ask->GetTitle(), "Go to base");
            ask->SetValue(text);
            return wxID_OK;
        });
    }
    int start() const { return view->GetViewStart().x; }
    int lastStart() const { return view->GetVirtualSize().x - view->GetClientSize().x; }
    // The sample under client x, at the scale shown.
    double sampleAt(int x) const { return (start() + x) / view->scalaTest; }
};

}  // namespace

TEST_F(Navigation, WheelScrollsATenthOfTheViewPerNotch) {
    const int width = view->GetClientSize().x;
    auto notches = [width](int n) { return static_cast<int>(std::lround(n * width / 10.0)); };
    wheel(view, -120);
    EXPECT_EQ(start(), notches(1));
    EXPECT_EQ(strip->traceX, notches(1));
    wheel(view, -240);
    EXPECT_EQ(start(), notches(1) + notches(2));
    wheel(view, 120, false, 300, wxMOUSE_WHEEL_HORIZONTAL);  // a tilt to the right
    EXPECT_EQ(start(), 2 * notches(1) + notches(2));
    wheel(view, 120 * 10);
    EXPECT_EQ(start(), 0);  // held at the start
}

TEST_F(Navigation, CtrlWheelStepsTheZoomAboutThePointer) {
    wheel(view, -120 * 3);
    const double before = sampleAt(400);
    wheel(view, 120, true, 400);
    EXPECT_EQ(view->faktorX, 3);
    EXPECT_TRUE(frame->WxRadioBut3C->GetValue());
    EXPECT_NEAR(sampleAt(400), before, 1.0);
    wheel(view, 120, true, 400);  // no level above 3
    EXPECT_EQ(view->faktorX, 3);
    wheel(view, -120, true, 400);
    wheel(view, -120, true, 400);
    EXPECT_EQ(view->faktorX, 1);
    EXPECT_TRUE(frame->WxRadioBut1C->GetValue());
    EXPECT_EQ(strip->traceX, start());
}

TEST_F(Navigation, KeysMoveByABaseAViewAndToTheEnds) {
    const std::vector<int>& peaks = strip->peakTraces;
    const double spacing = double(peaks.back() - peaks.front()) / (peaks.size() - 1);
    const int base = static_cast<int>(spacing * view->scalaTest);
    ASSERT_GT(base, 3);
    const int width = view->GetClientSize().x;
    const struct {
        int code;
        int expected;
    } steps[] = {
        {WXK_RIGHT, base},     {WXK_RIGHT, 2 * base},  {WXK_LEFT, base},
        {WXK_PAGEDOWN, base + width}, {WXK_PAGEUP, base}, {WXK_END, -1},
        {WXK_RIGHT, -1},       {WXK_HOME, 0},          {WXK_LEFT, 0},
    };
    for (const auto& s : steps) {
        key(view, s.code);
        EXPECT_EQ(start(), s.expected < 0 ? lastStart() : s.expected) << s.code;
        EXPECT_EQ(strip->traceX, start());
    }
}

TEST_F(Navigation, UpAndDownScaleThePeaksAndCtrl0RestoresThem) {
    // The tallest sample of the G channel, measured from the baseline.
    const std::vector<wxPoint>& g = view->pointsG;
    const std::size_t peak = std::max_element(g.begin(), g.end(),
                                              [](const wxPoint& a, const wxPoint& b) { return a.y < b.y; }) - g.begin();
    const int height = view->GetClientSize().y;
    auto above = [&] { return height - view->pointsToPaintG[peak].y; };
    const double fitted = above();
    key(view, WXK_UP);
    EXPECT_NEAR(above(), fitted * 1.25, 1e-6);
    key(view, WXK_UP);
    EXPECT_NEAR(above(), fitted * 1.25 * 1.25, 1e-6);
    EXPECT_LT(view->pointsToPaintG[peak].y, 0);  // above the top edge: clipped
    key(view, WXK_DOWN);
    key(view, WXK_DOWN);
    key(view, WXK_DOWN);
    EXPECT_NEAR(above(), fitted / 1.25, 1e-6);
    key(view, '0', true);
    EXPECT_DOUBLE_EQ(above(), fitted);
    // A level change keeps the gain; a new read starts fitted.
    key(view, WXK_UP);
    view->scaleTrace(3, 4);
    EXPECT_NEAR(above(), fitted * 1.25, 1e-6);
    frame->LoadFileIntoRead(frametest::scratchPath("long.ab1"));
    EXPECT_DOUBLE_EQ(view->peakGain, 1.0);
}

TEST_F(Navigation, TheRawPageScalesItsPeaksZeroLineAndScaleAlike) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    ownRawTracesWindow* raw = frame->WxScrolledWindow1;
    ASSERT_TRUE(raw->paintIt);
    const int height = raw->GetClientSize().y;
    const float zero = raw->groundZero;
    const std::vector<RealPoint> fitted = raw->pointsToPaintA;
    key(raw, WXK_UP);
    for (std::size_t i = 0; i < fitted.size(); i += 97)
        ASSERT_NEAR(height - raw->pointsToPaintA[i].y, (height - fitted[i].y) * 1.25, 1e-3) << i;
    // The raw value 0 moves with the curves: still minValue units above the bottom.
    EXPECT_NEAR(height - raw->groundZero, (height - zero) * 1.25, 0.01);
    EXPECT_NEAR(frame->WxScalaWindow->faktor, raw->fak * 1.25, 1e-6);
    key(raw, '0', true);
    EXPECT_EQ(raw->groundZero, zero);
    EXPECT_EQ(raw->pointsToPaintA[97].y, fitted[97].y);

    // Ctrl+wheel zooms the raw page, keys scroll it, its ruler along.
    wheel(raw, 120, true, 200);
    EXPECT_EQ(raw->faktorX, 2);
    EXPECT_TRUE(frame->WxRadioBut2R->GetValue());
    const int before = raw->GetViewStart().x;
    key(raw, WXK_PAGEDOWN);
    EXPECT_EQ(raw->GetViewStart().x, before + raw->GetClientSize().x);
    EXPECT_EQ(frame->WxScrolledWindowBases1->traceX, raw->GetViewStart().x - 1);
    key(raw, WXK_HOME);
    EXPECT_EQ(raw->GetViewStart().x, 0);
}

TEST_F(Navigation, CtrlGScrollsTheBaseToTheLeftThirdAndMarksItBriefly) {
    const struct {
        const char* typed;
        int base;  // 1-based, as shown
    } cases[] = {{"150", 150}, {"99999", 400}, {"120", 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        wxTEST_DIALOG(key(view, 'G', true), typeBase(c.typed));
        const int x = strip->findPosition(c.base - 1);
        const int wanted = std::clamp(x - view->GetClientSize().x / 3, 0, lastStart());
        EXPECT_EQ(start(), wanted);
        EXPECT_TRUE(strip->hasMark);
        EXPECT_EQ(strip->originalRectPos, c.base - 1);
        EXPECT_EQ(strip->originalRectLength, 1);
        EXPECT_TRUE(view->hasMark);
    }
    // The mark goes by itself.
    EXPECT_TRUE(guitest::waitFor([&] { return !view->hasMark; }, 4.0));
    EXPECT_FALSE(strip->hasMark);
    // Cancelled: nothing moves.
    const int before = start();
    wxTEST_DIALOG(key(view, 'G', true),
                  frametest::ExpectDialog<wxTextEntryDialog>([](wxTextEntryDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(start(), before);
    EXPECT_FALSE(view->hasMark);
}

// After Up or Down the scale's labels stay beside the heights their values
// are drawn at in the raw view, the zero line's label on the zero line.
TEST_F(Navigation, TheScaleLabelsFollowTheRawCurvesAtEveryPeakHeight) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    ownRawTracesWindow* raw = frame->WxScrolledWindow1;
    ownScalaWindow* scale = frame->WxScalaWindow;
    ASSERT_TRUE(raw->paintIt);
    const auto expectLabelsBesideTheirHeights = [&](const char* when) {
        SCOPED_TRACE(when);
        const wxSize size = scale->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        dc.SetFont(wxFont(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        const auto labels = scale->layoutLabels(dc, size.x, size.y);
        dc.SelectObject(wxNullBitmap);
        ASSERT_GE(labels.size(), 3u);
        bool zeroSeen = false;
        for (const auto& label : labels) {
            // Where the raw view draws this raw value: 5 pixels above its
            // place, which lies (value + shift) * fak * gain above the bottom.
            const double drawn = raw->GetClientSize().y -
                                 (label.value + raw->minValue) * static_cast<double>(raw->fak) * raw->peakGain - 5;
            EXPECT_NEAR(label.box.y - 12, drawn, 1.0) << "label " << label.value;
            if (label.value == 0) {
                zeroSeen = true;
                EXPECT_NEAR(label.box.y - 12, raw->groundZero - 5, 1.0);
            }
        }
        EXPECT_TRUE(zeroSeen);
    };
    expectLabelsBesideTheirHeights("fitted");
    for (int i = 0; i < 3; ++i) key(raw, WXK_UP);
    expectLabelsBesideTheirHeights("three times higher");
    key(raw, '0', true);
    for (int i = 0; i < 3; ++i) key(raw, WXK_DOWN);
    expectLabelsBesideTheirHeights("three times lower");
}

// Ctrl+G near the end of the read, or past it, goes there at the zoom shown.
TEST_F(Navigation, CtrlGNearTheEndKeepsTheZoom) {
    const double scale = view->pointsToPaintG[1].x;
    for (const char* typed : {"380", "395", "400", "99999"}) {
        SCOPED_TRACE(typed);
        wxTEST_DIALOG(key(view, 'G', true), typeBase(typed));
        guitest::settle(3);
        EXPECT_DOUBLE_EQ(view->pointsToPaintG[1].x, scale);
        EXPECT_EQ(view->faktorX, 2);
        EXPECT_DOUBLE_EQ(view->scalaFromPreviousSelection, 1.0);
        EXPECT_EQ(start(), lastStart());
    }
}

// After a load the keys reach the view of the page shown (End scrolls the
// chromatogram instead of switching the notebook's page), also once the
// toolkit has run its pending focus changes.
TEST_F(FrameTest, AfterALoadTheShownViewHasTheKeyboard) {
    frame->WxNoteBook1->SetFocus();  // where the focus sat after a click on a tab
    guitest::settle();
    const wxString path = frametest::scratchPath("focus.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace().write(path.ToStdString()));
    frame->LoadFileIntoRead(path);
    guitest::settle();
    ASSERT_EQ(frame->WxNoteBook1->GetSelection(), 1);
    EXPECT_EQ(wxWindow::FindFocus(), frame->WxScrolledWindow2);

    // Through the open dialog, from the tabs of another page.
    frame->WxNoteBook1->SetSelection(2);
    frame->WxNoteBook1->SetFocus();
    guitest::settle();
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOpen, wxEVT_BUTTON), frametest::chooseFile(path));
    guitest::settle();
    ASSERT_EQ(frame->WxNoteBook1->GetSelection(), 1);
    EXPECT_EQ(wxWindow::FindFocus(), frame->WxScrolledWindow2);
}
