// The add-on's shell against a fake simulator whose version a test sets:
// the version gate, the About box whatever the version, the Preferences
// dialog and what it writes, and the events. The add-on is the built
// shared library, loaded with lazy binding since the fake offers only the
// few routines these paths reach.
#include "fake_simulator.h"

#include "platform/dialog_test.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/window_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using AnalyzeCmd = int (*)(int);
using AnalyzeEvent = int (*)(int, void*, int);

// Both entry points stay null when the library can't be loaded.
struct Addon {
    void* module = nullptr;
    AnalyzeCmd analyzeCmd = nullptr;
    AnalyzeEvent analyzeEvent = nullptr;
};

// The library is loaded once, on the first call, and no code here closes it. Tests in one process
// therefore share whatever it keeps in memory, such as preferences accepted with OK.
const Addon& addon() {
    static Addon a = [] {
        Addon found;
        found.module = dlopen(DRAVEL_BIN_DIR "/liblinsys32.so", RTLD_LAZY | RTLD_LOCAL);
        // Must come before the lookups: on glibc a null handle means RTLD_DEFAULT, so dlsym would
        // search the test program instead of failing.
        if (!found.module) return found;
        found.analyzeCmd = reinterpret_cast<AnalyzeCmd>(dlsym(found.module, "analyzeCmd"));
        found.analyzeEvent = reinterpret_cast<AnalyzeEvent>(dlsym(found.module, "analyzeEvent"));
        return found;
    }();
    return a;
}

// Copies the texts in log order, so comparing the whole vector also catches an extra or repeated
// box.
std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const MessageBoxEntry& e : messageBoxLog())
        texts.push_back(e.text);
    return texts;
}

// Binary mode keeps the "\r\n" line ends that the ini comparison expects. A missing file reads as
// an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fakes and logs are globals, so SetUp resets them before each test. The process id in the
// directory name keeps test processes running side by side out of each other's settings.
struct VersionGate : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // A failure here skips the test body, so no test calls through a null pointer.
        ASSERT_NE(addon().analyzeCmd, nullptr) << dlerror();
        dir = fs::path(::testing::TempDir()) / ("analyze_version_" + std::to_string(getpid()));
        fs::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        resetWindowSystem();
        clearMessageBoxLog();
        clearDialogLog();
        // 20 and 'k' stand for version 2.0k, which passes the gate; tests of the refusal overwrite
        // one or both.
        fakeVersion = 20;
        fakeLetter = 'k';
        fakeWaitCursors = 0;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string ini() { return readFile(dir / "dravel" / "dravel.ini"); }
};

const char* const OLD_VERSION = "Analyze requires version 2.0b of Dravel but you've got version 2.0a";

// The gate comes before the id is looked at: 236 gets the message and 1 here, but 0 under an
// accepted version. The last id has a bit set above the low 16.
TEST_F(VersionGate, AnOlderSimulatorGetsTheVersionMessageForEveryCommand) {
    fakeLetter = 'a';
    for (int id : {206, 236, 246, 240, 999, 0x10000 + 206}) {
        clearMessageBoxLog();
        EXPECT_EQ(addon().analyzeCmd(id), 1) << id;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{OLD_VERSION}) << id;
    }
    EXPECT_TRUE(dialogLog().empty());
    EXPECT_EQ(fakeWaitCursors, 0);
}

// 2.1c is later than 2.0b and is still refused, so the gate is not a plain minimum. 21 and 'c'
// print as "2.1c".
TEST_F(VersionGate, AnotherVersionIsNamedAsItIs) {
    fakeVersion = 21;
    fakeLetter = 'c';
    EXPECT_EQ(addon().analyzeCmd(206), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "Analyze requires version 2.0b of Dravel but you've got version 2.1c"});
}

TEST_F(VersionGate, AboutIsShownWhateverTheVersion) {
    for (int letter : {'a', 'k'}) {
        fakeLetter = letter;
        clearDialogLog();
        std::string line;
        // Queued before the command because the dialog runs inside analyzeCmd; the script writes
        // to line during that call.
        queueDialogScript({readItemText(100, &line), clickItem(IDOK)});
        EXPECT_EQ(addon().analyzeCmd(245), 1);
        // The banner's version is the same for both letters, so it does not follow the
        // simulator's.
        EXPECT_EQ(line, "Dravel/32  Version 2.0c");
        ASSERT_EQ(dialogLog().size(), 1u);
        EXPECT_EQ(dialogLog()[0].name, "ANL_BANNER");
        EXPECT_EQ(dialogLog()[0].result, IDOK);
    }
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(VersionGate, IdsTheAddOnDoesNotActOnAreNotHandled) {
    for (int id : {205, 236, 255, 100, 2000}) {
        EXPECT_EQ(addon().analyzeCmd(id), 0) << id;
    }
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_TRUE(dialogLog().empty());
}

TEST_F(VersionGate, PreferencesOkWritesTheUnitChoices) {
    std::string numerator, denominator, digits;
    UINT radians = 0, log10 = 0;
    // The reads come before the checks, so they capture what the dialog shows on opening.
    queueDialogScript({readItemText(200, &numerator), readItemText(201, &denominator),
                       readItemText(203, &digits), readItemCheck(211, &radians), readItemCheck(216, &log10),
                       checkItem(212), checkItem(215), clickItem(IDOK)});
    EXPECT_EQ(addon().analyzeCmd(246), 1);
    EXPECT_EQ(numerator, "1e-011");
    EXPECT_EQ(denominator, "1e-060");
    EXPECT_EQ(digits, "12");
    EXPECT_EQ(radians, BST_CHECKED);
    EXPECT_EQ(log10, BST_CHECKED);
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].name, "ANL_PREFERENCES");
    // All three unit choices are written, even the frequency unit the script left alone. The exact
    // match also shows that thresholds and digits do not go into this file.
    EXPECT_EQ(ini(), "[Dravel]\r\nphaseUnits=212\r\nmagUnits=215\r\nfreqUnits=211\r\n");
    EXPECT_EQ(fakeWaitCursors, 1);
}

// The second dialog shows that Cancel also left the values in memory alone: neither the 5 nor the
// choice of 213 survives.
TEST_F(VersionGate, PreferencesCancelWritesNothing) {
    queueDialogScript({checkItem(213), setItemText(203, "5"), clickItem(IDCANCEL)});
    EXPECT_EQ(addon().analyzeCmd(246), 1);
    EXPECT_FALSE(fs::exists(dir / "dravel" / "dravel.ini"));
    std::string digits;
    UINT degrees = 0;
    queueDialogScript({readItemText(203, &digits), readItemCheck(212, &degrees), clickItem(IDCANCEL)});
    addon().analyzeCmd(246);
    EXPECT_EQ(digits, "12");
    EXPECT_EQ(degrees, BST_CHECKED);
}

// Texts read as strtod reads them; the precision is held to 1..17 and the
// thresholds are shown again in the add-on's number text.
struct PreferenceText {
    const char* numerator;
    const char* digits;
    const char* numeratorShown;
    const char* digitsShown;
};

struct PreferenceTexts : VersionGate, ::testing::WithParamInterface<PreferenceText> {};

// The first dialog stores the typed texts and the second reads back what the add-on made of them.
TEST_P(PreferenceTexts, AreReadAsNumbersAndShownAgain) {
    const PreferenceText& c = GetParam();
    queueDialogScript({setItemText(200, c.numerator), setItemText(203, c.digits), clickItem(IDOK)});
    addon().analyzeCmd(246);
    std::string numerator, digits;
    queueDialogScript({readItemText(200, &numerator), readItemText(203, &digits), clickItem(IDOK)});
    addon().analyzeCmd(246);
    EXPECT_EQ(numerator, c.numeratorShown);
    EXPECT_EQ(digits, c.digitsShown);
    // Put the defaults back for the next case in this process.
    queueDialogScript({setItemText(200, "1e-11"), setItemText(203, "12"), clickItem(IDOK)});
    addon().analyzeCmd(246);
}

// "2.5e-3x" is read up to the x. "x" as precision reads as 0 and is raised to 1, so "0x10", which
// is 16, shows with one significant digit as 2e+001. "1e-400" underflows to 0.
INSTANTIATE_TEST_SUITE_P(Cases, PreferenceTexts,
                         ::testing::Values(PreferenceText{"2.5e-3x", "6", "2.5e-003", "6"},
                                           PreferenceText{"abc", "0", "0", "1"},
                                           PreferenceText{"  -4", "40", "-4", "17"},
                                           PreferenceText{"0x10", "x", "2e+001", "1"},
                                           PreferenceText{"1e-400", "3", "0", "3"}));

// Event 256 is sent with and without a data block, so a null pointer has to be accepted.
TEST_F(VersionGate, EventsAnswerZeroAndChangeNothingVisible) {
    int block = 0;
    EXPECT_EQ(addon().analyzeEvent(256, &block, 0), 0);
    EXPECT_EQ(addon().analyzeEvent(256, nullptr, 0), 0);
    EXPECT_EQ(addon().analyzeEvent(253, &block, 0), 0);
    EXPECT_EQ(addon().analyzeEvent(7, nullptr, 0), 0);
    EXPECT_TRUE(boxTexts().empty());
}

} // namespace
