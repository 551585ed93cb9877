// Test entry for the GUI tests: starts wx without its own main loop, turns
// wx asserts into test failures and keeps log messages out of message boxes.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gui_support.h"

namespace {

class TestApp : public wxApp {
public:
    // The base class would parse argv (which holds gtest's flags).
    bool OnInit() override { return true; }
};

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE() << "wx assert at " << file << ":" << line << " in " << func << ": " << cond
                  << " " << msg;
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    // Listing the tests (CTest's discovery at build time) needs no display.
    bool listOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listOnly = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (listOnly) return RUN_ALL_TESTS();

    // The settings file of whoever runs the tests stays out of them: each
    // process gets an empty configuration folder of its own.
    const std::string configHome = std::string(LUMTRA_BINARY_DIR) + "/tests/gui/config-" +
                                   std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directories(configHome);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    unsetenv("AppDir");
    // So does the temporary folder: what GTK's printing leaves there (its
    // settings*.ini, the preview*.pdf it hands a previewer) goes with the
    // process, and no test sees another's files.
    const std::string tmpDir = std::string(LUMTRA_BINARY_DIR) + "/tests/gui/tmp-" +
                               std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directories(tmpDir);
    setenv("TMPDIR", tmpDir.c_str(), 1);

    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start wx (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(failOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    wxTheApp->CallOnInit();
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
    std::filesystem::remove_all(tmpDir, ignored);
    return rc;
}
