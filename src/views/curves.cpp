#include "views/curves.h"

#include <cairo.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "views/drawHelpers.h"

namespace lumtraviews {

void MinMaxIndex::build(const ShownSamples& values) {
    signal = &values;
    levels.clear();
    const std::size_t n = values.size();
    if (n < kFirstBlock) return;
    std::vector<std::pair<int, int>> first(n / kFirstBlock);
    for (std::size_t b = 0; b < first.size(); ++b) {
        const auto from = values.begin() + static_cast<std::ptrdiff_t>(b * kFirstBlock);
        const auto [lo, hi] = std::minmax_element(from, from + kFirstBlock);
        first[b] = {*lo, *hi};
    }
    levels.push_back(std::move(first));
    while (levels.back().size() >= 2) {
        const auto& below = levels.back();
        std::vector<std::pair<int, int>> next(below.size() / 2);
        for (std::size_t b = 0; b < next.size(); ++b)
            next[b] = {std::min(below[2 * b].first, below[2 * b + 1].first),
                       std::max(below[2 * b].second, below[2 * b + 1].second)};
        levels.push_back(std::move(next));
    }
}

namespace {

// Smallest and largest of values[from, to) folded into least and most.
void foldSamples(const ShownSamples& values, std::size_t from, std::size_t to, int& least, int& most) {
    if (from >= to) return;
    std::uint16_t lo = values[from], hi = values[from];
    for (std::size_t i = from + 1; i < to; ++i) {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    least = std::min<int>(least, lo);
    most = std::max<int>(most, hi);
}

}  // namespace

void MinMaxIndex::range(std::size_t from, std::size_t to, int& least, int& most) const {
    const ShownSamples& v = *signal;
    least = most = v[from];
    const std::size_t end = to + 1;
    // Whole blocks of the first level from `firstBlock` to `endBlock`; the
    // samples before and after them one by one.
    const std::size_t firstBlock = (from + kFirstBlock - 1) / kFirstBlock;
    const std::size_t endBlock = std::min(end / kFirstBlock, levels.empty() ? 0 : levels[0].size());
    if (firstBlock >= endBlock) {
        foldSamples(v, from, end, least, most);
        return;
    }
    foldSamples(v, from, firstBlock * kFirstBlock, least, most);
    for (std::size_t b = firstBlock; b < endBlock;) {
        // The largest aligned block starting at block b that ends by endBlock.
        std::size_t k = 0;
        while (k + 1 < levels.size() && b % (std::size_t{2} << k) == 0 &&
               b + (std::size_t{2} << k) <= endBlock && (b >> (k + 1)) < levels[k + 1].size())
            ++k;
        const auto& block = levels[k][b >> k];
        least = std::min(least, block.first);
        most = std::max(most, block.second);
        b += std::size_t{1} << k;
    }
    foldSamples(v, endBlock * kFirstBlock, end, least, most);
}

namespace {

int valueAt(const ChannelPlacement& c, std::size_t i) {
    const ShownSamples& v = *c.values;
    return c.reversed ? v[v.size() - 1 - i] : v[i];
}

// The first sample drawn in column `column` or right of it.
std::size_t firstSampleOfColumn(const ChannelPlacement& c, long long column, std::size_t count) {
    if (column <= 0) return 0;
    double guess = std::ceil(static_cast<double>(column) / c.xScale);
    if (guess >= static_cast<double>(count)) return count;
    std::size_t i = static_cast<std::size_t>(guess);
    while (i > 0 && toPixel(static_cast<double>(i - 1) * c.xScale) >= column) --i;
    while (i < count && toPixel(static_cast<double>(i) * c.xScale) < column) ++i;
    return i;
}

void strokeSamples(wxDC& dc, const ChannelPlacement& c, int left, int right, const wxPoint& shift,
                   std::vector<wxPoint>& scratch) {
    const std::size_t count = c.values->size();
    // The segment ending at the first sample at or right of `left` starts
    // one sample earlier.
    std::size_t first = firstSampleOfColumn(c, left, count);
    if (first > 0) --first;
    std::size_t last = firstSampleOfColumn(c, static_cast<long long>(right) + 2, count);
    if (last >= count) last = count - 1;
    if (last <= first) return;
    constexpr std::size_t kChunk = 256;
    for (std::size_t chunk = first / kChunk * kChunk; chunk < last; chunk += kChunk) {
        const std::size_t end = std::min(chunk + kChunk, count - 1);
        scratch.clear();
        for (std::size_t i = chunk; i <= end; ++i)
            scratch.emplace_back(toPixel(static_cast<double>(i) * c.xScale) + shift.x,
                                 toPixel(c.yOf(valueAt(c, i))) - 5 + shift.y);
        dc.DrawLines(static_cast<int>(scratch.size()), scratch.data());
    }
}

// Lowest and highest value of the samples [from, to] in the direction shown.
void columnRange(const ChannelPlacement& c, std::size_t from, std::size_t to, int& least, int& most) {
    const std::size_t n = c.values->size();
    if (c.reversed) {
        const std::size_t f = n - 1 - to;
        to = n - 1 - from;
        from = f;
    }
    if (c.index && to - from >= 32) {
        c.index->range(from, to, least, most);
        return;
    }
    least = most = (*c.values)[from];
    for (std::size_t i = from + 1; i <= to; ++i) {
        least = std::min<int>(least, (*c.values)[i]);
        most = std::max<int>(most, (*c.values)[i]);
    }
}

// The span of every column that holds samples, in columns [from, to]:
// `span(x, top, bottom)` gets the column's x and the rows of its highest and
// lowest point, counting the sample before the column's first (the last of
// the column before) so that a jump between columns stays connected.
template <typename Span>
void forEachColumnSpan(const ChannelPlacement& c, long long from, long long to, const wxPoint& shift,
                       Span&& span) {
    const std::size_t count = c.values->size();
    auto yOfValue = [&](int v) { return toPixel(c.yOf(v)) - 5 + shift.y; };
    std::size_t i = firstSampleOfColumn(c, from, count);
    for (long long column = from; column <= to && i < count; ++column) {
        const std::size_t next = firstSampleOfColumn(c, column + 1, count);
        if (next <= i) continue;  // no sample in this column
        int least = 0, most = 0;
        columnRange(c, i, next - 1, least, most);
        if (i > 0) {
            const int before = valueAt(c, i - 1);
            least = std::min(least, before);
            most = std::max(most, before);
        }
        const int yA = yOfValue(least), yB = yOfValue(most);
        span(static_cast<int>(column) + shift.x, std::min(yA, yB), std::max(yA, yB));
        i = next;
    }
}

// The polyline through each column's first, lowest, highest and last
// sample, for pens that are not solid (a dotted pen's dots need a line) and
// for vector drawings.
void strokeColumnPolyline(wxDC& dc, const ChannelPlacement& c, int from, int to, int lastColumn,
                          const wxPoint& shift, std::vector<wxPoint>& scratch) {
    const std::size_t count = c.values->size();
    auto yOfValue = [&](int v) { return toPixel(c.yOf(v)) - 5 + shift.y; };
    // Pieces of 256 columns that start at fixed columns; each begins at the
    // last sample of the column before it.
    constexpr int kChunk = 256;
    for (long long chunk = from / kChunk * kChunk; chunk <= to; chunk += kChunk) {
        const long long end = std::min<long long>(chunk + kChunk - 1, lastColumn);
        scratch.clear();
        std::size_t i = firstSampleOfColumn(c, chunk, count);
        if (i > 0)
            scratch.emplace_back(toPixel(static_cast<double>(i - 1) * c.xScale) + shift.x,
                                 yOfValue(valueAt(c, i - 1)));
        for (long long column = chunk; column <= end && i < count; ++column) {
            const std::size_t next = firstSampleOfColumn(c, column + 1, count);
            if (next <= i) continue;  // no sample in this column
            int least = 0, most = 0;
            columnRange(c, i, next - 1, least, most);
            const int x = static_cast<int>(column) + shift.x;
            const int yA = yOfValue(least), yB = yOfValue(most);
            scratch.emplace_back(x, yOfValue(valueAt(c, i)));
            scratch.emplace_back(x, std::min(yA, yB));
            scratch.emplace_back(x, std::max(yA, yB));
            scratch.emplace_back(x, yOfValue(valueAt(c, next - 1)));
            i = next;
        }
        if (scratch.size() >= 2) dc.DrawLines(static_cast<int>(scratch.size()), scratch.data());
    }
}

// Whether `dc` draws onto pixels (a window, a bitmap, an image surface)
// rather than into a vector drawing (SVG, PDF, PostScript), where boxes
// standing for columns would show as steps once the drawing is enlarged.
bool drawsOnPixels(wxDC& dc) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc) return false;  // on this toolkit only the PostScript and SVG DCs have none
    if (gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return true;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!cr) return true;
    switch (cairo_surface_get_type(cairo_get_target(cr))) {
        case CAIRO_SURFACE_TYPE_PDF:
        case CAIRO_SURFACE_TYPE_PS:
        case CAIRO_SURFACE_TYPE_SVG:
        case CAIRO_SURFACE_TYPE_SCRIPT:
        case CAIRO_SURFACE_TYPE_RECORDING:
            return false;
        default:
            return true;
    }
}

void strokeColumns(wxDC& dc, const ChannelPlacement& c, int left, int right, const wxPoint& shift,
                   std::vector<wxPoint>& scratch) {
    const std::size_t count = c.values->size();
    const int lastColumn = toPixel(static_cast<double>(count - 1) * c.xScale);
    const int from = std::max(0, left - 1);
    const int to = std::min(lastColumn, right + 1);
    if (to < from) return;
    const wxPen pen = dc.GetPen();
    if (!pen.IsOk() || pen.GetStyle() == wxPENSTYLE_TRANSPARENT) return;
    if (pen.GetStyle() != wxPENSTYLE_SOLID || !drawsOnPixels(dc)) {
        strokeColumnPolyline(dc, c, from, to, lastColumn, shift, scratch);
        return;
    }
    // Each column as one filled box of the pen's width over the rows a
    // vertical stroke of that pen would cover: a box on whole pixels is far
    // cheaper to fill than a polyline of near full-height segments side by
    // side is to stroke. Boxes of neighbouring columns overlap for pens
    // wider than a pixel, so they are filled by the winding rule.
    const int width = std::max(1, pen.GetWidth());
    // A stroke of odd width from (x, top) to (x, bottom) covers the columns
    // x - width / 2 .. x + width / 2 and the rows top - width / 2 ..
    // bottom + width / 2 where the context moves it by half a pixel onto the
    // pixel centres (windows and bitmaps do); on a context that does not (a
    // bare cairo surface) it lies on pixel corners and lands one column
    // further left and one row higher. An even width lies on the corners
    // either way.
    const wxGraphicsContext* gc = dc.GetGraphicsContext();
    const int corner = (gc && !gc->OffsetEnabled() && width % 2 == 1) ? 1 : 0;
    const int before = width / 2 + corner;
    scratch.clear();
    forEachColumnSpan(c, from, to, shift, [&](int x, int top, int bottom) {
        const int x0 = x - before, y0 = top - before;
        const int x1 = x0 + width, y1 = bottom - before + width;
        scratch.emplace_back(x0, y0);
        scratch.emplace_back(x1, y0);
        scratch.emplace_back(x1, y1);
        scratch.emplace_back(x0, y1);
    });
    const int boxes = static_cast<int>(scratch.size() / 4);
    if (boxes == 0) return;
    const wxBrush brush = dc.GetBrush();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(pen.GetColour(), wxBRUSHSTYLE_SOLID));
    if (boxes == 1) {
        dc.DrawPolygon(4, scratch.data(), 0, 0, wxWINDING_RULE);
    } else {
        std::vector<int> corners(static_cast<std::size_t>(boxes), 4);
        dc.DrawPolyPolygon(boxes, corners.data(), scratch.data(), 0, 0, wxWINDING_RULE);
    }
    dc.SetBrush(brush);
    dc.SetPen(pen);
}

}  // namespace

double sampleY(const ChannelPlacement& c, std::size_t i) { return c.yOf(valueAt(c, i)); }

void strokeChannel(wxDC& dc, const ChannelPlacement& c, int left, int right, const wxPoint& shift,
                   std::vector<wxPoint>& scratch) {
    if (!c.values || c.values->size() < 2 || !(c.xScale > 0)) return;
    if (c.xScale >= 0.5)
        strokeSamples(dc, c, left, right, shift, scratch);
    else
        strokeColumns(dc, c, left, right, shift, scratch);
}

}  // namespace lumtraviews
