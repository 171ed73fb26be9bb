// Tests of the error-code library, loaded from the build's library directory
// and called as the simulator and the lab call it. Each test names a section
// of its own through DRAVEL_QORERROR_TAG, so parallel test processes never
// share a value; the peer program is the second process of the tests that do.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errcode/tests/block_driver.h"

extern char** environ;

namespace {

const std::string libraryPath = std::string(DRAVEL_BIN_DIR) + "/libQORError.so";
const std::string peerPath = std::string(DRAVEL_BIN_DIR) + "/qorerror_peer";
constexpr size_t sectionBytes = 294;

struct PeerResult {
    int exitCode;       // -1 when the peer did not exit normally
    std::string output; // its standard output
};

class QORError : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tag = "t" + std::to_string(getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        setenv("DRAVEL_QORERROR_TAG", tag.c_str(), 1);
        name = "/QORError-" + std::to_string(geteuid()) + "-" + tag;
    }

    void TearDown() override {
        lib.unload();
        unsetenv("DRAVEL_QORERROR_TAG");
    }

    void load() { ASSERT_TRUE(lib.load(libraryPath)) << dlerror(); }

    struct Peer {
        pid_t pid; // 0 when it could not be started
        int out;   // read end of its standard output
    };

    // Starts the peer with the library and the words given; the test's tag
    // reaches it through the environment. With errorsToo its standard error
    // goes to the same pipe.
    static Peer startPeer(std::vector<std::string> words, bool errorsToo = false) {
        words.insert(words.begin(), {peerPath, libraryPath});
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (errorsToo) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        Peer p{0, out[0]};
        if (posix_spawn(&p.pid, peerPath.c_str(), &actions, nullptr, argv.data(), environ) != 0) p.pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        return p;
    }

    static PeerResult finish(Peer p) {
        PeerResult result{-1, ""};
        char buf[256];
        for (ssize_t n; p.pid && (n = read(p.out, buf, sizeof buf)) > 0;)
            result.output.append(buf, size_t(n));
        close(p.out);
        int status = 0;
        if (p.pid && waitpid(p.pid, &status, 0) == p.pid && WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        return result;
    }

    static PeerResult peer(std::vector<std::string> words) { return finish(startPeer(std::move(words))); }

    static std::string peerReads() {
        PeerResult r = peer({"read"});
        EXPECT_EQ(r.exitCode, 0);
        return r.output;
    }

    // The section as another process of this user sees it; empty when the
    // object does not exist.
    std::vector<unsigned char> sectionBytesNow() const {
        std::vector<unsigned char> bytes;
        int fd = shm_open(name.c_str(), O_RDONLY, 0);
        if (fd < 0) return bytes;
        bytes.resize(sectionBytes);
        EXPECT_EQ(pread(fd, bytes.data(), sectionBytes, 0), ssize_t(sectionBytes));
        close(fd);
        return bytes;
    }

    static double valueIn(const std::vector<unsigned char>& bytes) {
        double v;
        memcpy(&v, bytes.data() + 16, sizeof v);
        return v;
    }

    ErrorLibrary lib;
    std::string name; // the shared-memory object of this test
};

TEST_F(QORError, VersionStampIsReadOnlyText) {
    load();
    double params[4] = {};
    EXPECT_STREQ(lib.version(), "104001.071697");
    EXPECT_STREQ(lib.prompts(params), "104001.071697");
    EXPECT_EXIT(
        {
            volatile char* text = const_cast<char*>(lib.version());
            text[0] = 'x';
            _exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

TEST_F(QORError, StartsAtZeroBeforeAnyDiagramRan) {
    load();
    double value = -7.0;
    EXPECT_EQ(lib.getErrorCode(&value), 1);
    EXPECT_EQ(value, 0.0);
}

TEST_F(QORError, HooksLeaveParametersAsTheBlockDefines) {
    load();
    int16_t info[USERBLOCK_PA_INFO_COUNT] = {};
    EXPECT_EQ(lib.paramSize(info), 32);
    EXPECT_EQ(info[0], 4);
    EXPECT_EQ(info[1], 0);
    EXPECT_EQ(info[2], 0);
    EXPECT_EQ(lib.entry(USERBLOCK_SUFFIX_EVENT), nullptr);

    struct Case {
        int32_t runCount;
        std::vector<double> after; // parameters after "SS"; "SE" and "PI" keep them
    };
    for (const Case& c : {Case{-1, {1, 2, 3, 4}}, Case{0, {1, 2, 3, 4}}, Case{1, {1, 2, 3, 4}},
                          Case{2, {1, 5, 3, 4}}, Case{7, {1, 5, 3, 4}}}) {
        SCOPED_TRACE(c.runCount);
        std::vector<double> params = {1, 2, 3, 4};
        int32_t count = c.runCount;
        lib.runStart(params.data(), &count);
        EXPECT_EQ(params, c.after);
        lib.runEnd(params.data(), &count);
        lib.paramInit(params.data());
        EXPECT_EQ(params, c.after);
        EXPECT_EQ(count, c.runCount);
    }

    double params[4] = {1.0, 2.0, 3.0, 4.0};
    double inputs[2] = {-2.5, 9.0};
    double outputs[2] = {6.0, 7.0};
    lib.block(params, inputs, outputs);
    EXPECT_EQ(lib.errorValue(), -2.5);
    EXPECT_EQ(params[1], 2.0);
    EXPECT_EQ(outputs[0], 6.0);
    EXPECT_EQ(outputs[1], 7.0);
}

TEST_F(QORError, SectionKeepsItsLayoutForItsUserOnly) {
    load();
    EXPECT_EQ(lib.runDiagram({1.0, 3.25}, 2), (std::vector<double>{0.0, 5.0, 0.0, 0.0}));

    int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());

    std::vector<unsigned char> bytes = sectionBytesNow();
    ASSERT_EQ(bytes.size(), sectionBytes);
    char stamp[16] = "104001.071697";
    EXPECT_EQ(memcmp(bytes.data(), stamp, sizeof stamp), 0);
    EXPECT_EQ(valueIn(bytes), 3.25);
    for (size_t i = 24; i < sectionBytes; i++)
        ASSERT_EQ(bytes[i], 0) << "offset " << i;

    lib.unload();
    EXPECT_TRUE(sectionBytesNow().empty());
}

TEST_F(QORError, SecondProcessSharesTheValue) {
    load();
    EXPECT_EQ(peer({"run", "1", "2", "3"}).exitCode, 0);
    EXPECT_EQ(lib.errorValue(), 3.0);
    EXPECT_EQ(peerReads(), "3\n");

    lib.runDiagram({0.5, 4.5}, 1);
    EXPECT_EQ(peerReads(), "4.5\n");

    lib.unload();
    EXPECT_EQ(peerReads(), "0\n");
}

// The peer is the only process with the library loaded and ends, unloading
// it or not; whoever loads it next starts from 0.0.
TEST_F(QORError, LastProcessGoneStartsAfresh) {
    struct Case {
        const char* end;   // how the peer ends
        bool leavesObject; // the object outlives it, still holding 7
    };
    for (Case c : {Case{"run", false}, Case{"crash", true}}) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(peer({c.end, "7"}).exitCode, 0);
        std::vector<unsigned char> left = sectionBytesNow();
        ASSERT_EQ(!left.empty(), c.leavesObject);
        if (c.leavesObject) {
            EXPECT_EQ(valueIn(left), 7.0);
        }
        EXPECT_EQ(peerReads(), "0\n");
        load();
        EXPECT_EQ(lib.errorValue(), 0.0);
        lib.unload();
    }
}

// Many processes load and unload at once, with and without one that keeps
// the library loaded throughout: they all share one section, and it goes
// with the last of them.
TEST_F(QORError, ConcurrentLoadersShareOneSection) {
    for (bool holder : {true, false}) {
        SCOPED_TRACE(holder ? "with a holder" : "without a holder");
        if (holder) load();
        std::vector<Peer> peers;
        for (int i = 0; i < 16; i++)
            peers.push_back(startPeer({"run", "1", "6.5"}));
        for (Peer p : peers)
            EXPECT_EQ(finish(p).exitCode, 0);
        if (holder) {
            EXPECT_EQ(lib.errorValue(), 6.5);
            lib.unload();
        }
        EXPECT_TRUE(sectionBytesNow().empty());
    }
}

// A section of this user that others may open (left by an older build, or
// changed since) is removed and made afresh, mode 0600, and shared again.
TEST_F(QORError, RemakesOwnSectionOthersCanOpen) {
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0644), 0);
    ASSERT_EQ(ftruncate(fd, sectionBytes), 0);
    double stale = 9.0;
    ASSERT_EQ(pwrite(fd, &stale, sizeof stale, 16), ssize_t(sizeof stale));
    close(fd);

    load();
    EXPECT_EQ(lib.errorValue(), 0.0);
    lib.runDiagram({2.0}, 1);
    EXPECT_EQ(lib.errorValue(), 2.0);
    EXPECT_EQ(peerReads(), "2\n");
    fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    lib.unload();
    EXPECT_TRUE(sectionBytesNow().empty());
}

// The planted object is locked by its maker, so a loader that waited for
// the lock before looking at the owner would hang.
struct HeldSection {
    uid_t owner;         // who the object belongs to
    mode_t mode;         // its mode
    const char* message; // the one line a loader writes
};

TEST_F(QORError, RefusesForeignOrHeldSectionAtOnceAndLoudly) {
    const uid_t nobody = 65534;
    for (HeldSection c : {HeldSection{nobody, 0666, "belongs to another user"},
                          HeldSection{nobody, 0600, "belongs to another user"},
                          HeldSection{geteuid(), 0600, "stays locked by another process"}}) {
        SCOPED_TRACE(c.message);
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, sectionBytes), 0);
        if (c.owner != geteuid() && fchown(fd, c.owner, c.owner) != 0) {
            close(fd);
            shm_unlink(name.c_str());
            GTEST_SKIP() << "needs the right to give an object away";
        }
        ASSERT_EQ(fchmod(fd, c.mode), 0);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);

        struct timespec t0, t1;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        PeerResult r = finish(startPeer({"run", "5"}, true));
        clock_gettime(CLOCK_MONOTONIC, &t1);
        double seconds = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output,
                  "QORError: " + name + " " + c.message + "; the error value is kept in this process only\n");
        EXPECT_LT(seconds, 5.0);
        double planted;
        ASSERT_EQ(pread(fd, &planted, sizeof planted, 16), ssize_t(sizeof planted));
        EXPECT_EQ(planted, 0.0);
        close(fd);
        shm_unlink(name.c_str());
    }
}

} // namespace
