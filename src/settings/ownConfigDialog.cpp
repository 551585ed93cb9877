/*
 * Shows a dialog for six colour names and one of three languages, with the letters G, A, T, C and
 * N as a live preview. Create builds the controls and must run first; changeInitValues then fills
 * them with the current settings. While the dialog is open, the event handlers recolour the
 * letters and relabel the boxes. The colour members get the user's selections through validators
 * on OK, whereas languageSelected follows each click at once.
 */
#include "settings/ownConfigDialog.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/valgen.h>

#include <array>
#include <string>

#include "resources/resources.h"
#include "settings/configFile.h"

// Lets wx create the dialog from its class name, which needs the default constructor, followed by
// Create.
wxIMPLEMENT_DYNAMIC_CLASS(WxMyConfigDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(WxMyConfigDialog, wxDialog)
    EVT_CHOICE(WxMyConfigDialog::ID_ITEMCHOICE6, WxMyConfigDialog::changeTextColours)
    EVT_CHOICE(WxMyConfigDialog::ID_ITEMCHOICE9, WxMyConfigDialog::changeTextColours)
    EVT_CHOICE(WxMyConfigDialog::ID_ITEMCHOICE12, WxMyConfigDialog::changeTextColours)
    EVT_CHOICE(WxMyConfigDialog::ID_ITEMCHOICE15, WxMyConfigDialog::changeTextColours)
    EVT_CHOICE(WxMyConfigDialog::ID_ITEMCHOICE18, WxMyConfigDialog::changeTextColours)
    EVT_CHOICE(WxMyConfigDialog::ID_ITEMCHOICE24, WxMyConfigDialog::changeTextColours)
    EVT_RADIOBUTTON(WxMyConfigDialog::ID_GERMAN, WxMyConfigDialog::changeTextLanguage)
    EVT_RADIOBUTTON(WxMyConfigDialog::ID_FRENCH, WxMyConfigDialog::changeTextLanguage)
    EVT_RADIOBUTTON(WxMyConfigDialog::ID_ENGLISH, WxMyConfigDialog::changeTextLanguage)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// The colour a name stands for, as the trace views and the printout turn
// names into colours, so the preview shows what they will draw.
wxColour named(const wxString& name) { return wxColour(name); }

// The labels are UTF-8 in the source, so they are converted as such and not by the current locale.
// Without a matching catalogue entry wxGetTranslation returns the text itself.
wxString tr(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

template <std::size_t N>
wxArrayString namesOf(const std::array<const char*, N>& names) {
    wxArrayString list;
    for (const char* name : names) list.Add(name);
    return list;
}

}  // namespace

// First half of two-step creation: there is no window and there are no controls until Create is
// called, so the other methods must wait for it.
WxMyConfigDialog::WxMyConfigDialog() = default;

WxMyConfigDialog::WxMyConfigDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool WxMyConfigDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                              const wxPoint& pos, const wxSize& size, long style) {
    // Keeps command events of the controls from travelling on to the parent window, where a
    // handler could react to the same ids.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    // Stored before the first fit, because fitAtLeastRequested reads it here and again after every
    // change of labels.
    requestedSize = size;
    CreateControls();
    fitAtLeastRequested();
    // Comes last, since the position depends on the final size.
    Centre();
    return true;
}

// Takes the larger of content and requested size, separately for width and height. If 400x300 was
// requested and the controls need 350x420, the minimum becomes 400x420. A default size of -1 never
// raises anything. Needs the sizer that CreateControls sets.
void WxMyConfigDialog::fitAtLeastRequested() {
    GetSizer()->SetSizeHints(this);
    wxSize least = GetMinSize();
    least.IncTo(requestedSize);
    SetMinSize(least);
    // The window may already be larger than the minimum; IncTo only ever enlarges, so this step
    // does not shrink it.
    wxSize now = GetSize();
    now.IncTo(least);
    SetSize(now);
}

wxBitmap WxMyConfigDialog::_wxGetBitmapFromMemory(const unsigned char* data, std::size_t length) {
    // Registered only if no PNG handler is there yet, so repeated calls do not pile up handlers.
    // wxImage owns the new one and deletes it at exit.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(data, length);
    wxLogNull quiet;  // a broken picture is replaced, not reported
    wxImage image;
    // The tiny bitmap stands in for a picture that cannot be decoded, so the caller gets a bitmap
    // object either way and the dialog can still be built.
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxBitmap(1, 1);
    return wxBitmap(image);
}

// Builds the controls from top to bottom. The order matters: a static box must exist before the
// controls inside it, the radio buttons form their group by order of creation, and the tab order
// follows it too. The validators are attached at the end, when the choices exist.
void WxMyConfigDialog::CreateControls() {
    itemDialog1 = this;
    const wxFont letterFont(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    SetBackgroundColour(*wxLIGHT_GREY);
    itemBoxSizer2 = new wxBoxSizer(wxVERTICAL);
    SetSizer(itemBoxSizer2);

    // Colours: one row per channel, the letter in its colour beside its choice.
    itemStaticBoxSizer3Static = new wxStaticBox(this, wxID_ANY, "TEST");
    itemStaticBoxSizer3 = new wxStaticBoxSizer(itemStaticBoxSizer3Static, wxVERTICAL);
    itemBoxSizer2->Add(itemStaticBoxSizer3, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    const wxArrayString baseNames = namesOf(configFile::baseColourNames);
    // The first three fields are references to the dialog's own pointers, so assigning through a
    // const Row still sets the class members: const covers the reference, not what it refers to.
    struct Row {
        wxBoxSizer*& row;
        wxStaticText*& letter;
        wxChoice*& choice;
        const char* text;
        int id;
        wxString* member;
    };
    // The rows must keep the channel order G, A, T, C, N, because the loop below uses one number
    // for both this table and defaultBaseColours.
    const Row rows[] = {
        {itemBoxSizer4, itemStaticText5, itemChoice6, "G", ID_ITEMCHOICE6, &colorG},
        {itemBoxSizer7, itemStaticText8, itemChoice9, "A", ID_ITEMCHOICE9, &colorA},
        {itemBoxSizer10, itemStaticText11, itemChoice12, "T", ID_ITEMCHOICE12, &colorT},
        {itemBoxSizer13, itemStaticText14, itemChoice15, "C", ID_ITEMCHOICE15, &colorC},
        {itemBoxSizer16, itemStaticText17, itemChoice18, "N", ID_ITEMCHOICE18, &colorN},
    };
    // Each channel one line: its letter in its colour, then its choice.
    auto* colourGrid = new wxFlexGridSizer(2, wxSize(10, 4));
    // Two columns and as many rows as needed: five letters and five choices give five rows, 10
    // pixels between the columns and 4 between the rows.
    itemStaticBoxSizer3->Add(colourGrid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    for (int channel = 0; channel < configFile::channelCount; ++channel) {
        const Row& r = rows[channel];
        r.row = nullptr;  // the grid lays the rows out
        // The static box, not the dialog, is the parent, as wx expects for controls laid out by a
        // wxStaticBoxSizer.
        r.letter = new wxStaticText(itemStaticBoxSizer3->GetStaticBox(), wxID_STATIC, r.text);
        r.letter->SetFont(letterFont);
        colourGrid->Add(r.letter, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        r.choice = new wxChoice(itemStaticBoxSizer3->GetStaticBox(), r.id, wxDefaultPosition,
                                wxDefaultSize, baseNames);
        r.choice->SetStringSelection(configFile::defaultBaseColours[channel]);
        colourGrid->Add(r.choice, 0, wxALIGN_CENTER_VERTICAL);
        // Selecting an entry from code sends no choice event, so changeTextColours does not run
        // and the letter has to be coloured here.
        r.letter->SetForegroundColour(named(r.choice->GetStringSelection()));
    }

    // Background.
    itemStaticBoxSizer23Static = new wxStaticBox(this, wxID_ANY, "Backgroundcolour");
    itemStaticBoxSizer23 = new wxStaticBoxSizer(itemStaticBoxSizer23Static, wxVERTICAL);
    itemBoxSizer2->Add(itemStaticBoxSizer23, 1, wxGROW | wxALL, 5);
    itemChoice24 = new wxChoice(itemStaticBoxSizer23->GetStaticBox(), ID_ITEMCHOICE24,
                                wxDefaultPosition, wxDefaultSize,
                                namesOf(configFile::backgroundColourNames));
    itemChoice24->SetStringSelection("red");
    itemStaticBoxSizer23->Add(itemChoice24, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Language: a radio button above each flag, German, French, English.
    itemStaticBoxSizer19Static = new wxStaticBox(this, wxID_ANY, "TEST");
    itemStaticBoxSizer19 = new wxStaticBoxSizer(itemStaticBoxSizer19Static, wxHORIZONTAL);
    wxWindow* languageBox = itemStaticBoxSizer19->GetStaticBox();
    // This hidden button opens the radio group with wxRB_GROUP, and the next three join it. A
    // group shows "nothing chosen" only if some other member is on, and that is this button's
    // task.
    noLanguage = new wxRadioButton(languageBox, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    noLanguage->Hide();
    german = new wxRadioButton(languageBox, ID_GERMAN, wxEmptyString);
    french = new wxRadioButton(languageBox, ID_FRENCH, wxEmptyString);
    english = new wxRadioButton(languageBox, ID_ENGLISH, wxEmptyString);
    noLanguage->SetValue(true);
    // The size is given explicitly, so the flag's place stays 16x11 even when the picture could
    // not be loaded.
    germanBit = new wxStaticBitmap(languageBox, wxID_STATIC,
                                   _wxGetBitmapFromMemory(flagge_deu_16x11_png, flagge_deu_16x11_png_size),
                                   wxDefaultPosition, wxSize(16, 11), 0);
    frenchBit = new wxStaticBitmap(languageBox, wxID_STATIC,
                                   _wxGetBitmapFromMemory(flagge_fr_16x11_png, flagge_fr_16x11_png_size),
                                   wxDefaultPosition, wxSize(16, 11), 0);
    englishBit = new wxStaticBitmap(languageBox, wxID_STATIC,
                                    _wxGetBitmapFromMemory(flagge_eng_16x11_png, flagge_eng_16x11_png_size),
                                    wxDefaultPosition, wxSize(16, 11), 0);
    itemBoxSizer2->Add(itemStaticBoxSizer19, 1, wxGROW | wxALL, 5);
    // Each language: its button, its flag and its name in that language.
    germanName = new wxStaticText(languageBox, wxID_STATIC, "Deutsch");
    // The literal is split after \xa7 because a hex escape takes every hex digit that follows, and
    // the "a" of "ais" is one.
    frenchName = new wxStaticText(languageBox, wxID_STATIC, wxString::FromUTF8("Fran\xc3\xa7" "ais"));
    englishName = new wxStaticText(languageBox, wxID_STATIC, "English");
    struct Language {
        // A pointer to the member, since the sizer is created only in the loop below; the other
        // three fields point to controls that already exist.
        wxBoxSizer** column;
        wxRadioButton* button;
        wxStaticBitmap* flag;
        wxStaticText* name;
    };
    const Language languages[] = {
        {&itemBoxSizer20, german, germanBit, germanName},
        {&itemBoxSizer21, french, frenchBit, frenchName},
        {&itemBoxSizer22, english, englishBit, englishName},
    };
    for (const Language& language : languages) {
        *language.column = new wxBoxSizer(wxHORIZONTAL);
        // The equal proportion of 1 shares the spare width evenly among the three languages.
        itemStaticBoxSizer19->Add(*language.column, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        (*language.column)->Add(language.button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
        (*language.column)->Add(language.flag, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        (*language.column)->Add(language.name, 0, wxALIGN_CENTER_VERTICAL);
    }

    // The standard ids need no entry in the event table: wxDialog itself handles them. OK runs the
    // validators and then closes; Cancel closes without copying the selections back.
    itemButton19 = new wxButton(this, wxID_OK, "Ok");
    itemBoxSizer2->Add(itemButton19, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    itemButton20 = new wxButton(this, wxID_CANCEL, "Cancel");
    itemBoxSizer2->Add(itemButton20, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Each choice shows its member when the dialog is shown, and hands its
    // selection back to it on OK.
    for (const Row& r : rows) r.choice->SetValidator(wxGenericValidator(r.member));
    // The control keeps its own copy of the validator, but that copy holds the address of the
    // string, so the target must be a member and not a local variable.
    itemChoice24->SetValidator(wxGenericValidator(&colorBack));
}

// Relabels the three group boxes only; the buttons and the language names stay as they are. The
// first index is the language, the second the box: 1 gives "Couleurs", "Langue" and "Couleur
// arrière-plan".
void WxMyConfigDialog::setGroupLabels(int sprache) {
    static const char* const labels[3][3] = {
        {"Farben", "Sprache", "Hintergrundfarbe"},
        {"Couleurs", "Langue", "Couleur arrière-plan"},
        {"Colours", "Language", "Background colour"},
    };
    // Any other number would read outside the table, so the present labels are kept.
    if (sprache < 0 || sprache > 2) return;
    itemStaticBoxSizer3Static->SetLabel(tr(labels[sprache][0]));
    itemStaticBoxSizer19Static->SetLabel(tr(labels[sprache][1]));
    itemStaticBoxSizer23Static->SetLabel(tr(labels[sprache][2]));
    // Room for a longer label.
    fitAtLeastRequested();
}

// Loads the current settings into controls, preview and members; call it after Create. Names pass
// through configFile::checked first, so an unknown one shows as its default: a background of
// "yellow" becomes "white".
void WxMyConfigDialog::changeInitValues(wxString G, wxString A, wxString T, wxString C,
                                        wxString N, wxString back, int sprache) {
    // Used only to check the names; its language field keeps the default, and sprache goes its own
    // way below.
    configFile::Values values;
    const wxString given[] = {G, A, T, C, N};
    for (int channel = 0; channel < configFile::channelCount; ++channel)
        values.base[channel] = std::string(given[channel].utf8_str());
    values.background = std::string(back.utf8_str());
    values = configFile::checked(values);

    const wxColour background = named(values.background);
    wxStaticText* const letters[] = {itemStaticText5, itemStaticText8, itemStaticText11,
                                     itemStaticText14, itemStaticText17};
    wxChoice* const choices[] = {itemChoice6, itemChoice9, itemChoice12, itemChoice15, itemChoice18};
    // The members must change together with the controls. When the dialog is shown, the validators
    // copy the members into the choices and would overwrite a selection made only there.
    wxString* const members[] = {&colorG, &colorA, &colorT, &colorC, &colorN};
    for (int channel = 0; channel < configFile::channelCount; ++channel) {
        const wxString name = values.base[channel];
        choices[channel]->SetStringSelection(name);
        letters[channel]->SetForegroundColour(named(name));
        letters[channel]->SetBackgroundColour(background);
        *members[channel] = name;
    }
    itemChoice24->SetStringSelection(values.background);
    colorBack = values.background;
    // Stored even when out of range: a 7 stays 7 until the user clicks a language.
    languageSelected = sprache;

    // Indexed by language number, so the order must match the rows in setGroupLabels and the
    // numbers in changeTextLanguage.
    wxRadioButton* const buttons[] = {german, french, english};
    if (sprache >= 0 && sprache <= 2) {
        setGroupLabels(sprache);
        buttons[sprache]->SetValue(true);
        Refresh();
    } else {
        // Switches off the three visible buttons, since one group can have only one button on.
        noLanguage->SetValue(true);
    }
}

// Serves all six choices and tells them apart by the event's id. It changes only the preview; the
// colour members wait for OK, so Cancel leaves them as they were.
void WxMyConfigDialog::changeTextColours(wxCommandEvent& event) {
    wxStaticText* letter = nullptr;
    wxChoice* choice = nullptr;
    switch (event.GetId()) {
        case ID_ITEMCHOICE6: letter = itemStaticText5, choice = itemChoice6; break;
        case ID_ITEMCHOICE9: letter = itemStaticText8, choice = itemChoice9; break;
        case ID_ITEMCHOICE12: letter = itemStaticText11, choice = itemChoice12; break;
        case ID_ITEMCHOICE15: letter = itemStaticText14, choice = itemChoice15; break;
        case ID_ITEMCHOICE18: letter = itemStaticText17, choice = itemChoice18; break;
        case ID_ITEMCHOICE24: {
            // The background lies behind all five letters, so each one is changed. letter stays
            // null here, which skips the foreground step after the switch.
            const wxColour background = named(itemChoice24->GetStringSelection());
            for (wxStaticText* each : {itemStaticText5, itemStaticText8, itemStaticText11,
                                       itemStaticText14, itemStaticText17})
                each->SetBackgroundColour(background);
            break;
        }
        default: break;
    }
    // Null for the background choice and for an id not listed above.
    if (letter) letter->SetForegroundColour(named(choice->GetStringSelection()));
    Refresh();
}

// Writes languageSelected at the click, without a validator, so the new number stays whichever
// button closes the dialog.
void WxMyConfigDialog::changeTextLanguage(wxCommandEvent& event) {
    switch (event.GetId()) {
        case ID_GERMAN: languageSelected = 0; break;
        case ID_FRENCH: languageSelected = 1; break;
        case ID_ENGLISH: languageSelected = 2; break;
        // Leaves before relabelling, so an id not listed changes nothing.
        default: return;
    }
    // Shows the new language at once and refits the window, as the captions differ in length.
    setGroupLabels(languageSelected);
    Refresh();
}
