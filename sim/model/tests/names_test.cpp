// Names, labels and variables: name slots, variables sharing one value by
// name and scope, the second writer, pending variables of a merge, the
// search by name, the interpreter's lookup and the face texts.
#include "tree_diagram.h"

#include "sim/model/tree_walk.h"
#include "sim/model/variable_index.h"
#include "sim/model/wiring.h"

#include <cstring>

namespace {

// A const wired into a variable that writes the name, and one that reads it.
struct WrittenVariable {
    Node* source;
    // Takes its input from source, which makes it the one that writes the shared value.
    Node* writer;
    // Has no wire of its own; it reaches source's value through the record it shares with writer
    // by name.
    Node* reader;
};

// Adds a ready-made writer and reader pair to the tree fixture for the tests that start from a
// variable already written.
struct Names : TreeTest {
    // Wires the writer before either variable binds, so its source is there when it joins the
    // shared value. AVariablesEnableInputNeverWritesItsValue takes the other order and wires a
    // variable that is already bound.
    static WrittenVariable writtenVariable(const char* name) {
        WrittenVariable v{makeBlock("const"), named("variable", name), named("variable", name)};
        wireBlocks(v.source, 1, v.writer, 1);
        bindVariableNode(v.writer);
        bindVariableNode(v.reader);
        return v;
    }
};

// Returns the shared record itself rather than the value in it, so comparing two results tells
// whether two variables share one record.
SharedValue* shared(const Node* node) {
    return node->value.v.shared;
}

TEST_F(Names, NameSlotsHoldAtLeast65Bytes) {
    Node* node = makeBlock("abs");
    setNodeName(node, "abc");
    ASSERT_NE(node->name, nullptr);
    EXPECT_STREQ(node->name, "abc");
    // 65 bytes hold 64 characters and the terminating zero.
    EXPECT_GE(gsize(node->name), 65u);
    char* slot = node->name;
    // A name of 64 characters just fills the smallest slot, so it must be written in place and the
    // pointer kept from before must still match.
    setNodeName(node, std::string(64, 'n').c_str());
    EXPECT_EQ(node->name, slot);
    // A null text returns null and leaves the slot as it was, which the length of 64 confirms.
    EXPECT_EQ(setString(nullptr, &node->name), nullptr);
    EXPECT_EQ(std::strlen(node->name), 64u);
}

TEST_F(Names, ConnectorLabelsKeepTheirTwoFlags) {
    Node* node = makeBlock("gain");
    Wart* wart = in(node, 1);
    setConnectorLabel(wart, "speed", 1, 1);
    // Neither flag value is -1, so a 1 afterwards can only have been stored by getConnectorLabel.
    int shown = -1;
    EXPECT_STREQ(getConnectorLabel(wart, 0, &shown), "speed");
    EXPECT_EQ(shown, 1);
    // With the third argument at 1 the label counts as shown, and labelWanted stays 0 although the
    // fourth argument is 1. The second call passes 0 and 1, and only then is the flag set.
    EXPECT_EQ(wart->labelWanted, 0);
    setConnectorLabel(wart, "speed", 0, 1);
    EXPECT_EQ(wart->labelWanted, 1);
}

TEST_F(Names, LabelledConnectorsGetLabelBlocks) {
    Node* node = makeBlockAt("gain", 100, 100);
    setConnectorLabel(in(node, 1), "error", 0, 1);
    setConnectorLabel(out(node, 1), "command", 1, 1); // shown only, no block
    int before = getCurrentNodeCount();
    // Of the two labelled connectors only the input has labelWanted set, so one block is made.
    EXPECT_EQ(makeAuxiliaryNodes(node), 1);
    ASSERT_EQ(getCurrentNodeCount(), before + 1);
    // Ids follow the node count, so the block just added has the old count plus one.
    Node* label = getNodeFromID(before + 1);
    EXPECT_EQ(label->nodeType, BK_LABEL);
    EXPECT_STREQ(label->name, "error");
    EXPECT_EQ(static_cast<LabelRecord*>(label->aux)->attached, 1);
    EXPECT_LT(label->rect.left, node->rect.left);
}

TEST_F(Names, VariablesOfOneNameShareOneValue) {
    Node* gain = makeBlock("gain");
    Node* top = named("variable", "x");
    Node* inner = named("variable", "x");
    // Puts inner one level below top. A name without a leading colon is shared across levels, so
    // both must still end up on one record.
    Node* compound = compoundOf({inner});
    (void)compound;
    wireBlocks(gain, 1, top, 1);
    bindVariableNode(top);
    bindVariableNode(inner);
    ASSERT_NE(shared(top), nullptr);
    EXPECT_EQ(shared(top), shared(inner));
    // Counts the variables bound to the record, here top and inner.
    EXPECT_EQ(shared(top)->refCount, 2);
    EXPECT_EQ(shared(top)->source, out(gain, 1));
    // inner has no wire, so its input value is found through the shared record's source and is the
    // gain's own value, not a copy.
    EXPECT_EQ(getInputValuePtr(inner, 1), &gain->value);
}

TEST_F(Names, LocalVariablesShareOnlyWithinTheirCompound) {
    // The leading colon makes the name local to the compound that holds the variable.
    Node* a1 = named("variable", ":x");
    Node* a2 = named("variable", ":x");
    Node* b1 = named("variable", ":x");
    // The variables go into their compounds before they bind, because the parent decides which of
    // the equal names belong together.
    compoundOf({a1, a2}, 0, 0, "A");
    compoundOf({b1}, 0, 0, "B");
    for (Node* node : {a1, a2, b1})
        bindVariableNode(node);
    EXPECT_TRUE(isLocalVariable(a1));
    EXPECT_EQ(shared(a1), shared(a2));
    EXPECT_NE(shared(a1), shared(b1));
    EXPECT_EQ(shared(b1)->refCount, 1);
}

TEST_F(Names, ASecondWriterLosesItsWire) {
    Node* g1 = makeBlock("gain");
    Node* g2 = makeBlock("gain");
    Node* v1 = named("variable", "x");
    // Starts under another name, so that both variables can be wired before their names clash.
    Node* v2 = named("variable", "y");
    wireBlocks(g1, 1, v1, 1);
    wireBlocks(g2, 1, v2, 1);
    bindVariableNode(v1);
    // The answer has to be queued before rebindVariable, which raises the message box.
    queueMessageBoxAnswers({IDOK});
    setNodeName(v2, "x");
    rebindVariable(v2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Variable x already has input connection"});
    // The refused wire is gone at both ends: v2's input has no source and g2's output feeds
    // nothing. v2 still joins the record of x, now as a marked reader, and g1 stays the writer.
    EXPECT_EQ(in(v2, 1)->source, nullptr);
    EXPECT_EQ(out(g2, 1)->fedInputs.curSize, 0u);
    EXPECT_TRUE(v2->errorMark);
    EXPECT_EQ(shared(v2), shared(v1));
    EXPECT_EQ(shared(v1)->source, out(g1, 1));
}

TEST_F(Names, MergedWritersAreRenamedByTheirParent) {
    Node* oldWriter = named("variable", "v");
    Node* oldReader = named("variable", "v");
    wireBlocks(makeBlock("gain"), 1, oldWriter, 1);
    bindVariableNode(oldWriter);
    bindVariableNode(oldReader);
    // The blocks of an added file: a writer and a reader of "v" in a compound.
    unsigned first = unsigned(getCurrentNodeCount());
    Node* addedGain = makeBlock("gain");
    Node* addedWriter = named("variable", "v");
    Node* addedReader = named("variable", "v");
    Node* holder = compoundOf({addedGain, addedWriter, addedReader}, 0, 0, "added");
    // Occupies the first name the renaming would choose. With a holder of id 8, "v@8" is in use
    // and the added variables must become "v@9".
    Node* taken = named("variable", ("v@" + std::to_string(holder->id)).c_str());
    // Built after all the names exist, so that the search for a free name can see the one in
    // taken.
    buildVariableIndex(0);
    wireBlocks(addedGain, 1, addedWriter, 1);
    // The mode must be on while the added variables bind: they are then left pending, and
    // bindPendingVariables settles their names once writer and reader are both known.
    setVariableBindingMode(true, 0);
    bindVariableNode(addedWriter);
    bindVariableNode(addedReader);
    bindPendingVariables(first, unsigned(getCurrentNodeCount()));
    setVariableBindingMode(false, 0);
    std::string unique = "v@" + std::to_string(holder->id + 1);
    // Writer and reader must get the same new name, or the added reader would lose its writer or
    // read the old one's value.
    EXPECT_EQ(std::string(addedWriter->name), unique);
    EXPECT_EQ(std::string(addedReader->name), unique);
    EXPECT_STREQ(oldWriter->name, "v");
    EXPECT_STREQ(oldReader->name, "v");
    EXPECT_EQ(shared(addedReader), shared(addedWriter));
    EXPECT_EQ(shared(addedWriter)->source, out(addedGain, 1));
    EXPECT_EQ(shared(oldReader), shared(oldWriter));
    EXPECT_NE(shared(oldWriter), shared(addedWriter));
    // The clash was solved by renaming, so the message about a second writer must not appear.
    EXPECT_TRUE(messageBoxLog().empty());
    (void)taken;
    clearVariableIndex();
}

TEST_F(Names, SearchByPrefixContinuesAfterTheLastFind) {
    Node* gain1 = named("gain", "gain1");
    named("abs", "other");
    Node* gain2 = named("gain", "Gain2");
    resetNodeSearch();
    EXPECT_EQ(findNextNamedNode("gain", true, false), gain1);
    // The search goes on after gain1, and "Gain2" differs in case. The failed call does not use up
    // the rest: the next one ignores case and finds gain2.
    EXPECT_EQ(findNextNamedNode("gain", true, false), nullptr);
    EXPECT_EQ(findNextNamedNode("gain", false, false), gain2);
    resetNodeSearch();
    // The last argument asks for the whole name instead of a prefix, and the search still ignores
    // case here.
    EXPECT_EQ(findNextNamedNode("gain2", false, true), gain2);
    EXPECT_EQ(findNextNamedNode("gain2", true, true), nullptr);
}

TEST_F(Names, FindOptionsSkipBlocksThatDoNotQualify) {
    Node* gain = named("gain", "x");
    Node* reader = named("variable", "x");
    Node* writer = named("variable", "x");
    wireBlocks(gain, 1, writer, 1);
    setFindOptions(true, false);
    resetNodeSearch();
    // The first option alone passes over the gain, so the first variable is found. With the second
    // option on as well, the unwired reader is passed over too and the writer is found.
    EXPECT_EQ(findNextNamedNode("x", true, true), reader);
    setFindOptions(true, true);
    resetNodeSearch();
    EXPECT_EQ(findNextNamedNode("x", true, true), writer);
    // The options outlast resetNodeSearch, so they are put back for the tests that follow.
    setFindOptions(false, false);
}

TEST_F(Names, TheInterpreterFindsAVariableValueByName) {
    auto [source, writer, reader] = writtenVariable("speed");
    void* slot = nullptr;
    EXPECT_EQ(getNamedValuePtr("speed", &slot), 1);
    // The name leads to the value of the block wired into the writer, not to storage in the
    // variable.
    EXPECT_EQ(slot, &source->value);
    EXPECT_EQ(getNamedValuePtr("sped", &slot), 0);
}

struct FaceCase {
    const char* type;
    const char* face;
};

TEST_F(Names, FaceTexts) {
    const FaceCase cases[] = {
        {"abs", "abs"},          {"gain", "1"},         {"integrator", "1/S"},    {"unitDelay", "1/Z"},
        {"timeDelay", "e-sTd"},  {"sampleHold", "S&H"}, {"summingJunction", "+"}, {"vecToScalar", "V->S"},
        {"scalarToVec", "S->V"}, {"pow", "pow"},
    };
    for (const FaceCase& c : cases)
        EXPECT_STREQ(getNodeLabel(makeBlock(c.type)), c.face) << c.type;
    Node* gain = makeBlock("gain");
    // A gain has one parameter, so param[1] is that parameter in the second bank, and this is the
    // bank the face shows.
    gain->param[1] = 2.5;
    EXPECT_STREQ(getNodeLabel(gain), "2.5");
    // A name given to the block replaces the text of its type.
    EXPECT_STREQ(getNodeLabel(named("abs", "rectifier")), "rectifier");
}

TEST_F(Names, ANarrowDisplayShowsHashes) {
    Node* display = makeBlock("display");
    display->rect.right = display->rect.left + 1;
    EXPECT_STREQ(formatDisplayValue(display, 123456.75), "######");
    // With ample width the digits are the limit: 123456.75 to six significant digits is 123457.
    display->rect.right = display->rect.left + 10000;
    EXPECT_STREQ(formatDisplayValue(display, 123456.75), "123457");
}

// Without room for exponential notation a display shows its value in
// positional notation, to as many significant digits as it shows.
TEST_F(Names, ADisplayShowsItsValueInItsFormatStyle) {
    Node* display = makeBlock("display");
    display->rect.right = display->rect.left + 10000;
    auto* rec = static_cast<DisplayRecord*>(display->aux);
    // Exponents start as with printf's %g at six digits: 0.000123456 has exponent -4 and stays
    // positional, 1234567 has exponent 6 and does not. Positional text pads -2.5 to six digits and
    // writes the integer digits of 1234567 in full.
    struct Case {
        int allowExponent;
        double value;
        const char* text;
    } cases[] = {
        {1, 1234567.0, "1.23457e+06"},
        {0, 1234567.0, "1234567"},
        {1, 0.000123456, "0.000123456"},
        {0, 1.23456e-7, "0.000000123456"},
        {0, -2.5, "-2.50000"},
        {0, 0.0, "0"},
        {1, 1e21, "1e+21"},
        {0, 1e21, "1000000000000000000000"},
    };
    for (const Case& c : cases) {
        rec->allowExponent = c.allowExponent;
        EXPECT_STREQ(formatDisplayValue(display, c.value), c.text) << c.value << " " << c.allowExponent;
    }
}

// A writer's input connector taken off takes the shared value's writer with
// it: readers no longer read through it, and nothing points at the former
// source once that block goes.
TEST_F(Names, RemovingAWritersInputLeavesItsVariableUnwritten) {
    auto [source, writer, reader] = writtenVariable("x");
    // Without a source here the null checks below would pass for nothing.
    ASSERT_EQ(reader->value.v.shared->source, out(source, 1));
    EXPECT_EQ(removeInputConnector(writer), 1);
    EXPECT_EQ(reader->value.v.shared->source, nullptr);
    EXPECT_FALSE(variableHasWriter(reader));
    EXPECT_EQ(out(source, 1)->fedInputs.curSize, 0u);
    deleteNode(source, 1);
    EXPECT_EQ(getInputValuePtr(reader, 1), nullptr);
}

// An enable input's wire is no writer of a variable: it neither makes one
// nor takes the one there away.
TEST_F(Names, AVariablesEnableInputNeverWritesItsValue) {
    Node* writer = named("variable", "x");
    Node* reader = named("variable", "x");
    bindVariableNode(writer);
    bindVariableNode(reader);
    addControlConnector(writer);
    Node* enable = makeBlock("const");
    // The enable wire ends at the control connector, which is separate from the inputs, so the
    // variable still counts as unwritten.
    linkWarts(out(enable, 1), writer->control);
    EXPECT_FALSE(variableHasWriter(reader));
    Node* source = makeBlock("const");
    // Wiring a variable that is already bound sets the record's source at once; no rebinding is
    // needed.
    wireBlocks(source, 1, writer, 1);
    ASSERT_EQ(reader->value.v.shared->source, out(source, 1));
    removeControlConnector(writer);
    EXPECT_EQ(reader->value.v.shared->source, out(source, 1));
    addControlConnector(writer);
    linkWarts(out(enable, 1), writer->control);
    // Cuts only the enable wire and keeps the connector, the second way in which the real writer
    // might be lost by mistake.
    disconnectAllWires(writer->control, 1);
    EXPECT_EQ(reader->value.v.shared->source, out(source, 1));
}

} // namespace
