// The settings file "conappzcust.jgf": where it lives, how it is read,
// checked and written. No wx here; the main window, the printout and the
// window-geometry store call these functions.
//
// The file is seven lines: the language number (0 German, 1 French,
// 2 English), then the colour names of G, A, T, C, N and the background.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace configFile {

inline constexpr const char* fileName = "conappzcust.jgf";
// Reading stops after this many bytes: a settings file written by the
// program is under a hundred bytes, so a huge or binary file costs nothing.
inline constexpr std::size_t readLimit = 64 * 1024;

// Channel order of every colour set: G, A, T, C, N.
enum Channel { G, A, T, C, N };
inline constexpr int channelCount = 5;

// The names a base colour may take (14) and a background may take (11),
// in the order of the settings dialog's choices.
extern const std::array<const char*, 14> baseColourNames;
extern const std::array<const char*, 11> backgroundColourNames;
// Defaults: G black, A green, T red, C blue, N light grey, white, English.
extern const std::array<const char*, channelCount> defaultBaseColours;
inline constexpr const char* defaultBackground = "white";
inline constexpr int defaultLanguage = 2;

// The seven values of the file. Colours are the bytes as stored (names are
// plain ASCII; anything else can never match a name).
struct Values {
    int language = defaultLanguage;
    std::array<std::string, channelCount> base{"black", "green", "red", "blue", "light grey"};
    std::string background = defaultBackground;

    bool operator==(const Values& other) const {
        return language == other.language && base == other.base && background == other.background;
    }
};

// --- Where the file lives --------------------------------------------------

// What decides the place: the variables AppDir, XDG_CONFIG_HOME and HOME.
struct Environment {
    std::string appDir;
    std::string configHome;
    std::string home;
    static Environment fromProcess();
};

// The user's configuration folder of the viewer, ending in '/':
// $XDG_CONFIG_HOME/lumtraviewer/ (when that variable holds an absolute
// path), else $HOME/.config/lumtraviewer/; empty when neither is known.
// It need not exist yet (createFolder makes it).
std::string userConfigFolder(const Environment& env);
std::string userConfigFolder();

// The settings file the program writes: in the AppDir folder when that
// variable is set, else in the user's configuration folder, else beside
// the program (`programFolder` ends in '/' or is empty).
std::string settingsPath(const Environment& env, const std::string& programFolder);

// The settings file the program reads: settingsPath, or, when nothing is
// there and AppDir is not set, a file beside the program (so a copy run
// from its own folder keeps the settings it kept there). Empty when
// neither exists.
std::string settingsPathToRead(const Environment& env, const std::string& programFolder);
std::string settingsPathToRead(const std::string& programFolder);

// Creates `folder` and its missing parents (new ones private to the user,
// mode 0700); true when it exists as a folder afterwards.
bool createFolder(const std::string& folder);

// --- Reading ---------------------------------------------------------------

// The first `count` values of `text`: line ends (CR, LF) before a value are
// skipped, a value runs to the next CR, LF or the end and keeps its blanks;
// values after the end are empty. With `cut` the text is the first part of
// a longer file: a value that runs into its end is incomplete and is read
// as empty, like every value after it.
std::vector<std::string> readWords(const std::string& text, int count, bool cut = false);

// The language number as strtol reads it in base 10 (leading blanks, a
// sign, the digits that follow; no digits give 0), held to the range of int.
int languageNumber(const std::string& text);

// The seven values of `text`, unchecked.
Values parse(const std::string& text, bool cut = false);

// At most `limit` bytes of the regular file at `path`; `cut` tells that the
// file holds more. Nothing when the path names no regular file that can be
// read (missing, a folder, a device, a pipe, no permission, a read error).
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit, bool& cut);

// The values of the file at `path`, unchecked; nothing when the path names
// no regular file that can be read (missing, a folder, a device, a pipe,
// no permission). At most readLimit bytes are read.
std::optional<Values> readFile(const std::string& path);

// --- Checking --------------------------------------------------------------

bool isBaseColourName(const std::string& name);
bool isBackgroundColourName(const std::string& name);
// Names outside their lists (exact, case-sensitive) become the defaults;
// the language is kept whatever it is.
Values checked(const Values& values);

// --- What other parts read -------------------------------------------------

// The stored settings, checked; the defaults when there is no file.
Values load(const std::string& programFolder);

// The five colours G, A, T, C, N as stored, unchecked (a printout draws
// them as they are); the default colours when there is no file.
std::array<std::string, channelCount> printColours(const std::string& programFolder);

// --- Writing ---------------------------------------------------------------

// The file's bytes: the language in decimal, then the six names, each line
// ended by LF.
std::string formatFile(const Values& values);

// Writes the file at `path`, creating its folder when missing. The old file
// is replaced only by a completely written new one, so a failed write leaves
// it as it was. False when nothing was written; `error` (when given) then
// gets the errno of the failing call, or SaveTargetNotRegular when something
// other than a regular file is in the file's place.
bool writeFile(const std::string& path, const Values& values, int* error = nullptr);

}  // namespace configFile
