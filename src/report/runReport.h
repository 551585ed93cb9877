// The run report: one self-contained HTML page (styles, pictures and a few
// lines of sorting script inside it, nothing fetched) or a tab-separated
// table of the same rows, built from figures already worked out per read.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// Pass marks a facility would use: a read passes when its trace score and
// its contiguous read length both reach these.
struct Thresholds {
    double traceScore = 20.0;
    int contiguousReadLength = 300;
};

// The height in pixels at which the page shows each picture (its style
// says so); a picture drawn this high is shown pixel for pixel.
constexpr int kPictureHeight = 120;

// A small picture of the read, as the bytes of a PNG or an SVG file.
struct Picture {
    enum class Kind { none, png, svg };
    Kind kind = Kind::none;
    std::string bytes;
};

// One read of the run. Texts are the bytes the file holds (UTF-8 or
// Latin-1; the builder makes them safe). A row with `error` set is a file
// that could not be read: its figures are not shown and it fails.
struct Row {
    std::string file;   // the path given, shown as the read's name
    std::string error;  // why the file gave no read; empty when it did
    std::string sample;
    std::string well;   // plate well (ABIF TUBE 1); empty when none
    int bases = 0;
    // Figures of quality values, unset for a read without them (the trace
    // score also when the clear range is empty).
    std::optional<int> qv20;                  // bases of quality 20 or more
    std::optional<double> traceScore;         // mean quality inside the clear range
    std::optional<int> contiguousReadLength;  // CRL
    int clearStart = 0;  // 1-based, inclusive; 0 when the read has no clear range
    int clearEnd = 0;
    int mixedBases = 0;
    std::array<std::optional<double>, 4> signal;  // G, A, T, C
    // What the reader noticed about the file ("the file is cut short"):
    // shown after the reason of a failure, for a passed read too.
    std::vector<std::string> notes;
    Picture picture;
};

// A read passes when it was read and its trace score and CRL are known and
// reach the thresholds.
bool passes(const Row& row, const Thresholds& thresholds);

struct Summary {
    std::size_t reads = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t scored = 0;          // rows with a trace score
    double medianTraceScore = 0.0;   // over the rows with a trace score; 0 without any
};
Summary summarise(const std::vector<Row>& rows, const Thresholds& thresholds);

// A file's text as UTF-8: kept when it is valid UTF-8, else each byte read
// as the Latin-1 character of the same code. Control characters become
// spaces, so that a text can neither end a table row nor carry a NUL.
std::string displayText(std::string_view bytes);

// `text` (UTF-8) with & < > " ' replaced by character references, safe in
// element content and in quoted attribute values.
std::string escapeHtml(std::string_view text);

std::string base64(std::string_view bytes);

// The whole page. `title` is shown as the page's title and heading.
std::string reportHtml(const std::vector<Row>& rows, const Thresholds& thresholds,
                       const std::string& title);

// The page's table row of one read: appendRowStartHtml's text, then
// appendPictureHtml's with the row's picture.
std::string rowHtml(const Row& row, const Thresholds& thresholds);
// The row up to its picture (its figures, known before the picture is
// drawn), appended to `html`.
void appendRowStartHtml(std::string& html, const Row& row, const Thresholds& thresholds);
// Both at once: the row up to its picture appended to `html`, and its TSV
// line (tsvLine's text) to `tsv` unless that is null. Each cell's text is
// made once for both.
void appendRowTexts(std::string& html, std::string* tsv, const Row& row, const Thresholds& thresholds);
// The rest of the row: the picture of `kind` made of `pictureBytes` (none
// when there are none), and the row's end.
void appendPictureHtml(std::string& html, const Row& row, std::string_view pictureBytes, Picture::Kind kind);

// The page in parts, for rows made elsewhere: pageStartHtml's text (head,
// summary of `rows`, table heading; the rows' pictures are not used), the
// rows' texts in order (one rowHtml of each), then pageEndHtml's text.
std::string pageStartHtml(const std::vector<Row>& rows, const Thresholds& thresholds, const std::string& title);
std::string pageEndHtml();
std::string reportHtml(const std::vector<Row>& rows, const Thresholds& thresholds, const std::string& title,
                       const std::vector<std::string>& rowTexts);

// The same table as tab-separated text: a header line, then one line per
// row, the unreadable rows with their reason in the last column. The parts:
// tsvHeader, then tsvLine of each row.
std::string reportTsv(const std::vector<Row>& rows, const Thresholds& thresholds);
std::string tsvHeader();
std::string tsvLine(const Row& row, const Thresholds& thresholds);

}  // namespace report
