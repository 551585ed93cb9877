// The main window's commands: dropped files, zoom radio buttons, the
// reverse-complement check box, the tool dialogs and unusable files.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/display.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "frame/QuorbelFrame.h"
#include "frame_test_facts.h"
#include "frame_test_support.h"
#include "gui_support.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownTracesWindow.h"

using frametest::FrameTest;

namespace {

// The German box, naming the file.
wxString wrongFormat(const wxString& path) {
    return "Falsches Dateiformat\n" + path + "|Ausnahmefehler";
}

wxString noTraceData(const wxString& path) {
    return "The file holds no trace data:\n" + path + "|Error";
}

// A trace file in which neither record holds a sample: `bytes` of the small
// ABIF trace, or a magic alone.
wxString writeCut(const wxString& name, std::size_t bytes) {
    fixtures::Bytes file = fixtures::smallAbifTrace().build();
    file.resize(bytes);
    const wxString path = frametest::scratchPath(name);
    EXPECT_TRUE(fixtures::writeBytes(path.ToStdString(), file));
    return path;
}

wxString writeAbif(const wxString& name, const std::string& sequence = "ACGTNACGTA", int samples = 120) {
    const wxString path = frametest::scratchPath(name);
    EXPECT_TRUE(fixtures::smallAbifTrace(sequence, samples).write(path.ToStdString()));
    return path;
}

wxString writeScf(const wxString& name) {
    const wxString path = frametest::scratchPath(name);
    EXPECT_TRUE(fixtures::smallScfTrace().write(path.ToStdString()));
    return path;
}

// The sample whose pixel is the first at or right of the view's left edge.
std::size_t leftEdgeSample(ownTracesWindow& view) {
    const int start = view.GetViewStart().x;
    const auto& points = view.pointsToPaintG;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].x >= start) return i;
    return points.size();
}


// The toolkit's own view of a file chooser: its current folder and whether
// a filter lets a file name through. Looked up in the running toolkit
// library, so the tests need no development files of it.
struct FileChooserFacts {
    struct FilterInfo {  // GtkFileFilterInfo
        int contains;
        const char* filename;
        const char* uri;
        const char* displayName;
        const char* mimeType;
    };
    struct List {  // GSList
        void* data;
        List* next;
    };
    template <typename F>
    static F lookUp(const char* name) {
        return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
    // "" while the chooser shows no folder (its list of recent files).
    static std::string currentFolder(wxFileDialog* dialog) {
        char* folder = lookUp<char* (*)(void*)>("gtk_file_chooser_get_current_folder")(dialog->GetHandle());
        const std::string text = folder ? folder : "";
        lookUp<void (*)(void*)>("g_free")(folder);
        return text;
    }
    static std::vector<void*> filters(wxFileDialog* dialog) {
        List* list = lookUp<List* (*)(void*)>("gtk_file_chooser_list_filters")(dialog->GetHandle());
        std::vector<void*> out;
        for (List* item = list; item; item = item->next) out.push_back(item->data);
        lookUp<void (*)(List*)>("g_slist_free")(list);
        return out;
    }
    static bool passes(void* filter, const std::string& name) {
        FilterInfo info{1 | 4, name.c_str(), nullptr, name.c_str(), nullptr};  // file and display name
        return lookUp<int (*)(void*, const FilterInfo*)>("gtk_file_filter_filter")(filter, &info) != 0;
    }
    static std::string filterName(void* filter) {
        return lookUp<const char* (*)(void*)>("gtk_file_filter_get_name")(filter);
    }
};

}  // namespace

TEST_F(FrameTest, DroppedTraceFilesLoadWhateverTheCaseOfTheirExtension) {
    const struct {
        const char* name;
        bool abif;
    } cases[] = {{"run1.ab1", true}, {"run1.Ab1", true}, {"run1.ABI", true}, {"run1.SCF", false},
                 {"run1.scf", false}, {"run1.fsa", true}, {"run1.FSA", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = c.abif ? writeAbif(c.name) : writeScf(c.name);
        frametest::dropFiles(*frame, {path});
        ASSERT_TRUE(frame->fileWasLoaded);
        EXPECT_EQ(frametest::traceFacts(*frame).isAbi, c.abif);
        EXPECT_EQ(frame->WxFileNameC->GetLabelText(), c.name);
    }
}

TEST_F(FrameTest, DroppedFilesOfOtherKindsBringUpTheGermanBox) {
    // The extension is whatever follows the last dot of the whole path.
    const wxString notes = frametest::writeFile("notes.txt", "ABIF but not a trace");
    wxFileName::Mkdir(frametest::scratchPath("my.data"));
    const wxString inFolder = writeAbif("my.data/trace");
    for (const wxString& path : {notes, inFolder}) {
        wxString seen;
        wxTEST_DIALOG(frametest::dropFiles(*frame, {path}), frametest::expectMessage(&seen));
        EXPECT_EQ(seen, wrongFormat(path)) << path;
        EXPECT_FALSE(frame->fileWasLoaded);
        EXPECT_EQ(frame->myRead, nullptr);
    }
    // Nothing dropped, nothing done.
    frametest::dropFiles(*frame, {});
    EXPECT_EQ(frame->myRead, nullptr);
}

TEST_F(FrameTest, OfSeveralDroppedFilesOnlyTheFirstLoads) {
    const wxString first = writeScf("first.scf");
    const wxString second = writeAbif("second.ab1");
    const wxString third = writeAbif("third.abi");
    frametest::dropFiles(*frame, {first, second, third});
    EXPECT_TRUE(frametest::traceFacts(*frame).isScf);
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "first.scf");
    EXPECT_EQ(frame->abiGeladen, 0);
}

TEST_F(FrameTest, ZoomButtonsSetTheLevelsOfTheirView) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    frame->LoadFileIntoRead(writeAbif("zoom.ab1"));
    const struct {
        wxRadioButton* radio;
        int id;
        bool chromatogram;
        int x, y;
    } cases[] = {
        {frame->WxRadioBut1C, 1075, true, 1, 4},  {frame->WxRadioBut3C, 1077, true, 3, 4},
        {frame->WxRadioBut2C, 1076, true, 2, 4},  {frame->WxRadioBut2R, 1079, false, 2, 7},
        {frame->WxRadioBut3R, 1080, false, 3, 7}, {frame->WxRadioBut1R, 1078, false, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(c.radio->GetId(), c.id);
        // The other page's view must not move.
        const int otherX = c.chromatogram ? frame->WxScrolledWindow1->faktorX
                                          : frame->WxScrolledWindow2->faktorX;
        c.radio->SetValue(true);
        frametest::click(*c.radio, wxEVT_RADIOBUTTON);
        if (c.chromatogram) {
            EXPECT_EQ(frame->WxScrolledWindow2->faktorX, c.x);
            EXPECT_EQ(frame->WxScrolledWindow2->faktorY, c.y);
            EXPECT_EQ(frame->WxScrolledWindow1->faktorX, otherX);
        } else {
            EXPECT_EQ(frame->WxScrolledWindow1->faktorX, c.x);
            EXPECT_EQ(frame->WxScrolledWindow1->faktorY, c.y);
            EXPECT_EQ(frame->WxScrolledWindow2->faktorX, otherX);
        }
    }
    // Any other id does nothing.
    wxCommandEvent other(wxEVT_RADIOBUTTON, 1081);
    frame->WxRadioButtonClicked(other);
    EXPECT_EQ(frame->WxScrolledWindow1->faktorX, 1);
    EXPECT_EQ(frame->WxScrolledWindow2->faktorX, 2);
}

TEST_F(FrameTest, ZoomingOutKeepsTheLeftEdgeSample) {
    std::string sequence;
    for (int i = 0; i < 150; ++i) sequence += "ACGT"[(i * 7) % 4];
    frame->LoadFileIntoRead(writeAbif("long.ab1", sequence, 6000));
    guitest::settle();
    ownTracesWindow& view = *frame->WxScrolledWindow2;

    frametest::click(*frame->WxRadioBut3C, wxEVT_RADIOBUTTON);
    ASSERT_EQ(view.faktorX, 3);
    const std::size_t wanted = 2000;
    view.Scroll(static_cast<int>(view.pointsToPaintG[wanted].x), 0);
    guitest::settle(5);
    const std::size_t before = leftEdgeSample(view);
    ASSERT_GT(before, 1000u);

    frametest::click(*frame->WxRadioBut1C, wxEVT_RADIOBUTTON);
    ASSERT_EQ(view.faktorX, 1);
    EXPECT_NEAR(static_cast<double>(leftEdgeSample(view)), static_cast<double>(before), 2.0);
}

TEST_F(FrameTest, TwoClicksOnReverseComplementRestoreTheDirection) {
    frame->LoadFileIntoRead(writeAbif("dir.ab1", "AACGTTTGCA"));
    ownTracesWindow& view = *frame->WxScrolledWindow2;
    const std::vector<RealPoint> forwardG = view.pointsToPaintG;
    const wxString forwardBases = frame->WxScrolledWindowBases2->bases;
    auto sameCurve = [&](const std::vector<RealPoint>& a, const std::vector<RealPoint>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
        return true;
    };

    frame->WxCheckBox1C->SetValue(true);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    EXPECT_TRUE(frame->searchDialog()->isReverse);
    EXPECT_TRUE(frame->primerDialog()->isReverse);
    EXPECT_TRUE(frame->WxScrolledWindowBases2->reverseDirection);
    EXPECT_FALSE(sameCurve(view.pointsToPaintG, forwardG));

    frame->WxCheckBox1C->SetValue(false);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    EXPECT_FALSE(frame->searchDialog()->isReverse);
    EXPECT_FALSE(frame->primerDialog()->isReverse);
    EXPECT_FALSE(frame->WxScrolledWindowBases2->reverseDirection);
    EXPECT_TRUE(sameCurve(view.pointsToPaintG, forwardG));
    EXPECT_EQ(frame->WxScrolledWindowBases2->bases, forwardBases);

    // Loading a trace clears the box and puts everything back in reading direction.
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    frame->LoadFileIntoRead(writeAbif("dir2.ab1", "AACGTTTGCA"));
    EXPECT_FALSE(frame->WxCheckBox1C->GetValue());
    EXPECT_FALSE(frame->searchDialog()->isReverse);
    EXPECT_FALSE(frame->primerDialog()->isReverse);
    EXPECT_TRUE(sameCurve(view.pointsToPaintG, forwardG));
}

TEST_F(FrameTest, ToolDialogsLockZoomAndDirectionWhileShown) {
    frame->LoadFileIntoRead(writeAbif("tools.ab1"));
    frame->WxNoteBook1->SetSelection(2);
    auto lockedWhileShown = [&](wxDialog*) {
        EXPECT_EQ(frame->WxNoteBook1->GetSelection(), 1);
        for (wxWindow* control : std::initializer_list<wxWindow*>{
                 frame->WxRadioBut1C, frame->WxRadioBut2C, frame->WxRadioBut3C, frame->WxCheckBox1C,
                 frame->WxCheckBoxQualityC})
            EXPECT_FALSE(control->IsEnabled());
        return wxID_CANCEL;
    };
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSearch, wxEVT_BUTTON),
                  frametest::ExpectDialog<WxMySearchDialog>(lockedWhileShown));
    frame->WxNoteBook1->SetSelection(2);
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonPrimer, wxEVT_BUTTON),
                  frametest::ExpectDialog<WxMyPrimerDialog>(lockedWhileShown));
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             frame->WxRadioBut1C, frame->WxRadioBut2C, frame->WxRadioBut3C, frame->WxCheckBox1C})
        EXPECT_TRUE(control->IsEnabled());
    EXPECT_TRUE(frame->WxCheckBoxQualityC->IsEnabled());
    EXPECT_EQ(frame->searchDialog()->traceWindow, frame->WxScrolledWindow2);
    EXPECT_EQ(frame->primerDialog()->traceWindow, frame->WxScrolledWindow2);

    // A read without quality values keeps its quality box disabled afterwards.
    fixtures::AbifBuilder noValues;
    noValues.shorts("DATA", 9, {1, 2, 3}).filterWheel("GATC").chars("PBAS", 1, "GAT");
    const wxString without = frametest::scratchPath("novalues.ab1");
    ASSERT_TRUE(fixtures::writeBytes(without.ToStdString(), noValues.build()));
    frame->LoadFileIntoRead(without);
    ASSERT_FALSE(frame->WxCheckBoxQualityC->IsEnabled());
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSearch, wxEVT_BUTTON),
                  frametest::ExpectDialog<WxMySearchDialog>(lockedWhileShown));
    EXPECT_TRUE(frame->WxRadioBut1C->IsEnabled());
    EXPECT_FALSE(frame->WxCheckBoxQualityC->IsEnabled());
}

// The search and primer dialogs leave the chromatogram view free: below
// the window when the screen has room there, else above it, else at the
// screen's bottom edge.
TEST_F(FrameTest, ToolDialogsLeaveTheChromatogramViewFree) {
    frame->LoadFileIntoRead(writeAbif("tools.ab1"));
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const int width = frame->GetSize().GetWidth();
    const struct {
        const char* name;
        int y, height;
        const char* where;
    } cases[] = {
        {"room below", screen.y, 600, "below"},
        {"room above", screen.GetBottom() + 1 - 600, 600, "above"},
        {"no room", screen.y, screen.height, "bottom edge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxRect wanted(screen.x, c.y, width, c.height);
        frame->SetSize(wanted);
        ASSERT_TRUE(guitest::waitFor([&] { return frame->GetScreenRect() == wanted; }))
            << frame->GetScreenRect().y << " " << frame->GetScreenRect().height;
        guitest::settle();
        const wxRect view = frame->WxScrolledWindow2->GetScreenRect();
        auto placed = [&](wxDialog* dialog) {
            const wxRect at = dialog->GetScreenRect();
            EXPECT_TRUE(screen.Contains(at)) << at.x << "," << at.y;
            const std::string where = c.where;
            const int expectedY = where == "below"   ? wanted.GetBottom() + 1
                                  : where == "above" ? wanted.y - at.height
                                                     : screen.GetBottom() + 1 - at.height;
            EXPECT_EQ(at.y, expectedY) << where;
            if (where != "bottom edge") {
                EXPECT_FALSE(at.Intersects(view));
            }
            // Centred across, to the pixel that halving an odd width allows.
            EXPECT_LE(std::abs((2 * at.x + at.width) - (2 * wanted.x + wanted.width)), 1);
            return wxID_CANCEL;
        };
        wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSearch, wxEVT_BUTTON),
                      frametest::ExpectDialog<WxMySearchDialog>(placed));
        wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonPrimer, wxEVT_BUTTON),
                      frametest::ExpectDialog<WxMyPrimerDialog>(placed));
    }
}

// Shown for real (the toolkit forgets its folder between two showings),
// the open dialog opens again in the folder of the file opened last.
TEST_F(FrameTest, OpenDialogOpensWhereItWasUsedLast) {
    const wxString path = writeAbif("opened.ab1");
    wxFileDialog* dialog = frame->openFileDialog();
    refuse.Unregister();  // this test shows the dialog itself
    std::vector<std::string> folders;
    for (int showing = 0; showing < 3; ++showing) {
        frame->CallAfter([&, showing] {
            if (guitest::waitFor([&] { return dialog->IsShown(); })) {
                guitest::settle(20);
                folders.push_back(FileChooserFacts::currentFolder(dialog));
            }
            if (showing == 0) {
                dialog->SetPath(path);
                guitest::waitFor([&] { return dialog->GetPath() == path; });
            }
            dialog->EndModal(showing == 0 ? wxID_OK : wxID_CANCEL);
        });
        frametest::click(*frame->WxBitmapButtonOpen, wxEVT_BUTTON);
    }
    refuse.Register();
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "opened.ab1");
    const std::string folder = frametest::scratchDir().ToStdString();
    EXPECT_EQ(folders, (std::vector<std::string>{folders.empty() ? "" : folders[0], folder, folder}));
}

// The folder a file dialog shows when `button` brings it up for real; it is
// cancelled at once.
std::string folderShownBy(QuorbelFrame& frame, wxWindow& button, wxFileDialog* dialog) {
    std::string folder = "<not shown>";
    frame.CallAfter([&] {
        if (guitest::waitFor([&] { return dialog->IsShown(); })) {
            guitest::settle(20);
            folder = FileChooserFacts::currentFolder(dialog);
        }
        dialog->EndModal(wxID_CANCEL);
    });
    frametest::click(button, wxEVT_BUTTON);
    return folder;
}

// A file from the command line (named relative to the working folder too)
// or from a drop: the open and save dialogs start in its folder. Once a
// save went elsewhere, the next save starts there.
TEST_F(FrameTest, FileDialogsStartInTheFolderOfTheFileShown) {
    const std::string scratch = frametest::scratchDir().ToStdString();
    for (const char* folder : {"first", "second", "saved"}) wxMkdir(frametest::scratchPath(folder));
    writeAbif("first/a.ab1");
    const wxString dropped = writeAbif("second/b.ab1");
    wxFileDialog* open = frame->openFileDialog();
    wxFileDialog* save = frame->saveFileDialog();
    refuse.Unregister();  // this test shows the dialogs itself

    const wxString workingFolder = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(frametest::scratchDir()));
    frame->LoadFileIntoRead("first/a.ab1");
    ASSERT_TRUE(wxSetWorkingDirectory(workingFolder));
    ASSERT_EQ(frame->WxFileNameC->GetLabelText(), "a.ab1");
    EXPECT_EQ(folderShownBy(*frame, *frame->WxBitmapButtonOpen, open), scratch + "/first");
    EXPECT_EQ(folderShownBy(*frame, *frame->WxBitmapButtonSave, save), scratch + "/first");

    frametest::dropFiles(*frame, {dropped});
    ASSERT_EQ(frame->WxFileNameC->GetLabelText(), "b.ab1");
    EXPECT_EQ(folderShownBy(*frame, *frame->WxBitmapButtonOpen, open), scratch + "/second");
    EXPECT_EQ(folderShownBy(*frame, *frame->WxBitmapButtonSave, save), scratch + "/second");

    refuse.Register();
    const wxString saved = frametest::scratchPath("saved/b.fas");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), frametest::chooseFile(saved));
    ASSERT_TRUE(wxFileExists(saved));
    refuse.Unregister();
    EXPECT_EQ(folderShownBy(*frame, *frame->WxBitmapButtonSave, save), scratch + "/saved");
    EXPECT_EQ(folderShownBy(*frame, *frame->WxBitmapButtonOpen, open), scratch + "/second");
    refuse.Register();
}

// A window that opens no dialog builds none. Each is built on its first
// use and gets what the window told the dialogs until then: the bases of
// the trace shown, their direction, the language, the proposed name.
TEST_F(FrameTest, DialogsAreBuiltOnTheirFirstUseWithWhatTheyWereToldSoFar) {
    auto noDialogYet = [&] {
        EXPECT_EQ(frame->WxSearchDialog, nullptr);
        EXPECT_EQ(frame->WxPrimerDialog, nullptr);
        EXPECT_EQ(frame->WxConfigDialog, nullptr);
        EXPECT_EQ(frame->WxSaveFileDialog1, nullptr);
        EXPECT_EQ(frame->WxOpenFileDialog1, nullptr);
        for (wxWindow* child : frame->GetChildren()) EXPECT_EQ(dynamic_cast<wxDialog*>(child), nullptr);
    };
    noDialogYet();
    frame->LoadFileIntoRead(writeAbif("first.ab1", "GATTACAGATTACA"));
    frame->languageSelected = 1;
    frame->WxSetLabelsInLanguage();
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    noDialogYet();

    auto told = [&](auto* dialog) {
        EXPECT_EQ(dialog->basen, "GATTACAGATTACA");
        EXPECT_TRUE(dialog->isReverse);
        EXPECT_EQ(dialog->traceWindow, frame->WxScrolledWindow2);
        return wxID_CANCEL;
    };
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSearch, wxEVT_BUTTON),
                  frametest::ExpectDialog<WxMySearchDialog>([&](WxMySearchDialog* d) {
                      EXPECT_EQ(d->itemButton34->GetLabel(), "Terminer");
                      return told(d);
                  }));
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonPrimer, wxEVT_BUTTON),
                  frametest::ExpectDialog<WxMyPrimerDialog>([&](WxMyPrimerDialog* d) {
                      EXPECT_EQ(d->aktuelleSprache, 1);
                      return told(d);
                  }));
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON),
                  frametest::ExpectDialog<wxFileDialog>([](wxFileDialog* d) {
                      EXPECT_EQ(d->GetFilename(), "first");
                      return wxID_CANCEL;
                  }));
}

// The open dialog lists trace files whatever the case of their extension,
// ABIF files named .fsa too, and offers every file last.
TEST_F(FrameTest, OpenDialogListsTraceFilesOfAnyLetterCase) {
    const std::vector<void*> filters = FileChooserFacts::filters(frame->openFileDialog());
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(FileChooserFacts::filterName(filters[1]), "All files (*)");
    const struct {
        const char* name;
        bool trace;
    } cases[] = {
        {"run.scf", true},  {"run.SCF", true},  {"run.Scf", true},   {"run.ab1", true},
        {"run.AB1", true},  {"run.Ab1", true},  {"run.abi", true},   {"run.ABI", true},
        {"run.fsa", true},  {"run.FSA", true},  {"notes.txt", false}, {"run.ab1.gz", false},
        {"scf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileChooserFacts::passes(filters[0], c.name), c.trace);
        EXPECT_TRUE(FileChooserFacts::passes(filters[1], c.name));
    }
}

TEST_F(FrameTest, UnusableFileAfterATraceLeavesTheTraceUnderItsOwnName) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    const wxString good = writeAbif("good.ab1", "GGGAAACCCTTT");
    frame->LoadFileIntoRead(good);
    const std::vector<wxPoint> shownG = frame->WxScrolledWindow2->pointsG;
    const wxString shownSample = frame->textNAME->GetLabelText();
    ASSERT_FALSE(shownSample.empty());

    const wxString missing = frametest::scratchPath("missing.ab1");
    const wxString noTrace = frametest::writeFile("garbage.ab1", "this is not a trace file");
    const wxString empty = frametest::writeFile("empty.scf", "");
    const wxString folder = frametest::scratchPath("folder.ab1");
    wxFileName::Mkdir(folder);
    const wxString magicOnly = frametest::writeFile("magic.ab1", "ABIF");
    const wxString scfMagicOnly = frametest::writeFile("magic.scf", ".scf");
    const wxString cut = writeCut("cut.ab1", 30);
    const struct {
        wxString path;
        wxString message;
    } cases[] = {
        {missing, "The file cannot be opened:\n" + missing + "|Error"},
        {noTrace, wrongFormat(noTrace)},
        {empty, wrongFormat(empty)},
        {folder, "Only regular files are opened; this is a folder:\n" + folder + "|Error"},
        {magicOnly, noTraceData(magicOnly)},
        {scfMagicOnly, noTraceData(scfMagicOnly)},
        {cut, noTraceData(cut)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        wxString seen;
        wxTEST_DIALOG(frame->LoadFileIntoRead(c.path), frametest::expectMessage(&seen));
        EXPECT_EQ(seen, c.message);
        EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "good.ab1");
        EXPECT_EQ(frame->WxFileNameR->GetLabelText(), "good.ab1");
        EXPECT_EQ(frame->saveFileDialog()->GetFilename(), "good");
        EXPECT_EQ(frame->textNAME->GetLabelText(), shownSample);
        EXPECT_EQ(frame->WxScrolledWindow2->pointsG, shownG);
        EXPECT_TRUE(frametest::traceFacts(*frame).isAbi);
        EXPECT_FALSE(frametest::traceFacts(*frame).isScf);
        EXPECT_EQ(frametest::traceFacts(*frame).calc.samples, shownG.size());
        EXPECT_EQ(frame->WxScrolledWindowBases2->bases, "GGGAAACCCTTT");
    }
    // The container still serves the trace it shows.
    frame->LoadFileIntoRead(good);
    EXPECT_EQ(frame->WxScrolledWindow2->pointsG, shownG);
}

// Watches a named pipe from a thread of its own: should anyone open it for
// reading, it is opened for writing and closed at once, so the reader sees
// its end instead of waiting for ever, and the watch says it happened.
class PipeWatch {
public:
    explicit PipeWatch(const wxString& path) : path(path.ToStdString()), thread([this] { watch(); }) {}
    ~PipeWatch() {
        stop = true;
        thread.join();
    }
    bool opened() const { return wasOpened; }

private:
    void watch() {
        while (!stop) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {  // only succeeds while a reader has it open
                wasOpened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string path;
    std::atomic<bool> stop{false}, wasOpened{false};
    std::thread thread;
};

// A named pipe from the command line, a drop or the open dialog is never
// opened (that would wait for a writer before any window shows): the box
// says what it is, and the trace shown stays.
TEST_F(FrameTest, NamedPipesAreNotOpenedFromAnyWay) {
    const wxString good = writeAbif("good.ab1");
    frame->LoadFileIntoRead(good);
    const wxString fifo = frametest::scratchPath("pipe.ab1");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    PipeWatch watch(fifo);
    const wxString expected = "Only regular files are opened; this is a named pipe:\n" + fifo + "|Error";
    const struct {
        const char* way;
        std::function<void()> load;
    } ways[] = {
        {"command line", [&] { frame->LoadFileIntoRead(fifo); }},
        {"drop", [&] { frametest::dropFiles(*frame, {fifo}); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        wxString seen;
        wxTEST_DIALOG(w.load(), frametest::expectMessage(&seen));
        EXPECT_EQ(seen, expected);
        EXPECT_FALSE(watch.opened());
        EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "good.ab1");
    }
    wxString seen;
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOpen, wxEVT_BUTTON), frametest::chooseFile(fifo),
                  frametest::expectMessage(&seen));
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(watch.opened());
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "good.ab1");
}

TEST_F(FrameTest, UnusableFirstFileShowsTheBoxAndNothingElse) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    const wxString noTrace = frametest::writeFile("first.scf", "no magic here");
    const wxString cut = writeCut("first.ab1", 300);
    const wxString missing = frametest::scratchPath("missing.scf");
    const struct {
        wxString path;
        wxString message;
    } cases[] = {
        {noTrace, wrongFormat(noTrace)},
        {cut, noTraceData(cut)},
        {missing, "The file cannot be opened:\n" + missing + "|Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        wxString seen;
        wxTEST_DIALOG(frame->LoadFileIntoRead(c.path), frametest::expectMessage(&seen));
        EXPECT_EQ(seen, c.message);
        EXPECT_FALSE(frame->fileWasLoaded);
        for (wxWindow* button : std::initializer_list<wxWindow*>{
                 frame->WxBitmapButtonSave, frame->WxBitmapButtonPrint, frame->WxBitmapButtonSearch,
                 frame->WxBitmapButtonPrimer})
            EXPECT_FALSE(button->IsEnabled());
        EXPECT_EQ(frame->WxNoteBook1->GetSelection(), 2);
        EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "-");
        EXPECT_TRUE(frame->WxStaticBitmapWelcome->IsShown());  // the window as it started
    }

    // A good file afterwards loads as the first one.
    frame->LoadFileIntoRead(writeScf("then.scf"));
    EXPECT_TRUE(frame->fileWasLoaded);
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "then.scf");
}

// Boxes about a file speak the interface language, caption included; the
// wrong-format box keeps its own German texts in every language.
TEST_F(FrameTest, FileProblemBoxesSpeakTheInterfaceLanguage) {
    const wxString missing = frametest::scratchPath("absent.ab1");
    const wxString cut = writeCut("lang.ab1", 300);
    const wxString noTrace = frametest::writeFile("lang.scf", "no magic here");
    const struct {
        int language;
        const char* cannotOpen;
        const char* noData;
        const char* caption;
    } cases[] = {
        {0, "Die Datei kann nicht ge\xc3\xb6" "ffnet werden:", "Die Datei enth\xc3\xa4lt keine Messdaten:", "Fehler"},
        {1, "Impossible d'ouvrir le fichier :", "Le fichier ne contient aucune donn\xc3\xa9" "e de mesure :", "Erreur"},
        {2, "The file cannot be opened:", "The file holds no trace data:", "Error"},
        {7, "The file cannot be opened:", "The file holds no trace data:", "Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        frame->languageSelected = c.language;
        const wxString caption = wxString::FromUTF8(c.caption);
        wxString seen;
        wxTEST_DIALOG(frame->LoadFileIntoRead(missing), frametest::expectMessage(&seen));
        EXPECT_EQ(seen, wxString::FromUTF8(c.cannotOpen) + "\n" + missing + "|" + caption);
        wxTEST_DIALOG(frame->LoadFileIntoRead(cut), frametest::expectMessage(&seen));
        EXPECT_EQ(seen, wxString::FromUTF8(c.noData) + "\n" + cut + "|" + caption);
        wxTEST_DIALOG(frame->LoadFileIntoRead(noTrace), frametest::expectMessage(&seen));
        EXPECT_EQ(seen, wrongFormat(noTrace));
    }
}

// A real trace cut at the header, inside the data and before its directory
// holds no samples: it is reported and the trace shown stays. Cut inside
// the directory's last entries, what was read is shown.
TEST_F(FrameTest, DamagedRealTracesNeverBringTheWindowDown) {
    REQUIRE_REAL_TRACE(whole, "3730.ab1");
    const std::vector<uint8_t> bytes = fixtures::readBytes(whole.ToStdString());
    ASSERT_GT(bytes.size(), 100000u);
    frame->LoadFileIntoRead(whole);
    const std::size_t samples = frame->WxScrolledWindow2->pointsG.size();
    ASSERT_GT(samples, 1000u);
    const struct {
        std::size_t length;
        bool refused;
    } cases[] = {{3, true}, {30, true}, {5000, true}, {bytes.size() / 2, true},
                 {bytes.size() - 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const wxString path = frametest::scratchPath(wxString::Format("cut%zu.ab1", c.length));
        ASSERT_TRUE(fixtures::writeBytes(path.ToStdString(),
                                         fixtures::Bytes(bytes.begin(), bytes.begin() + c.length)));
        wxString seen;
        wxTEST_DIALOG(frame->LoadFileIntoRead(path),
                      frametest::expectMessage(&seen).Optional());
        if (c.refused) {
            EXPECT_EQ(seen, c.length < 4 ? wrongFormat(path) : noTraceData(path));
            EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "3730.ab1");
            EXPECT_EQ(frame->WxScrolledWindow2->pointsG.size(), samples);
            EXPECT_EQ(frametest::traceFacts(*frame).calc.samples, samples);
        } else {
            EXPECT_EQ(seen, "");
            EXPECT_EQ(frame->WxFileNameC->GetLabelText(), path.AfterLast('/'));
        }
        frame->Refresh();
        guitest::settle(3);  // paint whatever is shown
    }
}

// Raw data without processed data or base calls (a fragment-analysis file)
// is a trace: the raw-data page shows it, with no message.
TEST_F(FrameTest, RealFileWithRawDataOnlyLoads) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    REQUIRE_REAL_TRACE(path, "test.fsa");
    frame->LoadFileIntoRead(path);
    ASSERT_TRUE(frame->fileWasLoaded);
    EXPECT_TRUE(frametest::traceFacts(*frame).isAbi);
    EXPECT_GT(frame->WxScrolledWindow1->pointsG.size(), 1000u);
    EXPECT_EQ(frame->WxFileNameR->GetLabelText(), "test.fsa");
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "test.fsa");
    EXPECT_FALSE(frame->WxStaticBitmapWelcome->IsShown());
}

// Reverse complement keeps the user's place: the bases in view before are
// in view after, mirrored, and back again with the second click.
TEST_F(FrameTest, ReverseComplementKeepsTheSameBasesInView) {
    std::string sequence;
    for (int i = 0; i < 400; ++i) sequence += "ACGT"[(i * 7) % 4];
    frame->LoadFileIntoRead(writeAbif("place.ab1", sequence, 5000));
    guitest::settle();
    ownTracesWindow& view = *frame->WxScrolledWindow2;
    ownBasesWindow& strip = *frame->WxScrolledWindowBases2;
    const int width = view.GetClientSize().x;
    view.Scroll(static_cast<int>(view.pointsToPaintG[1500].x), 0);
    guitest::settle(5);
    const std::size_t left = leftEdgeSample(view);
    ASSERT_GT(left, 1000u);
    // The bases (counted in the file's direction) whose peaks are in view.
    const int count = strip.basAmmount;
    const auto inView = [&](bool reversed) {
        const int start = view.GetViewStart().x;
        std::vector<int> found;
        for (int i = 0; i < count; ++i) {
            const double x = reversed ? strip.positionsReverse[count - 1 - i] : strip.positions[i];
            if (x >= start && x < start + width) found.push_back(i);
        }
        return found;
    };
    const std::vector<int> before = inView(false);
    ASSERT_GT(before.size(), 20u);

    frame->WxCheckBox1C->SetValue(true);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    ASSERT_TRUE(strip.reverseDirection);
    EXPECT_EQ(strip.traceX, view.GetViewStart().x);
    const std::vector<int> mirrored = inView(true);
    ASSERT_FALSE(mirrored.empty());
    // The same bases, give or take the one at either edge.
    EXPECT_LE(std::abs(mirrored.front() - before.front()), 1);
    EXPECT_LE(std::abs(mirrored.back() - before.back()), 1);

    frame->WxCheckBox1C->SetValue(false);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    EXPECT_NEAR(static_cast<double>(leftEdgeSample(view)), static_cast<double>(left), 3.0);
}

// Over a letter or its quality bar the strip tells the base's number,
// letter and quality, in the interface language; elsewhere nothing.
TEST_F(FrameTest, StripTooltipNamesTheBaseAndItsQualityInTheLanguage) {
    // smallAbifTrace gives base i the quality 10 + 7i mod 50: base 5 has 38.
    frame->LoadFileIntoRead(writeAbif("tip.ab1", "ACGTGACGTA", 600));
    guitest::settle();
    ownBasesWindow& strip = *frame->WxScrolledWindowBases2;
    const int x = static_cast<int>(strip.positions[4]) - strip.traceX;
    const struct {
        int language;
        const char* tip;
    } cases[] = {{0, "Base 5: G, Qualit\xc3\xa4t 38"}, {1, "Base 5 : G, qualit\xc3\xa9 38"}, {2, "Base 5: G, quality 38"}};
    frame->fileWasLoaded = true;  // the frame's own language, not a settings file's
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        frame->languageSelected = c.language;
        frame->WxSetLabelsInLanguage();
        EXPECT_EQ(strip.tipAt(wxPoint(x, 25)), wxString::FromUTF8(c.tip));  // the letter
        EXPECT_EQ(strip.tipAt(wxPoint(x + 1, 26)), wxString::FromUTF8(c.tip));
    }
    strip.showQuality(true);
    EXPECT_EQ(strip.tipAt(wxPoint(x, 55)), "Base 5: G, quality 38");  // its bar
    EXPECT_EQ(strip.tipAt(wxPoint(x, 5)), "");                        // the numbers' row
    const int between = (static_cast<int>(strip.positions[4]) + static_cast<int>(strip.positions[5])) / 2;
    EXPECT_EQ(strip.tipAt(wxPoint(between - strip.traceX + 1, 25)), "Base 6: A, quality 45");

    // The complementary strand: its base 1 is the file's last base, complemented.
    frame->WxCheckBox1C->SetValue(true);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    const int first = static_cast<int>(strip.positionsReverse[0]) - strip.traceX;
    EXPECT_EQ(strip.tipAt(wxPoint(first, 25)), "Base 1: T, quality 23");
}

// Made taller after the load, the raw page fits its curves to the new
// height: the largest value reaches the top again.
TEST_F(FrameTest, TheRawPageFitsItsCurvesToEveryNewHeight) {
    frame->SetSize(1200, 500);
    frame->Show();
    frame->LoadFileIntoRead(writeAbif("tall.ab1", "ACGTNACGTA", 600));
    frame->WxNoteBook1->SetSelection(0);
    guitest::settle();
    ownRawTracesWindow& raw = *frame->WxScrolledWindow1;
    const auto topOfCurves = [&] {
        double top = 1e9;
        for (const auto* channel : {&raw.pointsToPaintG, &raw.pointsToPaintA, &raw.pointsToPaintT, &raw.pointsToPaintC})
            for (std::size_t i = 0; i < channel->size(); ++i) top = std::min(top, (*channel)[i].y);
        return top - 5;  // drawn 5 pixels above
    };
    const int before = raw.GetClientSize().y;
    EXPECT_NEAR(topOfCurves(), 0.0, 1.0);
    frame->SetSize(frame->GetSize() + wxSize(0, 300));
    ASSERT_TRUE(guitest::waitFor([&] { return raw.GetClientSize().y > before + 200; }));
    guitest::settle(5);
    EXPECT_NEAR(topOfCurves(), 0.0, 1.0);
    EXPECT_NEAR(raw.groundZero - 5, raw.GetClientSize().y - 5 - raw.minValue * raw.fak, 1.0);
}

namespace {

// The button's picture as shown now, as an image to compare.
wxImage shownPicture(ownButton& button) { return button.GetBitmapLabel().ConvertToImage(); }

bool samePicture(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

void pointerEnters(wxWindow& window) {
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(enter);
}

}  // namespace

// The pointer on a tool button highlights it; the dialog it brings up
// keeps the pointer's leaving from it, so after the dialog the button shows
// its normal picture again (the pointer is elsewhere).
TEST_F(FrameTest, ToolButtonsAreNotHighlightedAfterTheirDialogs) {
    frame->LoadFileIntoRead(writeAbif("buttons.ab1"));
    // The pointer stays off the window while the dialogs run.
    frame->Move(200, 200);
    guitest::settle();
    const struct {
        const char* what;
        ownButton* button;
        std::function<void()> run;
    } cases[] = {
        {"search", frame->WxBitmapButtonSearch,
         [&] {
             wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSearch, wxEVT_BUTTON),
                           frametest::ExpectDialog<WxMySearchDialog>([](WxMySearchDialog*) { return wxID_CANCEL; }));
         }},
        {"primer", frame->WxBitmapButtonPrimer,
         [&] {
             wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonPrimer, wxEVT_BUTTON),
                           frametest::ExpectDialog<WxMyPrimerDialog>([](WxMyPrimerDialog*) { return wxID_CANCEL; }));
         }},
        {"open", frame->WxBitmapButtonOpen,
         [&] {
             wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOpen, wxEVT_BUTTON),
                           frametest::ExpectDialog<wxFileDialog>([](wxFileDialog*) { return wxID_CANCEL; }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxImage normal = c.button->norBitmap.ConvertToImage();
        const wxImage highlighted = c.button->selBitmap.ConvertToImage();
        ASSERT_FALSE(samePicture(normal, highlighted));
        pointerEnters(*c.button);
        ASSERT_TRUE(samePicture(shownPicture(*c.button), highlighted));
        c.run();
        EXPECT_TRUE(samePicture(shownPicture(*c.button), normal));
    }
}
