// What the matrix library's source files share and nobody else needs: the
// bounds-checked zero-based reference and the shape helpers that keep every
// loop inside its operands.
#pragma once

#include "sim/model/matrix.h"

#include <algorithm>

// Zero-based reference with the library's bounds check: out of range it shows
// "Error matrix reference (%d,%d) out of bounds", marks the block being
// evaluated and yields element (0, 0). A vector (dim2 0) admits column 0 only.
double* matAt(MATRIX* m, long i, long j);

// Columns a whole-matrix operation runs over: a dim2 0 vector has none.
inline int matCols(const MATRIX* m) {
    return m->dim2;
}

// Columns the storage holds: a dim2 0 vector is sized as one column.
inline int matStoredCols(const MATRIX* m) {
    return m->dim2 ? m->dim2 : 1;
}

inline int smallest(int a, int b) {
    return std::min(a, b);
}
inline int smallest(int a, int b, int c) {
    return std::min({a, b, c});
}

// Element (i, j), zero-based, of a matrix the caller has checked.
inline double& matEl(MATRIX* m, long i, long j) {
    return m->el[i + static_cast<long>(m->dim1) * j];
}
inline double matEl(const MATRIX* m, long i, long j) {
    return m->el[i + static_cast<long>(m->dim1) * j];
}
