// State space to transfer function for one input and one output:
// G(s) = K N(s) / P(s) with monic N and P. Zeros from a Householder
// staircase reduction of the system matrix, poles from the eigenvalues of
// A, the gain from one evaluation at a real trial point. Coefficient arrays
// are the add-on's layout: n + 2 doubles, element k + 1 the coefficient of
// s^k, element 0 unused; roots are one-based.
#pragma once

#include "sim/dravel.h"

struct Polynomial1 {
    int count;            // coefficients in use, from element 1
    double* coefficients; // n + 2 doubles
};

// Zero C (or C without columns): "Zero C matrix means no connection to
// output. Check for delay blocks." and no zeros. Returns the zero count.
int xferZeros(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, Complex* zeros, Polynomial1* numerator);
void xferPoles(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, Complex* poles, Polynomial1* denominator);
double xferGain(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, const Complex* poles, const Complex* zeros,
                int nz, int np);
// Zeroes the elements of coefficients[0..count - 1] more than the
// threshold's decades below the largest of them (10 decades when the
// threshold is not positive).
void cleanCoefficients(double* coefficients, int count, double threshold);
// The order of the reduced system, the number of finite zeros; s is the
// (n + 1) x (n + 1) system matrix [B A; D C], reduced in place.
int reduceSystemMatrix(MATRIX* s, int n, double tolerance);

// What the last timeToFrequency found.
struct XferResult {
    int nz;   // numerator degree
    int np;   // pole count
    double k; // gain
};
extern XferResult lastXfer;

// The exports. Both return the numerator degree, or -1 after a message
// when an entry of A, B, C or D is not finite or their shapes do not fit.
ADDON_EXPORT int timeToFrequency(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, double** numerator,
                                 double** denominator, double* gain, int flags);
ADDON_EXPORT int stateToXferFunc(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, double** numerator,
                                 double** denominator, double* gain, int flag);
