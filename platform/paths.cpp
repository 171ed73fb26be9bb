// Path mapping. A name from a diagram or a settings file was written on a
// system whose file names ignore case; here they do not, so when the name
// as written is missing, every directory on the way is searched for an entry
// that differs only in case. Among several such entries the one that sorts
// first by byte value is taken, so the choice does not depend on the order
// in which the directory lists them.
#include "platform/paths.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// The entry of directory dir whose name equals part without regard to case;
// "" when there is none.
std::string findIgnoringCase(const std::string& dir, const std::string& part) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string best;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) != 0) continue;
        if (best.empty() || best.compare(e->d_name) > 0) best = e->d_name;
    }
    closedir(d);
    return best;
}

std::string join(const std::string& dir, const std::string& part) {
    if (dir.empty()) return part;
    if (dir.back() == '/') return dir + part;
    return dir + "/" + part;
}

void makeDirectories(const std::string& path) {
    std::string sofar;
    for (const std::string& part : splitComponents(path)) {
        sofar += "/" + part;
        if (mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

} // namespace

std::string mapSeparators(const char* name) {
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') name += 2;
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string resolvePath(const char* name) {
    if (!name || !*name) return "";
    std::string path = mapSeparators(name);
    if (exists(path)) return path;
    bool absolute = path[0] == '/';
    std::string found = absolute ? "/" : "";
    bool searching = true;
    for (const std::string& part : splitComponents(path)) {
        std::string exact = join(found, part);
        if (searching && !exists(exact) && part != "." && part != "..") {
            std::string match = findIgnoringCase(found, part);
            if (!match.empty()) {
                found = join(found, match);
                continue;
            }
            searching = false;
        }
        found = exact;
    }
    if (!path.empty() && path.back() == '/' && !found.empty() && found.back() != '/') found += '/';
    return found;
}

std::string settingsDirectory() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string dir = base + "/dravel";
    makeDirectories(dir);
    return dir;
}

std::string programDirectory() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "/";
    std::string exe(buffer, size_t(n));
    std::string dir = directoryOf(exe);
    return dir.empty() ? "/" : dir;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* lastPathComponent(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    return base;
}

const char* findFileSuffix(const char* path) {
    const char* dot = std::strrchr(lastPathComponent(path), '.');
    return dot ? dot : path + std::strlen(path);
}

// The open itself does not wait, so that a FIFO can be looked at before it
// is refused; a regular file then reads as usual.
int openToRead(const char* path) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    int refused = 0;
    if (fstat(fd, &st) != 0)
        refused = errno;
    else if (S_ISDIR(st.st_mode))
        refused = EISDIR;
    else if (!S_ISREG(st.st_mode))
        refused = EINVAL;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refused = errno;
    if (refused) {
        ::close(fd);
        errno = refused;
        return -1;
    }
    return fd;
}
