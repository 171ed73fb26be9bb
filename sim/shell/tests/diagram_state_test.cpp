// The diagram's name and directory: an untitled diagram has no directory,
// so opening or saving never moves to one it does not have; a relative name
// is a file of the current directory, and its directory is kept absolute.
#include "sim/model/diagram_state.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

TEST(DiagramState, TheDirectoryComesFromTheName) {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    const std::string here(cwd), below = here + "/models";
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    };
    const Case cases[] = {
        {nullptr, "Diagram1", ""},
        {"plant.dxm", "plant.dxm", here.c_str()},
        {"models/plant.dxm", "models/plant.dxm", below.c_str()},
        {"/plant.dxm", "/plant.dxm", "/"},
        {"/lab/models/plant.dxm", "/lab/models/plant.dxm", "/lab/models"},
    };
    for (const Case& c : cases) {
        setDiagramName(c.path);
        EXPECT_STREQ(getDiagramName(), c.name);
        EXPECT_STREQ(getDiagramDir(), c.dir) << (c.path ? c.path : "(untitled)");
    }
    setDiagramName(nullptr);
    EXPECT_FALSE(enterDiagramDir());
}

// A name longer than the old 255 characters stays whole, and so does its
// directory.
TEST(DiagramState, ALongNameIsKeptWhole) {
    std::string dir = "/lab/" + std::string(300, 'd');
    std::string path = dir + "/plant.dxm";
    setDiagramName(path.c_str());
    EXPECT_EQ(std::string(getDiagramName()), path);
    EXPECT_EQ(std::string(getDiagramDir()), dir);
    setDiagramName(nullptr);
}

// A file's kind comes from the extension of its own name: a directory named
// with a '.' gives none to the files below it.
TEST(DiagramState, TheKindComesFromTheLastComponent) {
    struct Case {
        const char* name;
        int kind;
    } cases[] = {
        {"/tmp.Cgnx/examples/oscillator", 0},
        {"/tmp.Cgnx/plant.dxm", 0},
        {"/a.wav/plant", 0},
        {"/a.dxm/sound.WAV", 7},
        {"C:\\data.v2\\run.mat", 4},
        {"x.mab", 11},
        {"/a b.c/d e", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileKindOfName(c.name), c.kind) << c.name;
}
