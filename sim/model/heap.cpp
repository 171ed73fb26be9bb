// The simulator heap: a segregated free-list allocator over large arenas that
// are taken from the system once and never given back.
//
// Every block is preceded by a header of two 8-byte words: its usable size
// (a multiple of the 8-byte granule) and a link that, while the block is free,
// points at the next free block of its list and, while it is in use, holds
// the in-use mark (all bits set). Invariants:
//   1. A class list (one per size 8..120, index size / 8) holds only free
//      blocks of exactly its size, so small requests never search.
//   2. The first-fit list holds every other free block: freed blocks of 128
//      bytes and more and every remainder split off a larger block, whatever
//      its size.
//   3. Every free block's payload is all zero; freeing clears it at once, so
//      galloc hands out zero-filled memory without clearing it.
//   4. Neighbouring free blocks are never merged.
// An arena is one zeroed system allocation: a two-word arena header (the
// first word keeps the allocation) followed by one block covering the rest.
// A request larger than the standard arena gets an arena of its own, and
// growing such a block in place of copying it grows its arena.
// A checked build (DRAVEL_CHECKED_HEAP, with AddressSanitizer) gives every
// block a zeroed system allocation of its own instead, so that the sanitizer
// sees a write past a block or into a freed one where it happens; sizes,
// headers and counts stay as above, and freeing a block twice stays harmless.
#include "sim/model/heap.h"

#include "platform/window.h"
#include "sim/model/messages.h"
#include "sim/model/run_control.h"
#include "sim/model/streams.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifdef DRAVEL_CHECKED_HEAP
#include <unordered_set>
#endif

namespace {

struct Block {
    size_t size; // usable bytes after the header
    Block* next; // free: next block of its list; in use: IN_USE
};

struct ArenaHeader {
    void* allocation; // what the system handed out, for the record
    size_t payload;   // usable bytes of the arena's first block
};

struct ArenaRange {
    uintptr_t begin; // first payload byte of the arena
    uintptr_t end;   // one past its last byte
};

constexpr size_t GRANULE = 8;
constexpr size_t HEADER = sizeof(Block);
constexpr size_t SMALL_LIMIT = 128;
constexpr size_t ARENA_PAYLOAD = 65280;
constexpr size_t ARENA_OVERHEAD = sizeof(ArenaHeader) + HEADER;
// Anything larger could not be rounded and wrapped in an arena without the
// size arithmetic wrapping around.
constexpr size_t MAX_REQUEST = SIZE_MAX - ARENA_OVERHEAD - GRANULE;
Block* const IN_USE = reinterpret_cast<Block*>(~uintptr_t(0));

static_assert(HEADER == 16 && SMALL_LIMIT % GRANULE == 0);

Block* classLists[SMALL_LIMIT / GRANULE]; // index 0 unused
Block* firstFit;
HeapUsage usage;
long arenasLeft = -1;
// Sorted by address, so gfree can tell its own blocks from anything else.
ArenaRange* arenas;
size_t arenaCapacity;

Block* headerOf(const void* p) {
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p)) - HEADER);
}
void* payloadOf(Block* b) {
    return reinterpret_cast<char*>(b) + HEADER;
}
[[maybe_unused]] Block** listFor(size_t size) {
    return size < SMALL_LIMIT ? &classLists[size / GRANULE] : &firstFit;
}

[[noreturn]] void outOfMemory(size_t requestWithHeader) {
    alertMsg("Out of memory (requesting %lx bytes), save your work", (unsigned long)requestWithHeader);
    panic(1);
}

void recordArena(uintptr_t begin, uintptr_t end) {
    if (usage.arenaCount == arenaCapacity) {
        size_t capacity = arenaCapacity ? arenaCapacity * 2 : 16;
        void* grown = std::realloc(arenas, capacity * sizeof(ArenaRange));
        if (!grown) outOfMemory(end - begin + HEADER);
        arenas = static_cast<ArenaRange*>(grown);
        arenaCapacity = capacity;
    }
    size_t i = usage.arenaCount;
    while (i > 0 && arenas[i - 1].begin > begin) {
        arenas[i] = arenas[i - 1];
        i--;
    }
    arenas[i] = {begin, end};
    usage.arenaCount++;
}

bool inArena(const ArenaRange& r, uintptr_t a) {
    return r.begin + HEADER <= a && a < r.end && a % GRANULE == 0;
}

// The arena holding the address, or null. Most frees land in the arena of
// the previous one, so that arena is tried before the search.
const ArenaRange* arenaOf(const void* p) {
    static size_t lastHit;
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (lastHit < usage.arenaCount && inArena(arenas[lastHit], a)) return &arenas[lastHit];
    size_t lo = 0, hi = usage.arenaCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (arenas[mid].end <= a)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == usage.arenaCount || !inArena(arenas[lo], a)) return nullptr;
    lastHit = lo;
    return &arenas[lo];
}

// The header of a block the heap handed out or holds free, or null for an
// address that cannot be one: outside every arena, or inside one where what
// would be its header claims more room than the arena has left.
[[maybe_unused]] Block* ownBlock(const void* p) {
    const ArenaRange* arena = arenaOf(p);
    if (!arena) return nullptr;
    Block* b = headerOf(p);
    uintptr_t room = arena->end - reinterpret_cast<uintptr_t>(p);
    return b->size % GRANULE == 0 && b->size <= room ? b : nullptr;
}

// A new arena whose one block has the given payload; panics when the system
// (or the test limit) refuses.
Block* newArena(size_t payload) {
    if (arenasLeft == 0) outOfMemory(payload + HEADER);
    void* memory = std::calloc(1, payload + ARENA_OVERHEAD);
    if (!memory) outOfMemory(payload + HEADER);
    if (arenasLeft > 0) arenasLeft--;
    ArenaHeader* arena = static_cast<ArenaHeader*>(memory);
    arena->allocation = memory;
    arena->payload = payload;
    Block* b = reinterpret_cast<Block*>(arena + 1);
    b->size = payload;
    uintptr_t begin = reinterpret_cast<uintptr_t>(b);
    recordArena(begin, begin + HEADER + payload);
    return b;
}

void* handOut(Block* b) {
    b->next = IN_USE;
    usage.bytesInUse += b->size;
    usage.blocksInUse++;
    return payloadOf(b);
}

// First fit over the general list; a new arena joins its tail when nothing fits.
[[maybe_unused]] void* allocateFirstFit(size_t size) {
    Block** link = &firstFit;
    while (*link && (*link)->size < size)
        link = &(*link)->next;
    Block* chosen = *link;
    if (!chosen) {
        chosen = newArena(size > ARENA_PAYLOAD ? size : ARENA_PAYLOAD);
        chosen->next = nullptr;
    }
    if (chosen->size - size > HEADER + GRANULE) {
        Block* rest = reinterpret_cast<Block*>(static_cast<char*>(payloadOf(chosen)) + size);
        rest->size = chosen->size - size - HEADER;
        rest->next = chosen->next;
        chosen->next = rest;
        chosen->size = size;
    }
    *link = chosen->next;
    return handOut(chosen);
}

// A block that has an arena of its own (a request above the arena size):
// the index of that arena, else -1.
[[maybe_unused]] long ownArenaOf(Block* b) {
    if (b->size <= ARENA_PAYLOAD) return -1;
    const ArenaRange* arena = arenaOf(payloadOf(b));
    if (!arena || arena->begin != reinterpret_cast<uintptr_t>(b) ||
        arena->end != arena->begin + HEADER + b->size)
        return -1;
    return long(arena - arenas);
}

// Grows a block that has an arena of its own by growing that arena, so that
// a list grown step by step (1024 entries at a time past its first 1024)
// leaves no trail of old arrays behind: without merging, each of them would
// stay free for good, too small for the next step, and the memory of a large
// diagram would grow with the square of its block count.
void* growOwnArena(Block* b, long index, size_t size) {
    ArenaHeader* arena = reinterpret_cast<ArenaHeader*>(b) - 1;
    size_t old = b->size;
    void* moved = std::realloc(arena->allocation, size + ARENA_OVERHEAD);
    if (!moved) outOfMemory(size + HEADER);
    for (size_t i = size_t(index); i + 1 < usage.arenaCount; i++)
        arenas[i] = arenas[i + 1];
    usage.arenaCount--;
    arena = static_cast<ArenaHeader*>(moved);
    arena->allocation = moved;
    arena->payload = size;
    b = reinterpret_cast<Block*>(arena + 1);
    b->size = size;
    std::memset(static_cast<char*>(payloadOf(b)) + old, 0, size - old);
    uintptr_t begin = reinterpret_cast<uintptr_t>(b);
    recordArena(begin, begin + HEADER + size);
    usage.bytesInUse += size - old;
    return payloadOf(b);
}

[[maybe_unused]] bool isOnList(Block* list, const Block* b) {
    for (; list; list = list->next)
        if (list == b) return true;
    return false;
}

} // namespace

#ifdef DRAVEL_CHECKED_HEAP

namespace {

std::unordered_set<void*>& blocksIn(bool live) {
    static auto* liveBlocks = new std::unordered_set<void*>;
    static auto* freedBlocks = new std::unordered_set<void*>;
    return live ? *liveBlocks : *freedBlocks;
}

} // namespace

void* galloc(size_t size) {
    DRAVEL_ASSERT(size, "UTIL");
    if (size > MAX_REQUEST) outOfMemory(size > SIZE_MAX - HEADER ? SIZE_MAX : size + HEADER);
    size = size ? (size + GRANULE - 1) & ~(GRANULE - 1) : GRANULE;
    if (arenasLeft == 0) outOfMemory(size + HEADER);
    Block* b = static_cast<Block*>(std::calloc(1, HEADER + size));
    if (!b) outOfMemory(size + HEADER);
    b->size = size;
    void* payload = handOut(b);
    blocksIn(true).insert(payload);
    blocksIn(false).erase(payload);
    return payload;
}

void gfree(void* block) {
    if (!block) return;
    if (!blocksIn(true).erase(block)) {
        DRAVEL_ASSERT(blocksIn(false).count(block), "UTIL");
        return;
    }
    Block* b = headerOf(block);
    usage.bytesInUse -= b->size;
    usage.blocksInUse--;
    blocksIn(false).insert(block);
    std::free(b);
}

#else

void* galloc(size_t size) {
    DRAVEL_ASSERT(size, "UTIL");
    if (size > MAX_REQUEST) outOfMemory(size > SIZE_MAX - HEADER ? SIZE_MAX : size + HEADER);
    size = size ? (size + GRANULE - 1) & ~(GRANULE - 1) : GRANULE;
    if (size < SMALL_LIMIT) {
        Block*& head = classLists[size / GRANULE];
        if (head) {
            Block* b = head;
            head = b->next;
            return handOut(b);
        }
    }
    return allocateFirstFit(size);
}

void gfree(void* block) {
    if (!block) return;
    Block* b = ownBlock(block);
    if (!b || b->next != IN_USE) {
        // Already free: nothing to do. Not ours at all: say so and keep out of it.
        if (b && isOnList(*listFor(b->size), b)) return;
        DRAVEL_ASSERT(0, "UTIL");
        return;
    }
    usage.bytesInUse -= b->size;
    usage.blocksInUse--;
    Block** head = listFor(b->size);
    b->next = *head;
    *head = b;
    std::memset(block, 0, b->size);
}

#endif

void* grealloc(void* block, size_t size) {
    if (!block) return galloc(size);
    size_t old = headerOf(block)->size;
    if (old >= size) return block;
    if (size <= MAX_REQUEST && headerOf(block)->next == IN_USE)
        if (long index = ownArenaOf(headerOf(block)); index >= 0)
            return growOwnArena(headerOf(block), index, (size + GRANULE - 1) & ~(GRANULE - 1));
    void* grown = galloc(size);
    std::memcpy(grown, block, old);
    gfree(block);
    return grown;
}

size_t gsize(const void* block) {
    return headerOf(block)->size;
}

void panic(int code) {
    runControl().abortRun();
    fileClose();
    closeStreamPool();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    throw PanicError{code};
}

HeapUsage heapUsage() {
    return usage;
}

void setHeapArenaLimit(long left) {
    arenasLeft = left;
}
