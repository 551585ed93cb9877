/*
 * Builds each error line from its parts, escapes it and writes it to standard error. usageError
 * and fileError both go through sayError, which calls escaped on the whole line, and they return
 * the exit status, so a command can end with their result. escaped copies printable UTF-8 and
 * turns other bytes into backslash forms. latin1ToUtf8 stands apart and converts bytes from files
 * for output. A path noted per thread lets runGuarded name the file when memory runs out.
 */
#include "cli/cliMessages.h"

#include <iostream>
#include <new>

namespace cli {

namespace {

// The length of the printable UTF-8 sequence at text[i], 0 when the bytes
// there are no such sequence (a stray byte, an over-long form, a surrogate,
// a C1 control character U+0080-U+009F).
std::size_t printableUtf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned long code = 0;
    // 0xC0 and 0xC1 could only begin over-long forms, and 0xF5 and above only code points past
    // U+10FFFF, so neither is taken as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // The caller keeps i below the size, so the subtraction cannot wrap.
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: a code below the entry was written with more bytes than it needs. E2 82
    // AC gives 0x20AC, above 0x800, and passes; E0 80 80 gives 0 and is refused.
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF) return 0;
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    if (code <= 0x9F) return 0;
    return length;
}

// Three digits each time, so a digit that follows in the text cannot be read as part of the
// escape: 0x1B gives \033, 0xE9 gives \351.
void appendOctal(std::string& out, unsigned char c) {
    out += '\\';
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = printableUtf8Length(text, i);
            if (length) {
                out.append(text, i, length);
                i += length;
            } else {
                // Only one byte is consumed, so a valid sequence right after a stray byte is still
                // recognised.
                appendOctal(out, c);
                ++i;
            }
            continue;
        }
        ++i;
        switch (c) {
        // Doubled so that a backslash in a name differs from one that begins an escape.
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                appendOctal(out, c);
            else
                out += static_cast<char>(c);
        }
    }
    return out;
}

void sayError(const std::string& line) {
    // The line end is added after escaping; inside the line it would come out as \n.
    std::cerr << "lumtra-trace: " << escaped(line) << '\n' << std::flush;
}

int usageError(const std::string& message) {
    sayError(message + " (see lumtra-trace --help)");
    return 2;
}

int fileError(const std::string& file, const std::string& reason) {
    sayError(file + ": " + reason);
    return 1;
}

std::string latin1ToUtf8(const unsigned char* bytes, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Two bytes hold the eight bits: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string latin1ToUtf8(const std::string& bytes) {
    return latin1ToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

namespace {
// One per thread, so files loaded in parallel don't overwrite each other's name; runGuarded sees
// only the name noted on its own thread.
thread_local std::string noted;
}  // namespace

void noteCurrentFile(const std::string& path) { noted = path; }

const std::string& currentFile() { return noted; }

// Only bad_alloc is caught here; other exceptions pass on to the caller.
int runGuarded(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& args) {
    try {
        return command(args);
    } catch (const std::bad_alloc&) {
        // What the failed allocation held is gone; a message needs little.
        std::cout.clear();
        sayError(noted.empty() ? std::string("not enough memory") : "not enough memory for " + noted);
        return 1;
    }
}

}  // namespace cli
