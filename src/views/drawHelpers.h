// Drawing pieces shared by the views: the curve set of a trace view, the
// buffered paint, the colour of a base letter and pixel conversion.
#pragma once

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

#include "formats/shownRead.h"

class wxGraphicsContext;
class wxScrolledWindow;
class wxWindow;

// A sample's position in trace pixels.
struct RealPoint {
    double x = 0.0, y = 0.0;
};

// Sent (propagating to the parents) when a view changed its own zoom level
// by Ctrl+wheel; GetInt() is the new level 1, 2 or 3.
wxDECLARE_EVENT(lumtraEVT_ZOOM_LEVEL, wxCommandEvent);

namespace lumtraviews {

// One Up or Down key multiplies or divides the peak heights by this; the
// height stays within [1 / peakGainLimit, peakGainLimit] times the fitted one.
constexpr double peakStep = 1.25;
constexpr double peakGainLimit = 100.0;

// Mean distance of the peaks in samples (the first to the last over the
// bases between them); `fallback` for fewer than two bases or none apart.
double meanPeakSpacing(const int* peaks, int count, double fallback);

// The pens of a trace view's four curves, in the channel order G, A, T, C,
// and N's.
class CurveSet {
public:
    // Gives the five pens (G, A, T, C, N) the colour-database colours of the
    // given names; each pen is one pixel wide and solid. penN is kept for the
    // colour settings and never drawn with.
    void setPens(wxString myG, wxString myA, wxString myT, wxString myC, wxString myN);

    wxPen penG, penA, penT, penC, penN;
    // The curves stand for the complementary strand: each channel is drawn
    // in the colour of the base it stands for there (G's curve in C's
    // colour, A's in T's, and so on), so a peak's colour always names the
    // letter above it.
    bool complementColours = false;

protected:
    CurveSet();
};

// Gives the DC back its pen, brush, font and text colour at the end of a
// drawing function, so that one DC can take several pictures (an export).
class KeepDrawState {
public:
    explicit KeepDrawState(wxDC& dc);
    ~KeepDrawState();
    KeepDrawState(const KeepDrawState&) = delete;
    KeepDrawState& operator=(const KeepDrawState&) = delete;

private:
    wxDC& dc;
    wxPen pen;
    wxBrush brush;
    wxFont font;
    wxColour text;
};

// Crisp one-pixel lines on graphics-context based device contexts.
void switchOffAntialiasing(wxDC& dc);

// Draws `text` with its top left at (x, y) as dc.DrawText does. On a DC that
// draws through a graphics context, with a transparent text ground, it goes
// straight to that context: the DC would lay the text out a second time
// only to widen a bounding box that no picture reads.
void drawText(wxDC& dc, const wxString& text, int x, int y);

// The colour a view fills its background with: the one it was given (the
// colour settings give every view of the main window one), white for a view
// that was given none, such as a view drawn only for an exported picture.
wxColour viewBackground(const wxWindow& view);

// Paints the damaged part of `win`'s client area flicker-free: `draw` paints
// the given area onto an off-screen buffer, which is then copied onto `dc`
// (the window's paint DC, prepared or not). `origin` is the drawing
// coordinate of the client area's top-left pixel (a view's scroll position).
void paintBuffered(wxWindow& win, wxDC& dc, wxBitmap& buffer, const wxPoint& origin,
                   const std::function<void(wxDC&, const wxRect&)>& draw);

// Scrolls `win` to (x, y), clamped to its scroll range. The toolkit reads -1
// as "keep this coordinate", so negative targets are clamped here first.
void scrollClamped(wxScrolledWindow* win, int x, int y);

// Shades the columns of `box` that lie outside the x range [clearFrom,
// clearTo] (all of them when `everything`) with a translucent grey: darker
// over a light background, lighter over a dark one, the curves and letters
// below still readable.
void shadeOutside(wxDC& dc, const wxRect& box, bool everything, double clearFrom, double clearTo);

// The colour slot of a called base: 0..3 for G, A, T, C in either case, 4
// (the N colour) for every other character.
int colourSlotOf(wxUniChar base);

// Truncates a pixel position toward zero into the range of int.
int toPixel(double x);

// Four point arrays (G, A, T, C; x the sample, y its value) of four channels
// of values, for the receivers that take point arrays.
struct PointArrays {
    std::vector<wxPoint> g, a, t, c;
};
PointArrays pointArraysOf(const ShownSamples (&channels)[4]);

// Keeps drawing inside `area` (logical units) while it lives. Through a
// graphics context the context's own clip is used: the DC would clip anew to
// its size when the clip goes, and a context made over a cairo surface (PDF,
// PNG and SVG pictures) has no size, which would clip away everything drawn
// after the first clipped picture.
class AreaClip {
public:
    AreaClip(wxDC& dc, const wxRect& area);
    ~AreaClip();
    AreaClip(const AreaClip&) = delete;
    AreaClip& operator=(const AreaClip&) = delete;

private:
    wxDC& dc;
    wxGraphicsContext* gc;
};

}  // namespace lumtraviews
