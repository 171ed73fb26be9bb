// The vocabulary tables and the token stream: keyword lookup and token
// names, and recording, replaying and pushing back tokens.
#include "sim/cexpr/cexpr.h"
#include "sim/cexpr/cexpr_internal.h"
#include "sim/model/streams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Tokens, KeywordsAreLookedUpExactly) {
    EXPECT_EQ(128, cexprLookupKeyword("while"));
    EXPECT_EQ(4, cexprLookupKeyword("return"));
    EXPECT_EQ(155, cexprLookupKeyword("sizeof"));
    EXPECT_EQ(160, cexprLookupKeyword("@edit"));
    // The match is case-sensitive and stops at the "LEX_NULL" row, so that row and the operator
    // and class names after it are not found.
    EXPECT_EQ(0, cexprLookupKeyword("While"));
    EXPECT_EQ(0, cexprLookupKeyword("LEX_NULL"));
    EXPECT_EQ(0, cexprLookupKeyword(">>"));
    EXPECT_EQ(0, cexprLookupKeyword("Symbol"));
}

TEST(Tokens, NamesOfTokens) {
    // A code without a row is named by the character of its low byte: 0x13B & 0xFF is 0x3B, which
    // gives ";".
    const std::pair<int, const char*> names[] = {
        {1, "Symbol"}, {2, "Constant"},  {3, "Builtin_function"},
        {136, "int"},  {143, ">>"},      {142, "<<"},
        {147, "<="},   {154, "->"},      {151, "*"},
        {150, "&"},    {165, "default"}, {40, "("},
        {10, "\n"},    {152, "\x98"},    {0x13B, ";"},
    };
    for (const auto& [code, name] : names)
        EXPECT_STREQ(name, cexprTokenName(code)) << code;
}

TEST(Tokens, BuiltinTableRows) {
    CexprValue v{};
    ASSERT_EQ(1, cexprLookupBuiltin("atan2", v));
    EXPECT_EQ(2, cexprInt(v));
    EXPECT_EQ(CT_DOUBLE, v.head.type);
    ASSERT_EQ(1, cexprLookupBuiltin("time", v));
    EXPECT_EQ(24, cexprInt(v));
    EXPECT_EQ(CT_INT, v.head.type);
    EXPECT_EQ(0, cexprLookupBuiltin("Sin", v));
    EXPECT_STREQ("malloc", cexprBuiltinName(13));
    EXPECT_EQ(0, cexprBuiltinParamCount(13));
    EXPECT_EQ(2, cexprBuiltinParamCount(14));
}

// Reads the text's tokens up to its end with recording on; start is the
// record of the first token.
std::vector<int> recordTokens(const char* text, CexprTokenRecord** start) {
    C_expressionInit();
    diagramStream* stream = ffileOpen(text, STREAM_STRING, nullptr);
    cexprBeginText(stream);
    // With newline tokens on, the end of this one-line text arrives as '\n', which ends the loop
    // below. That token is recorded too but left out of the returned codes.
    cexprSetNewlineTokens(true);
    cexprSetRecording(true);
    std::vector<int> codes;
    CexprValue v{};
    *start = nullptr;
    while (cexprNextToken(v) != '\n') {
        codes.push_back(cexprCurrentToken());
        // The text must not begin with run or @list: they get no record, so this would pick up
        // null or an older record.
        if (!*start) *start = cexprCurrentRecord();
    }
    cexprSetRecording(false);
    ffileClose(stream);
    // The stream is closed by now, so the scanner is detached from it.
    cexprBeginText(nullptr);
    return codes;
}

TEST(Tokens, RecordingReplaysWithValues) {
    CexprTokenRecord* start;
    std::vector<int> codes = recordTokens("0x2a + run @list sin(pi)", &start);
    // 159 and 158 are run and @list. The scan returns them but the recording skips them, so the
    // replay below goes from '+' straight to sin.
    EXPECT_EQ((std::vector<int>{2, '+', 159, 158, 3, '(', 1, ')'}), codes);

    cexprSeekTokens(start);
    EXPECT_EQ(0, cexprCurrentToken());
    cexprSetReplay(true);
    CexprValue v{};
    ASSERT_EQ(2, cexprNextToken(v));
    EXPECT_EQ(42, cexprInt(v));
    EXPECT_EQ('+', cexprNextToken(v));
    EXPECT_EQ(3, cexprNextToken(v));
    EXPECT_EQ(19, cexprInt(v));
    EXPECT_EQ('(', cexprNextToken(v));
    // The replay position stays past '(', so the next call repeats '(' from the pushed-back record
    // and the one after it goes on with pi.
    cexprPushBackToken();
    EXPECT_EQ('(', cexprNextToken(v));
    EXPECT_EQ(1, cexprNextToken(v));
    EXPECT_STREQ("pi", v.symbol->name);
    EXPECT_EQ(')', cexprNextToken(v));
    EXPECT_EQ('\n', cexprNextToken(v));
    // Past the last record the replay returns 0.
    EXPECT_EQ(0, cexprNextToken(v));
    // Replay is state shared by the whole token stream; left on, later evaluations would read the
    // recording instead of their own text.
    cexprSetReplay(false);
    cexprResetTokens();
}

} // namespace
