#include "views/drawHelpers.h"

#include <wx/graphics.h>
#include <wx/scrolwin.h>

#include <algorithm>

namespace lumtraviews {

void switchOffAntialiasing(wxDC& dc) {
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

void drawChannel(wxDC& dc, const std::vector<RealPoint>& points, int left, int right,
                 std::vector<wxPoint>& scratch) {
    const size_t count = points.size();
    if (count < 2) return;
    // x grows with the index: find the first point at or right of `left`;
    // the segment ending there starts one point earlier.
    auto firstIt = std::lower_bound(points.begin(), points.end(), static_cast<double>(left),
                                    [](const RealPoint& p, double v) { return p.x < v; });
    size_t first = static_cast<size_t>(firstIt - points.begin());
    if (first > 0) --first;
    auto lastIt = std::upper_bound(points.begin() + static_cast<std::ptrdiff_t>(first),
                                   points.end(), static_cast<double>(right) + 1.0,
                                   [](double v, const RealPoint& p) { return v < p.x; });
    size_t last = static_cast<size_t>(lastIt - points.begin());
    if (last >= count) last = count - 1;
    if (last <= first) return;
    // The curve is stroked in pieces of kChunk segments that start at fixed
    // sample indexes, so any repainted area strokes exactly the pieces that
    // a full repaint would stroke there: the pixels come out the same.
    constexpr size_t kChunk = 256;
    for (size_t chunk = first / kChunk * kChunk; chunk < last; chunk += kChunk) {
        const size_t end = std::min(chunk + kChunk, count - 1);
        scratch.clear();
        for (size_t i = chunk; i <= end; ++i)
            scratch.emplace_back(static_cast<int>(points[i].x), static_cast<int>(points[i].y) - 5);
        dc.DrawLines(static_cast<int>(scratch.size()), scratch.data());
    }
}

void drawChannels(wxDC& dc, const wxPen* const (&pens)[4],
                  const std::vector<RealPoint>* const (&points)[4], int left, int right,
                  std::vector<wxPoint>& scratch) {
    for (int ch = 0; ch < 4; ++ch) {
        dc.SetPen(*pens[ch]);
        drawChannel(dc, *points[ch], left, right, scratch);
    }
}

void setCurvePens(wxPen* const (&pens)[5], const wxString (&names)[5]) {
    for (int i = 0; i < 5; ++i) *pens[i] = wxPen(wxColour(names[i]), 1, wxPENSTYLE_SOLID);
}

void scrollClamped(wxScrolledWindow* win, int x, int y) {
    int virtW = 0, virtH = 0;
    win->GetVirtualSize(&virtW, &virtH);
    int clientW = 0, clientH = 0;
    win->GetClientSize(&clientW, &clientH);
    const int maxX = std::max(0, virtW - clientW);
    const int maxY = std::max(0, virtH - clientH);
    win->Scroll(std::clamp(x, 0, maxX), std::clamp(y, 0, maxY));
}

}  // namespace lumtraviews
