// kestrova3 as a program: on a virtual display (when Xvfb and ImageMagick's
// import are installed) its main window is a real X window titled
// "Tovira Application Framework" whose screenshot is the stored picture
// of the main form, pixel for pixel (the cluster tool's panel too, shown by
// a helper program); a click on Quit ends it with status 0.
// Headless, Quit ends the application's loop with 0 too.
#include "lab/MainForm.h"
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

namespace fs = std::filesystem;

namespace {

const std::string PROGRAM = std::string(DRAVEL_BIN_DIR) + "/kestrova3";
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

// Where the Quit button's middle lies in the window, from the same form made here.
POINT quitButtonInWindow() {
    resetWindowSystem();
    TApplication app;
    TMainForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    TPoint middle = form->QuitButton->ClientToScreen(
        Point(form->QuitButton->Width() / 2, form->QuitButton->Height() / 2));
    POINT p{middle.x - form->Left(), middle.y - form->Top()};
    return p;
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

// Starts program on a virtual display, compares the screenshot of its
// window with the stored picture, then clicks Quit as the display would
// deliver the click and expects the program to end with 0.
void ShowOnAVirtualDisplay(const std::string& program, const std::string& fixture,
                           const std::string& shotName) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    POINT quit = quitButtonInWindow();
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
    EXPECT_STREQ(title, "Tovira Application Framework");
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

    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = x;
        e.xbutton.window = frame;
        e.xbutton.root = DefaultRootWindow(x);
        e.xbutton.x = quit.x;
        e.xbutton.y = quit.y;
        e.xbutton.x_root = left + quit.x;
        e.xbutton.y_root = top + quit.y;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        XSendEvent(x, frame, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int status = -1;
    for (int i = 0; i < 100; i++) {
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
    fs::remove_all(dir);
}

TEST(ProgramTest, MainWindowOnAVirtualDisplay) {
    ShowOnAVirtualDisplay(PROGRAM, "main_form.png", "kestrova3_xvfb");
}

// The cluster tool's panel under its veil, in a real X window.
TEST(ProgramTest, ClusterToolPanelOnAVirtualDisplay) {
    ShowOnAVirtualDisplay(std::string(DRAVEL_BIN_DIR) + "/../tests/cluster_panel_window", "cluster_tool.png",
                          "kestrova3_cluster_xvfb");
}

} // namespace
