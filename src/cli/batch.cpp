#include "cli/batch.h"

#include "cli/cliMessages.h"

#include <malloc.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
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
        report.error = file + ": out of memory";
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
        }
    }
    return true;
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
                report.error = files[index] + ": out of memory";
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

void warning(const std::string& message) {
    const std::string line = "lumtra-trace: " + cli::escaped(message) + "\n";
    if (pendingWarnings) {
        *pendingWarnings += line;
        return;
    }
    std::cerr << line << std::flush;
}

}  // namespace batch
