// The modal dialog that finds sequencing primers in the called sequence,
// shows one at a time with its direction and position, marks it in the
// processed trace view and can show its reverse complement.
#pragma once

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "tools/ownToolDialog.h"

class WxMyPrimerDialog : public ownToolDialog {
    wxDECLARE_DYNAMIC_CLASS(WxMyPrimerDialog);
    wxDECLARE_EVENT_TABLE();

public:
    WxMyPrimerDialog();
    WxMyPrimerDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                     const wxString& caption = "Primer design",
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(800, 300),
                     long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxString& caption = "Primer design", const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(800, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    void CreateControls();

    void setBases(wxString basenKette);
    void setLanguage(int sprache);
    void restartDialog();
    bool checkIfPrimer(wxString prim, int primLen);

    // Handlers (bound in the event table).
    void onSpinLengthUpdated(wxSpinEvent& event);
    void onSpinLengthInputUpdated(wxCommandEvent& event);
    void onSpinStartUpdatedArrows(wxSpinEvent& event);
    void onSpinStartUpdatedInput(wxCommandEvent& event);
    void onRevCompSwitch(wxCommandEvent& event);
    void scrollToPrev(wxCommandEvent& event);
    void scrollToNext(wxCommandEvent& event);
    void ownOnCancel(wxCommandEvent& event);
    void ownOnCancel2(wxCloseEvent& event);
    void onCheck(wxCommandEvent& event);

    // isReverse, basenFunde, sequenzLaenge, aktuelleFundstelle,
    // ersteSuchAnfrage, fundOrte, basen, basenReverse and traceWindow come
    // from ownToolDialog.
    bool searchRevComp = false;
    int basenAnzahl = 0;
    int aktuelleSprache = 2;
    wxArrayString primer;
    wxString fund;

    WxMyPrimerDialog* itemDialog1 = nullptr;
    wxBoxSizer* itemBoxSizer2 = nullptr;
    wxStaticBox* itemStaticBoxSizer3Static = nullptr;
    wxStaticBoxSizer* itemStaticBoxSizer3 = nullptr;
    wxStaticText* itemStaticText4 = nullptr;
    wxBoxSizer* itemBoxSizer5 = nullptr;
    wxStaticText* itemStaticText6 = nullptr;
    wxSpinCtrl* itemSpinCtrl7 = nullptr;
    wxStaticText* itemStaticText8 = nullptr;
    wxSpinCtrl* itemSpinCtrl9 = nullptr;
    wxBoxSizer* itemBoxSizer8 = nullptr;
    wxStaticText* itemStaticText9 = nullptr;
    wxTextCtrl* itemTextCtrl10 = nullptr;
    wxBoxSizer* itemBoxSizer11 = nullptr;
    wxButton* itemButton12 = nullptr;
    wxBoxSizer* itemBoxSizer13 = nullptr;
    wxStaticText* itemStaticText14 = nullptr;
    wxStaticText* itemStaticText15 = nullptr;
    wxStaticText* itemStaticText16 = nullptr;
    wxStaticText* itemStaticText17 = nullptr;
    // G+C share and melting temperature of the primer in the field.
    wxStaticText* primerFacts = nullptr;
    wxBoxSizer* itemBoxSizer18 = nullptr;
    wxBoxSizer* itemBoxSizer19 = nullptr;
    wxButton* itemButton20 = nullptr;
    wxBoxSizer* itemBoxSizer21 = nullptr;
    wxButton* itemButton22 = nullptr;
    wxBoxSizer* itemBoxSizer23 = nullptr;
    wxButton* itemButton24 = nullptr;

private:
    // The label, field, button and texts that describe the shown primer.
    void enableResultControls(bool enable);
    // Drops the shown primer after a change of length or start position.
    void discardResult();
    // The start position is never above the control's maximum.
    void clampStartPosition();
    // The forward primer is shown again: the arrow points along the strand.
    void showForwardStrand();
    // Shows found primer number `index` (0-based) and marks it in the view.
    void showPrimer(int index);
    // Puts `prim` into the field and its G+C share and Tm beside it.
    void showPrimerText(const wxString& prim);
    // The G+C and Tm line for the text `prim`; blank unless it is bases.
    void showPrimerFacts(const wxString& prim);
};
