// The main window's size and position, kept between runs.
#include <wx/display.h>

#include <algorithm>

#include "frame/QuorbelFrame.h"
#include "settings/windowGeometry.h"

namespace {

// The part of `rect` that has to lie on a display for the window to be
// reachable there: enough of its title bar to grab it.
constexpr int reachableWidth = 100;
constexpr int reachableHeight = 50;

}  // namespace

void QuorbelFrame::rememberNormalRect() {
    if (IsBeingDeleted()) return;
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
