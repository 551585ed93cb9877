/*
 * Builds a dialog of two number fields with their labels above an OK and a Cancel button. The
 * constructor creates the controls with the limits and defaults of the read analysis, lays them
 * out and then has setLanguage fill in the texts. The fields themselves hold the values: setValues
 * writes to them, and cutoff and ratio read them back as they stand.
 */
#include "tools/ownAnalysisDialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "analysis/readAnalysis.h"

namespace {

wxString tr(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

}  // namespace

WxMyAnalysisDialog::WxMyAnalysisDialog(wxWindow* parent, wxWindowID id, const wxString& caption)
    : wxDialog(parent, id, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 8));
    cutoffLabel = new wxStaticText(this, wxID_ANY, wxEmptyString);
    cutoffField = new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, wxSP_ARROW_KEYS, analysis::kMinCutoff,
                                       analysis::kMaxCutoff, analysis::kDefaultCutoff, 0.001);
    // Three decimals match the step of 0.001; with fewer, a single step would not show.
    cutoffField->SetDigits(3);
    ratioLabel = new wxStaticText(this, wxID_ANY, wxEmptyString);
    ratioField = new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, wxSP_ARROW_KEYS, analysis::kMinRatio,
                                      analysis::kMaxRatio, analysis::kDefaultRatio, 0.01);
    ratioField->SetDigits(2);
    grid->Add(cutoffLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(cutoffField, 1, wxEXPAND);
    grid->Add(ratioLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ratioField, 1, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, wxID_OK);
    cancelButton = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(okButton);
    buttons->AddButton(cancelButton);
    // Puts the buttons into the platform's usual order, so it has to follow the last AddButton.
    buttons->Realize();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL | wxEXPAND, 12);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
    SetSizer(column);
    // Comes last because it writes to both labels and reaches the layout through GetSizer.
    setLanguage(2);
}

void WxMyAnalysisDialog::setValues(double cutoffValue, double ratioValue) {
    cutoffField->SetValue(cutoffValue);
    ratioField->SetValue(ratioValue);
}

double WxMyAnalysisDialog::cutoff() const { return cutoffField->GetValue(); }
double WxMyAnalysisDialog::ratio() const { return ratioField->GetValue(); }

void WxMyAnalysisDialog::setLanguage(int language) {
    if (language < 0 || language > 2) return;
    // The ranges are written out in these texts while the fields take theirs from the analysis
    // constants, so a changed limit has to be changed here in all three languages.
    static const char* const texts[3][3] = {
        {"Analyse-Einstellungen", "Trimm-Schwelle (0,001 - 0,5)",
         "Verhältnis gemischter Basen (0,05 - 0,95)"},
        {"Réglages de l'analyse", "Seuil de rognage (0,001 - 0,5)",
         "Rapport des bases mixtes (0,05 - 0,95)"},
        {"Analysis settings", "Trim cutoff (0.001 - 0.5)", "Mixed-base ratio (0.05 - 0.95)"},
    };
    SetTitle(tr(texts[language][0]));
    cutoffLabel->SetLabel(tr(texts[language][1]));
    ratioLabel->SetLabel(tr(texts[language][2]));
    // The label lengths differ by language, so the window is fitted again and its smallest size
    // reset.
    GetSizer()->SetSizeHints(this);
}
