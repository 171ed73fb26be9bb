// Where a save writes: never through a link planted at a temporary's name,
// through a link that is the diagram to the file it names, keeping the old
// file's mode, and clearing the temporaries killed saves left behind.
#include "sim/model/tests/diagram_fixture.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DiagramSave : public DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        std::string pattern = ::testing::TempDir() + "dxm_save_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        DiagramTest::TearDown();
    }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        DIR* listing = opendir(dir.c_str());
        while (dirent* e = listing ? readdir(listing) : nullptr)
            if (e->d_name[0] != '.') names.insert(e->d_name);
        if (listing) closedir(listing);
        return names;
    }
    static void put(const std::string& path, const char* text) { std::ofstream(path) << text; }
    static bool isDiagram(const std::string& path) { return slurp(path).rfind(DIAGRAM_HEADER_LINE, 0) == 0; }
    std::string dir;
};

TEST_F(DiagramSave, NeverWritesThroughALinkAtTheTemporaryName) {
    put(at("victim"), "precious\n");
    put(at("b.dxm"), "old contents\n");
    ASSERT_EQ(symlink(at("victim").c_str(), at("b.dxm.tmp~").c_str()), 0);
    makeBlock("abs");
    ASSERT_EQ(saveDiagramFile(at("b.dxm").c_str()), 1);
    EXPECT_EQ(slurp(at("victim")), "precious\n");
    struct stat st;
    ASSERT_EQ(lstat(at("b.dxm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(isDiagram(at("b.dxm")));
    EXPECT_EQ(entries(), (std::set<std::string>{"b.dxm", "b.dxm.tmp~", "victim"}));
}

TEST_F(DiagramSave, KeepsTheModeOfTheOldFile) {
    for (mode_t mode : {0600, 0640, 0644}) {
        put(at("m.dxm"), "old contents\n");
        ASSERT_EQ(chmod(at("m.dxm").c_str(), mode), 0);
        makeBlock("abs");
        ASSERT_EQ(saveDiagramFile(at("m.dxm").c_str()), 1);
        struct stat st;
        ASSERT_EQ(stat(at("m.dxm").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST_F(DiagramSave, ALinkStaysALinkAndTheFileItNamesIsSaved) {
    ASSERT_EQ(mkdir(at("kept").c_str(), 0700), 0);
    put(at("kept/real.dxm"), "old contents\n");
    ASSERT_EQ(symlink("kept/real.dxm", at("l.dxm").c_str()), 0);
    makeBlock("abs");
    ASSERT_EQ(saveDiagramFile(at("l.dxm").c_str()), 1);
    struct stat st;
    ASSERT_EQ(lstat(at("l.dxm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(isDiagram(at("kept/real.dxm")));
}

// A killed save leaves its temporary; the next save clears it, and the older
// ".tmp~" name too, but keeps what a save in progress holds and a person's
// own copies.
TEST_F(DiagramSave, ClearsTheTemporariesKilledSavesLeft) {
    put(at("s.dxm"), "old contents\n");
    for (const char* name : {"s.dxm.tmp~", "s.dxm.tmp~Ab3dEf", "s.dxm.tmp~x", "s.dxm.backup",
                             "s.dxm.tmp~Held12", "s.dxm.201231", "s.dxm.v2beta", "s.dxm.aB3xYz"})
        put(at(name), "left over\n");
    int held = open(at("s.dxm.tmp~Held12").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    makeBlock("abs");
    ASSERT_EQ(saveDiagramFile(at("s.dxm").c_str()), 1);
    close(held);
    EXPECT_EQ(entries(), (std::set<std::string>{"s.dxm", "s.dxm.201231", "s.dxm.aB3xYz", "s.dxm.backup",
                                                "s.dxm.tmp~Held12", "s.dxm.tmp~x", "s.dxm.v2beta"}));
}

} // namespace
