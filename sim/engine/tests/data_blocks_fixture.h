// Shared set-up of the data-block tests: detached import, export and map
// blocks with their file names in a fresh temporary directory, input
// signals bound by hand, outputs read back from their value slots, and the
// message-box log emptied before each test.
#pragma once

#include "platform/msgbox.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/data_blocks.h"
#include "sim/engine/run_state.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/global_table.h"
#include "sim/model/lists.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class DataBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode = setDetachedNodeMode(DETACH_INTERNAL);
        char pattern[] = "/tmp/dravel-data-XXXXXX";
        dir = mkdtemp(pattern);
        clearMessageBoxLog();
        simSettings.rangeStart = 0.0;
        simSettings.rangeEnd = 10.0;
        simSettings.stepSize = simSettings.displayStep = 0.01;
        simSettings.currentTime = 0.0;
        simSettings.resumingCheckpoint = 0;
        runState = RunState{}; // a run before this test leaves its last pass flagged
    }

    void TearDown() override {
        for (Node* node : made)
            freeNode(node);
        setDetachedNodeMode(savedMode);
        clearMessageBoxLog();
        std::system(("rm -rf " + dir).c_str());
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    void writeFile(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static std::string fixturePath(const std::string& name) {
        return std::string(DRAVEL_FIXTURES) + "/" + name;
    }

    // A block of the type with its file name; -1 counts take the row's.
    Node* block(const char* type, const std::string& file, int in = -1, int out = -1) {
        Node* node = makeNode(getNodeGenInfoFromName(type), 0, 0, in, out);
        setNodeName(node, file.c_str());
        made.push_back(node);
        return node;
    }

    static DataFileRecord& record(Node* node) { return *dataFileRecord(node); }

    // Binds input n (1-based) to a double signal of the test's.
    Signal* feed(Node* node, int n, double value) {
        while (node->inputSignals.curSize < unsigned(n))
            addListMember(&node->inputSignals, nullptr);
        Signal& s = signals.emplace_back();
        s.type = T_DOUBLE;
        s.v.dbl = value;
        node->inputSignals.items[n - 1] = &s;
        return &s;
    }

    static double output(Node* node, int port) { return blockOutput(node, port)->v.dbl; }

    static std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxEntry& e : messageBoxLog())
            texts.push_back(e.text);
        return texts;
    }

    std::string dir;
    std::vector<Node*> made;
    std::deque<Signal> signals; // stable addresses
    int savedMode = 0;
};
