// The main window's commands: open, drop, zoom, reverse complement, the
// search and primer tools, close.
#include <wx/display.h>

#include <algorithm>

#include "formats/read.h"
#include "frame/QuorbelFrame.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownTracesWindow.h"

void QuorbelFrame::WxBitmapButtonOpenClick(wxCommandEvent&) {
    abiGeladen = 0;
    // GTK's chooser starts in its list of recent files whenever it is shown
    // without being told a folder: told, it opens where it was used last.
    const wxString lastFolder = WxOpenFileDialog1->GetDirectory();
    if (!lastFolder.empty()) WxOpenFileDialog1->SetDirectory(lastFolder);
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
    wxWindow* const locked[] = {frame.WxRadioBut1C, frame.WxRadioBut2C, frame.WxRadioBut3C,
                                frame.WxCheckBox1C};
    for (wxWindow* control : locked) control->Disable();
    frame.WxNoteBook1->SetSelection(1);
    dialog->restartDialog();
    placeBesideWindow(frame, *dialog);
    if (dialog->ShowModal() == wxID_CANCEL)
        for (wxWindow* control : locked) control->Enable();
    frame.WxScrolledWindow2->Refresh();
}

}  // namespace

void QuorbelFrame::WxBitmapButtonSearchClick(wxCommandEvent&) { runToolDialog(*this, WxSearchDialog); }

void QuorbelFrame::WxBitmapButtonPrimerClick(wxCommandEvent&) { runToolDialog(*this, WxPrimerDialog); }

void QuorbelFrame::QuorbelFrameClose(wxCloseEvent&) { Destroy(); }
