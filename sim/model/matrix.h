// The simulator's dense matrices: one heap block holding a small header and
// the elements column by column, element (i, j) at i + dim1 * j. Element
// references pass through a process-wide index origin (zero- or one-based);
// the library's own routines address their operands zero-based whatever the
// origin, except matAddMul, matIdentity and the SVD family, as noted below.
// Work storage of the products and decompositions is kept between calls and
// only grows, so none of this is re-entrant.
#pragma once

#include "sim/dravel.h"

#include <cstdint>

// The layout (MATRIX), the index origin, matRef, the copies, the products
// matMul, matMulS and matMulX, the decomposition and the complex helpers the
// add-ons call are declared in sim/dravel.h.

// Elements a matrix holds: dim1 x dim2, or dim1 for a vector with dim2 0.
long matElementCount(const MATRIX* m);

// Allocation.
MATRIX* matDup(const MATRIX* m); // new copy; null for null
MATRIX* matIdentity(int n);      // new n x n identity, filled through one-based references

// Sets the origin for a scope and restores the previous one on every way out,
// a panic included.
class MatOriginScope {
public:
    explicit MatOriginScope(unsigned char origin) : saved(setMatIndexOrigin(origin)) {}
    ~MatOriginScope() { setMatIndexOrigin(saved); }
    MatOriginScope(const MatOriginScope&) = delete;
    MatOriginScope& operator=(const MatOriginScope&) = delete;

private:
    unsigned char saved;
};

// An element reference under the current origin that enlarges the matrix
// where matRef would refuse.
double* matRefGrow(MATRIX** m, int i, int j);

// Whole-matrix copies and element-wise arithmetic; C is the result.
int matHalveToNorm(MATRIX* m, double bound); // returns the number of halvings
void matNeg(MATRIX* dst, const MATRIX* src);
void matAddS(MATRIX* c, const MATRIX* a, double x);
void matAdd(MATRIX* c, const MATRIX* a, const MATRIX* b);
void matAddFloat(MATRIX* c, const MATRIX* a, const MATRIX* b); // sums rounded through float
void matSub(MATRIX* c, const MATRIX* a, const MATRIX* b);
void matAddDiag(MATRIX* m, double x);
void matElementMul(MATRIX* c, const MATRIX* a, const MATRIX* b);
void matDotDiv(MATRIX* c, const MATRIX* a, const MATRIX* b);
void matDotInv(MATRIX* c, const MATRIX* a);
void matSign(MATRIX* c, const MATRIX* a);
// The powers turn a domain error met for a block into that block's maths
// error ("Domain error in pow(%g)", element 1.0).
void matPow(MATRIX* c, const MATRIX* a, double x);  // a(i, j) to the power x
void matSPow(MATRIX* c, double x, const MATRIX* a); // x to the power a(i, j)
void matPowElem(MATRIX* c, const MATRIX* a, const MATRIX* b);
void matAbs(MATRIX* c, const MATRIX* a);
void matSqrt(MATRIX* c, const MATRIX* a);

// Products, summed in extended precision unless named Float. After a size
// message a product still runs, over the part that lies inside its operands.
MATRIX* matMulTemp(MATRIX* a, const MATRIX* b); // library-owned result, valid until the next call
void matMulFloat(MATRIX* c, const MATRIX* a, const MATRIX* b);
void matAddMul(MATRIX* c, const MATRIX* a, const MATRIX* b); // c += a b through origin references
// c = a(rows, cols) b(rows, cols) over the given one-based starts and counts.
void matMulSub(MATRIX* c, const MATRIX* a, const MATRIX* b, int rowStartA, int rowCountA, int colStartA,
               int colCountA, int rowStartB, int rowCountB, int colStartB, int colCountB);

// Solvers. gaussJordan inverts the square part of a in place (and solves
// for b when given with as many rows); returns 0, or 1 after "Singular Matrix".
int gaussJordan(MATRIX* a, MATRIX* b);
// With b: x solves a x = b in the least-squares, minimum-norm sense. Without:
// a becomes its pseudo-inverse, reshaped to dim2 x dim1; a matrix without
// elements is left alone. Returns the number of singular values below 1e-12
// of the largest, which are treated as zero.
bool matPseudoInverse(MATRIX* a); // as above without b and threshold; false when the SVD fails
// The one-based SVD core, svdDecompose, is in sim/dravel.h.
// x = V diag(1/w) U^T b over the shapes of u and v, skipping zero w; b and x
// are vectors referenced one-based.
void svdBackSubstitute(MATRIX* u, const double* w, MATRIX* v, MATRIX* b, MATRIX* x);

// Text dump "name[a b ;\n    c d ];\n", to a box or to the current stream;
// rows stop after 984 characters and an element that would overrun the
// 1024-byte text ends it.
void matPrint(const char* name, const MATRIX* m, bool toBox);
