// Memory the viewer takes for a loaded trace of 1 M samples: the peak of
// the process's resident size during the load (the load runs twice for an
// ABIF file) less its size with the window shown and no trace, per sample.
// The trace file is written by a child process first, so that building it
// does not count. Also the shown record's own share, and (in another child)
// the container's and the record's on their own.
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/read.h"
#include "formats/shownRead.h"
#include "frame/QuorbelFrame.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A field of /proc/self/status in kB (VmRSS, VmHWM).
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line[n] == ':') return std::stol(line.substr(n + 1));
    return -1;
}

// Resets the peak to the present size (Linux 4.0 and later).
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::size_t bytesOfRecord(const ShownRead& r) {
    std::size_t bytes = 0;
    for (const auto& c : r.channels) bytes += c.capacity() * sizeof(c[0]);
    for (const auto& c : r.rawChannels) bytes += c.capacity() * sizeof(c[0]);
    bytes += r.rawSizeStandard.capacity() * sizeof(r.rawSizeStandard[0]);
    bytes += (r.peaks.capacity() + r.peakOrder.capacity() + r.qualities.capacity() + r.rawPeaks.capacity() +
              r.rawPeakOrder.capacity()) * sizeof(int);
    return bytes + r.bases.capacity() + r.rawBases.capacity();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    const int samples = 1'000'000;
    const std::string path = std::string(LUMTRA_BINARY_DIR) + "/bench-data-memory.ab1";
    const pid_t child = fork();
    if (child == 0) {
        // A peak every 12 samples in the channel of its base; raw data alike,
        // dipping below zero. The 16-bit peak positions wrap, as in files
        // this long.
        std::string sequence;
        std::vector<int> peaks;
        std::vector<int> channels[4];
        for (auto& c : channels) c.assign(samples, 20);
        for (int p = 6, k = 0; p < samples; p += 12, ++k) {
            sequence += "GATC"[k % 4];
            peaks.push_back(p % 65536);
            for (int d = -5; d <= 5; ++d)
                if (p + d < samples) channels[k % 4][p + d] = 1500 - 250 * (d < 0 ? -d : d);
        }
        fixtures::AbifBuilder b;
        for (int c = 0; c < 4; ++c) {
            b.shorts("DATA", 9 + c, channels[c]);
            for (int& v : channels[c]) v -= 40;
            b.shorts("DATA", 1 + c, channels[c]);
        }
        b.filterWheel("GATC");
        b.chars("PBAS", 1, sequence);
        b.chars("PBAS", 2, sequence);
        b.shorts("PLOC", 1, peaks);
        b.shorts("PLOC", 2, peaks);
        _exit(b.write(path) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_viewer_memory: cannot write %s\n", path.c_str());
        return 1;
    }
    // The parts on their own, in a child process so that the heap they
    // leave behind does not serve the viewer's load below: the container
    // with the file read, then the shown record made from it.
    const pid_t partsChild = fork();
    if (partsChild == 0) {
        const long base = statusKb("VmRSS");
        auto container = std::make_unique<class read>();
        container->transformFile(path.c_str());
        const long withFile = statusKb("VmRSS");
        const ShownRead shown = shownReadOf(*container);
        const long withRecord = statusKb("VmRSS");
        std::printf("parts: the container holding the file %.1f, the shown record %.1f bytes per sample\n",
                    1024.0 * (withFile - base) / samples, 1024.0 * (withRecord - withFile) / samples);
        std::fflush(stdout);
        _exit(0);
    }
    waitpid(partsChild, &status, 0);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "bench_viewer_memory: cannot start wx (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    auto* frame = new QuorbelFrame(nullptr);
    frame->Show();
    for (int i = 0; i < 20; ++i) wxYield();

    const long before = statusKb("VmRSS");
    resetPeak();
    frame->LoadFileIntoRead(path);
    for (int i = 0; i < 20; ++i) wxYield();
    const long peak = statusKb("VmHWM");
    const long after = statusKb("VmRSS");
    const double perSample = 1024.0 * (peak - before) / samples;
    std::printf("trace of %d samples (%ld bases); resident before load %ld kB, peak during load %ld kB, "
                "after %ld kB\n", samples, static_cast<long>(frame->shownRead ? frame->shownRead->baseCount() : 0),
                before, peak, after);
    std::printf("peak growth %.1f bytes per sample, lasting growth %.1f bytes per sample\n", perSample,
                1024.0 * (after - before) / samples);
    if (frame->shownRead)
        std::printf("the shown record shared by the views: %.1f bytes per sample\n",
                    static_cast<double>(bytesOfRecord(*frame->shownRead)) / samples);
    frame->Destroy();
    for (int i = 0; i < 5; ++i) wxYield();
    std::remove(path.c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
