#include "app/QuorbelApp.h"

#include <wx/filefn.h>

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// file of the command line was loaded; with LUMTRA_FIRST_PAINT_EXIT it then
// closes. bench/startup.sh measures start-up with it; the end-to-end tests
// wait for the line instead of a fixed time.
void reportFirstPaint(QuorbelFrame* frame, bool thenExit) {
    wxWindow* front = frame->fileWasLoaded ? static_cast<wxWindow*>(frame->WxScrolledWindow2)
                                           : static_cast<wxWindow*>(frame->textPanel);
    auto painted = std::make_shared<bool>(false);
    front->Bind(wxEVT_PAINT, [frame, painted, thenExit](wxPaintEvent& event) {
        event.Skip();  // the window's own handler paints
        if (*painted) return;
        *painted = true;
        frame->CallAfter([frame, thenExit] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-paint %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fflush(stdout);
            if (thenExit) frame->Destroy();
        });
    });
}

}  // namespace

bool QuorbelFrameApp::OnInit() {
    ignoreFileSizeSignal();
    QuorbelFrame* frame = new QuorbelFrame(nullptr, 1, "LumtraViewer 1.00", wxDefaultPosition,
                                           wxDefaultSize, QuorbelFrameStyle);
    SetTopWindow(frame);
    frame->keepGeometryIn(windowGeometry::path());
    frame->Show();

    wxString argv0 = argc > 0 ? wxString(argv[0]) : wxString();
    wxString cwd = wxGetCwd();
    wxString variable = "AppDir";
    frame->wxFindAppPath(argv0, cwd, variable);
    frame->WxSetColours();
    frame->LoadFileIntoRead(wxString(firstFileArgument));

    const bool exitAfterPaint = std::getenv("LUMTRA_FIRST_PAINT_EXIT") != nullptr;
    if (exitAfterPaint || std::getenv("LUMTRA_FIRST_PAINT"))
        reportFirstPaint(frame, exitAfterPaint);
    return true;
}

int QuorbelFrameApp::OnExit() { return 0; }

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
