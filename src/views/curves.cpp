#include "views/curves.h"

#include <algorithm>
#include <cmath>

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

void MinMaxIndex::range(std::size_t from, std::size_t to, int& least, int& most) const {
    const ShownSamples& v = *signal;
    least = most = v[from];
    std::size_t i = from;
    while (i <= to) {
        // The largest aligned block starting at i that ends within `to`.
        int level = -1;
        for (int k = 0; k < static_cast<int>(levels.size()); ++k) {
            const std::size_t size = kFirstBlock << k;
            if (i % size != 0 || i + size - 1 > to || (i / size) >= levels[k].size()) break;
            level = k;
        }
        if (level < 0) {
            least = std::min<int>(least, v[i]);
            most = std::max<int>(most, v[i]);
            ++i;
            continue;
        }
        const std::size_t size = kFirstBlock << level;
        const auto& block = levels[level][i / size];
        least = std::min(least, block.first);
        most = std::max(most, block.second);
        i += size;
    }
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

void strokeColumns(wxDC& dc, const ChannelPlacement& c, int left, int right, const wxPoint& shift,
                   std::vector<wxPoint>& scratch) {
    const std::size_t count = c.values->size();
    const int lastColumn = toPixel(static_cast<double>(count - 1) * c.xScale);
    const int from = std::max(0, left - 1);
    const int to = std::min(lastColumn, right + 1);
    if (to < from) return;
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
            const int yFirst = yOfValue(valueAt(c, i));
            const int yLast = yOfValue(valueAt(c, next - 1));
            const int yA = yOfValue(least), yB = yOfValue(most);
            scratch.emplace_back(x, yFirst);
            scratch.emplace_back(x, std::min(yA, yB));
            scratch.emplace_back(x, std::max(yA, yB));
            scratch.emplace_back(x, yLast);
            i = next;
        }
        if (scratch.size() >= 2) dc.DrawLines(static_cast<int>(scratch.size()), scratch.data());
    }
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
