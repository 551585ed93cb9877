/*
 * Gives the trace views their common drawing steps: buffered painting, clipping, shading, clamped
 * scrolling and the conversion of letters and positions. A window paint goes through
 * paintBuffered, which finds the damaged pixels, shifts an off-screen DC so that the callback
 * draws in the view's own coordinates, and copies the result back. KeepDrawState and AreaClip undo
 * in their destructors what happened since their constructors, so the DC must outlive them.
 */
#include "views/drawHelpers.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/scrolwin.h>
#include <wx/window.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace lumtraviews {

CurveSet::CurveSet() {
    // Black until the colour settings arrive.
    penG = penA = penT = penC = penN = wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID);
}

void CurveSet::setPens(wxString myG, wxString myA, wxString myT, wxString myC, wxString myN) {
    wxPen* const pens[5] = {&penG, &penA, &penT, &penC, &penN};
    const wxString names[5] = {myG, myA, myT, myC, myN};
    for (int i = 0; i < 5; ++i) *pens[i] = wxPen(wxColour(names[i]), 1, wxPENSTYLE_SOLID);
}

KeepDrawState::KeepDrawState(wxDC& dc)
    : dc(dc), pen(dc.GetPen()), brush(dc.GetBrush()), font(dc.GetFont()),
      text(dc.GetTextForeground()) {}

KeepDrawState::~KeepDrawState() {
    // A DC that had none keeps what was drawn with last: some DCs refuse
    // an empty pen or brush.
    if (pen.IsOk()) dc.SetPen(pen);
    if (brush.IsOk()) dc.SetBrush(brush);
    if (font.IsOk()) dc.SetFont(font);
    if (text.IsOk()) dc.SetTextForeground(text);
}

void switchOffAntialiasing(wxDC& dc) {
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

void drawText(wxDC& dc, const wxString& text, int x, int y) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc && !text.empty() && dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT) gc->DrawText(text, x, y);
    else dc.DrawText(text, x, y);
}

void paintBuffered(wxWindow& win, wxDC& dc, wxBitmap& buffer, const wxPoint& origin,
                   const std::function<void(wxDC&, const wxRect&)>& draw) {
    const wxRect box = win.GetUpdateRegion().GetBox().Intersect(wxRect(win.GetClientSize()));
    if (box.IsEmpty()) return;
    // Grows only: a repaint of a smaller area reuses the buffer.
    if (!buffer.IsOk() || buffer.GetWidth() < box.width || buffer.GetHeight() < box.height)
        buffer.Create(std::max(box.width, buffer.IsOk() ? buffer.GetWidth() : 0),
                      std::max(box.height, buffer.IsOk() ? buffer.GetHeight() : 0), 24);
    // With origin (300, 0) and a damaged box at x 40, area.x is 340 and the device origin -340, so
    // what draw puts at x 340 lands in column 0 of the buffer.
    const wxRect area(box.GetPosition() + origin, box.GetSize());
    wxMemoryDC mem(buffer);
    mem.SetDeviceOrigin(-area.x, -area.y);
    draw(mem, area);
    // Blit takes logical coordinates, so the box, which is in device pixels, is converted back
    // through dc's own mapping; a scrolled DC and a plain one then come out alike.
    dc.Blit(dc.DeviceToLogicalX(box.x), dc.DeviceToLogicalY(box.y), box.width, box.height, &mem,
            area.x, area.y);
    mem.SelectObject(wxNullBitmap);
}

wxColour viewBackground(const wxWindow& view) {
    return view.UseBackgroundColour() ? view.GetBackgroundColour() : *wxWHITE;
}

void scrollClamped(wxScrolledWindow* win, int x, int y) {
    int virtW = 0, virtH = 0;
    win->GetVirtualSize(&virtW, &virtH);
    int clientW = 0, clientH = 0;
    win->GetClientSize(&clientW, &clientH);
    // A virtual size below the client size would make the upper bound negative, which std::clamp
    // must not be given here. The bounds are pixels while Scroll counts scroll units, so the two
    // agree where one unit is one pixel.
    const int maxX = std::max(0, virtW - clientW);
    const int maxY = std::max(0, virtH - clientH);
    win->Scroll(std::clamp(x, 0, maxX), std::clamp(y, 0, maxY));
}

void shadeOutside(wxDC& dc, const wxRect& box, bool everything, double clearFrom, double clearTo) {
    const wxColour shade(128, 128, 128, 96);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(shade, wxBRUSHSTYLE_SOLID));
    const int left = box.x, right = box.x + box.width;  // right is one past the box
    if (everything) {
        dc.DrawRectangle(box);
        return;
    }
    // Columns whose centre lies outside the clear stretch.
    const int clearLeft =
        static_cast<int>(std::clamp(std::ceil(clearFrom - 0.5), double(left), double(right)));
    // One past the last clear column. Both edges are clamped as doubles before the cast, so
    // far-off values cannot overflow int; a range far to the left of the box puts both at left,
    // and the second rectangle then shades the full width.
    const int clearRight =
        static_cast<int>(std::clamp(std::floor(clearTo + 0.5) + 1, double(left), double(right)));
    if (clearLeft > left) dc.DrawRectangle(left, box.y, clearLeft - left, box.height);
    if (clearRight < right) dc.DrawRectangle(clearRight, box.y, right - clearRight, box.height);
}

int colourSlotOf(wxUniChar base) {
    switch (base.GetValue()) {
        case 'G': case 'g': return 0;
        case 'A': case 'a': return 1;
        case 'T': case 't': return 2;
        case 'C': case 'c': return 3;
        default: return 4;
    }
}

PointArrays pointArraysOf(const ShownSamples (&channels)[4]) {
    PointArrays points;
    std::vector<wxPoint>* const out[4] = {&points.g, &points.a, &points.t, &points.c};
    for (int ch = 0; ch < 4; ++ch) {
        const ShownSamples& values = channels[ch];
        out[ch]->resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) (*out[ch])[i] = wxPoint(static_cast<int>(i), values[i]);
    }
    return points;
}

int toPixel(double x) {
    // The negated comparison also catches NaN, which compares false with everything and becomes 0.
    // The limits are tested first because casting a double outside int's range is undefined. 3.9
    // gives 3 and -3.9 gives -3.
    if (!(x > INT_MIN)) return std::isnan(x) ? 0 : INT_MIN;
    if (!(x < INT_MAX)) return INT_MAX;
    return static_cast<int>(x);
}

AreaClip::AreaClip(wxDC& dc, const wxRect& area) : dc(dc), gc(dc.GetGraphicsContext()) {
    if (gc) {
        gc->PushState();
        gc->Clip(area.x, area.y, area.width, area.height);
    } else {
        dc.SetClippingRegion(area);
    }
}

AreaClip::~AreaClip() {
    if (gc) gc->PopState();
    else dc.DestroyClippingRegion();
}

}  // namespace lumtraviews
