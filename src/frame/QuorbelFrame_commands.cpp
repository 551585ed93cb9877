// The main window's commands: open, drop, zoom, reverse complement, save,
// print and its preview, the search and primer tools, the keyboard, close.
#include <wx/cmndata.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/exportForm.h"
#include "formats/atomicFile.h"
#include "formats/read.h"
#include "frame/QuorbelFrame.h"
#include "print/dialogPreview.h"
#include "print/myPrintout.h"
#include "print/printExport.h"
#include "print/viewExport.h"
#include "settings/configFile.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

void QuorbelFrame::WxBitmapButtonOpenClick(wxCommandEvent&) {
    abiGeladen = 0;
    wxFileDialog* dialog = openFileDialog();
    // GTK's chooser starts in its list of recent files whenever it is shown
    // without being told a folder. Told, it opens in the folder of the file
    // shown (however it came: the command line, a drop, this dialog), else
    // where it was used last.
    const wxString folder = shownFolder.empty() ? dialog->GetDirectory() : shownFolder;
    if (!folder.empty()) dialog->SetDirectory(folder);
    const bool chosen = dialog->ShowModal() == wxID_OK;
    unhighlight(WxBitmapButtonOpen);
    if (chosen) LoadFileIntoRead(dialog->GetPath());
}

void QuorbelFrame::WxFileDropped(wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() < 1) return;
    const wxString path = event.GetFiles()[0];
    const wxString extension = path.AfterLast('.').Upper();
    // The extensions the open dialog lists; .fsa holds ABIF too.
    if (extension == "SCF" || extension == "AB1" || extension == "ABI" || extension == "FSA")
        LoadFileIntoRead(path);
    else
        showWrongFormat(path);
}

void QuorbelFrame::WxRadioButtonClicked(wxCommandEvent& event) {
    switch (event.GetId()) {
        case ID_WXRADIOBUT1C: WxScrolledWindow2->scaleTrace(1, 4); break;
        case ID_WXRADIOBUT2C: WxScrolledWindow2->scaleTrace(2, 4); break;
        case ID_WXRADIOBUT3C: WxScrolledWindow2->scaleTrace(3, 4); break;
        case ID_WXRADIOBUT1R: WxScrolledWindow1->scaleTrace(1, 7); break;
        case ID_WXRADIOBUT2R: WxScrolledWindow1->scaleTrace(2, 7); break;
        case ID_WXRADIOBUT3R: WxScrolledWindow1->scaleTrace(3, 7); break;
        default: break;
    }
}

// Follows the clicks, not the box's state: loading a trace clears the box
// and resets the view and both dialogs to the reading direction.
void QuorbelFrame::WxCheckBoxClicked(wxCommandEvent&) {
    WxScrolledWindow2->reverseComplement();
    toolReverse = !toolReverse;
    if (WxSearchDialog) WxSearchDialog->toggleDirection();
    if (WxPrimerDialog) WxPrimerDialog->toggleDirection();
}

void QuorbelFrame::WxCheckBoxQualityClicked(wxCommandEvent&) {
    qualityWanted = WxCheckBoxQualityC->GetValue();
    WxScrolledWindowBases2->showQuality(qualityWanted && WxScrolledWindowBases2->hasQualities());
}

namespace {

// A button that brought up a modal dialog never hears the pointer leave
// (the dialog holds it): it shows its normal picture again when the dialog
// is gone, unless the pointer is back on it.
}  // namespace

void unhighlight(ownButton* button) {
    wxPoint pointer;
    if (wxFindWindowAtPointer(pointer) == button) return;
    if (button->norBitmap.IsOk()) button->SetBitmapLabel(button->norBitmap);
}

namespace {

// Places a tool dialog where it leaves the chromatogram view free, so that
// the hits it scrolls to stay in sight: below the main window when the
// screen has room for it there, else above it, else at the screen's bottom
// edge. Centred on the main window across, within the screen.
void placeBesideWindow(wxWindow& frame, wxWindow& dialog) {
    const int display = wxDisplay::GetFromWindow(&frame);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    const wxRect window = frame.GetScreenRect();
    const wxSize size = dialog.GetSize();
    int x = window.x + (window.width - size.x) / 2;
    x = std::max(screen.x, std::min(x, screen.GetRight() + 1 - size.x));
    int y;
    if (window.GetBottom() + 1 + size.y <= screen.GetBottom() + 1)
        y = window.GetBottom() + 1;
    else if (window.y - size.y >= screen.y)
        y = window.y - size.y;
    else
        y = screen.GetBottom() + 1 - size.y;
    dialog.Move(x, y);
}

// Shows a tool dialog beside the chromatogram page; the zoom and the
// direction stay fixed while it marks hits in the view.
template <typename Dialog>
void runToolDialog(QuorbelFrame& frame, Dialog* dialog) {
    frame.WxNoteBook1->SetSelection(1);
    wxWindow* const locked[] = {frame.WxRadioBut1C, frame.WxRadioBut2C, frame.WxRadioBut3C,
                                frame.WxCheckBox1C};
    for (wxWindow* control : locked) control->Disable();
    // The quality box is off for reads without values; it gets back the
    // state it had, not simply "enabled".
    const bool qualityEnabled = frame.WxCheckBoxQualityC->IsEnabled();
    frame.WxCheckBoxQualityC->Disable();
    dialog->restartDialog();
    placeBesideWindow(frame, *dialog);
    if (dialog->ShowModal() == wxID_CANCEL) {
        for (wxWindow* control : locked) control->Enable();
        frame.WxCheckBoxQualityC->Enable(qualityEnabled);
    }
    frame.WxScrolledWindow2->Refresh();
}

}  // namespace

void QuorbelFrame::WxBitmapButtonSearchClick(wxCommandEvent&) {
    runToolDialog(*this, searchDialog());
    unhighlight(WxBitmapButtonSearch);
}

void QuorbelFrame::WxBitmapButtonPrimerClick(wxCommandEvent&) {
    runToolDialog(*this, primerDialog());
    unhighlight(WxBitmapButtonPrimer);
}

void QuorbelFrame::QuorbelFrameClose(wxCloseEvent&) {
    keepGeometry();
    Destroy();
}

namespace {

// What a save can write, in the order of the save dialog's filters. The
// extension chooses the writer (compared ignoring case); a name typed
// without one gets the first extension of the selected filter.
enum class SaveKind { Scf, Fasta, Fastq, Pdf, Png, Svg };
struct SaveFormat {
    SaveKind kind;
    const char* filter;                   // the dialog's text and patterns
    std::vector<const char*> extensions;  // lower case, without the dot; the first is appended
    // FASTA and FASTQ: only the clear range's bases, and mixed bases as
    // their IUPAC codes. These forms are chosen by their filter; a name's
    // extension alone gives the plain one.
    bool trim = false;
    bool mixed = false;
};
const SaveFormat saveFormats[] = {
    {SaveKind::Scf, "SCF Version 2.0 (*.scf)|*.scf", {"scf"}},
    {SaveKind::Fasta, "FASTA Format (*.fas)|*.fas;*.fasta;*.fa;*.fna", {"fas", "fasta", "fa", "fna"}},
    {SaveKind::Fastq, "FASTQ (*.fastq)|*.fastq;*.fq", {"fastq", "fq"}},
    {SaveKind::Pdf, "PDF printout (*.pdf)|*.pdf", {"pdf"}},
    {SaveKind::Png, "PNG image (*.png)|*.png", {"png"}},
    {SaveKind::Svg, "SVG image (*.svg)|*.svg", {"svg"}},
    {SaveKind::Fasta, "FASTA, clear range (*.fas)|*.fas;*.fasta;*.fa;*.fna",
     {"fas", "fasta", "fa", "fna"}, true, false},
    {SaveKind::Fasta, "FASTA, mixed bases as IUPAC codes (*.fas)|*.fas;*.fasta;*.fa;*.fna",
     {"fas", "fasta", "fa", "fna"}, false, true},
    {SaveKind::Fasta, "FASTA, clear range with mixed bases (*.fas)|*.fas;*.fasta;*.fa;*.fna",
     {"fas", "fasta", "fa", "fna"}, true, true},
    {SaveKind::Fastq, "FASTQ, clear range (*.fastq)|*.fastq;*.fq", {"fastq", "fq"}, true, false},
    {SaveKind::Fastq, "FASTQ, mixed bases as IUPAC codes (*.fastq)|*.fastq;*.fq",
     {"fastq", "fq"}, false, true},
    {SaveKind::Fastq, "FASTQ, clear range with mixed bases (*.fastq)|*.fastq;*.fq",
     {"fastq", "fq"}, true, true},
};

// Writes the processed read as FASTA (mode 1) or FASTQ (mode 3) in the
// form asked for: the record takes the form's arrays for the write and
// gets its own back afterwards (the form never touches the blocks it
// shares with the reader and the views).
bool writeInForm(class read& container, int mode, const analysis::ExportForm& form,
                 const char* path) {
    if (form.plain()) return container.writeFile(mode, path);
    const Read kept = container.calcRead;
    analysis::applyExportForm(container.calcRead, form);
    const bool written = container.writeFile(mode, path);
    container.calcRead = kept;
    return written;
}

// Why the container's last write failed, for the message.
std::string writeFailure(const class read& container) {
    return saveErrorText(container.writeError);
}

// The format of a name's extension: the selected filter's when it has
// that extension, else the first that has it.
const SaveFormat* saveFormatFor(const wxString& extension, int selected) {
    if (selected >= 0 && selected < static_cast<int>(WXSIZEOF(saveFormats)))
        for (const char* known : saveFormats[selected].extensions)
            if (extension.Lower() == known) return &saveFormats[selected];
    for (const SaveFormat& format : saveFormats)
        for (const char* known : format.extensions)
            if (extension.Lower() == known) return &format;
    return nullptr;
}

// The paper of the run's page set-up: Letter where it says so, A4 for
// every other paper.
PrintPaper paperOf(const wxPageSetupDialogData& setup) {
    return setup.GetPrintData().GetPaperId() == wxPAPER_LETTER ? PrintPaper::Letter : PrintPaper::A4;
}

PrintMargins marginsOf(const wxPageSetupDialogData& setup) {
    PrintMargins margins;
    margins.left = setup.GetMarginTopLeft().x;
    margins.top = setup.GetMarginTopLeft().y;
    margins.right = setup.GetMarginBottomRight().x;
    margins.bottom = setup.GetMarginBottomRight().y;
    return margins;
}

}  // namespace

wxString QuorbelFrame::saveFileFilter() {
    wxString filter;
    for (const SaveFormat& format : saveFormats) {
        if (!filter.empty()) filter += "|";
        filter += format.filter;
    }
    return filter;
}

void QuorbelFrame::WxBitmapButtonSaveClick(wxCommandEvent&) {
    wxFileDialog* dialog = saveFileDialog();
    // It starts where the last save went, else in the shown file's folder.
    const wxString folder = lastSaveFolder.empty() ? shownFolder : lastSaveFolder;
    if (!folder.empty()) dialog->SetDirectory(folder);
    const bool chosen = dialog->ShowModal() == wxID_OK;
    unhighlight(WxBitmapButtonSave);
    if (!chosen) return;
    wxString path = dialog->GetPath();
    lastSaveFolder = wxPathOnly(path);
    if (path.empty() || !myRead) return;
    // GTK's dialog appends the selected filter's extension to a name typed
    // without one; a name that still has none gets it here.
    if (!path.AfterLast('/').Contains(".")) {
        const int index = dialog->GetFilterIndex();
        if (index >= 0 && index < static_cast<int>(WXSIZEOF(saveFormats)))
            path += wxString(".") + saveFormats[index].extensions.front();
    }
    const wxString name = path.AfterLast('/');
    const SaveFormat* format =
        name.Contains(".") ? saveFormatFor(name.AfterLast('.'), WxSaveFileDialog1->GetFilterIndex())
                           : nullptr;
    if (!format) {
        wxString endings;
        std::vector<wxString> listed;  // the trimmed and mixed forms repeat extensions
        for (const SaveFormat& f : saveFormats)
            for (const char* known : f.extensions) {
                if (std::find(listed.begin(), listed.end(), known) != listed.end()) continue;
                listed.push_back(known);
                endings += wxString(endings.empty() ? "" : ", ") + "." + known;
            }
        const char* const texts[3] = {
            "Nicht gespeichert. Der Dateiname muss auf eine dieser Endungen enden:",
            "Non enregistr\xc3\xa9. Le nom du fichier doit finir par l'une de ces extensions :",
            "Not saved. The file name must end in one of these extensions:"};
        showFileProblem(texts, endings + "\n" + name);
        return;
    }

    const wxScopedCharBuffer nativePath = path.fn_str();
    bool saved = false;
    std::string reason;
    switch (format->kind) {
        case SaveKind::Scf:
            saved = myRead->writeFile(2, nativePath.data());
            reason = saved ? "" : writeFailure(*myRead);
            break;
        case SaveKind::Fasta:
        case SaveKind::Fastq: {
            analysis::ExportForm form;
            form.trim = format->trim;
            form.mixed = format->mixed;
            form.cutoff = trimCutoff;
            form.ratio = mixedRatio;
            if (form.trim && readFigures.clear.empty()) {
                // Nothing to write; an existing file stays as it is.
                const char* const texts[3] = {
                    "Nicht gespeichert: der Read hat keinen Klarbereich (keine Qualit\xc3\xa4tswerte "
                    "oder keine Base \xc3\xbc" "ber der Schwelle).",
                    "Non enregistr\xc3\xa9 : la lecture n'a pas de zone nette (pas de valeurs de "
                    "qualit\xc3\xa9 ou aucune base au-dessus du seuil).",
                    "Not saved: the read has no clear range (no quality values, or no base above "
                    "the cutoff)."};
                showFileProblem(texts, path);
                return;
            }
            saved = writeInForm(*myRead, format->kind == SaveKind::Fasta ? 1 : 3, form,
                                nativePath.data());
            reason = saved ? "" : writeFailure(*myRead);
            break;
        }
        case SaveKind::Pdf:
            if (printout) {
                setPrintColours();
                saved = writePrintPdf(printout->pagePicture(), paperOf(pageSetupData),
                                      marginsOf(pageSetupData), nativePath.data(), reason);
            }
            break;
        case SaveKind::Png:
        case SaveKind::Svg:
            // The chromatogram as it is shown: zoom, scroll and mark.
            saved = writeViewImage(*WxScrolledWindow2, WxScrolledWindow2->visibleArea(),
                                   format->kind == SaveKind::Png ? ViewImageFormat::Png : ViewImageFormat::Svg,
                                   nativePath.data(), reason);
            break;
    }
    if (!saved) {
        const char* const texts[3] = {"Die Datei konnte nicht geschrieben werden:",
                                      "Impossible d'\xc3\xa9" "crire le fichier :",
                                      "The file could not be written:"};
        showFileProblem(texts, reason.empty() ? path : path + "\n" + wxString::FromUTF8(reason.c_str()));
    }
}

void QuorbelFrame::setPrintColours() {
    // Read at every print, so a hand-edited file counts at once; names the
    // colour database does not know fall back in the printout.
    const std::array<std::string, configFile::channelCount> colours =
        configFile::printColours(std::string(appPath.fn_str()));
    printout->setColours(wxString::FromUTF8(colours[0].c_str()), wxString::FromUTF8(colours[1].c_str()),
                         wxString::FromUTF8(colours[2].c_str()), wxString::FromUTF8(colours[3].c_str()),
                         wxString::FromUTF8(colours[4].c_str()));
    printout->setLanguage(languageSelected);
    printout->setPageSetup(&pageSetupData);
}

QuorbelFrame::PrintOutcome QuorbelFrame::printThroughDialog(myPrintout& pages, wxPrintDialogData& settings,
                                                            wxString& problem) {
    wxPrinter printer(&settings);
    bool printed = false;
    // What the printing framework says of a failure comes into the one box
    // that reports it, not into a box of its own.
    wxLogBuffer said;
    wxLog* const shown = wxLog::SetActiveTarget(&said);
    // The dialog's Preview button opens our preview of the same pages.
    const bool previewPressed = runNotingDialogPreview([&] { printed = printer.Print(this, &pages, true); });
    wxLog::SetActiveTarget(shown);
    problem = said.GetBuffer().Strip(wxString::both);
    // The printer holds what the dialog chose: the printer, a file and its
    // name, the pages, the copies.
    settings = printer.GetPrintDialogData();
    if (previewPressed) {
        WxPrintPreview();
        return PrintOutcome::Cancelled;
    }
    if (printed) return PrintOutcome::Printed;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? PrintOutcome::Cancelled : PrintOutcome::Failed;
}

void QuorbelFrame::WxBitmapButtonPrintClick(wxCommandEvent&) {
    if (!printout) return;
    setPrintColours();
    wxPrintDialogData settings(pageSetupData.GetPrintData());
    wxString problem;
    const PrintOutcome outcome =
        printRunner ? printRunner(*printout, settings) : printThroughDialog(*printout, settings, problem);
    // Kept for the run: the next print dialog starts where this one ended.
    pageSetupData.SetPrintData(settings.GetPrintData());
    if (outcome == PrintOutcome::Failed) {
        const char* const texts[3] = {"Das Chromatogramm konnte nicht gedruckt werden:",
                                      "Impossible d'imprimer le chromatogramme :",
                                      "The chromatogram could not be printed:"};
        showFileProblem(texts, problem.empty() ? printout->fileName : printout->fileName + "\n" + problem);
    }
    Refresh();
}

wxPrintPreview* QuorbelFrame::WxPrintPreview() {
    if (!printout) return nullptr;
    setPrintColours();
    // The preview owns both printouts: one to show, one for its print
    // button; both use the run's print settings and page set-up.
    wxPrintDialogData settings(pageSetupData.GetPrintData());
    auto* preview = new wxPrintPreview(printout->duplicate().release(),
                                       printout->duplicate().release(), &settings);
    if (!preview->IsOk()) {
        delete preview;
        const char* const texts[3] = {"Die Druckvorschau kann nicht gezeigt werden.",
                                      "L'aper\xc3\xa7u avant impression ne peut pas \xc3\xaatre affich\xc3\xa9.",
                                      "The print preview cannot be shown."};
        showFileProblem(texts, printout->fileName);
        return nullptr;
    }
    auto* window = new wxPreviewFrame(preview, this, "LumtraViewer - " + printout->fileName,
                                      wxDefaultPosition, wxSize(900, 1000));
    window->Initialize();
    window->Show();
    return preview;
}

void QuorbelFrame::WxShortcut(wxCommandEvent& event) {
    switch (event.GetId()) {
        case ID_WXBITMAPBUTTONOPEN:
            if (WxBitmapButtonOpen->IsEnabled()) WxBitmapButtonOpenClick(event);
            break;
        case ID_WXBITMAPBUTTONSAVE:
            if (WxBitmapButtonSave->IsEnabled()) WxBitmapButtonSaveClick(event);
            break;
        case ID_WXBITMAPBUTTONPRINT:
            if (WxBitmapButtonPrint->IsEnabled()) WxBitmapButtonPrintClick(event);
            break;
        case wxID_PREVIEW:
            if (WxBitmapButtonPrint->IsEnabled()) WxPrintPreview();
            break;
        case ID_WXBITMAPBUTTONSEARCH:
            if (WxBitmapButtonSearch->IsEnabled()) WxBitmapButtonSearchClick(event);
            break;
        case wxID_EXIT: Close(); break;
        default: break;
    }
}
