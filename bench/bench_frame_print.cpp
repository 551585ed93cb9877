// The viewer's print command on the real 3730.ab1: the time from the
// command to the first page handed to the printer, and to the last. The
// printer is the toolkit's PostScript printer writing to a file (no print
// dialog, no printer needed); the PDF export's time is beside it. Medians
// in milliseconds.
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/generic/printps.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zstream.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frame/QuorbelFrame.h"
#include "print/myPrintout.h"
#include "print/printExport.h"
#include "views/ownButton.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

wxString unpackRealTrace(const wxString& folder) {
    const wxString gz = "/usr/share/doc/python-biopython-doc/Tests/Abi/3730.ab1.gz";
    const wxString out = folder + "/3730.ab1";
    if (!wxFileExists(gz)) return wxString();
    wxFileInputStream file(gz);
    wxZlibInputStream unzip(file, wxZLIB_GZIP);
    wxFileOutputStream target(out);
    unzip.Read(target);
    return target.Close() ? out : wxString();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "bench_frame_print: cannot start wx (no display?)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    wxTheApp->CallOnInit();
    // Messages go to standard error, not into boxes; the PostScript
    // printer's notes about its font metrics are not figures.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Warning);
    const wxString folder = wxString(LUMTRA_BINARY_DIR) + "/bench-data";
    if (!wxDirExists(folder)) wxMkdir(folder);
    const wxString trace = unpackRealTrace(folder);
    if (trace.empty()) {
        std::fprintf(stderr, "bench_frame_print: 3730.ab1.gz missing (python-biopython-doc)\n");
        return 1;
    }
    const wxString ps = folder + "/printed.ps";

    auto* frame = new QuorbelFrame(nullptr);
    frame->Show();
    wxYield();

    // The printing framework with pages from..to, printed to a file.
    int fromPage = 1, toPage = 1;
    Clock::time_point commandStart;
    double pageMs = 0;
    frame->printRunner = [&](myPrintout& printout, wxPrintDialogData& settings) {
        settings.SetFromPage(fromPage);
        settings.SetToPage(toPage);
        settings.GetPrintData().SetPrintMode(wxPRINT_MODE_FILE);
        settings.GetPrintData().SetFilename(ps);
        settings.GetPrintData().SetPaperId(wxPAPER_A4);
        wxPostScriptPrinter printer(&settings);
        const bool printed = printer.Print(frame, &printout, false);
        pageMs = msSince(commandStart);
        return printed ? QuorbelFrame::PrintOutcome::Printed : QuorbelFrame::PrintOutcome::Failed;
    };
    wxCommandEvent click(wxEVT_BUTTON, QuorbelFrame::ID_WXBITMAPBUTTONPRINT);
    const int runs = 9;
    std::vector<double> firstAfterLoad, first, all, pdf;
    for (int run = 0; run < runs + 1; ++run) {
        // The first print of a newly loaded read also fits it to the page.
        frame->LoadFileIntoRead(trace);
        fromPage = toPage = 1;
        commandStart = Clock::now();
        frame->WxBitmapButtonPrintClick(click);
        if (run > 0) firstAfterLoad.push_back(pageMs);
        commandStart = Clock::now();
        frame->WxBitmapButtonPrintClick(click);
        if (run > 0) first.push_back(pageMs);
        toPage = frame->printout->seitenAnzahl;
        commandStart = Clock::now();
        frame->WxBitmapButtonPrintClick(click);
        if (run > 0) all.push_back(pageMs);
        std::string error;
        const auto t0 = Clock::now();
        writePrintPdf(frame->printout->pagePicture(), PrintPaper::A4, PrintMargins(),
                      std::string((folder + "/printed.pdf").fn_str()), error);
        if (run > 0) pdf.push_back(msSince(t0));
    }
    std::printf("3730.ab1, %d pages on A4, medians of %d runs:\n", frame->printout->seitenAnzahl, runs);
    std::printf("  print command to first page printed, first print after a load: %8.1f ms\n",
                median(firstAfterLoad));
    std::printf("  print command to first page printed, again:                    %8.1f ms\n",
                median(first));
    std::printf("  print command to all pages printed:                            %8.1f ms\n",
                median(all));
    std::printf("  PDF export of all pages (cairo):                               %8.1f ms\n",
                median(pdf));
    std::fflush(stdout);
    frame->Destroy();
    wxYield();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
