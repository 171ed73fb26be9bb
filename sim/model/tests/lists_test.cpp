// Pointer and double lists: growth steps, removal and insertion, bound
// checks with their messages, walks, sorting and the global table helpers.
#include "sim/model/lists.h"

#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/compounds.h"
#include "sim/model/heap.h"
#include "sim/model/node.h"
#include "sim/model/wart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test must give back the heap blocks it takes: the count at TearDown has to equal the one
// saved in SetUp. A test that causes a lasting allocation has to take the baseline again, as the
// selection test does.
struct ListsTest : ::testing::Test {
    HeapUsage before{};
    void SetUp() override {
        clearMessageBoxLog();
        before = heapUsage();
    }
    void TearDown() override {
        EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse) << "every list array is freed";
        clearMessageBoxLog();
    }
};

// Only the addresses serve as list elements; the values are not used. The index must stay within 0
// to 7.
int items[8];
void* item(int i) {
    return &items[i];
}

// Copies curSize entries, so the array must exist. After freeListItems the count remains while
// items is null, and this must not be called then.
std::vector<void*> contents(const List& list) {
    return std::vector<void*>(list.items, list.items + list.curSize);
}

// Searching backwards from position 0 can match only at the start. Assertion texts are compared
// this way because they end in a line number that moves with edits.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST_F(ListsTest, GrowsByDoublingUpTo1024AndThenBy1024) {
    // Each row gives a count and the capacity it must lead to. Count 3 needs 4 and count 5 needs
    // 8. The rules part at 2049, where a step of 1024 gives 3072 and doubling would give 4096.
    struct Step {
        unsigned count, allocSize;
    } steps[] = {{1, 2},       {2, 2},       {3, 4},       {5, 8},      {1024, 1024},
                 {1025, 2048}, {2048, 2048}, {2049, 3072}, {3073, 4096}};
    List list{};
    unsigned added = 0;
    for (const Step& s : steps) {
        // The call returns the count after adding, so the first one gives 1, which is the value of
        // added after its increment.
        while (added < s.count)
            EXPECT_EQ(addListMember(&list, item(added++ % 8)), added);
        EXPECT_EQ(list.allocSize, s.allocSize) << s.count;
        // The heap may hand out a larger block than requested, so the array size is only bounded
        // from below.
        EXPECT_GE(gsize(list.items), s.allocSize * sizeof(void*));
    }
    releaseList(&list);
    EXPECT_EQ(list.allocSize, 0u);
    EXPECT_EQ(list.curSize, 0u);
    EXPECT_EQ(list.items, nullptr);
}

TEST_F(ListsTest, AddingAfterTheArrayWasFreedStaysInsideTheNewArray) {
    List list{};
    for (int i = 0; i < 5; i++)
        addListMember(&list, item(i));
    // This frees the array but keeps the count of 5. The next add must therefore make room for six
    // entries, not one, and the five lost ones read as null.
    freeListItems(&list);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.curSize, 5u);
    EXPECT_EQ(addListMember(&list, item(7)), 6u);
    EXPECT_GE(list.allocSize, 6u);
    EXPECT_GE(gsize(list.items), list.allocSize * sizeof(void*));
    EXPECT_EQ(list.items[5], item(7));
    EXPECT_EQ(list.items[0], nullptr);
    freeListItems(&list);
    // Two entries are asked for while six are counted. The count wins, or walks over the list
    // would run past the array.
    reserveList(&list, sizeof(void*), 2);
    EXPECT_GE(list.allocSize, 6u) << "room for every counted element";
    releaseList(&list);
    freeListItems(nullptr);
}

TEST_F(ListsTest, RemovingAndInserting) {
    List list{};
    // Taking from an empty list must leave the unsigned count at 0 instead of wrapping it.
    EXPECT_EQ(removeLastMember(&list), nullptr);
    EXPECT_EQ(list.curSize, 0u);
    for (int i : {0, 1, 2, 1})
        addListMember(&list, item(i));
    // item(1) is in the list twice. Only the first match, at index 1, goes; the entries behind it
    // move down and the second copy stays.
    EXPECT_EQ(removeListMember(&list, item(1)), 1);
    EXPECT_EQ(contents(list), (std::vector<void*>{item(0), item(2), item(1)}));
    EXPECT_EQ(list.items[3], nullptr) << "the vacated slot is cleared";
    EXPECT_EQ(removeListMember(&list, item(5)), -1);
    EXPECT_EQ(insertListMember(&list, item(3), 3), item(3)) << "at curSize: appends";
    EXPECT_EQ(insertListMember(&list, item(4), 0), item(4));
    EXPECT_EQ(contents(list), (std::vector<void*>{item(4), item(0), item(2), item(1), item(3)}));
    // Positions count from 1 here, unlike the indexes of the other calls. Position 1 drops
    // item(4), leaving four entries, and position 4 then drops item(3).
    removeListMemberAt(&list, 1);
    removeListMemberAt(&list, 4);
    EXPECT_EQ(contents(list), (std::vector<void*>{item(0), item(2), item(1)}));
    EXPECT_EQ(removeLastMember(&list), item(1));
    EXPECT_EQ(findListMember(&list, item(2)), 1);
    EXPECT_EQ(findListMember(&list, item(6)), -1);
    EXPECT_EQ(findListMember(nullptr, item(2)), -1);
    EXPECT_TRUE(messageBoxLog().empty());
    releaseList(&list);
    EXPECT_EQ(findListMember(&list, item(2)), -1);
}

TEST_F(ListsTest, IndexArgumentsOutsideTheListAreReportedAndChangeNothing) {
    List list{};
    addListMember(&list, item(0));
    addListMember(&list, item(1));
    // One answer for each bad call, in order. Retry is queued for the fourth, which must be
    // refused without change just as after Ignore.
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE, IDIGNORE, IDRETRY, IDIGNORE});
    EXPECT_EQ(getListMember(&list, 2), nullptr);
    // The largest unsigned value fails the same bound check and is printed as -1.
    EXPECT_EQ(getListMember(&list, (unsigned)-1), nullptr);
    insertListMember(&list, item(2), 3);
    // Valid positions are 1 and 2 for two entries, so 0 and 3 lie just outside at either end.
    removeListMemberAt(&list, 0);
    removeListMemberAt(&list, 3);
    const std::vector<MessageBoxEntry>& log = messageBoxLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].text, "requested element 2 from list ? w/len 2");
    EXPECT_EQ(log[0].type, MB_ABORTRETRYIGNORE);
    EXPECT_EQ(log[1].text, "requested element -1 from list ? w/len 2");
    EXPECT_TRUE(startsWith(log[2].text, "Assert fail(index <= list->curSize), file UTIL, line "));
    for (int i : {3, 4})
        EXPECT_TRUE(startsWith(log[i].text, "Assert fail(position >= 1")) << log[i].text;
    EXPECT_EQ(contents(list), (std::vector<void*>{item(0), item(1)}));
    EXPECT_EQ(getListMember(&list, 1), item(1));
    releaseList(&list);
}

TEST_F(ListsTest, GlobalNodesIsNamedAndAbortIsAPanic) {
    // The struct copy keeps hold of the real table's array while an empty list stands in for it.
    // It is put back before the test ends.
    List saved = globalNodes;
    globalNodes = List{};
    queueMessageBoxAnswers({IDABORT});
    EXPECT_THROW(getListMember(&globalNodes, 0), PanicError);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "requested element 0 from list globalNodes w/len 0");
    globalNodes = saved;
}

TEST_F(ListsTest, ComparingCopyingAndAllocating) {
    List a{}, b{};
    EXPECT_EQ(listsDiffer(&a, &b), 0);
    EXPECT_EQ(listsDiffer(&a, nullptr), 1);
    addListMember(&a, item(0));
    addListMember(&a, item(1));
    // Both lists hold the same members in opposite order, which must count as a difference.
    addListMember(&b, item(1));
    addListMember(&b, item(0));
    EXPECT_EQ(listsDiffer(&a, &b), 1);
    List* copy = nullptr;
    // With a null pointer the call allocates the List record itself. The second call, on the
    // existing record, replaces its contents.
    copyList(&copy, &a);
    EXPECT_EQ(listsDiffer(&a, copy), 0);
    copyList(&copy, &b);
    EXPECT_EQ(contents(*copy), contents(b));
    appendListMembers(copy, &a);
    EXPECT_EQ(copy->curSize, 4u);
    EXPECT_EQ(clearListAlloc(&copy)->curSize, 0u);
    List* fresh = nullptr;
    EXPECT_EQ(addListMemberAlloc(&fresh, item(3)), 1u);
    EXPECT_EQ(addListMemberAlloc(&fresh, item(4)), 2u);
    // The arrays go first. The records of copy and fresh are on the heap as well and are freed
    // afterwards, while a and b are locals.
    for (List* l : {&a, &b, copy, fresh})
        releaseList(l);
    gfree(copy);
    gfree(fresh);
}

// The order field holds the original index, which tells elements with equal keys apart.
struct Keyed {
    int key, order;
};

int byKey(void* x, void* y) {
    return static_cast<Keyed*>(x)->key - static_cast<Keyed*>(y)->key;
}

TEST_F(ListsTest, BubbleSortIsStableAndAscending) {
    Keyed k[] = {{3, 0}, {1, 1}, {2, 2}, {1, 3}, {3, 4}, {0, 5}};
    void* elems[6];
    for (int i = 0; i < 6; i++)
        elems[i] = &k[i];
    // The keys are 3, 1, 2, 1, 3, 0. Sorted, they come from indexes 5, 1, 3, 2, 0, 4: the pairs of
    // 1s and 3s keep their original order.
    bubbleSortPtrs(elems, 6, byKey);
    int expected[] = {5, 1, 3, 2, 0, 4};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(static_cast<Keyed*>(elems[i])->order, expected[i]);
    bubbleSortPtrs(elems, 0, byKey);
}

List* walked;
std::vector<void*> seen;
// On the first element this appends to the list being walked, if one is set. With two entries the
// list is full, so the array also has to grow in the middle of the walk.
void record(void* e) {
    seen.push_back(e);
    if (walked && seen.size() == 1) addListMember(walked, item(7));
}
void record2(void* e, void* data) {
    seen.push_back(e);
    seen.push_back(data);
}

TEST_F(ListsTest, WalksTakeTheCountOnceAndCheckTheirArguments) {
    List list{};
    addListMember(&list, item(0));
    addListMember(&list, item(1));
    seen.clear();
    walked = &list;
    EXPECT_EQ(iterateList(&list, record), 2u);
    // The pointer refers to a local list, so it is cleared before record can run again and append
    // to it.
    walked = nullptr;
    EXPECT_EQ(seen, (std::vector<void*>{item(0), item(1)})) << "the appended element is not visited";
    seen.clear();
    // The list now has three entries, the appended one included, and record2 stores two values for
    // each, hence six.
    EXPECT_EQ(iterateList2(&list, record2, item(5)), 3u);
    EXPECT_EQ(seen.size(), 6u);
    // A null list is quietly taken as empty here, while iterateList reports it through its
    // assertion.
    EXPECT_EQ(iterateList2(nullptr, record2, nullptr), 0u);
    EXPECT_TRUE(messageBoxLog().empty());
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    EXPECT_EQ(iterateList(nullptr, record), 0u);
    EXPECT_EQ(iterateList2(&list, nullptr, nullptr), 0u);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_TRUE(startsWith(messageBoxLog()[0].text, "Assert fail(list && func), file UTIL, line "));
    EXPECT_TRUE(startsWith(messageBoxLog()[1].text, "Assert fail(func), file UTIL, line "));
    releaseList(&list);
}

std::vector<int> visitedIds;
void visit(Node* n) {
    visitedIds.push_back(n->id);
}
void visitMember(void* n) {
    visitedIds.push_back(static_cast<Node*>(n)->id);
}

TEST_F(ListsTest, GlobalTableRangesReorderingAndChildren) {
    List saved = globalNodes;
    globalNodes = List{};
    // These nodes live on the stack, so the table must stop pointing at them before the test
    // returns.
    Node nodes[4] = {};
    for (Node& n : nodes)
        addListMember(&globalNodes, &n);
    List order{};
    for (int i : {2, 0, 3, 1})
        addListMember(&order, &nodes[i]);
    // Reordering also assigns the IDs from the new positions: nodes 2, 0, 3, 1 get IDs 1, 2, 3, 4.
    EXPECT_EQ(reorderGlobalNodes(&order), 4u);
    EXPECT_EQ(contents(globalNodes), contents(order));
    EXPECT_EQ(nodes[2].id, 1);
    EXPECT_EQ(nodes[1].id, 4);
    visitedIds.clear();
    // The range takes positions from 0 and leaves out its end: 1 to 3 visits IDs 2 and 3, and 0 to
    // 4 visits all four.
    iterateNodeRange(1, 3, visit);
    iterateNodeRangeProgress(0, 4, visit, "Reading");
    EXPECT_EQ(visitedIds, (std::vector<int>{2, 3, 1, 2, 3, 4}));
    queueMessageBoxAnswers({IDIGNORE});
    // An end beyond the count refuses the whole range. None of the valid positions is visited, so
    // the record stays at six IDs.
    iterateNodeRange(0, 5, visit);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_TRUE(startsWith(messageBoxLog()[0].text, "Assert fail(nLast <= list->curSize), file UTIL, line "));
    EXPECT_EQ(visitedIds.size(), 6u);

    reserveGlobalNodes(10);
    EXPECT_EQ(globalNodes.allocSize, 10u);
    EXPECT_EQ(globalNodes.curSize, 4u);

    CompoundRecord compound{};
    List members{};
    addListMember(&members, &nodes[3]);
    compound.members = &members;
    Node parent{};
    parent.nodeType = BK_COMPOUND;
    parent.aux = &compound;
    visitedIds.clear();
    EXPECT_EQ(iterateChildren(&parent, visitMember), 1u);
    EXPECT_EQ(visitedIds, (std::vector<int>{nodes[3].id}));
    // The aux pointer is still set, but it may be read as a compound record only when the type is
    // BK_COMPOUND.
    parent.nodeType = BK_COMPOUND + 1;
    EXPECT_EQ(iterateChildren(&parent, visitMember), 0u);
    releaseList(&members);
    releaseList(&order);
    // The temporary array is released before the saved table returns; the other way round would
    // free the real table's array.
    releaseList(&globalNodes);
    globalNodes = saved;
}

std::vector<std::pair<Wart*, int>> connectors;
void visitConnector(Wart* w, int isInput) {
    connectors.push_back({w, isInput});
}

TEST_F(ListsTest, TheGroupTheSelectionAndConnectors) {
    List group{};
    List* savedGroup = getCurrentGroup();
    setCurrentGroup(&group);
    // The list is recognized by its address as the current group, so the message says "group"
    // where another list would show "?".
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getListMember(&group, 0), nullptr);
    EXPECT_EQ(messageBoxLog().back().text, "requested element 0 from list group w/len 0");
    setCurrentGroup(savedGroup);

    Node selected{};
    addToSelection(&selected);
    removeFromSelection(&selected);
    before = heapUsage(); // the selection list, once made, stays
    addToSelection(&selected);
    seen.clear();
    EXPECT_EQ(iterateCandidates(record2, item(1)), 1u);
    EXPECT_EQ(seen, (std::vector<void*>{&selected, item(1)}));
    removeFromSelection(&selected);

    Wart in1{}, in2{}, out1{};
    Node node{};
    addListMember(&node.inputs, &in1);
    addListMember(&node.inputs, &in2);
    addListMember(&node.outputs, &out1);
    connectors.clear();
    // The flag picks the list to walk, 1 for inputs and 0 for outputs, and is passed on to the
    // visitor.
    iterateConnectors(&node, 1, visitConnector);
    iterateConnectors(&node, 0, visitConnector);
    EXPECT_EQ(connectors, (std::vector<std::pair<Wart*, int>>{{&in1, 1}, {&in2, 1}, {&out1, 0}}));
    releaseList(&node.inputs);
    releaseList(&node.outputs);
}

TEST_F(ListsTest, DoubleLists) {
    DList trace{};
    // Asking for no points gives the default room of 200000.
    reserveDList(&trace, 0);
    EXPECT_EQ(trace.allocSize, 200000u);
    gfree(trace.items);

    DList ring{};
    reserveDList(&ring, 3);
    std::vector<unsigned> positions;
    // The call returns the next position to write, not the one just written. With room for three,
    // the third value wraps it to 0, and the fourth then overwrites slot 0.
    for (double v : {1.0, 2.0, 3.0, 4.0})
        positions.push_back(ringAddDListMember(&ring, v));
    EXPECT_EQ(positions, (std::vector<unsigned>{1, 2, 0, 1}));
    EXPECT_EQ(ring.items[0], 4.0);
    EXPECT_EQ(ring.allocSize, 3u) << "a ring never grows";

    DList grown{};
    for (int i = 0; i < 130; i++)
        addDListMember(&grown, i);
    EXPECT_EQ(grown.allocSize, 256u);
    EXPECT_EQ(grown.curSize, 130u);
    DList copy{};
    copyDList(&copy, &grown);
    EXPECT_EQ(copy.curSize, 130u);
    EXPECT_EQ(copy.items[129], 129.0);
    for (DList* d : {&ring, &grown, &copy}) {
        gfree(d->items);
        *d = DList{};
    }
}

TEST_F(ListsTest, PlotTracesAreReservedForTheirPointsAndFreed) {
    // A positive maximum is used as it stands up to DLIST_POINT_LIMIT. Zero and negative values
    // fall back to 200000, and 3000000 is cut to the limit.
    struct Case {
        int32_t maxPoints;
        unsigned reserved;
    } cases[] = {{512, 512}, {0, 200000}, {-5, 200000}, {3000000, DLIST_POINT_LIMIT}};
    for (const Case& c : cases) {
        PlotTrace trace{};
        SampleDecimation decimation{0, 0, c.maxPoints};
        preallocDList(&trace.samples, &decimation);
        EXPECT_EQ(trace.samples.allocSize, c.reserved) << c.maxPoints;
        EXPECT_EQ(trace.samples.curSize, 0u);
        ASSERT_NE(trace.samples.items, nullptr);
        EXPECT_GE(gsize(trace.samples.items), c.reserved * sizeof(double));
        addDListMember(&trace.samples, 1.5);
        // The fields must be cleared along with the array, so that the trace does not keep a
        // pointer to freed samples.
        freeTraceSamples(&trace);
        EXPECT_EQ(trace.samples.allocSize, 0u);
        EXPECT_EQ(trace.samples.curSize, 0u);
        EXPECT_EQ(trace.samples.items, nullptr);
    }
}

} // namespace
