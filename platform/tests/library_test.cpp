// Shared-library loading: the naming rule, the search order, that the
// current directory is never searched, exports by name, decorated name and
// ordinal, and the failure codes. The library is the small platform_testlib,
// copied under the names each case needs.
#include "platform/library.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "test_support.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using PathFn = const char* (*)();

class Library : public SettingsTest {
protected:
    // Places a copy of the test library at path (directories made as needed).
    static void place(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(PLATFORM_TESTLIB, path, fs::copy_options::overwrite_existing);
    }
    static void setLibraryPath(const std::string& dirs) {
        ASSERT_TRUE(WritePrivateProfileString("Dravel", "libraryPath", dirs.c_str(), "dravel.ini"));
    }
    // Loads the name and returns the file the library came from ("" when
    // it did not load), freeing it again.
    static std::string loadedFrom(const char* first, const std::string& name) {
        HMODULE m = loadLibraryFrom(first, name.c_str());
        if (!m) return "";
        auto where = reinterpret_cast<PathFn>(GetProcAddress(m, "testlibPath"));
        std::string path = where ? where() : "?";
        FreeLibrary(m);
        return path;
    }
    static std::string loadedFrom(const std::string& name) { return loadedFrom(nullptr, name); }
    TempDir dir;
};

TEST_F(Library, NamingRule) {
    place(dir / "A/alpha.so");
    place(dir / "B/libbeta.so");
    place(dir / "C/gamma.so");
    place(dir / "C/libgamma.so");
    place(dir / "D/Mixed.so");
    place(dir / "E/exact.so.1");
    struct Case {
        std::string name;
        std::string file;
    };
    const Case cases[] = {
        {dir / "A/alpha", dir / "A/alpha.so"},
        {dir / "A/alpha.dll", dir / "A/alpha.so"},
        {dir / "A/ALPHA.DLL", dir / "A/alpha.so"},
        {dir / "B/beta.dll", dir / "B/libbeta.so"},
        {"C:" + dir.path + "\\B\\Beta.Dll", dir / "B/libbeta.so"},
        {dir / "C/gamma", dir / "C/gamma.so"}, // x.so before libx.so
        {dir / "D/mixed.dll", dir / "D/Mixed.so"},
        {dir / "A/alpha.so", dir / "A/alpha.so"},
        {dir / "E/exact.so.1", dir / "E/exact.so.1"},
        {dir / "B/alpha.dll", ""}, // only in the directory the name gives
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadedFrom(c.name), c.file) << c.name;
}

TEST_F(Library, SearchOrderForBareNames) {
    std::string first = dir / "first", one = dir / "one", two = dir / "two";
    std::string programCopy = programDirectory() + "/libplatform_probe_" + std::to_string(getpid()) + ".so";
    std::string probe = "platform_probe_" + std::to_string(getpid());
    struct Remove {
        std::string path;
        ~Remove() { fs::remove(path); }
    } removeProgramCopy{programCopy};
    setLibraryPath(one + ":" + two);

    place(two + "/lib" + probe + ".so");
    EXPECT_EQ(loadedFrom(probe + ".dll"), two + "/lib" + probe + ".so");
    place(one + "/" + probe + ".so");
    EXPECT_EQ(loadedFrom(probe), one + "/" + probe + ".so");
    place(programCopy);
    EXPECT_EQ(loadedFrom(probe + ".DLL"), programCopy);
    place(first + "/" + probe + ".so");
    EXPECT_EQ(loadedFrom(first.c_str(), probe), first + "/" + probe + ".so");
    EXPECT_EQ(loadedFrom(probe), programCopy);

    std::vector<std::string> expected = {
        first + "/" + probe + ".so",
        first + "/lib" + probe + ".so",
        programDirectory() + "/" + probe + ".so",
        programDirectory() + "/lib" + probe + ".so",
        one + "/" + probe + ".so",
        one + "/lib" + probe + ".so",
        two + "/" + probe + ".so",
        two + "/lib" + probe + ".so",
        probe + ".so",
        "lib" + probe + ".so",
    };
    EXPECT_EQ(librarySearchList(first.c_str(), (probe + ".dll").c_str()), expected);
}

// A relative directory is taken below the diagram's directory, or without
// one below the settings directory; never below the program's directory or
// a search directory, where "../x" would reach a place nobody chose.
TEST_F(Library, RelativeDirectoryIsLookedUpBelowTheDiagramOrSettingsDirectoryOnly) {
    std::string first = dir / "diagram";
    place(first + "/Code/libzeta.so");
    EXPECT_EQ(loadedFrom(first.c_str(), "code\\zeta.dll"), first + "/Code/libzeta.so");
    setLibraryPath(dir / "lib");
    place(dir / "lib/sub/eta.so");
    EXPECT_EQ(loadedFrom("sub/eta"), "");
    place(settingsDirectory() + "/sub/eta.so");
    EXPECT_EQ(loadedFrom("sub/eta"), settingsDirectory() + "/sub/eta.so");

    std::string probe = "platform_up_" + std::to_string(getpid());
    std::string aboveProgram = programDirectory() + "/../" + probe + ".so";
    struct Remove {
        std::string path;
        ~Remove() { fs::remove(path); }
    } removeAboveProgram{aboveProgram};
    place(aboveProgram);
    EXPECT_EQ(loadedFrom("../" + probe), "");
    EXPECT_EQ(loadedFrom(first.c_str(), "../" + probe), "");
    place(dir / (probe + ".so"));
    std::string up = first + "/../";
    EXPECT_EQ(loadedFrom(first.c_str(), "../" + probe), up + probe + ".so");
    EXPECT_EQ(librarySearchList(first.c_str(), ("../" + probe).c_str()),
              (std::vector<std::string>{up + probe + ".so", up + "lib" + probe + ".so"}));
}

// A setting longer than any buffer is taken whole: its last directory is
// never cut down to a shorter name that happens to exist.
TEST_F(Library, LongLibraryPathIsReadWhole) {
    std::string near = dir / "lib";
    place(near + "/iota.so");
    std::string padding;
    while (padding.size() + near.size() < 4095)
        padding += "/none:";
    padding.resize(4095 - near.size());
    padding.back() = ':';
    setLibraryPath(padding + near + "other");
    EXPECT_EQ(loadedFrom("iota"), "");
    place(near + "other/iota.so");
    EXPECT_EQ(loadedFrom("iota"), near + "other/iota.so");
}

TEST_F(Library, CurrentDirectoryIsNeverSearched) {
    TempDir cwd;
    place(cwd / "theta.so");
    place(cwd / "libtheta.so");
    place(cwd / "sub/theta.so");
    setLibraryPath("relative/dir:.");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(cwd.path.c_str()), 0);
    std::vector<std::string> results;
    for (const char* name :
         {"theta", "theta.dll", "libtheta.so", "sub/theta.dll", "./theta.so", "sub\\theta"})
        results.push_back(loadedFrom(name));
    DWORD code = libraryErrorCode();
    ASSERT_EQ(chdir(old), 0);
    for (const std::string& r : results)
        EXPECT_EQ(r, "");
    EXPECT_EQ(code, ERROR_MOD_NOT_FOUND);
    EXPECT_NE(libraryError().find("not found"), std::string::npos);
}

// The system's search takes LD_LIBRARY_PATH as it was when the program
// started, where an empty entry (a trailing ':') means the current
// directory; so the case above runs again in a copy of this program started
// with one.
TEST_F(Library, CurrentDirectoryIsNeverSearchedThroughAnEmptySystemPathEntry) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const char* old = std::getenv("LD_LIBRARY_PATH");
    std::string saved = old ? old : "";
    setenv("LD_LIBRARY_PATH", (saved + ":").c_str(), 1);
    HPROCESS child =
        startProcess({self, "--gtest_brief=1", "--gtest_filter=Library.CurrentDirectoryIsNeverSearched"});
    if (old) {
        setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
    } else {
        unsetenv("LD_LIBRARY_PATH");
    }
    ASSERT_NE(child, nullptr) << processError();
    EXPECT_EQ(waitForProcess(child, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(processExitCode(child), 0u);
    closeProcess(child);
}

TEST_F(Library, ExportsByNameDecoratedNameAndOrdinal) {
    place(dir / "libexports.so");
    HMODULE m = LoadLibrary((dir / "exports.dll").c_str());
    ASSERT_NE(m, nullptr) << libraryError();
    using Add = int (*)(int, int);
    using Times = int (*)(int);
    auto add = reinterpret_cast<Add>(GetProcAddress(m, "testlibAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(reinterpret_cast<Add>(GetProcAddress(m, "testlibAdd@8")), add);
    auto times = reinterpret_cast<Times>(GetProcAddress(m, MAKEINTRESOURCE(3)));
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times(4), 40);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(9)), nullptr);
    EXPECT_EQ(GetProcAddress(m, "noSuchExport"), nullptr);
    EXPECT_EQ(libraryErrorCode(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(m, "testlibAdd@x"), nullptr); // not a decoration
    // Names the library only imports are not its exports.
    for (const char* imported : {"abort", "malloc", "dladdr"}) {
        EXPECT_EQ(GetProcAddress(m, imported), nullptr) << imported;
        EXPECT_EQ(libraryErrorCode(), ERROR_PROC_NOT_FOUND) << imported;
    }
    EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(Library, FileThatIsNoLibraryIsReported) {
    writeFile(dir / "broken.so", "this is not an ELF file");
    EXPECT_EQ(LoadLibrary((dir / "broken").c_str()), nullptr);
    EXPECT_EQ(libraryErrorCode(), ERROR_BAD_EXE_FORMAT);
    EXPECT_NE(libraryError().find("broken.so"), std::string::npos) << libraryError();
}

TEST_F(Library, SuccessClearsTheError) {
    EXPECT_EQ(LoadLibrary("surely_no_such_library_here"), nullptr);
    EXPECT_EQ(libraryErrorCode(), ERROR_MOD_NOT_FOUND);
    place(dir / "libok.so");
    HMODULE m = LoadLibrary((dir / "ok").c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(libraryErrorCode(), 0u);
    EXPECT_EQ(libraryError(), "");
    // A lookup as well: a found export leaves no failure of an earlier one.
    EXPECT_EQ(GetProcAddress(m, "noSuchExport"), nullptr);
    EXPECT_EQ(libraryErrorCode(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(GetProcAddress(m, "testlibAdd@8"), nullptr);
    EXPECT_EQ(libraryErrorCode(), 0u);
    EXPECT_EQ(libraryError(), "");
    FreeLibrary(m);
}

} // namespace
