// Shared set-up of the diagram file tests: each test starts from an empty
// diagram with default settings and an empty message-box log, reads text
// from a string or a fixture, and writes the diagram back as text (the disk
// form with its CRs removed, so fixtures compare line by line).
#pragma once

#include "platform/msgbox.h"
#include "sim/engine/settings_reset.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/streams.h"
#include "sim/model/wart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testdiagram::makeBlock;
using testdiagram::makeBlockAt;
using testdiagram::resetDiagramState;
using testdiagram::wireBlocks;

class DiagramTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDiagramState();
        gfree(simSettings.comment);
        simSettings.comment = nullptr;
        simSettings.title[0] = simSettings.author[0] = '\0';
        simSettings.viewFlags = 0;
        simSettings.checkpointState = simSettings.resumingCheckpoint = simSettings.autoRestart = 0;
        simSettings.randomSeed = 0.0;
        snapToGrid = false;
        runOptionGiven = false;
        resetCanvasScroll();
    }

    void TearDown() override {
        fileClose();
        clearDiagram();
        clearMessageBoxLog();
    }

    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str(), out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    }

    // Beside this header: the fixture directory of the model's tests.
    static std::string fixturePath(const std::string& name) {
        return DRAVEL_SOURCE_DIR "/sim/model/tests/fixtures/" + name;
    }
    static std::string fixture(const std::string& name) { return slurp(fixturePath(name)); }

    // Per process: ctest runs the tests of one binary side by side.
    static std::string tempPath(const std::string& name) {
        return ::testing::TempDir() + "dxm_test_" + std::to_string(getpid()) + "_" + name;
    }

    // Reads text as the current stream (a string stream, as the clipboard's is a memory stream).
    static int readText(const std::string& text, int mode = READ_FULL) {
        static std::string kept;
        kept = text;
        fileOpen(kept.c_str(), STREAM_STRING);
        int ok = readDiagramFile(nullptr, mode, nullptr, nullptr);
        fileClose();
        return ok;
    }

    static int readFile(const std::string& path, int mode = READ_FULL) {
        int ok = readDiagramFile(path.c_str(), mode, nullptr, nullptr);
        if (!ok) fileClose();
        return ok;
    }

    static std::string writeText() {
        std::string path = tempPath("written.dxm");
        fileCreate(path.c_str());
        writeDiagramFile(path.c_str());
        fileClose();
        return slurp(path);
    }

    static Node* block(int id) { return static_cast<Node*>(getListMember(&globalNodes, unsigned(id - 1))); }
    static int count() { return getCurrentNodeCount(); }

    static std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxEntry& e : messageBoxLog())
            texts.push_back(e.text);
        return texts;
    }
};
