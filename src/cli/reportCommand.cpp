// lumtra-trace report: one self-contained HTML page (and optionally a TSV
// table) of a whole run of traces, with a small picture of each read.
#include "cli/commands.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "analysis/readAnalysis.h"
#include "formats/shownRead.h"
#include "cli/batch.h"
#include "cli/batchCommands.h"
#include "cli/cliMessages.h"
#include "cli/commandOptions.h"
#include "cli/drawProgram.h"
#include "cli/traceFiles.h"
#include "formats/abi.h"
#include "formats/atomicFile.h"
#include "formats/read.h"
#include "report/runReport.h"

namespace {

namespace fs = std::filesystem;

using cli::fileError;
using cli::usageError;

// The picture of a read: its image from the first base of its clear range,
// this many bases at the image's smallest zoom.
constexpr const char* kPictureBases = "100";
constexpr const char* kPictureZoom = "1";
// Files, and bytes of their names, given to one run of the drawing program,
// which keeps its command line far below the system's limit.
constexpr std::size_t kFilesPerDrawing = 4096;
constexpr std::size_t kArgumentBytesPerDrawing = 512 * 1024;
// A picture file larger than this is not one the drawing program made
// (its pictures are some kilobytes).
constexpr off_t kLargestPicture = 64 << 20;

struct ReportOptions {
    std::vector<std::string> inputs;
    std::string output, tsv, title;
    report::Thresholds thresholds;
    double cutoff = analysis::kDefaultCutoff;  // of the clear range
    std::string cutoffText;                    // as given; empty for the default
    double ratio = analysis::kDefaultRatio;    // of the mixed bases
    unsigned jobs = 0;
};

// A number written in decimal digits, with at most one point; no sign, no
// exponent, nothing after it.
bool parseDecimal(const std::string& text, double max, double& value) {
    if (text.empty() || text.size() > 12 || text.front() == '.' || text.back() == '.') return false;
    if (std::count(text.begin(), text.end(), '.') > 1) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return false;
    value = std::stod(text);
    return value <= max;
}

// A limit as the messages show it: 0.001, 0.5.
std::string limitText(double value) {
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

bool parseReportArgs(std::vector<std::string> args, ReportOptions& parsed, std::string& error) {
    // The short spellings of the batch forms.
    for (std::string& a : args) {
        if (a == "--") break;
        if (a == "-j") a = "--jobs";
        if (a == "-o") a = "--output";
    }
    cli::CommandOptions named;
    if (!cli::parseCommandOptions(args, {"--output", "--tsv", "--min-score", "--min-crl", "--cutoff", "--ratio",
                                          "--title", "--jobs"},
                                  named, error))
        return false;
    parsed.inputs = named.positional;
    for (const auto& [name, value] : named.options) {
        double number = 0;
        if (name == "--output") {
            parsed.output = value;
        } else if (name == "--tsv") {
            parsed.tsv = value;
        } else if (name == "--title") {
            parsed.title = value;
        } else if (name == "--min-score") {
            if (!parseDecimal(value, 100, number)) {
                error = "--min-score must be a trace score from 0 to 100, not '" + value + "'";
                return false;
            }
            parsed.thresholds.traceScore = number;
        } else if (name == "--cutoff") {
            if (!parseDecimal(value, 1, number) || !(number >= analysis::kMinCutoff && number <= analysis::kMaxCutoff)) {
                error = "--cutoff must be from " + limitText(analysis::kMinCutoff) + " to " +
                        limitText(analysis::kMaxCutoff) + ", not '" + value + "'";
                return false;
            }
            parsed.cutoff = number;
            parsed.cutoffText = value;
        } else if (name == "--ratio") {
            if (!parseDecimal(value, 1, number) || !(number >= analysis::kMinRatio && number <= analysis::kMaxRatio)) {
                error = "--ratio must be from " + limitText(analysis::kMinRatio) + " to " +
                        limitText(analysis::kMaxRatio) + ", not '" + value + "'";
                return false;
            }
            parsed.ratio = number;
        } else if (name == "--min-crl") {
            if (!parseDecimal(value, 1e9, number) || value.find('.') != std::string::npos) {
                error = "--min-crl must be a number of bases, not '" + value + "'";
                return false;
            }
            parsed.thresholds.contiguousReadLength = static_cast<int>(number);
        } else {
            if (!parseDecimal(value, batch::kMaxJobs, number) || value.find('.') != std::string::npos ||
                number < 1) {
                error = "--jobs must be a number from 1 to " + std::to_string(batch::kMaxJobs) + ", not '" +
                        value + "'";
                return false;
            }
            parsed.jobs = static_cast<unsigned>(number);
        }
    }
    return true;
}

bool isTraceName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ab1" || extension == ".abi" || extension == ".fsa" || extension == ".scf";
}

// The files of the run: each FOLDER replaced by the traces in it (not in
// its subfolders), sorted by name. False with `error` set when a folder
// cannot be listed.
bool filesOfRun(const std::vector<std::string>& inputs, std::vector<std::string>& files, std::string& error) {
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (!fs::is_directory(input, ec)) {
            files.push_back(input);
            continue;
        }
        std::vector<std::string> traces;
        for (fs::directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (isTraceName(it->path()) && it->is_regular_file(typeError))
                traces.push_back(it->path().filename().string());
        }
        if (ec) {
            error = input + ": cannot list the folder: " + ec.message();
            return false;
        }
        std::sort(traces.begin(), traces.end());
        if (traces.empty()) batch::warning("warning: " + input + " holds no trace files");
        const std::string prefix = input.back() == '/' ? input : input + "/";
        for (const std::string& name : traces) files.push_back(prefix + name);
    }
    return true;
}

// The outputs (in the order given; empty names stand for none) that name
// an existing file which is also one of the inputs. The inputs are looked
// at once each (not once for each output), a very long run on up to `jobs`
// threads.
std::vector<std::string> outputsAmongInputs(const std::vector<std::string>& outputs,
                                            const std::vector<std::string>& inputs, unsigned jobs) {
    struct Identity {
        std::string name;
        dev_t device;
        ino_t inode;
    };
    std::vector<Identity> existing;
    for (const std::string& out : outputs) {
        struct stat st;
        if (!out.empty() && ::stat(out.c_str(), &st) == 0) existing.push_back({out, st.st_dev, st.st_ino});
    }
    std::vector<std::string> found;
    if (existing.empty()) return found;
    std::vector<std::atomic<bool>> isInput(existing.size());
    for (std::atomic<bool>& flag : isInput) flag = false;
    std::atomic<std::size_t> next{0};
    const auto look = [&] {
        for (std::size_t i = next++; i < inputs.size(); i = next++) {
            struct stat st;
            if (::stat(inputs[i].c_str(), &st) != 0) continue;
            for (std::size_t k = 0; k < existing.size(); ++k)
                if (st.st_dev == existing[k].device && st.st_ino == existing[k].inode) isInput[k] = true;
        }
    };
    // A thread for every 2048 inputs at most: a stat takes some
    // microseconds, a thread's start on a busy machine as long as hundreds.
    std::vector<std::thread> helpers;
    try {
        for (std::size_t j = 1; j < std::min<std::size_t>(jobs, inputs.size() / 2048 + 1); ++j)
            helpers.emplace_back(look);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread does the rest.
    }
    look();
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t k = 0; k < existing.size(); ++k)
        if (isInput[k]) found.push_back(existing[k].name);
    return found;
}

// What a stopping signal must undo while the report runs: the drawing
// program (its process group) and the picture folder. Plain data, read by
// the signal handler.
std::atomic<pid_t> drawingGroup{0};
char stopFolder[4096] = "";
std::atomic<bool> stopFolderSet{false};

// Removes everything in the folder open as `fd`, folders `depth` deep at
// most (the picture folder holds two levels), with async-signal-safe calls
// only. False when something stayed.
bool emptyFolderAt(int fd, int depth) {
    alignas(8) char buffer[4096];
    bool emptied = true;
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0) break;
        bool removedAny = false;
        for (long at = 0; at < got;) {
            struct Entry {
                uint64_t inode;
                int64_t next;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            at += entry->length;
            const char* name = entry->name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            // A file goes at once; a folder (also one whose kind the
            // listing does not say) after what is in it.
            if (entry->type != DT_DIR && ::unlinkat(fd, name, 0) == 0) {
                removedAny = true;
                continue;
            }
            if (entry->type != DT_DIR && entry->type != DT_UNKNOWN) {
                emptied = false;
                continue;
            }
            const int sub = depth > 0 ? ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW) : -1;
            if (sub >= 0) {
                emptyFolderAt(sub, depth - 1);
                ::close(sub);
            }
            if (::unlinkat(fd, name, AT_REMOVEDIR) == 0) removedAny = true;
            else emptied = false;
        }
        // Entries removed shift the folder's listing: read it from the start.
        if (removedAny) ::lseek(fd, 0, SEEK_SET);
    }
    return emptied;
}

// On SIGINT, SIGTERM, SIGHUP or SIGPIPE: the drawing program and its workers stop, and the
// picture folder goes, also what a worker still wrote while stopping.
void stopDrawingAndRemoveFolder() {
    const timespec pause{0, 10 * 1000 * 1000};
    if (const pid_t group = drawingGroup.load(); group > 0) {
        // Asked to stop, it removes its own temporary files; one that has
        // not stopped after two seconds is killed.
        ::kill(-group, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int wait = 0; wait < 200 && !ended; ++wait) {
            const pid_t got = ::waitpid(group, &status, WNOHANG);
            ended = got == group || (got < 0 && errno != EINTR);
            if (!ended) ::nanosleep(&pause, nullptr);
        }
        if (!ended) {
            ::kill(-group, SIGKILL);
            while (::waitpid(group, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    if (!stopFolderSet.load()) return;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(stopFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return;
        emptyFolderAt(fd, 2);
        ::close(fd);
        if (::rmdir(stopFolder) == 0 || errno == ENOENT) return;
        ::nanosleep(&pause, nullptr);
    }
}

// A private folder for the pictures, removed with everything in it when
// the report is done, whatever happened; a stopping signal removes it too.
class PictureFolder {
public:
    PictureFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumtra-report-XXXXXX";
        if (pattern.size() >= sizeof stopFolder) {
            why_ = pattern + ": cannot make a folder for the pictures: " + errnoText(ENAMETOOLONG);
        } else if (::mkdtemp(pattern.data())) {
            path_ = pattern;
            std::memcpy(stopFolder, path_.c_str(), path_.size() + 1);
            stopFolderSet.store(true);
            setSignalCleanup(stopDrawingAndRemoveFolder);
            removeTemporaryFilesOnSignals();
        } else {
            why_ = pattern + ": cannot make a folder for the pictures: " + errnoText(errno);
        }
    }
    ~PictureFolder() {
        if (path_.empty()) return;
        stopFolderSet.store(false);
        setSignalCleanup(nullptr);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;
    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

private:
    std::string path_, why_;
};

// The name, inside the picture folder, under which the drawing program sees
// file `index` when it cannot see the file itself: a link to it.
std::string linkName(std::size_t index, const std::string& file) {
    std::string extension = fs::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "r" + std::to_string(index) + extension;
}

// The file name without folder and without its last extension (a leading
// dot belongs to the name), as the drawing program names its picture.
std::string stemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = leaf.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? leaf : leaf.substr(0, dot);
}

// What the drawing program is given for each file, and the name of the
// picture it draws of it in the output folder. The files themselves when
// their pictures' names differ (the usual run); otherwise a link per file
// named after its index, so that files of one name in several folders each
// get their own picture.
struct DrawingInputs {
    bool linked = false;
    std::vector<std::string> pictures;  // file names inside the output folder
};

DrawingInputs drawingInputs(const std::vector<std::string>& files) {
    DrawingInputs inputs;
    inputs.pictures.reserve(files.size());
    std::unordered_set<std::string> seen;
    seen.reserve(files.size());
    for (const std::string& file : files) {
        std::string stem = stemOf(file);
        if (stem.empty() || !seen.insert(stem).second) {
            inputs.linked = true;
            break;
        }
        inputs.pictures.push_back(stem + ".png");
    }
    if (inputs.linked) {
        inputs.pictures.clear();
        for (std::size_t i = 0; i < files.size(); ++i) inputs.pictures.push_back("r" + std::to_string(i) + ".png");
    }
    return inputs;
}

// The first base of each file's clear range, which the rows find, handed
// to the drawing program so that it need not analyse the files again: a
// line for each file, "-" for one whose row has no figures (the drawing
// program then finds it itself).
class ClearStarts {
public:
    void give(const std::vector<report::Row>& rows) {
        std::vector<std::string> lines(rows.size(), "-");
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].error.empty()) lines[i] = std::to_string(rows[i].clearStart > 0 ? rows[i].clearStart : 1);
        const std::lock_guard<std::mutex> hold(lock);
        starts = std::move(lines);
        ready = true;
        given.notify_all();
    }
    // The lines of the files `indexes`, once the rows are made.
    std::string linesOf(const std::vector<std::size_t>& indexes) {
        std::unique_lock<std::mutex> hold(lock);
        given.wait(hold, [&] { return ready; });
        std::string text;
        for (const std::size_t i : indexes) text += (i < starts.size() ? starts[i] : std::string("-")) + "\n";
        return text;
    }

private:
    std::mutex lock;
    std::condition_variable given;
    bool ready = false;
    std::vector<std::string> starts;
};

// Runs `arguments` (the program first) with its output thrown away, and
// waits for it. Its input is what `input` gives once the program runs
// (none when there is no `input`). Its exit status, or -1 when it did not
// exit.
int runQuietly(const std::vector<std::string>& arguments, const std::function<std::string()>& input) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) return -1;
    // The input through a socket: a program that ends without reading it
    // fails the sending (it does not stop this process, as a pipe's signal
    // would).
    int feed[2] = {-1, -1};
    if (input && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, feed) != 0) feed[0] = feed[1] = -1;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Its own process group, which a stopping signal stops as a whole
        // (the drawing program's workers too).
        ::setpgid(0, 0);
        // A signal that stops the report before it has noted the group
        // (below) cannot stop the group: the drawing program then stops
        // when the report ends, also when that came before this call.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(feed[1] >= 0 ? feed[1] : devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(devNull);
    if (feed[1] >= 0) ::close(feed[1]);
    if (child < 0) {
        if (feed[0] >= 0) ::close(feed[0]);
        return -1;
    }
    ::setpgid(child, child);  // also here: a signal may come before the child has run
    drawingGroup.store(child);
    if (feed[0] >= 0) {
        const std::string text = input();
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = ::send(feed[0], text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the program does not read: it finds the starts itself
            sent += static_cast<std::size_t>(n);
        }
        ::close(feed[0]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            drawingGroup.store(0);
            return -1;
        }
    drawingGroup.store(0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Draws the picture of each file into the folder `folder` + "/out" (made
// by the caller with its job folders, see jobFolders) with the drawing
// program's image command, `jobs` at a time: the picture of file i is
// `inputs.pictures[i]` in one of the job folders, missing where the file
// gave none. PNG, not
// SVG: at this size the PNG is about an eighth of the SVG, whose every curve
// point and glyph is text. False with a warning's text in `why` when the
// drawing program cannot be found; a run of it that fails as a whole adds a
// warning's text to `warnings`, and the pictures it wrote (each complete or
// absent) are kept.
// With `starts` the drawing program is given the first bases of the clear
// ranges from it (waiting until they are there) instead of finding them.
bool drawPictures(const std::vector<std::string>& files, const DrawingInputs& inputs, const ReportOptions& options,
                  unsigned jobs, const std::string& folder, ClearStarts* starts, std::string& why,
                  std::vector<std::string>& warnings) {
    const std::string program = cli::ownDrawProgram(why);
    if (program.empty()) return false;
    const std::string links = folder + "/in", outputs = folder + "/out";
    std::error_code ec;
    if (inputs.linked && !fs::create_directory(links, ec)) {
        why = folder + ": cannot make a folder for the pictures: " + ec.message();
        return false;
    }
    for (std::size_t first = 0; first < files.size();) {
        // Drawn as high as the page shows them, and not flushed to the
        // disk: the folder is gone when the report is written.
        std::vector<std::string> arguments = {program, "image", "--output-dir", outputs, "--to", "png",
                                              "--from", "clear", "--bases", kPictureBases, "--zoom",
                                              kPictureZoom, "--height", std::to_string(report::kPictureHeight),
                                              "--sync", "no", "--jobs", std::to_string(jobs)};
        if (!options.cutoffText.empty()) {
            arguments.push_back("--cutoff");
            arguments.push_back(options.cutoffText);
        }
        if (starts) arguments.push_back("--clear-starts-on-stdin");
        // Each job's pictures into a folder of its own (made here first, so
        // that the watch sees them from the start).
        arguments.push_back("--folder-per-job");
        arguments.push_back("--");
        std::vector<std::size_t> given;  // the files of this run
        std::size_t last = first, argumentBytes = 0;
        for (; last < files.size() && last - first < kFilesPerDrawing && argumentBytes < kArgumentBytesPerDrawing;
             ++last) {
            if (!inputs.linked) {
                arguments.push_back(files[last]);
            } else {
                const std::string link = links + "/" + linkName(last, files[last]);
                fs::create_symlink(fs::absolute(files[last], ec), link, ec);
                if (ec) continue;
                arguments.push_back(link);
            }
            given.push_back(last);
            argumentBytes += arguments.back().size() + 1;
        }
        first = last;
        // Status 1 is a file without a picture; anything else means the
        // program itself failed.
        std::function<std::string()> input;
        if (starts) input = [&] { return starts->linesOf(given); };
        const int status = runQuietly(arguments, input);
        if (status != 0 && status != 1)
            warnings.push_back("warning: " + program + " did not draw every picture (" +
                               (status < 0 ? std::string("it stopped") : "status " + std::to_string(status)) +
                               "); those rows have none");
    }
    return true;
}

// The bytes of the picture `path`, which is removed then (the folder goes
// at the end, with less left in it); empty when there is none.
std::string takePicture(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kLargestPicture) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A picture that is not what its size said is no picture.
        if (got != bytes.size()) bytes.clear();
    }
    ::close(fd);
    ::unlink(path.c_str());
    return bytes;
}

// The folders of the drawing program's jobs in `folder`: "0" to "jobs - 1".
std::vector<std::string> jobFolders(const std::string& folder, unsigned jobs) {
    std::vector<std::string> folders;
    for (unsigned k = 0; k < std::max(jobs, 1u); ++k) folders.push_back(folder + "/" + std::to_string(k));
    return folders;
}

bool makeJobFolders(const std::string& folder, unsigned jobs, std::error_code& ec) {
    if (!fs::create_directory(folder, ec)) return false;
    for (const std::string& sub : jobFolders(folder, jobs))
        if (!fs::create_directory(sub, ec)) return false;
    return true;
}

// Tells, while the drawing program works, which pictures it has finished:
// the report takes each as it lands instead of all of them after the last.
// A picture lands whole under its name (written under another, then
// renamed, or closed after writing). Without the system's file watch the
// pictures are all taken at the end.
class PictureWatch {
public:
    explicit PictureWatch(const std::vector<std::string>& folders) {
        events_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        done_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (events_ < 0 || done_ < 0) {
            close();
            return;
        }
        for (const std::string& folder : folders) {
            const int watched = ::inotify_add_watch(events_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
            if (watched < 0) {
                close();
                return;
            }
            folderOf_.emplace(watched, folder);
        }
    }
    ~PictureWatch() { close(); }
    PictureWatch(const PictureWatch&) = delete;
    PictureWatch& operator=(const PictureWatch&) = delete;

    // From the drawing's thread, once the drawing program has ended.
    void drawingEnded() {
        if (done_ < 0) return;
        const uint64_t one = 1;
        while (::write(done_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    // Calls `landed` with the path and the name of each picture that lands
    // in the folders watched, until drawingEnded() (at once when there is
    // no watch).
    template <typename Landed>
    void watchUntilDrawingEnded(Landed landed) {
        if (events_ < 0) return;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            pollfd waited[2] = {{events_, POLLIN, 0}, {done_, POLLIN, 0}};
            if (::poll(waited, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waited[0].revents & POLLIN) {
                const ssize_t got = ::read(events_, buffer, sizeof buffer);
                for (ssize_t at = 0; got > 0 && at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    const auto folder = folderOf_.find(event->wd);
                    if (event->len > 0 && folder != folderOf_.end())
                        landed(folder->second + "/" + event->name, std::string(event->name));
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            if (waited[1].revents & POLLIN) return;
        }
    }

private:
    void close() {
        if (events_ >= 0) ::close(events_);
        if (done_ >= 0) ::close(done_);
        events_ = done_ = -1;
    }
    int events_ = -1, done_ = -1;
    std::unordered_map<int, std::string> folderOf_;  // by watch
};

// The row of a loaded read.
void fillRow(report::Row& row, const class read& container, double cutoff, double ratio) {
    const ShownRead trace = analysis::processedRead(container.calcRead);
    const analysis::ReadMetrics metrics = analysis::readMetrics(trace, cutoff, ratio);
    row.sample = container.sampleName();
    row.well = container.isAbi ? container.myAbi.plateWell : "";
    row.bases = metrics.bases;
    row.qv20 = metrics.qv20;
    row.traceScore = metrics.traceScore;
    row.contiguousReadLength = metrics.crl;
    row.clearStart = metrics.clear.start;
    row.clearEnd = metrics.clear.end;
    row.mixedBases = metrics.mixed;
    row.signal = metrics.signal;
    if (container.truncated) row.notes.push_back("the file is cut short: the read ends where its data ends");
    if (container.calcRead.channelOrderGuessed)
        row.notes.push_back("no filter-wheel order: channels read as G, A, T, C");
}

std::string saveText(const std::string& path, const char* text, std::size_t size) {
    int err = 0;
    if (saveFileAtomically(path.c_str(), text, size, &err)) return "";
    return cannotWriteText(err);
}

std::string defaultTitle(const std::vector<std::string>& inputs) {
    std::error_code ec;
    if (inputs.size() == 1 && fs::is_directory(inputs[0], ec)) {
        std::string name = fs::path(inputs[0]).lexically_normal().filename().string();
        if (name.empty()) name = fs::path(inputs[0]).lexically_normal().parent_path().filename().string();
        if (!name.empty()) return "Run report: " + name;
    }
    return "Run report";
}

}  // namespace

int cmdReport(const std::vector<std::string>& args) {
    const batch::TraceOps ops = cli::traceOps();
    ReportOptions options;
    std::string error;
    if (!parseReportArgs(args, options, error)) return usageError(error);
    if (options.output.empty()) return usageError("report needs --output REPORT.html");
    if (options.inputs.empty()) return usageError("report takes at least one FILE or FOLDER");
    const unsigned jobs = options.jobs ? options.jobs : batch::defaultJobs();
    std::vector<std::string> files;
    if (!filesOfRun(options.inputs, files, error)) {
        cli::sayError(error);
        return 1;
    }
    if (const auto inputs = outputsAmongInputs({options.output, options.tsv}, files, jobs); !inputs.empty())
        return fileError(inputs.front(), "cannot write: it is one of the input files");
    if (!options.tsv.empty() && fs::path(options.tsv) == fs::path(options.output))
        return usageError("--tsv and --output name the same file");

    // The pictures by the drawing program (this one loads no toolkit),
    // while the rows' figures are worked out here; a report without
    // pictures is still the run's report.
    PictureFolder pictures;
    std::string pictureFolder = pictures.path();
    std::string drawingFailed;
    std::vector<std::string> drawingWarnings;
    std::thread drawing;
    DrawingInputs drawingFiles;
    std::unique_ptr<PictureWatch> watch;
    ClearStarts clearStarts;
    if (pictureFolder.empty()) {
        batch::warning("warning: " + pictures.why() + "; the report has no pictures");
    } else if (std::error_code ec; !files.empty() && !makeJobFolders(pictureFolder + "/out", jobs, ec)) {
        drawingFailed = pictureFolder + ": cannot make a folder for the pictures: " + ec.message();
    } else if (!files.empty()) {
        drawingFiles = drawingInputs(files);
        watch = std::make_unique<PictureWatch>(jobFolders(pictureFolder + "/out", jobs));
        // On its own thread the drawing program gets the clear ranges' starts
        // from the rows once they are made (it sets up its fonts meanwhile).
        const auto draw = [&](ClearStarts* starts) {
            std::string why;
            if (!drawPictures(files, drawingFiles, options, jobs, pictureFolder, starts, why, drawingWarnings))
                drawingFailed = why;
            watch->drawingEnded();
        };
        try {
            drawing = std::thread(draw, &clearStarts);
        } catch (const std::system_error&) {
            draw(nullptr);  // no thread to spare: first the pictures, then the rows
        }
    }

    // Each row's figures, its page text up to its picture and its TSV line
    // are made on the threads that read the files.
    std::vector<report::Row> rows(files.size());
    std::vector<std::string> rowTexts(files.size());
    std::vector<std::string> tsvLines(options.tsv.empty() ? 0 : files.size());
    const auto rowOf = [&](std::size_t i) -> std::string {
        report::Row& row = rows[i];
        row.file = files[i];
        auto container = std::make_unique<class read>();
        const std::string why = ops.load(*container, files[i]);
        std::string errorLine;
        if (!why.empty()) {
            // A reason that ends in the file's name stands alone.
            const bool named = why.size() >= files[i].size() &&
                               why.compare(why.size() - files[i].size(), files[i].size(), files[i]) == 0;
            row.error = why;
            errorLine = named ? why : files[i] + ": " + why;
        } else {
            fillRow(row, *container, options.cutoff, options.ratio);
        }
        container.reset();
        report::appendRowTexts(rowTexts[i], tsvLines.empty() ? nullptr : &tsvLines[i], row, options.thresholds);
        return errorLine;
    };
    std::ostringstream nothing;
    batch::run(files, jobs, [&](std::size_t i, std::ostream&) { return rowOf(i); }, nothing);
    clearStarts.give(rows);

    // What does not wait for the pictures is made while they are drawn.
    const std::string title = options.title.empty() ? defaultTitle(options.inputs) : options.title;
    const std::string pageStart = report::pageStartHtml(rows, options.thresholds, title);
    const std::string pageEnd = report::pageEndHtml();
    std::string tsv;
    if (!options.tsv.empty()) {
        std::size_t size = 0;
        for (const std::string& line : tsvLines) size += line.size();
        tsv = report::tsvHeader();
        tsv.reserve(tsv.size() + size);
        for (std::string& line : tsvLines) {
            tsv += line;
            std::string().swap(line);
        }
    }

    // Each row's picture joins its text: as the pictures land while they
    // are drawn, the rest after the drawing. A run holds the rows' texts,
    // not their pictures.
    std::vector<char> pictureTaken(files.size(), 0);
    // The picture at `path` (empty: none) joins row i's text.
    const auto takePictureOf = [&](std::size_t i, const std::string& path) {
        std::string png;
        if (!path.empty() && rows[i].error.empty()) png = takePicture(path);
        report::appendPictureHtml(rowTexts[i], rows[i], png,
                                  png.empty() ? report::Picture::Kind::none : report::Picture::Kind::png);
        pictureTaken[i] = 1;
    };
    std::unordered_map<std::string, std::size_t> rowOfPicture;
    if (!pictureFolder.empty()) {
        rowOfPicture.reserve(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) rowOfPicture.emplace(drawingFiles.pictures[i], i);
    }
    if (watch) {
        watch->watchUntilDrawingEnded([&](const std::string& path, const std::string& name) {
            const auto found = rowOfPicture.find(name);
            if (found != rowOfPicture.end() && !pictureTaken[found->second] && rows[found->second].error.empty())
                takePictureOf(found->second, path);
        });
    }
    if (drawing.joinable()) drawing.join();
    for (const std::string& warning : drawingWarnings) batch::warning(warning);
    if (!drawingFailed.empty()) {
        batch::warning("warning: " + drawingFailed + "; the report has no pictures");
        pictureFolder.clear();
    }

    // The pictures left, on as many threads as there are jobs when there
    // are many.
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!pictureTaken[i]) left.push_back(i);
    // Where they are: each job's folder listed once.
    std::vector<std::string> pathOf(files.size());
    if (!pictureFolder.empty() && !left.empty())
        for (const std::string& folder : jobFolders(pictureFolder + "/out", jobs)) {
            std::error_code ec;
            for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
                const auto found = rowOfPicture.find(entry->path().filename().string());
                if (found != rowOfPicture.end()) pathOf[found->second] = entry->path().string();
            }
        }
    std::atomic<std::size_t> nextLeft{0};
    const auto takeLeft = [&] {
        for (std::size_t k = nextLeft++; k < left.size(); k = nextLeft++) takePictureOf(left[k], pathOf[left[k]]);
    };
    std::vector<std::thread> helpers;
    if (!pictureFolder.empty()) {
        try {
            for (unsigned j = 1; j < std::min<std::size_t>(jobs, left.size() / 16 + 1); ++j)
                helpers.emplace_back(takeLeft);
        } catch (const std::system_error&) {
            // Fewer helpers than jobs: this thread does the rest.
        }
    }
    takeLeft();
    for (std::thread& helper : helpers) helper.join();

    // Unreadable files are rows of the report, named on standard error too:
    // the run's report is its result, so the status says only whether the
    // report could be written. The table is saved while the page is put
    // together and saved, each waiting for its own flush to the disk.
    std::string tsvWhy;
    std::thread tsvSave;
    const auto saveTsv = [&] { tsvWhy = saveText(options.tsv, tsv.data(), tsv.size()); };
    if (!options.tsv.empty()) {
        try {
            tsvSave = std::thread(saveTsv);
        } catch (const std::system_error&) {
            saveTsv();
        }
    }

    // The page from its parts, copied on several threads when it is large
    // (its memory is first touched there).
    std::vector<std::size_t> rowAt(files.size() + 1, pageStart.size());
    for (std::size_t i = 0; i < files.size(); ++i) rowAt[i + 1] = rowAt[i] + rowTexts[i].size();
    const std::size_t pageSize = rowAt.back() + pageEnd.size();
    std::unique_ptr<char[]> page(new (std::nothrow) char[pageSize]);
    int status = 0;
    if (!page) {
        status = fileError(options.output, cannotWriteText(ENOMEM));
    } else {
        std::memcpy(page.get(), pageStart.data(), pageStart.size());
        std::memcpy(page.get() + rowAt.back(), pageEnd.data(), pageEnd.size());
        constexpr std::size_t kRowsAtOnce = 16;
        std::atomic<std::size_t> nextCopy{0};
        const auto copyRows = [&] {
            for (std::size_t first = nextCopy.fetch_add(kRowsAtOnce); first < files.size();
                 first = nextCopy.fetch_add(kRowsAtOnce))
                for (std::size_t i = first; i < std::min(files.size(), first + kRowsAtOnce); ++i) {
                    std::memcpy(page.get() + rowAt[i], rowTexts[i].data(), rowTexts[i].size());
                    std::string().swap(rowTexts[i]);
                }
        };
        std::vector<std::thread> copiers;
        try {
            for (std::size_t j = 1; j < std::min<std::size_t>(jobs, pageSize / (1 << 20) + 1); ++j)
                copiers.emplace_back(copyRows);
        } catch (const std::system_error&) {
            // Fewer copiers: this thread does the rest.
        }
        copyRows();
        for (std::thread& copier : copiers) copier.join();
        if (const std::string why = saveText(options.output, page.get(), pageSize); !why.empty())
            status = fileError(options.output, why);
    }
    if (tsvSave.joinable()) tsvSave.join();
    if (!tsvWhy.empty()) status = fileError(options.tsv, tsvWhy);
    return status;
}
