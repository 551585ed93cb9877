// The link menu's arrow drawn from the icon theme's files: the style sheet
// names the file the theme would find, or nothing where that is unsure, and
// the menu looks exactly like a plain menu whose arrow the theme looks up.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "frame/QuorbelFrame.h"
#include "frame/linkMenuArrow.h"
#include "frame_test_support.h"
#include "gui_support.h"

using frametest::FrameTest;

namespace {

// A folder tree of its own (in the test's temporary folder), removed with it.
class Folders {
public:
    Folders() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumtra-arrow-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        root = made ? made : "";
    }
    ~Folders() {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    // Makes the folder `path` below the root with its parents; returns its full path.
    std::string folder(const std::string& path) const {
        std::string made = root;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            made += "/" + path.substr(start, end - start);
            mkdir(made.c_str(), 0700);
            start = end + 1;
        }
        return made;
    }
    std::string file(const std::string& path) const {
        const std::size_t slash = path.rfind('/');
        const std::string full = folder(path.substr(0, slash)) + path.substr(slash);
        std::ofstream(full) << "png";
        return full;
    }
    std::string root;
};

// A search root holding the icon theme's arrow at every scale, as the
// default icon theme installs it.
std::string themeRootWithArrows(const Folders& folders, const std::string& name) {
    for (const char* side : {"16x16", "32x32", "48x48", "64x64"})
        folders.file(name + "/Adwaita/" + side + "/ui/pan-down-symbolic.symbolic.png");
    folders.folder(name + "/hicolor");
    return folders.root + "/" + name;
}

std::string arrowRule(const std::string& file) {
    return "-gtk-icon-source: -gtk-recolor(url(\"file://" + file + "\"));";
}

}  // namespace

TEST(LinkMenuArrowCss, NamesTheFileOfEachScaleWhereTheDefaultThemesAreInOneFolder) {
    Folders folders;
    const std::string first = folders.folder("empty");
    const std::string icons = themeRootWithArrows(folders, "icons");
    const ArrowTheme theme{"Adwaita", "Adwaita", {first, icons, folders.root + "/missing"},
                           {folders.folder("themes")}};
    for (int scale = 1; scale <= 4; ++scale) {
        const std::string side = std::to_string(16 * scale);
        const std::string css = linkMenuArrowCss(theme, scale);
        EXPECT_NE(css.find(arrowRule(icons + "/Adwaita/" + side + "x" + side + "/ui/pan-down-symbolic.symbolic.png")),
                  std::string::npos)
            << "scale " << scale << ": " << css;
        EXPECT_NE(css.find(std::string("arrow.") + kArrowHalfPixelLowerClass +
                           " { -gtk-icon-transform: translateY(0.5px); }"),
                  std::string::npos)
            << css;
    }
}

TEST(LinkMenuArrowCss, LeavesTheArrowToTheThemeWhereItsChoiceIsUnsure) {
    Folders folders;
    const std::string icons = themeRootWithArrows(folders, "icons");
    const std::string second = themeRootWithArrows(folders, "second");
    const std::string themeOnlyFolder = folders.root + "/local";
    folders.folder("local/Adwaita");
    const std::string noLargeArrow = folders.root + "/small";
    folders.file("small/Adwaita/16x16/ui/pan-down-symbolic.symbolic.png");
    const std::string quoted = folders.root + "/it's";
    themeRootWithArrows(folders, "it's");
    const std::string ownTheme = folders.folder("own-themes");
    folders.folder("own-themes/Adwaita/gtk-3.24");
    const std::string gtk2Theme = folders.folder("gtk2-themes");
    folders.folder("gtk2-themes/Adwaita/gtk-2.0");

    struct Case {
        const char* what;
        ArrowTheme theme;
        int scale;
        bool named;
    };
    const Case cases[] = {
        {"default themes", {"Adwaita", "Adwaita", {icons}, {gtk2Theme}}, 1, true},
        {"another GTK theme", {"HighContrast", "Adwaita", {icons}, {}}, 1, false},
        {"a theme variant from GTK_THEME", {"Adwaita:dark", "Adwaita", {icons}, {}}, 1, false},
        {"another icon theme", {"Adwaita", "breeze", {icons}, {}}, 1, false},
        {"the icon theme under two roots", {"Adwaita", "Adwaita", {icons, second}, {}}, 1, false},
        {"a root with the icon theme's folder before the one with its files",
         {"Adwaita", "Adwaita", {themeOnlyFolder, icons}, {}}, 1, false},
        {"the picture of the scale missing", {"Adwaita", "Adwaita", {noLargeArrow}, {}}, 2, false},
        {"the picture of scale 1 there", {"Adwaita", "Adwaita", {noLargeArrow}, {}}, 1, true},
        {"a scale with no picture", {"Adwaita", "Adwaita", {icons}, {}}, 5, false},
        {"no scale", {"Adwaita", "Adwaita", {icons}, {}}, 0, false},
        {"a folder name with a quote", {"Adwaita", "Adwaita", {quoted}, {}}, 1, false},
        {"a GTK 3 theme of the same name installed", {"Adwaita", "Adwaita", {icons}, {ownTheme}}, 1, false},
        {"no icon folders", {"Adwaita", "Adwaita", {}, {}}, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!linkMenuArrowCss(c.theme, c.scale).empty(), c.named) << c.what;
}

namespace {

// What a window shows on the screen (no window manager under the test
// display: nothing covers it).
wxImage onScreen(wxWindow* window) {
    window->Refresh();
    window->Update();
    guitest::settle();
    const wxRect place = window->GetScreenRect();
    wxBitmap bitmap(place.width, place.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, place.width, place.height, &screen, place.x, place.y);
    }
    return bitmap.ConvertToImage();
}

// Pixels in which two pictures of the same size differ; all of them where the sizes differ.
long differingPixels(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return static_cast<long>(a.GetWidth()) * a.GetHeight() + 1;
    long differ = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (guitest::pixel(a, x, y) != guitest::pixel(b, x, y)) ++differ;
    return differ;
}

// Pixels much darker than the menu's face: the text and the arrow.
long darkPixelsRightOf(const wxImage& image, int x0) {
    long dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = x0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 120) ++dark;
    return dark;
}

bool defaultArrowInstalled() {
    struct stat info;
    return stat("/usr/share/icons/Adwaita/16x16/ui/pan-down-symbolic.symbolic.png", &info) == 0;
}

// Two menus with the same entries and font, one plain, one drawing its arrow from the files.
struct MenuPair {
    explicit MenuPair(wxWindow* parent, int pointSize, int y) {
        plain = new wxChoice(parent, wxID_ANY, wxPoint(10, y));
        fromFiles = new wxChoice(parent, wxID_ANY, wxPoint(300, y));
        usesFiles = useLinkMenuArrowFiles(fromFiles);
        for (wxChoice* menu : {plain, fromFiles}) {
            menu->SetFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS));
            menu->Append("Lumtra homepage");
            menu->Append("Contact");
            menu->SetSelection(0);
            menu->SetSize(menu->GetBestSize());
        }
    }
    wxChoice* plain;
    wxChoice* fromFiles;
    bool usesFiles;
};

}  // namespace

TEST(LinkMenuArrow, LooksLikeTheThemesArrowInOddAndEvenHeights) {
    if (!defaultArrowInstalled()) GTEST_SKIP() << "no default icon theme here";
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "arrows", wxPoint(0, 0), wxSize(600, 700));
    wxPanel* panel = new wxPanel(frame);
    std::vector<MenuPair> pairs;
    int y = 10;
    for (const int pointSize : {7, 8, 9, 10, 11, 12, 13, 14}) {
        pairs.emplace_back(panel, pointSize, y);
        y += pairs.back().plain->GetSize().y + 10;
    }
    frame->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return frame->IsShownOnScreen(); }));
    std::set<int> heightParities;
    for (const MenuPair& pair : pairs) {
        EXPECT_TRUE(pair.usesFiles);
        const wxImage plain = onScreen(pair.plain);
        const wxImage fromFiles = onScreen(pair.fromFiles);
        const int height = pair.plain->GetSize().y;
        heightParities.insert(height % 2);
        EXPECT_EQ(differingPixels(plain, fromFiles), 0) << "menu " << pair.plain->GetSize().x << "x" << height;
        // The arrow is there: dark pixels at the right end, past the text.
        const int arrowStart = plain.GetWidth() - 30;
        EXPECT_GT(darkPixelsRightOf(plain, arrowStart), 10) << "no arrow in the plain menu";
        EXPECT_GT(darkPixelsRightOf(fromFiles, arrowStart), 10) << "no arrow in the menu from files";
    }
    // Both kinds of slot height occurred, so both ways of centring were compared.
    EXPECT_EQ(heightParities.size(), 2u);
    frame->Destroy();
    guitest::settle();
}

TEST_F(FrameTest, LinkMenuLooksLikeAPlainMenuWithTheSameEntries) {
    if (!defaultArrowInstalled()) GTEST_SKIP() << "no default icon theme here";
    wxChoice* menu = frame->WxUsefulLinksChoice;
    // The plain menu on the same background, in a window of its own beside the frame.
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(0, 800), wxSize(400, 100));
    wxPanel* panel = new wxPanel(other);
    panel->SetBackgroundColour(menu->GetParent()->GetBackgroundColour());
    wxChoice* plain = new wxChoice(panel, wxID_ANY, wxPoint(10, 10), menu->GetSize());
    plain->SetFont(menu->GetFont());
    for (unsigned i = 0; i < menu->GetCount(); ++i) plain->Append(menu->GetString(i));
    plain->SetSelection(menu->GetSelection());
    other->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return other->IsShownOnScreen(); }));
    const wxImage linkMenu = onScreen(menu);
    const wxImage plainMenu = onScreen(plain);
    EXPECT_EQ(differingPixels(linkMenu, plainMenu), 0);
    EXPECT_GT(darkPixelsRightOf(linkMenu, linkMenu.GetWidth() - 30), 10);
    other->Destroy();
}
