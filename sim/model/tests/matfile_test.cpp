// The .mat and .m readers: good files of every convertible precision, the
// malformed ones kept as fixtures (fixtures/mat_*.mat, written by
// make_mat_refs.py), the tokens of the text form and its literals under
// both index origins.
#include "sim/model/matfile.h"

#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/heap.h"
#include "sim/model/streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Values = std::vector<double>;

// Elements column by column.
Values elementsOf(const MATRIX* m) {
    return Values(m->el, m->el + matElementCount(m));
}

// The directory macro is joined to "/" by the compiler, so it has to be defined as a string
// literal.
std::string fixture(const char* name) {
    return std::string(DRAVEL_FIXTURES "/") + name;
}

// The index origin and the open .mat file outlast a single test, so TearDown resets both even when
// a test stops at a failed assertion. It also frees the matrix that the last read left in m.
class MatFile : public ::testing::Test {
protected:
    void SetUp() override {
        clearMessageBoxLog();
        setMatIndexOrigin(1);
    }
    void TearDown() override {
        closeMatFile();
        gfree(m);
        setMatIndexOrigin(1);
    }
    // Null makes the first read allocate. Later reads get the same pointer and replace what it
    // holds.
    MATRIX* m = nullptr;
};

TEST_F(MatFile, ReadsMatricesInOrderSkippingImaginaryParts) {
    ASSERT_TRUE(openMatFile(fixture("mat_three.mat").c_str()));
    ASSERT_TRUE(readMatMatrix(&m));
    EXPECT_EQ(m->dim1, 2);
    EXPECT_EQ(m->dim2, 3);
    // Storage runs down the columns, so a matrix with the rows 1 2 3 and 4 5 6 is held as 1, 4, 2,
    // 5, 3, 6.
    EXPECT_EQ(elementsOf(m), (Values{1, 4, 2, 5, 3, 6}));
    ASSERT_TRUE(readMatMatrix(&m));
    EXPECT_EQ(elementsOf(m), (Values{7, 8}));
    ASSERT_TRUE(readMatMatrix(&m));
    EXPECT_EQ(elementsOf(m), (Values{9}));
    // The end of the file gives false without a message, which sets it apart from a malformed
    // matrix.
    EXPECT_FALSE(readMatMatrix(&m));
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_FALSE(openMatFile(fixture("mat_missing.mat").c_str()));
}

// A FIFO or a device named as a matrix file is refused at once.
TEST_F(MatFile, OnlyARegularFileIsOpened) {
    // The process ID keeps test runs that share a temporary directory from using the same name.
    std::string fifo = ::testing::TempDir() + "/mat_fifo_" + std::to_string(getpid()) + ".mat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to read normally waits for a writer, so a plain open could hang here.
    EXPECT_FALSE(openMatFile(fifo.c_str()));
    EXPECT_FALSE(openMatFile("/dev/zero"));
    unlink(fifo.c_str());
}

TEST_F(MatFile, ConvertsEveryPrecisionAndByteOrder) {
    // The values show the signedness: 65535 would read as -1 and 200 as -56 if the unsigned types
    // were taken as signed.
    const struct {
        const char* file;
        int rows, cols;
        Values values;
    } cases[] = {
        {"mat_float.mat", 2, 1, {0.5, -2.25}},    {"mat_int32.mat", 1, 2, {-7, 100000}},
        {"mat_int16_be.mat", 1, 3, {-2, 3, 300}}, {"mat_uint16.mat", 1, 1, {65535}},
        {"mat_uint8.mat", 2, 1, {200, 7}},        {"mat_double_be.mat", 1, 2, {1.5, -3}},
    };
    for (auto& k : cases) {
        // The files are opened one after another with no closeMatFile between them, so opening
        // must also work after an earlier file was read to its end.
        ASSERT_TRUE(openMatFile(fixture(k.file).c_str())) << k.file;
        ASSERT_TRUE(readMatMatrix(&m)) << k.file;
        EXPECT_EQ(m->dim1, k.rows) << k.file;
        EXPECT_EQ(m->dim2, k.cols) << k.file;
        EXPECT_EQ(elementsOf(m), k.values) << k.file;
        EXPECT_FALSE(readMatMatrix(&m)) << k.file;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

// A file of a big-endian machine: header words and values in that order.
TEST_F(MatFile, ReadsABigEndianMachinesFile) {
    // Type 1000 (doubles), 2 x 1, name "a": 1.5 and -3; then type 1030
    // (16-bit integers), 1 x 1, name "b": -2.
    const unsigned char bytes[] = {0, 0, 3, 0xE8, 0, 0,    0,    2,    0, 0,    0,   1, 0, 0,    0,    0, 0,
                                   0, 0, 2, 'a',  0, 0x3F, 0xF8, 0,    0, 0,    0,   0, 0, 0xC0, 0x08, 0, 0,
                                   0, 0, 0, 0,    0, 0,    0x04, 0x06, 0, 0,    0,   1, 0, 0,    0,    1, 0,
                                   0, 0, 0, 0,    0, 0,    2,    'b',  0, 0xFF, 0xFE};
    const std::string file = ::testing::TempDir() + "dravel_big_endian.mat";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes, 1, sizeof bytes, out);
    std::fclose(out);
    ASSERT_TRUE(openMatFile(file.c_str()));
    ASSERT_TRUE(readMatMatrix(&m));
    EXPECT_EQ(m->dim1, 2);
    EXPECT_EQ(m->dim2, 1);
    EXPECT_EQ(elementsOf(m), (Values{1.5, -3}));
    ASSERT_TRUE(readMatMatrix(&m));
    EXPECT_EQ(elementsOf(m), (Values{-2}));
    EXPECT_FALSE(readMatMatrix(&m));
    EXPECT_TRUE(messageBoxLog().empty());
    closeMatFile();
    std::remove(file.c_str());
}

TEST_F(MatFile, RefusesMalformedFiles) {
    const char* refused[] = {
        "mat_type4001.mat",      "mat_vax.mat",        "mat_precision6.mat",   "mat_negative_type.mat",
        "mat_huge.mat",          "mat_wrap.mat",       "mat_overflow.mat",     "mat_negative_rows.mat",
        "mat_negative_name.mat", "mat_short_name.mat", "mat_short_values.mat", "mat_short_imag.mat",
    };
    for (const char* file : refused) {
        clearMessageBoxLog();
        // Only one answer is queued, since a refused matrix must raise exactly one box.
        queueMessageBoxAnswers({IDIGNORE});
        // Opening succeeds for all of these; the refusal comes from reading the matrix.
        ASSERT_TRUE(openMatFile(fixture(file).c_str())) << file;
        const HeapUsage before = heapUsage();
        EXPECT_FALSE(readMatMatrix(&m)) << file;
        // Whatever size a header claims, a refused read may leave at most 256 more bytes in use
        // than before.
        EXPECT_LE(heapUsage().bytesInUse, before.bytesInUse + 256) << file;
        ASSERT_EQ(messageBoxLog().size(), 1u) << file;
        EXPECT_EQ(messageBoxLog()[0].text, "Error reading .mat file") << file;
        EXPECT_EQ(messageBoxLog()[0].type & MB_TYPEMASK, MB_ABORTRETRYIGNORE) << file;
    }
    clearMessageBoxLog();
    // A file that breaks off inside the header is treated like the end of the file: false, and no
    // message.
    ASSERT_TRUE(openMatFile(fixture("mat_short_header.mat").c_str()));
    EXPECT_FALSE(readMatMatrix(&m));
    EXPECT_TRUE(messageBoxLog().empty());
}

// A pool stream over a C string.
struct TextStream {
    explicit TextStream(const char* text) : fd(ffileOpen(text, STREAM_STRING, nullptr)) {}
    // The pool has only two records. Closing in the destructor returns this one even when a failed
    // ASSERT leaves the test early.
    ~TextStream() { ffileClose(fd); }
    diagramStream* fd;
};

TEST_F(MatFile, TokensOfTheTextForm) {
    const std::string longWord(200, 'q');
    const std::string text = "  function INV word\t[ ] ;=,\n% comment [\n-1 " + longWord + " x" + longWord +
                             "function@ % to the end";
    TextStream s(text.c_str());
    ASSERT_NE(s.fd, nullptr);
    const std::vector<int> want = {
        MAT_TOKEN_FUNCTION, MAT_TOKEN_INV, MAT_TOKEN_WORD, '[', ']', ';', '=', ','};
    // Blanks and the comment give no tokens, so the "[" inside the comment must not turn up here.
    for (int t : want)
        EXPECT_EQ(readMatToken(s.fd), t);
    // A number token is only recognized, not consumed. Its characters stay in the stream for the
    // number reader, which the next two reads confirm.
    EXPECT_EQ(readMatToken(s.fd), MAT_TOKEN_NUMBER);
    EXPECT_EQ(fgetC(s.fd), '-');
    EXPECT_EQ(fgetC(s.fd), '1');
    EXPECT_EQ(readMatToken(s.fd), MAT_TOKEN_WORD);
    EXPECT_EQ(readMatToken(s.fd), MAT_TOKEN_WORD); // "function" beyond the cut is not seen
    EXPECT_EQ(readMatToken(s.fd), MAT_TOKEN_END);
}

TEST_F(MatFile, SkipLineReadsThroughTheLineEnd) {
    TextStream s("skip this [1]\n[2]");
    fskipLine(s.fd);
    EXPECT_EQ(fgetC(s.fd), '[');
    // The second line has no line end, so the skip must stop at the end of the text.
    fskipLine(s.fd);
    EXPECT_EQ(fgetC(s.fd), STREAM_END);
}

TEST_F(MatFile, LiteralsUnderBothOrigins) {
    // A short row is filled with zeros: "[1 2 3; 4]" is stored as 1, 4, 2, 0, 3, 0. A line end
    // alone starts no new row, so "[1 2\n 3" is 1 x 3. D works as an exponent letter, making 3D1
    // equal to 30.
    const struct {
        const char* text;
        int rows, cols;
        Values values;
    } cases[] = {
        {"[1 2; 3 4]", 2, 2, {1, 3, 2, 4}},
        {"[1 2 3; 4]", 2, 3, {1, 4, 2, 0, 3, 0}},
        {"5", 1, 1, {5}},
        {"% comment line\n[1,2]", 1, 2, {1, 2}},
        {"a = [1 2; 3 4];", 2, 2, {1, 3, 2, 4}},
        {"function y = f\r\n[-1.5e2, +2;\r\n 3D1 4]", 2, 2, {-150, 30, 2, 4}},
        {"[1 2\n 3", 1, 3, {1, 2, 3}},
    };
    for (unsigned char origin : {1, 0}) {
        setMatIndexOrigin(origin);
        for (auto& k : cases) {
            TextStream s(k.text);
            // The returned matrix replaces m, so the fixture frees whatever the last call gave
            // back.
            m = readMatText(s.fd, m);
            EXPECT_EQ(m->dim1, k.rows) << k.text;
            EXPECT_EQ(m->dim2, k.cols) << k.text;
            EXPECT_EQ(elementsOf(m), k.values) << k.text;
            // The setter returns the old value, so this checks that reading left the origin as it
            // was.
            EXPECT_EQ(setMatIndexOrigin(origin), origin);
        }
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

// What the export block writes for values that are not finite reads back in
// place, without shifting the values after it.
TEST_F(MatFile, LiteralsHoldNonFiniteWords) {
    TextStream s("dxmData = [\ninf\tnan\t7;\n-inf\t-nan\t1;\nINF,NaN,2;\n]\n");
    m = readMatText(s.fd, m);
    ASSERT_EQ(m->dim1, 3);
    ASSERT_EQ(m->dim2, 3);
    // In a 3 x 3 matrix column 1 is elements 0 to 2 and column 3 is 6 to 8. Column 2 holds the
    // NaNs, which compare unequal even to themselves and need isnan.
    const Values column1(m->el, m->el + 3), column3(m->el + 6, m->el + 9);
    EXPECT_EQ(column1, (Values{HUGE_VAL, -HUGE_VAL, HUGE_VAL}));
    for (int i = 3; i < 6; i++)
        EXPECT_TRUE(std::isnan(m->el[i])) << i;
    EXPECT_EQ(column3, (Values{7, 1, 2}));
    EXPECT_TRUE(messageBoxLog().empty());
}

// A non-finite word right before a "]" or ";" still ends the literal or
// the row there.
TEST_F(MatFile, NonFiniteWordBeforeAClosingBracketEndsTheLiteral) {
    TextStream s("A = [1 nan; 2 inf];\nB = [-inf];\nC = [5];\n");
    m = readMatText(s.fd, m);
    ASSERT_EQ(m->dim1, 2);
    ASSERT_EQ(m->dim2, 2);
    EXPECT_EQ(m->el[0], 1);
    EXPECT_EQ(m->el[1], 2);
    EXPECT_TRUE(std::isnan(m->el[2]));
    EXPECT_EQ(m->el[3], HUGE_VAL);
    // Null asks for a separate matrix, so m stays with the fixture. Had "inf" swallowed the
    // bracket before it, this call would not start at B.
    MATRIX* next = readMatText(s.fd, nullptr);
    EXPECT_EQ(elementsOf(next), (Values{-HUGE_VAL}));
    next = readMatText(s.fd, next);
    EXPECT_EQ(elementsOf(next), (Values{5}));
    gfree(next);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(MatFile, AbortInsideALiteralRestoresTheOrigin) {
    setMatIndexOrigin(0);
    TextStream s("[1 2, ]");
    // The comma promises a number but "]" follows, which raises one box. Abort turns it into a
    // PanicError that leaves the reader halfway through.
    queueMessageBoxAnswers({IDABORT});
    EXPECT_THROW(readMatText(s.fd, nullptr), PanicError);
    EXPECT_EQ(messageBoxLog().size(), 1u);
    // The return value 0 shows that the origin set at the start survived the exception.
    EXPECT_EQ(setMatIndexOrigin(1), 0);
}

// A bad number in a text read beside another stream (a diagram being read)
// names the line of that text.
TEST_F(MatFile, BadNumberNamesTheLineOfItsOwnText) {
    const int saved = currentStream.lineNumber;
    // A value far from the expected 3 makes it plain which stream's line number the message uses.
    currentStream.lineNumber = 40;
    TextStream s("[1 2;\n3 4;\n5, x]");
    queueMessageBoxAnswers({IDIGNORE});
    m = readMatText(s.fd, m);
    // Restored before the checks, because a failed ASSERT returns at once and would leave 40
    // behind for later tests.
    currentStream.lineNumber = saved;
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Bad Float char 'x'(120) at line 3");
}

// A number token the number reader does not take ("--2") is passed over,
// so the literal ends where its text does.
TEST_F(MatFile, LiteralMovesPastANumberItCannotRead) {
    TextStream s("[1 0--2][\n1 0]\n[1;inf\n");
    // How many boxes appear is not checked here, so a stock of Ignore answers is queued.
    queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
    m = readMatText(s.fd, m);
    // One minus sign is passed over and the rest reads as -2. The literal still ends at its own
    // "]", which leaves the next one whole.
    EXPECT_EQ(elementsOf(m), (Values{1, 0, -2}));
    MATRIX* next = readMatText(s.fd, nullptr);
    EXPECT_EQ(elementsOf(next), (Values{1, 0}));
    next = readMatText(s.fd, next);
    // This literal is never closed. It ends with the text, and nothing but the end token follows.
    EXPECT_EQ(elementsOf(next), (Values{1, HUGE_VAL}));
    gfree(next);
    EXPECT_EQ(readMatToken(s.fd), MAT_TOKEN_END);
}

TEST_F(MatFile, TwoLiteralsFromOneStream) {
    TextStream s("A = [1 2];\nB = [3; 4];\n");
    m = readMatText(s.fd, m);
    EXPECT_EQ(elementsOf(m), (Values{1, 2}));
    // The second call starts behind the first "]", so it has to pass over the rest of that
    // statement and "B =" before it reaches its own literal.
    MATRIX* b = readMatText(s.fd, nullptr);
    EXPECT_EQ(b->dim1, 2);
    EXPECT_EQ(elementsOf(b), (Values{3, 4}));
    gfree(b);
}

TEST_F(MatFile, ReversePolynomial) {
    double three[] = {1, 2, 3}, one[] = {7};
    Polynomial p{3, three}, q{1, one};
    // The coefficients are swapped in place: of three, the outer two change places and the middle
    // one stays. A single coefficient must come through unchanged.
    reversePolynomial(&p);
    reversePolynomial(&q);
    EXPECT_EQ(Values(three, three + 3), (Values{3, 2, 1}));
    EXPECT_EQ(one[0], 7);
}

} // namespace
