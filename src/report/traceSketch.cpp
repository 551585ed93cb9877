#include "report/traceSketch.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "report/runReport.h"

namespace report {

namespace {

constexpr int kPixelsPerBase = 4;
constexpr int kLetterRow = 11;   // height of the letter row at the top
constexpr int kCurveHeight = 48;
constexpr const char* kChannelColours[4] = {"#000", "#008000", "#f00", "#00f"};  // G A T C
constexpr const char* kOtherColour = "#d3d3d3";                                  // N and others

int channelOfLetter(char letter) {
    switch (letter) {
    case 'G': case 'g': return 0;
    case 'A': case 'a': return 1;
    case 'T': case 't': return 2;
    case 'C': case 'c': return 3;
    default: return 4;
    }
}

// Appends a whole number in decimal (a picture has thousands of them).
void appendNumber(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

std::string traceSketchSvg(const SketchRead& read, std::size_t first, std::size_t count) {
    std::size_t samples = read.channels[0].size();
    for (const auto& channel : read.channels) samples = std::min(samples, channel.size());
    const std::size_t bases = std::min(read.bases.size(), read.peaks.size());
    if (samples == 0 || first >= bases || count == 0) return "";
    const std::size_t last = first + std::min(count, bases - first) - 1;
    const auto peakOf = [&](std::size_t base) {
        return std::clamp<long>(read.peaks[base], 0, static_cast<long>(samples) - 1);
    };

    // The samples shown: peaks of a damaged file need not rise, so the
    // stretch runs over the least and the largest peak of its bases.
    long low = peakOf(first), high = low;
    for (std::size_t b = first; b <= last; ++b) {
        low = std::min(low, peakOf(b));
        high = std::max(high, peakOf(b));
    }
    const long from = first > 0 ? std::min(low, (peakOf(first - 1) + peakOf(first)) / 2) : 0;
    const long to = last + 1 < bases ? std::max(high, (peakOf(last) + peakOf(last + 1)) / 2)
                                     : static_cast<long>(samples) - 1;
    const long span = std::max(1L, to - from + 1);
    const int width = static_cast<int>((last - first + 1) * kPixelsPerBase);
    const int height = kLetterRow + kCurveHeight;

    // Each pixel column shows the largest value of its samples, so no peak
    // is lost however many samples fall into one column.
    int most = 1;
    for (const auto& channel : read.channels)
        for (long s = from; s <= to; ++s) most = std::max(most, channel[static_cast<std::size_t>(s)]);
    const auto columnOf = [&](long sample) {
        return static_cast<int>((sample - from) * width / span);
    };

    std::string svg;
    svg.reserve(static_cast<std::size_t>(width) * 24 + 1024);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"0 0 %d %d\">",
                  width, height, width, height);
    svg += buffer;
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
    for (std::size_t c = 0; c < 4; ++c) {
        const std::vector<int>& channel = read.channels[c];
        // The largest value of each pixel column.
        std::vector<std::pair<int, int>> points;  // column, value
        for (long s = from; s <= to; ++s) {
            const int x = columnOf(s);
            const int value = std::max(0, channel[static_cast<std::size_t>(s)]);
            if (points.empty() || points.back().first != x) points.emplace_back(x, value);
            else points.back().second = std::max(points.back().second, value);
        }
        // A path of the columns' points: "M x,y" then relative "l dx,dy"
        // steps, a few bytes each.
        svg += std::string("<path fill=\"none\" stroke-width=\"1\" stroke=\"") + kChannelColours[c] +
               "\" d=\"";
        int lastX = 0, lastY = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int x = points[i].first;
            const int y = height - 1 - static_cast<int>(static_cast<long>(points[i].second) *
                                                         (kCurveHeight - 1) / most);
            if (i == 0) {
                svg += 'M';
                appendNumber(svg, x);
                svg += ',';
                appendNumber(svg, y);
                svg += 'l';
            } else {
                if (i > 1) svg += ' ';
                appendNumber(svg, x - lastX);
                svg += ',';
                appendNumber(svg, y - lastY);
            }
            lastX = x;
            lastY = y;
        }
        if (points.size() == 1) svg += "0,0";
        svg += "\"/>";
    }

    // One text element per colour, each letter placed above its peak.
    for (int colour = 0; colour < 5; ++colour) {
        std::string xs, letters;
        for (std::size_t b = first; b <= last; ++b) {
            const char letter = read.bases[b];
            if (channelOfLetter(letter) != colour) continue;
            const std::string shown = escapeHtml(displayText(std::string(1, letter)));
            if (shown.empty() || shown == " ") continue;
            if (!xs.empty()) xs += ' ';
            appendNumber(xs, columnOf(peakOf(b)));
            letters += shown;
        }
        if (letters.empty()) continue;
        svg += std::string("<text font-family=\"monospace\" font-size=\"7\" text-anchor=\"middle\" y=\"8\" "
                           "fill=\"") +
               (colour < 4 ? kChannelColours[colour] : kOtherColour) + "\" x=\"" + xs + "\">" + letters +
               "</text>";
    }
    svg += "</svg>";
    return svg;
}

}  // namespace report
