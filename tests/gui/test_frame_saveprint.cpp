// The save and print commands of the main window, the printout of each
// load, the print preview and the keyboard shortcuts.
#include <dlfcn.h>
#include <glib-object.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/prntbase.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "frame/QuorbelFrame.h"
#include "frame_test_support.h"
#include "gui_support.h"
#include "print/myPrintout.h"
#include "tools/ownSearchDialog.h"
#include "views/ownButton.h"
#include "views/ownTracesWindow.h"
#include "test_views_fixture.h"

using frametest::ExpectDialog;
using frametest::FrameTest;

namespace {

wxString writeAbif(const wxString& name, const std::string& sequence = "ACGTKACGTA", int samples = 120) {
    const wxString path = frametest::scratchPath(name);
    EXPECT_TRUE(fixtures::smallAbifTrace(sequence, samples).write(path.ToStdString()));
    return path;
}

std::string contentsOf(const wxString& path) {
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The save dialog: types `path`, selects filter `filter` and presses OK.
ExpectDialog<wxFileDialog> saveAs(const wxString& path, int filter) {
    return ExpectDialog<wxFileDialog>([path, filter](wxFileDialog* dialog) {
        EXPECT_EQ(dialog->GetMessage(), "Choose your filename");
        dialog->SetFilterIndex(filter);
        dialog->SetPath(path);
        guitest::waitFor([&] { return dialog->GetPath() == path; });
        return wxID_OK;
    });
}

// The settings file's places, pointed at empty folders of this test so
// that no file of the user's is read.
class SettingsPlaces {
public:
    SettingsPlaces() {
        for (const char* name : {"AppDir", "XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        unsetenv("AppDir");
        const std::string home = frametest::scratchPath("home").ToStdString();
        wxMkdir(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    }
    ~SettingsPlaces() {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

}  // namespace

TEST_F(FrameTest, EveryLoadGivesThePrintoutItsRead) {
    EXPECT_EQ(frame->printout, nullptr);
    frame->LoadFileIntoRead(writeAbif("first.ab1", "ACGTKACGTA", 120));
    ASSERT_NE(frame->printout, nullptr);
    EXPECT_EQ(frame->printout->GetTitle(), "Chromatogram");
    EXPECT_EQ(frame->printout->fileName, "first.ab1");
    EXPECT_EQ(frame->printout->basen, "ACGTKACGTA");
    EXPECT_EQ(frame->printout->sampleAnzahl, 120);
    EXPECT_EQ(frame->printout->pointsG.size(), 120u);
    EXPECT_TRUE(frame->printout->printLogo.IsOk());

    frame->LoadFileIntoRead(writeAbif("second.ab1", "GGGAAACCCTTTA", 200));
    ASSERT_NE(frame->printout, nullptr);
    EXPECT_EQ(frame->printout->fileName, "second.ab1");
    EXPECT_EQ(frame->printout->basen, "GGGAAACCCTTTA");
    EXPECT_EQ(frame->printout->sampleAnzahl, 200);

    // An unusable file leaves the shown trace and its printout.
    const wxString noTrace = frametest::writeFile("notes.ab1", "just some text, no trace");
    wxString seen;
    wxTEST_DIALOG(frame->LoadFileIntoRead(noTrace), frametest::expectMessage(&seen));
    ASSERT_NE(frame->printout, nullptr);
    EXPECT_EQ(frame->printout->fileName, "second.ab1");
}

TEST_F(FrameTest, SaveChoosesTheWriterByTheExtensionIgnoringCase) {
    frame->LoadFileIntoRead(writeAbif("run.ab1"));
    struct Case {
        const char* typed;
        int filter;
        const char* written;  // nullptr: nothing is written, a message says why
        const char* start;    // first bytes of the written file
    } const cases[] = {
        {"out.scf", 0, "out.scf", ".scf"},
        {"out.fas", 0, "out.fas", ">"},
        {"up.SCF", 1, "up.SCF", ".scf"},
        {"up.FAS", 0, "up.FAS", ">"},
        {"typed", 1, "typed.fas", ">"},
        {"typedscf", 0, "typedscf.scf", ".scf"},
        {"printed.pdf", 0, "printed.pdf", "%PDF-"},
        {"typedpdf", 3, "typedpdf.pdf", "%PDF-"},
        {"reads.fastq", 0, "reads.fastq", "@"},
        {"typedfq", 2, "typedfq.fastq", "@"},
        {"UP.FASTQ", 1, "UP.FASTQ", "@"},
        {"Printed.PDF", 1, "Printed.PDF", "%PDF-"},
        // The other usual endings of FASTA and FASTQ files.
        {"long.fasta", 0, "long.fasta", ">"},
        {"short.FA", 0, "short.FA", ">"},
        {"nucleic.Fna", 2, "nucleic.Fna", ">"},
        {"reads.fq", 0, "reads.fq", "@"},
        {"READS.FQ", 3, "READS.FQ", "@"},
        {"Shown.Svg", 0, "Shown.Svg", "<?xml"},
        {"Shown.pNg", 0, "Shown.pNg", "\x89PNG"},
        {"out.txt", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const wxString typed = frametest::scratchPath(c.typed);
        wxString seen;
        if (c.written) {
            wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(typed, c.filter));
            const std::string bytes = contentsOf(frametest::scratchPath(c.written));
            EXPECT_EQ(bytes.substr(0, std::strlen(c.start)), c.start);
        } else {
            wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(typed, c.filter),
                          frametest::expectMessage(&seen));
            EXPECT_FALSE(wxFileExists(typed));
            EXPECT_TRUE(seen.Contains(".scf, .fas, .fasta, .fa, .fna, .fastq, .fq, .pdf, .png, .svg")) << seen;
            EXPECT_TRUE(seen.Contains("out.txt")) << seen;
        }
    }
    // The FASTA file holds the called sequence.
    EXPECT_NE(contentsOf(frametest::scratchPath("out.fas")).find("ACGTKACGTA"), std::string::npos);
}

TEST_F(FrameTest, AFailedSaveSaysSoAndKeepsTheExistingFile) {
    frame->LoadFileIntoRead(writeAbif("run.ab1", "ACGTACGTACGTACGTACGT", 2000));
    const wxString folder = frametest::scratchPath("locked");
    wxMkdir(folder);
    // A file-size limit below what the save writes makes its write fail.
    const auto limitFileSize = [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20, RLIM_INFINITY};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    const auto liftFileSizeLimit = [] {
        rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_DFL);
    };
    struct Case {
        const char* what;
        const char* name;
        std::function<bool()> lock;  // false: the case cannot be made here
        std::function<void()> unlock;
    } const cases[] = {
        {"folder that cannot be written", "old.scf",
         [&] {
             chmod(folder.fn_str(), 0555);
             return access(folder.fn_str(), W_OK) != 0;  // root writes anyway
         },
         [&] { chmod(folder.fn_str(), 0755); }},
        {"FASTA beyond the size limit", "old.fas", limitFileSize, liftFileSizeLimit},
        {"PDF beyond the size limit", "old.pdf", limitFileSize, liftFileSizeLimit},
        {"picture beyond the size limit", "old.png", limitFileSize, liftFileSizeLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString target = folder + "/" + c.name;
        const std::string before(30, 'x');
        {
            std::ofstream old(target.ToStdString(), std::ios::binary);
            old << before;
        }
        if (!c.lock()) {
            c.unlock();
            continue;
        }
        wxString seen;
        wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(target, 0),
                      frametest::expectMessage(&seen));
        c.unlock();
        EXPECT_TRUE(seen.Contains(target)) << seen;
        EXPECT_TRUE(seen.Contains("could not be written")) << seen;
        EXPECT_EQ(contentsOf(target), before);
    }
}

TEST_F(FrameTest, PrintReadsTheColoursFromTheSettingsFileAtEveryPrint) {
    SettingsPlaces places;
    const wxString programFolder = frametest::scratchPath("program/");
    wxMkdir(programFolder);
    frame->appPath = programFolder;
    frame->LoadFileIntoRead(writeAbif("print.ab1"));
    std::vector<std::vector<wxColour>> printed;
    frame->printRunner = [&](myPrintout& p) {
        EXPECT_EQ(&p, frame->printout.get());
        printed.push_back({p.colG, p.colA, p.colT, p.colC, p.colN, p.penG.GetColour(), p.penC.GetColour()});
    };
    frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
    ASSERT_EQ(printed.size(), 1u);
    const wxColour grey("light grey");
    EXPECT_EQ(printed[0], (std::vector<wxColour>{*wxBLACK, wxColour("green"), *wxRED, *wxBLUE, grey, *wxBLACK, *wxBLUE}));

    // A hand-edited file: an unknown name falls back to that channel's default.
    {
        std::ofstream file((programFolder + "conappzcust.jgf").ToStdString(), std::ios::binary);
        file << "2\nno such colour\nyellow\nred\nblack\nblue\nwhite\n";
    }
    frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1], (std::vector<wxColour>{*wxBLACK, *wxYELLOW, *wxRED, *wxBLACK, *wxBLUE, *wxBLACK, *wxBLACK}));
}

TEST_F(FrameTest, PreviewShowsThePrintoutsPagesInAWindowOfItsOwn) {
    frame->LoadFileIntoRead(writeAbif("preview.ab1", std::string(1500, 'A'), 15000));
    wxPrintPreview* preview = frame->WxPrintPreview();
    ASSERT_NE(preview, nullptr);
    wxPreviewFrame* window = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(top)) window = p;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(window->GetTitle().Contains("preview.ab1"));
    auto* shown = dynamic_cast<myPrintout*>(preview->GetPrintout());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, frame->printout.get());  // the preview owns copies
    ASSERT_TRUE(preview->RenderPage(2));
    // Fitted to the printer's page, not to the preview's smaller bitmap.
    int pageW = 0, pageH = 0;
    shown->GetPageSizePixels(&pageW, &pageH);
    EXPECT_EQ(shown->Size, wxSize(pageW, pageH));
    EXPECT_EQ(preview->GetMaxPage(), shown->seitenAnzahl);
    EXPECT_GE(preview->GetMaxPage(), 2);
    window->Close(true);
    guitest::settle(5);
}

namespace {

// Answers the system print dialog, once it shows, as its button
// `response` would (GTK's response ids), through the GTK the toolkit loaded.
struct PrintDialogAnswer {
    int response;
    bool answered = false;
    int tries = 0;
};

gboolean answerPrintDialog(gpointer data) {
    auto* answer = static_cast<PrintDialogAnswer*>(data);
    using Toplevels = GList* (*)();
    using Visible = gboolean (*)(gpointer);
    using Respond = void (*)(gpointer, int);
    auto toplevels = reinterpret_cast<Toplevels>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    auto visible = reinterpret_cast<Visible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    if (!toplevels || !visible || !respond) return G_SOURCE_REMOVE;
    GList* windows = toplevels();
    for (GList* w = windows; w && !answer->answered; w = w->next)
        if (g_strcmp0(G_OBJECT_TYPE_NAME(w->data), "GtkPrintUnixDialog") == 0 && visible(w->data)) {
            respond(w->data, answer->response);
            answer->answered = true;
        }
    g_list_free(windows);
    return answer->answered || ++answer->tries > 100 ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// GTK's own preview writes the pages to preview*.pdf in the temporary
// folder for the external previewer, which is missing here and would
// delete it.
std::set<std::string> gtkPreviewFiles() {
    std::set<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(g_get_tmp_dir(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("preview", 0) == 0 && entry.path().extension() == ".pdf") files.insert(entry.path().string());
    }
    return files;
}

std::vector<wxPreviewFrame*> previewFrames() {
    std::vector<wxPreviewFrame*> frames;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(top)) frames.push_back(p);
    return frames;
}

}  // namespace

TEST_F(FrameTest, ThePrintDialogsPreviewButtonOpensThePreview) {
    frame->LoadFileIntoRead(writeAbif("dialog.ab1", std::string(1500, 'A'), 15000));
    frame->printRunner = nullptr;  // the real system print dialog, shown and answered
    refuse.Unregister();
    struct Reregister {
        frametest::RefuseUnexpectedDialogs& hook;
        ~Reregister() { hook.Register(); }
    } reregister{refuse};
    struct ButtonCase {
        const char* button;
        int response;
        bool opensPreview;
    } const cases[] = {{"Preview", -10 /* GTK_RESPONSE_APPLY */, true},
                       {"Cancel", -6 /* GTK_RESPONSE_CANCEL */, false}};
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(previewFrames().empty());
        PrintDialogAnswer answer{c.response};
        const std::set<std::string> before = gtkPreviewFiles();
        const guint source = g_timeout_add(100, answerPrintDialog, &answer);
        frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
        for (const std::string& file : gtkPreviewFiles())
            if (!before.count(file)) std::remove(file.c_str());
        if (!answer.answered && answer.tries <= 100) g_source_remove(source);
        EXPECT_TRUE(answer.answered);
        const std::vector<wxPreviewFrame*> frames = previewFrames();
        ASSERT_EQ(frames.size(), c.opensPreview ? 1u : 0u);
        for (wxPreviewFrame* window : frames) {
            EXPECT_TRUE(window->IsShown());
            EXPECT_TRUE(window->GetTitle().Contains("dialog.ab1"));
            window->Close(true);
        }
        guitest::settle(5);
    }
}

TEST_F(FrameTest, KeyboardShortcutsRunTheCommandsOfEnabledButtons) {
    frame->Raise();
    frame->SetFocus();
    guitest::settle(5);
    wxUIActionSimulator keys;
    auto press = [&](int key, int modifiers) {
        keys.Char(key, modifiers);
        guitest::settle(10);
    };
    // Before a trace is loaded only the open command is there.
    press('s', wxMOD_CONTROL);
    press('p', wxMOD_CONTROL);
    press('f', wxMOD_CONTROL);
    wxTEST_DIALOG(press('o', wxMOD_CONTROL),
                  ExpectDialog<wxFileDialog>([](wxFileDialog* d) {
                      EXPECT_EQ(d->GetMessage(), "Choose a chromatogram trace");
                      return wxID_CANCEL;
                  }));

    frame->LoadFileIntoRead(writeAbif("keys.ab1"));
    int prints = 0;
    frame->printRunner = [&](myPrintout&) { ++prints; };
    wxTEST_DIALOG(press('s', wxMOD_CONTROL),
                  ExpectDialog<wxFileDialog>([](wxFileDialog* d) {
                      EXPECT_EQ(d->GetMessage(), "Choose your filename");
                      return wxID_CANCEL;
                  }));
    press('p', wxMOD_CONTROL);
    EXPECT_EQ(prints, 1);
    press('p', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(prints, 1);
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(top)) preview = p;
    ASSERT_NE(preview, nullptr);
    preview->Close(true);
    guitest::settle(5);
    frame->SetFocus();
    wxTEST_DIALOG(press('f', wxMOD_CONTROL),
                  ExpectDialog<WxMySearchDialog>([](WxMySearchDialog*) { return wxID_CANCEL; }));

    bool closing = false;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        closing = true;
        event.Veto();
    });
    frame->SetFocus();
    press('q', wxMOD_CONTROL);
    EXPECT_TRUE(closing);
}

namespace {

// Pixels of exactly `colour` in the picture.
int pixelsOf(const wxImage& image, const wxColour& colour) {
    int n = 0;
    const unsigned char* p = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
        if (p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue()) ++n;
    return n;
}

// Where two pictures of one size first differ, and in how many pixels.
std::string firstDifference(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return "the sizes differ";
    int count = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (guitest::pixel(a, x, y) != guitest::pixel(b, x, y)) {
                if (count++ == 0) firstX = x, firstY = y;
            }
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(firstX) + "," +
           std::to_string(firstY);
}

}  // namespace

TEST_F(FrameTest, SaveAsImageWritesTheChromatogramAsShown) {
    frame->LoadFileIntoRead(writeAbif("image.ab1", "ACGTACGTACGTACGTACGT", 600));
    guitest::settle();
    ownTracesWindow& view = *frame->WxScrolledWindow2;
    const wxRect shown = view.visibleArea();
    const int height = shown.height + view.stripHeight();
    ASSERT_GT(shown.width, 100);

    const wxString png = frametest::scratchPath("shown.png");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON),
                  saveAs(frametest::scratchPath("shown"), 4));  // typed without extension, PNG filter
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(picture.GetWidth(), shown.width);
    EXPECT_EQ(picture.GetHeight(), height);
    const wxColour curves[] = {view.penG.GetColour(), view.penA.GetColour(), view.penT.GetColour(),
                               view.penC.GetColour()};
    for (const wxColour& curve : curves) EXPECT_GT(pixelsOf(picture, curve), 20);

    const wxString svg = frametest::scratchPath("shown.svg");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(svg, 0));
    const wxString rendered = frametest::scratchPath("rendered.png");
    EXPECT_EQ(std::system(("xmllint --noout '" + svg + "'").c_str()), 0);
    ASSERT_EQ(std::system(("rsvg-convert -o '" + rendered + "' '" + svg + "'").c_str()), 0);
    wxImage drawn;
    ASSERT_TRUE(drawn.LoadFile(rendered, wxBITMAP_TYPE_PNG));
    if (drawn.HasAlpha()) drawn.ClearAlpha();
    EXPECT_EQ(drawn.GetWidth(), shown.width);
    for (const wxColour& curve : curves) EXPECT_GT(pixelsOf(drawn, curve), 5);
}

// The viewer's image of a view 1260 x 300 pixels wide at x1 equals the one
// the command line draws of the same file with no display, pixel for pixel:
// both draw the same pictures the same way.
TEST_F(FrameTest, ImageFromTheViewerEqualsTheCommandLinesImage) {
    REQUIRE_REAL_TRACE(trace, "3730.ab1");
    frame->LoadFileIntoRead(trace);
    guitest::settle();
    ownTracesWindow& view = *frame->WxScrolledWindow2;
    ownBasesWindow& strip = *frame->WxScrolledWindowBases2;
    // The default colours, which the command line draws with.
    view.setPens("black", "green", "red", "blue", "light grey");
    strip.setColours("black", "green", "red", "blue", "light grey");
    view.SetBackgroundColour(*wxWHITE);
    strip.SetBackgroundColour(*wxWHITE);
    strip.showQuality(false);
    view.SetClientSize(1260, 300);
    ASSERT_TRUE(guitest::waitFor([&] { return view.GetClientSize() == wxSize(1260, 300); }));
    view.scaleTrace(2, 4);
    ASSERT_EQ(view.stripHeight(), 40);
    ASSERT_EQ(view.GetViewStart().x, 0);

    const wxString fromViewer = frametest::scratchPath("viewer.png");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(fromViewer, 0));
    const wxString fromCommand = frametest::scratchPath("command.png");
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + LUMTRA_BINARY_DIR +
                                "/src/cli/lumtra-trace' image '" + trace.ToStdString() + "' '" +
                                fromCommand.ToStdString() + "' --zoom 2";
    ASSERT_EQ(std::system(command.c_str()), 0);

    wxImage viewer, line;
    ASSERT_TRUE(viewer.LoadFile(fromViewer, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(line.LoadFile(fromCommand, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(viewer.GetWidth(), 1260);
    EXPECT_EQ(viewer.GetHeight(), 340);
    EXPECT_TRUE(viewtest::sameImage(viewer, line)) << firstDifference(viewer, line);
    const wxColour curves[] = {view.penG.GetColour(), view.penA.GetColour(), view.penT.GetColour(),
                               view.penC.GetColour()};
    for (const wxColour& curve : curves) EXPECT_GT(pixelsOf(viewer, curve), 50);
}
