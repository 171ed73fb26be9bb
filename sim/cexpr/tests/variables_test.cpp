// Names bound to diagram variables: a field reads the variable's value at
// the moment it is evaluated, cannot write it, and reads a deleted variable
// as an undefined name instead of through its freed storage.
#include "sim/cexpr/cexpr.h"
#include "sim/cexpr/tests/error_text.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/global_table.h"
#include "sim/model/names.h"
#include "sim/model/node.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the editor's Delete does to a block.
void deleteBlock(Node* node) {
    RmGlbNd(node);
    freeNode(node);
}

// A const block wired into a variable block of the given name.
struct Variable {
    Node* source;
    Node* variable;
    explicit Variable(const char* name) {
        source = makeNode(getNodeGenInfoFromName("const"), 0, 0, -1, -1);
        variable = makeNode(getNodeGenInfoFromName("variable"), 100, 0, -1, -1);
        setNodeName(variable, name);
        nodeConnect(source, 1, 0, variable, 1, 1);
        rebindVariable(variable);
    }
    Signal& value() { return source->value; }
};

TEST(Variables, ANameReadsTheVariableAtEachEvaluation) {
    Variable speed("speed");
    speed.value().type = T_DOUBLE;
    speed.value().v.dbl = 2.5;
    EXPECT_EQ(2.5, C_expression("speed"));
    EXPECT_EQ("", errorText());
    EXPECT_EQ(5.0, C_expression("2 * speed"));
    speed.value().v.dbl = -4.0;
    EXPECT_EQ(-4.0, C_expression("speed"));
    speed.value().type = T_INT;
    speed.value().v.raw = 0;
    speed.value().v.i32 = -3;
    EXPECT_EQ(-3.0, C_expression("speed"));
    deleteBlock(speed.variable);
    deleteBlock(speed.source);
}

TEST(Variables, AVariableIsReadOnly) {
    Variable level("level");
    level.value().type = T_DOUBLE;
    level.value().v.dbl = 1.0;
    EXPECT_EQ(7.0, C_expression("level = 7"));
    EXPECT_EQ(1.0, level.value().v.dbl);
    EXPECT_EQ(1.0, C_expression("level++"));
    EXPECT_EQ(1.0, C_expression("level"));
    deleteBlock(level.variable);
    deleteBlock(level.source);
}

TEST(Variables, ADeletedVariableReadsAsUndefined) {
    EXPECT_EQ(0.0, C_expression("flow"));
    EXPECT_EQ("Undefined symbol flow", errorText());
    Variable* flow = new Variable("flow");
    flow->value().type = T_DOUBLE;
    flow->value().v.dbl = 9.0;
    EXPECT_EQ(9.0, C_expression("flow"));
    deleteBlock(flow->variable);
    deleteBlock(flow->source);
    delete flow;
    EXPECT_EQ(0.0, C_expression("flow"));
    EXPECT_EQ("Undefined symbol flow", errorText());
    Variable again("flow");
    again.value().type = T_DOUBLE;
    again.value().v.dbl = 3.0;
    EXPECT_EQ(3.0, C_expression("flow"));
    deleteBlock(again.variable);
    deleteBlock(again.source);
}

} // namespace
