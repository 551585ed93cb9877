// The whole-file save: its temporary files (name, lock, removal after a
// signal or a kill) and the error texts beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/atomicFile.h"
#include "formats/read.h"

namespace {

std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string contents(const std::string& path) {
    const fixtures::Bytes b = fixtures::readBytes(path);
    return std::string(b.begin(), b.end());
}

bool save(const std::string& path, const std::string& text, int* error = nullptr) {
    return saveFileAtomically(path.c_str(), text.data(), text.size(), error);
}

// Names up to the file system's limit save in every writer; the temporary
// name does not grow with the target's. One byte more is refused, and
// nothing is left behind either way.
TEST(AtomicSave, NamesUpToTheFileSystemsLimitSaveInEveryWriter) {
    fixtures::TempDir dir;
    const long limit = pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GE(limit, 255);
    class read rd;
    TraceStream s;
    const fixtures::Bytes trace = fixtures::smallAbifTrace("ACGTA", 40).build();
    s.assign(trace.data(), trace.size());
    rd.transformFile(&s);
    for (const std::size_t length : {1ul, 200ul, 247ul, 248ul, 254ul, std::size_t(limit)}) {
        for (int mode : {0, 1, 2, 3}) {  // 0: the save itself, else the container's writers
            SCOPED_TRACE(testing::Message() << length << " bytes, mode " << mode);
            const std::string name = dir.file(std::string(length, 'n'));
            EXPECT_TRUE(mode == 0 ? save(name, "text") : rd.writeFile(mode, name.c_str()))
                << errnoText(mode == 0 ? errno : rd.writeError);
            EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{std::string(length, 'n')});
            std::filesystem::remove(name);
        }
    }
    int error = 0;
    EXPECT_FALSE(save(dir.file(std::string(std::size_t(limit) + 1, 'n')), "text", &error));
    EXPECT_EQ(error, ENAMETOOLONG);
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

TEST(AtomicSave, TemporaryNamesAreShortFixedAndTheTargetsOwn) {
    const std::string shortName = temporaryNameFor("a", 0);
    EXPECT_EQ(shortName.rfind(".lumtra-", 0), 0u) << shortName;
    for (const std::string& leaf : {std::string("run1.scf"), std::string(255, 'x')})
        for (int slot = 0; slot < temporarySlots; ++slot)
            EXPECT_EQ(temporaryNameFor(leaf, slot).size(), shortName.size()) << leaf << slot;
    EXPECT_EQ(temporaryNameFor("run1.scf", 0), temporaryNameFor("run1.scf", 0));
    EXPECT_NE(temporaryNameFor("run1.scf", 0), temporaryNameFor("run2.scf", 0));
    EXPECT_NE(temporaryNameFor("run1.scf", 0), temporaryNameFor("run1.scf", 1));
}

// In a child process: saves `size` bytes to `target` under a file-size limit
// of 4096 bytes, so that the save's write raises SIGXFSZ once the temporary
// file holds 4096 bytes; the child's SIGXFSZ handler then sends it `stop`.
// Returns the child's wait status.
int statusOfSaveStoppedBy(const std::string& target, int stop, bool handlersInstalled,
                          bool ignoreStop = false) {
    const pid_t child = fork();
    if (child == 0) {
        static int stopSignal;
        stopSignal = stop;
        // As from a terminal, whatever the test runner ignores.
        signal(stop, ignoreStop ? SIG_IGN : SIG_DFL);
        if (handlersInstalled) removeTemporaryFilesOnSignals();
        struct sigaction action {};
        action.sa_handler = [](int) { raise(stopSignal); };
        sigaction(SIGXFSZ, &action, nullptr);
        rlimit limit{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(100000, 'b');
        const bool saved = save(target, big);
        _exit(saved ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Ctrl+C, SIGTERM, the terminal closing (SIGHUP) or a write to a closed
// pipe (SIGPIPE) during a save removes its temporary file, then the
// program stops by that signal; the target is untouched. Without the
// handlers the file would stay.
TEST(AtomicSave, InterruptOrTerminateRemovesTheTemporaryFile) {
    for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        for (bool installed : {true, false}) {
            SCOPED_TRACE(testing::Message() << strsignal(stop) << (installed ? "" : ", no handlers"));
            fixtures::TempDir dir;
            ASSERT_TRUE(save(dir.file("target"), "old"));
            const int status = statusOfSaveStoppedBy(dir.file("target"), stop, installed);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), stop);
            EXPECT_EQ(contents(dir.file("target")), "old");
            const std::size_t expected = installed ? 1u : 2u;
            EXPECT_EQ(folderEntries(dir.path()).size(), expected);
        }
    }
    // A signal the program ignores stays ignored: the save goes on, and
    // fails on its own (the size limit) without leaving anything.
    fixtures::TempDir dir;
    ASSERT_TRUE(save(dir.file("target"), "old"));
    const int status = statusOfSaveStoppedBy(dir.file("target"), SIGTERM, true, true);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"target"});
}

// The cleanup set by setSignalCleanup runs when a stopping signal comes,
// before the program stops by that signal; cleared, it no longer runs.
const char* cleanupMark = nullptr;
void markCleanedUp() {
    const int fd = open(cleanupMark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
}

TEST(AtomicSave, ASignalRunsTheCleanupFirst) {
    for (bool set : {true, false}) {
        SCOPED_TRACE(set ? "set" : "cleared");
        fixtures::TempDir dir;
        const std::string mark = dir.file("cleaned");
        const pid_t child = fork();
        if (child == 0) {
            cleanupMark = mark.c_str();
            setSignalCleanup(markCleanedUp);
            if (!set) setSignalCleanup(nullptr);
            removeTemporaryFilesOnSignals();
            raise(SIGTERM);
            _exit(3);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(std::filesystem::exists(mark), set);
    }
}

// A scratch save (no flushes) is as whole as any: it replaces the target
// only when written, keeps its mode and leaves no temporary file; it fails
// as a durable save does.
TEST(AtomicSave, AScratchSaveReplacesWhollyAndLeavesNothing) {
    fixtures::TempDir dir;
    const std::string target = dir.file("picture.png");
    ASSERT_TRUE(save(target, "old"));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const std::string bytes(100000, 'p');
    int error = -5;
    ASSERT_TRUE(saveFileAtomically(target.c_str(), bytes.data(), bytes.size(), &error, SaveDurability::Scratch));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(contents(target), bytes);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"picture.png"});
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    EXPECT_FALSE(saveFileAtomically(dir.file("sub").c_str(), "x", 1, &error, SaveDurability::Scratch));
    EXPECT_EQ(error, SaveTargetNotRegular);
    EXPECT_FALSE(saveFileAtomically(dir.file("none/file").c_str(), "x", 1, &error, SaveDurability::Scratch));
    EXPECT_EQ(error, ENOENT);
}

// A save killed outright leaves its temporary file, recognisably the
// target's; the next save to that target removes it.
TEST(AtomicSave, TheNextSaveRemovesTheLeftoverOfAKilledSave) {
    fixtures::TempDir dir;
    ASSERT_TRUE(save(dir.file("target"), "old"));
    const int status = statusOfSaveStoppedBy(dir.file("target"), SIGKILL, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string leftover = temporaryNameFor("target", 0);
    ASSERT_EQ(folderEntries(dir.path()), (std::vector<std::string>{leftover, "target"}));
    EXPECT_EQ(fixtures::readBytes(dir.file(leftover)).size(), 4096u);
    EXPECT_EQ(contents(dir.file("target")), "old");

    // A save to another target leaves it alone.
    ASSERT_TRUE(save(dir.file("other"), "x"));
    EXPECT_TRUE(std::filesystem::exists(dir.file(leftover)));

    ASSERT_TRUE(save(dir.file("target"), "new"));
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"other", "target"}));
    EXPECT_EQ(contents(dir.file("target")), "new");
}

// A temporary file that a save in progress holds (its lock), or something
// of another kind in its place, is never removed or written into: the save
// takes the next name. Leftovers in the other names are removed.
TEST(AtomicSave, TemporaryFilesOfSavesInProgressAreLeftAlone) {
    fixtures::TempDir dir;
    const std::string first = dir.file(temporaryNameFor("target", 0));
    const std::string second = dir.file(temporaryNameFor("target", 1));
    const std::string third = dir.file(temporaryNameFor("target", 2));
    ASSERT_TRUE(fixtures::writeBytes(first, fixtures::textBytes("being written")));
    const int held = open(first.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    ASSERT_TRUE(fixtures::writeBytes(third, fixtures::textBytes("left over")));

    ASSERT_TRUE(save(dir.file("target"), "saved"));
    EXPECT_EQ(contents(dir.file("target")), "saved");
    EXPECT_EQ(contents(first), "being written");
    EXPECT_TRUE(std::filesystem::is_directory(second));
    EXPECT_FALSE(std::filesystem::exists(third));

    // Once that save is gone, its file is a leftover like any other.
    close(held);
    ASSERT_TRUE(save(dir.file("target"), "again"));
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(contents(dir.file("target")), "again");
}

// In a batch, the first save into a folder removes the leftovers of killed
// saves of any target there (a target's other names included, which a
// batch's save does not look at itself), and leaves a held one, something of
// another kind and a file that only looks like ours alone. Each save is
// still whole and atomic, a failed one still fails alone.
TEST(AtomicSave, ABatchClearsEachFolderOfLeftoversOnceAndSavesAsEver) {
    fixtures::TempDir dir;
    const std::string held = dir.file(temporaryNameFor("target", 0));
    const std::string folderInPlace = dir.file(temporaryNameFor("target", 1));
    const std::string ownLeftover = dir.file(temporaryNameFor("target", 2));
    const std::string othersLeftover = dir.file(temporaryNameFor("other", 3));
    const std::string lookalike = dir.file(".lumtra-notes-1.tmp");
    ASSERT_TRUE(fixtures::writeBytes(held, fixtures::textBytes("being written")));
    const int lock = open(held.c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    ASSERT_EQ(mkdir(folderInPlace.c_str(), 0700), 0);
    for (const std::string& file : {ownLeftover, othersLeftover, lookalike})
        ASSERT_TRUE(fixtures::writeBytes(file, fixtures::textBytes("left over")));
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    ASSERT_TRUE(save(dir.file("kept"), "old"));

    {
        SaveBatch batch;
        ASSERT_TRUE(save(dir.file("target"), "saved"));
        int error = 0;
        EXPECT_FALSE(save(dir.file("sub"), "into a folder", &error));
        EXPECT_EQ(error, SaveTargetNotRegular);
        EXPECT_FALSE(save(dir.file("none/file"), "no folder", &error));
        EXPECT_EQ(error, ENOENT);
        ASSERT_TRUE(save(dir.file("kept"), "new"));
        EXPECT_EQ(batch.finish(), 0);
        EXPECT_EQ(batch.finish(), 0);  // once ended, a batch has nothing to do
    }
    close(lock);
    EXPECT_EQ(contents(dir.file("target")), "saved");
    EXPECT_EQ(contents(dir.file("kept")), "new");
    EXPECT_EQ(contents(held), "being written");
    EXPECT_TRUE(std::filesystem::is_directory(folderInPlace));
    EXPECT_EQ(contents(lookalike), "left over");
    EXPECT_FALSE(std::filesystem::exists(ownLeftover));
    EXPECT_FALSE(std::filesystem::exists(othersLeftover));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("sub")));
}

// The folders' flush at the batch's end is reported when it fails (here the
// folder is gone by then); the save itself was whole. A second batch while
// one runs is no batch of its own: the first flushes for both.
TEST(AtomicSave, ABatchReportsTheFolderItCouldNotFlush) {
    fixtures::TempDir dir;
    const std::string folder = dir.file("out");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    SaveBatch batch;
    {
        SaveBatch inner;
        ASSERT_TRUE(save(folder + "/a", "a"));
        EXPECT_EQ(inner.finish(), 0);
    }
    EXPECT_EQ(contents(folder + "/a"), "a");
    ASSERT_TRUE(std::filesystem::remove_all(folder) > 0);
    std::string failedFolder;
    EXPECT_EQ(batch.finish(&failedFolder), ENOENT);
    EXPECT_EQ(failedFolder, folder + "/");
    // After the batch a save flushes its folder itself again.
    ASSERT_TRUE(save(dir.file("b"), "b"));
}

// A batch whose saves land together: a save returns with its file pending
// (the target still old or absent, only its temporary file there) and lands
// at finish(). One that cannot land (its target became a folder meanwhile)
// is listed with the name it was given and leaves its target alone; the
// others land. A target saved twice gets the later bytes, in order.
TEST(AtomicSave, SavesThatLandTogetherAppearAtTheEndAndFailAlone) {
    fixtures::TempDir dir;
    ASSERT_TRUE(save(dir.file("kept"), "old"));
    SaveBatch batch(SaveBatch::Together);
    // The second save of a target lands the pending ones first.
    ASSERT_TRUE(save(dir.file("twice"), "first"));
    ASSERT_TRUE(save(dir.file("twice"), "second"));
    EXPECT_EQ(contents(dir.file("twice")), "first");
    for (const char* name : {"a", "kept", "blocked"}) ASSERT_TRUE(save(dir.file(name), name));
    EXPECT_EQ(contents(dir.file("kept")), "old");
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
    for (const char* name : {"a", "kept", "blocked"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(temporaryNameFor(name, 0)))) << name;
    ASSERT_EQ(mkdir(dir.file("blocked").c_str(), 0700), 0);

    EXPECT_EQ(batch.finish(), 0);
    ASSERT_EQ(batch.failures.size(), 1u);
    EXPECT_EQ(batch.failures[0].name, dir.file("blocked"));
    EXPECT_EQ(batch.failures[0].error, EISDIR);
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"a", "blocked", "kept", "twice"}));
    EXPECT_EQ(contents(dir.file("a")), "a");
    EXPECT_EQ(contents(dir.file("kept")), "kept");
    EXPECT_EQ(contents(dir.file("twice")), "second");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("blocked")));
}

// Each pending save holds its file open: with a low limit of open files a
// long batch lands in groups on the way (so files appear before finish())
// instead of running out of files.
TEST(AtomicSave, SavesThatLandTogetherStayWithinTheLimitOfOpenFiles) {
    fixtures::TempDir dir;
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{48, 48};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
        SaveBatch batch(SaveBatch::Together);
        for (int i = 0; i < 300; ++i)
            if (!save(dir.file("f" + std::to_string(i)), std::to_string(i))) _exit(3);
        if (!std::filesystem::exists(dir.file("f0"))) _exit(4);
        _exit(batch.finish() == 0 && batch.failures.empty() ? 0 : 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<std::string> names = folderEntries(dir.path());
    EXPECT_EQ(names.size(), 300u);
    for (const std::string& name : names) EXPECT_EQ(name.rfind(".lumtra-", 0), std::string::npos);
    EXPECT_EQ(contents(dir.file("f299")), "299");
}

// SIGINT, SIGTERM or SIGHUP while saves are pending removes every pending
// file; the targets keep what they held.
TEST(AtomicSave, ASignalWhileSavesArePendingRemovesThemAll) {
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(stop));
        fixtures::TempDir dir;
        ASSERT_TRUE(save(dir.file("kept"), "old"));
        const pid_t child = fork();
        if (child == 0) {
            signal(stop, SIG_DFL);
            removeTemporaryFilesOnSignals();
            SaveBatch batch(SaveBatch::Together);
            for (const char* name : {"a", "kept", "b"})
                if (!save(dir.file(name), "new")) _exit(3);
            if (folderEntries(dir.path()).size() != 4) _exit(4);
            raise(stop);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), stop);
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"kept"});
        EXPECT_EQ(contents(dir.file("kept")), "old");
    }
}

TEST(ErrorTexts, NameTheCauseOfEveryFailure) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOENT, "cannot write: No such file or directory"},
        {ENOSPC, "cannot write: No space left on device"},
        {SaveTargetNotRegular, "cannot write: it exists and is not a regular file"},
        {read::badSampleSize, "cannot write: SCF stores a sample size of 1 or 2 bytes only"},
        {read::tooLarge, "cannot write: the trace is too large for an SCF file"},
        {read::shortArrays, "cannot write: the record holds fewer values than its counts"},
        {read::unknownMode, "cannot write: no such output format"},
    };
    for (const auto& c : cases) EXPECT_EQ(cannotWriteText(c.error), c.text);
    EXPECT_EQ(saveErrorText(0), "");
    EXPECT_EQ(errnoText(EACCES), "Permission denied");
    EXPECT_EQ(errnoText(123456), "Unknown error 123456");
}

}  // namespace
