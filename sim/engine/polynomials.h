// Polynomial helpers of the linear-system blocks and the filter designers.
// Coefficients run highest power first (element 0 multiplies the highest
// power) and a Polynomial's array is a heap block its owner frees.
#pragma once

#include "sim/model/aux_records.h"
#include "sim/model/matrix.h"

// The count + 1 real coefficients of the product of (s - r) over the roots
// roots[1..count] (one-based, as the analysis add-on hands them over), into
// out[0..count]; count < 1 gives the single coefficient 1.0. work, when
// given, holds count + 2 complex values; else a kept array is used.
void polyFromRoots(double* out, Complex* work, const Complex* roots, int count);
// a := a * b over na and nb coefficients; a must hold na + nb - 1.
void convolveCoeffs(double* a, const double* b, int na, int nb);
// dst := a * b (a.count + b.count - 1 coefficients; dst must hold them).
void polyMul(Polynomial* dst, const Polynomial* a, const Polynomial* b);
// dst := a + b aligned at the constant term; dst must hold the longer count.
void polyAdd(Polynomial* dst, const Polynomial* a, const Polynomial* b);
void polyCopy(Polynomial* dst, const Polynomial* src); // dst's array grows when smaller
// count := n and the array regrown to n doubles; n = 0 does nothing and
// gives false, else whether the array exists.
bool resizeDVector(Polynomial* p, int n);

// The continuous equivalent of num(z) / den(z) through z = (1 + sT/2) / (1 - sT/2),
// den.count coefficients each; the outputs' arrays are regrown.
void inverseBilinearPoly(Polynomial* outNum, Polynomial* outDen, const Polynomial* num, const Polynomial* den,
                         double T);
// The continuous equivalent of N FIR taps h[0..N-1]: N coefficients each
// into the caller's num and den.
void firToContinuous(const double* h, double* num, double* den, int N, double T);
// The FIR designer's frequency mapping: atan(pi f T) / pi, 0.5 for f < 0.
void warpToDigitalFrequency(double* f, double T);
