// Display-value blocks. Each acts only on connected inputs. The values kept
// here are what the shell paints: the display's working "Value" (copied to
// the stored bank at the end of a run), the light's and animate's current
// state, and the line's four coordinates as integers.
#include "sim/engine/display_blocks.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/block_library.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_geometry.h"
#include "sim/model/block_kinds.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"

bool displayRefresh;
bool displayRefreshRequest;

void requestDisplayRefresh() {
    displayRefreshRequest = true;
}

int displayBlockFunc(Node* node) {
    if (!displayRefresh || !blockInput(node, 1)) return 0;
    const auto* rec = static_cast<DisplayRecord*>(node->aux);
    if (!(rec && (rec->shape & 1))) node->param[0] = inputValue(node, 1);
    repaintNode(node);
    return 0;
}

int lightStateForValue(Node* node, double x) {
    if (x < node->param[1]) return 0;
    return x <= node->param[2] ? 1 : 2;
}

int lightBlockFunc(Node* node) {
    if (!blockInput(node, 1)) return 0;
    double x = inputValue(node, 1);
    int state = lightStateForValue(node, x);
    const auto* rec = static_cast<LightRecord*>(node->aux);
    if (state == 2 && rec && rec->beep) beep(1);
    node->param[0] = x;
    setAuxParam(node, 1, x);
    if (state != node->curState) {
        node->curState = static_cast<unsigned char>(state);
        layoutNode(node);
    }
    return 0;
}

// A negative picture number compares as unsigned and gives the last picture.
int animateBlockFunc(Node* node) {
    if (!blockInput(node, 1) || node->stateCount < 1) return 0;
    unsigned last = unsigned(node->stateCount - 1);
    unsigned picture = unsigned(inputInteger(node, 1));
    if (picture > last) picture = last;
    if (picture != node->curState) {
        node->curState = static_cast<unsigned char>(picture);
        layoutNode(node);
    }
    return 0;
}

int lineDrawBlockFunc(Node* node) {
    auto* rec = static_cast<LineRecord*>(node->aux);
    if (!rec) return 0;
    int32_t* coords[] = {&rec->x1, &rec->y1, &rec->x2, &rec->y2};
    for (int i = 0; i < 4; i++)
        if (blockInput(node, i + 1)) *coords[i] = inputInteger(node, i + 1);
    return 0;
}

// A matrix input is shown as rows x columns; the window is laid out again
// whenever that choice or the shape changes.
static void startDisplayRun(Node* node) {
    const Signal* in = blockInput(node, 1);
    if (!in) {
        storeSignal(&node->value, node->param[0]);
        repaintNode(node);
        return;
    }
    auto* rec = static_cast<DisplayRecord*>(node->aux);
    if (!node->win || !rec) return;
    bool wasMatrix = rec->shape & 1;
    if (in->type == T_MAT_DOUBLE) {
        int rows = in->v.mat ? std::max(in->v.mat->dim1, 1) : 1;
        int columns = in->v.mat ? std::max(in->v.mat->dim2, 1) : 1;
        bool changed = !wasMatrix || rows != rec->rows || columns != rec->columns;
        rec->shape |= 1;
        rec->rows = rows;
        rec->columns = columns;
        if (changed) layoutNode(node);
    } else if (wasMatrix) {
        rec->shape &= ~1;
        layoutNode(node);
    }
}

// The display keeps the value it showed last as its stored value.
static void endDisplayRun(Node* node) {
    setAuxParam(node, 1, node->param[0]);
}

// The value right-aligned; with colours of its own, framed in black on its
// background in its text colour; a matrix as a table of its elements.
static void paintDisplay(Node* node, const BlockFace& f) {
    const auto* rec = static_cast<DisplayRecord*>(node->aux);
    if (rec && rec->colors.override) {
        RECT all{0, 0, f.width, f.height};
        HBRUSH back = CreateSolidBrush(rec->colors.background);
        FillRect(f.dc, &all, back);
        DeleteObject(back);
        FrameRect(f.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(f.dc, rec->colors.foreground);
    } else {
        drawFaceRectangle(f);
    }
    if (rec && (rec->shape & 1)) {
        RECT all{0, 0, f.width, f.height};
        drawMatrixValues(f.dc, node, &all);
        return;
    }
    drawFaceText(f, getNodeLabel(node), true);
}

// A lamp in the colour of the state its value falls in.
static void paintLight(Node* node, const BlockFace& f) {
    HGDIOBJ brush = SelectObject(f.dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(f.dc, 0, 0, f.width, f.height);
    auto* rec = static_cast<LightRecord*>(node->aux);
    if (node->param) node->curState = static_cast<unsigned char>(lightStateForValue(node, node->param[0]));
    const int q = f.height / 4, state = node->curState % 3;
    if (rec && !rec->brushes[state]) rec->brushes[state] = CreateSolidBrush(rec->colors[state]);
    SelectObject(f.dc, rec ? static_cast<HBRUSH>(rec->brushes[state]) : GetStockObject(WHITE_BRUSH));
    Ellipse(f.dc, q, q, f.width - q, f.height - q);
    SelectObject(f.dc, brush);
}

void registerDisplayBlocks() {
    static const BlockFuncRow rows[] = {
        {"animate", animateBlockFunc},
        {"lineDraw", lineDrawBlockFunc},
        {"display", displayBlockFunc},
        {"light", lightBlockFunc},
    };
    registerBlockFuncs(rows);
    BlockKindHooks hooks{};
    hooks.runStart = startDisplayRun;
    hooks.runEnd = endDisplayRun;
    registerBlockKind(BK_DISPLAY, hooks);
    static const BlockFaceRow faces[] = {{BK_DISPLAY, paintDisplay}, {BK_LIGHT, paintLight}};
    registerBlockFaces(faces);
}
