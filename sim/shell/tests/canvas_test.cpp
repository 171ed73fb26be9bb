// The diagram canvas and its block windows, headless: a diagram read at
// start-up shows its blocks at their places in windows of their kinds, with
// their faces (recorded through a metafile DC), labels and wires; the
// canvas scrolls within its ranges; a picture of one block of each face
// family equals a stored one pixel for pixel.
#include "platform/gdi.h"
#include "platform/gdi_test.h"
#include "platform/graphics_driver.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_test.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_kinds.h"
#include "sim/model/block_types.h"
#include "sim/model/compound_view.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/shell/block_painting.h"
#include "sim/shell/block_windows.h"
#include "sim/shell/canvas.h"
#include "sim/shell/commands.h"
#include "sim/shell/frame.h"
#include "sim/shell/preferences.h"
#include "sim/shell/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- A recording DC: the metafile records of what was drawn ----

struct Record {
    WORD function;
    // The 16-bit words behind the function number, signed because coordinates may be negative. For
    // a text record some of these words hold characters.
    std::vector<int16_t> params;
};

constexpr WORD META_POLYLINE = 0x0325;
constexpr WORD META_TEXTOUT = 0x0521;

// Runs draw on a metafile DC and cuts the resulting bytes into records, so a test can check the
// calls a painter made without comparing pixels. A record is a 32-bit length in words, a 16-bit
// function number and the parameters. The closing record of the metafile is returned too, with no
// parameters.
std::vector<Record> record(const std::function<void(HDC)>& draw) {
    HDC dc = CreateMetaFile(nullptr);
    draw(dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    // Asked with a null buffer, GetMetaFileBitsEx returns the size in bytes; the second call then
    // fills the buffer.
    std::vector<uint8_t> bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, UINT(bytes.size()), bytes.data());
    DeleteMetaFile(metafile);
    std::vector<Record> records;
    size_t at = 18; // the metafile header
    while (at + 6 <= bytes.size()) {
        uint32_t words;
        std::memcpy(&words, &bytes[at], 4);
        Record r{};
        std::memcpy(&r.function, &bytes[at + 4], 2);
        // A length below 3 would make words - 3 wrap round, and a length of 0 would never advance
        // the loop. A record reaching past the buffer ends the walk as well.
        if (words < 3 || at + 2 * size_t(words) > bytes.size()) break;
        // The length counts its own two words and the function word. A polyline of 4 points has 12
        // words: 3 of head, 1 count and 8 coordinates, so 9 parameters.
        r.params.resize(words - 3);
        std::memcpy(r.params.data(), &bytes[at + 6], 2 * (words - 3));
        records.push_back(r);
        at += 2 * size_t(words);
    }
    return records;
}

// Picks out the polylines in drawing order. Their first parameter is the point count, followed by
// x and y in turn.
std::vector<std::vector<POINT>> polylines(const std::vector<Record>& records) {
    std::vector<std::vector<POINT>> lines;
    for (const Record& r : records)
        if (r.function == META_POLYLINE && !r.params.empty()) {
            std::vector<POINT> line;
            // With a count of 4, i runs from 0 to 3 and reads the pairs at 1 and 2, 3 and 4, 5 and
            // 6, 7 and 8.
            for (int i = 0; i < r.params[0]; i++)
                line.push_back({r.params[size_t(1 + 2 * i)], r.params[size_t(2 + 2 * i)]});
            lines.push_back(line);
        }
    return lines;
}

// Picks out the strings of the text records. The first parameter is the length in bytes and the
// characters start in the next word. Taking exactly that many bytes leaves out the padding of an
// odd length and the position stored behind the text.
std::vector<std::string> texts(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const Record& r : records)
        if (r.function == META_TEXTOUT && !r.params.empty())
            out.emplace_back(reinterpret_cast<const char*>(&r.params[1]), size_t(r.params[0]));
    return out;
}

// Writes a line as "(3,26)(20,26)", so that expected glyphs can be given as strings and a mismatch
// prints both shapes in full.
std::string text(const std::vector<POINT>& line) {
    std::string s;
    for (const POINT& p : line)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

// A face with fixed text metrics, so the expected points do not depend on the font installed. The
// inset is 16 / 5 = 3, which is why the glyphs of a face 60 wide run from x = 3 to x = 57.
BlockFace faceOf(HDC dc, int width, int height) {
    BlockFace f{};
    f.dc = dc;
    f.width = width;
    f.height = height;
    f.lineHeight = 16;
    f.charWidth = 8;
    f.inset = 16 / 5;
    f.background = RGB(255, 255, 255);
    f.printing = true;
    return f;
}

// ---- The program started on a diagram ----

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter does so
        // for the tests within one process.
        dir = fs::temp_directory_path() /
              ("dravel_canvas_" + std::to_string(getpid()) + "_" + std::to_string(++n));
        fs::create_directories(dir);
        // Set before startUp reads the settings, so that a test starts from an empty configuration
        // and not from the user's own preferences.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        resetWindowSystem();
        clearMessageBoxLog();
        // parseCommandLine only adds bits to the flags, so an option from an earlier start would
        // otherwise still be in force.
        startupFlags = 0;
        setDiagramName(nullptr);
        diagramChanged = false;
        viewMode = 0;
        // The old handles mean nothing after resetWindowSystem, and startUp tests clientWindow
        // before it repaints.
        frameWindow = clientWindow = nullptr;
        // Without a stored stateFlags, preferencesCommand keeps the current value of each
        // preference. Switched off here, snapping therefore stays off through start, and a scroll
        // is not rounded unless a test turns it on.
        snapToGrid = false;
        initSimSettings();
    }
    // Puts back the globals a test may have left changed, since they outlive the fixture and the
    // next test runs in the same process.
    void TearDown() override {
        editLockBits() = 0;
        setDisplayMode(false);
        snapToGrid = false;
        resetWindowSystem();
        fs::remove_all(dir);
    }
    // Starts the program as a user would with one diagram named on the command line, then lets it
    // settle. The two lines put before the given text are the head of the diagram file.
    void start(const std::string& diagram) {
        fs::path file = dir / "d.dxm";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // startUp opens the file.
        std::ofstream(file) << "PV=2.000\nPD=1024x768\n" << diagram;
        // A string of its own, because parseCommandLine writes into the text while it uses a name.
        // The path goes unquoted; as it ends in ".dxm", the rest of the text is taken as one name.
        std::string line = file.string();
        startUp(nullptr, line.data(), SW_SHOWNORMAL);
        pump();
    }
    // Handles what is queued and returns, where the program's own loop would wait in GetMessage
    // for more. Accelerators are not translated here, so tests send commands as WM_COMMAND.
    static void pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        UpdateWindow(frameWindow);
    }
    // Counts from 0 while the diagram text counts from 1: block(1) is N.2, the gain in WIRED.
    static Node* block(int i) { return static_cast<Node*>(getListMember(&globalNodes, unsigned(i))); }
    // A window's place in the canvas's client area.
    static RECT placeOf(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        // GetWindowRect answers in screen coordinates. Mapped from the screen (null) to the
        // canvas, the corners can be compared with a node's rect.
        MapWindowPoints(nullptr, clientWindow, corners, 2);
        return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    static std::string windowText(HWND window) {
        char buffer[256] = "";
        GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    static std::string className(HWND window) {
        char buffer[64] = "";
        GetClassName(window, buffer, sizeof buffer);
        return buffer;
    }
    // The pixels of the canvas's client area, as the screen shows them.
    static PixelImage canvasPixels() {
        // Copies the canvas's part out of the frame's framebuffer, which also holds the title,
        // menu and borders. Without a framebuffer the image comes back empty.
        int width, height, stride;
        const uint32_t* pixels = windowFramebuffer(frameWindow, &width, &height, &stride);
        PixelImage image;
        if (!pixels) return image;
        RECT frame, client;
        GetWindowRect(frameWindow, &frame);
        GetClientRect(clientWindow, &client);
        POINT origin{0, 0};
        ClientToScreen(clientWindow, &origin);
        // The offset of the canvas within the frame: both points are in screen coordinates, so
        // their difference is the index into the framebuffer.
        const int left = origin.x - frame.left, top = origin.y - frame.top;
        // The client area may reach beyond the framebuffer; the smaller extent keeps the copy
        // below within the pixels there are.
        image.width = std::min<int>(client.right, width - left);
        image.height = std::min<int>(client.bottom, height - top);
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++)
                image.pixels.push_back(pixels[size_t(top + y) * size_t(stride) + size_t(left + x)]);
        return image;
    }
    fs::path dir;
    // Static, so it goes on counting from one test to the next.
    static inline int n = 0;
};

// Three blocks in a row at the same height, the output of each wired to the input of the next.
// Tests append further blocks from N.4 on.
const char* const WIRED = "N.1=\"step\"@20x20\nN.2=\"gain\"(2)@120x20\nN.3=\"integrator\"(0,0,0)@220x20\n"
                          "I.2.i1=1.o1\nI.3.i1=2.o1\n";

// ---- What the canvas shows ----

TEST_F(CanvasTest, EachBlockHasAWindowAtItsPlace) {
    start(std::string(WIRED) +
          "N.4=\"plot\"@20x80@200x150\nN.5=\"meter\"@240x80@200x150\n"
          "N.6=\"comment\"@20x250@200x60\nC=\"a note\"\nN.7=\"histogram\"@240x250@200x150\n"
          "N.8=\"bezel\"@460x80@100x100\nN.9=\"stripChart\"@460x250@200x150\n");
    ASSERT_NE(clientWindow, nullptr);
    // These three blocks have no frame, so the window's corner and width must equal the block's
    // rectangle exactly.
    for (int i = 0; i < 3; i++) {
        Node* node = block(i);
        ASSERT_NE(node->win, nullptr) << i;
        EXPECT_EQ(className(node->win), "SimNode");
        const RECT place = placeOf(node->win);
        EXPECT_EQ(place.left, node->rect.left);
        EXPECT_EQ(place.top, node->rect.top);
        EXPECT_EQ(place.right - place.left, node->rect.right - node->rect.left);
        // An output connector has a window of its own beside that of its block.
        for (unsigned k = 0; k < node->outputs.curSize; k++)
            EXPECT_NE(static_cast<Wart*>(node->outputs.items[k])->win, nullptr);
    }
    // The framed blocks: the outer window is the frame with the caption, and the inner one holds
    // the contents. A comment's caption is empty, yet its window still has the caption style; its
    // inner window is an edit control.
    const struct {
        int index;
        const char* caption;
        const char* inner;
    } frames[] = {
        {3, "Plot", "SimPlotNode"},      {4, "Meter", "SimPlotNode"}, {5, "", "Edit"},
        {6, "Histogram", "SimPlotNode"}, {7, "Bezel", "SimPlotNode"}, {8, "Strip Chart", "SimPlotNode"}};
    for (const auto& f : frames) {
        Node* node = block(f.index);
        ASSERT_NE(node->win, nullptr) << f.caption;
        EXPECT_EQ(className(node->win), "nodeCanvas");
        EXPECT_EQ(windowText(node->win), f.caption);
        EXPECT_TRUE(GetWindowLongPtr(node->win, GWL_STYLE) & WS_CAPTION) << f.caption;
        HWND inner = innerWindow(node);
        ASSERT_NE(inner, nullptr) << f.caption;
        EXPECT_EQ(className(inner), f.inner);
        // Input arrives at the inner window, so the way back from it to the block must work as
        // well.
        EXPECT_EQ(nodeOfWindow(inner), node);
    }
    EXPECT_EQ(windowText(innerWindow(block(5))), "a note");
    // The two wires run between the blocks, on the canvas itself.
    PixelImage image = canvasPixels();
    // Connectors are 16 pixels high, so row 8 below the top is the middle of the first one, where
    // the wire leaves. Each pixel in the gap is compared with the one 20 rows lower, which is bare
    // canvas, so the test needs to know neither the wire's colour nor the background's.
    const int y = block(0)->rect.top + 8;
    int wire = 0;
    for (int x = block(0)->rect.right; x < block(1)->rect.left; x++)
        wire += image.at(x, y) != image.at(x, y + 20);
    EXPECT_GT(wire, 40);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(CanvasTest, DisplayModeShowsNoCaptionsBordersOrConnectors) {
    start(std::string(WIRED) + "N.4=\"plot\"@20x80@200x150\n");
    // Taken before the switch, because display mode changes the rectangle itself.
    const int gainWidth = block(1)->rect.right - block(1)->rect.left;
    SendMessage(frameWindow, WM_COMMAND, CMD_DISPLAY_MODE, 0);
    pump();
    Node* plot = block(3);
    ASSERT_NE(plot->win, nullptr);
    const LONG_PTR style = GetWindowLongPtr(plot->win, GWL_STYLE);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(static_cast<Wart*>(block(1)->outputs.items[0])->win, nullptr);
    // The block loses the connector column on either side, 2 x 16 = 32 pixels, and its face keeps
    // its width.
    EXPECT_EQ(block(1)->rect.right - block(1)->rect.left, gainWidth - 32);
}

TEST_F(CanvasTest, AMaximisedFrameKeepsItsSize) {
    start("N.1=\"plot\"@20x80@200x150\n");
    Node* plot = block(0);
    ShowWindow(plot->win, SW_MAXIMIZE);
    RECT before;
    GetWindowRect(plot->win, &before);
    // A layout fits the window to the block's rectangle; on a maximised frame it must leave the
    // size alone.
    layoutNode(plot);
    RECT after;
    GetWindowRect(plot->win, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// A frame the user resizes gives the block its size; the inner window follows
// between the connector columns; a strip chart's scroll bar is not the block's.
TEST_F(CanvasTest, AFrameResizedByTheUserResizesItsBlock) {
    start("N.1=\"plot\"@20x80@200x150\nN.2=\"stripChart\"@300x80@200x150\n");
    Node* plot = block(0);
    // Cleared so that the check below can only be met by the resize and not by something the start
    // did.
    diagramChanged = false;
    const RECT innerBefore = placeOf(innerWindow(plot));
    // SWP_NOMOVE makes the two zeros meaningless: only the size changes, which is why the block's
    // left edge must still be 20.
    SetWindowPos(plot->win, nullptr, 0, 0, 260, 170, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(plot->rect.left, 20);
    EXPECT_EQ(plot->rect.right - plot->rect.left, 260);
    EXPECT_EQ(plot->rect.bottom - plot->rect.top, 170);
    EXPECT_TRUE(diagramChanged);
    const RECT inner = placeOf(innerWindow(plot));
    // The frame grew from 200 to 260. The connector columns keep their width, so the inner window
    // gains the whole 60.
    EXPECT_EQ(inner.right - inner.left, innerBefore.right - innerBefore.left + 60);
    Node* strip = block(1);
    SetWindowPos(strip->win, nullptr, 0, 0, 240, 190, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(strip->rect.right - strip->rect.left, 240);
    EXPECT_EQ(strip->rect.bottom - strip->rect.top, 190 - GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_TRUE(messageBoxLog().empty());
}

// In display mode the frame goes back to the block's rectangle.
TEST_F(CanvasTest, ADisplayModeFrameKeepsTheBlocksSize) {
    start("N.1=\"plot\"@20x80@200x150\n");
    SendMessage(frameWindow, WM_COMMAND, CMD_DISPLAY_MODE, 0);
    pump();
    Node* plot = block(0);
    const int width = plot->rect.right - plot->rect.left, height = plot->rect.bottom - plot->rect.top;
    // Wider and lower than the block at once, so a frame that gave way in just one direction would
    // be noticed.
    SetWindowPos(plot->win, nullptr, 0, 0, 300, 40, SWP_NOMOVE | SWP_NOZORDER);
    RECT frame;
    GetWindowRect(plot->win, &frame);
    EXPECT_EQ(frame.right - frame.left, width);
    EXPECT_EQ(frame.bottom - frame.top, height);
    EXPECT_EQ(plot->rect.right - plot->rect.left, width);
}

// A bezel stores the size its frame was given, less the frame.
TEST_F(CanvasTest, AResizedBezelKeepsItsNewSizeThroughALayout) {
    start("N.1=\"bezel\"@20x80@100x100\n");
    Node* bezel = block(0);
    SetWindowPos(bezel->win, nullptr, 0, 0, 150, 120, SWP_NOMOVE | SWP_NOZORDER);
    auto* rec = static_cast<BezelRecord*>(bezel->aux);
    ASSERT_NE(rec, nullptr);
    // The record keeps the size in its own cell width. The 150 pixels less a sizing border on each
    // side are scaled from the current cell width to the recorded one; where the two are equal,
    // the value is simply the inner width.
    EXPECT_EQ(rec->width2, MulDiv(150 - 2 * GetSystemMetrics(SM_CXFRAME), rec->cellWidth, gridCellWidth()));
    // The layout computes the rectangle from the record again, so 150 x 120 comes back only if
    // storing and reading are exact inverses.
    layoutNode(bezel);
    EXPECT_EQ(bezel->rect.right - bezel->rect.left, 150);
    EXPECT_EQ(bezel->rect.bottom - bezel->rect.top, 120);
}

TEST_F(CanvasTest, FlippingMovesTheInnerWindowAcrossAndBack) {
    start("N.1=\"plot\"@20x80@200x150\n");
    Node* plot = block(0);
    HWND inner = innerWindow(plot);
    const RECT before = placeOf(inner);
    flipNode(plot);
    const RECT flipped = placeOf(inner);
    // The plot's input connectors change sides, so the inner window moves into the room they held
    // on the left.
    EXPECT_LT(flipped.left, before.left);
    flipNode(plot);
    const RECT back = placeOf(inner);
    EXPECT_EQ(back.left, before.left);
    EXPECT_EQ(back.right, before.right);
}

// ---- Faces and labels ----

struct GlyphCase {
    int kind;
    // The whole glyph as one line, in the form that text() writes.
    const char* points;
};

TEST(BlockFaces, PictureFacesDrawTheirGlyphs) {
    // All for a face of 60 x 30 with an inset of 3. The step, for instance, runs along the bottom
    // from x = 3, rises at a third of the width, x = 20, and ends at 57.
    const GlyphCase cases[] = {
        {BK_STEP, "(3,26)(20,26)(20,3)(57,3)"},
        {BK_RAMP, "(3,26)(30,26)(57,3)"},
        {BK_LIMIT, "(3,26)(20,26)(40,3)(57,3)"},
        {BK_RELAY, "(3,26)(30,26)(30,3)(57,3)"},
        {BK_DEADBAND, "(3,26)(20,15)(40,15)(57,3)"},
        {BK_QUANTIZE, "(3,26)(16,26)(16,19)(29,19)(29,12)(42,12)(42,3)(57,3)"},
        {BK_PULSE_TRAIN, "(3,26)(13,26)(15,3)(17,26)(28,26)(30,3)(32,26)(43,26)(45,3)(47,26)(57,26)"},
        {BK_NOISE, "(3,15)(8,3)(13,27)(19,24)(24,1)(30,18)(35,9)(40,24)(46,18)(51,22)(57,6)"},
    };
    for (const GlyphCase& c : cases) {
        auto paint = blockKindHooks(c.kind).paint;
        ASSERT_NE(paint, nullptr) << c.kind;
        // The node is null: these painters must draw from the face alone. One that begins to read
        // its node will crash here.
        auto lines = polylines(record([&](HDC dc) { paint(nullptr, faceOf(dc, 60, 30)); }));
        // Exactly one polyline: the glyph is a single stroke, and nothing else on the face may be
        // drawn as a polyline.
        ASSERT_EQ(lines.size(), 1u) << c.kind;
        EXPECT_EQ(text(lines[0]), c.points) << c.kind;
    }
}

TEST(BlockFaces, ATransferFunctionShowsItsGainAndSevenCoefficients) {
    // makeNode lists the new block in the diagram, so a top compound has to exist first.
    makeTopCompound();
    Node* tf = makeNode(getNodeGenInfoFromName("transferFunction"), 0, 0, -1, -1);
    auto* rec = static_cast<LinearSystemAux*>(tf->aux);
    rec->gain = 0.5;
    std::vector<double> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The record's own array is set aside while it borrows the vector's storage. It must be back
    // before deleteNode, or the record would be deleted while pointing into memory owned by the
    // vector.
    double* kept = rec->numerator.coefficients;
    const int keptCount = rec->numerator.count;
    rec->numerator.coefficients = nine.data();
    rec->numerator.count = 9;
    auto shown =
        texts(record([&](HDC dc) { blockKindHooks(BK_TRANSFER_FUNCTION).paint(tf, faceOf(dc, 200, 32)); }));
    rec->numerator.coefficients = kept;
    rec->numerator.count = keptCount;
    // A gain of 0.5 is written without its zero, nine coefficients are cut after the seventh with
    // "...", and the untouched denominator shows as "1".
    EXPECT_EQ(shown, (std::vector<std::string>{".5", "1 2 3 4 5 6 7 ...", "1"}));
    deleteNode(tf, 1); // it is listed in the diagram: freeNode alone would leave it there
}

TEST(BlockFaces, LabelsSummariseParametersOrNameTheType) {
    makeTopCompound();
    Node* integrator = makeNode(getNodeGenInfoFromName("integrator"), 0, 0, -1, -1);
    // With the last argument false the label sums up the parameters; with true it names the
    // block's type.
    EXPECT_EQ(nodeLabelText(integrator, false, false), "IC:0;ID:0");
    EXPECT_EQ(nodeLabelText(integrator, false, true), "integrator");
    // The id is formatted as the whole number it holds, saturating.
    integrator->param[1] = 1e300;
    EXPECT_EQ(nodeLabelText(integrator, false, false), "IC:0;ID:2147483647");
    integrator->param[1] = 7.9;
    // 7.9 becomes 7: the fraction is dropped, not rounded.
    EXPECT_EQ(nodeLabelText(integrator, false, false), "IC:0;ID:7");
    Node* step = makeNode(getNodeGenInfoFromName("step"), 0, 0, -1, -1);
    step->param[0] = 1;
    step->param[1] = 2.5;
    EXPECT_EQ(nodeLabelText(step, false, false), "D:1 A:2.5");
    // With the second argument true, the parameters give way to 64 blanks.
    EXPECT_EQ(nodeLabelText(step, true, false), std::string(64, ' '));
    Node* plot = makeNode(getNodeGenInfoFromName("plot"), 0, 0, -1, -1);
    // A plot has no label, even when the type name is asked for.
    EXPECT_EQ(nodeLabelText(plot, false, true), "");
    for (Node* node : {integrator, step, plot})
        deleteNode(node, 1);
}

// A block of a kind without a face of its own, and a label too long for
// its block, are drawn as a rectangle and text, within the window.
TEST_F(CanvasTest, UnknownFacesAndLongTextsAreDrawnWithinTheirWindows) {
    const std::string label(8000, 'x');
    start("N.1=\"gain\"(2)@20x20\nN.2=\"comment\"@20x80@200x60\nC=\"" + label + "\"\n");
    Node* gain = block(0);
    // A kind number without a face of its own, set behind the back of the window that already
    // exists, so that the next paint has to fall back on the plain rectangle and text.
    gain->nodeType = 200;
    setNodeName(gain, label.c_str());
    InvalidateRect(gain->win, nullptr, TRUE);
    pump();
    // Put back as soon as the paint is done, because the tear-down should meet the block as the
    // kind it was made as.
    gain->nodeType = BK_GAIN;
    const auto* comment = static_cast<CommentRecord*>(block(1)->aux);
    ASSERT_NE(comment->text, nullptr);
    // The edit control must hold the text exactly as the record does. The lower bound on the next
    // line shows that the long comment was not cut down to some short buffer while it was read.
    EXPECT_EQ(GetWindowTextLength(innerWindow(block(1))), int(std::strlen(comment->text)));
    EXPECT_GT(std::strlen(comment->text), 7000u);
    EXPECT_TRUE(messageBoxLog().empty());
}

// ---- Scrolling ----

TEST_F(CanvasTest, AScrollStaysWithinTheRangeAndOnTheGrid) {
    start(WIRED);
    // Entry 0 is the horizontal position and entry 1 its maximum, 100; entries 3 and 4 are the
    // same for the vertical, with 500.
    int16_t state[6] = {0, 100, 0, 0, 500, 0};
    setCanvasScrollState(state);
    Node* gain = block(1);
    const RECT before = placeOf(gain->win);
    const int left = gain->rect.left;
    // The result is how far the blocks moved, so it has the opposite sign: scrolling right by 96
    // shifts them 96 to the left.
    EXPECT_EQ(scrollCanvas(96, true), -96);
    EXPECT_EQ(gain->rect.left, left - 96);
    EXPECT_EQ(placeOf(gain->win).left, before.left - 96);
    // From 96 only 100 - 96 = 4 pixels are left before the maximum.
    EXPECT_EQ(scrollCanvas(96, true), -4) << "held at the maximum";
    EXPECT_EQ(scrollCanvas(96, true), 0) << "past the end nothing moves";
    EXPECT_EQ(getCanvasScroll()[0], 100);
    EXPECT_EQ(GetScrollPos(clientWindow, SB_HORZ), 100) << "the scroll bar follows";
    // Twelve characters of 8 pixels are 96, so the position goes from 100 back to 4.
    SendMessage(clientWindow, WM_HSCROLL, SB_LINELEFT, 0); // a line back: twelve characters
    EXPECT_EQ(getCanvasScroll()[0], 4);
    // The high word carries the thumb's position, here 50. It must not be taken over while the
    // thumb is still being dragged.
    SendMessage(clientWindow, WM_HSCROLL, SB_THUMBTRACK | (50 << 16), 0);
    EXPECT_EQ(getCanvasScroll()[0], 4) << "dragging the thumb moves nothing yet";
    SendMessage(clientWindow, WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(getCanvasScroll()[0], 0);
    EXPECT_EQ(gain->rect.left, left);
    EXPECT_EQ(placeOf(gain->win).left, before.left);
    // From here on distances are rounded down to the 8-pixel grid: 7 gives 0, and 9 gives 8.
    snapToGrid = true;
    EXPECT_EQ(scrollCanvas(7, true), 0) << "7 pixels rounded down to the 8-pixel grid";
    EXPECT_EQ(scrollCanvas(9, true), -8);
    EXPECT_EQ(scrollCanvas(16, false), -16);
    // The block began at 20 and moved up by the vertical scroll of 16. The horizontal scrolls
    // before it must not have touched its top.
    EXPECT_EQ(block(0)->rect.top, 20 - 16);
}

TEST_F(CanvasTest, EachCompoundKeepsItsScrollState) {
    start("N.1=\"gain\"(2)@20x20\n");
    Node* compound = makeNode(&compoundNodeGenInfo, 0, 0, 0, 0);
    ASSERT_NE(compound, nullptr);
    enterCompound(compound);
    EXPECT_EQ(getShownCompound(), compound);
    EXPECT_EQ(scrollCanvas(40, false), -40) << "a compound never scrolled spans the canvas";
    const auto* rec = static_cast<CompoundRecord*>(compound->aux);
    // Entry 3 is the vertical position. It has to stand in the compound's own record, so that it
    // is still there when the compound is shown again, and the canvas must report the same value.
    EXPECT_EQ(rec->viewState[3], 40);
    EXPECT_EQ(getCanvasScroll()[3], 40);
}

// ---- Connector shapes ----

TEST_F(CanvasTest, PresentationModeInsetsTheConnectorTriangle) {
    viewMode |= VIEW_PRESENTATION;
    // Setting viewMode directly does not rebuild the connector shapes; this call does, so it has
    // to follow each change.
    updateConnectorMetrics();
    // The left corners move in by 4 pixels, so the base runs from 4 to 12 and not from 0 to 16.
    // The tip stays at (15,8), where a wire meets it.
    const POINT expected[] = {{4, 4}, {4, 12}, {15, 8}, {4, 4}};
    HRGN want = CreatePolygonRgn(expected, 4, WINDING);
    EXPECT_TRUE(EqualRgn(connectorRegion(true), want));
    // The test owns the region it made. The one from connectorRegion is not its own and is left
    // alone.
    DeleteObject(want);
    viewMode = 0;
    // The metrics are global: left as they were, later tests would go on with the inset triangle.
    updateConnectorMetrics();
    const POINT plain[] = {{0, 0}, {0, 16}, {15, 8}, {0, 0}};
    want = CreatePolygonRgn(plain, 4, WINDING);
    EXPECT_TRUE(EqualRgn(connectorRegion(true), want));
    DeleteObject(want);
}

// ---- The stored picture ----

TEST_F(CanvasTest, OneBlockOfEachFaceFamilyMatchesTheStoredPicture) {
    start("N.1=\"step\"@20x20\nN.2=\"gain\"(2)@120x20\nN.3=\"summingJunction\"@220x20\n"
          "N.4=\"transferFunction\"@320x20\nXg=2\nXn=\"1 \"\nXd=\"1 3 \"\n"
          "N.5=\"stateSpace\"@20x100\nN.6=\"light\"@120x100\nN.7=\"display\"@220x100\n"
          "N.8=\"timeDelay\"@320x100\nN.9=\"comment\"@20x180@150x50\nC=\"a note\"\n"
          "N.10=\"plot\"@200x180@200x120\nN.11=\"label\"@420x180\nn=\"Label\"\nN.12=\"sinusoid\"@420x20\n"
          "I.2.i1=1.o1\nI.3.i1=2.o1\nI.4.i1=3.o1\nI.10.i1=4.o1\n");
    const PixelImage image = canvasPixels();
    ASSERT_GE(image.width, 640);
    ASSERT_GE(image.height, 320);
    // A fixed cut from the top left corner, so the picture does not depend on how large the frame
    // happens to be. The assertions above make sure that the canvas covers it.
    PixelImage cut{640, 320, {}};
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 640; x++)
            cut.pixels.push_back(image.at(x, y));
    const std::string path = std::string(DRAVEL_SOURCE_DIR) + "/sim/shell/tests/fixtures/canvas_faces.png";
    // With this variable set the fixture is written before it is read, so such a run compares the
    // new picture with itself and passes. The result has to be looked at by eye before it is kept.
    if (getenv("DRAVEL_WRITE_FIXTURES")) savePng(cut, path);
    PixelImage stored;
    ASSERT_TRUE(readPng(path, &stored)) << path;
    ASSERT_EQ(stored.width, cut.width);
    ASSERT_EQ(stored.height, cut.height);
    // Counts the pixels that differ; one is enough to fail. Any intended change to a face, the
    // font or a wire therefore needs a new fixture.
    int differ = 0;
    for (size_t i = 0; i < cut.pixels.size(); i++)
        differ += cut.pixels[i] != stored.pixels[i];
    EXPECT_EQ(differ, 0) << "saved beside the build as canvas_faces.png";
    // Reached after a mismatch because the check above is an EXPECT, which does not leave the
    // test. The new picture can then be laid beside the stored one.
    if (differ) savePng(cut, std::string(DRAVEL_BIN_DIR) + "/../tests/canvas_faces.png");
}

// Under a block the execution order, else its id, else its label.
TEST_F(CanvasTest, TheTextUnderABlockIsItsOrderItsIdOrItsLabel) {
    start("N.1=\"step\"@20x20\n");
    Node* step = block(0);
    // Records anew at each call, so every check sees the switches as they stand at that moment.
    auto under = [&] { return texts(record([&](HDC dc) { drawNodeLabel(dc, step, false); })); };
    viewMode |= VIEW_BLOCK_LABELS;
    EXPECT_EQ(under(), (std::vector<std::string>{"D:0 A:1"}));
    // Each switch is added while the earlier ones stay on, which shows the precedence: the id
    // hides the label, and the execution order hides the id.
    showBlockIds = true;
    EXPECT_EQ(under(), (std::vector<std::string>{"ID=" + std::to_string(step->id)}));
    showExecutionOrder = 1;
    // No run has ordered the block yet, so its order is still -1.
    EXPECT_EQ(under(), (std::vector<std::string>{"XO=-1"}));
    // With every switch off nothing may be drawn. This also puts back the two globals that the
    // fixture does not reset.
    showExecutionOrder = 0;
    showBlockIds = false;
    viewMode &= ~VIEW_BLOCK_LABELS;
    EXPECT_TRUE(under().empty());
}

// A line-draw block's line is drawn in NOT-XOR: drawn twice, the canvas is
// as it was; a line with neither end in view is not drawn.
TEST(BlockFaces, ALineDrawnTwiceLeavesTheCanvasAsItWas) {
    makeTopCompound();
    Node* line = makeNode(getNodeGenInfoFromName("lineDraw"), 0, 0, -1, -1);
    auto* rec = static_cast<LineRecord*>(line->aux);
    ASSERT_NE(rec, nullptr);
    // Both ends lie inside the 80 x 40 bitmap, so the line counts as in view.
    rec->x1 = 5, rec->y1 = 5, rec->x2 = 60, rec->y2 = 30;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 80, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 80, 40};
    // A new bitmap's contents are not defined, so it is filled before the first picture is taken.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const PixelImage before = dcPixels(dc);
    drawLineDrawBlock(dc, line);
    // The record remembers whether the line is on the canvas; the second drawing, with the same
    // ends, takes it off again.
    EXPECT_EQ(rec->drawn, 1);
    EXPECT_NE(dcPixels(dc).pixels, before.pixels);
    drawLineDrawBlock(dc, line);
    EXPECT_EQ(dcPixels(dc).pixels, before.pixels);
    // Puts both ends at x = 500, far to the right of a bitmap 80 wide.
    rec->x1 = rec->x2 = 500;
    drawLineDrawBlock(dc, line);
    EXPECT_EQ(rec->drawn, 0);
    // A bitmap cannot be deleted while it is selected in a DC, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    deleteNode(line, 1);
}

// "simpaper.bmp" beside the program's working directory is drawn under the
// top level; a corrupt one is passed over and the canvas drawn without it.
TEST_F(CanvasTest, ThePaperBitmapIsDrawnOrPassedOver) {
    // The working directory belongs to the whole process and is put back at the end. The checks
    // between are EXPECTs, so a failing one does not skip that.
    const fs::path kept = fs::current_path();
    fs::current_path(dir);
    // A 4 x 2 picture of 24 bits, every pixel (10, 200, 30).
    std::string bmp = "BM";
    // Writes the lowest byte first, the byte order of a BMP file, whatever the order of the
    // machine.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](uint16_t v) {
        bmp += char(v & 0xFF);
        bmp += char(v >> 8);
    };
    // The file size: 14 bytes of file header, 40 of picture header and two rows of 4 x 3 = 12
    // bytes, 78 in all. A row must fill a multiple of 4 bytes, and 12 does so without padding.
    put32(14 + 40 + 2 * 12);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(4);
    put32(2);
    put16(1);
    put16(24);
    // The last six fields of the picture header at 0: no compression, no stated picture size, no
    // resolution in either direction and no colour table.
    for (int i = 0; i < 6; i++)
        put32(0);
    // A BMP pixel is stored blue, green, red, so the colour (10, 200, 30) is written as 30, 200,
    // 10.
    for (int i = 0; i < 8; i++)
        bmp += std::string{char(30), char(200), char(10)};
    std::ofstream("simpaper.bmp", std::ios::binary) << bmp;
    start("N.1=\"gain\"(2)@200x200\n");
    EXPECT_TRUE(hasPaperBitmap());
    // The same colour as one number: 10, 200 and 30 are 0A, C8 and 1E. The point (1,1) is inside
    // the 4 x 2 picture and far from the block at 200x200.
    EXPECT_EQ(canvasPixels().at(1, 1), 0x0AC81Eu);
    resetWindowSystem();
    // 60 bytes keep both headers, 54 bytes, and two of the eight pixels, while the header still
    // announces 78. The picture must be refused as a whole, which leaves plain white at the same
    // point.
    std::ofstream("simpaper.bmp", std::ios::binary) << bmp.substr(0, 60);
    start("N.1=\"gain\"(2)@200x200\n");
    EXPECT_FALSE(hasPaperBitmap());
    EXPECT_EQ(canvasPixels().at(1, 1), 0xFFFFFFu);
    fs::current_path(kept);
}

} // namespace
