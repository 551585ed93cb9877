// The window-geometry file: its place, its one line, reading it back and
// saving it without losing the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fixtures.h"
#include "settings/windowGeometry.h"

namespace {

using windowGeometry::Geometry;

// AppDir moves the settings file but not this one. The configuration folder from the environment
// goes before the home folder, and with neither known the path is empty.
TEST(WindowGeometry, LivesInTheUserConfigurationFolderWhateverAppDirSays) {
    configFile::Environment env;
    env.appDir = "/opt/viewer";
    env.home = "/home/u";
    EXPECT_EQ(windowGeometry::path(env), "/home/u/.config/lumtraviewer/window-geometry");
    env.configHome = "/cfg";
    EXPECT_EQ(windowGeometry::path(env), "/cfg/lumtraviewer/window-geometry");
    EXPECT_EQ(windowGeometry::path(configFile::Environment{}), "");
}

TEST(WindowGeometry, ParsesOnlyTheLineItWrites) {
    // The position may be negative, unlike the width and height.
    const Geometry g{-20, 35, 1200, 800, true};
    EXPECT_EQ(windowGeometry::format(g), "-20 35 1200 800 1\n");
    EXPECT_EQ(windowGeometry::parse(windowGeometry::format(g)), g);
    // Tabs and repeated blanks may separate the numbers, and the line end may be missing.
    EXPECT_EQ(windowGeometry::parse("10\t20  300 400 0"), (Geometry{10, 20, 300, 400, false}));
    EXPECT_EQ(windowGeometry::parse("10 20 300 400 0\r\n\n"), (Geometry{10, 20, 300, 400, false}));
    // Beside wrong counts and texts that are no whole numbers, values out of range are refused,
    // not corrected: a width of 99, a height of 100001, a position of 2000000 and a flag of 2. A
    // second line is refused even if it repeats the first.
    for (const char* bad : {"", "10 20 300 400", "10 20 300 400 0 7", "10 20 300 400 2",
                            "10 20 99 400 0", "10 20 300 100001 0", "10 20 -300 400 0",
                            "1e3 20 300 400 0", "10 20 300 400 0\n10 20 300 400 0",
                            "2000000 20 300 400 0", "10 20 300 400 -", "ten 20 300 400 0",
                            "99999999999999999999 20 300 400 0"})
        EXPECT_FALSE(windowGeometry::parse(bad).has_value()) << "'" << bad << "'";
}

TEST(WindowGeometry, SavesIntoANewFolderAndReadsBack) {
    fixtures::TempDir dir;
    // Neither "a" nor "a/b" exists, so save() has to create both levels.
    const std::string file = dir.file("a/b/window-geometry");
    const Geometry g{5, 6, 700, 500, false};
    ASSERT_TRUE(windowGeometry::save(file, g));
    EXPECT_EQ(windowGeometry::load(file), g);
    struct stat st;
    ASSERT_EQ(stat(dir.file("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // a new folder is the user's own

    // A save that cannot be done leaves the old file as it was.
    ASSERT_TRUE(fixtures::writeBytes(dir.file("blocker"), fixtures::textBytes("x")));
    EXPECT_FALSE(windowGeometry::save(dir.file("blocker/window-geometry"), g));
    EXPECT_FALSE(windowGeometry::save("", g));
    // The old file itself stays writable. Only new entries in the folder are barred, so a save
    // that wrote straight into the old file would succeed here and fail the test.
    ASSERT_EQ(chmod(dir.file("a/b").c_str(), 0500), 0);
    if (access(dir.file("a/b").c_str(), W_OK) != 0) {  // not when run as root
        EXPECT_FALSE(windowGeometry::save(file, Geometry{1, 2, 300, 300, true}));
        EXPECT_EQ(windowGeometry::load(file), g);
    }
    // Gives the write permission back, without which the folder's content could not be deleted.
    chmod(dir.file("a/b").c_str(), 0700);
}

TEST(WindowGeometry, LoadsNothingFromWhatIsNoGeometryFile) {
    fixtures::TempDir dir;
    // Begins with a valid line, but the blanks bring it to 313 bytes.
    ASSERT_TRUE(fixtures::writeBytes(dir.file("long"),
                                     fixtures::textBytes("1 2 300 400 0" + std::string(300, ' '))));
    ASSERT_TRUE(fixtures::writeBytes(dir.file("text"), fixtures::textBytes("hello")));
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    // The pipe has no writer, so an ordinary blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    for (const char* name : {"missing", "long", "text", "folder", "pipe"})
        EXPECT_FALSE(windowGeometry::load(dir.file(name)).has_value()) << name;
    EXPECT_FALSE(windowGeometry::load("").has_value());
}

}  // namespace
