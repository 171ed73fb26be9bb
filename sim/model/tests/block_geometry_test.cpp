// Block geometry without a window: the size of each kind from its face
// text, its connectors and the diagram font's cell (8 by 16 pixels, so a
// connector stub is 16 pixels), and the headless layout, which keeps what a
// block must keep.
#include "platform/msgbox.h"
#include "platform/window.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_geometry.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/host.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"

#include <gtest/gtest.h>

#include <functional>

using testdiagram::resetDiagramState;

using testdiagram::makeBlock;

namespace {

class Geometry : public ::testing::Test {
protected:
    void SetUp() override {
        resetDiagramState();
        simSettings.viewFlags = 0;
    }
    void TearDown() override {
        simSettings.viewFlags = 0;
        setModelHost(ModelHost{});
        clearDiagram();
    }
    static int width(const Node* node) { return node->rect.right - node->rect.left; }
    static int height(const Node* node) { return node->rect.bottom - node->rect.top; }
};

struct SizeCase {
    const char* type;
    int inputs, outputs; // -1: the row's
    std::function<void(Node*)> setUp;
    int width, height;
};

TEST_F(Geometry, EachKindHasItsSize) {
    const int bar = GetSystemMetrics(SM_CXHSCROLL);
    const SizeCase cases[] = {
        // Face text "1": 8 + 16 wide, a stub on each side.
        {"gain", -1, -1, nullptr, 56, 16},
        {"abs", -1, -1, nullptr, 72, 16},
        // Three inputs, a control input and two outputs: four connector rows.
        {"summingJunction", 3, 2, [](Node* n) { addControlConnector(n); }, 80, 64},
        // The slider's sample text "-8.8888e+008" and its scroll bar.
        {"display", -1, -1, nullptr, 128, 16},
        {"slider", -1, -1, nullptr, 128, std::max(bar, 20) + bar},
        {"plot", -1, -1, nullptr, 192, 144},
        // A label is as wide as its text.
        {"label", -1, -1, [](Node* n) { setNodeName(n, "hello"); }, 40, 16},
        {"label", -1, -1, [](Node* n) { setNodeName(n, "two\nlines"); }, 40, 32},
        // Ports labelled "S->V", "2" and "3" beside no text of its own.
        {"scalarToVec", -1, -1, nullptr, 76, 48},
        // A display whose digit count was set: digits + 3 characters and room for an exponent.
        {"display", -1, -1,
         [](Node* n) {
             auto* rec = static_cast<DisplayRecord*>(n->aux);
             rec->digits = 4;
             rec->digitsSet = 1;
         },
         16 + 7 * 8 + 7 * 8, 16},
    };
    for (const SizeCase& c : cases) {
        Node* node = makeBlock(c.type, c.inputs, c.outputs);
        if (c.setUp) c.setUp(node);
        layoutNode(node);
        EXPECT_EQ(width(node), c.width) << c.type;
        EXPECT_EQ(height(node), c.height) << c.type;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Geometry, DisplayModeDropsTheConnectorStubs) {
    Node* gain = makeBlock("gain");
    EXPECT_EQ(width(gain), 56);
    simSettings.viewFlags |= VIEW_DISPLAY_MODE;
    EXPECT_TRUE(sizeNode(gain));
    EXPECT_EQ(width(gain), 24);
}

// A plot keeps the size it was given; a gain follows its face text.
TEST_F(Geometry, ChartsKeepTheirOwnSize) {
    Node* plot = makeBlock("plot");
    sizeNodeRect(plot, 300, 200);
    EXPECT_FALSE(sizeNode(plot));
    EXPECT_EQ(width(plot), 300);
    EXPECT_EQ(height(plot), 200);
    Node* gain = makeBlock("gain");
    gain->param[1] = 12345;
    EXPECT_TRUE(sizeNode(gain));
    EXPECT_EQ(width(gain), 32 + 5 * 8 + 16);
}

// With connector labels shown a compound is as wide as its port labels and
// its name between them.
TEST_F(Geometry, ShownConnectorLabelsWidenACompound) {
    Node* compound = makeNode(&compoundNodeGenInfo, 0, 0, 1, 1);
    setNodeName(compound, "ab");
    setConnectorLabel(static_cast<Wart*>(compound->inputs.items[0]), "speed", 0, 0);
    layoutNode(compound);
    EXPECT_EQ(width(compound), 32 + 2 * 8 + 16);
    ModelHost host{};
    host.connectorLabelsShown = [] { return true; };
    setModelHost(host);
    layoutNode(compound);
    EXPECT_EQ(width(compound), 32 + 5 * 8 + 2 * 8 + 8 + 4);
}

} // namespace
