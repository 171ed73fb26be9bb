// The add-on's root finder: every eigenvalue of a real square matrix
// (balancing, Hessenberg reduction, Francis double-shift QR), polynomial
// roots as companion-matrix eigenvalues, and a polynomial from its roots.
// Matrices are read through the add-on's index origin, which the callers
// set one-based; roots and coefficients are stored one-based: root k in
// element k, the coefficient of s^k in element k + 1.
#pragma once

#include "sim/dravel.h"

// roots[1..n] = the eigenvalues of the n x n matrix, in the order they
// deflate (bottom position first); the matrix is left as it was.
void eigenSolve(Complex* roots, MATRIX* matrix, int n);
// Roots of the polynomial in coefficients[1..d + 1] into roots[1..]; the
// degree is that of the highest nonzero coefficient (NaN counts as zero);
// -1 for an all-zero polynomial. work must be at least degree x degree.
int polyRoots(Complex* roots, const double* coefficients, int d, MATRIX* work);
// coefficients[1..count + 1] of the monic polynomial with roots[1..count];
// work holds count + 2 values. count < 1 leaves the coefficients alone.
void rootsToPoly(double* coefficients, Complex* work, const Complex* roots, int count);

// The steps of eigenSolve on a one-based n x n matrix in place.
void balanceMatrix(MATRIX* matrix, int n);
void reduceToHessenberg(MATRIX* matrix, int n);
void hessenbergQR(MATRIX* matrix, int n, double* wr, double* wi); // wr, wi one-based
