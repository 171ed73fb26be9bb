// The stream layer: disk, memory and string streams, the number readers,
// the data-file counter and the file utilities.
#include "sim/model/streams.h"

#include "platform/globalmem.h"
#include "platform/msgbox.h"
#include "sim/model/heap.h"
#include "sim/model/strutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Every test works in its own temporary directory with an empty message box log. Both
// currentStream and the log are shared by the whole program, so a stream left open or a box left
// in the log would change the result of the next test.
struct StreamsTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        clearMessageBoxLog();
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // cannot be a pointer to a literal.
        char pattern[] = "/tmp/dravel-streams-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override {
        // Closing comes first: it also covers a test that an ASSERT ended while its stream was
        // open, any box the close raises is cleared with the others, and the file is finished
        // before its directory is removed.
        fileClose();
        clearMessageBoxLog();
        std::filesystem::remove_all(dir);
    }
    std::string path(const char* name) const { return dir + "/" + name; }
    void write(const char* name, const std::string& bytes) const {
        // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes
        // the file, so the stream layer can open it complete right afterwards.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Beside this source, whatever directory the build defines for fixtures.
std::string fixture(const char* name) {
    return std::filesystem::path(DRAVEL_FIXTURES) / name;
}

// Collects ints, because a byte such as 0xff has to stay distinct from STREAM_END. The limit keeps
// a stream that never reports its end from hanging the test; when it runs out, the character read
// last is dropped.
std::vector<int> readAll(int limit = 10000) {
    std::vector<int> chars;
    for (int c = getC(); c != STREAM_END && limit-- > 0; c = getC())
        chars.push_back(c);
    return chars;
}

TEST_F(StreamsTest, TextModeWritesCrLfAndCounts) {
    ASSERT_TRUE(fileCreate(path("a.txt").c_str()));
    filePrint("a\n");
    EXPECT_EQ(getLineNumber(), 2);
    EXPECT_EQ(getOutputColumn(), 1) << "the CR is written after the line end reset the column";
    filePrint("%d-%s", 12, "b");
    // The text is compared only after the close, since output this short stays in the stream's
    // buffer until then.
    EXPECT_EQ(fileClose(), 0);
    EXPECT_EQ(read("a.txt"), "a\r\n12-b");
}

// The same line ends are read in two ways: text mode on disk drops the CR, while a string stream
// hands it on. The line number starts at 1, so two newlines bring it to 3.
TEST_F(StreamsTest, TextModeReadingDropsCrAndMemoryKeepsIt) {
    write("crlf.txt", "x\r\ny\r\n");
    ASSERT_TRUE(fileOpen(path("crlf.txt").c_str(), TEXT_MODE));
    EXPECT_EQ(readAll(), (std::vector<int>{'x', '\n', 'y', '\n'}));
    EXPECT_EQ(getLineNumber(), 3);
    fileClose();
    ASSERT_TRUE(fileOpen("x\r\ny", STREAM_STRING));
    EXPECT_EQ(readAll(), (std::vector<int>{'x', '\r', '\n', 'y'}));
    fileClose();
}

TEST_F(StreamsTest, OnlyTheRealEndIsTheEnd) {
    // The literal is in two pieces because a hex escape swallows every hex digit that follows, and
    // 'b' is one. The length 5 is given so that the string is built from a count.
    write("bytes.bin", std::string("a\xff\x80\xfe"
                                   "b",
                                   5));
    ASSERT_TRUE(fileOpen(path("bytes.bin").c_str(), 0));
    // Bytes above 0x7f arrive sign-extended: 0x80 is -128 and 0xfe is -2. By that rule 0xff would
    // be -1, yet it is delivered as 255, and reading goes on to the 'b' behind it.
    EXPECT_EQ(readAll(), (std::vector<int>{'a', 255, -128, -2, 'b'}));
    EXPECT_EQ(getC(), STREAM_END);
    ungetC(STREAM_END);
    EXPECT_EQ(getC(), STREAM_END) << "pushing back the end does nothing";
    fileClose();
    ASSERT_TRUE(fileOpen("\xff"
                         "z",
                         STREAM_STRING));
    EXPECT_EQ(getC(), 255);
    ungetC(255);
    EXPECT_EQ(peekC(), 255);
    fileClose();
}

TEST_F(StreamsTest, DiskBuffersCarryLongFiles) {
    std::string text;
    for (int i = 0; i < 1500; i++)
        text += (char)('a' + i % 26);
    ASSERT_TRUE(fileOpen(path("long.txt").c_str(), 0x301));
    for (char c : text)
        filePutC(c);
    fileClose();
    EXPECT_EQ(read("long.txt"), text);
    ASSERT_TRUE(fileOpen(path("long.txt").c_str(), 0));
    std::vector<int> back = readAll();
    EXPECT_EQ(std::string(back.begin(), back.end()), text);
    // 1500 bytes in buffers of 512 take three reads: 512 + 512 + 476.
    EXPECT_EQ(currentStream.blockCount, 3);
    fileClose();
    // Appending must leave the 1500 characters in place, so the single '!' lands behind them.
    ASSERT_TRUE(fileOpen(path("long.txt").c_str(), 0x4101 | STREAM_APPEND));
    filePrint("!");
    fileClose();
    EXPECT_EQ(read("long.txt"), text + "!");
}

TEST_F(StreamsTest, MemoryStreamsGrowAndKeepEverything) {
    // Sixteen bytes are far fewer than the 1301 characters written, so the stream has to enlarge
    // the block repeatedly while keeping what it already holds.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_TRUE(stringOpen(block));
    EXPECT_TRUE(isMemoryStreamOpen());
    std::string text;
    for (int i = 0; i < 1300; i++)
        text += (char)('A' + i % 26);
    writeStreamString(text.c_str());
    EXPECT_EQ(writeStreamStringEnd("\n"), 0);
    EXPECT_EQ(getLineNumber(), 2);
    // The handle is fetched after the writing, because growing a block may replace the handle that
    // was passed in; from here on only this one is used and freed.
    HGLOBAL current = getStringHandle();
    stringClose();
    EXPECT_FALSE(currentStream.isOpen);
    // The 2 stands for the newline and the zero byte behind it.
    EXPECT_GE(GlobalSize(current), text.size() + 2);
    const char* bytes = static_cast<const char*>(GlobalLock(current));
    EXPECT_EQ(std::string(bytes), text + "\n") << "one zero byte always follows";
    GlobalUnlock(current);
    ASSERT_TRUE(stringOpen(current));
    std::vector<int> back = readAll();
    // Reading stops at the zero byte and not at the end of the block, which may be larger: 1300
    // letters and one newline come back.
    EXPECT_EQ(back.size(), text.size() + 1);
    stringClose();
    GlobalFree(current);
}

TEST_F(StreamsTest, PushBackStaysInsideTheData) {
    ASSERT_TRUE(fileOpen("ab\ncd", STREAM_STRING));
    ungetC('x');
    EXPECT_EQ(getC(), 'a') << "nothing before the start to push back into";
    EXPECT_EQ(lastChar(), 'a');
    // Pushing back only moves the position: after 'a' was read, pushing back 'y' makes the next
    // read return 'a' again.
    ungetC('y');
    EXPECT_EQ(getC(), 'a') << "the caller's string, read-only here, is never written";
    getC();
    EXPECT_EQ(getC(), '\n');
    EXPECT_EQ(getLineNumber(), 2);
    EXPECT_EQ(lastC(), '\n');
    ungetC('\n');
    // Taking back a newline also takes back its line count, from 2 to 1, so that reading it again
    // does not count the line twice.
    EXPECT_EQ(getLineNumber(), 1);
    EXPECT_EQ(peekC(), '\n');
    // The newline is still the first character here, since the peek before it consumed nothing.
    EXPECT_EQ(readAll(), (std::vector<int>{'\n', 'c', 'd'}));
    EXPECT_EQ(lastChar(), STREAM_END);
    fileClose();
}

TEST_F(StreamsTest, PushBackReachesOverARefillOfTheBuffer) {
    // "--" straddles the first 512-byte buffer: the number reader takes back
    // both minus signs, the first of which the refill moved out.
    write("dashes.txt", std::string(511, ' ') + "--5");
    ASSERT_TRUE(fileOpen(path("dashes.txt").c_str(), TEXT_MODE));
    double value = -1;
    EXPECT_EQ(tryReadDouble(&value), 0);
    EXPECT_EQ(lastC(), ' ') << "the delimiter before the first minus";
    EXPECT_EQ(readAll(), (std::vector<int>{'-', '-', '5'}));
    fileClose();
    // A double minus gives 0 without a box, unlike a character that can't belong to a number,
    // which is reported.
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(StreamsTest, AMemoryStreamThatCannotGrowSaysSoAndKeepsItsText) {
    // Eight bytes hold seven characters and the closing zero. "kept:" uses five, 'x' and 'y' fill
    // the rest, and 'z' is the first one that needs a larger block.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    ASSERT_TRUE(stringOpen(block));
    writeStreamString("kept:");
    failGlobalAllocAfter(1);
    // One answer for each expected box, in order: the memory message first, then the assertion,
    // where Ignore lets the write carry on.
    queueMessageBoxAnswers({IDOK, IDIGNORE});
    writeStreamString("xyz");
    failGlobalAllocAfter(0);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text, "Insufficient memory for operation");
    // rfind with position 0 tests for a prefix, so the source line number at the end of the
    // assertion text is left out of the comparison.
    EXPECT_EQ(
        messageBoxLog()[1].text.rfind("Assert fail(fd->curPos + 1 < fd->curSize), file VARIO, line ", 0), 0u);
    HGLOBAL current = getStringHandle();
    stringClose();
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(current)), "kept:xy")
        << "the character that did not fit is dropped, nothing else";
    GlobalUnlock(current);
    GlobalFree(current);
}

TEST_F(StreamsTest, AClosedStreamReadsAsTheEndAndTakesNothing) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    ASSERT_TRUE(stringOpen(block));
    writeStreamString("ab");
    stringClose();
    EXPECT_EQ(getC(), STREAM_END);
    EXPECT_EQ(lastC(), 0);
    ungetC('c');
    filePutC('d');
    // "ab" fits the eight bytes, so the stream never had to grow and the original handle can be
    // locked directly. Finding just "ab" shows that neither the push back nor the write after the
    // close reached the block.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "ab");
    GlobalUnlock(block);
    GlobalFree(block);
    write("closed.txt", "text");
    ASSERT_TRUE(fileOpen(path("closed.txt").c_str(), 0));
    fileClose();
    EXPECT_EQ(getC(), STREAM_END) << "not whatever descriptor 0 holds";
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(StreamsTest, WritingToAStreamOpenedForReadingFailsAtTheFullBuffer) {
    write("read.txt", std::string(600, 'r'));
    ASSERT_TRUE(fileOpen(path("read.txt").c_str(), 0));
    // Consuming exactly one buffer leaves the position at its end, where the next character
    // written forces the buffer out to a descriptor that was opened for reading only.
    for (int i = 0; i < STREAM_BUFFER_SIZE; i++)
        getC();
    // The first answer is for the failing write below; the second is there for the close, which
    // still has the 'w' in its buffer.
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    filePutC('w');
    ASSERT_EQ(messageBoxLog().size(), 1u) << "the full buffer is written before anything is stored past it";
    EXPECT_EQ(messageBoxLog()[0].text, "Write error");
    // The buffer is emptied although the write failed, and 'w' then becomes its first character.
    EXPECT_EQ(currentStream.curPos, 1);
    fileClose();
    EXPECT_EQ(read("read.txt"), std::string(600, 'r'));
}

// A failed open gives the system's text and error number in a box. Quiet mode suppresses the box
// but not the false result, so callers still have to check it. The mode is switched off again at
// once because it outlasts the call.
TEST_F(StreamsTest, OpenFailuresAreReportedUnlessQuiet) {
    std::string missing = path("missing.txt");
    EXPECT_FALSE(fileOpen(missing.c_str(), TEXT_MODE));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Can't open " + missing + ": No such file or directory(2)");
    EXPECT_EQ(messageBoxLog()[0].type, MB_OK);
    setQuietOpen(true);
    EXPECT_FALSE(fileOpen(missing.c_str(), TEXT_MODE));
    setQuietOpen(false);
    EXPECT_EQ(messageBoxLog().size(), 1u);

    write("x.txt", "x");
    ASSERT_TRUE(fileOpen(path("x.txt").c_str(), 0));
    // Opening a record that is still in use is reported but succeeds, so a true result doesn't
    // mean that the log is empty.
    ASSERT_TRUE(fileOpen(path("x.txt").c_str(), 0));
    EXPECT_EQ(messageBoxLog().back().text, "ffileOpen(" + path("x.txt") + "): file handle in use");
    fileClose();
}

// On Linux a plain read-only open of a directory succeeds and only the read fails with EISDIR. The
// test wants the refusal at the open, with the record left closed.
TEST_F(StreamsTest, ADirectoryIsNoFileToRead) {
    std::string sub = path("plant.dxm");
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    EXPECT_FALSE(fileOpen(sub.c_str(), TEXT_MODE));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Can't open " + sub + ": Is a directory(21)");
    EXPECT_FALSE(currentStream.isOpen);
}

// A FIFO would wait for a writer and a device such as /dev/zero never ends:
// neither is a file to read, and opening either returns at once.
TEST_F(StreamsTest, OnlyARegularFileIsReadFrom) {
    std::string fifo = path("plant.dxm");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string names[] = {fifo, "/dev/zero", "/dev/null"};
    for (const std::string& name : names) {
        // Cleared for every name, so that the count of one box belongs to this open alone.
        clearMessageBoxLog();
        EXPECT_FALSE(fileOpen(name.c_str(), TEXT_MODE)) << name;
        ASSERT_EQ(messageBoxLog().size(), 1u) << name;
        EXPECT_EQ(messageBoxLog()[0].text, "Can't open " + name + ": Invalid argument(22)");
        EXPECT_FALSE(currentStream.isOpen);
    }
    write("plain.txt", "ab");
    ASSERT_TRUE(fileOpen(path("plain.txt").c_str(), TEXT_MODE));
    EXPECT_EQ(getC(), 'a') << "a regular file still reads";
    EXPECT_EQ(getC(), 'b');
    fileClose();
}

TEST_F(StreamsTest, ReopeningAnOpenRecordWritesAndClosesWhatItHeld) {
    // dup returns the lowest free descriptor, which makes it a probe: the number is noted and
    // released here, and getting the same number at the end proves that the streams in between
    // gave theirs back.
    int lowestFree = dup(0);
    close(lowestFree);
    ASSERT_TRUE(fileCreate(path("first.txt").c_str()));
    filePrint("unflushed");
    // The same file is reopened for reading while its text is still buffered. The 'u' can be read
    // only if the old record was written out before the new open read from the file.
    ASSERT_TRUE(fileOpen(path("first.txt").c_str(), TEXT_MODE));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(getC(), 'u') << "the first text reached its file";
    fileClose();
    EXPECT_EQ(read("first.txt"), "unflushed");
    int next = dup(0);
    EXPECT_EQ(next, lowestFree) << "no descriptor was left open";
    close(next);
}

// Passing nullptr as the record takes one from a pool that is separate from currentStream. The
// pool has two records: a third open returns nullptr, and a closed record is handed out again, as
// the fourth open shows. Callers have to check the result and close what they take.
TEST_F(StreamsTest, PoolRecordsRunOut) {
    diagramStream* a = ffileOpen("1", STREAM_STRING, nullptr);
    diagramStream* b = ffileOpen("2", STREAM_STRING, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, &currentStream);
    EXPECT_EQ(ffileOpen("3", STREAM_STRING, nullptr), nullptr);
    EXPECT_EQ(fgetC(b), '2');
    ffileClose(a);
    EXPECT_EQ(ffileOpen("4", STREAM_STRING, nullptr), a);
    ffileClose(a);
    ffileClose(b);
}

TEST_F(StreamsTest, AShortWriteIsAWriteError) {
    // Linux fails every write to /dev/full with "no space left", which gives a reliable write
    // error without filling a disk.
    ASSERT_TRUE(fileOpen("/dev/full", 1));
    // Ignore answers the write of the first full buffer, Abort answers the one that the close
    // makes for the remaining characters.
    queueMessageBoxAnswers({IDIGNORE, IDABORT});
    for (int i = 0; i < 600; i++)
        filePutC('w');
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Write error");
    EXPECT_EQ(messageBoxLog()[0].type, MB_ABORTRETRYIGNORE);
    // Of 600 characters, 512 went with the failed write and 88 were stored afterwards.
    EXPECT_EQ(currentStream.curPos, 88) << "the buffer is emptied either way";
    // Abort turns the write error into a PanicError, so a close can throw while data is pending;
    // the record must not stay open when it does.
    EXPECT_THROW(fileClose(), PanicError);
    EXPECT_FALSE(currentStream.isOpen) << "the panic closed it";
}

TEST_F(StreamsTest, PrintingIsBounded) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    ASSERT_TRUE(stringOpen(block));
    std::string big(2000, 'q');
    filePrint("%s", big.c_str());
    // A formatted print is cut to 511 characters, and farFilePrint keeps to the same limit: two
    // calls with 2000 characters each bring the position to 1022.
    EXPECT_EQ(currentStream.curPos, 511);
    farFilePrint(big.c_str());
    EXPECT_EQ(currentStream.curPos, 1022);
    const char raw[] = {'1', '\0', '2'};
    // fileWrite goes by the count and not by a terminator, so the zero in the middle is stored as
    // well: 1022 + 3 is 1025.
    EXPECT_EQ(fileWrite(&currentStream, raw, 3), 3);
    EXPECT_EQ(currentStream.curPos, 1025);
    stringClose();
    // The handle can still be asked for after the close. It has to be, because the stream outgrew
    // the eight bytes and may have another handle than block.
    GlobalFree(getStringHandle());
}

TEST_F(StreamsTest, ChunkedTransfers) {
    // 100000 is more than a 16-bit count can hold, so a transfer that cut its size to 16 bits
    // would show up in the returned totals.
    std::string data(100000, 'd');
    ASSERT_TRUE(fileOpen(path("raw.bin").c_str(), 0x301));
    EXPECT_EQ(writeFileChunked(currentStream.handle, data.data(), data.size()), data.size());
    fileClose();
    ASSERT_TRUE(fileOpen(path("raw.bin").c_str(), 0));
    std::string back(data.size() + 10, '\0');
    // Ten bytes more than the file has are requested; the result is the number really read, and
    // the rest of the buffer stays untouched.
    EXPECT_EQ(fileReadBytes(back.data(), back.size()), data.size());
    EXPECT_EQ(back.substr(0, data.size()), data);
    fileClose();
}

// One text with the number both readers must find in it, and the characters they must leave
// unread.
struct RealCase {
    const char* text;
    double value; // NaN: expects a NaN
    const char* rest;
};

TEST_F(StreamsTest, RealsInEveryWrittenForm) {
    // The rest column fixes where a number stops. "3e5e" takes one exponent and leaves the second
    // 'e'; "1.#INF00" is infinity and leaves "00", while "1.#INFX" is a NaN and uses up the X.
    RealCase cases[] = {
        {"1.5D3 ", 1500, " "},
        {"1.5d3", 1500, ""},
        {"1e-06,", 1e-6, ","},
        {"1e-006", 1e-6, ""},
        {"-2.5E+3|", -2500, "|"},
        {"+7", 7, ""},
        {".5x", 0.5, "x"},
        {"12.", 12, ""},
        {"\t\r\n ,|3", 3, ""},
        {"nan ", NAN, " "},
        {"-nan", NAN, ""},
        {"inf", HUGE_VAL, ""},
        {"-inf;", -HUGE_VAL, ";"},
        {"1.#QNAN x", NAN, " x"},
        {"1.#INF", HUGE_VAL, ""},
        {"2N", 1.0, ""},
        {"-1.#IND", NAN, ""},
        {"3e5e", 3e5, "e"},
        {"1.#SNAN|", NAN, "|"},
        {"-1.#IND 2", NAN, " 2"},
        {"1.#INF00", HUGE_VAL, "00"},
        {"-1.#INF,", -HUGE_VAL, ","},
        {"1.#IND", NAN, ""},
        {"1.#inf", HUGE_VAL, ""},
        {"1.#INFX", NAN, ""},
    };
    // Each text goes through the stream reader and then through the cursor parser, so that the two
    // can't drift apart. The -99 set before each call shows that the result was really stored.
    for (const RealCase& c : cases) {
        ASSERT_TRUE(fileOpen(c.text, STREAM_STRING));
        double value = -99;
        EXPECT_EQ(tryReadDouble(&value), 1) << c.text;
        // A NaN compares unequal even to itself, so it needs isnan; the other values are compared
        // exactly.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.text;
        } else {
            EXPECT_EQ(value, c.value) << c.text;
        }
        std::vector<int> rest = readAll();
        EXPECT_EQ(std::string(rest.begin(), rest.end()), c.rest) << c.text;
        fileClose();

        const char* cursor = c.text;
        double parsed = -99;
        // The text with a tab, line ends and separators in front is tried with the stream reader
        // only.
        if (c.text[0] == '\t') continue;
        EXPECT_GT(parseDouble(&parsed, &cursor), 0) << c.text;
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(parsed)) << c.text;
        } else {
            EXPECT_EQ(parsed, c.value) << c.text;
        }
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(StreamsTest, WhatIsNotANumber) {
    ASSERT_TRUE(fileOpen("--5 x 7", STREAM_STRING));
    double value = -1;
    EXPECT_EQ(tryReadDouble(&value), 0);
    EXPECT_EQ(getC(), '-') << "the first minus is left unread";
    // Takes the second minus, which the failed read also left in place; the 5 can then be read as
    // a plain number.
    getC();
    EXPECT_EQ(readDouble(), 5);
    queueMessageBoxAnswers({IDIGNORE});
    // Here 0 comes with a box that names the character, its code and the line. The character is
    // consumed, otherwise a caller that retries would stop at the same 'x' forever.
    EXPECT_EQ(tryReadDouble(&value), 0);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Bad Float char 'x'(120) at line 1");
    EXPECT_EQ(readDouble(), 7) << "the bad character was consumed";
    fileClose();

    const char* text = "  abc";
    const char* cursor = text;
    // On failure the cursor goes back to the start, before the blanks, although the message quotes
    // the text without them.
    EXPECT_EQ(parseDouble(&value, &cursor), 0);
    EXPECT_EQ(cursor, text);
    EXPECT_EQ(messageBoxLog().back().text, "Unknown number 'abc'");
    const char* blank = "  ";
    cursor = blank;
    value = 4;
    // Blank text also returns 0, but it sets the value to zero and raises no box: the log still
    // holds the two earlier ones.
    EXPECT_EQ(parseDouble(&value, &cursor), 0);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(messageBoxLog().size(), 2u);
}

TEST_F(StreamsTest, LongNumberTextsStayInTheirBuffer) {
    std::string digits(100, '1');
    ASSERT_TRUE(fileOpen(digits.c_str(), STREAM_STRING));
    double value = 0;
    EXPECT_EQ(tryReadDouble(&value), 1);
    // The reader collects at most 63 digits, so the value is that of 63 ones, and the other 37
    // digits stay in the stream for the next read.
    EXPECT_DOUBLE_EQ(value, std::strtod(std::string(63, '1').c_str(), nullptr));
    EXPECT_EQ(readAll().size(), 37u);
    fileClose();
}

// The integer readers consume the separator right behind a number, but only one character of it:
// after "0," the next character is still the blank. This matters to code that mixes them with
// getC.
TEST_F(StreamsTest, Integers) {
    ASSERT_TRUE(fileOpen("7,8 -12x - 0x1A 0, 12 0XfF| 2147483648", STREAM_STRING));
    EXPECT_EQ(readInt(), 7);
    EXPECT_EQ(peekC(), '8') << "the comma after 7 is consumed";
    EXPECT_EQ(readInt(), 8);
    EXPECT_EQ(readLong(), -12);
    EXPECT_EQ(readInt(), 0) << "a lone minus";
    EXPECT_EQ(readIntOrHex(), 26);
    EXPECT_EQ(readIntOrHex(), 0);
    EXPECT_EQ(peekC(), ' ');
    EXPECT_EQ(readIntOrHex(), 12);
    EXPECT_EQ(readIntOrHex(), 255);
    // 2147483648 is 2 to the 31st, one more than a 32-bit int can hold.
    EXPECT_EQ(readLong(), INT32_MIN) << "wraps like the 32-bit field it fills";
    // The end of the data gives the same 0 as a written zero, so the result alone can't tell a
    // caller that the numbers have run out.
    EXPECT_EQ(readInt(), 0) << "end of data";
    fileClose();

    const char* text = "-12,5";
    const char* cursor = text;
    EXPECT_EQ(parseIntCursor(&cursor), -12);
    // Four characters are passed: the three of "-12" and the comma.
    EXPECT_EQ(cursor, text + 4);
    EXPECT_EQ(parseIntCursor(&cursor), 5);
    EXPECT_EQ(*cursor, '\0') << "never past the end of the string";
}

TEST_F(StreamsTest, CharacterHelpers) {
    ASSERT_TRUE(fileOpen("\"say \\\"hi\\\"\" \t\r-.5 +x\nline2\nline3\nend", STREAM_STRING));
    // An escaped quote doesn't end the string; the skip runs to the quote behind "hi".
    skipQuotedString();
    EXPECT_EQ(getNonBlankC(), '-');
    // A sign counts as the start of a number only if the next character fits, which is found by
    // peeking: the '.' is still there for the following getC.
    EXPECT_TRUE(isNumberStart('-'));
    EXPECT_EQ(getC(), '.');
    EXPECT_EQ(getC(), '5');
    EXPECT_EQ(getC(), ' ');
    EXPECT_FALSE(isNumberStart(getC())) << "a '+' before an 'x'";
    skipLine();
    EXPECT_EQ(getC(), 'l');
    // The first of the two lines is what is left of "line2" after its 'l' was read.
    skipLines(2);
    EXPECT_EQ(readAll(), (std::vector<int>{'e', 'n', 'd'}));
    // With nothing left to read, skipping more lines has to return and not wait for newlines that
    // never come.
    skipLines(3);
    fileClose();
    // The stream is closed by now; a digit is accepted without looking at what follows it.
    EXPECT_TRUE(isNumberStart('7'));
    EXPECT_FALSE(isNumberStart('e'));
}

// A data text with the rows and columns that resetFileP must count; comments is passed on as its
// second argument.
struct DataCase {
    const char* text;
    bool comments;
    int rows, columns;
};

TEST_F(StreamsTest, DataFileRowsAndColumns) {
    // Columns are those of the widest row, and blank or title lines are not rows: "1 2", "3 4 5
    // 6", an empty line and "7" give 3 rows and 4 columns. A backslash at the line end joins the
    // next line to the row, so "1 2 \" and "3 4" make one row of 4. With comments on, everything
    // from a ';' is ignored: "1 2 ; 3 4" has 2 columns instead of 4.
    DataCase cases[] = {
        {"time value\n1 2 3\n4 5 6\n", false, 2, 3},
        {"1 2\n3 4 5 6\n\n7\n", false, 3, 4},
        {"e is a title\n1e3,2\n", false, 1, 2},
        {"1 2 ; 3 4\n5 6 7\n", true, 2, 3},
        {"1 2 ; 3 4\n", false, 1, 4},
        {"1 2 \\\n3 4\n5\n", false, 2, 4},
        {"1\r\n2 3\r\n", false, 2, 2},
        {"t\n1 x 2\nabc\n", false, 1, 2},
        {"1 2", false, 1, 2},
        {"1 2\ninf nan 7\n-inf +NaN\nINF\n", false, 4, 3},
        {"1.#INF 2\n1x2 infinity nanny\n", false, 2, 2},
        {"1 2 ; inf nan\n", true, 1, 2},
        {"nan 1\n2 3\n", false, 2, 2},
        {"  INF\n", true, 1, 1},
        {"nanny 1\n2\n", false, 1, 1},
        {"inf2 x\n", false, 1, 2},
        {"1 2\n#I=0,1,0.1; x 3\n4 5\n", true, 2, 2},
        {"1 2\n \t#I=0,1,0.1\n", true, 1, 2},
        {"1 2\n#I=0,1,0.1\n", false, 1, 2},
        {"1 2 \\\n#3 4 5\n", true, 1, 5},
        {"-1.#IND 2\n1.#INF 1.#QNAN\n3 -1.#IND\n", false, 3, 2},
    };
    for (const DataCase& c : cases) {
        ASSERT_TRUE(fileOpen(c.text, STREAM_STRING));
        int columns = -1;
        EXPECT_EQ(resetFileP(&columns, c.comments), c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
        // Counting reads the whole stream, so it has to be put back to its first character before
        // the caller reads the values.
        EXPECT_EQ(getC(), c.text[0]) << "rewound";
        fileClose();
    }
    ASSERT_TRUE(fileOpen("1 2\n3 x\n", STREAM_STRING));
    int counted = 0;
    resetFileP(&counted, false);
    // A title or line structure plays no part here: after the count the numbers are read one by
    // one across the line end.
    for (int expected : {1, 2, 3})
        EXPECT_EQ(readDouble(), expected);
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(readDouble(), 0.0);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Bad Float char 'x'(120) at line 2") << "lines count from the rewind";
    fileClose();
    // This file is longer than one buffer, so rewinding has to go back in the file itself and not
    // just within the buffer.
    ASSERT_TRUE(fileOpen(fixture("columns.txt").c_str(), TEXT_MODE));
    int columns = 0;
    EXPECT_EQ(resetFileP(&columns, true), 600);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(getC(), 't') << "rewound after reading several buffers";
    fileClose();
}

TEST_F(StreamsTest, FileUtilities) {
    write("old.txt", "old");
    write("new.tmp", "new");
    EXPECT_TRUE(fileExists(path("old.txt").c_str()));
    EXPECT_FALSE(fileExists(path("none.txt").c_str()));
    long seconds = getFileTime(path("old.txt").c_str());
    struct stat st;
    ASSERT_EQ(stat(path("old.txt").c_str(), &st), 0);
    EXPECT_EQ(seconds, (long)st.st_mtime);
    // A null name asks for the time of the file behind the open stream, so the answer depends on
    // whether one is open.
    EXPECT_EQ(getFileTime(nullptr), 0) << "no stream open";
    ASSERT_TRUE(fileOpen(path("old.txt").c_str(), 0));
    EXPECT_NE(getFileTime(nullptr), 0);
    fileClose();

    // The first file takes the place of the second and its own name disappears.
    EXPECT_EQ(replaceFile(path("new.tmp").c_str(), path("old.txt").c_str()), 0);
    EXPECT_EQ(read("old.txt"), "new");
    EXPECT_FALSE(fileExists(path("new.tmp").c_str()));

    write("second.tmp", "second");
    // A directory with something in it can't be replaced by a file, whatever the user's rights, so
    // this fails even when the tests run as root.
    ASSERT_EQ(mkdir(path("busy").c_str(), 0700), 0);
    write("busy/inside", "x");
    EXPECT_NE(replaceFile(path("second.tmp").c_str(), path("busy").c_str()), 0);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text,
              "Can't write to file " + path("busy") + ". Changes saved in file " + path("second.tmp") + ".");
    EXPECT_EQ(messageBoxLog()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(read("second.tmp"), "second") << "the new text is kept";
}

TEST_F(StreamsTest, StartUpLog) {
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // The log is created as sim.log in the working directory, so the test moves into its own
    // directory and goes back before TearDown deletes it.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    logPrint("Can't open class!\n");
    logPrint("%s %d\n", "code", 5);
    // logReturnLine logs the line and hands back its second argument, so it can stand in a return
    // statement; the -3 itself is not logged.
    EXPECT_EQ(logReturnLine(77, -3), -3);
    logPrint("after\n");
    // The log is closed before it is read, so that all its text is in the file.
    closeLog();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(read("sim.log"), "Can't open class!\r\ncode 5\r\nReturning from line 77\r\nafter\r\n");
}

} // namespace
