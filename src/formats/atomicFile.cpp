#include "formats/atomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "formats/read.h"

namespace {

// ---- Temporary files of the saves in progress, for the signal handler ----
//
// Each entry holds the name of one temporary file while its save owns it:
// from its creation until just before it is renamed or removed. The signal
// handler claims every held entry and removes its file; a save that finds
// its entry claimed leaves the file alone. Only lock-free atomics and
// unlink() are used in the handler.

enum EntryState { Free, Busy, Held, Removing };
struct TemporaryEntry {
    std::atomic<int> state{Free};
    char* path = nullptr;
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");
// As many as the batch's largest number of jobs, the saves pending in it
// and the ones that wait for a landing.
constexpr int kEntries = 4096;
TemporaryEntry temporaries[kEntries];

// The entry now holding `path`, or -1 when all are taken (the save then goes
// on without one).
int holdTemporary(const std::string& path) {
    for (int i = 0; i < kEntries; ++i) {
        int expected = Free;
        if (!temporaries[i].state.compare_exchange_strong(expected, Busy)) continue;
        temporaries[i].path = strdup(path.c_str());
        if (!temporaries[i].path) {
            temporaries[i].state.store(Free);
            return -1;
        }
        temporaries[i].state.store(Held);
        return i;
    }
    return -1;
}

// Takes the name back from the handler's reach before the save renames or
// removes the file. False when the handler has claimed it (the program is
// stopping and the file is being removed).
bool releaseTemporary(int entry) {
    if (entry < 0) return true;
    int expected = Held;
    if (!temporaries[entry].state.compare_exchange_strong(expected, Busy)) return false;
    std::free(temporaries[entry].path);
    temporaries[entry].path = nullptr;
    temporaries[entry].state.store(Free);
    return true;
}

std::atomic<void (*)()> signalCleanup{nullptr};

// Ctrl+C, a kill, the terminal closing (SIGHUP; nohup ignores it) and a
// write to a pipe nobody reads any more (SIGPIPE: `... | head`).
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Set by the handler before it looks at the entries: a temporary file
// created on another thread after that removes itself (see
// createTemporary), for the other threads run on until the program ends.
std::atomic<bool> stopping{false};

extern "C" void removeTemporariesAndStop(int signalNumber) {
    const int savedErrno = errno;
    stopping.store(true);
    if (void (*cleanup)() = signalCleanup.load()) cleanup();
    for (TemporaryEntry& e : temporaries) {
        int expected = Held;
        if (e.state.compare_exchange_strong(expected, Removing)) ::unlink(e.path);
    }
    // Stop as the signal would have stopped the program.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    errno = savedErrno;
}

// ---- Saving ----------------------------------------------------------------

// The file that `name` finally names, links followed (a relative link is
// read from the link's folder). 0 on success, else the errno of the failing
// call; a name that does not exist yet is where the file will be created.
// `exists` and `st` tell whether that file exists and what it is (one lstat
// per link followed, none more).
int resolveTarget(const char* name, std::string& target, bool& exists, struct stat& st) {
    target = name;
    for (int hops = 0;; ++hops) {
        exists = lstat(target.c_str(), &st) == 0;
        if (!exists) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (hops >= 40) return ELOOP;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t length = readlink(target.c_str(), buffer.data(), buffer.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= buffer.size()) return ENAMETOOLONG;
        const std::string link(buffer.data(), static_cast<std::size_t>(length));
        if (link.empty()) return ENOENT;
        const std::size_t slash = target.rfind('/');
        target = link[0] == '/' || slash == std::string::npos ? link
                                                              : target.substr(0, slash + 1) + link;
    }
}

// 0 when all n bytes were written, else the errno of the failing write.
int writeAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// 64-bit FNV-1a: a short, fixed-length stand-in for the target's name.
uint64_t nameHash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Whether the temporary file open as `fd` (locked by us) is left over from
// a save that ended without renaming it: it is still the file at `path`, a
// plain file of ours, and not one that its save has just created and not
// yet locked (such a file is empty and new).
bool isLeftover(int fd, const std::string& path) {
    struct stat held, named;
    if (fstat(fd, &held) != 0 || lstat(path.c_str(), &named) != 0) return false;
    if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return false;
    if (!S_ISREG(held.st_mode) || held.st_nlink != 1 || held.st_uid != geteuid()) return false;
    if (held.st_size > 0) return true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - held.st_ctim.tv_sec >= 2;
}

// Removes the temporary file at `path` when it is a leftover. True when the
// name is free afterwards (also when it was free before).
bool removeLeftover(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    bool freed = false;
    // A save in progress holds its lock: its file is left alone.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && isLeftover(fd, path)) freed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return freed;
}

// A temporary file of one save: created locked, held for the signal
// handler, removed on destruction unless it was renamed.
struct Temporary {
    std::string path;
    int slot = -1;
    int fd = -1;
    int entry = -1;
    bool kept = false;

    Temporary() = default;
    Temporary(Temporary&& other) noexcept
        : path(std::move(other.path)), slot(other.slot), fd(other.fd), entry(other.entry),
          kept(other.kept) {
        other.fd = -1;
        other.entry = -1;
    }
    Temporary& operator=(Temporary&&) = delete;
    ~Temporary() { close(); }

    // Closes the file, removing it first unless it was renamed (kept).
    // The name leaves the handler's reach only after the file is gone, so
    // a stop in between still has it removed (the handler's unlink then
    // finds no file, which is harmless).
    void close() {
        if (fd < 0) return;
        if (!kept) ::unlink(path.c_str());
        releaseTemporary(entry);
        entry = -1;
        ::close(fd);
        fd = -1;
    }
};

// Creates temporary file `slot` of the first free slot for a target named
// `leaf` in `prefix` (the folder with its slash, or empty). 0 or an errno.
int createTemporary(const std::string& prefix, const std::string& leaf, mode_t mode,
                    Temporary& temp) {
    // A stop on this thread waits until the new file is held for the
    // handler, so that it cannot come between its creation and the hold.
    sigset_t stops, previous;
    sigemptyset(&stops);
    for (int signalNumber : kStopSignals) sigaddset(&stops, signalNumber);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    struct Unblock {
        const sigset_t& previous;
        ~Unblock() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    } unblock{previous};

    for (int slot = 0; slot < temporarySlots; ++slot) {
        const std::string path = prefix + temporaryNameFor(leaf, slot);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                // A file system without locks still saves; its leftovers
                // then stay.
                while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
                }
                temp.path = path;
                temp.slot = slot;
                temp.fd = fd;
                temp.entry = holdTemporary(path);
                // A stop on another thread that looked at the entries before
                // this one was held set `stopping` first: the file is removed
                // here then, as the handler would have removed it.
                if (stopping.load()) {
                    temp.close();
                    return EINTR;
                }
                return 0;
            }
            if (errno != EEXIST) return errno;
            if (!removeLeftover(path)) break;  // another save's: try the next slot
        }
    }
    return EBUSY;
}

// Flushes the folder's entry of the renamed file to the disk. File systems
// that cannot flush a folder say EINVAL: nothing more can be done there.
int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int failed = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return failed;
}

// ---- The batch in progress ---------------------------------------------------
//
// While a SaveBatch lives, every save leaves its folder's flush to the
// batch's end, and the leftovers of killed saves are looked for once per
// folder (one read of the folder) instead of once per save.
//
// In a batch whose saves land together, a save writes its temporary file,
// asks the kernel to start writing it to the disk and leaves it pending:
// open (so still locked) and held for the signal handler. Once enough are
// pending, or the batch finishes, the saving thread lands them as a group:
// each file's data is flushed and, once that succeeded, the file is renamed
// over its target. The flushes of a group run on several threads at once,
// so they share the file system's journal commits and the disk's cache
// flushes instead of waiting for one each, and by then most of the data is
// on its way already. A flush per file (not one of the whole file system)
// waits for our data only, and tells which file failed. A group lands at a
// time, and a save whose target is pending lands the pending ones first, so
// a target saved twice gets the later bytes.

std::mutex batchLock;
SaveBatch* activeBatch = nullptr;  // guarded by batchLock

struct PendingSave {
    std::string name;    // as the save was given it, for the report
    std::string target;  // the file it replaces (links followed)
    std::string folder;  // the target's folder, flushed at the end
    Temporary temp;
    int error = 0;  // of its landing
};

// Guarded by batchLock: the saves waiting to land, and the targets of those
// and of the group landing now.
std::vector<PendingSave> pendingSaves;
std::set<std::string> landingTargets;
// Pending saves that make the saving thread land them, and the number at
// which it waits for a landing in progress to land them (each holds a file
// open). Set when the batch starts, from the limit of open files.
std::size_t landingGroup = 1, landingMost = 2;
// Held while a group lands: one at a time, in order.
std::mutex landingLock;

// Whether `leaf` is the name of one of our temporary files.
bool isTemporaryName(const char* leaf) {
    static const std::string sample = temporaryNameFor("", 0);
    if (std::strlen(leaf) != sample.size() || std::strncmp(leaf, ".lumtra-", 8) != 0) return false;
    for (std::size_t i = 8; i < 24; ++i)
        if (!leaf[i] || !std::strchr("0123456789abcdef", leaf[i])) return false;
    return leaf[24] == '-' && leaf[25] >= '0' && leaf[25] < '0' + temporarySlots &&
           std::strcmp(leaf + 26, ".tmp") == 0;
}

// Removes the leftovers of killed saves among the files of `folder` (with
// its slash, or empty for the working folder).
void removeLeftoversIn(const std::string& folder) {
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    std::vector<std::string> found;
    while (const dirent* entry = readdir(d))
        if (isTemporaryName(entry->d_name)) found.push_back(folder + entry->d_name);
    closedir(d);
    for (const std::string& path : found) removeLeftover(path);
}

// Lands one pending save: flushes its data, then renames it over its
// target. 0 or the errno of the failing call; the temporary file is
// closed, and removed unless it was renamed.
int landOne(PendingSave& save) {
    int error = fsync(save.temp.fd) == 0 ? 0 : errno;
    // Renamed while the signal handler still holds the temporary name: a
    // stop between the two would otherwise leave the file under that name.
    // Once renamed, the name is gone and the handler's unlink finds nothing.
    if (!error) {
        if (std::rename(save.temp.path.c_str(), save.target.c_str()) == 0)
            save.temp.kept = true;
        else
            error = errno;
    }
    save.temp.close();
    return error;
}

// Grows the process's table of open files at once to hold `files`
// descriptors (within the limit `soft`). Grown later, while threads share
// it, the table makes the kernel wait for a grace period of its
// read-copy-update at each doubling, and every thread opening a file
// meanwhile waits too: in a batch of a thousand saves that waiting took a
// quarter of the threads' time. Before the threads start, growing waits for
// nothing. The table never shrinks: one descriptor at the highest number,
// closed again, is enough.
void reserveFileTable(std::size_t files, rlim_t soft) {
    const rlim_t highest = std::min<rlim_t>(files, soft > 0 ? soft - 1 : 0);
    if (highest < 64 || highest > INT_MAX) return;  // the first table holds 64
    const int anchor = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (anchor < 0) return;
    // The lowest free descriptor from `highest` on: no open one is touched.
    const int high = ::fcntl(anchor, F_DUPFD_CLOEXEC, static_cast<int>(highest));
    if (high >= 0) ::close(high);
    ::close(anchor);
}

// Threads that land a group: flushes issued together share the journal's
// commits and the disk's cache flushes, which one after another would each
// wait for.
constexpr std::size_t kLandingThreads = 32;

// Lands `group` (see above) for `batch`, which records what failed and the
// folders renamed into. Called with landingLock held.
void landGroup(std::vector<PendingSave>& group, SaveBatch& batch) {
    if (group.empty()) return;
    std::atomic<std::size_t> next{0};
    const auto landSome = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < group.size();)
            group[i].error = landOne(group[i]);
    };
    std::vector<std::thread> helpers;
    try {
        const std::size_t wanted = std::min(kLandingThreads, group.size()) - 1;
        helpers.reserve(wanted);
        while (helpers.size() < wanted) helpers.emplace_back(landSome);
    } catch (...) {
        // As many as the system gives (no thread or no memory for one):
        // this thread lands the rest.
    }
    landSome();
    for (std::thread& helper : helpers) helper.join();

    std::lock_guard<std::mutex> guard(batchLock);
    for (const PendingSave& save : group) {
        landingTargets.erase(save.target);
        if (save.error)
            batch.failures.push_back({save.name, save.error});
        else
            batch.renamedInto.insert(save.folder);
    }
}

// Lands the pending saves of the batch in progress; when another group is
// landing, waits for it first, or (unless `wait`) leaves them pending.
void landPending(bool wait) {
    std::unique_lock<std::mutex> landing(landingLock, std::defer_lock);
    if (wait)
        landing.lock();
    else if (!landing.try_lock())
        return;
    std::vector<PendingSave> group;
    SaveBatch* batch;
    {
        std::lock_guard<std::mutex> guard(batchLock);
        batch = activeBatch;  // it cannot finish while the landing lock is held
        if (!batch) return;
        group.swap(pendingSaves);
    }
    landGroup(group, *batch);
}

// Leaves the written temporary file `temp` of a save to `target` pending
// in the batch in progress, when its saves land together; lands a group
// when enough are pending. False when there is no such batch now.
bool leavePending(const char* name, const std::string& target, const std::string& folder,
                  Temporary& temp) {
    if (temp.entry < 0) return false;  // the signal handler's table was full
    // The kernel starts writing the data now, so it is mostly on the disk
    // by the time the group lands.
    sync_file_range(temp.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    bool land = false, wait = false;
    {
        std::lock_guard<std::mutex> guard(batchLock);
        if (!activeBatch || activeBatch->landing != SaveBatch::Together) return false;
        pendingSaves.push_back({name, target, folder, std::move(temp), 0});
        landingTargets.insert(target);
        land = pendingSaves.size() >= landingGroup;
        wait = pendingSaves.size() >= landingMost;
    }
    if (land) landPending(wait);
    return true;
}

int save(const char* name, const void* bytes, std::size_t n, SaveDurability durability) {
    const bool durable = durability == SaveDurability::Durable;
    if (!name || !*name) return ENOENT;
    std::string target;
    struct stat st;
    bool exists = false;
    if (const int failed = resolveTarget(name, target, exists, st)) return failed;
    if (exists && !S_ISREG(st.st_mode)) return SaveTargetNotRegular;

    const std::size_t slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    if (leaf.empty()) return EISDIR;

    // In a batch, the folder is cleared of leftovers before its first save
    // and flushed after its last one. A target whose earlier save is still
    // pending lands that one first.
    const std::string folder = prefix.empty() ? "." : prefix;
    bool inBatch = false, together = false, earlierPending = false;
    {
        std::lock_guard<std::mutex> guard(batchLock);
        if (activeBatch) {
            inBatch = true;
            together = activeBatch->landing == SaveBatch::Together;
            earlierPending = together && landingTargets.count(target) > 0;
            if (activeBatch->cleared.insert(folder).second) removeLeftoversIn(prefix);
        }
    }
    if (earlierPending) landPending(true);

    // A new file gets what creating it plainly gives (0666 less the umask),
    // a replaced one keeps the target's mode.
    const mode_t mode = exists ? st.st_mode & 0777 : 0666;
    Temporary temp;
    int failed = createTemporary(prefix, leaf, mode, temp);
    if (together && (failed == EMFILE || failed == ENFILE)) {
        // The pending saves hold files open: landing them frees those.
        landPending(true);
        failed = createTemporary(prefix, leaf, mode, temp);
    }
    if (failed) return failed;
    failed = exists && fchmod(temp.fd, st.st_mode & 07777) != 0 ? errno : 0;
    if (!failed) failed = writeAll(temp.fd, static_cast<const unsigned char*>(bytes), n);
    if (failed) return failed;
    // A scratch save is never left pending: nothing of it is flushed.
    if (together && durable && leavePending(name, target, folder, temp)) return 0;
    if (durable && fsync(temp.fd) != 0) return errno;
    // Renamed while the handler still holds the name (see landOne).
    if (std::rename(temp.path.c_str(), target.c_str()) != 0) return errno;
    temp.kept = true;
    const int slot = temp.slot;
    temp.close();
    if (inBatch) {
        // Only folders that got a file are flushed at the end.
        std::lock_guard<std::mutex> guard(batchLock);
        if (activeBatch) {
            activeBatch->renamedInto.insert(folder);
            return 0;
        }
    }
    if (durable)
        if (const int unsynced = syncFolder(folder)) return unsynced;
    // Leftovers of earlier saves to this target in the other slots go too.
    for (int other = 0; other < temporarySlots; ++other)
        if (other != slot) removeLeftover(prefix + temporaryNameFor(leaf, other));
    return 0;
}

// strerror_r comes in two kinds: the GNU one returns the text, the POSIX
// one fills the buffer and returns 0.
[[maybe_unused]] const char* strerrorResult(const char* text, const char*) { return text; }
[[maybe_unused]] const char* strerrorResult(int result, const char* buffer) {
    return result == 0 ? buffer : nullptr;
}

}  // namespace

SaveBatch::SaveBatch(Landing landing) : landing(landing) {
    std::lock_guard<std::mutex> guard(batchLock);
    if (activeBatch) return;
    activeBatch = this;
    // Each pending save holds its temporary file open: a quarter of the
    // files the process may open start a landing, half of them make the
    // saves wait for it.
    rlimit files{};
    const rlim_t soft = getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    landingGroup = static_cast<std::size_t>(std::clamp<rlim_t>(soft / 4, 1, 1024));
    landingMost = 2 * landingGroup;
    // Room for the pending saves' files and those the workers and the
    // landing threads hold, before the batch's threads start.
    if (landing == Together) reserveFileTable(landingMost + 256, soft);
}

SaveBatch::~SaveBatch() { finish(); }

int SaveBatch::finish(std::string* failedFolder) {
    std::set<std::string> flush;
    {
        std::lock_guard<std::mutex> landingGuard(landingLock);
        for (;;) {
            std::vector<PendingSave> group;
            {
                std::lock_guard<std::mutex> guard(batchLock);
                if (activeBatch != this) return 0;
                if (pendingSaves.empty()) {
                    activeBatch = nullptr;
                    flush.swap(renamedInto);
                    cleared.clear();
                    break;
                }
                group.swap(pendingSaves);
            }
            landGroup(group, *this);
        }
    }
    int first = 0;
    for (const std::string& folder : flush) {
        const int failed = syncFolder(folder);
        if (failed && !first) {
            first = failed;
            if (failedFolder) *failedFolder = folder;
        }
    }
    return first;
}

std::string temporaryNameFor(const std::string& leaf, int slot) {
    static const char digits[] = "0123456789abcdef";
    const uint64_t h = nameHash(leaf);
    std::string name = ".lumtra-";
    for (int shift = 60; shift >= 0; shift -= 4) name += digits[(h >> shift) & 0xF];
    name += '-';
    name += static_cast<char>('0' + slot % 10);
    name += ".tmp";
    return name;
}

bool saveFileAtomically(const char* name, const void* bytes, std::size_t n, int* error,
                        SaveDurability durability) {
    const int failed = save(name, bytes, n, durability);
    if (error) *error = failed;
    return failed == 0;
}

void ignoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

void setSignalCleanup(void (*cleanup)()) { signalCleanup.store(cleanup); }

void removeTemporaryFilesOnSignals() {
    for (int signalNumber : kStopSignals) {
        struct sigaction old {};
        if (sigaction(signalNumber, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndStop;
        // The other stop waits while the files are removed.
        sigemptyset(&action.sa_mask);
        for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
        sigaction(signalNumber, &action, nullptr);
    }
}

std::string errnoText(int error) {
    char buffer[256] = "";
    const char* text = strerrorResult(strerror_r(error, buffer, sizeof buffer), buffer);
    if (text && *text) return text;
    return "error " + std::to_string(error);
}

std::string saveErrorText(int error) {
    switch (error) {
    case 0: return "";
    case SaveTargetNotRegular: return "it exists and is not a regular file";
    case read::badSampleSize: return "SCF stores a sample size of 1 or 2 bytes only";
    case read::tooLarge: return "the trace is too large for an SCF file";
    case read::shortArrays: return "the record holds fewer values than its counts";
    case read::unknownMode: return "no such output format";
    default: return errnoText(error);
    }
}

std::string cannotWriteText(int error) { return "cannot write: " + saveErrorText(error); }
