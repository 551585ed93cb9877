/*
 * Turns a window's place into one text line and back, and keeps that line in a file. save formats
 * the values and hands the finished text to the atomic writer; load reads a bounded amount and
 * passes it to parse, which yields a result only when all five numbers hold. The path functions
 * supply the name, empty when there is no folder, and save refuses an empty one.
 */
#include "settings/windowGeometry.h"

#include <cstdlib>
#include <vector>

#include "formats/atomicFile.h"

namespace windowGeometry {

namespace {

constexpr std::size_t readLimit = 256;

// A decimal integer, optionally signed, within [-limit, limit].
bool number(const std::string& word, long limit, long& value) {
    // Where long has 32 bits, strtol turns 99999999999 into its largest value, which the range
    // check below still refuses.
    if (word.empty() || word.size() > 12) return false;
    std::size_t at = word[0] == '-' ? 1 : 0;
    if (at == word.size()) return false;
    for (std::size_t i = at; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    value = std::strtol(word.c_str(), nullptr, 10);
    return value >= -limit && value <= limit;
}

}  // namespace

std::string path(const configFile::Environment& env) {
    const std::string folder = configFile::userConfigFolder(env);
    // Joined without a separator, so the folder has to end in its own slash.
    return folder.empty() ? std::string() : folder + fileName;
}

std::string path() { return path(configFile::Environment::fromProcess()); }

std::string format(const Geometry& g) {
    return std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.width) + " " +
           std::to_string(g.height) + " " + (g.maximised ? "1" : "0") + "\n";
}

std::optional<Geometry> parse(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // A blank is imagined past the end, so a last word without a line end is stored too.
        const char c = i < text.size() ? text[i] : ' ';
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            // Only one line: a line end ends it, and only blanks may follow.
            if ((c == '\n' || c == '\r') && text.find_first_not_of(" \t\r\n", i) != std::string::npos)
                return std::nullopt;
        } else {
            word += c;
        }
    }
    if (words.size() != 5) return std::nullopt;
    long v[5];
    if (!number(words[0], farthestPosition, v[0]) || !number(words[1], farthestPosition, v[1]) ||
        !number(words[2], largestSide, v[2]) || !number(words[3], largestSide, v[3]) ||
        !number(words[4], 1, v[4]))
        return std::nullopt;
    // The limit of 1 lets a flag of -1 through number, so it is refused here, like a width of 99.
    if (v[2] < smallestSide || v[3] < smallestSide || v[4] < 0) return std::nullopt;
    Geometry g;
    g.x = static_cast<int>(v[0]);
    g.y = static_cast<int>(v[1]);
    g.width = static_cast<int>(v[2]);
    g.height = static_cast<int>(v[3]);
    g.maximised = v[4] == 1;
    return g;
}

std::optional<Geometry> load(const std::string& path) {
    bool cut = false;
    const std::optional<std::string> text = configFile::readSmallFile(path, readLimit, cut);
    // A cut text could still parse as a whole line.
    if (!text || cut) return std::nullopt;
    return parse(*text);
}

bool save(const std::string& path, const Geometry& g) {
    if (path.empty()) return false;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && !configFile::createFolder(path.substr(0, slash + 1)))
        return false;
    const std::string text = format(g);
    return saveFileAtomically(path.c_str(), text.data(), text.size());
}

}  // namespace windowGeometry
