// Connectors: the per-kind limits of adding and removing them with their
// messages, the label letters, data types and sides they get.
#include "platform/msgbox.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/global_table.h"
#include "sim/model/node.h"
#include "sim/model/wart.h"
#include "sim/userblock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using testdiagram::makeBlock;

namespace {

// These cases run the connector calls on single unwired blocks and read back return values,
// connector counts, ports, letters, types and sides. The table-driven ones make a fresh block for
// each row, repeat a call until it is refused and free the block before the next row. Refusal
// texts come from the shared message-box log, so a case that counts or compares boxes depends on
// when that log was last cleared. No fixture cleans up here: each test holds a Detached while it
// runs and frees its own blocks.
struct Detached {
    // The initializer switches the mode and keeps the value the call returns, which the destructor
    // hands back. The mode is therefore restored even when a failed ASSERT leaves the test early.
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    ~Detached() { setDetachedNodeMode(saved); }
};

// The index counts from 0 while ports count from 1, so input(node, 1) is the connector with port
// 2. The helper checks no range; compare curSize first.
Wart* input(Node* node, unsigned i) {
    return static_cast<Wart*>(node->inputs.items[i]);
}
Wart* output(Node* node, unsigned i) {
    return static_cast<Wart*>(node->outputs.items[i]);
}

// With an empty log this gives "", so a missing box shows up as a failed comparison instead of a
// call of back() on an empty log.
std::string lastBoxText() {
    return messageBoxLog().empty() ? "" : messageBoxLog().back().text;
}

} // namespace

TEST(Wart, AddingInputsFollowsTheKindLimits) {
    Detached detached;
    struct Case {
        const char* name;
        int startInputs;
        int added;           // successful additions before the refusal
        const char* refusal; // message of the refusal, empty for a bare beep
    };
    // A row's limit is startInputs plus added: plot stops at 3 + 1 = 4, export at 48 + 2 = 50,
    // case at 125 + 2 = 127. Starting close to the limit keeps the loop of additions short.
    const Case cases[] = {
        {"plot", 3, 1, "Cannot add input connector to plot"},
        {"meter", 1, 3, "Cannot add input connector to meter"},
        {"export", 48, 2, "Cannot add input connector to export"},
        {"not", 1, 0, "Cannot add input connector to not"},
        {"pow", 1, 1, "Cannot add input connector to pow"},
        {"pulseTrain", 0, 2, "Cannot add input connector to pulseTrain"},
        {"animate", 3, 2, "Cannot add input connector to animate"},
        {"index", 2, 1, "Cannot add input connector to index"},
        {"variable", 0, 1, "Cannot add input connector to variable"},
        {"case", 125, 2, "Cannot add input connector to case"},
        {"gain", 1, 0, "Cannot add input connector to gain"},
        {"rt-DataIn", 0, 0, "Cannot add input connector to rt-DataIn"},
        // Unlimited kinds stop at the highest port a connector can carry.
        {"summingJunction", 126, 1, "Cannot add input connector to summingJunction"},
        {"Compound", 126, 1, "Cannot add input connector to Compound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMessageBoxLog();
        Node* node = makeBlock(c.name, c.startInputs, -1);
        for (int i = 0; i < c.added; ++i)
            EXPECT_EQ(addInputConnector(node), 1);
        // One call past the limit must return 0 and leave the count where the successful additions
        // put it.
        EXPECT_EQ(addInputConnector(node), 0);
        EXPECT_EQ(int(node->inputs.curSize), c.startInputs + c.added);
        // The log was cleared before the first addition, so a size of one also proves that the
        // successful additions showed no box.
        ASSERT_EQ(messageBoxLog().size(), 1u);
        EXPECT_EQ(lastBoxText(), c.refusal);
        freeNode(node);
    }
}

TEST(Wart, UnlimitedKindsTakeAnyNumberOfInputs) {
    Detached detached;
    for (const char* name : {"and", "or", "xor", "summingJunction", "*", "min", "max", "DDE", "DDEsend",
                             "scalarToVec", "embed"}) {
        SCOPED_TRACE(name);
        Node* node = makeBlock(name);
        // The kinds start with different numbers of inputs, so the growth is measured from the
        // block's own count.
        unsigned before = node->inputs.curSize;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(addInputConnector(node), 1);
        EXPECT_EQ(node->inputs.curSize, before + 10);
        // Ports must run 1, 2, 3 and so on in list order, with no gap or repeat after the ten
        // additions.
        for (unsigned i = 0; i < node->inputs.curSize; ++i)
            EXPECT_EQ(input(node, i)->port, int(i + 1));
        freeNode(node);
    }
}

TEST(Wart, IndexKeepsItsVectorInputLast) {
    Detached detached;
    Node* node = makeBlock("index");
    // The pointer is kept so that the later checks can tell the same connector at a new place from
    // a new connector of the same type.
    Wart* vector = input(node, 1);
    // The new input goes in before the vector one: the list grows from two to three, the new
    // connector takes port 2 and the vector input moves from port 2 to port 3.
    ASSERT_EQ(addInputConnector(node), 1);
    ASSERT_EQ(node->inputs.curSize, 3u);
    EXPECT_EQ(input(node, 2), vector);
    EXPECT_EQ(vector->port, 3);
    EXPECT_EQ(input(node, 1)->port, 2);
    EXPECT_FALSE(input(node, 1)->isVector);
    EXPECT_EQ(input(node, 1)->dataType, T_INT);
    EXPECT_TRUE(vector->isVector);
    EXPECT_EQ(vector->dataType, T_MAT_DOUBLE);
    Wart* second = input(node, 1);
    // Removal takes the connector before the vector input, not the last one, and the vector input
    // drops back to port 2. After this, second serves only as an address to compare and is not
    // dereferenced.
    ASSERT_EQ(removeInputConnector(node), 1);
    EXPECT_EQ(node->inputs.curSize, 2u);
    EXPECT_NE(input(node, 1), second);
    EXPECT_EQ(input(node, 1), vector);
    EXPECT_EQ(vector->port, 2);
    EXPECT_EQ(removeInputConnector(node), 0);
    freeNode(node);
}

TEST(Wart, RemovingInputsFollowsTheKindLimits) {
    Detached detached;
    struct Case {
        const char* name;
        int startInputs;
        int removable; // removals that succeed before the refusal
    };
    // The smallest count a row allows is startInputs minus removable: "and" stops at 4 - 2 = 2,
    // DDE at 2 - 1 = 1, and plot and gain can lose every input.
    const Case cases[] = {
        {"and", 4, 2},        {"not", 1, 0}, {"summingJunction", 3, 1}, {"*", 2, 0},
        {"sampleHold", 3, 1}, {">", 2, 0},   {"timeDelay", 2, 0},       {"gain", 1, 1},
        {"plot", 4, 4},       {"DDE", 2, 1}, {"embed", 1, 0},           {"limitedIntegrator", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMessageBoxLog();
        Node* node = makeBlock(c.name, c.startInputs, -1);
        for (int i = 0; i < c.removable; ++i)
            EXPECT_EQ(removeInputConnector(node), 1);
        EXPECT_EQ(removeInputConnector(node), 0);
        EXPECT_EQ(int(node->inputs.curSize), c.startInputs - c.removable);
        // Unlike a refused addition, a refused removal shows no box.
        EXPECT_TRUE(messageBoxLog().empty());
        freeNode(node);
    }
}

TEST(Wart, OutputLimits) {
    Detached detached;
    clearMessageBoxLog();
    Node* import = makeBlock("import", -1, 50);
    // At 50 outputs an import refuses another one without a box, while gain below refuses with a
    // text. Taking one off makes room for exactly one again.
    EXPECT_EQ(addOutputConnector(import), 0);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(removeOutputConnector(import), 1);
    EXPECT_EQ(addOutputConnector(import), 1);
    EXPECT_EQ(import->outputs.curSize, 50u);
    freeNode(import);

    Node* gain = makeBlock("gain");
    EXPECT_EQ(addOutputConnector(gain), 0);
    EXPECT_EQ(lastBoxText(), "Cannot add output connector to gain");
    EXPECT_EQ(removeOutputConnector(gain), 0);
    freeNode(gain);

    // A new map is already at its smallest output count, so a removal works only after an
    // addition.
    Node* map = makeBlock("map");
    EXPECT_EQ(removeOutputConnector(map), 0);
    EXPECT_EQ(addOutputConnector(map), 1);
    EXPECT_EQ(removeOutputConnector(map), 1);
    freeNode(map);

    Node* compound = makeBlock("Compound", -1, 126);
    EXPECT_EQ(addOutputConnector(compound), 1);
    EXPECT_EQ(addOutputConnector(compound), 0);
    EXPECT_EQ(lastBoxText(), "Cannot add output connector to Compound");
    // Index 126 is the 127th connector and carries port 127, the last one before the refusal.
    EXPECT_EQ(output(compound, 126)->port, 127);
    freeNode(compound);

    Node* split = makeBlock("vecToScalar");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(removeOutputConnector(split), 1);
    EXPECT_EQ(removeOutputConnector(split), 0);
    EXPECT_EQ(addOutputConnector(split), 1);
    // The shared value must still be there after the outputs were taken down to their minimum and
    // one was added back.
    EXPECT_NE(split->value.v.shared, nullptr);
    freeNode(split);
}

TEST(Wart, LabelLetters) {
    Detached detached;
    struct Case {
        const char* name;
        const char* letters; // one per input, '.' for none
    };
    // The length of the string is also the expected input count: ".br" asks for three inputs, the
    // first without a letter, then 'b' and 'r'.
    const Case cases[] = {
        {"integrator", "."},
        {"resetIntegrator", ".br"},
        {"limitedIntegrator", ".ul"},
        {"lineDraw", "xyxy"},
        {">", "lr"},
        {"/", "lr"},
        {"unitDelay", "bx"},
        {"sampleHold", "bx"},
        {"timeDelay", "tx"},
        {"merge", "btf"},
        {"summingJunction", "++"},
        {"animate", ".xywh"},
        {"gain", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = makeBlock(c.name);
        // This has to stop the test on a mismatch, because the loop below uses the input index to
        // read the string.
        ASSERT_EQ(node->inputs.curSize, std::string(c.letters).size());
        for (unsigned i = 0; i < node->inputs.curSize; ++i) {
            // A connector without a letter holds the value 0, not the '.' character that marks it
            // in the table.
            char expected = c.letters[i] == '.' ? 0 : c.letters[i];
            EXPECT_EQ(input(node, i)->labelLetter, expected) << i;
        }
        freeNode(node);
    }
}

TEST(Wart, DataTypes) {
    Detached detached;
    struct Case {
        const char* name;
        std::vector<int> inputs;
        int output;
    };
    const Case cases[] = {
        {"resetIntegrator", {1, 3, 1}, 1},
        {"and", {3, 3}, 3},
        {">", {1, 1}, 3},
        {"unitDelay", {3, 1}, 1},
        {"merge", {3, 1, 1}, 1},
        {"case", {3, 1, 1, 1}, 1},
        {"stop", {3}, 0},
        {"index", {3, 11}, 1},
        {"vecToScalar", {11}, 1},
        {"scalarToVec", {1, 1, 1}, 11},
        {"gain", {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = makeBlock(c.name);
        ASSERT_EQ(node->inputs.curSize, c.inputs.size());
        for (unsigned i = 0; i < c.inputs.size(); ++i)
            EXPECT_EQ(input(node, i)->dataType, c.inputs[i]) << i;
        // An output of 0 in a row skips the check, as for stop; otherwise only the first output is
        // compared.
        if (c.output) {
            EXPECT_EQ(output(node, 0)->dataType, c.output);
        }
        freeNode(node);
    }
}

TEST(Wart, SidesAndFlags) {
    Detached detached;
    Node* gain = makeBlock("gain");
    EXPECT_EQ(input(gain, 0)->side, WS_W);
    EXPECT_EQ(output(gain, 0)->side, WS_E);
    EXPECT_TRUE(input(gain, 0)->isInput);
    EXPECT_FALSE(output(gain, 0)->isInput);
    // The flag is set before makeWart is called, since the new connector takes its side from its
    // owner: an input now lands on the east and an output on the west, the reverse of the checks
    // above.
    gain->flipped = 1;
    Wart* flipped = makeWart(gain, true);
    EXPECT_EQ(flipped->side, WS_E);
    EXPECT_TRUE(flipped->ownerFlipped);
    EXPECT_EQ(makeWart(gain, false)->side, WS_W);
    freeNode(gain);

    Node* plot = makeBlock("plot");
    EXPECT_TRUE(input(plot, 3)->isDisplayInput);
    freeNode(plot);
    Node* compound = makeNode(&compoundNodeGenInfo, 0, 0, 2, 1);
    EXPECT_TRUE(input(compound, 1)->isIndirectConnect);
    EXPECT_TRUE(output(compound, 0)->isIndirectConnect);
    freeNode(compound);
}

TEST(Wart, ControlConnector) {
    Detached detached;
    Node* node = makeBlock("gain");
    addControlConnector(node);
    ASSERT_NE(node->control, nullptr);
    // The control connector has port 0, outside the data ports that count from 1, and it is held
    // apart from the inputs, whose count stays at 1.
    EXPECT_EQ(node->control->port, 0);
    EXPECT_EQ(node->control->dataType, T_INT);
    EXPECT_TRUE(node->control->isControl);
    EXPECT_EQ(node->inputs.curSize, 1u);
    Wart* control = node->control;
    // Adding a second time must keep the existing connector, which the kept pointer proves.
    addControlConnector(node);
    EXPECT_EQ(node->control, control);
    removeControlConnector(node);
    EXPECT_EQ(node->control, nullptr);
    freeNode(node);
}

TEST(Wart, CountsAndPoints) {
    Detached detached;
    Node* node = makeBlock("gain");
    // Setting counts directly passes over the kind limits: gain refuses a second input from
    // addInputConnector, yet gets four here. The next call shrinks both sides, the outputs down to
    // none.
    setConnectorCounts(node, 4, 2);
    EXPECT_EQ(node->inputs.curSize, 4u);
    EXPECT_EQ(node->outputs.curSize, 2u);
    setConnectorCounts(node, 1, 0);
    EXPECT_EQ(node->inputs.curSize, 1u);
    EXPECT_EQ(node->outputs.curSize, 0u);
    freeNode(node);

    Node* sum = makeBlock("summingJunction");
    sum->rect = {0, 0, 40, 40};
    // In a rectangle 40 wide, 5 lies in the left half, where the inputs are, and 35 in the right
    // half, where the outputs are. The sum takes another input but refuses an output.
    addConnectorAtPoint(sum, 5);
    EXPECT_EQ(sum->inputs.curSize, 3u);
    removeConnectorAtPoint(sum, 5);
    EXPECT_EQ(sum->inputs.curSize, 2u);
    clearMessageBoxLog();
    addConnectorAtPoint(sum, 35);
    EXPECT_EQ(lastBoxText(), "Cannot add output connector to summingJunction");
    // Flipping swaps the halves, so the same 35 now adds an input.
    sum->flipped = 1;
    addConnectorAtPoint(sum, 35);
    EXPECT_EQ(sum->inputs.curSize, 3u);
    freeNode(sum);
}

TEST(Wart, RowChangeResetsLetters) {
    Detached detached;
    Node* node = makeBlock(">");
    // The block keeps its connectors while its row changes, so letters must be worked out anew:
    // 'l' goes away under "and" and returns under "<".
    changeNodeGenInfo(node, getNodeGenInfoFromName("and"));
    EXPECT_EQ(node->nodeType, BK_BOOLEAN);
    EXPECT_EQ(input(node, 0)->labelLetter, 0);
    changeNodeGenInfo(node, getNodeGenInfoFromName("<"));
    EXPECT_EQ(input(node, 0)->labelLetter, 'l');
    EXPECT_EQ(input(node, 1)->labelLetter, 'r');
    freeNode(node);
}

namespace {

// A user library's event function that allows at most three inputs, calls
// input 2 a matrix, and records the block events it hears.
std::vector<std::pair<int, int>> userEvents;

// The argument acts as the current connector count: additions pass at 1 and 2 and fail at 3,
// removals pass at 3 and 2 and fail at 1. For the matrix question it is the port. The pointer is
// read as a plain number, where 1 means an input is being added and anything else is refused.
intptr_t userEvent(HWND, int code, int argument, void* pointer) {
    userEvents.push_back({code, argument});
    switch (code) {
    case EVT_ADD_CONNECTOR:
        return reinterpret_cast<intptr_t>(pointer) == 1 ? argument < 3 : 0;
    case EVT_REMOVE_CONNECTOR:
        return argument > 1;
    case EVT_IS_MATRIX_CONNECTOR:
        return argument == 2;
    default:
        return 0;
    }
}

} // namespace

TEST(Wart, UserBlocksAskTheirLibrary) {
    Detached detached;
    Node* node = makeBlock("userFunction");
    // This must be set before the first connector call, because the answers that the test expects
    // come from this function.
    static_cast<UserBlockAux*>(node->aux)->eventFunction = reinterpret_cast<void*>(&userEvent);
    clearMessageBoxLog();
    EXPECT_EQ(addInputConnector(node), 1);
    EXPECT_EQ(input(node, 1)->dataType, T_MAT_DOUBLE);
    EXPECT_TRUE(input(node, 1)->isVector);
    EXPECT_EQ(addInputConnector(node), 1);
    EXPECT_EQ(addInputConnector(node), 0);
    EXPECT_EQ(lastBoxText(), "Cannot add input connector to userFunction");
    EXPECT_EQ(addOutputConnector(node), 0);
    EXPECT_EQ(removeInputConnector(node), 1);
    EXPECT_EQ(removeInputConnector(node), 1);
    EXPECT_EQ(removeInputConnector(node), 0);
    EXPECT_EQ(removeOutputConnector(node), 0);
    // Earlier questions were recorded too, so the list is emptied to leave only what freeNode
    // causes: the delete event twice, with argument 2 and then 0.
    userEvents.clear();
    freeNode(node);
    ASSERT_EQ(userEvents.size(), 2u);
    EXPECT_EQ(userEvents[0], std::make_pair(int(EVT_BLOCK_DELETE), 2));
    EXPECT_EQ(userEvents[1], std::make_pair(int(EVT_BLOCK_DELETE), 0));
}
