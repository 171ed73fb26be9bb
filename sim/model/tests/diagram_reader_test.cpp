// The reader: the messages it gives for bad lines, the bounds it keeps on
// IDs, members and counts from the text, merging and pasting with offset
// IDs, and the header keys' older and optional forms.
#include "sim/model/tests/diagram_fixture.h"

#include "sim/model/global_table.h"

#include "sim/model/aux_records.h"
#include "sim/model/heap.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

struct BadLine {
    const char* text;    // diagram text
    const char* message; // the last box shown
    int blocks;          // blocks after reading
    int result;          // what readDiagramFile returns
};

class BadLines : public DiagramTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadLines, AreReportedAndLoseNothing) {
    const BadLine& c = GetParam();
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE, IDIGNORE, IDNO});
    EXPECT_EQ(readText(c.text), c.result);
    ASSERT_FALSE(messageBoxLog().empty());
    EXPECT_EQ(boxTexts().back(), c.message);
    EXPECT_EQ(count(), c.blocks);
    for (int id = 1; id <= count(); id++)
        EXPECT_EQ(block(id)->id, id);
}

static const char* const ABS = "N.1=\"abs\"@0x0\n";

INSTANTIATE_TEST_SUITE_P(
    Messages, BadLines,
    ::testing::Values(
        BadLine{"PX?1\n", "Line 1: Bad input char '?' (63)!", 0, 1},
        BadLine{"PX\nPE=2\n", "Line 1: Bad input char ' ' (10)!", 0, 1},
        BadLine{"N\nN.1=\"abs\"@0x0\n", "Line 1: Bad input char ' ' (10)!", 1, 1},
        BadLine{"N.1=\"abs\"@0x0\nn\n", "Line 2: Bad input char ' ' (10)!", 1, 1},
        BadLine{"N.1=\"Compound\"@0x0<C>\nG\n", "Line 2: Bad input char ' ' (10)!", 1, 1},
        BadLine{"PE\t=2\n", "Line 1: Bad input char ' ' (9)!", 0, 1},
        BadLine{"PE\xc3\xa9=2\n", "Line 1: Bad input char ' ' (-61)!", 0, 1},
        BadLine{"N.1=\"gain\"@0x0<Q>\n", "Bad block flag encountered at line 1!", 1, 1},
        BadLine{"POt=abc\n", "Bad string const encountered at line 1!", 0, 1},
        BadLine{"Pc=2\nN.1=\"abs\"@0x0\nN.1=\"gain\"@0x0\n", "Bad block line encountered at line 3!", 2, 1},
        BadLine{"Pc=1\nN.5=\"abs\"@0x0\n", "Bad block line encountered at line 2!", 1, 1},
        BadLine{"N.600000=\"abs\"@0x0\n", "Bad block line encountered at line 1!", 1, 1},
        BadLine{"N.1=\"abs\"@0x0#1000,1\n", "Bad block line encountered at line 1!", 1, 1},
        BadLine{"Pc=500001\n", "Sorry, Dravel/Tamsel32  Version 2.0k block count exceeded.", 0, 0},
        BadLine{"N.1=\"Compound\"@0x0<C>\nG.1=1,\n", "Bad member id 1", 1, 1},
        BadLine{"N.1=\"Compound\"@0x0<C>\nN.2=\"Compound\"@0x0<C>\nG.1=2,\nG.2=1,\n", "Bad member id 1", 2,
                1},
        BadLine{"N.1=\"Compound\"@0x0<C>\nG.1=7,\n", "Bad member id 7", 1, 1},
        BadLine{"N.1=\"Compound\"@0x0<C>\nN.2=\"Compound\"@0x0<C>\nN.3=\"abs\"@0x0<M>\nG.1=3,\nG.2=3,\n",
                "Warning: Duplicate compound member 'abs'", 3, 1},
        BadLine{"N.1=\"Compound\"@0x0<C>\nN.2=\"abs\"@0x0<M>\nG.1=2,", "Unexpected End of File", 2, 1},
        BadLine{"N.1=\"abs\"@0x0\nN.2=\"abs\"@0x0\nI.2.i3=1.o1\n", "abs.2(abs) is missing input tab 3", 2, 1},
        BadLine{"N.1=\"abs\"@0x0\nf1.1.i=z\n", "Bad wart flag encountered at line 2!", 1, 1},
        BadLine{"N.1=\"abs\"@0x0\nf1.4.o=v\n", "No connector #4 for abs", 1, 1},
        BadLine{"N.1=\"plot\"@0x0@9x9\npf=HQ\n", "Bad plot flag encountered at line 2!", 1, 1},
        BadLine{"N.1=\"lib.fn\"@0x0<U>\n", "Custom block lib.fn not available", 1, 1},
        BadLine{"N.1=\"lib.fn\"@0x0<U>\nN.2=\"abs\"@0x0\nI.2.i1=1.o1\nI.1.i1=2.o1\n",
                "Custom block lib.fn not available", 2, 1},
        BadLine{"N.1=\"abs\"(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,"
                "30,31)@0x0\n",
                "Too many params in block", 1, 1}));

// A file that holds more blocks than it claims, or than the table holds, is
// refused at the first block past the count, with one message, instead of
// being read on (and reported line by line) toward the limit.
TEST_F(DiagramTest, BlocksPastTheCountRefuseTheFileOnce) {
    std::string claimsOne = "Pc=1\n";
    for (int i = 1; i <= 1000; i++)
        claimsOne += "N." + std::to_string(i) + "=\"abs\"@0x0\n";
    std::string pastLimit;
    pastLimit.reserve(size_t(MAX_BLOCK_COUNT + 1) * 24);
    for (unsigned i = 1; i <= MAX_BLOCK_COUNT + 1; i++)
        pastLimit += "N." + std::to_string(i) + "=\"abs\"@0x0\n";
    for (const std::string* text : {&claimsOne, &pastLimit}) {
        clearDiagram();
        clearMessageBoxLog();
        EXPECT_EQ(readText(*text), 0);
        EXPECT_EQ(boxTexts(),
                  std::vector<std::string>{"Sorry, Dravel/Tamsel32  Version 2.0k block count exceeded."});
    }
    clearDiagram();
}

// Compounds nested deep, their group lines outermost or innermost first: a
// line that would put the outermost compound inside the innermost one (or
// in a compound of its own chain) is refused, whatever the order, and the
// nesting read before stays whole.
TEST_F(DiagramTest, DeepNestingRefusesALoopInAnyOrder) {
    constexpr int levels = 2000;
    for (bool outerFirst : {true, false}) {
        clearDiagram();
        clearMessageBoxLog();
        std::string text;
        for (int i = 1; i <= levels + 1; i++)
            text += "N." + std::to_string(i) + "=\"Compound\"@0x0<C" + (i > 1 ? "M" : "") + ">\n";
        for (int k = 1; k <= levels; k++) {
            int i = outerFirst ? k : levels + 1 - k;
            text += "G." + std::to_string(i) + "=" + std::to_string(i + 1) + ",\n";
        }
        text += "G." + std::to_string(levels + 1) + "=1,\n";
        queueMessageBoxAnswers({IDIGNORE});
        ASSERT_EQ(readText(text), 1);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Bad member id 1"}) << outerFirst;
        EXPECT_TRUE(block(levels + 1)->errorMark);
        EXPECT_EQ(block(levels + 1)->parent, block(levels));
        EXPECT_EQ(block(1)->parent, getTopCompound());
        int depth = 0;
        for (Node* n = block(levels + 1); n != getTopCompound(); n = n->parent)
            depth++;
        EXPECT_EQ(depth, levels + 1);
    }
}

// Data that ends inside a group line leaves the compound without a member
// list, and so no block may point at it: the members read so far are given
// back as they were before the line, with and without the M flag.
TEST_F(DiagramTest, AGroupLineCutShortLeavesNoMemberOfTheCompound) {
    for (const char* flag : {"<M>", ""}) {
        clearDiagram();
        clearMessageBoxLog();
        ASSERT_EQ(readText(std::string("N.1=\"Compound\"@0x0<C>\nN.2=\"abs\"@0x0") + flag +
                           "\nN.3=\"gain\"@0x0" + flag + "\nG.1=2,3,"),
                  1);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unexpected End of File"}) << flag;
        ASSERT_EQ(count(), 3);
        EXPECT_EQ(compoundMembers(block(1)), nullptr);
        for (int id : {2, 3}) {
            EXPECT_EQ(block(id)->parent, *flag ? nullptr : getTopCompound()) << flag << id;
        }
    }
}

// A line naming a connector the block lacks shows the one message of the
// format, and the lines after it still read.
struct MissingConnector {
    const char* line;
    const char* message;
};

class MissingConnectors : public DiagramTest, public ::testing::WithParamInterface<MissingConnector> {};

TEST_P(MissingConnectors, ShowOneMessageAndReadOn) {
    const MissingConnector& c = GetParam();
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    ASSERT_EQ(readText(std::string("N.1=\"abs\"@0x0\nN.2=\"abs\"@0x0\n") + c.line + "I.2.i1=1.o1\n"), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(static_cast<Wart*>(block(2)->inputs.items[0])->source->owner, block(1));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MissingConnectors,
    ::testing::Values(MissingConnector{"I.2.i3=1.o1\n", "abs.2(abs) is missing input tab 3"},
                      MissingConnector{"I.2.i2=1.o1\n", "abs.2(abs) is missing input tab 2"},
                      MissingConnector{"I.1.o1=2.o9\n", "abs.2(abs) is missing output tab 9"},
                      MissingConnector{"f1.4.o=v\n", "No connector #4 for abs"},
                      MissingConnector{"f1.2.i=v\n", "No connector #2 for abs"},
                      MissingConnector{"N.3=\"gain\"@0x0<U>\nI.3.i4=1.o1\n",
                                       "0.3(gain) is missing input tab 4"}));

// Connector attributes take only their own letters and digits: a line that
// ends early leaves the block line after it to be read.
struct ShortAttributes {
    const char* line;
    std::vector<std::string> boxes;
    bool fixedSide;
    int side; // an input's default side is 3, the left
    bool vector;
};

class ShortAttributeLines : public DiagramTest, public ::testing::WithParamInterface<ShortAttributes> {};

TEST_P(ShortAttributeLines, LeaveTheNextLineToBeRead) {
    const ShortAttributes& c = GetParam();
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    ASSERT_EQ(readText(std::string("N.1=\"abs\"@0x0\n") + c.line + "N.2=\"gain\"(5)@0x0\nI.2.i1=1.o1\n"), 1);
    EXPECT_EQ(boxTexts(), c.boxes);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(block(2)->param[1], 5);
    EXPECT_EQ(static_cast<Wart*>(block(2)->inputs.items[0])->source->owner, block(1));
    const Wart* in = static_cast<Wart*>(block(1)->inputs.items[0]);
    EXPECT_EQ(bool(in->fixedSide), c.fixedSide);
    EXPECT_EQ(in->side, c.side);
    EXPECT_EQ(bool(in->isVector), c.vector);
    EXPECT_EQ(in->label, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShortAttributeLines,
    ::testing::Values(
        ShortAttributes{"f1.1.i=f\n", {}, false, 3, false},
        ShortAttributes{"f1.1.i=fs\n", {}, true, 3, false},
        ShortAttributes{"f1.1.i=fs2v\n", {}, true, 2, true},
        ShortAttributes{"f1.1.i=fv\n", {}, false, 3, true},
        ShortAttributes{"f1.1.i=t\n", {"Bad wart flag encountered at line 2!"}, false, 3, false},
        ShortAttributes{"f1.1.i=tv\n", {"Bad wart flag encountered at line 2!"}, false, 3, true}));

// The title preview shows no box, neither for a file that does not open nor
// for a title that is no string, and leaves the quiet-open setting it found.
TEST_F(DiagramTest, TitlePreviewShowsNoBox) {
    struct Case {
        const char* text;
        int found;
        const char* title;
    };
    const Case cases[] = {
        {"; Dravel\nPV=2.000\nPOt=\"A \\\"b\\\"\"\n", 1, "A \"b\""},
        {"PO=\"old\"\n", 1, "old"},
        {"P\nPOt=\"after\"\n", 1, "after"},
        {"POt=abc\n", 0, ""},
        {"POc=\"x\"\nPOt=\"y\"\n", 0, ""},
        {"N.1=\"abs\"@0x0\nPOt=\"y\"\n", 0, ""},
    };
    const std::string path = tempPath("title.dxm");
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        char title[181] = "";
        EXPECT_EQ(readDiagramTitle(path.c_str(), title, sizeof title), c.found) << c.text;
        EXPECT_STREQ(title, c.title) << c.text;
    }
    std::ofstream(path, std::ios::binary) << cases[0].text;
    char title[181];
    for (bool quiet : {true, false}) {
        setQuietOpen(quiet);
        EXPECT_EQ(readDiagramTitle(tempPath("no-such-title.dxm").c_str(), title, sizeof title), 0);
        EXPECT_EQ(readDiagramTitle(path.c_str(), title, sizeof title), 1);
        EXPECT_EQ(isQuietOpen(), quiet);
    }
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts().front();
    unlink(path.c_str());
}

// A typed list shorter than its count ends at the first line that cannot
// begin one of its values, and that line reads as the key line it is.
struct ShortTypedList {
    const char* lines; // block 1 with its typed lines
    const char* box;   // the one box block 1 gives
    const char* kept;  // in the written text
};

class ShortTypedLists : public DiagramTest, public ::testing::WithParamInterface<ShortTypedList> {};

TEST_P(ShortTypedLists, LeaveTheNextLineToBeRead) {
    const ShortTypedList& c = GetParam();
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    ASSERT_EQ(readText(std::string(c.lines) + "N.2=\"gain\"(5)@0x0\nI.2.i1=1.o1\n"), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{c.box});
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(block(2)->param[1], 5);
    EXPECT_EQ(static_cast<Wart*>(block(2)->inputs.items[0])->source->owner, block(1));
    const std::string written = writeText();
    EXPECT_NE(written.find(std::string(c.kept) + "N.2=\"gain\"(5)"), std::string::npos) << written;
}

static const char* const USER = "N.1=\"userFunction\"@0x0#1,1<U>\nn=\"lib.fn\"\n";
static const char* const NO_LIBRARY = "Custom block lib.fn not available";

INSTANTIATE_TEST_SUITE_P(
    Lines, ShortTypedLists,
    ::testing::Values(
        ShortTypedList{"N.1=\"lib.fn\"@0x0#1,1<U>\nDLF[3]=1\n2\n", NO_LIBRARY, "\nDLF[3]=1\n2\n"},
        ShortTypedList{"N.1=\"lib.fn\"@0x0#1,1<U>\nDLs[3]=\"a\"\n", NO_LIBRARY, "\nDLs[3]=\"a\"\n"},
        ShortTypedList{"N.1=\"lib.fn\"@0x0#1,1<U>\nDLx[3]=\n", NO_LIBRARY, "\nDLx[3]=\n"},
        ShortTypedList{"N.1=\"lib.fn\"@0x0#1,1<U>\nDLF[2]=nan\n", NO_LIBRARY, "\nDLF[2]=nan\n"}));

// The values a short list does give go to their fields; those it lacks keep
// what the parameter block held, and the next list starts past them all.
TEST_F(DiagramTest, ShortTypedListsFillTheFieldsTheyGive) {
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText(std::string(USER) + "DP=40\nDLF[3]=nan\n-inf\nDLs[2]=\"ab\"\nDLj[3]=7\nDLF[1]=2.5\n"
                                           "N.2=\"gain\"(5)@0x0\nI.2.i1=1.o1\n"),
              1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{" error 126 in 'LoadLibrary(lib.dll)'"});
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(block(2)->param[1], 5);
    auto* bytes = reinterpret_cast<unsigned char*>(block(1)->param);
    ASSERT_EQ(static_cast<UserBlockAux*>(block(1)->aux)->paramBytes, 56);
    double reals[3];
    std::memcpy(reals, bytes, sizeof reals);
    EXPECT_TRUE(std::isnan(reals[0]));
    EXPECT_EQ(reals[1], -HUGE_VAL);
    EXPECT_EQ(reals[2], 0.0);
    char* texts[2];
    std::memcpy(texts, bytes + 24, sizeof texts);
    EXPECT_STREQ(texts[0], "ab");
    EXPECT_EQ(texts[1], nullptr);
    int16_t shorts[3];
    std::memcpy(shorts, bytes + 40, sizeof shorts);
    EXPECT_EQ(shorts[0], 7);
    EXPECT_EQ(shorts[1], 0);
    double last;
    std::memcpy(&last, bytes + 48, 8);
    EXPECT_EQ(last, 2.5);
}

// A connection line after a short list of reals is no "Inf": it wires.
TEST_F(DiagramTest, ConnectionLineEndsAShortListOfReals) {
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText("N.1=\"gain\"(5)@0x0\nN.2=\"lib.fn\"@0x40#1,1<U>\nDLF[3]=1\nI.1.i1=2.o1\n"), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{NO_LIBRARY});
    const Wart* in = static_cast<Wart*>(block(1)->inputs.items[0]);
    ASSERT_NE(in->source, nullptr);
    EXPECT_EQ(in->source->owner, block(2));
    EXPECT_STREQ(carriedText(block(2), "DL"), "DLF[3]=1");
}

// Short typed lists of every kind of field, each followed by a line of
// another key: every block, name and wire after them is read.
TEST_F(DiagramTest, ShortTypedListsLoseNoLineAfterThem) {
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE, IDIGNORE});
    ASSERT_EQ(readFile(fixturePath("malformed/typed_short.dxm")), 1);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{" error 126 in 'LoadLibrary(lib.dll)'",
                                                    "Custom block lib.gn not available"}));
    ASSERT_EQ(count(), 3);
    EXPECT_STREQ(block(2)->name, "label");
    EXPECT_EQ(block(3)->param[1], 2);
    const Wart* in = static_cast<Wart*>(block(3)->inputs.items[0]);
    ASSERT_NE(in->source, nullptr);
    EXPECT_EQ(in->source->owner, block(2));
    EXPECT_TRUE(in->isVector);
}

// A typed value that is no string is reported once, however many strings
// the line's count asks for, and the line after it still reads.
TEST_F(DiagramTest, TypedValueThatIsNoStringIsReportedOnce) {
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE, IDIGNORE});
    ASSERT_EQ(readText(std::string(USER) + "DP=8\nDLs[65536]=abc\nN.2=\"gain\"(5)@0x0\n"), 1);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{" error 126 in 'LoadLibrary(lib.dll)'",
                                                    "Bad string const encountered at line 4!"}));
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(block(2)->param[1], 5);
}

// A name line after a short list of reals is told from "nan" by its second
// letter and reads as the name line.
TEST_F(DiagramTest, NameLineEndsAShortListOfReals) {
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText("N.1=\"lib.fn\"@0x0<U>\nDLF[3]=1\nn=\"label\"\nN.2=\"gain\"(5)@0x0\n"), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{NO_LIBRARY});
    ASSERT_EQ(count(), 2);
    EXPECT_STREQ(block(1)->name, "label");
    EXPECT_STREQ(carriedText(block(1), "DL"), "DLF[3]=1");
}

// A user block whose library is missing writes back its picture,
// parameter-block size and typed lines as read, in their order.
TEST_F(DiagramTest, UnavailableUserBlockKeepsItsSizeAndTypedLines) {
    const std::string block = "N.1=\"nolib.fn\"(1,\"abc\")@10x20#2,1<U>\nn=\"nolib.fn\"\nB=0,\"pic.bmp\"\n"
                              "BB=0,10,20,30,40\nDP=24\nDLF[1]=1.5\nDLc[16]=\"hello\"\n";
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText("PV=2.000\nPc=1\n" + block), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Custom block nolib.fn not available"});
    EXPECT_NE(writeText().find("\n" + block), std::string::npos) << writeText();
}

// The U flag marks a block as a user block without changing its kind: a
// built-in kind keeps its parameters, and a substitute keeps the type name
// its line gave, an empty one too, for the save.
struct UserFlagLine {
    const char* line;
    std::vector<std::string> boxes;
    const char* written;
};

class UserFlagLines : public DiagramTest, public ::testing::WithParamInterface<UserFlagLine> {};

TEST_P(UserFlagLines, SaveAsRead) {
    const UserFlagLine& c = GetParam();
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText(c.line), 1);
    EXPECT_EQ(boxTexts(), c.boxes);
    clearMessageBoxLog();
    std::string text = writeText();
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts().front();
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UserFlagLines,
    ::testing::Values(
        UserFlagLine{"N.1=\"\"@0x0<U>\n", {"Custom block  not available"}, "\nN.1=\"\"@0x0#0,0<U>\n"},
        UserFlagLine{"N.1=\"gain\"(2)@0x0<U>\n", {}, "\nN.1=\"gain\"(2)@0x0#1,1<U>\n"}));

TEST_F(DiagramTest, NewerVersionAsksAndNoRefuses) {
    queueMessageBoxAnswers({IDNO});
    EXPECT_EQ(readText("PV=9.000\nN.1=\"abs\"@0x0\n"), 0);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Diagram file version 9.00 is newer than this Dravel.\nContinue?"});
    EXPECT_EQ(count(), 0);
}

TEST_F(DiagramTest, NewerVersionUnderRunOptionLoadsWithoutAsking) {
    runOptionGiven = true;
    EXPECT_EQ(readText("PV=9.000\nN.1=\"abs\"@0x0\n"), 1);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(count(), 1);
}

TEST_F(DiagramTest, MergeOffsetsIdsAndKeepsSettings) {
    for (int i = 0; i < 12; i++)
        makeBlock("abs");
    simSettings.rangeEnd = 3;
    std::string added =
        "PE=99\nPOt=\"other\"\nPc=3\nN.1=\"const\"@0x0\nN.2=\"gain\"(4)@0x0\nN.3=\"abs\"@0x0\n"
        "I.3.i1=2.o1\nI.2.i1=1.o1\n";
    std::string path = tempPath("added.dxm");
    { std::ofstream(path) << added; }
    ASSERT_EQ(readFile(path, READ_MERGE), 1);
    ASSERT_EQ(count(), 15);
    EXPECT_EQ(simSettings.rangeEnd, 3);
    EXPECT_STREQ(simSettings.title, "");
    Wart* in = static_cast<Wart*>(block(15)->inputs.items[0]);
    EXPECT_EQ(in->source->owner, block(14));
    EXPECT_EQ(block(14)->param[1], 4);
}

// A file whose const writes "v" and whose second variable reads it.
static const char* const WRITES_V = "N.1=\"const\"(3)@0x0\nN.2=\"variable\"@0x0\nn=\"v\"\n"
                                    "N.3=\"variable\"@0x0\nn=\"v\"\nI.2.i1=1.o1\n";

static SharedValue* valueOf(int id) {
    return static_cast<Node*>(getListMember(&globalNodes, unsigned(id - 1)))->value.v.shared;
}

// Adding the same file twice gives each added writer a name of its own, so
// every writer keeps its value and, saved and opened again, its wire.
TEST_F(DiagramTest, EachAddedWriterOfANameGetsItsOwnName) {
    std::string path = tempPath("writes_v.dxm");
    { std::ofstream(path) << WRITES_V; }
    ASSERT_EQ(readFile(path), 1);
    ASSERT_EQ(readFile(path, READ_MERGE), 1);
    ASSERT_EQ(readFile(path, READ_MERGE), 1);
    ASSERT_EQ(count(), 9);
    const char* names[] = {"v", "v@", "v@1"};
    for (int k = 0; k < 3; k++) {
        EXPECT_STREQ(block(3 * k + 2)->name, names[k]);
        EXPECT_STREQ(block(3 * k + 3)->name, names[k]);
        EXPECT_EQ(valueOf(3 * k + 3), valueOf(3 * k + 2)) << names[k];
        EXPECT_EQ(valueOf(3 * k + 2)->source, block(3 * k + 1)->outputs.items[0]) << names[k];
    }
    EXPECT_NE(valueOf(5), valueOf(8));
    std::string saved = writeText();
    clearDiagram();
    ASSERT_EQ(readText(saved), 1);
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts()[0];
    for (int k = 0; k < 3; k++) {
        const Wart* in = static_cast<Wart*>(block(3 * k + 2)->inputs.items[0]);
        EXPECT_EQ(in->source, block(3 * k + 1)->outputs.items[0]) << names[k];
        EXPECT_EQ(valueOf(3 * k + 3), valueOf(3 * k + 2)) << names[k];
    }
}

// A pasted writer of a name the diagram writes is renamed as an added one
// is, and its reader follows it.
TEST_F(DiagramTest, APastedWriterOfANameGetsItsOwnName) {
    ASSERT_EQ(readText(WRITES_V), 1);
    ASSERT_EQ(readText(WRITES_V, READ_PASTE), 1);
    EXPECT_STREQ(block(5)->name, "v@");
    EXPECT_STREQ(block(6)->name, "v@");
    EXPECT_EQ(valueOf(6), valueOf(5));
    EXPECT_NE(valueOf(5), valueOf(2));
    EXPECT_EQ(valueOf(2), valueOf(3));
    EXPECT_TRUE(messageBoxLog().empty());
}

// Blocks read without a window have the sizes of the geometry rules: a
// display without a name line shows its value, a plot read as 0x0 takes
// its own size, and both are saved so.
TEST_F(DiagramTest, BlocksReadHeadlessHaveTheirSizes) {
    ASSERT_EQ(readText("N.1=\"display\"(3.5)@10x10\nN.2=\"plot\"@200x20@0x0\nN.3=\"gain\"(1)@100x20\n"), 1);
    struct Size {
        int width, height;
    } sizes[] = {{128, 16}, {192, 144}, {56, 16}};
    for (int id = 1; id <= 3; id++) {
        const NodeRect& r = block(id)->rect;
        EXPECT_EQ(r.right - r.left, sizes[id - 1].width) << id;
        EXPECT_EQ(r.bottom - r.top, sizes[id - 1].height) << id;
    }
    EXPECT_STREQ(block(1)->name, "3.5");
    std::string text = writeText();
    EXPECT_NE(text.find("N.1=\"display\"(3.5)@10x10\nn=\"3.5\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("N.2=\"plot\"@200x20@192x144\n"), std::string::npos) << text;
}

TEST_F(DiagramTest, PasteFromTheCurrentStreamOffsetsIds) {
    makeBlock("abs");
    ASSERT_EQ(readText("N.1=\"gain\"(2)@0x0\nN.2=\"abs\"@0x0\nI.2.i1=1.o1\n", READ_PASTE), 1);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(static_cast<Wart*>(block(3)->inputs.items[0])->source->owner, block(2));
}

TEST_F(DiagramTest, GapsInIdsCloseUp) {
    ASSERT_EQ(readText("N.2=\"abs\"@0x0\nN.5=\"gain\"@0x0\nI.5.i1=2.o1\n"), 1);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(block(2)->nodeType, BK_GAIN);
    EXPECT_EQ(static_cast<Wart*>(block(2)->inputs.items[0])->source->owner, block(1));
}

TEST_F(DiagramTest, HeaderForms) {
    ASSERT_EQ(readText("PL=0\nPC=f,10\nPS=0.5,0.75\nPO=\"old title\"\nPA=2\n"), 1);
    EXPECT_EQ(simSettings.maxIterations, 5);
    EXPECT_EQ(implicitSolver.state, 1);
    EXPECT_EQ(implicitSolver.iterationLimit, 10u);
    EXPECT_EQ(implicitSolver.tolerance, 1e-4);
    EXPECT_EQ(simSettings.currentTime, 0.75);
    EXPECT_EQ(simSettings.resumingCheckpoint, 1);
    EXPECT_EQ(simStopCode, 1);
    EXPECT_STREQ(simSettings.title, "old title");
    EXPECT_EQ(simSettings.retainState, 1);
    EXPECT_EQ(simSettings.autoRestart, 0);
}

TEST_F(DiagramTest, BlockLineDefaultsAndKeys) {
    ASSERT_EQ(readText("N.1=\"limit\"@0x0\nN.2=\"timeDelay\"@0x0\nN.3=\"meter\"@0x0@50x50\nTw=9,1,2,\"v\"\n"
                       "N.4=\"plot\"@0x0@9x9\npf=HX\nN.5=\"zz\"@0x0\nN.6=\"gain\"(1)@0x0\nDLF[3]=1\n2\n3\n"),
              1);
    EXPECT_EQ(block(1)->param[2], 0.0);
    EXPECT_EQ(block(1)->param[3], 0.0);
    EXPECT_EQ(block(2)->param[1], 128.0);
    auto* meter = static_cast<MeterRecord*>(block(3)->aux);
    EXPECT_EQ(meter->channels[0].upper, 2.0);
    EXPECT_STREQ(meter->channels[0].label, "v");
    auto* plot = static_cast<PlotRecord*>(block(4)->aux);
    EXPECT_TRUE(plot->flags & PF_NO_GRID);
    EXPECT_TRUE(plot->axisFlags & PA_LOG_X);
    EXPECT_EQ(block(5)->nodeType, BK_COMPOUND);
    EXPECT_STREQ(block(5)->name, "zz");
    EXPECT_EQ(block(6)->param[1], 1.0);
}

// The state on the block line comes before the state count (Os): a button
// keeps its state when the count allows it and takes its last state when not.
struct ButtonState {
    const char* text;
    int state;
    int states;
};

class ButtonStates : public DiagramTest, public ::testing::WithParamInterface<ButtonState> {};

TEST_P(ButtonStates, ReadWithTheStateCountThatFollows) {
    const ButtonState& c = GetParam();
    ASSERT_EQ(readText(c.text), 1);
    EXPECT_EQ(block(1)->curState, c.state);
    EXPECT_EQ(block(1)->stateCount, c.states);
    EXPECT_NE(writeText().find("N.1=\"button\"(" + std::to_string(c.state) + ")"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lines, ButtonStates,
                         ::testing::Values(ButtonState{"N.1=\"button\"(2)@0x0\nOs=3\nOt=1\n", 2, 3},
                                           ButtonState{"N.1=\"button\"(15)@0x0\nOs=16\nOt=0\n", 15, 16},
                                           ButtonState{"N.1=\"button\"(5)@0x0\nOs=3\nOt=0\n", 2, 3},
                                           ButtonState{"N.1=\"button\"(40)@0x0\nOs=99\nOt=0\n", 15, 16},
                                           ButtonState{"N.1=\"button\"(-3)@0x0\nOs=3\nOt=0\n", 0, 3}));

TEST_F(DiagramTest, StringsStoreCrLfAndCutAtCapacity) {
    std::string longTitle(300, 'a');
    ASSERT_EQ(readText("POt=\"" + longTitle + "\"\nPOc=\"a\\\"b\\\\\nc\"\nPE=4\n"), 1);
    EXPECT_EQ(std::string(simSettings.title), std::string(180, 'a'));
    EXPECT_STREQ(simSettings.comment, "a\"b\\\r\nc");
    EXPECT_EQ(simSettings.rangeEnd, 4);
}

TEST_F(DiagramTest, EmbeddedFileNamingItselfIsACycle) {
    std::string path = tempPath("self.dxm");
    std::string spelled = ::testing::TempDir() + "." + path.substr(path.rfind('/'));
    { std::ofstream(path) << "N.1=\"embed\"@0x0\nEn=\"" << spelled << "\"\nN.2=\"abs\"@0x0\n"; }
    setDiagramName(path.c_str());
    ASSERT_EQ(readFile(path), 1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(boxTexts().back(), "Cycle detected in embedded blocks: cannot open file " + spelled);
    EXPECT_TRUE(block(1)->errorMark);
}

// An embedded file named without a directory is the one beside the diagram,
// as the cycle check takes it, wherever the program was started.
TEST_F(DiagramTest, EmbeddedFileIsFoundBesideTheDiagram) {
    std::string dir = tempPath("beside_dir");
    ASSERT_TRUE(mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
    std::string outer = dir + "/outer.dxm";
    { std::ofstream(dir + "/inner.dxm") << "N.1=\"Compound\"@0x0<C>\nN.2=\"gain\"(3)@0x0<M>\nG.1=2,\n"; }
    { std::ofstream(outer) << "N.1=\"embed\"@0x0\nEn=\"inner.dxm\"\n"; }
    setDiagramName(outer.c_str());
    ASSERT_EQ(readFile(outer), 1);
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts().front();
    ASSERT_EQ(count(), 3);
    EXPECT_FALSE(block(1)->errorMark);
    EXPECT_EQ(static_cast<EmbedRecord*>(block(1)->aux)->compound, block(2));
    EXPECT_STREQ(static_cast<EmbedRecord*>(block(1)->aux)->fileName, "inner.dxm");
    EXPECT_EQ(block(3)->param[1], 3);
}

// An embed block inside an embedded file is loaded in turn; naming its own
// file in another case is the same file, so a cycle one level down.
TEST_F(DiagramTest, NestedEmbedNamingItsFileInAnotherCaseIsACycle) {
    std::string sub = tempPath("nested_sub.dxm");
    std::string dir = sub.substr(0, sub.rfind('/') + 1), upper = sub.substr(dir.size());
    for (char& c : upper)
        c = char(std::toupper((unsigned char)c));
    upper = dir + upper;
    std::string top = tempPath("nested_top.dxm");
    {
        std::ofstream(sub) << "N.1=\"Compound\"@0x0<C>\nN.2=\"embed\"@0x0<M>\nEn=\"" << upper
                           << "\"\nG.1=2,\n";
    }
    { std::ofstream(top) << "N.1=\"embed\"@0x0\nEn=\"" << sub << "\"\n"; }
    setDiagramName(top.c_str());
    ASSERT_EQ(readFile(top), 1);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Cycle detected in embedded blocks: cannot open file " + upper});
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(block(3)->nodeType, BK_EMBED);
    EXPECT_TRUE(block(3)->errorMark);
}

// Embedded files each naming the next: a chain deeper than the limit says it
// is too deep (not a cycle), once; a fan that embeds every file twice reads
// each file from disk once; a file embedding itself twice says so once.
TEST_F(DiagramTest, EmbeddedFilesAreReadOnceAndALimitIsSaidOnce) {
    std::string dir = tempPath("embed_fan");
    ASSERT_TRUE(mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
    auto file = [&](const std::string& name, int embeds, const std::string& next) {
        std::string text = "N.1=\"Compound\"@0x0<C>\n";
        std::string members;
        for (int i = 0; i < embeds; i++) {
            text += "N." + std::to_string(i + 2) + "=\"embed\"@0x0<M>\nEn=\"" + next + "\"\n";
            members += std::to_string(i + 2) + ",";
        }
        text += "N." + std::to_string(embeds + 2) + "=\"gain\"(2)@0x0<M>\n";
        members += std::to_string(embeds + 2) + ",";
        std::ofstream(dir + "/" + name) << text << "G.1=" << members << "\n";
    };
    std::string outer = dir + "/outer.dxm";
    std::ofstream(outer) << "N.1=\"embed\"@0x0\nEn=\"c0.dxm\"\n";
    setDiagramName(outer.c_str());

    for (int k = 0; k < 18; k++)
        file("c" + std::to_string(k) + ".dxm", 1, "c" + std::to_string(k + 1) + ".dxm");
    file("c18.dxm", 0, "");
    ASSERT_EQ(readFile(outer), 1);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Embedded blocks nested more than 16 deep: cannot open file "
                                       "c16.dxm"});

    for (int k = 0; k < 5; k++)
        file("c" + std::to_string(k) + ".dxm", 2, "c" + std::to_string(k + 1) + ".dxm");
    file("c5.dxm", 0, "");
    clearDiagram();
    clearMessageBoxLog();
    int before = embeddedFileReads();
    ASSERT_EQ(readFile(outer), 1);
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts().front();
    EXPECT_EQ(embeddedFileReads() - before, 6);
    int embeds = 0;
    for (int id = 1; id <= count(); id++)
        embeds += block(id)->nodeType == BK_EMBED && !block(id)->errorMark;
    EXPECT_EQ(embeds, 1 + 2 + 4 + 8 + 16 + 32);

    file("c0.dxm", 2, "c0.dxm");
    clearDiagram();
    clearMessageBoxLog();
    ASSERT_EQ(readFile(outer), 1);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Cycle detected in embedded blocks: cannot open file c0.dxm"});
    int marked = 0;
    for (int id = 1; id <= count(); id++)
        marked += block(id)->nodeType == BK_EMBED && block(id)->errorMark;
    EXPECT_EQ(marked, 3); // the two refused and the one holding them
}

// A block's picture line loads the picture through the bitmap loader, a
// relative name beside the diagram; a missing file leaves no picture but
// keeps the line, which is written back as it was.
TEST_F(DiagramTest, PictureLinesLoadTheirBitmapsAndKeepAMissingOne) {
    std::string face = fixturePath("face.bmp");
    std::string dir = face.substr(0, face.rfind('/'));
    setDiagramName((dir + "/pictures.dxm").c_str());
    ASSERT_EQ(readText("N.1=\"button\"@0x0\nB=0,\"" + face +
                       "\"\nN.2=\"button\"@0x0\nB=0,\"face.bmp\"\n"
                       "N.3=\"button\"@0x0\nB=0,\"nothere.bmp\"\n"),
              1);
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts().front();
    for (int id : {1, 2}) {
        ASSERT_NE(block(id)->bitmaps, nullptr) << id;
        const auto* info = static_cast<const int32_t*>(block(id)->bitmaps[0].bitmap);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info[0], 40) << id; // the information header
        EXPECT_EQ(info[1], 2) << id;  // its width
    }
    ASSERT_NE(block(3)->bitmaps, nullptr);
    EXPECT_EQ(block(3)->bitmaps[0].bitmap, nullptr);
    EXPECT_NE(writeText().find("\nB=0,\"nothere.bmp\"\n"), std::string::npos);
}

// Positions and sizes far outside any screen are bounded, so the block's
// edges and the extents the writer takes from them stay exact.
TEST_F(DiagramTest, HugePositionsAreBounded) {
    ASSERT_EQ(readText("N.1=\"comment\"@2147483647x-2147483648@2147483647x2147483647\n"), 1);
    // Bounded to 2^28, then moved back so that its right edge meets the
    // canvas's limit (three screens of 1024); its bottom lies at 0.
    EXPECT_NE(writeText().find("\nN.1=\"comment\"@-268432384x-268435456@268435456x268435456\n"),
              std::string::npos);
}

// Every input that once broke the reader: read and written back twice, it
// never crashes, and the second run leaves the heap as the first did.
TEST_F(DiagramTest, MalformedFixturesNeverCrashOrLeak) {
    std::string dir = fixturePath("malformed");
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    auto runOnce = [](const std::string& text) {
        clearDiagram();
        forgetAllCarried();
        clearMessageBoxLog();
        queueMessageBoxAnswers(std::vector<int>(256, IDIGNORE));
        try {
            readText(text);
            writeText();
        } catch (const PanicError&) {
            currentStream.dirty = 0;
            fileClose();
        }
        clearDiagram();
        forgetAllCarried();
        return heapUsage().blocksInUse;
    };
    int files = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        files++;
        std::string text = slurp(dir + "/" + e->d_name);
        size_t first = runOnce(text);
        EXPECT_EQ(runOnce(text), first) << e->d_name;
    }
    closedir(d);
    EXPECT_GT(files, 0);
}

// Typed fields fill a user-library parameter block from its start; the
// block grows to exactly the end of the fields, 's' slots point to texts
// the reader made, and the writer gives the same fields back.
TEST_F(DiagramTest, TypedFieldsGrowTheParameterBlock) {
    queueMessageBoxAnswers({IDIGNORE});
    ASSERT_EQ(readText("N.1=\"userFunction\"@0x0#1,1<U>\nn=\"lib.fn\"\nDP=8\nDLs[2]=\"ab\"\n\"cd\"\n"
                       "DLj[3]=1\n-2\n3\nDLF[1]=2.5\nDLc[4]=\"wxyz\"\n"),
              1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{" error 126 in 'LoadLibrary(lib.dll)'"});
    Node* user = block(1);
    auto* aux = static_cast<UserBlockAux*>(user->aux);
    ASSERT_EQ(aux->paramBytes, 36);
    ASSERT_GE(gsize(user->param), 36u);
    auto* bytes = reinterpret_cast<unsigned char*>(user->param);
    char* texts[2];
    std::memcpy(texts, bytes, sizeof texts);
    EXPECT_STREQ(texts[0], "ab");
    EXPECT_STREQ(texts[1], "cd");
    int16_t shorts[3];
    std::memcpy(shorts, bytes + 16, sizeof shorts);
    EXPECT_EQ(shorts[0], 1);
    EXPECT_EQ(shorts[1], -2);
    EXPECT_EQ(shorts[2], 3);
    double real;
    std::memcpy(&real, bytes + 24, 8);
    EXPECT_EQ(real, 2.5);
    EXPECT_STREQ(reinterpret_cast<char*>(bytes + 32), "wxy");
    std::string text = writeText();
    EXPECT_NE(text.find("\nDP=36\nDLs[2]=\"ab\"\n\"cd\"\nDLj[3]=1\n-2\n3\nDLF[1]=2.5\nDLc[4]=\"wxy\"\n"),
              std::string::npos)
        << text;
}
