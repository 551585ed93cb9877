// Paint cost of the processed and the raw trace view for a long (16 000
// samples) and a short (1 000 samples) read at each zoom level, measured in
// one run. Prints medians in milliseconds and the long/short ratio; the cost
// should follow what is visible, not the read's length. Then the processed
// view and its strip drawn with the read analysis shown (shading outside a
// clear range that ends in view, every third base mixed with its second
// letter row) against the same without it: at most 1.2 times.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "analysis/readAnalysis.h"
#include "views/ownBasesWindow.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownTracesWindow.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

struct BenchRead {
    std::vector<wxPoint> ch[4];
    std::vector<int> peaks;
    wxString bases;
    int maxValue = 0;
};

// Peaks every 12 samples, channel by channel, on a little noise.
BenchRead makeRead(int samples) {
    BenchRead r;
    for (auto& c : r.ch) c.assign(samples, wxPoint());
    const char* letters = "GATC";
    for (int p = 6, k = 0; p < samples; p += 12, ++k) {
        r.peaks.push_back(p);
        r.bases += letters[k % 4];
    }
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < 4; ++c) {
            const int nearest = (i / 12) * 12 + 6;
            const bool own = ((i / 12) % 4) == c;
            const double d = i - nearest;
            int v = 20 + static_cast<int>(15 * std::sin(i * 0.7 + c));
            if (own) v += static_cast<int>(1500 * std::exp(-d * d / 8.0));
            r.ch[c][i] = wxPoint(i, v);
            r.maxValue = std::max(r.maxValue, v);
        }
    return r;
}

double medianMs(const std::function<void()>& work, int runs) {
    std::vector<double> ms;
    work();  // warm-up
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                         .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void pump() {
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(1);
    }
}

struct Views {
    wxFrame* frame;
    ownBasesWindow* strip;
    ownTracesWindow* traces;
    ownBasesWindow* ruler;
    ownRawTracesWindow* raw;
};

Views makeViews() {
    Views v;
    v.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1270, 500));
    v.strip = new ownBasesWindow(false, true, v.frame, 1064, wxPoint(0, 0), wxSize(1260, 40),
                                 wxHSCROLL | wxNO_BORDER);
    v.traces = new ownTracesWindow(v.frame, 1062, wxPoint(0, 40), wxSize(1260, 200),
                                   wxHSCROLL | wxCLIP_CHILDREN | wxNO_BORDER);
    v.ruler = new ownBasesWindow(true, false, v.frame, 1063, wxPoint(0, 250), wxSize(1260, 20),
                                 wxHSCROLL | wxNO_BORDER);
    v.raw = new ownRawTracesWindow(
        v.frame, 1061, wxPoint(0, 270), wxSize(1260, 190),
        wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB | wxCLIP_CHILDREN | wxNO_BORDER);
    v.strip->setColours("black", "green", "red", "blue", "light grey");
    v.traces->setPens("black", "green", "red", "blue", "light grey");
    v.raw->setPens("black", "green", "red", "blue", "light grey");
    v.frame->Show();
    pump();
    return v;
}

void load(Views& v, BenchRead& r) {
    const int n = static_cast<int>(r.ch[0].size());
    const int nb = static_cast<int>(r.peaks.size());
    v.raw->setPointArray(r.ch[0].data(), r.ch[1].data(), r.ch[2].data(), r.ch[3].data(), n,
                         r.maxValue, nb, r.peaks.data(), 0);
    v.ruler->setBaseArray(r.bases, nb, r.peaks.data(), n);
    v.raw->setBaseWindow(v.ruler);
    v.raw->scaleTrace(1, 7);
    v.traces->setPointArray(r.ch[0].data(), r.ch[1].data(), r.ch[2].data(), r.ch[3].data(), n,
                            r.maxValue, nb, r.peaks.data(), 0);
    v.strip->setBaseArray(r.bases, nb, r.peaks.data(), n);
    v.traces->setBaseWindow(v.strip);
    v.traces->scaleTrace(2, 4);
    pump();
}

// Scrolls to the middle of the range, as a user reading the trace would be.
void toMiddle(wxScrolledWindow* w) {
    const int range = w->GetVirtualSize().x - w->GetClientSize().x;
    w->Scroll(std::max(0, range / 2), 0);
}

// One repaint of the visible client area into an off-screen picture, the
// work the view's paint path does.
double drawVisible(wxScrolledWindow* w, const std::function<void(wxDC&, const wxRect&)>& draw,
                   int runs) {
    const wxSize cs = w->GetClientSize();
    const wxPoint start = w->GetViewStart();
    wxBitmap bmp(cs.x, cs.y, 24);
    wxMemoryDC dc(bmp);
    dc.SetDeviceOrigin(-start.x, -start.y);
    const wxRect visible(start, cs);
    const double ms = medianMs(
        [&] {
            dc.SetClippingRegion(visible);
            draw(dc, visible);
            dc.DestroyClippingRegion();
        },
        runs);
    dc.SelectObject(wxNullBitmap);
    return ms;
}

// A real window repaint (expose, paint handler, copy to the screen).
double repaint(wxWindow* w, int runs) {
    return medianMs(
        [&] {
            w->Refresh(false);
            w->Update();
        },
        runs);
}

// Samples whose x lies in the visible stretch of the view.
int visibleSamples(wxScrolledWindow* w, const std::vector<RealPoint>& points) {
    const double left = w->GetViewStart().x;
    const double right = left + w->GetClientSize().x;
    return static_cast<int>(std::count_if(points.begin(), points.end(), [&](const RealPoint& p) {
        return p.x >= left && p.x < right;
    }));
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const int runs = 41;
    BenchRead longRead = makeRead(16000);
    BenchRead shortRead = makeRead(1000);
    Views v = makeViews();

    struct Row {
        double drawLong, drawShort, paintLong, paintShort;
        int visLong, visShort;
    };
    auto measureTraces = [&](BenchRead& r, int level, double& draw, double& paint, int& vis) {
        load(v, r);
        v.traces->scaleTrace(level, 4);
        toMiddle(v.traces);
        pump();
        vis = visibleSamples(v.traces, v.traces->pointsToPaintG);
        draw = drawVisible(
            v.traces, [&](wxDC& dc, const wxRect& area) { v.traces->draw(dc, area); }, runs);
        paint = repaint(v.traces, runs);
    };
    auto measureRaw = [&](BenchRead& r, int level, double& draw, double& paint, double& unclipped,
                          int& vis) {
        load(v, r);
        v.raw->scaleTrace(level, 7);
        toMiddle(v.raw);
        pump();
        vis = visibleSamples(v.raw, v.raw->pointsToPaintG);
        draw = drawVisible(
            v.raw, [&](wxDC& dc, const wxRect& area) { v.raw->draw(dc, area); }, runs);
        // Reference: every segment of the read, left to the DC's clipping
        // (an area wider than any curve here, within cairo's coordinates).
        unclipped = drawVisible(
            v.raw,
            [&](wxDC& dc, const wxRect& area) {
                v.raw->draw(dc, wxRect(0, area.y, 1 << 20, area.height));
            },
            runs);
        paint = repaint(v.raw, runs);
    };

    std::printf("medians of %d runs in ms; vis = samples in view; us/s = microseconds per "
                "visible sample\n", runs);
    std::printf("%-9s %-5s %9s %9s %6s  %9s %9s %6s  %6s %6s  %6s %6s  %s\n", "view", "level",
                "draw 16k", "draw 1k", "ratio", "paint 16k", "paint 1k", "ratio", "vis16k",
                "vis1k", "us/s16", "us/s1", "every segment drawn 16k / 1k");
    const auto row = [](const char* name, int level, const Row& t) {
        std::printf("%-9s %-5d %9.3f %9.3f %6.2f  %9.3f %9.3f %6.2f  %6d %6d  %6.3f %6.3f", name,
                    level, t.drawLong, t.drawShort, t.drawLong / t.drawShort, t.paintLong,
                    t.paintShort, t.paintLong / t.paintShort, t.visLong, t.visShort,
                    1000.0 * t.drawLong / std::max(1, t.visLong),
                    1000.0 * t.drawShort / std::max(1, t.visShort));
    };
    for (int level : {1, 2, 3}) {
        Row t{};
        measureTraces(longRead, level, t.drawLong, t.paintLong, t.visLong);
        measureTraces(shortRead, level, t.drawShort, t.paintShort, t.visShort);
        row("processed", level, t);
        std::printf("\n");
    }
    for (int level : {1, 2, 3}) {
        Row t{};
        double allLong = 0, allShort = 0;
        measureRaw(longRead, level, t.drawLong, t.paintLong, allLong, t.visLong);
        measureRaw(shortRead, level, t.drawShort, t.paintShort, allShort, t.visShort);
        row("raw", level, t);
        std::printf("  %.3f / %.3f\n", allLong, allShort);
    }
    // The analysis shown: strip and curves of the view in the middle of the
    // long read, the clear range ending a third into the view.
    std::printf("\nread analysis shown (strip + processed view, long read, medians in ms);\n"
                "mixed: one base in N (3100.ab1 has one in 7 at ratio 0.25)\n");
    std::printf("%-5s %-7s %9s %9s %6s  %s\n", "level", "mixed", "without", "with", "ratio", "goal <= 1.20");
    for (int every : {3, 7})
    for (int level : {1, 2, 3}) {
        load(v, longRead);
        v.traces->scaleTrace(level, 4);
        toMiddle(v.traces);
        pump();
        const int count = static_cast<int>(longRead.peaks.size());
        std::vector<char> secondaries(count, 0);
        for (int i = 0; i < count; i += every) secondaries[i] = "AGCT"[i % 4];
        const double middleSample =
            (v.traces->GetViewStart().x + v.traces->GetClientSize().x / 3.0) / v.traces->scalaTest;
        int lastClear = 1;
        while (lastClear < count && longRead.peaks[lastClear - 1] < middleSample) ++lastClear;
        const analysis::ClearSamples clear = analysis::clearSamples(
            longRead.peaks, analysis::ClearRange{1, lastClear}, static_cast<int>(longRead.ch[0].size()));
        auto both = [&](wxDC& dc, const wxRect& area) {
            v.traces->draw(dc, area);
            v.strip->draw(dc, wxRect(area.x, 0, area.width, v.strip->GetClientSize().y));
        };
        v.strip->setMixedLetters(secondaries);
        // Without and with, in turns, so that a change of the machine's load
        // falls on both alike.
        auto shown = [&](bool on) {
            v.strip->showMixed(on);
            v.strip->setClearShading(on, clear);
            v.traces->setClearShading(on, clear);
        };
        std::vector<double> withoutRuns, withRuns;
        for (int run = 0; run < runs; ++run)
            for (bool on : {false, true}) {
                shown(on);
                (on ? withRuns : withoutRuns).push_back(drawVisible(v.traces, both, 1));
            }
        shown(false);
        std::sort(withoutRuns.begin(), withoutRuns.end());
        std::sort(withRuns.begin(), withRuns.end());
        const double without = withoutRuns[withoutRuns.size() / 2];
        const double with = withRuns[withRuns.size() / 2];
        std::printf("%-5d 1 in %-2d %9.3f %9.3f %6.2f  %s\n", level, every, without, with, with / without,
                    with <= 1.2 * without ? "met" : "MISSED");
    }

    std::printf("processed view %d x %d, raw view %d x %d\n", v.traces->GetClientSize().x,
                v.traces->GetClientSize().y, v.raw->GetClientSize().x,
                v.raw->GetClientSize().y);
    v.frame->Destroy();
    pump();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
