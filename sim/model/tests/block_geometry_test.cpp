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
#include "sim/model/compound_view.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/host.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// The display blocks take their heights in line heights and 176 pixels of
// body between the stubs of their inputs; one input and one output is a
// line high; display mode drops the stubs.
TEST_F(Geometry, DisplayBlocksTakeLineHeightsAndAFixedBody) {
    const struct {
        const char* type;
        int width, height;
    } cases[] = {
        {"plot", 176 + 16, 9 * 16},
        {"meter", 176 + 16, 9 * 16},
        {"histogram", 176 + 16, 9 * 16},
        {"comment", 176, 40},
        {"gain", 56, 16},
    };
    for (const auto& c : cases) {
        Node* node = makeBlock(c.type);
        int width = 0, height = 0;
        computeNodeSize(node, &width, &height);
        EXPECT_EQ(width, c.width) << c.type;
        EXPECT_EQ(height, c.height) << c.type;
    }
    simSettings.viewFlags |= VIEW_DISPLAY_MODE;
    Node* plot = makeBlock("plot");
    int width = 0, height = 0;
    computeNodeSize(plot, &width, &height);
    EXPECT_EQ(width, 176);
}

struct CoefficientCase {
    int count;
    const char* numerator;
};

// A list of more than seven coefficients shows seven and " ..."; the gain
// shows in the short number format; without its record every text is "0".
TEST_F(Geometry, TransferFunctionTextsShowAtMostSevenCoefficients) {
    Node* tf = makeBlock("transferFunction");
    auto* rec = static_cast<LinearSystemAux*>(tf->aux);
    ASSERT_NE(rec, nullptr);
    rec->gain = 0.5;
    EXPECT_EQ(xferFuncText(tf, 2), ".5");
    const CoefficientCase cases[] = {
        {0, "1"}, {1, "1"}, {7, "1 2 3 4 5 6 7"}, {9, "1 2 3 4 5 6 7 ..."}, {10000, "1 2 3 4 5 6 7 ..."}};
    for (const CoefficientCase& c : cases) {
        std::vector<double> values(size_t(c.count));
        for (int i = 0; i < c.count; i++)
            values[size_t(i)] = i + 1;
        double* kept = rec->numerator.coefficients;
        int keptCount = rec->numerator.count;
        rec->numerator.coefficients = c.count ? values.data() : nullptr;
        rec->numerator.count = c.count;
        EXPECT_EQ(xferFuncText(tf, 0), c.numerator) << c.count;
        int width = 0, height = 0;
        computeNodeSize(tf, &width, &height);
        EXPECT_LT(width, 1000) << c.count;
        rec->numerator.coefficients = kept;
        rec->numerator.count = keptCount;
    }
    Node* gain = makeBlock("gain");
    EXPECT_EQ(xferFuncText(gain, 0), "0");
    EXPECT_EQ(xferFuncText(nullptr, 2), "0");
}

// Snapping rounds a position down to the grid cell, also left of and above
// the origin.
TEST_F(Geometry, GridSnappingRoundsTowardMinusInfinity) {
    Node* gain = makeBlock("gain");
    snapToGrid = true;
    const struct {
        int x, y, left, top;
    } cases[] = {{-5, -3, -8, -8}, {-8, -8, -8, -8}, {-9, -1, -16, -8}, {5, 3, 0, 0}, {17, 9, 16, 8}};
    for (const auto& c : cases) {
        moveNode(gain, c.x, c.y);
        EXPECT_EQ(gain->rect.left, c.left) << c.x;
        EXPECT_EQ(gain->rect.top, c.top) << c.y;
        EXPECT_EQ(width(gain), 56);
    }
    snapToGrid = false;
}

// Flipping moves the left and right connectors across and back; the top
// and bottom ones stay.
TEST_F(Geometry, FlippingTwiceRestoresTheSides) {
    Node* node = makeBlock("summingJunction", 3, 1);
    addControlConnector(node);
    node->control->side = WS_N;
    auto sides = [&] {
        std::vector<int> s;
        for (unsigned i = 0; i < node->inputs.curSize; i++)
            s.push_back(static_cast<Wart*>(node->inputs.items[i])->side);
        s.push_back(static_cast<Wart*>(node->outputs.items[0])->side);
        s.push_back(node->control->side);
        return s;
    };
    const std::vector<int> before = sides();
    EXPECT_EQ(before, (std::vector<int>{WS_W, WS_W, WS_W, WS_E, WS_N}));
    flipNode(node);
    EXPECT_TRUE(node->flipped);
    EXPECT_EQ(sides(), (std::vector<int>{WS_E, WS_E, WS_E, WS_W, WS_N}));
    flipNode(node);
    EXPECT_FALSE(node->flipped);
    EXPECT_EQ(sides(), before);
}

// A block read left of or above the canvas, or past its far end, is put
// back on it and the status bar says so for the long time.
TEST_F(Geometry, LostBlocksAreRepositioned) {
    static std::vector<std::pair<std::string, bool>> shown;
    shown.clear();
    ModelHost host{};
    host.showStatusMessage = [](const char* text, bool longDisplay) {
        shown.emplace_back(text, longDisplay);
    };
    setModelHost(host);
    const struct {
        const char* line;
        int left, top;
        size_t messages;
    } cases[] = {
        {"N.1=\"gain\"(1)@-50x40\n", 0, 40, 1},
        {"N.1=\"gain\"(1)@100x-50\n", 100, 0, 1},
        {"N.1=\"gain\"(1)@100x40\n", 100, 40, 0},
        {"N.1=\"gain\"(1)@5000x40\n", 3 * 1024 - 56, 40, 1},
        {"N.1=\"gain\"(1)@10x9000\n", 10, 6 * 768 - 16, 1},
    };
    for (const auto& c : cases) {
        clearDiagram();
        shown.clear();
        ASSERT_EQ(readDiagramText(nullptr, c.line, READ_FULL, nullptr, nullptr), 1) << c.line;
        Node* node = static_cast<Node*>(getListMember(&globalNodes, 0));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->rect.left, c.left) << c.line;
        EXPECT_EQ(node->rect.top, c.top) << c.line;
        ASSERT_EQ(shown.size(), c.messages) << c.line;
        if (c.messages) {
            EXPECT_EQ(shown[0].first, "Lost block repositioned to fit diagram");
            EXPECT_TRUE(shown[0].second);
        }
    }
    // The stored scroll position moves the blocks by as much; a file
    // without one is read unscrolled, whatever was shown before it.
    clearDiagram();
    ASSERT_EQ(readDiagramText(nullptr, "PD=1024x768\nPs=500,0,30,500,0,20\nN.1=\"gain\"(1)@100x40\n",
                              READ_FULL, nullptr, nullptr),
              1);
    Node* node = static_cast<Node*>(getListMember(&globalNodes, 0));
    EXPECT_EQ(node->rect.left, 130);
    EXPECT_EQ(node->rect.top, 60);
    const int16_t scrolled[6] = {0, 500, 0, 40, 500, 0};
    setCanvasScroll(scrolled);
    clearDiagram();
    ASSERT_EQ(readDiagramText(nullptr, "N.1=\"gain\"(1)@100x40\n", READ_FULL, nullptr, nullptr), 1);
    node = static_cast<Node*>(getListMember(&globalNodes, 0));
    EXPECT_EQ(node->rect.top, 40);
}

} // namespace

namespace {

// A bezel the user resizes stores its frame's size in the cell stored with
// it (here 16 by 4 against the current 8 by 8), so that laying it out gives
// the frame back.
TEST_F(Geometry, AResizedBezelStoresItsSizeInItsOwnCell) {
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    Node* bezel = makeBlock("bezel");
    auto* rec = static_cast<BezelRecord*>(bezel->aux);
    ASSERT_NE(rec, nullptr);
    rec->cellWidth = 16;
    rec->cellHeight = 4;
    storeBezelSize(bezel, 100 + 2 * fx, 50 + 2 * fy);
    EXPECT_EQ(rec->width2, 200);
    EXPECT_EQ(rec->height2, 25);
    EXPECT_TRUE(sizeNode(bezel));
    EXPECT_EQ(width(bezel), 100 + 2 * fx);
    EXPECT_EQ(height(bezel), 50 + 2 * fy);
    storeBezelSize(bezel, 7 + 2 * fx, 2 * fy); // 7 x 16 / 8 rounds; no height left
    EXPECT_EQ(rec->width2, 14);
    EXPECT_EQ(rec->height2, 0);
    storeBezelSize(bezel, 0, 0); // smaller than the frame itself
    EXPECT_EQ(rec->width2, 0);
    EXPECT_EQ(rec->height2, 0);
    // In display mode there is no frame to take off; a cell never stored is the current one.
    simSettings.viewFlags |= VIEW_DISPLAY_MODE;
    rec->cellWidth = rec->cellHeight = 0;
    storeBezelSize(bezel, 30, 20);
    EXPECT_EQ(rec->width2, 30);
    EXPECT_EQ(rec->height2, 20);
    // Other kinds are left alone.
    Node* gain = makeBlock("gain");
    storeBezelSize(gain, 30, 20);
    storeBezelSize(nullptr, 30, 20);
}

} // namespace
