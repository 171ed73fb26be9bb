// Whatever a field holds, the interpreter stays inside its own memory and
// its own buffers: the string builtins, malloc, ctime and subscripts check
// both ends of every access, over-long tokens are cut, deep nesting is
// refused, and exit does not end the program. Stored malformed inputs (the
// fuzzer's finds among them) are replayed.
#include "sim/cexpr/cexpr.h"
#include "sim/cexpr/cexpr_internal.h"
#include "sim/cexpr/tests/error_text.h"
#include "sim/model/heap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string hex(uint32_t x) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "0x%X", x);
    return buffer;
}

// Offset at which the next string constant of length n - 1 will be copied:
// string storage is taken from the bottom of memory in even steps.
uint32_t nextStringOffset() {
    uint32_t probe = static_cast<uint32_t>(C_expression("\"\""));
    return probe + 2;
}

TEST(Memory, StringBuiltinsWorkInsideInterpreterMemory) {
    EXPECT_EQ(0.0, C_expression("strcmp(strcpy(malloc(0x10), \"hello\"), \"hello\")"));
    EXPECT_EQ("", errorText());
    EXPECT_EQ(0.0, C_expression("strcmp(strcat(strcpy(malloc(0x10), \"ab\"), \"cd\"), \"abcd\")"));
    EXPECT_LT(C_expression("strcmp(\"abc\", \"abd\")"), 0.0);
    EXPECT_GT(C_expression("strcmp(\"b\", \"a\")"), 0.0);
}

TEST(Memory, StringBuiltinsRefuseWhatLeavesMemory) {
    C_expression("strcpy(0x7D00, \"hello\")");
    EXPECT_EQ("Memory address out of range (0x7D00)\n", errorText());
    C_expression("strcpy(-0x1, \"a\")");
    EXPECT_EQ("Memory address out of range (0xFFFFFFFF)\n", errorText());
    C_expression("strcat(0x7D01, \"a\")");
    EXPECT_EQ("Memory address out of range (0x7D01)\n", errorText());
    C_expression("strcmp(0x10000000, \"a\")");
    EXPECT_EQ("Memory address out of range (0x10000000)\n", errorText());

    // Fill the last four bytes so that no NUL ends a string starting there.
    uint32_t s = nextStringOffset();
    std::string fill = "\"y\"[" + hex(CEXPR_MEMORY_TOP - s) + "] = 0x41414141";
    EXPECT_EQ(1094795585.0, C_expression(fill.c_str()));
    EXPECT_EQ("", errorText());
    EXPECT_EQ(0.0, C_expression("strcmp(0x7D00, \"a\")"));
    EXPECT_EQ("Memory address out of range (0x7D00)\n", errorText());
    C_expression("strcpy(malloc(0x8), 0x7D00)");
    EXPECT_EQ("Memory address out of range (0x7D00)\n", errorText());
    // A four-byte store may start at the top but not end past the memory.
    s = nextStringOffset();
    std::string past = "\"y\"[" + hex(CEXPR_MEMORY_TOP + 1 - s) + "] = 0x0";
    C_expression(past.c_str());
    EXPECT_EQ("Memory address out of range (0x7D01)\n", errorText());
    s = nextStringOffset();
    std::string clear = "\"y\"[" + hex(CEXPR_MEMORY_TOP - s) + "] = 0x0";
    C_expression(clear.c_str());
    EXPECT_EQ("", errorText());
}

// Runs in a process of its own, where the interpreter is not yet set up.
TEST(Memory, ASetUpRefusedByTheHeapIsTriedAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setHeapArenaLimit(0);
            try {
                for (;;)
                    galloc(CEXPR_MEMORY_SIZE);
            } catch (const PanicError&) {
            }
            bool refused = false;
            try {
                C_expression("1");
            } catch (const PanicError& e) {
                refused = e.code == 1;
            }
            setHeapArenaLimit(-1);
            bool retried = C_expression("\"ab\"[0x1] + pi") == 98 + 3.141592653589793;
            exit(refused && retried ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Memory, SubscriptsAndDereferencesStayInside) {
    uint32_t s = nextStringOffset();
    C_expression("\"a\"[0x7FFFFFFF]");
    EXPECT_EQ("Memory address out of range (" + hex(s + 0x7FFFFFFFu) + ")\n", errorText());
    s = nextStringOffset();
    C_expression("\"a\"[-0x8000] = 0x1");
    EXPECT_EQ("Memory address out of range (" + hex(s - 0x8000u) + ")\n", errorText());
    C_expression("*&pi");
    EXPECT_EQ("Attempt to dereference non-pointer expression", errorText());
    EXPECT_EQ(3.141592653589793, C_expression("pi"));
}

TEST(Memory, MallocTakesStorageUntilTheStack) {
    double first = C_expression("malloc(0x3)");
    double second = C_expression("malloc(0x1)");
    EXPECT_EQ(first + 4, second);
    EXPECT_EQ(0.0, C_expression("malloc(0x7D00)"));
    EXPECT_EQ(0u, errorText().find("Memory address out of range (0x"));
    EXPECT_EQ(0.0, C_expression("malloc(-0x1)"));
    EXPECT_EQ(second + 2, C_expression("malloc(0x0)"));
}

// Runs in a process of its own, so that the storage it takes for good does
// not starve the tests after it. Once malloc and string constants have taken
// all they can, builtin calls still get their arguments, up to the longest
// argument list the nesting bound lets through.
TEST(Memory, AFullHeapLeavesTheArgumentStackItsRoom) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (uint32_t size = 0x4000; size > 0; size /= 2) {
                std::string take = "malloc(" + hex(size) + ")";
                for (int i = 0; i < 64 && C_expression(take.c_str()) != 0.0; i++) {
                }
            }
            bool filled = C_expression("\"a\"") == 0.0;
            std::string many = "sin(1";
            for (int i = 1; i < 252; i++)
                many += ",1";
            many += ")";
            bool called = C_expression("pow(2, 3)") == 8.0 && errorText().empty() &&
                          C_expression("atan2(1, 2)") == atan2(1.0, 2.0) && errorText().empty() &&
                          C_expression("exp(0) + sqrt(0x10)") == 5.0 && errorText().empty() &&
                          C_expression(many.c_str()) == sin(1.0) && errorText().empty();
            exit(filled && called ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Memory, CtimeTextLivesInInterpreterMemory) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(0.0, C_expression("strcmp(ctime(malloc(0x4)), \"Thu Jan  1 00:00:00 1970\\n\")"));
    EXPECT_EQ("", errorText());
    C_expression("ctime(0x7D01)");
    EXPECT_EQ("Memory address out of range (0x7D01)\n", errorText());
    double now = static_cast<double>(time(nullptr));
    EXPECT_NEAR(now, C_expression("time(0x0)"), 5.0);
    EXPECT_NEAR(now, C_expression("time(malloc(0x4)) - 0"), 5.0);
}

TEST(Memory, ExitLeavesATextAndTheProgramRuns) {
    EXPECT_EQ(1.0, C_expression("exit(0x0) + 1"));
    EXPECT_EQ("exit(0) is not allowed in an expression\n", errorText());
}

TEST(Memory, OverlongTokensAreCut) {
    std::string name127(CEXPR_IDENT_SIZE - 1, 'n');
    C_defineDouble(name127.c_str(), 5.0);
    std::string longName = name127 + "tail";
    EXPECT_EQ(5.0, C_expression(longName.c_str()));
    EXPECT_EQ("Identifier too long\n", errorText());

    std::string longString = "\"" + std::string(300, 'a') + "\"";
    std::string shorter = "\"" + std::string(CEXPR_STRING_SIZE - 1, 'a') + "\"";
    std::string compare = "strcmp(" + longString + ", " + shorter + ")";
    EXPECT_EQ(0.0, C_expression(compare.c_str()));
    EXPECT_EQ("String constant too long\n", errorText());

    for (std::string number : {std::string(400, '9'), std::string(400, '9') + ".5", std::string("1e400"),
                               std::string("0x") + std::string(20, 'f')}) {
        C_expression(number.c_str());
        EXPECT_EQ("Number too large\n", errorText()) << number;
    }
    C_expression("1e300 + 0xffffffff");
    EXPECT_EQ("", errorText());

    std::string argRef = "$" + std::string(50, '7') + " + 2";
    EXPECT_EQ(2.0, C_expression(argRef.c_str()));
    EXPECT_EQ("Too many digits after '$'\n", errorText());
    std::string argRef39 = "$" + std::string(CEXPR_ARGREF_DIGITS, '7');
    EXPECT_EQ(0.0, C_expression(argRef39.c_str()));
    EXPECT_EQ("", errorText());
}

TEST(Memory, DeepNestingIsRefused) {
    const int n = 5000;
    std::string parens = std::string(n, '(') + "1" + std::string(n, ')');
    std::string minus;
    for (int i = 0; i < n; i++)
        minus += "- ";
    minus += "1";
    std::string args = "sin(";
    for (int i = 0; i < n; i++)
        args += "1,";
    args += "1)";
    for (const std::string& text : {parens, minus, args}) {
        EXPECT_EQ(0.0, C_expression(text.c_str()));
        EXPECT_EQ("Expression nested too deeply\n", errorText());
        EXPECT_EQ(3.0, C_expression("(1 + 2)"));
        EXPECT_EQ(CEXPR_MEMORY_TOP, cexprStackOffset());
    }
    std::string fine = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(1.0, C_expression(fine.c_str()));
}

TEST(Memory, StoredMalformedInputsEvaluate) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DRAVEL_FIXTURES "/malformed")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        C_expression(text.str().c_str());
        EXPECT_EQ(CEXPR_MEMORY_TOP, cexprStackOffset()) << entry.path();
        replayed++;
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
