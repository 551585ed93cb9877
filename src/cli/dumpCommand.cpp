// dump: the records of trace files as JSON Lines.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/batch.h"
#include "cli/batchCommands.h"
#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "cli/traceFiles.h"
#include "formats/read.h"

namespace {

using Json = nlohmann::ordered_json;

// The first `count` values of an array, never more than it holds, as a
// JSON array written straight to the stream: a JSON value of millions of
// numbers would take tens of bytes per number, and the JSON library needs
// memory even to destroy one, which cannot fail gracefully.
template <typename T>
void writeArray(std::ostream& out, const Array<T>& a, std::size_t count) {
    const std::size_t n = std::min(count, a.size());
    char text[24];
    out << '[';
    for (std::size_t i = 0; i < n; ++i) {
        const int length = std::snprintf(text, sizeof text, i ? ",%lld" : "%lld",
                                         static_cast<long long>(a[i]));
        out.write(text, length);
    }
    out << ']';
}

std::string calledBases(const Read& r) {
    const std::size_t n = std::min<std::size_t>(r.bases, r.base.size());
    return std::string(reinterpret_cast<const char*>(r.base.data()), n);
}

// Writes one JSON object member by member. Each value is serialised by the
// JSON library on its own and dropped at once, so the dump never holds the
// whole document: a damaged file's counts, even capped at what the file
// could hold, can mean millions of values.
class ObjectWriter {
public:
    explicit ObjectWriter(std::ostream& out) : out(out) { out << '{'; }
    ~ObjectWriter() { out << '}'; }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;
    // Starts a member; its value is written next (put() or a nested writer).
    std::ostream& key(const char* name) {
        if (members++) out << ',';
        out << Json(name).dump() << ':';
        return out;
    }
    void put(const char* name, const Json& value) { key(name) << value.dump(-1, ' ', true); }
    template <typename T>
    void putArray(const char* name, const Array<T>& a, std::size_t count) {
        writeArray(key(name), a, count);
    }

private:
    std::ostream& out;
    int members = 0;
};

void writeRecord(std::ostream& out, const Read& r, bool rawOfAbif) {
    ObjectWriter rec(out);
    rec.put("format", r.format);
    std::size_t versionLength = 0;
    while (versionLength < 4 && r.version[versionLength] != 0) ++versionLength;
    rec.put("version",
            cli::latin1ToUtf8(reinterpret_cast<const unsigned char*>(r.version), versionLength));
    rec.put("samples", r.samples);
    rec.put("samples_size", r.samples_size);
    rec.put("bases", r.bases);
    rec.put("max_sample", r.maxSampleVal);
    rec.put("min_raw", r.minRawVal);
    rec.put("left_clip", r.bases_left_clip);
    rec.put("right_clip", r.bases_right_clipPos);

    // The arrays that hold the signal: signed raw data for the raw ABIF
    // record, bytes for one-byte SCF samples, 16-bit values otherwise.
    const std::size_t n = r.samples;
    rec.key("channels");
    {
        ObjectWriter channels(out);
        if (rawOfAbif) {
            channels.putArray("G", r.sampleRaw_G, n);
            channels.putArray("A", r.sampleRaw_A, n);
            channels.putArray("T", r.sampleRaw_T, n);
            channels.putArray("C", r.sampleRaw_C, n);
        } else if (r.samples_size == 1) {
            channels.putArray("G", r.sample1_G, n);
            channels.putArray("A", r.sample1_A, n);
            channels.putArray("T", r.sample1_T, n);
            channels.putArray("C", r.sample1_C, n);
        } else {
            channels.putArray("G", r.sample_G, n);
            channels.putArray("A", r.sample_A, n);
            channels.putArray("T", r.sample_T, n);
            channels.putArray("C", r.sample_C, n);
        }
    }

    const std::size_t b = r.bases;
    rec.put("sequence", cli::latin1ToUtf8(calledBases(r)));
    rec.putArray("peaks", r.peak_Index, b);
    rec.key("prob");
    {
        ObjectWriter prob(out);
        prob.putArray("A", r.prob_A, b);
        prob.putArray("C", r.prob_C, b);
        prob.putArray("G", r.prob_G, b);
        prob.putArray("T", r.prob_T, b);
    }
    rec.putArray("prob_sub", r.prob_sub, b);
    rec.putArray("prob_ins", r.prob_ins, b);
    rec.putArray("prob_del", r.prob_del, b);
    rec.put("comment", cli::latin1ToUtf8(infoText(r)));

    const std::pair<const char*, const std::string*> runInfo[] = {
        {"COMM", &r.comCOMM}, {"NAME", &r.comNAME}, {"LANE", &r.comLANE},
        {"G", &r.comG},       {"A", &r.comA},       {"T", &r.comT},
        {"C", &r.comC},       {"SPAC", &r.comSPAC}, {"PRIM", &r.comPRIM},
        {"STRD", &r.comSTRD}, {"STRT", &r.comSTRT}, {"STOD", &r.comSTOD},
        {"STOT", &r.comSTOT}, {"DYEP", &r.comDYEP}, {"MACH", &r.comMACH},
        {"MODL", &r.comMODL}, {"MTXF", &r.comMTXF}, {"BCAL", &r.comBCAL},
        {"ANAV", &r.comANAV}, {"COLV", &r.comCOLV}, {"GELN", &r.comGELN},
        {"ASPt", &r.comASPt}, {"AEPt", &r.comAEPt},
    };
    Json info = Json::object();
    for (const auto& item : runInfo) info[item.first] = cli::latin1ToUtf8(*item.second);
    rec.put("run_info", info);
}

// The dump of a loaded trace: one JSON object, without line end.
void writeDump(std::ostream& stream, read& container) {
    ObjectWriter out(stream);
    out.put("format", container.isAbi ? "abif" : "scf");
    out.key("processed");
    writeRecord(stream, container.calcRead, false);
    out.key("raw");
    writeRecord(stream, container.rawRead, container.isAbi);
}

}  // namespace

// dump takes --force: files without trace data are shown too.
int cmdDump(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    const bool force = batch::takeFlag(args, "--force");
    batch::TraceOps ops = cli::traceOps();
    ops.dump = writeDump;
    if (!force) return batch::dumpCommand(args, ops);
    ops.load = [](class read& container, const std::string& path) {
        return cli::loadFailure(container, path, true);
    };
    return batch::dumpCommand(args, ops);
}

