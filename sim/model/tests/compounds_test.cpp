// Compound blocks and groups: the title that follows the shown level,
// entering, dissolving, deleting and making compounds, the selection, the
// password marker, and parent chains that loop.
#include "tree_diagram.h"

#include "platform/dialog_test.h"
#include "sim/model/block_errors.h"
#include "sim/model/compound_view.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/password_dialog.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tree_walk.h"
#include "sim/model/window_title.h"

#include <cstring>

namespace {

class Compounds : public TreeTest {
protected:
    // A test may end inside a compound. The shown level, the compound dialog, the dialog log and
    // the diagram name are all reached through free functions and outlive the fixture object, so
    // they are put back before the base class cleans up.
    void TearDown() override {
        Node* top = getTopCompound();
        if (getCurrentCompound() != top) {
            // The level is switched directly here and not through enterCompound, so the exploded
            // mark of the compound being left is cleared by hand.
            getCurrentCompound()->isExploded = 0;
            setCurrentGroup(compoundMembers(top));
        }
        setCompoundDialog(nullptr);
        clearDialogLog();
        setDiagramName(nullptr);
        TreeTest::TearDown();
    }

    // Builds a gain inside an inner compound inside an outer one, three nodes in all. The inner
    // compound is handed back through the pointer and the outer one is returned.
    static Node* nested(const char* outerName, const char* innerName, Node** inner) {
        *inner = compoundOf({makeBlock("gain")}, 0, 0, innerName);
        return compoundOf({*inner}, 0, 0, outerName);
    }

    // This toggles and does not set: a node that is already selected drops out of the selection.
    // TheSelectedCompoundIsTheOnlySelectedBlock relies on that.
    static void select(std::vector<Node*> nodes) {
        for (Node* node : nodes)
            toggleNodeSelection(node);
    }
};

TEST_F(Compounds, TheTitleFollowsTheShownLevel) {
    setDiagramName("model");
    Node* b = nullptr;
    Node* a = nested("A", "B", &b);
    // At the top level the title ends with the diagram name. Below it, "::" and the names of the
    // compounds follow, joined by dots, as in "::A.B".
    setMainWindowTitle(getTopCompound());
    EXPECT_STREQ(getFrameTitle(), "Dravel/Tamsel32 -model");
    EXPECT_STREQ(getTitlePrefix(), "Dravel/Tamsel32 -model");
    enterCompound(a);
    EXPECT_STREQ(getFrameTitle(), "Dravel/Tamsel32 -model::A");
    EXPECT_EQ(getCurrentCompound(), a);
    EXPECT_TRUE(a->isExploded);
    enterCompound(b);
    EXPECT_STREQ(getFrameTitle(), "Dravel/Tamsel32 -model::A.B");
    // Only the compound being shown is exploded, so entering B takes the mark off A.
    EXPECT_FALSE(a->isExploded);
    EXPECT_EQ(getCurrentGroup(), compoundMembers(b));
    char path[64];
    buildCompoundPath(b, path, sizeof path);
    EXPECT_STREQ(path, "A.B");
    // The top compound adds no name of its own, so its path is the empty string.
    buildCompoundPath(getTopCompound(), path, sizeof path);
    EXPECT_STREQ(path, "");
}

TEST_F(Compounds, TitleNamesKeepTheirLastPathPartAndOneBlankPerRun) {
    setDiagramName("m");
    // Everything up to the last backslash is dropped, and the run of blank, tab, line ends and
    // blanks shrinks to one blank: "dir\Heat", the run and "loop" become "Heat loop".
    Node* c = compoundOf({makeBlock("abs")}, 0, 0, "dir\\Heat \t\r\n  loop");
    char title[TITLE_SIZE];
    buildWindowTitle(c, title, sizeof title);
    EXPECT_STREQ(title, "Dravel/Tamsel32 -m::Heat loop");
    // The flag sits in settings shared by the whole program, so it is cleared right after the one
    // call that needs it, before any check.
    simSettings.viewFlags |= VIEW_READ_ONLY;
    buildWindowTitle(c, title, sizeof title);
    simSettings.viewFlags &= ~VIEW_READ_ONLY;
    EXPECT_STREQ(title, "Dravel/Tamsel32 -m (Read Only)::Heat loop");
    // A name of 300 characters does not fit the title. The text is cut at TITLE_SIZE - 1
    // characters, which leaves the last place for the terminating zero.
    setNodeName(c, std::string(300, 'x').c_str());
    buildWindowTitle(c, title, sizeof title);
    EXPECT_EQ(std::strlen(title), TITLE_SIZE - 1);
}

// Neither an ordinary block nor a null pointer counts as a level, and entering one leaves the
// current compound as it was.
TEST_F(Compounds, EnteringSomethingElseChangesNothing) {
    Node* gain = makeBlock("gain");
    enterCompound(gain);
    enterCompound(nullptr);
    EXPECT_EQ(getCurrentCompound(), getTopCompound());
}

TEST_F(Compounds, AWrongPasswordKeepsTheLevel) {
    Node* c = compoundOf({makeBlock("abs")});
    CompoundRecord* rec = compoundRecord(c);
    rec->flags |= CF_LOCKED;
    std::strcpy(rec->password, "secret");
    // The first try differs from the password only in the case of its first letter, which is
    // enough to be refused.
    queueDialogScript({setItemText(PASSWORD_EDIT_ID, "Secret"), clickItem(IDOK)});
    queueMessageBoxAnswers({IDOK});
    enterCompound(c);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Wrong Password"});
    // The mask 0xF0 picks the icon bits out of the message box type, leaving the buttons aside.
    EXPECT_EQ(messageBoxLog()[0].type & 0xF0u, MB_ICONINFORMATION);
    EXPECT_EQ(getCurrentCompound(), getTopCompound());
    EXPECT_FALSE(compoundFlags(c) & CF_UNLOCKED);
    // Cancelling is not a wrong password: the level stays the same, but no second box appears, so
    // the log still holds one text.
    queueDialogScript({clickItem(IDCANCEL)});
    enterCompound(c);
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(getCurrentCompound(), getTopCompound());
    queueDialogScript({setItemText(PASSWORD_EDIT_ID, "secret"), clickItem(IDOK)});
    enterCompound(c);
    ASSERT_EQ(dialogLog().size(), 3u);
    EXPECT_EQ(dialogLog()[0].name, "PASSWORD");
    // The dialog's result tells the three tries apart: IDNO for a wrong password although OK was
    // clicked, IDCANCEL for giving up and IDOK for the right one.
    EXPECT_EQ(dialogLog()[0].result, IDNO);
    EXPECT_EQ(dialogLog()[1].result, IDCANCEL);
    EXPECT_EQ(dialogLog()[2].result, IDOK);
    EXPECT_EQ(getCurrentCompound(), c);
    // The right password sets CF_UNLOCKED, and from then on findLockedCompound passes over this
    // compound.
    EXPECT_TRUE(rec->flags & CF_UNLOCKED);
    EXPECT_EQ(findLockedCompound(c), nullptr);
}

TEST_F(Compounds, TheNewCompoundMarkerIsNeverAPassword) {
    Node* c = compoundOf({makeBlock("abs")});
    CompoundRecord* rec = compoundRecord(c);
    // A compound made by the program starts with this marker in its password field.
    // compoundPassword reads it as no password at all, so the two calls differ.
    EXPECT_STREQ(rec->password, "creating");
    EXPECT_STREQ(compoundPassword(c), "");
    rec->flags |= CF_LOCKED;
    // The lock flag alone makes findLockedCompound report the compound. The check that follows
    // passes without a dialog or a box, and afterwards the compound no longer counts as locked.
    EXPECT_EQ(findLockedCompound(c), c);
    EXPECT_TRUE(checkCompoundPassword(c));
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_TRUE(dialogLog().empty());
    EXPECT_FALSE(isCompoundLocked(c));
}

TEST_F(Compounds, DissolvingJoinsTheOuterSourceToEveryInnerInput) {
    Node* source = makeBlock("const");
    Node* g1 = makeBlock("gain");
    Node* g2 = makeBlock("gain");
    Node* c = compoundOf({g1, g2}, 1, 0);
    wireBlocks(source, 1, c, 1);
    // One compound input feeds two members, so dissolving has to turn the single outer wire into
    // two direct ones.
    linkWarts(in(c, 1), in(g1, 1));
    linkWarts(in(c, 1), in(g2, 1));
    int count = getCurrentNodeCount();
    dissolveCompound(c);
    EXPECT_EQ(getCurrentNodeCount(), count - 1);
    EXPECT_EQ(in(g1, 1)->source, out(source, 1));
    EXPECT_EQ(in(g2, 1)->source, out(source, 1));
    // The entry for the compound's input is replaced and not kept: the source ends with two fed
    // inputs, g1 and g2, and not three.
    EXPECT_EQ(out(source, 1)->fedInputs.curSize, 2u);
    // The members move up to the shown level and become the selection, so the parent, the group
    // and the selected mark all have to change together.
    for (Node* member : {g1, g2}) {
        EXPECT_EQ(member->parent, getTopCompound());
        EXPECT_TRUE(member->selected);
        EXPECT_NE(findListMember(getCurrentGroup(), member), -1);
    }
    EXPECT_EQ(getSelection()->curSize, 2u);
}

TEST_F(Compounds, DissolvingKeepsAnInnerFeedAndTheOuterOnes) {
    Node* x = makeBlock("gain");
    Node* y = makeBlock("abs");
    Node* c = compoundOf({x, y}, 0, 1);
    Node* z1 = makeBlock("abs");
    Node* z2 = makeBlock("abs");
    wireBlocks(x, 1, y, 1);
    // Output x feeds two things before dissolving: y inside, and the compound's output, which goes
    // on to z1 and z2.
    linkWarts(out(x, 1), out(c, 1));
    wireBlocks(c, 1, z1, 1);
    wireBlocks(c, 1, z2, 1);
    dissolveCompound(c);
    EXPECT_EQ(in(y, 1)->source, out(x, 1));
    EXPECT_EQ(in(z1, 1)->source, out(x, 1));
    EXPECT_EQ(in(z2, 1)->source, out(x, 1));
    // The link to the compound's output gives way to the two wires behind it, so the fed inputs
    // are y, z1 and z2.
    EXPECT_EQ(out(x, 1)->fedInputs.curSize, 3u);
}

TEST_F(Compounds, DeletingACompoundDeletesItsMembers) {
    Node* b = nullptr;
    Node* a = nested("A", "B", &b);
    int count = getCurrentNodeCount();
    deleteNode(a, 1);
    // Three nodes go: A, B and the gain inside B.
    EXPECT_EQ(getCurrentNodeCount(), count - 3);
    // Ids stay gapless after a deletion: the node at index i has id i + 1, so those behind the
    // removed ones must be renumbered.
    for (unsigned i = 0; i < globalNodes.curSize; i++)
        EXPECT_EQ(static_cast<Node*>(globalNodes.items[i])->id, int(i) + 1);
}

// The top level is shown: a member of a compound deleted on its own leaves
// that compound's list, so deleting the compound later frees it only once.
TEST_F(Compounds, DeletingAMemberOfACompoundNotShownTakesItOffTheList) {
    Node* x = makeBlock("gain");
    Node* y = makeBlock("abs");
    Node* c = compoundOf({x, y});
    deleteNode(x, 1);
    List* members = compoundMembers(c);
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->curSize, 1u);
    EXPECT_EQ(members->items[0], y);
    int count = getCurrentNodeCount();
    deleteNode(c, 1);
    // Only c and y are left to delete at this point, since x went earlier.
    EXPECT_EQ(getCurrentNodeCount(), count - 2);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Compounds, TheSelectedCompoundIsTheOnlySelectedBlock) {
    Node* c = compoundOf({makeBlock("abs")});
    Node* gain = makeBlock("gain");
    select({c});
    // A compound is reported only while it is the single selected block. Adding the gain gives
    // null, and so does toggling c off again, because a lone gain is no compound.
    EXPECT_EQ(getSelectedCompound(), c);
    select({gain});
    EXPECT_EQ(getSelectedCompound(), nullptr);
    select({c});
    EXPECT_EQ(getSelectedCompound(), nullptr);
    EXPECT_TRUE(isInSelection(gain));
    Node* member = compoundMembers(c)->curSize ? static_cast<Node*>(compoundMembers(c)->items[0]) : nullptr;
    // A member counts as selected through its compound: false while c is off, true once c is
    // toggled back on.
    EXPECT_FALSE(isInSelection(member));
    select({c});
    EXPECT_TRUE(isInSelection(member));
}

TEST_F(Compounds, ACompoundReadWithANegativeVerticalMinimumMovesItsMembersDown) {
    Node* c = makeBlock("Compound");
    compoundRecord(c)->viewState[3] = -12;
    compoundRecord(c)->viewState[5] = -40;
    Node* member = makeBlockAt("abs", 10, 100);
    setParent(member, c);
    // Members are gathered before they are attached: the group is reset, each member is added, and
    // setCompoundGroup then hands the whole list to the compound.
    resetCompoundGroup();
    addToCompoundGroup(member);
    setCompoundGroup(c);
    // The shift comes from slot 5: 100 + 40 = 140. Slot 3, with its -12, would have given 112.
    // Both slots are 0 afterwards, so the shift is not left over to be applied again.
    EXPECT_EQ(member->rect.top, 140);
    EXPECT_EQ(compoundRecord(c)->viewState[5], 0);
    EXPECT_EQ(compoundRecord(c)->viewState[3], 0);
    ASSERT_NE(compoundMembers(c), nullptr);
    EXPECT_EQ(compoundMembers(c)->items[0], member);
}

TEST_F(Compounds, ASelectionBecomesACompoundWithPassThroughs) {
    Node* outside = makeBlockAt("const", 0, 0);
    Node* a = makeBlockAt("gain", 50, 20);
    Node* b = makeBlockAt("abs", 100, 10);
    wireBlocks(outside, 1, a, 1);
    wireBlocks(a, 1, b, 1);
    select({a, b});
    // Only a and b are selected, so the wire from outside crosses the new border and gets a
    // compound input, while the wire from a to b stays inside.
    Node* c = createCompoundFromSelection(nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "Compound");
    EXPECT_EQ(c->inputs.curSize, 1u);
    EXPECT_EQ(c->outputs.curSize, 1u);
    EXPECT_EQ(in(a, 1)->source, in(c, 1));
    EXPECT_EQ(in(c, 1)->source, out(outside, 1));
    // The output of b feeds nothing, yet it still gets a compound output, so it can be wired from
    // outside later.
    EXPECT_EQ(out(c, 1)->source, out(b, 1));
    EXPECT_TRUE(in(c, 1)->isIndirectConnect);
    EXPECT_EQ(getIndirectInputWart(b, 1), out(a, 1));
    // The direct source of a is now the compound's input. getIndirectInputWart looks past such
    // pass-throughs and finds the output that really supplies the value.
    EXPECT_EQ(getIndirectInputWart(a, 1), out(outside, 1));
    for (Node* member : {a, b}) {
        EXPECT_EQ(member->parent, c);
        EXPECT_FALSE(member->selected);
        EXPECT_EQ(findListMember(getCurrentGroup(), member), -1);
    }
    EXPECT_EQ(compoundMembers(c)->curSize, 2u);
    // With nothing selected, getSelection gives null and not an empty list, so callers must test
    // the pointer before reading its size.
    EXPECT_EQ(getSelection(), nullptr);
    EXPECT_STREQ(compoundPassword(c), "");
}

TEST_F(Compounds, AnUnconnectedInputAddsACompoundInputSortedByHeight) {
    Node* outside = makeBlock("const");
    // Only the first input of this block is wired. Its second stays open and still gets a compound
    // input, which makes three together with the one for lower; b is fed from inside and needs
    // none.
    Node* a = makeBlockAt("*", 0, 50);
    Node* b = makeBlockAt("abs", 0, 10);
    wireBlocks(outside, 1, a, 1);
    wireBlocks(a, 1, b, 1);
    Node* feeder = makeBlock("const");
    Node* lower = makeBlockAt("abs", 0, 90);
    wireBlocks(feeder, 1, lower, 1);
    select({a, b, lower});
    Node* c = createCompoundFromSelection(nullptr);
    ASSERT_EQ(c->inputs.curSize, 3u);
    // Ordered by the top edge of the block each pass-through feeds: a, a, lower.
    EXPECT_EQ(getFedWart(in(c, 1), 1)->owner, a);
    EXPECT_EQ(getFedWart(in(c, 2), 1)->owner, a);
    EXPECT_EQ(getFedWart(in(c, 3), 1)->owner, lower);
    // Port numbers must match the sorted positions, counted from 1.
    for (int port = 1; port <= 3; port++)
        EXPECT_EQ(in(c, port)->port, port);
    // Outputs: b and lower feed nothing; b is higher.
    ASSERT_EQ(c->outputs.curSize, 2u);
    EXPECT_EQ(out(c, 1)->source, out(b, 1));
    EXPECT_EQ(out(c, 2)->source, out(lower, 1));
}

TEST_F(Compounds, ACancelledCompoundDialogLeavesTheSelection) {
    Node* a = makeBlock("gain");
    select({a});
    int count = getCurrentNodeCount();
    // A dialog that returns false cancels the operation. The node count shows that no half-made
    // compound stays behind.
    setCompoundDialog([](Node*) { return false; });
    EXPECT_EQ(createCompoundFromSelection(nullptr), nullptr);
    EXPECT_EQ(getCurrentNodeCount(), count);
    EXPECT_TRUE(a->selected);
    EXPECT_EQ(a->parent, getTopCompound());
    clearSelection();
    // The refusing dialog is still installed, but the empty selection is reported in a box of its
    // own.
    queueMessageBoxAnswers({IDOK});
    EXPECT_EQ(createCompoundFromSelection(nullptr), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No nodes in group"});
}

TEST_F(Compounds, LoopingParentChainsEnd) {
    Node* a = makeBlock("Compound");
    Node* b = makeBlock("Compound");
    a->parent = b;
    b->parent = a;
    // One answer for each of the two walks below, as each comes back to the node it started from
    // and raises the assertion once.
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    EXPECT_EQ(findLockedCompound(a), nullptr);
    EXPECT_FALSE(isReadOnlyCompound(a));
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text.rfind("Assert fail(n != origNode), file UTIL", 0), 0u);
    // A loop that does not pass through its start still ends.
    Node* c = makeBlock("Compound");
    // The walk goes from c to a, b, a and so on without meeting c again, so comparing with the
    // start alone would not end it.
    c->parent = a;
    EXPECT_EQ(findLockedCompound(c), nullptr);
    EXPECT_FALSE(isInSelection(c));
    char title[TITLE_SIZE];
    buildWindowTitle(c, title, sizeof title);
    setNodeErr(c);
    EXPECT_TRUE(c->errorMark && a->errorMark && b->errorMark);
    // The loop is undone before the test ends, so that nothing that runs later has to climb it.
    a->parent = b->parent = c->parent = getTopCompound();
}

TEST_F(Compounds, ALoopingChainReadFromAFileEndsEveryUpwardWalk) {
    // Eight answers are queued so that the walks below can raise several boxes; how many they do
    // raise is not checked.
    queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
    ASSERT_EQ(readDiagramFile(DRAVEL_FIXTURES "/tree_parent_loop.dxm", READ_FULL, nullptr, nullptr), 1);
    ASSERT_EQ(getCurrentNodeCount(), 3);
    Node* a = getNodeFromID(1);
    Node* b = getNodeFromID(2);
    Node* gain = getNodeFromID(3);
    ASSERT_EQ(b->parent, a);
    EXPECT_EQ(gain->parent, b);
    a->parent = b; // whether the reader took the loop or refused it, it is here now
    // The gain hangs below the loop and is not part of it: the chain runs from b to a and back to
    // b, never to the gain.
    EXPECT_EQ(findLockedCompound(gain), nullptr);
    EXPECT_TRUE(isReadOnlyCompound(gain));
    EXPECT_FALSE(isInSelection(gain));
    setMainWindowTitle(gain);
    EXPECT_NE(std::string(getFrameTitle()).find("::"), std::string::npos);
    setNodeErr(gain);
    EXPECT_TRUE(a->errorMark && b->errorMark);
    a->parent = b->parent = getTopCompound();
}

TEST_F(Compounds, TreeWalksVisitMembersAroundTheirCompound) {
    Node* b = nullptr;
    Node* a = nested("A", "B", &b);
    Node* gain = static_cast<Node*>(compoundMembers(b)->items[0]);
    std::vector<Node*> order;
    // The lambda captures nothing, so the list being filled reaches it through the data pointer.
    auto collect = [](Node* node, void* data) { static_cast<std::vector<Node*>*>(data)->push_back(node); };
    operateNodeTree(a, collect, &order);
    // operateNodeTree visits the members before their compound, as a deletion would need; the
    // reverse walk visits the compound first.
    EXPECT_EQ(order, (std::vector<Node*>{gain, b, a}));
    order.clear();
    operateNodeTreeReverse(a, collect, &order);
    EXPECT_EQ(order, (std::vector<Node*>{a, b, gain}));
    order.clear();
    Node* loose = makeBlock("abs");
    iterateGroupNodes(collect, &order);
    // The group walk stays on the shown level and does not go down into a, so the gain and B are
    // missing here. iterateAllNodes takes in every level and returns how many nodes it visited,
    // four.
    EXPECT_EQ(order, (std::vector<Node*>{a, loose}));
    EXPECT_EQ(iterateAllNodes(collect, &order), 4);
}

TEST_F(Compounds, ClearingTheDiagramFreesEveryBlock) {
    // The block table and the top group keep their storage across a clear,
    // so the baseline is taken once they have it.
    makeBlock("const");
    clearDiagram();
    HeapUsage before = heapUsage();
    Node* b = nullptr;
    nested("A", "B", &b);
    wireBlocks(makeBlock("const"), 1, makeBlock("gain"), 1);
    clearDiagram();
    // Blocks were made at the top level, in A and in B, so a count of zero means the clear reached
    // every depth.
    EXPECT_EQ(getCurrentNodeCount(), 0);
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    EXPECT_EQ(getCurrentCompound(), getTopCompound());
}

} // namespace
