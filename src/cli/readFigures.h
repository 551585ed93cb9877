// The figures of one read that the run report shows, worked out from the
// loaded container (no wx).
#pragma once

#include <array>
#include <string>
#include <vector>

class read;

struct ReadFigures {
    int baseCount = 0;
    int qv20 = 0;                  // bases of quality 20 or more
    double traceScore = 0.0;       // mean quality inside the clear range
    int contiguousReadLength = 0;  // longest run of bases of centred mean quality 20+
    int clearStart = 0;            // 1-based, inclusive; 0 when empty
    int clearEnd = 0;
    int mixed = 0;                     // mixed bases inside the clear range
    std::array<double, 4> signal{};    // G, A, T, C: mean value at the peaks
    // What the picture draws: processed channels G, A, T, C, the called
    // bases and their peaks clamped into the samples.
    std::array<std::vector<int>, 4> channels;
    std::string bases;
    std::vector<int> peaks;
};

ReadFigures readFigures(const read& container, double cutoff = 0.05, double ratio = 0.25);

// The plate well of an ABIF file (its TUBE 1 item), empty when it has none.
std::string plateWell(const std::string& path);
