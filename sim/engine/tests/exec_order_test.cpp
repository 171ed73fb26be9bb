// The execution order: which lists a preparation builds from small diagrams
// made in code, the algebraic-loop and unconnected-input reports with their
// exact texts (once per block), integrator numbering, the ID order of
// constraint blocks, and that a very long chain sorts without recursion.
#include "platform/msgbox.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/userblock.h"

#include "run_test_diagram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace runtest;

namespace {

// Copies a list into a vector so that a test can compare contents and order in one expectation. An
// empty list gives an empty vector.
std::vector<Node*> members(const List& list) {
    std::vector<Node*> out;
    for (unsigned i = 0; i < list.curSize; i++)
        out.push_back(static_cast<Node*>(list.items[i]));
    return out;
}

// Gives the index in the list, or -1 for a block that is not in it. A comparison with EXPECT_LT
// therefore also passes when the left block is absent, so the tests check the list size or
// membership as well.
int position(const List& list, const Node* node) {
    return findListMember(&list, node);
}

// Evaluation functions the tests install in a row for their own checks.
int constCalls;
// Stands in for the const block's function. It outputs the working parameter, param[0], so the
// result shows which value was there when the sort called it.
int countingConst(Node* node) {
    constCalls++;
    node->value.v.dbl = node->param[0];
    return 0;
}

// Starts each test with no solver and no connection check, so a message box appears only for what
// the test sets up. TearDown drops the prepared run before the diagram, because the prepared lists
// hold pointers to the diagram's blocks.
struct ExecOrder : ::testing::Test {
    void SetUp() override {
        resetDiagramState();
        implicitSolver.state = 0;
        simSettings.checkConnections = 0;
        simSettings.cTypeConversions = 0;
    }
    void TearDown() override {
        clearPreparedRun();
        clearDiagram();
    }
};

} // namespace

TEST_F(ExecOrder, UnconnectedPlotGivesEmptyListsAndAFedPlotIsARoot) {
    Node* plot = makeBlock("plot");
    buildExecutionOrder(false);
    // A plot with nothing wired to it is left out even of the display list, so it pulls no blocks
    // into the order.
    EXPECT_TRUE(members(executionList).empty());
    EXPECT_TRUE(members(displayList).empty());

    Node* sine = makeBlock("sinusoid");
    wireBlocks(sine, 1, plot, 1);
    buildExecutionOrder(false);
    EXPECT_EQ(members(executionList), std::vector<Node*>{sine});
    EXPECT_EQ(members(displayList), std::vector<Node*>{plot});
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ExecOrder, SourcesComeBeforeTheirConsumers) {
    // step -> sum(1); sum -> gain1 -> integrator -> gain2 -> sum(2); integrator -> plot
    Node* plot = makeBlock("plot");
    // The blocks are made roughly from consumer to source, with the step last. An order that
    // merely followed creation would fail the checks below.
    Node* gain2 = makeBlock("gain");
    Node* integ = makeBlock("integrator");
    Node* gain1 = makeBlock("gain");
    Node* sum = makeBlock("summingJunction");
    Node* step = makeBlock("step");
    wireBlocks(step, 1, sum, 1);
    wireBlocks(sum, 1, gain1, 1);
    wireBlocks(gain1, 1, integ, 1);
    wireBlocks(integ, 1, gain2, 1);
    wireBlocks(gain2, 1, sum, 2);
    wireBlocks(integ, 1, plot, 1);
    buildExecutionOrder(false);

    EXPECT_EQ(members(integratorList), std::vector<Node*>{integ});
    EXPECT_EQ(members(displayList), std::vector<Node*>{plot});
    // The four are step, gain2, sum and gain1. Step and gain2 do not depend on each other, so the
    // test fixes no order between them.
    ASSERT_EQ(executionList.curSize, 4u);
    EXPECT_LT(position(executionList, step), position(executionList, sum));
    EXPECT_LT(position(executionList, gain2), position(executionList, sum));
    EXPECT_LT(position(executionList, sum), position(executionList, gain1));
    // The integrator stands in its own list. Its output is a state known before the pass, which is
    // why gain2 can run ahead of the sum although the sum feeds the integrator through gain1.
    EXPECT_EQ(position(executionList, integ), -1);
    EXPECT_TRUE(boxTexts().empty());
    // The sort must leave its marks cleared, or the next preparation would take these blocks for
    // ones already handled.
    EXPECT_FALSE(plot->visited || plot->sorted || sum->visited || sum->sorted);
}

// gain -> summingJunction -> gain -> (breaker) -> summingJunction(2), read by a plot.
struct LoopCase {
    const char* breaker; // block closing the loop, null for a plain loop
    int numerator;       // transfer functions: coefficient counts
    int denominator;
    bool algebraic;
};

TEST_F(ExecOrder, LoopsAreAlgebraicUnlessAStateBlockCutsThem) {
    // A transfer function cuts the loop when its numerator has fewer coefficients than its
    // denominator. With 1 and 2 the output depends on the state alone; with 2 and 2 part of the
    // input passes straight through, so the loop stays algebraic.
    const LoopCase cases[] = {
        {nullptr, 0, 0, true},
        {"integrator", 0, 0, false},
        {"unitDelay", 0, 0, false},
        {"timeDelay", 0, 0, false},
        {"stateSpace", 0, 0, false},
        {"transferFunction", 1, 2, false},
        {"transferFunction", 2, 2, true},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.breaker ? c.breaker : "plain");
        clearDiagram();
        clearMessageBoxLog();
        Node* plot = makeBlock("plot");
        Node* sum = makeBlock("summingJunction");
        Node* g1 = makeBlock("gain");
        Node* g2 = makeBlock("gain");
        wireBlocks(sum, 1, g1, 1);
        wireBlocks(g1, 1, g2, 1);
        wireBlocks(sum, 1, plot, 1);
        Node* last = g2;
        if (c.breaker) {
            Node* b = makeBlock(c.breaker);
            // The cast pointer is null for the other breakers, so the coefficient counts are
            // written only where the aux record is a linear system.
            if (auto* tf =
                    static_cast<LinearSystemAux*>(b->nodeType == BK_TRANSFER_FUNCTION ? b->aux : nullptr)) {
                tf->numerator.count = c.numerator;
                tf->denominator.count = c.denominator;
            }
            wireBlocks(g2, 1, b, 1);
            last = b;
        }
        // Input 2 of the sum closes the loop, either straight from the second gain or from the
        // breaker placed behind it.
        wireBlocks(last, 1, sum, 2);
        buildExecutionOrder(false);
        if (!c.algebraic) {
            EXPECT_TRUE(boxTexts().empty());
            continue;
        }
        ASSERT_EQ(messageBoxLog().size(), 1u);
        const MessageBoxEntry& box = messageBoxLog()[0];
        EXPECT_EQ(box.text, "Algebraic loop on summingJunction-" + std::to_string(sum->id) + " detected");
        EXPECT_EQ(box.type & MB_TYPEMASK, MB_OKCANCEL);
        EXPECT_TRUE(sum->errorMark);

        // Marked, the block is not reported again; with a solver no box is shown.
        buildExecutionOrder(false);
        EXPECT_EQ(messageBoxLog().size(), 1u);
        // The mark is removed by hand first. Otherwise the missing box could be due to the mark
        // and would prove nothing about the solver.
        sum->errorMark = 0;
        implicitSolver.state = 1;
        buildExecutionOrder(false);
        EXPECT_EQ(messageBoxLog().size(), 1u);
        EXPECT_FALSE(sum->errorMark);
        // The solver is switched off again for the next case, where a loop without a box would
        // otherwise look like one that is cut.
        implicitSolver.state = 0;
    }
}

// The working value is reloaded from the stored one first: a diagram file
// fills only the stored values, and the first run must see them.
TEST_F(ExecOrder, ConstIsEvaluatedOnceWhileSortingFromItsStoredValueAndNotListed) {
    // The row is shared by all const blocks, so its function is saved here and put back right
    // after the build, before any check.
    NodeGenInfo* row = getNodeGenInfoFromName("const");
    BlockFunc saved = row->func;
    row->func = countingConst;
    constCalls = 0;
    Node* plot = makeBlock("plot");
    Node* gain = makeBlock("gain");
    Node* k = makeBlock("const");
    // The two values differ on purpose: param[0] is the working one and param[1] the stored one.
    // An output of 4.5 shows that the stored value was copied over before the evaluation, and 1.0
    // would show that it was not.
    k->param[0] = 1.0;
    k->param[1] = 4.5;
    wireBlocks(k, 1, gain, 1);
    wireBlocks(gain, 1, plot, 1);
    buildExecutionOrder(false);
    row->func = saved;
    EXPECT_EQ(members(executionList), std::vector<Node*>{gain});
    EXPECT_EQ(constCalls, 1);
    EXPECT_EQ(k->value.v.dbl, 4.5);
}

TEST_F(ExecOrder, IntegratorsAreNumberedInListOrderInBothBanks) {
    Node* plot = makeBlock("plot", 3, 0);
    Node* a = makeBlock("integrator");
    Node* b = makeBlock("integrator");
    Node* c = makeBlock("integrator");
    wireBlocks(a, 1, plot, 1);
    wireBlocks(b, 1, plot, 2);
    wireBlocks(c, 1, plot, 3);
    // Both places are preset to 99, a number that none of three integrators can get, so a bank
    // left unwritten is noticed. The banks lie 3 apart: the number goes to param[1] and to
    // param[4].
    for (Node* n : {a, b, c})
        n->param[1] = n->param[4] = 99;
    buildExecutionOrder(false);
    ASSERT_EQ(members(integratorList), (std::vector<Node*>{a, b, c}));
    for (int i = 0; i < 3; i++) {
        Node* n = members(integratorList)[i];
        EXPECT_EQ(n->param[1], double(i));
        EXPECT_EQ(n->param[3 + 1], double(i));
    }
}

TEST_F(ExecOrder, ConstraintsSortByIdAndAskForASolver) {
    Node* src = makeBlock("sinusoid");
    std::vector<Node*> constraints;
    // Made in the order 3, 1, 2, the blocks must be listed as the second, the third and then the
    // first, which neither creation order nor its reverse would give.
    for (double id : {3.0, 1.0, 2.0}) {
        Node* c = makeBlock("constraint");
        c->param[1] = id; // stored ID
        wireBlocks(src, 1, c, 1);
        constraints.push_back(c);
    }
    queueMessageBoxAnswers({IDYES});
    buildExecutionOrder(false);
    EXPECT_EQ(members(constraintList), (std::vector<Node*>{constraints[1], constraints[2], constraints[0]}));
    // Only the stored ID was set, so finding 3.0 in param[0] shows that the working value was
    // loaded from it.
    EXPECT_EQ(constraints[0]->param[0], 3.0);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Constraint block detected. Solve using Newton-Raphson?");
    EXPECT_EQ(messageBoxLog()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    // Answering yes selects solver state 2, and that choice outlasts the preparation. This is why
    // the second build has no question to ask.
    EXPECT_EQ(implicitSolver.state, 2);
    buildExecutionOrder(false);
    EXPECT_EQ(messageBoxLog().size(), 1u); // a solver is chosen now
}

TEST_F(ExecOrder, UnconnectedInputsAreReportedOncePerBlock) {
    Node* plot = makeBlock("plot");
    Node* gain = makeBlock("gain");
    wireBlocks(gain, 1, plot, 1);
    buildExecutionOrder(false);
    EXPECT_TRUE(boxTexts().empty()); // Check Connections off

    simSettings.checkConnections = 1;
    // The answer to ignore lets the preparation go on after the report.
    queueMessageBoxAnswers({IDIGNORE});
    buildExecutionOrder(false);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Input 1 unconnected on gain"});
    EXPECT_EQ(messageBoxLog()[0].type & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
    EXPECT_TRUE(gain->errorMark);
    EXPECT_FALSE(plot->errorMark); // its inputs 2-4 are open and never reported
    // The error mark set by the first report keeps the second build silent, although the input is
    // still open.
    buildExecutionOrder(false);
    EXPECT_EQ(messageBoxLog().size(), 1u);
}

TEST_F(ExecOrder, ABlockWithoutFunctionAbandonsThePreparation) {
    NodeGenInfo* row = getNodeGenInfoFromName("gain");
    BlockFunc saved = row->func;
    Node* plot = makeBlock("plot");
    Node* sine = makeBlock("sinusoid");
    Node* gain = makeBlock("gain");
    wireBlocks(sine, 1, gain, 1);
    wireBlocks(gain, 1, plot, 1);
    // The function is taken away only after the blocks are made, so the preparation is the first
    // to meet the gap.
    row->func = nullptr;
    // The value -1 stands for no exception, so a build that returns normally fails the check for
    // code 5.
    int code = -1;
    try {
        buildExecutionOrder(false);
    } catch (const PanicError& e) {
        code = e.code;
    }
    // Restored before the checks, since the row serves every gain that later tests make.
    row->func = saved;
    EXPECT_EQ(code, 5);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No function for gain"});
}

TEST_F(ExecOrder, ExecutionIndexGivesFirstAndLastPositions) {
    Node* a = makeBlock("gain");
    Node* b = makeBlock("gain");
    // The list is filled by hand, with blocks repeated, because this test needs positions and not
    // a real sort.
    executionList.curSize = 0;
    for (Node* n : {b, b, a, b, b, a, b, a})
        addListMember(&executionList, n);
    int second = -1;
    // Block a stands at 2, 5 and 7. The first position is returned and the last one, 7, is stored
    // through the pointer, so the middle one is not reported.
    EXPECT_EQ(getExecutionIndex(a, &second), 2);
    EXPECT_EQ(second, 7);
    second = -1;
    Node* c = makeBlock("gain");
    // For a block that is not in the list the result is -1, and second still reads -1 afterwards.
    EXPECT_EQ(getExecutionIndex(c, &second), -1);
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(hasPreparedRun());
}

TEST_F(ExecOrder, AChainOf200000BlocksSorts) {
    // A sort that called itself for each block upstream would nest about 200000 calls deep here
    // and could run out of stack.
    constexpr int count = 200000;
    Node* plot = makeBlock("plot");
    Node* prev = makeBlock("sinusoid");
    Node* first = prev;
    for (int i = 0; i < count; i++) {
        Node* g = makeBlock("gain");
        wireBlocks(prev, 1, g, 1);
        prev = g;
    }
    wireBlocks(prev, 1, plot, 1);
    buildExecutionOrder(false);
    // The list holds the 200000 gains and the sinusoid, 200001 entries, with the source at index 0
    // and the last gain at index 200000. The plot is in the display list instead.
    ASSERT_EQ(executionList.curSize, unsigned(count + 1));
    EXPECT_EQ(executionList.items[0], first);
    EXPECT_EQ(executionList.items[count], prev);
    EXPECT_EQ(members(displayList), std::vector<Node*>{plot});
}

TEST_F(ExecOrder, UnitDelayCutsALoopAndFollowsItsSampledInput) {
    // sine -> unitDelay(1); sum -> unitDelay(2) -> gain -> sum(2); sine -> sum(1); gain -> plot
    Node* plot = makeBlock("plot");
    Node* gain = makeBlock("gain");
    Node* delay = makeBlock("unitDelay");
    Node* sum = makeBlock("summingJunction");
    Node* sine = makeBlock("sinusoid");
    wireBlocks(sine, 1, delay, 1);
    wireBlocks(sum, 1, delay, 2);
    wireBlocks(delay, 1, gain, 1);
    wireBlocks(gain, 1, sum, 2);
    wireBlocks(sine, 1, sum, 1);
    wireBlocks(gain, 1, plot, 1);
    buildExecutionOrder(false);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(members(unitDelayList), std::vector<Node*>{delay});
    // The delay comes after the sine on its input 1 but before the sum on its input 2. Waiting for
    // input 2 as well would close the loop through the gain and the sum. The delay is in this list
    // as well as in its own.
    EXPECT_EQ(members(executionList), (std::vector<Node*>{sine, delay, gain, sum}));
}

namespace {

double seenInputs[USERBLOCK_MAX_INPUTS + 1];
int userCalls;

// Keeps the inputs it is given and fills each output it may write with its 1-based number, so a
// value found later in a slot tells which output it came from.
void recordingUserBlock(double*, double* inSig, double* outSig) {
    userCalls++;
    for (int i = 0; i < USERBLOCK_MAX_INPUTS; i++)
        seenInputs[i] = inSig[i];
    for (int k = 0; k < USERBLOCK_MAX_OUTPUTS; k++)
        outSig[k] = k + 1;
}

} // namespace

TEST_F(ExecOrder, UserBlocksGetAtMost64InputsAndGiveBackAtMost200Outputs) {
    // The 70 inputs and 250 outputs exceed both limits, so the call has to cut off each side.
    Node* user = makeBlock("userFunction", 70, 250);
    ASSERT_TRUE(user->sharedValue);
    auto* aux = static_cast<UserBlockAux*>(user->aux);
    aux->function = reinterpret_cast<void*>(recordingUserBlock);
    // These signals belong to the test and are put into the block's input list directly, without
    // 70 source blocks and wires. Signal i carries i + 1, so a shifted input shows up.
    std::vector<Signal> inputs(70);
    reserveList(&user->inputSignals, sizeof(void*), 70);
    user->inputSignals.curSize = 70;
    for (int i = 0; i < 70; i++) {
        inputs[i].type = T_DOUBLE;
        inputs[i].v.dbl = i + 1;
        user->inputSignals.items[i] = &inputs[i];
    }
    List list{};
    addListMember(&list, user);
    userCalls = 0;
    executeNodeList(&list);
    EXPECT_EQ(userCalls, 1);
    for (int i = 0; i < USERBLOCK_MAX_INPUTS; i++)
        EXPECT_EQ(seenInputs[i], i + 1);
    for (int k = 1; k <= 200; k++)
        EXPECT_EQ(sharedValueSlot(user, k)->v.dbl, k);
    // Slot 201 is the first one past the limit. It exists in the block but keeps 0.0, since
    // nothing was copied into it.
    EXPECT_EQ(sharedValueSlot(user, 201)->v.dbl, 0.0);
    EXPECT_EQ(getCurrentNode(), user);
    releaseList(&list);
    // The input list points into the local vector, which is gone by the time TearDown clears the
    // diagram. Emptying the list leaves the block no dangling pointers.
    user->inputSignals.curSize = 0;
    aux->function = nullptr;
}

TEST_F(ExecOrder, ALoopReadFromAFileIsReportedAtTheBlockWhereTheSortReentersIt) {
    std::string path = DRAVEL_FIXTURES "/order_loop.dxm";
    ASSERT_EQ(readDiagramFile(path.c_str(), READ_FULL, nullptr, nullptr), 1);
    ASSERT_EQ(getCurrentNodeCount(), 5);
    // Boxes shown while reading the file are dropped, so the check below sees only those of the
    // preparation.
    clearMessageBoxLog();
    queueMessageBoxAnswers({IDOK});
    buildExecutionOrder(false);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Algebraic loop on summingJunction-1 detected"});
    Node* sum = getNodeFromID(1);
    EXPECT_TRUE(sum->errorMark);
    // OK runs the diagram with the loop cut at the sum: the gains come first.
    EXPECT_EQ(members(executionList),
              (std::vector<Node*>{getNodeFromID(5), getNodeFromID(2), getNodeFromID(3), sum}));
}
