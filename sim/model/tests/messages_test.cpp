// The message boxes: exact texts, box types, bounded formatting, outside
// text never taken as a format, and what Abort does.
#include "sim/model/messages.h"

#include "platform/msgbox.h"
#include "sim/model/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct MessagesTest : ::testing::Test {
    void SetUp() override { clearMessageBoxLog(); }
    void TearDown() override { clearMessageBoxLog(); }
    // Needs at least one logged box, as back() on an empty log is undefined.
    const MessageBoxEntry& last() { return messageBoxLog().back(); }
};

TEST_F(MessagesTest, BoxesShowTheirTextsWithTheirTypes) {
    // Answers are used up in the order the boxes appear. mBox and winMsg hand theirs back, while
    // debMsg turns Ignore into 0.
    queueMessageBoxAnswers({IDNO, IDOK, IDIGNORE, IDOK});
    EXPECT_EQ(mBox(MB_YESNO | MB_ICONQUESTION, "Save %s?", "Diagram1"), IDNO);
    EXPECT_EQ(winMsg("Value %d of %s", 3, "x"), IDOK);
    EXPECT_EQ(debMsg("Write error"), 0);
    alertMsg("Out of memory (requesting %lx bytes), save your work", 0x1234ul);
    struct Expected {
        const char* text;
        UINT type;
    } expected[] = {
        {"Save Diagram1?", MB_YESNO | MB_ICONQUESTION},
        {"Value 3 of x", MB_OK},
        {"Write error", MB_ABORTRETRYIGNORE},
        {"Out of memory (requesting 1234 bytes), save your work", MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL},
    };
    ASSERT_EQ(messageBoxLog().size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(messageBoxLog()[i].caption, "Dravel");
        EXPECT_EQ(messageBoxLog()[i].text, expected[i].text);
        EXPECT_EQ(messageBoxLog()[i].type, expected[i].type);
    }
}

TEST_F(MessagesTest, TextWithoutConversionsIsShownAsItIs) {
    winMsg("no conversions here", 5);
    EXPECT_EQ(last().text, "no conversions here");
    // Longer than both limits that apply when formatting, 511 characters for the format and 2047
    // for the result.
    std::string longPlain(3000, 'p');
    queueMessageBoxAnswers({IDOK});
    mBox(MB_OK, longPlain.c_str());
    EXPECT_EQ(last().text, longPlain) << "a plain text is not cut";
}

TEST_F(MessagesTest, OutsideTextIsOnlyEverAnArgument) {
    // Text from outside goes in as the argument of "%s". Passed as the format itself, its %s and
    // %n would consume arguments that do not exist.
    winMsg("%s", "100% sure: %s %n %d");
    EXPECT_EQ(last().text, "100% sure: %s %n %d");
}

TEST_F(MessagesTest, FormattingIsBounded) {
    std::string huge(5000, 'h');
    queueMessageBoxAnswers({IDOK, IDOK});
    winMsg("[%s]", huge.c_str());
    // The full text would have 5002 characters; the cut at 2047 takes the closing bracket with it.
    EXPECT_EQ(last().text.size(), 2047u);
    EXPECT_EQ(last().text.substr(0, 2), "[h");
    // Of the 602 characters of the format 511 are used, "%d" and 509 letters, so the result is one
    // digit and 509 letters.
    std::string longFormat = "%d" + std::string(600, 'f');
    winMsg(longFormat.c_str(), 7);
    EXPECT_EQ(last().text, "7" + std::string(509, 'f')) << "the format is taken to 511 characters";
}

TEST_F(MessagesTest, DebMsgAbortPanicsAndRetryOrIgnoreGoOn) {
    // Retry and Ignore both return 0 to the caller; Abort leaves by exception, so code after
    // debMsg must not count on being reached.
    queueMessageBoxAnswers({IDRETRY, IDIGNORE, IDABORT});
    EXPECT_EQ(debMsg("Bad Float char '%c'(%d) at line %d", 'x', 'x', 3), 0);
    EXPECT_EQ(debMsg("again"), 0);
    try {
        debMsg("stop");
        ADD_FAILURE() << "no panic";
    } catch (const PanicError& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(messageBoxLog()[0].text, "Bad Float char 'x'(120) at line 3");
}

TEST_F(MessagesTest, HelpFlagShowsTheStringId) {
    // With MB_HELP the text argument is the number of a string, not an address, and must never be
    // read as one. The flag itself is removed before the box is shown.
    mBox(MB_OK | MB_ICONINFORMATION | MB_HELP, reinterpret_cast<const char*>(intptr_t{1207}));
    EXPECT_EQ(last().text, "String 1207");
    EXPECT_EQ(last().type, MB_OK | MB_ICONINFORMATION);
}

TEST_F(MessagesTest, AssertionsAskAndGoOnUnlessAborted) {
    int checked = 0;
    DRAVEL_ASSERT(checked == 0, "MAT");
    EXPECT_TRUE(messageBoxLog().empty());
    queueMessageBoxAnswers({IDRETRY, IDIGNORE});
    assertFail("x > 0", "MAT", 42);
    // The macro inserts its own source line, so only the start of this message is compared;
    // assertFail above is given a fixed 42.
    DRAVEL_ASSERT(checked > 0, "VARIO");
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text, "Assert fail(x > 0), file MAT, line 42");
    // 18 is MB_ABORTRETRYIGNORE (2) plus the stop icon (16).
    EXPECT_EQ(messageBoxLog()[0].type, 18u);
    EXPECT_EQ(messageBoxLog()[1].text.rfind("Assert fail(checked > 0), file VARIO, line ", 0), 0u);
}

TEST_F(MessagesTest, AssertionAbortEndsTheProcess) {
    // This style runs the test binary afresh for the child process, which queues its own Abort
    // there. Unlike debMsg, a failed assertion does not throw on Abort, so only a death test can
    // observe it; the empty pattern accepts any output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            queueMessageBoxAnswers({IDABORT});
            assertFail("size", "UTIL", 1);
        },
        "");
}

} // namespace
