// The settings dialog: the colours of the four bases and of N, the
// background of the trace views and the interface language, each letter
// previewed in its colour on the chosen background. The main window fills
// it with changeInitValues, shows it and reads the public members on OK.
#pragma once

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstddef>

constexpr long WxMyConfigDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;

class WxMyConfigDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(WxMyConfigDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_ITEMCHOICE6 = 10001,  // G
        ID_ITEMCHOICE9 = 10002,  // A
        ID_ITEMCHOICE12 = 10003,  // T
        ID_ITEMCHOICE15 = 10004,  // C
        ID_ITEMCHOICE18 = 10005,  // N
        ID_ITEMCHOICE24 = 10006,  // background
        ID_GERMAN = 10011,
        ID_FRENCH = 10012,
        ID_ENGLISH = 10013,
    };

    WxMyConfigDialog();
    WxMyConfigDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& caption = "Options",
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                     long style = WxMyConfigDialogStyle);

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& caption = "Options",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                long style = WxMyConfigDialogStyle);
    void CreateControls();

    // Checks the names (names outside their lists become the defaults) and
    // shows them; a language outside 0..2 is kept but selects no button.
    void changeInitValues(wxString G, wxString A, wxString T, wxString C, wxString N,
                          wxString back, int sprache);

    // Handlers (bound in the event table).
    void changeTextColours(wxCommandEvent& event);
    void changeTextLanguage(wxCommandEvent& event);

    static wxBitmap _wxGetBitmapFromMemory(const unsigned char* data, std::size_t length);

    wxString colorG = "black";
    wxString colorA = "green";
    wxString colorT = "red";
    wxString colorC = "blue";
    wxString colorN = "light grey";
    wxString colorBack = "white";
    int languageSelected = 2;

    WxMyConfigDialog* itemDialog1 = nullptr;
    wxBoxSizer* itemBoxSizer2 = nullptr;
    wxStaticBox* itemStaticBoxSizer3Static = nullptr;
    wxStaticBoxSizer* itemStaticBoxSizer3 = nullptr;
    wxBoxSizer* itemBoxSizer4 = nullptr;
    wxBoxSizer* itemBoxSizer7 = nullptr;
    wxBoxSizer* itemBoxSizer10 = nullptr;
    wxBoxSizer* itemBoxSizer13 = nullptr;
    wxBoxSizer* itemBoxSizer16 = nullptr;
    wxStaticText* itemStaticText5 = nullptr;  // the letters G, A, T, C, N
    wxStaticText* itemStaticText8 = nullptr;
    wxStaticText* itemStaticText11 = nullptr;
    wxStaticText* itemStaticText14 = nullptr;
    wxStaticText* itemStaticText17 = nullptr;
    wxChoice* itemChoice6 = nullptr;  // their colours
    wxChoice* itemChoice9 = nullptr;
    wxChoice* itemChoice12 = nullptr;
    wxChoice* itemChoice15 = nullptr;
    wxChoice* itemChoice18 = nullptr;
    wxStaticBox* itemStaticBoxSizer19Static = nullptr;
    wxStaticBoxSizer* itemStaticBoxSizer19 = nullptr;
    wxBoxSizer* itemBoxSizer20 = nullptr;
    wxBoxSizer* itemBoxSizer21 = nullptr;
    wxBoxSizer* itemBoxSizer22 = nullptr;
    wxRadioButton* german = nullptr;
    wxRadioButton* french = nullptr;
    wxRadioButton* english = nullptr;
    wxStaticBitmap* germanBit = nullptr;
    wxStaticBitmap* frenchBit = nullptr;
    wxStaticBitmap* englishBit = nullptr;
    // Each language named beside its flag, in that language.
    wxStaticText* germanName = nullptr;
    wxStaticText* frenchName = nullptr;
    wxStaticText* englishName = nullptr;
    wxButton* itemButton19 = nullptr;
    wxButton* itemButton20 = nullptr;
    wxStaticBox* itemStaticBoxSizer23Static = nullptr;
    wxStaticBoxSizer* itemStaticBoxSizer23 = nullptr;
    wxChoice* itemChoice24 = nullptr;

private:
    // At least the size asked for at creation, and as large as the
    // controls need.
    void fitAtLeastRequested();
    wxSize requestedSize;
    // Puts the three group labels into language 0, 1 or 2.
    void setGroupLabels(int sprache);
    // GTK keeps one button of a radio group on; this hidden one is on while
    // no language is chosen.
    wxRadioButton* noLanguage = nullptr;
};
