// A bitmap button that shows a highlighted picture while the pointer is over
// it, with a hand pointer.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/validate.h>

class ownButton : public wxBitmapButton {
public:
    ownButton(wxWindow* parent, int id, const wxBitmap& bitmap, const wxBitmap& selBitmap,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0, const wxValidator& validator = wxDefaultValidator,
              const wxString& name = wxButtonNameStr, wxWindow* panel = nullptr);

    wxBitmap norBitmap;
    wxBitmap selBitmap;
    wxWindow* papa = nullptr;
    wxWindow* panel = nullptr;

private:
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    wxDECLARE_EVENT_TABLE();
};
