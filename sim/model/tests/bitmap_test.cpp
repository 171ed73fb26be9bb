// The bitmap loader: every depth it reads, the name rules, and damaged
// headers refused without reading past the file or the block.
#include "sim/model/bitmap.h"

#include "platform/msgbox.h"
#include "sim/model/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// The defaults describe a consistent 8-bit picture. A test changes one field or delta to break one
// relation and leaves the rest of the file valid.
struct BmpSpec {
    uint16_t bits = 8;
    int32_t width = 5, height = 3;
    uint32_t colorsUsed = 0;
    uint32_t headerSize = 40;
    int tableEntries = -1;  // -1: what the depth and colorsUsed ask for
    long fileSizeDelta = 0; // added to the size written in the file header
    long offsetDelta = 0;   // added to the bit offset written in the file header
    long truncate = 0;      // bytes cut off the end of the file
    long pixelBytes = -1;   // -1: what the width, height and depth ask for
};

// Low byte first, the byte order of BMP files: 300 is stored as 2C 01 00 00. A negative height
// arrives converted to unsigned and keeps its bit pattern.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++)
        s[at + i] = (char)(v >> (8 * i));
}
void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = (char)v;
    s[at + 1] = (char)(v >> 8);
}

std::string makeBmp(const BmpSpec& b) {
    // An explicit count wins, depths above 8 have no table, then colorsUsed decides, and 0 there
    // means the full table: 256 entries for 8 bits.
    long entries = b.tableEntries >= 0 ? b.tableEntries
                   : b.bits > 8        ? 0
                   : b.colorsUsed      ? (long)b.colorsUsed
                                       : 1L << b.bits;
    // Rows are padded to whole 32-bit words. The default width of 5 at 8 bits is 40 bits, which
    // rounds up to 64 and gives 8 bytes a row.
    long stride = ((long)b.width * b.bits + 31) / 32 * 4;
    long pixels = b.pixelBytes >= 0 ? b.pixelBytes : stride * std::labs(b.height);
    // File header, information header and 4 bytes per colour. By default that is 14 + 40 + 1024 =
    // 1078, and with 3 rows of 8 bytes the file has 1102 bytes, the number the damaged-header
    // cases count from.
    long offset = 14 + 40 + 4 * entries;
    std::string s(offset + pixels, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, (uint32_t)(s.size() + b.fileSizeDelta));
    put32(s, 10, (uint32_t)(offset + b.offsetDelta));
    put32(s, 14, b.headerSize);
    put32(s, 18, (uint32_t)b.width);
    put32(s, 22, (uint32_t)b.height);
    put16(s, 26, 1);
    put16(s, 28, b.bits);
    put32(s, 46, b.colorsUsed);
    // Table and pixels get different non-zero patterns, so bytes loaded from the wrong place show
    // up in a comparison.
    for (long i = 0; i < 4 * entries; i++)
        s[54 + i] = (char)(i * 7 + 1);
    for (long i = 0; i < pixels; i++)
        s[offset + i] = (char)(0xA0 + i % 13);
    // Cutting comes last, so the size field still states the uncut length unless fileSizeDelta
    // corrects it.
    s.resize(s.size() - b.truncate);
    return s;
}

struct BitmapTest : ::testing::Test {
    std::string dir;
    HeapUsage before{};
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/dravel-bitmap-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        clearMessageBoxLog();
        // The baseline for TearDown: a test must free each block it is given, and a refused load
        // must leave none allocated.
        before = heapUsage();
    }
    void TearDown() override {
        EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
        clearMessageBoxLog();
        std::filesystem::remove_all(dir);
    }
    std::string write(const char* name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the loader opens it. An existing file of that name is replaced, so loops
        // can reuse one name.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(BitmapTest, ReadsEveryDepthIntoOnePackedBlock) {
    struct Case {
        uint16_t bits;
        // Four bytes per table entry: 2, 16 and 256 colours give 8, 64 and 1024, while 16 used
        // colours at 8 bits shorten the table to 64.
        uint32_t colorsUsed;
        size_t tableBytes;
    } cases[] = {{1, 0, 8}, {4, 0, 64}, {8, 0, 1024}, {8, 16, 64}, {24, 0, 0}};
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.bits = c.bits;
        spec.colorsUsed = c.colorsUsed;
        std::string file = makeBmp(spec);
        unsigned char* block = static_cast<unsigned char*>(loadBitmapFile(write("pic.bmp", file).c_str()));
        ASSERT_NE(block, nullptr) << c.bits;
        EXPECT_GE(gsize(block), file.size() - 14);
        // The length adds up to the file size less 14: the block holds everything after the file
        // header, without gaps.
        EXPECT_EQ(std::memcmp(block, file.data() + 14, 40 + c.tableBytes + (file.size() - 54 - c.tableBytes)),
                  0)
            << "header, colour table and bits in the order of the file, " << c.bits << " bits";
        gfree(block);
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(BitmapTest, NamesWithoutExtensionAndOtherExtensions) {
    write("face.bmp", makeBmp({}));
    void* block = loadBitmapFile((dir + "/face").c_str());
    EXPECT_NE(block, nullptr);
    gfree(block);
    // No expectation is set on this result; a block that does come back is released so that the
    // count in TearDown holds.
    block = loadBitmapFile((dir + "/FACE.BMP").c_str());
    gfree(block);
    EXPECT_EQ(loadBitmapFile((dir + "/none").c_str()), nullptr);
    EXPECT_EQ(loadBitmapFile((dir + "/none.bmp").c_str()), nullptr);
    EXPECT_TRUE(messageBoxLog().empty()) << "a missing file is silent";
    // Neither this file nor the next one is ever written, so the message depends on the extension
    // alone, while a missing .bmp stays silent.
    std::string png = dir + "/face.png";
    EXPECT_EQ(loadBitmapFile(png.c_str()), nullptr);
    std::string longer = dir + "/face.bmpx";
    EXPECT_EQ(loadBitmapFile(longer.c_str()), nullptr);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text, "Error: File " + png + " is not a .bmp file");
    EXPECT_EQ(messageBoxLog()[0].caption, "Dravel");
    EXPECT_EQ(messageBoxLog()[1].text, "Error: File " + longer + " is not a .bmp file");
}

// A FIFO named as a picture would wait for a writer: it is no bitmap.
TEST_F(BitmapTest, AFifoIsNoBitmap) {
    std::string fifo = dir + "/face.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(loadBitmapFile(fifo.c_str()), nullptr);
    // Without the extension the name leads to the same FIFO, so this route must not block either.
    EXPECT_EQ(loadBitmapFile((dir + "/face").c_str()), nullptr);
}

TEST_F(BitmapTest, OtherDepthsAreNamedByTheirColourCount) {
    struct Case {
        // The text for 16 bits shows 2 to the 16th, 65536. For 32 bits the expected count is 1, as
        // when a shift count is taken modulo 32.
        uint16_t bits;
        const char* text;
    } cases[] = {{32, "Unknown bitmap color count, 1"}, {16, "Unknown bitmap color count, 65536"}};
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.bits = c.bits;
        clearMessageBoxLog();
        EXPECT_EQ(loadBitmapFile(write("deep.bmp", makeBmp(spec)).c_str()), nullptr);
        ASSERT_EQ(messageBoxLog().size(), 1u);
        EXPECT_EQ(messageBoxLog()[0].text, c.text);
        EXPECT_EQ(messageBoxLog()[0].type, 0u);
    }
}

TEST_F(BitmapTest, HeadersThatDoNotFitTheFileAreRefused) {
    // A fileSizeDelta of -(1102 - 20) writes a size of 20. For "rows missing" the size field and
    // the cut agree on 1094 bytes, so only the pixel data is short, 16 bytes for 24. The extreme
    // dimensions set pixelBytes to 64 so that makeBmp need not build a picture of that size.
    struct Case {
        const char* what;
        BmpSpec spec;
    } cases[] = {
        {"file size beyond the file", {.fileSizeDelta = 1}},
        {"file size below the headers", {.fileSizeDelta = -(1102 - 20)}},
        {"bits beyond the file size", {.offsetDelta = 100000}},
        {"bits inside the colour table", {.offsetDelta = -4}},
        {"more colours than the depth has", {.colorsUsed = 300}},
        {"a short information header", {.headerSize = 12}},
        {"rows missing", {.height = 3, .tableEntries = 256, .fileSizeDelta = -8, .truncate = 8}},
        {"no width", {.width = 0}},
        {"a huge width", {.width = 0x7fffffff, .pixelBytes = 64}},
        {"the lowest height", {.height = INT32_MIN, .pixelBytes = 64}},
        {"truncated inside the header", {.truncate = 1102 - 20}},
    };
    for (const Case& c : cases) {
        std::string file = makeBmp(c.spec);
        EXPECT_EQ(loadBitmapFile(write("bad.bmp", file).c_str()), nullptr) << c.what;
    }
    EXPECT_EQ(loadBitmapFile(write("empty.bmp", "").c_str()), nullptr);
    // Damaged files are refused without a message, unlike the unsupported depths above.
    EXPECT_TRUE(messageBoxLog().empty());
}

} // namespace
