// The conversion works one-based under the add-on's origin for the whole
// call (restored on every way out). The staircase reduction (Emami-Naeini
// and Van Dooren, for one input and one output) removes one infinite zero
// per step with an orthogonal reflection that carries the output by the
// last state alone; what is left has as many states as finite zeros, and
// those are the eigenvalues of Ar - Br Cr / Dr.
#include "sim/analyze/xfer.h"

#include "sim/analyze/addon_state.h"
#include "sim/analyze/anl_matrix.h"
#include "sim/analyze/eigen.h"

#include <algorithm>
#include <cmath>

XferResult lastXfer;

static constexpr double STAIRCASE_TOLERANCE = 1e-270;

static double& at(MATRIX* m, int i, int j) {
    return *anlRef(m, i, j);
}

void cleanCoefficients(double* coefficients, int count, double threshold) {
    const double digits = threshold > 0 ? -std::log10(threshold) : 10;
    double big = 1e-307;
    for (int k = 0; k < count; k++)
        big = std::max(big, std::fabs(coefficients[k]));
    for (int k = 0; k < count; k++) {
        double x = coefficients[k];
        if (x != 0 && std::log10(big) - std::log10(std::fabs(x)) > digits) coefficients[k] = 0;
    }
}

// The reflection I - f v v^T that maps v(1..k) onto its pivot v(k); false
// when v counts as zero.
static bool householderVector(double* v, int k, double tolerance, double* factor) {
    double s2 = 0;
    for (int i = 1; i <= k; i++)
        s2 += v[i] * v[i];
    double sigma = std::sqrt(s2);
    if (sigma <= tolerance) return false;
    const double pivot = v[k];
    if (pivot > 0) sigma = -sigma;
    *factor = 1 / (s2 - pivot * sigma);
    v[k] = pivot - sigma;
    return true;
}

// Rows r + 1 .. r + k, columns c1 .. c2.
static void applyLeft(MATRIX* s, const double* v, int k, double factor, int r, int c1, int c2) {
    for (int j = c1; j <= c2; j++) {
        double t = 0;
        for (int i = 1; i <= k; i++)
            t += at(s, r + i, j) * v[i];
        t *= factor;
        for (int i = 1; i <= k; i++)
            at(s, r + i, j) -= v[i] * t;
    }
}

// Rows ra .. rb, columns c + 1 .. c + k.
static void applyRight(MATRIX* s, const double* v, int k, double factor, int ra, int rb, int c) {
    for (int i = ra; i <= rb; i++) {
        double t = 0;
        for (int j = 1; j <= k; j++)
            t += at(s, i, c + j) * v[j];
        t *= factor;
        for (int j = 1; j <= k; j++)
            at(s, i, c + j) -= v[j] * t;
    }
}

int reduceSystemMatrix(MATRIX* s, int n, double tolerance) {
    HeapOwned<double> v(allocArray<double>(n + 1));
    for (int k = n; k > 0; k--) {
        if (std::fabs(at(s, k + 1, 1)) > tolerance) return k;
        for (int j = 1; j <= k; j++)
            v[j] = at(s, k + 1, j + 1);
        double factor = 0;
        if (!householderVector(v.get(), k, tolerance, &factor)) return k;
        applyRight(s, v.get(), k, factor, 1, k + 1, 1);
        applyLeft(s, v.get(), k, factor, 0, 1, k + 1);
    }
    return 0;
}

static bool isZeroC(MATRIX* c, int n) {
    if (c->dim2 == 0) return true;
    for (int j = 1; j <= n; j++)
        if (at(c, 1, j) != 0) return false;
    return true;
}

// The zeros of the reduced system of order nu in the corner of s.
static void reducedZeros(MATRIX* s, int nu, Complex* zeros) {
    HeapOwned<MATRIX> ar(matDecl(nu, nu)), br(matDecl(nu, 1)), cr(matDecl(1, nu)), m(matDecl(nu, nu));
    for (int i = 1; i <= nu; i++) {
        at(br.get(), i, 1) = at(s, i, 1);
        at(cr.get(), 1, i) = at(s, nu + 1, i + 1);
        for (int j = 1; j <= nu; j++)
            at(ar.get(), i, j) = at(s, i, j + 1);
    }
    const double dr = at(s, nu + 1, 1);
    MATRIX* bc = anlMatMul(br.get(), cr.get());
    matMulS(bc, bc, -1 / dr);
    anlMatAdd(m.get(), ar.get(), bc);
    eigenSolve(zeros, m.get(), nu);
}

int xferZeros(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, Complex* zeros, Polynomial1* numerator) {
    const int n = a->dim1;
    double* coef = numerator->coefficients;
    int nu = 0;
    if (isZeroC(c, n)) {
        winMsg("Zero C matrix means no connection to output. Check for delay blocks.");
    } else {
        HeapOwned<MATRIX> s(matDecl(n + 1, n + 1));
        for (int i = 1; i <= n; i++) {
            at(s.get(), i, 1) = at(b, i, 1);
            at(s.get(), n + 1, i + 1) = at(c, 1, i);
            for (int j = 1; j <= n; j++)
                at(s.get(), i, j + 1) = at(a, i, j);
        }
        at(s.get(), n + 1, 1) = d ? at(d, 1, 1) : 0;
        nu = reduceSystemMatrix(s.get(), n, STAIRCASE_TOLERANCE);
        // A reduced system whose output row and feedthrough are both zero
        // has a transfer function that is zero everywhere: no finite zeros.
        if (nu > 0 && std::fabs(at(s.get(), nu + 1, 1)) <= STAIRCASE_TOLERANCE) nu = 0;
        if (nu > 0) reducedZeros(s.get(), nu, zeros);
    }
    if (nu > 0) {
        HeapOwned<Complex> work(allocArray<Complex>(nu + 2));
        rootsToPoly(coef, work.get(), zeros, nu);
        numerator->count = nu + 1;
        cleanCoefficients(coef, numerator->count, numeratorThreshold);
    } else {
        coef[1] = 1.0;
        numerator->count = 1;
    }
    for (int k = nu + 2; k <= n + 1; k++)
        coef[k] = 0;
    return nu;
}

void xferPoles(MATRIX* a, MATRIX*, MATRIX*, MATRIX*, Complex* poles, Polynomial1* denominator) {
    const int n = a->dim1;
    eigenSolve(poles, a, n);
    for (int k = 1; k <= n; k++)
        if (cabsComplex(poles[k]) < 1e-6) poles[k] = {0.0, 0.0};
    HeapOwned<Complex> work(allocArray<Complex>(n + 2));
    rootsToPoly(denominator->coefficients, work.get(), poles, n);
    denominator->count = n + 1;
    cleanCoefficients(denominator->coefficients, denominator->count, denominatorThreshold);
}

static bool nearSomeRoot(double s0, const Complex* roots, int count) {
    for (int k = 1; k <= count; k++)
        if (std::fabs(s0 - roots[k].re) < 0.1) return true;
    return false;
}

// C (s0 I - A)^+ B + D; 0 when the pseudo-inverse fails, as for a
// singular point.
static double evaluateAt(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, double s0) {
    const int n = a->dim1;
    HeapOwned<MATRIX> t(matDecl(n, n)), x(matDecl(n, 1)), g(matDecl(1, 1)), dd(matDecl(1, 1));
    for (int i = 1; i <= n; i++)
        for (int j = 1; j <= n; j++)
            at(t.get(), i, j) = (i == j ? s0 : 0) - at(a, i, j);
    if (!anlMatInvert(t.get())) return 0;
    HeapOwned<MATRIX> bb(matDecl(n, 1)), cc(matDecl(1, n));
    for (int i = 1; i <= n; i++) {
        at(bb.get(), i, 1) = at(b, i, 1);
        at(cc.get(), 1, i) = c->dim2 ? at(c, 1, i) : 0;
    }
    matMul(x.get(), t.get(), bb.get());
    matMul(g.get(), cc.get(), x.get());
    at(dd.get(), 1, 1) = d ? at(d, 1, 1) : 0;
    anlMatAdd(g.get(), g.get(), dd.get());
    return at(g.get(), 1, 1);
}

double xferGain(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, const Complex* poles, const Complex* zeros,
                int nz, int np) {
    double s0 = 0, g = 0;
    for (int tries = 1;; tries++) {
        while (nearSomeRoot(s0, poles, np) || nearSomeRoot(s0, zeros, nz))
            s0 += 1.0;
        g = evaluateAt(a, b, c, d, s0);
        if (std::fabs(g) >= 1e-10 || tries == 25) break;
        s0 += 0.2;
    }
    double pz = 1, pp = 1, phi = 0;
    for (int k = 1; k <= nz; k++) {
        pz *= std::hypot(s0 - zeros[k].re, -zeros[k].im);
        phi += std::atan2(-zeros[k].im, s0 - zeros[k].re);
    }
    for (int k = 1; k <= np; k++) {
        pp *= std::hypot(s0 - poles[k].re, -poles[k].im);
        phi -= std::atan2(-poles[k].im, s0 - poles[k].re);
    }
    while (std::fabs(phi) > 6.283185307179586)
        phi -= (phi > 0 ? 1 : -1) * 6.283185306;
    const double deg = std::fabs(phi) * 57.29577952383886;
    const double sign = deg >= 10 && deg <= 350 ? -1 : 1;
    return g * sign * pp / pz;
}

// A, B, C and D as one input and one output need them: B with A's rows and
// one column, C with one row of A's columns (or stored as a vector, which
// counts as zero), D present and of one element.
static bool fitsOneInputOneOutput(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d) {
    const int n = a->dim1;
    return anlCols(a) == n && b && b->dim1 >= n && anlCols(b) == 1 && c &&
           (c->dim2 == 0 || (c->dim1 == 1 && c->dim2 >= n)) && d && d->dim1 == 1 && anlCols(d) == 1;
}

static bool refused(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d) {
    if (char bad = nonFiniteMatrix(a, b, c, d)) {
        winMsg("Non-finite value in %c matrix", bad);
        return true;
    }
    return !fitsOneInputOneOutput(a, b, c, d);
}

namespace {

// Zeros, poles and gain of one conversion, with their storage.
struct Conversion {
    int n;
    HeapOwned<double> num, den;
    HeapOwned<Complex> zeros, poles;
    int nz = 0, np = 0;
    double k = 0;

    Conversion(MATRIX* a, int roots)
        : n(a->dim1), num(allocArray<double>(n + 2)), den(allocArray<double>(n + 2)),
          zeros(allocArray<Complex>(roots)), poles(allocArray<Complex>(roots)) {}

    void run(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d) {
        Polynomial1 numerator{0, num.get()}, denominator{0, den.get()};
        xferZeros(a, b, c, d, zeros.get(), &numerator);
        nz = numerator.count - 1;
        xferPoles(a, b, c, d, poles.get(), &denominator);
        np = denominator.count - 1;
        k = xferGain(a, b, c, d, poles.get(), zeros.get(), nz, np);
    }
};

} // namespace

int timeToFrequency(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, double** numerator, double** denominator,
                    double* gain, int) {
    AnlOriginScope oneBased(ANL_ONE_BASED);
    if (!a || refused(a, b, c, d)) return -1;
    Conversion x(a, a->dim1 + 1);
    x.run(a, b, c, d);
    lastXfer = {x.nz, x.np, x.k};
    if (gain) *gain = x.k;
    // The add-on's layout is handed out as it is: element k + 1 holds s^k.
    if (numerator) *numerator = x.num.release();
    if (denominator) *denominator = x.den.release();
    return x.nz;
}

static double* constantOne() {
    double* p = allocArray<double>(1);
    p[0] = 1.0;
    return p;
}

int stateToXferFunc(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, double** numerator, double** denominator,
                    double* gain, int) {
    AnlOriginScope oneBased(ANL_ONE_BASED);
    if (!a || a->dim1 < 1) {
        // No states: the system is its feedthrough alone.
        if (gain) *gain = d && d->dim1 >= 1 ? d->el[0] : 0;
        if (numerator) *numerator = constantOne();
        if (denominator) *denominator = constantOne();
        return 0;
    }
    if (refused(a, b, c, d)) return -1;
    Conversion x(a, a->dim1 + 3);
    x.run(a, b, c, d);
    if (gain) *gain = x.k;
    if (numerator && denominator) {
        // Down by one element: element k holds the coefficient of s^k.
        std::copy(x.num.get() + 1, x.num.get() + x.n + 2, x.num.get());
        std::copy(x.den.get() + 1, x.den.get() + x.n + 2, x.den.get());
        x.num[x.n + 1] = 0;
        x.den[x.n + 1] = 0;
        *numerator = x.num.release();
        *denominator = x.den.release();
    }
    return x.nz;
}
