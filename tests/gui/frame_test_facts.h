// What the frame's trace container holds, copied into plain values. The
// container's header cannot share a file with gtest (its reader class `abi`
// collides with the `abi` namespace of <cxxabi.h>), so only
// test_frame_facts.cpp includes it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QuorbelFrame;

namespace frametest {

struct RecordFacts {
    uint32_t samples = 0, samplesSize = 0, bases = 0;
    int maxSampleVal = 0, minRawVal = 0;
    std::vector<int> processed[4];  // G, A, T, C from the arrays samples_size selects
    std::vector<int> raw[4];        // G, A, T, C of the raw arrays
    std::string baseLetters;
    std::map<std::string, std::string> com;  // "NAME" -> comNAME, ...
    std::string info;                        // comment text up to its first NUL
};

struct TraceFacts {
    bool present = false;  // the frame has a container
    bool isAbi = false, isScf = false;
    RecordFacts calc, raw;
};

TraceFacts traceFacts(const QuorbelFrame& frame);

}  // namespace frametest
