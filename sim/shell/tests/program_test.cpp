// The program itself: dravel32 run headless on the bundled example, and,
// when Xvfb and ImageMagick's import are installed, started on a virtual
// display, where its frame is a real X window titled "Dravel" whose
// screenshot shows the menu bar's texts.
#include <gtest/gtest.h>

#include "platform/gdi_test.h"
#include "platform/tests/virtual_display.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// A text as one word of a shell command line.
std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The program as the shell commands below name it: the checkout's path may
// hold blanks.
const std::string PROGRAM = shellWord(std::string(DRAVEL_BIN_DIR) + "/dravel32");
const std::string EXAMPLE =
    fs::weakly_canonical(fs::path(DRAVEL_SOURCE_DIR) / "examples/oscillator.dxm").string();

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

// The X window's WM_NAME and _NET_WM_NAME.
struct XTitle {
    std::string name;
    std::string netName;
};

XTitle titleOf(Display* display, Window window) {
    XTitle title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title.name = name;
        XFree(name);
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.netName.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// Pixels of the band with every channel below the threshold: text on the
// menu bar's light face.
int darkPixels(const PixelImage& image, const RECT& band) {
    int dark = 0;
    for (int y = std::max(0, int(band.top)); y < std::min(image.height, int(band.bottom)); y++)
        for (int x = std::max(0, int(band.left)); x < std::min(image.width, int(band.right)); x++) {
            uint32_t p = image.at(x, y);
            if (((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50) dark++;
        }
    return dark;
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

// A block error that abandons the run still ends a -re run: the box is
// shown on standard error and the program leaves instead of waiting.
TEST_F(ProgramTest, ARunAbandonedByABlockErrorStillExits) {
    fs::path diagram = dir / "divide.dxm";
    std::ofstream(diagram) << "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPE=1\nPP=0.01\n"
                              "N.1=\"const\"(0)@100x40\nN.2=\"1/X\"@200x40\nN.3=\"display\"@300x40\n"
                              "I.2.i1=1.o1\nI.3.i1=2.o1\n";
    std::string err = (dir / "stderr").string();
    int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " + PROGRAM + " -re '" +
                     diagram.string() + "' 2>" + err);
    EXPECT_EQ(status, 0);
    EXPECT_NE(readFile(err).find("Dravel: Divide by zero\n"), std::string::npos) << readFile(err);
}

// Reading the named diagram abandoned by a box (a block's library is
// missing) ends a -re run too, without asking to save what was partly read,
// and says it failed.
TEST_F(ProgramTest, AnAbandonedReadStillExits) {
    fs::path diagram = dir / "missing.dxm";
    std::ofstream(diagram) << "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPE=1\n"
                              "N.1=\"userFunction\"@100x20#1,1\nn=\"nosuchlib.Fn\"\n";
    std::string err = (dir / "stderr").string();
    int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " + PROGRAM + " -re '" +
                     diagram.string() + "' 2>" + err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(err), "Dravel:  error 126 in 'LoadLibrary(nosuchlib.dll)'\n");
}

// A locked diagram under -re asks for its password; headless nobody types
// one, so the prompt ends as cancelled, the open is reported and the program
// leaves without hanging on the prompt and without showing the password,
// with a status that says the diagram did not load.
TEST_F(ProgramTest, ALockedDiagramWithNobodyToTypeItsPasswordStillExits) {
    fs::path diagram = dir / "locked.dxm";
    std::ofstream(diagram) << "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPE=1\nPw=\"Kq3x\"\nPl=1\n"
                              "N.1=\"gain\"(2)@100x40\n";
    std::string err = (dir / "stderr").string();
    int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " + PROGRAM + " -re '" +
                     diagram.string() + "' 2>" + err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(err), "dialog: Password\nDravel: Can't open " + diagram.string() + "\n");
}

// Once the settings hold every key a run writes, another run changes none
// of them and so never rewrites the file (the frame's first layout is no
// restore by the user).
TEST_F(ProgramTest, ARunWithSettledSettingsLeavesTheFileAlone) {
    std::string command = "env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " + PROGRAM +
                          " -re '" + EXAMPLE + "' 2>/dev/null";
    ASSERT_EQ(run(command), 0);
    struct stat before {
    }, after{};
    ASSERT_EQ(stat((dir / "dravel/dravel.ini").c_str(), &before), 0);
    ASSERT_EQ(run(command), 0);
    ASSERT_EQ(stat((dir / "dravel/dravel.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Every failure a -re run meets ends it with status 1 and its message, so a
// script can tell; a run that went well ends with 0 (RunAndExitHeadless).
TEST_F(ProgramTest, FailedLoadExportOrSaveEndsARunWithStatusOne) {
    const std::string header = "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPE=1\nPP=0.01\n";
    fs::create_directories(dir / "folder.dxm");
    std::ofstream(dir / "many.dxm") << header << "Pc=500001\nN.1=\"gain\"(2)@100x40\n";
    std::ofstream(dir / "export.dxm")
        << header << "N.1=\"const\"(1)@100x40\nN.2=\"export\"@200x40#1,0\n"
        << "n=\"" << (dir / "no/such/out.dat").string() << "\"\ndc=101\nI.2.i1=1.o1\n";
    // A diagram that resumes from its checkpoint is saved at the end of the
    // run; the file-size limit makes that save fail, leaving the old file.
    std::string checkpoint = header + "PS=0,0\nN.1=\"const\"(1)@100x40\n";
    for (int i = 0; i < 40; i++)
        checkpoint +=
            "N." + std::to_string(i + 2) + "=\"gain\"(2)@100x" + std::to_string(100 + 40 * i) + "\n";
    std::ofstream(dir / "saved.dxm") << checkpoint;
    struct Case {
        std::string file;    // the diagram named
        std::string prefix;  // before the program, in the shell
        std::string message; // a line standard error holds
    };
    const Case cases[] = {
        {(dir / "absent.dxm").string(), "", "Dravel: Can't open " + (dir / "absent.dxm").string() + "\n"},
        {(dir / "folder.dxm").string(), "", "Dravel: Can't open " + (dir / "folder.dxm").string() + "\n"},
        {(dir / "many.dxm").string(), "",
         " block count exceeded.\nDravel: Can't open " + (dir / "many.dxm").string() + "\n"},
        {(dir / "export.dxm").string(), "",
         "Dravel: Cannot open `" + (dir / "no/such/out.dat").string() + "'. Try again?\n"},
        {(dir / "saved.dxm").string(), "trap '' XFSZ; ulimit -f 1; ",
         "Dravel: Error writing file " + (dir / "saved.dxm").string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string err = (dir / "stderr").string();
        int status = run("(" + c.prefix + "env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " +
                         PROGRAM + " -re '" + c.file + "' 2>" + err + ")");
        EXPECT_EQ(status, 1);
        EXPECT_NE(readFile(err).find(c.message), std::string::npos) << readFile(err);
    }
    EXPECT_EQ(readFile(dir / "saved.dxm"), checkpoint);
}

// Two diagrams named: the second is read into a new diagram, so nothing of
// the first one's settings reaches it. Auto Restart of the first does not
// restart the second for ever, and the first one's checkpoint, title and
// comment are not saved into the second at the end of the run.
TEST_F(ProgramTest, SettingsOfTheFirstDiagramDoNotReachTheSecond) {
    const std::string header = "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPE=1\nPP=0.1\n";
    std::ofstream(dir / "first.dxm") << header << "PS=0,0.5\nPA=1\nPOt=\"First\"\nPOc=\"Of the first\"\n"
                                     << "N.1=\"const\"(1)@100x40\n";
    const std::string second = header + "N.1=\"const\"(2)@100x40\nN.2=\"gain\"(3)@200x40\nI.2.i1=1.o1\n";
    std::ofstream(dir / "second.dxm") << second;
    std::string err = (dir / "stderr").string();
    int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 20 " + PROGRAM + " -re '" +
                     (dir / "first.dxm").string() + "' '" + (dir / "second.dxm").string() + "' 2>" + err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(err), "");
    EXPECT_EQ(readFile(dir / "second.dxm"), second);
}

// A diagram whose unknown x starts at 0.5, with the cost (x - 3)^2 and an
// export block that writes x at every step of each run to out.
std::string bowlDiagram(const std::string& method, const fs::path& out) {
    return "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPS=0\nPE=0.1\nPP=0.1\nPo=1e-08,100," + method +
           ",0\nN.1=\"const\"(0.5)@10x20\nN.2=\"parameterUnknown\"(0,1e+30,-1e+30)@60x20\n"
           "N.3=\"const\"(-3)@10x80\nN.4=\"summingJunction\"@110x20\nN.5=\"*\"@160x20\n"
           "N.6=\"cost\"@210x20\nN.7=\"export\"@110x140#1,0\nn=\"" +
           out.string() +
           "\"\nI.2.i1=1.o1\nI.4.i1=2.o1\nI.4.i2=3.o1\nI.5.i1=4.o1\nI.5.i2=4.o1\nI.6.i1=5.o1\n"
           "I.7.i1=2.o1\n";
}

// The last value an export file holds.
double lastExported(const fs::path& file) {
    std::istringstream lines(readFile(file));
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty() && line[0] != '#' && line != "\r") last = line;
    return last.empty() ? NAN : std::stod(last);
}

// -o -re optimizes without anybody there and leaves: each method's last run
// was made with x at the optimum, or a gradient step of a thousandth beside
// it. The optimum went into the const that starts x, so the diagram has
// changed: the save prompt, shown on standard error, takes its default and
// the file holds the optimum.
TEST_F(ProgramTest, OptimizesHeadlessAndExits) {
    for (const char* method : {"664", "665", "666", "667"}) {
        SCOPED_TRACE(method);
        fs::path out = dir / (std::string(method) + ".dat");
        std::ofstream(dir / "bowl.dxm") << bowlDiagram(method, out);
        std::string err = (dir / "stderr").string();
        int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " + PROGRAM +
                         " -o -re '" + (dir / "bowl.dxm").string() + "' 2>" + err);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readFile(err), "Dravel: Save changes to " + (dir / "bowl.dxm").string() + "?\n");
        EXPECT_NEAR(lastExported(out), 3.0, 3.001e-3);
        std::string saved = readFile(dir / "bowl.dxm");
        size_t at = saved.find("N.1=\"const\"(");
        ASSERT_NE(at, std::string::npos) << saved;
        EXPECT_NEAR(std::stod(saved.substr(at + 12)), 3.0, 1e-4);
    }
}

// -re without -o runs a diagram saved with Perform Optimization on once,
// as any -re run, and leaves: no search, no save, the file as it was.
TEST_F(ProgramTest, RunAndExitWithoutOptimizeMakesTheFirstRunOnly) {
    fs::path out = dir / "once.dat";
    std::string text = bowlDiagram("664", out);
    text.replace(text.find(",664,0\n"), 7, ",664,1\n");
    std::ofstream(dir / "bowl.dxm") << text;
    std::string err = (dir / "stderr").string();
    int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " + PROGRAM + " -re '" +
                     (dir / "bowl.dxm").string() + "' 2>" + err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(err), "");
    EXPECT_EQ(lastExported(out), 0.5);
    EXPECT_EQ(readFile(dir / "bowl.dxm"), text);
}

// The external method with dopt32 missing, not a library, or without its
// Optimize entry: the library's message, no run made, and a failure status.
// The program is copied into a directory of its own, whose dopt32 the test
// chooses.
TEST_F(ProgramTest, AMissingOrBrokenOptimizerLibraryRunsNothing) {
    fs::create_directories(dir / "prog");
    fs::copy_file(fs::path(DRAVEL_BIN_DIR) / "dravel32", dir / "prog/dravel32");
    fs::permissions(dir / "prog/dravel32", fs::perms::owner_all);
    fs::path out = dir / "out.dat";
    std::ofstream(dir / "bowl.dxm") << bowlDiagram("667", out);
    struct Case {
        const char* what;
        std::string
            library; // the text of prog/libdopt32.so; "" for none, "*" the stand-in of another library
        std::string message;
    };
    const Case cases[] = {
        {"missing", "", "Dravel:  error 126 in 'LoadLibrary(dopt32.dll)'\n"},
        {"no library", "not a shared library", "Dravel:  error 193 in 'LoadLibrary(dopt32.dll)'\n"},
        {"no Optimize", "*", "Dravel: Can't find function optimize in dopt32.dll\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "prog/libdopt32.so");
        fs::remove(out);
        if (c.library == "*")
            fs::copy_file(fs::path(DRAVEL_BIN_DIR) / "libDxmRT32.so", dir / "prog/libdopt32.so");
        else if (!c.library.empty())
            std::ofstream(dir / "prog/libdopt32.so") << c.library;
        std::string err = (dir / "stderr").string();
        int status = run("env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() + " timeout 60 " +
                         shellWord((dir / "prog/dravel32").string()) + " -o -re '" +
                         (dir / "bowl.dxm").string() + "' 2>" + err);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(readFile(err), c.message);
        EXPECT_FALSE(fs::exists(out));
    }
}

// A diagram named by a path relative to the current directory finds the
// user library beside it, and its blocks run with the run count of a Go:
// the error-code block, copied beside the diagram, stores "$runCount" where
// this process, holding the same library loaded, reads it back.
TEST_F(ProgramTest, UserBlockBesideARelativeDiagramRunsWithRunCountOne) {
    fs::create_directories(dir / "lab");
    fs::copy_file(std::string(DRAVEL_BIN_DIR) + "/libQORError.so", dir / "lab" / "besideerr.so");
    std::ofstream(dir / "lab" / "count.dxm")
        << "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPE=1\nPP=0.5\n"
           "N.1=\"variable\"@10x20#0,1\nn=\"$runCount\"\n"
           "N.2=\"userFunction\"@100x20#1,0\nn=\"besideerr.ErrorMessage\"\n"
           "I.2.i1=1.o1\n";
    std::string tag = "program-test-" + std::to_string(getpid());
    setenv("DRAVEL_QORERROR_TAG", tag.c_str(), 1);
    void* library = dlopen((std::string(DRAVEL_BIN_DIR) + "/libQORError.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    auto errorCode = reinterpret_cast<int (*)(double*)>(dlsym(library, "GetDravelErrorCode"));
    ASSERT_NE(errorCode, nullptr);
    std::string err = (dir / "stderr").string();
    int status = run("cd '" + dir.string() + "' && env -u DISPLAY XDG_CONFIG_HOME=" + dir.string() +
                     " timeout 60 " + PROGRAM + " -re lab/count.dxm 2>" + err);
    double stored = -1.0;
    EXPECT_EQ(errorCode(&stored), 1);
    dlclose(library);
    unsetenv("DRAVEL_QORERROR_TAG");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(err), "");
    EXPECT_EQ(stored, 1.0);
}

// A display that is named but does not open is said on standard error in
// one line; the run goes on without it and ends as a headless one does.
TEST_F(ProgramTest, ADisplayThatDoesNotOpenIsSaidAndTheRunGoesOn) {
    int display = 600 + getpid() % 300;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)))
        display++;
    std::string err = (dir / "stderr").string();
    int status =
        run("env -u DRAVEL_TEST DISPLAY=:" + std::to_string(display) + " XDG_CONFIG_HOME=" + dir.string() +
            " timeout 60 " + PROGRAM + " -re '" + EXAMPLE + "' 2>" + err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(err),
              "Can't open display \":" + std::to_string(display) + "\"; running without a display\n");
}

TEST_F(ProgramTest, FrameOnAVirtualDisplay) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    VirtualDisplay xvfb(100 + getpid() % 400, "800x600x24");
    ASSERT_TRUE(xvfb.started()) << "Xvfb did not start";
    const std::string& name = xvfb.name;

    std::string env =
        "env -u DRAVEL_TEST DRAVEL_FONTS=fixed DISPLAY=" + name + " XDG_CONFIG_HOME=" + dir.string() + " ";
    Child program{fork()};
    if (program.pid == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + env + PROGRAM).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::unique_ptr<Display, DisplayCloser> connection = connectTo(name);
    ASSERT_TRUE(connection) << "cannot open " << name;
    Display* x = connection.get();
    Window frame = waitForShownWindow(x);
    ASSERT_NE(frame, 0u) << "no window was mapped";
    XTitle title = titleOf(x, frame);
    EXPECT_EQ(title.name, "Dravel");
    EXPECT_EQ(title.netName, "Dravel");

    // The menu bar lies below the 4-pixel frame and the 19-pixel caption,
    // 19 pixels high; the frame may hang off the screen's edges.
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(x, frame, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    XWindowAttributes a;
    XGetWindowAttributes(x, frame, &a);
    RECT menuBar{left + 4, top + 4 + 19, left + a.width - 4, top + 4 + 19 + 19};

    fs::path shot = fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "dravel32_frame.png";
    PixelImage image;
    int dark = 0;
    for (int i = 0; i < 50 && dark < 40; i++) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(run("DISPLAY=" + name + " import -window root '" + shot.string() + "'"), 0);
        ASSERT_TRUE(readPng(shot.string(), &image)) << shot;
        dark = darkPixels(image, menuBar);
    }
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 600);
    EXPECT_GE(dark, 40) << "the menu bar shows no text in " << shot;
}

// Pixels of exactly one colour within a band.
int pixelsOf(const PixelImage& image, const RECT& band, uint32_t colour) {
    int count = 0;
    for (int y = std::max(0, int(band.top)); y < std::min(image.height, int(band.bottom)); y++)
        for (int x = std::max(0, int(band.left)); x < std::min(image.width, int(band.right)); x++)
            count += image.at(x, y) == colour;
    return count;
}

// A diagram opened on a virtual display is a real X window whose canvas
// shows the blocks: their red face texts and the blue wire between them.
TEST_F(ProgramTest, ADiagramOnAVirtualDisplayShowsItsBlocks) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    VirtualDisplay xvfb(100 + (getpid() + 7) % 400, "800x600x24");
    ASSERT_TRUE(xvfb.started()) << "Xvfb did not start";
    const fs::path diagram = dir / "wired.dxm";
    std::ofstream(diagram) << "PV=2.000\nPD=1024x768\nN.1=\"gain\"(2)@40x40\nN.2=\"gain\"(3)@240x40\n"
                              "I.2.i1=1.o1\n";
    std::string env = "env -u DRAVEL_TEST DRAVEL_FONTS=fixed DISPLAY=" + xvfb.name +
                      " XDG_CONFIG_HOME=" + dir.string() + " ";
    Child program{fork()};
    if (program.pid == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + env + PROGRAM + " " + shellWord(diagram.string())).c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::unique_ptr<Display, DisplayCloser> connection = connectTo(xvfb.name);
    ASSERT_TRUE(connection) << "cannot open " << xvfb.name;
    Window frame = waitForShownWindow(connection.get());
    ASSERT_NE(frame, 0u) << "no window was mapped";
    const RECT screen{0, 0, 800, 600};
    fs::path shot = fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "dravel32_diagram.png";
    PixelImage image;
    int red = 0, blue = 0;
    for (int i = 0; i < 50 && (red < 20 || blue < 100); i++) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(run("DISPLAY=" + xvfb.name + " import -window root '" + shot.string() + "'"), 0);
        ASSERT_TRUE(readPng(shot.string(), &image)) << shot;
        red = pixelsOf(image, screen, 0xFF0000);
        blue = pixelsOf(image, screen, 0x0000FF);
    }
    EXPECT_GE(red, 20) << "no face text in " << shot;
    EXPECT_GE(blue, 100) << "no wire in " << shot;
}

} // namespace
