// The pictures of the two trace views, drawn with no window behind them:
// everything they draw is held here and set through their methods, and
// draw() paints it on any device context (the screen's buffer, a bitmap,
// a cairo image or SVG surface, a printer page).
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <memory>
#include <vector>

#include "analysis/readAnalysis.h"
#include "formats/shownRead.h"
#include "views/curves.h"
#include "views/drawHelpers.h"

namespace lumtraviews {

// The four curves of a trace (G, A, T, C) and their pens.
class CurvesPicture {
public:
    virtual ~CurvesPicture() = default;

    void setPens(const wxPen& g, const wxPen& a, const wxPen& t, const wxPen& c);
    void setBackground(const wxColour& colour) { background = colour; }
    // Horizontal pixels per sample.
    void setScale(double pixelsPerSample) { xScale = pixelsPerSample; }
    double scale() const { return xScale; }
    // The picture's height in pixels: the curves are fitted to it.
    void setHeight(int pixels);
    int height() const { return clientHeight; }
    // Peak heights times `gain` over the fitted ones.
    void setPeakGain(double gain);
    double peakGain() const { return gain; }
    // Shows the complementary strand: the curves run from the end to the
    // start and each is drawn in the colour of its complementary base.
    void setReversed(bool on) { reversed = on; }
    bool isReversed() const { return reversed; }

    int sampleCount() const { return static_cast<int>(values(0).size()); }
    // Value and position (trace pixels, before the 5-pixel lift of
    // drawing) of sample i of channel 0..3 in the direction shown.
    int valueAt(int channel, std::size_t i) const;
    RealPoint pointAt(int channel, std::size_t i) const;
    // x of the last sample, truncated; 0 without samples.
    int lastSampleX() const;

protected:
    virtual const ShownSamples& values(int channel) const = 0;
    virtual double yOf(int value) const = 0;
    // Builds the value indexes of the four channels (after a new read).
    void indexChannels();
    void drawBackground(wxDC& dc, const wxRect& box) const;
    void drawCurves(wxDC& dc, const wxRect& visible, const wxPoint& shift);
    ChannelPlacement placement(int channel) const;

    std::shared_ptr<const ShownRead> read;
    wxPen pens[4] = {*wxBLACK_PEN, *wxBLACK_PEN, *wxBLACK_PEN, *wxBLACK_PEN};
    wxColour background = *wxWHITE;
    double xScale = 1.0;
    int clientHeight = 0;
    double gain = 1.0;
    bool reversed = false;
    MinMaxIndex indexes[4];
    std::vector<wxPoint> scratch;
};

// The processed curves with the selection rectangle being dragged and the
// mark of a search, primer or go-to hit.
class TracePicture : public CurvesPicture {
public:
    // The read's processed channels; the picture keeps the record alive.
    void setRead(std::shared_ptr<const ShownRead> shown);
    const std::shared_ptr<const ShownRead>& shownRead() const { return read; }

    // The rectangle of a drag in progress, in trace pixels; none when empty.
    void setSelection(bool shown, const wxRect& box);
    // The mark from x `from` to `until` (trace pixels); a primer hit adds an
    // arrow pointing right (forward strand) or left (reverse strand).
    void setMark(bool shown, int from, int until, bool primer, bool reverseStrand);
    void clearMark() { setMark(false, 0, 0, false, false); }
    // Shades the curves outside the samples of the clear range (everything
    // when the range is empty), over them.
    void setClearShading(bool on, const analysis::ClearSamples& clear) {
        shadingShown = on;
        clearSamples = clear;
    }

    // Draws the picture of `visible` (trace pixels) with its top-left at the
    // logical point `at`, background included; nothing outside is touched.
    void draw(wxDC& dc, const wxRect& visible, const wxPoint& at);
    void draw(wxDC& dc, const wxRect& visible) { draw(dc, visible, visible.GetTopLeft()); }

protected:
    const ShownSamples& values(int channel) const override;
    double yOf(int value) const override;

private:
    bool selectionShown = false;
    wxRect selection;
    bool markShown = false, markPrimer = false, markReverse = false;
    int markFrom = 0, markUntil = 0;
    bool shadingShown = false;
    analysis::ClearSamples clearSamples;
};

// The raw curves, shifted above zero, with a dotted zero line and, where
// the file has one, the size standard as a fifth curve.
class RawPicture : public CurvesPicture {
public:
    void setRead(std::shared_ptr<const ShownRead> shown);
    const std::shared_ptr<const ShownRead>& shownRead() const { return read; }
    // Pixels per raw unit (before the peak gain) and the zero line's y.
    void setFit(float pixelsPerUnit, float zeroLine);
    void setZeroPen(const wxPen& pen) { zeroPen = pen; }
    void setSizeStandardPen(const wxPen& pen) { sizeStandardPen = pen; }
    bool hasSizeStandard() const { return read && !read->rawSizeStandard.empty(); }

    void draw(wxDC& dc, const wxRect& visible, const wxPoint& at);
    void draw(wxDC& dc, const wxRect& visible) { draw(dc, visible, visible.GetTopLeft()); }

protected:
    const ShownSamples& values(int channel) const override;
    double yOf(int value) const override;

private:
    float fak = 0.0f;
    float groundZero = 0.0f;
    wxPen zeroPen = wxPen(*wxBLACK, 1, wxPENSTYLE_DOT);
    wxPen sizeStandardPen = wxPen(wxColour(255, 140, 0), 1, wxPENSTYLE_SOLID);
    MinMaxIndex sizeStandardIndex;
};

}  // namespace lumtraviews
