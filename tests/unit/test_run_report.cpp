// The run report built from made-up rows: counts and median, pass marks,
// texts from files made safe in HTML and TSV, embedded pictures, and a page
// that fetches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "report/runReport.h"
#include "tables.h"

namespace {

using report::Picture;
using report::Row;
using report::Thresholds;

// Only the file name, score and contiguous read length vary; the other figures are fixed, and the
// TSV test expects exactly these (700, 600, 20, 650) in its cells. Signal, mixed bases, well,
// notes and picture keep Row's defaults until a test sets them.
Row readRow(const std::string& file, double score, int crl) {
    Row r;
    r.file = file;
    r.sample = "sample of " + file;
    r.bases = 700;
    r.qv20 = 600;
    r.traceScore = score;
    r.contiguousReadLength = crl;
    r.clearStart = 20;
    r.clearEnd = 650;
    return r;
}

// An old read: bases and signal but no quality values, so no score.
Row withoutQualities(const std::string& file) {
    // qv20, the score, the read length and the clear range stay at Row's defaults. The TSV test
    // expects those cells blank, while bases, mixed bases and signal are still printed.
    Row r;
    r.file = file;
    r.sample = "old";
    r.bases = 600;
    r.mixedBases = 12;
    r.signal = {100, 100, 100, 100};
    return r;
}

// The error text is what marks the row as unreadable. Both figures would clear the default marks
// (99 against 20, 999 against 300), so code that looked at them before the error would pass the
// row and be caught.
Row unreadableRow(const std::string& file, const std::string& why) {
    Row r;
    r.file = file;
    r.error = why;
    r.traceScore = 99;  // not a figure of any read: must be left out
    r.contiguousReadLength = 999;
    return r;
}

// The search resumes one character after the start of the last hit, so overlapping hits count too:
// "aa" is found twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The column called `name`; a test that asks for a missing one fails.
std::size_t columnOf(const std::vector<std::string>& header, const std::string& name) {
    const std::size_t i = fixtures::columnIndex(header, name);
    EXPECT_LT(i, header.size()) << "no column " << name;
    // EXPECT_LT records the failure but lets the test go on, so a missing column falls back to
    // index 0 to keep the caller's cell lookup in range.
    return i < header.size() ? i : 0;
}

// The text between <tbody> and </tbody>.
std::string bodyOf(const std::string& html) {
    const std::size_t from = html.find("<tbody>");
    const std::size_t to = html.find("</tbody>");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    // The slice begins with the opening tag itself and leaves out the heading row, so row counts
    // on it cover reads alone. The checks above do not stop the test: a missing opening tag makes
    // substr throw, and a missing closing tag makes it run to the end of the page.
    return html.substr(from, to - from);
}

TEST(RunReportMarks, PassNeedsBothThresholdsAndAReadableFile) {
    const Thresholds defaults;
    // Other tests build on these two defaults: their rows of 30 and 400 count as passed, and the
    // expected reasons name 20 and 300.
    EXPECT_EQ(defaults.traceScore, 20.0);
    EXPECT_EQ(defaults.contiguousReadLength, 300);
    // Both marks are inclusive: 20.0 with 300 passes, while 19.99 or 299 alone is enough to fail.
    // A high value on one side does not make up for the other, as 45.0 with 0 shows.
    const struct {
        double score;
        int crl;
        bool passes;
    } cases[] = {
        {20.0, 300, true},  {19.99, 300, false}, {20.0, 299, false},
        {45.0, 800, true},  {45.0, 0, false},    {0.0, 800, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " " + std::to_string(c.crl));
        EXPECT_EQ(report::passes(readRow("a.ab1", c.score, c.crl), defaults), c.passes);
    }
    EXPECT_FALSE(report::passes(unreadableRow("x.ab1", "not a trace file"), defaults));

    Thresholds lenient;
    lenient.traceScore = 10;
    lenient.contiguousReadLength = 50;
    // The same figures give both answers, so the thresholds passed in decide: 12 and 60 clear 10
    // and 50 but not 20 and 300.
    EXPECT_TRUE(report::passes(readRow("a.ab1", 12, 60), lenient));
    EXPECT_FALSE(report::passes(readRow("a.ab1", 12, 60), defaults));
}

TEST(RunReportSummary, CountsAndMedianOverTheReadableRows) {
    const Thresholds t;
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::size_t passed, failed;
        double median;
    };
    // Scores are listed unsorted, so taking the middle by position would give 10 in the first case
    // instead of 25. Reads that fail still enter the median: 30, 10 and 25 all count there though
    // only the first passes. In the even case (20 + 30) / 2 is 25, and the read at exactly 20
    // passes. Counting the unreadable row's 99 would turn 32 into 34.
    const Case cases[] = {
        {"odd count", {readRow("a", 30, 400), readRow("b", 10, 400), readRow("c", 25, 100)}, 1, 2, 25},
        {"even count: mean of the middle two",
         {readRow("a", 40, 400), readRow("b", 10, 400), readRow("c", 30, 400), readRow("d", 20, 400)},
         3, 1, 25},
        {"unreadable rows fail and stay out of the median",
         {readRow("a", 30, 400), unreadableRow("x", "cannot open"), readRow("b", 34, 400)}, 2, 1, 32},
        {"one read", {readRow("a", 17.5, 400)}, 0, 1, 17.5},
        {"a read without quality values has no score to count",
         {readRow("a", 30, 400), withoutQualities("b"), readRow("c", 40, 400)}, 2, 1, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const report::Summary s = report::summarise(c.rows, t);
        // Reads counts unreadable rows and those without a score as well; in each case passed and
        // failed add up to it.
        EXPECT_EQ(s.reads, c.rows.size());
        EXPECT_EQ(s.passed, c.passed);
        EXPECT_EQ(s.failed, c.failed);
        EXPECT_DOUBLE_EQ(s.medianTraceScore, c.median);
    }
    const report::Summary none = report::summarise({unreadableRow("x", "cannot open")}, t);
    // scored tells how many rows the median rests on. With none there is no median to speak of, so
    // the test expects nothing of medianTraceScore here.
    EXPECT_EQ(none.scored, 0u);
    EXPECT_EQ(none.failed, 1u);
}

TEST(RunReportHtml, HeaderCountsAndOneRowPerRead) {
    // Two rows pass (30 and 40), one misses the score mark with 12, and one is unreadable. The
    // median of 12, 30 and 40 is 30; with the unreadable row's 99 it would be 35.
    const std::vector<Row> rows = {readRow("run/a1.ab1", 30, 400), readRow("run/b1.ab1", 12, 400),
                                   unreadableRow("run/c1.ab1", "not a trace file"),
                                   readRow("run/d1.ab1", 40, 500)};
    const std::string html = report::reportHtml(rows, Thresholds(), "Run 7");
    EXPECT_NE(html.find("<b id=\"count-reads\">4</b>"), std::string::npos);
    EXPECT_NE(html.find("<b id=\"count-passed\">2</b>"), std::string::npos);
    EXPECT_NE(html.find("<b id=\"count-failed\">2</b>"), std::string::npos);
    EXPECT_NE(html.find("<b id=\"median-trace-score\">30</b>"), std::string::npos);
    const std::string body = bodyOf(html);
    EXPECT_EQ(countOf(body, "<tr class=\"pass\">"), 2u);
    EXPECT_EQ(countOf(body, "<tr class=\"fail\">"), 2u);
    // Rows in the order given, named by the file name without folder.
    const std::size_t a = body.find(">a1.ab1<"), b = body.find(">b1.ab1<"), c = body.find(">c1.ab1<"),
                      d = body.find(">d1.ab1<");
    // Checking the last position is enough: npos is the largest size_t, so if any earlier name
    // were missing, the rising order tested next would fail.
    ASSERT_NE(d, std::string::npos);
    EXPECT_TRUE(a < b && b < c && c < d);
    EXPECT_EQ(body.find(">run/"), std::string::npos);
    // The unreadable row says why and shows no figures of a read.
    const std::string failedRow = body.substr(c, body.find("</tr>", c) - c);
    // The slice runs from the unreadable row's name to the first row end after it, so the next
    // read's figures cannot leak into these checks.
    EXPECT_NE(failedRow.find(">not a trace file<"), std::string::npos);
    EXPECT_EQ(failedRow.find("999"), std::string::npos);
    EXPECT_EQ(failedRow.find(">99<"), std::string::npos);
    // A read below a mark says which.
    EXPECT_NE(body.find("trace score below 20"), std::string::npos);
}

TEST(RunReportHtml, FetchesNothingAndEmbedsPictures) {
    Row withPng = readRow("a.ab1", 30, 400);
    withPng.picture.kind = Picture::Kind::png;
    // Apart from the PNG signature this is no real image. The expected base64 of exactly these
    // bytes shows that the picture is embedded as given.
    withPng.picture.bytes = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    Row withSvg = readRow("b.ab1", 30, 400);
    withSvg.picture.kind = Picture::Kind::svg;
    // The namespace holds an http address, so an SVG written into the page as plain markup would
    // trip the search for remote addresses below. Base64 has no colon and hides it.
    withSvg.picture.bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    const std::string html = report::reportHtml({withPng, withSvg}, Thresholds(), "run");

    // The expected text uses the report's own encoder, so this proves only the embedding; the
    // encoder is checked against fixed vectors in its own test.
    EXPECT_NE(html.find("src=\"data:image/png;base64," + report::base64(withPng.picture.bytes) + "\""),
              std::string::npos);
    EXPECT_NE(html.find("src=\"data:image/svg+xml;base64," + report::base64(withSvg.picture.bytes) + "\""),
              std::string::npos);
    // Every reference is data inside the file; no link, import or remote URL.
    std::size_t sources = 0;
    for (const std::string attribute : {"src=\"", "href=\""})
        for (std::size_t at = html.find(attribute); at != std::string::npos; at = html.find(attribute, at + 1)) {
            ++sources;
            EXPECT_EQ(html.compare(at + attribute.size(), 5, "data:"), 0) << html.substr(at, 40);
        }
    // Exactly the two pictures: one more src or href anywhere in the page breaks the count even if
    // it points to embedded data.
    EXPECT_EQ(sources, 2u);
    for (const char* fetching : {"<link", "@import", "url(", "http:", "https:"})
        EXPECT_EQ(html.find(fetching), std::string::npos) << fetching;
    // One script element belongs to the page itself; the test with hostile texts relies on the
    // same count.
    EXPECT_EQ(countOf(html, "<script"), 1u);
    EXPECT_NE(html.find("Content-Security-Policy"), std::string::npos);
}

// Every text that comes from a file or from the command line is shown as
// text: markup in it can neither open an element nor leave an attribute.
TEST(RunReportHtml, TextsFromFilesCannotInjectMarkup) {
    // The texts aim at different places: element content, double-quoted and single-quoted
    // attributes, and the table's own structure. The one that already looks escaped checks that
    // the ampersand is escaped too; otherwise the reader would see a bracketed b instead of what
    // the file holds.
    const std::string hostile[] = {
        "<script>alert(1)</script>",
        "\"><img src=x onerror=alert(1)>",
        "'><svg onload=alert(1)>",
        "</td></tr></tbody></table><script>alert(1)</script>",
        "&lt;b&gt;",
        "a\" onerror=\"alert(1)",  // would leave the picture's alt attribute
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        Row r = readRow("plate/" + text + ".ab1", 30, 400);
        r.sample = text;
        r.well = text;
        r.picture.kind = Picture::Kind::png;
        r.picture.bytes = "png";
        // The second row sends the text through the file name and the error message, the first
        // through file name, sample and well, and the call below through the page title.
        Row broken = unreadableRow(text, "cannot open: " + text);
        const std::string html = report::reportHtml({r, broken}, Thresholds(), text);
        EXPECT_EQ(html.find(text), std::string::npos);
        EXPECT_EQ(countOf(html, "<script"), 1u);
        EXPECT_EQ(countOf(html, "<img"), 1u);  // the picture alone
        // The word may remain as visible text, but an escaped quote after the equals sign keeps it
        // from becoming an attribute.
        EXPECT_EQ(html.find("onerror=\""), std::string::npos);
        EXPECT_EQ(countOf(html, "<svg"), 0u);
        EXPECT_EQ(countOf(html, "<tr"), 3u);  // the heading row and two rows
        EXPECT_EQ(countOf(html, "</table>"), 1u);
        // Shown escaped, so the reader sees what the file holds.
        EXPECT_NE(html.find(report::escapeHtml(text)), std::string::npos);
    }
}

TEST(RunReportText, FileTextsBecomeValidUtf8WithoutControls) {
    // Bytes that are not valid UTF-8 are read as Latin-1 and encoded anew: 0xFC becomes C3 BC.
    // Control characters turn into blanks, including 0x80 to 0x9F after that step, so ED A0 80
    // gives C3 AD, C2 A0 and a blank. The string with a NUL needs its length of 8 spelled out, or
    // it would end after "nul".
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", "plain"},
        {"M\xc3\xbcller", "M\xc3\xbcller"},              // UTF-8 stays
        {"M\xfcller", "M\xc3\xbcller"},                  // Latin-1 becomes UTF-8
        {"tab\there\nnew\rline", "tab here new line"},  // cannot split a TSV row
        {std::string("nul\0byte", 8), "nul byte"},
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0 "},           // a surrogate is no UTF-8: Latin-1, C1 blanked
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                // an overlong form neither
        {"cut \xe2\x82", "cut \xc3\xa2 "},               // nor a cut sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(report::displayText(c.bytes), c.shown);
    }
}

TEST(RunReportText, Base64OfTheStandardVectors) {
    // One byte left over after groups of three gives two padding signs, two bytes give one. FF FE
    // 00 splits into the six-bit values 63, 63, 56 and 0, hence "//4A"; it also shows that high
    // bytes are not sign-extended and a NUL is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& c : cases) EXPECT_EQ(report::base64(c.first), c.second) << c.first;

    // Every byte value, rising; and falling, two short of a whole group.
    std::string rising, falling;
    // The counter is an int because a byte-wide one would wrap before reaching 256. 256 bytes are
    // 85 groups and one byte, so the text ends in two padding signs.
    for (int b = 0; b < 256; ++b) rising += static_cast<char>(b);
    // Stopping at 2 gives 254 bytes, which is 84 groups and two bytes, so this text ends in one
    // padding sign.
    for (int b = 255; b >= 2; --b) falling += static_cast<char>(b);
    EXPECT_EQ(report::base64(rising),
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZH"
        "SElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6P"
        "kJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX"
        "2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==");
    EXPECT_EQ(report::base64(falling),
        "//79/Pv6+fj39vX08/Lx8O/u7ezr6uno5+bl5OPi4eDf3t3c29rZ2NfW1dTT0tHQz87NzMvKycjHxsXEw8LBwL++vby7urm4"
        "t7a1tLOysbCvrq2sq6qpqKempaSjoqGgn56dnJuamZiXlpWUk5KRkI+OjYyLiomIh4aFhIOCgYB/fn18e3p5eHd2dXRzcnFw"
        "b25tbGtqaWhnZmVkY2JhYF9eXVxbWllYV1ZVVFNSUVBPTk1MS0pJSEdGRURDQkFAPz49PDs6OTg3NjU0MzIxMC8uLSwrKiko"
        "JyYlJCMiISAfHh0cGxoZGBcWFRQTEhEQDw4NDAsKCQgHBgUEAwI=");
}

TEST(RunReportTsv, SameTableOneLinePerReadWhateverTheTexts) {
    Row a = readRow("run/a1.ab1", 30, 400);
    a.sample = "tab\tand\nline";
    a.well = "A01";
    a.mixedBases = 3;
    // Four different values show which entry feeds which column: the first goes to signal_g, the
    // third to signal_t, the fourth to signal_c. 303.5 shows that one decimal is kept.
    a.signal = {101, 202, 303.5, 404};
    Row b = readRow("run/b1.ab1", 25, 299);
    // An empty clear range must give blank cells, not zeros.
    b.clearStart = b.clearEnd = 0;
    b.notes = {"the file is cut short"};
    a.notes = {"no filter-wheel order"};  // a passed read shows its notes too
    const Row c = unreadableRow("run/c1.ab1", "cannot open: No such file or directory");
    const Row d = withoutQualities("run/d1.scf");
    const std::vector<std::vector<std::string>> lines =
        fixtures::tsvCells(report::reportTsv({a, b, c, d}, Thresholds()));
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::string>& header = lines[0];
    for (const auto& line : lines) EXPECT_EQ(line.size(), header.size());

    // A blank means no figure, a zero is a real one: mixed is "0" for the readable second read but
    // blank for the unreadable third. Unlike the HTML cells, the file column keeps the folder.
    // Reasons list missed marks first, then notes, joined by a semicolon.
    const struct {
        const char* column;
        std::string a, b, c, d;
    } expected[] = {
        {"file", "run/a1.ab1", "run/b1.ab1", "run/c1.ab1", "run/d1.scf"},
        {"sample", "tab and line", "sample of run/b1.ab1", "", "old"},
        {"well", "A01", "", "", ""},
        {"bases", "700", "700", "", "600"},
        {"qv20", "600", "600", "", ""},
        {"trace_score", "30.0", "25.0", "", ""},
        {"crl", "400", "299", "", ""},
        {"clear_start", "20", "", "", ""},
        {"clear_end", "650", "", "", ""},
        {"mixed", "3", "0", "", "12"},
        {"signal_g", "101.0", "", "", "100.0"},
        {"signal_t", "303.5", "", "", "100.0"},
        {"signal_c", "404.0", "", "", "100.0"},
        {"result", "pass", "fail", "fail", "fail"},
        {"reason", "no filter-wheel order", "contiguous read length below 300; the file is cut short",
         "cannot open: No such file or directory", "no quality values"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        // Cells are found by column name, so the columns may change order without breaking the
        // test.
        const std::size_t i = columnOf(header, e.column);
        EXPECT_EQ(lines[1][i], e.a);
        EXPECT_EQ(lines[2][i], e.b);
        EXPECT_EQ(lines[3][i], e.c);
        EXPECT_EQ(lines[4][i], e.d);
    }

    Thresholds strict;
    // Only the score mark is raised; the read length mark stays at 300, which the read's 400
    // clears. So the reason names one mark, followed by the note.
    strict.traceScore = 35;
    const auto strictLines = fixtures::tsvCells(report::reportTsv({a}, strict));
    // The heading of the first report is reused, which holds only while the columns do not depend
    // on the rows or thresholds.
    EXPECT_EQ(strictLines[1][columnOf(header, "result")], "fail");
    EXPECT_EQ(strictLines[1][columnOf(header, "reason")], "trace score below 35; no filter-wheel order");
}

}  // namespace
