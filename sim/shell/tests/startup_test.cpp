// Start-up, the command line, the frame window and the dispatcher, headless.
// Each test gets its own settings directory, an empty window system and
// message-box log, and the start-up flags, placement and pick state at zero.
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_test.h"
#include "sim/engine/run_state.h"
#include "sim/model/block_types.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/node_windows.h"
#include "sim/model/settings.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/app_init.h"
#include "sim/shell/commands.h"
#include "sim/shell/file_commands.h"
#include "sim/shell/frame.h"
#include "sim/shell/preferences.h"
#include "sim/shell/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The bundled example of the tree.
const std::string EXAMPLE =
    fs::weakly_canonical(fs::path(DRAVEL_SOURCE_DIR) / "examples/oscillator.dxm").string();

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dravel_shell_" + std::to_string(getpid()) + "_" + std::to_string(++n));
        fs::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        resetWindowSystem();
        clearMessageBoxLog();
        startupFlags = 0;
        optimizeOnGo = 0;
        runOptionGiven = false;
        setDiagramName(nullptr);
        diagramChanged = false;
        viewMode = 0;
        placementMode = 0;
        placedNode = nullptr;
        pickAction = nullptr;
        frameWindow = clientWindow = nullptr;
        initSimSettings();
    }
    void TearDown() override {
        resetWindowSystem();
        releaseTestClock();
        fs::remove_all(dir);
    }
    void writeSettings(const std::string& lines) {
        fs::create_directories(dir / "dravel");
        std::ofstream(dir / "dravel" / "dravel.ini") << "[Dravel]\n" << lines;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxEntry& e : messageBoxLog())
            texts.push_back(e.text);
        return texts;
    }
    void parse(std::string text, int pass) {
        std::vector<char> line(text.begin(), text.end());
        line.push_back('\0');
        parseCommandLine(line.data(), pass);
        EXPECT_EQ(std::string(line.data()), text) << "the text is restored";
    }
    fs::path dir;
    static inline int n = 0;
};

struct OptionCase {
    const char* text;
    uint8_t flags;
    int method; // 0: unchanged
    uint8_t optimize;
};

TEST_F(ShellTest, OptionsSetTheirFlags) {
    const OptionCase cases[] = {
        {"-i", 0x03, 0, 0},  {"-nb", 0x01, 0, 0},       {"-ne", 0x08, 0, 0},   {"-o", 0x20, 0, 1},
        {"-r", 0x04, 0, 0},  {"-re", 0x1C, 0, 0},       {"-I3", 0x00, 173, 0}, {"-I0", 0x00, 0, 0},
        {"-nq", 0x00, 0, 0}, {" \t-r -ne", 0x0C, 0, 0},
    };
    for (const OptionCase& c : cases) {
        startupFlags = 0;
        optimizeOnGo = 0;
        initSimSettings();
        int16_t before = simSettings.integrationMethod;
        parse(c.text, 1);
        EXPECT_EQ(startupFlags, c.flags) << c.text;
        EXPECT_EQ(simSettings.integrationMethod, c.method ? c.method : before) << c.text;
        EXPECT_EQ(optimizeOnGo, c.optimize) << c.text;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(ShellTest, UnknownOptionIsReportedWithTheRestOfTheText) {
    parse("-x -r", 1);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Unknown option -x -r"});
    EXPECT_EQ(messageBoxLog()[0].caption, "Dravel");
    EXPECT_EQ(startupFlags, STARTUP_RUN);
}

TEST_F(ShellTest, RunFollowedByALetterTreatsItAsAFile) {
    parse("-rx", 0);
    EXPECT_EQ(startupFlags, STARTUP_RUN);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't open x.dxm"});
}

// A file that fails after its header (here: locked, with no password to
// give) leaves nothing of what was read; with Auto Restart read from it, a
// -re run would otherwise restart the empty diagram for ever.
TEST_F(ShellTest, AFileThatFailsToReadLeavesTheDefaultSettings) {
    fs::path file = dir / "locked.dxm";
    std::ofstream(file) << "PV=2.000\nPS=0\nPE=10\nPA=3\nPl=1\nN.1=\"gain\"(2)@100x40\n";
    initSimSettings();
    SimSettings defaults = simSettings;
    EXPECT_FALSE(openDiagramFile(file.c_str()));
    EXPECT_EQ(simSettings.autoRestart, defaults.autoRestart);
    EXPECT_EQ(simSettings.rangeEnd, defaults.rangeEnd);
    EXPECT_STREQ(getDiagramName(), "Diagram1");
    EXPECT_FALSE(diagramChanged);
    EXPECT_EQ(boxTexts().back(), "Can't open " + file.string());
}

TEST_F(ShellTest, FileArgumentsFromAnArgumentVectorStayWhole) {
    std::string longName(200, 'n');
    std::vector<std::string> args = {"dravel32",
                                     "-nb",
                                     "/tmp/a dir.v2/my plant.dxm",
                                     "b.c",
                                     "/tmp/say\"hi\".dxm",
                                     "/tmp/" + longName + ".dxm"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    std::string text = buildCommandLine(int(argv.size()), argv.data());
    parse(text, 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Can't open /tmp/a dir.v2/my plant.dxm", "Can't open b.c",
                                                    "Can't open /tmp/say\"hi\".dxm",
                                                    "Can't open /tmp/" + longName + ".dxm"}));
    EXPECT_STREQ(recentFilePath(0), ("/tmp/" + longName + ".dxm").c_str());
    EXPECT_STREQ(recentFilePath(3), "/tmp/a dir.v2/my plant.dxm");
}

// A name that starts with a quote is given as the same file below "./", so
// it neither opens another name nor swallows the options behind it; one
// holding a quote and a blank cannot be carried and is reported, not split
// into the names of other files.
TEST_F(ShellTest, NamesWithQuotesOpenThemselvesOrNothing) {
    std::vector<std::string> args = {"dravel32", "\"lead.dxm", "-I3", "say \"hi\".dxm", "next.dxm"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    std::string text = buildCommandLine(int(argv.size()), argv.data());
    EXPECT_EQ(text, "./\"lead.dxm -I3 \"next.dxm\"");
    parse(text, 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Can't open say \"hi\".dxm", "Can't open ./\"lead.dxm",
                                                    "Can't open next.dxm"}));
    EXPECT_EQ(simSettings.integrationMethod, INTEG_RK4);
}

// The recent-file entry of a file argument is its full path: one relative
// to the current directory, one in a directory below it, one in the root.
TEST_F(ShellTest, RecentEntriesOfFileArgumentsAreFullPaths) {
    std::string cwd = fs::current_path().string();
    parse("\"/top.dxm\" \"sub/../sub/inner.dxm\" \"here.dxm\"", 0);
    EXPECT_STREQ(recentFilePath(0), (cwd + "/here.dxm").c_str());
    EXPECT_STREQ(recentFilePath(1), (cwd + "/sub/inner.dxm").c_str());
    EXPECT_STREQ(recentFilePath(2), "/top.dxm");
}

// A name differing from the file's in case and separators opens it, as the
// reader itself would.
TEST_F(ShellTest, ANameInAnotherCaseOpensTheFile) {
    fs::path example(EXAMPLE);
    std::string name = example.parent_path().string() + "\\OSCILLATOR.DXM";
    parse("\"" + name + "\"", 0);
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts()[0];
    EXPECT_STREQ(getDiagramName(), name.c_str());
    EXPECT_GT(getCurrentNodeCount(), 0);
}

TEST_F(ShellTest, FrontEndLineOpensTheWholeLastPath) {
    parse(" -nb -i -r /tmp/no such dir/plant.DXM", 0);
    EXPECT_EQ(startupFlags, STARTUP_RESERVED | STARTUP_MINIMIZED | STARTUP_RUN);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't open /tmp/no such dir/plant.DXM"});
    // A '.' of a directory starts no extension; a name ending in ".dxm" and a
    // blank still ends there.
    struct Case {
        const char* line;
        std::vector<std::string> boxes;
    } cases[] = {
        {"-r /tmp/no.such dir/my plant.dxm", {"Can't open /tmp/no.such dir/my plant.dxm"}},
        {"/tmp/v1.2/a b.dxm", {"Can't open /tmp/v1.2/a b.dxm"}},
        {"/p.q/a.dxm /r/b.dxm", {"Can't open /p.q/a.dxm", "Can't open /r/b.dxm"}},
        {"a.txt b.dxm", {"Can't open a.txt", "Can't open b.dxm"}},
    };
    for (const Case& c : cases) {
        clearMessageBoxLog();
        parse(c.line, 0);
        EXPECT_EQ(boxTexts(), c.boxes) << c.line;
    }
}

// The example is copied below a directory named with a '.', as a checkout
// below "tmp.Cgnx" is: the name given without its extension still gets
// ".dxm", and the copy's path holds no blank that would split the line.
TEST_F(ShellTest, TwoNamesOpenInTurnAndTheMethodOverridesBoth) {
    fs::path copy = dir / "check.out" / "oscillator.dxm";
    fs::create_directories(copy.parent_path());
    fs::copy_file(EXAMPLE, copy);
    std::string text = copy.string() + " " + (dir / "check.out" / "oscillator").string() + " -I3";
    parse(text, 0);
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts()[0];
    EXPECT_EQ(simSettings.integrationMethod, INTEG_RK4);
    EXPECT_EQ(simSettingsTemplate.integrationMethod, INTEG_RK4);
    EXPECT_EQ(fs::path(recentFilePath(0)), copy);
    EXPECT_EQ(fs::path(getDiagramName()), copy);
}

// The connection types and the version of a file read go with it: a new
// diagram keeps neither, and saves no connection type.
TEST_F(ShellTest, NewForgetsTheConnectionTypesAndVersionOfTheLastFile) {
    fs::path file = dir / "typed.dxm";
    std::ofstream(file) << "PV=1.000\nPxi=2\nPx=\"bus\",255,0\nN.1=\"abs\"@100x40\n";
    ASSERT_TRUE(openDiagramFile(file.c_str()));
    ASSERT_EQ(findConnectionType("bus"), 1);
    EXPECT_FLOAT_EQ(diagramTypeVersion, 1.0f);
    ASSERT_EQ(newDiagram(), 1);
    EXPECT_EQ(findConnectionType("bus"), -1);
    EXPECT_FLOAT_EQ(diagramTypeVersion, NEW_DIAGRAM_TYPE_VERSION);
    fs::path saved = dir / "new.dxm";
    ASSERT_TRUE(saveDiagramFile(saved.c_str()));
    std::ifstream in(saved);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Px"), std::string::npos);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(ShellTest, PlacementOffTheDesktopComesBack) {
    writeSettings("maximized=0\nwinX=1010\nwinY=10\nwinW=300\nwinH=200\n");
    readFramePlacement();
    EXPECT_EQ(framePlacement.maximized, 0);
    EXPECT_EQ(framePlacement.x, 0);
    EXPECT_EQ(framePlacement.width, 1024 * 2 / 3);
    EXPECT_EQ(framePlacement.y, 10);
    EXPECT_EQ(framePlacement.height, 200);
}

TEST_F(ShellTest, PlacementNumbersAreHeldInRange) {
    writeSettings("maximized=0\nwinX=-2147483647\nwinY=2147483646\nwinW=2147483647\nwinH=-5\n");
    readFramePlacement();
    EXPECT_EQ(framePlacement.x, -65535);
    EXPECT_EQ(framePlacement.width, 65535);
    EXPECT_EQ(framePlacement.y, 0); // held at 65535, then off the desktop
    EXPECT_EQ(framePlacement.height, 768 * 2 / 3);
    writeSettings("maximized=0\nwinX=100\nwinY=50\nwinW=2147483647\nwinH=2147483647\n");
    readFramePlacement();
    EXPECT_EQ(framePlacement.x, 100);
    EXPECT_EQ(framePlacement.width, 65535);
    EXPECT_EQ(framePlacement.height, 65535);
}

TEST_F(ShellTest, FrameOpensAtThePlacementAndKeepsIt) {
    writeSettings("maximized=0\nwinX=40\nwinY=30\nwinW=500\nwinH=400\n");
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    ASSERT_TRUE(frameWindow);
    char title[64];
    GetWindowText(frameWindow, title, sizeof title);
    EXPECT_STREQ(title, "Dravel");
    RECT r;
    GetWindowRect(frameWindow, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_TRUE(IsWindowVisible(frameWindow));
    char text[32];
    GetMenuString(GetMenu(frameWindow), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&File");

    MoveWindow(frameWindow, 60, 70, 520, 410, TRUE);
    setSimRunning(true);
    SendMessage(frameWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frameWindow)) << "a close during a run is refused";
    EXPECT_EQ(SendMessage(frameWindow, WM_QUERYENDSESSION, 0, 0), 0);
    setSimRunning(false);
    SendMessage(frameWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(frameWindow);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    int32_t x = 0, y = 0, w = 0, h = 0;
    readSettingInt("winX", &x);
    readSettingInt("winY", &y);
    readSettingInt("winW", &w);
    readSettingInt("winH", &h);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(w, 520);
    EXPECT_EQ(h, 410);
    shutDown();
}

// A restored frame wider than the screen comes back to the left edge, ten
// pixels narrower than the screen; one taller than it to the top edge.
TEST_F(ShellTest, AnOversizeRestoredFrameIsPulledOntoTheScreen) {
    writeSettings("maximized=0\nwinX=40\nwinY=30\nwinW=500\nwinH=400\n");
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    MoveWindow(frameWindow, 5, 20, 1100, 300, TRUE);
    RECT r;
    GetWindowRect(frameWindow, &r);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({0, 0, 1014, 320}));
    MoveWindow(frameWindow, 30, 8, 200, 800, TRUE);
    GetWindowRect(frameWindow, &r);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({0, 0, 230, 758}));
    int32_t x = -1, y = -1, w = -1, h = -1, maximized = -1;
    readSettingInt("winX", &x);
    readSettingInt("winY", &y);
    readSettingInt("winW", &w);
    readSettingInt("winH", &h);
    readSettingInt("maximized", &maximized);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h, maximized}), std::vector<int32_t>({0, 0, 230, 758, 0}));
    DestroyWindow(frameWindow);
    shutDown();
}

TEST_F(ShellTest, WithoutSettingsTheFrameOpensMaximized) {
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    EXPECT_TRUE(IsZoomed(frameWindow));
    int32_t maximized = 0;
    readSettingInt("maximized", &maximized);
    EXPECT_EQ(maximized, 1);
    DestroyWindow(frameWindow);
    shutDown();
}

// Every id of the fixed range and 2001 is swept: exactly the ids without a
// row fall through to the add-on, the filters and then the report (Exit,
// which closes the frame, has its own test).
TEST_F(ShellTest, OnlyIdsWithoutARowAreReported) {
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    std::vector<std::string> expected;
    auto unhandled = [](int id) {
        for (auto [first, last] :
             {std::pair{59, 79}, {88, 95},   {99, 99},   {108, 108}, {112, 112}, {121, 121},  {128, 149},
              {156, 199},        {206, 206}, {209, 209}, {211, 211}, {214, 217}, {226, 229},  {231, 231},
              {235, 235},        {239, 246}, {249, 250}, {253, 253}, {256, 261}, {2002, 2002}})
            if (id >= first && id <= last) return true;
        return false;
    };
    std::vector<int> ids;
    for (int id = 50; id <= 262; id++)
        if ((id < 80 || id > 87) && id != CMD_EXIT) ids.push_back(id);
    ids.insert(ids.end(), {2001, 2002});
    for (int id : ids) {
        SendMessage(frameWindow, WM_COMMAND, WPARAM(id), 0);
        if (unhandled(id)) expected.push_back("Command (" + std::to_string(id) + ") not implemented");
        ReleaseCapture();
    }
    std::vector<std::string> reported;
    for (const std::string& text : boxTexts())
        if (text.rfind("Command (", 0) == 0) reported.push_back(text);
    EXPECT_EQ(reported, expected);
    DestroyWindow(frameWindow);
    shutDown();
}

// Printer and system configuration belongs to the desktop: the command says
// so and starts nothing, even with a "control.exe" on the search path.
TEST_F(ShellTest, SystemConfigurationSaysItIsNotAvailableAndStartsNothing) {
    fs::path program = dir / "control.exe";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << (dir / "started").string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    clearMessageBoxLog();
    SendMessage(frameWindow, WM_COMMAND, CMD_SYSTEM_CONFIG, 0);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Printer and system configuration is not available here"});
    usleep(200000);
    EXPECT_FALSE(fs::exists(dir / "started"));
    DestroyWindow(frameWindow);
    shutDown();
}

// Without saved view options every one but data types is on; saved data
// types start off.
TEST_F(ShellTest, ViewOptionsStartFromTheSettings) {
    struct Case {
        const char* settings;
        int viewMode;
    };
    const Case cases[] = {{"", 31}, {"viewMode=63\n", 31}, {"viewMode=32\n", 0}, {"viewMode=2\n", 2}};
    for (const Case& c : cases) {
        writeSettings(c.settings);
        viewMode = 0;
        char line[] = "";
        startUp(nullptr, line, SW_SHOWNORMAL);
        EXPECT_EQ(viewMode, c.viewMode) << c.settings;
        EXPECT_EQ(GetMenuState(GetMenu(frameWindow), CMD_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED,
                  c.viewMode & VIEW_TOOLBAR ? UINT(MF_CHECKED) : 0u)
            << c.settings;
        DestroyWindow(frameWindow);
        shutDown();
        resetWindowSystem();
    }
}

TEST_F(ShellTest, StatusBarToggledTwiceRestoresTheLayout) {
    writeSettings("viewMode=10\nmaximized=0\nwinX=10\nwinY=10\nwinW=600\nwinH=500\n");
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    RECT before;
    GetWindowRect(clientWindow, &before);
    SendMessage(frameWindow, WM_COMMAND, CMD_STATUS_BAR, 0);
    EXPECT_EQ(viewMode, VIEW_TOOLBAR);
    EXPECT_EQ(GetMenuState(GetMenu(frameWindow), CMD_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED, 0u);
    SendMessage(frameWindow, WM_COMMAND, CMD_STATUS_BAR, 0);
    EXPECT_EQ(viewMode, VIEW_TOOLBAR | VIEW_STATUS_BAR);
    RECT after;
    GetWindowRect(clientWindow, &after);
    EXPECT_EQ(std::vector<LONG>({before.left, before.top, before.right, before.bottom}),
              std::vector<LONG>({after.left, after.top, after.right, after.bottom}));
    int32_t stored = 0;
    readSettingInt("viewMode", &stored);
    EXPECT_EQ(stored, VIEW_TOOLBAR | VIEW_STATUS_BAR);
    DestroyWindow(frameWindow);
    shutDown();
}

TEST_F(ShellTest, ToolbarHiddenClientStartsAtTheTop) {
    writeSettings("viewMode=2\n");
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    RECT client, status;
    GetWindowRect(clientWindow, &client);
    GetWindowRect(getStatusWindow(), &status);
    POINT origin{0, 0};
    ClientToScreen(frameWindow, &origin);
    EXPECT_EQ(client.top, origin.y);
    EXPECT_EQ(client.bottom, status.top);
    DestroyWindow(frameWindow);
    shutDown();
}

TEST_F(ShellTest, AddBlockOfAPopupHeadingDoesNothing) {
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    SendMessage(clientWindow, WM_COMMAND, CMD_ADD_BLOCK, CMD_BLOCK_BASE);
    EXPECT_EQ(placementMode, 0);
    EXPECT_TRUE(messageBoxLog().empty());
    DestroyWindow(frameWindow);
    shutDown();
}

// Blocks added from a file are a change: closing asks to save them.
TEST_F(ShellTest, AddingAFileMarksTheDiagramChanged) {
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    int before = getCurrentNodeCount();
    SendMessage(clientWindow, WM_COMMAND, CMD_ADD_FILE, reinterpret_cast<LPARAM>(EXAMPLE.c_str()));
    EXPECT_EQ(getCurrentNodeCount(), before + 4);
    EXPECT_TRUE(diagramChanged);
    EXPECT_EQ(placementMode, 3);
    ReleaseCapture();
    placementMode = 0;
    queueMessageBoxAnswers({IDCANCEL});
    SendMessage(frameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Save changes to Diagram1?"});
    EXPECT_TRUE(IsWindow(frameWindow));
    DestroyWindow(frameWindow);
    shutDown();
}

TEST_F(ShellTest, AcceleratorReachesTheDispatcher) {
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    SetFocus(clientWindow);
    injectKeyPress(VK_F1);
    PostQuitMessage(0);
    runMessageLoop();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can not find 'dravel.hlp'"});
    shutDown();
}

TEST_F(ShellTest, PanicWithCodeThreeClosesThroughTheNormalPath) {
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    diagramChanged = true;
    queueMessageBoxAnswers({IDNO});
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { panic(3); });
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Save changes to Diagram1?"});
    EXPECT_FALSE(frameWindow);
    shutDown();
}

TEST_F(ShellTest, AFirstStartWritesTheDefaultPreferencesAndALaterOneReadsThem) {
    char empty[] = "";
    startUp(nullptr, empty, SW_SHOWNORMAL);
    char text[32] = "";
    readSettingString("stateFlags", text, sizeof text);
    EXPECT_STREQ(text, "23");
    readSettingString("cxRadius", text, sizeof text);
    EXPECT_STREQ(text, "0.5");
    readSettingString("isHertz", text, sizeof text);
    EXPECT_STREQ(text, "0");
    writeSettingString("stateFlags", "20");
    preferencesCommand(0);
    EXPECT_FALSE(showHScroll);
    readSettingString("stateFlags", text, sizeof text);
    EXPECT_STREQ(text, "20"); // a stored mask is not written over
}

TEST_F(ShellTest, RunAfterLoadingShowsTheEndOfRunMessage) {
    writeSettings("stateFlags=823\n");
    setTestClock(5000); // the box counts real seconds: only the loop's waits move the clock
    std::string text = "-r \"" + EXAMPLE + "\"";
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    startUp(nullptr, line.data(), SW_SHOWNORMAL);
    // The loop ends once the run has, however long a loaded machine takes for it.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        if (!isSimRunning()) PostQuitMessage(0);
    });
    EXPECT_EQ(runMessageLoop(), 0);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Simulation complete in 10 simulated seconds\n 0 real seconds");
    DestroyWindow(frameWindow);
    shutDown();
}

TEST_F(ShellTest, QuitDuringARunReachesTheLoop) {
    std::string text = "\"" + EXAMPLE + "\"";
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    startUp(nullptr, line.data(), SW_SHOWNORMAL);
    simSettings.rangeEnd = 1e12;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(5); });
    PostMessage(frameWindow, WM_COMMAND, CMD_SIM_GO, 0);
    EXPECT_EQ(runMessageLoop(), 5);
    EXPECT_FALSE(isSimRunning());
    DestroyWindow(frameWindow);
    shutDown();
}

// The loop offers the keys of the modeless control panel and find/replace
// dialog to that dialog: Escape there reaches its procedure as IDCANCEL.
TEST_F(ShellTest, ModelessDialogsTakeTheirKeysInTheLoop) {
    DialogTemplate panel{"panel",
                         0,
                         0,
                         100,
                         40,
                         WS_VISIBLE,
                         {{DialogControlKind::PushButton, IDCANCEL, "Cancel", 10, 10, 40, 14, WS_TABSTOP}}};
    registerDialogTemplate("loopPanel", panel);
    static int cancels;
    DLGPROC proc = [](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) cancels++;
        return message == WM_INITDIALOG;
    };
    char line[] = "";
    startUp(nullptr, line, SW_SHOWNORMAL);
    for (HWND* slot : {&controlPanelWindow, &findReplaceWindow}) {
        cancels = 0;
        *slot = CreateDialog(nullptr, "loopPanel", frameWindow, proc);
        ASSERT_TRUE(*slot);
        PostMessage(*slot, WM_KEYDOWN, VK_ESCAPE, 0);
        PostQuitMessage(0);
        EXPECT_EQ(runMessageLoop(), 0);
        EXPECT_EQ(cancels, 1);
        DestroyWindow(*slot);
        *slot = nullptr;
    }
    DestroyWindow(frameWindow);
    shutDown();
}

} // namespace
