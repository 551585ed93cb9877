#include "formats/atomicFile.h"

#include <fcntl.h>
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

std::string resolveTarget(const char* name) {
    struct stat st;
    if (lstat(name, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(name, resolved)) return resolved;
    }
    return name;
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

bool writeAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

bool saveFileAtomically(const char* name, const void* bytes, std::size_t n) {
    if (!name || !*name) return false;
    const std::string target = resolveTarget(name);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    if (leaf.empty()) return false;

    std::string pattern = folder + (slash == std::string::npos ? "/." : ".") + leaf + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;

    bool ok = fchmod(fd, targetMode(target)) == 0;
    ok = ok && writeAll(fd, static_cast<const unsigned char*>(bytes), n);
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.data(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.data());
    return ok;
}
