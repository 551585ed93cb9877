// The test wiring: each test run by CTest has a temporary folder of its own
// (tests/run-with-tmpdir), so nothing it or the programs it starts write
// there stays in the shared one or meets another test's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(TestEnvironment, EachTestRunByCtestHasATemporaryFolderOfItsOwn) {
    // Set by the CTest wiring beside the folder's, so that a run of the
    // test program by hand is not held to it.
    if (!std::getenv("LUMTRA_TEST_UNDER_CTEST")) GTEST_SKIP() << "not run by CTest";
    const char* tmp = std::getenv("TMPDIR");
    ASSERT_NE(tmp, nullptr);
    const std::filesystem::path folder(tmp);
    EXPECT_EQ(folder.filename().string().rfind("lumtra-test.", 0), 0u) << tmp;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << tmp;
    EXPECT_EQ(testing::TempDir().rfind(tmp, 0), 0u) << testing::TempDir();
}

}  // namespace
