#include "formats/atomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The file that `name` finally names, links followed (a relative link is
// read from the link's folder). 0 on success, else the errno of the failing
// call; a name that does not exist yet is where the file will be created.
int resolveTarget(const char* name, std::string& target) {
    target = name;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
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

// Mode for the new file: the existing target's, else what creating it
// plainly would give (0666 less the umask). The umask can only be read by
// setting it; the lock keeps saves on other threads from reading the
// momentary 0 and then leaving it set for the whole process.
mode_t targetMode(const std::string& target) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    static std::mutex umaskLock;
    std::lock_guard<std::mutex> guard(umaskLock);
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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

int save(const char* name, const void* bytes, std::size_t n) {
    if (!name || !*name) return ENOENT;
    std::string target;
    if (const int failed = resolveTarget(name, target)) return failed;
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return SaveTargetNotRegular;

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    if (leaf.empty()) return EISDIR;

    std::string pattern = folder + (slash == std::string::npos ? "/." : ".") + leaf + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = mkstemp(temp.data());
    if (fd < 0) return errno;

    int failed = fchmod(fd, targetMode(target)) == 0 ? 0 : errno;
    if (!failed) failed = writeAll(fd, static_cast<const unsigned char*>(bytes), n);
    if (::close(fd) != 0 && !failed) failed = errno;
    if (!failed && std::rename(temp.data(), target.c_str()) != 0) failed = errno;
    if (failed) ::unlink(temp.data());
    return failed;
}

}  // namespace

bool saveFileAtomically(const char* name, const void* bytes, std::size_t n, int* error) {
    const int failed = save(name, bytes, n);
    if (error) *error = failed;
    return failed == 0;
}

void ignoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }
