// The primer dialog driving a real processed trace view and strip.
#include "tools_test_support.h"

#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "tools/ownPrimerDialog.h"

namespace {

using toolstest::ExpectMessage;
using toolstest::SeenMessage;

// Eighteen bases written twice, 36 in all. The tests expect primers in it at 0-based 0 and 16 for
// length 18, and at 1 and 15 for length 19, so one length change gives a visibly different result.
const char* const kTwoPrimerRead = "ACGTTAGCATCAGTACAGACGTTAGCATCAGTACAG";

// 300 bases of N with one primer, CGAAAGGTTGTAAGTAGC, at 0-based 200. The
// N around it keeps any other candidate from passing.
std::string longRead() {
    // The count 18 is also the length of the text put in, so the read keeps its 300 bases and
    // positions counted from either end stay valid.
    std::string read(300, 'N');
    read.replace(200, 18, "CGAAAGGTTGTAAGTAGC");
    return read;
}

// Fixture for the dialog on top of a loaded trace. Most tests follow one path: loadRead, then
// setLength or setStart, then a click on itemButton22, then expectShown and expectMarked. Marks
// and fundOrte count bases from 0 while the position text counts from 1, so the primer at 200 is
// shown as "201".
class PrimerDialogTest : public toolstest::DialogOnViewTest<WxMyPrimerDialog> {
protected:
    PrimerDialogTest() : DialogOnViewTest("Primer design", 0x20001800) {}

    // Sets a spin control as its arrows would and sends their event.
    void spin(wxSpinCtrl* control, int value) {
        // SetValue sends no wxEVT_SPINCTRL of its own, so the event below has to be made by hand
        // or the dialog's handler would not run.
        control->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, control->GetId());
        event.SetEventObject(control);
        // Read back from the control rather than taken from the argument, so that a value outside
        // the range goes out as clamped: 40 with a maximum of 16 is sent as 16.
        event.SetPosition(control->GetValue());
        // Runs the handlers before it returns, so a test can check the dialog on its next line.
        control->ProcessWindowEvent(event);
    }

    void setLength(int length) { spin(dialog->itemSpinCtrl7, length); }
    void setStart(int start) { spin(dialog->itemSpinCtrl9, start); }

    // A primer is marked on the right bases, drawn as a primer.
    void expectMarked(int pos, int length) {
        // The position is 0-based, one less than the number expectShown takes for a forward
        // primer.
        expectMarkAt(pos, length);
        EXPECT_TRUE(view->isPrimerSearch);
    }

    // The primer field, the direction and the position text as shown.
    void expectShown(const char* primerText, const char* direction, const char* position) {
        EXPECT_EQ(dialog->itemTextCtrl10->GetValue(), primerText);
        EXPECT_EQ(dialog->itemStaticText15->GetLabel(), direction);
        EXPECT_EQ(dialog->itemStaticText17->GetLabel(), position);
    }

    // These controls are on just while a primer is shown. A failure names the control by its
    // label.
    void expectResultControls(bool enabled) {
        for (wxWindow* w : resultControls()) EXPECT_EQ(w->IsEnabled(), enabled) << w->GetLabel();
    }

    // The sequence, direction and position controls that switch on and off together. The
    // primerFacts line is not among them; its test checks it by itself.
    std::vector<wxWindow*> resultControls() const {
        return {dialog->itemStaticText9,  dialog->itemTextCtrl10,   dialog->itemButton12,
                dialog->itemStaticText14, dialog->itemStaticText15, dialog->itemStaticText16,
                dialog->itemStaticText17};
    }

    // Before a scan the pair is (false, true), since the next button also starts the scan. While
    // browsing, each button is on if there is a find on its side. A single find leaves next on for
    // another scan, and a scan without a find turns both off.
    void expectButtons(bool prev, bool next) {
        EXPECT_EQ(dialog->itemButton20->IsEnabled(), prev);
        EXPECT_EQ(dialog->itemButton22->IsEnabled(), next);
    }

    // The 0-based starts of the finds from the latest scan, as a vector that gtest can compare and
    // print.
    std::vector<int> found() const { return toolstest::toVector(dialog->fundOrte); }

};

// The state straight after construction, before any read is loaded. Other tests start from these
// defaults, for example the length of 17 and the start of 0.
TEST_F(PrimerDialogTest, BuildsItsControls) {
    EXPECT_EQ(dialog->GetTitle(), "Primer design");
    // The mask lets the dialog have further style bits but requires each of these.
    EXPECT_EQ(dialog->GetWindowStyleFlag() & 0x20001800, 0x20001800);
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    // With this extra style, command events from the controls stop at the dialog and do not travel
    // on to its parent window.
    EXPECT_TRUE(dialog->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    EXPECT_EQ(dialog->itemDialog1, dialog);
    EXPECT_EQ(dialog->GetSizer(), dialog->itemBoxSizer2);
    EXPECT_EQ(dialog->itemSpinCtrl7->GetId(), 10001);
    EXPECT_EQ(dialog->itemSpinCtrl9->GetId(), 10002);
    EXPECT_EQ(dialog->itemButton12->GetId(), 10003);
    EXPECT_EQ(dialog->itemButton20->GetId(), 10004);
    EXPECT_EQ(dialog->itemButton22->GetId(), 10005);
    EXPECT_EQ(dialog->itemButton24->GetId(), 10006);
    // The allowed lengths are 17, 18 and 19. The upper end is also the text field's limit, checked
    // at the end of this test.
    EXPECT_EQ(dialog->itemSpinCtrl7->GetMin(), 17);
    EXPECT_EQ(dialog->itemSpinCtrl7->GetMax(), 19);
    EXPECT_EQ(dialog->itemSpinCtrl7->GetValue(), 17);
    EXPECT_EQ(dialog->itemSpinCtrl9->GetValue(), 0);
    EXPECT_GE(dialog->itemSpinCtrl7->GetSize().x, 60);
    EXPECT_GE(dialog->itemTextCtrl10->GetSize().x, 150);
    // A whole primer of 19 bases fits into the field.
    EXPECT_GE(dialog->itemTextCtrl10->GetSize().x,
              dialog->itemTextCtrl10->GetTextExtent(wxString('G', 19)).x);
    const wxColour orange(255, 213, 153);
    EXPECT_EQ(dialog->itemTextCtrl10->GetBackgroundColour(), orange);
    EXPECT_EQ(dialog->itemStaticText15->GetBackgroundColour(), orange);
    EXPECT_EQ(dialog->itemStaticText17->GetBackgroundColour(), orange);
    EXPECT_EQ(dialog->itemStaticText4->GetFont().GetPointSize(), 8);
    EXPECT_EQ(dialog->itemStaticText4->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(dialog->itemStaticText15->GetLabel(), "5'-3'");
    EXPECT_EQ(dialog->itemStaticText17->GetLabel(), "...");
    EXPECT_FALSE(dialog->isReverse);
    EXPECT_FALSE(dialog->searchRevComp);
    // True means that the next press of itemButton22 scans the read; false means that it steps
    // through the finds already made.
    EXPECT_TRUE(dialog->ersteSuchAnfrage);
    expectResultControls(false);
    expectButtons(false, true);
    // Fitted to the controls: smaller than the requested 800 x 300.
    EXPECT_LT(dialog->GetSize().x, 800);
    EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());

    // The field holds at most 19 characters.
    dialog->itemTextCtrl10->Enable();
    // Emptied first because WriteText inserts at the caret and the length limit counts what is
    // already there.
    dialog->itemTextCtrl10->SetValue("");
    dialog->itemTextCtrl10->WriteText("ACGTACGTACGTACGTACG");
    EXPECT_EQ(dialog->itemTextCtrl10->GetValue().length(), 19u);
    // The twentieth character is dropped and the 19 before it stay as they were.
    dialog->itemTextCtrl10->WriteText("T");
    EXPECT_EQ(dialog->itemTextCtrl10->GetValue(), "ACGTACGTACGTACGTACG");
}

// wxWidgets finds the class by its registered name and runs its default constructor, which must
// neither create a native window nor need a trace window.
TEST(DialogRegistration, WxMyPrimerDialogIsCreatedDynamicallyWithoutAWindow) {
    wxObject* object = wxCreateDynamicObject("WxMyPrimerDialog");
    ASSERT_NE(object, nullptr);
    auto* created = dynamic_cast<WxMyPrimerDialog*>(object);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetHandle(), nullptr);
    EXPECT_EQ(created->traceWindow, nullptr);
    // A plain delete is right here because no native window exists. A dialog that was really
    // created goes through Destroy instead.
    delete created;
}

TEST_F(PrimerDialogTest, InitialLabelsAreFrenchButTheHeadingIsGerman) {
    // A second dialog, so that the labels are the ones construction gives, without any setLanguage
    // call on it. They are pinned apart from the language table because the texts differ:
    // "trouver" here, "trouvé" in the French row.
    auto* fresh = new WxMyPrimerDialog(frame);
    // The literal holds UTF-8 bytes, and FromUTF8 reads them as such whatever the locale is. The
    // plain ASCII labels can be compared directly.
    EXPECT_EQ(fresh->itemStaticText4->GetLabel(),
              wxString::FromUTF8("Entwerfen Sie Ihren Primer, optimiert für die Sequenzierung bei "
                                 "Lumtra\n(Schmelztemp. Tm(°C) 52-56)"));
    EXPECT_EQ(fresh->itemStaticText14->GetLabel(),
              wxString::FromUTF8("Primer a été trouver en direction "));
    EXPECT_EQ(fresh->itemStaticText16->GetLabel(), wxString::FromUTF8(" à la position "));
    EXPECT_EQ(fresh->itemButton22->GetLabel(), "Chercher Suivant");
    // Destroy lets wxWidgets delete the top-level window once its pending events are done, which a
    // direct delete would not wait for.
    fresh->Destroy();
}

TEST_F(PrimerDialogTest, SetLanguageRelabelsForKnownLanguagesOnly) {
    // One row per language number: 0 German, 1 French, 2 English. The texts follow in the order in
    // which the labels array below pairs them with their controls.
    struct Row {
        int sprache;
        const char* heading;
        const char* length;
        const char* from;
        const char* sequence;
        const char* found;
        const char* at;
        const char* revComp;
        const char* prev;
        const char* next;
        const char* quit;
    };
    const Row table[] = {
        {0,
         "Entwerfen Sie Ihren Primer, optimiert für die Sequenzierung bei Lumtra\n(Schmelztemp. "
         "Tm(°C) 52-56)",
         "Primerlänge wählen", "Suchen ab Position", "Sequenz", "Primer gefunden in ",
         " Richtung, an der Position ", "Reverse complement", "Rückwärts Suchen",
         "Vorwärts Suchen", "Beenden"},
        {1,
         "Dessiner votre primer, optimisé pour séquencer chéz Lumtra\n ( melting temperature Tm "
         "(°C) 52-56)",
         "Sélectionner la longueur du Primer", "Chercher à partir de", "Séquence",
         "Primer a été trouvé en direction ", " à la position ", "Complément en Reverse",
         "Chercher Précédent", "Chercher Suivant", "Terminer"},
        {2,
         "Design your primer, optimized for sequencing at Lumtra\n(melting temperature Tm(°C) "
         "52-56)",
         "Select primer length", "Search from base", "Sequence", "Found primer in ",
         " direction at position ", "Reverse complement", "Find Previous", "Find Next", "Quit"},
    };
    for (const Row& row : table) {
        dialog->setLanguage(row.sprache);
        EXPECT_EQ(dialog->aktuelleSprache, row.sprache);
        // Built once per row and used twice: after the known language, and again after number 5 to
        // show that the row's texts are still there.
        const std::pair<wxWindow*, const char*> labels[] = {
            {dialog->itemStaticText4, row.heading}, {dialog->itemStaticText6, row.length},
            {dialog->itemStaticText8, row.from},    {dialog->itemStaticText9, row.sequence},
            {dialog->itemStaticText14, row.found},  {dialog->itemStaticText16, row.at},
            {dialog->itemButton12, row.revComp},    {dialog->itemButton20, row.prev},
            {dialog->itemButton22, row.next},       {dialog->itemButton24, row.quit},
        };
        for (const auto& [window, text] : labels)
            EXPECT_EQ(window->GetLabel(), wxString::FromUTF8(text)) << row.sprache;
        // Another number is kept, but no text changes.
        dialog->setLanguage(5);
        // The number is stored even though it has no texts, so code that reads aktuelleSprache
        // must cope with values outside 0 to 2. The message box test covers that with 3 and -1.
        EXPECT_EQ(dialog->aktuelleSprache, 5);
        for (const auto& [window, text] : labels)
            EXPECT_EQ(window->GetLabel(), wxString::FromUTF8(text)) << row.sprache;
        // The title is the same in each language.
        EXPECT_EQ(dialog->GetTitle(), "Primer design");
    }
}

TEST_F(PrimerDialogTest, StartZeroShowsTheFirstOfTwoPrimersAndNextTheSecond) {
    loadRead(kTwoPrimerRead);
    EXPECT_EQ(dialog->basenAnzahl, 36);
    EXPECT_EQ(dialog->itemSpinCtrl9->GetMin(), 0);
    // The largest start is the read's length less 20, here 36 - 20 = 16. The second primer's
    // 1-based position, 17, lies beyond it and is still reachable.
    EXPECT_EQ(dialog->itemSpinCtrl9->GetMax(), 16);
    setLength(18);
    click(dialog->itemButton22);
    EXPECT_EQ(dialog->basenFunde, 2);
    // The scan stores the starts of both primers at once; the presses after it only move between
    // them.
    EXPECT_EQ(found(), (std::vector<int>{0, 16}));
    EXPECT_EQ(dialog->sequenzLaenge, 18);
    // With two finds the flag drops, so the next press steps on instead of scanning again.
    EXPECT_FALSE(dialog->ersteSuchAnfrage);
    // Counts the finds from 1, unlike the 0-based starts in fundOrte.
    EXPECT_EQ(dialog->aktuelleFundstelle, 1);
    expectShown("ACGTTAGCATCAGTACAG", "5'-3'", "1");
    EXPECT_EQ(dialog->fund, "1");
    expectResultControls(true);
    expectButtons(false, true);
    expectMarked(0, 18);
    EXPECT_FALSE(view->searchRevComp);

    // No scan this time: aktuelleFundstelle goes from 1 to 2, and at the last find next goes off
    // while previous comes on.
    click(dialog->itemButton22);
    EXPECT_EQ(dialog->aktuelleFundstelle, 2);
    expectShown("AGACGTTAGCATCAGTAC", "5'-3'", "17");
    expectButtons(true, false);
    expectMarked(16, 18);

    click(dialog->itemButton20);
    expectShown("ACGTTAGCATCAGTACAG", "5'-3'", "1");
    expectButtons(false, true);
    expectMarked(0, 18);
}

// Each case scans anew with another start. Start 2 is already past the primer at 1, so the one at
// 17 is shown, with previous on because the earlier find is kept.
TEST_F(PrimerDialogTest, StartPositionChoosesWhichPrimerIsShownFirst) {
    loadRead(kTwoPrimerRead);
    setLength(18);
    struct Case {
        int start;
        const char* position;
        bool prev, next;
    };
    // 1-based start: the first primer starting there or later, else the last.
    const Case cases[] = {{1, "1", false, true},  {2, "17", true, false}, {10, "17", true, false},
                          {16, "17", true, false}, {0, "1", false, true}};
    for (const Case& c : cases) {
        // Setting the start discards the shown primer and asks for a new scan. Without that, the
        // click below would step on from the previous case's find.
        setStart(c.start);
        EXPECT_TRUE(dialog->ersteSuchAnfrage);
        expectResultControls(false);
        click(dialog->itemButton22);
        EXPECT_EQ(dialog->itemStaticText17->GetLabel(), c.position) << c.start;
        expectButtons(c.prev, c.next);
        expectResultControls(true);
    }
    // A start beyond the last primer shows the last one; a value above the
    // maximum is taken as the maximum.
    setStart(40);
    EXPECT_EQ(dialog->itemSpinCtrl9->GetValue(), 16);
    click(dialog->itemButton22);
    expectShown("AGACGTTAGCATCAGTAC", "5'-3'", "17");
    expectButtons(true, false);
    // The start only chooses which find is shown first. The scan still covers the bases before it,
    // so previous reaches the primer at 1.
    click(dialog->itemButton20);
    expectShown("ACGTTAGCATCAGTACAG", "5'-3'", "1");
    expectButtons(false, true);
}

TEST_F(PrimerDialogTest, TypedStartAboveTheMaximumShowsTheMaximum) {
    loadRead(kTwoPrimerRead);
    setLength(18);
    // Simulated keys go to the window that really has the focus, so the dialog must be on the
    // screen first.
    dialog->Show();
    guitest::settle();
    // Typed by keyboard, as a user does: GTK keeps the typed text and only
    // reports the value as clamped.
    dialog->itemSpinCtrl9->SetFocus();
    guitest::settle();
    wxUIActionSimulator keys;
    // Puts the caret behind the "0" already there, so the field reads "099", which is 99 and above
    // the maximum of 16.
    keys.Char(WXK_END);
    keys.Text("99");
    // Key events arrive some time after Text returns. This waits for the first change of the
    // field, and the settle after it lets the remaining key and the correction through.
    ASSERT_TRUE(guitest::waitFor([&] { return dialog->itemSpinCtrl9->GetTextValue() != "0"; }));
    guitest::settle();
    EXPECT_EQ(dialog->itemSpinCtrl9->GetValue(), 16);
    // The value alone would not do: GTK can report 16 while the field still shows 99. The start
    // field must correct its text without a button press.
    EXPECT_EQ(dialog->itemSpinCtrl9->GetTextValue(), "16");
    expectResultControls(false);
    click(dialog->itemButton22);
    expectShown("AGACGTTAGCATCAGTAC", "5'-3'", "17");
    expectButtons(true, false);
}

TEST_F(PrimerDialogTest, TypedLengthOutsideTheRangeShowsTheLengthScanned) {
    loadRead(kTwoPrimerRead);
    dialog->Show();
    guitest::settle();
    struct Case {
        const char* typed;
        int scanned;
    };
    // One length above the range and one below it: 25 is scanned as 19 and 1 as 17.
    for (const Case& c : {Case{"25", 19}, Case{"1", 17}}) {
        dialog->itemSpinCtrl7->SetFocus();
        guitest::settle();
        wxUIActionSimulator keys;
        keys.Char('a', wxMOD_CONTROL);  // select all, then type over it
        keys.Text(c.typed);
        // Unlike the start field, the length field keeps what was typed until the next scan. A
        // correction while typing would get in the way, since the "1" of "18" is itself out of
        // range.
        ASSERT_TRUE(guitest::waitFor(
            [&] { return dialog->itemSpinCtrl7->GetTextValue() == c.typed; }));
        EXPECT_TRUE(dialog->ersteSuchAnfrage);
        click(dialog->itemButton22);
        EXPECT_EQ(dialog->sequenzLaenge, c.scanned) << c.typed;
        // The scan writes the length it used back into the field, so the number shown and the
        // primer's length agree.
        EXPECT_EQ(dialog->itemSpinCtrl7->GetTextValue(), wxString::Format("%d", c.scanned));
        EXPECT_EQ(dialog->itemTextCtrl10->GetValue().length(), static_cast<size_t>(c.scanned));
    }
}

// The starts are 16, 1200, 12000 and 280, so the field meets two, four, five and then three
// digits. The last, shorter read checks the layout after a long one.
TEST_F(PrimerDialogTest, StartFieldWidensForTheDigitsOfALongRead) {
    dialog->Show();
    for (int bases : {36, 1220, 12020, 300}) {
        dialog->setBases(wxString(static_cast<size_t>(bases), 'A'));
        // The highest start for this read and so the widest number the field has to show.
        dialog->itemSpinCtrl9->SetValue(bases - 20);
        guitest::settle();
        wxSpinCtrl* start = dialog->itemSpinCtrl9;
        EXPECT_EQ(start->GetTextValue(), wxString::Format("%d", bases - 20));
        EXPECT_GE(start->GetSize().x, start->GetBestSize().x) << bases;
        toolstest::expectLabelsFit(dialog, std::to_string(bases).c_str());
    }
}

TEST_F(PrimerDialogTest, EveryLabelFitsInEveryLanguage) {
    loadRead(longRead());
    dialog->Show();
    for (int sprache : {1, 0, 2}) {
        dialog->setLanguage(sprache);
        // Drops the primer of the previous language's pass, so that the click below scans and the
        // result line is filled in anew.
        dialog->restartDialog();
        setLength(18);
        click(dialog->itemButton22);
        click(dialog->itemButton12);  // the longest result line: 3'-5' and 218
        guitest::settle();
        toolstest::expectLabelsFit(dialog, std::to_string(sprache).c_str());
    }
}

// The reverse complement of the shown primer, CTGTACTGATGCTAACGT, is not accepted as a primer, so
// each press brings up the box. Language numbers outside 0 to 2 give "Error" as both text and
// caption.
TEST_F(PrimerDialogTest, RefusedReverseComplementShowsTheBoxOfTheLanguage) {
    loadRead(kTwoPrimerRead);
    setLength(18);
    click(dialog->itemButton22);
    ASSERT_EQ(dialog->itemTextCtrl10->GetValue(), "ACGTTAGCATCAGTACAG");
    struct Case {
        int sprache;
        const char* text;
        const char* caption;
    };
    const Case cases[] = {{0, "Kein gültiger Primer!", "Sorry"},
                          {1, "Primer n'est pas valable", "Désoler"},
                          {2, "No valid primer!", "Sorry"},
                          {3, "Error", "Error"},
                          {-1, "Error", "Error"}};
    for (const Case& c : cases) {
        dialog->setLanguage(c.sprache);
        // New for each case, so a count of 1 means one box from this press.
        SeenMessage seen;
        // wxTEST_DIALOG answers the modal box in place of a user; without it the click would wait
        // for someone to close the box.
        wxTEST_DIALOG(click(dialog->itemButton12), ExpectMessage(&seen));
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, wxString::FromUTF8(c.text));
        EXPECT_EQ(seen.caption, wxString::FromUTF8(c.caption));
        EXPECT_TRUE(seen.style & wxOK);
        // Nothing else changes.
        expectShown("ACGTTAGCATCAGTACAG", "5'-3'", "1");
        EXPECT_FALSE(dialog->searchRevComp);
        EXPECT_FALSE(view->searchRevComp);
        expectMarked(0, 18);
    }
}

TEST_F(PrimerDialogTest, ReverseComplementRoundTripWithDirectionAndPosition) {
    loadRead(longRead());
    setLength(18);
    // Before the primer at 201, so that the scan shows it first, but not at the read's beginning.
    setStart(150);
    click(dialog->itemButton22);
    ASSERT_EQ(found(), std::vector<int>{200});
    expectShown("CGAAAGGTTGTAAGTAGC", "5'-3'", "201");
    expectMarked(200, 18);
    // Scrolled into view: the primer starts 50 pixels right of the edge
    // where the scroll range
    // allows it, else as far right as the view goes.
    const int maximum = static_cast<int>(view->pointsToPaintG.back().x) - view->GetClientSize().x;
    const int fundOrt = strip->findPosition(200);
    ASSERT_GT(fundOrt, maximum);  // this primer lies in the last view width
    EXPECT_EQ(view->GetViewStart().x, maximum);
    // The strip's mark is the base's peak sample scaled to the strip and cut to a whole pixel, the
    // same way the view's scale is applied.
    EXPECT_EQ(strip->searchRectPos, static_cast<int>(peaks[200] * view->scalaTest));

    click(dialog->itemButton12);
    // The position is now the primer's other end, where its reversed strand starts: 201 + 18 - 1 =
    // 218.
    expectShown("GCTACTTACAACCTTTCG", "3'-5'", "218");
    EXPECT_TRUE(dialog->searchRevComp);
    EXPECT_TRUE(view->searchRevComp);
    expectMarked(200, 18);  // the same bases, now with the arrow reversed

    // A second press takes the complement of the complement, which restores the text, the
    // direction, the position and both flags.
    click(dialog->itemButton12);
    expectShown("CGAAAGGTTGTAAGTAGC", "5'-3'", "201");
    EXPECT_FALSE(dialog->searchRevComp);
    EXPECT_FALSE(view->searchRevComp);
}

// G+C share and nearest-neighbour Tm (values computed apart from the
// program: SantaLucia 1998 unified set, 50 mM Na+, 250 nM primer) of the
// primer shown, for each primer the buttons bring up.
TEST_F(PrimerDialogTest, ShowsGcShareAndMeltingTemperatureOfTheShownPrimer) {
    const wxString degrees = wxString::FromUTF8("\u00b0C");
    loadRead(kTwoPrimerRead);
    setLength(18);
    EXPECT_EQ(dialog->primerFacts->GetLabel(), "");
    click(dialog->itemButton22);
    EXPECT_EQ(dialog->itemTextCtrl10->GetValue(), "ACGTTAGCATCAGTACAG");
    // Eight of the 18 bases are G or C, and 8 / 18 is 44.4 %. The second primer has the same share
    // but other neighbouring pairs, hence its Tm of 47.8 instead of 48.2.
    EXPECT_EQ(dialog->primerFacts->GetLabel(), "G+C 44.4 %   Tm 48.2 " + degrees);
    EXPECT_TRUE(dialog->primerFacts->IsEnabled());
    click(dialog->itemButton22);
    EXPECT_EQ(dialog->itemTextCtrl10->GetValue(), "AGACGTTAGCATCAGTAC");
    EXPECT_EQ(dialog->primerFacts->GetLabel(), "G+C 44.4 %   Tm 47.8 " + degrees);

    loadRead(longRead());
    setLength(18);
    click(dialog->itemButton22);
    EXPECT_EQ(dialog->primerFacts->GetLabel(), "G+C 44.4 %   Tm 47.3 " + degrees);
    click(dialog->itemButton12);  // its reverse complement: the same duplex
    EXPECT_EQ(dialog->itemTextCtrl10->GetValue(), "GCTACTTACAACCTTTCG");
    EXPECT_EQ(dialog->primerFacts->GetLabel(), "G+C 44.4 %   Tm 47.3 " + degrees);

    // A change of length drops the shown primer and its facts.
    setLength(19);
    EXPECT_EQ(dialog->primerFacts->GetLabel(), "");
    EXPECT_FALSE(dialog->primerFacts->IsEnabled());
}

// Edited by hand, the field's G+C and Tm line follows each edit; a text
// that is not bases alone shows none.
TEST_F(PrimerDialogTest, TheGcAndTmLineFollowsEachEditOfThePrimer) {
    const wxString degrees = wxString::FromUTF8("\u00b0C");
    loadRead(kTwoPrimerRead);
    setLength(18);
    click(dialog->itemButton22);
    ASSERT_EQ(dialog->primerFacts->GetLabel(), "G+C 44.4 %   Tm 48.2 " + degrees);
    // N and "-" are not bases and blank the line, as an empty field does, while small letters
    // count like capitals. Valid texts stand between the others to show that the line comes back.
    const struct {
        const char* typed;
        wxString facts;
    } edits[] = {
        {"AGACGTTAGCATCAGTAC", "G+C 44.4 %   Tm 47.8 " + degrees},
        {"AGACGTTNGCATCAGTAC", ""},
        {"agacgttagcatcagtac", "G+C 44.4 %   Tm 47.8 " + degrees},
        {"AGACGTTAGCATCAG-AC", ""},
        {"", ""},
        {"ACGTTAGCATCAGTACAG", "G+C 44.4 %   Tm 48.2 " + degrees},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.typed);
        dialog->itemTextCtrl10->SetValue(edit.typed);  // as typing does, it sends the text event
        EXPECT_EQ(dialog->primerFacts->GetLabel(), edit.facts);
    }
}

// On the screen the box carries its caption as its title.
TEST_F(PrimerDialogTest, NoPrimerBoxIsTitledMessageOnTheScreen) {
    // Thirteen bases are fewer than the shortest primer length of 17, so the scan is bound to find
    // nothing.
    loadRead("ACGTTAGCATCAG");
    setLength(17);
    // Here a real box comes up and its window title is read. The tests with wxTEST_DIALOG see just
    // the caption passed to the box.
    const guitest::ShownBox box = guitest::whileBoxIsUp([&] { click(dialog->itemButton22); });
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, "Message");
}

TEST_F(PrimerDialogTest, ScanningTheOnePrimerAgainShowsItForwardAgain) {
    loadRead(longRead());
    setLength(18);
    click(dialog->itemButton22);
    EXPECT_TRUE(dialog->ersteSuchAnfrage);  // one primer: next scans again
    expectButtons(false, true);
    click(dialog->itemButton12);
    // The reversed state has to be real before the next press, or the checks that scanning clears
    // it would prove nothing.
    ASSERT_TRUE(view->searchRevComp);

    click(dialog->itemButton22);
    expectShown("CGAAAGGTTGTAAGTAGC", "5'-3'", "201");
    EXPECT_FALSE(dialog->searchRevComp);
    EXPECT_FALSE(view->searchRevComp);
    // So the button turns it to its reverse complement, not back.
    click(dialog->itemButton12);
    expectShown("GCTACTTACAACCTTTCG", "3'-5'", "218");
}

TEST_F(PrimerDialogTest, ReverseComplementOfAnEditedField) {
    loadRead(longRead());
    setLength(18);
    click(dialog->itemButton22);
    struct Case {
        const char* edited;
        bool accepted;
        const char* shown;  // the field afterwards
    };
    // The field is 18 bases long by choice here. With the extra A, the first 18 letters are turned
    // around and the A stays behind them, and that result is refused. A refusal leaves the field
    // exactly as typed.
    const Case cases[] = {
        // The reverse complement of the edited text is checked.
        {"GCTACTTACAACCTTTCG", true, "CGAAAGGTTGTAAGTAGC"},
        // Characters after the chosen length stay in place.
        {"GCTACTTACAACCTTTCGA", false, "GCTACTTACAACCTTTCGA"},
        // N has no complement: it stays N and is refused.
        {"GCTACTTACAACNTTTCG", false, "GCTACTTACAACNTTTCG"},
        {"gctacttacaacctttcg", false, "gctacttacaacctttcg"},
        // Fewer characters than the chosen length are refused.
        {"GCTACTTACAACCTTTC", false, "GCTACTTACAACCTTTC"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // Each case starts again from a freshly found forward primer, so searchRevComp is false
        // and an accepted press is what sets it.
        dialog->restartDialog();
        setLength(18);
        click(dialog->itemButton22);
        // ChangeValue sends no text event, unlike SetValue, so the button has to work from what
        // the field holds when it is pressed.
        dialog->itemTextCtrl10->ChangeValue(c.edited);
        SeenMessage seen;
        if (c.accepted) {
            click(dialog->itemButton12);
        } else {
            wxTEST_DIALOG(click(dialog->itemButton12), ExpectMessage(&seen));
            EXPECT_EQ(seen.count, 1) << c.edited;
        }
        EXPECT_EQ(dialog->itemTextCtrl10->GetValue(), c.shown);
        EXPECT_EQ(dialog->searchRevComp, c.accepted) << c.edited;
    }
}

TEST_F(PrimerDialogTest, LengthChangeWhileBrowsingScansAgain) {
    loadRead(kTwoPrimerRead);
    setLength(18);
    click(dialog->itemButton22);
    click(dialog->itemButton22);
    ASSERT_EQ(dialog->aktuelleFundstelle, 2);

    setLength(19);
    expectResultControls(false);
    expectButtons(false, true);
    EXPECT_TRUE(dialog->ersteSuchAnfrage);
    EXPECT_FALSE(dialog->searchRevComp);
    // The view keeps its own copy of the direction, which must be reset along with the dialog's or
    // the next mark would be drawn reversed.
    EXPECT_FALSE(view->searchRevComp);

    click(dialog->itemButton22);
    EXPECT_EQ(dialog->sequenzLaenge, 19);
    // Other windows qualify at length 19. The last starts at 15 and ends at 15 + 19 = 34, within
    // the 36 bases.
    EXPECT_EQ(found(), (std::vector<int>{1, 15}));
    expectShown("CGTTAGCATCAGTACAGAC", "5'-3'", "2");
    expectMarked(1, 19);
    expectResultControls(true);
}

TEST_F(PrimerDialogTest, ArrowsOrTypingInEitherSpinControlDiscardsTheShownPrimer) {
    loadRead(kTwoPrimerRead);
    struct Case {
        bool lengthControl;
        bool typed;  // text typed into the control rather than its arrows
    };
    // Both controls, each with its arrow event and its text event.
    const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& c : cases) {
        setLength(18);
        setStart(0);
        click(dialog->itemButton22);
        // Goes on to the second primer so that previous is on and next is off; the reset then has
        // to change both buttons.
        click(dialog->itemButton22);
        ASSERT_EQ(dialog->aktuelleFundstelle, 2);
        expectButtons(true, false);

        wxSpinCtrl* control = c.lengthControl ? dialog->itemSpinCtrl7 : dialog->itemSpinCtrl9;
        if (c.typed) {
            // The event is sent without changing the value. The event by itself must discard the
            // primer, whether or not the number differs.
            wxCommandEvent event(wxEVT_TEXT, control->GetId());
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
        } else {
            wxSpinEvent event(wxEVT_SPINCTRL, control->GetId());
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
        }
        expectResultControls(false);
        expectButtons(false, true);
        EXPECT_TRUE(dialog->ersteSuchAnfrage);
        // The next press scans again and starts from the first primer.
        click(dialog->itemButton22);
        EXPECT_EQ(dialog->aktuelleFundstelle, 1);
        expectShown("ACGTTAGCATCAGTACAG", "5'-3'", "1");
    }
}

TEST_F(PrimerDialogTest, NoPrimerDisablesBothButtonsUntilASpinChange) {
    // A read too short for any length, an empty one, and one long enough but without a single
    // base.
    for (const char* read : {"ACGTTAGCATCAG", "", "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"}) {
        loadRead(read);
        // A read of fewer than 20 bases leaves only start 0.
        EXPECT_EQ(dialog->itemSpinCtrl9->GetMin(), 0);
        EXPECT_GE(dialog->itemSpinCtrl9->GetMax(), 0);
        for (int length : {17, 18, 19}) {
            // Needed in each round: the scan before it turned next off, and only a spin event here
            // turns it on again.
            setLength(length);
            expectButtons(false, true);
            SeenMessage seen;
            wxTEST_DIALOG(click(dialog->itemButton22), toolstest::ExpectDrawnMessage(&seen));
            EXPECT_EQ(seen.count, 1) << read;
            EXPECT_EQ(seen.text, "No primer was found");
            EXPECT_EQ(seen.caption, "Message");
            EXPECT_EQ(dialog->basenFunde, 0);
            EXPECT_TRUE(dialog->ersteSuchAnfrage);
            expectResultControls(false);
            // With nothing found, the same length and start would fail again, so next stays off
            // until one of them changes.
            expectButtons(false, false);
            expectNoMark();
        }
    }
    loadRead("ACGTTAGCATCAG");
    // 13 - 20 would be negative, so the maximum is held at 0 and the later start of 5 is clamped
    // to it.
    EXPECT_EQ(dialog->itemSpinCtrl9->GetMax(), 0);
    setStart(5);
    EXPECT_EQ(dialog->itemSpinCtrl9->GetValue(), 0);
}

// A new read is scanned from its first base, whatever start the previous
// read had.
TEST_F(PrimerDialogTest, NewReadStartsAtTheFirstBase) {
    loadRead(longRead());
    setStart(250);
    // 250 is within the 280 that a read of 300 bases allows. Were it merely clamped for the next
    // read, the start would be 16 and the primer at 17 would come first, so 0 and "1" show a true
    // reset.
    ASSERT_EQ(dialog->itemSpinCtrl9->GetValue(), 250);
    loadRead(kTwoPrimerRead);
    EXPECT_EQ(dialog->itemSpinCtrl9->GetValue(), 0);
    setLength(18);
    click(dialog->itemButton22);
    EXPECT_EQ(dialog->itemStaticText17->GetLabel(), "1");
    expectButtons(false, true);
}

TEST_F(PrimerDialogTest, EscapeActsAsTheQuitButton) {
    loadRead(longRead());
    setLength(18);
    bool marked = false, stillOpen = false;
    // Queued now and run once ShowModal's event loop is going. The locals may be captured by
    // reference because ShowModal does not return before the dialog has closed.
    dialog->CallAfter([&] {
        click(dialog->itemButton22);
        // Noted while the dialog is open, because closing removes the mark and nothing would be
        // left to check afterwards.
        marked = view->originalRectPos == 200;
        toolstest::pressEscape(dialog);
        // Should Escape leave the dialog open, the test ends it here.
        if (dialog->IsModal()) {
            stillOpen = true;
            // Ends with wxID_OK so that this way out cannot be mistaken for the wxID_CANCEL that
            // Escape has to give.
            dialog->EndModal(wxID_OK);
        }
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(stillOpen);
    expectNoMark();
}

TEST_F(PrimerDialogTest, ScansTheReverseComplementWhenThatIsShown) {
    loadRead(longRead());
    // The view is turned first, then the dialog is told with toggleDirection, and restartDialog
    // drops the old finds, whose positions belong to the other direction.
    view->reverseComplement();
    dialog->toggleDirection();
    dialog->restartDialog();
    EXPECT_EQ(dialog->itemStaticText15->GetLabel(), "3'-5'");
    setLength(18);
    click(dialog->itemButton22);
    // The primer's reverse complement lies at 300 - 218 = 82 of the reversed read.
    ASSERT_EQ(found(), std::vector<int>{82});
    expectShown("GCTACTTACAACCTTTCG", "3'-5'", "83");
    expectMarked(82, 18);
    click(dialog->itemButton12);
    // The other end of the primer again: 83 + 18 - 1 = 100. On the reversed read the found primer
    // is labelled 3'-5', so its complement is 5'-3'.
    expectShown("CGAAAGGTTGTAAGTAGC", "5'-3'", "100");
    click(dialog->itemButton12);
    expectShown("GCTACTTACAACCTTTCG", "3'-5'", "83");

    // Back to forward.
    view->reverseComplement();
    // toggleDirection flips a state rather than setting one, so it has to be called once for each
    // turn of the view.
    dialog->toggleDirection();
    dialog->restartDialog();
    EXPECT_EQ(dialog->itemStaticText15->GetLabel(), "5'-3'");
    EXPECT_EQ(dialog->itemStaticText17->GetLabel(), "...");
    expectResultControls(false);
    click(dialog->itemButton22);
    expectShown("CGAAAGGTTGTAAGTAGC", "5'-3'", "201");
}

TEST_F(PrimerDialogTest, QuitButtonAndCloseBoxEndTheModalRunAndRemoveTheMark) {
    loadRead(longRead());
    setLength(18);
    for (bool useCloseBox : {false, true}) {
        bool marked = false;
        // The same dialog runs twice, so the second pass must not start from the primer the first
        // one left.
        dialog->restartDialog();
        dialog->CallAfter([&] {
            click(dialog->itemButton22);
            // The view's and the strip's marks are both read while the dialog is up; expectNoMark
            // after ShowModal then shows that closing took them away.
            marked = view->originalRectPos == 200 && strip->originalRectLength == 18 &&
                     view->isPrimerSearch;
            if (useCloseBox)
                dialog->Close();
            else
                click(dialog->itemButton24);
        });
        // Both ways out must return the same code and hide the dialog, so that a caller need not
        // tell them apart.
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(marked) << useCloseBox;
        EXPECT_FALSE(dialog->IsShown());
        expectNoMark();
    }
}

}  // namespace
