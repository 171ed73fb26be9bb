// Pointer lists and double lists over the simulator heap. Invariants:
//   1. curSize <= allocSize whenever items is set, except inside
//      insertListMember between the count rising and the array growing.
//   2. A List whose items were freed may keep both counts (its owner is being
//      destroyed or refilled); growing it again allocates room for them all.
//   3. Arrays come from galloc, so slots past curSize read as null or 0.0.
// Index arguments are checked against curSize; a bad one is reported and
// the operation does nothing.
#include "sim/model/lists.h"

#include "sim/model/aux_records.h"
#include "sim/model/compounds.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/services.h"
#include "sim/model/tracing.h"

#include <cstring>

// Of the functions here only reorderGlobalNodes writes a block's id; adding, inserting or removing
// entries leaves the ids as they were.
List globalNodes;

namespace {

constexpr unsigned DLIST_GROWTH = 128;
// Blocks between two steps of the progress bar.
constexpr unsigned PROGRESS_STRIDE = 50;

unsigned nextCapacity(unsigned capacity) {
    // A capacity of 0 would stay 0 when doubled, so growList starts a new array at 2.
    return capacity <= 1024 ? capacity * 2 : capacity + 1024;
}

const char* listName(const List* list) {
    if (list == &globalNodes) return "globalNodes";
    return list == getCurrentGroup() ? "group" : "?";
}

// Elements that can be read: none while the array is freed (invariant 2).
unsigned readable(const List* list) {
    return list->items ? list->curSize : 0;
}

} // namespace

void growList(List* list, size_t elemSize) {
    // With an array present, a count equal to the capacity means full, since the next element goes
    // to slot curSize.
    if (list->items && list->curSize < list->allocSize) return;
    unsigned capacity = list->items ? nextCapacity(list->allocSize) : 2;
    // The loop matters when the array was freed but its count kept: with curSize 5 the capacity
    // goes 2, 4, 8, leaving room for the five old slots and one more.
    while (capacity <= list->curSize)
        capacity = nextCapacity(capacity);
    list->allocSize = capacity;
    list->items = static_cast<void**>(grealloc(list->items, capacity * elemSize));
}

unsigned addListMember(List* list, void* elem) {
    growList(list, sizeof(void*));
    list->items[list->curSize] = elem;
    // The new count is also the 1-based position of the element just added.
    return ++list->curSize;
}

void* insertListMember(List* list, void* elem, unsigned index) {
    DRAVEL_ASSERT(index <= list->curSize, "UTIL");
    // The test is repeated so that a bad index still changes nothing if execution goes on after
    // the assertion.
    if (index > list->curSize) return elem;
    // The count rises first, so growList sees the list as it will be: with 3 of 4 slots used it
    // becomes 4 and the array already grows to 8.
    list->curSize++;
    growList(list, sizeof(void*));
    // curSize - 1 is the old count. Inserting at 1 into three elements moves two pointers up and
    // frees slot 1.
    std::memmove(list->items + index + 1, list->items + index, (list->curSize - 1 - index) * sizeof(void*));
    list->items[index] = elem;
    return elem;
}

void* removeLastMember(List* list) {
    if (readable(list) == 0) return nullptr;
    return list->items[--list->curSize];
}

void removeListMemberAt(List* list, unsigned position) {
    DRAVEL_ASSERT(position >= 1 && position <= list->curSize && list->items, "UTIL");
    // Position 0 has to be turned away before the subtraction below, which would wrap round in
    // unsigned arithmetic.
    if (position < 1 || position > list->curSize || !list->items) return;
    unsigned index = position - 1;
    // Removing position 2 of 4 moves two pointers down to slots 1 and 2; slot 3 is then cleared.
    std::memmove(list->items + index, list->items + index + 1, (list->curSize - 1 - index) * sizeof(void*));
    list->items[--list->curSize] = nullptr;
}

int removeListMember(List* list, void* elem) {
    int index = findListMember(list, elem);
    // The search gives a 0-based index and the removal takes a 1-based position, hence the + 1.
    if (index >= 0) removeListMemberAt(list, (unsigned)index + 1);
    return index;
}

int findListMember(const List* list, const void* elem) {
    if (!list || !list->items) return -1;
    for (unsigned i = 0; i < list->curSize; i++)
        if (list->items[i] == elem) return (int)i;
    return -1;
}

void* getListMember(const List* list, unsigned index) {
    // A freed array counts as empty here, so the message may show a length greater than the index
    // asked for.
    if (index >= readable(list)) {
        debMsg("requested element %d from list %s w/len %d", (int)index, listName(list), (int)list->curSize);
        return nullptr;
    }
    return list->items[index];
}

void reserveList(List* list, size_t elemSize, unsigned n) {
    // A request below the current count is raised to it, so the elements in use keep their slots.
    if (n < list->curSize) n = list->curSize;
    if (n == 0 || (list->allocSize >= n && list->items)) return;
    // The capacity becomes exactly n, without the doubling of growList: reserving 10 gives 10, and
    // the next growth gives 20.
    list->items = static_cast<void**>(grealloc(list->items, n * elemSize));
    list->allocSize = n;
}

void reserveGlobalNodes(unsigned n) {
    reserveList(&globalNodes, sizeof(void*), n);
}

unsigned addListMemberAlloc(List** list, void* elem) {
    if (!*list) *list = static_cast<List*>(galloc(sizeof(List)));
    return addListMember(*list, elem);
}

List* clearListAlloc(List** list) {
    // Only the count is reset; the array and its capacity stay, so a refill of the same size
    // allocates nothing.
    if (*list)
        (*list)->curSize = 0;
    else
        *list = static_cast<List*>(galloc(sizeof(List)));
    return *list;
}

void copyList(List** target, const List* source) {
    appendListMembers(clearListAlloc(target), source);
}

void appendListMembers(List* target, const List* source) {
    // The count is fixed before the loop and the items are read afresh each time, so appending a
    // list to itself doubles it and ends.
    unsigned count = readable(source);
    for (unsigned i = 0; i < count; i++)
        addListMember(target, source->items[i]);
}

int listsDiffer(const List* a, const List* b) {
    // A null list differs from everything, even from another null list.
    if (!a || !b || a->curSize != b->curSize) return 1;
    // Equal counts are not enough when one array was freed; two freed arrays with equal counts
    // compare as equal.
    if (readable(a) != readable(b)) return 1;
    for (unsigned i = 0; i < readable(a); i++)
        if (a->items[i] != b->items[i]) return 1;
    return 0;
}

void freeListItems(List* list) {
    if (!list) return;
    gfree(list->items);
    list->items = nullptr;
}

void releaseList(List* list) {
    // The List itself is not freed, so this also suits a header embedded in its owner. Unlike
    // freeListItems, it needs a non-null list.
    gfree(list->items);
    *list = List{};
}

// Each pass carries the largest remaining element to the end, so the next pass stops one short.
// Only a result above 0 swaps, which keeps equal elements in their order.
void bubbleSortPtrs(void** elems, unsigned count, int (*compare)(void*, void*)) {
    for (unsigned end = count; end > 1; end--)
        for (unsigned i = 0; i + 1 < end; i++)
            if (compare(elems[i], elems[i + 1]) > 0) {
                void* t = elems[i];
                elems[i] = elems[i + 1];
                elems[i + 1] = t;
            }
}

unsigned reorderGlobalNodes(const List* order) {
    // The shorter list sets the limit: with five blocks and an order of three, slots 3 and 4 keep
    // their blocks and ids.
    unsigned count = globalNodes.curSize < readable(order) ? globalNodes.curSize : readable(order);
    for (unsigned i = 0; i < count; i++) {
        Node* node = static_cast<Node*>(order->items[i]);
        node->id = (int)i + 1;
        globalNodes.items[i] = node;
    }
    return count;
}

unsigned iterateList(const List* list, void (*func)(void*)) {
    DRAVEL_ASSERT(list && func, "UTIL");
    if (!list || !func) return 0;
    unsigned count = readable(list);
    // The array pointer is read again for each call, so a callback may append and make the array
    // move. One that removes elements would leave the fixed count too high.
    for (unsigned i = 0; i < count; i++)
        func(list->items[i]);
    return count;
}

unsigned iterateList2(const List* list, void (*func)(void*, void*), void* data) {
    // A null list is an ordinary empty walk here, whereas iterateList asserts on it.
    if (!list) return 0;
    DRAVEL_ASSERT(func, "UTIL");
    if (!func) return 0;
    unsigned count = readable(list);
    for (unsigned i = 0; i < count; i++)
        func(list->items[i], data);
    return count;
}

unsigned iterateChildren(Node* node, void (*fn)(void*)) {
    // The kind is tested first because aux may be read as a CompoundRecord only for a compound
    // block.
    if (node->nodeType != BK_COMPOUND || !node->aux) return 0;
    const List* members = static_cast<CompoundRecord*>(node->aux)->members;
    return members ? iterateList(members, fn) : 0;
}

unsigned iterateCandidates(void (*func)(void*, void*), void* data) {
    return iterateList2(getSelection(), func, data);
}

void iterateConnectors(Node* node, int isInput, void (*fn)(Wart*, int)) {
    // Ports are numbered from 1, and the first number without a connector ends the walk.
    for (int port = 1;; port++) {
        Wart* wart = getWart(node, port, isInput ? CON_INPUT : 0);
        if (!wart) return;
        fn(wart, isInput);
    }
}

static bool checkRange(unsigned nLast, const List* list) {
    DRAVEL_ASSERT(nLast <= list->curSize, "UTIL");
    // nLast is one past the last index, so it may equal the count. A freed array passes only for
    // 0.
    return nLast <= readable(list);
}

void iterateNodeRangeProgress(unsigned first, unsigned end, void (*fn)(Node*), const char* message) {
    if (!checkRange(end, &globalNodes)) return;
    beginStatusProgress(end > first ? (int)(end - first) : 0, message);
    for (unsigned i = first; i < end; i++) {
        // The stride follows the table index, not the distance from first: for 30 to 120 the steps
        // come at 50 and 100 and report 20 and 70, then the closing call reports 90.
        if (i % PROGRESS_STRIDE == 0) stepStatusProgress((int)(i - first));
        fn(static_cast<Node*>(globalNodes.items[i]));
    }
    stepStatusProgress(end > first ? (int)(end - first) : 0);
}

void iterateNodeRange(unsigned first, unsigned end, void (*fn)(Node*)) {
    if (!checkRange(end, &globalNodes)) return;
    for (unsigned i = first; i < end; i++)
        fn(static_cast<Node*>(globalNodes.items[i]));
}

void reserveDList(DList* list, unsigned n) {
    if (n == 0) n = DLIST_POINT_LIMIT / 10;
    if (list->allocSize >= n && list->items) return;
    list->items = static_cast<double*>(grealloc(list->items, n * sizeof(double)));
    list->allocSize = n;
}

void copyDList(DList* target, const DList* source) {
    reserveDList(target, source->curSize);
    // An empty source may have no array at all, so nothing is copied from it.
    if (source->curSize) std::memcpy(target->items, source->items, source->curSize * sizeof(double));
    target->curSize = source->curSize;
}

void addDListMember(DList* list, double value) {
    if (list->curSize >= list->allocSize || !list->items) {
        unsigned capacity = list->allocSize + DLIST_GROWTH;
        // The loop covers a kept count above the capacity: from 0 with curSize 300 it goes 128,
        // 256, 384.
        while (capacity <= list->curSize)
            capacity += DLIST_GROWTH;
        list->items = static_cast<double*>(grealloc(list->items, capacity * sizeof(double)));
        list->allocSize = capacity;
    }
    list->items[list->curSize++] = value;
}

unsigned ringAddDListMember(DList* list, double value) {
    DRAVEL_ASSERT(list->curSize < list->allocSize && list->items, "UTIL");
    // The ring never grows, so its room must be reserved beforehand; without any the value is
    // dropped.
    if (list->curSize >= list->allocSize || !list->items) return list->curSize;
    list->items[list->curSize++] = value;
    // curSize serves as the write position, not as a fill count: with room for 4, successive calls
    // return 1, 2, 3, 0, and the next value overwrites the oldest.
    if (list->curSize == list->allocSize) list->curSize = 0;
    return list->curSize;
}

// A count below zero reserves what a count of 0 does; one above the point
// limit is held to it.
void preallocDList(DList* list, const SampleDecimation* decimation) {
    int32_t points = decimation->maxPoints;
    if (points < 0) points = 0;
    reserveDList(list, points > (int32_t)DLIST_POINT_LIMIT ? DLIST_POINT_LIMIT : (unsigned)points);
}

void freeTraceSamples(PlotTrace* trace) {
    gfree(trace->samples.items);
    // Clearing the whole header drops the freed pointer and the old capacity, so the next
    // reserveDList allocates anew.
    trace->samples = DList{};
}
