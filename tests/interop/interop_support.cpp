/*
 * Runs outside programs as child processes and turns what they print into values that tests can
 * compare. run() is the base: the calls to lumtra-trace, gzip and scf_dump go through it, and a
 * child's output comes back through temporary files read after it has ended. The ABIF lookup and
 * the search in /proc read their bytes directly, without a child. Two things persist between
 * calls: the counter behind the temporary names and the map of traces already unpacked.
 */
#include "interop_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace interop {

namespace {

// The pid keeps test processes that share the folder apart, the counter keeps calls within one
// process apart. The first run() of process 4711 gets out.4711.0 and err.4711.1.
std::string tempPath(const std::string& tag) {
    static int counter = 0;
    fs::create_directories(INTEROP_WORK_DIR "/tmp");
    return std::string(INTEROP_WORK_DIR "/tmp/") + tag + "." + std::to_string(getpid()) + "." +
           std::to_string(counter++);
}

}  // namespace

RunResult run(const std::vector<std::string>& argv, const std::string& stdinPath) {
    RunResult result;
    // With files instead of pipes the child can fill both streams to any length without blocking
    // on a parent that is merely waiting for it.
    const std::string outPath = tempPath("out");
    const std::string errPath = tempPath("err");
    // Empties the stdio output buffers, so that the child does not start with a copy of text still
    // pending here.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // The child leaves through _exit, which skips the exit handlers and buffers copied from the
    // test program. As in a shell, 126 means it could not be set up and 127 that the program could
    // not be started.
    if (pid == 0) {
        const int in = open(stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // execvp needs an array that ends in a null pointer. The pointers borrow from argv, which
        // outlives the call.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // Without a child there is nothing to wait for or read; status keeps its initial -1.
    if (pid < 0) return result;
    int status = 0;
    // A signal may interrupt the wait before the child has ended, so the call is repeated for
    // EINTR.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code of 3 gives 3; a child ended by signal 11 gives 139.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

RunResult runTrace(const std::vector<std::string>& args) {
    std::vector<std::string> argv{LUMTRA_TRACE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

// A final line feed adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

bool ciMode() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

bool toolInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The folder is named after the running test, so a second call in the same test wipes what was
// written after the first.
std::string scratchDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    // Parameterised tests have slashes in their names, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = fs::path(INTEROP_WORK_DIR) / "scratch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path) { return fs::exists(path); }

std::string realTrace(const std::string& name, std::string* why) {
    static std::mutex lock;
    static std::map<std::string, std::string> unpacked;
    // Held until the file is in place, so a second thread asking for the same trace waits and then
    // finds it in the map.
    std::lock_guard<std::mutex> guard(lock);
    auto known = unpacked.find(name);
    if (known != unpacked.end()) return known->second;

    const std::string source = std::string(REAL_TRACE_DIR) + "/" + name + ".gz";
    if (!fs::exists(source)) {
        if (why) *why = "real trace " + source + " is missing (package python-biopython-doc)";
        return "";
    }
    // Unpacked once per build folder; a copy is renamed into place only when
    // complete, so tests running in parallel never see a half-written file.
    const fs::path dir = fs::path(INTEROP_WORK_DIR) / "real";
    fs::create_directories(dir);
    const std::string target = (dir / name).string();
    if (!fs::exists(target)) {
        const RunResult r = run({"gzip", "-dc", source});
        if (r.status != 0 || r.out.empty()) {
            if (why)
                *why = "cannot unpack " + source + " (gzip status " + std::to_string(r.status) +
                       ") " + r.err;
            return "";
        }
        // The pid gives each process its own partial file. The partial lies in the target's
        // folder, so the rename stays within one file system and replaces the name in one step.
        const std::string partial = target + "." + std::to_string(getpid()) + ".part";
        writeFile(partial, r.out);
        fs::rename(partial, target);
    }
    unpacked[name] = target;
    return target;
}

// Malformed text does not throw: it yields a discarded value, which is_discarded() reports.
nlohmann::json parseJson(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}

ScfDump parseScfDump(const std::string& text) {
    ScfDump d;
    std::istringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // Tested before the checks for blank lines and brackets, so comment text such as an empty
        // line or "[x]" is kept as it is. It also means that no later section can begin once the
        // comments have.
        if (section == "Comments") {
            d.comments += line + "\n";
            continue;
        }
        if (line.empty()) continue;
        if (line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
            // "[A_Trace]" gives the section "A_Trace", whose first letter names the channel.
            // Indexing the map creates the key, so a channel without samples still appears, with
            // an empty list.
            if (section.size() == 7 && section.compare(1, 6, "_Trace") == 0)
                d.traces[section[0]];
            continue;
        }
        if (section == "Header") {
            // The value stands left of the hash and the field name right of it: "12 \t# bases"
            // becomes header["bases"] = "12".
            const std::size_t hash = line.find('#');
            if (hash == std::string::npos) continue;
            std::string value = line.substr(0, hash);
            while (!value.empty() && (value.back() == '\t' || value.back() == ' '))
                value.pop_back();
            std::string field = line.substr(hash + 1);
            while (!field.empty() && field.front() == ' ') field.erase(0, 1);
            d.header[field] = value;
        } else if (section == "Bases") {
            ScfDumpBase b;
            // The nine fields must all convert. %c skips no blanks, so the base has to be the
            // first character of the line. A bad line ends the parse with ok still false.
            if (std::sscanf(line.c_str(), "%c %lu %u %u %u %u %u %u %u", &b.base, &b.peak,
                            &b.probA, &b.probC, &b.probG, &b.probT, &b.spare[0], &b.spare[1],
                            &b.spare[2]) != 9) {
                d.error = "unreadable base line: " + line;
                return d;
            }
            d.bases.push_back(b);
        } else if (section.size() == 7 && section.compare(1, 6, "_Trace") == 0) {
            d.traces[section[0]].push_back(std::strtol(line.c_str(), nullptr, 10));
        }
    }
    // scf_dump ends the comment block with a line feed of its own.
    if (!d.comments.empty()) d.comments.pop_back();
    d.ok = !d.header.empty();
    if (!d.ok) d.error = "no header in the listing";
    return d;
}

std::optional<std::string> abifItem(const std::string& path, const std::string& tag,
                                    unsigned number) {
    const std::string file = readFile(path);
    // Reads four bytes, highest first: 00 00 01 02 gives 258. It checks no bounds, so callers
    // compare the offset with the file size beforehand; the minimum of 34 bytes covers both header
    // words.
    auto word = [&file](std::size_t at) {
        unsigned long v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(file[at + k]);
        return v;
    };
    if (file.size() < 34 || file.compare(0, 4, "ABIF") != 0) return std::nullopt;
    const unsigned long entries = word(18), directory = word(26);
    for (unsigned long k = 0; k < entries; ++k) {
        const std::size_t at = directory + 28 * k;
        // A directory cut off by the end of the file ends the search, as reading this entry would
        // run past the data.
        if (at + 28 > file.size()) break;
        // Four bytes are compared with the whole of `tag`, so a shorter or longer tag matches
        // nothing.
        if (file.compare(at, 4, tag) != 0 || word(at + 4) != number) continue;
        const unsigned long size = word(at + 16);
        if (size <= 4) return file.substr(at + 20, size);
        const unsigned long from = word(at + 20);
        // The position is checked first, so that the subtraction cannot wrap below zero.
        if (from > file.size() || size > file.size() - from) return std::nullopt;
        return file.substr(from, size);
    }
    return std::nullopt;
}

ScfDump scfDump(const std::string& path) {
    const RunResult r = run({"scf_dump", path});
    ScfDump d;
    if (r.status != 0) {
        d.error = "scf_dump failed with status " + std::to_string(r.status) + ": " + r.err;
        return d;
    }
    return parseScfDump(r.out);
}

// Returns the first match in directory order, which is unspecified when the parent has several
// children. A process that ends during the scan leaves an empty line, which the missing bracket
// filters out.
pid_t childOf(pid_t parent) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Process folders in /proc have purely numeric names; the other entries are passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (command) state ppid ...: the command may hold blanks.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long ppid = 0;
        if (rest >> state >> ppid && ppid == parent) return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

}  // namespace interop
