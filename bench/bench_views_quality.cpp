// Cost of the quality bars: the chromatogram page of the real 3730.ab1 at
// zoom level 3, scrolled to the middle of the read, painted with the bars
// on and off, side by side in one run (the two alternate, so drift hits
// both alike). Prints the medians in milliseconds and their ratio, for the
// strip alone and for the strip and the curves together.
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zstream.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "formats/quality.h"
#include "formats/read.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

namespace {

// Measures paint time in one straight pass through main, with no event loop: wx is started by
// hand, the trace is unpacked and loaded, and its samples, peaks and bases are handed to two live
// windows. Those windows are then scrolled and drawn into off-screen bitmaps under a steady clock.
// The strip's traceX ties the steps together: it is set after the scroll, and the paint area, the
// bitmap origin and the count of visible bases are all taken from it.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The real trace, unpacked from the Biopython test data into the build folder.
std::string realTrace(const char* name) {
    // A copy already in the build folder is reused without unpacking. An empty result means that
    // the packed file is absent or the output could not be closed; main stops on it.
    const wxString gz = wxString("/usr/share/doc/python-biopython-doc/Tests/Abi/") + name + ".gz";
    const wxString out = wxString(LUMTRA_BINARY_DIR) + "/bench/" + name;
    if (wxFileExists(out)) return std::string(out.fn_str());
    if (!wxFileExists(gz)) return "";
    {
        wxFileInputStream file(gz);
        wxZlibInputStream unzip(file, wxZLIB_GZIP);
        wxFileOutputStream target(out);
        unzip.Read(target);
        if (!target.Close()) return "";
    }
    return std::string(out.fn_str());
}

// No main loop runs, so pending show, scroll and delete events are handled only when this is
// called.
void pump() {
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(1);
    }
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. The vector must not be empty;
// with 201 values, index 100 is the exact middle.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const std::string path = realTrace("3730.ab1");
    // The keyword class keeps this name a type even where the system's read() function is
    // declared.
    class read container;
    if (path.empty() || container.transformFile(path.c_str()) == 0 || !container.isAbi) {
        std::fprintf(stderr, "3730.ab1 not found (Debian package python-biopython-doc)\n");
        return 1;
    }
    const Read& r = container.calcRead;
    const int n = static_cast<int>(r.samples);
    std::vector<wxPoint> ch[4];
    // The order G, A, T, C fixes the meaning of ch[0] to ch[3], which setPointArray receives in
    // the same order.
    const Array<uint_2>* channels[4] = {&r.sample_G, &r.sample_A, &r.sample_T, &r.sample_C};
    for (int c = 0; c < 4; ++c) {
        ch[c].resize(n);
        for (int i = 0; i < n; ++i) ch[c][i] = wxPoint(i, (*channels[c])[i]);
    }
    std::vector<int> peaks(r.bases);
    for (std::size_t i = 0; i < r.bases; ++i) peaks[i] = static_cast<int>(r.peak_Index[i]);
    // The explicit length means no terminating zero is needed, and ISO 8859-1 turns each byte into
    // one character, so letters and peaks keep the same indexes.
    const wxString bases(reinterpret_cast<const char*>(r.base.data()), wxConvISO8859_1, r.bases);

    // The chromatogram page's two windows at the size of a full-width view.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1270, 330));
    ownBasesWindow* strip = new ownBasesWindow(false, true, frame, 1064, wxPoint(0, 0),
                                               wxSize(1260, 40), wxHSCROLL | wxNO_BORDER);
    ownTracesWindow* traces = new ownTracesWindow(frame, 1062, wxPoint(0, 70), wxSize(1260, 200),
                                                  wxHSCROLL | wxCLIP_CHILDREN | wxNO_BORDER);
    strip->setColours("black", "green", "red", "blue", "light grey");
    strip->SetBackgroundColour(*wxWHITE);
    traces->setPens("black", "green", "red", "blue", "light grey");
    frame->Show();
    pump();
    traces->setPointArray(ch[0].data(), ch[1].data(), ch[2].data(), ch[3].data(), n, r.maxSampleVal,
                          static_cast<int>(peaks.size()), peaks.data(), 0);
    strip->setBaseArray(bases, static_cast<int>(peaks.size()), peaks.data(), n);
    strip->setQualities(baseQualities(r));
    traces->setBaseWindow(strip);
    traces->scaleTrace(3, 4);
    // The farthest scroll position: a virtual width of 30000 and a client width of 1260 give
    // 28740, so the view starts at 14370. A trace narrower than the window gives a negative range,
    // which is clamped to 0.
    const int range = traces->GetVirtualSize().x - traces->GetClientSize().x;
    traces->Scroll(std::max(0, range / 2), 0);
    strip->setTraceX(traces->GetViewStart().x);
    pump();

    const wxRect viewArea = traces->visibleArea();
    const int stripWidth = strip->GetClientSize().x;
    // Evaluated again after each showQuality, so the painted height follows the strip's current
    // client height.
    auto stripArea = [&] { return wxRect(strip->traceX, 0, stripWidth, strip->GetClientSize().y); };
    wxBitmap stripBitmap(stripWidth, 40 + ownBasesWindow::qualityBand, 24);
    wxBitmap viewBitmap(viewArea.width, viewArea.height, 24);
    wxMemoryDC stripDc(stripBitmap), viewDc(viewBitmap);
    // Shifts the drawing so that the first visible pixel lands in bitmap column 0: with traceX at
    // 14370, x = 14400 is drawn in column 30.
    stripDc.SetDeviceOrigin(-strip->traceX, 0);
    viewDc.SetDeviceOrigin(-viewArea.x, -viewArea.y);

    const int runs = 201;
    std::vector<double> stripMs[2], pageMs[2];
    // One pass more than is counted; pass 0 is dropped, leaving 201 samples for each state.
    for (int run = 0; run < runs + 1; ++run) {
        for (int on = 0; on < 2; ++on) {
            // Switching the bars and computing the area stay outside the timed span.
            strip->showQuality(on == 1);
            const wxRect area = stripArea();
            auto t0 = std::chrono::steady_clock::now();
            strip->draw(stripDc, area);
            const double stripTime = since(t0);
            t0 = std::chrono::steady_clock::now();
            traces->draw(viewDc, viewArea);
            const double viewTime = since(t0);
            if (run == 0) continue;  // warm-up
            stripMs[on].push_back(stripTime);
            // The curves are painted anew for both states, so this sum dilutes the strip's own
            // ratio.
            pageMs[on].push_back(stripTime + viewTime);
        }
    }
    // The DCs are locals that outlive wxEntryCleanup, so they let go of their bitmaps while the
    // toolkit is still running.
    stripDc.SelectObject(wxNullBitmap);
    viewDc.SelectObject(wxNullBitmap);

    int visibleBases = 0;
    // Each comparison adds 0 or 1; the right edge is exclusive.
    for (double x : strip->positions)
        visibleBases += x >= strip->traceX && x < strip->traceX + stripWidth;
    std::printf("3730.ab1, level 3 (%.2f pixels per sample), view 1260 pixels, %d bases in view,"
                " median of %d paints\n",
                traces->scalaTest, visibleBases, runs);
    std::printf("%-28s %10s %10s %8s\n", "", "bars off", "bars on", "on/off");
    std::printf("%-28s %8.3f ms %8.3f ms %8.2fx\n", "base strip", median(stripMs[0]),
                median(stripMs[1]), median(stripMs[1]) / median(stripMs[0]));
    std::printf("%-28s %8.3f ms %8.3f ms %8.2fx\n", "strip and curves (the page)", median(pageMs[0]),
                median(pageMs[1]), median(pageMs[1]) / median(pageMs[0]));
    // Destroy only queues a top-level window for deletion, so events are pumped once more before
    // the toolkit is shut down.
    frame->Destroy();
    pump();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
