// The block-type table: row layout and command ids, lookups by name with
// aliases and case, user rows, the data-type, shape and DDE command tables.
#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/wart.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// Holds diagramTypeVersion at a chosen value for one scope. The member initializer reads the old
// value before the constructor body overwrites it, so the destructor can put it back even when an
// ASSERT leaves the test early.
struct VersionScope {
    float saved = diagramTypeVersion;
    explicit VersionScope(float version) { diagramTypeVersion = version; }
    ~VersionScope() { diagramTypeVersion = saved; }
};

// Installs count user rows under the short name "mylib" and removes them at the end of the scope.
// The destructor walks userNodeGenInfoCount, not a copy of count, so a test that changed that
// global would leave rows behind or clear others.
struct UserRows {
    explicit UserRows(int count) {
        setUserDllShortName(0, "mylib");
        for (int k = 0; k < count; ++k) {
            // Row 0 is "Filter" and later rows are "second". The capital F lets a lookup of
            // "MYLIB.filter" show that case is ignored.
            userNodeGenInfo[k] = {k ? "second" : "Filter", 1, 1, 0, nullptr, nullptr, nullptr,
                                  BK_USER_DLL_ROW,         0, 0};
        }
        userNodeGenInfoCount = count;
    }
    ~UserRows() {
        for (int k = 0; k < userNodeGenInfoCount; ++k)
            userNodeGenInfo[k] = {};
        userNodeGenInfoCount = 0;
        setUserDllShortName(0, nullptr);
    }
};

} // namespace

TEST(BlockTypes, RowsAndCommandIds) {
    struct Case {
        int commandId;
        const char* name;
        int in, out, kind;
        unsigned help;
    };
    const Case cases[] = {
        {702, "animate", 5, 0, 48, 54},    {709, "index", 2, 1, 59, 62},
        {722, "gain", 1, 1, 62, 73},       {735, "not", 1, 1, 19, 83},
        {740, "integrator", 1, 1, 9, 86},  {765, "globalConstraint", 1, 0, 15, 253},
        {772, "PRBS", 0, 1, 31, 127},      {785, "plot", 4, 0, 1, 139},
        {788, "stripChart", 4, 0, 2, 140}, {791, "button", 0, 1, 57, 142},
        {804, "unitDelay", 2, 1, 23, 160}, {826, "DDE", 1, 1, 77, 177},
        {830, "neuralNet", 0, 0, 73, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeGenInfo* row = getNodeGenInfo(c.commandId);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, c.name);
        EXPECT_EQ(row->inputs, c.in);
        EXPECT_EQ(row->outputs, c.out);
        EXPECT_EQ(row->nodeType, c.kind);
        EXPECT_EQ(row->helpId, c.help);
        // The way back from name to id also has to pick the right row where a name occurs twice:
        // "DDE" stands at 823 and at 826, and 826 is expected here.
        EXPECT_EQ(getTypeCommandId(c.name), c.commandId);
    }
    EXPECT_EQ(getNodeGenInfo(700)->name, nullptr);
    EXPECT_EQ(getNodeGenInfo(700)->nodeType, BK_COMPOUND);
    EXPECT_STREQ(getNodeGenInfo(701)->name, "Animation");
    EXPECT_EQ(getNodeGenInfo(805)->nodeType, MARKER_BACK);
    // 831 is the last id below the user rows, which start at 832. It gives an end marker without a
    // name, not a null row.
    EXPECT_EQ(getNodeGenInfo(831)->name, nullptr);
    EXPECT_EQ(getNodeGenInfo(831)->nodeType, MARKER_END);
    EXPECT_EQ(nodeGenInfoTable[132].nodeType, MARKER_END);
    // A miss is -1. "Gain" misses because this lookup minds case, although "gain" is 722.
    EXPECT_EQ(getTypeCommandId("Boolean"), -1);
    EXPECT_EQ(getTypeCommandId("Gain"), -1);
}

TEST(BlockTypes, ParametersAndHelpTexts) {
    NodeGenInfo* sinusoid = getNodeGenInfoFromName("sinusoid");
    ASSERT_EQ(sinusoid->paramCount, 3);
    EXPECT_STREQ(sinusoid->params[1].label, "Frequency ");
    NodeGenInfo* gaussian = getNodeGenInfoFromName("gaussian");
    ASSERT_EQ(gaussian->paramCount, 3);
    // paramCount includes parameters without a label: the third one of gaussian has none but still
    // carries a default. A loop that stopped at the first null label would miss it.
    EXPECT_EQ(gaussian->params[2].label, nullptr);
    EXPECT_EQ(gaussian->params[2].defaultValue, -1e38);
    NodeGenInfo* button = getNodeGenInfoFromName("button");
    EXPECT_EQ(button->paramCount, 1);
    // A row can count a parameter and still have no params array, so paramCount above zero does
    // not allow params to be read without a null check.
    EXPECT_EQ(button->params, nullptr);
    NodeGenInfo* unknown = getNodeGenInfoFromName("parameterUnknown");
    EXPECT_EQ(unknown->params[1].defaultValue, 1e30);
    EXPECT_EQ(unknown->params[2].defaultValue, -1e30);
    // The help texts are compared character by character, so a change of wording in the table has
    // to be repeated here.
    EXPECT_STREQ(helpText(74),
                 "(1 input) Raises to the power of constant exponent, (2 inputs) raise input 1 to "
                 "exponent on input 2");
    EXPECT_STREQ(helpText(88),
                 "Numerically integrates the input and resets the internal state to input 3 when "
                 "input 2 >- 1");
    EXPECT_STREQ(helpText(162), "Produces the arc sine fo the input");
    EXPECT_STREQ(helpText(252),
                 "Compound block, contains other blocks. Click right mouse to enter block, click "
                 "right mouse on screen background to exit block.");
    EXPECT_EQ(helpText(0), nullptr);
    // Help id 0 means no text, so such rows are skipped. Any other id used by a built-in row must
    // lead to a text.
    for (int i = 0; i < BUILTIN_ROW_COUNT; ++i) {
        const NodeGenInfo& row = nodeGenInfoTable[i];
        if (row.helpId) {
            EXPECT_NE(helpText(row.helpId), nullptr) << row.name;
        }
    }
}

TEST(BlockTypes, LookupsByName) {
    // "compound" is matched in any case and gives the separate compoundNodeGenInfo row. Other
    // names keep their case, as "GAIN" shows below.
    for (const char* name : {"compound", "COMPOUND", "Compound"})
        EXPECT_EQ(getNodeGenInfoFromName(name), &compoundNodeGenInfo) << name;
    for (const char* name : {"Boolean", "Animation", "Real Time", "Transcendental"})
        EXPECT_EQ(getNodeGenInfoFromName(name), nullptr) << name;
    EXPECT_EQ(getNodeGenInfoFromName("DDE"), getNodeGenInfo(826));
    EXPECT_EQ(getNodeGenInfoFromName("GAIN"), nullptr);
    // The second argument 1 makes the lookup ignore case.
    EXPECT_EQ(getNodeGenInfoFromNameIns("GAIN", 1), getNodeGenInfo(722));
    EXPECT_EQ(getNodeGenInfoFromName("nothing"), nullptr);
    int id = 0;
    EXPECT_EQ(findNodeGenInfo("-X", nodeGenInfoTable, &id, false, true), getNodeGenInfo(718));
    EXPECT_EQ(id, 718);
    // With the last argument false the search gives the DDE row at 823, while the lookup by name
    // above gives 826.
    EXPECT_EQ(findNodeGenInfo("DDE", nodeGenInfoTable, &id, false, false), getNodeGenInfo(823));
    EXPECT_EQ(findNodeGenInfo("zzz", nodeGenInfoTable, &id, true, true), nullptr);
    // A failed search writes -1 over the id, so the 823 of the search before does not linger.
    EXPECT_EQ(id, -1);
}

// An alias holds up to and including its own version: "wireLabel" still maps at 2.0 but not at
// 3.0, while "crossProduct" maps at 3.0 too. A name without a valid alias comes back unchanged,
// and aliases mind case.
TEST(BlockTypes, AliasesApplyUpToTheirVersion) {
    {
        VersionScope version(1.0f);
        EXPECT_STREQ(mapTypeAlias("wireLabel"), "label");
        EXPECT_EQ(getNodeGenInfoFromName("wireLabel"), getNodeGenInfoFromName("label"));
        EXPECT_STREQ(mapTypeAlias("crossProduct"), "multiply");
    }
    {
        VersionScope version(3.0f);
        EXPECT_STREQ(mapTypeAlias("wireLabel"), "wireLabel");
        EXPECT_EQ(getNodeGenInfoFromName("wireLabel"), nullptr);
        EXPECT_STREQ(mapTypeAlias("crossProduct"), "multiply");
    }
    VersionScope version(2.0f);
    EXPECT_STREQ(mapTypeAlias("wireLabel"), "label");
    EXPECT_STREQ(mapTypeAlias("WireLabel"), "WireLabel");
}

TEST(BlockTypes, UserRowsAreNumberedFrom832AndBoundByTheirCount) {
    clearMessageBoxLog();
    {
        UserRows rows(0);
        EXPECT_FALSE(isUserBlockCommand(832));
        // The answer is queued before the call because the bad index raises a message box during
        // it.
        queueMessageBoxAnswers({IDIGNORE});
        EXPECT_EQ(getNodeGenInfo(832), nullptr);
        ASSERT_EQ(messageBoxLog().size(), 1u);
        // The number in the message is the id less 832, the first user id: 832 gives 0 here, and
        // 834 gives 2 below.
        EXPECT_EQ(messageBoxLog()[0].text, "Bad index to getNodeGenInfo(0)");
    }
    clearMessageBoxLog();
    UserRows rows(2);
    EXPECT_EQ(getNodeGenInfo(832), &userNodeGenInfo[0]);
    EXPECT_EQ(getNodeGenInfo(833), &userNodeGenInfo[1]);
    EXPECT_TRUE(isUserBlockCommand(832));
    EXPECT_TRUE(isUserBlockCommand(833));
    EXPECT_FALSE(isUserBlockCommand(834));
    EXPECT_FALSE(isUserBlockCommand(831));
    EXPECT_TRUE(messageBoxLog().empty());
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getNodeGenInfo(834), nullptr);
    EXPECT_EQ(messageBoxLog().back().text, "Bad index to getNodeGenInfo(2)");
    // An id far below the table does not wrap round into a row.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getNodeGenInfo(INT_MIN), nullptr);
    // INT_MIN - 832 is -2147484480, which does not fit in 32 bits. The index therefore has to be
    // computed in a wider type; a wrapped one would come out as a large positive number.
    EXPECT_EQ(messageBoxLog().back().text, "Bad index to getNodeGenInfo(-2147484480)");
    EXPECT_FALSE(isUserBlockCommand(INT_MIN));
    // The name is the library's short name, a dot and the row's name, both parts compared without
    // case. The short name alone matches nothing.
    EXPECT_EQ(findDllNodeGenInfo("MYLIB.filter"), &userNodeGenInfo[0]);
    EXPECT_EQ(findDllNodeGenInfo("mylib.second"), &userNodeGenInfo[1]);
    EXPECT_EQ(findDllNodeGenInfo("mylib"), nullptr);
    EXPECT_EQ(findDllNodeGenInfo("other.Filter"), nullptr);
}

TEST(BlockTypes, UserRowBlocks) {
    UserRows rows(1);
    // The fixture's rows have no parameters, so the count is raised before the node is made. Three
    // doubles of 8 bytes give the 24 paramBytes checked below.
    userNodeGenInfo[0].paramCount = 3;
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    Node* node = makeNode(getNodeGenInfo(832), 0, 0, -1, -1);
    setDetachedNodeMode(saved);
    // The row's kind is BK_USER_DLL_ROW, but the node made from it becomes BK_USER_FUNCTION with
    // userDll set.
    EXPECT_EQ(node->nodeType, BK_USER_FUNCTION);
    EXPECT_TRUE(node->userDll);
    EXPECT_STREQ(node->name, "mylib.Filter");
    EXPECT_EQ(gsize(node->param) >= 3 * sizeof(double), true);
    EXPECT_EQ(static_cast<UserBlockAux*>(node->aux)->paramBytes, 24);
    EXPECT_STREQ(getNodeTypeNameStr(node), "mylib.Filter");
    freeNode(node);
}

// Cast and check nodes have id 0 and leave the node count alone. makeTypeCastNode needs no mode
// set by the caller and leaves it at DETACH_NONE.
TEST(BlockTypes, FixedTypeBlocks) {
    int before = getCurrentNodeCount();
    Node* cast = makeTypeCastNode(T_INT, T_DOUBLE, BK_CONVERT);
    EXPECT_EQ(cast->id, 0);
    EXPECT_EQ(getCurrentNodeCount(), before);
    EXPECT_EQ(cast->nodeType, BK_CONVERT);
    EXPECT_EQ(cast->signalType, T_DOUBLE);
    EXPECT_EQ(cast->value.type, T_DOUBLE);
    EXPECT_EQ(cast->inputs.curSize, 1u);
    freeNode(cast);
    Node* check = makeTypeCastNode(T_INT, T_SHORT, BK_OVERFLOW_CHECK);
    EXPECT_EQ(check->nodeType, BK_OVERFLOW_CHECK);
    EXPECT_EQ(check->signalType, T_SHORT);
    // An overflow check keeps its value in the source type, T_INT, and only its signal has the
    // target type T_SHORT. A convert node has the target type in both.
    EXPECT_EQ(check->value.type, T_INT);
    freeNode(check);
    EXPECT_EQ(getDetachedNodeMode(), DETACH_NONE);

    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    Node* plot = makePlotNode(5, 6);
    EXPECT_EQ(plot->nodeType, BK_PLOT);
    // makePlotNode gives no inputs, although the plot row lists four.
    EXPECT_EQ(plot->inputs.curSize, 0u);
    EXPECT_EQ(plot->rect.left, 5);
    freeNode(plot);
    Node* exporter = makeExportNode(7);
    EXPECT_EQ(exporter->nodeType, BK_EXPORT);
    EXPECT_EQ(exporter->inputs.curSize, 7u);
    freeNode(exporter);
    setDetachedNodeMode(saved);
}

TEST(BlockTypes, ChangingTheRowReloadsDefaults) {
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    Node* node = makeNode(getNodeGenInfoFromName("deadband"), 0, 0, -1, -1);
    // A value unlike any default of limit, so that the 100 expected below proves the parameters
    // were reloaded.
    node->param[1] = 9.0;
    changeNodeGenInfo(node, getNodeGenInfoFromName("limit"));
    EXPECT_EQ(node->nodeType, BK_LIMIT);
    EXPECT_EQ(node->param[0], -100.0);
    EXPECT_EQ(node->param[1], 100.0);
    EXPECT_EQ(node->param[2], -100.0);
    EXPECT_EQ(node->param[3], 100.0);
    freeNode(node);
    setDetachedNodeMode(saved);
}

TEST(BlockTypes, DataTypesAndShapes) {
    // The types are listed in an order of their own: position 0 holds code 6, so dataTypeIndex(6)
    // is 0. Position and code must not be mixed up.
    const int order[] = {6, 7, 8, 9, 3, 4, 5, 2, 1};
    ASSERT_EQ(dataTypeCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(dataTypeCodeAt(i), order[i]);
        EXPECT_EQ(dataTypeIndex(order[i]), i);
        EXPECT_EQ(dataTypeFromName(dataTypeName(order[i])), order[i]);
    }
    EXPECT_STREQ(dataTypeName(5), "unsigned long");
    EXPECT_STREQ(dataTypeName(10), "?");
    EXPECT_STREQ(dataTypeName(11), "?");
    EXPECT_EQ(dataTypeIndex(10), -1);
    EXPECT_EQ(dataTypeFromName("Double"), -1);
    EXPECT_EQ(shapeFromName("Scalar"), 0);
    EXPECT_EQ(shapeFromName("Matrix"), 2);
    EXPECT_EQ(shapeFromName("vector"), -1);
    EXPECT_STREQ(shapeName(1), "Vector");
    EXPECT_EQ(shapeName(3), nullptr);
}

TEST(BlockTypes, DdeExecuteCommands) {
    struct Case {
        const char* text;
        int id;
    };
    const Case cases[] = {
        {"File.Exit", 105},
        {"file.save", 102},
        {"FILE.PRINT", 104},
        {"simulate.go", 55},
        {"Simulate.Stop", 56},
        {"Simulate.Continue", 57},
        {"simulate.codegen", 213},
        {"Simulate.Step", 53},
        {"View.Status", 248},
        {"Simulate.Go ", 0},
        {"Go", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findDdeExecuteCommand(c.text), c.id) << c.text;
        // An id of 0 means no match, and ddeExecuteCommand then returns 0 instead of 1.
        EXPECT_EQ(ddeExecuteCommand(c.text), c.id ? 1 : 0) << c.text;
    }
}

TEST(BlockTypes, EmptyEvaluations) {
    EXPECT_EQ(getNodeGenInfoFromName("bezel")->func, &nullBlockFunc);
    EXPECT_EQ(getNodeGenInfoFromName("embed")->func, &nullBlockFunc);
    EXPECT_EQ(getNodeGenInfoFromName("plot3D")->func, &plot3DBlockFunc);
    // A null func differs from nullBlockFunc, which can be called, even with a null node, and
    // returns 0.
    EXPECT_EQ(getNodeGenInfoFromName("userFunction")->func, nullptr);
    EXPECT_EQ(nullBlockFunc(nullptr), 0);
}

TEST(BlockTypes, SystemVariables) {
    int before = getCurrentNodeCount();
    makeSystemVariableNodes();
    EXPECT_EQ(getCurrentNodeCount(), before);
    for (int i = 0; i < SYSTEM_VARIABLE_COUNT; ++i) {
        Node* system = systemVariableNodes[i];
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->nodeType, BK_CONST);
        EXPECT_EQ(system->id, 0);
        EXPECT_STREQ(system->name, systemVariableNames[i]);
    }
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    // Made with no inputs, so the single input counted after the binding is the one
    // bindToSystemVariable added.
    Node* variable = makeNode(getNodeGenInfoFromName("variable"), 0, 0, 0, 1);
    setDetachedNodeMode(saved);
    setNodeName(variable, "$timeStep");
    Node* system = getSystemVariableNode(variable);
    EXPECT_EQ(system, systemVariableNodes[3]);
    bindToSystemVariable(variable, system);
    ASSERT_EQ(variable->inputs.curSize, 1u);
    Wart* in = static_cast<Wart*>(variable->inputs.items[0]);
    Wart* out = static_cast<Wart*>(system->outputs.items[0]);
    // The binding does not set the input's own source. The link runs through the variable's shared
    // value, whose source is the system node's output, and that output lists the input in
    // fedInputs.
    EXPECT_EQ(in->source, nullptr);
    ASSERT_NE(variable->value.v.shared, nullptr);
    EXPECT_EQ(variable->value.v.shared->source, out);
    EXPECT_EQ(findListMember(&out->fedInputs, in), 0);
    setNodeName(variable, "$nothing");
    EXPECT_EQ(getSystemVariableNode(variable), nullptr);
    freeNode(variable);
    // The system node outlives the variable, so freeing the variable has to take its input out of
    // this list, or the list would keep a pointer to freed memory.
    EXPECT_EQ(out->fedInputs.curSize, 0u);
}
