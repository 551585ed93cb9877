// The main window's size and position kept between runs.
#include <gtest/gtest.h>
#include <wx/display.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/QuorbelFrame.h"
#include "frame_test_support.h"
#include "gui_support.h"

using frametest::FrameTest;

namespace {

std::string fileText(const wxString& path) {
    std::ifstream in(path.ToStdString());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const wxString& path, const std::string& text) {
    std::ofstream(path.ToStdString()) << text;
}

}  // namespace

TEST_F(FrameTest, GeometryIsTakenBackAndWrittenWhenTheWindowCloses) {
    const wxString file = frametest::scratchPath("geometry/window-geometry");
    // No file yet: the window stays where it was built.
    const wxRect built = frame->GetRect();
    frame->keepGeometryIn(file.ToStdString());
    EXPECT_EQ(frame->GetRect(), built);

    // A width the window allows (its tool bar sets the least).
    const int width = std::max(1000, frame->GetMinSize().GetWidth());
    const wxRect kept(40, 30, width, 600);
    frame->SetSize(kept);
    guitest::settle();
    ASSERT_EQ(frame->GetRect(), kept);
    ASSERT_TRUE(frame->Close());
    frame.release();  // the close handler destroyed it
    guitest::settle();
    EXPECT_EQ(fileText(file), "40 30 " + std::to_string(width) + " 600 0\n");

    // The next run puts its window there.
    frame.reset(new QuorbelFrame(nullptr));
    frame->keepGeometryIn(file.ToStdString());
    frame->Show();
    guitest::settle();
    EXPECT_EQ(frame->GetRect(), kept);
}

TEST_F(FrameTest, GeometryOffEveryDisplayOrUnreadableIsNotTakenAsItStands) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxString file = frametest::scratchPath("window-geometry");
    const wxRect before(30, 40, 1000, 600);
    const struct {
        const char* what;
        std::string text;
        wxRect expected;
    } cases[] = {
        {"on the display", "20 20 1100 650 0\n", wxRect(20, 20, 1100, 650)},
        {"garbage", "not a geometry\n", before},
        {"too small", "20 20 50 50 0\n", before},
        // Off every display: centred on the first one, its size kept.
        {"off to the right", std::to_string(area.GetRight() + 500) + " 10 1100 650 0\n",
         wxRect(area.x + (area.width - 1100) / 2, area.y + (area.height - 650) / 2, 1100, 650)},
        // Larger than the display: as large as the display.
        {"larger than the display", "0 0 90000 90000 0\n", area},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->SetSize(before);
        guitest::settle();
        ASSERT_EQ(frame->GetRect(), before);
        writeText(file, c.text);
        frame->keepGeometryIn(file.ToStdString());
        guitest::settle();
        EXPECT_EQ(frame->GetRect(), c.expected);
    }
}

// Every file below `folder`, for a check that nothing appeared there.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        found.push_back(entry.path().string());
    return found;
}

TEST_F(FrameTest, WithoutAGeometryFileClosingWritesNothing) {
    // The folders a geometry file would go to: the configuration folder of
    // this test process (where windowGeometry::path() points) and the
    // scratch folder; both belong to this process alone.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr);
    const std::vector<std::string> folders = {configHome, frametest::scratchDir().ToStdString()};
    std::vector<std::vector<std::string>> before;
    for (const std::string& folder : folders) before.push_back(filesBelow(folder));

    frame->SetSize(wxRect(50, 60, std::max(1000, frame->GetMinSize().GetWidth()), 600));
    guitest::settle();
    EXPECT_FALSE(frame->keepGeometry());
    ASSERT_TRUE(frame->Close());
    frame.release();  // the close handler destroyed it
    guitest::settle();
    for (std::size_t i = 0; i < folders.size(); ++i)
        EXPECT_EQ(filesBelow(folders[i]), before[i]) << folders[i];
}
