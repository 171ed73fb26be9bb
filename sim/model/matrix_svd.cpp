// Singular value decomposition, back-substitution and the pseudo-inverse.
//
// The decomposition is Golub-Reinsch (Householder bidiagonalisation, then
// implicit QR sweeps with Givens rotations), written one-based: these
// routines set the index origin to one-based for their duration and restore
// the caller's origin on every way out, a panic from a message box included.
// Every element reference of the decomposition and the back-substitution is
// bounds-checked. The decomposition needs at least as many rows as columns; a
// wide matrix is solved or pseudo-inverted through its transpose, whose
// decomposition A^T = U w V^T gives A = V w U^T. Singular values, V, the
// transpose and the result buffer are work storage kept between calls.
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/matrix_internal.h"

#include <cmath>

enum { ONE_BASED = 0, MAX_ITERATIONS = 30 };

// Grows a kept work vector to hold count doubles and returns it zeroed.
static double* workVector(double** kept, long* size, long count) {
    if (count > *size) {
        *kept = static_cast<double*>(grealloc(*kept, count * sizeof(double)));
        *size = count;
    }
    for (long i = 0; i < count; i++)
        (*kept)[i] = 0;
    return *kept;
}

static double hypot2(double a, double b) {
    return std::sqrt(a * a + b * b);
}

// One element reference of the decomposition, one-based and checked.
struct Ref {
    MATRIX* m;
    double& operator()(int i, int j) const { return *matRef(m, i, j); }
};

// Householder reduction to bidiagonal form: the diagonal to w, the
// superdiagonal to rv1. Returns the norm that the convergence tests scale by.
static double bidiagonalise(Ref a, int m, int n, double* w, double* rv1) {
    double g = 0, scale = 0, anorm = 0;
    for (int i = 1; i <= n; i++) {
        const int l = i + 1;
        rv1[i] = scale * g;
        double s = 0;
        g = scale = 0;
        for (int k = i; k <= m; k++)
            scale += std::fabs(a(k, i));
        if (scale != 0) {
            for (int k = i; k <= m; k++) {
                a(k, i) /= scale;
                s += a(k, i) * a(k, i);
            }
            double f = a(i, i);
            g = -copySign(std::sqrt(s), f);
            const double h = f * g - s;
            a(i, i) = f - g;
            for (int j = l; j <= n; j++) {
                s = 0;
                for (int k = i; k <= m; k++)
                    s += a(k, i) * a(k, j);
                f = s / h;
                for (int k = i; k <= m; k++)
                    a(k, j) += f * a(k, i);
            }
            for (int k = i; k <= m; k++)
                a(k, i) *= scale;
        }
        w[i] = scale * g;
        s = 0;
        g = scale = 0;
        if (i != n) {
            for (int k = l; k <= n; k++)
                scale += std::fabs(a(i, k));
            if (scale != 0) {
                for (int k = l; k <= n; k++) {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                const double f = a(i, l);
                g = -copySign(std::sqrt(s), f);
                const double h = f * g - s;
                a(i, l) = f - g;
                for (int k = l; k <= n; k++)
                    rv1[k] = a(i, k) / h;
                for (int j = l; j <= m; j++) {
                    s = 0;
                    for (int k = l; k <= n; k++)
                        s += a(j, k) * a(i, k);
                    for (int k = l; k <= n; k++)
                        a(j, k) += s * rv1[k];
                }
                for (int k = l; k <= n; k++)
                    a(i, k) *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }
    return anorm;
}

// Accumulates the right-hand transformations into v, then the left-hand ones
// into a, which becomes U.
static void accumulate(Ref a, Ref v, int m, int n, const double* w, const double* rv1) {
    double g = 0;
    int l = n + 1;
    for (int i = n; i >= 1; i--) {
        if (i < n) {
            if (g != 0) {
                for (int j = l; j <= n; j++)
                    v(j, i) = (a(i, j) / a(i, l)) / g;
                for (int j = l; j <= n; j++) {
                    double s = 0;
                    for (int k = l; k <= n; k++)
                        s += a(i, k) * v(k, j);
                    for (int k = l; k <= n; k++)
                        v(k, j) += s * v(k, i);
                }
            }
            for (int j = l; j <= n; j++)
                v(i, j) = v(j, i) = 0;
        }
        v(i, i) = 1;
        g = rv1[i];
        l = i;
    }
    for (int i = n; i >= 1; i--) {
        l = i + 1;
        g = w[i];
        for (int j = l; j <= n; j++)
            a(i, j) = 0;
        if (g != 0) {
            g = 1 / g;
            for (int j = l; j <= n; j++) {
                double s = 0;
                for (int k = l; k <= m; k++)
                    s += a(k, i) * a(k, j);
                const double f = (s / a(i, i)) * g;
                for (int k = i; k <= m; k++)
                    a(k, j) += f * a(k, i);
            }
            for (int j = i; j <= m; j++)
                a(j, i) *= g;
        } else {
            for (int j = i; j <= m; j++)
                a(j, i) = 0;
        }
        a(i, i) += 1;
    }
}

// Applies the rotation (c, s) to columns p and q of the first rows rows.
static void rotate(Ref x, int rows, int p, int q, double c, double s) {
    for (int j = 1; j <= rows; j++) {
        const double y = x(j, p), z = x(j, q);
        x(j, p) = y * c + z * s;
        x(j, q) = z * c - y * s;
    }
}

// Cancels rv1[l..k] when w[l - 1] is negligible.
static void cancel(Ref a, int m, int l, int k, double anorm, double* w, double* rv1) {
    double c = 0, s = 1;
    for (int i = l; i <= k; i++) {
        const double f = s * rv1[i];
        rv1[i] = c * rv1[i];
        if (std::fabs(f) + anorm == anorm) break;
        const double g = w[i];
        double h = hypot2(f, g);
        w[i] = h;
        h = 1 / h;
        c = g * h;
        s = -f * h;
        rotate(a, m, l - 1, i, c, s);
    }
}

// One implicit QR sweep with the Wilkinson-style shift over l..k.
static void qrSweep(Ref a, Ref v, int m, int n, int l, int k, double* w, double* rv1) {
    double x = w[l], z = w[k];
    const int nm = k - 1;
    double y = w[nm], g = rv1[nm], h = rv1[k];
    double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
    g = hypot2(f, 1);
    f = ((x - z) * (x + z) + h * ((y / (f + copySign(g, f))) - h)) / x;
    double c = 1, s = 1;
    for (int j = l; j <= nm; j++) {
        const int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = hypot2(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        rotate(v, n, j, i, c, s);
        z = hypot2(f, h);
        w[j] = z;
        if (z != 0) {
            z = 1 / z;
            c = f * z;
            s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotate(a, m, j, i, c, s);
    }
    rv1[l] = 0;
    rv1[k] = f;
    w[k] = x;
}

bool svdDecompose(MATRIX* am, double* w, MATRIX* vm) {
    static double* rv1Work;
    static long rv1Size;
    const int m = am->dim1, n = matCols(am);
    if (m < n) return false;
    MatOriginScope oneBased(ONE_BASED);
    Ref a{am}, v{vm};
    double* rv1 = workVector(&rv1Work, &rv1Size, n + 2);
    const double anorm = bidiagonalise(a, m, n, w, rv1);
    accumulate(a, v, m, n, w, rv1);
    for (int k = n; k >= 1; k--) {
        for (int its = 1; its <= MAX_ITERATIONS; its++) {
            bool cancelFirst = true;
            int l = k;
            for (; l >= 1; l--) {
                if (std::fabs(rv1[l]) + anorm == anorm) {
                    cancelFirst = false;
                    break;
                }
                if (std::fabs(w[l - 1]) + anorm == anorm) break;
            }
            if (cancelFirst) cancel(a, m, l, k, anorm, w, rv1);
            if (l == k) {
                if (w[k] < 0) {
                    w[k] = -w[k];
                    for (int j = 1; j <= n; j++)
                        v(j, k) = -v(j, k);
                }
                break;
            }
            if (its == MAX_ITERATIONS) return false;
            qrSweep(a, v, m, n, l, k, w, rv1);
        }
    }
    return true;
}

void svdBackSubstitute(MATRIX* um, const double* w, MATRIX* vm, MATRIX* bm, MATRIX* xm) {
    static double* tmpWork;
    static long tmpSize;
    MatOriginScope oneBased(ONE_BASED);
    Ref u{um}, v{vm}, b{bm}, x{xm};
    const int inner = matCols(um);
    double* tmp = workVector(&tmpWork, &tmpSize, inner + 1);
    for (int j = 1; j <= inner; j++) {
        if (w[j] == 0) continue;
        double s = 0;
        for (int i = 1; i <= um->dim1; i++)
            s += u(i, j) * b(i, 1);
        tmp[j] = s / w[j];
    }
    for (int j = 1; j <= vm->dim1; j++) {
        double s = 0;
        for (int k = 1; k <= matCols(vm); k++)
            s += v(j, k) * tmp[k];
        x(j, 1) = s;
    }
}

// The work storage of one decomposition of a, or of its transpose when a is
// wide: tall holds the decomposed matrix (U afterwards), w its singular
// values, v its right singular vectors.
struct Decomposition {
    MATRIX* tall;
    double* w;
    MATRIX* v;
    bool wide;
    bool converged;
};

static Decomposition decompose(MATRIX* a) {
    static MATRIX *transposed, *v;
    static double* w;
    static long wSize;
    Decomposition d{a, nullptr, nullptr, a->dim1 < a->dim2, false};
    if (d.wide) {
        transposed = matReDecl(transposed, a->dim2, a->dim1);
        matTranspose2(transposed, a);
        d.tall = transposed;
    }
    const int n = d.tall->dim2;
    v = matReDecl(v, n, n);
    matFill(v, 0);
    d.v = v;
    d.w = workVector(&w, &wSize, n + 1);
    d.converged = svdDecompose(d.tall, d.w, d.v);
    return d;
}

// Replaces a (m x n) by V diag(winv) U^T, or by U diag(winv) V^T for a wide
// a; winv holds the inverted singular values, 0 for a dropped one. a is
// reshaped to n x m, which holds the same element count.
static void storePseudoInverse(MATRIX* a, const Decomposition& d) {
    static MATRIX* result;
    const MATRIX* left = d.wide ? d.tall : d.v;
    const MATRIX* right = d.wide ? d.v : d.tall;
    const int rows = a->dim2, cols = a->dim1, inner = d.tall->dim2;
    result = matReDecl(result, rows, cols);
    for (int j = 0; j < cols; j++)
        for (int i = 0; i < rows; i++) {
            long double s = 0;
            for (int k = 0; k < inner; k++)
                s += static_cast<long double>(matEl(left, i, k)) * d.w[k + 1] * matEl(right, j, k);
            matEl(result, i, j) = static_cast<double>(s);
        }
    a->dim1 = rows;
    a->dim2 = cols;
    matCopy(a, result);
}

static void invertNonZero(double* w, int n) {
    for (int i = 1; i <= n; i++)
        if (w[i] != 0) w[i] = 1 / w[i];
}

// A matrix without elements is left as it is: the shape of its pseudo-inverse
// (n x 0) would read as a vector of n elements.
static bool hasNoElements(const MATRIX* a) {
    return a->dim1 == 0 || matCols(a) == 0;
}

int singularValueDecomp(MATRIX* a, MATRIX* b, MATRIX* x) {
    if (hasNoElements(a)) return 0;
    MatOriginScope oneBased(ONE_BASED);
    Decomposition d = decompose(a);
    const int n = d.tall->dim2;
    double wmax = 0;
    for (int i = 1; i <= n; i++)
        wmax = std::max(wmax, d.w[i]);
    int zeroed = 0;
    for (int i = 1; i <= n; i++)
        if (d.w[i] < 1e-12 * wmax) {
            d.w[i] = 0;
            zeroed++;
        }
    if (b) {
        if (d.wide)
            svdBackSubstitute(d.v, d.w, d.tall, b, x);
        else
            svdBackSubstitute(d.tall, d.w, d.v, b, x);
        return zeroed;
    }
    invertNonZero(d.w, n);
    storePseudoInverse(a, d);
    return zeroed;
}

bool matPseudoInverse(MATRIX* a) {
    if (hasNoElements(a)) return true;
    MatOriginScope oneBased(ONE_BASED);
    Decomposition d = decompose(a);
    if (!d.converged) return false;
    invertNonZero(d.w, d.tall->dim2);
    storePseudoInverse(a, d);
    return true;
}
