// Tests of the exchange library, loaded from the build's library directory
// and called as the lab and the simulator call it. Each test names a section
// of its own through DRAVEL_GENERAL_TAG, so parallel test processes never
// share one; the peer program is the other process of the tests that do.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standins/general/exchange.h"
#include "standins/general/tests/exchange_driver.h"

extern char** environ;

namespace {

const std::string libraryPath = std::string(DRAVEL_BIN_DIR) + "/libgeneral.so";
const std::string peerPath = std::string(DRAVEL_BIN_DIR) + "/general_peer";
constexpr int N = ExchangeLibrary::BUFFER;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using Buffer = std::array<double, N>;

class General : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tag = "t" + std::to_string(getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        setenv("DRAVEL_GENERAL_TAG", tag.c_str(), 1);
        name = "/dravel-general-" + std::to_string(geteuid()) + "-" + tag;
    }

    void TearDown() override {
        lib.unload();
        unsetenv("DRAVEL_GENERAL_TAG");
    }

    void load() { ASSERT_TRUE(lib.load(libraryPath)) << dlerror(); }

    static pid_t startPeer(std::vector<std::string> words) {
        words.insert(words.begin(), {peerPath, libraryPath});
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, peerPath.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
        return pid;
    }

    static int finish(pid_t pid) {
        int status = 0;
        if (pid && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) return WEXITSTATUS(status);
        return -1;
    }

    // Whether the peer still runs; once it has ended, *exitCode holds its code.
    static bool running(pid_t pid, int* exitCode) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0) return true;
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    static Buffer filled(double v) {
        Buffer b;
        b.fill(v);
        return b;
    }

    int passTo(Buffer b) { return lib.passTo(b.data()); }

    // A display step of the model, then the value a DXin of that slot reads.
    double stepAndRead(double slot) {
        lib.displayStep();
        return lib.in(slot);
    }

    ExchangeLibrary lib;
    std::string name; // the shared-memory object of this test
};

// Standard error of this process while a piece of code runs.
template <class F> std::string stderrOf(F f) {
    fflush(stderr);
    FILE* capture = tmpfile();
    int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    f();
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    rewind(capture);
    for (int c; (c = fgetc(capture)) != EOF;)
        text += char(c);
    fclose(capture);
    return text;
}

TEST_F(General, BlocksTakeOneSlotParameter) {
    load();
    struct Case {
        const char* block;
        UserBlockParamSizeFunc pa;
        UserBlockParamInitFunc pi;
        UserBlockPromptFunc pc;
        UserBlockEventFunc event;
        intptr_t capabilities;
    };
    for (const Case& c : {Case{"DXin", lib.dxinPA, lib.dxinPI, lib.dxinPC, lib.dxinEvent, 0},
                          Case{"DXout", lib.dxoutPA, lib.dxoutPI, lib.dxoutPC, lib.dxoutEvent, 8}}) {
        SCOPED_TRACE(c.block);
        int16_t info[USERBLOCK_PA_INFO_COUNT] = {};
        EXPECT_EQ(c.pa(info), 8);
        EXPECT_EQ(info[0], 1);
        double param[1] = {7.0};
        c.pi(param);
        EXPECT_EQ(param[0], 0.0);
        EXPECT_STREQ(c.pc(param), "Slot");
        EXPECT_EQ(c.event(nullptr, EVT_BLOCK_INIT, 0, nullptr), c.capabilities);
        EXPECT_EQ(c.event(nullptr, EVT_GET_LABEL, 0, param), 0);
    }
    EXPECT_EQ(lib.initDll(reinterpret_cast<void*>(0x1234)), 1);
}

TEST_F(General, ValueIIsBufferElementIPlusOne) {
    load();
    Buffer b;
    for (int e = 0; e < N; e++)
        b[e] = 10.0 * e + 0.5;
    EXPECT_EQ(passTo(b), 1);
    lib.runStart();
    EXPECT_EQ(lib.in(0.0), 10.5);
    EXPECT_EQ(lib.in(7.0), 80.5);
    EXPECT_EQ(lib.in(120.0), 1210.5);

    lib.out(0.0, 3.0);
    lib.out(30.0, 2.25);
    lib.out(120.0, -4.0);
    lib.displayStep();
    Buffer got = filled(-1.0);
    EXPECT_EQ(lib.passFrom(got.data()), 0);
    EXPECT_EQ(got[0], 0.0);
    EXPECT_EQ(got[1], 3.0);
    EXPECT_EQ(got[31], 2.25);
    EXPECT_EQ(got[121], -4.0);
    EXPECT_EQ(got[2], 0.0);
}

// The lab learns that the model saw a set only once the model read it.
TEST_F(General, PassToDravelGivesOneUntilTheModelReadTheValues) {
    load();
    lib.runStart();
    Buffer a = filled(0.0);
    Buffer b = a;
    b[6] = 2.0; // an open request on input 5
    struct Step {
        const char* what;
        int handOver; // 0: hand a, 1: hand b, -1: the model steps and reads instead
        int result;
    };
    const Step steps[] = {
        {"zeros never handed before are new", 0, 1},
        {"not read yet", 0, 1},
        {"the model reads", -1, 0},
        {"read", 0, 0},
        {"still read", 0, 0},
        {"a changed set is new", 1, 1},
        {"not read yet", 1, 1},
        {"the model reads", -1, 0},
        {"read", 1, 0},
        {"back to a", 0, 1},
        {"the model reads", -1, 0},
        {"read", 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.handOver < 0)
            stepAndRead(5.0);
        else
            EXPECT_EQ(passTo(s.handOver ? b : a), s.result);
    }
    // Within one display step the model keeps the set it read first.
    EXPECT_EQ(passTo(a), 0);
    EXPECT_EQ(lib.in(5.0), 0.0);
    EXPECT_EQ(passTo(b), 1);
    EXPECT_EQ(lib.in(5.0), 0.0);
    EXPECT_EQ(passTo(b), 1);
    EXPECT_EQ(stepAndRead(5.0), 2.0);
    EXPECT_EQ(passTo(b), 0);
}

TEST_F(General, PassFromDravelGivesZeroOnlyForFreshOutputs) {
    load();
    lib.runStart();
    Buffer got = filled(-1.0);
    EXPECT_EQ(lib.passFrom(got.data()), 1);
    EXPECT_EQ(got, filled(0.0));
    lib.out(1.0, 5.0);
    lib.displayStep();
    EXPECT_EQ(lib.passFrom(got.data()), 0);
    EXPECT_EQ(got[2], 5.0);
    EXPECT_EQ(lib.passFrom(got.data()), 1);
    EXPECT_EQ(got[2], 5.0);
    lib.displayStep(); // no DXout ran: nothing new
    EXPECT_EQ(lib.passFrom(got.data()), 1);
    lib.out(1.0, 6.0);
    lib.event(EVT_SIM_END, 0, 0);
    EXPECT_EQ(lib.passFrom(got.data()), 0);
    EXPECT_EQ(got[2], 6.0);
}

// A slot outside 0..120 gives 0 and is reported once a run, for each block.
TEST_F(General, BadSlotGivesZeroAndIsReportedOnce) {
    load();
    EXPECT_EQ(passTo(filled(5.0)), 1);
    const double slots[] = {-1.0, 121.0, 7.5, nan, inf, -inf, 1e300, -0.5};
    std::vector<std::array<double, 1>> blocks;
    for (double s : slots)
        blocks.push_back({s});
    std::string expected;
    for (double s : slots) {
        char line[128];
        snprintf(line, sizeof line,
                 "general.DXin: Slot %g is not a whole number from 0 to 120; the block gives 0\n", s);
        expected += line;
    }
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        lib.runStart();
        std::string text = stderrOf([&] {
            for (int pass = 0; pass < 3; pass++)
                for (auto& p : blocks) {
                    EXPECT_EQ(lib.in(p.data()), 0.0) << p[0];
                    lib.displayStep();
                }
        });
        EXPECT_EQ(text, expected);
    }

    // DXout: reported the same way, and the outputs stay as they were.
    lib.runStart();
    double bad[1] = {-3.0};
    std::string text = stderrOf([&] {
        lib.out(bad, 9.0);
        lib.out(bad, 9.0);
    });
    EXPECT_EQ(text, "general.DXout: Slot -3 is not a whole number from 0 to 120; the block gives 0\n");
    lib.displayStep();
    Buffer got = filled(-1.0);
    lib.passFrom(got.data());
    EXPECT_EQ(got, filled(0.0));
    EXPECT_EQ(lib.in(0.0), 5.0);
}

// Values that are not finite numbers cross neither way.
TEST_F(General, NonFiniteValuesCrossAsZero) {
    load();
    Buffer b = filled(1.0);
    b[1] = nan;
    b[2] = inf;
    b[3] = -inf;
    passTo(b);
    lib.runStart();
    EXPECT_EQ(lib.in(0.0), 0.0);
    EXPECT_EQ(lib.in(1.0), 0.0);
    EXPECT_EQ(lib.in(2.0), 0.0);
    EXPECT_EQ(lib.in(3.0), 1.0);
    lib.out(0.0, nan);
    lib.out(1.0, -inf);
    lib.out(2.0, 2.0);
    lib.displayStep();
    Buffer got;
    lib.passFrom(got.data());
    EXPECT_EQ(got[1], 0.0);
    EXPECT_EQ(got[2], 0.0);
    EXPECT_EQ(got[3], 2.0);
}

TEST_F(General, SectionIsThisUsersOnlyAndGoesWithTheLastProcess) {
    load();
    int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
    char stamp[16] = {};
    ASSERT_EQ(pread(fd, stamp, sizeof stamp, 0), ssize_t(sizeof stamp));
    EXPECT_STREQ(stamp, "general 1");
    close(fd);

    // A second process meets this one in the section.
    EXPECT_EQ(finish(startPeer({"pass", "3"})), 0);
    lib.runStart();
    EXPECT_EQ(lib.in(0.0), 3.0);
    EXPECT_EQ(finish(startPeer({"model", "2"})), 0);
    Buffer got;
    EXPECT_EQ(lib.passFrom(got.data()), 0);
    EXPECT_EQ(got[121], 2.0);

    lib.unload();
    EXPECT_LT(shm_open(name.c_str(), O_RDONLY, 0), 0);
}

// An object planted with a mode others may open, or owned by another user.
void plant(const std::string& name, mode_t mode, uid_t owner) {
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    double stale[4] = {9, 9, 9, 9};
    ASSERT_EQ(pwrite(fd, stale, sizeof stale, 16), ssize_t(sizeof stale));
    ASSERT_EQ(fchmod(fd, mode), 0);
    ASSERT_EQ(fchown(fd, owner, -1), 0);
    close(fd);
}

// Another user's object is never used: the process keeps its sets to itself.
TEST_F(General, RefusesAForeignSection) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can plant an object of another user";
    plant(name, 0600, geteuid() + 4711);
    std::string text = stderrOf([&] { load(); });
    EXPECT_EQ(text,
              "general: " + name + " belongs to another user; the exchange values stay in this process\n");
    EXPECT_EQ(passTo(filled(4.0)), 1);
    lib.runStart();
    EXPECT_EQ(lib.in(2.0), 4.0); // the private section works within the process
    EXPECT_EQ(finish(startPeer({"pass", "9"})), 0);
    EXPECT_EQ(stepAndRead(2.0), 4.0); // but the peer did not reach it
    lib.unload();
    shm_unlink(name.c_str());
}

// An object of this user that others may open is removed and made afresh.
TEST_F(General, ReplacesASectionOpenToOthers) {
    plant(name, 0644, geteuid());
    EXPECT_EQ(stderrOf([&] { load(); }), "");
    struct stat st;
    int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fstat(fd, &st), 0);
    close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    lib.runStart();
    EXPECT_EQ(lib.in(0.0), 0.0); // nothing of the planted contents
    EXPECT_EQ(finish(startPeer({"pass", "9"})), 0);
    EXPECT_EQ(stepAndRead(2.0), 9.0);
}

// A writer that died while writing leaves its set's counter odd: readers
// give up on it in bounded time, keeping what they had, and the next writer
// takes the set over, so the exchange goes on.
TEST_F(General, ASetLeftHalfWrittenIsTakenOver) {
    load();
    lib.runStart();
    EXPECT_EQ(passTo(filled(1.0)), 1);
    EXPECT_EQ(stepAndRead(0.0), 1.0);
    int fd = shm_open(name.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    uint64_t odd = 1001;
    for (size_t at : {offsetof(ExchangeSection, inputs), offsetof(ExchangeSection, outputs)})
        ASSERT_EQ(pwrite(fd, &odd, sizeof odd, off_t(at)), ssize_t(sizeof odd));
    close(fd);

    Buffer got = filled(-1.0);
    EXPECT_EQ(lib.passFrom(got.data()), 1); // no whole set to be had
    EXPECT_EQ(got, filled(-1.0));
    EXPECT_EQ(stepAndRead(0.0), 1.0);  // the model keeps the set it had
    EXPECT_EQ(passTo(filled(2.0)), 1); // taken over and written
    EXPECT_EQ(stepAndRead(0.0), 2.0);
    EXPECT_EQ(passTo(filled(2.0)), 0);
    lib.out(0.0, 3.0);
    lib.displayStep();
    EXPECT_EQ(lib.passFrom(got.data()), 0);
    EXPECT_EQ(got[1], 3.0);
}

// Sets written in one process while another reads are never torn: every set
// holds one number in all its values.
TEST_F(General, SetsAreNeverTornAcrossProcesses) {
    load();
    lib.runStart();
    pid_t writer = startPeer({"pass", "200000"});
    ASSERT_NE(writer, 0);
    int sets = 0;
    double last = -1;
    int writerExit = -1;
    while (running(writer, &writerExit)) {
        lib.displayStep();
        double first = lib.in(0.0);
        for (int slot = 1; slot <= 120; slot++)
            ASSERT_EQ(lib.in(double(slot)), first) << "slot " << slot;
        if (first != last) sets++;
        last = first;
    }
    EXPECT_EQ(writerExit, 0);
    EXPECT_GT(sets, 1);

    pid_t model = startPeer({"model", "200000"});
    ASSERT_NE(model, 0);
    Buffer got;
    int fresh = 0;
    int modelExit = -1;
    while (running(model, &modelExit)) {
        if (lib.passFrom(got.data()) != 0) continue;
        fresh++;
        for (int e = 2; e < N; e++)
            ASSERT_EQ(got[e], got[1]) << "element " << e;
    }
    EXPECT_EQ(modelExit, 0);
    EXPECT_GT(fresh, 1);
}

} // namespace
