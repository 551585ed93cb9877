// What the frame's trace container holds, copied into plain values, so that
// the frame tests compare the window with the file's records without
// including the container's header (its reader class `abi` collides with
// the `abi` namespace of <cxxabi.h> unless gtest is told not to include it).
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
    bool truncated = false;  // the file ended before the data it promises
    RecordFacts calc, raw;
};

TraceFacts traceFacts(const QuorbelFrame& frame);

// What a container of its own makes of the file at `path`: whether it gives
// a trace, and whether the file is cut.
struct FileReading {
    bool trace = false;
    bool truncated = false;
};
FileReading readFile(const std::string& path);

}  // namespace frametest
