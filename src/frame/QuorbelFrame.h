// The main window: tool bar, notebook with the raw-data, chromatogram and
// information pages, footer, the file dialogs and the tool dialogs, and the
// pipeline that turns a trace file into filled pages.
#pragma once

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmndata.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/readAnalysis.h"

#include "frame/QuorbelFrame_reference.h"

class read;
struct ShownRead;
class ownBasesWindow;
class ownButton;
class ownRawTracesWindow;
class ownScalaWindow;
class ownTracesWindow;
class WxMySearchDialog;
class WxMyPrimerDialog;
class myPrintout;
class wxPrintPreview;
class WxMyConfigDialog;
class WxMyAnalysisDialog;

// Frame style of the main window: caption, sunken border, close box, system
// menu, minimise and maximise boxes, resizable border.
constexpr long QuorbelFrameStyle = wxCAPTION | wxSUNKEN_BORDER | wxCLOSE_BOX | wxSYSTEM_MENU |
                                   wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER;

// A tool-bar button shows its normal picture again after the modal dialog
// it brought up (which kept the pointer's leaving from it), unless the
// pointer is on it.
void unhighlight(ownButton* button);

// Reads a PNG held in memory into a bitmap; a 1 x 1 bitmap when the bytes
// are no PNG, so that a broken picture never stops the window from opening.
wxBitmap _wxGetBitmapFromMemory(const unsigned char* data, std::size_t length);

// The bitmap of a picture whose pixels the build made (resources.h): the
// same bitmap as of its PNG, without the decoding.
struct PicturePixels;
wxBitmap bitmapOfPixels(const PicturePixels& pixels);

class QuorbelFrame : public wxFrame {
public:
    QuorbelFrame(wxWindow* parent, wxWindowID id = 1, const wxString& title = "LumtraViewer 1.00",
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = QuorbelFrameStyle);
    ~QuorbelFrame() override;

    // Fixed window ids of the frame's controls.
    enum {
        ID_WXPANEL2 = 1002,
        ID_WXPANEL3 = 1005,
        ID_WXBITMAPBUTTONOPEN = 1010,
        ID_WXBITMAPBUTTONSAVE = 1011,
        ID_WXBITMAPBUTTONOPTION = 1012,
        ID_WXBUTTONGOTOLINK = 1017,
        ID_WXBITMAPBUTTONPRINT = 1018,
        ID_WXBITMAPBUTTONSEARCH = 1019,
        ID_WXBITMAPBUTTONPRIMER = 1020,
        ID_WXNOTEBOOK1 = 1021,
        ID_WXNOTEBOOKPAGE1 = 1022,
        ID_WXNOTEBOOKPAGE2 = 1023,
        ID_WXNOTEBOOKPAGE3 = 1024,
        ID_WXNOTEBOOKPAGE1MIDDLE = 1025,
        ID_WXNOTEBOOKPAGE2MIDDLE = 1026,
        ID_WXNOTEBOOKPAGE3MIDDLE = 1027,
        ID_WXNOTEBOOKPAGE1TOP = 1028,
        ID_WXNOTEBOOKPAGE2TOP = 1029,
        ID_WXNOTEBOOKPAGE3TOP = 1030,
        ID_WXNOTEBOOKDATACONTAINER1 = 1031,
        ID_WXNOTEBOOKDATACONTAINER2 = 1032,
        ID_WXSTATICBITMAPNAVLINKS = 1045,
        ID_WXSTATICBITMAPWELCOME = 1045,
        ID_WXSTATICBITMAPNAVRECHTS = 1047,
        ID_WXSTATICBITMAPP3BACKLINKS = 1054,
        ID_WXSTATICBITMAPP3BACKMITTE = 1055,
        ID_WXSTATICBITMAPP3BACKRECHTS = 1056,
        ID_WXSCROLLEDWINDOW1 = 1061,
        ID_WXSCROLLEDWINDOW2 = 1062,
        ID_WXSCROLLEDWINDOWBASES1 = 1063,
        ID_WXSCROLLEDWINDOWBASES2 = 1064,
        ID_WXRADIOBUT1C = 1075,
        ID_WXRADIOBUT2C = 1076,
        ID_WXRADIOBUT3C = 1077,
        ID_WXRADIOBUT1R = 1078,
        ID_WXRADIOBUT2R = 1079,
        ID_WXRADIOBUT3R = 1080,
        ID_WXUSEFULLINKSCHOICE = 1091,
        ID_WXCHECKBOX1C = 1093,
        ID_WXCHECKBOXQUALITYC = 1094,
        ID_WXCHECKBOXTRIMC = 1095,
        ID_WXCHECKBOXMIXEDC = 1096,
        ID_WXBUTTONANALYSISC = 1097,
        ID_COPYREAD = 1098,
        ID_COPYVIEW = 1099,
        // The Reference page.
        ID_WXNOTEBOOKPAGE4 = 1100,
        ID_WXBUTTONLOADREFERENCE = 1101,
        ID_WXCHOICEREFERENCERECORD = 1102,
        ID_WXTEXTREFERENCESUMMARY = 1103,
        ID_WXLISTDIFFERENCES = 1104,
        ID_WXNEXTDIFFERENCE = 1105,
        ID_WXPREVIOUSDIFFERENCE = 1106,
        ID_WXTIMERALIGNPROGRESS = 1107,
    };

    void CreateGUIControls();
    // Builds now what showing a trace needs (the chromatogram page, the
    // information page's texts): start-up calls it before the window is
    // shown when it has a file to load, since controls made in a window on
    // the screen cost more than before.
    void prepareForTrace();

    // Start-up: finds the program's folder (see QuorbelApp.cpp for the order
    // of the sources). Always returns false; nobody reads the result.
    bool wxFindAppPath(const wxString& argv0, const wxString& cwd, const wxString& appVariableName);

    // Loading pipeline: reads the trace at `path` and fills the pages.
    void LoadFileIntoRead(wxString path);
    // Information page.
    void PrintAbi(wxWindow* panel);
    void PrintScf(wxWindow* panel);
    void clearText();
    // The quality row, for a read with quality values; empty otherwise.
    void printQuality();

    // Colours and texts of the views and controls at start.
    void WxSetColours();
    void WxSetLabelsInLanguage();
    void WxSetChoiceInLanguage(int language);
    // The link menu's width with the longest entry of any language.
    int widestLinkChoice() const;

    // The settings file as the frame reads it (empty when there is none)
    // and as it writes it.
    wxString settingsFileToRead() const;
    wxString settingsFileToWrite() const;

    // Useful links: the target of entry `index` of the link menu for
    // `language`; empty for an index outside 0..4.
    static wxString linkTarget(int language, int index);
    // How the link menu reaches the desktop. Both return whether the
    // launch succeeded; tests replace them.
    struct LinkLauncher {
        std::function<bool(const wxString& url)> openWebPage;
        std::function<bool(const wxString& mailto)> openMail;
    };
    LinkLauncher linkLauncher;

    // Commands.
    void WxBitmapButtonOpenClick(wxCommandEvent& event);
    void WxFileDropped(wxDropFilesEvent& event);
    void WxRadioButtonClicked(wxCommandEvent& event);
    void WxCheckBoxClicked(wxCommandEvent& event);
    // The "Quality" box: shows or hides the quality bars of the base strip.
    void WxCheckBoxQualityClicked(wxCommandEvent& event);
    // Read analysis (QuorbelFrame_analysis.cpp). The "Trim" box shades the
    // bases outside the clear range, the "Mixed" box shows the secondary
    // letters of mixed bases; the button beside them sets the cutoff and
    // the ratio.
    void WxCheckBoxTrimClicked(wxCommandEvent& event);
    void WxCheckBoxMixedClicked(wxCommandEvent& event);
    void WxButtonAnalysisClick(wxCommandEvent& event);
    // Ctrl+C on the chromatogram page: the read (its clear range while
    // "Trim" is on) as FASTA on the clipboard, in the direction shown;
    // Ctrl+Shift+C: the bases in view.
    void WxCopyRead(wxCommandEvent& event);
    void WxCopyView(wxCommandEvent& event);
    // The FASTA text those commands copy; empty when there is nothing.
    wxString readCopyText() const;
    wxString viewCopyText() const;
    // Puts text on the clipboard; true when it was taken. Tests replace it.
    std::function<bool(const wxString& text)> clipboardWriter;
    void WxBitmapButtonSaveClick(wxCommandEvent& event);
    void WxBitmapButtonPrintClick(wxCommandEvent& event);
    void WxBitmapButtonSearchClick(wxCommandEvent& event);
    void WxBitmapButtonPrimerClick(wxCommandEvent& event);
    void WxBitmapButtonConfigClick(wxCommandEvent& event);
    void WxBitmapButtonGoToLinkClick(wxCommandEvent& event);
    void QuorbelFrameClose(wxCloseEvent& event);
    // Reference page (QuorbelFrame_reference.cpp). A reference loads from
    // its button or a drop on the page; the shown read is aligned to the
    // chosen record at once and again after every load of a trace.
    bool loadReference(const wxString& path);
    void WxButtonLoadReferenceClick(wxCommandEvent& event);
    void WxReferenceDropped(wxDropFilesEvent& event);
    void WxChoiceReferenceRecordSelected(wxCommandEvent& event);
    // Double click or Enter on a difference shows it in the chromatogram.
    void WxListDifferencesActivated(wxListEvent& event);
    // F3 / Shift+F3: the next / previous difference in the chromatogram.
    void WxDifferenceStep(wxCommandEvent& event);
    void showDifference(int index);
    std::unique_ptr<ReferencePage> referencePage;

    // Keyboard: Ctrl+O, S, P, F, Q and Ctrl+Shift+P (print preview) run the
    // command of a button that is enabled.
    void WxShortcut(wxCommandEvent& event);
    // Opens a preview of the printout's pages in a window of its own and
    // returns it (the window owns it); nullptr when none could be made.
    wxPrintPreview* WxPrintPreview();
    // The save dialog's filters, one per format that a save can write.
    static wxString saveFileFilter();

    // How a print through the printing framework ended.
    enum class PrintOutcome { Printed, Cancelled, Failed };
    // Hands the printout, its colours set, to the printing framework with
    // the run's print settings: the system's print dialog, then the printer.
    // What the dialog changes is left in the settings. Tests put their own
    // here.
    std::function<PrintOutcome(myPrintout&, wxPrintDialogData&)> printRunner;
    // The print settings and the page set-up (paper, margins of 10 mm until
    // changed) for the whole run: the print dialog shows the printer, the
    // file and the choices of its last use, and the printer, the preview
    // and the PDF lay their pages out alike.
    wxPageSetupDialogData pageSetupData;

    // Window size and position kept between runs in `file` (see
    // settings/windowGeometry.h): the last place is taken back from it when
    // it lies on one of the displays, and the window's place is written to
    // it when the window closes. Without this call nothing is kept.
    void keepGeometryIn(const std::string& file);
    // Writes the geometry file now (nothing when none was given).
    bool keepGeometry();
    // Shows the window and, once it is on the screen, puts it at the place
    // it was given (a window manager places a window as it maps it).
    void showInPlace();
    // Puts the window back at the place it was given when it stands
    // elsewhere (not maximised): the toolkit may shrink a window to its
    // least size while start-up fills it under a window manager. Start-up
    // calls it once its work is done.
    void keepPlaceWanted();
    // The work area of the display the window is on (the first display's
    // when it is on none): the screen without the desktop's panels.
    wxRect workArea() const;

    // State.
    std::unique_ptr<class read> myRead;
    // What the views draw of the shown trace, made once per load.
    std::shared_ptr<const ShownRead> shownRead;
    // Printout of the shown trace, replaced by every load.
    std::unique_ptr<myPrintout> printout;
    wxString appPath;
    bool fileWasLoaded = false;
    int languageSelected = 2;  // English until a setting says otherwise
    // 0: the next ABIF load is read a second time (also for a file given on
    // the command line or dropped before the open command was ever used).
    int abiGeladen = 0;
    // The shown file as it was when read (device, inode, size, modification
    // time), and whether the load running is the second pass of an ABIF
    // file: a second pass that finds the file unchanged shows the trace
    // again from the container already read instead of reading the same
    // bytes into a second container beside it.
    struct FileStamp {
        unsigned long long device = 0, inode = 0;
        long long size = -1, modifiedSeconds = 0, modifiedNanoseconds = 0;
        bool operator==(const FileStamp& o) const {
            return device == o.device && inode == o.inode && size == o.size &&
                   modifiedSeconds == o.modifiedSeconds && modifiedNanoseconds == o.modifiedNanoseconds;
        }
    };
    FileStamp shownFileStamp;
    bool secondPass = false;

    // Dialogs, each built on its first use (a window that never opens one
    // builds none) and then kept for the run, owned by the frame's window
    // tree. Reach them through the functions below, which build them.
    WxMyConfigDialog* WxConfigDialog = nullptr;
    WxMySearchDialog* WxSearchDialog = nullptr;
    WxMyPrimerDialog* WxPrimerDialog = nullptr;
    wxFileDialog* WxSaveFileDialog1 = nullptr;
    wxFileDialog* WxOpenFileDialog1 = nullptr;
    wxMessageDialog* WxFileError = nullptr;
    WxMyConfigDialog* configDialog();
    WxMySearchDialog* searchDialog();
    WxMyPrimerDialog* primerDialog();
    wxFileDialog* saveFileDialog();
    wxFileDialog* openFileDialog();

    // Pictures the frame keeps.
    wxBitmap WxStaticBitmapNavLinks_BITMAP;
    wxBitmap WxStaticBitmapNavRechts_BITMAP;
    wxBitmap WxStaticBitmapBackLinks_BITMAP;
    wxBitmap WxStaticBitmapBackMitte_BITMAP;
    wxBitmap WxStaticBitmapBackRechts_BITMAP;
    wxBitmap WxStaticBitmapWelcome_BITMAP;
    wxBitmap WxStaticBitmapPrintLogo_BITMAP;
    // The printout's logo, read from its picture on first use (the first
    // trace shown); none before.
    const wxBitmap& printLogo();

    // Bands.
    wxBoxSizer* WxBoxSizer1 = nullptr;
    wxPanel* WxPanel2 = nullptr;
    wxNotebook* WxNoteBook1 = nullptr;
    wxPanel* WxPanel3 = nullptr;

    // Tool bar.
    wxStaticBitmap* WxStaticBitmapNavLinks = nullptr;
    wxStaticBitmap* WxStaticBitmapNavRechts = nullptr;
    wxChoice* WxUsefulLinksChoice = nullptr;
    ownButton* WxButtonGoToLink = nullptr;
    ownButton* WxBitmapButtonOpen = nullptr;
    ownButton* WxBitmapButtonSave = nullptr;
    ownButton* WxBitmapButtonOption = nullptr;
    ownButton* WxBitmapButtonPrint = nullptr;
    ownButton* WxBitmapButtonSearch = nullptr;
    ownButton* WxBitmapButtonPrimer = nullptr;

    // Notebook pages.
    wxPanel* WxNoteBookPage1 = nullptr;
    wxPanel* WxNoteBookPage2 = nullptr;
    wxPanel* WxNoteBookPage3 = nullptr;

    // Raw-data page.
    wxPanel* WxNoteBookDataContainer1 = nullptr;
    wxPanel* WxNoteBookPage1Top = nullptr;
    wxPanel* WxNoteBookPage1Bottom = nullptr;
    wxPanel* WxNoteBookPage1Middle = nullptr;
    ownScalaWindow* WxScalaWindow = nullptr;
    ownBasesWindow* WxScrolledWindowBases1 = nullptr;
    ownRawTracesWindow* WxScrolledWindow1 = nullptr;
    wxStaticText* WxFileR = nullptr;
    wxStaticText* WxFileNameR = nullptr;
    wxStaticText* WxTextZoomR = nullptr;
    wxRadioButton* WxRadioBut1R = nullptr;
    wxRadioButton* WxRadioBut2R = nullptr;
    wxRadioButton* WxRadioBut3R = nullptr;

    // Chromatogram page.
    wxPanel* WxNoteBookDataContainer2 = nullptr;
    wxPanel* WxNoteBookPage2Top = nullptr;
    wxPanel* WxNoteBookPage2Middle = nullptr;
    ownBasesWindow* WxScrolledWindowBases2 = nullptr;
    ownTracesWindow* WxScrolledWindow2 = nullptr;
    wxStaticText* WxFileC = nullptr;
    wxStaticText* WxFileNameC = nullptr;
    wxStaticText* WxTextZoomC = nullptr;
    wxRadioButton* WxRadioBut1C = nullptr;
    wxRadioButton* WxRadioBut2C = nullptr;
    wxRadioButton* WxRadioBut3C = nullptr;
    wxCheckBox* WxCheckBox1C = nullptr;
    // Beside it: quality bars under the letters, for reads with values.
    wxCheckBox* WxCheckBoxQualityC = nullptr;
    // The user's choice of the box, kept across reads; reads without
    // values show the box off and disabled.
    bool qualityWanted = true;
    // Beside it: shading outside the clear range, and the secondary letters
    // of mixed bases (both off until the user turns them on; the choice is
    // kept across reads); then the button for the cutoff and the ratio.
    wxCheckBox* WxCheckBoxTrimC = nullptr;
    wxCheckBox* WxCheckBoxMixedC = nullptr;
    wxButton* WxButtonAnalysisC = nullptr;
    bool trimWanted = false;
    bool mixedWanted = false;
    // The cutoff of the clear range and the ratio of mixed bases, for the
    // views, the information page, the copy and the trimmed and mixed
    // saves; kept for the run.
    double trimCutoff = analysis::kDefaultCutoff;
    double mixedRatio = analysis::kDefaultRatio;
    // The shown read's analysis at those settings, made at every load and
    // every change of them.
    analysis::ReadMetrics readFigures;
    std::vector<analysis::MixedCall> mixedCallsShown;
    analysis::ClearSamples clearSpan;
    WxMyAnalysisDialog* WxAnalysisDialog = nullptr;

    // Information page.
    wxStaticBitmap* WxStaticBitmapP3BackLinks = nullptr;
    wxPanel* WxNoteBookPage3Middle = nullptr;
    wxPanel* WxNoteBookPage3Top = nullptr;
    wxPanel* textPanel = nullptr;
    wxStaticBitmap* WxStaticBitmapP3BackMitte = nullptr;
    wxStaticBitmap* WxStaticBitmapP3BackRechts = nullptr;
    wxStaticBitmap* WxStaticBitmapWelcome = nullptr;
    wxStaticText* labelTTOP = nullptr;
    wxStaticText* labelTSUB = nullptr;
    wxStaticText *labelCOMM = nullptr, *textCOMM = nullptr, *labelAVGB = nullptr, *textAVGB = nullptr;
    wxStaticText *labelNAME = nullptr, *textNAME = nullptr, *labelSPAC = nullptr, *textSPAC = nullptr;
    wxStaticText *labelSCNR = nullptr, *textSCNR = nullptr, *labelDYEP = nullptr, *textDYEP = nullptr;
    wxStaticText *labelMACH = nullptr, *textMACH = nullptr, *labelMTXF = nullptr, *textMTXF = nullptr;
    wxStaticText *labelMODL = nullptr, *textMODL = nullptr, *labelBCAL = nullptr, *textBCAL = nullptr;
    wxStaticText *labelCOLV = nullptr, *textCOLV = nullptr, *labelANAV = nullptr, *textANAV = nullptr;
    wxStaticText *labelSTRD = nullptr, *textSTRD = nullptr, *labelPRIM = nullptr, *textPRIM = nullptr;
    wxStaticText *labelSTOD = nullptr, *textSTOD = nullptr, *labelASPt = nullptr, *textASPt = nullptr;
    wxStaticText *labelGELN = nullptr, *textGELN = nullptr, *labelAEPt = nullptr, *textAEPt = nullptr;
    wxStaticText *labelLANE = nullptr, *textLANE = nullptr, *labelCont = nullptr, *textCont = nullptr;
    // Row 11, left: how many bases reach quality 20 and the mean quality.
    wxStaticText *labelQUAL = nullptr, *textQUAL = nullptr;
    // Row 11, right: an ABIF file without a base order says so.
    wxStaticText *labelORDR = nullptr, *textORDR = nullptr;
    // The read's figures, a block right of the run information: a title,
    // its underline, and rows of caption and value (clear range, mixed
    // bases in the read, bases, QV20+, mean quality, trace score, CRL, mixed
    // bases in the clear range, signal per channel).
    wxStaticText *labelFigures = nullptr, *labelFiguresSub = nullptr;
    std::array<wxStaticText*, 9> figureCaptions{};
    std::array<wxStaticText*, 9> figureValues{};

    // Footer.
    wxStaticText* labelFussNote = nullptr;

private:
    std::string geometryFile;
    wxRect normalRect;  // the last place while neither maximised nor iconised
    void rememberNormalRect();
    // Without a stored place: about four fifths of the work area (at least
    // the window's least size, at most 1600 x 1000), centred on it. The
    // window is never larger than the work area, maximised or not.
    void placeAtFirstStart();
    // The place given to the window before it was shown.
    wxRect placeWanted;
    bool placeMaximised = false;

    void createReferencePage();
    // The record chooser of the Reference page from the loaded reference.
    void fillRecordChoice();
    void setReferenceTexts(int language);
    void alignShownRead();
    void alignmentFinished(std::shared_ptr<ReferencePage::Job> job);
    void WxAlignProgressTick(wxTimerEvent& event);
    void showReferenceRow();
    void showReferenceSummary();
    void fillDifferenceTable();

    void createToolBar();
    void createNotebook();
    // Builds the content of notebook page `index` unless it is built: the
    // raw-data page and the Reference page are built on their first
    // showing, with what the window holds by then.
    void buildPage(int index);
    void createRawPage();
    void createChromatogramPage();
    void createReferenceControls();
    // A page header lays out its file name whenever its width changes.
    void followWidth(wxPanel* top, wxStaticText* cell);
    // The raw-data page's part of showing `myRead`; nothing while the page
    // is not built.
    void showRawTrace();
    // The name of the file shown, as the page headers show it.
    wxString shownFileName;
    // The raw-data page's texts in language 0, 1 or 2.
    void setRawPageTexts(int language);
    // The colours the views were last given (empty names: none yet), for a
    // page built afterwards.
    wxString viewColours[5];
    wxString viewBackground;
    bool viewColoursGiven = false;
    void applyRawColours();
    void applyChromatogramColours();
    // The chromatogram page's texts in language 0, 1 or 2.
    void setChromatogramTexts(int language);
    // Ctrl+C and Ctrl+Shift+C, with the clipboard as the place they write.
    void bindCopyCommands();
    void createFooter();
    // The information page's font and scrolling grid; its texts, made by
    // createInformationCells when the first trace is shown (all of them are
    // empty before).
    void createInformationTexts();
    void createInformationCells();
    // A text of the information page's panel. When the panel's font was
    // made smaller, the text gets it before the toolkit makes the control:
    // inherited afterwards, the toolkit would first work out the default
    // style of each new text (twice) only to replace it, which made the
    // page's texts the costliest part of building the window.
    wxStaticText* newInformationText(const wxPoint& pos, const wxSize& size, long style = 0);
    // The smaller font of the information page's texts; none when the
    // desktop's font fits the page's grid.
    wxFont informationFont;
    // What the dialogs are given before they exist, handed to each when it
    // is built: the called bases of the trace shown and its direction, the
    // language of the tool dialogs, the name the save dialog proposes.
    wxString toolBases;
    bool toolReverse = false;
    int toolLanguage = 2;
    wxString saveProposal;
    // The language whose entries the link menu holds; -1 before the first.
    int choiceLanguage = -1;
    // Where the file dialogs start: the shown file's folder (absolute), and
    // the folder of the last save, once there was one.
    wxString shownFolder;
    wxString lastSaveFolder;
    void createFigureTexts();
    // Read analysis: the check boxes and button of the chromatogram page,
    // placed right of the "Quality" box.
    void createAnalysisControls();
    void placeAnalysisControls();
    // Analyses the shown read at the cutoff and ratio and hands the result
    // to the views and the information page.
    void analyseShownRead();
    // The block of figures in `language`; empty without a read.
    void showReadFigures(int language);
    // The views' shading and second letter row as the boxes ask.
    void applyAnalysisToViews();
    void createDialogs();
    // Messages about a file that gave no trace, naming it.
    void showFileProblem(const char* const (&message)[3], const wxString& path, bool warning = false);
    void showCannotOpen(const wxString& path);
    void showWrongFormat(const wxString& path);
    // A folder, named pipe, device or other file that is not regular, by
    // its stat mode.
    void showNotRegular(const wxString& path, unsigned mode);
    void showOutOfMemory(const wxString& path);
    // The file ended before the data it promises; what it holds is shown.
    void showFileCut(const wxString& path);
    // Fills the pages from `myRead`, which holds a trace. `recordCurrent`:
    // `shownRead` was made from `myRead` as it is and is kept.
    void showTrace(const wxString& fileName, bool recordCurrent = false);
    // After a load that ran out of memory: shows `myRead` (the trace shown
    // before) again, or no trace when there is none or no room for it.
    void restoreShownTrace();
    // The path of the trace shown; empty before the first.
    wxString shownFile;
    void showNoTraceData(const wxString& path);
    // Widens the information page's left values whose right neighbour is empty.
    void fitLeftValues(const std::array<bool, 10>& rightUsed);
    // Shows a file name in a page header: its cell widens into the room the
    // header has to spare (moving the controls right of it along) and cuts
    // only what still does not fit, giving the whole name as its tooltip.
    void showFileName(wxStaticText* cell, const wxString& name);
    // Lays out the header `top` around the width its file name needs.
    void layoutPageTop(wxWindow* top, wxStaticText* cell);
    // Reads the print colours from the settings file into the printout and
    // gives it the interface language and the run's page set-up.
    void setPrintColours();
    // The system print dialog and the printer: the default print runner.
    // `problem` gets what the printing framework said of a failure.
    PrintOutcome printThroughDialog(myPrintout& pages, wxPrintDialogData& settings, wxString& problem);
    // Puts the frame's texts into language 0, 1 or 2; others change nothing.
    void setTextsInLanguage(int language);
    // The language the frame's texts were last put into; -1 before.
    int textsLanguage = -1;
    // WxSetLabelsInLanguage; with `unlessShown`, the texts already in the
    // language found are not set again (the rest is done all the same).
    void setLabelsInLanguage(bool unlessShown);
    // Gives the views the five colours G, A, T, C, N and the background.
    void applyColours(const wxString (&base)[5], const wxString& background);
    // Writes the settings confirmed in the dialog; tells the user, once a
    // run, when they could not be kept.
    void saveSettings();

    // The last confirmed settings could not be written: the texts keep the
    // language chosen, not the one in an older file.
    bool settingsUnsaved = false;
    bool settingsSaveFailureTold = false;

    wxDECLARE_EVENT_TABLE();
};
