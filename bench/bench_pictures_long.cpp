// Frame cost of the trace pictures on a 10 M-sample read, drawn with no
// window and no display on a cairo image surface as large as the viewer's
// view (1260 x 300): the processed curves at the three zoom levels, the raw
// curves at their three levels (the whole read across the view at the
// first), and the strip with rising peaks and with peaks whose 16-bit
// positions wrapped. Also the cost of making the shared record's value
// indexes. Medians in milliseconds; the goal is under 16 ms a frame.
#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "formats/shownRead.h"
#include "views/stripPicture.h"
#include "views/tracePicture.h"

namespace {

using Clock = std::chrono::steady_clock;

double msOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double medianMs(const std::function<void()>& work, int runs) {
    std::vector<double> ms;
    work();  // warm-up
    for (int i = 0; i < runs; ++i) ms.push_back(msOf(work));
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Peaks every 12 samples, channel by channel, on a little noise; raw
// channels alike, dipping below zero.
std::shared_ptr<ShownRead> makeRead(int samples, bool wrappedPeaks) {
    auto r = std::make_shared<ShownRead>();
    for (auto& c : r->channels) c.resize(samples);
    for (auto& c : r->rawChannels) c.resize(samples);
    const char* letters = "GATC";
    for (int p = 6, k = 0; p < samples; p += 12, ++k) {
        r->peaks.push_back(wrappedPeaks ? p % 65536 : p);
        r->bases += letters[k % 4];
    }
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < 4; ++c) {
            const int nearest = (i / 12) * 12 + 6;
            const bool own = ((i / 12) % 4) == c;
            const double d = i - nearest;
            int v = 20 + static_cast<int>(15 * std::sin(i * 0.7 + c));
            if (own) v += static_cast<int>(1500 * std::exp(-d * d / 8.0));
            r->channels[c][i] = v;
            r->rawChannels[c][i] = v + 40;
            r->maxValue = std::max(r->maxValue, v);
        }
    r->samples = r->rawSamples = samples;
    r->rawMaxValue = r->maxValue;
    r->rawShift = 40;
    r->hasRaw = true;
    r->peakOrder = orderOfPeaks(r->peaks);
    return r;
}

struct Canvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1260, 340);
    cairo_t* cr = cairo_create(surface);
    wxGCDC* dc = new wxGCDC(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
    ~Canvas() {
        delete dc;
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

}  // namespace

int main() {
    wxInitializer toolkit;
    if (!toolkit.IsOk()) return 1;
    if (!wxTheColourDatabase) wxInitializeStockLists();
    const int runs = 21;
    const int samples = 10'000'000;
    std::printf("read of %d samples; medians of %d frames in ms, 1260 x 300 pixels\n", samples, runs);

    std::shared_ptr<ShownRead> rising;
    const double makeMs = msOf([&] { rising = makeRead(samples, false); });
    std::shared_ptr<ShownRead> wrapped = makeRead(samples, true);
    Canvas canvas;

    lumtraviews::TracePicture trace;
    const double indexMs = msOf([&] { trace.setRead(rising); });
    trace.setHeight(300);
    trace.setPens(wxPen(wxColour("black")), wxPen(wxColour("green")), wxPen(wxColour("red")),
                  wxPen(wxColour("blue")));
    std::printf("synthetic read made in %.0f ms; value indexes of the four channels built in %.1f ms\n",
                makeMs, indexMs);
    for (int level : {1, 2, 3}) {
        const int multiplier = level == 3 ? 4 : level;
        trace.setScale(multiplier * 0.5);
        const wxRect middle(trace.lastSampleX() / 2, 0, 1260, 300);
        std::printf("processed level %d (%.1f px/sample): %8.3f\n", level, multiplier * 0.5,
                    medianMs([&] { trace.draw(*canvas.dc, middle, wxPoint(0, 40)); }, runs));
    }

    lumtraviews::RawPicture raw;
    raw.setRead(rising);
    raw.setHeight(300);
    const float fak = 295.0f / (rising->rawMaxValue + rising->rawShift);
    raw.setFit(fak, rising->rawMaxValue * fak + 5);
    for (int level : {1, 2, 3}) {
        const int multiplier = level == 1 ? 1 : level == 2 ? 4 : 8;
        const double scale = multiplier / (static_cast<double>(samples - 1) / 1260);
        raw.setScale(scale);
        const wxRect area(level == 1 ? 0 : raw.lastSampleX() / 2, 0, 1260, 300);
        std::printf("raw level %d (%.5f px/sample): %8.3f\n", level, scale,
                    medianMs([&] { raw.draw(*canvas.dc, area, wxPoint(0, 40)); }, runs));
    }

    for (const auto& [name, read] : {std::pair<const char*, std::shared_ptr<ShownRead>>{"rising", rising},
                                     {"wrapped", wrapped}}) {
        lumtraviews::StripPicture strip(lumtraviews::StripPicture::Role::Bases);
        strip.setRead(read, false);
        strip.setShown(true, true);
        for (int level : {1, 3}) {
            const int multiplier = level == 3 ? 4 : level;
            strip.setScale(multiplier * 0.5, multiplier);
            const wxRect middle(static_cast<int>(samples * multiplier * 0.25), 0, 1260, 40);
            std::printf("strip, %-7s peaks, level %d: %8.3f\n", name, level,
                        medianMs([&] { strip.draw(*canvas.dc, middle, wxPoint(0, 0)); }, runs));
        }
    }
    // A damaged file: 10 M bases whose 16-bit peak positions wrapped, over a
    // read of 1 M samples: ten bases to a sample wherever one looks.
    {
        auto piled = makeRead(1'000'000, false);
        piled->peaks.clear();
        piled->bases.clear();
        for (int k = 0; k < 10'000'000; ++k) {
            piled->peaks.push_back(static_cast<int>((static_cast<long long>(k) * 7) % 65536 * 15 % 1'000'000));
            piled->bases += "GATC"[k % 4];
        }
        const double orderMs = msOf([&] { piled->peakOrder = orderOfPeaks(piled->peaks); });
        lumtraviews::StripPicture strip(lumtraviews::StripPicture::Role::Bases);
        strip.setRead(piled, false);
        strip.setShown(true, true);
        std::printf("10 M bases piled on 1 M samples: ordered in %.0f ms\n", orderMs);
        for (int level : {1, 2, 3}) {
            const int multiplier = level == 3 ? 4 : level;
            strip.setScale(multiplier * 0.5, multiplier);
            const wxRect middle(static_cast<int>(500'000 * multiplier * 0.5), 0, 1260, 40);
            std::printf("strip, piled peaks, level %d: %8.3f\n", level,
                        medianMs([&] { strip.draw(*canvas.dc, middle, wxPoint(0, 0)); }, runs));
        }
    }
    return 0;
}
