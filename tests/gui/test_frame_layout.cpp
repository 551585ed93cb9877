// The main window as construction leaves it: window tree, ids, texts,
// disabled controls, the welcome picture and the size limits.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/colour.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <iterator>

#include "fixtures.h"
#include "frame/QuorbelFrame.h"
#include "frame_test_support.h"
#include "gui_support.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

using frametest::FrameTest;

// Checks the main window without a sequencer file, or with one small fixture trace: window tree,
// texts, geometry, colours and the search for the program folder. Each test works on the `frame`
// its fixture holds and mostly walks a table or list of controls and expected values, with
// SCOPED_TRACE naming the entry that fails. Tests that touch page controls call showEveryPage
// first, because those controls exist only once their page has been shown. Tests that resize the
// window let events run through settle or waitFor before they read a size, since a new size
// reaches the layout through events.
TEST_F(FrameTest, WindowTreeHasItsIdsAndParents) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    struct Expected {
        wxWindow* window;
        int id;
        wxWindow* parent;
    };
    QuorbelFrame& f = *frame;
    // Windows are compared by pointer, not looked up by id: 1045 stands twice, once under WxPanel2
    // and once under textPanel, so a search by that id could not tell the two apart.
    const Expected tree[] = {
        {f.WxPanel2, 1002, &f},
        {f.WxNoteBook1, 1021, &f},
        {f.WxPanel3, 1005, &f},
        {f.WxStaticBitmapNavLinks, 1045, f.WxPanel2},
        {f.WxStaticBitmapNavRechts, 1047, f.WxPanel2},
        {f.WxUsefulLinksChoice, 1091, f.WxPanel2},
        {f.WxButtonGoToLink, 1017, f.WxPanel2},
        {f.WxBitmapButtonOpen, 1010, f.WxPanel2},
        {f.WxBitmapButtonSave, 1011, f.WxPanel2},
        {f.WxBitmapButtonOption, 1012, f.WxPanel2},
        {f.WxBitmapButtonPrint, 1018, f.WxPanel2},
        {f.WxBitmapButtonSearch, 1019, f.WxPanel2},
        {f.WxBitmapButtonPrimer, 1020, f.WxPanel2},
        {f.WxNoteBookPage1, 1022, f.WxNoteBook1},
        {f.WxNoteBookPage2, 1023, f.WxNoteBook1},
        {f.WxNoteBookPage3, 1024, f.WxNoteBook1},
        {f.WxNoteBookDataContainer1, 1031, f.WxNoteBookPage1},
        {f.WxNoteBookPage1Top, 1028, f.WxNoteBookDataContainer1},
        {f.WxNoteBookPage1Bottom, -1, f.WxNoteBookDataContainer1},
        {f.WxScalaWindow, -1, f.WxNoteBookPage1Bottom},
        {f.WxNoteBookPage1Middle, 1025, f.WxNoteBookPage1Bottom},
        {f.WxScrolledWindowBases1, 1063, f.WxNoteBookPage1Middle},
        {f.WxScrolledWindow1, 1061, f.WxNoteBookPage1Middle},
        {f.WxRadioBut1R, 1078, f.WxNoteBookPage1Top},
        {f.WxRadioBut2R, 1079, f.WxNoteBookPage1Top},
        {f.WxRadioBut3R, 1080, f.WxNoteBookPage1Top},
        {f.WxNoteBookDataContainer2, 1032, f.WxNoteBookPage2},
        {f.WxNoteBookPage2Top, 1029, f.WxNoteBookDataContainer2},
        {f.WxNoteBookPage2Middle, 1026, f.WxNoteBookDataContainer2},
        {f.WxScrolledWindowBases2, 1064, f.WxNoteBookPage2Middle},
        {f.WxScrolledWindow2, 1062, f.WxNoteBookPage2Middle},
        {f.WxRadioBut1C, 1075, f.WxNoteBookPage2Top},
        {f.WxRadioBut2C, 1076, f.WxNoteBookPage2Top},
        {f.WxRadioBut3C, 1077, f.WxNoteBookPage2Top},
        {f.WxCheckBox1C, 1093, f.WxNoteBookPage2Top},
        {f.WxStaticBitmapP3BackLinks, 1054, f.WxNoteBookPage3},
        {f.WxNoteBookPage3Middle, 1027, f.WxNoteBookPage3},
        {f.WxNoteBookPage3Top, 1030, f.WxNoteBookPage3Middle},
        {f.textPanel, -1, f.WxNoteBookPage3Middle},
        {f.WxStaticBitmapP3BackMitte, 1055, f.WxNoteBookPage3Middle},
        {f.WxStaticBitmapP3BackRechts, 1056, f.WxNoteBookPage3},
        {f.WxStaticBitmapWelcome, 1045, f.textPanel},
        {f.labelFussNote, -1, f.WxPanel3},
    };
    for (const Expected& e : tree) {
        // ASSERT rather than EXPECT: the next line already dereferences the pointer, so a control
        // that was not built has to end the test here.
        ASSERT_NE(e.window, nullptr);
        SCOPED_TRACE(e.window->GetName() + " " + e.window->GetLabel());
        // -1 is wxID_ANY: the toolkit picks an id itself when the window is created, so there is
        // no fixed number to compare. Such rows check only the parent.
        if (e.id != -1) {
            EXPECT_EQ(e.window->GetId(), e.id);
        }
        EXPECT_EQ(e.window->GetParent(), e.parent);
    }
    EXPECT_EQ(f.GetId(), 1);
    EXPECT_EQ(f.GetName(), "frame");
    EXPECT_EQ(f.GetTitle(), "LumtraViewer 1.00");
    EXPECT_EQ(f.WxScrolledWindow1->GetName(), "scrolledWindow");
    EXPECT_EQ(f.WxScrolledWindowBases2->GetName(), "basesWindow");
    EXPECT_EQ(f.WxScalaWindow->GetName(), "scalaPanel");
    // The two strips carry opposite flags: the one on the raw-data page is raw and not calculated,
    // the one on the chromatogram page the reverse. Swapping them would break one pair of these
    // checks.
    EXPECT_TRUE(f.WxScrolledWindowBases1->isRaw);
    EXPECT_FALSE(f.WxScrolledWindowBases1->isCalc);
    EXPECT_FALSE(f.WxScrolledWindowBases2->isRaw);
    EXPECT_TRUE(f.WxScrolledWindowBases2->isCalc);
    // Every tool button repaints the left logo when the pointer enters it.
    for (ownButton* button : {f.WxButtonGoToLink, f.WxBitmapButtonOpen, f.WxBitmapButtonSave,
                              f.WxBitmapButtonOption, f.WxBitmapButtonPrint,
                              f.WxBitmapButtonSearch, f.WxBitmapButtonPrimer}) {
        EXPECT_EQ(button->panel, f.WxStaticBitmapNavLinks);
        EXPECT_TRUE(button->norBitmap.IsOk());
        EXPECT_TRUE(button->selBitmap.IsOk());
    }
}

// The table holds addresses of the frame's own bitmaps, so it tests the decoded pictures and not
// the controls that show them. The two can differ: the welcome bitmap is 188 high, while its
// control is 150 high.
TEST_F(FrameTest, PicturesHaveTheirSizes) {
    struct Expected {
        const wxBitmap* bitmap;
        int width, height;
    };
    QuorbelFrame& f = *frame;
    const Expected pictures[] = {
        {&f.WxStaticBitmapNavLinks_BITMAP, 64, 60},    {&f.WxStaticBitmapNavRechts_BITMAP, 65, 60},
        {&f.WxStaticBitmapBackLinks_BITMAP, 95, 224},  {&f.WxStaticBitmapBackMitte_BITMAP, 1024, 10},
        {&f.WxStaticBitmapBackRechts_BITMAP, 24, 224}, {&f.WxStaticBitmapWelcome_BITMAP, 450, 188},
        {&f.printLogo(), 426, 195},
    };
    for (const Expected& e : pictures) {
        EXPECT_EQ(e.bitmap->GetWidth(), e.width);
        EXPECT_EQ(e.bitmap->GetHeight(), e.height);
    }
    EXPECT_EQ(f.WxBitmapButtonOpen->norBitmap.GetWidth(), 32);
    EXPECT_EQ(f.WxButtonGoToLink->selBitmap.GetWidth(), 20);
    // Ten bytes, the text without its closing NUL, that are no image: the loader must still hand
    // back a bitmap, here one pixel wide, so a caller can ask for its size.
    EXPECT_EQ(_wxGetBitmapFromMemory(reinterpret_cast<const unsigned char*>("no picture"), 10)
                  .GetWidth(),
              1);
}

TEST_F(FrameTest, StartsOnTheInformationPageWithTraceControlsDisabled) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    QuorbelFrame& f = *frame;
    // Page index 2 is the information page. showEveryPage has run before this, so the check also
    // needs that helper to leave the selection where it was.
    EXPECT_EQ(f.WxNoteBook1->GetSelection(), 2);
    EXPECT_FALSE(f.fileWasLoaded);
    EXPECT_EQ(f.myRead, nullptr);
    EXPECT_TRUE(f.appPath.empty());

    // The element type is spelled out because the controls have different classes; a bare braced
    // list of mixed pointer types would not compile. IsEnabled also answers false when a parent is
    // disabled, so this loop does not tell a disabled control from one on a disabled panel.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             f.WxFileC, f.WxFileNameC, f.WxTextZoomC, f.WxRadioBut1C, f.WxRadioBut2C,
             f.WxRadioBut3C, f.WxCheckBox1C, f.WxFileR, f.WxFileNameR, f.WxTextZoomR,
             f.WxRadioBut1R, f.WxRadioBut2R, f.WxRadioBut3R, f.WxBitmapButtonSave,
             f.WxBitmapButtonPrint, f.WxBitmapButtonSearch, f.WxBitmapButtonPrimer})
        EXPECT_FALSE(control->IsEnabled()) << control->GetLabel();
    // These four work without a trace. As IsEnabled takes the parents into account, the loop also
    // requires WxPanel2 itself to be enabled.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             f.WxBitmapButtonOpen, f.WxBitmapButtonOption, f.WxUsefulLinksChoice,
             f.WxButtonGoToLink})
        EXPECT_TRUE(control->IsEnabled());

    // No zoom is chosen before a load. A load then switches on WxRadioBut2C on the chromatogram
    // page and, for an ABIF file, WxRadioBut1R on the raw-data page.
    for (wxRadioButton* radio : {f.WxRadioBut1C, f.WxRadioBut2C, f.WxRadioBut3C, f.WxRadioBut1R,
                                 f.WxRadioBut2R, f.WxRadioBut3R})
        EXPECT_FALSE(radio->GetValue()) << radio->GetLabel();
    EXPECT_FALSE(f.WxCheckBox1C->GetValue());
    EXPECT_FALSE(f.WxScrolledWindow2->paintIt);
    EXPECT_FALSE(f.WxScrolledWindow1->paintIt);
    EXPECT_FALSE(f.WxScalaWindow->drawScale);
    EXPECT_TRUE(f.WxStaticBitmapWelcome->IsShown());
    // The information page shows the picture and no text.
    for (wxWindow* child : f.textPanel->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            // The picture is a child of textPanel too; the cast passes over it and lets only
            // static texts through. The check also holds when the panel has no texts yet, since
            // clearText makes the information rows.
            EXPECT_EQ(text->GetLabel(), "");
        }
}

TEST_F(FrameTest, EnglishTextsAndLinkMenu) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    QuorbelFrame& f = *frame;
    // The language numbers are 0 for German, 1 for French and 2 for English; the texts below hold
    // only for 2.
    EXPECT_EQ(f.languageSelected, 2);
    EXPECT_EQ(f.abiGeladen, 0);
    EXPECT_EQ(f.WxNoteBook1->GetPageCount(), 4u);
    EXPECT_EQ(f.WxNoteBook1->GetPageText(0), "Rawdata");
    EXPECT_EQ(f.WxNoteBook1->GetPageText(1), "Chromatogram");
    EXPECT_EQ(f.WxNoteBook1->GetPageText(2), "Information");
    EXPECT_EQ(f.WxNoteBook1->GetPageText(3), "Reference");
    EXPECT_EQ(f.WxFileR->GetLabel(), "File:");
    EXPECT_EQ(f.WxTextZoomR->GetLabel(), "X-Zoom");
    EXPECT_EQ(f.WxFileC->GetLabel(), "File:");
    EXPECT_EQ(f.WxTextZoomC->GetLabel(), "X-Zoom");
    EXPECT_EQ(f.WxFileNameC->GetLabel(), "-");
    // The blank at the end belongs to the label, so a trimmed text would fail here.
    EXPECT_EQ(f.WxCheckBox1C->GetLabel(), "Reverse complement ");
    const std::pair<wxWindow*, const char*> tips[] = {
        {f.WxBitmapButtonOpen, "Open"},
        {f.WxBitmapButtonSave, "Save"},
        {f.WxBitmapButtonOption, "Configuration"},
        {f.WxBitmapButtonPrint, "Print chromatogram"},
        {f.WxBitmapButtonSearch, "Sequence search"},
        {f.WxBitmapButtonPrimer, "Primer search"},
        {f.WxButtonGoToLink, "Goto Link"},
    };
    for (const auto& [button, tip] : tips) EXPECT_EQ(button->GetToolTipText(), tip);
    // Has to stop the test on a mismatch: GetString(4) below is valid only with five entries.
    ASSERT_EQ(f.WxUsefulLinksChoice->GetCount(), 5u);
    EXPECT_EQ(f.WxUsefulLinksChoice->GetSelection(), 0);
    EXPECT_EQ(f.WxUsefulLinksChoice->GetString(0), "Lumtra homepage");
    EXPECT_EQ(f.WxUsefulLinksChoice->GetString(4), "Feedback");
    // Buttons with the same number stand for different zooms on the two pages: WxRadioBut2C is x1,
    // WxRadioBut2R is x4.
    EXPECT_EQ(f.WxRadioBut1C->GetLabel(), "x0.5");
    EXPECT_EQ(f.WxRadioBut2C->GetLabel(), "x1");
    EXPECT_EQ(f.WxRadioBut3C->GetLabel(), "x2");
    EXPECT_EQ(f.WxRadioBut1R->GetLabel(), "x1");
    EXPECT_EQ(f.WxRadioBut2R->GetLabel(), "x4");
    EXPECT_EQ(f.WxRadioBut3R->GetLabel(), "x8");
}

// With integer division the place works out as 525 / 2 = 262, less 250 gives 12, and 220 / 2 =
// 110, less 75 gives 35. The test calls neither settle nor Layout, because a layout pass may move
// the picture away from the place it got at creation.
TEST_F(FrameTest, WelcomePictureIsCentredOnTheTextPanelAtCreation) {
    // The text panel is created 525 x 220 and the picture is placed before
    // any layout changes that: (525 / 2 - 250, 220 / 2 - 75).
    EXPECT_EQ(frame->WxStaticBitmapWelcome->GetPosition(), wxPoint(12, 35));
    // The control's height, not the bitmap's: the picture data is 188 high.
    EXPECT_EQ(frame->WxStaticBitmapWelcome->GetSize(), wxSize(450, 150));
}

TEST_F(FrameTest, PageHeadersAndRunInformationSitAtTheirPlaces) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    frame->clearText();  // the information texts, made as the first trace makes them
    QuorbelFrame& f = *frame;
    // The information rows form two columns, captions at x 10 and 330 with their values 100
    // further right. Rows are 15 apart from y 55 on: Start Run is the seventh row, 55 + 6 * 15 =
    // 145, and Capillary the tenth, 55 + 9 * 15 = 190. The table samples these rows, so a changed
    // row height shows up in the lower ones.
    const std::pair<const wxWindow*, wxPoint> places[] = {
        {f.WxFileR, {30, 8}},        {f.WxFileNameR, {70, 8}},    {f.WxTextZoomR, {280, 8}},
        {f.WxRadioBut1R, {345, 9}},  {f.WxRadioBut2R, {385, 9}},  {f.WxRadioBut3R, {425, 9}},
        {f.WxFileC, {30, 8}},        {f.WxFileNameC, {70, 8}},    {f.WxTextZoomC, {280, 8}},
        {f.WxRadioBut1C, {330, 9}},  {f.WxRadioBut2C, {385, 9}},  {f.WxRadioBut3C, {425, 9}},
        {f.WxCheckBox1C, {500, 9}},  {f.labelTTOP, {10, 10}},     {f.labelTSUB, {10, 25}},
        {f.labelCOMM, {10, 55}},     {f.textCOMM, {110, 55}},     {f.labelAVGB, {330, 55}},
        {f.textAVGB, {430, 55}},     {f.labelSTRD, {10, 145}},    {f.textSTRD, {110, 145}},
        {f.labelPRIM, {330, 145}},   {f.textPRIM, {430, 145}},    {f.labelLANE, {10, 190}},
        {f.textLANE, {110, 190}},    {f.labelCont, {330, 190}},   {f.textCont, {430, 190}},
    };
    for (const auto& [window, place] : places) {
        SCOPED_TRACE(window->GetLabel());
        EXPECT_EQ(window->GetPosition(), place);
    }
    // Positions count from the parent, and both pages use the same ones, such as (30, 8) for the
    // caption. Only the parent tells that a control sits in the header of its own page.
    for (const wxWindow* header :
         std::initializer_list<const wxWindow*>{f.WxFileR, f.WxFileNameR, f.WxRadioBut3R})
        EXPECT_EQ(header->GetParent(), f.WxNoteBookPage1Top);
    for (const wxWindow* header :
         std::initializer_list<const wxWindow*>{f.WxFileC, f.WxFileNameC, f.WxRadioBut3C})
        EXPECT_EQ(header->GetParent(), f.WxNoteBookPage2Top);
    // 200 wide from x 70 ends at 270, which leaves 10 before the zoom caption at 280. A value of
    // the left information column ends at 110 + 200 = 310, 20 before the right column.
    EXPECT_EQ(f.WxFileNameR->GetSize().GetWidth(), 200);
    EXPECT_EQ(f.textCOMM->GetSize().GetWidth(), 200);
    EXPECT_EQ(f.WxNoteBookPage1Top->GetBackgroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
    EXPECT_EQ(f.WxNoteBookPage2Top->GetBackgroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
}

// In every language the file name starts after its caption's text with a
// gap, on both pages, and the zoom controls keep their places.
TEST_F(FrameTest, FileNameStartsAfterItsCaptionInEveryLanguage) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    QuorbelFrame& f = *frame;
    const wxString path = frametest::scratchPath("310.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace().write(path.ToStdString()));
    // The load puts a real name into both headers. It also leaves fileWasLoaded set, the state
    // that the link menu test sets by hand before it changes the language.
    f.LoadFileIntoRead(path);
    ASSERT_EQ(f.WxFileNameC->GetLabelText(), "310.ab1");
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        f.languageSelected = language;
        f.WxSetLabelsInLanguage();
        guitest::settle();
        const struct {
            wxStaticText* caption;
            wxStaticText* name;
            wxWindow* zoom;
        } pages[] = {{f.WxFileR, f.WxFileNameR, f.WxTextZoomR}, {f.WxFileC, f.WxFileNameC, f.WxTextZoomC}};
        for (const auto& page : pages) {
            // Measures the text and not the control: a static text's window can be wider or
            // narrower than the words in it, and the gap has to follow the words.
            const int textRight = page.caption->GetPosition().x +
                                  page.caption->GetTextExtent(page.caption->GetLabelText()).GetWidth();
            // At least 4 pixels lie between caption and name. The name's left edge may move right
            // for a long caption but does not go below 70, its place with a short one.
            EXPECT_GE(page.name->GetPosition().x, textRight + 4) << page.caption->GetLabelText();
            EXPECT_GE(page.name->GetPosition().x, 70);
            // wxRect::GetRight is the last pixel inside, so + 1 gives the edge itself. The right
            // edge stays at 270 = 70 + 200 whatever the caption: one ending at x 80 moves the name
            // to 84 or beyond and leaves it at most 186 wide.
            EXPECT_EQ(page.name->GetRect().GetRight() + 1, 270);
            EXPECT_EQ(page.zoom->GetPosition(), wxPoint(280, 8));
            // A tooltip appears only on a name that had to be cut; this short one still fits the
            // narrowed control.
            EXPECT_TRUE(page.name->GetToolTipText().empty());
        }
    }
}

TEST_F(FrameTest, LinkMenuAndGoButtonSitAtTheRightEndOfTheToolBar) {
    guitest::settle();
    const wxRect bar = frame->WxPanel2->GetClientRect();
    const wxRect go = frame->WxButtonGoToLink->GetRect();
    const wxRect menu = frame->WxUsefulLinksChoice->GetRect();
    // Both sides turn the inclusive GetRight into an edge. In a bar 1000 wide the button's last
    // pixel is 994: 994 + 1 + 5 = 1000 = 999 + 1.
    EXPECT_EQ(go.GetRight() + 1 + 5, bar.GetRight() + 1);
    EXPECT_EQ(menu.GetRight() + 1 + 10, go.GetLeft());
    // The tool buttons keep fixed places from the left while menu and go button hang on the right
    // end, so the free space between the two groups shrinks with the window.
    EXPECT_GT(menu.GetLeft(), frame->WxBitmapButtonPrimer->GetRect().GetRight());
    EXPECT_EQ(frame->WxBitmapButtonOpen->GetPosition(), wxPoint(210, 19));
    EXPECT_EQ(frame->WxBitmapButtonPrimer->GetPosition(), wxPoint(710, 19));
}

// The link menu is as wide as its longest entry in each language, also in
// the narrowest window, and stays clear of the tool buttons there.
TEST_F(FrameTest, LinkMenuFitsItsLongestEntryInEveryLanguage) {
    QuorbelFrame& f = *frame;
    f.fileWasLoaded = true;  // the frame's own language, not a settings file's
    const int narrowest = f.GetMinSize().GetWidth();
    f.SetSize(narrowest, f.GetSize().GetHeight());
    // The window system may apply a new size later, so the test waits for it. It stops if the
    // width is not reached, as the checks below are about the narrowest window only.
    ASSERT_TRUE(guitest::waitFor([&] { return f.GetSize().GetWidth() == narrowest; }));
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        f.languageSelected = language;
        f.WxSetLabelsInLanguage();
        guitest::settle();
        wxChoice* menu = f.WxUsefulLinksChoice;
        int longest = 0;
        // Measures in pixels, not letters: in a proportional font the entry with the most letters
        // need not be the widest.
        for (unsigned i = 0; i < menu->GetCount(); ++i)
            longest = std::max(longest, menu->GetTextExtent(menu->GetString(i)).GetWidth());
        // The toolkit caches a control's best size. Dropping the cached value makes GetBestSize
        // below measure the entries of the language just set.
        menu->InvalidateBestSize();
        EXPECT_GE(menu->GetSize().GetWidth(), menu->GetBestSize().GetWidth());
        // Strictly wider than the text, because a choice control also needs room for its border
        // and arrow.
        EXPECT_GT(menu->GetSize().GetWidth(), longest);
        EXPECT_GT(menu->GetPosition().x, f.WxBitmapButtonPrimer->GetRect().GetRight());
        EXPECT_LE(f.WxButtonGoToLink->GetRect().GetRight(), f.WxPanel2->GetClientRect().GetRight());
    }
}

// From the narrowest window allowed to the widest, nothing of the tool bar
// lies on anything else of it, and all of it stays inside.
TEST_F(FrameTest, ToolBarNeverOverlapsAtAnyWidthTheWindowAllows) {
    const int narrowest = frame->GetMinSize().GetWidth();
    const int widest = frame->GetMaxSize().GetWidth();
    // Guards the list below: with the limits crossed, the width in the middle would lie outside
    // what the window accepts.
    ASSERT_LE(narrowest, widest);
    // Both limits, the middle, and one pixel above the minimum, where a halved or shared rest of
    // the width rounds differently.
    for (int width : {narrowest, narrowest + 1, (narrowest + widest) / 2, widest}) {
        SCOPED_TRACE(width);
        frame->SetSize(width, frame->GetSize().GetHeight());
        ASSERT_TRUE(guitest::waitFor([&] { return frame->GetSize().GetWidth() == width; }));
        frame->Layout();
        guitest::settle();
        const wxWindowList& parts = frame->WxPanel2->GetChildren();
        // Compares each pair once by starting the inner loop after the outer one; four parts give
        // 3 + 2 + 1 = 6 comparisons. The child list holds hidden windows as well, so these may not
        // overlap either.
        for (auto a = parts.begin(); a != parts.end(); ++a) {
            const wxRect ra = (*a)->GetRect();
            EXPECT_TRUE(frame->WxPanel2->GetClientRect().Contains(ra)) << (*a)->GetId();
            for (auto b = std::next(a); b != parts.end(); ++b)
                EXPECT_FALSE(ra.Intersects((*b)->GetRect())) << (*a)->GetId() << " / " << (*b)->GetId();
        }
    }
}

TEST_F(FrameTest, PictureButtonsShowTheirWholePictureInsideTheBar) {
    guitest::settle();
    for (ownButton* button : {frame->WxButtonGoToLink, frame->WxBitmapButtonOpen,
                              frame->WxBitmapButtonSave, frame->WxBitmapButtonOption,
                              frame->WxBitmapButtonPrint, frame->WxBitmapButtonSearch,
                              frame->WxBitmapButtonPrimer}) {
        SCOPED_TRACE(button->GetId());
        const wxSize picture = button->norBitmap.GetSize();
        EXPECT_GE(button->GetSize().GetWidth(), picture.GetWidth());
        EXPECT_GE(button->GetSize().GetHeight(), picture.GetHeight());
        // The best size can exceed the picture by the button's own border, so holding the picture
        // alone is not enough to show it uncovered.
        EXPECT_GE(button->GetSize().GetWidth(), button->GetBestSize().GetWidth());
        EXPECT_GE(button->GetSize().GetHeight(), button->GetBestSize().GetHeight());
        EXPECT_LE(button->GetRect().GetBottom(), frame->WxPanel2->GetClientSize().GetHeight());
    }
}

// Without a stored place the window takes four fifths of the display's
// work area, centred on it; it never grows past the work area (so a
// maximised window fits it) nor shrinks below what its sizers need.
TEST_F(FrameTest, FirstStartTakesFourFifthsOfTheWorkAreaCentred) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(frame->workArea(), area);
    EXPECT_EQ(frame->GetMaxSize(), area.GetSize());
    // The fifths are capped at 1600 by 1000. A work area of 1920 x 1080 gives 1536 x 864, placed
    // 192 from its left and 108 from its top; 2560 x 1440 would give 2048 x 1152 and is held at
    // 1600 x 1000.
    const wxSize expected(std::min(area.width * 4 / 5, 1600), std::min(area.height * 4 / 5, 1000));
    // Taken before the resizing further down, which would overwrite the place and size the window
    // opened with.
    const wxRect opened = frame->GetScreenRect();
    EXPECT_EQ(opened.GetSize(), expected);
    EXPECT_EQ(opened.x, area.x + (area.width - expected.x) / 2);
    EXPECT_EQ(opened.y, area.y + (area.height - expected.y) / 2);
    // Asks for more than a common work area holds, and afterwards for far less than the sizers
    // need, so that both limits have to act. The lower one is compared exactly, since 10 x 10 must
    // end at the minimum size.
    frame->SetSize(4000, 4000);
    guitest::settle();
    EXPECT_LE(frame->GetSize().GetHeight(), area.height);
    EXPECT_LE(frame->GetSize().GetWidth(), area.width);
    frame->SetSize(10, 10);
    guitest::settle();
    EXPECT_EQ(frame->GetSize(), frame->GetMinSize());
}

// Both trace pages grow with the window; the strip above the curves keeps
// its height.
TEST_F(FrameTest, TallerWindowGrowsBothTracePagesButNotTheStrip) {
    // Grows the window from its present height and lets the layout finish, so a height read after
    // the call belongs to the new size.
    auto taller = [&](int by) {
        frame->SetSize(frame->GetSize().GetWidth(), frame->GetSize().GetHeight() + by);
        guitest::settle();
    };
    // The window at its least height is lower than the raw-data container:
    // give it room.
    frame->SetSize(frame->GetSize().GetWidth(), frame->GetMinSize().GetHeight());
    guitest::settle();
    taller(200);
    // Each page is selected before its heights are read: a notebook may size a page only when it
    // is shown, and a hidden one could still report its old height.
    frame->WxNoteBook1->SetSelection(0);
    guitest::settle();
    const int rawHeight = frame->WxScrolledWindow1->GetSize().GetHeight();
    // Confirms that the 200 added pixels were enough. Below 230 the container would be at its
    // least height, and part of the next growth could go unseen in the view.
    EXPECT_GE(frame->WxNoteBookDataContainer1->GetSize().GetHeight(), 230);
    frame->WxNoteBook1->SetSelection(1);
    guitest::settle();
    const int viewHeight = frame->WxScrolledWindow2->GetSize().GetHeight();
    const int stripHeight = frame->WxScrolledWindowBases2->GetSize().GetHeight();

    taller(150);
    // The curves must take at least the whole 150 pixels; together with the unchanged strip height
    // checked next, this rules out that the two share the gain.
    ASSERT_TRUE(guitest::waitFor(
        [&] { return frame->WxScrolledWindow2->GetSize().GetHeight() >= viewHeight + 150; }));
    EXPECT_EQ(frame->WxScrolledWindowBases2->GetSize().GetHeight(), stripHeight);
    frame->WxNoteBook1->SetSelection(0);
    guitest::settle();
    EXPECT_TRUE(guitest::waitFor(
        [&] { return frame->WxScrolledWindow1->GetSize().GetHeight() >= rawHeight + 150; }));
}

TEST_F(FrameTest, CloseRequestDestroysTheFrame) {
    // Takes the frame out of the fixture's ownership. A closed frame destroys itself, and the
    // fixture would otherwise delete it a second time.
    wxWindow* raw = frame.release();
    // Read while the window still exists; after Close the pointer may dangle, so from then on only
    // the id is used.
    const wxWindowID id = raw->GetId();
    // false means the close may be vetoed; a true result says that it was not.
    EXPECT_TRUE(raw->Close(false));
    // The toolkit deletes top-level windows later, from its event loop, so the frame may still be
    // found right after Close.
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindWindowById(id) == nullptr; }));
}

TEST_F(FrameTest, DefaultColoursReachEveryViewBeforeATraceIsShown) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    QuorbelFrame& f = *frame;
    f.WxSetColours();
    // The views turn the names into colours as the toolkit's wxColour does.
    const wxColour g("black"), a("green"), t("red"), c("blue"), n("light grey");
    // A name the toolkit does not know gives an invalid colour, and comparing views with that
    // would prove nothing.
    ASSERT_TRUE(n.IsOk());
    for (ownTracesWindow* view : {f.WxScrolledWindow2}) {
        EXPECT_EQ(view->penG.GetColour(), g);
        EXPECT_EQ(view->penA.GetColour(), a);
        EXPECT_EQ(view->penT.GetColour(), t);
        EXPECT_EQ(view->penC.GetColour(), c);
        EXPECT_EQ(view->penN.GetColour(), n);
    }
    EXPECT_EQ(f.WxScrolledWindow1->penG.GetColour(), g);
    EXPECT_EQ(f.WxScrolledWindow1->penC.GetColour(), c);
    for (ownBasesWindow* strip : {f.WxScrolledWindowBases1, f.WxScrolledWindowBases2}) {
        // The strips keep plain colours where the trace views keep pens, hence the separate loop.
        EXPECT_EQ(strip->colG, g);
        EXPECT_EQ(strip->colA, a);
        EXPECT_EQ(strip->colT, t);
        EXPECT_EQ(strip->colC, c);
        EXPECT_EQ(strip->colN, n);
    }
    for (wxWindow* view : std::initializer_list<wxWindow*>{
             f.WxScrolledWindowBases1, f.WxScrolledWindowBases2, f.WxScrolledWindow1,
             f.WxScrolledWindow2, f.WxScalaWindow})
        EXPECT_EQ(view->GetBackgroundColour(), *wxWHITE);
    // Setting the colours leaves the page captions alone.
    EXPECT_EQ(f.WxNoteBook1->GetPageText(1), "Chromatogram");

    // Once a trace is shown (the save button is enabled) nothing changes.
    f.WxScrolledWindow2->SetBackgroundColour(*wxCYAN);
    // WxSetColours takes the state of this button as the sign that a trace is shown. Cyan is none
    // of the defaults, so a repaint with them would show as white.
    f.WxBitmapButtonSave->Enable();
    f.WxSetColours();
    EXPECT_EQ(f.WxScrolledWindow2->GetBackgroundColour(), *wxCYAN);
}

TEST_F(FrameTest, ProgramFolderComesFromAppDirTheCommandOrThePath) {
    const wxString dir = frametest::scratchDir();
    wxFileName::Mkdir(dir + "/bin");
    wxFileName::Mkdir(dir + "/elsewhere");
    frametest::writeFile("bin/lumtra-viewer", "#!/bin/sh\n");
    wxString savedPath;
    wxGetEnv("PATH", &savedPath);
    // The cases follow the order of the search: a variable that is set and not empty, then an
    // absolute command, then one relative to the working folder, then the search path. appDir
    // tells unset (nullptr) from set but empty (""), and `variable` is the name of the variable to
    // read. A separator is added to the variable's value even when it already ends in one, giving
    // "/opt/lumtra//", while a working folder ending in one is not doubled.
    const struct {
        const char* name;
        const char* appDir;  // nullptr: unset
        wxString argv0, cwd, variable;
        wxString expected;
    } cases[] = {
        {"AppDir wins", "/opt/lumtra", "/usr/bin/lumtra-viewer", dir, "AppDir", "/opt/lumtra/"},
        {"AppDir ending in a separator", "/opt/lumtra/", "x", dir, "AppDir", "/opt/lumtra//"},
        {"empty AppDir is skipped", "", "/usr/bin/lumtra-viewer", dir, "AppDir", "/usr/bin/"},
        {"no variable name", "/opt/lumtra", "/usr/bin/lumtra-viewer", dir, "", "/usr/bin/"},
        {"absolute command", nullptr, "/usr/local/bin/lumtra-viewer", dir, "AppDir", "/usr/local/bin/"},
        {"relative to the working folder", nullptr, "bin/lumtra-viewer", dir, "AppDir", dir + "/bin/"},
        {"working folder ending in a separator", nullptr, "bin/lumtra-viewer", dir + "/", "AppDir",
         dir + "/bin/"},
        {"bare name on the search path", nullptr, "lumtra-viewer", dir + "/elsewhere", "AppDir",
         dir + "/bin/"},
        {"not found", nullptr, "no-such-program-here", dir + "/elsewhere", "AppDir", ""},
        {"no program name", nullptr, "", dir + "/elsewhere", "AppDir", ""},
    };
    // The folder that does not exist comes first, so the search has to go on to the second entry
    // to find the program.
    wxSetEnv("PATH", "/nonexistent:" + dir + "/bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.appDir)
            wxSetEnv("AppDir", c.appDir);
        else
            wxUnsetEnv("AppDir");
        // A search that finds nothing must leave an empty path; without clearing, the result of
        // the case before would still stand there.
        frame->appPath.clear();
        wxString argv0 = c.argv0, cwd = c.cwd, variable = c.variable;
        // The result is false in each case, found or not; the folder is handed over through
        // appPath alone.
        EXPECT_FALSE(frame->wxFindAppPath(argv0, cwd, variable));
        EXPECT_EQ(frame->appPath, c.expected);
    }
    // The environment belongs to the whole process, so later tests would see what is left behind
    // here.
    wxUnsetEnv("AppDir");
    wxSetEnv("PATH", savedPath);
}

TEST_F(FrameTest, OpensTallEnoughForWholePages) {
    // The information page's last row and the raw-data container (230 high)
    // fit into the window as it opens.
    guitest::settle();
    frame->WxNoteBook1->SetSelection(2);
    // Must come before textLANE is used, as the call makes the information texts.
    frame->clearText();  // the information texts, made as the first trace makes them
    guitest::settle();
    const wxRect lastRow = frame->textLANE->GetRect();
    // textLANE stands in the tenth and last row of the two columns, so when it fits, the rows
    // above it fit as well.
    EXPECT_LE(lastRow.GetBottom(), frame->textPanel->GetClientSize().GetHeight())
        << "text panel " << frame->textPanel->GetClientSize().GetHeight();
    EXPECT_GE(frame->WxNoteBookPage1->GetSize().GetHeight(), 230);
}

// At any window height the information page's rows can be read whole:
// they fit in the panel with room to spare before its border, or the panel
// scrolls to them.
TEST_F(FrameTest, InformationRowsFitOrScrollAtEveryHeight) {
    frame->WxNoteBook1->SetSelection(2);
    // The information texts, made as the first trace makes them; the panel
    // scrolls as far as they reach from the start.
    frame->clearText();
    // The least height, slightly more, and a roomy one, so that both ways out of the loop body,
    // fitting and scrolling, can be met.
    for (int height : {frame->GetMinSize().GetHeight(), frame->GetMinSize().GetHeight() + 40, 700}) {
        SCOPED_TRACE(height);
        frame->SetSize(frame->GetSize().GetWidth(), height);
        guitest::settle();
        wxWindow* panel = frame->textPanel;
        // Takes the lowest edge of the quality and base order cells; + 1 turns the last pixel into
        // an edge. The rows' places count from the visible top, which holds here because the panel
        // is not scrolled.
        const int rowsBottom = std::max({frame->textQUAL->GetRect().GetBottom(), frame->labelQUAL->GetRect().GetBottom(),
                                         frame->textORDR->GetRect().GetBottom()}) + 1;
        auto* scrolled = dynamic_cast<wxScrolledWindow*>(panel);
        const int margin = 5;
        // Rows ending at 240 need a panel at least 245 high. If they fit, there is nothing to
        // scroll and the next height is tried.
        if (rowsBottom + margin <= panel->GetClientSize().GetHeight()) continue;
        // From here on the rows do not fit, so the panel has to be a scrolled window; the null
        // check also protects the calls below.
        ASSERT_NE(scrolled, nullptr) << "rows end at " << rowsBottom << ", the panel at "
                                     << panel->GetClientSize().GetHeight();
        int unitX = 0, unitY = 0;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        // A unit of 0 would mean that the panel does not scroll vertically, however large its
        // virtual size is.
        EXPECT_GT(unitY, 0);
        // The scroll range must cover the rows and the margin, or the last row could not be
        // brought fully into view.
        EXPECT_GE(scrolled->GetVirtualSize().GetHeight(), rowsBottom + margin);
    }
}
