// The loading pipeline: a trace file becomes point arrays, base strings and
// peak lists for the views, run information for the information page, and
// the called sequence for the tool dialogs.
#include <wx/filefn.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/infoRows.h"
#include "formats/quality.h"
#include "formats/read.h"
#include "formats/shownRead.h"
#include "frame/QuorbelFrame.h"
#include "print/myPrintout.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "tools/toolsText.h"
#include "views/drawHelpers.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

namespace {

// A text of the file as the information page shows it.
wxString fromFileText(const std::string& bytes) { return toolsText::fromBytes(bytes); }

// Sets the text of a control; a text wider than a control of fixed width
// shows cut, so it is also given whole as the control's tooltip.
void showCellText(wxStaticText* cell, const wxString& text) {
    cell->SetLabelText(text);
    if (!text.empty() && cell->GetTextExtent(text).GetWidth() > cell->GetClientSize().GetWidth())
        cell->SetToolTip(text);
    else
        cell->UnsetToolTip();
}

}  // namespace

// A message about the file at `path`, text and caption in the interface
// language (German, French, English; any other number reads English).
void QuorbelFrame::showFileProblem(const char* const (&message)[3], const wxString& path) {
    static const char* const caption[] = {"Fehler", "Erreur", "Error"};
    const int language = languageSelected >= 0 && languageSelected <= 1 ? languageSelected : 2;
    wxMessageDialog box(this, wxString::FromUTF8(message[language]) + "\n" + path,
                        wxString::FromUTF8(caption[language]), wxOK | wxICON_ERROR);
    box.ShowModal();
}

// The German box of the layout, the file named under its text.
void QuorbelFrame::showWrongFormat(const wxString& path) {
    if (!WxFileError) WxFileError = new wxMessageDialog(this, "Falsches Dateiformat", "Ausnahmefehler", wxOK);
    WxFileError->SetMessage("Falsches Dateiformat\n" + path);
    WxFileError->ShowModal();
}

void QuorbelFrame::showCannotOpen(const wxString& path) {
    // In the interface language; the wrong-format box stays German.
    static const char* const message[] = {"Die Datei kann nicht ge\xc3\xb6" "ffnet werden:",
                                          "Impossible d'ouvrir le fichier :",
                                          "The file cannot be opened:"};
    showFileProblem(message, path);
}

void QuorbelFrame::showNoTraceData(const wxString& path) {
    static const char* const message[] = {"Die Datei enth\xc3\xa4lt keine Messdaten:",
                                          "Le fichier ne contient aucune donn\xc3\xa9" "e de mesure :",
                                          "The file holds no trace data:"};
    showFileProblem(message, path);
}

void QuorbelFrame::LoadFileIntoRead(wxString path) {
    if (path.empty()) return;

    const wxString fileName = path.AfterLast('/');
    // A folder opens like a file on this platform but holds no bytes to read.
    if (wxDirExists(path)) {
        showCannotOpen(path);
        return;
    }
    const wxScopedCharBuffer nativePath = path.fn_str();

    if (!fileWasLoaded) {
        myRead = std::make_unique<class read>();
        myRead->wasLoaded = false;
        myRead->transformFile(nativePath.data());
        myRead->wasLoaded = true;
    } else {
        myRead->transformFile(nativePath.data());
    }
    // A file that gives no trace leaves the window as it was: the trace shown
    // before (the container keeps it), or the welcome picture.
    switch (myRead->loadError) {
    case read::cannotOpen: showCannotOpen(path); return;
    case read::notATrace: showWrongFormat(path); return;
    case read::noTraceData: showNoTraceData(path); return;
    case read::loadOk: break;
    }
    WxStaticBitmapWelcome->Hide();
    shownRead = std::make_shared<const ShownRead>(shownReadOf(*myRead));

    if (myRead->isScf) {
        for (wxWindow* control : std::initializer_list<wxWindow*>{
                 WxFileR, WxFileNameR, WxTextZoomR, WxRadioBut1R, WxRadioBut2R, WxRadioBut3R})
            control->Disable();
        // No raw data: the page names no file and shows nothing.
        showFileName(WxFileNameR, "-");
        fileWasLoaded = true;
        PrintScf(textPanel);
        WxScrolledWindowBases1->isScf();
        WxScrolledWindow1->isScf();
        WxScalaWindow->drawScala(false);
    } else if (myRead->isAbi) {
        showFileName(WxFileNameR, fileName);
        for (wxWindow* control : std::initializer_list<wxWindow*>{
                 WxFileR, WxFileNameR, WxTextZoomR, WxRadioBut1R, WxRadioBut2R, WxRadioBut3R})
            control->Enable();
        fileWasLoaded = true;
        PrintAbi(textPanel);
        WxScrolledWindow1->Enable();
        WxScrolledWindowBases1->Enable();

        // The raw views share the record: no copy of the samples per view.
        const ShownRead& shown = *shownRead;
        WxScrolledWindow1->setShownRead(shownRead);
        WxScrolledWindowBases1->setShownRead(shownRead, true);
        WxScrolledWindow1->setBaseWindow(WxScrolledWindowBases1);
        WxScrolledWindow1->scaleTrace(1, 7);

        WxScalaWindow->setMinMax(shown.rawShift, shown.rawMaxValue);
        WxScalaWindow->setFaktor(WxScrolledWindow1->firstTime ? 0.0f : WxScrolledWindow1->getFak());
        WxScalaWindow->drawScala(true);
        WxRadioBut1R->SetValue(true);
    }

    // Common steps, from the processed record.
    if (!WxBitmapButtonSave->IsEnabled()) {
        WxBitmapButtonSave->Enable();
        WxBitmapButtonPrint->Enable();
        WxBitmapButtonSearch->Enable();
        WxBitmapButtonPrimer->Enable();
    }
    // The previous trace's printout goes now, when the new trace is shown.
    printout = std::make_unique<myPrintout>("Chromatogram");

    showFileName(WxFileNameC, fileName);
    SetTitle("LumtraViewer 1.00 - " + fileName);
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             WxFileC, WxFileNameC, WxTextZoomC, WxRadioBut1C, WxRadioBut2C, WxRadioBut3C, WxCheckBox1C})
        control->Enable();
    WxCheckBox1C->SetValue(false);

    const ShownRead& shown = *shownRead;
    const wxString calledBases = fromFileText(shown.bases);
    WxScrolledWindow2->setShownRead(shownRead);
    WxScrolledWindowBases2->setShownRead(shownRead, false);
    const bool hasQualities = WxScrolledWindowBases2->hasQualities();
    WxCheckBoxQualityC->Enable(hasQualities);
    WxCheckBoxQualityC->SetValue(hasQualities && qualityWanted);
    WxScrolledWindowBases2->showQuality(hasQualities && qualityWanted);
    analyseShownRead();
    WxScrolledWindow2->setBaseWindow(WxScrolledWindowBases2);
    WxScrolledWindow2->scaleTrace(2, 4);

    // The keys of the chromatogram (arrows, Page Up/Down, Ctrl+G, ...)
    // work at once.
    WxScrolledWindow2->SetFocus();
    WxRadioBut2C->SetValue(true);
    WxRadioBut2C->Enable();
    WxNoteBook1->SetSelection(1);

    printout->setValues(printSourceOf(shownRead), WxStaticBitmapPrintLogo_BITMAP, fileName);
    printout->setPageSetup(&pageSetupData);

    WxSearchDialog->setBases(calledBases);
    WxPrimerDialog->setBases(calledBases);

    WxSaveFileDialog1->SetFilename(fileName.Contains(".") ? fileName.BeforeLast('.') : wxString());

    if (myRead->isAbi) {
        if (abiGeladen == 0) {
            abiGeladen = 1;
            LoadFileIntoRead(path);
        }
    }
}

void QuorbelFrame::clearText() {
    for (wxStaticText* control :
         {labelCOMM, textCOMM, labelAVGB, textAVGB, labelNAME, textNAME, labelSPAC, textSPAC,
          labelSCNR, textSCNR, labelDYEP, textDYEP, labelMACH, textMACH, labelMTXF, textMTXF,
          labelMODL, textMODL, labelBCAL, textBCAL, labelCOLV, textCOLV, labelANAV, textANAV,
          labelSTRD, textSTRD, labelPRIM, textPRIM, labelSTOD, textSTOD, labelASPt, textASPt,
          labelGELN, textGELN, labelAEPt, textAEPt, labelLANE, textLANE, labelCont, textCont,
          labelQUAL, textQUAL})
        showCellText(control, wxEmptyString);
}

void QuorbelFrame::printQuality() {
    labelQUAL->SetLabelText(wxEmptyString);
    showCellText(textQUAL, wxEmptyString);
    if (!myRead) return;
    for (const InfoRow& row : informationRows(*myRead))
        if (row.id == InfoId::Quality) {
            labelQUAL->SetLabelText("Quality");
            showCellText(textQUAL, fromFileText(row.value));
        }
}

// The value cells of the information page's left column: 200 pixels wide
// where a value stands to their right, else reaching to the right column's
// end (or the page's edge, if nearer).
void QuorbelFrame::fitLeftValues(const std::array<bool, 10>& rightUsed) {
    wxStaticText* const left[10] = {textCOMM, textNAME, textSCNR, textMACH, textMODL,
                                    textCOLV, textSTRD, textSTOD, textGELN, textLANE};
    constexpr int layoutWidth = 200;
    constexpr int rightColumnEnd = 630;
    constexpr int margin = 10;
    for (std::size_t row = 0; row < 10; ++row) {
        wxStaticText* cell = left[row];
        const int reach = std::min(rightColumnEnd, textPanel->GetClientSize().GetWidth() - margin);
        const int width = rightUsed[row] ? layoutWidth : std::max(layoutWidth, reach - cell->GetPosition().x);
        cell->SetSize(width, cell->GetSize().GetHeight());
    }
}

void QuorbelFrame::PrintAbi(wxWindow*) {
    if (fileWasLoaded) clearText();
    fitLeftValues({true, true, true, true, true, true, true, true, true, true});
    labelTTOP->SetLabelText("ABI INFORMATION ");
    labelTSUB->SetLabelText("=================");
    // The captions are the format's own, the same in every language.
    struct Place {
        InfoId id;
        wxStaticText* label;
        const char* caption;
        wxStaticText* value;
    };
    const Place places[] = {
        {InfoId::SampleComment, labelCOMM, "SampleComment", textCOMM},
        {InfoId::SampleName, labelNAME, "Sample Name", textNAME},
        {InfoId::ScanNumbers, labelSCNR, "Scan Numbers", textSCNR},
        {InfoId::MachineName, labelMACH, "Machine Name", textMACH},
        {InfoId::Model, labelMODL, "Model", textMODL},
        {InfoId::CollectVersion, labelCOLV, "Collect Ver.", textCOLV},
        {InfoId::StartRun, labelSTRD, "Start Run", textSTRD},
        {InfoId::StopRun, labelSTOD, "Stop  Run", textSTOD},
        {InfoId::GelType, labelGELN, "Gel Type", textGELN},
        {InfoId::Capillary, labelLANE, "Capillary", textLANE},
        {InfoId::AverageSignal, labelAVGB, "Ave Signal", textAVGB},
        {InfoId::Spacing, labelSPAC, "Spacing", textSPAC},
        {InfoId::DyePrimer, labelDYEP, "Dye Primer", textDYEP},
        {InfoId::Matrix, labelMTXF, "Matrix", textMTXF},
        {InfoId::Basecaller, labelBCAL, "Basecaller", textBCAL},
        {InfoId::BasecallerVersion, labelANAV, "Basecaller Ver.", textANAV},
        {InfoId::PrimerPosition, labelPRIM, "Primer Position", textPRIM},
        {InfoId::BaseCallStart, labelASPt, "Base Call Start", textASPt},
        {InfoId::BaseCallStop, labelAEPt, "Base Call Stop", textAEPt},
        {InfoId::Content, labelCont, "Content", textCont},
        {InfoId::Quality, labelQUAL, "Quality", textQUAL},
    };
    for (const InfoRow& row : informationRows(*myRead))
        for (const Place& place : places)
            if (place.id == row.id) {
                place.label->SetLabelText(place.caption);
                showCellText(place.value, fromFileText(row.value));
            }
}

void QuorbelFrame::PrintScf(wxWindow*) {
    if (fileWasLoaded) clearText();
    labelTTOP->SetLabelText("SCF INFORMATION ");
    labelTSUB->SetLabelText("=================");

    // Left column top to bottom, then the right column without the content row.
    wxStaticText* const rows[19][2] = {
        {labelCOMM, textCOMM}, {labelNAME, textNAME}, {labelSCNR, textSCNR}, {labelMACH, textMACH},
        {labelMODL, textMODL}, {labelCOLV, textCOLV}, {labelSTRD, textSTRD}, {labelSTOD, textSTOD},
        {labelGELN, textGELN}, {labelLANE, textLANE}, {labelAVGB, textAVGB}, {labelSPAC, textSPAC},
        {labelDYEP, textDYEP}, {labelMTXF, textMTXF}, {labelBCAL, textBCAL}, {labelANAV, textANAV},
        {labelPRIM, textPRIM}, {labelASPt, textASPt}, {labelAEPt, textAEPt},
    };
    std::vector<InfoRow> lines;
    wxString quality;
    for (InfoRow& row : informationRows(*myRead)) {
        if (row.id == InfoId::CommentLine) lines.push_back(std::move(row));
        if (row.id == InfoId::Quality) quality = fromFileText(row.value);
    }
    // One row per comment line. A longer block shows its first 18 lines and
    // "…" in the last row, whose tooltip holds the lines a screen can show.
    const std::size_t rowCount = std::size(rows);
    const bool cut = lines.size() > rowCount;
    const std::size_t shown = cut ? rowCount - 1 : lines.size();
    // Row r of the left column has row r + 10 of this list to its right; the
    // last left row's neighbour is the content row, which SCF leaves empty.
    std::array<bool, 10> rightUsed{};
    for (std::size_t row = 0; row < rightUsed.size(); ++row)
        rightUsed[row] = row + 10 < shown || (cut && row + 10 == rowCount - 1);
    fitLeftValues(rightUsed);
    for (std::size_t i = 0; i < shown; ++i) {
        rows[i][0]->SetLabelText(fromFileText(lines[i].key));
        showCellText(rows[i][1], fromFileText(lines[i].value));
    }
    if (cut) {
        // A tooltip taller than the screen cannot be read and costs its
        // layout at every hover: it ends after this many lines.
        constexpr std::size_t tooltipLines = 60;
        const std::string comment = infoText(myRead->calcRead);
        std::size_t end = std::string::npos;
        for (std::size_t line = 0, from = 0; line < tooltipLines; ++line) {
            end = comment.find('\n', from);
            if (end == std::string::npos) break;
            from = end + 1;
        }
        std::string all = comment.substr(0, end);
        if (!all.empty() && all.back() == '\n') all.pop_back();
        if (end != std::string::npos && end + 1 < comment.size()) all += "\n\xe2\x80\xa6";
        wxStaticText* const* last = rows[rowCount - 1];
        last[0]->SetLabelText(wxString::FromUTF8("\xe2\x80\xa6"));
        for (wxStaticText* cell : {last[0], last[1]}) cell->SetToolTip(fromFileText(all));
    }
    if (!quality.empty()) {
        labelQUAL->SetLabelText("Quality");
        showCellText(textQUAL, quality);
    }
}
