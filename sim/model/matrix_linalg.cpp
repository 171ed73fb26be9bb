// Matrix products and Gauss-Jordan inversion.
//
// Every double-precision product sums in long double (80-bit on this
// target); the Float variants round each factor and keep the running sum in
// single precision, as the linear-system blocks with float signals expect.
// A product that reports a size mismatch still runs, but only over the rows,
// columns and inner terms that lie inside all three operands, so no element
// outside an operand is ever read or written. The library's own product
// matrix and the pivot bookkeeping are kept between calls and only grow.
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/matrix_internal.h"
#include "sim/model/messages.h"

#include <cmath>

static const char* const mulMismatch = "Error: dimension mismatch (%d,%d)x(%d,%d) in matmul!";

// c = a b over rows x inner x cols, each operand given by its first element
// and its column stride.
static void product(double* c, long ldc, const double* a, long lda, const double* b, long ldb, int rows,
                    int inner, int cols) {
    for (int j = 0; j < cols; j++)
        for (int i = 0; i < rows; i++) {
            long double sum = 0;
            for (int k = 0; k < inner; k++)
                sum += static_cast<long double>(a[i + lda * k]) * b[k + ldb * j];
            c[i + ldc * j] = static_cast<double>(sum);
        }
}

// The shared test of matMul, matMulFloat and matAddMul.
static void checkProduct(const MATRIX* c, const MATRIX* a, const MATRIX* b, const char* message) {
    if (c->dim1 < a->dim1 || matCols(c) < matCols(b) || matCols(a) != b->dim1)
        debMsg(message, matCols(a), a->dim1, matCols(b), b->dim1);
}

void matMul(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    checkProduct(c, a, b, mulMismatch);
    product(c->el, c->dim1, a->el, a->dim1, b->el, b->dim1, smallest(c->dim1, a->dim1),
            smallest(matCols(a), b->dim1), smallest(matCols(c), matCols(b)));
}

MATRIX* matMulTemp(MATRIX* a, const MATRIX* b) {
    static MATRIX* result;
    if (matCols(a) != b->dim1) {
        debMsg("Non conformable matMul!");
        return a;
    }
    result = matReDecl(result, a->dim1, matCols(b));
    product(result->el, result->dim1, a->el, a->dim1, b->el, b->dim1, a->dim1, b->dim1, matCols(b));
    return result;
}

void matMulFloat(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    checkProduct(c, a, b, mulMismatch);
    const int inner = smallest(matCols(a), b->dim1);
    for (int j = 0; j < smallest(matCols(c), matCols(b)); j++)
        for (int i = 0; i < smallest(c->dim1, a->dim1); i++) {
            float sum = 0;
            for (int k = 0; k < inner; k++)
                sum += static_cast<float>(matEl(a, i, k)) * static_cast<float>(matEl(b, k, j));
            matEl(c, i, j) = sum;
        }
}

void matAddMul(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    checkProduct(c, a, b, "Error: dimension mismatch (%d,%d)x(%d,%d) in matAddMul!");
    const int inner = smallest(matCols(a), b->dim1);
    for (int j = 0; j < smallest(matCols(c), matCols(b)); j++)
        for (int i = 0; i < smallest(c->dim1, a->dim1); i++) {
            long double sum = 0;
            for (int k = 0; k < inner; k++)
                sum += static_cast<long double>(matEl(a, i, k)) * matEl(b, k, j);
            *matRef(c, i, j) += static_cast<double>(sum);
        }
}

// How many of count rows or columns from the one-based start lie inside extent.
static int inside(int start, int count, int extent) {
    if (start < 1 || start > extent) return 0;
    return smallest(count, extent - (start - 1));
}

void matMulSub(MATRIX* c, const MATRIX* a, const MATRIX* b, int rowStartA, int rowCountA, int colStartA,
               int colCountA, int rowStartB, int rowCountB, int colStartB, int colCountB) {
    if (c->dim1 < rowCountA || matStoredCols(c) < colCountB || colCountA != rowCountB)
        debMsg("Error: dimension mismatch (%d:%d,%d:%d)x(%d:%d,%d:%d) in matmul!", colStartA, colCountA,
               rowStartA, rowCountA, colStartB, colCountB, rowStartB, rowCountB);
    const int rows = smallest(c->dim1, inside(rowStartA, rowCountA, a->dim1));
    const int cols = smallest(matStoredCols(c), inside(colStartB, colCountB, matStoredCols(b)));
    const int inner =
        smallest(inside(colStartA, colCountA, matStoredCols(a)), inside(rowStartB, rowCountB, b->dim1));
    if (rows <= 0 || cols <= 0) return;
    const double* a0 = a->el + (rowStartA - 1) + static_cast<long>(a->dim1) * (inner > 0 ? colStartA - 1 : 0);
    const double* b0 = b->el + (inner > 0 ? rowStartB - 1 : 0) + static_cast<long>(b->dim1) * (colStartB - 1);
    product(c->el, c->dim1, a0, a->dim1, b0, b->dim1, rows, inner, cols);
}

void matMulX(MATRIX* c, const MATRIX* a, const MATRIX* b, int rows, int inner, int inner2, int cols) {
    if (c->dim1 < rows || matStoredCols(c) < cols || inner != inner2)
        debMsg(mulMismatch, inner, rows, cols, inner2);
    rows = smallest(rows, c->dim1, a->dim1);
    cols = smallest(cols, matStoredCols(c), matStoredCols(b));
    inner = smallest(smallest(inner, inner2), matStoredCols(a), b->dim1);
    product(c->el, c->dim1, a->el, a->dim1, b->el, b->dim1, rows, inner, cols);
}

// Work storage of gaussJordan, sized to the largest order seen: per column
// the used flag, per step the pivot row and column, per row the multiple of
// the pivot row to subtract.
struct PivotWork {
    int* used;
    int* row;
    int* col;
    double* factor;
    int order;
};

static PivotWork& pivotWork(int n) {
    static PivotWork work;
    if (n > work.order) {
        work.used = static_cast<int*>(grealloc(work.used, n * sizeof(int)));
        work.row = static_cast<int*>(grealloc(work.row, n * sizeof(int)));
        work.col = static_cast<int*>(grealloc(work.col, n * sizeof(int)));
        work.factor = static_cast<double*>(grealloc(work.factor, n * sizeof(double)));
        work.order = n;
    }
    for (int i = 0; i < n; i++)
        work.used[i] = 0;
    return work;
}

static void swapRows(MATRIX* m, int cols, int r1, int r2) {
    for (int l = 0; l < cols; l++)
        std::swap(matEl(m, r1, l), matEl(m, r2, l));
}

// Every row but the pivot row loses factor[r] times the pivot row.
static void eliminate(MATRIX* m, int cols, int rows, int pivotRow, const double* factor) {
    for (int l = 0; l < cols; l++) {
        const double p = matEl(m, pivotRow, l);
        for (int r = 0; r < rows; r++)
            if (r != pivotRow) matEl(m, r, l) -= p * factor[r];
    }
}

// Full pivoting: the largest remaining element, scanning rows outside and
// columns inside, a later equal one winning. Row operations on a are applied
// to every column of b too. The order is that of the square part of a, so a
// dim2 0 vector is left alone, and b takes part only when it has that many
// rows.
int gaussJordan(MATRIX* a, MATRIX* b) {
    const int n = smallest(a->dim1, matCols(a));
    if (b && b->dim1 < n) b = nullptr;
    const int rhs = b ? matCols(b) : 0;
    PivotWork& w = pivotWork(std::max(n, 1));
    for (int step = 0; step < n; step++) {
        double big = 0;
        int prow = -1, pcol = -1;
        for (int j = 0; j < n; j++)
            if (!w.used[j])
                for (int k = 0; k < n; k++)
                    if (!w.used[k] && (prow < 0 || std::fabs(matEl(a, j, k)) >= big)) {
                        big = std::fabs(matEl(a, j, k));
                        prow = j;
                        pcol = k;
                    }
        w.used[pcol]++;
        if (prow != pcol) {
            swapRows(a, n, prow, pcol);
            if (b) swapRows(b, rhs, prow, pcol);
        }
        w.row[step] = prow;
        w.col[step] = pcol;
        if (matEl(a, pcol, pcol) == 0) {
            debMsg("Singular Matrix");
            return 1;
        }
        const double pivinv = 1 / matEl(a, pcol, pcol);
        matEl(a, pcol, pcol) = 1;
        for (int l = 0; l < n; l++)
            matEl(a, pcol, l) *= pivinv;
        for (int l = 0; l < rhs; l++)
            matEl(b, pcol, l) *= pivinv;
        for (int r = 0; r < n; r++) {
            w.factor[r] = matEl(a, r, pcol);
            if (r != pcol) matEl(a, r, pcol) = 0;
        }
        eliminate(a, n, n, pcol, w.factor);
        if (b) eliminate(b, rhs, n, pcol, w.factor);
    }
    for (int step = n - 1; step >= 0; step--)
        if (w.row[step] != w.col[step])
            for (int k = 0; k < n; k++)
                std::swap(matEl(a, k, w.row[step]), matEl(a, k, w.col[step]));
    return 0;
}
