// The stored settings in the main window: colours and language at start,
// the settings command, the texts in three languages and the link menu.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/notebook.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "frame/QuorbelFrame.h"
#include "frame/linkTargets.h"
#include "frame_test_support.h"
#include "gui_support.h"
#include "settings/configFile.h"
#include "settings/ownConfigDialog.h"
#include "settings_test_support.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

using frametest::ExpectDialog;
using settingstest::choose;
using settingstest::pick;
using settingstest::press;

namespace {

// A path that can't be opened gives an empty string rather than an error. The opener test relies
// on this when it polls a log that does not exist yet.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first, because SetUp deletes the settings folder and a test may write
// there before any viewer has run. An existing file is truncated, so the bytes given are the whole
// new content.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; the tests pass string
    // literals. The value may be a temporary, since setenv copies it.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid after the environment changes.
        if (const char* old = std::getenv(name)) saved_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Tells a variable that was unset from one that was set but empty, and brings back exactly
    // that state.
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty optional: the variable did not exist before. An empty string inside it: it existed
    // with no content.
    std::optional<std::string> saved_;
};

// Layout of the settings file, one value per line: the language number, the colours for G, A, T, C
// and N in that order, then the background. An expected file such as
// "1\nblack\ngreen\norange\n..." therefore means French with T in orange.
const char* const defaultFile = "2\nblack\ngreen\nred\nblue\nlight grey\nwhite\n";

class SettingsFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        refuse.Register();
        // Without this, a file left by an earlier test or run would replace the defaults that
        // several tests expect.
        std::filesystem::remove_all(configFile::userConfigFolder());
        // The closing slash matters: tests append file names directly to this string, and one
        // compares it whole with the frame's appPath.
        program = std::string(frametest::scratchDir().fn_str()) + "/installed/bin/";
        std::filesystem::create_directories(program);
    }
    void TearDown() override {
        // The frame goes before the folders are removed, so no live window is left working with
        // settings files that are disappearing.
        frame.reset();
        guitest::settle(5);
        std::filesystem::remove_all(configFile::userConfigFolder());
        std::filesystem::remove_all(program);
    }

    // The file the viewer keeps its settings in for a user without AppDir.
    std::string userFile() const { return configFile::userConfigFolder() + "conappzcust.jgf"; }

    // Starts the viewer as the program starts it, installed in `program`;
    // a viewer started before is closed first, as a restart would.
    void start() {
        // Closed separately rather than by the reset below, which would construct the new frame
        // before destroying the old one and so have two viewers alive at once.
        frame.reset();
        guitest::settle(5);
        frame.reset(new QuorbelFrame(nullptr));
        frame->Show();
        // A failure here returns from start() alone; the calling test goes on with its next
        // statement, with the application path not yet set.
        ASSERT_TRUE(guitest::waitFor([&] { return frame->IsShownOnScreen(); }));
        // The executable's path lies in `program`, and the third string is the name of the
        // environment variable that can name another folder, not its value.
        wxString argv0 = wxString(program) + "lumtra-viewer", cwd = wxGetCwd(), variable = "AppDir";
        frame->wxFindAppPath(argv0, cwd, variable);
        // Has to come after wxFindAppPath: a settings file beside the program can be found only
        // once that folder is known. The user's own file has already served while the window was
        // being built.
        frame->WxSetColours();
        // The pages not in front are built on their first showing, with the
        // colours and texts set before.
        frametest::showEveryPage(*frame);
    }

    // Clicks the settings button; `onShow` handles the dialog and returns
    // the button it pressed.
    void openSettings(std::function<int(WxMyConfigDialog*)> onShow) {
        // The click runs with one dialog expected. The handler's return value stands for the
        // button that closed it, and the test fails if the dialog does not appear or a different
        // one does.
        wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOption, wxEVT_BUTTON),
                      ExpectDialog<WxMyConfigDialog>([onShow](WxMyConfigDialog* dialog) {
                          // The expectation answers in place of a real ShowModal, so the
                          // initialisation event has to be sent by hand; the controls would
                          // otherwise not be loaded from the settings.
                          dialog->InitDialog();  // what showing it does first
                          return onShow(dialog);
                      }));
    }

    // The array order G, A, T, C, N must agree with the configFile channel constants used as
    // index, so `channel` has to lie between 0 and 4. With configFile::T the third pen is read.
    wxColour penColour(int channel) const {
        const wxPen* pens[] = {&frame->WxScrolledWindow2->penG, &frame->WxScrolledWindow2->penA,
                               &frame->WxScrolledWindow2->penT, &frame->WxScrolledWindow2->penC,
                               &frame->WxScrolledWindow2->penN};
        return pens[channel]->GetColour();
    }

    // The five colours and the background of every view.
    void expectScreenColours(const std::array<const char*, 5>& base, const char* background) {
        // `base` is in the order G, A, T, C, N and holds colour names that wxWidgets looks up in
        // its colour database. The checks are non-fatal, so one wrong view does not hide the
        // others.
        QuorbelFrame& f = *frame;
        const wxColour c[5] = {wxColour(base[0]), wxColour(base[1]), wxColour(base[2]),
                               wxColour(base[3]), wxColour(base[4])};
        for (ownTracesWindow* view : {f.WxScrolledWindow2}) {
            EXPECT_EQ(view->penG.GetColour(), c[0]);
            EXPECT_EQ(view->penA.GetColour(), c[1]);
            EXPECT_EQ(view->penT.GetColour(), c[2]);
            EXPECT_EQ(view->penC.GetColour(), c[3]);
            EXPECT_EQ(view->penN.GetColour(), c[4]);
        }
        // Of this view's pens, just the one for T is compared; its background is covered with the
        // others below.
        EXPECT_EQ(f.WxScrolledWindow1->penT.GetColour(), c[2]);
        for (ownBasesWindow* strip : {f.WxScrolledWindowBases1, f.WxScrolledWindowBases2}) {
            EXPECT_EQ(strip->colG, c[0]);
            EXPECT_EQ(strip->colA, c[1]);
            EXPECT_EQ(strip->colT, c[2]);
            EXPECT_EQ(strip->colC, c[3]);
            EXPECT_EQ(strip->colN, c[4]);
        }
        for (wxWindow* view : std::initializer_list<wxWindow*>{
                 f.WxScrolledWindowBases1, f.WxScrolledWindowBases2, f.WxScrolledWindow1,
                 f.WxScrolledWindow2, f.WxScalaWindow})
            EXPECT_EQ(view->GetBackgroundColour(), wxColour(background));
    }

    frametest::RefuseUnexpectedDialogs refuse;
    // Released through FrameDestroyer instead of a plain delete, since wxWidgets top-level windows
    // have their own way of being destroyed.
    std::unique_ptr<QuorbelFrame, frametest::FrameDestroyer> frame;
    std::string program;
};

// Every language-dependent text of the frame, read back.
std::vector<std::pair<const char*, wxString>> frameTexts(QuorbelFrame& f) {
    // The order is a contract with textsByLanguage: expectLanguage compares by position. These
    // fifteen texts come first and the link menu's entries follow, so a text added here needs a
    // matching entry at the same place in each language row.
    std::vector<std::pair<const char*, wxString>> texts = {
        {"page 0", f.WxNoteBook1->GetPageText(0)},
        {"page 1", f.WxNoteBook1->GetPageText(1)},
        {"page 2", f.WxNoteBook1->GetPageText(2)},
        {"WxFileR", f.WxFileR->GetLabel()},
        {"WxTextZoomR", f.WxTextZoomR->GetLabel()},
        {"WxFileC", f.WxFileC->GetLabel()},
        {"WxTextZoomC", f.WxTextZoomC->GetLabel()},
        {"open tip", f.WxBitmapButtonOpen->GetToolTipText()},
        {"save tip", f.WxBitmapButtonSave->GetToolTipText()},
        {"settings tip", f.WxBitmapButtonOption->GetToolTipText()},
        {"print tip", f.WxBitmapButtonPrint->GetToolTipText()},
        {"search tip", f.WxBitmapButtonSearch->GetToolTipText()},
        {"primer tip", f.WxBitmapButtonPrimer->GetToolTipText()},
        {"link tip", f.WxButtonGoToLink->GetToolTipText()},
        {"check box", f.WxCheckBox1C->GetLabel()},
    };
    // Takes however many entries the menu has. A missing or doubled one changes the total and is
    // caught by the size check in expectLanguage.
    for (unsigned i = 0; i < f.WxUsefulLinksChoice->GetCount(); ++i)
        texts.emplace_back("link entry", f.WxUsefulLinksChoice->GetString(i));
    return texts;
}

// Indexed by the stored language number: 0 German, 1 French, 2 English. Each row has twenty UTF-8
// strings in the order of frameTexts, the last five being the link menu. Comparison is exact, so
// the trailing blanks in "Complément reverse " and "Reverse complement " belong to the expected
// text.
const std::vector<std::vector<const char*>> textsByLanguage = {
    {"Rohdaten", "Chromatogramm", "Information", "Datei:", "X-Zoom", "Datei:", "X-Zoom",
     "Öffnen", "Speichern", "Einstellungen", "Chromatogramm drucken", "Sequenzsuche",
     "Primer check", "Öffne Link", "Revers komplementär", "Lumtra Homepage", "Demos anfordern",
     "Kontakt", "Forum", "Feedback"},
    {"Données brutes", "Chromatogramme", "Information", "Fichier:", "Zoom x", "Fichier:",
     "Zoom x", "Ouvrir", "Sauvegarder", "Configuration", "Imprimer chromatogramme",
     "Recherche de séquence", "Recherche de primer", "Aller à", "Complément reverse ",
     "Lumtra site internet", "Demande de demo", "Contact", "Forum", "Feedback"},
    {"Rawdata", "Chromatogram", "Information", "File:", "X-Zoom", "File:", "X-Zoom", "Open",
     "Save", "Configuration", "Print chromatogram", "Sequence search", "Primer search",
     "Goto Link", "Reverse complement ", "Lumtra homepage", "Demo request", "Contact", "Forum",
     "Feedback"},
};
// Same index as textsByLanguage; the search and the primer dialog share these button labels.
const char* const searchQuit[3] = {"Beenden", "Terminer", "Quit"};

// Checks the frame, its language member and both tool dialogs against one language. `language`
// must be 0, 1 or 2, because it indexes the tables directly; the tests for a stored 7 pass the
// language whose texts should still be on the screen.
void expectLanguage(QuorbelFrame& f, int language) {
    const auto texts = frameTexts(f);
    const auto& want = textsByLanguage[language];
    // Fatal on purpose: the loop below indexes `texts` by the length of `want` and would run past
    // the end if the counts differed.
    ASSERT_EQ(texts.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(texts[i].second, wxString::FromUTF8(want[i])) << texts[i].first;
    // Setting the language fills the menu anew, and the first entry has to be selected afterwards.
    EXPECT_EQ(f.WxUsefulLinksChoice->GetSelection(), 0);
    EXPECT_EQ(f.languageSelected, language);
    EXPECT_EQ(f.searchDialog()->itemButton34->GetLabel(), searchQuit[language]);
    EXPECT_EQ(f.primerDialog()->itemButton24->GetLabel(), searchQuit[language]);
}

// What a window shows on the screen, read back after it has painted.
wxImage grab(wxWindow* window) {
    // Refresh only marks the window as needing a repaint; Update carries it out at once, so the
    // copy below does not catch an older picture.
    window->Refresh();
    window->Update();
    guitest::settle();
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the memory DC before the bitmap is converted, because a bitmap
        // should not be read while it is still selected into a DC.
        wxClientDC client(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// Counts exact matches only. Pixels blended at the edge of a letter or line are left out, so the
// tests ask for "more than none" or "more than half" rather than fixed numbers.
int countPixels(const wxImage& image, const wxColour& colour) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (guitest::pixel(image, x, y) == colour) ++n;
    return n;
}

}  // namespace

TEST_F(SettingsFrameTest, FirstStartHasTheDefaultsInEnglish) {
    start();
    expectScreenColours({"black", "green", "red", "blue", "light grey"}, "white");
    expectLanguage(*frame, 2);
    openSettings([](WxMyConfigDialog* d) {
        const char* const names[] = {"black", "green", "red", "blue", "light grey"};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(settingstest::choices(d)[i]->GetStringSelection(), names[i]);
        EXPECT_EQ(d->itemChoice24->GetStringSelection(), "white");
        EXPECT_TRUE(d->english->GetValue());
        EXPECT_FALSE(d->german->GetValue() || d->french->GetValue());
        EXPECT_EQ(settingstest::groupLabels(d), "Colours|Language|Background colour");
        return press(d, wxID_CANCEL);
    });
    // Neither starting the viewer nor cancelling the dialog may create a settings file; only a
    // confirmed choice does.
    EXPECT_FALSE(wxFileExists(userFile()));
}

TEST_F(SettingsFrameTest, CancelLeavesTheMembersTheScreenAndTheFile) {
    writeBytes(userFile(), defaultFile);
    start();
    openSettings([](WxMyConfigDialog* d) {
        // This is the choice for T. The letter beside it takes the new colour while the dialog is
        // still open, which is the preview that Cancel must then throw away.
        choose(d->itemChoice12, "yellow");
        EXPECT_EQ(d->itemStaticText11->GetForegroundColour(), wxColour("yellow"));
        pick(d->german);
        return press(d, wxID_CANCEL);
    });
    // Checked at each level: the dialog's own member, the pen used for drawing, the frame's
    // language and texts, and the bytes of the file.
    EXPECT_EQ(frame->configDialog()->colorT, "red");
    EXPECT_EQ(penColour(configFile::T), wxColour("red"));
    EXPECT_EQ(frame->languageSelected, 2);
    EXPECT_EQ(frame->WxNoteBook1->GetPageText(0), "Rawdata");
    EXPECT_EQ(readBytes(userFile()), defaultFile);
    // The next opening starts from the file again.
    openSettings([](WxMyConfigDialog* d) {
        EXPECT_EQ(d->itemChoice12->GetStringSelection(), "red");
        EXPECT_EQ(d->itemStaticText11->GetForegroundColour(), wxColour("red"));
        EXPECT_TRUE(d->english->GetValue());
        return press(d, wxID_CANCEL);
    });
}

TEST_F(SettingsFrameTest, OkAppliesWritesAndRelabels) {
    start();
    openSettings([](WxMyConfigDialog* d) {
        // The background choice is previewed behind all the letters, not just one.
        choose(d->itemChoice24, "cyan");
        for (wxStaticText* letter : settingstest::letters(d))
            EXPECT_EQ(letter->GetBackgroundColour(), wxColour("cyan")) << letter->GetLabel();
        choose(d->itemChoice12, "orange");
        // Picking a language relabels the open dialog at once, before OK; the French group titles
        // checked next depend on it.
        pick(d->french);
        EXPECT_EQ(settingstest::groupLabels(d), wxString::FromUTF8("Couleurs|Langue|Couleur arrière-plan"));
        return press(d, wxID_OK);
    });
    // No file existed before, and a complete one is written: the values that were not touched are
    // stored as well, with 1 for French in the first line.
    EXPECT_EQ(readBytes(userFile()), "1\nblack\ngreen\norange\nblue\nlight grey\ncyan\n");
    expectScreenColours({"black", "green", "orange", "blue", "light grey"}, "cyan");
    expectLanguage(*frame, 1);

    // German with orange for T, the example of the file's description.
    openSettings([](WxMyConfigDialog* d) {
        EXPECT_TRUE(d->french->GetValue());
        choose(d->itemChoice24, "white");
        pick(d->german);
        return press(d, wxID_OK);
    });
    // The orange chosen in the first round is still there although this round changed just the
    // background and the language, so the dialog started from the saved values.
    EXPECT_EQ(readBytes(userFile()), "0\nblack\ngreen\norange\nblue\nlight grey\nwhite\n");
    expectLanguage(*frame, 0);
}

TEST_F(SettingsFrameTest, AStoredLanguageOfSevenSelectsNoButtonAndIsKept) {
    writeBytes(userFile(), "7\nblack\ngreen\nred\nblue\nlight grey\nwhite\n");
    start();
    // No text changed from what the window was built with.
    EXPECT_EQ(frame->WxNoteBook1->GetPageText(0), "Rohdaten");
    // The colon tells the two states apart: the German table has "X-Zoom" without it, so this
    // label shows that no language was applied, not that German was. "Rohdaten" alone could not
    // prove that.
    EXPECT_EQ(frame->WxTextZoomC->GetLabel(), "X-Zoom:");
    EXPECT_EQ(frame->WxConfigDialog, nullptr);  // built when first opened
    openSettings([](WxMyConfigDialog* d) {
        EXPECT_EQ(d->languageSelected, 7);
        for (wxRadioButton* radio : {d->german, d->french, d->english}) EXPECT_FALSE(radio->GetValue());
        choose(d->itemChoice6, "pink");
        return press(d, wxID_OK);
    });
    // An OK that changes one colour must write the 7 back and not swap it for a language the
    // dialog knows.
    EXPECT_EQ(readBytes(userFile()), "7\npink\ngreen\nred\nblue\nlight grey\nwhite\n");
    EXPECT_EQ(frame->languageSelected, 7);
    EXPECT_EQ(frame->WxNoteBook1->GetPageText(0), "Rohdaten");
    openSettings([](WxMyConfigDialog* d) {
        // Picking a button replaces the 7, and from then on the texts follow the language as
        // usual.
        pick(d->german);
        return press(d, wxID_OK);
    });
    EXPECT_EQ(readBytes(userFile()).substr(0, 2), "0\n");
    expectLanguage(*frame, 0);
}

TEST_F(SettingsFrameTest, EachStoredLanguageSetsEveryTextAndSevenChangesNone) {
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        // A file with just the language line and no colours; it must be enough to set the texts.
        writeBytes(userFile(), std::to_string(language) + "\n");
        start();
        expectLanguage(*frame, language);
    }
    // French on the screen; a file that now says 7 changes nothing.
    writeBytes(userFile(), "1\n");
    start();
    writeBytes(userFile(), "7\n");
    // Called directly, so that the changed file is read without a restart. The check after it
    // expects the frame's language member to stay at 1 along with the French texts.
    frame->WxSetLabelsInLanguage();
    expectLanguage(*frame, 1);
    EXPECT_EQ(frame->primerDialog()->aktuelleSprache, 7);  // the dialogs are still told
}

// Start-up puts the texts into the stored language once, when the window
// is built, and again only when the settings read once the program's folder
// is known give another one: what the window last showed decides, also
// after the settings command changed it.
TEST_F(SettingsFrameTest, SetColoursSetsTheTextsAgainOnlyForAnotherLanguage) {
    writeBytes(userFile(), "1\n");
    start();
    expectLanguage(*frame, 1);
    openSettings([](WxMyConfigDialog* d) {
        pick(d->german);
        return press(d, wxID_OK);
    });
    expectLanguage(*frame, 0);
    // A second program wrote French in the meantime: the stored language
    // differs from the texts shown, which follow it.
    writeBytes(userFile(), "1\n");
    frame->WxSetColours();
    expectLanguage(*frame, 1);
    // German beside the program, read once its folder is known; the user's
    // folder has none, so the window was built in the default English.
    std::filesystem::remove(userFile());
    // Written after the user's file is removed. The program's folder is unknown while the window
    // is being built, so this German can take effect only in the WxSetColours call inside start().
    writeBytes(program + "conappzcust.jgf", "0\n");
    start();
    expectLanguage(*frame, 0);
}

TEST_F(SettingsFrameTest, SetColoursWhileATraceIsLoadedChangesNothing) {
    start();
    const wxString trace = frametest::scratchPath("trace.scf");
    ASSERT_TRUE(fixtures::smallScfTrace().write(trace.ToStdString()));
    frame->LoadFileIntoRead(trace);
    ASSERT_TRUE(frame->fileWasLoaded);
    // Differs from the defaults in language, background and all but one of the channel colours, so
    // applying any part of it would show up in the two checks below.
    writeBytes(userFile(), "0\nred\nred\nred\nred\nred\nwheat\n");
    frame->WxSetColours();
    expectScreenColours({"black", "green", "red", "blue", "light grey"}, "white");
    expectLanguage(*frame, 2);
}

TEST_F(SettingsFrameTest, StoredColoursShowInTheViewsPixels) {
    writeBytes(userFile(), "2\nblack\ngreen\norange\nblue\nlight grey\nwheat\n");
    start();
    const wxString trace = frametest::scratchPath("tees.scf");
    // Ten T bases, so the letters in the strip all use the one colour under test, orange.
    ASSERT_TRUE(fixtures::smallScfTrace("3.00", 2, "TTTTTTTTTT").write(trace.ToStdString()));
    frame->LoadFileIntoRead(trace);
    ASSERT_TRUE(frame->fileWasLoaded);
    const wxColour orange("orange"), wheat("wheat");
    // The strip: orange letters on wheat.
    const wxImage strip = grab(frame->WxScrolledWindowBases2);
    EXPECT_GT(countPixels(strip, orange), 0);
    EXPECT_GT(countPixels(strip, wheat), strip.GetWidth() * strip.GetHeight() / 2);
    // White is the default background; a single pixel of it would mean that some part of the strip
    // was drawn without the stored colour.
    EXPECT_EQ(countPixels(strip, *wxWHITE), 0);
    // The curves: the T channel in orange, no red left, on wheat as well.
    const wxImage curves = grab(frame->WxScrolledWindow2);
    EXPECT_GT(countPixels(curves, orange), 0);
    // Red is the default for T, so any red here would come from a pen that missed the stored
    // setting.
    EXPECT_EQ(countPixels(curves, wxColour("red")), 0);
    EXPECT_GT(countPixels(curves, wheat), curves.GetWidth() * curves.GetHeight() / 2);
    EXPECT_EQ(countPixels(curves, *wxWHITE), 0);
}

TEST_F(SettingsFrameTest, SettingsThatCannotBeSavedApplyAndAreReportedOnce) {
    // The configuration folder lies below a file: it can never be made.
    const std::string blocker = std::string(frametest::scratchDir().fn_str()) + "/blocker";
    // A regular file in the place of a folder makes creating anything below it fail whatever the
    // user's rights are. Removing write permission would not stop a test running as root.
    writeBytes(blocker, "x");
    // Has to be set before start(), so that the viewer resolves its settings folder below the
    // blocker. It is undone when the test body ends, ahead of TearDown, which then asks for the
    // usual folder again.
    ScopedEnv config("XDG_CONFIG_HOME", blocker + "/config");
    const wxString target = wxString(blocker) + "/config/lumtraviewer/conappzcust.jgf";
    start();
    auto germanOrange = [](WxMyConfigDialog* d) {
        pick(d->german);
        choose(d->itemChoice12, "orange");
        return press(d, wxID_OK);
    };
    wxString seen;
    // Not openSettings, because two dialogs are expected in a fixed order: the settings dialog,
    // then the message about the failed save.
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOption, wxEVT_BUTTON),
                  ExpectDialog<WxMyConfigDialog>([&](WxMyConfigDialog* d) {
                      d->InitDialog();
                      return germanOrange(d);
                  }),
                  frametest::expectMessage(&seen));
    // The message is German although the viewer started in English: the language just chosen
    // already applies when the failure is reported. The text after the bar is the title.
    EXPECT_EQ(seen, "Die Einstellungen konnten nicht gespeichert werden in\n" + target +
                        "\n\nSie gelten, bis das Programm beendet wird.|Options");
    EXPECT_EQ(penColour(configFile::T), wxColour("orange"));
    expectLanguage(*frame, 0);
    // Told once: the next failure in this run is quiet.
    openSettings(germanOrange);
    expectLanguage(*frame, 0);
    EXPECT_EQ(readBytes(blocker), "x");
}

TEST_F(SettingsFrameTest, FailedReplacementKeepsTheOldFileAndTheChosenLanguage) {
    const std::string old = "1\ncyan\ncyan\ncyan\ncyan\ncyan\ncyan\n";
    writeBytes(userFile(), old);
    start();
    expectLanguage(*frame, 1);
    // The disk takes only a few bytes of the new file.
    struct rlimit saved;
    // The soft limit is lowered for the whole process and applies to every file it writes, so the
    // old values are kept and put back right after the dialog.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // fails with an error instead, and that is the case the viewer has to handle.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The new content would take 38 bytes: 2 for the language line, 25 for five times "cyan" and
    // 11 for "light grey", each with its line end. At 8 the write breaks off in the middle. The
    // hard limit stays, so the soft one can be raised again without privileges.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    wxString seen;
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOption, wxEVT_BUTTON),
                  ExpectDialog<WxMyConfigDialog>([](WxMyConfigDialog* d) {
                      d->InitDialog();
                      choose(d->itemChoice24, "light grey");
                      pick(d->english);
                      return press(d, wxID_OK);
                  }),
                  frametest::expectMessage(&seen));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(seen, "The settings could not be saved to\n" + wxString(userFile()) +
                        "\n\nThey apply until the program ends.|Options");
    // Byte for byte the old content: a write that broke off must not leave a shortened file
    // behind.
    EXPECT_EQ(readBytes(userFile()), old);
    // The texts follow the language chosen, not the French of the old file.
    expectLanguage(*frame, 2);
    expectScreenColours({"cyan", "cyan", "cyan", "cyan", "cyan"}, "light grey");
    // The dialog opens with what the file holds; once a save succeeds
    // again, the file and the texts follow it.
    openSettings([](WxMyConfigDialog* d) {
        EXPECT_TRUE(d->french->GetValue());
        choose(d->itemChoice6, "pink");
        return press(d, wxID_OK);
    });
    // The light grey background and the English that could not be saved are gone: the dialog was
    // loaded from the old file, so this save holds its French and cyan plus the new pink.
    EXPECT_EQ(readBytes(userFile()), "1\npink\ncyan\ncyan\ncyan\ncyan\ncyan\n");
    expectLanguage(*frame, 1);
}

TEST_F(SettingsFrameTest, ChoicesSurviveARestartFromAnInstalledLocation) {
    start();
    EXPECT_EQ(frame->appPath, wxString(program));
    openSettings([](WxMyConfigDialog* d) {
        pick(d->french);
        choose(d->itemChoice12, "orange");
        return press(d, wxID_OK);
    });
    // The user's folder keeps them, not the shared program folder.
    EXPECT_TRUE(wxFileExists(userFile()));
    // Installed for several users, the program's folder is shared, so one user's choices must not
    // end up there.
    EXPECT_FALSE(wxFileExists(program + "conappzcust.jgf"));
    start();
    expectLanguage(*frame, 1);
    EXPECT_EQ(penColour(configFile::T), wxColour("orange"));

    // A copy run from its own folder keeps reading the file beside it while
    // the user's folder has none.
    std::filesystem::remove(userFile());
    writeBytes(program + "conappzcust.jgf", "0\nblack\ngreen\npink\nblue\nlight grey\nwhite\n");
    start();
    expectLanguage(*frame, 0);
    EXPECT_EQ(penColour(configFile::T), wxColour("pink"));

    // With AppDir the file lives in that folder.
    const std::string appDir = std::string(frametest::scratchDir().fn_str()) + "/app";
    std::filesystem::create_directories(appDir);
    ScopedEnv variable("AppDir", appDir);
    start();
    // The file beside the program still says German, yet the defaults appear: with AppDir set, its
    // folder is the one read, and it has no file so far.
    expectLanguage(*frame, 2);
    openSettings([](WxMyConfigDialog* d) {
        choose(d->itemChoice6, "sienna");
        return press(d, wxID_OK);
    });
    EXPECT_EQ(readBytes(appDir + "/conappzcust.jgf"),
              "2\nsienna\ngreen\nred\nblue\nlight grey\nwhite\n");
    // The variable is still set for this restart, so the sienna must come back from the file in
    // the AppDir folder.
    start();
    EXPECT_EQ(penColour(configFile::G), wxColour("sienna"));
}

TEST_F(SettingsFrameTest, LinksOpenTheirTargetsThroughTheLauncher) {
    start();
    std::vector<wxString> pages, mails;
    bool launchSucceeds = true;
    // Both launchers are replaced by recorders, so no browser or mail program starts. They refer
    // to this test's local variables and must not be called once the test body has ended.
    frame->linkLauncher.openWebPage = [&](const wxString& url) {
        pages.push_back(url);
        return launchSucceeds;
    };
    frame->linkLauncher.openMail = [&](const wxString& mailto) {
        mails.push_back(mailto);
        return launchSucceeds;
    };
    using namespace linkTargets;
    // Expected web pages for the first four menu entries; the fifth is the mail address in each
    // language. A stored 7 takes the English targets except for the contact entry, which goes to
    // pressEnglish.
    const struct {
        int language;
        const char* pages[4];
    } cases[] = {
        {0, {site, demoGerman, contactGerman, forum}},
        {1, {homeFrench, demoFrench, contactFrench, forum}},
        {2, {homeEnglish, demoEnglish, contactEnglish, forum}},
        {7, {homeEnglish, demoEnglish, pressEnglish, forum}},
    };
    // Runs the whole table again with launchers that report failure. The recorded lists are
    // compared whole, so a retry or a switch to the other launcher would be noticed.
    for (bool succeeds : {true, false}) {
        launchSucceeds = succeeds;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.language);
            // Set by hand, without a file or the dialog, because the target depends on this member
            // together with the selected entry.
            frame->languageSelected = c.language;
            frame->WxSetChoiceInLanguage(c.language);
            for (int index = 0; index < 5; ++index) {
                pages.clear();
                mails.clear();
                // SetSelection sends no event, so the click on the button alone must open the
                // link.
                frame->WxUsefulLinksChoice->SetSelection(index);
                frametest::click(*frame->WxButtonGoToLink, wxEVT_BUTTON);
                if (index == 4) {
                    EXPECT_TRUE(pages.empty());
                    EXPECT_EQ(mails, std::vector<wxString>{feedback});
                } else {
                    EXPECT_TRUE(mails.empty());
                    EXPECT_EQ(pages, std::vector<wxString>{c.pages[index]}) << index;
                }
            }
        }
    }
    // Whatever the build set: web pages are https addresses, feedback a mail address.
    for (const char* target : {site, homeFrench, homeEnglish, demoGerman, demoFrench, demoEnglish,
                               contactGerman, contactFrench, contactEnglish, pressEnglish, forum})
        EXPECT_TRUE(wxString(target).StartsWith("https://")) << target;
    EXPECT_TRUE(wxString(feedback).StartsWith("mailto:"));
}

TEST_F(SettingsFrameTest, FeedbackMailGoesToTheDesktopHandlerAsOneArgument) {
    start();
    // A stand-in for the desktop's opener records the arguments it gets.
    const std::string bin = std::string(frametest::scratchDir().fn_str()) + "/opener";
    const std::string log = bin + "/arguments";
    // Each argument is written on its own line in brackets. An address split at its blanks would
    // give several bracketed lines instead of one.
    writeBytes(bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" +
                                      log + "'\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front, so that this script is found before a real xdg-open. The old
    // search path stays behind it for the other programs needed.
    ScopedEnv searchPath("PATH", bin + ":" + path);
    // Blanks, quotes and shell syntax stay inside the one argument.
    const wxString address = "mailto:feedback@lumtra.example?subject=a b;touch x `id` $HOME 'q'";
    EXPECT_TRUE(frame->linkLauncher.openMail(address));
    // The opener runs as a separate process and may finish after openMail has returned, so the log
    // is polled instead of read once.
    ASSERT_TRUE(guitest::waitFor([&] { return !readBytes(log).empty(); }, 10));
    EXPECT_EQ(readBytes(log), "[" + address.ToStdString() + "]\n");
    // If a shell had interpreted the address, the part after the semicolon would have run as a
    // command and created a file "x" in the current folder.
    EXPECT_FALSE(std::filesystem::exists("x"));
}
