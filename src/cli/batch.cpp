#include "cli/batch.h"

#include "cli/cliMessages.h"

#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "formats/atomicFile.h"

namespace batch {

namespace {

// Options that take a value, with their short spellings.
const std::map<std::string, std::string> kShortOptions = {{"-j", "--jobs"}, {"-o", "--output"}};

bool parseJobs(const std::string& text, unsigned& jobs) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kMaxJobs) return false;
    jobs = value;
    return true;
}

// The file name without its folder.
std::string leafOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name without folder and without its last extension; a leading
// dot (".hidden") is part of the name, not an extension.
std::string stemOf(const std::string& path) {
    const std::string leaf = leafOf(path);
    const std::size_t dot = leaf.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return leaf;
    return leaf.substr(0, dot);
}

// A file's identity, to see that two names mean one file.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

bool fileIdOf(const std::string& path, FileId& id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// Files at least this many get a progress bar.
constexpr std::size_t kManyFiles = 10;

// A one-line bar "[#####     ] 512/1000" on standard error, redrawn at most
// ten times a second, and only when standard error is a terminal that the
// output itself does not go to (its lines would run through the bar).
class Progress {
public:
    Progress(std::size_t total, const std::ostream& sink)
        : total(total),
          shown(total >= kManyFiles && ::isatty(STDERR_FILENO) == 1 &&
                !(&sink == &std::cout && ::isatty(STDOUT_FILENO) == 1)) {
        if (shown) draw();
    }
    ~Progress() { clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void step() {
        ++finished;
        if (!shown) return;
        const auto now = std::chrono::steady_clock::now();
        if (finished == total || now - lastDraw >= std::chrono::milliseconds(100)) draw();
    }
    // Prints the warnings and the error line of one file above the bar.
    void report(const std::string& warnings, const std::string& error) {
        if (warnings.empty() && error.empty()) return;
        clear();
        std::cerr << warnings;
        if (!error.empty()) std::cerr << "lumtra-trace: " << cli::escaped(error) << '\n';
        std::cerr.flush();
        if (shown) draw();
    }

private:
    void draw() {
        winsize size{};
        std::size_t columns = 80;
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            columns = size.ws_col;
        const std::string count = " " + std::to_string(finished) + "/" + std::to_string(total);
        const std::size_t room = columns > count.size() + 3 ? columns - count.size() - 3 : 0;
        const std::size_t width = std::min<std::size_t>(50, std::max<std::size_t>(room, 10));
        const std::size_t filled = total ? width * finished / total : width;
        std::cerr << '\r' << '[' << std::string(filled, '#') << std::string(width - filled, ' ')
                  << ']' << count << std::flush;
        drawn = true;
        lastDraw = std::chrono::steady_clock::now();
    }
    void clear() {
        if (!drawn) return;
        std::cerr << "\r\033[K" << std::flush;
        drawn = false;
    }

    const std::size_t total;
    const bool shown;
    std::size_t finished = 0;
    bool drawn = false;
    std::chrono::steady_clock::time_point lastDraw{};
};

// The warnings of the file this thread works on, while it works on one.
thread_local std::string* pendingWarnings = nullptr;

struct Report {
    std::string error;
    std::string warnings;  // whole lines
};

// Runs one file's work, keeping its warnings; an exception (memory running
// out) becomes its error instead of ending the program.
Report guarded(const Work& work, std::size_t index, std::ostream& out, const std::string& file) {
    Report report;
    pendingWarnings = &report.warnings;
    try {
        report.error = work(index, out);
    } catch (const std::bad_alloc&) {
        report.error = "not enough memory for " + file;
    } catch (const std::exception& e) {
        report.error = file + ": " + e.what();
    }
    pendingWarnings = nullptr;
    return report;
}

Outcome runOneByOne(const std::vector<std::string>& files, const Work& work, std::ostream& sink) {
    Outcome outcome;
    Progress progress(files.size(), sink);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Report report = guarded(work, i, sink, files[i]);
        if (!report.error.empty()) ++outcome.failed;
        progress.report(report.warnings, report.error);
        progress.step();
        if (!sink) {
            outcome.sinkFailed = true;
            break;
        }
    }
    return outcome;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& allowed,
                  Options& parsed, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            parsed.files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a, value;
        bool valueGiven = false;
        const std::size_t equals = a.find('=');
        if (a.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = a.substr(0, equals);
            value = a.substr(equals + 1);
            valueGiven = true;
        }
        const auto shortForm = kShortOptions.find(name);
        if (shortForm != kShortOptions.end()) name = shortForm->second;
        const bool known = name == "--jobs" ||
                           std::find(allowed.begin(), allowed.end(), name) != allowed.end();
        if (!known) {
            error = "unknown option '" + a + "'";
            return false;
        }
        if (!valueGiven) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (name == "--jobs") {
            if (!parseJobs(value, parsed.jobs)) {
                error = "--jobs must be a number from 1 to " + std::to_string(kMaxJobs) +
                        ", not '" + value + "'";
                return false;
            }
        } else if (name == "--to") {
            parsed.to = value;
        } else if (name == "--output-dir") {
            if (value.empty()) {
                error = "--output-dir needs a folder";
                return false;
            }
            parsed.outputDir = value;
        } else if (name == "--output") {
            if (value.empty()) {
                error = "--output needs a file name or -";
                return false;
            }
            parsed.output = value;
            parsed.outputGiven = true;
        } else {
            parsed.other.emplace_back(name, value);
        }
    }
    return true;
}

bool takeFlag(std::vector<std::string>& args, const std::string& flag) {
    bool found = false;
    for (auto it = args.begin(); it != args.end() && *it != "--";) {
        if (*it == flag) {
            found = true;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    return found;
}

unsigned defaultJobs() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return std::min<unsigned>(static_cast<unsigned>(count), kMaxJobs);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware ? std::min(hardware, kMaxJobs) : 1;
}

std::vector<OutputName> outputNames(const std::vector<std::string>& inputs,
                                    const std::string& folder, const std::string& extension) {
    std::set<FileId> inputIds;
    for (const std::string& in : inputs) {
        FileId id;
        if (fileIdOf(in, id)) inputIds.insert(id);
    }
    const std::string prefix =
        folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::map<std::string, std::string> firstUser;  // output path -> input
    std::vector<OutputName> names(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string path = prefix + stemOf(inputs[i]) + extension;
        const auto used = firstUser.emplace(path, inputs[i]);
        FileId id;
        if (!used.second) {
            names[i].clash = "its output " + path + " is already the output of " +
                             used.first->second;
        } else if (fileIdOf(path, id) && inputIds.count(id)) {
            names[i].clash = "its output " + path + " would replace an input file";
        } else {
            names[i].path = path;
        }
    }
    return names;
}

Outcome run(const std::vector<std::string>& files, unsigned jobs, const Work& work,
            std::ostream& sink) {
    const std::size_t count = files.size();
    removeTemporaryFilesOnSignals();  // Ctrl+C or a kill leaves no half-written output
    // Each file allocates and frees blocks of about its own size. Kept in
    // the heap instead of being handed back to the system, they serve the
    // next file without the page faults of fresh memory.
    if (count > 1) {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
    if (jobs <= 1) return runOneByOne(files, work, sink);

    // Workers take the files in order and keep what each wrote until the
    // calling thread has passed it on. While more than kHeldLimit bytes (16 MB) wait
    // to be passed on, no worker starts a file beyond the one the output
    // needs next, which bounds the memory held. Threads are woken only when
    // they can go on: the calling thread when the file it waits for is done,
    // the workers when held output has been passed on.
    struct Slot {
        bool done = false;
        std::string text;
        Report report;
    };
    constexpr std::size_t kHeldLimit = std::size_t{16} << 20;
    std::vector<Slot> slots(count);
    std::mutex lock;
    std::condition_variable slotDone, roomFree;
    std::size_t nextToTake = 0, nextToPass = 0, held = 0, waitingWorkers = 0;
    bool stop = false;

    auto worker = [&] {
        for (;;) {
            std::size_t index;
            {
                std::unique_lock<std::mutex> guard(lock);
                const auto mayTake = [&] {
                    return stop || nextToTake >= count || held <= kHeldLimit ||
                           nextToTake == nextToPass;
                };
                if (!mayTake()) {
                    ++waitingWorkers;
                    roomFree.wait(guard, mayTake);
                    --waitingWorkers;
                }
                if (stop || nextToTake >= count) return;
                index = nextToTake++;
            }
            std::ostringstream out;
            Report report = guarded(work, index, out, files[index]);
            std::string text;
            try {
                text = out.str();
            } catch (const std::bad_alloc&) {
                report.error = "not enough memory for " + files[index];
            }
            bool awaited;
            {
                std::lock_guard<std::mutex> guard(lock);
                held += text.size();
                slots[index].text = std::move(text);
                slots[index].report = std::move(report);
                slots[index].done = true;
                awaited = index == nextToPass;
            }
            if (awaited) slotDone.notify_one();
        }
    };

    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break;  // as many threads as the system gives
        }
    }
    if (threads.empty()) return runOneByOne(files, work, sink);

    Outcome outcome;
    {
        Progress progress(count, sink);
        for (std::size_t index = 0; index < count; ++index) {
            Slot slot;
            bool wake;
            {
                std::unique_lock<std::mutex> guard(lock);
                slotDone.wait(guard, [&] { return slots[index].done; });
                slot = std::move(slots[index]);
                slots[index] = Slot();
                nextToPass = index + 1;
                held -= slot.text.size();
                wake = waitingWorkers > 0;
            }
            if (wake) roomFree.notify_all();
            sink << slot.text;
            if (!slot.report.error.empty()) ++outcome.failed;
            progress.report(slot.report.warnings, slot.report.error);
            progress.step();
            if (!sink) {
                outcome.sinkFailed = true;
                break;
            }
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    roomFree.notify_all();
    for (std::thread& t : threads) t.join();
    return outcome;
}

namespace {

// What a drawing child tells its parent, on its own pipe: a file it starts,
// the report of a file it finished, and, last, how its saves landed. Each
// message is the kind, the file's index and, for a report, the lengths and
// bytes of its warnings and error. The landing gives the number of late
// failures in place of the index, then each one's file and errno, then the
// errno of a folder that could not be flushed (or 0), the length of its
// name and the name.
enum MessageKind : unsigned char { Started = 1, Finished = 2, Landed = 3 };

bool writeFully(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void appendNumber(std::string& out, std::uint64_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool takeNumber(const std::string& in, std::size_t& at, std::uint64_t& value) {
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// How the saves of one process landed: the files whose save failed while
// it landed (with the errno), and the first folder that could not be
// flushed (its errno, or 0).
struct Landing {
    std::vector<std::pair<std::size_t, int>> failures;
    int folderError = 0;
    std::string folder;
};

// Ends `saves`: lands what is pending and flushes the folders renamed into.
// `fileOf` finds the file of a save by the name it was given.
Landing finishSaves(SaveBatch& saves, const std::map<std::string, std::size_t>& fileOf) {
    Landing landing;
    landing.folderError = saves.finish(&landing.folder);
    for (const SaveBatch::LateFailure& failure : saves.failures) {
        const auto file = fileOf.find(failure.name);
        // Every save of the work is to one of its outputs.
        if (file != fileOf.end()) landing.failures.emplace_back(file->second, failure.error);
    }
    return landing;
}

// The loop of one child: the next file by the shared counter, until none is
// left; then its saves land and it says how. Never returns.
[[noreturn]] void childLoop(std::size_t* nextFile, std::size_t count, int pipe,
                            const std::vector<std::string>& files,
                            const std::function<std::string(std::size_t)>& work,
                            const std::map<std::string, std::size_t>& fileOf) {
    const Work asWork = [&](std::size_t index, std::ostream&) { return work(index); };
    std::ostringstream nothing;
    std::unique_ptr<SaveBatch> saves;
    if (!fileOf.empty()) saves = std::make_unique<SaveBatch>(SaveBatch::Together);
    // With the parent gone, the saves made so far still land whole rather
    // than leave their temporary files behind.
    const auto parentGone = [&] {
        saves.reset();
        ::_exit(1);
    };
    for (;;) {
        const std::size_t index = __atomic_fetch_add(nextFile, 1, __ATOMIC_SEQ_CST);
        if (index >= count) break;
        std::string message(1, static_cast<char>(Started));
        appendNumber(message, index);
        if (!writeFully(pipe, message.data(), message.size())) parentGone();
        const Report report = guarded(asWork, index, nothing, files[index]);
        message.assign(1, static_cast<char>(Finished));
        appendNumber(message, index);
        appendNumber(message, report.warnings.size());
        appendNumber(message, report.error.size());
        message += report.warnings;
        message += report.error;
        if (!writeFully(pipe, message.data(), message.size())) parentGone();
    }
    const Landing landing = saves ? finishSaves(*saves, fileOf) : Landing();
    std::string message(1, static_cast<char>(Landed));
    appendNumber(message, landing.failures.size());
    for (const auto& failure : landing.failures) {
        appendNumber(message, failure.first);
        appendNumber(message, static_cast<std::uint64_t>(failure.second));
    }
    appendNumber(message, static_cast<std::uint64_t>(landing.folderError));
    appendNumber(message, landing.folder.size());
    message += landing.folder;
    if (!writeFully(pipe, message.data(), message.size())) parentGone();
    ::_exit(0);
}

// Why a child ended, for the file it did not finish.
std::string childEnd(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = ::sigdescr_np(signal);
        return "the drawing stopped: " + std::string(name ? name : "signal") + " (signal " +
               std::to_string(signal) + ")";
    }
    if (WIFEXITED(status)) return "the drawing stopped with exit status " + std::to_string(WEXITSTATUS(status));
    return "the drawing stopped";
}

}  // namespace

Outcome runInProcesses(const std::vector<std::string>& files, unsigned jobs,
                       const std::function<std::string(std::size_t index)>& work,
                       const LandedSaves& saves) {
    const std::size_t count = files.size();
    // Ctrl+C or a kill leaves no half-written output; the children inherit it.
    removeTemporaryFilesOnSignals();
    std::map<std::string, std::size_t> fileOf;  // output -> file
    for (std::size_t index = 0; index < count && index < saves.outputs.size(); ++index)
        if (!saves.outputs[index].empty()) fileOf.emplace(saves.outputs[index], index);
    const Work asWork = [&](std::size_t index, std::ostream&) { return work(index); };

    // What fails after its file was reported: by file, the line; and the
    // folders that could not be flushed, with the errno.
    std::map<std::size_t, std::string> lateLines;
    std::map<std::string, int> unflushed;
    const auto takeLanding = [&](const Landing& landing) {
        for (const auto& failure : landing.failures)
            lateLines.emplace(failure.first,
                              saves.lateError(failure.first, cannotWriteText(failure.second)));
        if (landing.folderError) unflushed.emplace(landing.folder, landing.folderError);
    };
    const auto reportLate = [&](Outcome& outcome) {
        for (const auto& late : lateLines) {
            cli::sayError(late.second);
            ++outcome.failed;
        }
        for (const auto& folder : unflushed)
            cli::fileError(folder.first, "cannot flush the folder: " + errnoText(folder.second));
        outcome.folderUnflushed = !unflushed.empty();
    };
    // Work in this process, its saves landing together.
    const auto here = [&] {
        Outcome outcome;
        {
            std::unique_ptr<SaveBatch> landing;
            if (!fileOf.empty()) landing = std::make_unique<SaveBatch>(SaveBatch::Together);
            std::ostringstream nothing;
            outcome = runOneByOne(files, asWork, nothing);
            if (landing) takeLanding(finishSaves(*landing, fileOf));
        }
        reportLate(outcome);
        return outcome;
    };

    jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
    if (jobs <= 1) return here();

    // The next file to take, shared by the children.
    void* shared = ::mmap(nullptr, sizeof(std::size_t), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return here();
    auto* nextFile = static_cast<std::size_t*>(shared);
    *nextFile = 0;

    struct Child {
        pid_t pid = -1;
        int pipe = -1;
        std::string received;
        bool working = false;  // a file started and not finished
        std::size_t file = 0;
        // Files finished with a save that has not been said to land.
        std::vector<std::size_t> unlanded;
    };
    std::vector<Child> children;
    std::vector<Report> reports(count);
    std::vector<bool> finished(count, false);

    const auto startChild = [&]() -> bool {
        int ends[2];
        if (::pipe(ends) != 0) return false;
        std::cout.flush();
        std::cerr.flush();
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            return false;
        }
        if (pid == 0) {
            ::close(ends[0]);
            for (const Child& other : children) ::close(other.pipe);
            childLoop(nextFile, count, ends[1], files, work, fileOf);
        }
        ::close(ends[1]);
        Child child;
        child.pid = pid;
        child.pipe = ends[0];
        children.push_back(std::move(child));
        return true;
    };
    // A write to a parent that has gone must not kill a child.
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    for (unsigned j = 0; j < jobs; ++j)
        if (!startChild()) break;

    Outcome outcome;
    {
        const std::ostringstream noOutput;
        Progress progress(count, noOutput);
        std::size_t nextToShow = 0;
        const auto showReady = [&] {
            while (nextToShow < count && finished[nextToShow]) {
                Report& report = reports[nextToShow];
                if (!report.error.empty()) ++outcome.failed;
                progress.report(report.warnings, report.error);
                report = Report();
                ++nextToShow;
            }
        };
        const auto finish = [&](std::size_t index, Report report) {
            if (index >= count || finished[index]) return false;
            reports[index] = std::move(report);
            finished[index] = true;
            progress.step();
            return true;
        };
        const auto parse = [&](Child& child) {
            std::size_t at = 0;
            for (;;) {
                const std::size_t start = at;
                if (at >= child.received.size()) break;
                const auto kind = static_cast<unsigned char>(child.received[at++]);
                std::uint64_t index = 0, warnings = 0, error = 0;
                if (!takeNumber(child.received, at, index)) {
                    at = start;
                    break;
                }
                if (kind == Started) {
                    child.working = true;
                    child.file = index;
                    continue;
                }
                if (kind == Landed) {
                    // `index` is the number of late failures here.
                    Landing landing;
                    bool whole = index <= count;
                    for (std::uint64_t n = 0; whole && n < index; ++n) {
                        std::uint64_t file = 0, errorNumber = 0;
                        whole = takeNumber(child.received, at, file) &&
                                takeNumber(child.received, at, errorNumber);
                        if (whole && file < count)
                            landing.failures.emplace_back(file, static_cast<int>(errorNumber));
                    }
                    std::uint64_t folderError = 0, folderLength = 0;
                    whole = whole && takeNumber(child.received, at, folderError) &&
                            takeNumber(child.received, at, folderLength) &&
                            child.received.size() - at >= folderLength;
                    if (!whole) {
                        at = start;
                        break;
                    }
                    landing.folderError = static_cast<int>(folderError);
                    landing.folder = child.received.substr(at, folderLength);
                    at += folderLength;
                    takeLanding(landing);
                    child.unlanded.clear();
                    continue;
                }
                if (!takeNumber(child.received, at, warnings) || !takeNumber(child.received, at, error) ||
                    child.received.size() - at < warnings + error) {
                    at = start;
                    break;
                }
                Report report;
                report.warnings = child.received.substr(at, warnings);
                report.error = child.received.substr(at + warnings, error);
                at += warnings + error;
                child.working = false;
                const bool saved = report.error.empty() && index < saves.outputs.size() &&
                                   !saves.outputs[index].empty();
                if (finish(index, std::move(report)) && saved) child.unlanded.push_back(index);
            }
            child.received.erase(0, at);
        };

        while (!children.empty()) {
            std::vector<pollfd> watched;
            for (const Child& child : children) watched.push_back({child.pipe, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (std::size_t c = children.size(); c-- > 0;) {
                if (!(watched[c].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Child& child = children[c];
                char buffer[65536];
                const ssize_t got = ::read(child.pipe, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR) continue;
                if (got > 0) {
                    child.received.append(buffer, static_cast<std::size_t>(got));
                    parse(child);
                    continue;
                }
                // The child has ended: a file it had started is failed, and
                // so is every file whose save it had not landed.
                ::close(child.pipe);
                int status = 0;
                while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
                }
                const bool working = child.working;
                const std::size_t file = child.file;
                const std::vector<std::size_t> unlanded = std::move(child.unlanded);
                children.erase(children.begin() + static_cast<std::ptrdiff_t>(c));
                if (working) {
                    Report report;
                    report.error = files[file] + ": " + childEnd(status);
                    finish(file, std::move(report));
                }
                for (const std::size_t index : unlanded)
                    lateLines.emplace(index, saves.lateError(index, "cannot write: " + childEnd(status) +
                                                                        " before the file was saved"));
                if (__atomic_load_n(nextFile, __ATOMIC_SEQ_CST) < count &&
                    children.size() < jobs && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                    startChild();
            }
            showReady();
        }
        // Files no child reported on (no child could be started, or all
        // stopped): done here, one after another.
        if (std::find(finished.begin(), finished.end(), false) != finished.end()) {
            std::unique_ptr<SaveBatch> landing;
            if (!fileOf.empty()) landing = std::make_unique<SaveBatch>(SaveBatch::Together);
            for (std::size_t index = 0; index < count; ++index) {
                if (finished[index]) continue;
                std::ostringstream nothing;
                finish(index, guarded(asWork, index, nothing, files[index]));
            }
            if (landing) takeLanding(finishSaves(*landing, fileOf));
        }
        showReady();
    }
    reportLate(outcome);
    ::sigaction(SIGPIPE, &previous, nullptr);
    ::munmap(shared, sizeof(std::size_t));
    return outcome;
}

void warning(const std::string& message) {
    const std::string line = "lumtra-trace: " + cli::escaped(message) + "\n";
    if (pendingWarnings) {
        *pendingWarnings += line;
        return;
    }
    std::cerr << line << std::flush;
}

}  // namespace batch
