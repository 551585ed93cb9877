// Small drawing helpers shared by the views.
#pragma once

#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <vector>

#include "views/ownTracesWindow.h"  // RealPoint

namespace lumtraviews {

// Crisp one-pixel lines on graphics-context based device contexts.
void switchOffAntialiasing(wxDC& dc);

// Draws one channel as a polyline, 5 pixels above its computed positions,
// but only the segments whose x range meets [left, right] (trace pixels).
// The picture equals drawing every segment and letting the DC clip it.
void drawChannel(wxDC& dc, const std::vector<RealPoint>& points, int left, int right,
                 std::vector<wxPoint>& scratch);

// The four curves G, A, T, C, each with its pen, as drawChannel draws them.
void drawChannels(wxDC& dc, const wxPen* const (&pens)[4],
                  const std::vector<RealPoint>* const (&points)[4], int left, int right,
                  std::vector<wxPoint>& scratch);

// Gives the five curve pens (G, A, T, C, N) the colour-database colours of
// the given names; each pen is one pixel wide and solid.
void setCurvePens(wxPen* const (&pens)[5], const wxString (&names)[5]);

// Scrolls `win` to (x, y), clamped to its scroll range. The toolkit reads -1
// as "keep this coordinate", so negative targets are clamped here first.
void scrollClamped(wxScrolledWindow* win, int x, int y);

}  // namespace lumtraviews
