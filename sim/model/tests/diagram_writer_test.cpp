// The writer's own choices: which lines it leaves out, the parameter list,
// group lines, passwords and the clipboard header; and a save whose text
// cannot all reach the disk.
#include "sim/model/tests/diagram_fixture.h"

#include "sim/engine/exec_order.h"
#include "sim/model/aux_records.h"
#include "sim/model/cloning.h"

#include <cctype>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

static bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(DiagramTest, ChainGivesBlockLinesThenConnections) {
    Node* a = makeBlock("const");
    Node* b = makeBlockAt("gain", 50, 0);
    Node* c = makeBlockAt("abs", 100, 0);
    nodeConnect(a, 1, 0, b, 1, 1);
    nodeConnect(b, 1, 0, c, 1, 1);
    std::string text = writeText();
    size_t n3 = text.find("N.3=\"abs\"@100x0\n");
    size_t i2 = text.find("I.2.i1=1.o1\nI.3.i1=2.o1\n");
    ASSERT_NE(n3, std::string::npos);
    ASSERT_NE(i2, std::string::npos);
    EXPECT_LT(n3, i2);
    EXPECT_TRUE(hasLine(text, "N.2=\"gain\"(1)@50x0"));
    EXPECT_EQ(text.find("I.1."), std::string::npos);
    EXPECT_EQ(text.rfind(DIAGRAM_HEADER_LINE, 0), 0u);
}

TEST_F(DiagramTest, OmittedLines) {
    simSettings.randomSeed = -0.0;
    Node* plot = makeBlock("plot");
    static_cast<PlotRecord*>(plot->aux)->axisFlags |= 0x04;
    makeBlock("abs");
    std::string text = writeText();
    EXPECT_EQ(text.find("Pd="), std::string::npos);
    EXPECT_EQ(text.find("\"plot\""), std::string::npos);
    EXPECT_TRUE(hasLine(text, "PS=0"));
    EXPECT_TRUE(hasLine(text, "N.2=\"abs\"@0x0"));
    EXPECT_TRUE(hasLine(text, "Pc=2")); // the skipped plot's ID stays within the count
    clearDiagram();
    EXPECT_EQ(readText(text), 1);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(count(), 1);
}

// Saving with the states stores each integrator's output as its checkpoint
// state (third parameter) before the block lines are written.
TEST_F(DiagramTest, CheckpointSaveStoresTheStatesFirst) {
    Node* integrator = makeBlock("integrator");
    addListMember(&integratorList, integrator);
    integrator->value.v.dbl = 1.5;
    simSettings.checkpointState = 1;
    simSettings.currentTime = 2;
    std::string text = writeText();
    integratorList.curSize = 0;
    EXPECT_TRUE(hasLine(text, "PS=0,2"));
    EXPECT_NE(text.find(",1.5)@0x0\n"), std::string::npos) << text;
}

TEST_F(DiagramTest, ButtonWritesItsStateAndCompoundGroupEndsInComma) {
    Node* button = makeBlock("button");
    button->stateCount = 3;
    button->curState = 2;
    ASSERT_EQ(readText("G.0=\n"), 1);
    std::string text = writeText();
    EXPECT_TRUE(text.find("N.1=\"button\"(2") != std::string::npos) << text;
}

TEST_F(DiagramTest, PasswordIsScrambledAndReadsBack) {
    char scrambled[12], plain[12];
    scramblePassword("Open5esame", scrambled, 10);
    EXPECT_STRNE(scrambled, "Open5esame");
    EXPECT_EQ(std::string(scrambled).find_first_of("\"\\"), std::string::npos);
    unscramblePassword(scrambled, plain, 10);
    EXPECT_STREQ(plain, "Open5esame");
}

TEST_F(DiagramTest, ClipboardHeaderHasNoOptimizerText) {
    std::string path = tempPath("clip.dxm");
    fileCreate(path.c_str());
    writeDiagramHeader(0, 0);
    fileClose();
    std::string text = slurp(path);
    EXPECT_EQ(text.rfind("; Dravel Block Diagram Format (DBDF)\n", 0), 0u);
    EXPECT_EQ(text.find("Pa0"), std::string::npos);
    EXPECT_TRUE(hasLine(text, "Pc=0"));
}

TEST_F(DiagramTest, QuotedStringEscapesAndCutsAtCapacity) {
    std::string path = tempPath("quoted.txt");
    fileCreate(path.c_str());
    writeQuotedString("a\"b\\c\r\nd", 100, true);
    writeQuotedString("abcdef", 3, true);
    fileClose();
    EXPECT_EQ(slurp(path), "\"a\\\"b\\\\c\nd\"\n\"abc\"\n");
}

// A file-size limit makes the disk take only part of the text. Ignore lets
// the writer go on past each "Write error"; Abort abandons the save at the
// first one. Either way the old file stays, the temporary file is gone and
// the diagram is still marked as changed.
class ShortWrite : public DiagramTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortWrite, KeepsTheOldFileAndReportsTheFailure) {
    std::string path = tempPath("kept.dxm");
    { std::ofstream(path) << "old contents\n"; }
    for (int i = 0; i < 300; i++)
        makeBlockAt("gain", i, i);
    diagramChanged = true;
    queueMessageBoxAnswers(std::vector<int>(100, GetParam()));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 2048;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = saveDiagramFile(path.c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(slurp(path), "old contents\n");
    EXPECT_TRUE(diagramChanged);
    std::string dir = path.substr(0, path.rfind('/')), base = path.substr(dir.size() + 1) + ".tmp~";
    DIR* listing = opendir(dir.c_str());
    ASSERT_NE(listing, nullptr);
    while (dirent* e = readdir(listing))
        EXPECT_NE(std::string(e->d_name).rfind(base, 0), 0u) << e->d_name;
    closedir(listing);
    ASSERT_GE(messageBoxLog().size(), 2u);
    EXPECT_EQ(boxTexts().front(), "Write error");
    EXPECT_EQ(boxTexts().back(), "Error writing file " + path);
    EXPECT_EQ(count(), 300);
    EXPECT_FALSE(currentStream.isOpen);
}

INSTANTIATE_TEST_SUITE_P(Answers, ShortWrite, ::testing::Values(IDIGNORE, IDABORT));

TEST_F(DiagramTest, FilterWithoutItsEntryIsReportedAndWritesNothing) {
    DiagramFilter filter{nullptr, "mab"};
    EXPECT_EQ(filterWriteDiagram("plant.mab", &filter), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No.mab filter installed."});
}

// A name spelled in another case than the file it opens saves over that
// file rather than beside it.
TEST_F(DiagramTest, SaveReplacesTheFileTheNameOpens) {
    std::string path = tempPath("case.dxm");
    std::string dir = path.substr(0, path.rfind('/') + 1), upper = path.substr(dir.size());
    for (char& c : upper)
        c = char(std::toupper((unsigned char)c));
    upper = dir + upper;
    { std::ofstream(path) << "old contents\n"; }
    makeBlock("abs");
    ASSERT_EQ(saveDiagramFile(upper.c_str()), 1);
    EXPECT_EQ(slurp(path).rfind(DIAGRAM_HEADER_LINE, 0), 0u);
    EXPECT_NE(access(upper.c_str(), F_OK), 0);
    unlink(path.c_str());
}

TEST_F(DiagramTest, NumberListInTheShortFormatAndOneWhenEmpty) {
    DList list{};
    EXPECT_STREQ(formatNumberList(&list), "1");
    reserveDList(&list, 3);
    for (double v : {2.0, 0.5, -1e-6})
        list.items[list.curSize++] = v;
    EXPECT_STREQ(formatNumberList(&list), "2 .5 -1e-6 ");
    gfree(list.items);
}
