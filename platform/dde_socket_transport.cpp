// DDE over local (Unix domain) stream sockets.
//
// Directory. Sockets live in $XDG_RUNTIME_DIR/dravel-dde, or, without that
// variable (or with a relative one), in /tmp/dravel-dde-<uid>. The
// directory is made with mode 0700 when missing; it is refused when it is
// not a directory (a symbolic link included), when another user owns it,
// or when its mode lets group or others in.
//
// Endpoints. Each service registration listens on one socket named
// "<service>.<pid>", the service in lower case with every byte other than
// a-z, 0-9, '_' and '-' written as %XX; a second registration of the same
// service in one process adds ".<n>". A socket whose process no longer
// exists, or that refuses a connection, is stale and is removed when it is
// met. Connects try the endpoints of other processes first, each group in
// the order the sockets were made.
//
// Peers. Both ends read the other's credentials (SO_PEERCRED) as soon as
// the connection exists: a peer of another user is closed at once, before
// any frame of it is read, so no callback ever sees it.
//
// Wire format. A connection carries frames both ways; all integers are
// little-endian:
//
//     u32 length            bytes that follow, 24 .. DDE_MAX_FRAME (4 MiB)
//     u8  kind              DdeFrameKind (1 connect .. 8 reply)
//     u8  flags             0x01: advise without data
//     u16 zero
//     u32 serial            a request's number; its reply repeats it
//     u32 status            replies: 0x8000 acknowledged, 0x4000 busy, 0 not processed
//     u32 n1, n1 bytes      service or item name (at most 255 bytes)
//     u32 n2, n2 bytes      topic, or clipboard format by name
//     u32 n3, n3 bytes      data
//
// The three fields must fill the length exactly. A frame that breaks any of
// these rules ends the connection. Formats travel by name: "CF_TEXT" for
// format 1, the registered name of a registered format, "#<number>" for any
// other, and each end maps the name to its own number.
//
// Flow. Descriptors are non-blocking. Output that the peer does not take
// at once is queued and written when the socket can take it; a peer whose
// queue passes 16 MiB is dropped, so a peer that never reads costs memory
// up to that bound and never a stall.
#include "platform/dde_transport.h"

#include "platform/window_driver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr size_t HEADER_BYTES = 12;             // kind .. status
constexpr size_t MIN_FRAME = HEADER_BYTES + 12; // and three empty fields
constexpr size_t MAX_QUEUED_OUTPUT = 16u << 20;
constexpr size_t READ_CHUNK = 64 * 1024;
constexpr int READS_PER_ROUND = 64; // one busy peer cannot starve the others

struct Listener {
    int fd;
    std::string path;
};

struct Connection {
    int fd;
    std::vector<BYTE> input;    // bytes not yet forming a whole frame
    std::deque<DdeFrame> inbox; // decoded frames not yet handed up, in order
    std::vector<BYTE> output;   // bytes the socket has not taken yet
    bool dead = false;          // to be reported closed
    bool writeWatched = false;  // the loop also waits for output room
};

void put32(std::vector<BYTE>& out, uint32_t v) {
    for (int i = 0; i < 4; i++)
        out.push_back(BYTE(v >> (8 * i)));
}

uint32_t get32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string encodeService(const std::string& service) {
    std::string out;
    for (unsigned char c : service) {
        c = (unsigned char)std::tolower(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

bool peerIsOurUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == getuid();
}

bool processExists(long pid) {
    return pid > 0 && pid <= INT_MAX && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The pid in an endpoint name "<service>.<pid>[.<n>]"; 0 when it is not one.
long endpointPid(const std::string& name, std::string* service) {
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) return 0;
    const char* digits = name.c_str() + dot + 1;
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || (*end && *end != '.')) return 0;
    *service = name.substr(0, dot);
    return pid;
}

bool fillAddress(sockaddr_un* address, const std::string& path) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

class SocketTransport : public DdeTransport {
public:
    // A process that ends normally takes its endpoints with it; those of a
    // process that crashed are found stale and removed by the next look-up.
    ~SocketTransport() override {
        for (const auto& [id, l] : listeners)
            unlink(l.path.c_str());
    }
    bool usable(std::string* why) override;
    const std::string& directory() const override { return dir; }
    void setEvents(Events e) override { events = std::move(e); }
    int listen(const std::string& service) override;
    void stopListening(int listener) override;
    std::vector<std::string> servers(const std::string* service, long processId) override;
    int connect(const std::string& endpoint) override;
    bool send(int connection, const DdeFrame& frame) override;
    void close(int connection) override;
    void serve(int timeout) override;

private:
    int adopt(int fd);
    void onListener(int id);
    void onConnection(int id);
    void readInput(int id);
    bool decode(Connection& c);
    void flush(int id);
    void kill(Connection& c);
    void deliver(int id);
    void reportDead();

    std::string dir;
    Events events;
    std::map<int, Listener> listeners;
    std::map<int, Connection> connections;
    int nextId = 1;
};

bool SocketTransport::usable(std::string* why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        dir = std::string(runtime) + "/dravel-dde";
    else
        dir = "/tmp/dravel-dde-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0) {
        *why = dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = dir + " is not a directory";
        return false;
    }
    if (st.st_uid != getuid()) {
        *why = dir + " belongs to another user";
        return false;
    }
    if (st.st_mode & 077) {
        *why = dir + " may be entered by other users";
        return false;
    }
    return true;
}

int SocketTransport::listen(const std::string& service) {
    std::string base = dir + "/" + encodeService(service) + "." + std::to_string(getpid());
    std::string path = base;
    for (int n = 2;; n++) {
        bool ours = std::any_of(listeners.begin(), listeners.end(),
                                [&](const auto& l) { return l.second.path == path; });
        if (!ours) break;
        path = base + "." + std::to_string(n);
    }
    sockaddr_un address;
    if (!fillAddress(&address, path)) return 0;
    unlink(path.c_str()); // named with our pid but not ours: left by a process that is gone
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return 0;
    }
    chmod(path.c_str(), 0600);
    int id = nextId++;
    listeners[id] = {fd, path};
    watchDescriptor(fd, [this, id] { onListener(id); });
    return id;
}

void SocketTransport::stopListening(int id) {
    auto it = listeners.find(id);
    if (it == listeners.end()) return;
    unwatchDescriptor(it->second.fd);
    ::close(it->second.fd);
    unlink(it->second.path.c_str());
    listeners.erase(it);
}

std::vector<std::string> SocketTransport::servers(const std::string* service, long processId) {
    struct Endpoint {
        bool own;
        timespec made;
        std::string name;
    };
    std::vector<Endpoint> found;
    std::string wanted = service ? encodeService(*service) : "";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name, named;
            long pid = endpointPid(name, &named);
            if (!pid || (service && named != wanted) || (processId && pid != processId)) continue;
            std::string path = dir + "/" + name;
            struct stat st;
            if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
            if (!processExists(pid)) {
                unlink(path.c_str());
                continue;
            }
            found.push_back({pid == getpid(), st.st_mtim, name});
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end(), [](const Endpoint& a, const Endpoint& b) {
        if (a.own != b.own) return !a.own;
        if (a.made.tv_sec != b.made.tv_sec) return a.made.tv_sec < b.made.tv_sec;
        if (a.made.tv_nsec != b.made.tv_nsec) return a.made.tv_nsec < b.made.tv_nsec;
        return a.name < b.name;
    });
    std::vector<std::string> paths;
    for (const Endpoint& e : found)
        paths.push_back(dir + "/" + e.name);
    return paths;
}

int SocketTransport::connect(const std::string& endpoint) {
    sockaddr_un address;
    if (!fillAddress(&address, endpoint)) return 0;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno == ECONNREFUSED) unlink(endpoint.c_str());
        ::close(fd);
        return 0;
    }
    if (!peerIsOurUser(fd)) {
        ::close(fd);
        return 0;
    }
    return adopt(fd);
}

int SocketTransport::adopt(int fd) {
    int id = nextId++;
    connections[id].fd = fd;
    watchDescriptor(fd, [this, id] { onConnection(id); });
    return id;
}

void SocketTransport::onListener(int id) {
    for (;;) {
        auto it = listeners.find(id);
        if (it == listeners.end()) return;
        int fd = accept4(it->second.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!peerIsOurUser(fd)) {
            ::close(fd);
            continue;
        }
        int connection = adopt(fd);
        if (events.accepted) events.accepted(id, connection);
    }
}

void SocketTransport::onConnection(int id) {
    readInput(id);
    flush(id);
    deliver(id);
    reportDead();
}

void SocketTransport::readInput(int id) {
    for (int round = 0; round < READS_PER_ROUND; round++) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.dead) return;
        Connection& c = it->second;
        size_t had = c.input.size();
        c.input.resize(had + READ_CHUNK);
        ssize_t n = read(c.fd, c.input.data() + had, READ_CHUNK);
        c.input.resize(had + (n > 0 ? size_t(n) : 0));
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            kill(c);
            return;
        }
        if (n < 0) return;
        if (!decode(c)) {
            kill(c);
            return;
        }
    }
}

// Moves every whole frame of the input to the inbox; false when the bytes
// break the format.
bool SocketTransport::decode(Connection& c) {
    size_t at = 0;
    while (c.input.size() - at >= 4) {
        const BYTE* p = c.input.data() + at;
        uint32_t length = get32(p);
        if (length < MIN_FRAME || length > DDE_MAX_FRAME) return false;
        if (c.input.size() - at - 4 < length) break;
        const BYTE* body = p + 4;
        DdeFrame f;
        f.kind = body[0];
        f.flags = body[1];
        f.serial = get32(body + 4);
        f.status = get32(body + 8);
        size_t pos = HEADER_BYTES;
        std::string* texts[2] = {&f.text1, &f.text2};
        for (int field = 0; field < 3; field++) {
            if (length - pos < 4) return false;
            uint32_t n = get32(body + pos);
            pos += 4;
            if (n > length - pos || (field < 2 && n > DDE_MAX_NAME)) return false;
            if (field < 2)
                texts[field]->assign(reinterpret_cast<const char*>(body + pos), n);
            else
                f.data.assign(body + pos, body + pos + n);
            pos += n;
        }
        if (pos != length || body[2] || body[3]) return false;
        c.inbox.push_back(std::move(f));
        at += 4 + length;
    }
    c.input.erase(c.input.begin(), c.input.begin() + long(at));
    return true;
}

bool SocketTransport::send(int id, const DdeFrame& f) {
    auto it = connections.find(id);
    if (it == connections.end() || it->second.dead) return false;
    if (f.text1.size() > DDE_MAX_NAME || f.text2.size() > DDE_MAX_NAME) return false;
    size_t length = MIN_FRAME + f.text1.size() + f.text2.size() + f.data.size();
    if (length > DDE_MAX_FRAME) return false;
    Connection& c = it->second;
    std::vector<BYTE>& out = c.output;
    put32(out, uint32_t(length));
    out.push_back(f.kind);
    out.push_back(f.flags);
    out.push_back(0);
    out.push_back(0);
    put32(out, f.serial);
    put32(out, f.status);
    put32(out, uint32_t(f.text1.size()));
    out.insert(out.end(), f.text1.begin(), f.text1.end());
    put32(out, uint32_t(f.text2.size()));
    out.insert(out.end(), f.text2.begin(), f.text2.end());
    put32(out, uint32_t(f.data.size()));
    out.insert(out.end(), f.data.begin(), f.data.end());
    flush(id);
    it = connections.find(id);
    return it != connections.end() && !it->second.dead;
}

void SocketTransport::flush(int id) {
    auto it = connections.find(id);
    if (it == connections.end() || it->second.dead) return;
    Connection& c = it->second;
    size_t done = 0;
    while (done < c.output.size()) {
        ssize_t n = ::send(c.fd, c.output.data() + done, c.output.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        kill(c);
        return;
    }
    c.output.erase(c.output.begin(), c.output.begin() + long(done));
    if (c.output.size() > MAX_QUEUED_OUTPUT) {
        kill(c);
        return;
    }
    bool wantWrite = !c.output.empty();
    if (wantWrite != c.writeWatched) {
        c.writeWatched = wantWrite;
        watchDescriptor(
            c.fd, [this, id] { onConnection(id); }, wantWrite);
    }
}

// A broken connection stays until it has been reported; the shutdown
// makes its descriptor ready, so the report comes from the next round.
// Frames that arrived whole before the break are still handed up.
void SocketTransport::kill(Connection& c) {
    if (c.dead) return;
    c.dead = true;
    shutdown(c.fd, SHUT_RDWR);
}

void SocketTransport::deliver(int id) {
    for (;;) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.inbox.empty()) return;
        DdeFrame f = std::move(it->second.inbox.front());
        it->second.inbox.pop_front();
        if (events.frame) events.frame(id, f);
    }
}

void SocketTransport::reportDead() {
    for (;;) {
        auto it = std::find_if(connections.begin(), connections.end(),
                               [](const auto& c) { return c.second.dead && c.second.inbox.empty(); });
        if (it == connections.end()) return;
        int id = it->first;
        unwatchDescriptor(it->second.fd);
        ::close(it->second.fd);
        connections.erase(it);
        if (events.closed) events.closed(id);
    }
}

void SocketTransport::close(int id) {
    auto it = connections.find(id);
    if (it == connections.end()) return;
    if (!it->second.dead) flush(id);
    it = connections.find(id);
    if (it == connections.end()) return;
    unwatchDescriptor(it->second.fd);
    ::close(it->second.fd);
    connections.erase(it);
}

void SocketTransport::serve(int timeout) {
    reportDead();
    std::vector<pollfd> fds;
    std::vector<std::pair<bool, int>> owners; // listener?, id
    for (const auto& [id, l] : listeners) {
        fds.push_back({l.fd, POLLIN, 0});
        owners.push_back({true, id});
    }
    for (const auto& [id, c] : connections) {
        fds.push_back({c.fd, short(POLLIN | (c.output.empty() ? 0 : POLLOUT)), 0});
        owners.push_back({false, id});
    }
    // Frames already decoded by an outer round are served before waiting.
    for (const auto& [id, c] : connections)
        if (!c.inbox.empty()) timeout = 0;
    int n;
    do
        n = poll(fds.data(), fds.size(), timeout);
    while (n < 0 && errno == EINTR);
    for (size_t i = 0; i < fds.size(); i++) {
        if (owners[i].first) {
            if (fds[i].revents) onListener(owners[i].second);
        } else if (fds[i].revents) {
            readInput(owners[i].second);
            flush(owners[i].second);
        }
    }
    for (size_t i = 0; i < fds.size(); i++)
        if (!owners[i].first) deliver(owners[i].second);
    reportDead();
}

} // namespace

DdeTransport& ddeTransport() {
    static SocketTransport transport;
    return transport;
}
