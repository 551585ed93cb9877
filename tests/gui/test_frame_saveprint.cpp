// The save and print commands of the main window, the printout of each
// load, the print preview and the keyboard shortcuts.
#include <dlfcn.h>
#include <glib-object.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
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
#include "formats/shownRead.h"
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
    EXPECT_EQ(*frame->printout->pagePicture().read().bases, "ACGTKACGTA");
    EXPECT_EQ(frame->printout->pagePicture().read().samples, 120);
    EXPECT_TRUE(frame->printout->pagePicture().logo().IsOk());
    // The header names the viewer as its window does.
    EXPECT_TRUE(frame->GetTitle().StartsWith(frame->printout->pagePicture().viewerName + " - "))
        << frame->GetTitle() << " | " << frame->printout->pagePicture().viewerName;
    // The printout draws the frame's record of the read, not a copy of it.
    ASSERT_NE(frame->shownRead, nullptr);
    const PrintSource& drawn = frame->printout->pagePicture().read();
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(drawn.channels[ch], &frame->shownRead->channels[ch]);
    EXPECT_EQ(drawn.peaks, &frame->shownRead->peaks);
    EXPECT_EQ(drawn.peakOrder, &frame->shownRead->peakOrder);

    frame->LoadFileIntoRead(writeAbif("second.ab1", "GGGAAACCCTTTA", 200));
    ASSERT_NE(frame->printout, nullptr);
    EXPECT_EQ(frame->printout->fileName, "second.ab1");
    EXPECT_EQ(*frame->printout->pagePicture().read().bases, "GGGAAACCCTTTA");
    EXPECT_EQ(frame->printout->pagePicture().read().samples, 200);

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
        // A name longer than the file system allows: no save can write it,
        // also for root (who writes into read-only folders).
        {"name longer than the file system allows", "long",
         [] { return true; },
         [] {}},
        {"FASTA beyond the size limit", "old.fas", limitFileSize, liftFileSizeLimit},
        {"PDF beyond the size limit", "old.pdf", limitFileSize, liftFileSizeLimit},
        {"picture beyond the size limit", "old.png", limitFileSize, liftFileSizeLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool tooLong = std::string(c.name) == "long";
        const wxString target = folder + "/" + (tooLong ? wxString(256, 'n') + ".scf" : wxString(c.name));
        const std::string before(30, 'x');
        {
            std::ofstream old(target.ToStdString(), std::ios::binary);
            old << before;
        }
        ASSERT_NE(wxFileExists(target), tooLong);
        ASSERT_TRUE(c.lock());
        wxString seen;
        wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(target, 0),
                      frametest::expectMessage(&seen));
        c.unlock();
        EXPECT_TRUE(seen.Contains(target)) << seen;
        EXPECT_TRUE(seen.Contains("could not be written")) << seen;
        EXPECT_EQ(contentsOf(target), tooLong ? "" : before);
    }
}

TEST_F(FrameTest, PrintReadsTheColoursFromTheSettingsFileAtEveryPrint) {
    SettingsPlaces places;
    const wxString programFolder = frametest::scratchPath("program/");
    wxMkdir(programFolder);
    frame->appPath = programFolder;
    frame->LoadFileIntoRead(writeAbif("print.ab1"));
    std::vector<std::vector<wxColour>> printed;
    frame->printRunner = [&](myPrintout& p, wxPrintDialogData&) {
        EXPECT_EQ(&p, frame->printout.get());
        const PrintPage& page = p.pagePicture();
        printed.push_back({page.colG, page.colA, page.colT, page.colC, page.colN, page.penG.GetColour(),
                           page.penC.GetColour()});
        return QuorbelFrame::PrintOutcome::Printed;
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

TEST_F(FrameTest, AFailedPrintIsToldInTheInterfaceLanguageACancelledOneIsNot) {
    frame->LoadFileIntoRead(writeAbif("failing.ab1"));
    struct OutcomeCase {
        QuorbelFrame::PrintOutcome outcome;
        int language;
        const char* says;  // nullptr: no box
    } const cases[] = {
        {QuorbelFrame::PrintOutcome::Failed, 0, "konnte nicht gedruckt werden"},
        {QuorbelFrame::PrintOutcome::Failed, 1, "Impossible d'imprimer"},
        {QuorbelFrame::PrintOutcome::Failed, 2, "could not be printed"},
        {QuorbelFrame::PrintOutcome::Cancelled, 2, nullptr},
        {QuorbelFrame::PrintOutcome::Printed, 0, nullptr},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.language);
        frame->languageSelected = c.language;
        frame->printRunner = [&](myPrintout&, wxPrintDialogData&) { return c.outcome; };
        if (c.says) {
            wxString seen;
            wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON),
                          frametest::expectMessage(&seen));
            EXPECT_TRUE(seen.Contains(wxString::FromUTF8(c.says))) << seen;
            EXPECT_TRUE(seen.Contains("failing.ab1")) << seen;
        } else {
            // The fixture's hook fails the test on any box.
            frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
        }
    }
}

TEST_F(FrameTest, ThePrintSettingsAndThePageTextsLastForTheRun) {
    frame->LoadFileIntoRead(writeAbif("settings.ab1"));
    const wxString file = frametest::scratchPath("chosen.pdf");
    std::vector<std::pair<int, wxString>> seen;
    std::vector<wxString> pageWords;
    frame->printRunner = [&](myPrintout& p, wxPrintDialogData& settings) {
        seen.emplace_back(settings.GetPrintData().GetPrintMode(), settings.GetPrintData().GetFilename());
        pageWords.push_back(p.pagePicture().pageWord);
        // The user chooses to print to a file, as in the dialog.
        if (seen.size() == 1) {
            settings.GetPrintData().SetPrintMode(wxPRINT_MODE_FILE);
            settings.GetPrintData().SetFilename(file);
        }
        // The printout lays its pages out in the run's page set-up.
        EXPECT_EQ(&p.pageSetupData(), &frame->pageSetupData);
        return QuorbelFrame::PrintOutcome::Printed;
    };
    frame->languageSelected = 0;
    frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
    frame->languageSelected = 1;
    frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
    frame->languageSelected = 2;
    frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0].first, wxPRINT_MODE_FILE);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(seen[i].first, wxPRINT_MODE_FILE);
        EXPECT_EQ(seen[i].second, file);
    }
    EXPECT_EQ(pageWords, (std::vector<wxString>{"Seite", "Page", "Page"}));
    // The page set-up's margins: 10 mm all round until changed.
    EXPECT_EQ(frame->pageSetupData.GetMarginTopLeft(), wxPoint(10, 10));
    EXPECT_EQ(frame->pageSetupData.GetMarginBottomRight(), wxPoint(10, 10));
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
    // Fitted to the printer's paper inside the margins, not to the
    // preview's smaller bitmap.
    int widthMM = 0, heightMM = 0;
    shown->GetPageSizeMM(&widthMM, &heightMM);
    const PrintArea area = printAreaOf(widthMM, heightMM, 10, 10, 10, 10);
    EXPECT_EQ(shown->Size, wxSize(area.width, area.height));
    EXPECT_GT(widthMM, 100);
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
    // A file the user types into the dialog's "Print to File" printer
    // before answering (a file: URI); none when empty.
    std::string outputUri;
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
            if (!answer->outputUri.empty()) {
                using GetSettings = gpointer (*)(gpointer);
                using SetSetting = void (*)(gpointer, const char*, const char*);
                using SetSettings = void (*)(gpointer, gpointer);
                auto getSettings = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "gtk_print_unix_dialog_get_settings"));
                auto setSetting = reinterpret_cast<SetSetting>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
                auto setSettings = reinterpret_cast<SetSettings>(dlsym(RTLD_DEFAULT, "gtk_print_unix_dialog_set_settings"));
                if (getSettings && setSetting && setSettings) {
                    gpointer settings = getSettings(w->data);
                    setSetting(settings, "printer", "Print to File");
                    setSetting(settings, "output-uri", answer->outputUri.c_str());
                    setSetting(settings, "output-file-format", "pdf");
                    setSettings(w->data, settings);
                    g_object_unref(settings);
                }
            }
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

// While it lives the frame prints through the real system print dialog,
// which the test answers, and the hook that refuses dialogs stands aside.
class RealPrintDialog {
public:
    RealPrintDialog(QuorbelFrame& frame, frametest::RefuseUnexpectedDialogs& hook) : hook(hook) {
        frame.printRunner = nullptr;
        hook.Unregister();
    }
    ~RealPrintDialog() { hook.Register(); }

private:
    frametest::RefuseUnexpectedDialogs& hook;
};

}  // namespace

TEST_F(FrameTest, ThePrintDialogsPreviewButtonOpensThePreview) {
    frame->LoadFileIntoRead(writeAbif("dialog.ab1", std::string(1500, 'A'), 15000));
    const RealPrintDialog realDialog(*frame, refuse);
    struct ButtonCase {
        const char* button;
        int response;
        bool opensPreview;
    } const cases[] = {{"Preview", -10 /* GTK_RESPONSE_APPLY */, true},
                       {"Cancel", -6 /* GTK_RESPONSE_CANCEL */, false}};
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(previewFrames().empty());
        PrintDialogAnswer answer{c.response, false, 0, ""};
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

namespace {

// The height of the page above the middle of its header line, as a share
// of the page's height: the first pixel row whose middle half is dark all
// across. -1 when there is none.
double headerLineShare(const wxImage& page) {
    const int w = page.GetWidth(), h = page.GetHeight();
    int first = -1, last = -1;
    for (int y = 0; y < h && (first < 0 || last == y - 1); ++y) {
        bool dark = true;
        for (int x = w / 4; x < 3 * w / 4 && dark; ++x)
            dark = page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 3 * 160;
        if (dark && first < 0) first = y;
        if (dark) last = y;
    }
    return first < 0 ? -1.0 : (first + last + 1) / 2.0 / h;
}

// The left edge of the first row's frame, as a share of the page's width:
// the first dark pixel in the middle of the row.
double frameLeftShare(const wxImage& page, double rowShare) {
    const int y = static_cast<int>(rowShare * page.GetHeight());
    for (int x = 0; x < page.GetWidth(); ++x)
        if (page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 3 * 160)
            return static_cast<double>(x) / page.GetWidth();
    return -1.0;
}

}  // namespace

TEST_F(FrameTest, ThePreviewShowsThePageAsThePdfPrintsIt) {
    ASSERT_EQ(std::system("command -v pdftoppm > /dev/null"), 0) << "pdftoppm (poppler-utils) not found";
    frame->LoadFileIntoRead(writeAbif("share.ab1", std::string(1500, 'A'), 15000));
    // The printout as the viewer exports it to PDF.
    const wxString pdf = frametest::scratchPath("share.pdf");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(pdf, 0));
    const wxString ppm = frametest::scratchPath("share");
    ASSERT_EQ(std::system(("pdftoppm -r 60 -aaVector no -f 1 -l 1 -singlefile '" + pdf + "' '" + ppm + "'").c_str()),
              0);
    wxImage printed;
    ASSERT_TRUE(printed.LoadFile(ppm + ".ppm", wxBITMAP_TYPE_PNM));

    // The preview's first page, drawn as the preview draws it into its
    // bitmap of the paper.
    wxPrintPreview* preview = frame->WxPrintPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->RenderPage(1));
    auto* shown = dynamic_cast<myPrintout*>(preview->GetPrintout());
    ASSERT_NE(shown, nullptr);
    int widthMM = 0, heightMM = 0;
    shown->GetPageSizeMM(&widthMM, &heightMM);
    ASSERT_EQ(wxSize(widthMM, heightMM), wxSize(210, 297));
    const wxImage previewed = guitest::drawToImage(600, 600 * 297 / 210, [&](wxDC& dc) {
        shown->SetDC(&dc);
        EXPECT_TRUE(shown->OnPrintPage(1));
        shown->SetDC(nullptr);
    });
    for (wxPreviewFrame* window : previewFrames()) window->Close(true);
    guitest::settle(5);

    // The header line lies 10 mm + 200 units (8.47 mm) down the A4 page,
    // the frame 10 mm in from the left, in both.
    const double expectedHeader = (10.0 + 200 * 25.4 / 600) / 297.0;
    const double pdfHeader = headerLineShare(printed), previewHeader = headerLineShare(previewed);
    EXPECT_NEAR(pdfHeader, expectedHeader, 0.004);
    EXPECT_NEAR(previewHeader, expectedHeader, 0.004);
    EXPECT_NEAR(previewHeader, pdfHeader, 0.004);
    const double rowMiddle = expectedHeader + 0.05;
    EXPECT_NEAR(frameLeftShare(printed, rowMiddle), 10.0 / 210.0, 0.004);
    EXPECT_NEAR(frameLeftShare(previewed, rowMiddle), 10.0 / 210.0, 0.004);
}

TEST_F(FrameTest, PrintToFileThroughTheSystemDialogIsKeptAndLaidOutAsThePdf) {
    ASSERT_EQ(std::system("command -v pdftoppm > /dev/null"), 0) << "pdftoppm (poppler-utils) not found";
    frame->LoadFileIntoRead(writeAbif("tofile.ab1", std::string(1500, 'A'), 15000));
    const RealPrintDialog realDialog(*frame, refuse);
    // GTK's own name for a file printed with no name chosen, in the working
    // folder: what a print that forgot the user's choice writes.
    const bool strayBefore = wxFileExists("output.pdf");
    const wxString target = frametest::scratchPath("printed-by-gtk.pdf");
    // The first print: the user chooses "Print to File" and names the file
    // in the dialog. The second: the user just presses Print.
    for (int print = 0; print < 2; ++print) {
        SCOPED_TRACE(print);
        std::remove(target.fn_str());
        PrintDialogAnswer answer{-5 /* GTK_RESPONSE_OK */, false, 0, ""};
        if (print == 0) answer.outputUri = "file://" + target.ToStdString();
        const guint source = g_timeout_add(100, answerPrintDialog, &answer);
        frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
        if (!answer.answered && answer.tries <= 100) g_source_remove(source);
        EXPECT_TRUE(answer.answered);
        EXPECT_TRUE(guitest::waitFor([&] { return wxFileExists(target); })) << "no file " << target;
    }
    if (!strayBefore && wxFileExists("output.pdf")) {
        ADD_FAILURE() << "printed to GTK's default file instead of the one chosen";
        wxRemoveFile("output.pdf");
    }
    ASSERT_TRUE(wxFileExists(target));
    // GTK's own PDF of the pages has the header where the viewer's PDF and
    // its preview have it.
    const wxString ppm = frametest::scratchPath("gtk");
    ASSERT_EQ(std::system(("pdftoppm -r 60 -aaVector no -f 1 -l 1 -singlefile '" + target + "' '" + ppm + "'").c_str()),
              0);
    wxImage printed;
    ASSERT_TRUE(printed.LoadFile(ppm + ".ppm", wxBITMAP_TYPE_PNM));
    const double expectedHeader = (10.0 + 200 * 25.4 / 600) / 297.0;
    EXPECT_NEAR(headerLineShare(printed), expectedHeader, 0.004);
}

namespace {

// Lets every dialog show but message boxes, whose texts it keeps and which
// it answers with OK.
class MessagesOnly : public wxModalDialogHook {
public:
    MessagesOnly() { Register(); }
    ~MessagesOnly() override { Unregister(); }
    std::vector<wxString> seen;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) return wxID_NONE;
        seen.push_back(box->GetMessage());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

TEST_F(FrameTest, APrintThatFailsInTheSystemDialogsPrinterIsTold) {
    frame->LoadFileIntoRead(writeAbif("unwritable.ab1", std::string(300, 'A'), 3000));
    const RealPrintDialog realDialog(*frame, refuse);
    // "Print to File" into a folder that does not exist.
    PrintDialogAnswer answer{-5 /* GTK_RESPONSE_OK */, false, 0,
                             "file://" + frametest::scratchPath("no-such-folder/out.pdf").ToStdString()};
    const guint source = g_timeout_add(100, answerPrintDialog, &answer);
    frame->languageSelected = 1;
    MessagesOnly boxes;
    frametest::click(*frame->WxBitmapButtonPrint, wxEVT_BUTTON);
    if (!answer.answered && answer.tries <= 100) g_source_remove(source);
    EXPECT_TRUE(answer.answered);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].Contains("Impossible d'imprimer le chromatogramme")) << boxes.seen[0];
    EXPECT_TRUE(boxes.seen[0].Contains("unwritable.ab1")) << boxes.seen[0];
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
    frame->printRunner = [&](myPrintout&, wxPrintDialogData&) {
        ++prints;
        return QuorbelFrame::PrintOutcome::Printed;
    };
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
// Pixels of `colour` from row `top` down: below the strip only the curves
// are drawn, so letters of the same colour do not count there.
int pixelsOf(const wxImage& image, const wxColour& colour, int top = 0) {
    int n = 0;
    const unsigned char* p = image.GetData() + 3 * static_cast<std::size_t>(top) * image.GetWidth();
    for (int i = top * image.GetWidth(); i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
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
    for (const wxColour& curve : curves) EXPECT_GT(pixelsOf(picture, curve, view.stripHeight()), 20);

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
    for (const wxColour& curve : curves) EXPECT_GT(pixelsOf(viewer, curve, view.stripHeight()), 50);
}
