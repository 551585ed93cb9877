// The information page's rows, made from a container without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/infoRows.h"
#include "formats/read.h"

namespace {

using fixtures::Bytes;

// Reads `bytes` as a file would be read.
void load(class read& container, const Bytes& bytes) {
    // The stream is local and ends with this call, so the container must not hold on to the
    // pointer it is given here. Pointer and length are passed together, so zero bytes inside the
    // data do not cut it short.
    TraceStream stream;
    stream.assign(bytes.data(), bytes.size());
    container.transformFile(&stream);
}

// The container is destroyed on return and the rows outlive it, so a row has to hold its own text
// and not point into the container. The word "class" picks the type even where a function called
// read, such as the POSIX one, is declared too.
std::vector<InfoRow> rowsOf(const Bytes& bytes) {
    class read container;
    load(container, bytes);
    return informationRows(container);
}

// The trace beneath is the same for each call; only the comment text differs, so differing comment
// rows come from that text alone.
Bytes scfWithComment(const std::string& comment) {
    fixtures::ScfBuilder scf = fixtures::smallScfTrace("3.00", 2, "ACGTA");
    scf.comments = comment;
    return scf.build();
}

// Order, repeats and empty keys are kept, so a comparison with the result also notices a line that
// was moved, doubled or lost.
std::vector<std::pair<std::string, std::string>> commentLines(const std::vector<InfoRow>& rows) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const InfoRow& row : rows)
        if (row.id == InfoId::CommentLine) lines.emplace_back(row.key, row.value);
    return lines;
}

TEST(InformationRows, AbifRunInformationInReadingOrder) {
    const std::vector<InfoRow> rows = rowsOf(fixtures::smallAbifTrace("ACGTNACGTA", 120).build());
    // The list is complete for this fixture: a row added, dropped or moved fails the test.
    // ChannelOrderGuessed is absent because the fixture has its FWO_ entry.
    const std::vector<InfoId> order = {
        InfoId::SampleComment, InfoId::SampleName,    InfoId::ScanNumbers,       InfoId::MachineName,
        InfoId::Model,         InfoId::CollectVersion, InfoId::StartRun,         InfoId::StopRun,
        InfoId::GelType,       InfoId::Capillary,     InfoId::AverageSignal,     InfoId::Spacing,
        InfoId::DyePrimer,     InfoId::Matrix,        InfoId::Basecaller,        InfoId::BasecallerVersion,
        InfoId::PrimerPosition, InfoId::BaseCallStart, InfoId::BaseCallStop,     InfoId::Content,
        InfoId::Quality,
    };
    // Stops the test on a mismatch, as the loop below indexes both lists with one counter.
    ASSERT_EQ(rows.size(), order.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].id, order[i]) << "row " << i;

    // Gives the first row with this id. The fallback is spelled as a std::string because both
    // returns must deduce the same type; its text makes a missing row readable in the failure
    // message.
    auto value = [&](InfoId id) {
        for (const InfoRow& row : rows)
            if (row.id == id) return row.value;
        return std::string("<missing>");
    };
    EXPECT_EQ(value(InfoId::SampleComment), "demo comment");
    EXPECT_EQ(value(InfoId::SampleName), "sample-1");
    EXPECT_EQ(value(InfoId::ScanNumbers), "120");
    EXPECT_EQ(value(InfoId::MachineName), "lumtra-unit");
    EXPECT_EQ(value(InfoId::AverageSignal), "G(110)  A(220)  T(330)  C(440)");
    // Four of G/C and five of A/T; N counts for neither.
    EXPECT_EQ(value(InfoId::Content), "GC(4)  AT(5)");
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // figures after it open.
    EXPECT_EQ(value(InfoId::Quality).rfind("QV20+ ", 0), 0u) << value(InfoId::Quality);
}

TEST(InformationRows, ContentCountsLowerCaseBases) {
    const std::vector<InfoRow> rows = rowsOf(fixtures::smallAbifTrace("gcNat", 60).build());
    // Without this flag a missing Content row would pass, since the check inside the loop would
    // never run.
    bool found = false;
    for (const InfoRow& row : rows)
        if (row.id == InfoId::Content) {
            found = true;
            EXPECT_EQ(row.value, "GC(2)  AT(2)");
        }
    EXPECT_TRUE(found);
}

TEST(InformationRows, ScfCommentLinesSplitAtTheFirstEqualsSign) {
    const struct {
        const char* what;
        // A std::string, so that a NUL can sit inside the text. In that case the length 13 covers
        // the 7 characters before the NUL, the NUL, "C=3\n" and the literal's own terminator.
        std::string comment;
        // An empty value is expected as "-", but an empty key stays empty. A final newline ends
        // its line and starts no further row: "KEY=\n" gives one pair.
        std::vector<std::pair<std::string, std::string>> lines;
    } cases[] = {
        {"key and value", "NAME=run 7\nMACH=box\n", {{"NAME", "run 7"}, {"MACH", "box"}}},
        {"empty value shows a dash", "KEY=\n", {{"KEY", "-"}}},
        {"no equals sign: the whole line is the key", "free text", {{"free text", "-"}}},
        {"later equals signs stay in the value", "A=B=C", {{"A", "B=C"}}},
        {"an empty line in the middle is a row", "A=1\n\nB=2\n", {{"A", "1"}, {"", "-"}, {"B", "2"}}},
        {"the text ends at its first NUL", std::string("A=1\nB=2\0C=3\n", 13), {{"A", "1"}, {"B", "2"}}},
        {"no comment, no rows", "", {}},
        // An equals sign on a later line is not this line's.
        {"equals sign only further down", "plain\nK=V", {{"plain", "-"}, {"K", "V"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(commentLines(rowsOf(scfWithComment(c.comment))), c.lines);
    }
}

TEST(InformationRows, EveryLineOfALongCommentIsARowOnce) {
    std::string comment;
    const int lineCount = 400000;
    // The longest line, "K999=v\n", has 7 characters, so 8 per line is enough.
    comment.reserve(lineCount * 8);
    for (int i = 0; i < lineCount; ++i) comment += "K" + std::to_string(i % 1000) + "=v\n";
    const auto lines = commentLines(rowsOf(scfWithComment(comment)));
    // Must hold before front() and back() are used, which need a non-empty list. The last index is
    // 399999, and 399999 % 1000 gives the key K999.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(lineCount));
    EXPECT_EQ(lines.front(), (std::pair<std::string, std::string>("K0", "v")));
    EXPECT_EQ(lines.back(), (std::pair<std::string, std::string>("K999", "v")));
}

// An ABIF file without FWO_ gets a row saying its channels were read in the
// usual order; with FWO_ there is none.
TEST(InformationRows, ABaseOrderNotInTheFileIsNamed) {
    // Returns a count and not a flag, so a row that appears twice is told apart from one that
    // appears once.
    auto guessedRows = [](const Bytes& bytes) {
        int count = 0;
        for (const InfoRow& row : rowsOf(bytes))
            if (row.id == InfoId::ChannelOrderGuessed) {
                ++count;
                EXPECT_EQ(row.value, "GATC");
            }
        return count;
    };
    EXPECT_EQ(guessedRows(fixtures::smallAbifTrace("ACGTA", 60).build()), 0);
    const fixtures::AbifBuilder full = fixtures::smallAbifTrace("ACGTA", 60);
    // Copies the entries in their order except FWO_, so the two ABIF files differ in that entry
    // alone.
    fixtures::AbifBuilder withoutOrder;
    for (const fixtures::AbifEntry& entry : full.entries())
        if (entry.tag != "FWO_") withoutOrder.add(entry);
    EXPECT_EQ(guessedRows(withoutOrder.build()), 1);
    EXPECT_EQ(guessedRows(scfWithComment("A=1\n")), 0);
}

TEST(InformationRows, NothingForAContainerWithoutATrace) {
    // Checked twice: first before anything is loaded, then after the same container was given
    // plain text.
    class read container;
    EXPECT_TRUE(informationRows(container).empty());
    load(container, fixtures::textBytes("not a trace at all"));
    EXPECT_TRUE(informationRows(container).empty());
}

}  // namespace
