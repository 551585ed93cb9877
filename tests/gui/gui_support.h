// Helpers shared by the GUI tests.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/app.h>
#include <wx/window.h>

#include <chrono>
#include <string>
#include <functional>
#include <utility>
#include <vector>

namespace guitest {

// Yields to the toolkit until `done` holds or `seconds` pass; true when it held.
inline bool waitFor(const std::function<bool()>& done, double seconds = 3.0) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        wxYield();
        wxMilliSleep(2);
    }
    return true;
}

// Where every window of the program lies on the screen and whether it is
// shown: the picture of the layout that settle() waits to stop changing.
inline void collectGeometry(const wxWindow* window, std::vector<int>& out) {
    const wxRect r = window->GetScreenRect();
    out.insert(out.end(), {r.x, r.y, r.width, r.height, window->IsShown() ? 1 : 0});
    for (const wxWindow* child : window->GetChildren()) collectGeometry(child, out);
}

inline std::vector<int> layoutGeometry() {
    std::vector<int> geometry;
    for (const wxWindow* top : wxTopLevelWindows) collectGeometry(top, geometry);
    return geometry;
}

// Yields until no queued wx event is waiting and the geometry of every
// window has stayed the same over `quietRounds` yields in a row (size
// changes, scroll bars coming and going and the paints they cause have run),
// or until `seconds` pass; true when it settled. Geometry checks come after
// it, so they never depend on how many rounds the toolkit happens to need.
inline bool settle(int quietRounds = 3, double seconds = 3.0) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    std::vector<int> before = layoutGeometry();
    for (int quiet = 0; quiet < quietRounds;) {
        if (std::chrono::steady_clock::now() > until) return false;
        wxYield();
        wxMilliSleep(1);
        std::vector<int> now = layoutGeometry();
        const bool pending = wxTheApp && wxTheApp->HasPendingEvents();
        quiet = (now == before && !pending) ? quiet + 1 : 0;
        before = std::move(now);
    }
    return true;
}

// Draws through `draw` into a fresh 24-bit bitmap of the given size, cleared
// to `background`, and returns the picture (the bitmap is deselected first).
wxImage drawToImage(int width, int height, const std::function<void(wxDC&)>& draw,
                    const wxColour& background = *wxWHITE);

inline wxColour pixel(const wxImage& img, int x, int y) {
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

}  // namespace guitest

namespace guitest {

// A message box as it was seen on the screen: the toolkit's own (GTK's
// message dialog, which is no wx window while it is up) or one that wx
// draws itself.
struct ShownBox {
    bool seen = false;
    std::string title;
    wxRect screenRect;  // where it lay on the screen
};

// Runs `showing`, which shows a message box modally; while the box is up
// (mapped on the screen), records the title the screen shows and its place
// and closes it with OK. Gives up looking after `seconds`.
ShownBox whileBoxIsUp(const std::function<void()>& showing, double seconds = 5.0);

}  // namespace guitest
