// The small modal dialog that sets the read analysis: the cutoff of the
// clear range (0.001 to 0.5) and the ratio of mixed bases (0.05 to 0.95).
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

class WxMyAnalysisDialog : public wxDialog {
public:
    WxMyAnalysisDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxString& caption = "Analysis settings");

    // The values shown when the dialog opens next; each is held to its range.
    void setValues(double cutoff, double ratio);
    // The values the user confirmed (or those set, before OK).
    double cutoff() const;
    double ratio() const;
    // Texts in German (0), French (1) or English (2); others change nothing.
    void setLanguage(int language);

    wxStaticText* cutoffLabel = nullptr;
    wxStaticText* ratioLabel = nullptr;
    wxSpinCtrlDouble* cutoffField = nullptr;
    wxSpinCtrlDouble* ratioField = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
};
