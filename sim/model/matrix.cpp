// The MATRIX record and its element-wise operations: allocation, the index
// origin, bounds-checked and growing references, copies, element-wise
// arithmetic, the text dump and the complex helpers.
//
// Invariants: a matrix block always holds one element past its last, so the
// fallback element (0, 0) of a failed reference exists even for an empty
// matrix; every loop over a whole matrix runs over dim1 x dim2 elements, so a
// dim2 0 vector is left alone; an operation that reports a size problem goes
// on only over the part that lies inside all its operands.
#include "sim/model/matrix.h"

#include "sim/model/block_errors.h"
#include "sim/model/heap.h"
#include "sim/model/matrix_internal.h"
#include "sim/model/messages.h"
#include "sim/model/number_format.h"
#include "sim/model/signal_value.h"
#include "sim/model/streams.h"

#include <cfenv>
#include <cmath>
#include <cstring>

static_assert(sizeof(MATRIX) == 16, "the elements begin 16 bytes into the block");

static unsigned char indexOrigin = 1;

long matElementCount(const MATRIX* m) {
    return m->dim2 ? static_cast<long>(m->dim1) * m->dim2 : m->dim1;
}

static size_t blockSize(int dim1, int dim2) {
    long count = dim2 ? static_cast<long>(dim1) * dim2 : dim1;
    return sizeof(MATRIX) + (count + 1) * sizeof(double);
}

MATRIX* matDecl(int dim1, int dim2) {
    MATRIX* m = static_cast<MATRIX*>(galloc(blockSize(dim1, dim2)));
    m->dim1 = dim1;
    m->dim2 = dim2;
    return m;
}

MATRIX* matReDecl(MATRIX* m, int dim1, int dim2) {
    if (!m) return matDecl(dim1, dim2);
    m = static_cast<MATRIX*>(grealloc(m, blockSize(dim1, dim2)));
    m->dim1 = dim1;
    m->dim2 = dim2;
    return m;
}

MATRIX* matDup(const MATRIX* m) {
    if (!m) return nullptr;
    MATRIX* copy = matDecl(m->dim1, m->dim2);
    std::memcpy(copy->el, m->el, matElementCount(m) * sizeof(double));
    return copy;
}

// Filled through the checked reference with one-based indexes: the caller has
// set the origin to one-based.
MATRIX* matIdentity(int n) {
    MATRIX* m = matDecl(n, n);
    for (int i = 1; i <= n; i++)
        for (int j = 1; j <= n; j++)
            *matRef(m, i, j) = i == j ? 1.0 : 0.0;
    return m;
}

unsigned char setMatIndexOrigin(unsigned char origin) {
    unsigned char previous = indexOrigin;
    indexOrigin = origin;
    return previous;
}

double* matAt(MATRIX* m, long i, long j) {
    unsigned long rows = static_cast<unsigned long>(m->dim1);
    bool badColumn = m->dim2 ? static_cast<unsigned long>(j) >= static_cast<unsigned long>(m->dim2) : j != 0;
    if (static_cast<unsigned long>(i) >= rows || badColumn) {
        debMsg("Error matrix reference (%d,%d) out of bounds", static_cast<int>(i), static_cast<int>(j));
        setBlockErr();
        return &m->el[0];
    }
    return &matEl(m, i, j);
}

// Zero-based indexes of a reference under the current origin.
static long fromOrigin(int index) {
    return indexOrigin ? index : static_cast<long>(index) - 1;
}

double* matRef(MATRIX* m, int i, int j) {
    return matAt(m, fromOrigin(i), fromOrigin(j));
}

double* matRefGrow(MATRIX** mp, int i, int j) {
    MATRIX* m = *mp;
    long i0 = fromOrigin(i), j0 = fromOrigin(j);
    if (i0 < 0 || j0 < 0) return matAt(m, i0, j0);
    int rows = std::max<long>(m->dim1, i0 + 1);
    int cols = std::max<long>(m->dim2, j0 + 1);
    if (rows != m->dim1 || cols != m->dim2) {
        MATRIX* grown = matDecl(rows, cols);
        for (int c = 0; c < matStoredCols(m); c++)
            for (int r = 0; r < m->dim1; r++)
                matEl(grown, r, c) = matEl(m, r, c);
        gfree(m);
        *mp = m = grown;
    }
    return &matEl(m, i0, j0);
}

void matCopy(MATRIX* dst, const MATRIX* src) {
    for (int j = 0; j < matCols(src); j++)
        for (int i = 0; i < src->dim1; i++)
            matEl(dst, i, j) = matEl(src, i, j);
}

void matFill(MATRIX* m, double x) {
    for (int j = 0; j < matCols(m); j++)
        for (int i = 0; i < m->dim1; i++)
            matEl(m, i, j) = x;
}

void matTranspose2(MATRIX* dst, const MATRIX* src) {
    if (src->dim1 != dst->dim2 || src->dim2 != dst->dim1) {
        debMsg("Bad args to transpose2");
        return;
    }
    if (dst == src) {
        for (int i = 0; i < dst->dim1; i++)
            for (int j = 0; j < i; j++)
                std::swap(matEl(dst, i, j), matEl(dst, j, i));
        return;
    }
    for (int j = 0; j < matCols(src); j++)
        for (int i = 0; i < src->dim1; i++)
            matEl(dst, j, i) = matEl(src, i, j);
}

int matHalveToNorm(MATRIX* m, double bound) {
    double norm = 0;
    for (int i = 0; i < m->dim1; i++) {
        double rowSum = 0;
        for (int j = 0; j < matCols(m); j++)
            rowSum += std::fabs(matEl(m, i, j));
        norm = std::max(norm, rowSum);
    }
    // Halving cannot bring an infinite norm down; NaN compares false anyway.
    if (!(norm > bound) || std::isinf(norm)) return 0;
    int count = 0;
    double factor = 1;
    while (norm > bound) {
        norm /= 2;
        factor /= 2;
        count++;
    }
    for (int j = 0; j < matCols(m); j++)
        for (int i = 0; i < m->dim1; i++)
            matEl(m, i, j) *= factor;
    return count;
}

void matNeg(MATRIX* dst, const MATRIX* src) {
    MATRIX* in = const_cast<MATRIX*>(src);
    for (int j = 0; j < matCols(src); j++)
        for (int i = 0; i < src->dim1; i++)
            *matAt(dst, i, j) = -*matAt(in, i, j);
}

// The additions check their shapes with the expression and the line numbers
// their assertion has always shown.
static void checkSameShape(const MATRIX* m1, const MATRIX* m2, int line) {
    if (!(m1->dim1 == m2->dim1 && m1->dim2 == m2->dim2))
        assertFail("m1->dim1 == m2->dim1 && m1->dim2 == m2->dim2", "MAT", line);
}

void matAddS(MATRIX* c, const MATRIX* a, double x) {
    checkSameShape(c, a, 348);
    for (int j = 0; j < smallest(matCols(a), matCols(c)); j++)
        for (int i = 0; i < smallest(a->dim1, c->dim1); i++)
            matEl(c, i, j) = matEl(a, i, j) + x;
}

// Rows and columns shared by the result and both operands of a sum.
static int commonRows(const MATRIX* c, const MATRIX* a, const MATRIX* b) {
    return smallest(c->dim1, a->dim1, b->dim1);
}
static int commonCols(const MATRIX* c, const MATRIX* a, const MATRIX* b) {
    return smallest(matCols(c), matCols(a), matCols(b));
}

void matAdd(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    checkSameShape(c, a, 375);
    for (int j = 0; j < commonCols(c, a, b); j++)
        for (int i = 0; i < commonRows(c, a, b); i++)
            matEl(c, i, j) = matEl(a, i, j) + matEl(b, i, j);
}

void matAddFloat(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    checkSameShape(c, a, 394);
    for (int j = 0; j < commonCols(c, a, b); j++)
        for (int i = 0; i < commonRows(c, a, b); i++)
            matEl(c, i, j) = static_cast<float>(static_cast<float>(matEl(a, i, j)) + matEl(b, i, j));
}

void matSub(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    for (int j = 0; j < commonCols(c, a, b); j++)
        for (int i = 0; i < commonRows(c, a, b); i++)
            matEl(c, i, j) = matEl(a, i, j) - matEl(b, i, j);
}

void matAddDiag(MATRIX* m, double x) {
    for (int i = 0; i < smallest(m->dim1, matCols(m)); i++)
        matEl(m, i, i) += x;
}

// c(i, j) = f(a(i, j)) over a's shape, c addressed with its own dim1.
template <typename F> static void eachElement(MATRIX* c, const MATRIX* a, F f) {
    for (int j = 0; j < matCols(a); j++)
        for (int i = 0; i < a->dim1; i++)
            matEl(c, i, j) = f(matEl(a, i, j), i, j);
}

void matMulS(MATRIX* c, const MATRIX* a, double x) {
    eachElement(c, a, [x](double v, int, int) { return x * v; });
}

// A domain error of a power taken for a block (a negative base with a
// fractional exponent) becomes that block's maths error, once per marked
// block, and the element 1.0; outside a block evaluation the library's NaN
// stands.
static double power(double base, double exponent) {
    clearMathError();
    const double r = std::pow(base, exponent);
    if (!currentNode || !std::fetestexcept(FE_INVALID)) return r;
    return mathResult(currentNode, "pow", base, r);
}

void matPow(MATRIX* c, const MATRIX* a, double x) {
    eachElement(c, a, [x](double v, int, int) { return power(v, x); });
}

void matSPow(MATRIX* c, double x, const MATRIX* a) {
    eachElement(c, a, [x](double v, int, int) { return power(x, v); });
}

void matPowElem(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    eachElement(c, a, [b](double v, int i, int j) { return power(v, matEl(b, i, j)); });
}

void matAbs(MATRIX* c, const MATRIX* a) {
    eachElement(c, a, [](double v, int, int) { return std::fabs(v); });
}

void matSqrt(MATRIX* c, const MATRIX* a) {
    eachElement(c, a, [](double v, int, int) { return std::sqrt(v); });
}

// Element-wise products and quotients run over a's shape where it lies
// inside b and c; the message says when the shapes disagree.
static void elementPair(MATRIX* c, const MATRIX* a, const MATRIX* b, const char* message, bool divide) {
    if (c->dim1 < a->dim1 || matCols(c) < matCols(b) || matCols(a) != matCols(b))
        debMsg(message, a->dim1, matCols(a), b->dim1, matCols(b));
    for (int j = 0; j < commonCols(c, a, b); j++)
        for (int i = 0; i < commonRows(c, a, b); i++)
            matEl(c, i, j) = divide ? matEl(a, i, j) / matEl(b, i, j) : matEl(a, i, j) * matEl(b, i, j);
}

void matElementMul(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    elementPair(c, a, b, "Dimension mismatch (%d,%d)x(%d,%d) in element mul", false);
}

void matDotDiv(MATRIX* c, const MATRIX* a, const MATRIX* b) {
    elementPair(c, a, b, "dimension mismatch (%d,%d)x(%d,%d) in dot div", true);
}

// The one-operand forms that check their result's size.
template <typename F> static void checkedEach(MATRIX* c, const MATRIX* a, F f) {
    if (c->dim1 < a->dim1 || matCols(c) < matCols(a))
        debMsg("dimension mismatch (%d,%d)x(%d,%d) in dot inv", c->dim1, matCols(c), a->dim1, matCols(a));
    for (int j = 0; j < smallest(matCols(a), matCols(c)); j++)
        for (int i = 0; i < smallest(a->dim1, c->dim1); i++)
            matEl(c, i, j) = f(matEl(a, i, j));
}

void matDotInv(MATRIX* c, const MATRIX* a) {
    checkedEach(c, a, [](double v) { return 1 / v; });
}

void matSign(MATRIX* c, const MATRIX* a) {
    checkedEach(c, a, [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; });
}

// The dump is cut to its buffer: an element that does not fit ends the text,
// which always keeps room for its closing "];\n".
enum { PRINT_BUFFER = 1024, PRINT_ROW_LIMIT = 984 };

struct PrintText {
    char text[PRINT_BUFFER];
    size_t length = 0;
    bool full = false;

    void add(const char* s, size_t n) {
        const size_t room = PRINT_BUFFER - sizeof("];\n") - length;
        if (full || n > room) {
            full = true;
            return;
        }
        std::memcpy(text + length, s, n);
        length += n;
    }
    void add(const char* s) { add(s, std::strlen(s)); }
};

void matPrint(const char* name, const MATRIX* m, bool toBox) {
    PrintText out;
    const size_t nameLength = std::strlen(name);
    out.add(name, nameLength);
    out.add("[");
    const bool vector = m->dim2 == 0;
    const int rows = vector ? 1 : m->dim1;
    const int cols = vector ? m->dim1 : m->dim2;
    for (int i = 0; i < rows && !out.full; i++) {
        if (i > 0) out.add("         ", std::min<size_t>(nameLength, 9));
        for (int j = 0; j < cols; j++) {
            out.add(floatToString(vector ? m->el[j] : matEl(m, i, j)));
            out.add(" ");
        }
        if (i < rows - 1) out.add(";\n");
        if (out.length > PRINT_ROW_LIMIT) break;
    }
    std::memcpy(out.text + out.length, "];\n", sizeof("];\n"));
    if (toBox)
        winMsg("%s", out.text);
    else
        fileWrite(&currentStream, out.text, static_cast<int>(std::strlen(out.text)));
}

Complex* complexSub(const Complex* a, const Complex* b) {
    static Complex result;
    result = {a->re - b->re, a->im - b->im};
    return &result;
}

Complex* complexNeg(const Complex* a) {
    static Complex result;
    result = {-a->re, -a->im};
    return &result;
}

Complex* complexMul(const Complex* a, const Complex* b) {
    static Complex result;
    result = {a->re * b->re - a->im * b->im, a->re * b->im + a->im * b->re};
    return &result;
}

double copySign(double a, double b) {
    return b >= 0 ? std::fabs(a) : -std::fabs(a);
}
