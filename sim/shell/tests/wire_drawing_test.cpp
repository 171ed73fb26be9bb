// Wire routing and drawing: the points of routes by the routing rules, and
// a small diagram drawn on a headless canvas compared pixel for pixel with
// a stored picture; the XOR rubber band and the erase pen leave the canvas
// as it was; connectors sit on their block's sides by slot.
#include "platform/gdi.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "sim/engine/run_state.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/commands.h"
#include "sim/shell/connector_window.h"
#include "sim/shell/wire_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testdiagram::resetDiagramState;

namespace {

// One routing case: the arguments of wireRoute in its own order, then the points it must return.
// The points count as equal only in the same number and order, so a changed bend or a dropped
// duplicate shows up as a failure.
struct Route {
    const char* name;
    POINT start, end;
    int flags, flipped, offset;
    std::vector<POINT> points;
};

bool samePoints(const std::vector<POINT>& a, const POINT* b, int n) {
    if (int(a.size()) != n) return false;
    for (int i = 0; i < n; i++)
        if (a[size_t(i)].x != b[i].x || a[size_t(i)].y != b[i].y) return false;
    return true;
}

std::string text(const POINT* p, int n) {
    std::string s;
    for (int i = 0; i < n; i++)
        s += "(" + std::to_string(p[i].x) + "," + std::to_string(p[i].y) + ")";
    return s;
}

// The rows reach the different branches of wireRoute. In the forward row the run is 100 wide, so
// the bend stands at 100 + 50 + 3 = 153. In the held row the run is 4 wide, so the offset 9 is cut
// to 2 and the bend stands at 100 + 2 + 2 = 104.
TEST(WireRoute, PointsFollowTheRoutingRules) {
    const Route routes[] = {
        {"forward", {100, 50}, {200, 80}, 0, 0, 3, {{99, 50}, {153, 50}, {153, 80}, {200, 80}, {202, 80}}},
        {"backward",
         {200, 50},
         {100, 90},
         0,
         0,
         3,
         {{199, 50}, {203, 50}, {203, 70}, {97, 70}, {97, 90}, {102, 90}}},
        {"backward level", {200, 50}, {100, 50}, 0, 0, 3, {{199, 50}, {100, 50}, {102, 50}}},
        {"offset held to half the run",
         {100, 50},
         {104, 80},
         0,
         0,
         9,
         {{99, 50}, {104, 50}, {104, 80}, {104, 80}, {106, 80}}},
        {"straight", {10, 10}, {50, 70}, ROUTE_STRAIGHT, 0, 3, {{10, 10}, {50, 70}}},
        {"both ends vertical",
         {50, 20},
         {90, 80},
         ROUTE_START_VERTICAL | ROUTE_END_VERTICAL,
         0,
         0,
         {{50, 19}, {50, 50}, {90, 50}, {90, 80}, {90, 80}, {92, 80}}},
        {"one end flipped",
         {100, 50},
         {200, 80},
         ROUTE_END_FLIPPED,
         1,
         3,
         {{99, 50}, {203, 50}, {203, 80}, {198, 80}}},
    };
    for (const Route& r : routes) {
        POINT pts[WIRE_ROUTE_MAX_POINTS];
        int n = wireRoute(r.start, r.end, r.flags, r.flipped, r.offset, pts);
        EXPECT_TRUE(samePoints(r.points, pts, n)) << r.name << ": " << text(pts, n);
    }
}

LRESULT plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// A diagram on a headless canvas: block windows at their rectangles and the
// connectors' windows on them; wires go to a bitmap of the canvas's size.
class WireCanvas : public ::testing::Test {
protected:
    static constexpr int WIDTH = 260, HEIGHT = 200;

    void SetUp() override {
        resetDiagramState();
        resetConnectionTypes();
        // SetUp runs again for each test, but a window class stays registered for the whole
        // process, so the flag must outlive the fixture object.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = plainProc;
            wc.lpszClassName = "WireTestCanvas";
            RegisterClass(&wc);
            registered = true;
        }
        // The expected positions in the tests rest on these metrics, with connectors 16 wide and
        // 16 high. Other values would move the anchors and the stored picture.
        updateWartMetrics(8, 16);
        canvas = CreateWindow("WireTestCanvas", "", WS_VISIBLE, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                              nullptr, nullptr);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, WIDTH, HEIGHT);
        // The bitmap that was selected before is kept, because TearDown has to put it back before
        // it can delete this one.
        oldBitmap = SelectObject(dc, bitmap);
        // The bitmap must start white, the background colour given to the pens below. Otherwise a
        // wire drawn and erased would not end in an all-white canvas.
        clear();
        setWireCanvas(canvas, dc);
        // With a black wire on white, the XOR pen is 0 ^ 0xFFFFFF, which is white. Over a white
        // canvas it leaves black, so the rubber band shows up in the pixel checks.
        createWirePens(RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255), 3);
    }

    void TearDown() override {
        // Destroying the canvas takes the block windows and their connector windows with it, while
        // the connectors they point to still exist. The canvas and its DC are then dropped before
        // clearDiagram frees the blocks, so nothing is drawn during the clean-up.
        DestroyWindow(canvas);
        setWireCanvas(nullptr, nullptr);
        clearDiagram();
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        clearMessageBoxLog();
    }

    void clear() {
        RECT all{0, 0, WIDTH, HEIGHT};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    // The window gets the same position as the model's rectangle, so a point in canvas coordinates
    // is also a pixel of the bitmap. The connector windows are children of the block window and
    // need it to exist first.
    Node* place(const char* type, int x, int y, int width, int height) {
        Node* node = makeNode(getNodeGenInfoFromName(type), x, y, -1, -1);
        node->rect = {x, y, x + width, y + height};
        node->win = CreateWindow("WireTestCanvas", "", WS_CHILD | WS_VISIBLE, x, y, width, height, canvas,
                                 nullptr, nullptr, nullptr);
        for (List* warts : {&node->inputs, &node->outputs})
            for (unsigned i = 0; i < warts->curSize; i++)
                createWartWindowIn(static_cast<Wart*>(warts->items[i]), node->win);
        return node;
    }

    // Goes through outputs only, so a wire is drawn once, from its source. Ports count from 1
    // while the list counts from 0, hence the added 1.
    void drawAll(const std::vector<Node*>& nodes, int erase) {
        for (Node* n : nodes)
            for (unsigned i = 0; i < n->outputs.curSize; i++)
                drawWartWires(getOutputWart(n, int(i) + 1), nullptr, erase);
    }

    static bool allWhite(const PixelImage& image) {
        for (uint32_t p : image.pixels)
            if (p != 0xFFFFFF) return false;
        return true;
    }

    // A bundle feeding a split whose three outputs fan out downward to the
    // right, the middle one of a red connection type.
    std::vector<Node*> fanOut() {
        Node* bundle = place("scalarToVec", 10, 20, 32, 48);
        Node* split = place("vecToScalar", 90, 20, 48, 64);
        std::vector<Node*> nodes{bundle, split};
        EXPECT_EQ(connectWarts(getOutputWart(bundle, 1), getInputWart(split, 1)), 1);
        for (int i = 0; i < 3; i++) {
            Node* gain = place("gain", 210, 100 + 30 * i, 32, 16);
            EXPECT_EQ(connectWarts(getOutputWart(split, i + 1), getInputWart(gain, 1)), 1);
            nodes.push_back(gain);
        }
        // The type is set on the source connector, since drawWire takes the colour from that end.
        // The gain's input needs no change.
        getOutputWart(split, 2)->typeIndex = addConnectionType("bus", RGB(255, 0, 0), 0);
        return nodes;
    }

    HWND canvas = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
};

TEST_F(WireCanvas, ConnectorsSitOnTheirSidesBySlot) {
    // The block is 64 high. Its single input is centred at 32 - 8 = 24. Three outputs share slots
    // of 64 / 3 = 21, so port 2 has its top at 21 + 10 - 8 = 23.
    Node* split = place("vecToScalar", 90, 20, 48, 64);
    int x, y;
    ASSERT_TRUE(calcWartPosition(getInputWart(split, 1), &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 24);
    for (int port = 1; port <= 3; port++) {
        ASSERT_TRUE(calcWartPosition(getOutputWart(split, port), &x, &y));
        EXPECT_EQ(x, 32);
        EXPECT_EQ(y, (port - 1) * 21 + 10 - 8);
    }
    // The anchor lies one pixel outside the connector, at half its height. On the right that is 90
    // + 32 + 16 + 1 = 139; after the flip to the left side it is 90 - 1 = 89.
    POINT anchor;
    getWartAnchor(getOutputWart(split, 1), &anchor);
    EXPECT_EQ(anchor.x, 90 + 32 + 16 + 1);
    EXPECT_EQ(anchor.y, 20 + 2 + 8);
    flipWart(getOutputWart(split, 1), nullptr, 1);
    EXPECT_EQ(getOutputWart(split, 1)->side, WS_W);
    getWartAnchor(getOutputWart(split, 1), &anchor);
    EXPECT_EQ(anchor.x, 90 - 1);
}

TEST_F(WireCanvas, DrawnWiresMatchTheStoredPicture) {
    std::vector<Node*> nodes = fanOut();
    drawAll(nodes, 0);
    // Outputs are anchored at x 139 and the gains' inputs at 209, so the middle of the run is 139
    // + 35 = 174. Row 90 lies below the lowest output anchor, 72, and above the first gain, so it
    // crosses the vertical part of all three wires.
    PixelImage drawn = dcPixels(dc);
    // Parallel wires of one block stand three units apart: offsets 6, 3 and 0.
    for (int x : {174 + 6, 174 + 3, 174})
        EXPECT_NE(drawn.at(x, 90), 0xFFFFFFu) << x;
    std::string path = std::string(DRAVEL_FIXTURES) + "/wires_fan_out.png";
    // When the variable is set, the picture is written before it is read back, so such a run
    // compares the drawing with itself and proves nothing about earlier output.
    if (std::getenv("DRAVEL_WRITE_FIXTURES")) {
        ASSERT_TRUE(savePng(drawn, path));
    }
    PixelImage stored;
    ASSERT_TRUE(readPng(path, &stored)) << path;
    // The sizes must agree before the loop, which uses an index from the drawn picture on the
    // stored one.
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    int differing = 0;
    for (size_t i = 0; i < drawn.pixels.size(); i++)
        differing += drawn.pixels[i] != stored.pixels[i];
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(WireCanvas, EraseAndXorLeaveTheCanvasAsItWas) {
    std::vector<Node*> nodes = fanOut();
    drawAll(nodes, 0);
    EXPECT_FALSE(allWhite(dcPixels(dc)));
    // Erasing follows the same route with the background pen, so it clears the canvas only if
    // positions, sides and offsets are unchanged since the wires were drawn.
    drawAll(nodes, 1);
    EXPECT_TRUE(allWhite(dcPixels(dc)));

    Wart* from = getOutputWart(nodes[1], 1);
    POINT start;
    getWartAnchor(from, &start);
    // The canvas is white again here, so pixels that appear now come from the rubber band alone.
    // The move wipes the first line and draws a second; the end wipes that one too.
    beginWireDrag(from, start, POINT{200, 30});
    EXPECT_FALSE(allWhite(dcPixels(dc)));
    moveWireDrag(POINT{230, 170});
    endWireDrag();
    EXPECT_EQ(getDragWart(), nullptr);
    EXPECT_TRUE(allWhite(dcPixels(dc)));
}

// Points of a connector's window in the coordinates of another window.
LPARAM pointIn(HWND from, HWND to, int x, int y) {
    POINT p{x, y};
    // The point belongs to the window named by the second parameter, and the result is in the
    // coordinates of the first. A button-up goes to the window where the button went down, even
    // when the pointer is over another one.
    MapWindowPoints(to, from, &p, 1);
    return MAKELPARAM(p.x, p.y);
}

TEST_F(WireCanvas, AWireTakenOffItsInputCanBeDroppedBackOnIt) {
    Node* source = place("const", 10, 20, 32, 16);
    Node* gain = place("gain", 120, 60, 32, 16);
    Wart* out = getOutputWart(source, 1);
    Wart* in = getInputWart(gain, 1);
    SendMessage(out->win, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessage(out->win, WM_LBUTTONUP, 0, pointIn(out->win, in->win, 4, 4));
    ASSERT_EQ(in->source, out);
    // Pressing on a connected input cuts the wire at once and drags it from its source, so the
    // drag connector is the output and not the one pressed. The release below lands on the same
    // input and has to join the wire again.
    SendMessage(in->win, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    EXPECT_EQ(in->source, nullptr);
    EXPECT_EQ(getDragWart(), out);
    SendMessage(in->win, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(in->source, out);
    EXPECT_EQ(getDragWart(), nullptr);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(WireCanvas, TheRightButtonTogglesASignOrShowsTheValueDuringARun) {
    Node* sum = place("summingJunction", 10, 20, 32, 48);
    Wart* in = getInputWart(sum, 1);
    // Each press and release swaps the sign once: the first click gives minus, the second brings
    // plus back. The check for the run further down relies on ending at plus.
    for (char sign : {'-', '+'}) {
        SendMessage(in->win, WM_RBUTTONDOWN, MK_RBUTTON, 0);
        SendMessage(in->win, WM_RBUTTONUP, 0, 0);
        EXPECT_EQ(in->labelLetter, sign);
    }
    EXPECT_EQ(wartValueText(in), "Not executed");
    viewMode |= VIEW_DATA_TYPES;
    EXPECT_EQ(wartValueText(in), "Not executed (double)");
    viewMode &= ~VIEW_DATA_TYPES;
    // During a run the press leaves the sign alone and captures the mouse to show the value. The
    // run is then ended with the button still down, and the next timer message must give the
    // capture back.
    setSimRunning(true);
    SendMessage(in->win, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(in->labelLetter, '+');
    EXPECT_EQ(GetCapture(), in->win);
    setSimRunning(false);
    SendMessage(in->win, WM_TIMER, WART_VALUE_TIMER, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessage(in->win, WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(messageBoxLog().empty());
}

// A connector's window holds a pointer to it, so the window must go first.
TEST_F(WireCanvas, ARemovedConnectorTakesItsWindowAndItsDraggedWire) {
    Node* sum = place("summingJunction", 10, 20, 32, 48);
    Wart* last = getInputWart(sum, 2);
    // The handle is copied because the connector is freed with its port and can't be asked for its
    // window afterwards.
    HWND window = last->win;
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, 60));
    // This input has no wire, so the drag starts from the input itself. Removing it must wipe the
    // rubber band and end the drag, or the drag would keep a pointer to a freed connector.
    ASSERT_EQ(getDragWart(), last);
    removeLastWart(sum, 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(getDragWart(), nullptr);
    EXPECT_TRUE(allWhite(dcPixels(dc)));

    Node* compound = place("Compound", 100, 20, 48, 48);
    toggleCompoundControlPorts(compound);
    // The control port is added as the last input, so the current size of the list is its port
    // number. The second toggle removes it again, after which only the saved handle may be used.
    Wart* top = getInputWart(compound, int(compound->inputs.curSize));
    ASSERT_TRUE(top->fixedSide);
    window = top->win;
    EXPECT_TRUE(IsWindow(window));
    toggleCompoundControlPorts(compound);
    EXPECT_FALSE(IsWindow(window));
}

// A freed block takes its connectors' windows with it: none is left
// pointing at a freed connector.
TEST_F(WireCanvas, AFreedBlockLeavesNoConnectorWindowBehind) {
    Node* gain = place("gain", 10, 20, 32, 32);
    HWND input = getInputWart(gain, 1)->win;
    ASSERT_TRUE(IsWindow(input));
    deleteNode(gain, 1);
    EXPECT_FALSE(IsWindow(input));
}

TEST_F(WireCanvas, NoWiresInDisplayMode) {
    std::vector<Node*> nodes = fanOut();
    // The flag is set only around the drawing and cleared again afterwards, because the settings
    // are global and other tests expect wires to be drawn.
    simSettings.viewFlags |= VIEW_DISPLAY_MODE;
    drawAll(nodes, 0);
    simSettings.viewFlags &= uint8_t(~VIEW_DISPLAY_MODE);
    EXPECT_TRUE(allWhite(dcPixels(dc)));
}

} // namespace
