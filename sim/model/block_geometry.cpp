// Block geometry. Every length comes from the diagram font's metrics: the
// character width, the line height (the distance between connectors and the
// least block height), the grid cell and the connector stub of two
// character widths. Texts are measured in those metrics: the diagram font
// keeps a fixed cell (diagram_state.h), so a text is as wide as its longest
// line in characters, tabs taken to the next multiple of eight, and as high
// as its lines. The screen's pixels are square, so aspectScale keeps a
// length. Nothing here needs a window: the sizes are the block's own, made
// headless as on the canvas.
#include "sim/model/block_geometry.h"

#include "platform/gdi.h"
#include "platform/window.h"
#include "sim/model/aux_records.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/host.h"
#include "sim/model/matrix.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/number_format.h"
#include "sim/model/port_labels.h"
#include "sim/model/wart.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int BODY_WIDTH_OF_CHARTS = 176; // plots, meters, comments, bezels, histograms
constexpr int TAB_COLUMNS = 8;
constexpr int MAX_SHOWN_COEFFICIENTS = 7;

struct TextSize {
    int width, height;
};

bool displayMode() {
    return displayModeShown();
}

// Returns pixels from a column count. The text "ab", a tab and "c" counts 2 columns, jumps to 8 at
// the tab and ends at 9, so at a character width of 8 it is 72 wide. Carriage returns add nothing,
// a newline at the end still adds a line, and a null text measures as the empty one: no width, one
// line high.
TextSize measure(const char* text, int charWidth, int lineHeight) {
    int columns = 0, widest = 0, lines = 1;
    for (const char* p = text ? text : ""; *p; p++) {
        if (*p == '\n') {
            lines++;
            columns = 0;
        } else if (*p == '\t') {
            columns += TAB_COLUMNS - columns % TAB_COLUMNS;
        } else if (*p != '\r') {
            columns++;
        }
        widest = std::max(widest, columns);
    }
    return {widest * charWidth, lines * lineHeight};
}

TextSize measure(const char* text) {
    return measure(text, getFontCharWidth(), getFontLineHeight());
}

// A label block draws in its own font when it has one.
int labelCharWidth(const Node* node) {
    auto* rec = node->nodeType == BK_LABEL ? static_cast<const LabelRecord*>(node->aux) : nullptr;
    // A record with its own font but no positive average width falls back to the diagram font, so
    // the result is not a zero taken from the record.
    return rec && rec->overrideFont && rec->avgCharWidth > 0 ? rec->avgCharWidth : getFontCharWidth();
}

int labelRule(const char* text) {
    return measure(text).width + 2 * getFontCharWidth();
}

// The control connector is kept apart from the inputs list, so a block that has only a control
// still gets its input stub.
bool hasInputs(const Node* node) {
    return node->inputs.curSize || node->control;
}

int stubs(const Node* node) {
    int length = connectorLength();
    return (node->outputs.curSize ? length : 0) + (hasInputs(node) ? length : 0);
}

// The type behind aux depends on the block's kind, so the kind is tested before the cast. Callers
// use the null result as "not a display, or no record yet".
const DisplayRecord* displayRecord(const Node* node) {
    return node->nodeType == BK_DISPLAY ? static_cast<const DisplayRecord*>(node->aux) : nullptr;
}

bool matrixDisplay(const Node* node) {
    const DisplayRecord* rec = displayRecord(node);
    return rec && (rec->shape & 1);
}

// The sample stands for the longest number shown. It is 21 characters in high precision and 12
// otherwise, which labelRule turns into 23 or 14 character widths.
const char* sliderSample() {
    return highPrecisionDisplay ? "-0.8888888888888e+008" : "-8.8888e+008";
}

int displayWidth(const Node* node) {
    const DisplayRecord* rec = displayRecord(node);
    int width;
    if (rec && rec->digitsSet) {
        // With 6 digits the width is 9 characters, and the exponent sample adds its own 7, making
        // 16. Without a digit count of its own the display is as wide as a slider's number.
        width = getFontCharWidth() * (rec->digits + 3);
        if (rec->allowExponent) width += measure("-.e+008").width;
    } else {
        width = labelRule(sliderSample());
    }
    // matrixDisplay is true only with a record, so rec is not null where the columns are read. A
    // column count of 0 still leaves one column.
    return matrixDisplay(node) ? width * std::max(1, int(rec->columns)) : width;
}

int transferFunctionWidth(Node* node) {
    const int numerator = measure(xferFuncText(node, 0).c_str()).width;
    const int denominator = measure(xferFuncText(node, 1).c_str()).width;
    const int gain = measure(xferFuncText(node, 2).c_str()).width;
    // The gain stands beside the fraction, so its width adds to the wider of the two lists. With
    // lists of 5 and 9 characters, a gain of 1 character and a character width of 8 this gives 72
    // + 16 + 8 + 4 = 100.
    return std::max(numerator, denominator) + 2 * getFontCharWidth() + gain + getFontCharWidth() / 2;
}

Node* loadedCompound(const Node* node) {
    auto* rec = node->nodeType == BK_EMBED ? static_cast<const EmbedRecord*>(node->aux) : nullptr;
    return rec && rec->compound && rec->compound->nodeType == BK_COMPOUND ? rec->compound : nullptr;
}

int bodyWidth(Node* node, const char* label) {
    int lineHeight = getFontLineHeight();
    int kind = node->nodeType;
    // A range test: these kinds must stay consecutive. In the type table they run from 1 (plot) to
    // 6 (histogram), with the comment and the bezel between them.
    if (kind >= BK_PLOT && kind <= BK_HISTOGRAM) return BODY_WIDTH_OF_CHARTS;
    switch (kind) {
    case BK_EMBED:
        // An embedded diagram is as wide as the compound it has loaded, under the label passed in.
        // With nothing loaded it falls through and is measured like an ordinary compound.
        if (Node* compound = loadedCompound(node)) return bodyWidth(compound, label);
        [[fallthrough]];
    case BK_COMPOUND:
    case BK_USER_FUNCTION:
        if (modelHost().connectorLabelsShown())
            if (int width = portLabelWidth(node)) return width;
        return labelRule(label);
    case BK_LABEL:
        return measure(label, labelCharWidth(node), lineHeight).width + 2 * labelCharWidth(node);
    case BK_WIRE_POSITIONER:
        return getFontCharWidth();
    case BK_SUMMING_JUNCTION:
    case BK_LIGHT:
        // Matches the height of one line per input, so the body without its stubs is square: three
        // inputs at a line height of 16 give 48. The summingJunction row has kind 44, inside the
        // icon range, so this case has to be met before the default.
        return aspectScale(lineHeight * int(node->inputs.curSize));
    case BK_DISPLAY:
        return displayWidth(node);
    case BK_SLIDER:
        return labelRule(sliderSample());
    case BK_VEC_TO_SCALAR:
    case BK_SCALAR_TO_VEC:
    case BK_CASE:
        return portLabelWidth(node);
    case BK_TRANSFER_FUNCTION:
        return transferFunctionWidth(node);
    case BK_STATE_SPACE:
        return labelRule("A|B");
    default:
        // Multiplied before halving, so an odd line height loses at most half a pixel: 15 gives
        // 22.
        return isIconBlockType(kind) ? aspectScale(3 * lineHeight / 2) : labelRule(label);
    }
}

// Width no larger and height no smaller than the label's text rectangle.
void fitToText(Node* node, const char* label, int* width, int* height) {
    int textWidth, textHeight;
    // This text width already contains the connector stubs, as the width from calcNodeSize does,
    // so the two can be compared directly.
    calcTextRect(node, label, &textWidth, &textHeight);
    *width = std::min(*width, textWidth);
    *height = std::max(*height, textHeight);
}

// Blocks with connectors on any side: the text decides the width, in steps
// of two characters, and each of the top and bottom rows a line.
void sideLayout(Node* node, const char* label, int* width, int* height) {
    // Connector counts by side: entries 0 and 2 are the rows that add height here, entries 1 and 3
    // the sides that add width in calcTextRect.
    int counts[4];
    countWartsPerSide(node, counts);
    *height = getFontLineHeight();
    fitToText(node, label, width, height);
    int step = 2 * getFontCharWidth();
    // Rounds up to a whole step: at a character width of 8 the step is 16, and a width of 70
    // becomes 80. The test for a positive step keeps the remainder from dividing by zero.
    if (step > 0 && *width % step) *width += step - *width % step;
    if (counts[0]) *height += getFontLineHeight();
    if (counts[2]) *height += getFontLineHeight();
    if (node->nodeType == BK_BRANCH) *height += getFontLineHeight();
}

const StateBitmap* shownBitmap(const Node* node) {
    if (!hasStateBitmap(node)) return nullptr;
    const StateBitmap* slot = &node->bitmaps[node->curState];
    // The current state's picture, else the one of state 0, else null. The caller then sizes the
    // block from its text.
    return slot->bitmap ? slot : node->bitmaps[0].bitmap ? &node->bitmaps[0] : nullptr;
}

int wartRows(const Node* node) {
    // The control takes a row of its own on the input side: two inputs and a control beside one
    // output need three rows.
    int inputs = int(node->inputs.curSize) + (node->control ? 1 : 0);
    return std::max(inputs, int(node->outputs.curSize));
}

} // namespace

int aspectScale(int n) {
    return n;
}

bool isIconBlockType(int type) {
    return type >= 32 && type <= 45;
}

int connectorLength() {
    return displayMode() ? 0 : 2 * getFontCharWidth();
}

int calcNodeSize(Node* node, const char* label) {
    return stubs(node) + bodyWidth(node, label ? label : "");
}

int portLabelWidth(Node* node) {
    // 0 tells the caller to take another rule. bodyWidth then measures the block's label for a
    // compound, an embedded diagram or a user function.
    if (hasStateBitmap(node)) return 0;
    int widestIn = 0, widestOut = 0;
    bool any = false;
    for (int port = 1; port <= int(node->inputs.curSize); port++)
        if (const char* text = getPortLabel(node, port, true); text && *text) {
            widestIn = std::max(widestIn, measure(text).width);
            any = true;
        }
    for (int port = 1; port <= int(node->outputs.curSize); port++)
        if (const char* text = getPortLabel(node, port, false); text && *text) {
            widestOut = std::max(widestOut, measure(text).width);
            any = true;
        }
    if (!any) return 0;
    bool alwaysLabelled =
        node->nodeType == BK_VEC_TO_SCALAR || node->nodeType == BK_SCALAR_TO_VEC || node->nodeType == BK_CASE;
    // For these three kinds the width is taken from the port labels alone; other kinds have their
    // own label between the two columns and need room for it.
    int labelWidth = alwaysLabelled ? 0 : measure(getNodeLabel(node)).width;
    return widestIn + widestOut + labelWidth + getFontCharWidth() + 4;
}

// The picture's own size comes from its header (a bottom-up picture has a
// negative height); the first size pair is the grid cell it was stored with.
int bitmapNodeSize(Node* node, const StateBitmap* bitmap, int* height) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(bitmap->bitmap);
    int pictureWidth = header ? std::abs(int(header->biWidth)) : 0;
    int pictureHeight = header ? std::abs(int(header->biHeight)) : 0;
    // A missing stored cell counts as the current one, which leaves the picture unscaled and keeps
    // the divisor from being 0. A picture 64 wide stored with a cell of 8 is 80 wide in a cell of
    // 10.
    int cellWidth = bitmap->width > 0 ? bitmap->width : gridCellWidth();
    int cellHeight = bitmap->height > 0 ? bitmap->height : gridCellHeight();
    *height = MulDiv(pictureHeight, gridCellHeight(), cellHeight);
    return MulDiv(pictureWidth, gridCellWidth(), cellWidth) + stubs(node);
}

void calcTextRect(Node* node, const char* text, int* width, int* height) {
    bool label = node->nodeType == BK_LABEL;
    // A label block's own font changes only the character width; its lines are still counted at
    // the diagram font's height.
    TextSize size = measure(text, labelCharWidth(node), getFontLineHeight());
    *width = size.width + (label ? 0 : 2 * getFontCharWidth());
    int counts[4];
    countWartsPerSide(node, counts);
    if (counts[1]) *width += connectorLength();
    if (counts[3]) *width += connectorLength();
    *height = size.height;
}

bool computeNodeSize(Node* node, int* width, int* height) {
    // The text is copied because getNodeLabel is called again further down, in portLabelWidth,
    // while this text is still in use.
    const std::string label = getNodeLabel(node);
    const char* text = label.c_str();
    int lineHeight = getFontLineHeight();
    *height = std::max(lineHeight * wartRows(node), lineHeight);
    *width = calcNodeSize(node, text);
    // Width and height already hold the general rule (label width plus stubs, a line per connector
    // row), so a case sets only what differs. They are filled on the false returns too, because
    // sizeNode needs them for a block that has no size yet.
    switch (node->nodeType) {
    case BK_PLOT:
    case BK_METER:
    case BK_HISTOGRAM:
        *height = 9 * lineHeight;
        return false;
    case BK_COMMENT:
        *height = 5 * lineHeight / 2;
        return false;
    case BK_BEZEL:
        // The stored size is in the grid cell kept with it: 100 at a cell of 8 becomes 125 at a
        // cell of 10. The window frame is added after scaling, since it does not grow with the
        // grid.
        if (auto* rec = static_cast<const BezelRecord*>(node->aux)) {
            *width =
                MulDiv(rec->width2, gridCellWidth(), rec->cellWidth > 0 ? rec->cellWidth : gridCellWidth());
            *height = MulDiv(rec->height2, gridCellHeight(),
                             rec->cellHeight > 0 ? rec->cellHeight : gridCellHeight());
        }
        if (!displayMode()) {
            *width += 2 * GetSystemMetrics(SM_CXFRAME);
            *height += 2 * GetSystemMetrics(SM_CYFRAME);
        }
        return true;
    case BK_EMBED:
        // Both the size and the answer are the compound's own, so an embedded diagram whose
        // compound is open keeps the size it has.
        if (Node* compound = loadedCompound(node)) return computeNodeSize(compound, width, height);
        fitToText(node, text, width, height);
        return true;
    case BK_COMPOUND:
    case BK_USER_FUNCTION:
        if (node->isExploded) return false;
        // A picture goes before fixed sides, and fixed sides before the plain label.
        if (const StateBitmap* bitmap = shownBitmap(node)) {
            *width = bitmapNodeSize(node, bitmap, height);
        } else if (node->fixedSides) {
            sideLayout(node, text, width, height);
        } else {
            *height = std::max(*height, measure(text).height);
        }
        return true;
    case BK_BOTTOM_OUTPUTS:
    case BK_TOP_INPUTS:
    case BK_BRANCH:
        sideLayout(node, text, width, height);
        return true;
    case BK_LABEL:
        *height = lineHeight;
        fitToText(node, text, width, height);
        return true;
    case BK_DISPLAY:
        // Multiplies the height set above: one input and three rows at a line height of 16 give
        // 48.
        if (matrixDisplay(node)) *height *= std::max(1, int(displayRecord(node)->rows));
        return true;
    case BK_LIGHT:
    case BK_ANIMATE:
    case BK_BUTTON:
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND:
        if (const StateBitmap* bitmap = shownBitmap(node)) *width = bitmapNodeSize(node, bitmap, height);
        return true;
    case BK_SLIDER: {
        // A number field above a scroll bar: with a bar of 17 and a line of 16 the field is
        // max(17, 20) and the height 37.
        int bar = GetSystemMetrics(SM_CXHSCROLL);
        *height = std::max(bar, lineHeight + lineHeight / 4) + bar;
        return true;
    }
    case BK_TRANSFER_FUNCTION:
    case BK_MAT_INVERSE:
    case BK_MAT_TRANSPOSE:
        *height = 2 * lineHeight;
        return true;
    case BK_STATE_SPACE:
        *height = std::max(*height, 2 * lineHeight);
        return true;
    case BK_ANY_INPUTS:
        fitToText(node, text, width, height);
        return true;
    default:
        return true;
    }
}

void storeBezelSize(Node* node, int width, int height) {
    auto* rec = node && node->nodeType == BK_BEZEL ? static_cast<BezelRecord*>(node->aux) : nullptr;
    if (!rec) return;
    // The frame comes off before the cell scaling, the reverse of the order in computeNodeSize; in
    // the other order the frame would be scaled too and the size would drift with each store.
    if (!displayMode()) {
        width -= 2 * GetSystemMetrics(SM_CXFRAME);
        height -= 2 * GetSystemMetrics(SM_CYFRAME);
    }
    const int cellWidth = gridCellWidth(), cellHeight = gridCellHeight();
    rec->width2 = std::max(0, MulDiv(width, rec->cellWidth > 0 ? rec->cellWidth : cellWidth, cellWidth));
    rec->height2 =
        std::max(0, MulDiv(height, rec->cellHeight > 0 ? rec->cellHeight : cellHeight, cellHeight));
}

bool sizeNode(Node* node) {
    int width, height;
    bool mayResize = computeNodeSize(node, &width, &height);
    int oldWidth = node->rect.right - node->rect.left, oldHeight = node->rect.bottom - node->rect.top;
    // A block with a zero width or height is sized whatever computeNodeSize answered. Otherwise it
    // must be allowed to resize and the new size must differ.
    if (!(mayResize && (width != oldWidth || height != oldHeight)) && oldWidth != 0 && oldHeight != 0)
        return false;
    sizeNodeRect(node, width, height);
    return true;
}

// A list of more than seven numbers shows the first seven: a face has
// room for no more, and a list of ten thousand must not be formatted whole.
std::string xferFuncText(Node* node, int which) {
    auto* rec =
        node && node->nodeType == BK_TRANSFER_FUNCTION ? static_cast<LinearSystemAux*>(node->aux) : nullptr;
    if (!rec) return "0";
    if (which == 2) return floatToString(rec->gain);
    const Polynomial& p = which == 0 ? rec->numerator : rec->denominator;
    const int count = p.coefficients ? std::max(0, p.count) : 0;
    // A view on the record's own coefficients with the count cut down, not a copy. It serves this
    // one formatting call and owns nothing.
    const DList shown{unsigned(std::min(count, MAX_SHOWN_COEFFICIENTS)),
                      unsigned(std::min(count, MAX_SHOWN_COEFFICIENTS)), p.coefficients};
    std::string text = formatNumberList(&shown);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (count > MAX_SHOWN_COEFFICIENTS) text += " ...";
    return text;
}

// The matrix a display's first input carries, or null.
static const MATRIX* displayedMatrix(Node* node) {
    Wart* input = node->inputs.curSize ? static_cast<Wart*>(node->inputs.items[0]) : nullptr;
    Wart* source = input ? input->source : nullptr;
    const Node* from = source ? source->owner : nullptr;
    // Only a block's first output is looked at, since the matrix is read from the value of the
    // block itself. Another port or another value type draws nothing.
    if (!from || source->port != 1 || from->value.type != T_MAT_DOUBLE) return nullptr;
    return from->value.v.mat;
}

void drawMatrixValues(HDC dc, Node* node, const RECT* rect) {
    const MATRIX* m = displayedMatrix(node);
    if (!m || m->dim1 <= 0) return;
    const int rows = m->dim1, columns = std::max(1, int(m->dim2));
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
    HGDIOBJ old = SelectObject(dc, grey);
    // A matrix of more cells than the face has pixels draws only those
    // that can show, so a huge input costs no more than the face.
    for (int i = 0; i < std::min(columns, width); i++)
        for (int j = 0; j < std::min(rows, height); j++) {
            // Both edges come from the same formula, so neighbouring cells meet without gaps:
            // three columns in 100 pixels have their edges at 0, 33, 66 and 100.
            RECT cell{rect->left + i * width / columns, rect->top + j * height / rows,
                      rect->left + (i + 1) * width / columns, rect->top + (j + 1) * height / rows};
            // Elements are stored column by column: with 3 rows, column 2 and row 1 is element 7.
            // The index is computed in size_t so that a large matrix does not overflow an int.
            const char* text = formatDisplayValue(node, m->el[size_t(i) * size_t(rows) + size_t(j)]);
            RECT inner{cell.left, cell.top, cell.right - getFontCharWidth() / 2, cell.bottom};
            DrawText(dc, text, -1, &inner, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            // A line is drawn only at the top of rows after the first and at the left of columns
            // after the first, so the table has no outer border.
            if (j) {
                MoveToEx(dc, cell.left, cell.top, nullptr);
                LineTo(dc, cell.right, cell.top);
            }
            if (i) {
                MoveToEx(dc, cell.left, cell.top, nullptr);
                LineTo(dc, cell.left, cell.bottom);
            }
        }
    // The earlier pen goes back first, because a pen must not be deleted while a device context
    // has it selected.
    SelectObject(dc, old);
    DeleteObject(grey);
}
