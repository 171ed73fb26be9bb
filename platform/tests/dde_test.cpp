// DDE across processes: this test process and the peer program (or a raw
// socket child speaking the wire format by hand) on the real sockets, in a
// socket directory of the test's own.
#include "platform/clipboard_formats.h"
#include "platform/dde.h"
#include "platform/dde_transport.h"
#include "platform/tests/child_program.h"
#include "platform/tests/test_support.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>

// Runs the DDE layer end to end by playing server, client or both in one test process, against
// real sockets under a temporary runtime directory. The fixture's callback writes what it is asked
// into a shared static log, and its answers carry the log's length, so expected replies depend on
// the exact order of earlier calls. This process must serve messages for its own server to run, so
// waits for a socket or a child go through serveUntil instead of blocking. Hand-built frames, a
// forked mute server and a child under another user id cover what a well-behaved peer would not
// send or do.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The socket directory lives in the test's own runtime directory.
class Dde : public ::testing::Test {
protected:
    TempDir runtime;
    std::string saved;
    // Zero means no live instance. TearDown uninitializes only a non-zero value, so a test that
    // ends its instance itself, or expects initialization to fail, must set this back to 0.
    DWORD inst = 0;

    // The variable has to be replaced before a test calls DdeInitialize, which sets up the socket
    // directory beneath it. The log and the accepted topic are static and outlive a test, so they
    // are reset here.
    void SetUp() override {
        if (const char* r = std::getenv("XDG_RUNTIME_DIR")) saved = r;
        setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
        log().clear();
        accepting = "Sheet";
    }
    void TearDown() override {
        if (inst) DdeUninitialize(inst);
        // An empty saved value stands for a variable that was not set, so it is removed again
        // instead of being restored as empty.
        if (saved.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }

    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    // The callback is a plain function with no fixture pointer, so the instance it needs for
    // reading and creating handles is kept in a static, filled by startServer.
    static inline DWORD server = 0;
    static inline std::string accepting;

    static std::string text(HSZ h) {
        char buffer[256];
        DdeQueryString(server, h, buffer, sizeof buffer, CP_WINANSI);
        return buffer;
    }
    // The result spans the full stored size, including the terminating NUL that text data carries:
    // "Go" sent with its terminator gives three bytes. Expected values therefore use the
    // std::string constructor that takes a length.
    static std::string bytes(HDDEDATA data) {
        DWORD size = 0;
        BYTE* p = DdeAccessData(data, &size);
        return p ? std::string(reinterpret_cast<char*>(p), size) : "(none)";
    }
    // A server that accepts topic "Sheet" (any case), answers requests with
    // "<item>=<n>" and logs what it is asked.
    static HDDEDATA callback(UINT type, UINT format, HCONV, HSZ a, HSZ b, HDDEDATA data, ULONG_PTR,
                             ULONG_PTR) {
        switch (type) {
        case XTYP_CONNECT:
            log().push_back("connect " + text(a) + " " + text(b));
            // The callback's result type is a handle, so yes or no travels as the number 1 or 0
            // cast to it. A refused topic leaves its connect entry in the log but no confirm.
            return reinterpret_cast<HDDEDATA>(uintptr_t(strcasecmp(text(a).c_str(), accepting.c_str()) == 0));
        case XTYP_CONNECT_CONFIRM:
            log().push_back("confirm");
            return nullptr;
        case XTYP_REQUEST:
        case XTYP_ADVREQ: {
            log().push_back((type == XTYP_REQUEST ? "request " : "advreq ") + text(b));
            if (text(b) == "none") return nullptr;
            // One mebibyte per request, so that a few dozen short requests make the server queue
            // far more than a client that reads nothing will take.
            if (text(b) == "huge") return DdeCreateDataHandle(server, nullptr, 1 << 20, 0, b, format, 0);
            // The request's own entry is already in the log and counts: when it is the sixth
            // entry, asking for R1C1 is answered with "R1C1=6".
            std::string answer = text(b) + "=" + std::to_string(log().size());
            return DdeCreateDataHandle(server, reinterpret_cast<const BYTE*>(answer.c_str()),
                                       DWORD(answer.size() + 1), 0, b, format, 0);
        }
        case XTYP_POKE:
            // Only the first 40 bytes are logged, to keep a megabyte poke readable. DdeGetData
            // with no buffer copies nothing and returns the size, so the full length is still
            // checked.
            log().push_back("poke " + text(b) + " " + bytes(data).substr(0, 40) + " " +
                            std::to_string(DdeGetData(data, nullptr, 0, 0)));
            return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
        case XTYP_EXECUTE:
            log().push_back("execute " + bytes(data));
            // The comparison includes the NUL, so "Go" is acknowledged while "Go" followed by a
            // space is refused.
            return reinterpret_cast<HDDEDATA>(uintptr_t(bytes(data) == std::string("Go", 3) ? DDE_FACK : 0));
        case XTYP_ADVSTART:
            log().push_back("advstart " + text(b));
            return reinterpret_cast<HDDEDATA>(uintptr_t(1));
        case XTYP_DISCONNECT:
            log().push_back("disconnect");
            return nullptr;
        default:
            return nullptr;
        }
    }
    // The ASSERT macros here return from this helper alone, so a failure is recorded but the
    // calling test runs on.
    void startServer(const char* service = "TestServe") {
        ASSERT_EQ(DdeInitialize(&inst, callback, 0, 0), DMLERR_NO_ERROR);
        server = inst;
        HSZ name = DdeCreateStringHandle(inst, service, CP_WINANSI);
        ASSERT_TRUE(DdeNameService(inst, name, nullptr, DNS_REGISTER));
        DdeFreeStringHandle(inst, name);
    }
    // Runs the peer as a client to its end and returns its output. finish serves messages
    // meanwhile, which lets this process answer the peer. The default service and topic differ in
    // case from what is registered and accepted, so matching without regard to case is tested too.
    std::string peer(std::vector<std::string> commands, const char* service = "testserve",
                     const char* topic = "SHEET") {
        std::vector<std::string> argv = {DDE_PEER, "client", service, topic};
        argv.insert(argv.end(), commands.begin(), commands.end());
        Program p(argv);
        return p.finish();
    }
    // Callers pass the service in lower case even when it was registered with capitals, as with
    // "Wire" and "wire". The process id makes this the path of a server in this process only.
    std::string socketPath(const char* service) {
        return std::string(ddeSocketDirectory()) + "/" + service + "." + std::to_string(getpid());
    }
};

// ---- Raw wire helpers: a frame written by hand ----

void put32(std::string& out, uint32_t v) {
    // Least significant byte first, whatever the machine's own order: 24 becomes 18 00 00 00 in
    // hex.
    for (int i = 0; i < 4; i++)
        out += char(v >> (8 * i));
}

// Layout: a 4-byte body length that does not count itself, the kind, three zero bytes, the serial,
// a zero word, then three fields each led by its length. The body is thus 24 bytes plus the field
// contents; kind 1 with "wire" and "sheet" gives 24 + 4 + 5 = 33, or 37 bytes in all. Tests that
// patch or slice frames rely on the kind at offset 4, the serial at 8 and the first field's length
// at 16.
std::string frame(uint8_t kind, uint32_t serial, const std::string& a, const std::string& b,
                  const std::string& data = {}) {
    std::string body;
    body += char(kind);
    body += '\0';
    body += '\0';
    body += '\0';
    put32(body, serial);
    put32(body, 0);
    for (const std::string* f : {&a, &b, &data}) {
        put32(body, uint32_t(f->size()));
        body += *f;
    }
    std::string out;
    put32(out, uint32_t(body.size()));
    return out + body;
}

// Returns a descriptor the caller must close, or -1 when nothing accepts at the path. The address
// starts zeroed and the copy stops one byte short, so the path stays terminated.
int rawConnect(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Bytes the server sends, read while this process serves it; empty at EOF.
std::string rawRead(int fd, size_t want, int ms = 3000) {
    std::string got;
    // A blocking read would stall this process, and with it the server that has to produce the
    // bytes. The wait ends at EOF, at the wanted count or when the time is up, so callers must
    // check the size.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    serveUntil(
        [&] {
            char buffer[4096];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, size_t(n));
            return n == 0 || got.size() >= want;
        },
        ms);
    return got;
}

bool rawClosed(int fd) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    bool closed = false;
    serveUntil([&] {
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        // Pending data is read and thrown away until the end shows. A reset counts as closed too,
        // because a Unix socket closed with unread input reports ECONNRESET to its peer instead of
        // EOF.
        closed = n == 0 || (n < 0 && errno == ECONNRESET);
        return closed;
    });
    return closed;
}

TEST_F(Dde, StringHandlesAreCaseBlindAndCounted) {
    ASSERT_EQ(DdeInitialize(&inst, callback, 0, 0), DMLERR_NO_ERROR);
    HSZ a = DdeCreateStringHandle(inst, "ControlLink", CP_WINANSI);
    HSZ b = DdeCreateStringHandle(inst, "CONTROLLINK", CP_WINANSI);
    EXPECT_EQ(a, b);
    EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
    char buffer[8];
    EXPECT_EQ(DdeQueryString(inst, b, nullptr, 0, CP_WINANSI), 11u);
    // The 8-byte buffer holds seven characters and the terminator, so the 11-character name is cut
    // to "Control" and the returned count is that of the copied characters.
    EXPECT_EQ(DdeQueryString(inst, b, buffer, sizeof buffer, CP_WINANSI), 7u);
    EXPECT_STREQ(buffer, "Control");
    EXPECT_TRUE(DdeFreeStringHandle(inst, a));
    EXPECT_TRUE(DdeFreeStringHandle(inst, b));
    EXPECT_FALSE(DdeFreeStringHandle(inst, a)); // gone after its second free
    EXPECT_EQ(DdeCreateStringHandle(inst, "", CP_WINANSI), nullptr);
}

TEST_F(Dde, SocketDirectoryIsPrivateAndRefusedOtherwise) {
    ASSERT_EQ(DdeInitialize(&inst, callback, 0, 0), DMLERR_NO_ERROR);
    struct stat st;
    ASSERT_EQ(stat((runtime / "dravel-dde").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    DdeUninitialize(inst);
    // DdeInitialize takes a non-zero instance as a request to change an existing one, so the ended
    // id has to be cleared before the next call.
    inst = 0;
    chmod((runtime / "dravel-dde").c_str(), 0755);
    EXPECT_EQ(DdeInitialize(&inst, callback, 0, 0), DMLERR_SYS_ERROR);
    EXPECT_EQ(std::string(ddeTransportError()), runtime / "dravel-dde" + " may be entered by other users");
    // The right mode is put back first, so that ownership is the only thing wrong in the next
    // check. Changing the owner needs root, hence the condition.
    chmod((runtime / "dravel-dde").c_str(), 0700);
    if (geteuid() == 0) {
        ASSERT_EQ(chown((runtime / "dravel-dde").c_str(), 65534, 65534), 0);
        EXPECT_EQ(DdeInitialize(&inst, callback, 0, 0), DMLERR_SYS_ERROR);
        EXPECT_EQ(std::string(ddeTransportError()), runtime / "dravel-dde" + " belongs to another user");
        chown((runtime / "dravel-dde").c_str(), 0, 0);
    }
    inst = 0;
}

TEST_F(Dde, PeerProcessConnectsExecutesRequestsAndPokes) {
    startServer();
    EXPECT_EQ(peer({"req:x"}, "TestServe", "Other"), "connect fail 0x400A\n");
    // The sixth log entry is the request for R1C1: two connects, one confirm and two executes come
    // before it. The poke's doubled backslashes reach the peer as escapes, and the value arrives
    // as 1, tab, 2, CR, LF and NUL, the 6 bytes in the log.
    EXPECT_EQ(peer({"exec:Go", "exec:Go ", "req:R1C1", "req:none", "poke:R1C1=1\\t2\\r\\n"}),
              "exec ok\nexec fail 0x4009\nreq R1C1=6\\0\nreq fail 0x4009\npoke ok\n");
    std::vector<std::string> expected = {"connect Other TestServe",
                                         "connect SHEET TestServe",
                                         "confirm",
                                         "execute Go\\0",
                                         "execute Go \\0",
                                         "request R1C1",
                                         "request none",
                                         "poke R1C1 1\t2\r\n\\0 6",
                                         "disconnect"};
    // The peer has already exited, but its disconnect reaches the callback only once this process
    // serves again.
    serveUntil([] { return log().back() == "disconnect"; });
    for (std::string& e : expected) {
        // A real NUL inside the literals above would cut them short when they become strings, so
        // it is written as backslash and 0 and swapped in here. Each pass removes one such pair,
        // so the loop ends.
        for (size_t at; (at = e.find("\\0")) != std::string::npos;)
            e.replace(at, 2, std::string(1, '\0'));
    }
    EXPECT_EQ(log(), expected);
}

TEST_F(Dde, ClientTalksToAPeerServerAndGetsAdviseData) {
    TempDir bin;
    std::string program = bin / "sheetpeer";
    // The peer is started through a link named sheetpeer, and SheetPeer is the service the client
    // asks for below.
    ASSERT_EQ(symlink(DDE_PEER, program.c_str()), 0);
    Program server({program, "Sheet1"});
    // Connecting before the peer has announced itself could find no server to talk to.
    ASSERT_TRUE(server.says("ready\n"));
    // Static so that the callback, a lambda without captures, can reach it; it is cleared because
    // it would keep its contents if the test were repeated in the same process.
    static std::vector<std::string> arrivals;
    arrivals.clear();
    ASSERT_EQ(DdeInitialize(
                  &inst,
                  [](UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) -> HDDEDATA {
                      if (type == XTYP_ADVDATA) arrivals.push_back(bytes(data));
                      return nullptr;
                  },
                  APPCMD_CLIENTONLY, 0),
              DMLERR_NO_ERROR);
    HSZ service = DdeCreateStringHandle(inst, "SheetPeer", CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(inst, "SHEET1", CP_WINANSI);
    HSZ range = DdeCreateStringHandle(inst, "R1C1:R2C3", CP_WINANSI);
    HSZ first = DdeCreateStringHandle(inst, "R1C1", CP_WINANSI);
    HCONV conv = DdeConnect(inst, service, topic, nullptr);
    ASSERT_NE(conv, nullptr);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, range, CF_TEXT, XTYP_REQUEST, 2500, nullptr);
    // Two rows of three cells, columns parted by tabs and rows ended by CR LF: 10 bytes a row and
    // the final NUL make 21.
    EXPECT_EQ(bytes(data), std::string("11\t12\t13\r\n21\t22\t23\r\n", 21));
    DdeFreeDataHandle(data);
    ASSERT_TRUE(DdeClientTransaction(nullptr, 0, conv, first, CF_TEXT, XTYP_ADVSTART, 2500, nullptr));
    const char values[] = "5\t6\r\n7";
    DWORD status = 0;
    EXPECT_TRUE(DdeClientTransaction(reinterpret_cast<const BYTE*>(values), sizeof values, conv, range,
                                     CF_TEXT, XTYP_POKE, 2500, &status));
    EXPECT_EQ(status, DDE_FACK);
    EXPECT_TRUE(DdeClientTransaction(reinterpret_cast<const BYTE*>("1"), 2, conv, first, CF_TEXT, XTYP_POKE,
                                     2500, nullptr));
    serveUntil([] { return !arrivals.empty(); });
    // One arrival is expected, from the poke whose item is R1C1 itself, although the range poke
    // before it wrote that cell too.
    EXPECT_EQ(arrivals, std::vector<std::string>{std::string("1\r\n", 4)});
    data = DdeClientTransaction(nullptr, 0, conv, range, CF_TEXT, XTYP_REQUEST, 2500, nullptr);
    // The values 5, 6 and 7 went along the first row in reading order, the line break before 7
    // starting no new row; the later poke then turned 5 into 1. The second row is untouched.
    EXPECT_EQ(bytes(data), std::string("1\t6\t7\r\n21\t22\t23\r\n", 18));
    DdeFreeDataHandle(data);
    const char quit[] = "quit";
    EXPECT_TRUE(DdeClientTransaction(reinterpret_cast<const BYTE*>(quit), sizeof quit, conv, nullptr, 0,
                                     XTYP_EXECUTE, 2500, nullptr))
        << DdeGetLastError(inst);
    server.finish();
    EXPECT_EQ(server.status, 0);
    // The server went and with it the conversation.
    serveUntil([&] {
        CONVINFO info{};
        info.cb = sizeof info;
        return !DdeQueryConvInfo(conv, QID_SYNC, &info);
    });
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conv, range, CF_TEXT, XTYP_REQUEST, 2500, nullptr), nullptr);
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_NO_CONV_ESTABLISHED);
}

// One process as server and client of itself: a transaction waits while
// serving, also a callback that transacts again on another conversation.
TEST_F(Dde, OwnServerAnswersAWaitingClientAndPostAdviseCallsEveryLoop) {
    startServer("Self");
    HSZ service = DdeCreateStringHandle(inst, "self", CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(inst, "sheet", CP_WINANSI);
    HSZ item = DdeCreateStringHandle(inst, "value", CP_WINANSI);
    HCONV a = DdeConnect(inst, service, topic, nullptr);
    HCONV b = DdeConnect(inst, service, topic, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, a, item, CF_TEXT, XTYP_REQUEST, 2500, nullptr);
    EXPECT_EQ(bytes(data), std::string("value=5", 8)); // connect, confirm, connect, confirm, request
    DdeFreeDataHandle(data);
    ASSERT_TRUE(DdeClientTransaction(nullptr, 0, a, item, CF_TEXT, XTYP_ADVSTART, 2500, nullptr));
    ASSERT_TRUE(
        DdeClientTransaction(nullptr, 0, b, item, CF_TEXT, XTYP_ADVSTART | XTYPF_NODATA, 2500, nullptr));
    size_t before = log().size();
    EXPECT_TRUE(DdePostAdvise(inst, topic, item));
    // DdePostAdvise asks the callback before it returns, once for each conversation's loop. The
    // loop on b was started with XTYPF_NODATA and is still asked.
    EXPECT_EQ(std::vector<std::string>(log().begin() + long(before), log().end()),
              (std::vector<std::string>{"advreq value", "advreq value"}));
    // Kinds of transaction the layer does not carry are refused at once.
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, a, item, CF_TEXT, XTYP_WILDCONNECT, 2500, nullptr), nullptr);
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_INVALIDPARAMETER);
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, a, item, CF_TEXT, XTYP_REQUEST, TIMEOUT_ASYNC, nullptr),
              nullptr);
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_INVALIDPARAMETER);
    CONVINFO info{};
    info.cb = sizeof info;
    ASSERT_TRUE(DdeQueryConvInfo(a, QID_SYNC, &info));
    // Handles for the same text are equal whatever its case, so comparing the handles is enough.
    EXPECT_EQ(info.hszTopic, topic);
    EXPECT_EQ(info.wStatus & ST_CLIENT, ST_CLIENT);
    EXPECT_TRUE(DdeDisconnect(a));
    EXPECT_FALSE(DdeDisconnect(a));
    serveUntil([] { return log().back() == "disconnect"; });
    EXPECT_EQ(log().back(), "disconnect");
}

// A connect that names no service finds one, and the conversation says
// which.
TEST_F(Dde, AConnectWithoutAServiceNamesTheServiceThatAnswered) {
    startServer("Answering");
    HSZ topic = DdeCreateStringHandle(inst, "sheet", CP_WINANSI);
    HCONV conv = DdeConnect(inst, nullptr, topic, nullptr);
    ASSERT_NE(conv, nullptr);
    CONVINFO info{};
    info.cb = sizeof info;
    ASSERT_TRUE(DdeQueryConvInfo(conv, QID_SYNC, &info));
    EXPECT_EQ(text(info.hszSvcPartner), "Answering");
    DdeFreeStringHandle(inst, topic);
}

// The wire: malformed and oversized frames end the connection, unknown
// kinds are refused, and no callback sees any of them.
TEST_F(Dde, BadFramesAreRefusedWithoutACallback) {
    startServer("Wire");
    std::string path = socketPath("wire");
    struct Case {
        std::string bytes;
        bool closes;
    };
    std::string connect = frame(1, 1, "wire", "sheet");
    std::string huge;
    // A length of almost 4 GiB with no body behind it: the connection has to end on the length
    // alone, without waiting for the bytes.
    put32(huge, 0xFFFFFFF0);
    std::string shortFrame;
    // Three bytes cannot hold the 12 that come before the fields.
    put32(shortFrame, 3);
    shortFrame += "abc";
    std::string lying = frame(2, 2, "item", "CF_TEXT");
    // Offset 16 is the low byte of the first field's length, which goes from 4 to 127 while only
    // 19 bytes follow the length.
    lying[16] = char(0x7F); // first field longer than the frame
    // The last two frames are well formed: an unknown kind is answered and leaves the connection
    // open, while a 300-character item closes it.
    const Case cases[] = {
        {huge, true},
        {shortFrame, true},
        {connect + lying, true},
        {connect + frame(99, 7, "x", "y"), false},
        {connect + frame(2, 8, std::string(300, 'x'), "CF_TEXT"), true},
    };
    for (const Case& c : cases) {
        log().clear();
        int fd = rawConnect(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
        if (c.closes) {
            EXPECT_TRUE(rawClosed(fd));
        } else {
            // A reply without field contents takes 28 bytes. The connect's reply also carries
            // "Wire" and so takes 32.
            std::string got = rawRead(fd, 32 + 28);
            ASSERT_EQ(got.size(), 32u + 28); // the connect's reply naming the service, then the refusal
            // Past the length come kind 8, the echoed serial 1 and the status word 0x8000, low
            // byte first. The refusal below echoes serial 7 with status 0.
            EXPECT_EQ(got.substr(4, 12), std::string("\x08\0\0\0\x01\0\0\0\0\x80\0\0", 12));
            EXPECT_EQ(got.substr(32 + 4, 12), std::string("\x08\0\0\0\x07\0\0\0\0\0\0\0", 12));
        }
        // The connect that precedes some of the bad frames may reach the callback, and so may its
        // end; any other entry means a bad frame got through.
        for (const std::string& entry : log())
            EXPECT_TRUE(entry == "connect sheet Wire" || entry == "confirm" || entry == "disconnect")
                << entry;
        close(fd);
    }
}

// A megabyte poke arrives whole; a peer that never reads is dropped once
// its answers pass the queue's bound, and the server goes on serving.
TEST_F(Dde, BigPokeArrivesWholeAndAPeerThatNeverReadsIsDropped) {
    startServer("Big");
    HSZ service = DdeCreateStringHandle(inst, "big", CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(inst, "sheet", CP_WINANSI);
    HSZ item = DdeCreateStringHandle(inst, "cells", CP_WINANSI);
    HCONV conv = DdeConnect(inst, service, topic, nullptr);
    ASSERT_NE(conv, nullptr);
    std::string text(1 << 20, '7');
    EXPECT_TRUE(DdeClientTransaction(reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1),
                                     conv, item, CF_TEXT, XTYP_POKE, 2500, nullptr));
    EXPECT_EQ(log().back(), "poke cells " + std::string(40, '7') + " 1048577");

    accepting = "sheet";
    int fd = rawConnect(socketPath("big"));
    std::string flood = frame(1, 1, "big", "sheet");
    // Forty requests come to about 1.5 KB on the way in but ask for 40 MiB of answers, which this
    // end does not read until the server has been checked.
    for (uint32_t i = 0; i < 40; i++)
        flood += frame(2, 2 + i, "huge", "CF_TEXT");
    fcntl(fd, F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    auto start = Clock::now();
    serveUntil([&] {
        ssize_t n = write(fd, flood.data() + sent, flood.size() - sent);
        if (n > 0) sent += size_t(n);
        return sent == flood.size();
    });
    EXPECT_EQ(sent, flood.size());
    // The earlier conversation must still be answered while the flooding one is in trouble, and
    // within the five seconds checked below.
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 2500, nullptr);
    EXPECT_NE(data, nullptr);
    DdeFreeDataHandle(data);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    // Its answers passed the bound: it was dropped.
    EXPECT_TRUE(rawClosed(fd));
    close(fd);
}

// A server that answers the connect and then either dies in the middle
// of a transaction or never answers it: the waiting client is told at once,
// or when its time is up.
struct MuteServer {
    pid_t pid = -1;
    // A child serving the service `name` by hand; it ends after the first
    // request when dies, else it sleeps until it is killed.
    MuteServer(const std::string& dir, const char* name, bool dies) {
        // The child writes one byte here once it is listening. Without that the parent could look
        // for the socket before it exists. The socket directory must already be there, so
        // DdeInitialize has to run before this constructor.
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            std::string path = dir + "/dravel-dde/" + name + "." + std::to_string(getpid());
            int listener = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
            listen(listener, 1);
            (void)!write(ready[1], "r", 1);
            int fd = accept(listener, nullptr, nullptr);
            char buffer[256];
            (void)!read(fd, buffer, sizeof buffer); // the connect
            std::string answer;
            // 24 is the body with three empty fields: 12 fixed bytes and three zero lengths. The
            // serial is copied from offset 8 of the connect frame, so the client can match the
            // reply to its call.
            put32(answer, 24);
            answer +=
                std::string("\x08\0\0\0", 4) + std::string(buffer + 8, 4) + std::string("\0\x80\0\0", 4);
            put32(answer, 0);
            put32(answer, 0);
            put32(answer, 0);
            (void)!write(fd, answer.data(), answer.size());
            (void)!read(fd, buffer, sizeof buffer); // the request, never answered
            if (!dies) pause();
            // _exit skips the exit handlers and stream buffers copied from the test process, which
            // would otherwise run or be flushed a second time.
            _exit(0);
        }
        char c;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~MuteServer() {
        if (pid <= 0) return;
        // A child that has already ended stays a zombie until the waitpid below, so the pid still
        // belongs to it and the signal cannot hit another process.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

TEST_F(Dde, ServerDyingMidTransactionGivesServerDied) {
    ASSERT_EQ(DdeInitialize(&inst, callback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    auto server = std::make_unique<MuteServer>(runtime.path, "dying", true);
    // Kept because the socket's name contains the child's pid, and the object holding it is gone
    // by the time the file is checked.
    pid_t child = server->pid;
    HSZ service = DdeCreateStringHandle(inst, "dying", CP_WINANSI);
    HSZ item = DdeCreateStringHandle(inst, "x", CP_WINANSI);
    HCONV conv = DdeConnect(inst, service, nullptr, nullptr);
    ASSERT_NE(conv, nullptr);
    auto start = Clock::now();
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 5000, nullptr), nullptr);
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_SERVER_DIED);
    // Well under the 5000 ms allowed, which shows that the closed connection ended the wait and
    // not the timeout.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    server.reset();
    // Its socket is stale now and goes at the next look-up.
    EXPECT_EQ(DdeConnect(inst, service, nullptr, nullptr), nullptr);
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_NO_CONV_ESTABLISHED);
    EXPECT_FALSE(fileExists(runtime / "dravel-dde/dying." + std::to_string(child)));
}

TEST_F(Dde, AnUnansweredTransactionTimesOutWithItsCode) {
    ASSERT_EQ(DdeInitialize(&inst, callback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    struct Case {
        UINT type;
        UINT code;
    };
    for (Case c : {Case{XTYP_REQUEST, DMLERR_DATAACKTIMEOUT}, Case{XTYP_POKE, DMLERR_POKEACKTIMEOUT},
                   Case{XTYP_EXECUTE, DMLERR_EXECACKTIMEOUT}, Case{XTYP_ADVSTART, DMLERR_ADVACKTIMEOUT}}) {
        // Each round needs a fresh server, since one accepts a single connection and answers only
        // its connect. Sockets left by the killed ones share the service name, so the look-up has
        // to get past them.
        MuteServer server(runtime.path, "mute", false);
        HSZ service = DdeCreateStringHandle(inst, "mute", CP_WINANSI);
        HSZ item = DdeCreateStringHandle(inst, "x", CP_WINANSI);
        HCONV conv = DdeConnect(inst, service, nullptr, nullptr);
        ASSERT_NE(conv, nullptr);
        auto start = Clock::now();
        EXPECT_EQ(DdeClientTransaction(reinterpret_cast<const BYTE*>("1"), 2, conv, item, CF_TEXT, c.type,
                                       200, nullptr),
                  nullptr);
        EXPECT_EQ(DdeGetLastError(inst), c.code);
        // The lower bound shows the full 200 ms were waited, so the code does not come from an
        // early failure.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
        DdeDisconnect(conv);
    }
}

// A process of another user that reaches the socket (here a root child
// that keeps only the right to pass the directory) is closed before any
// callback hears of it.
TEST_F(Dde, AnotherUserIsClosedBeforeAnyCallback) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    startServer("Guarded");
    std::string path = socketPath("guarded");
    log().clear();
    pid_t child = fork();
    if (child == 0) {
        // Leaving user id 0 would clear the permitted capabilities. This keeps them, but the
        // effective set is still dropped, so capset below raises the one capability again.
        prctl(PR_SET_KEEPCAPS, 1);
        // The group goes first, because after the user id is changed the process may no longer
        // change its group. The exit codes 10 to 13 tell the parent which step failed.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(10);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        // This capability overrides file permission checks, which gets the child through the 0700
        // directory while its user id remains a foreign one.
        caps[0].effective = caps[0].permitted = 1u << CAP_DAC_OVERRIDE;
        if (syscall(SYS_capset, &header, caps) != 0) _exit(11);
        int fd = rawConnect(path);
        if (fd < 0) _exit(12);
        std::string hello = frame(1, 1, "guarded", "Sheet");
        (void)!send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
        char buffer[64];
        ssize_t n = read(fd, buffer, sizeof buffer);
        // EOF or an error means the server closed the connection; any byte received counts as
        // failure.
        _exit(n <= 0 ? 0 : 13);
    }
    int status = -1;
    // The child blocks in read until this process's server closes it, so a blocking waitpid here
    // would leave both waiting for each other.
    serveUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(log().empty());
}

TEST(ClipboardFormats, NamesRegisterOnceWhateverTheirCase) {
    UINT csv = RegisterClipboardFormat("Csv");
    EXPECT_GE(csv, FIRST_REGISTERED_FORMAT);
    EXPECT_EQ(RegisterClipboardFormat("CSV"), csv);
    char name[8];
    // The first spelling registered is the one kept, and the count leaves out the terminator.
    EXPECT_EQ(GetClipboardFormatName(csv, name, sizeof name), 3);
    EXPECT_STREQ(name, "Csv");
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    // Standard formats such as CF_TEXT have no registered name, so the query returns 0.
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}

} // namespace
