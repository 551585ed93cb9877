// The main window's size and position, kept between runs.
#include <wx/display.h>

#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "frame/QuorbelFrame.h"
#include "settings/windowGeometry.h"

namespace {

// The part of `rect` that has to lie on a display for the window to be
// reachable there: enough of its title bar to grab it.
constexpr int reachableWidth = 100;
constexpr int reachableHeight = 50;

}  // namespace

wxRect QuorbelFrame::workArea() const {
    const int display = wxDisplay::GetFromWindow(this);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

void QuorbelFrame::placeAtFirstStart() {
    const wxRect area = workArea();
    const wxSize least = GetMinSize();
    wxSize largest = area.GetSize();
    largest.IncTo(least);
    SetSizeHints(least, largest);
    wxSize size(area.width * 4 / 5, area.height * 4 / 5);
    size.DecTo(wxSize(1600, 1000));
    size.IncTo(least);
    placeWanted = wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2,
                         size.x, size.y);
    SetSize(placeWanted);
}

void QuorbelFrame::showInPlace() {
    // A window manager puts a window where its placement rule says as it
    // maps it, whatever place was asked for before, and reports that as a
    // move: the place is asked for again then. Only in the first seconds
    // and a few times, so a window the user moves is never pulled back.
    if (!placeMaximised) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        auto requests = std::make_shared<int>(0);
        Bind(wxEVT_MOVE, [this, until, requests](wxMoveEvent& event) {
            event.Skip();
            if (*requests < 0) return;
            if (GetRect() == placeWanted || IsMaximized() || *requests >= 4 ||
                std::chrono::steady_clock::now() > until) {
                *requests = -1;  // placed, or no longer ours to place
                return;
            }
            ++*requests;
            CallAfter([this] {
                if (!IsMaximized()) SetSize(placeWanted);
            });
        });
    }
    Show();
    // Start-up waits until the window is on the screen (a box about the
    // command line's file is centred on it), for at most two seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!IsShownOnScreen() && std::chrono::steady_clock::now() < until) {
        wxYield();
        wxMilliSleep(2);
    }
}

void QuorbelFrame::rememberNormalRect() {
    if (IsBeingDeleted()) return;
    // While the window is being mapped or maximised the toolkit reports
    // passing sizes (the decorations alone): they are no place to keep.
    if (!IsShownOnScreen()) return;
    const wxSize size = GetSize();
    if (size.x < GetMinSize().x || size.y < GetMinSize().y) return;
    if (!IsMaximized() && !IsIconized()) normalRect = GetRect();
}

void QuorbelFrame::keepGeometryIn(const std::string& file) {
    geometryFile = file;
    normalRect = GetRect();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        rememberNormalRect();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        rememberNormalRect();
    });

    const std::optional<windowGeometry::Geometry> kept = windowGeometry::load(file);
    if (!kept) return;
    wxRect rect(kept->x, kept->y, kept->width, kept->height);

    // The display the window lay on, if it is still there; else the first.
    int shownOn = -1;
    for (unsigned i = 0; i < wxDisplay::GetCount() && shownOn < 0; ++i) {
        const wxRect overlap = wxRect(rect).Intersect(wxDisplay(i).GetClientArea());
        if (overlap.width >= reachableWidth && overlap.height >= reachableHeight)
            shownOn = static_cast<int>(i);
    }
    const wxRect area = wxDisplay(shownOn < 0 ? 0u : static_cast<unsigned>(shownOn)).GetClientArea();
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    if (shownOn < 0) {
        rect.x = area.x + (area.width - rect.width) / 2;
        rect.y = area.y + (area.height - rect.height) / 2;
    }
    SetSize(rect);
    normalRect = GetRect();
    placeWanted = normalRect;
    placeMaximised = kept->maximised;
    if (kept->maximised) Maximize(true);
}

bool QuorbelFrame::keepGeometry() {
    if (geometryFile.empty()) return false;
    rememberNormalRect();
    windowGeometry::Geometry g;
    g.x = normalRect.x;
    g.y = normalRect.y;
    g.width = normalRect.width;
    g.height = normalRect.height;
    g.maximised = IsMaximized();
    return windowGeometry::save(geometryFile, g);
}
