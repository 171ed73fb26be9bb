// The program itself: dravel32 run headless on the bundled example, and,
// when Xvfb is installed, started on a virtual display, where its frame is
// a real window titled "Dravel" and a screenshot of it is taken.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string PROGRAM = std::string(DRAVEL_BIN_DIR) + "/dravel32";
const std::string EXAMPLE =
    fs::weakly_canonical(fs::path(__FILE__).parent_path() / "../../../examples/oscillator.dxm").string();

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command through the shell; its exit status.
int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dravel_program_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ProgramTest, RunAndExitHeadless) {
    std::string err = (dir / "stderr").string();
    int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " + PROGRAM + " -re '" +
                     EXAMPLE + "' 2>" + err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(err), "");
}

TEST_F(ProgramTest, FrameOnAVirtualDisplay) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    int display = 100 + getpid() % 400;
    std::string name = ":" + std::to_string(display);
    pid_t xvfb = fork();
    if (xvfb == 0) {
        execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 100 && !fs::exists(socket); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not start";

    std::string env = "env -u DRAVEL_TEST DISPLAY=" + name + " XDG_CONFIG_HOME=" + dir.string() + " ";
    pid_t program = fork();
    if (program == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + env + PROGRAM).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool shown = false;
    for (int i = 0; i < 100 && !shown; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = run("DISPLAY=" + name + " xwininfo -root -tree 2>/dev/null | grep -q '\"Dravel\"'") == 0;
    }
    EXPECT_TRUE(shown) << "no window titled Dravel";
    fs::path shot = fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "dravel32_frame.png";
    EXPECT_EQ(run("DISPLAY=" + name + " import -window root '" + shot.string() + "'"), 0);
    std::string png = readFile(shot);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto word = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(word(16), 800u);
    EXPECT_EQ(word(20), 600u);

    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
}

} // namespace
