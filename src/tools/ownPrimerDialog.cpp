#include "tools/ownPrimerDialog.h"

#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>

#include <wx/font.h>
#include <wx/msgdlg.h>

#include <optional>
#include <string>

#include "sequence/meltingTemperature.h"
#include "sequence/sequence.h"
#include "tools/toolsText.h"
#include "views/ownTracesWindow.h"

using toolsText::fromBytes;
using toolsText::toBytes;
using toolsText::tr;

namespace {

enum {
    ID_PRIMER_LENGTH = 10001,
    ID_PRIMER_START = 10002,
    ID_PRIMER_REVCOMP = 10003,
    ID_PRIMER_PREV = 10004,
    ID_PRIMER_NEXT = 10005,
    ID_PRIMER_QUIT = 10006,
};

const wxColour resultBackground(255, 213, 153);

const char* const forwardText = "5'-3'";
const char* const reverseText = "3'-5'";

// Reverse complement of the first `count` characters of `text`; the
// characters after them stay where they are. A shorter text has only its
// own characters complemented.
wxString reverseComplementPrefix(const wxString& text, size_t count) {
    if (count > text.length()) count = text.length();
    wxString out;
    for (size_t i = count; i-- > 0;) {
        const wxUniChar c = text[i];
        out += c.IsAscii() ? wxUniChar(complementOf(static_cast<char>(c.GetValue()))) : c;
    }
    out += text.Mid(count);
    return out;
}

// A text in `row`, centred vertically with a 5-pixel border.
wxStaticText* addText(wxWindow* box, wxBoxSizer* row, const wxString& text) {
    auto* label = new wxStaticText(box, wxID_STATIC, text);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return label;
}

// A spin control in `row` with arrow keys, 60 pixels wide, or as wide as
// the toolkit needs for the number and its arrows where that is more (GTK 3
// draws the arrows beside the number).
wxSpinCtrl* addSpin(wxWindow* box, wxBoxSizer* row, wxWindowID id, int min, int max) {
    auto* spin = new wxSpinCtrl(box, id, wxString::Format("%d", min), wxDefaultPosition,
                                wxDefaultSize, wxSP_ARROW_KEYS, min, max, min);
    if (spin->GetBestSize().x < 60) spin->SetMinSize(wxSize(60, -1));
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return spin;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(WxMyPrimerDialog, wxDialog);

wxBEGIN_EVENT_TABLE(WxMyPrimerDialog, wxDialog)
    EVT_SPINCTRL(ID_PRIMER_LENGTH, WxMyPrimerDialog::onSpinLengthUpdated)
    EVT_TEXT(ID_PRIMER_LENGTH, WxMyPrimerDialog::onSpinLengthInputUpdated)
    EVT_SPINCTRL(ID_PRIMER_START, WxMyPrimerDialog::onSpinStartUpdatedArrows)
    EVT_TEXT(ID_PRIMER_START, WxMyPrimerDialog::onSpinStartUpdatedInput)
    EVT_BUTTON(ID_PRIMER_REVCOMP, WxMyPrimerDialog::onRevCompSwitch)
    EVT_BUTTON(ID_PRIMER_PREV, WxMyPrimerDialog::scrollToPrev)
    EVT_BUTTON(ID_PRIMER_NEXT, WxMyPrimerDialog::scrollToNext)
    EVT_BUTTON(ID_PRIMER_QUIT, WxMyPrimerDialog::ownOnCancel)
    EVT_CLOSE(WxMyPrimerDialog::ownOnCancel2)
wxEND_EVENT_TABLE()

WxMyPrimerDialog::WxMyPrimerDialog() = default;

WxMyPrimerDialog::WxMyPrimerDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool WxMyPrimerDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                              const wxPoint& pos, const wxSize& size, long style) {
    createBlockingEvents(parent, id, caption, pos, size, style);
    CreateControls();
    // Escape acts as the quit button.
    SetEscapeId(ID_PRIMER_QUIT);
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre();
    isReverse = false;
    ersteSuchAnfrage = true;
    searchRevComp = false;
    enableResultControls(false);
    itemButton20->Disable();
    return true;
}

void WxMyPrimerDialog::CreateControls() {
    itemDialog1 = this;

    itemBoxSizer2 = new wxBoxSizer(wxVERTICAL);
    itemDialog1->SetSizer(itemBoxSizer2);

    itemStaticBoxSizer3Static = new wxStaticBox(itemDialog1, wxID_ANY, wxEmptyString);
    itemStaticBoxSizer3 = new wxStaticBoxSizer(itemStaticBoxSizer3Static, wxVERTICAL);
    // Grown to the full width, so a horizontal centring would change nothing.
    itemBoxSizer2->Add(itemStaticBoxSizer3, 1, wxGROW | wxALL, 5);

    wxWindow* box = itemStaticBoxSizer3Static;
    itemStaticText4 = new wxStaticText(
        box, wxID_STATIC,
        tr("Entwerfen Sie Ihren Primer, optimiert für die Sequenzierung bei Lumtra\n"
           "(Schmelztemp. Tm(°C) 52-56)"));
    itemStaticText4->SetFont(
        wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    itemStaticBoxSizer3->Add(itemStaticText4, 0, wxALL, 5);

    itemBoxSizer5 = new wxBoxSizer(wxHORIZONTAL);
    itemStaticBoxSizer3->Add(itemBoxSizer5, 0, wxGROW | wxALL, 0);
    itemStaticText6 = addText(box, itemBoxSizer5, tr("Sélectionner la longueur du Primer"));
    itemSpinCtrl7 = addSpin(box, itemBoxSizer5, ID_PRIMER_LENGTH, 17, 19);
    itemStaticText8 = addText(box, itemBoxSizer5, tr("Chercher à partir de"));
    itemSpinCtrl9 = addSpin(box, itemBoxSizer5, ID_PRIMER_START, 0, 0);

    itemBoxSizer8 = new wxBoxSizer(wxHORIZONTAL);
    itemStaticBoxSizer3->Add(itemBoxSizer8, 0, wxGROW | wxALL, 0);
    itemStaticText9 = addText(box, itemBoxSizer8, tr("Séquence"));
    itemTextCtrl10 = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(150, -1), 0);
    itemTextCtrl10->SetBackgroundColour(resultBackground);
    itemTextCtrl10->SetMaxLength(19);
    // The G+C and Tm line follows every edit of the field.
    itemTextCtrl10->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { showPrimerFacts(itemTextCtrl10->GetValue()); });
    // Wide enough to show a whole primer of 19 bases with this font.
    const int primerWidth =
        itemTextCtrl10->GetSizeFromTextSize(itemTextCtrl10->GetTextExtent(wxString('G', 19))).x;
    if (primerWidth > 150) itemTextCtrl10->SetMinSize(wxSize(primerWidth, -1));
    itemBoxSizer8->Add(itemTextCtrl10, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    itemBoxSizer11 = new wxBoxSizer(wxVERTICAL);
    itemBoxSizer8->Add(itemBoxSizer11, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    itemButton12 = new wxButton(box, ID_PRIMER_REVCOMP, tr("Complément en Reverse"));
    itemBoxSizer11->Add(itemButton12, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    itemBoxSizer13 = new wxBoxSizer(wxHORIZONTAL);
    itemStaticBoxSizer3->Add(itemBoxSizer13, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
    itemStaticText14 = addText(box, itemBoxSizer13, tr("Primer a été trouver en direction "));
    itemStaticText15 = addText(box, itemBoxSizer13, forwardText);
    itemStaticText15->SetBackgroundColour(resultBackground);
    itemStaticText16 = addText(box, itemBoxSizer13, tr(" à la position "));
    itemStaticText17 = addText(box, itemBoxSizer13, "...");
    itemStaticText17->SetBackgroundColour(resultBackground);
    primerFacts = new wxStaticText(box, wxID_ANY, wxEmptyString);
    itemStaticBoxSizer3->Add(primerFacts, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    itemBoxSizer18 = new wxBoxSizer(wxHORIZONTAL);
    itemBoxSizer2->Add(itemBoxSizer18, 0, wxGROW | wxALL, 0);
    itemButton20 = addButtonColumn(itemBoxSizer18, itemBoxSizer19, ID_PRIMER_PREV,
                                   tr("Chercher Précédent"));
    itemButton22 = addButtonColumn(itemBoxSizer18, itemBoxSizer21, ID_PRIMER_NEXT,
                                   tr("Chercher Suivant"));
    itemButton24 = addButtonColumn(itemBoxSizer18, itemBoxSizer23, ID_PRIMER_QUIT, tr("Terminer"));
}

void WxMyPrimerDialog::setBases(wxString basenKette) {
    storeBases(basenKette);
    basenAnzahl = static_cast<int>(basen.length());
    // A read of fewer than 20 bases leaves only the start 0 to choose. A new
    // read is scanned from its start.
    itemSpinCtrl9->SetRange(0, basenAnzahl - 20 > 0 ? basenAnzahl - 20 : 0);
    itemSpinCtrl9->SetValue(0);
    // GTK sizes the field for the digits of the maximum: a long read needs
    // a wider one, and the dialog grows with it.
    itemSpinCtrl9->InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
}

void WxMyPrimerDialog::setLanguage(int sprache) {
    aktuelleSprache = sprache;
    if (sprache < 0 || sprache > 2) return;
    static const char* const texts[3][10] = {
        {"Entwerfen Sie Ihren Primer, optimiert für die Sequenzierung bei Lumtra\n"
         "(Schmelztemp. Tm(°C) 52-56)",
         "Primerlänge wählen", "Suchen ab Position", "Sequenz", "Primer gefunden in ",
         " Richtung, an der Position ", "Reverse complement", "Rückwärts Suchen",
         "Vorwärts Suchen", "Beenden"},
        {"Dessiner votre primer, optimisé pour séquencer chéz Lumtra\n"
         " ( melting temperature Tm (°C) 52-56)",
         "Sélectionner la longueur du Primer", "Chercher à partir de", "Séquence",
         "Primer a été trouvé en direction ", " à la position ", "Complément en Reverse",
         "Chercher Précédent", "Chercher Suivant", "Terminer"},
        {"Design your primer, optimized for sequencing at Lumtra\n"
         "(melting temperature Tm(°C) 52-56)",
         "Select primer length", "Search from base", "Sequence", "Found primer in ",
         " direction at position ", "Reverse complement", "Find Previous", "Find Next", "Quit"},
    };
    const char* const* row = texts[sprache];
    itemStaticText4->SetLabel(tr(row[0]));
    itemStaticText6->SetLabel(tr(row[1]));
    itemStaticText8->SetLabel(tr(row[2]));
    itemStaticText9->SetLabel(tr(row[3]));
    itemStaticText14->SetLabel(tr(row[4]));
    itemStaticText16->SetLabel(tr(row[5]));
    itemButton12->SetLabel(tr(row[6]));
    itemButton20->SetLabel(tr(row[7]));
    itemButton22->SetLabel(tr(row[8]));
    itemButton24->SetLabel(tr(row[9]));
    // Room for the new labels.
    GetSizer()->SetSizeHints(this);
    GetSizer()->Fit(this);
}

void WxMyPrimerDialog::enableResultControls(bool enable) {
    itemStaticText9->Enable(enable);
    itemTextCtrl10->Enable(enable);
    itemButton12->Enable(enable);
    itemStaticText14->Enable(enable);
    itemStaticText15->Enable(enable);
    itemStaticText16->Enable(enable);
    itemStaticText17->Enable(enable);
    primerFacts->Enable(enable);
    if (!enable) primerFacts->SetLabel(wxEmptyString);
}

void WxMyPrimerDialog::showForwardStrand() {
    searchRevComp = false;
    if (traceWindow) traceWindow->searchReverseComplemented(false);
}

void WxMyPrimerDialog::restartDialog() {
    itemStaticText9->Disable();
    itemTextCtrl10->Disable();
    itemButton12->Disable();
    itemStaticText14->Disable();
    itemStaticText15->Disable();
    itemStaticText15->SetLabel(isReverse ? reverseText : forwardText);
    itemStaticText16->Disable();
    itemStaticText17->Disable();
    itemStaticText17->SetLabel("...");
    primerFacts->Disable();
    primerFacts->SetLabel(wxEmptyString);
    itemButton20->Disable();
    itemButton22->Enable();
    ersteSuchAnfrage = true;
    showForwardStrand();
}

bool WxMyPrimerDialog::checkIfPrimer(wxString prim, int primLen) {
    return ::checkIfPrimer(toBytes(prim), primLen);
}

void WxMyPrimerDialog::clampStartPosition() {
    // GTK reports a typed number above the maximum as the maximum but
    // leaves the typed text standing; the field then shows the maximum too.
    const int maximum = itemSpinCtrl9->GetMax();
    long typed = 0;
    if (itemSpinCtrl9->GetValue() > maximum ||
        (itemSpinCtrl9->GetTextValue().ToLong(&typed) && typed > maximum))
        itemSpinCtrl9->SetValue(maximum);
}

void WxMyPrimerDialog::discardResult() {
    enableResultControls(false);
    itemButton20->Disable();
    itemButton22->Enable();
    ersteSuchAnfrage = true;
    showForwardStrand();
}

void WxMyPrimerDialog::onSpinLengthUpdated(wxSpinEvent&) { discardResult(); }

void WxMyPrimerDialog::onSpinLengthInputUpdated(wxCommandEvent&) { discardResult(); }

void WxMyPrimerDialog::onSpinStartUpdatedArrows(wxSpinEvent&) {
    clampStartPosition();
    discardResult();
}

void WxMyPrimerDialog::onSpinStartUpdatedInput(wxCommandEvent&) {
    clampStartPosition();
    discardResult();
}

void WxMyPrimerDialog::showPrimer(int index) {
    fund = wxString::Format("%d", fundOrte[index] + 1);
    itemStaticText17->SetLabel(fund);
    showPrimerText(primer[index]);
    if (traceWindow) traceWindow->scrollToPosition(fundOrte[index], sequenzLaenge);
    Layout();
}

void WxMyPrimerDialog::showPrimerText(const wxString& prim) {
    itemTextCtrl10->ChangeValue(prim);
    showPrimerFacts(prim);
}

void WxMyPrimerDialog::showPrimerFacts(const wxString& prim) {
    // Only a text of bases A, C, G and T (in either case) has a G+C share
    // and a melting temperature; anything else shows none.
    const std::string bases = toBytes(prim.Upper());
    if (bases.empty() || bases.find_first_not_of("ACGT") != std::string::npos) {
        primerFacts->SetLabel(wxEmptyString);
        return;
    }
    const std::optional<double> tm = meltingTemperature(bases);
    wxString facts = wxString::Format("G+C %.1f %%", gcPercent(bases));
    if (tm) facts += wxString::Format(wxString::FromUTF8("   Tm %.1f \u00b0C"), *tm);
    primerFacts->SetLabel(facts);
}

void WxMyPrimerDialog::onCheck(wxCommandEvent&) {
    sequenzLaenge = itemSpinCtrl7->GetValue();
    // GTK reports a typed length outside 17..19 as the nearest limit but
    // leaves the typed text standing; the field shows the length scanned.
    if (itemSpinCtrl7->GetTextValue() != wxString::Format("%d", sequenzLaenge))
        itemSpinCtrl7->SetValue(sequenzLaenge);
    const PrimerScan scan = scanForPrimers(toBytes(isReverse ? basenReverse : basen), sequenzLaenge);
    fundOrte.Clear();
    primer.Clear();
    for (int i = 0; i < scan.basenFunde; ++i) {
        fundOrte.Add(scan.fundOrte[i]);
        primer.Add(fromBytes(scan.primer[i]));
    }
    basenFunde = scan.basenFunde;

    if (basenFunde == 0) {
        // Drawn by wx: GTK's own box shows no title when the caption is
        // the toolkit's default text "Message".
        wxGenericMessageDialog box(this, tr("No primer was found"), tr("Message"), wxOK | wxCENTRE);
        box.ShowModal();
        enableResultControls(false);
        itemButton20->Disable();
        itemButton22->Disable();
        ersteSuchAnfrage = true;
        return;
    }

    // The field and the arrow show the forward primer again, also when the
    // one primer of the read is scanned once more after its reverse
    // complement was shown.
    showForwardStrand();
    enableResultControls(true);
    itemButton20->Disable();
    itemButton22->Enable();

    if (basenFunde == 1) {
        showPrimer(0);
        aktuelleFundstelle = 1;
        ersteSuchAnfrage = true;
        return;
    }

    // The start position counts bases from 1; show the first primer that
    // starts there or later, or the last one.
    clampStartPosition();
    const int start = itemSpinCtrl9->GetValue();
    int fundpos = basenFunde - 1;
    for (int i = 0; i < basenFunde; ++i) {
        if (fundOrte[i] >= start - 1) {
            fundpos = i;
            break;
        }
    }
    if (fundpos != 0) itemButton20->Enable();
    if (fundpos == basenFunde - 1) itemButton22->Disable();
    showPrimer(fundpos);
    aktuelleFundstelle = fundpos + 1;
    ersteSuchAnfrage = false;
}

void WxMyPrimerDialog::scrollToNext(wxCommandEvent& event) {
    if (traceWindow) traceWindow->setPrimerSearchBool(true);
    itemStaticText15->SetLabel(isReverse ? reverseText : forwardText);
    if (ersteSuchAnfrage) {
        onCheck(event);
        return;
    }
    showForwardStrand();
    ++aktuelleFundstelle;
    showPrimer(aktuelleFundstelle - 1);
    if (!itemButton20->IsEnabled()) itemButton20->Enable();
    if (aktuelleFundstelle == basenFunde) itemButton22->Disable();
}

void WxMyPrimerDialog::scrollToPrev(wxCommandEvent&) {
    if (traceWindow) traceWindow->setPrimerSearchBool(true);
    itemStaticText15->SetLabel(isReverse ? reverseText : forwardText);
    showForwardStrand();
    --aktuelleFundstelle;
    showPrimer(aktuelleFundstelle - 1);
    if (!itemButton22->IsEnabled()) itemButton22->Enable();
    if (aktuelleFundstelle == 1) itemButton20->Disable();
}

void WxMyPrimerDialog::onRevCompSwitch(wxCommandEvent&) {
    const wxString shown = itemTextCtrl10->GetValue();
    const int length = itemSpinCtrl7->GetValue();
    const wxString turned = reverseComplementPrefix(shown, static_cast<size_t>(length));

    // A text shorter than the chosen length is no primer of that length.
    const bool valid = static_cast<int>(shown.length()) >= length && checkIfPrimer(turned, length);
    if (!valid) {
        wxString text, caption;
        switch (aktuelleSprache) {
            case 0: text = tr("Kein gültiger Primer!"); caption = tr("Sorry"); break;
            case 1: text = tr("Primer n'est pas valable"); caption = tr("Désoler"); break;
            case 2: text = tr("No valid primer!"); caption = tr("Sorry"); break;
            default: text = tr("Error"); caption = tr("Error"); break;
        }
        wxMessageBox(text, caption, wxOK, this);
        return;
    }

    itemStaticText15->SetLabel(itemStaticText15->GetLabel() == reverseText ? forwardText
                                                                           : reverseText);
    if (!searchRevComp) {
        // Where the reverse complement begins: the found primer's last base.
        itemStaticText17->SetLabel(
            wxString::Format("%d", fundOrte[aktuelleFundstelle - 1] + length));
    } else {
        itemStaticText17->SetLabel(fund);
    }
    showPrimerText(turned);
    searchRevComp = !searchRevComp;
    if (traceWindow) {
        traceWindow->searchReverseComplemented(searchRevComp);
        traceWindow->Refresh();
    }
    Layout();
}

void WxMyPrimerDialog::ownOnCancel(wxCommandEvent&) { endShowing(); }

void WxMyPrimerDialog::ownOnCancel2(wxCloseEvent&) { endShowing(); }
