// The settings dialog on its own: its controls, the checking of what it is
// given, the live preview and the language labels.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/valgen.h>

#include <array>

#include "gui_support.h"
#include "settings/ownConfigDialog.h"
#include "settings_test_support.h"

namespace {

// Gives each test a fresh dialog as the child of a shown frame. Tests feed the dialog through
// changeInitValues or through its controls, then compare the controls, the preview letters and the
// dialog's public members with each other. SetUp leaves the dialog hidden, so tests that measure
// the layout must show it first.
class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(0, 0), wxSize(600, 400));
        parent->Show();
        dialog = new WxMyConfigDialog(parent, wxID_ANY, "Options", wxDefaultPosition,
                                      wxSize(400, 300), WxMyConfigDialogStyle);
    }
    // Destroying the frame takes its child dialog with it, so the dialog needs no Destroy of its
    // own. wxWidgets defers deleting a top-level window to idle time, which is why settling
    // follows.
    void TearDown() override {
        parent->Destroy();
        guitest::settle(5);
    }

    // Same order as choices(): G, A, T, C, N. The tests rely on letters()[i] and choices()[i]
    // belonging to the same base.
    std::array<wxStaticText*, 5> letters() const { return settingstest::letters(dialog); }
    std::array<wxChoice*, 5> choices() const { return settingstest::choices(dialog); }
    // Joins the three group captions with '|' in the order colours, language, background, as in
    // "Farben|Sprache|Hintergrundfarbe".
    wxString labels() const { return settingstest::groupLabels(dialog); }

    wxFrame* parent = nullptr;
    WxMyConfigDialog* dialog = nullptr;
};

}  // namespace

TEST_F(ConfigDialogTest, HasItsControlsIdsListsAndFlags) {
    EXPECT_STREQ(dialog->GetClassInfo()->GetClassName(), wxT("WxMyConfigDialog"));
    EXPECT_EQ(dialog->GetTitle(), "Options");
    // Masking ignores further style bits the window may carry, while comparing with the whole mask
    // still requires each requested bit.
    EXPECT_EQ(dialog->GetWindowStyleFlag() & WxMyConfigDialogStyle, WxMyConfigDialogStyle);
    // This flag stops command events of the controls from propagating beyond the dialog to the
    // parent frame.
    EXPECT_TRUE(dialog->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    EXPECT_EQ(dialog->itemDialog1, dialog);
    EXPECT_EQ(dialog->GetBackgroundColour(), *wxLIGHT_GREY);

    const char* const letterTexts[] = {"G", "A", "T", "C", "N"};
    // The selections before changeInitValues has run. The same five names are what rejected letter
    // colours fall back to in the next test, whereas the background starts as red but falls back
    // to white.
    const char* const initial[] = {"black", "green", "red", "blue", "light grey"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(letterTexts[i]);
        EXPECT_EQ(letters()[i]->GetLabel(), letterTexts[i]);
        EXPECT_EQ(letters()[i]->GetId(), wxID_STATIC);
        const wxFont font = letters()[i]->GetFont();
        EXPECT_EQ(font.GetPointSize(), 10);
        EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_TELETYPE);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(choices()[i]->GetId(), 10001 + i);
        EXPECT_EQ(choices()[i]->GetStringSelection(), initial[i]);
        EXPECT_EQ(letters()[i]->GetForegroundColour(), wxColour(initial[i]));
        // Asserted rather than expected, because the lookups below need indices up to 13 to exist.
        ASSERT_EQ(choices()[i]->GetCount(), 14u);
        EXPECT_EQ(choices()[i]->GetString(5), "light grey");
        EXPECT_EQ(choices()[i]->GetString(13), "yellow");
        // The validator is what links a choice to its colour member: data moves between the two
        // only on a transfer, which the preview test depends on.
        EXPECT_NE(dynamic_cast<wxGenericValidator*>(choices()[i]->GetValidator()), nullptr);
    }
    EXPECT_EQ(dialog->itemChoice24->GetId(), 10006);
    ASSERT_EQ(dialog->itemChoice24->GetCount(), 11u);
    EXPECT_EQ(dialog->itemChoice24->GetString(0), "blue");
    EXPECT_EQ(dialog->itemChoice24->GetString(10), "white");
    EXPECT_EQ(dialog->itemChoice24->FindString("black"), wxNOT_FOUND);
    EXPECT_EQ(dialog->itemChoice24->GetStringSelection(), "red");

    EXPECT_EQ(dialog->german->GetId(), 10011);
    EXPECT_EQ(dialog->french->GetId(), 10012);
    EXPECT_EQ(dialog->english->GetId(), 10013);
    // No language is selected until changeInitValues is called. The buttons carry no text
    // themselves; the language names are separate static texts beside the flags.
    for (wxRadioButton* radio : {dialog->german, dialog->french, dialog->english}) {
        EXPECT_FALSE(radio->GetValue());
        EXPECT_EQ(radio->GetLabel(), "");
    }
    EXPECT_EQ(dialog->germanBit->GetBitmap().GetSize(), wxSize(16, 11));
    EXPECT_EQ(dialog->frenchBit->GetBitmap().GetSize(), wxSize(18, 11));
    EXPECT_EQ(dialog->englishBit->GetBitmap().GetSize(), wxSize(18, 11));
    EXPECT_EQ(dialog->itemButton19->GetId(), wxID_OK);
    EXPECT_EQ(dialog->itemButton19->GetLabel(), "Ok");
    EXPECT_EQ(dialog->itemButton20->GetId(), wxID_CANCEL);
    EXPECT_EQ(dialog->itemButton20->GetLabel(), "Cancel");
    EXPECT_EQ(labels(), "TEST|TEST|Backgroundcolour");
}

TEST_F(ConfigDialogTest, InitialValuesAreCheckedBeforeTheyReachTheControls) {
    // Six names passed in, then the six expected after checking. A rejected name is replaced by
    // the fixed default of its own position, not by the previous value: the first row leaves G at
    // pink, yet "Black" in the second row gives black. The background has a narrower list than the
    // letters, so yellow is refused there and becomes white.
    const struct {
        const char* name;
        const char *g, *a, *t, *c, *n, *back;
        const char *wantG, *wantA, *wantT, *wantC, *wantN, *wantBack;
    } cases[] = {
        {"accepted names stay", "pink", "cyan", "sienna", "khaki", "wheat", "orange",
         "pink", "cyan", "sienna", "khaki", "wheat", "orange"},
        {"capitals and blanks do not match", "Black", "green ", "", "light  grey", "Light Grey",
         "White", "black", "green", "red", "blue", "light grey", "white"},
        {"black background becomes white, N stays", "red", "red", "red", "red", "magenta",
         "black", "red", "red", "red", "red", "magenta", "white"},
        {"no name of the toolkit's database passes unchecked", "dark grey", "navy", "gold",
         "brown", "grey", "yellow", "black", "green", "red", "blue", "light grey", "white"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->changeInitValues(c.g, c.a, c.t, c.c, c.n, c.back, 2);
        const wxString want[] = {c.wantG, c.wantA, c.wantT, c.wantC, c.wantN};
        // Copied only after the call above, since these are values and would not follow a later
        // change.
        const wxString members[] = {dialog->colorG, dialog->colorA, dialog->colorT,
                                    dialog->colorC, dialog->colorN};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(members[i], want[i]);
            EXPECT_EQ(choices()[i]->GetStringSelection(), want[i]);
            EXPECT_EQ(letters()[i]->GetForegroundColour(), wxColour(want[i]));
            EXPECT_EQ(letters()[i]->GetBackgroundColour(), wxColour(c.wantBack));
        }
        EXPECT_EQ(dialog->colorBack, c.wantBack);
        EXPECT_EQ(dialog->itemChoice24->GetStringSelection(), c.wantBack);
    }
}

TEST_F(ConfigDialogTest, LanguageSelectsItsButtonAndLabelsOtherNumbersLeaveBoth) {
    // The button is stored as a pointer to member, so the table names a field without needing a
    // dialog; dialog->*member then reads it, and comparing it with selected tells which one button
    // must be on.
    const struct {
        int language;
        wxRadioButton* WxMyConfigDialog::*selected;
        const char* labels;
    } cases[] = {
        {0, &WxMyConfigDialog::german, "Farben|Sprache|Hintergrundfarbe"},
        {1, &WxMyConfigDialog::french, "Couleurs|Langue|Couleur arrière-plan"},
        {2, &WxMyConfigDialog::english, "Colours|Language|Background colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dialog->changeInitValues("black", "green", "red", "blue", "light grey", "white", c.language);
        EXPECT_EQ(dialog->languageSelected, c.language);
        EXPECT_EQ(labels(), wxString::FromUTF8(c.labels));
        for (auto member : {&WxMyConfigDialog::german, &WxMyConfigDialog::french,
                            &WxMyConfigDialog::english})
            EXPECT_EQ((dialog->*member)->GetValue(), member == c.selected);
        // Another number is kept, selects no button and keeps the labels.
        for (int other : {7, -1, 3}) {
            // Runs right after a known language, so this shows both that its captions survive and
            // that its button, on a moment ago, is switched off again.
            dialog->changeInitValues("black", "green", "red", "blue", "light grey", "white", other);
            EXPECT_EQ(dialog->languageSelected, other);
            EXPECT_EQ(labels(), wxString::FromUTF8(c.labels));
            for (wxRadioButton* radio : {dialog->german, dialog->french, dialog->english})
                EXPECT_FALSE(radio->GetValue());
        }
    }
}

TEST_F(ConfigDialogTest, PreviewFollowsTheChoicesAndTheMembersWaitForOk) {
    dialog->changeInitValues("black", "green", "red", "blue", "light grey", "white", 2);
    // Triggers the transfer from the members into the controls that showing the dialog would
    // otherwise cause.
    dialog->InitDialog();
    using settingstest::choose;
    using settingstest::pick;
    // This choice belongs to T: its letter turns yellow at once, while G's letter stays black and
    // colorT stays red until the transfer below.
    choose(dialog->itemChoice12, "yellow");
    EXPECT_EQ(dialog->itemStaticText11->GetForegroundColour(), wxColour("yellow"));
    EXPECT_EQ(dialog->itemStaticText5->GetForegroundColour(), wxColour("black"));
    choose(dialog->itemChoice24, "cyan");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(letters()[i]->GetBackgroundColour(), wxColour("cyan")) << i;
    pick(dialog->german);
    EXPECT_EQ(dialog->languageSelected, 0);
    EXPECT_EQ(labels(), "Farben|Sprache|Hintergrundfarbe");
    // Only the language follows at once; the colours wait for OK.
    EXPECT_EQ(dialog->colorT, "red");
    EXPECT_EQ(dialog->colorBack, "white");
    // The same two steps wxDialog performs for its OK button, called directly so that no modal run
    // is needed. Untouched choices write back what they held, so colorG remains black.
    ASSERT_TRUE(dialog->Validate() && dialog->TransferDataFromWindow());
    EXPECT_EQ(dialog->colorT, "yellow");
    EXPECT_EQ(dialog->colorBack, "cyan");
    EXPECT_EQ(dialog->colorG, "black");
}

TEST_F(ConfigDialogTest, LabelsOfEveryLanguageFitTheDialog) {
    dialog->Show();
    // One dialog goes through all languages, so the layout has to adapt to each relabelling and
    // not just to the first captions.
    for (int language : {0, 1, 2}) {
        dialog->changeInitValues("black", "green", "red", "blue", "light grey", "white", language);
        guitest::settle();
        const wxSize client = dialog->GetClientSize();
        for (wxStaticBox* box : {dialog->itemStaticBoxSizer3Static, dialog->itemStaticBoxSizer19Static,
                                 dialog->itemStaticBoxSizer23Static}) {
            // Relative to the parent's client area, hence comparable with the client size.
            const wxRect r = box->GetRect();
            EXPECT_LE(r.GetRight(), client.x) << box->GetLabel();
            EXPECT_LE(r.GetBottom(), client.y) << box->GetLabel();
            // A box narrower than its caption would cut the text off even though the box itself
            // lies inside the dialog.
            EXPECT_GE(r.width, box->GetTextExtent(box->GetLabel()).x) << box->GetLabel();
        }
    }
    dialog->Hide();
}

// Shown, the dialog has at least the 400 x 300 pixels it asks for in every
// language; each colour reads as one line (its letter left of its choice,
// on the same height, lines one below the other); each language is named
// in that language right beside its flag.
TEST_F(ConfigDialogTest, ColoursReadAsLinesAndLanguagesAreNamedBesideTheirFlags) {
    dialog->Show();
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        dialog->changeInitValues("black", "green", "red", "blue", "light grey", "white", language);
        guitest::settle();
        EXPECT_GE(dialog->GetSize().x, 400);
        EXPECT_GE(dialog->GetSize().y, 300);

        // Below any on-screen coordinate, so the first line passes the order check.
        int lastBottom = -1;
        for (int i = 0; i < 5; ++i) {
            // Screen coordinates keep the rectangles comparable whatever window each control has
            // as its parent.
            const wxRect letter = letters()[i]->GetScreenRect();
            const wxRect choice = choices()[i]->GetScreenRect();
            EXPECT_LT(letter.GetRight(), choice.x) << i;
            // Together with the next check, the letter's vertical middle must fall within the
            // choice: a letter at y 50 with height 20 has its middle at 60, so the choice must
            // start at 60 or above and end at 60 or below.
            EXPECT_LE(choice.y, letter.y + letter.height / 2) << i;
            EXPECT_GE(choice.GetBottom(), letter.y + letter.height / 2) << i;
            // GetBottom is the last row inside the rectangle, so lines may touch but not overlap:
            // after a choice ending at 79, the next may start at 80.
            EXPECT_GT(choice.y, lastBottom) << i;
            lastBottom = choice.GetBottom();
        }

        const struct {
            wxStaticBitmap* flag;
            wxStaticText* name;
            // UTF-8 text. The French literal is split in two because a hex escape takes in all hex
            // digits that follow, and the "a" of "ais" would become part of it.
            const char* text;
        } names[] = {{dialog->germanBit, dialog->germanName, "Deutsch"},
                     {dialog->frenchBit, dialog->frenchName, "Fran\xc3\xa7" "ais"},
                     {dialog->englishBit, dialog->englishName, "English"}};
        for (const auto& n : names) {
            // Must stop the test here, as the pointer is dereferenced next.
            ASSERT_NE(n.name, nullptr);
            EXPECT_EQ(n.name->GetLabel(), wxString::FromUTF8(n.text));
            EXPECT_TRUE(n.name->IsShownOnScreen());
            const wxRect flag = n.flag->GetScreenRect();
            const wxRect name = n.name->GetScreenRect();
            EXPECT_GE(name.x, flag.GetRight()) << n.text;
            // With the line above, this bounds the gap: for a flag whose last column is 118, the
            // name must start between 118 and 130.
            EXPECT_LE(name.x - flag.GetRight(), 12) << n.text;
            EXPECT_TRUE(name.y <= flag.y + flag.height / 2 && name.GetBottom() >= flag.y + flag.height / 2)
                << n.text;
            EXPECT_GE(name.width, n.name->GetTextExtent(n.name->GetLabel()).x) << n.text;
            EXPECT_LE(name.GetRight(), dialog->GetScreenRect().GetRight()) << n.text;
        }
    }
    dialog->Hide();
}
