// A fixture for the tests of the block table, names, compounds, cloning and
// tracing: each test starts with an empty diagram under the top compound and
// an empty message-box log, and leaves an empty diagram behind.
#pragma once

#include "platform/msgbox.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/selection.h"
#include "sim/model/tracing.h"
#include "sim/model/wart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdiagram::makeBlock;
using testdiagram::makeBlockAt;
using testdiagram::resetDiagramState;
using testdiagram::wireBlocks;

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override { resetDiagramState(); }

    void TearDown() override {
        clearSelection();
        clearDiagram();
        clearMessageBoxLog();
    }

    static Node* named(const char* type, const char* name, int x = 0, int y = 0) {
        Node* node = makeBlockAt(type, x, y);
        setNodeName(node, name);
        return node;
    }

    // A compound with the given pass-throughs holding the given blocks.
    static Node* compoundOf(std::vector<Node*> members, int inputs = 0, int outputs = 0,
                            const char* name = "") {
        Node* compound = makeBlockAt("Compound", 0, 0, inputs, outputs);
        setNodeName(compound, name);
        for (Node* member : members) {
            setParent(member, compound);
            addListMemberAlloc(&compoundRecord(compound)->members, member);
        }
        return compound;
    }

    static Wart* in(Node* node, int port) { return getInputWart(node, port); }
    static Wart* out(Node* node, int port) { return getOutputWart(node, port); }

    static std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxEntry& entry : messageBoxLog())
            texts.push_back(entry.text);
        return texts;
    }
};
