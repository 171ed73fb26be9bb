// Cloning, connecting and grouping: copies of compound trees with their
// wires, copies that keep their original's parameters, copies of every
// built-in kind that own what they point at, and the connecting checks.
#include "tree_diagram.h"

#include "sim/model/diagram_file.h"
#include "sim/model/wiring.h"

#include <cstdio>
#include <cstring>

namespace {

using Cloning = TreeTest;

// The copy is made in three steps: resetCloneRoot, duplicateNode on the compound, then
// connectClone on the original. The wires are checked after the last step, and each original's
// clone field leads to its copy.
TEST_F(Cloning, ACompoundTreeIsCopiedWithItsInnerWire) {
    Node* a = makeBlockAt("gain", 10, 10);
    Node* b = makeBlockAt("abs", 60, 10);
    wireBlocks(a, 1, b, 1);
    Node* c = compoundOf({a, b}, 1, 1, "pair");
    // A compound's connectors pass signals through, so the link into the compound joins an input
    // to an input and the link out joins an output to an output. linkWarts takes the feeding end
    // first in both.
    linkWarts(in(c, 1), in(a, 1));
    linkWarts(out(b, 1), out(c, 1));
    resetCloneRoot();
    Node* copy = duplicateNode(c, true);
    connectClone(c, false);
    ASSERT_NE(copy, c);
    EXPECT_STREQ(copy->name, "pair");
    List* members = compoundMembers(copy);
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->curSize, 2u);
    Node* a2 = static_cast<Node*>(members->items[0]);
    Node* b2 = static_cast<Node*>(members->items[1]);
    EXPECT_EQ(a2, a->clone);
    EXPECT_EQ(b2, b->clone);
    // Copied members belong to the new compound alone. findListMember gives -1 for a node that is
    // not in the list, so neither copy may turn up in the group being shown.
    for (Node* member : {a2, b2}) {
        EXPECT_EQ(member->parent, copy);
        EXPECT_EQ(findListMember(getCurrentGroup(), member), -1);
    }
    EXPECT_EQ(in(b2, 1)->source, out(a2, 1));
    EXPECT_EQ(in(a2, 1)->source, in(copy, 1));
    EXPECT_EQ(out(copy, 1)->source, out(b2, 1));
    // The original wiring must come through untouched. If the copy of b had been joined to the
    // original a, out(a, 1) would feed two inputs instead of one.
    EXPECT_EQ(in(b, 1)->source, out(a, 1));
    EXPECT_EQ(out(a, 1)->fedInputs.curSize, 1u);
}

// A copy of a compound with the control-flow pair has the pair too: its
// connectors keep their fixed sides, so they take control-flow wires and
// toggling takes the pair off again.
TEST_F(Cloning, ACompoundsControlFlowPairIsCopiedAsOne) {
    // The compound starts with one input and one output. Toggling adds the pair as connector 2 on
    // each side, which is why the copy must have two of each and only the second ones have a fixed
    // side.
    Node* c = makeBlockAt("Compound", 0, 0, 1, 1);
    toggleCompoundControlPorts(c);
    resetCloneRoot();
    Node* copy = cloneNode(c, true);
    EXPECT_TRUE(copy->fixedSides);
    ASSERT_EQ(copy->inputs.curSize, 2u);
    ASSERT_EQ(copy->outputs.curSize, 2u);
    EXPECT_FALSE(in(copy, 1)->fixedSide || out(copy, 1)->fixedSide);
    EXPECT_TRUE(in(copy, 2)->fixedSide && in(copy, 2)->side == WS_N);
    EXPECT_TRUE(out(copy, 2)->fixedSide && out(copy, 2)->side == WS_S);
    // connectWarts returns 1 when the wire is made. An empty message box log shows that the copied
    // input took the control-flow wire without complaint.
    EXPECT_EQ(connectWarts(out(c, 2), in(copy, 2)), 1);
    EXPECT_TRUE(messageBoxLog().empty());
    toggleCompoundControlPorts(copy);
    EXPECT_EQ(copy->inputs.curSize, 1u);
    EXPECT_EQ(copy->outputs.curSize, 1u);
    // The wire made above ended at the input that toggling just removed. The feeding output must
    // drop that entry, or its fed list would go on pointing at a connector that is gone.
    EXPECT_EQ(out(c, 2)->fedInputs.curSize, 0u);
}

// A wire straight from a top-level block into a compound's member (a crafted
// file can hold one) is not copied with the compound: the source's clone
// field is left from an earlier copy that is gone by now.
TEST_F(Cloning, AWireAcrossLevelsIsNotCopiedFromAStaleClone) {
    Node* source = makeBlock("const");
    Node* member = makeBlock("gain");
    Node* c = compoundOf({member}, 0, 0);
    wireBlocks(source, 1, member, 1);
    Node* earlier = duplicateNodeWired(source);
    ASSERT_EQ(source->clone, earlier);
    deleteNode(earlier, 1);
    Node* copy = duplicateNodeWired(c);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(member->clone, nullptr);
    // The copy's input stays open, while the original member keeps its feed. The source still
    // feeds one input, so the copy left no extra entry in the source's list either.
    EXPECT_EQ(in(member->clone, 1)->source, nullptr);
    EXPECT_EQ(in(member, 1)->source, out(source, 1));
    EXPECT_EQ(out(source, 1)->fedInputs.curSize, 1u);
    EXPECT_TRUE(messageBoxLog().empty());
}

// The second argument of cloneNode decides the skip mark: false gives a copy with skip set, true
// one with it clear.
TEST_F(Cloning, ACopyWithoutWireIsSkipped) {
    Node* gain = makeBlock("gain");
    EXPECT_TRUE(cloneNode(gain, false)->skip);
    EXPECT_FALSE(cloneNode(gain, true)->skip);
}

TEST_F(Cloning, CopiesKeepTheirOriginalsParameters) {
    for (const char* type :
         {"meter", "histogram", "display", "button", "light", "gain", "limit", "integrator"}) {
        Node* node = makeBlock(type);
        int count = getNodeParamCount(node);
        // A count of zero would leave both loops below with nothing to compare, so such a kind
        // stops the test.
        ASSERT_GT(count, 0) << type;
        // The array is filled to twice the parameter count, and slot i gets 40.0 + i. With a count
        // of 3, slots 0 to 5 hold 40 to 45, so a slot that is left out or copied to the wrong
        // place shows up.
        for (int i = 0; i < 2 * count; i++)
            node->param[i] = 40.0 + i;
        Node* copy = cloneNode(node, true);
        for (int i = 0; i < 2 * count; i++)
            EXPECT_EQ(copy->param[i], 40.0 + i) << type << " parameter " << i;
    }
}

// These settings live in the record behind aux and not in the param array, so the parameter test
// above does not reach them.
TEST_F(Cloning, CopiesKeepTheirRecordsSettings) {
    Node* meter = makeBlock("meter");
    auto* rec = static_cast<MeterRecord*>(meter->aux);
    std::strcpy(rec->channels[2].label, "pressure");
    rec->channels[2].color = 0x123456;
    rec->style = 1;
    auto* copy = static_cast<MeterRecord*>(cloneNode(meter, true)->aux);
    EXPECT_STREQ(copy->channels[2].label, "pressure");
    EXPECT_EQ(copy->channels[2].color, 0x123456u);
    EXPECT_EQ(copy->style, 1);
    Node* button = makeBlock("button");
    static_cast<ButtonRecord*>(button->aux)->hitMode = 3;
    EXPECT_EQ(static_cast<ButtonRecord*>(cloneNode(button, true)->aux)->hitMode, 3);
}

// Rows that are block types: named, and neither popup titles nor the end.
std::vector<NodeGenInfo*> blockRows() {
    std::vector<NodeGenInfo*> rows;
    for (int i = 0; i < BUILTIN_ROW_COUNT; i++) {
        NodeGenInfo* row = &nodeGenInfoTable[i];
        // A row typed as a compound is passed over too, so compounds take no part in the
        // every-kind round; the tests above copy them on their own.
        if (row->name && row->nodeType != BK_COMPOUND) rows.push_back(row);
    }
    return rows;
}

// Gives a block's record heap memory of its own, where its kind keeps some.
void dress(Node* node) {
    switch (node->nodeType) {
    case BK_PLOT:
        // The sample goes into trace 1, the same one ownedBlock looks at. The two functions have
        // to name the same field for each kind, or the pointer comparison would look at memory
        // that dress never filled.
        addDListMember(&static_cast<PlotRecord*>(node->aux)->traces[1].samples, 2.5);
        break;
    case BK_HISTOGRAM:
        addDListMember(&static_cast<HistogramRecord*>(node->aux)->counts, 4.0);
        break;
    case BK_COMMENT:
        setString("a note", &static_cast<CommentRecord*>(node->aux)->text);
        break;
    case BK_IMPORT:
        addDListMember(&static_cast<DataFileRecord*>(node->aux)->times, 1.0);
        break;
    default:
        break;
    }
}

// The heap block dress gave the record (or the record's own), null for others.
const void* ownedBlock(const Node* node) {
    // An import block is dressed but gives null here, so its times list is covered by the heap
    // totals in CopiesOfEveryKindOwnWhatTheyHold and not by a pointer comparison.
    switch (node->nodeType) {
    case BK_PLOT:
        return static_cast<PlotRecord*>(node->aux)->traces[1].samples.items;
    case BK_HISTOGRAM:
        return static_cast<HistogramRecord*>(node->aux)->counts.items;
    case BK_COMMENT:
        return static_cast<CommentRecord*>(node->aux)->text;
    // dress leaves this kind alone; the numerator's coefficients are there from the moment the
    // block is made.
    case BK_TRANSFER_FUNCTION:
        return static_cast<LinearSystemAux*>(node->aux)->numerator.coefficients;
    default:
        return nullptr;
    }
}

// Each kind is made, dressed, copied and compared, and then both blocks are deleted. The round
// leaves nothing behind on purpose, so that a caller can run it twice and compare the heap.
void cloneAndFreeEveryKind() {
    for (NodeGenInfo* row : blockRows()) {
        Node* node = makeNode(row, 0, 0, -1, -1);
        setNodeName(node, "original");
        dress(node);
        Node* copy = cloneNode(node, true);
        EXPECT_EQ(copy->nodeType, node->nodeType) << row->name;
        EXPECT_EQ(copy->inputs.curSize, node->inputs.curSize) << row->name;
        EXPECT_EQ(copy->outputs.curSize, node->outputs.curSize) << row->name;
        EXPECT_STREQ(copy->name, "original") << row->name;
        // The text must be equal but the storage different, since each block releases its own name
        // when it is deleted.
        EXPECT_NE(copy->name, node->name) << row->name;
        // Kinds without such a block give null for both nodes, and comparing null with null would
        // fail the check for no reason.
        if (ownedBlock(node)) {
            EXPECT_NE(ownedBlock(copy), ownedBlock(node)) << row->name;
        }
        if (node->aux) {
            EXPECT_NE(copy->aux, node->aux) << row->name;
        }
        // The original goes first, so a copy that had only borrowed a pointer would then be
        // releasing memory that is already gone.
        deleteNode(node, 1);
        deleteNode(copy, 1);
    }
}

TEST_F(Cloning, CopiesOfEveryKindOwnWhatTheyHold) {
    cloneAndFreeEveryKind(); // the lists that only grow (DDE blocks, sinks) reach their size
    HeapUsage before = heapUsage();
    cloneAndFreeEveryKind();
    EXPECT_EQ(getCurrentNodeCount(), 0);
    // Blocks and bytes are compared separately: one block replaced by a larger one changes the
    // bytes but not the number of blocks.
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse);
}

TEST_F(Cloning, AWiredDuplicateRemakesWiresFromMarkedBlocks) {
    Node* a = makeBlock("const");
    Node* b = makeBlock("gain");
    Node* outside = makeBlock("const");
    Node* m = makeBlock("*");
    wireBlocks(a, 1, b, 1);
    wireBlocks(outside, 1, m, 2);
    wireBlocks(b, 1, m, 1);
    // The marks say which blocks are being copied together. The block named outside gets none, so
    // its wire into m must not be remade.
    for (Node* node : {a, b, m})
        node->clipMark = 1;
    resetCloneRoot();
    // The blocks are duplicated from source to target. By the time b is copied, a's copy exists
    // for its input to join, and the same holds for m after b.
    Node* a2 = duplicateNodeWired(a);
    Node* b2 = duplicateNodeWired(b);
    Node* m2 = duplicateNodeWired(m);
    EXPECT_EQ(in(b2, 1)->source, out(a2, 1));
    EXPECT_EQ(in(m2, 1)->source, out(b2, 1));
    EXPECT_EQ(in(m2, 2)->source, nullptr);
    // Unlike the members of a copied compound, a block duplicated at the shown level joins the
    // current group.
    EXPECT_NE(findListMember(getCurrentGroup(), m2), -1);
    for (Node* node : {a, b, m})
        node->clipMark = 0;
}

TEST_F(Cloning, ACopiedVariableReadsItsNamesValue) {
    Node* gain = makeBlock("gain");
    Node* writer = named("variable", "x");
    wireBlocks(gain, 1, writer, 1);
    // The reader shares the name x with the writer but gets no wire. bindVariableNode ties it to
    // the name, and its copy has to inherit that tie.
    Node* reader = named("variable", "x");
    bindVariableNode(reader);
    Node* copy = cloneNode(reader, true);
    connectClone(reader, false);
    // The copy must refer to the very value the writer uses. Its input then resolves through the
    // name to the gain that feeds the writer, although no wire leads to the copy itself.
    EXPECT_EQ(copy->value.v.shared, writer->value.v.shared);
    EXPECT_EQ(getInputValuePtr(copy, 1), &gain->value);
    EXPECT_EQ(getVariableSourceNode(copy), gain);
    EXPECT_TRUE(variableHasWriter(copy));
}

TEST_F(Cloning, LinkingChecksItsEnds) {
    Node* a = makeBlock("gain");
    Node* b = makeBlock("gain");
    queueMessageBoxAnswers({IDIGNORE});
    // The ends are swapped here: linkWarts wants the feeding end first and the fed input second.
    // The queued IDIGNORE answers the assertion box so that the test can go on.
    linkWarts(in(a, 1), out(b, 1));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    // A search with rfind that may only match at position 0 tests how the text begins, so whatever
    // follows the file name can vary.
    EXPECT_EQ(messageBoxLog()[0].text.rfind("Assert fail(( w2->isInput || w2->isIndirectConnect) && "
                                            "(!w1->isInput || w1->isIndirectConnect)), file UTIL",
                                            0),
              0u);
    clearMessageBoxLog();
    // Two boxes are expected, so two answers are queued in order. Output 3 is not found on the
    // gain, so nodeConnect first describes both ends and then the assertion on the missing
    // connector fires.
    queueMessageBoxAnswers({IDRETRY, IDIGNORE});
    nodeConnect(a, 3, 0, b, 1, 1);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text.rfind("nodeConn: gain(", 0), 0u);
    EXPECT_NE(messageBoxLog()[0].text.find("),o.3->gain("), std::string::npos);
    // The last four characters name the input end. The message is checked in pieces because the
    // text between them is not fixed here.
    EXPECT_EQ(messageBoxLog()[0].text.substr(messageBoxLog()[0].text.size() - 4), ",i.1");
    EXPECT_EQ(messageBoxLog()[1].text.rfind("Assert fail(w1 && w2), file UTIL", 0), 0u);
    EXPECT_EQ(in(b, 1)->source, nullptr);
}

TEST_F(Cloning, AWiredCopyOfAnEmbedBlockLoadsItsOwnDiagram) {
    Node* embed = makeBlock("embed");
    auto* rec = static_cast<EmbedRecord*>(embed->aux);
    std::snprintf(rec->fileName, sizeof rec->fileName, "%s", DRAVEL_FIXTURES "/tree_embedded.dxm");
    // The log is tested for being empty before its first entry is read, so a load that fails
    // without a box still gives a plain failure message.
    ASSERT_EQ(loadEmbeddedDiagram(embed), 1) << (messageBoxLog().empty() ? "" : messageBoxLog()[0].text);
    int count = getCurrentNodeCount();
    Node* copy = cloneNode(embed, true);
    auto* copied = static_cast<EmbedRecord*>(copy->aux);
    EXPECT_STREQ(copied->fileName, rec->fileName);
    ASSERT_NE(copied->compound, nullptr);
    EXPECT_NE(copied->compound, rec->compound);
    // The copy made with true adds three nodes, itself and two more from loading its diagram. The
    // later copy made with false adds only itself, which takes the total from count + 3 to count +
    // 4.
    EXPECT_EQ(getCurrentNodeCount(), count + 3);
    EXPECT_EQ(cloneNode(embed, false)->aux != nullptr, true);
    EXPECT_EQ(getCurrentNodeCount(), count + 4);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Cloning, SmallHelpers) {
    unsigned char from[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char to[8] = {};
    // Only six of the eight bytes are copied, so to[6] staying 0 shows that the copy stops at the
    // given length.
    copyMemory(to, from, 6);
    EXPECT_EQ(std::memcmp(to, from, 6), 0);
    EXPECT_EQ(to[6], 0);
    double coefficients[3] = {1.0, 2.0, 3.0};
    Polynomial source{3, coefficients};
    Polynomial target{};
    copyPolynomial(&target, &source);
    // This has to stop the test on failure: with equal pointers, the gfree below would be handed
    // an array on the stack.
    ASSERT_NE(target.coefficients, coefficients);
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(target.coefficients[2], 3.0);
    gfree(target.coefficients);
    Node* c = makeBlock("Compound");
    // The callback reports through this flag, which is not reset between the two calls. The abs
    // block therefore has to come first, while the flag is still 0.
    int isCompound = 0;
    isCompoundCallback(makeBlock("abs"), &isCompound);
    EXPECT_EQ(isCompound, 0);
    isCompoundCallback(c, &isCompound);
    EXPECT_EQ(isCompound, 1);
}

} // namespace
