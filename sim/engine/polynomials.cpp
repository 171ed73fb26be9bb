// Polynomial arithmetic on coefficient arrays, highest power first. The
// bilinear substitutions build their powers of (1 - sT/2) and (1 + sT/2)
// by repeated products, which keeps every coefficient exact for the small
// orders these blocks have.
#include "sim/engine/polynomials.h"

#include "sim/model/heap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// Expands (s - r1)(s - r2)... one root at a time. roots is 1-based, element 0 is never read, and
// out receives count + 1 coefficients. A caller's work array needs count + 1 elements too; with
// null the static buffer is used.
void polyFromRoots(double* out, Complex* work, const Complex* roots, int count) {
    if (count < 1) {
        out[0] = 1.0;
        return;
    }
    static std::vector<Complex> kept;
    if (!work) {
        kept.resize(size_t(count) + 2);
        work = kept.data();
    }
    // work[k] multiplies s^k while the product is built.
    work[0] = *complexNeg(&roots[1]);
    work[1] = {1.0, 0.0};
    // k runs downward so that work[k - 1] still holds the previous product when work[k] is
    // replaced. Roots 2 and 3: work goes from {-2, 1} to {6, -5, 1}, and out becomes 1, -5, 6.
    for (int r = 2; r <= count; r++) {
        work[r] = work[r - 1];
        for (int k = r - 1; k >= 1; k--) {
            Complex shifted = work[k - 1];
            work[k] = *complexSub(&shifted, complexMul(&roots[r], &work[k]));
        }
        work[0] = *complexNeg(complexMul(&roots[r], &work[0]));
    }
    // Only real parts are kept, so complex roots have to come in conjugate pairs for out to
    // describe the same polynomial.
    for (int k = 0; k <= count; k++)
        out[k] = work[count - k].re;
}

// Multiplies in place: a needs room for na + nb - 1 values, and b must not overlap a, which is
// zeroed before b is read.
void convolveCoeffs(double* a, const double* b, int na, int nb) {
    static std::vector<double> copy;
    copy.assign(a, a + na);
    std::fill(a, a + na + nb - 1, 0.0);
    for (int i = 0; i < na; i++)
        for (int j = 0; j < nb; j++)
            a[i + j] += copy[size_t(i)] * b[j];
}

// The product is built aside, so dst may be a or b, but its array must already hold a->count +
// b->count - 1 values.
void polyMul(Polynomial* dst, const Polynomial* a, const Polynomial* b) {
    std::vector<double> product(size_t(a->count + b->count - 1), 0.0);
    for (int i = 0; i < a->count; i++)
        for (int j = 0; j < b->count; j++)
            product[size_t(i + j)] += a->coefficients[i] * b->coefficients[j];
    dst->count = int(product.size());
    std::copy(product.begin(), product.end(), dst->coefficients);
}

void polyAdd(Polynomial* dst, const Polynomial* a, const Polynomial* b) {
    const Polynomial* longer = a->count >= b->count ? a : b;
    const Polynomial* shorter = longer == a ? b : a;
    // Lines up the constant terms: {1, 2, 3} plus {4, 5} has offset 1 and gives {1, 6, 8}.
    const int offset = longer->count - shorter->count;
    std::vector<double> sum(longer->coefficients, longer->coefficients + longer->count);
    for (int k = 0; k < shorter->count; k++)
        sum[size_t(offset + k)] += shorter->coefficients[k];
    dst->count = longer->count;
    std::copy(sum.begin(), sum.end(), dst->coefficients);
}

void polyCopy(Polynomial* dst, const Polynomial* src) {
    if (!dst->coefficients || gsize(dst->coefficients) < size_t(src->count) * sizeof(double))
        dst->coefficients =
            static_cast<double*>(grealloc(dst->coefficients, size_t(src->count) * sizeof(double)));
    dst->count = src->count;
    std::copy(src->coefficients, src->coefficients + src->count, dst->coefficients);
}

bool resizeDVector(Polynomial* p, int n) {
    // A zero size leaves p untouched.
    if (n == 0) return false;
    p->count = n;
    p->coefficients = static_cast<double*>(grealloc(p->coefficients, size_t(n) * sizeof(double)));
    return p->coefficients != nullptr;
}

// sum over i of c[i] (1 - sT/2)^i (1 + sT/2)^(N-1-i), N coefficients.
static std::vector<double> bilinearSum(const std::vector<double>& c, int N, double T) {
    std::vector<double> total(size_t(N), 0.0);
    const double minus[] = {-T / 2, 1.0}, plus[] = {T / 2, 1.0};
    for (int i = 0; i < N; i++) {
        if (c[size_t(i)] == 0.0) continue;
        std::vector<double> term(size_t(N), 0.0);
        term[0] = 1.0;
        int length = 1;
        // Each pass adds one coefficient, so term is exactly full at the end. With N = 2, T = 2
        // and c = {3, 4}, 3(1 + s) + 4(1 - s) gives {-1, 7}.
        for (int k = 0; k < N - 1; k++, length++)
            convolveCoeffs(term.data(), k < i ? minus : plus, length, 2);
        // Aligned at the constant term: a full product has N coefficients.
        for (int k = 0; k < length; k++)
            total[size_t(N - length + k)] += c[size_t(i)] * term[size_t(k)];
    }
    return total;
}

void inverseBilinearPoly(Polynomial* outNum, Polynomial* outDen, const Polynomial* num, const Polynomial* den,
                         double T) {
    const int N = den->count;
    if (N < 1) return;
    std::vector<double> dc(den->coefficients, den->coefficients + N), nc(size_t(N), 0.0);
    // Pads a shorter numerator with leading zeros to N, so both sums carry the same power of (1 -
    // sT/2), which cancels in the ratio. A longer numerator loses its highest powers.
    for (int i = std::max(0, N - num->count); i < N; i++)
        nc[size_t(i)] = num->coefficients[num->count - N + i];
    std::vector<double> d = bilinearSum(dc, N, T), n = bilinearSum(nc, N, T);
    resizeDVector(outDen, N);
    resizeDVector(outNum, N);
    std::copy(d.begin(), d.end(), outDen->coefficients);
    std::copy(n.begin(), n.end(), outNum->coefficients);
}

void firToContinuous(const double* h, double* num, double* den, int N, double T) {
    if (N < 1) return;
    std::vector<double> taps(h, h + N), ones(size_t(N), 0.0);
    // The taps' common denominator is z^(N-1), whose only nonzero coefficient is the first; it
    // becomes (1 + sT/2)^(N-1).
    ones[size_t(0)] = 1.0;
    std::vector<double> d = bilinearSum(ones, N, T), n = bilinearSum(taps, N, T);
    std::copy(d.begin(), d.end(), den);
    std::copy(n.begin(), n.end(), num);
}

// Replaces *f by a fraction of the sampling rate: f * T = 1/pi gives 0.25, and large values
// approach 0.5, which a negative input gets directly.
void warpToDigitalFrequency(double* f, double T) {
    if (*f < 0) {
        *f = 0.5;
        return;
    }
    *f = std::atan(std::numbers::pi * *f * T) / std::numbers::pi;
}
