// The add-on's matrix routines. The add-on keeps an index origin of its own
// (zero-based at load); each top-level routine sets the one it works in
// through AnlOriginScope. Every operand is addressed only inside its
// stored elements: a sum over mismatched sizes takes the common part.
#include "sim/analyze/anl_matrix.h"

#include <algorithm>
#include <cmath>

// One origin for the whole add-on, shared by anlRef and cMatRef. Code that changes it must put the
// old value back, as AnlOriginScope does, or later references shift by one.
static unsigned char anlOrigin = ANL_ZERO_BASED;

unsigned char anlSetOrigin(unsigned char origin) {
    unsigned char previous = anlOrigin;
    anlOrigin = origin;
    return previous;
}

int anlOriginBase() {
    return anlOrigin == ANL_ONE_BASED ? 1 : 0;
}

static int adjust(int index) {
    return anlOrigin == ANL_ONE_BASED ? index - 1 : index;
}

double* anlRef(MATRIX* m, int i, int j) {
    i = adjust(i);
    j = adjust(j);
    // A dim2 of 0 marks a vector, where only column 0 exists.
    bool badColumn = m->dim2 ? (j < 0 || j >= m->dim2) : j != 0;
    if (i < 0 || i >= m->dim1 || badColumn) {
        debMsg("Error matrix reference (%d,%d) out of bounds", i, j);
        return &m->el[0];
    }
    // Storage runs column by column: in a 3 x 2 matrix, zero-based (1, 1) is el[1 + 3 * 1] =
    // el[4].
    return &m->el[i + long(m->dim1) * j];
}

ComplexMatrix* complexMatAlloc(int rows, int columns) {
    // At least one element is allocated even for zero rows, so the el[0] that cMatRef falls back
    // on exists.
    long count = std::max(1L, long(rows) * (columns ? columns : 1));
    auto* m = static_cast<ComplexMatrix*>(galloc(sizeof(ComplexMatrix) + sizeof(Complex) * size_t(count)));
    if (!m) {
        debMsg("Out of memory");
        return nullptr;
    }
    m->rows = rows;
    m->columns = columns;
    return m;
}

Complex* cMatRef(ComplexMatrix* m, int i, int j) {
    i = adjust(i);
    j = adjust(j);
    if (i < 0 || j < 0 || i >= m->rows || (m->columns != 0 && j >= m->columns) ||
        (m->columns == 0 && j != 0)) {
        debMsg("Error cMatrix reference (%d,%d) out of bounds", i, j);
        return &m->el[0];
    }
    return &m->el[i + long(m->rows) * j];
}

void complexMatAdd(ComplexMatrix* d, ComplexMatrix* a, ComplexMatrix* b) {
    AnlOriginScope zeroBased(ANL_ZERO_BASED);
    auto cols = [](const ComplexMatrix* m) { return m->columns ? m->columns : 1; };
    const int rows = std::min({d->rows, a->rows, b->rows});
    const int columns = std::min({cols(d), cols(a), cols(b)});
    for (int j = 0; j < columns; j++)
        for (int i = 0; i < rows; i++) {
            Complex* t = cMatRef(d, i, j);
            const Complex x = *cMatRef(a, i, j), y = *cMatRef(b, i, j);
            *t = {x.re + y.re, x.im + y.im};
        }
}

void anlMatAdd(MATRIX* d, MATRIX* a, MATRIX* b) {
    AnlOriginScope zeroBased(ANL_ZERO_BASED);
    const int rows = std::min({d->dim1, a->dim1, b->dim1});
    // The raw dim2 is used here, so a vector's 0 makes the column count 0, whereas complexMatAdd
    // counts a vector as one column.
    const int columns = std::min({d->dim2, a->dim2, b->dim2});
    for (int j = 0; j < columns; j++)
        for (int i = 0; i < rows; i++)
            *anlRef(d, i, j) = *anlRef(a, i, j) + *anlRef(b, i, j);
}

static MATRIX* sharedProduct;

MATRIX* anlMatMul(MATRIX* a, MATRIX* b) {
    if (anlCols(a) != b->dim1) {
        debMsg("Non conformable matMul!");
        return a;
    }
    sharedProduct = matReDecl(sharedProduct, a->dim1, anlCols(b));
    matMul(sharedProduct, a, b);
    // The shared block is kept even if marked temporary, and an operand passed as both a and b is
    // freed once. The non-conformable return above frees neither.
    if (a != sharedProduct && (a->flags & 1)) gfree(a);
    if (b != sharedProduct && b != a && (b->flags & 1)) gfree(b);
    return sharedProduct;
}

int anlMatInvert(MATRIX* a) {
    AnlOriginScope oneBased(ANL_ONE_BASED);
    const int m = a->dim1, n = anlCols(a);
    // These shapes are refused before a is touched, so here a 0 leaves it unchanged.
    if (m == 0 || n == 0 || m < n) return 0;
    // One extra element, because the singular values are read from w[1] to w[n].
    HeapOwned<double> w(allocArray<double>(n + 1));
    HeapOwned<MATRIX> v(matDecl(n, n));
    if (!svdDecompose(a, w.get(), v.get())) return 0;
    for (int j = 1; j <= n; j++) {
        // Only an exact zero is skipped; a tiny value is still inverted. A singular value of 4
        // scales its column of v by 0.25.
        double inverse = w[j] != 0 ? 1 / w[j] : 0;
        for (int i = 1; i <= n; i++)
            *anlRef(v.get(), i, j) *= inverse;
    }
    HeapOwned<MATRIX> ut(matDecl(n, m));
    matTranspose2(ut.get(), a);
    HeapOwned<MATRIX> result(matDecl(n, m));
    matMul(result.get(), v.get(), ut.get());
    // The shape is swapped within the same storage: a 3 x 2 matrix becomes 2 x 3, still six
    // elements. A vector of m elements becomes a 1 x m row.
    a->dim1 = n;
    a->dim2 = m;
    matCopy(a, result.get());
    return 1;
}

double cabsComplex(Complex c) {
    return std::sqrt(c.re * c.re + c.im * c.im);
}

double maxDouble(double a, double b) {
    // A NaN on either side fails the comparison, so b is returned.
    return a > b ? a : b;
}

static bool allFinite(const MATRIX* m) {
    const long count = long(m->dim1) * (m->dim2 ? m->dim2 : 1);
    // Walks the storage directly, so the index origin has no effect; a matrix without rows counts
    // as finite.
    for (long k = 0; k < count; k++)
        if (!std::isfinite(m->el[k])) return false;
    return true;
}

char nonFiniteMatrix(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d) {
    const MATRIX* m[] = {a, b, c, d};
    for (int k = 0; k < 4; k++)
        if (m[k] && !allFinite(m[k])) return char('A' + k);
    return 0;
}
