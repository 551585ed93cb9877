/*
 * Turns seven lines of settings text into a Values struct and back, and works out where that text
 * lives from three environment variables and the program's folder. Reading runs from
 * settingsPathToRead through readSmallFile and readWords to parse, and no name is judged on the
 * way. load then passes the result through checked, while printColours hands out the stored names
 * raw. Writing takes the other direction: writeFile makes the parent folder, then saves what
 * formatFile builds. No values are kept between calls, so each load looks at the environment and
 * the disk again.
 */
#include "settings/configFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "formats/atomicFile.h"

namespace configFile {

const std::array<const char*, 14> baseColourNames = {
    "black", "blue", "cyan", "green", "khaki", "light grey", "magenta",
    "orange", "pink", "red", "sienna", "wheat", "white", "yellow"};
// Narrower than the base list: black, magenta and yellow are missing, so "yellow" passes for a
// letter but as a background is replaced by checked.
const std::array<const char*, 11> backgroundColourNames = {
    "blue", "cyan", "green", "khaki", "light grey", "orange",
    "pink", "red", "sienna", "wheat", "white"};
// Must agree with the initialisers in Values: checked takes single replacements from here, while
// load without a file returns a plain Values().
const std::array<const char*, channelCount> defaultBaseColours = {"black", "green", "red", "blue",
                                                                  "light grey"};

namespace {

// Unset and set-but-empty both come back as "", so callers need only test empty().
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An empty folder stays empty; adding the slash would turn "not known" into the root folder.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Any kind of entry counts, even a folder; readSmallFile later refuses what is not a regular file.
bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

template <std::size_t N>
bool inList(const std::array<const char*, N>& names, const std::string& name) {
    // The std::string operand makes == compare the text, not the pointers.
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

Environment Environment::fromProcess() {
    return {variable("AppDir"), variable("XDG_CONFIG_HOME"), variable("HOME")};
}

std::string userConfigFolder(const Environment& env) {
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    if (!env.configHome.empty() && env.configHome.front() == '/')
        return withSlash(env.configHome) + "lumtraviewer/";
    if (!env.home.empty()) return withSlash(env.home) + ".config/lumtraviewer/";
    return "";
}

std::string userConfigFolder() { return userConfigFolder(Environment::fromProcess()); }

std::string settingsPath(const Environment& env, const std::string& programFolder) {
    if (!env.appDir.empty()) return withSlash(env.appDir) + fileName;
    const std::string user = userConfigFolder(env);
    if (!user.empty()) return user + fileName;
    return programFolder + fileName;
}

std::string settingsPathToRead(const Environment& env, const std::string& programFolder) {
    const std::string path = settingsPath(env, programFolder);
    if (exists(path)) return path;
    if (env.appDir.empty() && !programFolder.empty()) {
        const std::string beside = programFolder + fileName;
        if (exists(beside)) return beside;
    }
    return "";
}

std::string settingsPathToRead(const std::string& programFolder) {
    return settingsPathToRead(Environment::fromProcess(), programFolder);
}

bool createFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (isFolder(folder)) return true;
    // Starting past a leading '/' avoids an empty first part. For "/home/u/.config" the loop tries
    // "/home", "/home/u" and "/home/u/.config" in turn.
    std::size_t next = folder.front() == '/' ? 1 : 0;
    while (next <= folder.size()) {
        std::size_t slash = folder.find('/', next);
        if (slash == std::string::npos) slash = folder.size();
        const std::string part = folder.substr(0, slash);
        // EEXIST is normal for parents that are already there. A plain file gives it too, which is
        // why isFolder has the last word below.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        next = slash + 1;
    }
    if (isFolder(folder)) return true;
    errno = ENOTDIR;  // a file of that name is in the way
    return false;
}

std::vector<std::string> readWords(const std::string& text, int count, bool cut) {
    std::vector<std::string> words;
    std::size_t at = 0;
    const std::size_t end = text.size();
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (static_cast<int>(words.size()) < count) {
        while (at < end && isLineEnd(text[at])) ++at;
        const std::size_t start = at;
        while (at < end && !isLineEnd(text[at])) ++at;
        // With cut, "2\nblack\ngre" yields "2" and "black"; "gre" may be half a name and is
        // dropped.
        if (at == end && cut) break;  // incomplete, and nothing follows it
        // Once the text is used up this adds empty strings, so the loop still reaches count.
        words.push_back(text.substr(start, at - start));
    }
    // Fills up after the early break; max keeps a negative count from becoming a huge size.
    words.resize(std::max(count, 0));
    return words;
}

int languageNumber(const std::string& text) {
    std::size_t at = 0;
    auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (at < text.size() && isBlank(text[at])) ++at;
    bool negative = false;
    // Takes one sign at most, so "+-5" finds no digits and gives 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Holding the value at INT_MAX + 1 stops a long row of digits from overflowing, yet leaves
        // room for INT_MIN: "-2147483648" stays exact, and "99999999999" ends as 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

Values parse(const std::string& text, bool cut) {
    // readWords returns exactly seven entries even for an empty text, so the fixed indexes below
    // stay in range.
    const std::vector<std::string> words = readWords(text, 7, cut);
    Values values;
    values.language = languageNumber(words[0]);
    for (int channel = 0; channel < channelCount; ++channel) values.base[channel] = words[1 + channel];
    values.background = words[6];
    return values;
}

std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit, bool& cut) {
    cut = false;
    if (path.empty()) return std::nullopt;
    // Non-blocking, so that a pipe in the file's place cannot stall the
    // start; only a regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st;
    // Asks the open descriptor, not the path, so the file tested is the one read even if the path
    // is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    // The extra byte tells a file of exactly limit bytes from a longer one: only the longer one
    // can fill the buffer.
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        // An interrupted read is repeated; this test must come before the one that counts n < 0 as
        // a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (failed) return std::nullopt;
    cut = got > limit;
    text.resize(std::min(got, limit));
    return text;
}

std::optional<Values> readFile(const std::string& path) {
    bool cut = false;
    const std::optional<std::string> text = readSmallFile(path, readLimit, cut);
    if (!text) return std::nullopt;
    return parse(*text, cut);
}

bool isBaseColourName(const std::string& name) { return inList(baseColourNames, name); }

bool isBackgroundColourName(const std::string& name) {
    return inList(backgroundColourNames, name);
}

Values checked(const Values& values) {
    Values result = values;
    // Each name falls back alone, so one bad entry does not reset the others.
    for (int channel = 0; channel < channelCount; ++channel)
        if (!isBaseColourName(result.base[channel])) result.base[channel] = defaultBaseColours[channel];
    if (!isBackgroundColourName(result.background)) result.background = defaultBackground;
    return result;
}

Values load(const std::string& programFolder) {
    const std::optional<Values> stored = readFile(settingsPathToRead(programFolder));
    return stored ? checked(*stored) : Values();
}

std::array<std::string, channelCount> printColours(const std::string& programFolder) {
    const std::optional<Values> stored = readFile(settingsPathToRead(programFolder));
    return stored ? stored->base : Values().base;
}

// Names must be non-empty and free of line ends: readWords skips blank lines, so an empty name
// would move every later value up one place.
std::string formatFile(const Values& values) {
    std::string text = std::to_string(values.language) + "\n";
    for (const std::string& name : values.base) text += name + "\n";
    text += values.background + "\n";
    return text;
}

bool writeFile(const std::string& path, const Values& values, int* error) {
    int ignored = 0;
    int& cause = error ? *error : ignored;
    // Set in advance as the answer for an empty path.
    cause = ENOENT;
    if (path.empty()) return false;
    const std::size_t slash = path.rfind('/');
    // A bare file name or one directly under "/" has no folder to create.
    if (slash != std::string::npos && slash > 0 && !createFolder(path.substr(0, slash))) {
        cause = errno;
        return false;
    }
    const std::string text = formatFile(values);
    // Cleared so that the ENOENT from above cannot be taken for the result of the save.
    cause = 0;
    return saveFileAtomically(path.c_str(), text.data(), text.size(), &cause);
}

}  // namespace configFile
