// Global memory blocks: allocation flags, locking, growth and shrinking,
// bad handles, and the injected allocation failure.
#include "platform/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, AllocationFlags) {
    struct Case {
        UINT flags;
        size_t size;
        // Set for the flags that include GMEM_ZEROINIT. For the others the initial bytes are
        // unspecified and not looked at.
        bool zeroed;
    };
    const Case cases[] = {
        {GMEM_FIXED, 64, false}, {GMEM_MOVEABLE, 64, false}, {GMEM_ZEROINIT, 4096, true},
        {GHND, 100000, true},    {GPTR, 17, true},
    };
    for (const Case& c : cases) {
        HGLOBAL h = GlobalAlloc(c.flags, c.size);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GlobalSize(h), c.size);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        if (c.zeroed)
            for (size_t i = 0; i < c.size; i++) {
                ASSERT_EQ(p[i], 0) << "flags " << c.flags << " byte " << i;
            }
        // Writes the full requested size, so a block shorter than GlobalSize reports has a chance
        // to show itself.
        std::memset(p, 0xAB, c.size);
        GlobalUnlock(h);
        // GlobalFree returns null on success and the handle itself on failure.
        EXPECT_EQ(GlobalFree(h), nullptr);
    }
}

// GlobalUnlock returns whether the block is still locked. From a count of 2 the first call leaves
// 1 and returns true, the second reaches 0 and returns false, and a third returns false without
// going below 0.
TEST(GlobalMemory, LockCountsForMovableBlocks) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    void* a = GlobalLock(h);
    void* b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GlobalFlags(h), 2u);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_FALSE(GlobalUnlock(h));
    GlobalFree(h);
}

TEST(GlobalMemory, ReAllocZeroInitZeroesOnlyTheNewBytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memcpy(GlobalLock(h), "abcdefgh", 8);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 520, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 520u);
    // Locked again after the growth, because the handle stays the same while the bytes may have
    // moved.
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::string(p, 8), "abcdefgh");
    for (int i = 8; i < 520; i++) {
        ASSERT_EQ(p[i], 0) << i;
    }
    GlobalUnlock(h);
    GlobalFree(h);
}

// Bytes 4 to 63 held 'x' before the shrink, so they read as zero only if growing clears them
// again, even where the old memory is reused.
TEST(GlobalMemory, ShrinkThenGrowZeroesTheRegrownPart) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    std::memset(GlobalLock(h), 'x', 64);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 4, 0), h);
    EXPECT_EQ(GlobalSize(h), 4u);
    ASSERT_EQ(GlobalReAlloc(h, 64, GMEM_ZEROINIT), h);
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(p[3], 'x');
    for (int i = 4; i < 64; i++) {
        ASSERT_EQ(p[i], 0) << i;
    }
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemory, LockedOrFixedBlockGrowsOnlyWhenAllowedToMove) {
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 16);
    void* p = GlobalLock(movable);
    // A locked block has a pointer in use, so it may not move without GMEM_MOVEABLE. The refusal
    // has to leave size and address as they were.
    EXPECT_EQ(GlobalReAlloc(movable, 1 << 20, 0), nullptr);
    EXPECT_EQ(GlobalSize(movable), 16u);
    EXPECT_EQ(GlobalLock(movable), p);
    // Two locks are held by now, and the flag still permits the move; pointers taken earlier must
    // not be used after it.
    EXPECT_EQ(GlobalReAlloc(movable, 1 << 20, GMEM_MOVEABLE), movable);
    GlobalFree(movable);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
    EXPECT_EQ(GlobalReAlloc(fixed, 4096, 0), nullptr);
    EXPECT_EQ(GlobalReAlloc(fixed, 4096, GMEM_MOVEABLE), fixed);
    EXPECT_EQ(GlobalSize(fixed), 4096u);
    GlobalFree(fixed);
}

// A movable block of size 0 is a valid handle without memory behind it. Growing it later gives it
// bytes that can be locked.
TEST(GlobalMemory, SizeZeroBlockLocksToNull) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_ZEROINIT), h);
    EXPECT_NE(GlobalLock(h), nullptr);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemory, BadHandlesAreRecognised) {
    HGLOBAL h = GlobalAlloc(GHND, 8);
    // Counted while the block is alive, so the free below must lower it by exactly one.
    size_t before = globalBlockCount();
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(globalBlockCount(), before - 1);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 16, 0), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST(GlobalMemory, ModifyChangesFlagsAndKeepsBytes) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 8);
    std::memcpy(GlobalLock(h), "12345678", 8);
    // With GMEM_MODIFY the size argument is ignored: the 0 here changes the flags and leaves all 8
    // bytes in place.
    ASSERT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 8u);
    EXPECT_EQ(std::string(static_cast<char*>(GlobalLock(h)), 8), "12345678");
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 1 << 16, 0), h); // movable now, and unlocked
    GlobalFree(h);
}

TEST(GlobalMemory, InjectedFailureHitsTheCountedAllocation) {
    failGlobalAllocAfter(2);
    HGLOBAL first = GlobalAlloc(GHND, 8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GlobalReAlloc(first, 4096, GMEM_MOVEABLE), nullptr); // the second allocation
    EXPECT_EQ(GlobalSize(first), 8u);
    // The injection strikes once: allocation 1 succeeds, the reallocation is number 2 and fails
    // with the old block intact, and number 3 succeeds again.
    HGLOBAL third = GlobalAlloc(GHND, 8);
    EXPECT_NE(third, nullptr);
    GlobalFree(first);
    GlobalFree(third);
    failGlobalAllocAfter(0);
}

TEST(GlobalMemory, ImpossibleSizeFails) {
    // No address space can hold half of SIZE_MAX, so the call has to report null instead of
    // throwing or wrapping the size.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_MAX / 2), nullptr);
}

} // namespace
