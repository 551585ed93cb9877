/*
 * Builds a run's report in memory as one HTML page and as a tab-separated table. The list from
 * columns() drives the page's headings, its cells and the TSV fields, so appendRowTexts fills a
 * row of both outputs in one walk over it. Text from the rows goes through displayText for
 * encoding and control characters, then through appendEscaped on its way into HTML. A page is
 * pageStartHtml, the row texts and pageEndHtml, in that order; a row begun by appendRowTexts stays
 * open until appendPictureHtml closes it. The shared tables are function-local statics, built on
 * first use and then read unchanged.
 */
#include "report/runReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace report {

namespace {

// Length of the UTF-8 sequence starting at `at`, or 0 when the bytes there
// are not a valid, shortest-form sequence of a Unicode scalar value.
std::size_t utf8SequenceAt(std::string_view s, std::size_t at) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and the
    // range tests below would go wrong.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length;
    // The usual range of a continuation byte; four lead bytes narrow it below.
    unsigned low = 0x80, high = 0xBF;  // bounds of the second byte
    // C0 and C1 are left out because they could only begin two-byte forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // A second byte below A0 would encode a value that fits two bytes: E0 9F BF is U+07FF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Below 90 the value would fit three bytes: F0 8F BF BF is U+FFFF.
        if (lead == 0xF0) low = 0x90;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads of the later bytes, as the text may end inside a sequence. The
    // subtraction can't wrap because the caller keeps `at` below the size.
    if (s.size() - at < length) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

// Steps from one sequence to the next; empty text counts as valid. The test for 0 must precede the
// advance, or a bad byte would leave `at` in place and the loop would not end.
bool isUtf8(std::string_view s) {
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t n = utf8SequenceAt(s, at);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

// Tab, line feed and carriage return count as controls here, which is what keeps a TSV field on
// one line and in one column.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A figure with at most one decimal, without a trailing ".0".
std::string number(double value) {
    if (!std::isfinite(value)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    // 20.0 becomes "20", while 20.5 stays "20.5".
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    // A small negative such as -0.04 prints as "-0.0", is cut to "-0" above and ends as "0".
    if (out == "-0") out = "0";
    return out;
}

// A path without a slash comes back whole; one that ends in a slash gives an empty name.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a row fails; empty when it passes.
std::string failureOf(const Row& row, const Thresholds& thresholds) {
    // An unreadable row reports its error alone; the thresholds are not looked at. The outcome
    // must agree with passes(): this text is empty exactly when passes() is true, so change both
    // together.
    if (!row.error.empty()) return displayText(row.error);
    if (!row.traceScore && !row.contiguousReadLength) return "no quality values";
    std::string reason;
    // The negated >= makes a NaN score fail as well, as it does in passes(); a plain < would let
    // it through.
    if (!row.traceScore) reason = "no trace score (empty clear range)";
    else if (!(*row.traceScore >= thresholds.traceScore))
        reason = "trace score below " + number(thresholds.traceScore);
    // A missing length fails like a short one. With marks of 20 and 500, a score of 18 and a
    // length of 300 give "trace score below 20; contiguous read length below 500".
    if (!row.contiguousReadLength || *row.contiguousReadLength < thresholds.contiguousReadLength)
        reason += (reason.empty() ? "" : "; ") + std::string("contiguous read length below ") +
                  std::to_string(thresholds.contiguousReadLength);
    return reason;
}

// The reason column: why the row fails, then the notes on its file.
std::string failureReason(const Row& row, const Thresholds& thresholds) {
    // Notes are added for passing rows too, so a filled reason does not by itself mean that the
    // row failed.
    std::string text = failureOf(row, thresholds);
    for (const std::string& note : row.notes) text += (text.empty() ? "" : "; ") + displayText(note);
    return text;
}

// One column of the table: its heading (empty: not in the page), its name
// in the TSV (empty: not in the TSV), the text of a row's cell (UTF-8, not
// yet escaped) and the value it sorts by when that is not the text. Figures
// of an unreadable row are empty. The TSV's names and figures are those of
// `lumtra-trace qc`.
struct Column {
    // This and tsvName are tested by their first character, so a column left out of an output
    // needs "" here, not a null pointer.
    const char* heading;
    const char* tsvName;
    // Affects the cell's alignment class alone; the page's script decides from the keys whether to
    // sort by number.
    bool numeric;
    std::function<std::string(const Row&, const Thresholds&)> text;
    std::function<std::string(const Row&)> sortKey;  // unset: the text
};

// `text` is already computed when this is called, so a figure's function also runs for an
// unreadable row and its result is dropped.
std::string ifRead(const Row& row, const std::string& text) { return row.error.empty() ? text : ""; }

// Unlike number(), keeps a trailing ".0", so a score of 20 reads "20.0" in both outputs. A missing
// or non-finite value gives an empty cell.
std::string oneDecimal(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", *value);
    return text;
}

std::string whole(const std::optional<int>& value) { return value ? std::to_string(*value) : ""; }

const std::vector<Column>& columns() {
    // The order of the push_backs is the column order of both outputs. cellOpenings() is indexed
    // in step with this table, so the table must not change after it is built.
    static const std::vector<Column> table = [] {
        using Text = std::function<std::string(const Row&, const Thresholds&)>;
        // Wraps a figure's function so that unreadable rows get an empty cell. `value` is captured
        // by copy because the wrapper lives on in the table after this call.
        const auto figure = [](std::function<std::string(const Row&)> value) -> Text {
            return [value](const Row& r, const Thresholds&) { return ifRead(r, value(r)); };
        };
        std::vector<Column> c;
        // The page shows the bare file name, while the TSV column after it carries the whole path.
        c.push_back({"Read", "", false,
                     [](const Row& r, const Thresholds&) { return displayText(fileNameOf(r.file)); },
                     nullptr});
        c.push_back({"", "file", false,
                     [](const Row& r, const Thresholds&) { return displayText(r.file); }, nullptr});
        c.push_back({"Sample", "sample", false,
                     [](const Row& r, const Thresholds&) { return displayText(r.sample); }, nullptr});
        c.push_back({"Well", "well", false,
                     [](const Row& r, const Thresholds&) { return displayText(r.well); }, nullptr});
        c.push_back({"Bases", "bases", true, figure([](const Row& r) { return std::to_string(r.bases); }),
                     nullptr});
        c.push_back({"QV20+", "qv20", true, figure([](const Row& r) { return whole(r.qv20); }),
                     nullptr});
        c.push_back({"Trace score", "trace_score", true,
                     figure([](const Row& r) { return oneDecimal(r.traceScore); }), nullptr});
        c.push_back({"CRL", "crl", true,
                     figure([](const Row& r) { return whole(r.contiguousReadLength); }),
                     nullptr});
        // A clearStart of 0 stands for no clear range. A cell such as "25-712" is not a number to
        // the script, so without a key the whole column would sort as text; the key 25 sorts it by
        // where the range starts.
        c.push_back({"Clear range", "", true,
                     figure([](const Row& r) {
                         if (r.clearStart == 0) return std::string("none");
                         return std::to_string(r.clearStart) + "-" + std::to_string(r.clearEnd);
                     }),
                     [](const Row& r) {
                         // An unreadable row has an empty key and sorts ahead of a "none" row,
                         // whose key is 0.
                         return r.error.empty() ? std::to_string(r.clearStart) : std::string();
                     }});
        c.push_back({"", "clear_start", true,
                     figure([](const Row& r) {
                         return r.clearStart ? std::to_string(r.clearStart) : std::string();
                     }),
                     nullptr});
        c.push_back({"", "clear_end", true,
                     figure([](const Row& r) {
                         // Tests clearStart, not clearEnd, so that both TSV fields are empty
                         // together when there is no range.
                         return r.clearStart ? std::to_string(r.clearEnd) : std::string();
                     }),
                     nullptr});
        c.push_back({"Mixed", "mixed", true,
                     figure([](const Row& r) { return std::to_string(r.mixedBases); }), nullptr});
        // Both arrays run parallel to Row::signal, so their order must stay that of its channels.
        // The arrays are local, but Column keeps pointers to the literals, which last for the
        // whole program.
        const char* const channelHeadings[] = {"Signal G", "Signal A", "Signal T", "Signal C"};
        const char* const channelNames[] = {"signal_g", "signal_a", "signal_t", "signal_c"};
        // The lambda takes `channel` by value; a reference would dangle once the loop is over.
        for (std::size_t channel = 0; channel < 4; ++channel)
            c.push_back({channelHeadings[channel], channelNames[channel], true,
                         figure([channel](const Row& r) { return oneDecimal(r.signal[channel]); }),
                         nullptr});
        c.push_back({"Result", "result", false,
                     [](const Row& r, const Thresholds& t) {
                         return std::string(passes(r, t) ? "pass" : "fail");
                     },
                     nullptr});
        c.push_back({"Reason", "reason", false,
                     [](const Row& r, const Thresholds& t) { return failureReason(r, t); }, nullptr});
        return c;
    }();
    return table;
}

// The page's cell of each column up to its text: "<td", its classes, then
// its sort key's attribute opened when it has one, else ">". Empty for a
// column the page does not show.
const std::vector<std::string>& cellOpenings() {
    static const std::vector<std::string> openings = [] {
        std::vector<std::string> o;
        for (const Column& column : columns()) {
            // Added before the heading is tested, so a column missing from the page still takes a
            // place and index k means the same column here and in columns().
            std::string& opening = o.emplace_back();
            if (!*column.heading) continue;
            opening = "<td";
            if (column.numeric) opening += " class=\"n\"";
            // Matched by the heading's text: renaming "Result" or "Reason" in columns() would
            // silently drop the class that kStyle relies on. Neither column is numeric, so no cell
            // gets two class attributes.
            if (std::string(column.heading) == "Result") opening += " class=\"result\"";
            if (std::string(column.heading) == "Reason") opening += " class=\"reason\"";
            // With a sort key the attribute is left open; appendRowTexts writes the row's key and
            // closes both the quote and the tag.
            opening += column.sortKey ? " data-v=\"" : ">";
        }
        return o;
    }();
    return openings;
}

// The class names must match those written by cellOpenings and appendRowTexts. The doubled
// backslash in the arrows passes a CSS escape through the C++ literal.
const char* const kStyle =
    "body{font:14px/1.4 sans-serif;margin:1.5em;color:#222;background:#fff}"
    "h1{font-size:1.4em;margin:0 0 .4em}"
    ".summary span{display:inline-block;margin-right:1.5em}"
    ".marks{color:#555}"
    "table{border-collapse:collapse}"
    "th,td{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:middle}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "th{background:#eee;cursor:pointer;user-select:none;white-space:nowrap}"
    "th[aria-sort=ascending]::after{content:\" \\25B2\"}"
    "th[aria-sort=descending]::after{content:\" \\25BC\"}"
    "tr.fail td.result{color:#b00;font-weight:bold}"
    "tr.pass td.result{color:#070;font-weight:bold}"
    "td.reason{min-width:16em}"
    // The image command's picture of 100 bases, drawn kPictureHeight
    // pixels high: small enough for a table row, every row as high.
    "td.picture img{display:block;height:120px;width:auto}";
static_assert(kPictureHeight == 120, "the style above shows the pictures this high");

// Sorts the body's rows by the column of the heading clicked; a second
// click on the same heading reverses the order. A column whose keys are all
// numbers (or empty) sorts numerically, empty cells first.
const char* const kScript =
    "(function(){"
    "var table=document.getElementById('reads');"
    "var heads=table.tHead.rows[0].cells;"
    "function key(row,i){var c=row.cells[i];"
    "return c.hasAttribute('data-v')?c.getAttribute('data-v'):c.textContent;}"
    "Array.prototype.forEach.call(heads,function(th,i){"
    "th.addEventListener('click',function(){"
    "var body=table.tBodies[0];var rows=Array.prototype.slice.call(body.rows);"
    "var down=th.getAttribute('aria-sort')==='ascending';"
    "var numeric=rows.every(function(r){var k=key(r,i);return k===''||isFinite(k);});"
    "rows.sort(function(a,b){var x=key(a,i),y=key(b,i);var d;"
    "if(x===y)d=0;else if(x==='')d=-1;else if(y==='')d=1;"
    "else d=numeric?x-y:x.localeCompare(y);return down?-d:d;});"
    "Array.prototype.forEach.call(heads,function(h){h.removeAttribute('aria-sort');});"
    "th.setAttribute('aria-sort',down?'descending':'ascending');"
    "rows.forEach(function(r){body.appendChild(r);});"
    "});});"
    "})();";

// A digit's position is the six-bit value it stands for: A is 0, a is 26, 0 is 52 and / is 63.
const char* const kDigits64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two digits of every 12 bits, so that three bytes take two look-ups.
struct DigitPairs {
    char pair[4096][2];
    DigitPairs() {
        // The upper six bits give the first digit and the lower six the second: 0x4D6 splits into
        // 19 and 22, the pair "TW".
        for (unsigned v = 0; v < 4096; ++v) {
            pair[v][0] = kDigits64[v >> 6];
            pair[v][1] = kDigits64[v & 63];
        }
    }
};

// Writes the base64 of `bytes` at `to`, (size + 2) / 3 * 4 characters.
void base64At(std::string_view bytes, char* to) {
    // Built on the first call and shared by later ones. The caller must provide the full length at
    // `to`; no terminating zero is written.
    static const DigitPairs digits;
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    // The part made of full groups of three bytes; 7 bytes give 6, leaving one for the tail.
    const std::size_t whole = bytes.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3, to += 4) {
        // "Man" is 4D 61 6E, so v is 0x4D616E; its halves 0x4D6 and 0x16E look up "TW" and "Fu".
        const unsigned v = unsigned(from[i]) << 16 | unsigned(from[i + 1]) << 8 | from[i + 2];
        std::memcpy(to, digits.pair[v >> 12], 2);
        std::memcpy(to + 2, digits.pair[v & 0xFFF], 2);
    }
    // One or two bytes are left over; the missing ones count as zero bits and '=' fills the group
    // to four. "M" gives "TQ==" and "Ma" gives "TWE=".
    if (whole < bytes.size()) {
        const bool two = whole + 1 < bytes.size();
        const unsigned v = unsigned(from[whole]) << 16 | (two ? unsigned(from[whole + 1]) << 8 : 0);
        *to++ = kDigits64[v >> 18];
        *to++ = kDigits64[(v >> 12) & 63];
        *to++ = two ? kDigits64[(v >> 6) & 63] : '=';
        *to = '=';
    }
}

// Copies unchanged stretches in one go; `from` marks the first character not yet written. Both
// kinds of quote are replaced, so the result fits an attribute value as well as element text.
void appendEscaped(std::string& out, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* reference;
        switch (text[i]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '"': reference = "&quot;"; break;
        case '\'': reference = "&#39;"; break;
        // Continues the for loop, not the switch, so an ordinary character just lengthens the
        // pending stretch.
        default: continue;
        }
        out.append(text, from, i - from);
        out += reference;
        from = i + 1;
    }
    // Writes what follows the last replaced character, or the whole text when nothing was
    // replaced. `from` may equal the size, which appends nothing.
    out.append(text, from, std::string_view::npos);
}

}  // namespace

// Both marks are inclusive: a score equal to the threshold passes. A missing figure or a NaN score
// fails. failureOf has to give a reason for exactly the rows refused here.
bool passes(const Row& row, const Thresholds& thresholds) {
    return row.error.empty() && row.traceScore && *row.traceScore >= thresholds.traceScore &&
           row.contiguousReadLength && *row.contiguousReadLength >= thresholds.contiguousReadLength;
}

Summary summarise(const std::vector<Row>& rows, const Thresholds& thresholds) {
    Summary s;
    s.reads = rows.size();
    std::vector<double> scores;
    for (const Row& row : rows) {
        if (passes(row, thresholds)) ++s.passed;
        // Readable rows that fail still count towards the median, so `scored` can be larger than
        // `passed`.
        if (row.error.empty() && row.traceScore) scores.push_back(*row.traceScore);
    }
    s.failed = s.reads - s.passed;
    s.scored = scores.size();
    if (!scores.empty()) {
        const std::size_t half = scores.size() / 2;
        // Puts the value of sorted position `half` in its place, with no larger value before it,
        // without sorting the rest.
        std::nth_element(scores.begin(), scores.begin() + half, scores.end());
        s.medianTraceScore = scores[half];
        // An even count has two middle values, the lower being the largest of the front half.
        // Scores 10, 40, 20, 30 give 30 at position 2 and 20 before it, so the median is 25.
        if (scores.size() % 2 == 0)
            s.medianTraceScore =
                (*std::max_element(scores.begin(), scores.begin() + half) + scores[half]) / 2.0;
    }
    return s;
}

std::string displayText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    if (isUtf8(bytes)) {
        // One byte for one byte: in valid UTF-8 the bytes isControl matches are whole characters,
        // so no sequence is broken.
        for (char c : bytes) out += isControl(static_cast<unsigned char>(c)) ? ' ' : c;
        return out;
    }
    // Bytes that are not valid UTF-8 are read as Latin-1, where a byte's value is its code point,
    // so the result is valid UTF-8 whatever came in.
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (isControl(b) || (b >= 0x80 && b < 0xA0)) {
            out += ' ';  // C0, DEL and the C1 controls
        } else if (b < 0x80) {
            out += c;
        } else {
            // Code points A0 to FF take two bytes: E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// Leaves controls and bad encoding as they are, so text from outside goes through displayText
// first, as pageStartHtml does with the title.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string base64(std::string_view bytes) {
    // Rounds up to full groups: 4 bytes need 8 characters, none need 0. base64At overwrites the
    // whole fill.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    base64At(bytes, out.data());
    return out;
}

// Appends to `html` and, when `tsv` is not null, the row's line to it. The HTML ends inside the
// open picture cell, so appendPictureHtml must follow for the row to be complete.
void appendRowTexts(std::string& html, std::string* tsv, const Row& row, const Thresholds& thresholds) {
    html += passes(row, thresholds) ? "<tr class=\"pass\">" : "<tr class=\"fail\">";
    const std::vector<Column>& table = columns();
    const std::vector<std::string>& openings = cellOpenings();
    // A flag rather than a test for empty text: `*tsv` may already hold earlier lines, and the
    // first field may itself be empty.
    bool firstInTsv = true;
    for (std::size_t k = 0; k < table.size(); ++k) {
        const Column& column = table[k];
        const bool inTsv = tsv && *column.tsvName;
        // Skips a column that neither output wants before its text is computed.
        if (!*column.heading && !inTsv) continue;
        const std::string text = column.text(row, thresholds);
        if (inTsv) {
            if (!firstInTsv) *tsv += '\t';
            // displayText has turned tabs and line ends into spaces.
            *tsv += text;
            firstInTsv = false;
        }
        if (!*column.heading) continue;
        html += openings[k];
        if (column.sortKey) {
            appendEscaped(html, column.sortKey(row));
            html += "\">";
        }
        appendEscaped(html, text);
        html += "</td>";
    }
    html += "<td class=\"picture\">";
    if (tsv) *tsv += '\n';
}

void appendRowStartHtml(std::string& html, const Row& row, const Thresholds& thresholds) {
    appendRowTexts(html, nullptr, row, thresholds);
}

void appendPictureHtml(std::string& html, const Row& row, std::string_view pictureBytes, Picture::Kind kind) {
    // Without a picture the cell stays empty, but the closing tags below are still written, as the
    // row needs them. A kind other than none and png is labelled SVG.
    if (kind != Picture::Kind::none && !pictureBytes.empty()) {
        html += "<img alt=\"";
        appendEscaped(html, displayText(fileNameOf(row.file)));
        html += kind == Picture::Kind::png ? "\" src=\"data:image/png;base64,"
                                           : "\" src=\"data:image/svg+xml;base64,";
        // Encodes straight into the string's own buffer. An offset is kept rather than a pointer
        // because the resize may move the buffer.
        const std::size_t at = html.size();
        html.resize(at + (pictureBytes.size() + 2) / 3 * 4);
        base64At(pictureBytes, html.data() + at);
        html += "\">";
    }
    html += "</td></tr>\n";
}

std::string rowHtml(const Row& row, const Thresholds& thresholds) {
    std::string html;
    appendRowStartHtml(html, row, thresholds);
    appendPictureHtml(html, row, row.picture.bytes, row.picture.kind);
    return html;
}

std::string reportHtml(const std::vector<Row>& rows, const Thresholds& thresholds,
                       const std::string& title) {
    std::vector<std::string> rowTexts;
    // The other overload joins these texts as they come, so they keep the order of `rows`.
    rowTexts.reserve(rows.size());
    for (const Row& row : rows) rowTexts.push_back(rowHtml(row, thresholds));
    return reportHtml(rows, thresholds, title, rowTexts);
}

std::string pageStartHtml(const std::vector<Row>& rows, const Thresholds& thresholds, const std::string& title) {
    // The counts and the median stand at the top of the page, so the rows must have their final
    // figures before this is called. The text ends inside the open table body, which pageEndHtml
    // closes.
    const Summary summary = summarise(rows, thresholds);
    const std::string shownTitle = escapeHtml(displayText(title));
    std::string html;
    html.reserve(8192);
    html +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // Nothing may be fetched: pictures are data, style and script inline.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "img-src data:; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
        "<title>";
    html += shownTitle + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" +
            shownTitle + "</h1>\n<p class=\"summary\">";
    // Writes its arguments unescaped, which suits the literals and formatted numbers passed below;
    // other text would need escapeHtml first.
    const auto figure = [&](const char* label, const char* id, const std::string& value) {
        html += std::string("<span>") + label + ": <b id=\"" + id + "\">" + value + "</b></span>";
    };
    figure("Reads", "count-reads", std::to_string(summary.reads));
    figure("Passed", "count-passed", std::to_string(summary.passed));
    figure("Failed", "count-failed", std::to_string(summary.failed));
    // With no scored read a dash is shown, since there is no median to print.
    figure("Median trace score", "median-trace-score",
           summary.scored ? number(summary.medianTraceScore) : "-");
    html += "</p>\n<p class=\"marks\">A read passes with a trace score of at least " +
            number(thresholds.traceScore) + " and a contiguous read length of at least " +
            std::to_string(thresholds.contiguousReadLength) +
            " bases. Click a heading to sort by it.</p>\n";

    html += "<table id=\"reads\">\n<thead><tr>";
    // Uses the same test and order as the cells in appendRowTexts: the script finds a row's cell
    // by its heading's index. The picture column is not in columns() and comes last in both.
    for (const Column& column : columns())
        if (*column.heading) html += std::string("<th>") + column.heading + "</th>";
    html += "<th>Picture</th></tr></thead>\n<tbody>\n";
    return html;
}

std::string pageEndHtml() {
    // The script looks up the table as soon as it runs, so it has to stand after it.
    return std::string("</tbody>\n</table>\n<script>") + kScript + "</script>\n</body>\n</html>\n";
}

// Takes the rows already rendered; `rows` itself serves just the summary at the top.
std::string reportHtml(const std::vector<Row>& rows, const Thresholds& thresholds, const std::string& title,
                       const std::vector<std::string>& rowTexts) {
    const std::string start = pageStartHtml(rows, thresholds, title), end = pageEndHtml();
    std::size_t size = start.size() + end.size();
    for (const std::string& text : rowTexts) size += text.size();
    std::string html;
    html.reserve(size);
    html += start;
    for (const std::string& text : rowTexts) html += text;
    html += end;
    return html;
}

std::string tsvHeader() {
    std::string tsv;
    for (const Column& column : columns()) {
        if (!*column.tsvName) continue;
        // Works as a test for the first name because skipped columns add nothing and the names
        // written are not empty.
        if (!tsv.empty()) tsv += '\t';
        tsv += column.tsvName;
    }
    tsv += '\n';
    return tsv;
}

std::string tsvLine(const Row& row, const Thresholds& thresholds) {
    // The HTML is built and dropped: sharing appendRowTexts keeps this line's fields the same as
    // those written alongside a page.
    std::string html, line;
    appendRowTexts(html, &line, row, thresholds);
    return line;
}

// An empty run still gives the header line.
std::string reportTsv(const std::vector<Row>& rows, const Thresholds& thresholds) {
    std::string tsv = tsvHeader();
    for (const Row& row : rows) tsv += tsvLine(row, thresholds);
    return tsv;
}

}  // namespace report
