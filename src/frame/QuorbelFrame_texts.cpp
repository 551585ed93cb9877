// The main window's texts in three languages, and the program's folder.
#include <wx/intl.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "frame/QuorbelFrame.h"
#include "settings/configFile.h"
#include "settings/ownConfigDialog.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownButton.h"
#include "views/ownBasesWindow.h"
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

namespace {

// A text of the frame in German, French and English (UTF-8).
struct LanguageText {
    std::function<void(const wxString&)> set;
    const char* text[3];
};

wxString tr(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

std::function<void(const wxString&)> labelOf(wxWindow* control) {
    return [control](const wxString& text) { control->SetLabel(text); };
}

std::function<void(const wxString&)> toolTipOf(wxWindow* control) {
    return [control](const wxString& text) { control->SetToolTip(text); };
}

}  // namespace

void QuorbelFrame::setTextsInLanguage(int language) {
    if (language < 0 || language > 2) return;
    auto pageTitle = [this](size_t page) {
        return [this, page](const wxString& text) { WxNoteBook1->SetPageText(page, text); };
    };
    // Set in this order. A new language-dependent text of the frame joins
    // this table as one more row, or its page's table (a page not built
    // yet gets its texts when it is).
    const LanguageText texts[] = {
        {pageTitle(0), {"Rohdaten", "Données brutes", "Rawdata"}},
        {pageTitle(1), {"Chromatogramm", "Chromatogramme", "Chromatogram"}},
        {pageTitle(2), {"Information", "Information", "Information"}},
        {pageTitle(3), {"Referenz", "Référence", "Reference"}},
        {toolTipOf(WxBitmapButtonOpen), {"Öffnen", "Ouvrir", "Open"}},
        {toolTipOf(WxBitmapButtonSave), {"Speichern", "Sauvegarder", "Save"}},
        {toolTipOf(WxBitmapButtonOption), {"Einstellungen", "Configuration", "Configuration"}},
        {toolTipOf(WxBitmapButtonPrint),
         {"Chromatogramm drucken", "Imprimer chromatogramme", "Print chromatogram"}},
        {toolTipOf(WxBitmapButtonSearch),
         {"Sequenzsuche", "Recherche de séquence", "Sequence search"}},
        {toolTipOf(WxBitmapButtonPrimer), {"Primer check", "Recherche de primer", "Primer search"}},
        {toolTipOf(WxButtonGoToLink), {"Öffne Link", "Aller à", "Goto Link"}},
    };
    for (const LanguageText& entry : texts) entry.set(tr(entry.text[language]));
    setRawPageTexts(language);
    setChromatogramTexts(language);
    setReferenceTexts(language);
    WxSetChoiceInLanguage(language);
    // The block of the read's figures has texts of the language too.
    showReadFigures(language);
    textsLanguage = language;
}

void QuorbelFrame::setRawPageTexts(int language) {
    if (!WxScrolledWindow1 || language < 0 || language > 2) return;
    const LanguageText texts[] = {
        {labelOf(WxFileR), {"Datei:", "Fichier:", "File:"}},
        {labelOf(WxTextZoomR), {"X-Zoom", "Zoom x", "X-Zoom"}},
    };
    for (const LanguageText& entry : texts) entry.set(tr(entry.text[language]));
    // The file name follows its caption's new width.
    layoutPageTop(WxNoteBookPage1Top, WxFileNameR);
}

void QuorbelFrame::setChromatogramTexts(int language) {
    if (!WxScrolledWindow2 || language < 0 || language > 2) return;
    const LanguageText texts[] = {
        {labelOf(WxFileC), {"Datei:", "Fichier:", "File:"}},
        {labelOf(WxTextZoomC), {"X-Zoom", "Zoom x", "X-Zoom"}},
        // The French and English captions end in a space, the German not.
        {labelOf(WxCheckBox1C),
         {"Revers komplementär", "Complément reverse ", "Reverse complement "}},
        {labelOf(WxCheckBoxQualityC), {"Qualität", "Qualité", "Quality"}},
        {labelOf(WxCheckBoxTrimC), {"Trimmen", "Rognage", "Trim"}},
        {labelOf(WxCheckBoxMixedC), {"Gemischt", "Mixte", "Mixed"}},
        {toolTipOf(WxButtonAnalysisC),
         {"Trimm-Schwelle und Verhältnis gemischter Basen",
          "Seuil de rognage et rapport des bases mixtes", "Trim cutoff and mixed-base ratio"}},
        {[this](const wxString& text) { WxScrolledWindow2->goToCaption = text; },
         {"Gehe zu Base", "Aller à la base", "Go to base"}},
        {[this](const wxString& text) { WxScrolledWindow2->goToPrompt = text; },
         {"Basennummer (1 - %d):", "Numéro de la base (1 - %d) :", "Base number (1 - %d):"}},
        {[this](const wxString& text) { WxScrolledWindowBases2->baseTip = text; },
         {"Base %d: %s, Qualität %d", "Base %d : %s, qualité %d", "Base %d: %s, quality %d"}},
        {[this](const wxString& text) { WxScrolledWindowBases2->baseTipWithoutQuality = text; },
         {"Base %d: %s", "Base %d : %s", "Base %d: %s"}},
    };
    for (const LanguageText& entry : texts) entry.set(tr(entry.text[language]));
    WxCheckBoxQualityC->SetSize(WxCheckBoxQualityC->GetBestSize());
    placeAnalysisControls();
    // The file name follows its caption's new width.
    layoutPageTop(WxNoteBookPage2Top, WxFileNameC);
}

// The language comes from the frame once a trace is shown or once settings
// could not be saved, else from the settings file's first value, else from
// the settings dialog.
void QuorbelFrame::WxSetLabelsInLanguage() { setLabelsInLanguage(false); }

void QuorbelFrame::setLabelsInLanguage(bool unlessShown) {
    int language = languageSelected;
    bool fromFile = false;
    if (!fileWasLoaded && !settingsUnsaved) {
        const wxString path = settingsFileToRead();
        const std::optional<configFile::Values> stored =
            path.empty() ? std::nullopt : configFile::readFile(std::string(path.fn_str()));
        if (stored) {
            language = stored->language;
            fromFile = true;
        } else {
            languageSelected =
                WxConfigDialog ? WxConfigDialog->languageSelected : configFile::Values().language;
            language = languageSelected;
        }
    }
    toolLanguage = language;
    if (WxSearchDialog) WxSearchDialog->setLanguage(language);
    if (WxPrimerDialog) WxPrimerDialog->setLanguage(language);
    if (!unlessShown || language != textsLanguage) setTextsInLanguage(language);
    if (fromFile && language >= 0 && language <= 2) languageSelected = language;
}

namespace {

// The link menu's five entries in German, French and English.
const char* const linkEntries[3][5] = {
    {"Lumtra Homepage", "Demos anfordern", "Kontakt", "Forum", "Feedback"},
    {"Lumtra site internet", "Demande de demo", "Contact", "Forum", "Feedback"},
    {"Lumtra homepage", "Demo request", "Contact", "Forum", "Feedback"},
};

}  // namespace

int QuorbelFrame::widestLinkChoice() const {
    // The toolkit sizes the menu as its longest entry's text plus its own
    // frame and arrow, so the widest language needs the widest text: the
    // texts are measured, the menu is asked once (filling it with each
    // language to ask it would cost the toolkit far more).
    int widestText = 0;
    for (const auto& row : linkEntries)
        for (const char* entry : row)
            widestText = std::max(widestText, WxUsefulLinksChoice->GetTextExtent(tr(entry)).GetWidth());
    return WxUsefulLinksChoice->GetSizeFromTextSize(widestText).GetWidth();
}

// The five entries of the link menu in the language (English for any
// number but 0 and 1), the first one selected.
void QuorbelFrame::WxSetChoiceInLanguage(int language) {
    const auto& entries = linkEntries;
    const int row = language == 0 || language == 1 ? language : 2;
    // The menu holds the entries of the language with the first selected
    // already (the last one the tool bar measured at start): nothing to do.
    if (row == choiceLanguage && WxUsefulLinksChoice->GetSelection() == 0) return;
    choiceLanguage = row;
    WxUsefulLinksChoice->Clear();
    for (const char* entry : entries[row]) WxUsefulLinksChoice->Append(tr(entry));
    WxUsefulLinksChoice->SetStringSelection(tr(entries[row][0]));
    // As wide as this language's longest entry; the bar's least width
    // already has room for the widest language.
    WxUsefulLinksChoice->InvalidateBestSize();
    WxUsefulLinksChoice->SetMinSize(WxUsefulLinksChoice->GetBestSize());
    if (WxPanel2->GetSizer()) WxPanel2->Layout();
}
