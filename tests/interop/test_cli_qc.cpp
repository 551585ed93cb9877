// lumtra-trace qc and convert --trim / --mixed: real traces against figures
// computed apart from the program (independent_figures.py), the table's
// shape, JSON Lines, batch order and exit codes, and the option errors.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "independentFigures.h"
#include "interop_support.h"

using interop::RunResult;
using interop::runTrace;
using nlohmann::json;

namespace {

// The tests use this list both as the header row of the table and as the key order of the JSON
// objects, and they reach cells by its positions: 0 is the file, 1 the sample, 2 the base count. A
// new or moved column also needs expectedRow and the row of empty values for a failed file changed
// to match.
const std::vector<std::string> kHeader = {
    "file",     "sample",    "bases",    "qv20",     "mean_quality", "trace_score", "crl",
    "clear_start", "clear_end", "mixed", "signal_g", "signal_a",     "signal_t",    "signal_c"};

// std::getline drops the line ends, so a last line end adds no extra line, while an empty line in
// between still counts: ">D11F\n\n" gives ">D11F" and "".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The cells of a table line; empty cells count.
std::vector<std::string> cells(const std::string& line) {
    // Starting with one empty cell makes the count the number of tabs plus one: "a\t\tb" gives
    // "a", "" and "b", and an empty line gives one empty cell.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// Formats a figure as the table prints it, so that comparisons are made on text and need no
// tolerance: 41.26 becomes "41.3". A null becomes the empty cell.
std::string oneDecimal(const json& value) {
    if (value.is_null()) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value.get<double>());
    return text;
}

// The integer counterpart of oneDecimal, with the same rule that null is an empty cell.
std::string whole(const json& value) { return value.is_null() ? "" : std::to_string(value.get<long long>()); }

// The table row the independent figures give for a file shown as `file`.
std::vector<std::string> expectedRow(const std::string& file, const json& e) {
    // The sample cell is left empty because the figures are not used for it here; the caller has
    // to clear that cell in the program's row before comparing the two.
    std::vector<std::string> row = {file, "", std::to_string(e["bases"].get<int>()),
                                    whole(e["qv20"]), oneDecimal(e["mean_quality"]),
                                    oneDecimal(e["trace_score"]), whole(e["crl"])};
    // The clear range is either null as a whole, which leaves both cells empty, or a pair of start
    // and end.
    row.push_back(e["clear"].is_null() ? "" : whole(e["clear"][0]));
    row.push_back(e["clear"].is_null() ? "" : whole(e["clear"][1]));
    row.push_back(whole(e["mixed"]));
    // The four signals are taken by position, so their order in the figures has to be that of the
    // last four columns: G, A, T, C.
    for (int k = 0; k < 4; ++k) row.push_back(oneDecimal(e["signal"][k]));
    return row;
}

// Gives each test the real traces and a folder to write in. The tests rely on the order of the
// traces: real[0] is the read without quality values or a clear range, and real[1] and real[2] are
// checked for their sample names.
class Qc : public testing::Test {
protected:
    std::vector<std::string> real;  // the real traces, unpacked
    std::string dir;

    void SetUp() override {
        std::string why;
        real = interop::analysisTraces(&why);
        INTEROP_REQUIRE(!real.empty(), why);
        dir = interop::scratchDir();
    }
};

// Every figure of every real trace, at the defaults and at other settings;
// a file that fails in the middle gives its error, a row of empty values
// in its place, and exit 1 at the end.
TEST_F(Qc, TableOfRealTracesHoldsTheIndependentFigures) {
    // This file can be opened and read but starts with neither mark of a trace, so the error
    // tested is the one about its content, not about a missing file.
    const std::string notATrace = dir + "/notes.ab1";
    interop::writeFile(notATrace, "no trace in here");
    std::vector<std::string> files = real;
    // Placed third, so that real traces stand on both sides of it and the rows after it show that
    // the run went on.
    files.insert(files.begin() + 2, notATrace);

    // The cutoff and ratio given to the independent figures must equal what the options mean. The
    // first entry passes no options and so pins the defaults 0.05 and 0.25; the second also covers
    // both spellings, "--cutoff 0.01" as two words and "--ratio=0.5" as one.
    const struct {
        std::vector<std::string> options;
        const char* cutoff;
        const char* ratio;
    } settings[] = {{{}, "0.05", "0.25"}, {{"--cutoff", "0.01", "--ratio=0.5"}, "0.01", "0.5"}};
    for (const auto& s : settings) {
        std::string why;
        const std::vector<json> expected = interop::independentFigures(real, s.cutoff, s.ratio, &why);
        INTEROP_REQUIRE(!expected.empty(), why);
        std::vector<std::string> args = {"qc"};
        args.insert(args.end(), s.options.begin(), s.options.end());
        args.insert(args.end(), files.begin(), files.end());
        const RunResult r = runTrace(args);
        SCOPED_TRACE(std::string("cutoff ") + s.cutoff + " ratio " + s.ratio);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "lumtra-trace: " + notATrace +
                             ": not a trace file (expected \"ABIF\" or \".scf\" at its start)\n");
        const std::vector<std::string> table = lines(r.out);
        // One row for each file, the failed one included, plus the header.
        ASSERT_EQ(table.size(), files.size() + 1);
        EXPECT_EQ(cells(table[0]), kHeader);
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            std::vector<std::string> row = cells(table[i + 1]);
            ASSERT_EQ(row.size(), kHeader.size());
            if (files[i] == notATrace) {
                EXPECT_EQ(row, std::vector<std::string>(
                                   {notATrace, "", "", "", "", "", "", "", "", "", "", "", "", ""}));
                continue;
            }
            // The expected figures cover the real traces only, so positions after the inserted
            // file move back by one: rows 0 and 1 use figures 0 and 1, row 2 was handled above,
            // and row 3 uses figure 2.
            const std::size_t f = i < 2 ? i : i - 1;
            EXPECT_FALSE(row[1].empty());  // every real trace names its sample
            // expectedRow leaves the sample empty, so it is blanked here once it is known to be
            // there.
            row[1].clear();
            EXPECT_EQ(row, expectedRow(files[i], expected[f]));
        }
    }
}

// The sample name of an ABIF file is its SMPL item.
TEST_F(Qc, SampleNameIsTheFilesSampleName) {
    const RunResult r = runTrace({"qc", real[1], real[2]});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> table = lines(r.out);
    ASSERT_EQ(table.size(), 3u);
    const std::optional<std::string> smpl = interop::abifItem(real[1], "SMPL", 1);
    ASSERT_TRUE(smpl);
    // A Pascal string: its length byte, then the name.
    EXPECT_EQ(cells(table[1])[1], smpl->substr(1));
    EXPECT_EQ(cells(table[2])[1], "226032_C-ME-18_pCAGseqF");
}

// JSON Lines: one object per file, the table's keys in its order, numbers
// as the table shows them, null where the table is empty.
TEST_F(Qc, JsonLinesHoldTheTablesValues) {
    std::vector<std::string> files = real;
    // Nothing writes this file, so both runs end with exit 1, and the comparison below also covers
    // the object of a file that failed.
    files.push_back(dir + "/missing.ab1");
    std::vector<std::string> tableArgs = {"qc"}, jsonArgs = {"qc", "--json"};
    tableArgs.insert(tableArgs.end(), files.begin(), files.end());
    jsonArgs.insert(jsonArgs.end(), files.begin(), files.end());
    const RunResult table = runTrace(tableArgs);
    const RunResult objects = runTrace(jsonArgs);
    EXPECT_EQ(table.status, 1);
    EXPECT_EQ(objects.status, 1);
    EXPECT_EQ(objects.err, table.err);
    const std::vector<std::string> rows = lines(table.out);
    const std::vector<std::string> jsonLines = lines(objects.out);
    ASSERT_EQ(rows.size(), files.size() + 1);
    ASSERT_EQ(jsonLines.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const json j = interop::parseJson(jsonLines[i]);
        ASSERT_TRUE(j.is_object());
        std::vector<std::string> keys;
        // The plain json type keeps its keys sorted by name, so the order in which they were
        // written shows only through ordered_json. The last argument turns parse exceptions off.
        const nlohmann::ordered_json inOrder =
            nlohmann::ordered_json::parse(jsonLines[i], nullptr, false);
        for (auto it = inOrder.begin(); it != inOrder.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, kHeader);
        const std::vector<std::string> row = cells(rows[i + 1]);
        // The table's text decides how each value is compared. The two name columns have to be
        // tested before the search for a point, since a name such as "a.ab1" holds one too; after
        // them "41.3" is compared with one decimal and "512" as a whole number.
        for (std::size_t c = 0; c < kHeader.size(); ++c) {
            SCOPED_TRACE(kHeader[c]);
            const json& v = j[kHeader[c]];
            if (row[c].empty()) {
                EXPECT_TRUE(v.is_null()) << v.dump();
            } else if (c < 2) {
                EXPECT_EQ(v.get<std::string>(), row[c]);
            } else if (row[c].find('.') != std::string::npos) {
                EXPECT_EQ(oneDecimal(v), row[c]);
            } else {
                EXPECT_EQ(whole(v), row[c]);
            }
        }
    }
    // The read without quality values: its quality figures are null, its
    // mixed bases counted over the whole read.
    const json first = interop::parseJson(jsonLines[0]);
    EXPECT_TRUE(first["trace_score"].is_null());
    EXPECT_GT(first["mixed"].get<int>(), 0);
}

// Many files on several threads come out in the order given, as with one.
TEST_F(Qc, OrderAndExitCodesDoNotDependOnTheJobs) {
    std::vector<std::string> files;
    // Each round adds all the real traces and one missing file. The missing files have different
    // names, so error lines that changed places would show in the comparison of the error output.
    for (int copy = 0; copy < 4; ++copy) {
        files.insert(files.end(), real.begin(), real.end());
        files.push_back(dir + "/gone" + std::to_string(copy) + ".ab1");
    }
    std::vector<std::string> args = {"qc", "--jobs", "1"};
    args.insert(args.end(), files.begin(), files.end());
    const RunResult one = runTrace(args);
    // Position 2 is the value after --jobs; the rest of the command line stays the same for both
    // runs.
    args[2] = "6";
    const RunResult six = runTrace(args);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(six.status, 1);
    EXPECT_EQ(six.out, one.out);
    EXPECT_EQ(six.err, one.err);
    const std::vector<std::string> rows = lines(one.out);
    ASSERT_EQ(rows.size(), files.size() + 1);
    // Equal output from both runs would not show an order that is wrong in both, so the rows are
    // also held against the order given.
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(cells(rows[i + 1])[0], files[i]);
    EXPECT_EQ(lines(one.err).size(), 4u);

    // Without missing files the exit code is 0, here with the short form of --jobs.
    std::vector<std::string> good = {"qc", "-j", "3"};
    good.insert(good.end(), real.begin(), real.end());
    EXPECT_EQ(runTrace(good).status, 0);
}

// A tab or a line end in a file or sample name cannot break the table.
TEST_F(Qc, TabsAndLineEndsInNamesKeepTheColumns) {
    fixtures::ScfBuilder scf = fixtures::smallScfTrace("3.00", 2, "ACGTACGTAC");
    scf.comments = "NAME=left\tright\n";
    // The name holds both a tab and a line end: unchanged in the table, the first would add a cell
    // and the second a row.
    const std::string odd = dir + "/odd\tname\nhere.scf";
    ASSERT_TRUE(scf.write(odd));
    const RunResult r = runTrace({"qc", odd});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = lines(r.out);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> row = cells(rows[1]);
    ASSERT_EQ(row.size(), kHeader.size());
    EXPECT_EQ(row[0], dir + "/odd name here.scf");
    EXPECT_EQ(row[1], "left right");
    EXPECT_EQ(row[2], "10");
    // JSON keeps them as they are.
    const RunResult j = runTrace({"qc", "--json", odd});
    // With a single file the output is one object, so it can be parsed whole; JSON writes the tab
    // and the line end as escapes, which parsing turns back.
    const json object = interop::parseJson(j.out);
    EXPECT_EQ(object["file"], odd);
    EXPECT_EQ(object["sample"], "left\tright");
}

// Needs no real traces. The file a.ab1 is never created, and exit 2 instead of the 1 of a file
// that fails shows that the command line itself was refused. "nan" is worth its own case because
// it reads as a number but compares false with both ends of a range.
TEST(QcOptions, WrongCommandLinesExitWith2) {
    const std::vector<std::vector<std::string>> wrong = {
        {"qc"},
        {"qc", "--cutoff", "0.6", "a.ab1"},
        {"qc", "--cutoff", "0.0009", "a.ab1"},
        {"qc", "--cutoff=abc", "a.ab1"},
        {"qc", "--cutoff", "nan", "a.ab1"},
        {"qc", "--ratio", "0.04", "a.ab1"},
        {"qc", "--ratio", "0.96", "a.ab1"},
        {"qc", "--ratio", "0.5x", "a.ab1"},
        {"qc", "a.ab1", "--cutoff"},
        {"qc", "--json=1", "a.ab1"},
        {"qc", "--trim", "a.ab1"},
        {"qc", "--jobs", "0", "a.ab1"},
    };
    for (const auto& args : wrong) {
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(r.out, "") << args[1];
        EXPECT_NE(r.err.find("see lumtra-trace --help"), std::string::npos) << r.err;
    }
}

// convert --trim / --mixed: the record holds the clear range's bases, the
// mixed codes, or both, with the FASTQ qualities cut alike; the batch forms
// write the same records; SCF takes neither option.
class TrimmedExport : public Qc {};

// Takes the second line as the whole sequence, so it fits only records with their bases on one
// line; at() throws if there is no such line.
std::string fastaSequence(const std::string& text) { return lines(text).at(1); }

// Compares each converted record with a cut of the plain conversion or with the independent codes,
// first at the defaults and then at stricter settings. It starts at the second trace because the
// first has a null clear range, from which no start and end can be read.
TEST_F(TrimmedExport, RecordsHoldTheClearRangeAndTheMixedCodes) {
    std::string why;
    const std::vector<json> expected = interop::independentFigures(real, "0.05", "0.25", &why);
    INTEROP_REQUIRE(!expected.empty(), why);
    const std::vector<json> strict = interop::independentFigures(real, "0.01", "0.6", &why);
    INTEROP_REQUIRE(!strict.empty(), why);
    for (std::size_t f = 1; f < real.size(); ++f) {
        SCOPED_TRACE(real[f]);
        const json& e = expected[f];
        // Both ends count from 1 and belong to the range, so 11 to 20 becomes substr(10, 10):
        // start - 1 as the offset and end - start + 1 as the length.
        const int start = e["clear"][0].get<int>(), end = e["clear"][1].get<int>();
        const std::string whole = interop::readFile(real[f]);
        const std::string plainFasta = dir + "/plain.fas", plainFastq = dir + "/plain.fastq";
        ASSERT_EQ(runTrace({"convert", real[f], plainFasta}).status, 0);
        ASSERT_EQ(runTrace({"convert", real[f], plainFastq}).status, 0);
        const std::string called = fastaSequence(interop::readFile(plainFasta));
        const std::vector<std::string> fastq = lines(interop::readFile(plainFastq));
        ASSERT_EQ(fastq.size(), 4u);

        const std::string trimmed = dir + "/trimmed.fas";
        // The option stands after the files here and before them in the FASTQ run below, so both
        // places are covered.
        ASSERT_EQ(runTrace({"convert", real[f], trimmed, "--trim"}).status, 0);
        const std::string trimmedText = interop::readFile(trimmed);
        EXPECT_EQ(lines(trimmedText)[0], lines(interop::readFile(plainFasta))[0]);
        EXPECT_EQ(fastaSequence(trimmedText), called.substr(start - 1, end - start + 1));

        const std::string trimmedQ = dir + "/trimmed.fastq";
        ASSERT_EQ(runTrace({"convert", "--trim", real[f], trimmedQ}).status, 0);
        const std::vector<std::string> tq = lines(interop::readFile(trimmedQ));
        ASSERT_EQ(tq.size(), 4u);
        EXPECT_EQ(tq[0], fastq[0]);
        // Bases and qualities are cut with the same offset and length, so that each quality stays
        // with its base.
        EXPECT_EQ(tq[1], fastq[1].substr(start - 1, end - start + 1));
        EXPECT_EQ(tq[3], fastq[3].substr(start - 1, end - start + 1));

        const std::string mixed = dir + "/mixed.fastq";
        ASSERT_EQ(runTrace({"convert", real[f], mixed, "--mixed"}).status, 0);
        const std::vector<std::string> mq = lines(interop::readFile(mixed));
        ASSERT_EQ(mq.size(), 4u);
        // The codes cover the whole read, with the mixed ones in place. Only letters change, so
        // the quality line has to equal that of the plain conversion.
        EXPECT_EQ(mq[1], e["codes"].get<std::string>());
        EXPECT_EQ(mq[3], fastq[3]);

        // Both, at other settings.
        const json& s = strict[f];
        const std::string both = dir + "/both.fas";
        ASSERT_EQ(runTrace({"convert", real[f], both, "--trim", "--cutoff", "0.01", "--mixed",
                            "--ratio", "0.6"})
                      .status,
                  0);
        const int s0 = s["clear"][0].get<int>(), s1 = s["clear"][1].get<int>();
        // The codes are those of the untrimmed read, so the clear range is cut from them in the
        // same way as from the called bases.
        EXPECT_EQ(fastaSequence(interop::readFile(both)),
                  s["codes"].get<std::string>().substr(s0 - 1, s1 - s0 + 1));
        // The input is untouched by all this.
        EXPECT_EQ(interop::readFile(real[f]), whole);
    }
}

TEST_F(TrimmedExport, BatchFormsWriteTheSameRecords) {
    // Single-file records, one after another, as the batch forms write them.
    std::string expectedFasta, expectedFastq;
    // Both paths are used again for each trace, so each record has to be read back before the next
    // round writes over it.
    for (const std::string& file : real) {
        if (file == real[0]) continue;  // no clear range: see the next test
        const std::string one = dir + "/one.fas", oneQ = dir + "/one.fastq";
        ASSERT_EQ(runTrace({"convert", file, one, "--trim", "--mixed"}).status, 0);
        ASSERT_EQ(runTrace({"convert", file, oneQ, "--trim", "--mixed"}).status, 0);
        expectedFasta += interop::readFile(one);
        expectedFastq += interop::readFile(oneQ);
    }
    std::vector<std::string> args = {"convert", "--to", "fasta", "--output", "-", "--trim",
                                     "--mixed", "--jobs", "3"};
    args.insert(args.end(), real.begin() + 1, real.end());
    const RunResult toStdout = runTrace(args);
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    // The records have to follow the order of the arguments although three jobs make them.
    EXPECT_EQ(toStdout.out, expectedFasta);

    args = {"convert", "--to=fastq", "--mixed", "--output-dir", dir + "/out", "--trim"};
    args.insert(args.end(), real.begin() + 1, real.end());
    ASSERT_EQ(runTrace(args).status, 0);
    std::string collected;
    for (std::size_t f = 1; f < real.size(); ++f) {
        // An output file takes the input's name with the folder and the last extension removed:
        // "/x/a.b.ab1" is looked for as "a.b.fastq" in the output folder. Reading them in the
        // order of the inputs makes the joined text comparable.
        std::string name = real[f].substr(real[f].find_last_of('/') + 1);
        name = name.substr(0, name.find_last_of('.'));
        collected += interop::readFile(dir + "/out/" + name + ".fastq");
    }
    EXPECT_EQ(collected, expectedFastq);
}

TEST_F(TrimmedExport, ReadWithoutClearRangeGivesAnEmptyRecordAndAWarning) {
    // 310.ab1 holds no quality values.
    const std::string out = dir + "/none.fas";
    // A read with nothing left after trimming is no failure: the exit code stays 0 and only the
    // warning tells of it.
    const RunResult r = runTrace({"convert", real[0], out, "--trim"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("no clear range"), std::string::npos) << r.err;
    // The header line and an empty line of bases.
    const std::vector<std::string> record = lines(interop::readFile(out));
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0], ">D11F");
    EXPECT_EQ(record[1], "");
}

// Covers SCF output with either option, in the single and the batch forms, a cutoff without
// --trim, a ratio without --mixed, values out of range, and a value given to a plain switch.
TEST_F(TrimmedExport, WrongCombinationsExitWith2AndWriteNothing) {
    const std::string out = dir + "/x.scf";
    const std::vector<std::vector<std::string>> wrong = {
        {"convert", real[1], out, "--trim"},
        {"convert", real[1], out, "--mixed"},
        {"convert", "--to", "scf", "--output-dir", dir + "/scf", "--trim", real[1]},
        {"convert", "--to", "scf", "--output", out, "--mixed", real[1]},
        {"convert", real[1], dir + "/x.fas", "--cutoff", "0.1"},
        {"convert", real[1], dir + "/x.fas", "--ratio", "0.1"},
        {"convert", real[1], dir + "/x.fas", "--trim", "--cutoff", "0.51"},
        {"convert", real[1], dir + "/x.fas", "--mixed", "--ratio", "1"},
        {"convert", real[1], dir + "/x.fas", "--trim=yes"},
    };
    for (const auto& args : wrong) {
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 2) << r.err;
    }
    // These checks come after all the runs, so no refused command line may have created a file or
    // the output folder: the options have to be judged before anything is written.
    EXPECT_FALSE(interop::fileExists(out));
    EXPECT_FALSE(interop::fileExists(dir + "/x.fas"));
    EXPECT_FALSE(interop::fileExists(dir + "/scf"));
}

}  // namespace
