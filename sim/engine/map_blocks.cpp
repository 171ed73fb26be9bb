// Table look-ups: the interval search shared by the import and map blocks,
// and the map block's 1-D, 2-D and 3-D interpolation. Breakpoints must be
// monotonic; a falling sequence is searched as its negation. A search starts
// from the interval found last time (its hint) and walks down or up, so a
// slowly moving input costs a step or two; outside the table the first or
// last interval extrapolates. Every element read lies inside the table: an
// index that would step past an edge is held at the edge.
//
// Table layouts:
// - 1-D, column lists: column 1 the breakpoints, column c + 1 output c.
// - 2-D, one R x C matrix: row 0 the x breakpoints in columns 0 .. C - 2,
//   column 0 the y breakpoints in rows 1 .. R - 1, the value of x breakpoint
//   k and y breakpoint i at (i, k + 1).
// - 3-D, one matrix: row 0 the counts nx, ny, nz; rows 1, 2, 3 the x, y and
//   z breakpoints; then for each z plane k and each y breakpoint j one row
//   4 + k ny + j holding the values along x.
#include "sim/engine/data_blocks.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/block_library.h"
#include "sim/engine/data_internal.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_kinds.h"
#include "sim/model/lists.h"
#include "sim/model/matrix.h"
#include "sim/model/node.h"

#include <algorithm>

int searchInterval(const double* values, long stride, int count, int hint, double x, double* frac) {
    if (count < 2 || !values) {
        *frac = 0.0;
        return 0;
    }
    auto at = [&](int i) { return values[i * stride]; };
    const double sign = at(count - 1) < at(0) ? -1.0 : 1.0;
    x *= sign;
    int k = std::clamp(hint, 0, count - 2);
    while (k > 0 && x < sign * at(k))
        k--;
    while (k < count - 2 && x > sign * at(k + 1))
        k++;
    const double lo = sign * at(k), hi = sign * at(k + 1);
    *frac = hi == lo ? 0.0 : (x - lo) / (hi - lo);
    return k;
}

int findVectorInterval(const DList* list, int hint, int last, double x, double* frac) {
    int count = std::min<long>(long(last) + 1, list->curSize);
    return searchInterval(list->items, 1, count, hint, x, frac);
}

int findBreakpointInterval(const DList* list, int hint, double x, double* frac) {
    return findVectorInterval(list, hint, int(list->curSize) - 1, x, frac);
}

int findMatrixInterval(const MATRIX* table, int which, int hint, double x, double* frac) {
    if (which == 0) return searchInterval(table->el, table->dim1, table->dim2 - 1, hint - 1, x, frac) + 1;
    return searchInterval(table->el + 1, 1, table->dim1 - 1, hint - 1, x, frac) + 1;
}

static double cell(const MATRIX* m, int i, int j) {
    i = std::clamp(i, 0, m->dim1 - 1);
    j = std::clamp(j, 0, m->dim2 - 1);
    return m->el[i + long(m->dim1) * j];
}

double interpBilinear(const MATRIX* table, int planeColumns, int i, int j, int k, double fx, double fy) {
    auto value = [&](int x, int y) { return cell(table, 4 + k * planeColumns + y, x); };
    const double a = value(i, j) + fx * (value(i + 1, j) - value(i, j));
    const double b = value(i, j + 1) + fx * (value(i + 1, j + 1) - value(i, j + 1));
    return a + (b - a) * fy;
}

static void map1D(Node* node, DataFileRecord* data) {
    const DList& breakpoints = data->columns[0].samples;
    const int n = std::min<long>(data->pointCount, breakpoints.curSize);
    if (n <= 0) return;
    double f = 0.0;
    const int k = findVectorInterval(&breakpoints, data->searchHints[0], n - 1, inputValue(node, 1), &f);
    data->searchHints[0] = k;
    const int columns = std::min<int>(data->columnCount, DATA_FILE_COLUMNS);
    for (int c = 1; c <= int(node->outputs.curSize) && c < columns; c++) {
        const DList& values = data->columns[c].samples;
        if (unsigned(k) >= values.curSize) continue;
        double v = values.items[k];
        // Held values change at each breakpoint: x on or past the interval's
        // upper breakpoint (f = 1 where the search from a lower hint stops,
        // f > 1 past the table) takes that breakpoint's value.
        const bool next = unsigned(k) + 1 < values.curSize;
        if (!(data->options & DO_NO_INTERPOLATION) && next)
            v += f * (values.items[k + 1] - v);
        else if (next && f >= 1)
            v = values.items[k + 1];
        storeSignal(blockOutput(node, c), v);
    }
}

// A block with one input looks the table up at y = 0.
static void map2D(Node* node, DataFileRecord* data) {
    const MATRIX* table = data->data;
    const double x = inputValue(node, 1);
    const double y = blockInputCount(node) >= 2 ? inputValue(node, 2) : 0.0;
    double fx = 0.0, fy = 0.0;
    const int e = findMatrixInterval(table, 0, data->searchHints[0], x, &fx);
    const int j = findMatrixInterval(table, 1, data->searchHints[1], y, &fy);
    const double g = cell(table, j, e), h = cell(table, j, e + 1);
    const double m = cell(table, j + 1, e), o = cell(table, j + 1, e + 1);
    const double u = g + (h - g) * fx;
    storeSignal(blockOutput(node, 1), u + (m + fx * (o - m) - u) * fy);
    data->searchHints[0] = e;
    data->searchHints[1] = j;
}

static void map3D(Node* node, DataFileRecord* data) {
    if (blockInputCount(node) < 3 || !data->data) return;
    for (const DList& list : data->breakpoints)
        if (list.curSize == 0) return;
    double f[3];
    int at[3];
    for (int d = 0; d < 3; d++) {
        at[d] = findBreakpointInterval(&data->breakpoints[d], data->searchHints[d], inputValue(node, d + 1),
                                       &f[d]);
        data->searchHints[d] = at[d];
    }
    const int ny = int(data->breakpoints[1].curSize);
    const int lastPlane = int(data->breakpoints[2].curSize) - 1;
    const double a = interpBilinear(data->data, ny, at[0], at[1], at[2], f[0], f[1]);
    const double b = interpBilinear(data->data, ny, at[0], at[1], std::min(at[2] + 1, lastPlane), f[0], f[1]);
    storeSignal(blockOutput(node, 1), a + (b - a) * f[2]);
}

int mapBlockFunc(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data || data->pointCount <= 0) return 0;
    if (data->flags & DF_MAP_3D)
        map3D(node, data);
    else if (data->data)
        map2D(node, data);
    else
        map1D(node, data);
    return 0;
}

void registerMapBlocks() {
    static const BlockFuncRow rows[] = {
        {"map", mapBlockFunc},
    };
    registerBlockFuncs(rows);
    BlockKindHooks hooks{};
    hooks.runStart = startDataFileRun;
    registerBlockKind(BK_MAP, hooks);
}
