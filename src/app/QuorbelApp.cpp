#include "app/QuorbelApp.h"

#include <wx/filefn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "frame/QuorbelFrame.h"
#include "views/ownTracesWindow.h"

wxIMPLEMENT_APP(QuorbelFrameApp);

namespace {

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
    QuorbelFrame* frame = new QuorbelFrame(nullptr, 1, "LumtraViewer 1.00", wxDefaultPosition,
                                           wxDefaultSize, QuorbelFrameStyle);
    SetTopWindow(frame);
    frame->Show();

    wxString argv0 = argc > 0 ? wxString(argv[0]) : wxString();
    wxString cwd = wxGetCwd();
    wxString variable = "AppDir";
    frame->wxFindAppPath(argv0, cwd, variable);
    frame->WxSetColours();
    frame->LoadFileIntoRead(argc > 1 ? wxString(argv[1]) : wxString());

    const bool exitAfterPaint = std::getenv("LUMTRA_FIRST_PAINT_EXIT") != nullptr;
    if (exitAfterPaint || std::getenv("LUMTRA_FIRST_PAINT"))
        reportFirstPaint(frame, exitAfterPaint);
    return true;
}

int QuorbelFrameApp::OnExit() { return 0; }
