// What the search and primer dialogs share: the read in both directions,
// the hits found in it, the processed trace view that marks them, the row
// of buttons and the end of a modal showing.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dynarray.h>
#include <wx/sizer.h>
#include <wx/string.h>

class ownTracesWindow;

class ownToolDialog : public wxDialog {
public:
    void toggleDirection();
    void setTraceWindow(ownTracesWindow* window);

    bool isReverse = false;
    int basenFunde = 0;
    int sequenzLaenge = 0;
    int aktuelleFundstelle = 0;
    bool ersteSuchAnfrage = true;
    wxArrayInt fundOrte;
    wxString basen;
    wxString basenReverse;
    ownTracesWindow* traceWindow = nullptr;

protected:
    ownToolDialog() = default;

    // The dialog window, keeping its command events from the parent.
    bool createBlockingEvents(wxWindow* parent, wxWindowID id, const wxString& caption,
                              const wxPoint& pos, const wxSize& size, long style);
    // Shows the read forward: stores it and its reverse complement.
    void storeBases(const wxString& basenKette);
    // Removes the mark from the view and ends the modal showing.
    void endShowing();
    // A vertical sizer sharing `row` equally with its neighbours, holding
    // one centred button.
    wxButton* addButtonColumn(wxBoxSizer* row, wxBoxSizer*& column, wxWindowID id,
                              const wxString& label);
};
