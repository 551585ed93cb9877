// Copies the frame's trace container into plain values for the tests.
#include "formats/read.h"
#include "frame/QuorbelFrame.h"
#include "frame_test_facts.h"

namespace frametest {

namespace {

// Stops at whichever is smaller, n or the array's own size, so a count that exceeds the container
// shortens the result instead of reading past its end: n = 5 over 3 elements gives 3 values.
template <typename A>
std::vector<int> valuesOf(const A& array, uint32_t n) {
    std::vector<int> out;
    for (uint32_t i = 0; i < n && i < array.size(); ++i) out.push_back(array[i]);
    return out;
}

RecordFacts recordFacts(const Read& r) {
    RecordFacts f;
    f.samples = r.samples;
    f.samplesSize = r.samples_size;
    f.bases = r.bases;
    f.maxSampleVal = r.maxSampleVal;
    f.minRawVal = r.minRawVal;
    // Only a samples_size of exactly 1 selects the sample1_ arrays; any other value, 0 included,
    // takes the sample_ ones.
    if (r.samples_size == 1) {
        // The index order G, A, T, C is the same in both branches and in raw below, so one index
        // means one channel throughout.
        f.processed[0] = valuesOf(r.sample1_G, r.samples);
        f.processed[1] = valuesOf(r.sample1_A, r.samples);
        f.processed[2] = valuesOf(r.sample1_T, r.samples);
        f.processed[3] = valuesOf(r.sample1_C, r.samples);
    } else {
        f.processed[0] = valuesOf(r.sample_G, r.samples);
        f.processed[1] = valuesOf(r.sample_A, r.samples);
        f.processed[2] = valuesOf(r.sample_T, r.samples);
        f.processed[3] = valuesOf(r.sample_C, r.samples);
    }
    f.raw[0] = valuesOf(r.sampleRaw_G, r.samples);
    f.raw[1] = valuesOf(r.sampleRaw_A, r.samples);
    f.raw[2] = valuesOf(r.sampleRaw_T, r.samples);
    f.raw[3] = valuesOf(r.sampleRaw_C, r.samples);
    // Bounded by bases, not samples, and again by the container's size.
    for (uint32_t i = 0; i < r.bases && i < r.base.size(); ++i)
        f.baseLetters += static_cast<char>(r.base[i]);
    f.com = {{"COMM", r.comCOMM}, {"NAME", r.comNAME}, {"LANE", r.comLANE}, {"G", r.comG},
             {"A", r.comA},       {"T", r.comT},       {"C", r.comC},       {"SPAC", r.comSPAC},
             {"PRIM", r.comPRIM}, {"STRD", r.comSTRD}, {"STOD", r.comSTOD}, {"STRT", r.comSTRT},
             {"STOT", r.comSTOT}, {"DYEP", r.comDYEP}, {"MACH", r.comMACH}, {"MODL", r.comMODL},
             {"MTXF", r.comMTXF}, {"BCAL", r.comBCAL}, {"ANAV", r.comANAV}, {"COLV", r.comCOLV},
             {"GELN", r.comGELN}, {"ASPt", r.comASPt}, {"AEPt", r.comAEPt}};
    f.info = infoText(r);
    return f;
}

}  // namespace

TraceFacts traceFacts(const QuorbelFrame& frame) {
    TraceFacts facts;
    // A frame with no trace yields default facts, and myRead is not dereferenced.
    if (!frame.myRead) return facts;
    facts.present = true;
    facts.isAbi = frame.myRead->isAbi;
    facts.isScf = frame.myRead->isScf;
    facts.truncated = frame.myRead->truncated;
    facts.calc = recordFacts(frame.myRead->calcRead);
    facts.raw = recordFacts(frame.myRead->rawRead);
    return facts;
}

FileReading readFile(const std::string& path) {
    // The class keyword makes the name resolve to the type even where a function called read, such
    // as the POSIX one, is visible.
    class read container;
    container.transformFile(path.c_str());
    // Load success and truncation are reported separately, both taken after transformFile has run.
    return {container.loadError == read::loadOk, container.truncated};
}

}  // namespace frametest
