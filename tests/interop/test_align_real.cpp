// Real traces against references made from their own bases with planted
// substitutions, insertions and deletions (plain and in runs), in both
// orientations, linear and circular across the origin: through the
// alignment library, through `lumtra-trace align` in its three formats
// (the VCF checked by bcftools), and the scores checked against Biopython.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "align/align.h"
#include "align/readInput.h"
#include "formats/read.h"
#include "interop_support.h"
#include "planted.h"

using interop::RunResult;
using nlohmann::json;
using planted::Edit;

namespace {

const char* const kTraces[] = {"3730.ab1", "3100.ab1", "310.ab1"};
// The reads with quality values: 310.ab1 has none, so its whole read is
// aligned, and its calls turn to N and mixed bases too often for the edits.
const char* const kQualityTraces[] = {"3730.ab1", "3100.ab1"};

// Flattens a list into tab-separated text, so that one EXPECT_EQ compares kinds, letters,
// positions and qualities together and a failure prints both lists readably. A quality below 0 is
// written as a dot.
std::string describe(const std::vector<align::Difference>& list) {
    std::string out;
    for (const align::Difference& d : list)
        out += std::string(align::kindName(d.kind)) + "\t" + std::to_string(d.refPos) + "\t" +
               d.ref + "\t" + d.read + "\t" + std::to_string(d.readPos) + "\t" +
               (d.quality < 0 ? std::string(".") : std::to_string(d.quality)) + "\n";
    return out;
}

// The path is kept beside the input because the command tests hand the file to lumtra-trace, while
// the library calls take the input.
struct LoadedRead {
    align::ReadInput input;
    std::string path;
};

// On failure `why` holds the message that INTEROP_REQUIRE prints when it skips or fails the test.
bool loadRead(const std::string& name, LoadedRead& out, std::string& why) {
    out.path = interop::realTrace(name, &why);
    if (out.path.empty()) return false;
    // The word `class` is needed wherever the POSIX function read() is visible, since the
    // function's name hides the type's.
    class read container;
    if (container.transformFile(out.path.c_str()) == 0) {
        why = "cannot load " + out.path;
        return false;
    }
    out.input = align::readInputOf(container.calcRead);
    return true;
}

struct Scenario {
    bool reverse;
    bool circular;
    std::string label() const {
        return std::string(reverse ? "reverse" : "forward") + (circular ? " circular" : " linear");
    }
};
// The order matters: the score test takes the first two entries as the linear scenarios.
const Scenario kScenarios[] = {{false, false}, {true, false}, {false, true}, {true, true}};

planted::Planted plantFor(const align::ReadInput& in, int first, int last, const Scenario& s) {
    return planted::plantInRead(in, first, last, s.reverse, s.circular);
}

// The read positions (1-based) of the mixed differences, and the list
// without them.
std::vector<int> takeMixed(std::vector<align::Difference>& list) {
    // The list is changed in place: mixed entries leave it and the others keep their order, so
    // that the rest can be compared with the planted edits.
    std::vector<int> positions;
    std::vector<align::Difference> rest;
    for (const align::Difference& d : list) {
        if (d.kind == align::Kind::mixed) positions.push_back(d.readPos);
        else rest.push_back(d);
    }
    // The expected positions are gathered in ascending order, so these are sorted to match
    // whatever order the alignment lists them in.
    std::sort(positions.begin(), positions.end());
    list = rest;
    return positions;
}

// Aligns each read twice per scenario, first without its mixed calls and then with them. The first
// pass shows that the planted edits come back exactly; the second that mixed calls add their own
// entries and disturb nothing else.
TEST(AlignRealTraces, PlantedDifferencesComeBackAndNothingElseInTheClearRange) {
    for (const char* name : kQualityTraces) {
        LoadedRead r;
        std::string why;
        INTEROP_REQUIRE(loadRead(name, r, why), why);
        int first = 0, last = 0;
        planted::clearOf(r.input, first, last);
        // Both ends are 1-based and inclusive, so this asks for at least 152 bases, which leaves
        // room for the edits.
        ASSERT_GT(last - first, 150) << name;
        // The bases the analysis called mixed, inside the clear range.
        std::vector<int> mixedBases;
        // Indexes into the read start at 0 while reported positions start at 1: index first - 1 is
        // stored as position `first`.
        for (int i = first - 1; i < last; ++i)
            if (planted::isMixed(r.input, i)) mixedBases.push_back(i + 1);
        // Clearing both mixed fields on a copy takes the mixed calls away from the aligner; the
        // original stays complete for the second pass.
        align::ReadInput unmixed = r.input;
        unmixed.mixedCode.clear();
        unmixed.mixedSecondary.clear();
        for (const Scenario& s : kScenarios) {
            const planted::Planted p = plantFor(r.input, first, last, s);
            // Guards against an empty pass: with nothing planted, an aligner that reported nothing
            // would satisfy the comparison below.
            ASSERT_GE(p.expected.size(), 4u) << name;
            align::ReferenceRecord ref{"ref", p.reference, s.circular, {}};
            const std::string label = std::string(name) + " " + s.label();
            const align::Alignment a = align::alignRead(unmixed, ref);
            ASSERT_TRUE(a.aligned) << label << ": " << a.why;
            EXPECT_EQ(a.reverse, s.reverse) << label;
            EXPECT_EQ(describe(a.differences), describe(p.expected)) << label;
            EXPECT_EQ(a.refStart, p.refStart) << label;
            EXPECT_EQ(a.refEnd, p.refEnd) << label;
            // The alignment has to span the whole clear range; one that stopped short at an edit
            // near either end would fail here.
            EXPECT_EQ(a.readStart, first) << label;
            EXPECT_EQ(a.readEnd, last) << label;
            // With the mixed calls: the same, and a mixed difference at each
            // mixed base.
            align::Alignment m = align::alignRead(r.input, ref);
            ASSERT_TRUE(m.aligned) << label << ": " << m.why;
            // takeMixed strips m.differences, so it has to run before the comparison with the
            // planted edits on the next line.
            EXPECT_EQ(takeMixed(m.differences), mixedBases) << label;
            EXPECT_EQ(describe(m.differences), describe(p.expected)) << label;
        }
    }
}

// Writes `sequence` as FASTA, 60 bases a line.
void writeFasta(const std::string& path, const std::string& name, const std::string& sequence) {
    // The record's name ends at the first blank; the words after it are a description. For "pRef
    // planted test reference" the program is expected to report pRef.
    std::string text = ">" + name + " planted test reference\n";
    // The last line may be shorter: 130 bases give lines of 60, 60 and 10.
    for (std::size_t i = 0; i < sequence.size(); i += 60) text += sequence.substr(i, 60) + "\n";
    interop::writeFile(path, text);
}

// Writes `sequence` as a GenBank record, circular, with one feature.
void writeGenBank(const std::string& path, const std::string& name, const std::string& sequence) {
    // The word "circular" in the LOCUS line carries the topology, for which plain FASTA has no
    // field.
    std::string text = "LOCUS       " + name + "  " + std::to_string(sequence.size()) +
                       " bp    DNA     circular SYN 01-JAN-2024\n"
                       "FEATURES             Location/Qualifiers\n"
                       "     misc_feature    1..20\n"
                       "                     /label=start\n"
                       "ORIGIN\n";
    // A line starts with the 1-based position of its first base, right-aligned in nine columns: 1,
    // 61, 121 and so on. Up to six blocks of ten lower-case bases follow.
    for (std::size_t i = 0; i < sequence.size(); i += 60) {
        char number[32];
        std::snprintf(number, sizeof number, "%9zu", i + 1);
        text += number;
        for (std::size_t k = i; k < std::min(sequence.size(), i + 60); k += 10) {
            std::string block = sequence.substr(k, 10);
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            for (char& c : block) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            text += " " + block;
        }
        text += "\n";
    }
    text += "//\n";
    interop::writeFile(path, text);
}

// The command line aligns the clear range with the mixed calls: it reports
// what the library finds for the same read, the planted differences and
// the mixed bases.
TEST(AlignCommand, TsvJsonAndVcfReportThePlantedDifferences) {
    LoadedRead r;
    std::string why;
    INTEROP_REQUIRE(loadRead("3730.ab1", r, why), why);
    const bool haveBcftools = interop::toolInPath("bcftools");
    INTEROP_REQUIRE(haveBcftools, "bcftools is not installed");
    int first = 0, last = 0;
    planted::clearOf(r.input, first, last);
    const std::string dir = interop::scratchDir();
    for (const Scenario& s : kScenarios) {
        const planted::Planted p = plantFor(r.input, first, last, s);
        const std::string label = s.label();
        // The name has to equal the one written to the reference files, since the JSON and VCF
        // checks look for pRef.
        align::Alignment a = align::alignRead(r.input, {"pRef", p.reference, s.circular, {}});
        ASSERT_TRUE(a.aligned) << a.why;
        // Copied before takeMixed removes the mixed entries: the command reports those too, so its
        // output is compared with this full list.
        const std::vector<align::Difference> found = a.differences;
        // Without a mixed difference in the read, the three formats would go untested for that
        // kind.
        ASSERT_FALSE(takeMixed(a.differences).empty()) << label;
        ASSERT_EQ(describe(a.differences), describe(p.expected)) << label;
        // Written for circular references as well, because bcftools norm below takes its reference
        // from the FASTA file.
        const std::string fasta = dir + "/ref.fa";
        writeFasta(fasta, "pRef", p.reference);
        std::string refFile = fasta;
        if (s.circular) {
            refFile = dir + "/ref.gb";
            writeGenBank(refFile, "pRef", p.reference);
        }

        RunResult tsv = interop::runTrace({"align", r.path, refFile});
        ASSERT_EQ(tsv.status, 0) << label << ": " << tsv.err;
        const std::string headerLine = "ref_pos\tref\tread\tread_pos\tquality\tkind\n";
        const std::size_t header = tsv.out.find(headerLine);
        ASSERT_NE(header, std::string::npos) << tsv.out;
        EXPECT_EQ(tsv.out[0], '#');
        EXPECT_NE(tsv.out.find(std::string("# orientation\t") +
                               (s.reverse ? "reverse" : "forward") + "\n"),
                  std::string::npos)
            << tsv.out;
        EXPECT_NE(tsv.out.find(std::string("# circular\t") + (s.circular ? "yes" : "no")),
                  std::string::npos);
        std::string rows;
        for (const align::Difference& d : found)
            rows += std::to_string(d.refPos) + "\t" + d.ref + "\t" + d.read + "\t" +
                    std::to_string(d.readPos) + "\t" + std::to_string(d.quality) + "\t" +
                    align::kindName(d.kind) + "\n";
        // Compares the text from the column header to the end of the output, so a missing,
        // reordered or extra row fails.
        EXPECT_EQ(tsv.out.substr(header + headerLine.size()), rows) << label;

        RunResult js = interop::runTrace({"align", r.path, refFile, "--format", "json"});
        ASSERT_EQ(js.status, 0) << js.err;
        const json j = interop::parseJson(js.out);
        EXPECT_EQ(j["reference"], "pRef");
        EXPECT_EQ(j["length"], p.reference.size());
        EXPECT_EQ(j["circular"], s.circular);
        EXPECT_EQ(j["orientation"], s.reverse ? "reverse" : "forward");
        // The differences are few against the length of the clear range, so identity stays above
        // 98 percent, yet they must keep it below 100.
        EXPECT_GT(j["identity"].get<double>(), 98.0);
        EXPECT_LT(j["identity"].get<double>(), 100.0);
        ASSERT_EQ(j["differences"].size(), found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            const json& d = j["differences"][i];
            EXPECT_EQ(d["ref_pos"], found[i].refPos) << label;
            EXPECT_EQ(d["ref"], found[i].ref) << label;
            EXPECT_EQ(d["read"], found[i].read) << label;
            EXPECT_EQ(d["read_pos"], found[i].readPos) << label;
            EXPECT_EQ(d["kind"], align::kindName(found[i].kind)) << label;
            EXPECT_EQ(d["quality"], found[i].quality) << label;
        }
        // The full set of keys is compared, so an added, dropped or renamed key fails even if the
        // values above are right. Sorting makes the check independent of key order.
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::string>{"circular", "differences", "identity", "length",
                                                  "orientation", "read_end", "read_start",
                                                  "ref_end", "ref_start", "reference", "score"}));

        RunResult vcf = interop::runTrace({"align", r.path, refFile, "--format", "vcf"});
        ASSERT_EQ(vcf.status, 0) << vcf.err;
        // rfind with position 0 can match at the very start alone, so this tests that the output
        // begins with the version line.
        EXPECT_EQ(vcf.out.rfind("##fileformat=VCFv4.2\n", 0), 0u);
        EXPECT_NE(vcf.out.find("##contig=<ID=pRef,length=" + std::to_string(p.reference.size()) +
                               ">"),
                  std::string::npos);
        const std::string vcfPath = dir + "/out.vcf";
        interop::writeFile(vcfPath, vcf.out);
        // With --check-ref e, bcftools stops with an error when a REF allele disagrees with the
        // FASTA. The zeros expected in its summary mean that no record was split, moved or
        // skipped, so the indels must already be left-aligned. Seven differences would give
        // "7/0/0/0".
        const RunResult norm = interop::run(
            {"bcftools", "norm", "--check-ref", "e", "-f", fasta, "-o", dir + "/norm.vcf", vcfPath});
        EXPECT_EQ(norm.status, 0) << label << ": " << norm.err;
        const std::string total = std::to_string(found.size());
        EXPECT_NE(norm.err.find("Lines   total/split/realigned/skipped:\t" + total + "/0/0/0"),
                  std::string::npos)
            << label << ": " << norm.err << vcf.out;
        // -H leaves out the header, so the number of lines is the number of records.
        const RunResult view = interop::run({"bcftools", "view", "-H", vcfPath});
        EXPECT_EQ(view.status, 0) << view.err;
        EXPECT_EQ(std::count(view.out.begin(), view.out.end(), '\n'),
                  static_cast<long>(found.size()));
    }
}

TEST(AlignCommand, ExitStatusAndMessages) {
    LoadedRead r;
    std::string why;
    INTEROP_REQUIRE(loadRead("3730.ab1", r, why), why);
    const std::string dir = interop::scratchDir();
    const std::string ref = dir + "/two.fa";
    // The first record is unrelated and the second holds 500 of the read's own bases. The first
    // case, without --record, therefore expects that nothing aligns, and the next two succeed by
    // naming the second.
    interop::writeFile(ref, ">unrelated\n" + planted::randomBases(3000, 31) + "\n>own\n" +
                                r.input.bases.substr(100, 500) + "\n");
    const std::string bad = dir + "/bad.fa";
    interop::writeFile(bad, ">x\nACGT\nACGZ\n");
    const std::string notTrace = dir + "/not.ab1";
    interop::writeFile(notTrace, "hello");
    // `err` is searched for as a substring. An empty one is found in any text, so the successful
    // cases rest on the status and on output being present.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // a part of standard error
    };
    // In these cases status 1 stands for input that cannot be read, found or aligned, and status 2
    // for a faulty command line. Two traces with one reference belong to the latter, as several
    // reports need a folder.
    const std::vector<Case> cases = {
        {{"align", r.path, ref}, 1, ": nothing aligns (best score "},
        {{"align", r.path, ref, "--record", "own"}, 0, ""},
        {{"align", r.path, ref, "--record=own", "--format=json"}, 0, ""},
        {{"align", r.path, ref, "--record", "none"}, 1,
         "no record named 'none' (records: unrelated, own)"},
        {{"align", r.path, bad}, 1, "bad.fa: line 3: unknown letter 'Z' in the sequence"},
        {{"align", notTrace, ref, "--record", "own"}, 1, "not.ab1: not a trace file"},
        {{"align", r.path, dir + "/missing.fa"}, 1, "missing.fa: cannot open: "},
        {{"align", r.path}, 2, "align takes a trace FILE and a reference REF"},
        {{"align", r.path, ref, "--format", "xml"}, 2, "--format must be tsv, json or vcf"},
        {{"align", r.path, r.path, ref}, 2, "needs --output-dir DIR"},
        {{"align", r.path, ref, "--record"}, 2, "--record needs a value"},
        {{"align", r.path, ref, "--bogus"}, 2, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const RunResult got = interop::runTrace(c.args);
        // Joins the arguments so that a failure message shows which command it came from.
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(got.status, c.status) << line << got.err;
        EXPECT_NE(got.err.find(c.err), std::string::npos) << line << got.err;
        if (c.status == 0) {
            EXPECT_FALSE(got.out.empty()) << line;
        }
    }
}

// Checks that one bad input among several gives an error and status 1 without costing the other
// reads their reports.
TEST(AlignCommand, OutputFolderHoldsOneReportPerReadInFileOrder) {
    std::vector<std::string> traces;
    std::string why;
    for (const char* name : kTraces) {
        const std::string path = interop::realTrace(name, &why);
        INTEROP_REQUIRE(!path.empty(), why);
        traces.push_back(path);
    }
    const std::string dir = interop::scratchDir();
    // One reference holding each read's own bases; a file that is no trace
    // among them fails alone.
    std::string reference;
    for (const std::string& t : traces) {
        class read container;
        ASSERT_NE(container.transformFile(t.c_str()), 0);
        // Random stretches of 200 bases keep neighbouring reads apart, so that each read has its
        // own place in the shared reference.
        reference += align::readInputOf(container.calcRead).bases + planted::randomBases(200, 3);
    }
    // Characters outside the nucleotide codes become N, since a letter the reference reader does
    // not know would make the whole file fail.
    for (char& c : reference)
        if (std::string("ACGTRYSWKMBDHVN").find(c) == std::string::npos) c = 'N';
    writeFasta(dir + "/ref.fa", "all", reference);
    interop::writeFile(dir + "/junk.ab1", "not a trace");
    std::vector<std::string> args = {"align", "--jobs", "3", "--format", "vcf", "--output-dir",
                                     dir + "/out"};
    args.insert(args.end(), traces.begin(), traces.end());
    // The junk file goes in with the traces, before the reference, which the command takes as its
    // last file.
    args.push_back(dir + "/junk.ab1");
    args.push_back(dir + "/ref.fa");
    const RunResult got = interop::runTrace(args);
    EXPECT_EQ(got.status, 1) << got.err;
    // Exactly one line on standard error: the junk file's message, with nothing printed for the
    // reads that succeed.
    EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
    EXPECT_NE(got.err.find("junk.ab1: not a trace file"), std::string::npos) << got.err;
    for (const char* name : kTraces) {
        // The report is named after the trace up to its first dot: 3730.ab1 gives 3730.vcf.
        const std::string stem = std::string(name).substr(0, std::string(name).find('.'));
        const std::string vcf = interop::readFile(dir + "/out/" + stem + ".vcf");
        EXPECT_EQ(vcf.rfind("##fileformat=VCFv4.2\n", 0), 0u) << name;
        // The sample column carries the full file name, and the line feed right after it shows
        // that the report has a single sample.
        EXPECT_NE(vcf.find("\tFORMAT\t" + std::string(name) + "\n"), std::string::npos) << name;
    }
    EXPECT_FALSE(interop::fileExists(dir + "/out/junk.vcf"));
}

// Collects sequence pairs and our scores side by side, lets a Biopython script score the same
// pairs, and compares the two columns as text. Four pairs come from real traces and twelve from
// random sequence.
TEST(AlignScores, AgreeWithBiopythonsLocalAligner) {
    INTEROP_REQUIRE(interop::run({"/usr/bin/python3", "-c", "import Bio.Align"}).status == 0,
                    "Biopython (python3-biopython) is not installed");
    // Pairs: the real traces against their planted references in each
    // orientation, IUPAC letters on both sides, and gaps of one to six
    // bases in random sequence.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<int> ours;
    for (const char* name : kQualityTraces) {
        LoadedRead r;
        std::string why;
        INTEROP_REQUIRE(loadRead(name, r, why), why);
        int first = 0, last = 0;
        planted::clearOf(r.input, first, last);
        // Linear scenarios only, because a plain pairwise aligner knows nothing of an origin that
        // can be crossed.
        for (const Scenario& s : {kScenarios[0], kScenarios[1]}) {
            const planted::Planted p = plantFor(r.input, first, last, s);
            align::ReferenceRecord ref{"ref", p.reference, false, {}};
            const align::Alignment a = align::alignRead(r.input, ref);
            ASSERT_TRUE(a.aligned) << a.why;
            // The pair holds just the clear range, the part the alignment covers. With first 21
            // and last 400 this is substr(20, 380).
            pairs.emplace_back(p.reference, r.input.bases.substr(first - 1, last - first + 1));
            ours.push_back(a.score);
        }
    }
    const std::string target = planted::randomBases(400, 41);
    for (int gap = 1; gap <= 6; ++gap) {
        // The query is target bases 50 to 349, counted from 0. Erasing and inserting the same
        // number of bases keeps its length at 300. With gap 3 it loses target bases 150 to 152 and
        // gains TTT ahead of base 253.
        std::string query = target.substr(50, 300);
        query.erase(100, gap);
        query.insert(200, std::string(gap, 'T'));
        // The codes meet plain letters on the other side: query 20 and 250 lie opposite target 70
        // and 300, while target 60 and 90 lie opposite query 10 and 40.
        query[20] = 'R';
        query[250] = 'N';
        std::string withCodes = target;
        withCodes[90] = 'Y';
        withCodes[60] = 'N';
        for (const std::string& t : {target, withCodes}) {
            pairs.emplace_back(t, query);
            // alignRead chooses between the orientations by itself; here the better of both
            // strands is taken by hand, so the script has to arrive at the better strand's score
            // too.
            ours.push_back(std::max(align::localScore(query, t),
                                    align::localScore(planted::reverseComplement(query), t)));
        }
    }
    const std::string dir = interop::scratchDir();
    std::string text;
    // One pair a line, reference first, in the order of `ours`: scores are matched by line number
    // alone.
    for (const auto& p : pairs) text += p.first + "\t" + p.second + "\n";
    interop::writeFile(dir + "/pairs.tsv", text);
    const RunResult got = interop::run({"/usr/bin/python3", BIOPYTHON_SCORES, dir + "/pairs.tsv"});
    ASSERT_EQ(got.status, 0) << got.err;
    std::string expected;
    for (int score : ours) expected += std::to_string(score) + "\n";
    // Comparing the whole output also catches a missing or surplus line, and a failure shows both
    // columns.
    EXPECT_EQ(got.out, expected);
}

}  // namespace
