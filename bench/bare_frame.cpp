// The least a wx program does to show a window: one empty frame of the
// viewer's size. With LUMTRA_FIRST_PAINT_EXIT set it prints
// "first-paint <seconds>" after its first paint and ends at once, as the
// viewer does, so bench/startup_instructions.sh compares the two start-ups
// up to their first paint.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class BareFrameApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare frame", wxDefaultPosition, wxSize(1280, 800));
        auto* panel = new wxPanel(frame);
        const bool exitAfterPaint = std::getenv("LUMTRA_FIRST_PAINT_EXIT") != nullptr;
        panel->Bind(wxEVT_PAINT, [panel, exitAfterPaint](wxPaintEvent& event) {
            event.Skip();
            static bool painted = false;
            if (painted || !exitAfterPaint) return;
            painted = true;
            panel->CallAfter([] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("first-paint %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
                std::fflush(stdout);
                std::_Exit(0);
            });
        });
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareFrameApp);
