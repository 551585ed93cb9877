// Colours and texts the main window starts with, and the program's folder.
#include <wx/colour.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include "frame/QuorbelFrame.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

// Paths here use '/', the separator of the platform the viewer runs on;
// appPath always ends with it so the settings file name can be appended.
bool QuorbelFrame::wxFindAppPath(const wxString& argv0, const wxString& cwd,
                                 const wxString& appVariableName) {
    const wxString separator = "/";
    if (!appVariableName.empty()) {
        wxString value;
        if (wxGetEnv(appVariableName, &value) && !value.empty()) {
            appPath = value + separator;
            return false;
        }
    }
    if (wxIsAbsolutePath(argv0)) {
        appPath = wxPathOnly(argv0) + separator;
        return false;
    }
    wxString inCwd = cwd;
    if (!inCwd.EndsWith(separator)) inCwd += separator;
    inCwd += argv0;
    if (!argv0.empty() && wxFileExists(inCwd)) {
        appPath = wxPathOnly(inCwd) + separator;
        return false;
    }
    wxPathList searchPath;
    searchPath.AddEnvList("PATH");
    const wxString found = argv0.empty() ? wxString() : searchPath.FindAbsoluteValidPath(argv0);
    if (!found.empty()) appPath = wxPathOnly(found) + separator;
    return false;
}

// The default colours of the views: G black, A green, T red, C blue,
// N light grey, on white. Only before the first trace is shown.
void QuorbelFrame::WxSetColours() {
    if (WxBitmapButtonSave->IsEnabled()) return;
    const wxString g = "black", a = "green", t = "red", c = "blue", n = "light grey";
    WxScrolledWindow1->setPens(g, a, t, c, n);
    WxScrolledWindowBases1->setColours(g, a, t, c, n);
    WxScrolledWindow2->setPens(g, a, t, c, n);
    WxScrolledWindowBases2->setColours(g, a, t, c, n);
    const wxColour background = wxTheColourDatabase->Find("white");
    for (wxWindow* view : std::initializer_list<wxWindow*>{
             WxScrolledWindowBases1, WxScrolledWindowBases2, WxScrolledWindow1, WxScrolledWindow2,
             WxScalaWindow})
        view->SetBackgroundColour(background);
    WxSetLabelsInLanguage();
}

// The English texts of the frame; the tool dialogs learn the language too.
void QuorbelFrame::WxSetLabelsInLanguage() {
    WxSearchDialog->setLanguage(languageSelected);
    WxPrimerDialog->setLanguage(languageSelected);
    WxNoteBook1->SetPageText(0, _("Rawdata"));
    WxNoteBook1->SetPageText(1, _("Chromatogram"));
    WxNoteBook1->SetPageText(2, _("Information"));
    WxFileR->SetLabel(_("File:"));
    WxTextZoomR->SetLabel(_("X-Zoom"));
    WxFileC->SetLabel(_("File:"));
    WxTextZoomC->SetLabel(_("X-Zoom"));
    WxBitmapButtonOpen->SetToolTip(_("Open"));
    WxBitmapButtonSave->SetToolTip(_("Save"));
    WxBitmapButtonOption->SetToolTip(_("Configuration"));
    WxBitmapButtonPrint->SetToolTip(_("Print chromatogram"));
    WxBitmapButtonSearch->SetToolTip(_("Sequence search"));
    WxBitmapButtonPrimer->SetToolTip(_("Primer search"));
    WxButtonGoToLink->SetToolTip(_("Goto Link"));
    WxCheckBox1C->SetLabel(_("Reverse complement "));
    const char* const quality[] = {"Qualit\xc3\xa4t", "Qualit\xc3\xa9", "Quality"};
    WxCheckBoxQualityC->SetLabel(
        wxGetTranslation(wxString::FromUTF8(quality[languageSelected >= 0 && languageSelected <= 1
                                                        ? languageSelected
                                                        : 2])));
    WxCheckBoxQualityC->SetSize(WxCheckBoxQualityC->GetBestSize());
    WxSetChoiceInLanguage(languageSelected);
}

// Fills the link menu with its five entries and selects the first.
void QuorbelFrame::WxSetChoiceInLanguage(int) {
    WxUsefulLinksChoice->Clear();
    for (const char* entry : {"Lumtra homepage", "Demo request", "Contact", "Forum", "Feedback"})
        WxUsefulLinksChoice->Append(_(entry));
    WxUsefulLinksChoice->SetSelection(0);
}
