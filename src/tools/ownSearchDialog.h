// The modal dialog that searches the called sequence for a base string and
// steps through the hits, marking each one in the processed trace view.
#pragma once

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "tools/ownToolDialog.h"

class WxMySearchDialog : public ownToolDialog {
    wxDECLARE_DYNAMIC_CLASS(WxMySearchDialog);
    wxDECLARE_EVENT_TABLE();

public:
    WxMySearchDialog();
    WxMySearchDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                     const wxString& caption = "Sequence search",
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(800, 300),
                     long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxString& caption = "Sequence search", const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(800, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void CreateControls();

    void setBases(wxString basenKette);
    void setLanguage(int sprache);
    void restartDialog();

    // Handlers (bound in the event table).
    void textChanged(wxCommandEvent& event);
    void textEnterInput(wxCommandEvent& event);
    void scrollToPrev(wxCommandEvent& event);
    void scrollToNext(wxCommandEvent& event);
    void ownOnCancel(wxCommandEvent& event);
    void ownOnCancel2(wxCloseEvent& event);
    void onSearch(wxCommandEvent& event);

    // isReverse, basenFunde, sequenzLaenge, aktuelleFundstelle,
    // ersteSuchAnfrage, fundOrte, basen, basenReverse and traceWindow come
    // from ownToolDialog.

    WxMySearchDialog* itemDialog1 = nullptr;
    wxBoxSizer* itemBoxSizer2 = nullptr;
    wxBoxSizer* itemBoxSizer3 = nullptr;
    wxStaticBox* itemStaticBoxSizer4Static = nullptr;
    wxStaticBoxSizer* itemStaticBoxSizer4 = nullptr;
    wxBoxSizer* itemBoxSizer5 = nullptr;
    wxStaticText* itemStaticText6 = nullptr;
    wxTextCtrl* itemTextCtrl7 = nullptr;
    wxBoxSizer* itemBoxSizer28 = nullptr;
    wxBoxSizer* itemBoxSizer29 = nullptr;
    wxButton* itemButton30 = nullptr;
    wxBoxSizer* itemBoxSizer31 = nullptr;
    wxButton* itemButton32 = nullptr;
    wxBoxSizer* itemBoxSizer33 = nullptr;
    wxButton* itemButton34 = nullptr;

private:
    void fitToControls();
    // Moves to hit number `aktuelleFundstelle` (1-based) in the view.
    void showCurrentHit();
};
