// The heap: size classes, splitting, zero fill, ownership, accounting and
// the out-of-memory path back to the recovery point.
#include "sim/model/heap.h"

#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_test.h"
#include "sim/model/streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct HeapTest : ::testing::Test {
    void SetUp() override { clearMessageBoxLog(); }
    void TearDown() override {
        setHeapArenaLimit(-1);
        clearMessageBoxLog();
    }
};

// Leaves a freed 256-byte block at the head of the first-fit list, so that a
// small request whose class list is empty splits it and gets its exact size.
void primeFirstFit() {
    gfree(galloc(256));
}

bool allZero(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++)
        if (b[i]) return false;
    return true;
}

TEST_F(HeapTest, SmallRequestsRoundToTheGranuleAndShareTheirClass) {
    struct Case {
        size_t request, size;
    } cases[] = {{1, 8}, {3, 8}, {8, 8}, {9, 16}, {100, 104}, {120, 120}, {121, 128}};
    for (const Case& c : cases) {
        primeFirstFit();
        void* p = galloc(c.request);
        EXPECT_EQ(gsize(p), c.size) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        gfree(p);
        void* again = galloc(c.size - 7);
        EXPECT_EQ(again, p) << "last freed, first reused for " << c.request;
        gfree(again);
    }
}

TEST_F(HeapTest, FreedBlocksAreReusedZeroFilled) {
    unsigned char* p = static_cast<unsigned char*>(galloc(40));
    std::memset(p, 0xAB, 40);
    gfree(p);
    unsigned char* q = static_cast<unsigned char*>(galloc(40));
    EXPECT_EQ(q, p);
    EXPECT_TRUE(allZero(q, 40));
    gfree(q);
}

// A freed large block goes to the head of the first-fit list, so the next
// large request meets it first.
TEST_F(HeapTest, FirstFitTakesABlockWholeUnlessARemainderIsWorthIt) {
    void* a = galloc(256);
    gfree(a);
    void* whole = galloc(232); // 24 bytes over: not worth a header and a granule
    EXPECT_EQ(whole, a);
    EXPECT_EQ(gsize(whole), 256u);
    gfree(whole);
    void* split = galloc(224); // 32 over: a 16-byte remainder stays free
    EXPECT_EQ(split, a);
    EXPECT_EQ(gsize(split), 224u);
    gfree(split);
}

// Earlier tests may have left free blocks that hold the request; those are
// taken first, so that the request measured finds none.
TEST_F(HeapTest, ALargeRequestGetsAnArenaOfItsOwnSize) {
    constexpr size_t size = 3000008;
    std::vector<void*> leftovers;
    HeapUsage before = heapUsage();
    void* p = galloc(size);
    while (heapUsage().arenaCount == before.arenaCount) {
        leftovers.push_back(p);
        before = heapUsage();
        p = galloc(size);
    }
    EXPECT_EQ(heapUsage().arenaCount, before.arenaCount + 1);
    EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse + size);
    EXPECT_EQ(gsize(p), size);
    EXPECT_TRUE(allZero(p, size));
    gfree(p);
    for (void* q : leftovers)
        gfree(q);
}

TEST_F(HeapTest, ReallocNeverShrinksAndKeepsTheContents) {
    char* p = static_cast<char*>(galloc(64));
    std::strcpy(p, "contents");
    EXPECT_EQ(grealloc(p, 10), p);
    char* q = static_cast<char*>(grealloc(p, 400));
    EXPECT_STREQ(q, "contents");
    EXPECT_GE(gsize(q), 400u);
    EXPECT_TRUE(allZero(q + 64, gsize(q) - 64));
    char* r = static_cast<char*>(grealloc(nullptr, 24));
    EXPECT_EQ(gsize(r), 24u);
    gfree(q);
    gfree(r);
}

// A block with an arena of its own grows with that arena: a list grown
// 1024 entries at a time leaves no trail of old arrays, each of which would
// otherwise stay free for good, too small for the next step.
TEST_F(HeapTest, ALargeBlockGrowsWithItsOwnArena) {
    size_t size = 5000000; // larger than any free block earlier tests left
    char* p = static_cast<char*>(galloc(size));
    std::memset(p, 0x5A, size);
    HeapUsage before = heapUsage();
    for (int step = 0; step < 200; step++) {
        size_t grown = size + 8192;
        p = static_cast<char*>(grealloc(p, grown));
        ASSERT_EQ(gsize(p), grown);
        ASSERT_EQ(static_cast<unsigned char>(p[size - 1]), 0x5Au);
        ASSERT_TRUE(allZero(p + size, grown - size));
        std::memset(p + size, 0x5A, grown - size);
        size = grown;
    }
    EXPECT_EQ(heapUsage().arenaCount, before.arenaCount);
    EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse + 200 * 8192);
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    gfree(p);
}

TEST_F(HeapTest, UsageCountsBlocksAndBytesInUse) {
    HeapUsage before = heapUsage();
    void* a = galloc(10);
    void* b = galloc(300);
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse + 2);
    EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse + gsize(a) + gsize(b));
    EXPECT_GE(gsize(b), 304u);
    gfree(a);
    gfree(b);
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse);
}

TEST_F(HeapTest, NullAndSecondFreesAreIgnored) {
    HeapUsage before = heapUsage();
    gfree(nullptr);
    void* small = galloc(16);
    void* large = galloc(512);
    gfree(small);
    gfree(large);
    gfree(small);
    gfree(large);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    EXPECT_EQ(galloc(16), small) << "the class list holds the block once";
    gfree(small);
}

TEST_F(HeapTest, APointerTheHeapDoesNotOwnIsReportedAndLeftAlone) {
    long local[4] = {1, 2, 3, 4};
    void* foreign = std::malloc(64);
    char* inner = static_cast<char*>(galloc(64)) + 16; // not the start of a block
    // What precedes it reads as a header in use claiming all the room there is.
    char* ones = static_cast<char*>(galloc(64));
    std::memset(ones, 0xFF, 64);
    HeapUsage before = heapUsage();
    queueMessageBoxAnswers({IDIGNORE, IDRETRY, IDIGNORE, IDIGNORE});
    gfree(&local[2]);
    gfree(foreign);
    gfree(inner);
    gfree(ones + 32);
    ASSERT_EQ(messageBoxLog().size(), 4u);
    for (const MessageBoxEntry& box : messageBoxLog()) {
        EXPECT_EQ(box.caption, "Dravel");
        EXPECT_EQ(box.text.rfind("Assert fail(0), file UTIL, line ", 0), 0u) << box.text;
        EXPECT_EQ(box.type, MB_ABORTRETRYIGNORE | MB_ICONHAND);
    }
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    EXPECT_EQ(local[2], 3);
    EXPECT_EQ(ones[63], '\xff');
    std::free(foreign);
    gfree(inner - 16);
    gfree(ones);
}

TEST_F(HeapTest, AZeroSizeFailsItsCheckAndStillGivesABlock) {
    primeFirstFit();
    queueMessageBoxAnswers({IDIGNORE});
    void* p = galloc(0);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text.rfind("Assert fail(size), file UTIL, line ", 0), 0u);
    EXPECT_EQ(gsize(p), 8u);
    gfree(p);
}

void expectOutOfMemory(void* (*attempt)(), const std::string& number) {
    clearMessageBoxLog();
    try {
        attempt();
        ADD_FAILURE() << "no panic";
    } catch (const PanicError& e) {
        EXPECT_EQ(e.code, 1);
    }
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Out of memory (requesting " + number + " bytes), save your work");
    EXPECT_EQ(messageBoxLog()[0].caption, "Dravel");
    EXPECT_EQ(messageBoxLog()[0].type, MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
}

TEST_F(HeapTest, OutOfMemoryPanicsAndTheProgramGoesOn) {
    char* kept = static_cast<char*>(galloc(200));
    std::strcpy(kept, "kept");
    HeapUsage before = heapUsage();
    setHeapArenaLimit(0);
    expectOutOfMemory([] { return galloc(0x1000000); }, "1000010");
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    setHeapArenaLimit(-1);
    void* fresh = galloc(0x1000000);
    EXPECT_EQ(gsize(fresh), 0x1000000u);
    EXPECT_STREQ(kept, "kept");
    gfree(fresh);
    gfree(kept);
}

TEST_F(HeapTest, SizesNearTheTopOfTheRangeTakeTheOutOfMemoryPath) {
    expectOutOfMemory([] { return galloc(SIZE_MAX); }, "ffffffffffffffff");
    expectOutOfMemory([] { return galloc(SIZE_MAX - 7); }, "ffffffffffffffff");
    expectOutOfMemory([] { return galloc(SIZE_MAX / 2); }, "8000000000000010");
    static void* block;
    block = galloc(8);
    expectOutOfMemory([] { return grealloc(block, SIZE_MAX - 20); }, "fffffffffffffffb");
    EXPECT_EQ(gsize(block), 8u);
    gfree(block);
}

TEST_F(HeapTest, PanicClosesTheCurrentStreamAndRestoresTheArrow) {
    ASSERT_TRUE(fileOpen("text", STREAM_STRING));
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_THROW(panic(3), PanicError);
    EXPECT_FALSE(currentStream.isOpen);
    EXPECT_EQ(cursorName(GetCursor()), "IDC_ARROW");
}

TEST_F(HeapTest, PanicClosesThePoolRecordsOfTheAbandonedOperation) {
    // A reader on a pool record that panics (out of memory, an Abort) never
    // gets to close it; the pool has two records, so without this two such
    // aborts would leave every later reader without one.
    for (int attempt = 0; attempt < 3; attempt++) {
        diagramStream* fd = ffileOpen("1 2 3", STREAM_STRING, nullptr);
        ASSERT_NE(fd, nullptr) << "attempt " << attempt;
        EXPECT_THROW(panic(1), PanicError);
        EXPECT_FALSE(fd->isOpen);
    }
    diagramStream* first = ffileOpen("a", STREAM_STRING, nullptr);
    diagramStream* second = ffileOpen("b", STREAM_STRING, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ffileClose(first);
    ffileClose(second);
}

} // namespace
