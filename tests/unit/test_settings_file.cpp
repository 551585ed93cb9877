// The settings file: where it lives, reading with every line-end style,
// checking the names, writing, and files that are not settings at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/atomicFile.h"
#include "settings/configFile.h"

namespace {

using configFile::Values;

// The last line gets a line end too, so an empty list gives an empty text, while a list holding
// one empty string gives a bare line end.
std::string join(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

// Binary mode keeps "\r\n", lone "\r" and NUL bytes exactly as given. Any earlier content is
// dropped, and the stream closes on return, so a read that follows sees every byte.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Reads byte for byte, with no line-end translation, so comparisons cover the exact bytes on disk.
// A file that cannot be opened gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Values values(int language, std::array<std::string, 5> base, std::string background) {
    Values v;
    v.language = language;
    v.base = std::move(base);
    v.background = std::move(background);
    return v;
}

// The position matters: checked() replaces a name it does not accept with the default of the same
// slot, so a bad second name becomes "green" and never "black".
const std::array<std::string, 5> defaultBase{"black", "green", "red", "blue", "light grey"};

}  // namespace

TEST(SettingsFile, ReadsAndChecksWithEveryLineEnd) {
    // Each case follows one text through two stages, parse() and then checked(). Empty lines take
    // up no slot: in the second case "sienna" comes after two of them and is still the third base.
    // Names must match exactly, including case and blanks. "black" is accepted as a base but not
    // as a background, where it becomes "white". The language number passes through checked()
    // unchanged, even 7 or -1.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        Values read;     // as stored
        Values checked;  // as the views get them
    } cases[] = {
        {"only 1", {"1"}, values(1, {"", "", "", "", ""}, ""), values(1, defaultBase, "white")},
        {"empty first line, then 1",
         {"", "1", "pink", "cyan", "", "", "sienna", "khaki", "wheat"},
         values(1, {"pink", "cyan", "sienna", "khaki", "wheat"}, ""),
         values(1, {"pink", "cyan", "sienna", "khaki", "wheat"}, "white")},
        {"trailing blank after light grey",
         {"0", "light grey ", "green", "red", "blue", "light grey", "white"},
         values(0, {"light grey ", "green", "red", "blue", "light grey"}, "white"),
         values(0, defaultBase, "white")},
        {"Light Grey in capitals",
         {"2", "yellow", "Light Grey", "red", "blue", "Light Grey", "wheat"},
         values(2, {"yellow", "Light Grey", "red", "blue", "Light Grey"}, "wheat"),
         values(2, {"yellow", "green", "red", "blue", "light grey"}, "wheat")},
        {"background black",
         {"1", "orange", "magenta", "white", "black", "yellow", "black"},
         values(1, {"orange", "magenta", "white", "black", "yellow"}, "black"),
         values(1, {"orange", "magenta", "white", "black", "yellow"}, "white")},
        {"blanks inside and around a line",
         {" 2", "\tblack", "light  grey", "red", "blue", "light grey", " white"},
         values(2, {"\tblack", "light  grey", "red", "blue", "light grey"}, " white"),
         values(2, defaultBase, "white")},
        {"language 7", {"7", "red", "red", "red", "red", "red", "red"},
         values(7, {"red", "red", "red", "red", "red"}, "red"),
         values(7, {"red", "red", "red", "red", "red"}, "red")},
        {"language 1x", {"1x"}, values(1, {"", "", "", "", ""}, ""), values(1, defaultBase, "white")},
        {"language x", {"x"}, values(0, {"", "", "", "", ""}, ""), values(0, defaultBase, "white")},
        {"language -1", {"-1"}, values(-1, {"", "", "", "", ""}, ""), values(-1, defaultBase, "white")},
        {"empty file: language empty", {}, values(0, {"", "", "", "", ""}, ""),
         values(0, defaultBase, "white")},
        {"empty lines before a name: the name is the language text", {"", "", "black"},
         values(0, {"", "", "", "", ""}, ""), values(0, defaultBase, "white")},
        {"fewer than seven lines", {"0", "cyan", "blue"},
         values(0, {"cyan", "blue", "", "", ""}, ""),
         values(0, {"cyan", "blue", "red", "blue", "light grey"}, "white")},
        {"more than seven lines", {"1", "red", "red", "red", "red", "red", "red", "black", "8"},
         values(1, {"red", "red", "red", "red", "red"}, "red"),
         values(1, {"red", "red", "red", "red", "red"}, "red")},
    };
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        for (const auto& c : cases) {
            // The second character tells the two styles that begin with "\r" apart: it is "\n" for
            // CRLF and the terminating NUL for CR.
            SCOPED_TRACE(std::string(c.name) + (lineEnd[0] == '\n' ? " LF" : lineEnd[1] ? " CRLF" : " CR"));
            const std::string text = join(c.lines, lineEnd);
            const Values read = configFile::parse(text);
            EXPECT_EQ(read.language, c.read.language);
            EXPECT_EQ(read.base, c.read.base);
            EXPECT_EQ(read.background, c.read.background);
            // The input is what parse() really returned, not the expected values, so the two
            // stages are tested as a chain.
            const Values checked = configFile::checked(read);
            EXPECT_EQ(checked.language, c.checked.language);
            EXPECT_EQ(checked.base, c.checked.base);
            EXPECT_EQ(checked.background, c.checked.background);
            // The same through a file, and with no line end after the last value.
            fixtures::TempDir dir;
            const std::size_t end = std::strlen(lineEnd);
            // Cuts exactly one line end: "1\r\n" has three bytes, of which "1" stays. The case
            // without lines has nothing to cut and is written empty, since the subtraction would
            // wrap the unsigned size.
            writeBytes(dir.file("s"), text.size() < end ? text : text.substr(0, text.size() - end));
            // An empty optional means there is no readable file. An empty file is different: it
            // must still give Values, with language 0 and empty names.
            const std::optional<Values> fromFile = configFile::readFile(dir.file("s"));
            ASSERT_TRUE(fromFile);
            EXPECT_EQ(*fromFile, read);
        }
    }
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and a text without digits gives 0. Numbers too large are held to the limits of int. Where long
// has 64 bits, strtol's own limit is not enough: LONG_MAX cut down to an int would be -1.
TEST(SettingsFile, LanguageIsReadAsStrtolReadsIt) {
    const struct {
        const char* text;
        int language;
    } cases[] = {{"2", 2},         {"0", 0},          {"+1", 1},          {"  -2", -2},
                 {"1x", 1},        {"12 3", 12},      {"x1", 0},          {"", 0},
                 {"-", 0},         {"007", 7},        {"99999999999999999999", INT_MAX},
                 {"-99999999999999999999", INT_MIN}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(configFile::languageNumber(c.text), c.language) << c.text;
}

TEST(SettingsFile, WeirdAndHugeFilesReadAsValuesThatFallBack) {
    fixtures::TempDir dir;
    // NUL bytes are characters of a value, so no name matches.
    writeBytes(dir.file("nul"), std::string("1\0\nbl\0ack\n\0\n\0\0\0\n", 17));
    std::optional<Values> read = configFile::readFile(dir.file("nul"));
    ASSERT_TRUE(read);
    // The line is "1" followed by a NUL, and the number ends at the NUL.
    EXPECT_EQ(read->language, 1);
    // The explicit length 6 is needed, because a string built from the bare literal would stop at
    // the NUL and hold only "bl".
    EXPECT_EQ(read->base[0], std::string("bl\0ack", 6));
    // Lines made of NUL bytes are not empty lines, so they do fill slots. They match no name, and
    // each slot falls back to its default.
    EXPECT_EQ(configFile::checked(*read), values(1, defaultBase, "white"));

    // A 10 MB line: only the first part is read, and the value it cuts
    // counts as empty.
    writeBytes(dir.file("huge"), std::string(10 * 1024 * 1024, 'w'));
    read = configFile::readFile(dir.file("huge"));
    ASSERT_TRUE(read);
    // The only line is the one cut off, so even the language text is empty and reads as 0.
    EXPECT_EQ(*read, values(0, {"", "", "", "", ""}, ""));

    // Values before the cut are read; the one the cut runs into is not,
    // even if its beginning looks like a name.
    const std::string head = "1\ncyan\n";
    // Pads with empty lines, which parsing skips, so that "red" fills the last three bytes before
    // the limit. The text is then exactly readLimit bytes long.
    std::string cutInName = head + std::string(configFile::readLimit - head.size() - 3, '\n') + "red";
    // The whole line is "reddish", with the limit falling between "red" and "dish". "blue" lies
    // wholly past the limit.
    writeBytes(dir.file("cut"), cutInName + "dish\nblue\n");
    read = configFile::readFile(dir.file("cut"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, values(1, {"cyan", "", "", "", ""}, ""));
    // A file of exactly the limit is read whole.
    writeBytes(dir.file("full"), cutInName);
    // The first readLimit bytes are the same as in the cut file, yet here "red" counts. The reader
    // therefore has to notice whether anything follows the limit, and not just how much it got.
    read = configFile::readFile(dir.file("full"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, values(1, {"cyan", "red", "", "", ""}, ""));
}

TEST(SettingsFile, WhatIsNoReadableFileReadsAsNoFile) {
    fixtures::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);  // no writer: opening must not wait
    writeBytes(dir.file("locked"), "1\n");
    chmod(dir.file("locked").c_str(), 0);
    // The two devices can be opened, but /dev/zero never ends and /dev/null would look like an
    // empty file, which counts as valid settings. Both must be refused for not being regular
    // files.
    std::vector<std::string> paths = {"", dir.file("missing"), dir.file("folder"), dir.file("pipe"),
                                      "/dev/zero", "/dev/null"};
    // Permissions do not hold back root.
    if (geteuid() != 0) paths.push_back(dir.file("locked"));
    for (const std::string& path : paths) EXPECT_FALSE(configFile::readFile(path)) << path;
}

TEST(SettingsFile, FileLivesInAppDirTheUserFolderOrBesideTheProgram) {
    // AppDir comes first and is used directly, without a lumtraviewer subfolder. Next comes the
    // user folder, and the program's folder is used only when neither is known. userConfigFolder()
    // does not look at AppDir, so its result is the same kind of path in the AppDir cases too.
    const struct {
        const char* name;
        configFile::Environment env;
        // The user folder ends in a slash, or is empty when unknown. A slash already present in
        // the environment value must not be doubled.
        std::string userFolder, path;
    } cases[] = {
        {"AppDir", {"/opt/lumtra", "/home/u/.cfg", "/home/u"}, "/home/u/.cfg/lumtraviewer/",
         "/opt/lumtra/conappzcust.jgf"},
        {"AppDir with a slash", {"/opt/lumtra/", "", "/home/u"}, "/home/u/.config/lumtraviewer/",
         "/opt/lumtra/conappzcust.jgf"},
        {"XDG_CONFIG_HOME", {"", "/home/u/.cfg/", "/home/u"}, "/home/u/.cfg/lumtraviewer/",
         "/home/u/.cfg/lumtraviewer/conappzcust.jgf"},
        {"relative XDG_CONFIG_HOME is ignored", {"", "cfg", "/home/u"},
         "/home/u/.config/lumtraviewer/", "/home/u/.config/lumtraviewer/conappzcust.jgf"},
        {"HOME only", {"", "", "/home/u"}, "/home/u/.config/lumtraviewer/",
         "/home/u/.config/lumtraviewer/conappzcust.jgf"},
        {"nothing known", {"", "", ""}, "", "/usr/bin/conappzcust.jgf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(configFile::userConfigFolder(c.env), c.userFolder);
        EXPECT_EQ(configFile::settingsPath(c.env, "/usr/bin/"), c.path);
    }
}

TEST(SettingsFile, FileBesideTheProgramIsReadWhenTheUserFolderHasNone) {
    fixtures::TempDir dir;
    // The trailing slash belongs to the value, because file names are appended to the program
    // folder directly.
    const std::string program = dir.file("bin/");
    std::filesystem::create_directories(program);
    // Both the configuration folder and the home folder are set by the test, so settings of
    // whoever runs it play no part. The folder "config" does not exist yet.
    const configFile::Environment user{"", dir.file("config"), "/nonexistent"};
    const configFile::Environment appDir{dir.file("app"), dir.file("config"), "/nonexistent"};
    const std::string userFile = dir.file("config/lumtraviewer/conappzcust.jgf");

    // An empty path means that no settings file was found.
    EXPECT_EQ(configFile::settingsPathToRead(user, program), "");
    writeBytes(program + "conappzcust.jgf", "0\n");
    EXPECT_EQ(configFile::settingsPathToRead(user, program), program + "conappzcust.jgf");
    // The program folder unknown: nothing beside it to read.
    EXPECT_EQ(configFile::settingsPathToRead(user, ""), "");
    // With AppDir the file is in that folder only.
    EXPECT_EQ(configFile::settingsPathToRead(appDir, program), "");
    // Once the user folder holds one, that one wins; it is also where the
    // program writes.
    EXPECT_TRUE(configFile::writeFile(configFile::settingsPath(user, program), Values()));
    // The file beside the program still exists, so this shows precedence and not just the only
    // file left.
    EXPECT_EQ(configFile::settingsPathToRead(user, program), userFile);
    EXPECT_EQ(readBytes(userFile), "2\nblack\ngreen\nred\nblue\nlight grey\nwhite\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("config/lumtraviewer").c_str(), &st), 0);
    // The mask strips the file type from st_mode and leaves the permission bits. writeFile() had
    // to create the missing folders, and this one is open to its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SettingsFile, WritesSevenLinesThroughATemporaryFile) {
    fixtures::TempDir dir;
    const std::string path = dir.file("conappzcust.jgf");
    EXPECT_EQ(configFile::formatFile(Values()), "2\nblack\ngreen\nred\nblue\nlight grey\nwhite\n");

    Values german;
    german.language = 0;
    // T is the third base slot, so "orange" takes the place of "red" on the fourth line, after the
    // language.
    german.base[configFile::T] = "orange";
    // The old content is longer than the new, so any remainder of it would show up after the seven
    // lines.
    writeBytes(path, "a much longer file than the settings that replace it\n\n\n\n\n\n\n\n");
    ASSERT_TRUE(configFile::writeFile(path, german));
    EXPECT_EQ(readBytes(path), "0\nblack\ngreen\norange\nblue\nlight grey\nwhite\n");
    // An empty optional equals no Values, so this also fails if the file cannot be read back.
    EXPECT_EQ(configFile::readFile(path), german);

    Values odd = german;
    // The number is written as it stands, without being held to a range.
    odd.language = -7;
    EXPECT_EQ(configFile::formatFile(odd).substr(0, 3), "-7\n");

    // Only the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"conappzcust.jgf"});
}

TEST(SettingsFile, FailedWriteLeavesTheOldFileByteIdentical) {
    fixtures::TempDir dir;
    const std::string path = dir.file("conappzcust.jgf");
    const std::string old = "1\ncyan\nblue\nred\nblue\npink\nwheat\n";
    writeBytes(path, old);
    Values longer;
    // The new text has 63 bytes: 2 for the language line, five times 11 for the names and 6 for
    // "white". That is well over the 16 bytes allowed below.
    longer.base = {"light grey", "light grey", "light grey", "light grey", "light grey"};

    // The disk takes only a few bytes of the new file.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead and writeFile() can report it.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int cause = 0;
    const bool written = configFile::writeFile(path, longer, &cause);
    // The limit applies to the whole process, so it is restored before any result is checked or
    // another file is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(cause, EFBIG);
    EXPECT_EQ(readBytes(path), old);

    // A file where the folder should be: nothing is written anywhere.
    writeBytes(dir.file("notAFolder"), "x");
    // The path leads through a regular file, so the folder "sub" cannot be created.
    EXPECT_FALSE(configFile::writeFile(dir.file("notAFolder/sub/conappzcust.jgf"), longer, &cause));
    EXPECT_EQ(cause, ENOTDIR);
    // A folder in the file's place is never replaced.
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(configFile::writeFile(dir.file("folder"), longer, &cause));
    // The cause is not always an errno value: a target that is no regular file has a code of its
    // own.
    EXPECT_EQ(cause, SaveTargetNotRegular);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    EXPECT_EQ(readBytes(dir.file("notAFolder")), "x");
    // The pointer for the cause may be left out.
    EXPECT_FALSE(configFile::writeFile("", longer));

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before comparing. A
    // temporary file left by one of the failed writes would show up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"conappzcust.jgf", "folder", "notAFolder"}));
}

TEST(SettingsFile, PrintColoursAreTheStoredNamesUnchecked) {
    fixtures::TempDir dir;
    const std::string program = dir.file("");
    // With no file anywhere, the default colours.
    setenv("AppDir", dir.file("app").c_str(), 1);
    // AppDir names a folder that does not exist yet. While it is set, only that folder is
    // searched, so the settings of the user running the test cannot interfere.
    EXPECT_EQ(configFile::printColours(program), defaultBase);
    EXPECT_EQ(configFile::load(program), Values());
    std::filesystem::create_directory(dir.file("app"));
    writeBytes(dir.file("app/conappzcust.jgf"), "0\nLight Grey\nnot a colour\n");
    // Once a file exists, the slots it does not fill stay empty. The default colours stand in only
    // for a file that is missing altogether.
    EXPECT_EQ(configFile::printColours(program),
              (std::array<std::string, 5>{"Light Grey", "not a colour", "", "", ""}));
    // load() does check the names: "Light Grey" fails on its capitals and becomes "black", "not a
    // colour" becomes "green", and the empty slots get their defaults.
    EXPECT_EQ(configFile::load(program), values(0, defaultBase, "white"));
    // The environment is shared by the whole process, so the variable would otherwise reach tests
    // that run later.
    unsetenv("AppDir");
}
