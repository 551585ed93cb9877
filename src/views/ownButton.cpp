/*
 * Swaps the label bitmap as the pointer enters and leaves, using the two bitmaps kept by the
 * constructor.
 */
#include "views/ownButton.h"

#include <wx/cursor.h>

wxBEGIN_EVENT_TABLE(ownButton, wxBitmapButton)
    EVT_ENTER_WINDOW(ownButton::onEnter)
    EVT_LEAVE_WINDOW(ownButton::onLeave)
wxEND_EVENT_TABLE()

ownButton::ownButton(wxWindow* parent, int id, const wxBitmap& bitmap, const wxBitmap& selBitmap_,
                     const wxPoint& pos, const wxSize& size, long style,
                     const wxValidator& validator, const wxString& name, wxWindow* panel_)
    : wxBitmapButton(parent, id, bitmap, pos, size, style, validator, name),
      norBitmap(bitmap),
      selBitmap(selBitmap_),
      papa(parent),
      panel(panel_) {
    SetCursor(wxCursor(wxCURSOR_HAND));
}

void ownButton::onEnter(wxMouseEvent& event) {
    // Without a valid highlight bitmap the normal picture simply stays.
    if (selBitmap.IsOk()) SetBitmapLabel(selBitmap);
    // The panel is optional and null by default; when given, it is repainted, background included.
    if (panel) panel->Refresh(true);
}

void ownButton::onLeave(wxMouseEvent& event) {
    if (norBitmap.IsOk()) SetBitmapLabel(norBitmap);
}
