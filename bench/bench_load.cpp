// Loads each real trace 1000 times in one process and prints the median
// time of one load (read::transformFile), of one SCF version 2 write, and of
// merely reading the file's bytes into memory. The goal is a load of at most
// three times that read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/read.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 1000;
constexpr int kWarmup = 20;
const char* const kRealDir = LUMTRA_REAL_TRACE_DIR;

using Clock = std::chrono::steady_clock;

double medianMicros(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

template <typename F>
double medianOf(F&& step) {
    for (int i = 0; i < kWarmup; ++i) step();
    std::vector<double> times;
    times.reserve(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        const auto t0 = Clock::now();
        step();
        const auto t1 = Clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return medianMicros(std::move(times));
}

// The plain read the load is compared with: open, one read of the whole
// file into a fresh buffer, close.
std::size_t readBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return got;
}

std::string unpack(const std::string& name, const fs::path& dir) {
    const std::string source = std::string(kRealDir) + "/" + name + ".gz";
    const std::string target = (dir / name).string();
    if (!fs::exists(source)) return "";
    const std::string command = "gzip -dc '" + source + "' > '" + target + "'";
    if (std::system(command.c_str()) != 0) return "";
    return target;
}

}  // namespace

int main() {
    const fs::path dir = fs::path(LUMTRA_BINARY_DIR) / "bench-data";
    fs::create_directories(dir);
    std::printf("%d rounds per figure, median microseconds\n", kRounds);
    std::printf("%-10s %8s %10s %10s %10s %10s %6s\n", "file", "bytes", "read", "load",
                "load/read", "scf write", "goal");
    int failures = 0;
    for (const char* name : {"310.ab1", "3100.ab1", "3730.ab1"}) {
        const std::string path = unpack(name, dir);
        if (path.empty()) {
            std::printf("%-10s missing (package python-biopython-doc)\n", name);
            ++failures;
            continue;
        }
        const std::string out = (dir / (std::string(name) + ".out.scf")).string();
        class read container;  // reused like the viewer's, so later loads re-allocate
        if (container.transformFile(path.c_str()) != 1 || !container.isAbi) {
            std::printf("%-10s not loaded\n", name);
            ++failures;
            continue;
        }
        std::size_t sink = 0;
        const double readUs = medianOf([&] { sink += readBytes(path); });
        const double loadUs = medianOf([&] { sink += container.transformFile(path.c_str()); });
        const double writeUs = medianOf([&] { sink += container.writeFile(2, out.c_str()); });
        const double ratio = loadUs / readUs;
        std::printf("%-10s %8zu %10.1f %10.1f %10.2f %10.1f %6s\n", name,
                    static_cast<std::size_t>(fs::file_size(path)), readUs, loadUs, ratio, writeUs,
                    ratio <= 3.0 ? "met" : "MISSED");
        if (sink == 0) std::printf("(nothing was read)\n");
        fs::remove(out);
    }
    return failures ? 1 : 0;
}
