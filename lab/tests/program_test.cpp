// kestrova3 as a program: on a virtual display (when Xvfb and ImageMagick's
// import are installed) its main window is a real X window titled with the
// default setup, "kestrova3.2 - Cluster Tool", whose screenshot is the
// stored picture of that window, pixel for pixel; a click on Start runs the
// real dravel32 as its child with the cluster tool's diagram, and a click
// on Quit ends the simulator and then the program with status 0 (a helper
// program shows the main form alone with the cluster tool's panel, titled
// "Tovira Application Framework"). Headless, Quit ends the application's
// loop with 0 too, and the window with the default setup equals the same
// stored picture.
#include "lab/LabProgram.h"
#include "lab/MainForm.h"
#include "lab/tests/lab_environment.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"
#include "platform/forms/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xlib.h>

#include "platform/tests/virtual_display.h"

#include <dirent.h>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::string FIXTURES = DRAVEL_FIXTURES;

// The part of the screenshot the window covers.
PixelImage cut(const PixelImage& screen, int left, int top, int width, int height) {
    PixelImage part;
    part.width = width, part.height = height;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int sx = left + x, sy = top + y;
            bool inside = sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height;
            part.pixels.push_back(inside ? screen.at(sx, sy) & 0xFFFFFF : 0);
        }
    return part;
}

// Where a control's middle lies in the window, from the same form made here.
POINT inWindow(TMainForm* form, TControl* control) {
    TPoint middle = control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
    return POINT{middle.x - form->Left(), middle.y - form->Top()};
}

// The program's window as the program opens it, with its default setup.
struct ProgramWindow {
    POINT start, quit;
    PixelImage image;
};

ProgramWindow programWindowHere() {
    resetWindowSystem();
    ProgramWindow window;
    TApplication app;
    TMainForm* form = CreateLabForms(app);
    form->Show();
    window.start = inWindow(form, form->StartSimButton);
    window.quit = inWindow(form, form->QuitButton);
    window.image = FormImage(form);
    return window;
}

// The command lines of a process's children, each with the child's pid last.
std::vector<std::vector<std::string>> childrenOf(pid_t parent) {
    std::vector<std::vector<std::string>> found;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        if (std::atoi(e->d_name) <= 0) continue;
        std::ifstream status(std::string("/proc/") + e->d_name + "/status");
        std::string line;
        bool mine = false;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0) mine = std::atoi(line.c_str() + 5) == parent;
        if (!mine) continue;
        std::ifstream cmdline(std::string("/proc/") + e->d_name + "/cmdline", std::ios::binary);
        std::vector<std::string> argv;
        std::string word;
        while (std::getline(cmdline, word, '\0'))
            argv.push_back(word);
        argv.push_back(e->d_name);
        found.push_back(argv);
    }
    if (proc) closedir(proc);
    return found;
}

// A click as the display would deliver it.
void click(Display* x, Window frame, int left, int top, POINT at) {
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = x;
        e.xbutton.window = frame;
        e.xbutton.root = DefaultRootWindow(x);
        e.xbutton.x = at.x;
        e.xbutton.y = at.y;
        e.xbutton.x_root = left + at.x;
        e.xbutton.y_root = top + at.y;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        XSendEvent(x, frame, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST(ProgramTest, TheDefaultSetupShowsTheClusterToolUnderTheVeil) {
    ProgramWindow window = programWindowHere();
    std::string actual = (fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "kestrova3_cluster_tool.png").string();
    savePng(window.image, actual);
    PixelImage stored;
    ASSERT_TRUE(readPng(FIXTURES + "/cluster_tool_window.png", &stored)) << "see " << actual;
    std::string difference;
    EXPECT_TRUE(SameImage(window.image, stored, &difference)) << difference << "; see " << actual;
    resetWindowSystem();
}

TEST(ProgramTest, QuitEndsTheLoopWithZero) {
    resetWindowSystem();
    setTestClock(1000);
    TApplication app;
    TMainForm* form = nullptr;
    app.CreateForm(form);
    auto* later = new TTimer(form);
    later->SetInterval(200);
    later->SetOnTimer([](TObject*) { ClickPath("MainForm.ControlBar.QuitButton"); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.Terminated());
    resetWindowSystem();
}

// Starts program on a virtual display, compares the title and the
// screenshot of its window with the stored picture; with start, clicks
// Start and expects the real simulator as the program's child; then clicks
// Quit and expects the program to end with 0 and no simulator to be left.
void ShowOnAVirtualDisplay(const std::string& program, const std::string& fixture,
                           const std::string& shotName, const char* caption, bool start) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    ProgramWindow here = programWindowHere();
    VirtualDisplay xvfb(500 + getpid() % 400, "1024x768x24");
    ASSERT_TRUE(xvfb.started()) << "Xvfb did not start";
    const std::string& name = xvfb.name;

    fs::path dir = fs::temp_directory_path() / (shotName + "_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Started from an argument list, so the checkout's path may hold blanks;
    // with the fixed fonts, so that the screenshot equals the stored picture.
    std::string displayVariable = "DISPLAY=" + name, settings = "XDG_CONFIG_HOME=" + dir.string();
    Child child{fork()};
    if (child.pid == 0) {
        execl("/usr/bin/env", "env", "-u", "DRAVEL_TEST", "DRAVEL_FONTS=fixed", displayVariable.c_str(),
              settings.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::unique_ptr<Display, DisplayCloser> connection = connectTo(name);
    ASSERT_TRUE(connection) << "cannot open " << name;
    Display* x = connection.get();
    Window frame = waitForShownWindow(x);
    ASSERT_NE(frame, 0u) << "no window was mapped";
    char* title = nullptr;
    ASSERT_TRUE(XFetchName(x, frame, &title) && title);
    EXPECT_STREQ(title, caption);
    XFree(title);

    int left = 0, top = 0;
    Window under;
    XTranslateCoordinates(x, frame, DefaultRootWindow(x), 0, 0, &left, &top, &under);
    PixelImage stored;
    ASSERT_TRUE(readPng(FIXTURES + "/" + fixture, &stored));
    fs::path shot = fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / (shotName + ".png");
    std::string difference = "no screenshot";
    bool same = false;
    for (int i = 0; i < 50 && !same; i++) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(std::system(("DISPLAY=" + name + " import -window root '" + shot.string() + "'").c_str()),
                  0);
        PixelImage screen;
        ASSERT_TRUE(readPng(shot.string(), &screen)) << shot;
        same = SameImage(cut(screen, left, top, stored.width, stored.height), stored, &difference);
    }
    EXPECT_TRUE(same) << difference << " in " << shot;

    int simulatorPid = 0;
    if (start) {
        // The real simulator runs as the program's child, hidden, with the
        // diagram as one argument.
        click(x, frame, left, top, here.start);
        std::string folder = program.substr(0, program.size() - std::string("kestrova3").size());
        std::vector<std::string> simulator;
        for (int i = 0; i < 200 && simulator.empty(); i++) {
            for (const std::vector<std::string>& argv : childrenOf(child.pid))
                if (!argv.empty() && argv[0].find("dravel32") != std::string::npos) simulator = argv;
            if (simulator.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(simulator.size(), 6u) << "no simulator was started";
        EXPECT_EQ(std::vector<std::string>(simulator.begin(), simulator.begin() + 5),
                  (std::vector<std::string>{folder + "dravel32", "-nb", "-i", "-r",
                                            folder + "models/clustertool.dxm"}));
        simulatorPid = std::atoi(simulator[5].c_str());
        // The start waits for the simulator's DDE service before Quit is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    click(x, frame, left, top, here.quit);
    int status = -1;
    for (int i = 0; i < 400; i++) {
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(child.pid, 0) << "the program did not end after Quit";
    if (child.pid == 0) {
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    if (simulatorPid) {
        EXPECT_NE(kill(simulatorPid, 0), 0) << "the simulator " << simulatorPid << " is still there";
        if (kill(simulatorPid, 0) == 0) kill(simulatorPid, SIGKILL);
    }
    fs::remove_all(dir);
}

TEST(ProgramTest, MainWindowOnAVirtualDisplay) {
    ShowOnAVirtualDisplay(labtest::copyBuiltProgramFolder("xvfb_program", true), "cluster_tool_window.png",
                          "kestrova3_xvfb", "kestrova3.2 - Cluster Tool", true);
}

// The cluster tool's panel under its veil, in a real X window.
TEST(ProgramTest, ClusterToolPanelOnAVirtualDisplay) {
    ShowOnAVirtualDisplay(std::string(DRAVEL_BIN_DIR) + "/../tests/cluster_panel_window", "cluster_tool.png",
                          "kestrova3_cluster_xvfb", "Tovira Application Framework", false);
}

} // namespace
