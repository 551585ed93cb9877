/*
 * Runs a search over the called bases and steps through what it finds. The next button and Enter
 * both lead to scrollToNext, which calls onSearch while ersteSuchAnfrage is set and otherwise
 * moves one hit on. The hits are kept in fundOrte and counted from 1 by aktuelleFundstelle;
 * switching the two step buttons on and off is what keeps that number between 1 and basenFunde.
 * Storing another read or toggling the direction leaves the old hits in place, so restartDialog
 * has to follow for the next press to search again.
 */
#include "tools/ownSearchDialog.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>

#include <algorithm>
#include <string>

#include "sequence/sequence.h"
#include "tools/toolsText.h"
#include "views/ownTracesWindow.h"

using toolsText::toBytes;
using toolsText::tr;

namespace {

// The event table and SetEscapeId find the controls by these numbers, so CreateControls has to
// pass the same ones.
enum {
    ID_SEARCH_LABEL = 10001,
    ID_SEARCH_TEXT = 10003,
    ID_SEARCH_PREV = 10007,
    ID_SEARCH_NEXT = 10008,
    ID_SEARCH_QUIT = 10009,
};

// 130 pixels wide, or as wide as the label needs where that is more: the
// French label does not fit into 130 pixels with the GTK default font.
void fitLabelWidth(wxStaticText* label) {
    label->SetMinSize(wxDefaultSize);
    // Drops the cached best size, so the width is measured for the text the label holds now.
    label->InvalidateBestSize();
    // A text 90 pixels wide gives 130, one of 170 gives 170; -1 leaves the height to the label.
    label->SetMinSize(wxSize(std::max(130, label->GetBestSize().x), -1));
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(WxMySearchDialog, wxDialog);

// The table chains straight to wxDialog because ownToolDialog declares no event table of its own;
// if it gained one, its entries would be skipped until it is named here.
wxBEGIN_EVENT_TABLE(WxMySearchDialog, wxDialog)
    EVT_TEXT(ID_SEARCH_TEXT, WxMySearchDialog::textChanged)
    EVT_TEXT_ENTER(ID_SEARCH_TEXT, WxMySearchDialog::textEnterInput)
    EVT_BUTTON(ID_SEARCH_PREV, WxMySearchDialog::scrollToPrev)
    EVT_BUTTON(ID_SEARCH_NEXT, WxMySearchDialog::scrollToNext)
    EVT_BUTTON(ID_SEARCH_QUIT, WxMySearchDialog::ownOnCancel)
    EVT_CLOSE(WxMySearchDialog::ownOnCancel2)
wxEND_EVENT_TABLE()

WxMySearchDialog::WxMySearchDialog() = default;

WxMySearchDialog::WxMySearchDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool WxMySearchDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                              const wxPoint& pos, const wxSize& size, long style) {
    createBlockingEvents(parent, id, caption, pos, size, style);
    CreateControls();
    ersteSuchAnfrage = true;
    // Escape acts as the quit button.
    SetEscapeId(ID_SEARCH_QUIT);
    // Fit replaces the requested size, 800 by 300 by default, with what the sizer needs. Centring
    // comes last because it depends on the final size.
    GetSizer()->Fit(this);
    fitToControls();
    Centre();
    // There is no hit to go back to yet, and the next button doubles as the button that starts the
    // search.
    itemButton30->Disable();
    itemButton32->Enable();
    return true;
}

// Builds the controls with French labels, which setLanguage can replace afterwards. The label and
// field are children of the static box, the buttons children of the dialog.
void WxMySearchDialog::CreateControls() {
    itemDialog1 = this;

    itemBoxSizer2 = new wxBoxSizer(wxVERTICAL);
    itemDialog1->SetSizer(itemBoxSizer2);

    itemBoxSizer3 = new wxBoxSizer(wxVERTICAL);
    itemBoxSizer2->Add(itemBoxSizer3, 0, wxGROW | wxALL, 0);

    itemStaticBoxSizer4Static = new wxStaticBox(itemDialog1, wxID_ANY, wxEmptyString);
    itemStaticBoxSizer4 = new wxStaticBoxSizer(itemStaticBoxSizer4Static, wxHORIZONTAL);
    itemBoxSizer3->Add(itemStaticBoxSizer4, 0, wxGROW | wxALL, 0);

    itemBoxSizer5 = new wxBoxSizer(wxHORIZONTAL);
    itemStaticBoxSizer4->Add(itemBoxSizer5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    itemStaticText6 = new wxStaticText(itemStaticBoxSizer4Static, ID_SEARCH_LABEL,
                                       tr("Chercher la Séquence"), wxDefaultPosition,
                                       wxSize(130, -1), 0);
    fitLabelWidth(itemStaticText6);
    itemBoxSizer5->Add(itemStaticText6, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* fieldSizer = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 against the label's 0: extra width goes to the text field when the dialog is
    // widened.
    itemStaticBoxSizer4->Add(fieldSizer, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    // Without wxTE_PROCESS_ENTER the field sends no EVT_TEXT_ENTER and textEnterInput would not
    // run.
    itemTextCtrl7 = new wxTextCtrl(itemStaticBoxSizer4Static, ID_SEARCH_TEXT, wxEmptyString,
                                   wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    fieldSizer->Add(itemTextCtrl7, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    itemBoxSizer28 = new wxBoxSizer(wxHORIZONTAL);
    itemBoxSizer2->Add(itemBoxSizer28, 0, wxGROW | wxALL, 0);

    itemButton30 = addButtonColumn(itemBoxSizer28, itemBoxSizer29, ID_SEARCH_PREV,
                                   tr("Chercher Précédent"));
    itemButton32 = addButtonColumn(itemBoxSizer28, itemBoxSizer31, ID_SEARCH_NEXT,
                                   tr("Chercher Suivant"));
    itemButton34 = addButtonColumn(itemBoxSizer28, itemBoxSizer33, ID_SEARCH_QUIT, tr("Terminer"));
}

void WxMySearchDialog::setBases(wxString basenKette) { storeBases(basenKette); }

// Rows are 0 German, 1 French, 2 English; another number leaves the labels as they are. The
// controls must exist already, since the labels are set through their pointers.
void WxMySearchDialog::setLanguage(int sprache) {
    static const char* const labels[3][4] = {
        {"Sequenzsuche", "Rückwärts Suchen", "Vorwärts Suchen", "Beenden"},
        {"Chercher la Séquence", "Chercher Précédent", "Chercher Suivant", "Terminer"},
        {"Sequence search", "Find Previous", "Find Next", "Quit"},
    };
    if (sprache < 0 || sprache > 2) return;
    itemStaticText6->SetLabel(tr(labels[sprache][0]));
    itemButton30->SetLabel(tr(labels[sprache][1]));
    itemButton32->SetLabel(tr(labels[sprache][2]));
    itemButton34->SetLabel(tr(labels[sprache][3]));
    fitLabelWidth(itemStaticText6);
    // Room for the new labels.
    fitToControls();
}

// As large as the controls need and never smaller; wider on request, but
// never taller than that, whatever the desktop font makes of the height.
void WxMySearchDialog::fitToControls() {
    // The old height limit is lifted first, otherwise it would still hold when new labels need
    // more room.
    SetMaxSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
    // The maximum height is set to the minimum that SetSizeHints has just computed, while the
    // default width coordinate leaves the width unlimited.
    SetMaxSize(wxSize(wxDefaultCoord, GetMinSize().GetHeight()));
}

// The old hits stay in fundOrte until onSearch replaces them, but with the previous button off and
// ersteSuchAnfrage set no button can step to them.
void WxMySearchDialog::restartDialog() {
    itemButton30->Disable();
    itemButton32->Enable();
    ersteSuchAnfrage = true;
}

void WxMySearchDialog::textChanged(wxCommandEvent&) { restartDialog(); }

// Enter ignores a disabled next button by itself, so this test is needed: on the last hit another
// step would read past the end of fundOrte.
void WxMySearchDialog::textEnterInput(wxCommandEvent& event) {
    if (!itemButton32->IsEnabled()) return;
    scrollToNext(event);
}

// Searches the strand chosen by isReverse, so the positions count along that strand. The typed
// text is put in upper case first, and one with characters beyond Latin-1 reaches the search as an
// empty string.
void WxMySearchDialog::onSearch(wxCommandEvent&) {
    const wxString suchSequenz = itemTextCtrl7->GetValue().Upper();
    const std::vector<int> hits =
        findSequenceHits(toBytes(isReverse ? basenReverse : basen), toBytes(suchSequenz));

    basenFunde = static_cast<int>(hits.size());
    sequenzLaenge = static_cast<int>(suchSequenz.length());
    fundOrte.Clear();
    for (int hit : hits) fundOrte.Add(hit);

    if (basenFunde == 0) {
        // Drawn by wx: GTK's own box shows no title when the caption is
        // the toolkit's default text "Message".
        wxGenericMessageDialog box(this, tr("No matching Sequence\nwas found"), tr("Message"),
                                   wxOK | wxCENTRE);
        box.ShowModal();
        itemButton30->Disable();
        itemButton32->Enable();
        ersteSuchAnfrage = true;
        // Leaves before showCurrentHit, which needs at least one entry in fundOrte.
        return;
    }
    itemButton30->Disable();
    itemButton32->Enable();
    aktuelleFundstelle = 1;
    showCurrentHit();
    // One hit: the next press repeats the search. More: it steps through them.
    ersteSuchAnfrage = basenFunde == 1;
}

// Needs aktuelleFundstelle between 1 and basenFunde; hit 1 is entry 0 of fundOrte. Without a trace
// window nothing is shown, but the count still moves.
void WxMySearchDialog::showCurrentHit() {
    if (traceWindow) traceWindow->scrollToPosition(fundOrte[aktuelleFundstelle - 1], sequenzLaenge);
}

// With three hits, the first press searches and shows hit 1, the second shows hit 2 and enables
// the previous button, and the third shows hit 3 and disables this one.
void WxMySearchDialog::scrollToNext(wxCommandEvent& event) {
    if (traceWindow) traceWindow->setPrimerSearchBool(false);
    if (ersteSuchAnfrage) {
        onSearch(event);
        return;
    }
    ++aktuelleFundstelle;
    showCurrentHit();
    if (!itemButton30->IsEnabled()) itemButton30->Enable();
    if (aktuelleFundstelle == basenFunde) itemButton32->Disable();
}

// Can only be pressed from hit 2 upwards, because the button goes off on reaching hit 1, so the
// count never drops to 0.
void WxMySearchDialog::scrollToPrev(wxCommandEvent&) {
    --aktuelleFundstelle;
    if (traceWindow) traceWindow->setPrimerSearchBool(false);
    showCurrentHit();
    if (!itemButton32->IsEnabled()) itemButton32->Enable();
    if (aktuelleFundstelle == 1) itemButton30->Disable();
}

void WxMySearchDialog::ownOnCancel(wxCommandEvent&) { endShowing(); }

// The event is not skipped, so closing the window takes the same path as the quit button.
void WxMySearchDialog::ownOnCancel2(wxCloseEvent&) { endShowing(); }
