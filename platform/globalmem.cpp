// Global memory blocks. Every live block is in one table, so a stale or
// foreign handle is recognised instead of dereferenced. The bytes of a block
// are a separate allocation (null for size 0), which is what lets a movable
// block move on GlobalReAlloc while its handle stays the same.
#include "platform/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

struct GlobalBlock {
    unsigned char* bytes; // the contents; null when size is 0
    size_t size;          // bytes usable
    UINT flags;           // GMEM_* as allocated or last modified
    int locks;            // GlobalLock calls not yet matched by GlobalUnlock
};

namespace {

std::unordered_set<GlobalBlock*> liveBlocks;
int failCountdown = 0; // > 0: the allocation that brings it to 0 fails

bool isBlock(HGLOBAL block) {
    return block && liveBlocks.count(block);
}

// Counts an allocation against the test failure; true when it must fail.
bool injectedFailure() {
    if (failCountdown <= 0) return false;
    return --failCountdown == 0;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t size) {
    if (injectedFailure()) return nullptr;
    unsigned char* bytes = nullptr;
    if (size > 0) {
        bytes =
            static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(size, 1) : std::malloc(size));
        if (!bytes) return nullptr;
    }
    auto* block = new GlobalBlock{bytes, size, flags, 0};
    liveBlocks.insert(block);
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, UINT flags) {
    if (!isBlock(block)) return nullptr;
    if (flags & GMEM_MODIFY) {
        block->flags = (block->flags & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) |
                       (flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
        return block;
    }
    if (size <= block->size) {
        // Shrinking happens in place, so a locked block keeps its address.
        block->size = size;
        return block;
    }
    bool pinned = block->locks > 0 || !(block->flags & GMEM_MOVEABLE);
    if (pinned && !(flags & GMEM_MOVEABLE)) return nullptr;
    if (injectedFailure()) return nullptr;
    auto* bytes = static_cast<unsigned char*>(std::realloc(block->bytes, size));
    if (!bytes) return nullptr;
    if (flags & GMEM_ZEROINIT) std::memset(bytes + block->size, 0, size - block->size);
    block->bytes = bytes;
    block->size = size;
    return block;
}

void* GlobalLock(HGLOBAL block) {
    if (!isBlock(block) || block->size == 0) return nullptr;
    if (block->flags & GMEM_MOVEABLE) block->locks++;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL block) {
    if (!isBlock(block) || block->locks == 0) return FALSE;
    return --block->locks > 0;
}

size_t GlobalSize(HGLOBAL block) {
    return isBlock(block) ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL block) {
    return isBlock(block) ? UINT(block->locks & 0xFF) : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    if (!isBlock(block)) return block;
    liveBlocks.erase(block);
    std::free(block->bytes);
    delete block;
    return nullptr;
}

void failGlobalAllocAfter(int count) {
    failCountdown = count;
}

size_t globalBlockCount() {
    return liveBlocks.size();
}
