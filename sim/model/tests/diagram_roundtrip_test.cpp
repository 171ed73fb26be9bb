// Open then save writes the same text, key by key, for every fixture; and a
// diagram saved to disk reopens with the same blocks, parameters, names,
// wires, compounds and settings.
#include "sim/model/tests/diagram_fixture.h"

#include "sim/model/aux_records.h"
#include "sim/model/diagram_font.h"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

class RoundTrip : public DiagramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTrip, SaveWritesTheFileAsRead) {
    std::string name = GetParam();
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    ASSERT_EQ(readFile(fixturePath(name)), 1);
    EXPECT_EQ(writeText(), fixture(name));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values("dxm_chain.dxm", "dxm_compound.dxm", "dxm_kinds.dxm"));

TEST_F(DiagramTest, SavedDiagramReopensTheSame) {
    ASSERT_EQ(readFile(fixturePath("dxm_compound.dxm")), 1);
    std::string path = tempPath("saved.dxm");
    diagramChanged = true;
    ASSERT_EQ(saveDiagramFile(path.c_str()), 1);
    EXPECT_FALSE(diagramChanged);
    clearDiagram();
    simSettings.rangeEnd = 1;
    ASSERT_EQ(readFile(path), 1);
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(simSettings.rangeEnd, 10);
    EXPECT_EQ(simSettings.integrationMethod, 173);
    EXPECT_STREQ(simSettings.title, "Osc \"test\"");
    EXPECT_STREQ(simSettings.comment, "line one\r\nline two \\ end");
    EXPECT_EQ(implicitSolver.state, 2);
    Node* compound = block(2);
    ASSERT_EQ(compoundMembers(compound)->curSize, 2u);
    EXPECT_EQ(block(3)->parent, compound);
    EXPECT_EQ(block(4)->param[3], 0.5);
    EXPECT_STREQ(compound->name, "inner");
    Wart* in = static_cast<Wart*>(block(3)->inputs.items[0]);
    EXPECT_EQ(in->source, static_cast<Wart*>(compound->inputs.items[0]));
    EXPECT_EQ(writeText(), fixture("dxm_compound.dxm"));
}

// The shipped example opens without a box, with the kinds it is made of
// wired as drawn, and saves as it is written.
TEST_F(DiagramTest, OscillatorExampleReadsWithoutABox) {
    std::string path = DRAVEL_SOURCE_DIR "/examples/oscillator.dxm";
    ASSERT_EQ(readFile(path), 1);
    EXPECT_TRUE(messageBoxLog().empty());
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(block(1)->nodeType, BK_INTEGRATOR);
    EXPECT_EQ(block(2)->nodeType, BK_INTEGRATOR);
    EXPECT_EQ(block(3)->nodeType, BK_GAIN);
    EXPECT_EQ(block(4)->nodeType, BK_EXPORT);
    EXPECT_STREQ(block(4)->name, "oscillator.dat");
    auto sourceOf = [](Node* node) { return static_cast<Wart*>(node->inputs.items[0])->source->owner; };
    EXPECT_EQ(sourceOf(block(1)), block(3));
    EXPECT_EQ(sourceOf(block(2)), block(1));
    EXPECT_EQ(sourceOf(block(3)), block(2));
    EXPECT_EQ(sourceOf(block(4)), block(2));
    EXPECT_EQ(writeText(), slurp(path));
}

// A diagram saved here is opened, run and saved by the program in a fresh
// process: saved with its states, it counts as changed after the run, and
// the headless boxes (restart from the checkpoint, save on exit) take their
// defaults. The program's file is this one with only the checkpoint time
// moved on to the range end, and it reads back as the same diagram.
TEST_F(DiagramTest, ProgramOpensWhatIsWrittenHereAndItsSaveReadsBack) {
    ASSERT_EQ(readFile(fixturePath("dxm_compound.dxm")), 1);
    // The program shows what it opens, so it measures in the diagram font.
    struct FontShown {
        FontShown() { ensureDiagramFont(nullptr); }
        ~FontShown() { resetDiagramFont(); }
    } fontShown;
    simSettings.autoRestart = 0;                    // -re would run again forever
    simSettings.maxStepSize = simSettings.stepSize; // a fixed-step run sets it so
    simSettings.checkpointState = 1;
    std::string dir = tempPath("program");
    mkdir(dir.c_str(), 0700);
    std::string path = dir + "/osc.dxm";
    ASSERT_EQ(saveDiagramFile(path.c_str()), 1);
    std::string written = slurp(path);
    std::string command = "cd '" + dir + "' && env -u DISPLAY XDG_CONFIG_HOME='" + dir + "' '" +
                          DRAVEL_BIN_DIR + "/dravel32' -re osc.dxm </dev/null >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string saved = slurp(path), expected = written;
    size_t ps = expected.find("\nPS=");
    ASSERT_NE(ps, std::string::npos);
    expected.replace(ps, expected.find('\n', ps + 1) - ps, "\nPS=0,10");
    EXPECT_EQ(saved, expected);
    clearDiagram();
    ASSERT_EQ(readFile(path), 1);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(writeText(), saved);
    std::system(("rm -rf '" + dir + "'").c_str());
}
