// The vacuum model in a real simulator process, run in real time as the lab
// starts it (" -nb -i -r " and the diagram), with this process loading the
// exchange library as the lab does and ticking every 100 ms: the model's
// time runs with the wall clock, the bypass opened with the mechanical pump
// on brings the chamber pressure down within 3 s, and PassToDravel says 1
// until the model has read the values handed over, then 0. The run commands
// the lab sends over DDE stop, continue and end the simulator.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include "sim/shell/main/labmodels/tests/model_harness.h"

extern char** environ;

using namespace labtest;

namespace {

double wallSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

void sleepMs(int ms) {
    timespec t{0, ms * 1000000L};
    nanosleep(&t, nullptr);
}

// A simulator process of this test, ended by its pid when the test ends.
struct Simulator {
    pid_t pid = 0;
    explicit Simulator(const std::string& diagram) {
        std::vector<std::string> words = {binDir + "/dravel32", "-nb", "-i", "-r", diagram};
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = 0;
    }
    bool running() const { return pid && waitpid(pid, nullptr, WNOHANG) == 0; }
    void stop() {
        if (!pid) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    ~Simulator() { stop(); }
};

// The lab's side: the three entry points bound by name, as the link binds them.
struct Lab {
    void* handle = dlopen((binDir + "/libgeneral.so").c_str(), RTLD_NOW);
    int32_t (*init)(void*) = reinterpret_cast<int32_t (*)(void*)>(dlsym(handle, "InitDLL"));
    int32_t (*passTo)(double*) = reinterpret_cast<int32_t (*)(double*)>(dlsym(handle, "PassToDravel"));
    int32_t (*passFrom)(double*) = reinterpret_cast<int32_t (*)(double*)>(dlsym(handle, "PassFromDravel"));
    Values in{}, out{};
    int32_t toResult = 1, fromResult = 1;
    void tick() {
        toResult = passTo(in.data());
        fromResult = passFrom(out.data());
        sleepMs(100);
    }
};

// One command over a conversation of its own, as the lab sends each one.
std::string command(const std::string& text) {
    int out[2];
    if (pipe(out) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {DDE_PEER, "client", "Dravel", "ControlLink", "exec:" + text};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; started == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(n));
    close(out[0]);
    if (started == 0) waitpid(pid, nullptr, 0);
    return answer;
}

using EndToEnd = ModelRun;

} // namespace

TEST_F(EndToEnd, TheLabDrivesTheVacuumModelInARealSimulator) {
    Lab lab;
    ASSERT_TRUE(lab.init && lab.passTo && lab.passFrom) << dlerror();
    lab.init(nullptr);
    lab.tick(); // a zero set before the model starts
    // The simulator's run-time files (its DDE service among them) stay in a
    // directory of this test.
    fs::path runtime = fs::path(::testing::TempDir()) / ("lab_models_run_" + std::to_string(getpid()));
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    Simulator sim(binDir + "/models/vacuum.dxm");
    ASSERT_TRUE(sim.running());

    // The model runs: fresh outputs, its time (output 30) moving on.
    double start = wallSeconds();
    while (wallSeconds() - start < 15 && !(lab.fromResult == 0 && lab.out[31] > 0.5))
        lab.tick();
    ASSERT_EQ(lab.fromResult, 0) << "no outputs from the simulator";
    EXPECT_NEAR(lab.out[3], P_START, 1.0); // the chamber starts vented

    // Pacing: model time keeps up with the wall clock, neither faster nor far behind.
    double modelStart = lab.out[31], wallStart = wallSeconds();
    for (int i = 0; i < 10; i++)
        lab.tick();
    double modelSpan = lab.out[31] - modelStart, wallSpan = wallSeconds() - wallStart;
    EXPECT_NEAR(modelSpan, wallSpan, 0.3);

    // The bypass opens with the mechanical pump on.
    lab.in[1 + 1] = 1;
    lab.in[5 + 1] = 1;
    std::vector<int32_t> results;
    double opened = wallSeconds(), fell = -1;
    while (wallSeconds() - opened < 5 && fell < 0) {
        lab.tick();
        results.push_back(lab.toResult);
        if (lab.out[3] < P_START - 20) fell = wallSeconds() - opened;
    }
    ASSERT_GE(fell, 0) << "the chamber pressure stayed at " << lab.out[3];
    EXPECT_LT(fell, 3.0);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front(), 1); // new to the model
    auto firstZero = std::find(results.begin(), results.end(), 0);
    ASSERT_NE(firstZero, results.end()) << "the model never read the values";
    EXPECT_TRUE(std::all_of(firstZero, results.end(), [](int32_t r) { return r == 0; }));
    EXPECT_EQ(lab.out[5], 1.0); // output 4: the mechanical pump runs
    EXPECT_TRUE(sim.running());

    // The lab's run commands reach the model on the topic its DDE block names.
    EXPECT_EQ(command("Simulate.Stop"), "exec ok\n");
    for (int i = 0; i < 5; i++)
        lab.tick();
    double stoppedAt = lab.out[31];
    for (int i = 0; i < 5; i++)
        lab.tick();
    EXPECT_EQ(lab.fromResult, 1); // nothing fresh while stopped
    EXPECT_EQ(lab.out[31], stoppedAt);
    EXPECT_EQ(command("Simulate.Continue"), "exec ok\n");
    for (int i = 0; i < 10; i++)
        lab.tick();
    EXPECT_EQ(lab.fromResult, 0);
    EXPECT_GT(lab.out[31], stoppedAt + 0.5);
    EXPECT_EQ(command("File.Exit"), "exec ok\n");
    int status = -1;
    for (int i = 0; i < 100 && sim.pid && waitpid(sim.pid, &status, WNOHANG) == 0; i++)
        sleepMs(50);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    sim.pid = 0;
    fs::remove_all(runtime);
}
