// Path mapping: drive letters, backslashes, case-insensitive lookup; the
// settings and program directories.
#include "platform/paths.h"

#include "test_support.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Paths, MappingWithoutTheFileSystem) {
    struct Case {
        const char* name;
        const char* mapped;
    };
    // None of these exist, so only the textual mapping applies.
    const Case cases[] = {
        {"C:\\no-such-dir\\File.TXT", "/no-such-dir/File.TXT"},
        {"c:/no-such-dir/x.dxm", "/no-such-dir/x.dxm"},
        {"D:relative\\name.ini", "relative/name.ini"},
        {"no-such-dir\\sub\\leaf", "no-such-dir/sub/leaf"},
        {"/already/unix", "/already/unix"},
        {"\\no-such-root\\a", "/no-such-root/a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolvePath(c.name), c.mapped) << c.name;
    }
    EXPECT_EQ(resolvePath(nullptr), "");
}

TEST(Paths, FindsEachComponentIgnoringCase) {
    TempDir dir;
    mkdir((dir / "Diagrams").c_str(), 0755);
    mkdir((dir / "Diagrams/Sub Dir").c_str(), 0755);
    writeFile(dir / "Diagrams/Sub Dir/Oscillator.DXM", "x");
    struct Case {
        std::string name;
        std::string found;
    };
    const Case cases[] = {
        {dir / "diagrams/sub dir/oscillator.dxm", dir / "Diagrams/Sub Dir/Oscillator.DXM"},
        {"C:" + dir.path + "\\DIAGRAMS\\SUB DIR\\OSCILLATOR.dxm", dir / "Diagrams/Sub Dir/Oscillator.DXM"},
        {dir / "Diagrams/Sub Dir/Oscillator.DXM", dir / "Diagrams/Sub Dir/Oscillator.DXM"},
        // A missing leaf keeps its spelling behind the directories found.
        {dir / "DIAGRAMS/new file.dxm", dir / "Diagrams/new file.dxm"},
        // From the first missing directory on, everything stays as written.
        {dir / "diagrams/Missing/SUB/x", dir / "Diagrams/Missing/SUB/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolvePath(c.name.c_str()), c.found) << c.name;
    }
}

TEST(Paths, ExactNameWinsOverOtherCases) {
    TempDir dir;
    writeFile(dir / "a.txt", "lower");
    writeFile(dir / "A.TXT", "upper");
    EXPECT_EQ(resolvePath((dir / "A.TXT").c_str()), dir / "A.TXT");
    EXPECT_EQ(resolvePath((dir / "a.txt").c_str()), dir / "a.txt");
    // Neither spelling matches exactly: the one sorting first is taken.
    EXPECT_EQ(resolvePath((dir / "A.txt").c_str()), dir / "A.TXT");
}

TEST(Paths, RelativeNamesAreFoundFromTheCurrentDirectory) {
    TempDir dir;
    mkdir((dir / "Data").c_str(), 0755);
    writeFile(dir / "Data/Values.VEC", "1");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    std::string found = resolvePath("data\\values.vec");
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(found, "Data/Values.VEC");
}

TEST_F(SettingsTest, SettingsDirectoryFollowsXdgAndIsCreated) {
    std::string dir = settingsDirectory();
    EXPECT_EQ(dir, config.path + "/dravel");
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(SettingsTest, SettingsDirectoryFallsBackToHome) {
    TempDir home;
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.path.c_str(), 1);
    std::string dir = settingsDirectory();
    setenv("HOME", oldHome.c_str(), 1);
    EXPECT_EQ(dir, home.path + "/.config/dravel");
    EXPECT_TRUE(fileExists(dir));
}

TEST(Paths, ProgramDirectoryHoldsTheTestProgram) {
    std::string dir = programDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir[0], '/');
    EXPECT_TRUE(fileExists(dir + "/platform_tests"));
}

TEST(Paths, DirectoryAndFileName) {
    EXPECT_EQ(directoryOf("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(directoryOf("/c.txt"), "/");
    EXPECT_EQ(directoryOf("c.txt"), "");
    EXPECT_EQ(fileNameOf("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(fileNameOf("c.txt"), "c.txt");
}

// The extension is that of the last component only: a directory named with
// a '.' (as a checkout below "tmp.Cgnx") lends no extension to the names below it.
TEST(Paths, TheSuffixIsThatOfTheLastComponent) {
    struct Case {
        const char* path;
        const char* suffix;
    } cases[] = {
        {"/tmp.Cgnx/examples/oscillator", ""},
        {"/tmp.Cgnx/examples/oscillator.dxm", ".dxm"},
        {"C:\\dir.v2\\plant", ""},
        {"C:\\dir.v2\\plant.tar.wav", ".wav"},
        {"a.dir/b", ""},
        {"d:plant", ""},
        {"plant.", "."},
        {"/a b.c/x y", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(findFileSuffix(c.path), c.suffix) << c.path;
    EXPECT_STREQ(lastPathComponent("C:\\a.b/c d.dxm"), "c d.dxm");
}

// Only a regular file opens for reading, and nothing else makes the open
// wait: a FIFO without a writer and a device are refused at once.
TEST(Paths, OnlyARegularFileOpensToRead) {
    TempDir dir;
    std::string file = dir.path + "/plain.txt", fifo = dir.path + "/pipe.dxm";
    writeFile(file, "x");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int error; // 0: opens
    };
    const Case cases[] = {
        {file, 0}, {dir.path, EISDIR}, {fifo, EINVAL}, {"/dev/zero", EINVAL}, {dir.path + "/none", ENOENT},
    };
    for (const Case& c : cases) {
        errno = 0;
        int fd = openToRead(c.path.c_str());
        if (c.error == 0) {
            ASSERT_GE(fd, 0) << c.path;
            char byte = 0;
            EXPECT_EQ(read(fd, &byte, 1), 1) << c.path;
            EXPECT_EQ(byte, 'x');
            close(fd);
        } else {
            EXPECT_EQ(fd, -1) << c.path;
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
}

} // namespace
