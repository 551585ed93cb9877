/*
 * Keeps the state that the derived dialogs work on and opens and ends their modal showing.
 * storeBases prepares both strands at once, so toggleDirection only flips a flag and leaves any
 * hits already found untouched.
 */
#include "tools/ownToolDialog.h"

#include "sequence/sequence.h"
#include "tools/toolsText.h"
#include "views/ownTracesWindow.h"

void ownToolDialog::toggleDirection() { isReverse = !isReverse; }

void ownToolDialog::setTraceWindow(ownTracesWindow* window) { traceWindow = window; }

bool ownToolDialog::createBlockingEvents(wxWindow* parent, wxWindowID id,
                                         const wxString& caption, const wxPoint& pos,
                                         const wxSize& size, long style) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    return wxDialog::Create(parent, id, caption, pos, size, style);
}

void ownToolDialog::storeBases(const wxString& basenKette) {
    // A new read starts forward, whatever direction the last one was left in.
    isReverse = false;
    basen = basenKette;
    basenReverse = toolsText::fromBytes(reverseComplementOf(toolsText::toBytes(basen)));
}

void ownToolDialog::endShowing() {
    // The view is reset before EndModal hands control back to the caller.
    if (traceWindow) traceWindow->stopSearchModus();
    EndModal(wxID_CANCEL);
}

// Returns the button and hands the new sizer back through `column`.
wxButton* ownToolDialog::addButtonColumn(wxBoxSizer* row, wxBoxSizer*& column, wxWindowID id,
                                         const wxString& label) {
    column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    auto* button = new wxButton(this, id, label);
    column->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return button;
}
