// Read analysis in the main window: the "Trim" and "Mixed" boxes of the
// chromatogram page with the button for their settings, the block of the
// read's figures on the information page, and the copy commands.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "analysis/copyText.h"
#include "formats/read.h"
#include "formats/shownRead.h"
#include "frame/QuorbelFrame.h"
#include "tools/ownAnalysisDialog.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

namespace {

// The literals in this code are UTF-8 and hold umlauts and accents, so they are converted
// explicitly, not through the current locale. wxGetTranslation gives the text back unchanged when
// no loaded catalogue has an entry for it.
wxString tr(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

// A number with one decimal, always with a point (as the command line's qc
// prints it).
wxString oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A setting as typed: 0.05, 0.001.
wxString settingText(double value) {
    // %g drops trailing zeros and keeps six significant digits, so 0.050 reads 0.05. Below 0.0001
    // it changes to exponent form: 0.00001 gives 1e-05.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The language's row of a table of three texts (English for any other).
int rowOf(int language) { return language == 0 || language == 1 ? language : 2; }

// Returns false when the clipboard can't be opened, for instance while another program holds it.
// The locker closes it again on every return. SetData takes ownership of the data object, so it
// must not be deleted here.
bool writeToClipboard(const wxString& text) {
    wxClipboardLocker locker;
    if (!locker) return false;
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}

}  // namespace

void QuorbelFrame::createAnalysisControls() {
    // Each control is placed from the right edge of the one before it, so WxCheckBoxQualityC must
    // exist already and the order of creation matters.
    WxCheckBoxTrimC = new wxCheckBox(WxNoteBookPage2Top, ID_WXCHECKBOXTRIMC, "Trim",
                                     wxPoint(WxCheckBoxQualityC->GetRect().GetRight() + 12, 9),
                                     wxDefaultSize, wxALIGN_RIGHT);
    WxCheckBoxMixedC = new wxCheckBox(WxNoteBookPage2Top, ID_WXCHECKBOXMIXEDC, "Mixed",
                                      wxPoint(WxCheckBoxTrimC->GetRect().GetRight() + 12, 9),
                                      wxDefaultSize, wxALIGN_RIGHT);
    // A small button: the header has little room left; its tooltip names it.
    WxButtonAnalysisC = new wxButton(WxNoteBookPage2Top, ID_WXBUTTONANALYSISC,
                                     wxString::FromUTF8("\xe2\x80\xa6"),
                                     wxPoint(WxCheckBoxMixedC->GetRect().GetRight() + 8, 4),
                                     wxDefaultSize, wxBU_EXACTFIT);
    WxCheckBoxTrimC->Bind(wxEVT_CHECKBOX, &QuorbelFrame::WxCheckBoxTrimClicked, this);
    WxCheckBoxMixedC->Bind(wxEVT_CHECKBOX, &QuorbelFrame::WxCheckBoxMixedClicked, this);
    WxButtonAnalysisC->Bind(wxEVT_BUTTON, &QuorbelFrame::WxButtonAnalysisClick, this);
    // The controls stay disabled until analyseShownRead has a read to work on.
    for (wxWindow* control : std::initializer_list<wxWindow*>{WxCheckBoxTrimC, WxCheckBoxMixedC,
                                                              WxButtonAnalysisC})
        control->Disable();
}

// Both copy handlers write through the clipboardWriter member and not through the function
// directly, so assigning another callable redirects both. Until this has run they find the member
// empty and only ring the bell.
void QuorbelFrame::bindCopyCommands() {
    Bind(wxEVT_MENU, &QuorbelFrame::WxCopyRead, this, ID_COPYREAD);
    Bind(wxEVT_MENU, &QuorbelFrame::WxCopyView, this, ID_COPYVIEW);
    clipboardWriter = writeToClipboard;
}

// Measures the controls again and lays them out from left to right, keeping each one's y. With the
// quality box ending at 200, Trim starts at 212; if it is 50 wide its last pixel is 261, and Mixed
// starts at 273. The list must stay in screen order, as x runs on from one control to the next.
void QuorbelFrame::placeAnalysisControls() {
    int x = WxCheckBoxQualityC->GetRect().GetRight() + 12;
    for (wxWindow* control : std::initializer_list<wxWindow*>{WxCheckBoxTrimC, WxCheckBoxMixedC,
                                                              WxButtonAnalysisC}) {
        control->SetSize(control->GetBestSize());
        control->Move(x, control->GetPosition().y);
        x = control->GetRect().GetRight() + (control == WxCheckBoxMixedC ? 8 : 12);
    }
}

// Recomputes all results from the shown read and the current cutoff and ratio, then refreshes
// boxes, views and figures. The boxes must be set before applyAnalysisToViews, which reads its
// switches from them.
void QuorbelFrame::analyseShownRead() {
    if (!myRead || !shownRead) return;
    const ShownRead& shown = *shownRead;
    readFigures = analysis::readMetrics(shown, trimCutoff, mixedRatio);
    mixedCallsShown = analysis::mixedCalls(shown, mixedRatio);
    // Turns the clear range from bases into samples for shading, so it has to follow readMetrics,
    // which fills readFigures.clear.
    clearSpan = analysis::clearSamples(shown.peaks, readFigures.clear, shown.samples);
    // Trimming needs quality values; a read without them shows the box off.
    WxCheckBoxTrimC->Enable(readFigures.hasQualities);
    // SetValue sends no checkbox event, so trimWanted survives a read without quality values and
    // the box comes back on with the next read that has them.
    WxCheckBoxTrimC->SetValue(readFigures.hasQualities && trimWanted);
    WxCheckBoxMixedC->Enable();
    WxCheckBoxMixedC->SetValue(mixedWanted);
    WxButtonAnalysisC->Enable();
    applyAnalysisToViews();
    showReadFigures(languageSelected);
}

void QuorbelFrame::applyAnalysisToViews() {
    // One entry per call, in the order of mixedCallsShown, so that the index stays the link
    // between letter and base.
    std::vector<char> secondaries(mixedCallsShown.size(), 0);
    for (std::size_t i = 0; i < mixedCallsShown.size(); ++i)
        secondaries[i] = mixedCallsShown[i].secondary;
    WxScrolledWindowBases2->setMixedLetters(std::move(secondaries));
    WxScrolledWindowBases2->showMixed(WxCheckBoxMixedC->GetValue());
    // Taken from the box, not from trimWanted, because the box is off for a read without quality
    // values. Both views get the same span and so shade the same stretch.
    const bool shaded = WxCheckBoxTrimC->GetValue();
    WxScrolledWindowBases2->setClearShading(shaded, clearSpan);
    WxScrolledWindow2->setClearShading(shaded, clearSpan);
}

// The click changes only what is displayed; the results already computed stay valid, so no new
// analysis is needed.
void QuorbelFrame::WxCheckBoxTrimClicked(wxCommandEvent&) {
    trimWanted = WxCheckBoxTrimC->GetValue();
    applyAnalysisToViews();
}

void QuorbelFrame::WxCheckBoxMixedClicked(wxCommandEvent&) {
    mixedWanted = WxCheckBoxMixedC->GetValue();
    applyAnalysisToViews();
}

void QuorbelFrame::WxButtonAnalysisClick(wxCommandEvent&) {
    // Built on its first use, as the other dialogs are.
    if (!WxAnalysisDialog) WxAnalysisDialog = new WxMyAnalysisDialog(this);
    // The dialog lives on between uses, so language and values are set at each opening. This also
    // discards entries left over from a cancelled round.
    WxAnalysisDialog->setLanguage(languageSelected);
    WxAnalysisDialog->setValues(trimCutoff, mixedRatio);
    if (WxAnalysisDialog->ShowModal() != wxID_OK) return;
    trimCutoff = WxAnalysisDialog->cutoff();
    mixedRatio = WxAnalysisDialog->ratio();
    // A full analysis is needed here: the clear range, the mixed calls and the texts that quote
    // cutoff and ratio all depend on the new values.
    analyseShownRead();
}

void QuorbelFrame::createFigureTexts() {
    // A third column pair right of the run information: captions at 650,
    // values at 750, rows as the run information's.
    auto text = [this](int x, int y, int width) {
        return newInformationText(wxPoint(x, y), wxSize(width, 15), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    };
    labelFigures = text(650, 10, 300);
    labelFiguresSub = text(650, 25, 300);
    for (std::size_t row = 0; row < figureCaptions.size(); ++row) {
        // The first row stands at y = 55 and the ninth at 55 + 15 * 8 = 175.
        const int y = 55 + 15 * static_cast<int>(row);
        figureCaptions[row] = text(650, y, 100);
        figureValues[row] = text(750, y, 230);
    }
}

void QuorbelFrame::showReadFigures(int language) {
    // Without the labels from createFigureTexts there is nothing to fill, so an early call returns
    // at once.
    if (!labelFigures) return;
    const bool shown = fileWasLoaded && myRead;
    const int row = rowOf(language);
    static const char* const title[3] = {"READ-KENNZAHLEN", "MESURES DE LA LECTURE",
                                         "READ FIGURES"};
    // The columns must keep the order of the values array further down; both are read with the
    // same index as figureCaptions, which may therefore have at most nine rows.
    static const char* const captions[3][9] = {
        {"Klarbereich", "Gemischte Basen", "Basen", "QV20+", "Mittl. Qualität", "Trace-Score",
         "CRL", "Gemischt im KB", "Signal"},
        {"Zone nette", "Bases mixtes", "Bases", "QV20+", "Qualité moy.", "Score de trace",
         "CRL", "Mixtes (zone)", "Signal"},
        {"Clear range", "Mixed bases", "Bases", "QV20+", "Mean quality", "Trace score", "CRL",
         "Mixed in range", "Signal"},
    };
    static const char* const basesWord[3] = {"Basen", "bases", "bases"};
    static const char* const ratioWord[3] = {"Verhältnis", "rapport", "ratio"};
    static const char* const noValues[3] = {"keiner (keine Qualitätswerte)",
                                            "aucune (pas de valeurs de qualité)",
                                            "none (no quality values)"};
    static const char* const noneAt[3] = {"keiner bei Schwelle", "aucune au seuil",
                                          "none at cutoff"};
    labelFigures->SetLabel(shown ? tr(title[row]) : wxString());
    labelFiguresSub->SetLabel(shown ? wxString("=================") : wxString());
    if (!shown) {
        for (std::size_t i = 0; i < figureCaptions.size(); ++i) {
            figureCaptions[i]->SetLabel(wxEmptyString);
            figureValues[i]->SetLabel(wxEmptyString);
        }
        return;
    }
    const analysis::ReadMetrics& m = readFigures;
    // A figure that could not be determined shows as "-", which keeps it apart from a real 0.
    auto whole = [](const std::optional<int>& v) { return v ? wxString::Format("%d", *v) : wxString("-"); };
    auto decimal = [](const std::optional<double>& v) { return v ? oneDecimal(*v) : wxString("-"); };
    // Counts over the whole read, whereas m.mixed further down is the figure captioned as mixed
    // within the clear range.
    int mixedInRead = 0;
    for (const analysis::MixedCall& call : mixedCallsShown) mixedInRead += call.mixed() ? 1 : 0;

    // Missing quality values are tested first, so that an empty range is put down to the cutoff
    // only when there were qualities to judge, as in "none at cutoff 0.05".
    wxString clear;
    if (!m.hasQualities)
        clear = tr(noValues[row]);
    else if (m.clear.empty())
        clear = tr(noneAt[row]) + " " + settingText(trimCutoff);
    else
        clear = wxString::Format("%d-%d (%d ", m.clear.start, m.clear.end, m.clear.length()) +
                tr(basesWord[row]) + ")";
    wxString signal;
    // The letters must follow the channel order of m.signal, since k indexes both.
    const char letters[4] = {'G', 'A', 'T', 'C'};
    for (int k = 0; k < 4; ++k)
        signal += wxString(k ? "  " : "") + letters[k] + " " + decimal(m.signal[k]);
    const wxString values[9] = {
        clear,
        wxString::Format("%d (", mixedInRead) + tr(ratioWord[row]) + " " + settingText(mixedRatio) + ")",
        wxString::Format("%d", m.bases),
        whole(m.qv20),
        decimal(m.meanQuality),
        decimal(m.traceScore),
        whole(m.crl),
        wxString::Format("%d", m.mixed),
        signal,
    };
    // Values reach to the panel's edge at most; a value cut there has its
    // whole text as its tooltip.
    const int room = std::clamp(textPanel->GetClientSize().GetWidth() - 10 - 750, 60, 230);
    // The width left for values is held between 60 and 230: a panel 900 wide gives 900 - 10 - 750
    // = 140, one 1100 wide stops at 230, and one 700 wide still gets 60. The cells are reused for
    // each read, so a tooltip from a longer value has to be removed when the new one fits.
    for (std::size_t i = 0; i < figureCaptions.size(); ++i) {
        figureCaptions[i]->SetLabel(tr(captions[row][i]));
        wxStaticText* cell = figureValues[i];
        cell->SetSize(room, cell->GetSize().GetHeight());
        cell->SetLabel(values[i]);
        if (cell->GetTextExtent(values[i]).GetWidth() > room)
            cell->SetToolTip(values[i]);
        else
            cell->UnsetToolTip();
    }
}

// Builds the FASTA text of the whole read, or of the clear range while Trim is on. An empty result
// means there is nothing to copy, and WxCopyRead answers it with the bell.
wxString QuorbelFrame::readCopyText() const {
    if (!fileWasLoaded || !myRead || !shownRead || !WxScrolledWindow2) return wxString();
    const std::string& bases = shownRead->bases;
    // Positions count from 1 with both ends included: 600 bases give 1 to 600.
    int first = 1, last = static_cast<int>(bases.size());
    if (WxCheckBoxTrimC->GetValue()) {
        // With Trim on and no clear range nothing is copied, rather than falling back to the
        // untrimmed read.
        if (readFigures.clear.empty()) return wxString();
        first = readFigures.clear.start;
        last = readFigures.clear.end;
    }
    // The range is given in the file's direction even when the view is reversed; the direction
    // goes along as a separate argument.
    const std::string text = analysis::fastaText(myRead->sampleName(), bases, first, last,
                                                 WxScrolledWindowBases2->reverseDirection);
    // Maps each byte to one character, so a sample name that is not valid UTF-8 can't make the
    // conversion fail.
    return wxString::From8BitData(text.data(), text.size());
}

// Copies the bases inside the visible part of the trace view, whatever the Trim box says.
wxString QuorbelFrame::viewCopyText() const {
    if (!fileWasLoaded || !myRead || !shownRead || !WxScrolledWindow2) return wxString();
    const wxRect view = WxScrolledWindow2->visibleArea();
    // The bases in view, counted in the direction shown, then in the file's.
    const std::pair<int, int> shown =
        WxScrolledWindowBases2->basesBetween(view.x, view.x + view.width - 1);
    // A first index above the last one stands for no base in view.
    if (shown.first > shown.second) return wxString();
    const std::string& bases = shownRead->bases;
    const int count = static_cast<int>(bases.size());
    const bool reversed = WxScrolledWindowBases2->reverseDirection;
    // Converts indexes from 0 in the shown direction to positions from 1 in the file. With 500
    // bases and 0 to 49 in view, the forward result is 1 to 50 and the reversed one 500 - 49 = 451
    // to 500 - 0 = 500.
    const int first = reversed ? count - shown.second : shown.first + 1;
    const int last = reversed ? count - shown.first : shown.second + 1;
    const std::string text =
        analysis::fastaText(myRead->sampleName(), bases, first, last, reversed);
    return wxString::From8BitData(text.data(), text.size());
}

void QuorbelFrame::WxCopyRead(wxCommandEvent&) {
    // On any page but the notebook's second the command does nothing, not even ring the bell.
    if (WxNoteBook1->GetSelection() != 1) return;
    const wxString text = readCopyText();
    // The order of the tests matters: the writer is called only when there is text and a writer is
    // set. A failed write rings the bell too.
    if (text.empty() || !clipboardWriter || !clipboardWriter(text)) wxBell();
}

void QuorbelFrame::WxCopyView(wxCommandEvent&) {
    if (WxNoteBook1->GetSelection() != 1) return;
    const wxString text = viewCopyText();
    if (text.empty() || !clipboardWriter || !clipboardWriter(text)) wxBell();
}
