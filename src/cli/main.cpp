// lumtra-trace: inspects, converts and scans trace files without the viewer.
//
//   dump FILE... [--force]         the records as one JSON object per file
//   convert FILE OUT               OUT.scf (SCF version 2), OUT.fas (FASTA)
//                                  or OUT.fastq (FASTQ)
//   convert --to scf|fasta|fastq --output-dir DIR FILE...   (batchCommands.h)
//   primers FILE [--length N] [--reverse]
//   find FILE STRING [--reverse]
//   print FILE OUT.pdf [--paper a4|letter] [--colours G,A,T,C,N]
//   image FILE OUT.png|OUT.svg [--zoom 1|2|3] [--from BASE] [--bases N]
//
// Exit codes: 0 success (also when nothing is found), 1 a file could not be
// read, recognised or written, or held no trace data, 2 wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/alignCommand.h"
#include "cli/batch.h"
#include "cli/batchCommands.h"
#include "cli/drawCommands.h"
#include "formats/atomicFile.h"
#include "formats/read.h"
#include "sequence/meltingTemperature.h"
#include "sequence/sequence.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const kUsage =
    "Usage: lumtra-trace COMMAND ARGUMENTS\n"
    "\n"
    "Reads ABIF (.ab1, .abi) and SCF (.scf) chromatogram files; the format is\n"
    "recognised by the first four bytes of the file (\"ABIF\" or \".scf\"; \"ABIF\"\n"
    "also behind a 128-byte prefix).\n"
    "\n"
    "Commands:\n"
    "  dump FILE... [--force]\n"
    "      Prints for each FILE one line holding one JSON object (JSON Lines)\n"
    "      {\"format\": \"abif\"|\"scf\", \"processed\": REC,\n"
    "      \"raw\": REC}. Each REC holds the counts (samples, samples_size, bases),\n"
    "      max_sample, min_raw, left_clip, right_clip, the four signal channels\n"
    "      (G, A, T, C), the called sequence, the peak sample of each base, the\n"
    "      per-base probabilities (A, C, G, T, and prob_sub, prob_ins, prob_del),\n"
    "      the comment text and the 23 run-information strings (run_info).\n"
    "      For SCF files \"raw\" repeats the processed trace. Bytes 0x80 and above\n"
    "      in texts are shown as the Latin-1 characters of the same code.\n"
    "      A trace file without a single sample is refused; --force prints what\n"
    "      was read from it all the same.\n"
    "  convert FILE OUT\n"
    "      Saves the processed trace of FILE as OUT: SCF version 2 when OUT ends\n"
    "      in \".scf\", FASTA (the called sequence) when it ends in \".fas\",\n"
    "      FASTQ (the called sequence and each base's quality as Phred+33\n"
    "      characters) when it ends in \".fastq\" (lower case, as in the\n"
    "      viewer's save command). A read without quality values is written\n"
    "      with quality 0 throughout and a warning. OUT is replaced only once\n"
    "      the new file is complete.\n"
    "  convert --to scf|fasta|fastq --output-dir DIR FILE...\n"
    "      Converts each FILE into DIR (made when missing), named after it:\n"
    "      run1.ab1 becomes DIR/run1.scf, DIR/run1.fas or DIR/run1.fastq. An\n"
    "      output that another FILE already gives, or that would replace an\n"
    "      input, is refused for that FILE.\n"
    "  convert --to fasta|fastq --output OUT FILE...\n"
    "      Writes one FASTA or FASTQ file with a record per FILE, in the order\n"
    "      given; OUT - writes it to standard output. (--to scf --output OUT\n"
    "      takes a single FILE.)\n"
    "  primers FILE [--length 17|18|19] [--reverse]\n"
    "      Scans the called sequence for sequencing primers of the given length\n"
    "      (default 17; designed for a melting temperature of 52-56 C) and\n"
    "      prints one line per primer, the fields separated by tabs: its 1-based\n"
    "      position, its bases, its G+C share in percent and its melting\n"
    "      temperature in degrees Celsius (nearest-neighbour method with\n"
    "      SantaLucia's 1998 unified parameters, 50 mM Na+, 250 nM primer).\n"
    "      --reverse scans the reverse complement of the sequence instead.\n"
    "  find FILE STRING [--reverse]\n"
    "      Prints the 1-based position of every occurrence of STRING (upper-\n"
    "      cased; overlapping hits included) in the called sequence, or in its\n"
    "      reverse complement with --reverse, one position per line.\n"
    LUMTRA_DRAW_COMMANDS_USAGE
    LUMTRA_ALIGN_USAGE
    "\n"
    "dump and the batch forms of convert work on several files at once:\n"
    "  -j, --jobs N   at most N files at a time (default: one per processor).\n"
    "The output is the same for any N, each output file is replaced only once\n"
    "it is complete, and a FILE that fails gives one line on standard error\n"
    "while the others go on. With many files and standard error on a\n"
    "terminal, a progress bar is shown there.\n"
    "\n"
    "  -h, --help   shows this text.\n"
    "  --version    shows the program's version.\n"
    "\n"
    "primers and find print nothing when there is nothing to report.\n"
    "A damaged file (a count larger than the file, or cut short) is read as far\n"
    "as it goes, with a warning.\n"
    "Exit status: 0 on success, 1 when a file cannot be opened, is not a trace\n"
    "file, holds no trace data or cannot be written (any of the files, for the\n"
    "batch forms), 2 for a wrong command line.\n";

int usageError(const std::string& message) {
    std::cerr << "lumtra-trace: " << message << " (see lumtra-trace --help)\n";
    return 2;
}

int fileError(const std::string& file, const std::string& reason) {
    std::cerr << "lumtra-trace: " << file << ": " << reason << "\n";
    return 1;
}

// What the container found wrong with a file it could not open.
std::string openFailureReason(int error) {
    if (error == TraceStream::NotRegularFile) return "cannot read: not a regular file";
    if (error == EISDIR) return std::string("cannot read: ") + std::strerror(error);
    if (error == ENOMEM) return "cannot read: the file is larger than the memory available";
    return std::string("cannot open: ") + std::strerror(error);
}

// Loads FILE into the container: "" when it loaded, else why not, as the
// container found it. A damaged file loads with a warning; one without trace
// data is refused, or with `force` loads with a warning.
std::string loadFailure(class read& container, const char* path, bool force = false) {
    if (container.transformFile(path) == 0) return openFailureReason(container.openError);
    switch (container.loadError) {
    case read::notATrace: return "not a trace file (expected \"ABIF\" or \".scf\" at its start)";
    case read::noTraceData:
        if (!force) return std::string("no trace data in ") + path;
        batch::warning(std::string("warning: no trace data in ") + path);
        return "";
    default: break;
    }
    if (container.damaged)
        batch::warning(std::string(path) +
                       ": warning: the file is damaged (a count exceeds the file or the file "
                       "is cut short); what could be read is used");
    return "";
}

// Prints why a load failed: a reason that ends in the file's name stands alone.
int loadError(const std::string& path, const std::string& why) {
    if (why.size() >= path.size() && why.compare(why.size() - path.size(), path.size(), path) == 0) {
        std::cerr << "lumtra-trace: " << why << "\n";
        return 1;
    }
    return fileError(path, why);
}

// Loads FILE into the container; on failure prints the error and returns
// false with the exit code in `status`.
bool loadTrace(class read& container, const char* path, int& status) {
    const std::string why = loadFailure(container, path);
    if (why.empty()) return true;
    status = loadError(path, why);
    return false;
}

// Bytes as Latin-1: each byte becomes the character of the same code point,
// so the JSON text stays valid UTF-8 whatever the file holds.
std::string latin1ToUtf8(const unsigned char* bytes, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string latin1ToUtf8(const std::string& s) {
    return latin1ToUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// The first `count` values of an array, never more than it holds.
template <typename T>
Json arrayJson(const Array<T>& a, std::size_t count) {
    Json out = Json::array();
    const std::size_t n = std::min(count, a.size());
    for (std::size_t i = 0; i < n; ++i) out.push_back(a[i]);
    return out;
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
            latin1ToUtf8(reinterpret_cast<const unsigned char*>(r.version), versionLength));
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
            channels.put("G", arrayJson(r.sampleRaw_G, n));
            channels.put("A", arrayJson(r.sampleRaw_A, n));
            channels.put("T", arrayJson(r.sampleRaw_T, n));
            channels.put("C", arrayJson(r.sampleRaw_C, n));
        } else if (r.samples_size == 1) {
            channels.put("G", arrayJson(r.sample1_G, n));
            channels.put("A", arrayJson(r.sample1_A, n));
            channels.put("T", arrayJson(r.sample1_T, n));
            channels.put("C", arrayJson(r.sample1_C, n));
        } else {
            channels.put("G", arrayJson(r.sample_G, n));
            channels.put("A", arrayJson(r.sample_A, n));
            channels.put("T", arrayJson(r.sample_T, n));
            channels.put("C", arrayJson(r.sample_C, n));
        }
    }

    const std::size_t b = r.bases;
    rec.put("sequence", latin1ToUtf8(calledBases(r)));
    rec.put("peaks", arrayJson(r.peak_Index, b));
    rec.key("prob");
    {
        ObjectWriter prob(out);
        prob.put("A", arrayJson(r.prob_A, b));
        prob.put("C", arrayJson(r.prob_C, b));
        prob.put("G", arrayJson(r.prob_G, b));
        prob.put("T", arrayJson(r.prob_T, b));
    }
    rec.put("prob_sub", arrayJson(r.prob_sub, b));
    rec.put("prob_ins", arrayJson(r.prob_ins, b));
    rec.put("prob_del", arrayJson(r.prob_del, b));
    rec.put("comment", latin1ToUtf8(infoText(r)));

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
    for (const auto& item : runInfo) info[item.first] = latin1ToUtf8(*item.second);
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

// The extension as the save command sees it: the text after the last "." of
// the file name (without folder), compared case-sensitively.
std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

// Saves the loaded trace as `out` (mode as writeFile takes it): "" when it
// was written, else why not.
std::string saveFailure(class read& container, int mode, const std::string& out) {
    if (mode == 3) batch::warnWithoutQualities(container);
    if (container.writeFile(mode, out.c_str())) return "";
    switch (container.writeError) {
    case read::badSampleSize:
        return "cannot write: a sample size of " + std::to_string(container.calcRead.samples_size) +
               " bytes cannot be stored in SCF (only 1 or 2)";
    case read::tooLarge: return "cannot write: the trace is too large for an SCF file";
    case read::shortArrays: return "cannot write: the record holds fewer values than its counts";
    case read::unknownMode: return "cannot write: no such output format";
    case SaveTargetNotRegular: return "cannot write: it exists and is not a regular file";
    default: return std::string("cannot write: ") + std::strerror(container.writeError);
    }
}

const batch::TraceOps kTraceOps = {
    [](class read& container, const std::string& path) {
        return loadFailure(container, path.c_str());
    },
    saveFailure,
    writeDump,
};

// dump takes --force (before any "--"): files without trace data are shown too.
int cmdDump(std::vector<std::string> args) {
    bool force = false;
    for (auto it = args.begin(); it != args.end() && *it != "--";) {
        if (*it == "--force") {
            force = true;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    if (!force) return batch::dumpCommand(args, kTraceOps);
    batch::TraceOps forced = kTraceOps;
    forced.load = [](class read& container, const std::string& path) {
        return loadFailure(container, path.c_str(), true);
    };
    return batch::dumpCommand(args, forced);
}

int cmdConvert(const std::vector<std::string>& args) {
    if (batch::isBatchConvert(args)) return batch::convertCommand(args, kTraceOps);
    if (args.size() != 2) return usageError("convert takes FILE and OUT");
    const std::string& in = args[0];
    const std::string& out = args[1];
    const std::string ext = extensionOf(out);
    int mode = 0;
    if (ext == "scf") mode = 2;
    else if (ext == "fas") mode = 1;
    else if (ext == "fastq") mode = 3;
    else
        return usageError(out + ": unsupported output name: it must end in .scf, .fas or .fastq");

    auto container = std::make_unique<read>();
    int status = 0;
    if (!loadTrace(*container, in.c_str(), status)) return status;
    const std::string why = saveFailure(*container, mode, out);
    return why.empty() ? 0 : fileError(out, why);
}

// Splits the arguments of primers/find into positional ones and options.
struct ScanArgs {
    std::vector<std::string> positional;
    bool reverse = false;
    int length = 17;
};

bool parseScanArgs(const std::vector<std::string>& args, bool allowLength, ScanArgs& parsed,
                   std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-' || a[1] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--reverse") {
            parsed.reverse = true;
        } else if (allowLength && (a == "--length" || a.rfind("--length=", 0) == 0)) {
            std::string value;
            if (a == "--length") {
                if (i + 1 >= args.size()) {
                    error = "--length needs a value (17, 18 or 19)";
                    return false;
                }
                value = args[++i];
            } else {
                value = a.substr(9);
            }
            if (value == "17" || value == "18" || value == "19") {
                parsed.length = std::stoi(value);
            } else {
                error = "--length must be 17, 18 or 19, not '" + value + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

int cmdPrimers(const std::vector<std::string>& args) {
    ScanArgs parsed;
    std::string error;
    if (!parseScanArgs(args, true, parsed, error)) return usageError(error);
    if (parsed.positional.size() != 1) return usageError("primers takes exactly one FILE");
    auto container = std::make_unique<read>();
    int status = 0;
    if (!loadTrace(*container, parsed.positional[0].c_str(), status)) return status;
    std::string bases = calledBases(container->calcRead);
    if (parsed.reverse) bases = reverseComplementOf(bases);
    const PrimerScan scan = scanForPrimers(bases, parsed.length);
    for (std::size_t i = 0; i < scan.fundOrte.size() && i < scan.primer.size(); ++i) {
        const std::string& prim = scan.primer[i];
        const std::optional<double> tm = meltingTemperature(prim);
        char gc[32], temperature[32] = "-";
        std::snprintf(gc, sizeof gc, "%.1f", gcPercent(prim));
        if (tm) std::snprintf(temperature, sizeof temperature, "%.1f", *tm);
        std::cout << scan.fundOrte[i] + 1 << '\t' << prim << '\t' << gc << '\t' << temperature
                  << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : fileError("standard output", "write failed");
}

int cmdFind(const std::vector<std::string>& args) {
    ScanArgs parsed;
    std::string error;
    if (!parseScanArgs(args, false, parsed, error)) return usageError(error);
    if (parsed.positional.size() != 2) return usageError("find takes FILE and STRING");
    auto container = std::make_unique<read>();
    int status = 0;
    if (!loadTrace(*container, parsed.positional[0].c_str(), status)) return status;
    std::string bases = calledBases(container->calcRead);
    if (parsed.reverse) bases = reverseComplementOf(bases);
    for (int hit : findSequenceHits(bases, parsed.positional[1])) std::cout << hit + 1 << '\n';
    std::cout.flush();
    return std::cout ? 0 : fileError("standard output", "write failed");
}

int showUsage() {
    std::cout << kUsage;
    std::cout.flush();
    return std::cout ? 0
                     : fileError("standard output", std::string("write failed: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    ignoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") return showUsage();
        if (a == "--version") {
            std::cout << "lumtra-trace " LUMTRA_VERSION "\n";
            return 0;
        }
    }
    if (args.empty()) return usageError("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "dump") return cmdDump(args);
    if (command == "convert") return cmdConvert(args);
    if (command == "primers") return cmdPrimers(args);
    if (command == "find") return cmdFind(args);
    if (command == "align") return cmdAlign(args, kTraceOps);
    if (command == "print") return cmdPrint(args, loadTrace);
    if (command == "image") return cmdImage(args, loadTrace);
    if (command == "help") return showUsage();
    return usageError("unknown command '" + command + "'");
}
