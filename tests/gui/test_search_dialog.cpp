// The sequence search dialog driving a real processed trace view and strip.
#include "tools_test_support.h"

#include <string>
#include <vector>

#include "tools/ownSearchDialog.h"

namespace {

using toolstest::ExpectMessage;
using toolstest::SeenMessage;

class SearchDialogTest : public toolstest::DialogOnViewTest<WxMySearchDialog> {
protected:
    SearchDialogTest() : DialogOnViewTest("Sequence search", 0x20001840) {}

    void pressEnter() {
        wxCommandEvent event(wxEVT_TEXT_ENTER, dialog->itemTextCtrl7->GetId());
        event.SetEventObject(dialog->itemTextCtrl7);
        dialog->itemTextCtrl7->ProcessWindowEvent(event);
    }

    // Typing into the field (SetValue sends the text event as typing does).
    void type(const char* text) { dialog->itemTextCtrl7->SetValue(text); }

    // A search hit is marked on the right bases, drawn as a search hit.
    void expectMarked(int pos, int length) {
        expectMarkAt(pos, length);
        EXPECT_FALSE(view->isPrimerSearch);
    }

    void expectButtons(bool prev, bool next) {
        EXPECT_EQ(dialog->itemButton30->IsEnabled(), prev);
        EXPECT_EQ(dialog->itemButton32->IsEnabled(), next);
    }

    std::vector<int> hitList() const { return toolstest::toVector(dialog->fundOrte); }

};

// 300 bases of N with a few stretches that can be found, near the start,
// in the middle and at the end.
std::string longRead() {
    std::string read(300, 'N');
    read.replace(2, 4, "TTAA");
    read.replace(150, 7, "GATTACA");
    read.replace(240, 4, "TGCA");  // within the last view width
    read.replace(296, 4, "CCGG");
    return read;
}

TEST_F(SearchDialogTest, BuildsItsControlsAndKeepsItsHeight) {
    EXPECT_EQ(dialog->GetTitle(), "Sequence search");
    EXPECT_EQ(dialog->GetWindowStyleFlag() & 0x20001840, 0x20001840);
    EXPECT_TRUE(dialog->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    EXPECT_EQ(dialog->itemDialog1, dialog);
    EXPECT_EQ(dialog->GetSizer(), dialog->itemBoxSizer2);
    EXPECT_EQ(dialog->itemStaticText6->GetId(), 10001);
    EXPECT_EQ(dialog->itemTextCtrl7->GetId(), 10003);
    EXPECT_EQ(dialog->itemButton30->GetId(), 10007);
    EXPECT_EQ(dialog->itemButton32->GetId(), 10008);
    EXPECT_EQ(dialog->itemButton34->GetId(), 10009);
    EXPECT_TRUE(dialog->itemTextCtrl7->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_EQ(dialog->itemStaticText6->GetSize().x, 130);
    EXPECT_TRUE(dialog->ersteSuchAnfrage);
    expectButtons(false, true);

    // Fitted to its controls instead of 800 x 300, wider on request but not
    // taller.
    const int fitted = dialog->GetSize().y;
    EXPECT_EQ(dialog->GetMaxSize().y, fitted);
    EXPECT_EQ(dialog->GetMaxSize().x, wxDefaultCoord);
    EXPECT_LT(dialog->GetSize().x, 800);
    EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());
    dialog->Show();
    dialog->SetSize(900, 400);
    guitest::settle();
    EXPECT_EQ(dialog->GetSize().x, 900);
    EXPECT_EQ(dialog->GetSize().y, fitted);
    // Every control lies inside the dialog.
    for (wxWindow* control : {static_cast<wxWindow*>(dialog->itemTextCtrl7),
                              static_cast<wxWindow*>(dialog->itemButton30),
                              static_cast<wxWindow*>(dialog->itemButton34)}) {
        const wxRect r = control->GetScreenRect();
        EXPECT_TRUE(dialog->GetScreenRect().Contains(r)) << control->GetLabel();
    }
}

// Controls that need more height than usual (a desktop font of 16 points
// makes them 108-126 pixels high together) stay inside the dialog, and the
// dialog still does not grow taller than they need.
TEST_F(SearchDialogTest, TallerControlsStayInside) {
    for (int fieldHeight : {40, 60}) {
        SCOPED_TRACE(fieldHeight);
        auto* tall = new WxMySearchDialog(frame, wxID_ANY, "Sequence search");
        tall->itemTextCtrl7->SetMinSize(wxSize(-1, fieldHeight));
        for (int language : {2, 0}) {
            tall->setLanguage(language);  // fits the dialog to its controls
            tall->Show();
            guitest::settle();
            toolstest::expectLabelsFit(tall, "taller field");
            EXPECT_GT(tall->GetSize().y, 106);
            EXPECT_EQ(tall->GetMinSize().y, tall->GetSize().y);
            EXPECT_EQ(tall->GetMaxSize().y, tall->GetSize().y);
        }
        tall->Destroy();
    }
}

TEST(DialogRegistration, WxMySearchDialogIsCreatedDynamicallyWithoutAWindow) {
    wxObject* object = wxCreateDynamicObject("WxMySearchDialog");
    ASSERT_NE(object, nullptr);
    auto* created = dynamic_cast<WxMySearchDialog*>(object);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetHandle(), nullptr);
    EXPECT_EQ(created->traceWindow, nullptr);
    delete created;
}

TEST_F(SearchDialogTest, SetLanguageRelabelsForKnownLanguagesOnly) {
    struct Labels {
        int sprache;
        const char* label;
        const char* prev;
        const char* next;
        const char* quit;
    };
    const Labels table[] = {
        {0, "Sequenzsuche", "Rückwärts Suchen", "Vorwärts Suchen", "Beenden"},
        {1, "Chercher la Séquence", "Chercher Précédent", "Chercher Suivant", "Terminer"},
        {2, "Sequence search", "Find Previous", "Find Next", "Quit"},
    };
    for (const Labels& row : table) {
        dialog->setLanguage(row.sprache);
        EXPECT_EQ(dialog->itemStaticText6->GetLabel(), wxString::FromUTF8(row.label));
        EXPECT_EQ(dialog->itemButton30->GetLabel(), wxString::FromUTF8(row.prev));
        EXPECT_EQ(dialog->itemButton32->GetLabel(), wxString::FromUTF8(row.next));
        EXPECT_EQ(dialog->itemButton34->GetLabel(), wxString::FromUTF8(row.quit));
        // Unknown languages leave the last labels alone.
        for (int other : {-1, 3, 99}) {
            dialog->setLanguage(other);
            EXPECT_EQ(dialog->itemButton34->GetLabel(), wxString::FromUTF8(row.quit));
            EXPECT_EQ(dialog->itemStaticText6->GetLabel(), wxString::FromUTF8(row.label));
        }
        EXPECT_EQ(dialog->GetTitle(), "Sequence search");
    }
}

TEST_F(SearchDialogTest, EveryLabelFitsInEveryLanguage) {
    dialog->Show();
    for (int sprache : {1, 0, 2}) {
        dialog->setLanguage(sprache);
        guitest::settle();
        EXPECT_GE(dialog->itemStaticText6->GetSize().x, 130);
        EXPECT_LE(dialog->GetSize().y, 106);
        toolstest::expectLabelsFit(dialog, std::to_string(sprache).c_str());
    }
}

TEST_F(SearchDialogTest, LowerCaseQueryFindsOneHitThatNextShowsAgain) {
    loadRead("GAATTC");
    type("aatt");
    click(dialog->itemButton32);
    EXPECT_EQ(dialog->basenFunde, 1);
    EXPECT_EQ(hitList(), std::vector<int>{1});
    EXPECT_EQ(dialog->sequenzLaenge, 4);
    EXPECT_EQ(dialog->aktuelleFundstelle, 1);
    EXPECT_TRUE(dialog->ersteSuchAnfrage);
    expectButtons(false, true);
    expectMarked(1, 4);
    EXPECT_EQ(strip->searchRectPos, baseX(1));

    view->stopSearchModus();
    click(dialog->itemButton32);  // the same hit again, by a new search
    EXPECT_EQ(dialog->basenFunde, 1);
    expectButtons(false, true);
    expectMarked(1, 4);
}

TEST_F(SearchDialogTest, StepsThroughOverlappingHitsWithTheButtonStates) {
    loadRead("AAAAA");
    type("AA");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(dialog->basenFunde, 4);
    EXPECT_FALSE(dialog->ersteSuchAnfrage);
    EXPECT_EQ(dialog->aktuelleFundstelle, 1);
    expectButtons(false, true);
    expectMarked(0, 2);

    for (int hit = 2; hit <= 4; ++hit) {
        click(dialog->itemButton32);
        EXPECT_EQ(dialog->aktuelleFundstelle, hit);
        expectMarked(hit - 1, 2);
        expectButtons(true, hit < 4);
    }
    for (int hit = 3; hit >= 1; --hit) {
        click(dialog->itemButton30);
        EXPECT_EQ(dialog->aktuelleFundstelle, hit);
        expectMarked(hit - 1, 2);
        expectButtons(hit > 1, true);
    }
    EXPECT_EQ(strip->searchRectPos, baseX(0));
}

TEST_F(SearchDialogTest, MatchesTheLetterNLiterally) {
    loadRead("CANNA");
    type("AN");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), std::vector<int>{1});
    expectMarked(1, 2);
}

TEST_F(SearchDialogTest, SearchesTheSequenceInTheDirectionShown) {
    loadRead("AACG");
    type("CG");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), std::vector<int>{2});
    expectMarked(2, 2);
    EXPECT_EQ(strip->searchRectPos, baseX(2));

    // The main window shows the reverse complement CGTT.
    view->reverseComplement();
    dialog->toggleDirection();
    dialog->restartDialog();
    EXPECT_TRUE(dialog->isReverse);
    EXPECT_EQ(dialog->basenReverse, "CGTT");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), std::vector<int>{0});
    expectMarked(0, 2);

    // And back to forward.
    view->reverseComplement();
    dialog->toggleDirection();
    dialog->restartDialog();
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), std::vector<int>{2});

    // A new read always starts forward.
    dialog->toggleDirection();
    loadRead("AACG");
    EXPECT_FALSE(dialog->isReverse);
}

TEST_F(SearchDialogTest, FindsLowerCaseCallsAndComplementsAmbiguityCodes) {
    // Weak calls in lower case and mixed peaks as IUPAC codes, as real base
    // callers write them. Every search finds something: a "nothing found"
    // box fails the test and is dismissed.
    ToolsTestModalHook noBox(__FILE__, __LINE__, "FindsLowerCaseCalls");
    loadRead("aacgRKtS");
    type("CG");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), std::vector<int>{2});
    expectMarked(2, 2);
    type("cgrk");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), std::vector<int>{2});

    // Shown reversed, the strip and the dialog hold the same complement.
    view->reverseComplement();
    dialog->toggleDirection();
    dialog->restartDialog();
    EXPECT_EQ(strip->basesReverse, "SaMYcgtt");
    EXPECT_EQ(dialog->basenReverse, "SaMYcgtt");
    type("amy");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), std::vector<int>{1});
    expectMarked(1, 3);
}

TEST_F(SearchDialogTest, NothingFoundShowsTheEnglishMessageAndStaysPending) {
    loadRead("ACGTACGT");
    dialog->setLanguage(0);
    for (const char* query : {"", "GGG", "acgtt", "ACGTACGTA"}) {
        type(query);
        SeenMessage seen;
        wxTEST_DIALOG(click(dialog->itemButton32), toolstest::ExpectDrawnMessage(&seen));
        EXPECT_EQ(seen.count, 1) << query;
        EXPECT_EQ(seen.text, "No matching Sequence\nwas found");
        EXPECT_EQ(seen.caption, "Message");
        EXPECT_TRUE(seen.style & wxOK);
        EXPECT_EQ(dialog->basenFunde, 0);
        EXPECT_TRUE(dialog->ersteSuchAnfrage);
        expectButtons(false, true);
        expectNoMark();
    }
}

TEST_F(SearchDialogTest, LowerCaseBasesAreFoundByEitherCase) {
    loadRead("ACgtAC");
    for (const char* query : {"gt", "GT", "cGtA"}) {
        type(query);
        click(dialog->itemButton32);
        EXPECT_EQ(hitList(), (std::vector<int>{query[0] == 'c' ? 1 : 2})) << query;
    }
    type("AC");
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), (std::vector<int>{0, 4}));
}

TEST_F(SearchDialogTest, EditingWhileBrowsingStartsAFreshSearch) {
    loadRead("AAAAA");
    type("AA");
    click(dialog->itemButton32);
    click(dialog->itemButton32);
    click(dialog->itemButton32);
    EXPECT_EQ(dialog->aktuelleFundstelle, 3);
    expectButtons(true, true);

    type("AAA");
    expectButtons(false, true);
    EXPECT_TRUE(dialog->ersteSuchAnfrage);
    click(dialog->itemButton32);
    EXPECT_EQ(hitList(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dialog->aktuelleFundstelle, 1);
    expectMarked(0, 3);
    expectButtons(false, true);
}

TEST_F(SearchDialogTest, EnterSearchesStepsAndDoesNothingAtTheLastHit) {
    loadRead("AAAAA");
    type("aa");
    pressEnter();
    EXPECT_EQ(dialog->basenFunde, 4);
    expectMarked(0, 2);
    for (int hit = 2; hit <= 4; ++hit) pressEnter();
    EXPECT_EQ(dialog->aktuelleFundstelle, 4);
    expectButtons(true, false);

    pressEnter();  // at the last hit: nothing moves, nothing is searched
    EXPECT_EQ(dialog->aktuelleFundstelle, 4);
    EXPECT_EQ(dialog->basenFunde, 4);
    expectMarked(3, 2);
    expectButtons(true, false);

    // Enter also repeats a one-hit search.
    type("AAAAA");
    pressEnter();
    pressEnter();
    EXPECT_EQ(dialog->basenFunde, 1);
    expectMarked(0, 5);
}

TEST_F(SearchDialogTest, ScrollsEachHitIntoViewOfALongRead) {
    loadRead(longRead());
    const int range = view->GetVirtualSize().x - view->GetClientSize().x;
    ASSERT_GT(range, 600);  // the read is far wider than the view

    struct Case {
        const char* query;
        int pos;
    };
    const Case cases[] = {{"gattaca", 150}, {"CCGG", 296}, {"TTAA", 2},
                          {"GATTACA", 150}, {"TGCA", 240}};
    for (const Case& c : cases) {
        type(c.query);
        click(dialog->itemButton32);
        ASSERT_EQ(hitList(), std::vector<int>{c.pos}) << c.query;
        expectMarked(c.pos, static_cast<int>(std::string(c.query).size()));
        EXPECT_EQ(strip->searchRectPos, baseX(c.pos));
        // 50 pixels right of the left edge where the range allows it; a
        // hit in the last view width scrolls to the end.
        const int maximum =
            static_cast<int>(view->pointsToPaintG.back().x) - view->GetClientSize().x;
        const int fundOrt = baseX(c.pos);
        const int wanted = fundOrt < maximum ? std::max(0, fundOrt - 50) : maximum;
        EXPECT_EQ(view->GetViewStart().x, wanted) << c.query;
    }
}

TEST_F(SearchDialogTest, QuitButtonEndsTheModalRunAndRemovesTheMark) {
    loadRead(longRead());
    type("GATTACA");
    bool markedWhileShown = false;
    dialog->CallAfter([&] {
        click(dialog->itemButton32);
        markedWhileShown = view->originalRectPos == 150 && strip->originalRectLength == 7;
        click(dialog->itemButton34);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(markedWhileShown);
    EXPECT_FALSE(dialog->IsShown());
    expectNoMark();
    // The dialog survives for the next showing, which re-arms the search.
    dialog->restartDialog();
    EXPECT_TRUE(dialog->ersteSuchAnfrage);
    EXPECT_EQ(dialog->itemTextCtrl7->GetValue(), "GATTACA");
}

TEST_F(SearchDialogTest, EscapeActsAsTheQuitButton) {
    loadRead(longRead());
    type("GATTACA");
    bool marked = false, stillOpen = false;
    dialog->CallAfter([&] {
        click(dialog->itemButton32);
        marked = view->originalRectPos == 150;
        toolstest::pressEscape(dialog);
        // Should Escape leave the dialog open, the test ends it here.
        if (dialog->IsModal()) {
            stillOpen = true;
            dialog->EndModal(wxID_OK);
        }
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(stillOpen);
    expectNoMark();
}

TEST_F(SearchDialogTest, CloseBoxBehavesLikeTheQuitButton) {
    loadRead("AAAAA");
    type("AA");
    bool marked = false;
    dialog->CallAfter([&] {
        click(dialog->itemButton32);
        click(dialog->itemButton32);
        marked = view->originalRectPos == 1;
        dialog->Close();  // what the title-bar close box sends
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(dialog->IsShown());
    expectNoMark();
    // State persists into the next showing.
    EXPECT_EQ(dialog->basenFunde, 4);
    EXPECT_EQ(dialog->aktuelleFundstelle, 2);

    // Shown again: restarted, then the first search finds hit 1 again.
    dialog->CallAfter([&] {
        click(dialog->itemButton32);
        marked = view->originalRectPos == 0 && dialog->aktuelleFundstelle == 1;
        dialog->Close();
    });
    dialog->restartDialog();
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(marked);
    expectNoMark();
}

}  // namespace

// On the screen the box carries its caption as its title (the toolkit drops
// a caption that equals its own default, leaving the title empty).
TEST_F(SearchDialogTest, NothingFoundBoxIsTitledMessageOnTheScreen) {
    loadRead("ACGTACGT");
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        dialog->setLanguage(language);
        type("GGG");
        const guitest::ShownBox box = guitest::whileBoxIsUp([&] { click(dialog->itemButton32); });
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(box.title, "Message");
        EXPECT_EQ(dialog->basenFunde, 0);
    }
}
