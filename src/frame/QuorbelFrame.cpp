// The main window's construction: the window tree, its pictures, sizers and
// dialogs, and the event table.
#include "frame/QuorbelFrame.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <wx/accel.h>

#include "formats/read.h"
#include "frame/linkMenuArrow.h"
#include "print/myPrintout.h"
#include "resources/resources.h"
#include "settings/ownConfigDialog.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

// clang-format off
wxBEGIN_EVENT_TABLE(QuorbelFrame, wxFrame)
    EVT_BUTTON(QuorbelFrame::ID_WXBITMAPBUTTONOPEN, QuorbelFrame::WxBitmapButtonOpenClick)
    EVT_BUTTON(QuorbelFrame::ID_WXBITMAPBUTTONSAVE, QuorbelFrame::WxBitmapButtonSaveClick)
    EVT_BUTTON(QuorbelFrame::ID_WXBITMAPBUTTONPRINT, QuorbelFrame::WxBitmapButtonPrintClick)
    EVT_BUTTON(QuorbelFrame::ID_WXBITMAPBUTTONOPTION, QuorbelFrame::WxBitmapButtonConfigClick)
    EVT_BUTTON(QuorbelFrame::ID_WXBUTTONGOTOLINK, QuorbelFrame::WxBitmapButtonGoToLinkClick)
    EVT_BUTTON(QuorbelFrame::ID_WXBITMAPBUTTONSEARCH, QuorbelFrame::WxBitmapButtonSearchClick)
    EVT_BUTTON(QuorbelFrame::ID_WXBITMAPBUTTONPRIMER, QuorbelFrame::WxBitmapButtonPrimerClick)
    EVT_DROP_FILES(QuorbelFrame::WxFileDropped)
    EVT_RADIOBUTTON(QuorbelFrame::ID_WXRADIOBUT1C, QuorbelFrame::WxRadioButtonClicked)
    EVT_RADIOBUTTON(QuorbelFrame::ID_WXRADIOBUT2C, QuorbelFrame::WxRadioButtonClicked)
    EVT_RADIOBUTTON(QuorbelFrame::ID_WXRADIOBUT3C, QuorbelFrame::WxRadioButtonClicked)
    EVT_RADIOBUTTON(QuorbelFrame::ID_WXRADIOBUT1R, QuorbelFrame::WxRadioButtonClicked)
    EVT_RADIOBUTTON(QuorbelFrame::ID_WXRADIOBUT2R, QuorbelFrame::WxRadioButtonClicked)
    EVT_RADIOBUTTON(QuorbelFrame::ID_WXRADIOBUT3R, QuorbelFrame::WxRadioButtonClicked)
    EVT_CHECKBOX(QuorbelFrame::ID_WXCHECKBOX1C, QuorbelFrame::WxCheckBoxClicked)
    EVT_CLOSE(QuorbelFrame::QuorbelFrameClose)
    EVT_MENU(QuorbelFrame::ID_WXBITMAPBUTTONOPEN, QuorbelFrame::WxShortcut)
    EVT_MENU(QuorbelFrame::ID_WXBITMAPBUTTONSAVE, QuorbelFrame::WxShortcut)
    EVT_MENU(QuorbelFrame::ID_WXBITMAPBUTTONPRINT, QuorbelFrame::WxShortcut)
    EVT_MENU(QuorbelFrame::ID_WXBITMAPBUTTONSEARCH, QuorbelFrame::WxShortcut)
    EVT_MENU(wxID_PREVIEW, QuorbelFrame::WxShortcut)
    EVT_MENU(wxID_EXIT, QuorbelFrame::WxShortcut)
    EVT_MENU(QuorbelFrame::ID_WXNEXTDIFFERENCE, QuorbelFrame::WxDifferenceStep)
    EVT_MENU(QuorbelFrame::ID_WXPREVIOUSDIFFERENCE, QuorbelFrame::WxDifferenceStep)
wxEND_EVENT_TABLE()
// clang-format on

wxBitmap _wxGetBitmapFromMemory(const unsigned char* data, std::size_t length) {
    wxMemoryInputStream stream(data, length);
    wxLogNull quiet;  // a broken picture is replaced, not reported
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxBitmap(1, 1);
    return wxBitmap(image);
}

#define LUMTRA_PNG(name) _wxGetBitmapFromMemory(name##_png, name##_png_size)

wxBitmap bitmapOfPixels(const PicturePixels& pixels) {
    // The image only lends the build's arrays to the bitmap, which copies
    // them; nothing writes to them.
    wxImage image(pixels.width, pixels.height, const_cast<unsigned char*>(pixels.colours), true);
    if (pixels.hasMask) image.SetMaskColour(pixels.maskRed, pixels.maskGreen, pixels.maskBlue);
    return wxBitmap(image);
}

// A picture of the window's start, made from its pixels without decoding.
#define LUMTRA_PIXELS(name) bitmapOfPixels(name##_pixels)

namespace {

const wxColour toolBarOrange(255, 155, 6);
const wxColour notebookForeground(255, 120, 0);
const wxColour darkGrey(102, 102, 102);
const wxColour viewGrey(236, 236, 236);

// Controls get at least the size the toolkit needs to draw them, which can
// exceed the sizes of the layout (GTK's buttons, radio buttons and check
// boxes are larger than their pictures and texts).
wxSize atLeastBestSize(wxWindow* control, const wxSize& size) {
    const wxSize best = control->GetBestSize();
    return wxSize(std::max(size.GetWidth(), best.GetWidth()),
                  std::max(size.GetHeight(), best.GetHeight()));
}

}  // namespace

QuorbelFrame::QuorbelFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame") {
    pageSetupData = defaultPrintPageSetup();
    // Web pages go to the default browser, the mail address to the
    // desktop's handler for mailto: addresses (xdg-open, given the address
    // as its one argument). A failure is not reported: the toolkit's own
    // complaint is kept out of a message box.
    linkLauncher.openWebPage = [](const wxString& url) {
        wxLogNull quiet;
        return wxLaunchDefaultBrowser(url);
    };
    linkLauncher.openMail = [](const wxString& mailto) {
        wxLogNull quiet;
        return wxLaunchDefaultApplication(mailto);
    };
    CreateGUIControls();
}

QuorbelFrame::~QuorbelFrame() {
    // On GTK a message box becomes a window only while it is shown, so the
    // window tree does not own it between showings.
    if (WxFileError && !GetChildren().Find(WxFileError)) delete WxFileError;
}

void QuorbelFrame::CreateGUIControls() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);

    wxIcon icon;
    icon.CopyFromBitmap(bitmapOfPixels(lumtraIcon_pixels));
    SetIcon(icon);

    WxBoxSizer1 = new wxBoxSizer(wxVERTICAL);
    createToolBar();
    WxBoxSizer1->Add(WxPanel2, 0, wxEXPAND, 0);
    createNotebook();
    WxBoxSizer1->Add(WxNoteBook1, 1, wxEXPAND, 0);
    createFooter();
    WxBoxSizer1->Add(WxPanel3, 0, wxEXPAND, 0);
    bindCopyCommands();

    SetSizer(WxBoxSizer1);
    WxBoxSizer1->SetSizeHints(this);
    placeAtFirstStart();

    createInformationTexts();

    // The welcome picture is centred on the size the text panel has now.
    const wxSize panelSize = textPanel->GetSize();
    WxStaticBitmapWelcome_BITMAP = LUMTRA_PIXELS(WelcomeImage);
    WxStaticBitmapWelcome =
        new wxStaticBitmap(textPanel, ID_WXSTATICBITMAPWELCOME, WxStaticBitmapWelcome_BITMAP,
                           wxPoint(panelSize.GetWidth() / 2 - 250, panelSize.GetHeight() / 2 - 75),
                           wxSize(450, 150), wxNO_BORDER);

    DragAcceptFiles(true);

    WxBitmapButtonSave->Disable();
    WxBitmapButtonPrint->Disable();
    WxBitmapButtonSearch->Disable();
    WxBitmapButtonPrimer->Disable();

    appPath = wxEmptyString;
    WxNoteBook1->SetSelection(2);
    fileWasLoaded = false;

    WxSetLabelsInLanguage();

    wxAcceleratorEntry shortcuts[] = {
        {wxACCEL_CTRL, 'O', ID_WXBITMAPBUTTONOPEN},
        {wxACCEL_CTRL, 'S', ID_WXBITMAPBUTTONSAVE},
        {wxACCEL_CTRL, 'P', ID_WXBITMAPBUTTONPRINT},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'P', wxID_PREVIEW},
        {wxACCEL_CTRL, 'F', ID_WXBITMAPBUTTONSEARCH},
        {wxACCEL_CTRL, 'Q', wxID_EXIT},
        {wxACCEL_CTRL, 'C', ID_COPYREAD},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'C', ID_COPYVIEW},
        {wxACCEL_NORMAL, WXK_F3, ID_WXNEXTDIFFERENCE},
        {wxACCEL_SHIFT, WXK_F3, ID_WXPREVIOUSDIFFERENCE},
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(shortcuts), shortcuts));
}

void QuorbelFrame::createToolBar() {
    WxPanel2 = new wxPanel(this, ID_WXPANEL2, wxDefaultPosition, wxSize(900, 66),
                           wxTAB_TRAVERSAL | wxNO_BORDER);
    WxPanel2->SetMinSize(wxSize(900, 66));
    WxPanel2->SetBackgroundColour(toolBarOrange);

    WxStaticBitmapNavLinks_BITMAP = LUMTRA_PIXELS(LumtraLogoLinks);
    WxStaticBitmapNavLinks =
        new wxStaticBitmap(WxPanel2, ID_WXSTATICBITMAPNAVLINKS, WxStaticBitmapNavLinks_BITMAP,
                           wxPoint(5, 3), wxSize(65, 60), wxNO_BORDER);
    WxStaticBitmapNavRechts_BITMAP = LUMTRA_PIXELS(LumtraLogoRechts);
    WxStaticBitmapNavRechts =
        new wxStaticBitmap(WxPanel2, ID_WXSTATICBITMAPNAVRECHTS, WxStaticBitmapNavRechts_BITMAP,
                           wxPoint(75, 3), wxSize(65, 60), wxNO_BORDER);

    WxUsefulLinksChoice = new wxChoice(WxPanel2, ID_WXUSEFULLINKSCHOICE);
    useLinkMenuArrowFiles(WxUsefulLinksChoice);
    // The menu starts with the English entries (the labels' language
    // replaces them if it differs); the bar's least width has room for
    // the menu in its widest language.
    WxSetChoiceInLanguage(2);
    const int widestChoice = widestLinkChoice();

    // Each button keeps its own copies of its two pictures.
    WxButtonGoToLink = new ownButton(WxPanel2, ID_WXBUTTONGOTOLINK, LUMTRA_PIXELS(ButtonGoNotSelected),
                                     LUMTRA_PIXELS(ButtonGoSelected), wxDefaultPosition,
                                     wxSize(20, 20), 0, wxDefaultValidator, wxButtonNameStr,
                                     WxStaticBitmapNavLinks);

    struct ToolButton {
        ownButton** member;
        int id;
        wxBitmap normal, selected;
        int x;
        long style;
    };
    const ToolButton tools[] = {
        {&WxBitmapButtonOpen, ID_WXBITMAPBUTTONOPEN, LUMTRA_PIXELS(WxOpenNormal),
         LUMTRA_PIXELS(WxOpenSelected), 210, 0},
        {&WxBitmapButtonSave, ID_WXBITMAPBUTTONSAVE, LUMTRA_PIXELS(WxSaveNormal),
         LUMTRA_PIXELS(WxSaveSelected), 310, wxSUNKEN_BORDER},
        {&WxBitmapButtonOption, ID_WXBITMAPBUTTONOPTION, LUMTRA_PIXELS(WxConfigNormal),
         LUMTRA_PIXELS(WxConfigSelected), 410, wxSUNKEN_BORDER},
        {&WxBitmapButtonPrint, ID_WXBITMAPBUTTONPRINT, LUMTRA_PIXELS(WxPrintNormal),
         LUMTRA_PIXELS(WxPrintSelected), 510, wxSUNKEN_BORDER},
        {&WxBitmapButtonSearch, ID_WXBITMAPBUTTONSEARCH, LUMTRA_PIXELS(WxSearchNormal),
         LUMTRA_PIXELS(WxSearchSelected), 610, wxSUNKEN_BORDER},
        {&WxBitmapButtonPrimer, ID_WXBITMAPBUTTONPRIMER, LUMTRA_PIXELS(WxPrimerNormal),
         LUMTRA_PIXELS(WxPrimerSelected), 710, wxSUNKEN_BORDER},
    };
    for (const ToolButton& tool : tools)
        *tool.member = new ownButton(WxPanel2, tool.id, tool.normal, tool.selected,
                                     wxPoint(tool.x, 19), wxSize(32, 32), tool.style,
                                     wxDefaultValidator, wxButtonNameStr, WxStaticBitmapNavLinks);
    // A toolkit that frames its buttons needs room around the picture.
    for (ownButton* button : {WxButtonGoToLink, WxBitmapButtonOpen, WxBitmapButtonSave,
                              WxBitmapButtonOption, WxBitmapButtonPrint, WxBitmapButtonSearch,
                              WxBitmapButtonPrimer}) {
        const wxSize size = atLeastBestSize(button, button->GetSize());
        button->SetSize(size);
        button->SetMinSize(size);
    }

    // The link menu and its button sit at the right end of the bar, pushed
    // there by a stretching spacer (the toolkit skips an empty sizer).
    // The logos and tool buttons stand at fixed places; a spacer as wide as
    // they reach keeps the menu off them, and the bar (and so the window) is
    // never narrower than both need.
    wxBoxSizer* barSizer = new wxBoxSizer(wxHORIZONTAL);
    int toolsRight = 0;
    for (wxWindow* fixed : std::initializer_list<wxWindow*>{
             WxStaticBitmapNavLinks, WxStaticBitmapNavRechts, WxBitmapButtonOpen, WxBitmapButtonSave,
             WxBitmapButtonOption, WxBitmapButtonPrint, WxBitmapButtonSearch, WxBitmapButtonPrimer})
        toolsRight = std::max(toolsRight, fixed->GetRect().GetRight() + 1);
    barSizer->AddSpacer(toolsRight);
    barSizer->AddStretchSpacer(1);
    wxBoxSizer* linkSizer = new wxBoxSizer(wxHORIZONTAL);
    linkSizer->Add(WxUsefulLinksChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    linkSizer->Add(WxButtonGoToLink, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    barSizer->Add(linkSizer, 0, wxEXPAND | wxALL, 0);
    WxPanel2->SetSizer(barSizer);
    const int barNeed = barSizer->CalcMin().GetWidth() + widestChoice -
                        WxUsefulLinksChoice->GetMinSize().GetWidth();
    WxPanel2->SetMinSize(wxSize(std::max(900, barNeed), 66));
}

namespace {

// A box sizer of `orientation` that lays out `window`.
wxBoxSizer* boxOf(wxWindow* window, int orientation) {
    wxBoxSizer* sizer = new wxBoxSizer(orientation);
    window->SetSizer(sizer);
    return sizer;
}

wxPanel* makePanel(wxWindow* parent, int id, const wxSize& size, long style) {
    return new wxPanel(parent, id, wxDefaultPosition, size, style);
}

wxStaticText* makeText(wxWindow* parent, const wxString& text, const wxPoint& pos,
                       const wxSize& size = wxDefaultSize) {
    return new wxStaticText(parent, wxID_ANY, text, pos, size);
}


// A text of fixed width, for texts from trace files that would otherwise
// run into the control to their right: a longer text ends in an ellipsis
// (showCellText puts it whole into the tooltip). At least as high as a line.
wxStaticText* makeCell(wxWindow* parent, const wxString& text, const wxPoint& pos,
                       const wxSize& size) {
    wxStaticText* cell = new wxStaticText(parent, wxID_ANY, text, pos, size,
                                          wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    cell->SetSize(size.GetWidth(), std::max(size.GetHeight(), cell->GetBestSize().GetHeight()));
    return cell;
}

wxRadioButton* makeRadio(wxWindow* parent, int id, const wxString& text, const wxPoint& pos,
                         const wxSize& size) {
    wxRadioButton* radio = new wxRadioButton(parent, id, text, pos, wxDefaultSize, 0);
    radio->SetSize(atLeastBestSize(radio, size));
    return radio;
}

// Some toolkits keep one member of a radio group always on. The group of
// each page header starts with this hidden member, which stays on until a
// trace is loaded, so that none of the three zoom buttons is chosen before.
void addNoChoiceMember(wxWindow* parent) {
    wxRadioButton* none = new wxRadioButton(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP);
    none->SetValue(true);
    none->Hide();
    none->Disable();
}

// The header of the raw-data or chromatogram page: a strip in the menu
// colour with the file name and the page's three zoom buttons.
struct ZoomButton {
    int id;
    const char* text;
    int x, width;
};
// The members a page header fills.
struct PageTop {
    wxPanel*& panel;
    wxStaticText *&file, *&fileName, *&zoom;
    wxRadioButton *&zoom1, *&zoom2, *&zoom3;
};

void makePageTop(wxWindow* container, int id, const std::array<ZoomButton, 3>& buttons,
                 const PageTop& top) {
    top.panel = makePanel(container, id, wxSize(585, 30), wxTAB_TRAVERSAL | wxNO_BORDER);
    top.panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
    top.file = makeText(top.panel, "File:", wxPoint(30, 8));
    top.fileName = makeCell(top.panel, "-", wxPoint(70, 8), wxSize(200, 8));
    top.zoom = makeText(top.panel, "X-Zoom:", wxPoint(280, 8));
    addNoChoiceMember(top.panel);
    wxRadioButton** const radios[3] = {&top.zoom1, &top.zoom2, &top.zoom3};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        *radios[i] = makeRadio(top.panel, buttons[i].id, buttons[i].text, wxPoint(buttons[i].x, 9),
                                 wxSize(buttons[i].width, 11));
}

}  // namespace

// Raises the minimum size of `window` and of every panel below it that has a
// sizer to what the sizer needs, so a panel created at a fixed size never
// cuts off the children its sizer lays out.
static void growToContent(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) growToContent(child);
    if (wxSizer* sizer = window->GetSizer()) {
        wxSize need = window->GetMinSize();
        need.IncTo(sizer->CalcMin());
        window->SetMinSize(need);
    }
}

void QuorbelFrame::createNotebook() {
    WxNoteBook1 = new wxNotebook(this, ID_WXNOTEBOOK1, wxDefaultPosition, wxSize(594, 230), 0);
    WxNoteBook1->SetForegroundColour(notebookForeground);
    WxNoteBook1->SetBackgroundColour(darkGrey);

    const long pageStyle = wxTAB_TRAVERSAL | wxNO_BORDER;
    WxNoteBookPage1 = makePanel(WxNoteBook1, ID_WXNOTEBOOKPAGE1, wxSize(585, 230), pageStyle);
    WxNoteBookPage2 = makePanel(WxNoteBook1, ID_WXNOTEBOOKPAGE2, wxSize(585, 230), pageStyle);
    WxNoteBookPage3 = makePanel(WxNoteBook1, ID_WXNOTEBOOKPAGE3, wxSize(585, 230), pageStyle);
    for (wxPanel* page : {WxNoteBookPage1, WxNoteBookPage2, WxNoteBookPage3})
        page->SetBackgroundColour(*wxWHITE);
    WxNoteBook1->AddPage(WxNoteBookPage1, "Rohdaten", false);
    WxNoteBook1->AddPage(WxNoteBookPage2, "Chromatogramm", false);
    WxNoteBook1->AddPage(WxNoteBookPage3, "Information", false);
    createReferencePage();

    // Information page: decorations left, right and below the text panel.
    WxStaticBitmapBackLinks_BITMAP = LUMTRA_PIXELS(backgroundPagesLinks);
    WxStaticBitmapBackMitte_BITMAP = LUMTRA_PIXELS(backgroundPagesMitte);
    WxStaticBitmapBackRechts_BITMAP = LUMTRA_PIXELS(backgroundPagesRechts);
    WxStaticBitmapP3BackLinks =
        new wxStaticBitmap(WxNoteBookPage3, ID_WXSTATICBITMAPP3BACKLINKS,
                           WxStaticBitmapBackLinks_BITMAP, wxDefaultPosition, wxSize(95, 220), 0);
    WxNoteBookPage3Middle =
        makePanel(WxNoteBookPage3, ID_WXNOTEBOOKPAGE3MIDDLE, wxSize(466, 210), pageStyle);
    // The top strip is laid out by the middle panel's sizer, so it is that
    // panel's child (a sizer only manages children of its own window).
    WxNoteBookPage3Top =
        makePanel(WxNoteBookPage3Middle, ID_WXNOTEBOOKPAGE3TOP, wxSize(466, 20), pageStyle);
    WxStaticBitmapP3BackRechts =
        new wxStaticBitmap(WxNoteBookPage3, ID_WXSTATICBITMAPP3BACKRECHTS,
                           WxStaticBitmapBackRechts_BITMAP, wxDefaultPosition, wxSize(24, 220), 0);

    // A view that changed its zoom level itself (Ctrl+wheel) has its radio
    // button follow.
    Bind(lumtraEVT_ZOOM_LEVEL, [this](wxCommandEvent& event) {
        wxRadioButton* const processed[3] = {WxRadioBut1C, WxRadioBut2C, WxRadioBut3C};
        wxRadioButton* const raw[3] = {WxRadioBut1R, WxRadioBut2R, WxRadioBut3R};
        const int level = event.GetInt();
        if (level < 1 || level > 3) return;
        if (event.GetEventObject() == WxScrolledWindow2) processed[level - 1]->SetValue(true);
        if (event.GetEventObject() == WxScrolledWindow1) raw[level - 1]->SetValue(true);
    });

    // The rows scroll when the page is too low to show them all.
    auto* informationPanel = new wxScrolledWindow(WxNoteBookPage3Middle, wxID_ANY, wxDefaultPosition,
                                                  wxSize(525, 220), wxSUNKEN_BORDER | wxVSCROLL | wxHSCROLL);
    informationPanel->SetScrollRate(10, 15);
    textPanel = informationPanel;
    textPanel->SetBackgroundColour(*wxWHITE);
    WxStaticBitmapP3BackMitte =
        new wxStaticBitmap(WxNoteBookPage3Middle, ID_WXSTATICBITMAPP3BACKMITTE,
                           WxStaticBitmapBackMitte_BITMAP, wxDefaultPosition, wxSize(466, 10), 0);

    wxBoxSizer* page3 = boxOf(WxNoteBookPage3, wxHORIZONTAL);
    page3->Add(WxStaticBitmapP3BackLinks, 0, wxALIGN_BOTTOM, 0);
    page3->Add(WxNoteBookPage3Middle, 1, wxEXPAND, 0);
    page3->Add(WxStaticBitmapP3BackRechts, 0, wxALIGN_BOTTOM, 0);
    wxBoxSizer* middle3 = boxOf(WxNoteBookPage3Middle, wxVERTICAL);
    middle3->Add(WxNoteBookPage3Top, 0, wxEXPAND, 0);
    middle3->Add(textPanel, 1, wxEXPAND, 0);
    middle3->Add(WxStaticBitmapP3BackMitte, 0, 0, 0);

    // The pages are laid out for a page area of their own size; the tab row
    // takes part of the notebook's height (more on GTK than the layout
    // assumes), so the notebook asks for enough room to show every page
    // whole. The information page grows to hold its last row of run
    // information.
    growToContent(WxNoteBookPage3);
    wxSize pageArea(0, 0);
    for (size_t i = 0; i < WxNoteBook1->GetPageCount(); ++i)
        pageArea.IncTo(WxNoteBook1->GetPage(i)->GetMinSize());
    wxSize notebookMin = WxNoteBook1->GetMinSize();
    notebookMin.IncTo(WxNoteBook1->CalcSizeFromPage(pageArea));
    WxNoteBook1->SetMinSize(notebookMin);

    // The pages not in front are built when they are first selected (by
    // the user, a command or a load), just before the notebook shows them.
    WxNoteBook1->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
        event.Skip();
        buildPage(event.GetSelection());
    });
}

void QuorbelFrame::followWidth(wxPanel* top, wxStaticText* cell) {
    // A page header lays out its file name again whenever its width changes.
    top->Bind(wxEVT_SIZE, [this, top, cell](wxSizeEvent& event) {
        event.Skip();
        layoutPageTop(top, cell);
    });
}

void QuorbelFrame::buildPage(int index) {
    if (index == 0) createRawPage();
    if (index == 1) createChromatogramPage();
    if (referencePage && index >= 0 && static_cast<std::size_t>(index) < WxNoteBook1->GetPageCount() &&
        WxNoteBook1->GetPage(static_cast<std::size_t>(index)) == referencePage->page)
        createReferenceControls();
}

void QuorbelFrame::createChromatogramPage() {
    if (WxScrolledWindow2) return;
    const long pageStyle = wxTAB_TRAVERSAL | wxNO_BORDER;
    // Header, then the base strip above the curves.
    WxNoteBookDataContainer2 =
        makePanel(WxNoteBookPage2, ID_WXNOTEBOOKDATACONTAINER2, wxSize(585, 230), pageStyle);
    makePageTop(WxNoteBookDataContainer2, ID_WXNOTEBOOKPAGE2TOP,
                {{{ID_WXRADIOBUT1C, "x0.5", 330, 45}, {ID_WXRADIOBUT2C, "x1", 385, 30},
                  {ID_WXRADIOBUT3C, "x2", 425, 30}}},
                {WxNoteBookPage2Top, WxFileC, WxFileNameC, WxTextZoomC, WxRadioBut1C,
                 WxRadioBut2C, WxRadioBut3C});
    WxNoteBookPage2Middle =
        makePanel(WxNoteBookDataContainer2, ID_WXNOTEBOOKPAGE2MIDDLE, wxSize(466, 200), wxSUNKEN_BORDER);
    WxCheckBox1C = new wxCheckBox(WxNoteBookPage2Top, ID_WXCHECKBOX1C,
                                  wxString::FromUTF8("Revers komplement\xc3\xa4r"), wxPoint(500, 9),
                                  wxDefaultSize, wxALIGN_RIGHT);
    WxCheckBox1C->SetSize(atLeastBestSize(WxCheckBox1C, wxSize(130, 12)));
    WxCheckBoxQualityC = new wxCheckBox(WxNoteBookPage2Top, ID_WXCHECKBOXQUALITYC, "Quality",
                                        wxPoint(WxCheckBox1C->GetRect().GetRight() + 16, 9),
                                        wxDefaultSize, wxALIGN_RIGHT);
    WxCheckBoxQualityC->SetSize(atLeastBestSize(WxCheckBoxQualityC, wxSize(90, 12)));
    WxCheckBoxQualityC->Bind(wxEVT_CHECKBOX, &QuorbelFrame::WxCheckBoxQualityClicked, this);
    createAnalysisControls();

    for (wxWindow* control : std::initializer_list<wxWindow*>{
             WxFileC, WxFileNameC, WxTextZoomC, WxRadioBut1C, WxRadioBut2C, WxRadioBut3C,
             WxCheckBox1C, WxCheckBoxQualityC})
        control->Disable();

    WxScrolledWindowBases2 =
        new ownBasesWindow(false, true, WxNoteBookPage2Middle, ID_WXSCROLLEDWINDOWBASES2,
                           wxDefaultPosition, wxSize(500, 40), wxHSCROLL | wxNO_BORDER, "basesWindow");
    WxScrolledWindowBases2->SetBackgroundColour(viewGrey);
    WxScrolledWindow2 = new ownTracesWindow(WxNoteBookPage2Middle, ID_WXSCROLLEDWINDOW2,
                                            wxDefaultPosition, wxSize(500, 160),
                                            wxHSCROLL | wxCLIP_CHILDREN | wxNO_BORDER, "scrolledWindow");
    WxScrolledWindow2->SetBackgroundColour(viewGrey);

    boxOf(WxNoteBookPage2, wxHORIZONTAL)->Add(WxNoteBookDataContainer2, 1, wxEXPAND, 0);
    wxBoxSizer* container2 = boxOf(WxNoteBookDataContainer2, wxVERTICAL);
    container2->Add(WxNoteBookPage2Top, 0, wxEXPAND, 0);
    container2->Add(WxNoteBookPage2Middle, 1, wxEXPAND, 0);
    wxBoxSizer* middle2 = boxOf(WxNoteBookPage2Middle, wxVERTICAL);
    middle2->Add(WxScrolledWindowBases2, 0, wxEXPAND, 0);
    middle2->Add(WxScrolledWindow2, 1, wxEXPAND, 0);
    followWidth(WxNoteBookPage2Top, WxFileNameC);

    // Laid out at the size the notebook gave the page, then given the
    // colours and texts set so far (a trace is shown into it afterwards).
    WxNoteBookPage2->Layout();
    applyChromatogramColours();
    setChromatogramTexts(textsLanguage);
}

const wxBitmap& QuorbelFrame::printLogo() {
    if (!WxStaticBitmapPrintLogo_BITMAP.IsOk()) WxStaticBitmapPrintLogo_BITMAP = LUMTRA_PNG(Lumtraklein);
    return WxStaticBitmapPrintLogo_BITMAP;
}

void QuorbelFrame::prepareForTrace() {
    createChromatogramPage();
    createInformationCells();
}

void QuorbelFrame::createRawPage() {
    if (WxScrolledWindow1) return;
    const long pageStyle = wxTAB_TRAVERSAL | wxNO_BORDER;
    // Header, then the scale beside the ruler and raw view.
    WxNoteBookDataContainer1 =
        makePanel(WxNoteBookPage1, ID_WXNOTEBOOKDATACONTAINER1, wxSize(585, 230), pageStyle);
    makePageTop(WxNoteBookDataContainer1, ID_WXNOTEBOOKPAGE1TOP,
                {{{ID_WXRADIOBUT1R, "x1", 345, 30}, {ID_WXRADIOBUT2R, "x4", 385, 30},
                  {ID_WXRADIOBUT3R, "x8", 425, 30}}},
                {WxNoteBookPage1Top, WxFileR, WxFileNameR, WxTextZoomR, WxRadioBut1R,
                 WxRadioBut2R, WxRadioBut3R});
    WxNoteBookPage1Bottom =
        makePanel(WxNoteBookDataContainer1, wxID_ANY, wxSize(585, 200), wxSUNKEN_BORDER);
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             WxFileR, WxFileNameR, WxTextZoomR, WxRadioBut1R, WxRadioBut2R, WxRadioBut3R})
        control->Disable();

    WxScalaWindow = new ownScalaWindow(WxNoteBookPage1Bottom, wxID_ANY, wxDefaultPosition,
                                       wxSize(30, 190), wxNO_BORDER, "scalaPanel");
    WxScalaWindow->SetBackgroundColour(viewGrey);
    WxNoteBookPage1Middle =
        makePanel(WxNoteBookPage1Bottom, ID_WXNOTEBOOKPAGE1MIDDLE, wxSize(535, 200), wxNO_BORDER);
    WxScrolledWindowBases1 =
        new ownBasesWindow(true, false, WxNoteBookPage1Middle, ID_WXSCROLLEDWINDOWBASES1,
                           wxDefaultPosition, wxSize(500, 20), wxHSCROLL | wxNO_BORDER, "basesWindow");
    WxScrolledWindowBases1->SetBackgroundColour(viewGrey);
    WxScrolledWindow1 = new ownRawTracesWindow(
        WxNoteBookPage1Middle, ID_WXSCROLLEDWINDOW1, wxDefaultPosition, wxSize(470, 190),
        wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB | wxCLIP_CHILDREN | wxNO_BORDER, "scrolledWindow");
    WxScrolledWindow1->SetBackgroundColour(viewGrey);

    // The page grows with the window as the chromatogram does; the raw view
    // fits its curves to every new height.
    boxOf(WxNoteBookPage1, wxHORIZONTAL)->Add(WxNoteBookDataContainer1, 1, wxEXPAND, 0);
    wxBoxSizer* container1 = boxOf(WxNoteBookDataContainer1, wxVERTICAL);
    container1->Add(WxNoteBookPage1Top, 0, wxEXPAND, 0);
    container1->Add(WxNoteBookPage1Bottom, 1, wxEXPAND, 0);
    wxBoxSizer* bottom1 = boxOf(WxNoteBookPage1Bottom, wxHORIZONTAL);
    bottom1->Add(WxScalaWindow, 0, wxEXPAND, 0);
    bottom1->Add(WxNoteBookPage1Middle, 1, wxEXPAND, 0);
    wxBoxSizer* middle1 = boxOf(WxNoteBookPage1Middle, wxVERTICAL);
    middle1->Add(WxScrolledWindowBases1, 0, wxEXPAND, 0);
    middle1->Add(WxScrolledWindow1, 1, wxEXPAND, 0);
    followWidth(WxNoteBookPage1Top, WxFileNameR);

    // The scale panel follows the raw view's vertical factor on every rescale.
    WxScrolledWindow1->setScalaWindow(WxScalaWindow);
    // The page is laid out at the size the notebook gave it; then it gets
    // what the window has set so far: colours, texts and the trace shown.
    WxNoteBookPage1->Layout();
    applyRawColours();
    setRawPageTexts(textsLanguage);
    if (fileWasLoaded && myRead) showRawTrace();
}

void QuorbelFrame::layoutPageTop(wxWindow* top, wxStaticText* cell) {
    constexpr int layoutX = 70;        // the cell's place after a short caption
    constexpr int layoutWidth = 200;   // the cell's width with a short name
    constexpr int layoutRight = layoutX + layoutWidth;
    constexpr int captionGap = 6;      // between the caption's text and the name
    constexpr int margin = 5;
    // The name starts after its caption's text, however long the language
    // makes it, and ends where the layout has it while it fits.
    wxStaticText* caption = cell == WxFileNameR ? WxFileR : WxFileC;
    const int captionRight = caption->GetPosition().x +
                             caption->GetTextExtent(caption->GetLabelText()).GetWidth();
    const int x = std::max(layoutX, captionRight + captionGap);
    const int baseWidth = std::max(0, layoutRight - x);
    // The controls right of the cell stand moved by as much as its right
    // edge lies beyond the layout's.
    const int moved = cell->GetRect().GetRight() + 1 - layoutRight;
    std::vector<wxWindow*> after;
    int rightmost = 0;  // their right edge at the places of the layout
    for (wxWindow* child : top->GetChildren()) {
        if (child == cell || child == caption || !child->IsShown() ||
            child->GetPosition().x <= cell->GetPosition().x)
            continue;
        after.push_back(child);
        rightmost = std::max(rightmost, child->GetRect().GetRight() + 1 - moved);
    }
    const int spare = std::max(0, top->GetClientSize().GetWidth() - margin - rightmost);
    const wxString name = cell->GetLabelText();
    // A little more than the text, so the toolkit never ellipsizes a name that fits.
    const int need = name.empty() ? 0 : cell->GetTextExtent(name).GetWidth() + 2;
    const int width = std::min(std::max(need, baseWidth), baseWidth + spare);
    cell->SetSize(x, cell->GetPosition().y, width, cell->GetSize().GetHeight());
    const int nowMoved = x + width - layoutRight;
    for (wxWindow* control : after)
        control->Move(control->GetPosition().x - moved + nowMoved, control->GetPosition().y);
    if (need > width)
        cell->SetToolTip(name);
    else
        cell->UnsetToolTip();
}

void QuorbelFrame::showFileName(wxStaticText* cell, const wxString& name) {
    cell->SetLabelText(name);
    layoutPageTop(cell->GetParent(), cell);
}

void QuorbelFrame::createFooter() {
    WxPanel3 = new wxPanel(this, ID_WXPANEL3, wxDefaultPosition, wxSize(594, 20),
                           wxTAB_TRAVERSAL | wxNO_BORDER);
    WxPanel3->SetMinSize(wxSize(594, 20));
    WxPanel3->SetBackgroundColour(darkGrey);
    WxPanel3->SetForegroundColour(notebookForeground);
    labelFussNote = new wxStaticText(WxPanel3, wxID_ANY,
                                     wxString::FromUTF8("\xc2\xa9 2026 Lumtra. All rights reserved."),
                                     wxPoint(10, 10), wxSize(594, 15), wxALIGN_CENTRE);
    labelFussNote->SetForegroundColour(*wxWHITE);
    wxBoxSizer* footerSizer = new wxBoxSizer(wxHORIZONTAL);
    footerSizer->Add(labelFussNote, 1, wxALIGN_CENTER_VERTICAL, 5);
    WxPanel3->SetSizer(footerSizer);
}

void QuorbelFrame::createInformationTexts() {
    // The grid has 100 pixels per caption and 15 per row. With a larger
    // desktop font the panel's text is made smaller, down to 7 points, until
    // the longest caption leaves a gap before its value and a line fits a row.
    wxFont font = textPanel->GetFont();
    // A size fails at the first caption that does not fit: the rest need
    // not be measured at it (the longest caption is listed first).
    auto fits = [&] {
        for (const char* caption : {"SampleComment", "Machine Name", "Basecaller Ver.",
                                    "Primer Position", "Base Call Start", "Base Call Stop"}) {
            int w = 0, h = 0;
            textPanel->GetTextExtent(caption, &w, &h, nullptr, nullptr, &font);
            if (w > 94 || h > 15) return false;
        }
        return true;
    };
    while (font.GetPointSize() > 7 && !fits()) font.SetPointSize(font.GetPointSize() - 1);
    if (font != textPanel->GetFont()) {
        textPanel->SetFont(font);
        informationFont = font;
    }
    // The grid with a margin below and right of it is what scrolls. Its
    // texts are all empty until a trace is shown and are made then; the
    // grid reaches the right edge of the read's figures (750 + 230) and the
    // bottom of the quality row's values (at 205, at least a line high).
    int lineHeight = 0;
    textPanel->GetTextExtent("Xg", nullptr, &lineHeight, nullptr, nullptr, &font);
    constexpr int margin = 10;
    const wxSize grid(980, 205 + std::max(15, lineHeight));
    static_cast<wxScrolledWindow*>(textPanel)->SetVirtualSize(grid.x + margin, grid.y + margin);
}

void QuorbelFrame::createInformationCells() {
    if (labelTTOP) return;
    auto text = [this](int x, int y, int width) { return newInformationText(wxPoint(x, y), wxSize(width, 15)); };
    // A value of fixed width, as makeCell makes them.
    auto valueCell = [this](const wxPoint& pos, const wxSize& size) {
        wxStaticText* value = newInformationText(pos, size, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        value->SetSize(size.GetWidth(), std::max(size.GetHeight(), value->GetBestSize().GetHeight()));
        return value;
    };
    labelTTOP = text(10, 10, 200);
    labelTSUB = text(10, 25, 200);
    wxStaticText** rows[10][4] = {
        {&labelCOMM, &textCOMM, &labelAVGB, &textAVGB}, {&labelNAME, &textNAME, &labelSPAC, &textSPAC},
        {&labelSCNR, &textSCNR, &labelDYEP, &textDYEP}, {&labelMACH, &textMACH, &labelMTXF, &textMTXF},
        {&labelMODL, &textMODL, &labelBCAL, &textBCAL}, {&labelCOLV, &textCOLV, &labelANAV, &textANAV},
        {&labelSTRD, &textSTRD, &labelPRIM, &textPRIM}, {&labelSTOD, &textSTOD, &labelASPt, &textASPt},
        {&labelGELN, &textGELN, &labelAEPt, &textAEPt}, {&labelLANE, &textLANE, &labelCont, &textCont},
    };
    const int columnX[4] = {10, 110, 330, 430};
    const int columnWidth[4] = {100, 200, 100, 200};
    // Values of the left column stop short of the right column's captions.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 4; ++column) {
            const wxPoint pos(columnX[column], 55 + 15 * row);
            *rows[row][column] = column == 1 ? valueCell(pos, wxSize(columnWidth[column], 15))
                                             : text(pos.x, pos.y, columnWidth[column]);
        }
    labelQUAL = text(columnX[0], 55 + 15 * 10, columnWidth[0]);
    textQUAL = valueCell(wxPoint(columnX[1], 55 + 15 * 10), wxSize(columnWidth[1], 15));
    labelORDR = text(columnX[2], 55 + 15 * 10, columnWidth[2]);
    textORDR = valueCell(wxPoint(columnX[3], 55 + 15 * 10), wxSize(columnWidth[3], 15));
    createFigureTexts();
}

wxStaticText* QuorbelFrame::newInformationText(const wxPoint& pos, const wxSize& size, long style) {
    auto* text = new wxStaticText;
    // The window's own font member, without the toolkit: the control does
    // not exist yet, and making it applies the font to it.
    if (informationFont.IsOk()) text->wxWindowBase::SetFont(informationFont);
    // Places on the grid, whatever part of it the panel is scrolled to.
    const wxPoint place = static_cast<wxScrolledWindow*>(textPanel)->CalcScrolledPosition(pos);
    text->Create(textPanel, wxID_ANY, wxEmptyString, place, size, style);
    // A size measured while the control was made, before it had the font,
    // is not kept.
    text->InvalidateBestSize();
    return text;
}

wxFileDialog* QuorbelFrame::saveFileDialog() {
    if (!WxSaveFileDialog1) {
        WxSaveFileDialog1 = new wxFileDialog(this, "Choose your filename", wxEmptyString,
                                             "Specify your filename", saveFileFilter(), wxFD_SAVE);
        if (fileWasLoaded) WxSaveFileDialog1->SetFilename(saveProposal);
    }
    return WxSaveFileDialog1;
}

wxFileDialog* QuorbelFrame::openFileDialog() {
    // The toolkit's patterns match letter case exactly: each letter of an
    // extension is given in both cases. ABIF files also come as .fsa.
    if (!WxOpenFileDialog1)
        WxOpenFileDialog1 = new wxFileDialog(
            this, "Choose a chromatogram trace", wxEmptyString, "Choose your trace",
            "SCF and ABI files (*.scf;*.ab1;*.abi;*.fsa)|"
            "*.[sS][cC][fF];*.[aA][bB]1;*.[aA][bB][iI];*.[fF][sS][aA]|"
            "All files (*)|*",
            wxFD_OPEN);
    return WxOpenFileDialog1;
}

WxMyConfigDialog* QuorbelFrame::configDialog() {
    if (!WxConfigDialog)
        WxConfigDialog = new WxMyConfigDialog(this, wxID_ANY, "Options", wxDefaultPosition,
                                              wxSize(400, 300), WxMyConfigDialogStyle);
    return WxConfigDialog;
}

// A tool dialog built now gets what the ones built at the start would have
// been given since: the trace window, the language, the bases, the direction.
template <typename Dialog>
static void prepareToolDialog(Dialog* dialog, ownTracesWindow* traceWindow, int language,
                              bool traceShown, const wxString& bases, bool reverse) {
    dialog->setTraceWindow(traceWindow);
    dialog->setLanguage(language);
    if (!traceShown) return;
    dialog->setBases(bases);
    if (reverse) dialog->toggleDirection();
}

WxMySearchDialog* QuorbelFrame::searchDialog() {
    if (!WxSearchDialog) {
        createChromatogramPage();  // the dialog marks its hits in the view
        WxSearchDialog = new WxMySearchDialog(this, wxID_ANY, "Sequence search", wxDefaultPosition,
                                              wxSize(800, 300),
                                              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        prepareToolDialog(WxSearchDialog, WxScrolledWindow2, toolLanguage, fileWasLoaded, toolBases,
                          toolReverse);
    }
    return WxSearchDialog;
}

WxMyPrimerDialog* QuorbelFrame::primerDialog() {
    if (!WxPrimerDialog) {
        createChromatogramPage();
        WxPrimerDialog = new WxMyPrimerDialog(this, wxID_ANY, "Primer design", wxDefaultPosition,
                                              wxSize(800, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        prepareToolDialog(WxPrimerDialog, WxScrolledWindow2, toolLanguage, fileWasLoaded, toolBases,
                          toolReverse);
    }
    return WxPrimerDialog;
}
