#include "app/QuorbelApp.h"

#include <wx/filefn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "formats/atomicFile.h"
#include "frame/QuorbelFrame.h"
#include "views/ownTracesWindow.h"

wxIMPLEMENT_APP(QuorbelFrameApp);

namespace {

// With LUMTRA_FIRST_PAINT_EXIT set, the viewer prints
// "first-paint <seconds since the epoch>" (CLOCK_REALTIME, nanosecond
// digits) once the page in front has painted for the first time, then
// closes. bench/startup.sh measures start-up with it.
void exitAfterFirstPaint(QuorbelFrame* frame) {
    wxWindow* front = frame->fileWasLoaded ? static_cast<wxWindow*>(frame->WxScrolledWindow2)
                                           : static_cast<wxWindow*>(frame->textPanel);
    auto painted = std::make_shared<bool>(false);
    front->Bind(wxEVT_PAINT, [frame, painted](wxPaintEvent& event) {
        event.Skip();  // the window's own handler paints
        if (*painted) return;
        *painted = true;
        frame->CallAfter([frame] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-paint %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fflush(stdout);
            frame->Destroy();
        });
    });
}

}  // namespace

bool QuorbelFrameApp::OnInit() {
    ignoreFileSizeSignal();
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

    if (std::getenv("LUMTRA_FIRST_PAINT_EXIT")) exitAfterFirstPaint(frame);
    return true;
}

int QuorbelFrameApp::OnExit() { return 0; }
