/*
 * Reads FASTA or GenBank text into records held in memory and looks records up by name. A buffer
 * and a file take the same path: both are cut into lines and fed in order to one parser, which
 * settles the format at the first line that isn't blank and then keeps its place between lines.
 * The parser appends straight to the caller's result, so a failed read can leave records in it and
 * the return value has to be checked. After the last line the parser must be told to finish, which
 * catches truncated and empty input, and only then are missing names filled in.
 */
#include "align/reference.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/atomicFile.h"

namespace align {

namespace {

// Upper-case IUPAC letter for a sequence character, 'T' for U; 0 for a
// character that is no nucleotide letter.
char nucleotide(char c) {
    // The ambiguity letters such as R, Y and N are kept as they are, while U becomes T so that RNA
    // and DNA references compare alike. The result 0 doubles as the caller's test for an unknown
    // letter.
    switch (c) {
    case 'A': case 'C': case 'G': case 'T': case 'R': case 'Y': case 'S': case 'W':
    case 'K': case 'M': case 'B': case 'D': case 'H': case 'V': case 'N':
        return c;
    case 'a': case 'c': case 'g': case 't': case 'r': case 'y': case 's': case 'w':
    case 'k': case 'm': case 'b': case 'd': case 'h': case 'v': case 'n':
        return static_cast<char>(c - 'a' + 'A');
    case 'U': case 'u': return 'T';
    default: return 0;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A text shorter than the prefix compares as different, so no length check is needed first.
bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The span of a GenBank location such as "complement(join(<12..40,50..>90))":
// the smallest and largest position named in it.
bool locationSpan(const std::string& location, Feature& feature) {
    long lowest = 0, highest = 0;
    bool any = false;
    // Each run of digits is one position and everything between runs is skipped, so the nesting of
    // join and complement does not matter: "complement(join(<12..40,50..>90))" gives 12, 40, 50
    // and 90, hence 12 to 90.
    for (std::size_t i = 0; i < location.size();) {
        if (!isDigit(location[i])) {
            ++i;
            continue;
        }
        long value = 0;
        while (i < location.size() && isDigit(location[i])) {
            // Tested before each further digit, which keeps the value from growing without bound
            // on a long run of digits. The feature is still untouched at this point, so it keeps
            // the span it had.
            if (value > 1'000'000'000L) return false;
            value = value * 10 + (location[i] - '0');
            ++i;
        }
        if (!any || value < lowest) lowest = value;
        if (!any || value > highest) highest = value;
        any = true;
    }
    if (!any) return false;
    feature.start = lowest;
    feature.end = highest;
    feature.complement = location.find("complement") != std::string::npos;
    return true;
}

// Reads the text line by line; the state between lines is the current
// record and, in GenBank, the section and the feature being read.
class Parser {
public:
    explicit Parser(ReferenceFile& out) : out(out) {}

    // Takes one line without its newline and returns false with the error set when reading must
    // stop. The line that settles the format is also passed on to that format's handler, since it
    // is itself a header with a name in it.
    bool line(const std::string& raw, std::string& error) {
        // Counted before anything else, blank lines included, so that messages name the line an
        // editor shows.
        ++lineNumber;
        std::string text = raw;
        // Files with Windows line ends leave a carriage return here, as the callers cut only at
        // the newline.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (format == Format::unknown) {
            const std::string start = trimmed(text);
            if (start.empty()) return true;
            if (start[0] == '>' || start[0] == ';') {
                format = Format::fasta;
            } else if (startsWith(start, "LOCUS")) {
                format = Format::genbank;
            } else {
                error = "line " + std::to_string(lineNumber) +
                        ": neither FASTA ('>' header) nor GenBank (LOCUS line)";
                return false;
            }
        }
        return format == Format::fasta ? fastaLine(text, error) : genbankLine(text, error);
    }

    // To be called once after the last line, for faults that no single line shows.
    bool finish(std::string& error) {
        if (format == Format::unknown) {
            error = "no sequence in the file";
            return false;
        }
        // A GenBank record is closed only by its "//" line, so an open one means the text was cut
        // short. FASTA has no end mark and gets no such test.
        if (format == Format::genbank && inRecord) {
            error = "line " + std::to_string(lineNumber) + ": the GenBank record ends without '//'";
            return false;
        }
        // Reached by a FASTA file that holds only ';' comment lines: its format is known, yet no
        // header opened a record.
        if (out.records.empty()) {
            error = "no sequence record in the file";
            return false;
        }
        return true;
    }

private:
    enum class Format { unknown, fasta, genbank };
    enum class Section { header, features, origin };

    // Appends to the newest record, so one must exist: the FASTA handler checks for it, and the
    // GenBank handler reaches the sequence only after a LOCUS line has opened one.
    bool addBases(const std::string& text, std::size_t from, bool skipDigits, std::string& error) {
        std::string& sequence = out.records.back().sequence;
        for (std::size_t i = from; i < text.size(); ++i) {
            const char c = text[i];
            if (isBlank(c) || c == '*' || (skipDigits && isDigit(c))) continue;
            const char base = nucleotide(c);
            if (!base) {
                // Made unsigned so that a byte above 127 is reported by its value and not as a
                // negative number. Only printable ASCII is quoted as a letter.
                const unsigned char code = static_cast<unsigned char>(c);
                error = "line " + std::to_string(lineNumber) + ": unknown letter " +
                        (code >= 0x20 && code < 0x7f ? "'" + std::string(1, c) + "'"
                                                     : "(byte " + std::to_string(code) + ")") +
                        " in the sequence";
                return false;
            }
            // The count runs over all records of the file. It is tested before the base is added,
            // so a file with exactly the limit still loads.
            if (totalBases >= kMaxReferenceBases) {
                error = "line " + std::to_string(lineNumber) + ": more than " +
                        std::to_string(kMaxReferenceBases / 1'000'000) +
                        " million bases; references this large are not read";
                return false;
            }
            sequence += base;
            ++totalBases;
        }
        return true;
    }

    bool fastaLine(const std::string& text, std::string& error) {
        if (!text.empty() && text[0] == '>') {
            // The name ends at the first blank and the rest of the header is dropped: ">chr1 test
            // copy" is named "chr1". A bare ">" leaves the name empty until all lines are read.
            std::size_t end = 1;
            while (end < text.size() && !isBlank(text[end])) ++end;
            out.records.emplace_back();
            out.records.back().name = text.substr(1, end - 1);
            return true;
        }
        if (!text.empty() && text[0] == ';') return true;  // comment line
        if (out.records.empty()) {
            // Blank lines may stand between leading comments and the first header.
            if (trimmed(text).empty()) return true;
            error = "line " + std::to_string(lineNumber) + ": sequence before the first '>' header";
            return false;
        }
        return addBases(text, 0, false, error);
    }

    // Between records only blank lines or the next LOCUS line are accepted. Within a record the
    // order of the tests matters: the end mark first, then sequence lines, then keywords.
    bool genbankLine(const std::string& text, std::string& error) {
        if (!inRecord) {
            if (trimmed(text).empty()) return true;
            if (!startsWith(text, "LOCUS")) {
                error = "line " + std::to_string(lineNumber) + ": text after a record's '//'";
                return false;
            }
            startRecord(text);
            return true;
        }
        // Must come before the sequence test, where a slash would be refused as an unknown letter.
        if (startsWith(text, "//")) {
            inRecord = false;
            return true;
        }
        // Sequence lines skip the keyword test below, so one that starts in the first column is
        // still read as bases. The section lasts until the end mark.
        if (section == Section::origin) return addBases(text, 0, true, error);
        // A keyword in the first column starts a new section.
        if (!text.empty() && !isBlank(text[0])) {
            // A keyword that isn't known here falls back to the header section, whose lines are
            // ignored; this also ends the feature table.
            section = Section::header;
            if (startsWith(text, "FEATURES")) section = Section::features;
            else if (startsWith(text, "ORIGIN")) section = Section::origin;
            return true;
        }
        if (section == Section::features) featureLine(text);
        return true;
    }

    void startRecord(const std::string& text) {
        inRecord = true;
        section = Section::header;
        out.records.emplace_back();
        ReferenceRecord& record = out.records.back();
        // Starts behind the five letters of "LOCUS".
        std::size_t i = 5;
        std::vector<std::string> words;
        while (i < text.size()) {
            while (i < text.size() && isBlank(text[i])) ++i;
            const std::size_t start = i;
            while (i < text.size() && !isBlank(text[i])) ++i;
            if (i > start) words.push_back(text.substr(start, i - start));
        }
        if (!words.empty()) record.name = words[0];
        // Starts at the second word, so that a record merely named "circular" is not taken for
        // one. "LOCUS demo 2686 bp DNA circular" gives the name "demo" and a circular record.
        for (std::size_t w = 1; w < words.size(); ++w) {
            std::string lower = words[w];
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (lower == "circular") record.circular = true;
        }
    }

    // Feature table lines: the key in column 6 with the location from
    // column 22, then qualifiers "/name=value" and continuation lines there.
    void featureLine(const std::string& text) {
        std::vector<Feature>& features = out.records.back().features;
        // Qualifier and continuation lines are blank in column 6 as well, which is what tells a
        // feature's first line from them.
        const bool keyLine = text.size() > 5 && text.compare(0, 5, "     ") == 0 && !isBlank(text[5]);
        if (keyLine) {
            std::size_t end = 5;
            while (end < text.size() && !isBlank(text[end])) ++end;
            features.emplace_back();
            features.back().kind = text.substr(5, end - 5);
            location = trimmed(text.substr(end));
            // The key line resets everything that is kept per feature, so nothing carries over
            // from the feature or record before.
            inLocation = true;
            namePriority = 99;
            locationSpan(location, features.back());
            return;
        }
        // Lines ahead of a record's first key have no feature to belong to.
        if (features.empty()) return;
        const std::string body = trimmed(text);
        if (body.empty()) return;
        Feature& feature = features.back();
        if (body[0] != '/') {
            if (inLocation) {
                // Long locations wrap over several lines. The whole text so far is measured again:
                // "join(1..40," first gives 1 to 40, and with "50..90)" added 1 to 90.
                location += body;
                locationSpan(location, feature);
            }
            return;
        }
        // The first qualifier ends the location. Later lines without a slash continue a
        // qualifier's value and are skipped, so a long note keeps only its first line.
        inLocation = false;
        static const char* const kNameQualifiers[] = {"/label=", "/gene=", "/product=", "/note="};
        for (int p = 0; p < 4; ++p) {
            // A lower index is a better source, and the first of equal ones stays. A /gene (1)
            // replaces a /note (3) and gives way to a /label (0), while a /product (2) after it is
            // ignored.
            if (!startsWith(body, kNameQualifiers[p]) || p >= namePriority) continue;
            std::string value = body.substr(std::strlen(kNameQualifiers[p]));
            // The quotes are removed one by one because a value that continues on the next line
            // has only the opening one.
            if (!value.empty() && value.front() == '"') value.erase(0, 1);
            if (!value.empty() && value.back() == '"') value.pop_back();
            feature.name = value;
            namePriority = p;
        }
        // A stand-by name only: the priority is not changed, so a naming qualifier on a later line
        // still replaces it.
        if (feature.name.empty()) feature.name = feature.kind;
    }

    ReferenceFile& out;
    Format format = Format::unknown;
    Section section = Section::header;
    bool inRecord = false;
    bool inLocation = false;
    // Index of the qualifier the current name came from; 99, above every index, while there is
    // none.
    int namePriority = 99;
    std::string location;
    std::size_t totalBases = 0;
    long lineNumber = 0;
};

// Records without a name get "record1", "record2", ... by their place, so
// that choosers and variant files can name them; features without one
// their kind.
void nameUnnamed(ReferenceFile& file) {
    // Counts named records too, so the number is the place in the file: an unnamed third record is
    // "record3" even if the first two have names.
    std::size_t place = 0;
    for (ReferenceRecord& record : file.records) {
        ++place;
        if (record.name.empty()) record.name = "record" + std::to_string(place);
    }
    for (ReferenceRecord& record : file.records)
        for (Feature& feature : record.features)
            if (feature.name.empty()) feature.name = feature.kind;
}

}  // namespace

bool parseReference(const char* text, std::size_t size, ReferenceFile& out, std::string& error) {
    out = ReferenceFile();
    Parser parser(out);
    std::size_t start = 0;
    while (start < size) {
        const void* found = std::memchr(text + start, '\n', size - start);
        // A last line without a newline runs to the end of the text; the start then passes the
        // size and the loop ends.
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : size;
        if (!parser.line(std::string(text + start, end - start), error)) return false;
        start = end + 1;
    }
    if (!parser.finish(error)) return false;
    nameUnnamed(out);
    return true;
}

bool loadReference(const std::string& path, ReferenceFile& out, std::string& error) {
    out = ReferenceFile();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = std::string("cannot open: ") + errnoText(errno);
        return false;
    }
    // Checked before opening, since opening a named pipe for reading can wait without end for a
    // writer.
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read: not a regular file";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = std::string("cannot open: ") + errnoText(errno);
        return false;
    }
    Parser parser(out);
    // One line at a time: memory stays the sequence plus the longest line.
    struct LineBuffer {
        // getline allocates this block and enlarges it as needed; the destructor frees it on every
        // way out, the early error returns included.
        char* text = nullptr;
        std::size_t capacity = 0;
        ~LineBuffer() { std::free(text); }
    } buffer;
    for (;;) {
        const ssize_t n = ::getline(&buffer.text, &buffer.capacity, file.get());
        // A negative result means the end of the file or a failure; the stream's error flag tells
        // them apart after the loop. Without that test a FASTA file that broke off halfway would
        // pass as a shorter one.
        if (n < 0) break;
        std::size_t length = static_cast<std::size_t>(n);
        if (length && buffer.text[length - 1] == '\n') --length;
        if (!parser.line(std::string(buffer.text, length), error)) return false;
    }
    if (std::ferror(file.get())) {
        error = std::string("cannot read: ") + errnoText(errno);
        return false;
    }
    if (!parser.finish(error)) return false;
    nameUnnamed(out);
    return true;
}

// The pointer leads into the file's own vector and holds only while that is alive and unchanged.
// Of several records with the same name the first is found.
const ReferenceRecord* findRecord(const ReferenceFile& file, const std::string& name) {
    if (name.empty()) return file.records.empty() ? nullptr : &file.records.front();
    for (const ReferenceRecord& record : file.records)
        if (record.name == name) return &record;
    return nullptr;
}

std::string recordNames(const ReferenceFile& file) {
    std::string names;
    for (const ReferenceRecord& record : file.records) {
        if (!names.empty()) names += ", ";
        names += record.name;
    }
    return names;
}

}  // namespace align
