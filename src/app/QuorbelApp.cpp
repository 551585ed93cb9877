#include "app/QuorbelApp.h"

#include <wx/filefn.h>
#include <wx/uilocale.h>

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "app/viewerOptions.h"
#include "formats/atomicFile.h"
#include "frame/QuorbelFrame.h"
#include "settings/windowGeometry.h"
#include "views/ownTracesWindow.h"

wxIMPLEMENT_APP_NO_MAIN(QuorbelFrameApp);

namespace {

// The file named on the command line, found before the toolkit starts.
std::string firstFileArgument;

// With LUMTRA_FIRST_PAINT or LUMTRA_FIRST_PAINT_EXIT set, the viewer prints
// "first-paint <seconds since the epoch>" (CLOCK_REALTIME, nanosecond
// digits) once the page in front has painted for the first time, after the
// file of the command line was loaded; with LUMTRA_FIRST_PAINT_EXIT the
// process then ends at once, without closing its windows, so that a count of
// its work (bench/startup_instructions.sh) stops at the first paint and
// leaves out the tear-down that follows it. bench/startup.sh measures
// start-up with it; the end-to-end tests wait for the line instead of a
// fixed time. It watches the information page
// from before the window is shown, since that page may paint while start-up
// waits for the window to reach the screen, and the chromatogram once a
// trace is shown in it (the page is built for the trace, and nothing paints
// between that and the end of start-up). It lives as long as the program.
class FirstPaint {
public:
    FirstPaint(QuorbelFrame* window, bool exitAfterPaint) : frame(window), thenExit(exitAfterPaint) {
        watch(frame->textPanel);
    }
    // The command line's file is loaded: the page in front now counts. The
    // information page in front has its picture already when it painted.
    void startUpDone() {
        done = true;
        if (front() == frame->textPanel && textPanelPainted) report();
        else if (front()) watch(front());
    }

private:
    void watch(wxWindow* page) {
        page->Bind(wxEVT_PAINT, [this, page](wxPaintEvent& event) {
            event.Skip();  // the window's own handler paints
            if (page == frame->textPanel) textPanelPainted = true;
            if (done && page == front()) report();
        });
    }
    wxWindow* front() const {
        return frame->fileWasLoaded ? static_cast<wxWindow*>(frame->WxScrolledWindow2)
                                    : static_cast<wxWindow*>(frame->textPanel);
    }
    void report() {
        if (reported) return;
        reported = true;
        frame->CallAfter([frame = frame, thenExit = thenExit] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-paint %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fflush(stdout);
            if (thenExit) std::_Exit(0);
        });
    }
    QuorbelFrame* frame;
    bool thenExit;
    bool done = false;
    bool textPanelPainted = false;
    bool reported = false;
};

}  // namespace

bool QuorbelFrameApp::OnInit() {
    ignoreFileSizeSignal();
    QuorbelFrame* frame = new QuorbelFrame(nullptr, 1, "LumtraViewer 1.00", wxDefaultPosition,
                                           wxDefaultSize, QuorbelFrameStyle);
    SetTopWindow(frame);
    frame->keepGeometryIn(windowGeometry::path());
    const bool exitAfterPaint = std::getenv("LUMTRA_FIRST_PAINT_EXIT") != nullptr;
    FirstPaint* firstPaint =
        exitAfterPaint || std::getenv("LUMTRA_FIRST_PAINT") ? new FirstPaint(frame, exitAfterPaint) : nullptr;
    if (!firstFileArgument.empty()) frame->prepareForTrace();
    // On the screen before anything can bring up a box, so that a box about
    // the command line's file is centred on the window.
    frame->showInPlace();

    wxString argv0 = argc > 0 ? wxString(argv[0]) : wxString();
    wxString cwd = wxGetCwd();
    wxString variable = "AppDir";
    frame->wxFindAppPath(argv0, cwd, variable);
    frame->WxSetColours();
    frame->LoadFileIntoRead(wxString(firstFileArgument));
    frame->CallAfter([frame] { frame->keepPlaceWanted(); });
    if (firstPaint) firstPaint->startUpDone();
    return true;
}

int QuorbelFrameApp::OnExit() { return 0; }

wxLayoutDirection QuorbelFrameApp::GetLayoutDirection() const {
    if (wxUILocale::GetCurrent().GetName() == "C") return wxLayout_LeftToRight;
    return wxApp::GetLayoutDirection();
}

namespace {

// Writes `text` to standard output; a text that did not reach it (a full
// disk, a closed pipe) is a failure: exit status 1 and a line saying so.
int answer(const std::string& text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && std::fflush(stdout) == 0) return 0;
    const int error = errno;
    std::fprintf(stderr, "lumtra-viewer: standard output: write failed%s%s\n", error ? ": " : "",
                 error ? errnoText(error).c_str() : "");
    return 1;
}

}  // namespace

// --help, --version and a wrong option are answered before the toolkit
// starts, so they need no display.
int main(int argc, char** argv) {
    const ViewerOptions options = parseViewerOptions(argc, argv);
    switch (options.action) {
    case ViewerOptions::Help:
        return answer(viewerUsage());
    case ViewerOptions::Version:
        return answer("lumtra-viewer " LUMTRA_VERSION "\n");
    case ViewerOptions::WrongUsage:
        std::cerr << "lumtra-viewer: " << options.error << "\n\n" << viewerUsage();
        return 2;
    case ViewerOptions::Run:
        break;
    }
    firstFileArgument = options.file;
    // The desktop matches the window to its menu entry and icon by this
    // name (the X window class, the Wayland application id).
    g_set_prgname(LUMTRA_APP_ID);
    return wxEntry(argc, argv);
}
