// The loading pipeline: a trace file becomes point arrays, base strings and
// peak lists for the views, run information for the information page, and
// the called sequence for the tool dialogs.
#include <wx/filefn.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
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
void QuorbelFrame::showFileProblem(const char* const (&message)[3], const wxString& path, bool warning) {
    static const char* const caption[] = {"Fehler", "Erreur", "Error"};
    static const char* const warningCaption[] = {"Warnung", "Avertissement", "Warning"};
    const int language = languageSelected >= 0 && languageSelected <= 1 ? languageSelected : 2;
    wxMessageDialog box(this, wxString::FromUTF8(message[language]) + "\n" + path,
                        wxString::FromUTF8((warning ? warningCaption : caption)[language]),
                        wxOK | (warning ? wxICON_WARNING : wxICON_ERROR));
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

void QuorbelFrame::showNotRegular(const wxString& path, unsigned mode) {
    static const char* const folder[] = {"Nur gew\xc3\xb6hnliche Dateien werden ge\xc3\xb6" "ffnet; dies ist ein Ordner:",
                                         "Seuls les fichiers ordinaires sont ouverts ; ceci est un dossier :",
                                         "Only regular files are opened; this is a folder:"};
    static const char* const pipe[] = {"Nur gew\xc3\xb6hnliche Dateien werden ge\xc3\xb6" "ffnet; dies ist eine benannte Pipe:",
                                       "Seuls les fichiers ordinaires sont ouverts ; ceci est un tube nomm\xc3\xa9 :",
                                       "Only regular files are opened; this is a named pipe:"};
    static const char* const device[] = {"Nur gew\xc3\xb6hnliche Dateien werden ge\xc3\xb6" "ffnet; dies ist ein Ger\xc3\xa4t:",
                                         "Seuls les fichiers ordinaires sont ouverts ; ceci est un p\xc3\xa9riph\xc3\xa9rique :",
                                         "Only regular files are opened; this is a device:"};
    static const char* const other[] = {"Nur gew\xc3\xb6hnliche Dateien werden ge\xc3\xb6" "ffnet; dies ist keine:",
                                        "Seuls les fichiers ordinaires sont ouverts ; ceci n'en est pas un :",
                                        "Only regular files are opened; this is none:"};
    if (S_ISDIR(mode))
        showFileProblem(folder, path);
    else if (S_ISFIFO(mode))
        showFileProblem(pipe, path);
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        showFileProblem(device, path);
    else
        showFileProblem(other, path);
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
    const wxScopedCharBuffer nativePath = path.fn_str();
    // Only regular files are read: opening a named pipe waits for a writer
    // that may never come, a device may never end, a folder holds no bytes.
    // A name that cannot be looked up is left to the reader, which says why.
    struct stat status {};
    const bool statusKnown = stat(nativePath.data(), &status) == 0;
    if (statusKnown && !S_ISREG(status.st_mode)) {
        showNotRegular(path, status.st_mode);
        return;
    }
    FileStamp stamp;
    if (statusKnown)
        stamp = FileStamp{static_cast<unsigned long long>(status.st_dev),
                          static_cast<unsigned long long>(status.st_ino), static_cast<long long>(status.st_size),
                          static_cast<long long>(status.st_mtim.tv_sec), static_cast<long long>(status.st_mtim.tv_nsec)};
    // The second pass over a file that has not changed since the first would
    // read the same trace: it is shown again from the container that holds it.
    const bool sameAsShown = secondPass && statusKnown && myRead && fileWasLoaded && path == shownFile &&
                             stamp == shownFileStamp;

    // Each file is read into a container of its own, which replaces the
    // shown one only once it holds a trace: a file that gives none, or that
    // runs out of memory, leaves the window and the container as they were.
    try {
        std::unique_ptr<class read> previous;
        const bool anyShown = fileWasLoaded;
        if (!sameAsShown) {
            auto next = std::make_unique<class read>();
            next->wasLoaded = false;
            next->transformFile(nativePath.data());
            // The container is never loaded again: the file's bytes can go.
            next->releaseFileBytes();
            next->wasLoaded = true;
            switch (next->loadError) {
            case read::cannotOpen:
                // The file's bytes did not fit in memory.
                if (next->openError == ENOMEM) throw std::bad_alloc();
                showCannotOpen(path);
                return;
            case read::notATrace: showWrongFormat(path); return;
            case read::noTraceData: showNoTraceData(path); return;
            case read::loadOk: break;
            }
            previous = std::move(myRead);
            myRead = std::move(next);
        }
        try {
            // An unchanged file's second pass keeps the record the first
            // made from the same container: one record, not two at once.
            showTrace(fileName, sameAsShown && shownRead);
        } catch (const std::bad_alloc&) {
            // The new trace is half in the views: the one shown before goes
            // back (it fitted before, and the new one's arrays are gone).
            if (!sameAsShown) myRead = std::move(previous);
            fileWasLoaded = anyShown;
            restoreShownTrace();
            throw;
        }
    } catch (const std::bad_alloc&) {
        showOutOfMemory(path);
        return;
    }
    shownFile = path;
    shownFileStamp = stamp;
    wxFileName absolute(path);
    absolute.MakeAbsolute();
    shownFolder = absolute.GetPath();

    if (myRead->isAbi && abiGeladen == 0) {
        abiGeladen = 1;
        secondPass = true;
        LoadFileIntoRead(path);  // says so itself if the file is cut
        secondPass = false;
        return;
    }
    if (myRead->truncated) showFileCut(path);
}

void QuorbelFrame::showFileCut(const wxString& path) {
    static const char* const message[] = {
        "Die Datei ist abgeschnitten: Sie endet vor den Daten, die sie ank\xc3\xbcndigt. "
        "Gezeigt wird, was sie enth\xc3\xa4lt:",
        "Le fichier est tronqu\xc3\xa9 : il se termine avant les donn\xc3\xa9" "es qu'il annonce. "
        "Ce qu'il contient est affich\xc3\xa9 :",
        "The file is cut: it ends before the data it announces. What it holds is shown:"};
    showFileProblem(message, path, true);
}

void QuorbelFrame::restoreShownTrace() {
    try {
        if (myRead) {
            showTrace(shownFile.AfterLast('/'));
            return;
        }
    } catch (const std::bad_alloc&) {
    }
    // Nothing to go back to, or no memory for it either: no trace is shown.
    myRead.reset();
    printout.reset();
    fileWasLoaded = false;
    for (wxWindow* button : std::initializer_list<wxWindow*>{
             WxBitmapButtonSave, WxBitmapButtonPrint, WxBitmapButtonSearch, WxBitmapButtonPrimer})
        button->Disable();
}

void QuorbelFrame::showOutOfMemory(const wxString& path) {
    static const char* const message[] = {"Nicht genug Speicher f\xc3\xbcr die Datei:",
                                          "Pas assez de m\xc3\xa9moire pour le fichier :",
                                          "Not enough memory for the file:"};
    showFileProblem(message, path);
}

void QuorbelFrame::showRawTrace() {
    if (!WxScrolledWindow1 || !myRead || !shownRead) return;
    if (myRead->isScf) {
        for (wxWindow* control : std::initializer_list<wxWindow*>{
                 WxFileR, WxFileNameR, WxTextZoomR, WxRadioBut1R, WxRadioBut2R, WxRadioBut3R})
            control->Disable();
        // No raw data: the page names no file and shows nothing.
        showFileName(WxFileNameR, "-");
        WxScrolledWindowBases1->isScf();
        WxScrolledWindow1->isScf();
        WxScalaWindow->drawScala(false);
    } else if (myRead->isAbi) {
        showFileName(WxFileNameR, shownFileName);
        for (wxWindow* control : std::initializer_list<wxWindow*>{
                 WxFileR, WxFileNameR, WxTextZoomR, WxRadioBut1R, WxRadioBut2R, WxRadioBut3R})
            control->Enable();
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
}

void QuorbelFrame::showTrace(const wxString& fileName, bool recordCurrent) {
    createChromatogramPage();  // the page shows the trace in front
    WxStaticBitmapWelcome->Hide();
    if (!recordCurrent || !shownRead) shownRead = std::make_shared<const ShownRead>(shownReadOf(*myRead));

    shownFileName = fileName;
    if (myRead->isScf) {
        fileWasLoaded = true;
        PrintScf(textPanel);
    } else if (myRead->isAbi) {
        fileWasLoaded = true;
        PrintAbi(textPanel);
    }
    showRawTrace();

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

    WxRadioBut2C->SetValue(true);
    WxRadioBut2C->Enable();
    WxNoteBook1->SetSelection(1);
    // The keys of the chromatogram (arrows, Page Up/Down, End, Ctrl+G, ...)
    // work at once: the view of the page shown takes the keyboard after the
    // page switch (which may hand it to the tabs), and again once pending
    // focus changes have run (a closing file dialog gives the focus back to
    // where it was before).
    WxScrolledWindow2->SetFocus();
    CallAfter([this] {
        if (WxNoteBook1->GetSelection() == 1) WxScrolledWindow2->SetFocus();
    });

    printout->setValues(printSourceOf(shownRead), printLogo(), fileName);
    printout->setPageSetup(&pageSetupData);

    // The tool dialogs show the new read forward.
    toolBases = calledBases;
    toolReverse = false;
    if (WxSearchDialog) WxSearchDialog->setBases(calledBases);
    if (WxPrimerDialog) WxPrimerDialog->setBases(calledBases);
    alignShownRead();

    saveProposal = fileName.Contains(".") ? fileName.BeforeLast('.') : wxString();
    if (WxSaveFileDialog1) WxSaveFileDialog1->SetFilename(saveProposal);
}

void QuorbelFrame::clearText() {
    createInformationCells();
    for (wxStaticText* control :
         {labelCOMM, textCOMM, labelAVGB, textAVGB, labelNAME, textNAME, labelSPAC, textSPAC,
          labelSCNR, textSCNR, labelDYEP, textDYEP, labelMACH, textMACH, labelMTXF, textMTXF,
          labelMODL, textMODL, labelBCAL, textBCAL, labelCOLV, textCOLV, labelANAV, textANAV,
          labelSTRD, textSTRD, labelPRIM, textPRIM, labelSTOD, textSTOD, labelASPt, textASPt,
          labelGELN, textGELN, labelAEPt, textAEPt, labelLANE, textLANE, labelCont, textCont,
          labelQUAL, textQUAL, labelORDR, textORDR})
        showCellText(control, wxEmptyString);
}

void QuorbelFrame::printQuality() {
    createInformationCells();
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
    createInformationCells();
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
    for (const InfoRow& row : informationRows(*myRead)) {
        for (const Place& place : places)
            if (place.id == row.id) {
                place.label->SetLabelText(place.caption);
                showCellText(place.value, fromFileText(row.value));
            }
        if (row.id == InfoId::ChannelOrderGuessed) {
            // In the interface language: it is the viewer's own remark.
            static const char* const caption[] = {"Basenfolge", "Ordre des bases", "Base order"};
            static const char* const value[] = {"nicht in der Datei, gelesen als ", "absente du fichier, lue comme ",
                                                "not in the file, read as "};
            const int language = languageSelected >= 0 && languageSelected <= 1 ? languageSelected : 2;
            wxString order;
            for (const char letter : row.value) order += wxString(order.empty() ? "" : ", ") + letter;
            labelORDR->SetLabelText(wxString::FromUTF8(caption[language]));
            showCellText(textORDR, wxString::FromUTF8(value[language]) + order);
        }
    }
}

void QuorbelFrame::PrintScf(wxWindow*) {
    createInformationCells();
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
