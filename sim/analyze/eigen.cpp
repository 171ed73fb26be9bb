// Eigenvalues by the standard dense route: balance (radix 2), reduce to
// upper Hessenberg form by elimination with pivoting, then the Francis
// double-shift QR iteration with deflation from the bottom. An eigenvalue
// that takes more than the iteration limit says so through debMsg and the
// iteration goes on with a fresh count; Abort there abandons the whole
// operation, which the work storage's owners survive.
#include "sim/analyze/eigen.h"

#include "sim/analyze/anl_matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One-based element access of a square matrix's stored columns.
struct Square {
    double* el;
    int n;
    double& operator()(int i, int j) const { return el[(i - 1) + long(n) * (j - 1)]; }
};

Square square(MATRIX* m) {
    return {m->el, m->dim1};
}

double sign(double a, double b) {
    return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

} // namespace

void balanceMatrix(MATRIX* matrix, int n) {
    Square a = square(matrix);
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 1; i <= n; i++) {
            double c = 0, r = 0;
            for (int j = 1; j <= n; j++)
                if (j != i) {
                    c += std::fabs(a(j, i));
                    r += std::fabs(a(i, j));
                }
            // An infinite sum would be halved for ever.
            if (c == 0 || r == 0 || !std::isfinite(c + r)) continue;
            const double s = c + r;
            double f = 1;
            while (c < r / 2) {
                f *= 2;
                c *= 4;
            }
            while (c > 2 * r) {
                f /= 2;
                c /= 4;
            }
            if ((c + r) / f < 0.95 * s) {
                changed = true;
                for (int j = 1; j <= n; j++)
                    a(i, j) /= f;
                for (int j = 1; j <= n; j++)
                    a(j, i) *= f;
            }
        }
    }
}

void reduceToHessenberg(MATRIX* matrix, int n) {
    Square a = square(matrix);
    for (int m = 2; m < n; m++) {
        double x = 0;
        int i = m;
        for (int j = m; j <= n; j++)
            if (std::fabs(a(j, m - 1)) > std::fabs(x)) {
                x = a(j, m - 1);
                i = j;
            }
        if (i != m) {
            for (int j = m - 1; j <= n; j++)
                std::swap(a(i, j), a(m, j));
            for (int j = 1; j <= n; j++)
                std::swap(a(j, i), a(j, m));
        }
        if (x == 0) continue;
        for (i = m + 1; i <= n; i++) {
            double y = a(i, m - 1);
            if (y == 0) continue;
            y /= x;
            a(i, m - 1) = y;
            for (int j = m; j <= n; j++)
                a(i, j) -= y * a(m, j);
            for (int j = 1; j <= n; j++)
                a(j, m) += y * a(j, i);
        }
    }
}

namespace {

// The QR iteration's working values, as the standard algorithm names them.
struct QrState {
    Square a;
    int n, nn, l;
    double p, q, r, s, t, w, x, y, z;
};

// The start m of two consecutive small subdiagonal elements, with the
// first column of the double-shift product in p, q, r.
int findShiftStart(QrState& st) {
    Square& a = st.a;
    int m = st.nn - 2;
    for (; m >= st.l; m--) {
        st.z = a(m, m);
        st.r = st.x - st.z;
        st.s = st.y - st.z;
        st.p = (st.r * st.s - st.w) / a(m + 1, m) + a(m, m + 1);
        st.q = a(m + 1, m + 1) - st.z - st.r - st.s;
        st.r = a(m + 2, m + 1);
        st.s = std::fabs(st.p) + std::fabs(st.q) + std::fabs(st.r);
        st.p /= st.s;
        st.q /= st.s;
        st.r /= st.s;
        if (m == st.l) break;
        double u = std::fabs(a(m, m - 1)) * (std::fabs(st.q) + std::fabs(st.r));
        double v =
            std::fabs(st.p) * (std::fabs(a(m - 1, m - 1)) + std::fabs(st.z) + std::fabs(a(m + 1, m + 1)));
        if (u + v == v) break;
    }
    return m;
}

// One double-shift step on rows and columns l..nn, chasing the bulge.
void doubleShiftStep(QrState& st) {
    Square& a = st.a;
    const int nn = st.nn, l = st.l;
    const int m = findShiftStart(st);
    for (int i = m + 2; i <= nn; i++) {
        a(i, i - 2) = 0;
        if (i != m + 2) a(i, i - 3) = 0;
    }
    double p = st.p, q = st.q, r = st.r, x = st.x;
    for (int k = m; k <= nn - 1; k++) {
        if (k != m) {
            p = a(k, k - 1);
            q = a(k + 1, k - 1);
            r = k != nn - 1 ? a(k + 2, k - 1) : 0;
            x = std::fabs(p) + std::fabs(q) + std::fabs(r);
            if (x != 0) {
                p /= x;
                q /= x;
                r /= x;
            }
        }
        const double s = sign(std::sqrt(p * p + q * q + r * r), p);
        if (s == 0) continue;
        if (k == m) {
            if (l != m) a(k, k - 1) = -a(k, k - 1);
        } else {
            a(k, k - 1) = -s * x;
        }
        p += s;
        x = p / s;
        const double y = q / s, z = r / s;
        q /= p;
        r /= p;
        for (int j = k; j <= nn; j++) {
            double v = a(k, j) + q * a(k + 1, j);
            if (k != nn - 1) {
                v += r * a(k + 2, j);
                a(k + 2, j) -= v * z;
            }
            a(k + 1, j) -= v * y;
            a(k, j) -= v * x;
        }
        const int last = std::min(nn, k + 3);
        for (int i = l; i <= last; i++) {
            double v = x * a(i, k) + y * a(i, k + 1);
            if (k != nn - 1) {
                v += z * a(i, k + 2);
                a(i, k + 2) -= v * r;
            }
            a(i, k + 1) -= v * q;
            a(i, k) -= v;
        }
    }
}

// The roots of the trailing 2 x 2 block at nn - 1, nn.
void storePair(QrState& st, double* wr, double* wi) {
    const int nn = st.nn;
    double p = 0.5 * (st.y - st.x);
    double q = p * p + st.w;
    double z = std::sqrt(std::fabs(q));
    double x = st.x + st.t;
    if (q >= 0) {
        z = p + sign(z, p);
        wr[nn - 1] = wr[nn] = x + z;
        if (z != 0) wr[nn] = x - st.w / z;
        wi[nn - 1] = wi[nn] = 0;
    } else {
        wr[nn - 1] = wr[nn] = x + p;
        wi[nn] = z;
        wi[nn - 1] = -z;
    }
}

} // namespace

void hessenbergQR(MATRIX* matrix, int n, double* wr, double* wi) {
    QrState st{square(matrix), n, n, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Square& a = st.a;
    double anorm = std::fabs(a(1, 1));
    for (int i = 2; i <= n; i++)
        for (int j = i - 1; j <= n; j++)
            anorm += std::fabs(a(i, j));
    const int limit = 5 * n <= 30 ? 30 : 5 * n;
    while (st.nn >= 1) {
        int its = 0;
        do {
            int l = st.nn;
            for (; l >= 2; l--) {
                double s = std::fabs(a(l - 1, l - 1)) + std::fabs(a(l, l));
                if (s == 0) s = anorm;
                if (std::fabs(a(l, l - 1)) + s == s) break;
            }
            st.l = std::max(l, 1);
            st.x = a(st.nn, st.nn);
            if (st.l == st.nn) {
                wr[st.nn] = st.x + st.t;
                wi[st.nn] = 0;
                st.nn--;
                break;
            }
            st.y = a(st.nn - 1, st.nn - 1);
            st.w = a(st.nn, st.nn - 1) * a(st.nn - 1, st.nn);
            if (st.l == st.nn - 1) {
                storePair(st, wr, wi);
                st.nn -= 2;
                break;
            }
            if (its > limit) {
                debMsg("EigenSolver: over %d iterations and only %d roots", limit, n - st.nn);
                its = 0;
            }
            if (its == 10 || its == 20) {
                st.t += st.x;
                for (int i = 1; i <= st.nn; i++)
                    a(i, i) -= st.x;
                double s = std::fabs(a(st.nn, st.nn - 1)) + std::fabs(a(st.nn - 1, st.nn - 2));
                st.x = st.y = 0.75 * s;
                st.w = -0.4375 * s * s;
            }
            its++;
            doubleShiftStep(st);
        } while (true);
    }
}

// The power of two that brings the largest element near 1, or 0 when the
// elements lie well inside the range where their products stay finite and
// normal.
static int unitScaleExponent(MATRIX* m, int n) {
    double largest = 0;
    for (long e = 0; e < long(n) * n; e++)
        largest = std::max(largest, std::fabs(m->el[e]));
    if (largest == 0 || !std::isfinite(largest) || (largest < 0x1p500 && largest > 0x1p-500)) return 0;
    return std::ilogb(largest);
}

void eigenSolve(Complex* roots, MATRIX* matrix, int n) {
    if (n <= 0) return;
    HeapOwned<MATRIX> copy(matDecl(n, n));
    HeapOwned<double> wr(allocArray<double>(n + 1));
    HeapOwned<double> wi(allocArray<double>(n + 1));
    // Read through the caller's origin, so one-based references count from 1.
    const int k = anlOriginBase();
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            copy.get()->el[i + long(n) * j] = *anlRef(matrix, i + k, j + k);
    // The iteration forms products of two elements: a matrix far from unit
    // scale is brought near it by a power of two, exact both ways.
    const int scale = unitScaleExponent(copy.get(), n);
    for (long e = 0; e < long(n) * n; e++)
        copy.get()->el[e] = std::ldexp(copy.get()->el[e], -scale);
    balanceMatrix(copy.get(), n);
    reduceToHessenberg(copy.get(), n);
    hessenbergQR(copy.get(), n, wr.get(), wi.get());
    for (int k = 1; k <= n; k++)
        roots[k] = {std::ldexp(wr[k], scale), std::ldexp(wi[k], scale)};
}

int polyRoots(Complex* roots, const double* coefficients, int d, MATRIX* work) {
    int m = 0;
    for (int k = 1; k <= d + 1; k++)
        if (coefficients[k] != 0 && !std::isnan(coefficients[k])) m = k;
    if (m == 0) return -1;
    const int degree = m - 1;
    if (degree == 0) return 0;
    AnlOriginScope oneBased(ANL_ONE_BASED);
    for (int i = 1; i <= degree; i++)
        for (int j = 1; j <= degree; j++)
            *anlRef(work, i, j) = j == i + 1 ? 1.0 : 0.0;
    for (int j = 1; j <= degree; j++)
        *anlRef(work, degree, j) = -coefficients[j] / coefficients[m];
    eigenSolve(roots, work, degree);
    return degree;
}

void rootsToPoly(double* coefficients, Complex* work, const Complex* roots, int count) {
    if (count < 1) return;
    work[1] = *complexNeg(&roots[1]);
    work[2] = {1.0, 0.0};
    for (int i = 2; i <= count; i++) {
        work[i + 1] = work[i];
        for (int k = i; k >= 2; k--) {
            Complex product = *complexMul(&work[k], &roots[i]);
            work[k] = *complexSub(&work[k - 1], &product);
        }
        Complex product = *complexMul(&work[1], &roots[i]);
        work[1] = *complexNeg(&product);
    }
    for (int k = 0; k <= count; k++)
        coefficients[k + 1] = work[k + 1].re;
}
