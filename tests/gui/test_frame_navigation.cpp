// The chromatogram as the user drives it in the main window: the colours
// after "Reverse complement", the mouse wheel, the keys, Ctrl+G and the
// peak height.
#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <string>

#include "fixtures.h"
#include "frame/QuorbelFrame.h"
#include "frame_test_support.h"
#include "gui_support.h"
#include "views/ownBasesWindow.h"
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
