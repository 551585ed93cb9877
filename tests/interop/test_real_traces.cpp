// Real traces of three sequencer models, and io_lib's tools as the second
// opinion on every SCF file that is read or written.
//
// The expected facts of 310.ab1, 3100.ab1 and 3730.ab1 below were taken from
// the files' ABIF directories with a separate Python reader (struct.unpack
// over the 28-byte entries: element counts of DATA 1/9, PBAS 1, the PBAS 1
// letters, PLOC 1 and PCON 1 sums, the string and number items). They are
// facts of the files, not output of this program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/read.h"
#include "interop_support.h"

using interop::RunResult;
using nlohmann::json;

namespace {

struct RealTrace {
    const char* file;
    unsigned processedSamples;  // elements of DATA 9
    unsigned rawSamples;        // elements of DATA 1
    unsigned bases;             // elements of PBAS 1 (PBAS 2 holds the same letters)
    const char* sequence;       // PBAS 1
    // Processed maximum, raw maximum (never below 0) and raw minimum (never above 0).
    unsigned maxProcessed, maxRaw;
    int minRaw;
    // Sums over each channel in the order G, A, T, C (filter-wheel order GATC:
    // DATA 9..12 and DATA 1..4 hold G, A, T, C).
    std::array<long long, 4> processedSums, rawSums;
    unsigned firstPeak, lastPeak;
    long long peakSum;                  // PLOC 1
    std::array<long long, 4> probSums;  // PCON 1 bytes by base letter A, C, G, T
    // Run information as the file holds it ("-" where the item is missing).
    const char* comm;   // CMNT 1 (pString)
    const char* name;   // SMPL 1
    const char* lane;   // LANE 1
    std::array<const char*, 4> signal;  // S/N% 1 in G, A, T, C
    const char* prim;   // PPOS 1
    const char* strd;   // RUND 1: month name, day, year
    const char* strt;   // RUNT 1
    const char* stod;   // RUND 2
    const char* stot;   // RUNT 2
    const char* dyep;   // PDMF 1
    const char* mach;   // MCHN 1
    const char* aspt;   // ASPt 1
    const char* aept;   // AEPt 2
    const char* modl;   // MODL 1 (a 4-character char array inside the entry)
    const char* mtxf;   // MTXF 1
    const char* bcal;   // SPAC 2
    const char* colv;   // SVER 1
    const char* anav;   // SVER 2
    const char* geln;   // GELN 1
};

const RealTrace kRealTraces[] = {
    {"310.ab1", 9826, 10200, 868,
        "TGATNTTNACNNTTTTGAANCANTGAGTTAATAGCAATNCTTTACNAATAAGAATATACACTTTCTGCTT"
        "AGGGATGATAATTGGCAGGCAAGTGAATCCCTGAGCGTGNATTTGATAATGACCTAAATAATGGATGGGG"
        "TTTTAATTCCCAGACCTTCCCCTTTTTAANNGGNGGATTANTGGGGGNNNAACNNGGGGGGCCCTTNCCN"
        "AAGGGGGAAAAAATTTNAAACCCCCCNAGGNNGGGNAAAAAAAAATTTCCAAATTNCCGGGGTNNCCCCC"
        "AANTTTTTNCCGCNGGGAAAANNNNCCCCCCCNGGGNCCCCCCCCNNAAAAAAAAAAAAAAAAACCCCCC"
        "CCCCNTTGGGGNGGTNTNCNCCCCCNNANAANNGGGGGNNAAAAAAAAAGGCCCCCCCCAAAAAAAACCC"
        "NCNTTCTNNCNNNNNGNNCNGNNCCCCCNNCCNTNTNGGGGGGGGGGGNGGAAAAAAAACCCCTTTNTGN"
        "NNANANNAACCCNCTCNTNTTTTTTTTTTTANGNNNNCNNNNCAAAAAAAAANCNCCCCCNNCNNNCNNN"
        "CNCCCCNNNNTNAAAANANNAANNNNTTTTTTTNGGGGGGGTGNGCGNCCCNNANCNNNNNNNNGCGNGG"
        "NCNCCNNCCCNCNANAAANNNTNTTTTTTTTTTTTTTTNTNNTCNNCCCNNNCCCCNNCCCCCCCCCCCC"
        "CNCCNCNNNNNGGGGNNNCGGNNCNNNNNNNCCNTNCTNNANATNCCNTTNNNNNNNNGNNNNNNNNACN"
        "NNNNTNNTNNNCNNNNNNNNNNNNNNCNNNNNNCNNCCCNNCANNNNNNNCNNNNNNNNNNNNNNNNNNN"
        "NNTCNCTNCNCNCCCCNCCCNNNNNNNG",
     1545, 2639, 0,
     {1060564, 1055296, 1192917, 1106857}, {6003661, 9818093, 10146544, 7658348},
     15, 9818, 4267632, {0, 0, 0, 0},
     "Hassan,Ina", "D11F", "15", {"93", "134", "134", "52"}, "-",
     "Feb 19 2009", "01:19:30\n", "Feb 19 2009", "04:04:15\n",
     "DT310POP6{BD}.mob", "ABI PRISM 310", "1566", "10200", "310 ", "Seq E 260100.mtx",
     "Basecaller-310POP6.bcp", "ABI PRISM 310 Collection 3.1.0", "ABI 1.6.0", "-"},
    {"3100.ab1", 10303, 10674, 795,
        "CAAGATTGCATTCATGATCTACGATTACTAGCGATTCCAGCTTCATATAGTCGAGTTGCAGACTACAATC"
        "CGAACTGAGAACAACTTTATGGGATTTGCTTGACCTCGCGGTTTCGCTGCCCTTTGTATTGTCCATTGTA"
        "GCACGTGTGTAGCCCAAATCATAAGGGGCATGATGATTTGACGTCATCCCCACCTTCCTCCGGTTTGTCA"
        "CCGGCAGTCAACTTAGAGTGCCCAACTTAATGATGGCAACTAAGCTTAAGGGTTGCGCTCGTTGCGGGAC"
        "TTAACCCAACATCTCACGACACGAGCTGACGACAACCATGCACCACCTGTCACTCTGTCCCCCGAAGGGG"
        "AAAACTCTATCTCTAGAGGAGTCAGAGGATGTCAAGATTTGGTAAGGTTCTTCGCGTTGCTTCGAATTAA"
        "ACCACATGCTCCACCGCTTGTGCGGGTCCCCGTCAATTCCTTTGAGTTTCAACCTTGCGGTCGTACTCCC"
        "CAGGCGGAGTGCTTAATGCGTTAGCTGCAGCACTAAGGGGCGGAAACCCCCTAACACTTAGCACTCATCG"
        "TTTACGGCGTGGACTACCAGGGTATCTAATCCTGTTTGATCCCCACGCTTTCGCACATCAGCGTCAGTTA"
        "CAGACCAGAAAGTCGCCTTCGCCACTGGTGTTCCTCCATATCTCTGCGCATTTCACCGCTACACATGGAA"
        "ATTCCACTTTCCTCTTCTGCACTCAAGTTTTCCAGATTTCGATGAACCTTCAACGATGGAGGCCCGTGGC"
        "TTTTCACCATTCAAGGAACCTTTTA",
     3306, 8335, -85,
     {1659892, 1596144, 1763539, 1748712}, {3628204, 1689735, 2482545, 2619540},
     3, 10255, 3847462, {8441, 10604, 8057, 10118},
     "-", "16S_S2_1387R", "4", {"1142", "579", "708", "704"}, "-",
     "Jan 27 2010", "09:52:45\n", "Jan 27 2010", "10:41:07\n",
     "KB_3130_POP7_BDTv3.mob", "WILMAR-21372-006", "1883", "10065", "3100", "-",
     "KB.bcp", "3.1", "KB 1.4.1.8", "-"},
    {"3730.ab1", 16302, 16961, 1165,
        "GGGCGAGCKYYAYATTTTGGCAAGAATTGAGCTCTATGGCCACAACCATGGTGAGCAAGGGCGAGGAGGA"
        "TAACATGGCCATCATCAAGGAGTTCATGCGCTTCAAGGTGCACATGGAGGGCTCCGTGAACGGCCACGAG"
        "TTCGAGATCGAGGGCGAGGGCGAGGGCCGCCCCTACGAGGGCACCCAGACCGCCAAGCTGAAGGTGACCA"
        "AGGGTGGCCCCCTGCCCTTCGCCTGGGACATCCTGTCCCCTCAGTTCATGTACGGCTCCAAGGCCTACGT"
        "GAAGCACCCCGCCGACATCCCCGACTACTTGAAGCTGTCCTTCCCCGAGGGCTTCAAGTGGGAGCGCGTG"
        "ATGAACTTCGAGGACGGCGGCGTGGTGACCGTGACCCAGGACTCCTCCCTGCAGGACGGCGAGTTCATCT"
        "ACAAGGTGAAGCTGCGCGGCACCAACTTCCCCTCCGACGGCCCCGTAATGCAGAAGAAGACCATGGGCTG"
        "GGAGGCCTCCTCCGAGCGGATGTACCCCGAGGACGGCGCCCTGAAGGGCGAGATCAAGCAGAGGCTGAAG"
        "CTGAAGGACGGCGGCCACTACGACGCTGAGGTCAAGACCACCTACAAGGCCAAGAAGCCCGTGCAGCTGC"
        "CCGGCGCCTACAACGTCAACATCAAGTTGGACATCACCTCCCACAACGAGGACTACACCATCGTGGAACA"
        "GTACGAACGCGCCGAGGGCCGCCACTCCACCGGCGGCATGGACGAGCTGTACAAGGGCGGCAGCGGCATG"
        "GTGAGCAAGGGCGAGGAGCTGTTCACCGGGGTGGTGCCCATCCTGGTCGAGCTGGACGGCGACGTAAACG"
        "GCCACAAGTTCAGCGTGTCCGGCGAGGGCGAGGGCGATGCCACCTACGGCAAGCTGACCCTGAAGTTCAT"
        "CTGCACCACCGGCAAGCTGCCCGTGCCCTGGCCCACCCTCGTGACCACCCTGACCTACGGCGTGCAGTGC"
        "TTCAGCCGCTACCCCGACCACATGAAGCAGCACGACTTCTTCAAGTCCGCCATGCCCGAAGGCTACGTCC"
        "AGGAGCGCACCATCTTCTTCAAGGACGACGGCAACTACAARACCCGCGCCGAGGTGAARTTCGAGGGCGA"
        "CACCCTGGTGAACCGCATCGAGCTGAAAGGGGCAYCGCACCTTTC",
     2544, 1565, -95,
     {2840920, 2115314, 1438872, 2777804}, {1274722, 1418494, 929494, 2542637},
     2, 16296, 8469398, {11504, 17043, 16116, 7570},
     "-", "226032_C-ME-18_pCAGseqF", "77", {"500", "388", "300", "461"}, "-",
     "Dez 12 2009", "09:56:53\n", "Dez 12 2009", "11:44:49\n",
     "KB_3730_POP7_BDTv3.mob", "ABI-3730-XL-1404-021", "2101", "16758", "3730", "-",
     "KB.bcp", "3.0", "KB 1.2", "-"},
};

void PrintTo(const RealTrace& t, std::ostream* os) { *os << t.file; }

std::string testName(const char* file) {
    std::string n = file;
    n = n.substr(0, n.find('.'));
    return "ab" + n;
}

// The comment text that the reader composes from the run information: one
// line per item the file has, in a fixed order.
std::string expectedComment(const RealTrace& t) {
    std::string c;
    auto line = [&c](const char* key, const std::string& value) {
        if (value != "-") c += std::string(key) + "=" + value + "\n";
    };
    line("COMM", t.comm);
    line("NAME", t.name);
    line("LANE", t.lane);
    if (std::string(t.signal[0]) != "-")
        c += std::string("SIGN=G=") + t.signal[0] + ",A=" + t.signal[1] + ",T=" + t.signal[2] +
             ",C=" + t.signal[3] + "\n";
    line("PRIM", t.prim);
    c += std::string("STRT=") + t.strd + " " + t.strt;
    c += std::string("STOP=") + t.stod + " " + t.stot;
    line("DYEP", t.dyep);
    line("MACH", t.mach);
    line("ASPt", t.aspt);
    line("AEPt", t.aept);
    line("MODL", t.modl);
    line("MTXF", t.mtxf);
    line("BCAL", t.bcal);
    line("VER1", t.colv);
    line("VER2", t.anav);
    line("GELN", t.geln);
    return c;
}

// The comment block our SCF writer stores for a record read from ABIF.
std::string expectedScfComment(const RealTrace& t) {
    return std::string("SIGN=A=") + t.signal[1] + ",C=" + t.signal[3] + ",G=" + t.signal[0] +
           ",T=" + t.signal[2] + "\nSPAC=-\nPRIM=" + t.prim + "\nMACH=" + t.mach +
           "\nDYEP=" + t.dyep + "\nNAME=" + t.name + "\nLANE=" + t.lane + "\nGELN=" + t.geln +
           "\nCONV=LumtraViewer 0.50\nCOMM=" + t.comm + "\n";
}

long long sumOf(const json& values) {
    long long s = 0;
    for (const json& v : values) s += v.get<long long>();
    return s;
}

// Runs `lumtra-trace dump` and parses its JSON.
json dumpOf(const std::string& path) {
    const RunResult r = interop::runTrace({"dump", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    json j = interop::parseJson(r.out);
    EXPECT_FALSE(j.is_discarded()) << "dump of " << path << " is not JSON";
    return j;
}

class RealAbif : public testing::TestWithParam<RealTrace> {
protected:
    std::string path;
    void SetUp() override {
        std::string why;
        path = interop::realTrace(GetParam().file, &why);
        INTEROP_REQUIRE(!path.empty(), why);
    }
};

TEST_P(RealAbif, DumpShowsTheFilesCountsSequenceAndSignals) {
    const RealTrace& t = GetParam();
    const json d = dumpOf(path);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["format"], "abif");
    const json& p = d["processed"];
    const json& r = d["raw"];

    EXPECT_EQ(p["samples"], t.processedSamples);
    EXPECT_EQ(p["samples_size"], 2);
    EXPECT_EQ(p["bases"], t.bases);
    EXPECT_EQ(p["version"], "");
    EXPECT_EQ(p["sequence"], t.sequence);
    EXPECT_EQ(p["max_sample"], t.maxProcessed);
    EXPECT_EQ(p["min_raw"], 0);
    const char* channels[] = {"G", "A", "T", "C"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(channels[k]);
        ASSERT_EQ(p["channels"][channels[k]].size(), t.processedSamples);
        EXPECT_EQ(sumOf(p["channels"][channels[k]]), t.processedSums[k]);
        ASSERT_EQ(r["channels"][channels[k]].size(), t.rawSamples);
        EXPECT_EQ(sumOf(r["channels"][channels[k]]), t.rawSums[k]);
    }
    ASSERT_EQ(p["peaks"].size(), t.bases);
    EXPECT_EQ(p["peaks"].front(), t.firstPeak);
    EXPECT_EQ(p["peaks"].back(), t.lastPeak);
    EXPECT_EQ(sumOf(p["peaks"]), t.peakSum);
    const char* probs[] = {"A", "C", "G", "T"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sumOf(p["prob"][probs[k]]), t.probSums[k]) << probs[k];

    // The raw record: DATA 1-4 as signed values, the base caller's calls
    // (the same letters in these files) and the same peaks.
    EXPECT_EQ(r["samples"], t.rawSamples);
    EXPECT_EQ(r["bases"], t.bases);
    EXPECT_EQ(r["sequence"], t.sequence);
    EXPECT_EQ(r["max_sample"], t.maxRaw);
    EXPECT_EQ(r["min_raw"], t.minRaw);
    EXPECT_EQ(r["peaks"], p["peaks"]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sumOf(r["prob"][probs[k]]), t.probSums[k]);
}

TEST_P(RealAbif, DumpShowsTheRunInformationTheInstrumentWrote) {
    const RealTrace& t = GetParam();
    const json d = dumpOf(path);
    ASSERT_TRUE(d.is_object());
    const json& info = d["processed"]["run_info"];
    const std::pair<const char*, std::string> expected[] = {
        {"COMM", t.comm}, {"NAME", t.name}, {"LANE", t.lane},
        {"G", t.signal[0]}, {"A", t.signal[1]}, {"T", t.signal[2]},
        {"C", t.signal[3]}, {"SPAC", "-"}, {"PRIM", t.prim},
        {"STRD", t.strd}, {"STRT", t.strt}, {"STOD", t.stod},
        {"STOT", t.stot}, {"DYEP", t.dyep}, {"MACH", t.mach},
        {"MODL", t.modl}, {"MTXF", t.mtxf}, {"BCAL", t.bcal},
        {"ANAV", t.anav}, {"COLV", t.colv}, {"GELN", t.geln},
        {"ASPt", t.aspt}, {"AEPt", t.aept},
    };
    EXPECT_EQ(info.size(), 23u);
    for (const auto& e : expected) EXPECT_EQ(info[e.first], e.second) << e.first;
    EXPECT_EQ(d["processed"]["comment"], expectedComment(t));
}

TEST_P(RealAbif, FastaHoldsTheSampleNameAndCalledBases) {
    const RealTrace& t = GetParam();
    const std::string out = interop::scratchDir() + "/out.fas";
    const RunResult r = interop::runTrace({"convert", path, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(interop::readFile(out), std::string(">") + t.name + "\n" + t.sequence + "\n");
}

// The four lines of the FASTQ record that `convert` writes for a file.
std::vector<std::string> fastqLinesOf(const std::string& path) {
    const std::string out = interop::scratchDir() + "/out.fastq";
    const RunResult r = interop::runTrace({"convert", path, out});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = interop::readFile(out);
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            ADD_FAILURE() << "every line ends with a line feed";
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// Each base's quality as Phred+33 is its PCON 1 byte (capped at 93),
// whatever its letter, read from the file's directory apart from the program.
void expectQualitiesArePcon(const std::string& path, const std::string& qualityLine) {
    const std::optional<std::string> pcon = interop::abifItem(path, "PCON", 1);
    ASSERT_TRUE(pcon.has_value());
    ASSERT_EQ(qualityLine.size(), pcon->size());
    for (std::size_t i = 0; i < pcon->size(); ++i)
        ASSERT_EQ(qualityLine[i] - 33, std::min(static_cast<unsigned char>((*pcon)[i]) + 0, 93))
            << "base " << i + 1;
}

// FASTQ: four lines; the quality of each base is the file's own value.
TEST_P(RealAbif, FastqHoldsNameBasesAndTheReadsQualities) {
    const RealTrace& t = GetParam();
    const std::vector<std::string> lines = fastqLinesOf(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string("@") + t.name);
    EXPECT_EQ(lines[1], t.sequence);
    EXPECT_EQ(lines[2], "+");
    ASSERT_EQ(lines[3].size(), lines[1].size());
    expectQualitiesArePcon(path, lines[3]);
}

// Base callers write N and ambiguity codes (K, Y, R) for mixed or weak
// peaks, each with a value of its own; FASTQ keeps it. The letters and
// values below were read with the same separate Python reader as the facts
// above.
TEST(RealAbifQuality, FastqKeepsThePconValueOfNAndAmbiguityCodes) {
    const struct {
        const char* file;
        std::size_t first;  // base number of the first letter listed
        const char* letters;
        std::vector<int> pcon;
    } cases[] = {
        {"3730.ab1", 9, "KYYAY", {0, 0, 0, 6, 0}},
        {"A6_1-DB3.ab1", 1, "NNNNNN", {2, 2, 3, 4, 6, 5}},
        {"nonascii_encoding.ab1", 1, "NNNNNN", {2, 1, 2, 1, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        const std::string path = interop::realTrace(c.file, &why);
        INTEROP_REQUIRE(!path.empty(), why);
        const std::vector<std::string> lines = fastqLinesOf(path);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], interop::abifItem(path, "PBAS", 1).value_or(""));
        const std::size_t n = c.pcon.size();
        ASSERT_GE(lines[1].size(), c.first - 1 + n);
        EXPECT_EQ(lines[1].substr(c.first - 1, n), c.letters);
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_EQ(lines[3][c.first - 1 + k] - 33, c.pcon[k]) << "base " << c.first + k;
        expectQualitiesArePcon(path, lines[3]);
    }
}

// Every primer proposed for a real read is made of A, C, G and T only (the
// reads hold ambiguity codes such as K, Y and R), and its G+C share is the
// one its letters give.
TEST_P(RealAbif, PrimersAreOfACGTOnlyWithTheirGcShare) {
    for (const char* length : {"17", "18", "19"}) {
        SCOPED_TRACE(length);
        const RunResult r = interop::runTrace({"primers", path, "--length", length});
        ASSERT_EQ(r.status, 0) << r.err;
        std::size_t from = 0;
        int lines = 0;
        while (from < r.out.size()) {
            const std::size_t end = r.out.find('\n', from);
            ASSERT_NE(end, std::string::npos);
            const std::string line = r.out.substr(from, end - from);
            from = end + 1;
            ++lines;
            char prim[64] = {0};
            int position = 0;
            double gc = -1, tm = -1;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d\t%63[^\t]\t%lf\t%lf", &position, prim, &gc, &tm),
                      4)
                << line;
            const std::string bases = prim;
            EXPECT_EQ(bases.size(), std::size_t(std::atoi(length))) << line;
            EXPECT_EQ(bases.find_first_not_of("ACGT"), std::string::npos) << line;
            const auto gcCount = std::count(bases.begin(), bases.end(), 'G') +
                                 std::count(bases.begin(), bases.end(), 'C');
            EXPECT_NEAR(gc, 100.0 * double(gcCount) / double(bases.size()), 0.05) << line;
            // The G+C rules aim at 52-56 C by a simple rule; the model puts
            // such primers a few degrees lower, never far off.
            EXPECT_GT(tm, 35.0) << line;
            EXPECT_LT(tm, 65.0) << line;
        }
        EXPECT_GT(lines, 0);
    }
}

// Our SCF version 2 file, read back by io_lib.
TEST_P(RealAbif, ScfWeWriteIsReadByScfDumpWithTheSameData) {
    const RealTrace& t = GetParam();
    INTEROP_REQUIRE(interop::toolInPath("scf_dump"), "scf_dump (staden-io-lib-utils) not found");
    const std::string out = interop::scratchDir() + "/out.scf";
    const RunResult c = interop::runTrace({"convert", path, out});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "");
    const json p = dumpOf(path)["processed"];
    const interop::ScfDump s = interop::scfDump(out);
    ASSERT_TRUE(s.ok) << s.error;

    EXPECT_EQ(s.header.at("version"), "2.02");
    EXPECT_EQ(s.header.at("samples"), std::to_string(t.processedSamples));
    EXPECT_EQ(s.header.at("sample_size"), "2");
    EXPECT_EQ(s.header.at("bases"), std::to_string(t.bases));
    EXPECT_EQ(s.header.at("private_size"), "0");
    const char* scfOrder = "ACGT";
    for (int k = 0; k < 4; ++k) {
        const char ch = scfOrder[k];
        SCOPED_TRACE(ch);
        ASSERT_EQ(s.traces.count(ch), 1u);
        EXPECT_EQ(json(s.traces.at(ch)), p["channels"][std::string(1, ch)]);
    }
    ASSERT_EQ(s.bases.size(), t.bases);
    std::string letters;
    for (std::size_t i = 0; i < s.bases.size(); ++i) {
        const interop::ScfDumpBase& b = s.bases[i];
        letters += b.base;
        ASSERT_EQ(b.peak, p["peaks"][i].get<unsigned long>()) << "base " << i;
        ASSERT_EQ(b.probA, p["prob"]["A"][i].get<unsigned>()) << "base " << i;
        ASSERT_EQ(b.probC, p["prob"]["C"][i].get<unsigned>()) << "base " << i;
        ASSERT_EQ(b.probG, p["prob"]["G"][i].get<unsigned>()) << "base " << i;
        ASSERT_EQ(b.probT, p["prob"]["T"][i].get<unsigned>()) << "base " << i;
    }
    EXPECT_EQ(letters, t.sequence);
    EXPECT_EQ(s.comments, expectedScfComment(t));
}

INSTANTIATE_TEST_SUITE_P(Traces, RealAbif, testing::ValuesIn(kRealTraces),
                         [](const testing::TestParamInfo<RealTrace>& p) {
                             return testName(p.param.file);
                         });

// SCF files that io_lib's makeSCF made from the real traces.
struct MakeScfCase {
    const RealTrace* trace;
    const char* label;
    std::vector<std::string> flags;
    const char* version;
    const char* sampleSize;
};

void PrintTo(const MakeScfCase& c, std::ostream* os) { *os << c.trace->file << " " << c.label; }

std::vector<MakeScfCase> makeScfCases() {
    std::vector<MakeScfCase> cases;
    for (const RealTrace& t : kRealTraces) {
        cases.push_back({&t, "v2", {"-2"}, "2", "2"});
        cases.push_back({&t, "v3", {"-3"}, "3", "2"});
        cases.push_back({&t, "v2_8bit", {"-2", "-8"}, "2", "1"});
        cases.push_back({&t, "v3_8bit", {"-3", "-8"}, "3", "1"});
    }
    return cases;
}

class MakeScf : public testing::TestWithParam<MakeScfCase> {
protected:
    std::string dir;
    std::string scfPath;
    interop::ScfDump listing;
    void SetUp() override {
        INTEROP_REQUIRE(interop::toolInPath("makeSCF"), "makeSCF (staden-io-lib-utils) not found");
        INTEROP_REQUIRE(interop::toolInPath("scf_dump"), "scf_dump (staden-io-lib-utils) not found");
        std::string why;
        const std::string ab1 = interop::realTrace(GetParam().trace->file, &why);
        INTEROP_REQUIRE(!ab1.empty(), why);
        dir = interop::scratchDir();
        scfPath = dir + "/made.scf";
        std::vector<std::string> argv{"makeSCF"};
        argv.insert(argv.end(), GetParam().flags.begin(), GetParam().flags.end());
        argv.insert(argv.end(), {"-abi", ab1, "-output", scfPath});
        const RunResult r = interop::run(argv);
        ASSERT_EQ(r.status, 0) << r.err;
        listing = interop::scfDump(scfPath);
        ASSERT_TRUE(listing.ok) << listing.error;
        ASSERT_EQ(listing.header.at("version").substr(0, 1), GetParam().version);
        ASSERT_EQ(listing.header.at("sample_size"), GetParam().sampleSize);
    }

    // The record in the dump matches every sample, base and the comments
    // of the listing.
    void expectRecordMatchesListing(const json& rec, const interop::ScfDump& s) {
        EXPECT_EQ(rec["version"], s.header.at("version"));
        EXPECT_EQ(std::to_string(rec["samples"].get<unsigned>()), s.header.at("samples"));
        EXPECT_EQ(std::to_string(rec["samples_size"].get<unsigned>()), s.header.at("sample_size"));
        EXPECT_EQ(std::to_string(rec["bases"].get<unsigned>()), s.header.at("bases"));
        EXPECT_EQ(std::to_string(rec["left_clip"].get<unsigned>()), s.header.at("bases_left_clip"));
        long maxValue = 0;
        for (char ch : std::string("ACGT")) {
            SCOPED_TRACE(ch);
            ASSERT_EQ(s.traces.count(ch), 1u);
            EXPECT_EQ(rec["channels"][std::string(1, ch)], json(s.traces.at(ch)));
            for (long v : s.traces.at(ch)) maxValue = std::max(maxValue, v);
        }
        EXPECT_EQ(rec["max_sample"], maxValue);
        ASSERT_EQ(rec["bases"], s.bases.size());
        std::string letters;
        for (std::size_t i = 0; i < s.bases.size(); ++i) {
            const interop::ScfDumpBase& b = s.bases[i];
            letters += b.base;
            ASSERT_EQ(rec["peaks"][i], b.peak) << "base " << i;
            ASSERT_EQ(rec["prob"]["A"][i], b.probA) << "base " << i;
            ASSERT_EQ(rec["prob"]["C"][i], b.probC) << "base " << i;
            ASSERT_EQ(rec["prob"]["G"][i], b.probG) << "base " << i;
            ASSERT_EQ(rec["prob"]["T"][i], b.probT) << "base " << i;
            ASSERT_EQ(rec["prob_sub"][i], b.spare[0]) << "base " << i;
            ASSERT_EQ(rec["prob_ins"][i], b.spare[1]) << "base " << i;
            ASSERT_EQ(rec["prob_del"][i], b.spare[2]) << "base " << i;
        }
        EXPECT_EQ(rec["sequence"], letters);
        EXPECT_EQ(rec["comment"], s.comments);
    }
};

TEST_P(MakeScf, LoadsWithTheSamplesBasesAndPeaksOfScfDump) {
    const json d = dumpOf(scfPath);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["format"], "scf");
    expectRecordMatchesListing(d["processed"], listing);
    // The same calls as the ABIF file they came from (makeSCF writes "-"
    // for the letter N).
    std::string calls = d["processed"]["sequence"];
    std::replace(calls.begin(), calls.end(), '-', 'N');
    EXPECT_EQ(calls, GetParam().trace->sequence);
    // For SCF files both records show the processed trace.
    EXPECT_EQ(d["raw"], d["processed"]);
}

TEST_P(MakeScf, SavedAgainAsVersion2KeepsSamplesBasesAndComments) {
    const std::string out = dir + "/again.scf";
    const RunResult c = interop::runTrace({"convert", scfPath, out});
    ASSERT_EQ(c.status, 0) << c.err;
    const interop::ScfDump again = interop::scfDump(out);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.header.at("version"), "2.02");
    EXPECT_EQ(again.header.at("sample_size"), listing.header.at("sample_size"));
    EXPECT_EQ(again.header.at("private_size"), "0");
    EXPECT_EQ(again.traces, listing.traces);
    ASSERT_EQ(again.bases.size(), listing.bases.size());
    for (std::size_t i = 0; i < again.bases.size(); ++i) {
        const interop::ScfDumpBase& a = again.bases[i];
        const interop::ScfDumpBase& b = listing.bases[i];
        ASSERT_TRUE(a.base == b.base && a.peak == b.peak && a.probA == b.probA &&
                    a.probC == b.probC && a.probG == b.probG && a.probT == b.probT &&
                    std::equal(a.spare, a.spare + 3, b.spare))
            << "base " << i;
    }
    EXPECT_EQ(again.comments, listing.comments);
}

INSTANTIATE_TEST_SUITE_P(Traces, MakeScf, testing::ValuesIn(makeScfCases()),
                         [](const testing::TestParamInfo<MakeScfCase>& p) {
                             return testName(p.param.trace->file) + "_" + p.param.label;
                         });

// A real fragment-analysis file holds raw DATA 1-4 but no filter-wheel
// order: the four channels are read in the usual order G, A, T, C, each
// with its own values, and the record says the order was guessed.
TEST(RealFragmentAnalysis, FourChannelsInTheUsualOrderWithoutAFilterWheelOrder) {
    std::string why;
    const std::string path = interop::realTrace("test.fsa", &why);
    INTEROP_REQUIRE(!path.empty(), why);
    ASSERT_FALSE(interop::abifItem(path, "FWO_", 1).has_value());
    class read container;
    ASSERT_EQ(container.transformFile(path.c_str()), 1);
    ASSERT_EQ(container.loadError, read::loadOk);
    ASSERT_TRUE(container.isAbi);
    const Read& raw = container.rawRead;
    EXPECT_TRUE(raw.channelOrderGuessed);
    EXPECT_TRUE(container.calcRead.channelOrderGuessed);
    EXPECT_FALSE(container.truncated);
    const Array<int_2>* channels[4] = {&raw.sampleRaw_G, &raw.sampleRaw_A, &raw.sampleRaw_T,
                                       &raw.sampleRaw_C};
    for (unsigned k = 0; k < 4; ++k) {
        SCOPED_TRACE("GATC"[k]);
        const std::optional<std::string> data = interop::abifItem(path, "DATA", k + 1);
        ASSERT_TRUE(data.has_value());
        ASSERT_EQ(raw.samples, data->size() / 2);
        ASSERT_EQ(channels[k]->size(), raw.samples);
        long differ = 0, nonZero = 0;
        for (std::size_t i = 0; i < raw.samples; ++i) {
            const auto value = static_cast<int_2>((uint8_t((*data)[2 * i]) << 8) | uint8_t((*data)[2 * i + 1]));
            differ += (*channels[k])[i] != value;
            nonZero += value != 0;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(nonZero, 1000);
    }
    // No fifth dye in this file.
    EXPECT_TRUE(raw.sampleRaw_S.empty());
}

// An SCF file cut short is read up to where its data ends: every point and
// base read is the whole file's, nothing past the end is taken for data,
// and the container says the file is cut. Cut inside its header it holds
// no trace data and is refused, still flagged as cut.
TEST(RealScfCut, ReadsWhatIsThereAndSaysTheFileIsCut) {
    INTEROP_REQUIRE(interop::toolInPath("makeSCF"), "makeSCF (staden-io-lib-utils) not found");
    std::string why;
    const std::string ab1 = interop::realTrace("310.ab1", &why);
    INTEROP_REQUIRE(!ab1.empty(), why);
    const std::string dir = interop::scratchDir();
    const std::string whole = dir + "/310.v3.scf";
    const RunResult made = interop::run({"makeSCF", "-3", "-abi", ab1, "-output", whole});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string bytes = interop::readFile(whole);
    class read full;
    ASSERT_EQ(full.transformFile(whole.c_str()), 1);
    ASSERT_EQ(full.loadError, read::loadOk);
    ASSERT_FALSE(full.truncated);
    const Read& w = full.calcRead;
    ASSERT_EQ(w.samples_size, 2u);
    const std::size_t samplesEnd = 128 + std::size_t(w.samples) * 8;
    const std::size_t basesAt = (uint8_t(bytes[24]) << 24) | (uint8_t(bytes[25]) << 16) |
                                (uint8_t(bytes[26]) << 8) | uint8_t(bytes[27]);
    ASSERT_GE(basesAt, samplesEnd);
    // Into the header, the G column, the T column, the last base column
    // (five bases whole), the comments.
    const std::size_t lastColumn = basesAt + 11 * std::size_t(w.bases);
    for (const std::size_t cut : {std::size_t(127), std::size_t(128 + 4 * w.samples + 999),
                                  samplesEnd - 1, lastColumn + 5, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::string cutPath = dir + "/cut.scf";
        interop::writeFile(cutPath, bytes.substr(0, cut));
        class read container;
        ASSERT_EQ(container.transformFile(cutPath.c_str()), 1);
        EXPECT_TRUE(container.truncated);
        const Read& r = container.calcRead;
        if (cut < samplesEnd) {
            // The T column is cut: the points stop where it stops.
            const std::size_t inT = cut > 128 + 6 * w.samples ? (cut - 128 - 6 * w.samples) / 2 : 0;
            EXPECT_EQ(r.samples, inT);
            EXPECT_EQ(r.bases, 0u);
        } else {
            EXPECT_EQ(r.samples, w.samples);
            EXPECT_EQ(r.bases, cut < lastColumn + w.bases ? 5u : w.bases);
        }
        if (r.samples == 0) {
            EXPECT_EQ(container.loadError, read::noTraceData);
            continue;
        }
        EXPECT_EQ(container.loadError, read::loadOk);
        uint_2 most = 0;
        for (const auto& [now, then] : {std::pair{&r.sample_A, &w.sample_A}, {&r.sample_C, &w.sample_C},
                                        {&r.sample_G, &w.sample_G}, {&r.sample_T, &w.sample_T}}) {
            ASSERT_GE(now->size(), r.samples);
            EXPECT_TRUE(std::equal(now->data(), now->data() + r.samples, then->data()));
            most = std::max(most, *std::max_element(now->data(), now->data() + r.samples));
        }
        EXPECT_EQ(r.maxSampleVal, most);
        for (std::size_t i = 0; i < r.bases; ++i) {
            ASSERT_EQ(r.base[i], w.base[i]) << i;
            ASSERT_EQ(r.peak_Index[i], w.peak_Index[i]) << i;
        }
        std::string fasta;
        ASSERT_TRUE(container.fastaRecord(fasta));
        EXPECT_EQ(fasta.find('\xFF'), std::string::npos);
    }
}

}  // namespace
