#include "views/tracePicture.h"

#include <wx/brush.h>

#include <algorithm>
#include <cstdlib>

namespace lumtraviews {

namespace {
const ShownSamples kNoValues;
}  // namespace

// --------------------------------------------------------------- curves ----

void CurvesPicture::setPens(const wxPen& g, const wxPen& a, const wxPen& t, const wxPen& c) {
    pens[0] = g;
    pens[1] = a;
    pens[2] = t;
    pens[3] = c;
}

void CurvesPicture::setHeight(int pixels) { clientHeight = pixels; }

void CurvesPicture::setPeakGain(double value) { gain = value; }

int CurvesPicture::valueAt(int channel, std::size_t i) const {
    const ShownSamples& v = values(channel);
    return reversed ? v[v.size() - 1 - i] : v[i];
}

RealPoint CurvesPicture::pointAt(int channel, std::size_t i) const {
    return RealPoint{static_cast<double>(i) * xScale, yOf(valueAt(channel, i))};
}

int CurvesPicture::lastSampleX() const {
    const std::size_t n = values(0).size();
    return n == 0 ? 0 : toPixel(static_cast<double>(n - 1) * xScale);
}

void CurvesPicture::indexChannels() {
    for (int ch = 0; ch < 4; ++ch) indexes[ch].build(values(ch));
}

ChannelPlacement CurvesPicture::placement(int channel) const {
    ChannelPlacement c;
    c.values = &values(channel);
    c.index = &indexes[channel];
    c.reversed = reversed;
    c.xScale = xScale;
    c.yOf = [this](int v) { return yOf(v); };
    return c;
}

void CurvesPicture::drawBackground(wxDC& dc, const wxRect& box) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(box);
}

void CurvesPicture::drawCurves(wxDC& dc, const wxRect& visible, const wxPoint& shift) {
    // On the complementary strand G's curve stands for C, A's for T and so
    // on: each takes the pen of the base it names there.
    static constexpr int kComplement[4] = {3, 2, 1, 0};
    for (int ch = 0; ch < 4; ++ch) {
        dc.SetPen(pens[reversed ? kComplement[ch] : ch]);
        strokeChannel(dc, placement(ch), visible.GetLeft(), visible.GetRight(), shift, scratch);
    }
}

// ------------------------------------------------------------ processed ----

void TracePicture::setRead(std::shared_ptr<const ShownRead> shown) {
    read = std::move(shown);
    indexChannels();
}

const ShownSamples& TracePicture::values(int channel) const {
    return read ? read->channels[channel] : kNoValues;
}

double TracePicture::yOf(int value) const {
    // The largest value sits 5 pixels below the top (drawn on the top edge),
    // 0 on the bottom edge; the gain stretches the heights over that
    // baseline. A read without any signal lies flat on the baseline.
    const int maxValue = read ? read->maxValue : 0;
    if (maxValue <= 0) return clientHeight;
    const int top = std::clamp(clientHeight, 0, 5);
    const double yScale = (clientHeight - top) / static_cast<double>(maxValue);
    return top + (static_cast<double>(maxValue) - value * gain) * yScale;
}

void TracePicture::setSelection(bool shown, const wxRect& box) {
    selectionShown = shown;
    selection = box;
}

void TracePicture::setMark(bool shown, int from, int until, bool primer, bool reverseStrand) {
    markShown = shown;
    markFrom = from;
    markUntil = until;
    markPrimer = primer;
    markReverse = reverseStrand;
}

void TracePicture::draw(wxDC& dc, const wxRect& visible, const wxPoint& at) {
    const wxPoint shift = at - visible.GetTopLeft();
    KeepDrawState keep(dc);
    switchOffAntialiasing(dc);
    AreaClip clip(dc, wxRect(at, visible.GetSize()));
    drawBackground(dc, wxRect(at, visible.GetSize()));

    if (selectionShown) {
        dc.SetBrush(wxBrush(wxColour(250, 226, 190), wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(wxColour(255, 155, 6), 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(selection.x + shift.x, selection.y + shift.y, selection.width, selection.height);
    }
    if (markShown) {
        const wxColour markColour(255, 213, 153);
        dc.SetBrush(wxBrush(markColour, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(markColour, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(markFrom + shift.x, shift.y, markUntil - markFrom, 5000);
        if (markPrimer) {
            const int p = markFrom + shift.x;
            const int u = markUntil + shift.x;
            const int y = 20 + shift.y;
            if (!markReverse) {
                dc.SetPen(wxPen(wxColour(57, 148, 10), 1, wxPENSTYLE_SOLID));
                dc.DrawLine(p, y, u, y);
                dc.DrawLine(u - 10, y - 5, u, y);
                dc.DrawLine(u - 10, y + 5, u, y);
            } else {
                dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
                dc.DrawLine(p, y, u, y);
                dc.DrawLine(p + 10, y - 5, p, y);
                dc.DrawLine(p + 10, y + 5, p, y);
            }
        }
    }
    drawCurves(dc, visible, shift);
    if (shadingShown) {
        // The clear stretch's x in the direction shown.
        const double last = std::max(0, sampleCount() - 1);
        const double a = reversed ? last - clearSamples.to : clearSamples.from;
        const double b = reversed ? last - clearSamples.from : clearSamples.to;
        shadeOutside(dc, wxRect(at, visible.GetSize()), !clearSamples.any, a * xScale + shift.x,
                     b * xScale + shift.x);
    }
}

// ------------------------------------------------------------------ raw ----

void RawPicture::setRead(std::shared_ptr<const ShownRead> shown) {
    read = std::move(shown);
    indexChannels();
    sizeStandardIndex.build(read ? read->rawSizeStandard : kNoValues);
}

const ShownSamples& RawPicture::values(int channel) const {
    return read ? read->rawChannels[channel] : kNoValues;
}

double RawPicture::yOf(int value) const {
    // Raw units to pixels in single precision, as the fit is computed.
    const float lifted = static_cast<float>(value) * fak;
    return clientHeight - static_cast<double>(lifted) * gain;
}

void RawPicture::setFit(float pixelsPerUnit, float zeroLine) {
    fak = pixelsPerUnit;
    groundZero = zeroLine;
}

void RawPicture::draw(wxDC& dc, const wxRect& visible, const wxPoint& at) {
    const wxPoint shift = at - visible.GetTopLeft();
    KeepDrawState keep(dc);
    switchOffAntialiasing(dc);
    AreaClip clip(dc, wxRect(at, visible.GetSize()));
    drawBackground(dc, wxRect(at, visible.GetSize()));
    if (hasSizeStandard() && read->rawSizeStandard.size() == values(0).size()) {
        // Under the four dyes: the size standard is a helper, not a base.
        ChannelPlacement c = placement(0);
        c.values = &read->rawSizeStandard;
        c.index = &sizeStandardIndex;
        dc.SetPen(sizeStandardPen);
        strokeChannel(dc, c, visible.GetLeft(), visible.GetRight(), shift, scratch);
    }
    drawCurves(dc, visible, shift);
    const int samples = sampleCount();
    if (samples > 1) {
        const int zeroY = static_cast<int>(groundZero) - 5 + shift.y;
        // The line runs under the whole curve, to the last sample's x, at
        // every level.
        const int end = std::max(samples - 1, lastSampleX());
        // Dotted in pieces of 840 pixels that start at fixed x (a multiple
        // of the dot period), so a partial repaint puts every dot where a
        // full one does.
        constexpr int kPiece = 840;
        const int stop = std::min(end, visible.GetRight() + 1);
        dc.SetPen(zeroPen);
        for (int x = std::max(0, visible.GetLeft() - 1) / kPiece * kPiece; x < stop; x += kPiece)
            dc.DrawLine(x + shift.x, zeroY, std::min(x + kPiece, end) + shift.x, zeroY);
    }
}

}  // namespace lumtraviews
