// The main window's commands: open, drop, zoom, reverse complement, the
// search and primer tools, close.
#include "formats/read.h"
#include "frame/QuorbelFrame.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

void QuorbelFrame::WxBitmapButtonOpenClick(wxCommandEvent&) {
    abiGeladen = 0;
    if (WxOpenFileDialog1->ShowModal() == wxID_OK) LoadFileIntoRead(WxOpenFileDialog1->GetPath());
}

void QuorbelFrame::WxFileDropped(wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() < 1) return;
    const wxString path = event.GetFiles()[0];
    const wxString extension = path.AfterLast('.').Upper();
    if (extension == "SCF" || extension == "AB1" || extension == "ABI")
        LoadFileIntoRead(path);
    else
        WxFileError->ShowModal();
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
    WxSearchDialog->toggleDirection();
    WxPrimerDialog->toggleDirection();
}

void QuorbelFrame::WxCheckBoxQualityClicked(wxCommandEvent&) {
    qualityWanted = WxCheckBoxQualityC->GetValue();
    WxScrolledWindowBases2->showQuality(qualityWanted && WxScrolledWindowBases2->hasQualities());
}

namespace {

// Shows a tool dialog over the chromatogram page; the zoom and the
// direction stay fixed while it marks hits in the view.
template <typename Dialog>
void runToolDialog(QuorbelFrame& frame, Dialog* dialog) {
    wxWindow* const locked[] = {frame.WxRadioBut1C, frame.WxRadioBut2C, frame.WxRadioBut3C,
                                frame.WxCheckBox1C};
    for (wxWindow* control : locked) control->Disable();
    frame.WxNoteBook1->SetSelection(1);
    dialog->restartDialog();
    if (dialog->ShowModal() == wxID_CANCEL)
        for (wxWindow* control : locked) control->Enable();
    frame.WxScrolledWindow2->Refresh();
}

}  // namespace

void QuorbelFrame::WxBitmapButtonSearchClick(wxCommandEvent&) { runToolDialog(*this, WxSearchDialog); }

void QuorbelFrame::WxBitmapButtonPrimerClick(wxCommandEvent&) { runToolDialog(*this, WxPrimerDialog); }

void QuorbelFrame::QuorbelFrameClose(wxCloseEvent&) {
    keepGeometry();
    Destroy();
}
