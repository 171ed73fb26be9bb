// Block painting. A face is drawn in the block's own window: paintNode
// picks the fill brush from the block's marks, cuts the connector columns
// off the client area (outside display mode), moves the origin to the
// face's top-left and hands the rest to the kind's paint hook, or draws the
// rectangle and the face text for a kind without one. A selected block is
// inverted afterwards. Texts under blocks (labels, XO=, ID=) and the lines
// of line-draw blocks are drawn on the canvas, not in block windows.
#include "sim/shell/block_painting.h"

#include "platform/window.h"
#include "sim/engine/exec_order.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_geometry.h"
#include "sim/model/block_kinds.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_colors.h"
#include "sim/model/diagram_font.h"
#include "sim/model/diagram_state.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/port_labels.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/shell/block_windows.h"
#include "sim/shell/canvas.h"
#include "sim/shell/commands.h"
#include "sim/shell/preferences.h"
#include "sim/shell/wire_drawing.h"
#include "sim/userblock.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

// underText reads this ahead of the block-label view option and showNodeLabel lets it through on
// its own, so the ids appear even while VIEW_BLOCK_LABELS is off.
bool showBlockIds = false;

namespace {

constexpr unsigned char FLAG_C_MARK = 0x20;    // third flag byte: the file's block flag c
constexpr unsigned char FLAG_B_MAGENTA = 0x10; // second flag byte

bool displayMode() {
    return editLockBits() & LOCK_DISPLAY_MODE;
}

// True for every device that is not a raster display, so a metafile counts as paper just as a
// printer does.
bool isPrinting(HDC dc) {
    return GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY;
}

// The tests run in order of precedence and the first match wins: a compound with an error mark is
// red even when colorCompounds would make it cyan. The number returned is an index for fixedBrush,
// not a brush handle.
int fixedBrushFor(Node* node) {
    if (node->errorMark) return FIXED_RED_BRUSH;
    if (node->flagsC & FLAG_C_MARK) return FIXED_GREEN_BRUSH;
    if (node->flagsB & FLAG_B_MAGENTA) return FIXED_MAGENTA_BRUSH;
    if (node->nodeType == BK_COMPOUND && colorCompounds) return FIXED_CYAN_BRUSH;
    if (node->nodeType == BK_BUTTON && node->stateCount == 2 && !hasStateBitmap(node)) return FIXED_RED_BRUSH;
    return FIXED_WHITE_BRUSH;
}

// The picture of the block's state stretched over the face; a block without
// a usable picture falls back to its face.
bool paintStateBitmap(HDC dc, Node* node, const RECT& face) {
    // An embed block shows the picture of the compound it refers to. The current state is then
    // read from that compound too, while the selected mark still comes from the embed block
    // itself.
    Node* owner = node;
    if (node->nodeType == BK_EMBED)
        if (auto* rec = static_cast<EmbedRecord*>(node->aux); rec && rec->compound) owner = rec->compound;
    if (!hasStateBitmap(owner)) return false;
    // A state number at or beyond stateCount falls back to the first picture: with two states, a
    // curState of 2 selects slot 0 instead of reading past the pictures in use.
    const StateBitmap& slot = owner->bitmaps[owner->curState < owner->stateCount ? owner->curState : 0];
    if (!slot.bitmap) return false;
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) return true;
    // A picture that does not fit its block is drawn as the face.
    return drawDib(dc, face.left, face.top, face.right - face.left, face.bottom - face.top, slot.bitmap, 0, 0,
                   node->selected, RGB(255, 255, 255));
}

// These kinds go straight to their paint hook in paintNode, even when the block has a state
// picture. A bezel belongs to them only while it has a solid colour; otherwise its picture may be
// shown.
bool keepsItsPictureOff(const Node* node) {
    switch (node->nodeType) {
    case BK_PLOT:
    case BK_METER:
    case BK_COMMENT:
    case BK_HISTOGRAM:
        return true;
    case BK_BEZEL: {
        auto* rec = static_cast<const BezelRecord*>(node->aux);
        return rec && rec->solidColor;
    }
    default:
        return false;
    }
}

// Walks up the parents, because selecting a compound marks the compound and not the blocks in it.
// The compound now shown is passed over: its own mark must not invert everything on the level
// being viewed.
bool insideSelectedCompound(const Node* node) {
    for (const Node* p = node->parent; p; p = p->parent)
        if (p->selected && p != getShownCompound()) return true;
    return false;
}

// Collects what a paint hook needs, so that hooks need not ask for it themselves. Width and height
// are sizes, not edges: paintFace has already moved the origin to the face's corner, and a hook
// draws from 0,0. The inset is a whole-number fifth of the line height, so a height of 16 gives 3.
// A null glyphPen means a display without colours or a kind that is not an icon block.
BlockFace makeFace(HDC dc, Node* node, const RECT& face) {
    int counts[4];
    countWartsPerSide(node, counts);
    BlockFace f{};
    f.dc = dc;
    f.width = face.right - face.left;
    f.height = face.bottom - face.top;
    f.lineHeight = getFontLineHeight();
    f.charWidth = getFontCharWidth();
    f.inset = f.lineHeight / 5;
    f.topConnectors = counts[WS_N] > 0;
    f.bottomConnectors = counts[WS_S] > 0;
    f.glyphPen = colorDisplay && isIconBlockType(node->nodeType) ? diagramWirePen(false) : nullptr;
    f.wirePen = diagramWirePen(false);
    f.vectorWirePen = diagramWirePen(true);
    f.background = canvasColor(COLOR_CODE_BACKGROUND);
    f.printing = isPrinting(dc);
    f.displayMode = displayMode();
    return f;
}

// The face rectangle: the client area less one connector column on each
// side that has connectors (none in display mode).
RECT faceRect(HWND window, Node* node) {
    RECT client{};
    // Without a window, as when printing, the block's rectangle supplies the size: left 30, top
    // 40, right 130, bottom 90 becomes 0, 0, 100, 50.
    if (window)
        GetClientRect(window, &client);
    else
        client = {0, 0, node->rect.right - node->rect.left, node->rect.bottom - node->rect.top};
    if (displayMode()) return client;
    int counts[4];
    countWartsPerSide(node, counts);
    if (counts[WS_W]) client.left += wartWidth();
    if (counts[WS_E]) client.right -= wartWidth();
    // Two connector columns can be wider than a narrow block. At a width of 10 with columns of 8,
    // left is 8 and right is 2; right is raised to 8, so the face is empty rather than of negative
    // width.
    if (client.right < client.left) client.right = client.left;
    return client;
}

// Selects the brush and pen, moves the origin, runs the kind's hook and then puts back all four dc
// settings it changed. A hook can therefore rely on the fill brush, a black pen and transparent
// text, and must itself restore what it selects beyond that.
void paintFace(HDC dc, Node* node, const RECT& face) {
    HGDIOBJ oldBrush = SelectObject(dc, fixedBrush(fixedBrushFor(node)));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    POINT origin;
    // The offset is added to the origin the dc already has, so a caller may have placed the block
    // elsewhere on its surface. The old origin is kept and set again below.
    OffsetViewportOrgEx(dc, face.left, face.top, &origin);
    BlockFace f = makeFace(dc, node, face);
    if (auto paint = blockKindHooks(node->nodeType).paint)
        paint(node, f);
    else
        drawPlainFace(node, f);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// ---- Label texts ----

struct LabelRow {
    int kind;
    const char* format; // %g for parameters; the integrators' id is a %d
    int first, count;   // the parameters shown
};

// One row for each kind whose text is plain parameters. summary passes one argument when count is
// 1 and two otherwise, all doubles, so a format must hold exactly that many %g. Limits of -1 and 1
// give "LB:-1;UB:1". A kind that is neither here nor handled earlier in summary has no text.
const LabelRow LABEL_ROWS[] = {
    {BK_UNKNOWN, "ID:%g", 0, 1},
    {BK_PARAMETER_UNKNOWN, "ID:%g", 0, 1},
    {BK_CONSTRAINT, "ID:%g;T:%g", 0, 2},
    {BK_UNIT_DELAY, "IC:%g;ID:%g", 0, 2},
    {BK_TIME_DELAY, "IC:%g;M:%g", 0, 2},
    {BK_SAMPLE_HOLD, "IC:%g", 0, 1},
    {BK_RAMP, "D:%g S:%g", 0, 2},
    {BK_STEP, "D:%g A:%g", 0, 2},
    {BK_PARABOLA, "D:%g SR:%g", 0, 2},
    {BK_NOISE, "D:%g", 0, 1},
    {BK_GAUSSIAN, "M:%g;SD:%g", 0, 2},
    {BK_PULSE_TRAIN, "D:%g I:%g", 0, 2},
    {BK_DEADBAND, "DB:%g", 0, 1},
    {BK_RELAY, "DB:%g", 0, 1},
    {BK_LIMIT, "LB:%g;UB:%g", 0, 2},
    {BK_QUANTIZE, "R:%g", 0, 1},
    {BK_POW, "E:%g", 0, 1},
    {BK_CROSS_DETECT, "CP:%g", 0, 1},
};

// A parameter the block does not have reads as 0, so a text can be made for a block whose array is
// missing or shorter than its row expects.
double param(const Node* node, int i) {
    return node->param && i < getNodeParamCount(node) ? node->param[i] : 0.0;
}

// Kinds that need a conversion, a name test or a call are answered first; the rest are looked up
// in LABEL_ROWS.
std::string summary(Node* node) {
    char text[128] = "";
    const int kind = node->nodeType;
    if (kind == BK_INTEGRATOR || kind == BK_LIMITED_INTEGRATOR || kind == BK_RESET_INTEGRATOR) {
        // The id is a whole number kept as a double: %d must be given an int.
        std::snprintf(text, sizeof text, "IC:%g;ID:%d", param(node, 0), saturatingToInt32(param(node, 1)));
        return text;
    }
    if (kind == BK_SINUSOID) {
        // With frequencyUnits set, the stored value is shown divided by two pi, so 6.28319 reads
        // as "F:1". Only the text changes, not the parameter.
        const double f = param(node, 1) / (simSettings.frequencyUnits ? 2 * std::numbers::pi : 1.0);
        std::snprintf(text, sizeof text, "F:%g;A:%g", f, param(node, 2));
        return text;
    }
    if (kind == BK_FUNCTION && node->nodeGenInfo && node->nodeGenInfo->name &&
        !std::strcmp(node->nodeGenInfo->name, "bessel")) {
        std::snprintf(text, sizeof text, "O:%g", param(node, 0));
        return text;
    }
    if (kind == BK_USER_FUNCTION) {
        auto* aux = static_cast<UserBlockAux*>(node->aux);
        auto event = aux ? reinterpret_cast<UserBlockEventFunc>(aux->eventFunction) : nullptr;
        // The user block answers this event with a pointer to its text, returned as an integer.
        // The text is copied at once, at most 255 characters, so an unterminated answer is cut
        // there. No function or a null answer gives an empty string.
        const char* answer =
            event ? reinterpret_cast<const char*>(event(node->win, EVT_GET_BLOCK_TEXT, 0, node)) : nullptr;
        return answer ? std::string(answer, strnlen(answer, 255)) : std::string();
    }
    for (const LabelRow& row : LABEL_ROWS)
        if (row.kind == kind) {
            if (row.count == 1)
                std::snprintf(text, sizeof text, row.format, param(node, row.first));
            else
                std::snprintf(text, sizeof text, row.format, param(node, row.first),
                              param(node, row.first + 1));
            return text;
        }
    return "";
}

// The origin of the text under a block, in canvas coordinates.
POINT labelOrigin(Node* node) {
    int counts[4];
    countWartsPerSide(node, counts);
    POINT p{node->rect.left, node->rect.bottom};
    // Starts the text under the face instead of under the west connector column: with a block at
    // left 100 and a column of 8, the text begins at 108.
    if (!displayMode() && counts[WS_W]) p.x += wartWidth();
    // A strip chart's text has to clear the scroll bar's height as well, or it would lie beneath
    // the bar.
    if (node->nodeType == BK_PLOT)
        if (auto* rec = static_cast<PlotRecord*>(node->aux); rec && (rec->flags & PF_STRIP_CHART))
            p.y += GetSystemMetrics(SM_CYHSCROLL);
    return p;
}

// Only one text fits under a block, so the choices are ranked: execution order, then id, then the
// label if the view option is on.
std::string underText(Node* node) {
    if (showExecutionOrder) {
        int second = -1;
        int first = getExecutionIndex(node, &second);
        char text[40];
        // A block with two different places in the order shows both, as in "XO=3,7". A second
        // index that is negative or equal to the first leaves just "XO=3".
        if (second >= 0 && second != first)
            std::snprintf(text, sizeof text, "XO=%d,%d", first, second);
        else
            std::snprintf(text, sizeof text, "XO=%d", first);
        return text;
    }
    if (showBlockIds) return "ID=" + std::to_string(node->id);
    if (!(viewMode & VIEW_BLOCK_LABELS)) return "";
    return nodeLabelText(node, false, trainingModeLabels);
}

} // namespace

std::string nodeLabelText(Node* node, bool erase, bool training) {
    switch (node->nodeType) {
    case BK_PLOT:
    case BK_METER:
    case BK_HISTOGRAM:
    case BK_LABEL:
        return "";
    default:
        break;
    }
    // Tested before erase, so with training labels an erase returns the type name itself.
    // drawNodeLabel then draws it in the background colour over the same place, which blanks it
    // just as the spaces do.
    if (training) {
        if (node->nodeType == BK_LINE_DRAW && displayMode()) return "";
        return getNodeTypeNameStr(node);
    }
    if (erase) return std::string(64, ' ');
    return summary(node);
}

void drawNodeLabel(HDC dc, Node* node, bool erase) {
    if (!dc) return;
    std::string text = erase ? nodeLabelText(node, true, trainingModeLabels) : underText(node);
    if (text.empty()) return;
    POINT p = labelOrigin(node);
    COLORREF oldText =
        SetTextColor(dc, erase ? canvasColor(COLOR_CODE_BACKGROUND) : canvasColor(COLOR_CODE_TEXT));
    COLORREF oldBack = SetBkColor(dc, canvasColor(COLOR_CODE_BACKGROUND));
    int oldMode = SetBkMode(dc, erase ? OPAQUE : TRANSPARENT);
    // Only a raster display gets the diagram font here. On other devices the font already in the
    // dc stays, and the null oldFont skips the restoring step below.
    HGDIOBJ oldFont =
        GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY ? SelectObject(dc, getDiagramFont(dc)) : nullptr;
    TextOut(dc, p.x, p.y, text.c_str(), int(text.size()));
    if (oldFont) SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

// A null dc means the canvas's own. A block without a window is skipped because it is not on the
// shown level or is hidden.
void showNodeLabel(Node* node, HDC dc) {
    if (!node->win || node == draggedBlock()) return;
    if (!(viewMode & VIEW_BLOCK_LABELS) && !showExecutionOrder && !showBlockIds) return;
    drawNodeLabel(dc ? dc : getDiagramDC(), node, false);
}

// Despite the name, an erase of 0 draws the current text again instead of blanking it.
void eraseBlockLabel(Node* node, int erase) {
    if (!node->win || !(viewMode & VIEW_BLOCK_LABELS)) return;
    drawNodeLabel(getDiagramDC(), node, erase != 0);
}

void drawLineDrawBlock(HDC dc, Node* node) {
    auto* rec = static_cast<LineRecord*>(node->aux);
    if (!rec || !dc) return;
    const int16_t* scroll = getCanvasScroll();
    // The end points are stored in diagram coordinates, and subtracting the scroll position makes
    // them canvas coordinates: an x1 of 300 with the canvas scrolled by 120 is drawn at 180.
    POINT a{rec->x1 - scroll[0], rec->y1 - scroll[3]}, b{rec->x2 - scroll[0], rec->y2 - scroll[3]};
    RECT client{};
    GetClipBox(dc, &client);
    auto visible = [&](POINT p) {
        return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
    };
    if (!visible(a) && !visible(b)) {
        rec->drawn = 0;
        return;
    }
    // Made on demand, since destroyBlockWindow deletes the pen together with the window. It is
    // kept in the record for the next drawing, so it must not be deleted here.
    if (!rec->pen) rec->pen = CreatePen(rec->penStyle, rec->penWidth, rec->penColor);
    HGDIOBJ old = SelectObject(dc, static_cast<HPEN>(rec->pen));
    int rop = SetROP2(dc, R2_NOTXORPEN);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    // Everything drawn later on this dc would be combined with what is beneath it if the NOT-XOR
    // mode stayed set.
    SetROP2(dc, rop);
    SelectObject(dc, old);
    rec->drawn = 1;
}

// For these kinds the port labels are the face: they are drawn whatever the view option says, and
// drawPortLabels leaves out the block's own label between them.
bool hasLabelledPorts(Node* node) {
    return node->nodeType == BK_VEC_TO_SCALAR || node->nodeType == BK_SCALAR_TO_VEC ||
           node->nodeType == BK_CASE;
}

namespace {

// Draws the labels of one side's connectors; the widest label's width.
int drawColumn(HDC dc, Node* node, bool inputs, bool atRight, const RECT& face, bool draw) {
    const List& warts = inputs ? node->inputs : node->outputs;
    int widest = 0;
    for (unsigned i = 0; i < warts.curSize; i++) {
        // Port labels are numbered from 1, while the connector list starts at 0.
        const char* text = getPortLabel(node, int(i) + 1, inputs);
        if (!text || !*text) continue;
        std::string label(text, strnlen(text, 255));
        int width = textWidth(dc, label.c_str());
        widest = std::max(widest, width);
        if (!draw) continue;
        int x = 0, y = 0;
        calcWartPosition(static_cast<Wart*>(warts.items[i]), &x, &y);
        // Labels on the right end 3 short of the face's edge: a label 30 wide on a face 100 wide
        // starts at 67. On the left each one starts at 2.
        int left = atRight ? face.right - face.left - width - 3 : 2;
        TextOut(dc, left, y + 1, label.c_str(), int(label.size()));
    }
    return widest;
}

} // namespace

void drawPortLabels(HDC dc, Node* node, const RECT& face) {
    const bool always = hasLabelledPorts(node);
    if (!always && !(viewMode & VIEW_CONNECTOR_LABELS)) return;
    const bool flipped = node->flipped;
    // A flipped block has its outputs on the left, so both calls choose their list by the flip and
    // not by a fixed side.
    int left = drawColumn(dc, node, !flipped, false, face, true);
    int right = drawColumn(dc, node, flipped, true, face, true);
    if (always) return;
    const int cw = getFontCharWidth();
    // The label gets the space the port labels leave, with half a character to spare. With
    // characters 8 wide, a face of 120, and labels of 20 and 30, it runs from 24 to 86. With no
    // labels on the left it starts one full character in.
    RECT text{left ? left + cw / 2 : cw, 0, face.right - face.left - cw / 2 - right, face.bottom - face.top};
    const char* label = getNodeLabel(node);
    UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    if (left || right) format |= DT_CENTER;
    DrawText(dc, label, -1, &text, format);
}

// LineTo leaves out its end point, but each line starts where the last one ended, so the corners
// are still drawn. The inside is not filled.
void drawRectOutline(HDC dc, int left, int top, int right, int bottom) {
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
}

// The order matters: text colour and font must be in the dc before the face is drawn, and the
// inversion must come last or the face would paint over it.
void paintNode(HDC dc, Node* node) {
    if (node->isExploded) return;
    if (displayMode() && node->nodeType == BK_COMPOUND && (compoundFlags(node) & CF_HIDDEN_IN_DISPLAY))
        return;
    const bool printing = isPrinting(dc);
    if (node->nodeType != BK_COMMENT) SetTextColor(dc, canvasColor(COLOR_CODE_TEXT));
    if (!printing) SelectObject(dc, getDiagramFont(dc));
    if (node->nodeType == BK_ANIMATE && !displayMode())
        if (auto* rec = static_cast<AnimateRecord*>(node->aux)) {
            // The corner is noted only outside display mode, so in display mode the record keeps
            // the position it last had while editing.
            rec->originX = node->rect.left;
            rec->originY = node->rect.top;
        }
    const RECT face = faceRect(printing ? nullptr : node->win, node);
    // A picture ends the painting here, before the inversion below. Its selected look comes from
    // the mark handed to drawDib.
    if (!keepsItsPictureOff(node) && paintStateBitmap(dc, node, face)) return;
    paintFace(dc, node, face);
    if (!printing && (node->selected || insideSelectedCompound(node))) {
        // The whole client area is inverted, connector columns included, not just the face. A
        // block without a window leaves the rectangle empty.
        RECT all{};
        if (node->win) GetClientRect(node->win, &all);
        InvertRect(dc, &all);
    }
}

// ---- Faces of the kinds the editor alone knows ----

namespace {

void paintPorts(Node* node, const BlockFace& f) {
    drawFaceRectangle(f);
    RECT face{0, 0, f.width, f.height};
    // The labels are counted first because a block without any takes the plain face text instead,
    // even when the view option asks for connector labels.
    int labelled = 0;
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        if (const char* t = getPortLabel(node, int(i) + 1, true); t && *t) labelled++;
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        if (const char* t = getPortLabel(node, int(i) + 1, false); t && *t) labelled++;
    if (labelled && (hasLabelledPorts(node) || (viewMode & VIEW_CONNECTOR_LABELS)))
        drawPortLabels(f.dc, node, face);
    else
        drawFaceText(f, getNodeLabel(node));
}

void paintLabel(Node* node, const BlockFace& f) {
    auto* rec = static_cast<LabelRecord*>(node->aux);
    RECT all{0, 0, f.width, f.height};
    HBRUSH back = rec && rec->overrideColors ? CreateSolidBrush(rec->backColor) : nullptr;
    if (back) {
        FillRect(f.dc, &all, back);
        DeleteObject(back);
    } else {
        fillFaceBackground(f);
    }
    if (rec && rec->overrideColors) SetTextColor(f.dc, rec->textColor);
    HGDIOBJ oldFont = rec && rec->font ? SelectObject(f.dc, static_cast<HFONT>(rec->font)) : nullptr;
    DrawText(f.dc, getNodeLabel(node), -1, &all, DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
    // The label's font belongs to its record and destroyBlockWindow deletes it, so it must not
    // stay selected in a dc.
    if (oldFont) SelectObject(f.dc, oldFont);
}

void paintWirePositioner(Node* node, const BlockFace& f) {
    fillFaceBackground(f);
    if (f.displayMode) return;
    // The first input alone decides between the vector and the plain wire pen; with no input the
    // plain one is used.
    Wart* input = node->inputs.curSize ? static_cast<Wart*>(node->inputs.items[0]) : nullptr;
    HGDIOBJ old = SelectObject(f.dc, input && input->isVector ? f.vectorWirePen : f.wirePen);
    MoveToEx(f.dc, 0, f.height / 2, nullptr);
    LineTo(f.dc, f.width, f.height / 2);
    SelectObject(f.dc, old);
}

void paintBezel(Node* node, const BlockFace& f) {
    auto* rec = static_cast<BezelRecord*>(node->aux);
    if (rec && rec->solidColor) {
        // The brush is made at the first painting and kept in the record. A new colour therefore
        // takes effect only once the old brush has been dropped.
        if (!rec->brush) rec->brush = CreateSolidBrush(rec->color);
        RECT all{0, 0, f.width, f.height};
        FillRect(f.dc, &all, static_cast<HBRUSH>(rec->brush));
        return;
    }
    drawPlainFace(node, f);
}

void paintDate(Node* node, const BlockFace& f) {
    if (boxLabels) RoundRect(f.dc, 0, 0, f.width, f.height, f.charWidth / 2, f.lineHeight / 2);
    drawFaceText(f, getNodeLabel(node));
}

// On screen the edit control shows the comment; on paper its text is
// drawn inside a rounded box.
void paintComment(Node* node, const BlockFace& f) {
    if (!f.printing) return;
    RoundRect(f.dc, 0, 0, f.width, f.height, 2 * f.charWidth, f.lineHeight);
    auto* rec = static_cast<CommentRecord*>(node->aux);
    if (!rec || !rec->text) return;
    RECT text{f.charWidth, 1, f.width - 1, f.height - 1};
    DrawText(f.dc, rec->text, -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
}

// The contents of plots, meters and histograms are their painters'; on
// paper the frame is outlined.
void paintDisplayFrame(Node*, const BlockFace& f) {
    if (f.printing)
        drawRectOutline(f.dc, -1, -1, f.width, f.height);
    else
        fillFaceBackground(f);
}

// This is only the block's box for editing. The line itself is drawn on the canvas by
// drawLineDrawBlock.
void paintLineDraw(Node* node, const BlockFace& f) {
    if (!f.displayMode) drawPlainFace(node, f);
}

} // namespace

// Connects the hooks above to their kinds; paintFace finds them through blockKindHooks, and a kind
// without a hook gets drawPlainFace. The table is static, so its rows outlive the call.
void registerEditorFaces() {
    static const BlockFaceRow faces[] = {
        {BK_COMPOUND, paintPorts},      {BK_EMBED, paintPorts},
        {BK_USER_FUNCTION, paintPorts}, {BK_VEC_TO_SCALAR, paintPorts},
        {BK_SCALAR_TO_VEC, paintPorts}, {BK_CASE, paintPorts},
        {BK_LABEL, paintLabel},         {BK_WIRE_POSITIONER, paintWirePositioner},
        {BK_BEZEL, paintBezel},         {BK_DATE, paintDate},
        {BK_COMMENT, paintComment},     {BK_PLOT, paintDisplayFrame},
        {BK_METER, paintDisplayFrame},  {BK_HISTOGRAM, paintDisplayFrame},
        {BK_LINE_DRAW, paintLineDraw},
    };
    registerBlockFaces(faces);
}
