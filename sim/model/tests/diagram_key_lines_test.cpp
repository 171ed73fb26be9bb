// A key line that lacks its last number ends where its line ends: the block
// line after it is still a block line.
#include "diagram_fixture.h"

namespace {

std::string badFloat(int line) {
    return "Bad Float char ' '(10) at line " + std::to_string(line); // the line end shown as a blank
}

std::string badString(int line) {
    return "Bad string const encountered at line " + std::to_string(line) + "!";
}

struct EmptyKeys {
    const char* file;
    int blocks;
    int gainFrom; // the first gain block
    int step;     // blocks from one gain block to the next
    std::vector<std::string> messages;
};

void PrintTo(const EmptyKeys& c, std::ostream* os) {
    *os << c.file;
}

class EmptyKeyLineTest : public DiagramTest, public ::testing::WithParamInterface<EmptyKeys> {};

// Each key line of the fixture is left empty where its numbers should be: a
// missing real is said once for its line, a missing string as ever, a
// missing integer reads as 0 without a word; the block line after it keeps
// its type, parameter and place.
TEST_P(EmptyKeyLineTest, BlockLineAfterAnEmptyKeySurvives) {
    const EmptyKeys& c = GetParam();
    queueMessageBoxAnswers(std::vector<int>(64, IDIGNORE));
    ASSERT_EQ(readFile(fixturePath(c.file)), 1);
    EXPECT_EQ(boxTexts(), c.messages);
    ASSERT_EQ(count(), c.blocks);
    for (int id = c.gainFrom; id <= c.blocks; id += c.step) {
        Node* gain = block(id);
        ASSERT_EQ(gain->nodeType, BK_GAIN) << "block " << id;
        EXPECT_EQ(gain->param[1], 2) << "block " << id;
        EXPECT_EQ(gain->rect.left, 100) << "block " << id;
        EXPECT_EQ(gain->rect.top, 40) << "block " << id;
    }
}

const char* const NO_EMBED_FILE = "Cycle detected in embedded blocks: cannot open file ";

INSTANTIATE_TEST_SUITE_P(
    Keys, EmptyKeyLineTest,
    ::testing::Values(
        EmptyKeys{"malformed/header_empty_numbers.dxm",
                  27,
                  1,
                  1,
                  {badFloat(8), badFloat(10), badFloat(12), badFloat(14), badFloat(18), badFloat(20),
                   badFloat(24), badString(26), badFloat(30), badFloat(50), badFloat(52)}},
        EmptyKeys{"malformed/block_empty_numbers.dxm",
                  154,
                  2,
                  2,
                  {badFloat(12),   badFloat(15),   badFloat(18),   badFloat(21),   badFloat(24),
                   badFloat(27),   badFloat(48),   badFloat(51),   badFloat(57),   badString(57),
                   badString(105), badString(141), badFloat(153),  badFloat(165),  badFloat(168),
                   badString(171), badString(174), badString(177), badString(180), badFloat(186),
                   badFloat(228),  NO_EMBED_FILE,  NO_EMBED_FILE}}));

// A header line whose count is empty reads as 0: the block line after it is
// read as a block line and refused as one beyond that count.
TEST_F(DiagramTest, EmptyBlockCountLeavesTheBlockLineABlockLine) {
    queueMessageBoxAnswers({IDOK});
    ASSERT_EQ(readText("Pc=\nN.1=\"gain\"(2)@100x40\n"), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Bad block line encountered at line 2!"});
}

// The lists that may go on over lines still do.
TEST_F(DiagramTest, TypedListOverLinesStillReads) {
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText("N.1=\"userFunction\"@0x0#1,1<U>\nn=\"lib.fn\"\nDP=8\nDLj[2]=\n7\n-3\n"), 1);
    auto* bytes = reinterpret_cast<const int16_t*>(block(1)->param);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], -3);
}

} // namespace

namespace {

// An attribute line names a connector the block has; for a control input
// the block line did not make, it is reported and makes none.
TEST_F(DiagramTest, AttributesOfAMissingControlInputMakeNone) {
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText("N.1=\"gain\"(2)@0x0\nf1.0.i=v\nN.2=\"gain\"(2)@0x40\n"), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No connector #0 for 2"});
    EXPECT_EQ(block(1)->control, nullptr);
    EXPECT_EQ(count(), 2);
}

TEST_F(DiagramTest, AttributesOfAControlInputTheBlockHasApply) {
    ASSERT_EQ(readText("N.1=\"gain\"(2)@0x0<c>\nf1.0.i=v\n"), 1);
    EXPECT_TRUE(boxTexts().empty());
    ASSERT_NE(block(1)->control, nullptr);
    EXPECT_TRUE(block(1)->control->isVector);
}

} // namespace
