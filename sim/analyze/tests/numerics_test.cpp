// The add-on's numerics linked directly: its matrix routines, the
// eigenvalue and root finders against SciPy's answers for random matrices
// and polynomials (tests/fixtures/analysis_reference.txt, made by the
// script beside it), the conversion of state space to a transfer function,
// and the number text.
#include "sim/analyze/addon_state.h"
#include "sim/analyze/anl_matrix.h"
#include "sim/analyze/eigen.h"
#include "sim/analyze/number_text.h"
#include "sim/analyze/result_text.h"
#include "sim/analyze/xfer.h"

#include "platform/msgbox.h"
#include "sim/model/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Texts of the message boxes in the log, in log order; the fixture clears the log before its
// tests, so a comparison with one exact list also proves that no other box was shown.
std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const MessageBoxEntry& e : messageBoxLog())
        texts.push_back(e.text);
    return texts;
}

// A matrix from its rows.
using Rows = std::vector<std::vector<double>>;

// Elements are stored column by column: {{4, 7}, {2, 6}} becomes 4, 2, 7, 6. The column count is
// taken from the first row, so the list must hold at least one row and the rows must be equally
// long. The caller frees the result with gfree.
MATRIX* rows(const Rows& r) {
    const int m = int(r.size()), n = int(r.begin()->size());
    MATRIX* a = matDecl(m, n);
    int i = 0;
    for (const auto& row : r) {
        int j = 0;
        for (double x : row)
            a->el[i + m * j++] = x;
        i++;
    }
    return a;
}

// Indices count from 0 here whatever origin anlSetOrigin has put in force, so the checks read the
// same inside and outside an AnlOriginScope.
double el(const MATRIX* m, int i, int j) {
    return m->el[i + m->dim1 * j];
}

using C = std::complex<double>;

// The finders leave element 0 of their root arrays unused, which is why the arrays in these tests
// have one element more than there are roots.
std::vector<C> asComplex(const Complex* roots, int n) { // roots[1..n]
    std::vector<C> v;
    for (int k = 1; k <= n; k++)
        v.emplace_back(roots[k].re, roots[k].im);
    return v;
}

// Every reference root has its own computed root within tol (relative
// beyond magnitude 1).
void expectSameRoots(std::vector<C> got, const std::vector<C>& want, double tol) {
    // A different count ends this helper at once, though not the calling test; past this line
    // there is a computed root left for each reference root, so the search below never runs on an
    // empty list.
    ASSERT_EQ(got.size(), want.size());
    for (C w : want) {
        // The order in which roots are found does not matter: each reference root takes the
        // nearest computed one still free.
        auto best = std::min_element(got.begin(), got.end(),
                                     [w](C a, C b) { return std::abs(a - w) < std::abs(b - w); });
        // For a root of magnitude 100 and tol 1e-9 the allowed distance is 1e-7; for one of
        // magnitude 0.01 it stays 1e-9, an absolute bound.
        EXPECT_LE(std::abs(*best - w), tol * std::max(1.0, std::abs(w))) << w;
        // A matched root is used up, so a double reference root needs two computed roots near it.
        got.erase(best);
    }
}

struct Numerics : ::testing::Test {
    // The message log and the index origin are shared by the whole process, so each test starts
    // from an empty log and zero-based indices, whatever ran before it.
    void SetUp() override {
        clearMessageBoxLog();
        anlSetOrigin(ANL_ZERO_BASED);
    }
};

// ---- Matrix routines ----

TEST_F(Numerics, PseudoInverseSkipsZeroSingularValues) {
    // The singular values are 2 and 0. The first is inverted to 0.5 and the second contributes 0,
    // where a plain division would fill the result with infinities or NaN.
    MATRIX* a = rows({{2, 0}, {0, 0}});
    EXPECT_EQ(anlMatInvert(a), 1);
    EXPECT_DOUBLE_EQ(el(a, 0, 0), 0.5);
    EXPECT_EQ(el(a, 1, 0), 0);
    EXPECT_EQ(el(a, 0, 1), 0);
    EXPECT_EQ(el(a, 1, 1), 0);
    gfree(a);
}

TEST_F(Numerics, PseudoInverseOfAnInvertibleMatrixIsItsInverse) {
    MATRIX* a = rows({{4, 7}, {2, 6}});
    EXPECT_EQ(anlMatInvert(a), 1);
    // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is {{6, -7}, {-2, 4}} divided by 10.
    const double want[2][2] = {{0.6, -0.7}, {-0.2, 0.4}};
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            EXPECT_NEAR(el(a, i, j), want[i][j], 1e-15);
    gfree(a);
}

TEST_F(Numerics, ProductOfNonConformableMatricesReturnsTheFirst) {
    MATRIX* a = rows({{1, 2, 3}, {4, 5, 6}});
    MATRIX* b = rows({{1, 2, 3}, {4, 5, 6}});
    // The answer has to be queued before the call that shows the box; with Ignore the routine goes
    // on and returns its first operand instead of throwing.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(anlMatMul(a, b), a);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Non conformable matMul!"});
    EXPECT_EQ(el(a, 1, 2), 6);
    // Two by three times three by one fits: the row sums are 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15.
    MATRIX* r = anlMatMul(a, rows({{1}, {1}, {1}}));
    EXPECT_EQ(r->dim1, 2);
    EXPECT_EQ(el(r, 0, 0), 6);
    EXPECT_EQ(el(r, 1, 0), 15);
    gfree(a);
    gfree(b);
}

TEST_F(Numerics, ProductFreesTemporaryOperands) {
    // The count is taken before the operands exist, so an operand that the product failed to free
    // would still show in the last check.
    const HeapUsage before = heapUsage();
    MATRIX* a = rows({{1, 2}, {3, 4}});
    MATRIX* b = rows({{1, 0}, {0, 1}});
    // Bit 0 of flags marks a matrix as temporary: the product takes it over and frees it, so
    // neither operand may be used or freed after the call.
    a->flags |= 1;
    b->flags |= 1;
    MATRIX* r = anlMatMul(a, b);
    EXPECT_EQ(el(r, 1, 0), 3);
    EXPECT_LE(heapUsage().blocksInUse, before.blocksInUse + 1); // only the shared product may remain
}

TEST_F(Numerics, ComplexReferenceOutOfBoundsNamesTheAdjustedIndices) {
    ComplexMatrix* m = complexMatAlloc(2, 2);
    AnlOriginScope oneBased(ANL_ONE_BASED);
    queueMessageBoxAnswers({IDIGNORE});
    // With a one-based origin (3,1) is the zero-based (2,0), beyond the two rows. After Ignore the
    // reference falls back to the first element, so the caller still gets a pointer into the
    // matrix.
    EXPECT_EQ(cMatRef(m, 3, 1), &m->el[0]);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error cMatrix reference (2,0) out of bounds"});
    // In range, (2,2) is the zero-based (1,1), stored at 1 + 2 * 1 = 3.
    EXPECT_EQ(cMatRef(m, 2, 2), &m->el[3]);
    gfree(m);
}

TEST_F(Numerics, SumsStayInsideEveryOperand) {
    MATRIX* a = rows({{1, 2}, {3, 4}});
    MATRIX* b = rows({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    MATRIX* d = matDecl(3, 3);
    // Only the two by two corner common to all three matrices is summed: 1 + 10 = 11 and 4 + 50 =
    // 54. The rest of the destination stays 0, although b has elements there.
    anlMatAdd(d, a, b);
    EXPECT_EQ(el(d, 0, 0), 11);
    EXPECT_EQ(el(d, 1, 1), 54);
    EXPECT_EQ(el(d, 2, 2), 0);
    EXPECT_EQ(el(d, 0, 2), 0);
    // A second dimension of 0 makes a vector of two elements, not an empty matrix.
    MATRIX* v = matDecl(2, 0);
    anlMatAdd(d, v, b); // a vector adds nothing
    EXPECT_EQ(el(d, 0, 0), 11);
    ComplexMatrix* ca = complexMatAlloc(1, 1);
    ComplexMatrix* cb = complexMatAlloc(2, 2);
    ComplexMatrix* cd = complexMatAlloc(2, 2);
    ca->el[0] = {1, 2};
    cb->el[0] = {3, 4};
    cb->el[3] = {5, 5};
    // The common part is a single element, 1 + 3 and 2 + 4; the 5 in the last corner of cb must
    // not reach the destination.
    complexMatAdd(cd, ca, cb);
    EXPECT_EQ(cd->el[0].re, 4);
    EXPECT_EQ(cd->el[0].im, 6);
    EXPECT_EQ(cd->el[3].re, 0);
    EXPECT_TRUE(boxTexts().empty());
    for (void* p :
         {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(d), static_cast<void*>(v),
          static_cast<void*>(ca), static_cast<void*>(cb), static_cast<void*>(cd)})
        gfree(p);
}

TEST_F(Numerics, ScalarHelpers) {
    EXPECT_EQ(cabsComplex({3, 4}), 5);
    EXPECT_EQ(maxDouble(1, 2), 2);
    EXPECT_EQ(maxDouble(2, 1), 2);
}

// ---- Eigenvalues and roots ----

TEST_F(Numerics, EigenvaluesOfTheSecondOrderSystem) {
    // The characteristic polynomial is s^2 + 3s + 2 = (s + 1)(s + 2), hence -1 and -2.
    MATRIX* a = rows({{0, 1}, {-2, -3}});
    AnlOriginScope oneBased(ANL_ONE_BASED);
    Complex roots[3];
    eigenSolve(roots, a, 2);
    expectSameRoots(asComplex(roots, 2), {C(-1, 0), C(-2, 0)}, 1e-14);
    EXPECT_EQ(el(a, 1, 0), -2) << "the matrix is left as it was";
    gfree(a);
}

// Entries whose products leave the range of doubles still give their
// eigenvalues: +-1e200 i, +-1e-200 i, and a real pair far up.
TEST_F(Numerics, EigenvaluesOfMatricesFarFromUnitScale) {
    struct Case {
        Rows a;
        std::vector<C> want;
    };
    // In the third matrix the trace is 3e300 and the determinant 2e600, which no double can hold;
    // the roots 1e300 and 2e300 themselves fit.
    const Case cases[] = {{{{0, 1e200}, {-1e200, 0}}, {C(0, 1e200), C(0, -1e200)}},
                          {{{0, 1e-200}, {-1e-200, 0}}, {C(0, 1e-200), C(0, -1e-200)}},
                          {{{3e300, 1e300}, {-2e300, 0}}, {C(1e300, 0), C(2e300, 0)}}};
    AnlOriginScope oneBased(ANL_ONE_BASED);
    for (const Case& c : cases) {
        MATRIX* a = rows(c.a);
        Complex roots[3];
        eigenSolve(roots, a, 2);
        std::vector<C> got = asComplex(roots, 2), want = c.want;
        // Both lists are divided by the magnitude of the first wanted root. Unscaled, the 1e-200
        // case would pass with any tiny answer, because the tolerance is absolute below magnitude
        // 1.
        const double scale = std::abs(want[0]);
        for (C& x : got)
            x /= scale;
        for (C& x : want)
            x /= scale;
        expectSameRoots(got, want, 1e-14);
        EXPECT_EQ(el(a, 0, 1), c.a[0][1]) << "the matrix is left as it was";
        gfree(a);
    }
    // Elements whose products stay in range are taken as they are: the
    // smaller eigenvalue of a wide diagonal keeps every digit.
    MATRIX* wide = rows({{1e40, 0}, {0, 1e-290}});
    Complex roots[3];
    eigenSolve(roots, wide, 2);
    std::vector<double> got{roots[1].re, roots[2].re};
    // The solver's order is not part of what is tested here, so the pair is sorted first.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<double>{1e-290, 1e40}));
    gfree(wide);
    EXPECT_TRUE(boxTexts().empty());
}

// An infinite element, as a product that overflowed leaves one, ends the
// balancing instead of halving its column for ever; the roots say it.
TEST_F(Numerics, AnInfiniteElementEndsTheBalancing) {
    MATRIX* a = rows({{1, 1}, {INFINITY, 2}});
    balanceMatrix(a, 2);
    EXPECT_EQ(el(a, 0, 1), 1) << "nothing scaled";
    gfree(a);
    AnlOriginScope oneBased(ANL_ONE_BASED);
    a = rows({{1, 1}, {INFINITY, 2}});
    Complex roots[3];
    eigenSolve(roots, a, 2);
    // One real part that is not finite is enough: the caller can see from the roots that the
    // matrix had no usable answer.
    EXPECT_FALSE(std::isfinite(roots[1].re) && std::isfinite(roots[2].re));
    gfree(a);
}

TEST_F(Numerics, CompanionRootsOfSSquaredPlusOne) {
    // Coefficients start at element 1 with the constant term, so this is 1 + 0s + s^2 of degree 2.
    // The work matrix must have as many rows and columns as the degree.
    const double c[] = {0, 1, 0, 1};
    MATRIX* work = matDecl(2, 2);
    Complex roots[3];
    EXPECT_EQ(polyRoots(roots, c, 2, work), 2);
    EXPECT_NEAR(roots[2].im, 1, 1e-15);
    EXPECT_NEAR(roots[1].im, -1, 1e-15);
    EXPECT_NEAR(roots[1].re, 0, 1e-15);
    gfree(work);
}

TEST_F(Numerics, TrailingZeroCoefficientsLowerTheDegree) {
    // Passed as degree 3, but the two highest coefficients are 0, which leaves 2 + 3s with the
    // single root -2/3.
    const double c[] = {0, 2, 3, 0, 0};
    const double none[] = {0, 0, 0, NAN};
    MATRIX* work = matDecl(3, 3);
    Complex roots[4];
    EXPECT_EQ(polyRoots(roots, c, 3, work), 1);
    EXPECT_NEAR(roots[1].re, -2.0 / 3, 1e-15);
    // The result is -1 rather than a count when no root can be given, so a caller must check it
    // before using it as a length.
    EXPECT_EQ(polyRoots(roots, none, 2, work), -1);
    gfree(work);
}

TEST_F(Numerics, PolynomialFromRoots) {
    // The expected product is (s + 1)(s + 2) = 2 + 3s + s^2, written from element 1 up. The nines
    // show which elements were left alone, element 0 among them.
    const Complex roots[] = {{}, {-1, 0}, {-2, 0}};
    double c[4] = {9, 9, 9, 9};
    Complex work[4];
    rootsToPoly(c, work, roots, 2);
    EXPECT_EQ(c[0], 9);
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 3);
    EXPECT_EQ(c[3], 1);
    // With no roots nothing is written, not even a constant 1: element 1 still holds the 2 of the
    // call before.
    rootsToPoly(c, work, roots, 0);
    EXPECT_EQ(c[1], 2);
}

// An eigenvalue that never converges says so with the limit (30 up to six
// states, five times the states beyond); Abort abandons the operation and
// the origin and work storage are given back.
TEST_F(Numerics, NonConvergenceIsReportedAndAbortAbandons) {
    // The two sizes lie on either side of the limit's change: 3 states give 30 iterations, 7 give
    // 5 * 7 = 35.
    for (int n : {3, 7}) {
        clearMessageBoxLog();
        MATRIX* a = matDecl(n, n);
        // Comparisons with NaN are false, so no element ever counts as small enough and the
        // iteration runs to its limit.
        matFill(a, NAN);
        Complex roots[8];
        // Counted after the matrix was made, so the later check concerns only the solver's own
        // work storage.
        const HeapUsage before = heapUsage();
        queueMessageBoxAnswers({IDABORT});
        {
            AnlOriginScope oneBased(ANL_ONE_BASED);
            EXPECT_THROW(eigenSolve(roots, a, n), PanicError);
        }
        // anlSetOrigin returns the origin that was in force, so this call also tests that the
        // scope put it back while the exception passed through.
        EXPECT_EQ(anlSetOrigin(ANL_ZERO_BASED), ANL_ZERO_BASED);
        EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
        ASSERT_EQ(messageBoxLog().size(), 1u);
        EXPECT_EQ(messageBoxLog()[0].text,
                  "EigenSolver: over " + std::to_string(n == 3 ? 30 : 35) + " iterations and only 0 roots");
        gfree(a);
    }
}

// ---- Against the stored reference values ----

struct Reference {
    std::vector<std::pair<std::vector<double>, std::vector<C>>> eigen; // column-major matrix, eigenvalues
    std::vector<std::pair<std::vector<double>, std::vector<C>>> polys; // ascending coefficients, roots
    // One system with n states, one input and one output: a holds n * n values column by column, b
    // and c hold n each, and d holds one. The answers are its zeros, poles and gain k.
    struct Ss {
        int n;
        std::vector<double> a, b, c, d;
        std::vector<C> zeros, poles;
        double k;
    };
    std::map<std::string, Ss> systems;
};

std::vector<C> readRoots(std::istream& in, int count) {
    std::vector<C> v;
    for (int i = 0; i < count; i++) {
        double re, im;
        in >> re >> im;
        v.emplace_back(re, im);
    }
    return v;
}

std::vector<double> readDoubles(std::istream& in, int count) {
    std::vector<double> v(static_cast<size_t>(count));
    for (double& x : v)
        in >> x;
    return v;
}

const Reference& reference() {
    // Read once, on the first call, and shared by the tests after that; they must not change it.
    static Reference r = [] {
        Reference ref;
        std::ifstream file(DRAVEL_FIXTURES "/analysis_reference.txt");
        std::string line, next, word;
        // Records are pairs of lines, the input first and the reference answer second, so the two
        // are read together.
        while (std::getline(file, line) && std::getline(file, next)) {
            std::istringstream in(line), out(next);
            int count;
            in >> word;
            if (word == "eigen" || word == "poly") {
                in >> count;
                // An eigen record with count 2 has 4 matrix values; a poly record with count 2,
                // its degree, has 3 coefficients.
                auto values = readDoubles(in, word == "eigen" ? count * count : count + 1);
                out >> word >> count;
                // The answer line has just overwritten word, so the kind of record is taken from
                // the start of the input line again.
                auto& target = line.rfind("eigen", 0) == 0 ? ref.eigen : ref.polys;
                target.emplace_back(values, readRoots(out, count));
            } else if (word == "ss") {
                Reference::Ss s;
                std::string name;
                in >> name >> s.n;
                s.a = readDoubles(in, s.n * s.n);
                s.b = readDoubles(in, s.n);
                s.c = readDoubles(in, s.n);
                s.d = readDoubles(in, 1);
                // The answer line of a system carries a word, the zeros with their count, the
                // poles with theirs, and last the gain; the reads must keep this order.
                out >> word >> count;
                s.zeros = readRoots(out, count);
                out >> count;
                s.poles = readRoots(out, count);
                out >> s.k;
                ref.systems[name] = s;
            }
        }
        return ref;
    }();
    return r;
}

TEST_F(Numerics, EigenvaluesOfRandomMatricesAgreeWithTheReference) {
    // If the fixture file could not be opened the list would be empty and the loop would pass
    // without testing anything; the expected size rules that out.
    ASSERT_EQ(reference().eigen.size(), 33u);
    AnlOriginScope oneBased(ANL_ONE_BASED);
    for (const auto& [values, want] : reference().eigen) {
        const int n = int(want.size());
        MATRIX* a = matDecl(n, n);
        // The fixture stores matrices column by column, as el does, so the values go in without
        // being rearranged.
        std::copy(values.begin(), values.end(), a->el);
        std::vector<Complex> roots(size_t(n) + 1);
        eigenSolve(roots.data(), a, n);
        expectSameRoots(asComplex(roots.data(), n), want, 1e-9);
        gfree(a);
    }
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Numerics, PolynomialRootsAgreeWithTheReference) {
    ASSERT_EQ(reference().polys.size(), 11u);
    for (const auto& [ascending, want] : reference().polys) {
        const int d = int(ascending.size()) - 1;
        // A degree of 3 needs 5 elements: four coefficients and the unused element 0.
        std::vector<double> c(size_t(d) + 2);
        std::copy(ascending.begin(), ascending.end(), c.begin() + 1);
        MATRIX* work = matDecl(d, d);
        std::vector<Complex> roots(size_t(d) + 1);
        EXPECT_EQ(polyRoots(roots.data(), c.data(), d, work), d);
        expectSameRoots(asComplex(roots.data(), d), want, 1e-9);
        gfree(work);
    }
}

// ---- State space to transfer function ----

struct Abcd {
    // The four matrices belong to this object and are freed with it, also when a test ends early.
    // It must not be copied, since both copies would free the same matrices.
    MATRIX *a, *b, *c, *d;
    explicit Abcd(const Reference::Ss& s) {
        a = matDecl(s.n, s.n);
        b = matDecl(s.n, 1);
        c = matDecl(1, s.n);
        d = matDecl(1, 1);
        std::copy(s.a.begin(), s.a.end(), a->el);
        std::copy(s.b.begin(), s.b.end(), b->el);
        std::copy(s.c.begin(), s.c.end(), c->el);
        d->el[0] = s.d[0];
    }
    ~Abcd() {
        for (MATRIX* m : {a, b, c, d})
            gfree(m);
    }
};

// The polynomial's roots, from the coefficients of s^0 up.
std::vector<C> rootsOf(const double* ascending, int degree) {
    // stateToXferFunc hands out coefficients from element 0, while polyRoots reads them from
    // element 1, so they are moved up by one.
    std::vector<double> c(size_t(degree) + 2);
    std::copy(ascending, ascending + degree + 1, c.begin() + 1);
    // The work matrix is kept at one by one or larger, so that degree 0, a system without zeros,
    // is handled too.
    MATRIX* work = matDecl(std::max(degree, 1), std::max(degree, 1));
    std::vector<Complex> roots(size_t(degree) + 1);
    int found = polyRoots(roots.data(), c.data(), degree, work);
    gfree(work);
    // A result of -1 becomes an empty list, which then fails the size check in expectSameRoots if
    // roots were expected.
    return asComplex(roots.data(), std::max(found, 0));
}

struct Systems : Numerics, ::testing::WithParamInterface<const char*> {};

TEST_P(Systems, ZerosPolesAndGainAgreeWithTheReference) {
    const Reference::Ss& s = reference().systems.at(GetParam());
    Abcd m(s);
    double *num = nullptr, *den = nullptr, k = 0;
    // The result is the number of zeros. Both polynomials have leading coefficient 1 and the scale
    // is kept apart in k, so the transfer function is k * num / den. The caller owns num and den.
    const int nz = stateToXferFunc(m.a, m.b, m.c, m.d, &num, &den, &k, 0);
    EXPECT_EQ(nz, int(s.zeros.size()));
    EXPECT_NEAR(k, s.k, 1e-9);
    EXPECT_NEAR(num[nz], 1.0, 1e-15);
    EXPECT_NEAR(den[s.n], 1.0, 1e-15);
    expectSameRoots(rootsOf(num, nz), s.zeros, 1e-9);
    expectSameRoots(rootsOf(den, s.n), s.poles, 1e-9);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(anlSetOrigin(ANL_ZERO_BASED), ANL_ZERO_BASED);
    gfree(num);
    gfree(den);
}

INSTANTIATE_TEST_SUITE_P(Cases, Systems,
                         ::testing::Values("decay", "direct", "second", "oscillator", "third"));

// One small system and its exact answer. num has as many elements as den even when there are fewer
// zeros; the elements above nz are 0, as in {1, 0} for one state and no zero.
struct Gain {
    Rows a, b, c;
    double d;
    int nz;
    std::vector<double> num, den; // ascending, as stateToXferFunc hands them out
    double k;
};

struct Gains : Numerics, ::testing::WithParamInterface<Gain> {};

TEST_P(Gains, CoefficientsAndGain) {
    const Gain& g = GetParam();
    MATRIX *a = rows(g.a), *b = rows(g.b), *c = rows(g.c), *d = rows({{g.d}});
    double *num = nullptr, *den = nullptr, k = 0;
    EXPECT_EQ(stateToXferFunc(a, b, c, d, &num, &den, &k, 0), g.nz);
    // Compared without a tolerance, so an element that is merely near 0 or 1 fails.
    EXPECT_EQ(std::vector<double>(num, num + g.num.size()), g.num);
    EXPECT_EQ(std::vector<double>(den, den + g.den.size()), g.den);
    EXPECT_NEAR(k, g.k, 1e-15);
    for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c),
                    static_cast<void*>(d), static_cast<void*>(num), static_cast<void*>(den)})
        gfree(p);
}

// The fourth case has feedthrough: 1 / (s + 1) + 1 = (s + 2) / (s + 1), which gives one zero, num
// {2, 1} and den {1, 1}. In the third the sign and size of C appear in the gain alone, -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gains,
    ::testing::Values(Gain{{{-1}}, {{1}}, {{1}}, 0, 0, {1, 0}, {1, 1}, 1},
                      // The pole at 0 moves the trial point to 1.
                      Gain{{{0}}, {{1}}, {{1}}, 0, 0, {1, 0}, {0, 1}, 1},
                      Gain{{{-1}}, {{1}}, {{-2}}, 0, 0, {1, 0}, {1, 1}, -2},
                      Gain{{{-1}}, {{1}}, {{1}}, 1, 1, {2, 1}, {1, 1}, 1},
                      // A pole of magnitude 5e-7 is exactly 0; the gain
                      // is still that of the system itself at s = 1.
                      Gain{{{5e-7}}, {{1}}, {{1}}, 0, 0, {1, 0}, {0, 1}, 1 / (1 - 5e-7)}));

TEST_F(Numerics, ZeroCIsSaidOnceAndGivesNoZeros) {
    MATRIX *a = rows({{-1, 0}, {0, -2}}), *b = rows({{1}, {1}}), *c = rows({{0, 0}}), *d = rows({{0}});
    // The gain starts at 7, so the 0 expected later must have been stored by the call.
    double *num = nullptr, *den = nullptr, k = 7;
    EXPECT_EQ(stateToXferFunc(a, b, c, d, &num, &den, &k, 0), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "Zero C matrix means no connection to output. Check for delay blocks."});
    EXPECT_EQ(num[0], 1);
    EXPECT_EQ(k, 0);
    for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c),
                    static_cast<void*>(d), static_cast<void*>(num), static_cast<void*>(den)})
        gfree(p);
}

TEST_F(Numerics, NoStatesGiveTheFeedthroughAlone) {
    // Without states b and c may be null. Both polynomials are then the constant 1 and the gain is
    // the value of D.
    MATRIX* a = matDecl(0, 0);
    MATRIX* d = rows({{2.5}});
    double *num = nullptr, *den = nullptr, k = 0;
    EXPECT_EQ(stateToXferFunc(a, nullptr, nullptr, d, &num, &den, &k, 0), 0);
    ASSERT_NE(num, nullptr);
    ASSERT_NE(den, nullptr);
    EXPECT_EQ(num[0], 1);
    EXPECT_EQ(den[0], 1);
    EXPECT_EQ(k, 2.5);
    gfree(num);
    gfree(den);
    k = 7;
    // D and the places for the polynomials may be null as well; the gain is still stored, as 0.
    EXPECT_EQ(stateToXferFunc(a, nullptr, nullptr, nullptr, nullptr, nullptr, &k, 0), 0);
    EXPECT_EQ(k, 0);
    gfree(a);
    gfree(d);
}

TEST_F(Numerics, NonFiniteEntriesAreSaidOnceAndRefused) {
    for (int which = 0; which < 4; which++) {
        clearMessageBoxLog();
        MATRIX *a = rows({{-1, 0}, {0, -2}}), *b = rows({{1}, {1}}), *c = rows({{1, 1}}), *d = rows({{0}});
        MATRIX* m[] = {a, b, c, d};
        // The turns are NaN in A, infinity in B, NaN in C and infinity in D, so both kinds of
        // value and all four matrices are met.
        m[which]->el[0] = which % 2 ? INFINITY : NAN;
        double *num = nullptr, *den = nullptr, k = 7;
        EXPECT_EQ(stateToXferFunc(a, b, c, d, &num, &den, &k, 0), -1);
        EXPECT_EQ(timeToFrequency(a, b, c, d, nullptr, nullptr, &k, 0), -1);
        const std::string text = std::string("Non-finite value in ") + char('A' + which) + " matrix";
        // Each of the two routines shows the box once, hence the same text twice. The outputs keep
        // their earlier values, num null and k 7.
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{text, text}));
        EXPECT_EQ(num, nullptr);
        EXPECT_EQ(k, 7);
        for (MATRIX* x : m)
            gfree(x);
    }
}

// More than one input or output is no single-input single-output system:
// refused, nothing stored.
TEST_F(Numerics, SeveralInputsOrOutputsAreRefused) {
    MATRIX* a = rows({{-1, 0}, {0, -2}});
    MATRIX *b1 = rows({{1}, {1}}), *b2 = rows({{1, 0}, {0, 1}});
    MATRIX *c1 = rows({{1, 1}}), *c2 = rows({{1, 0}, {0, 1}});
    MATRIX *d1 = rows({{0}}), *d12 = rows({{0, 0}}), *d21 = rows({{0}, {0}});
    struct Case {
        MATRIX *b, *c, *d;
    };
    // The cases are two inputs, two outputs, and both at once with a one by one D; the last shows
    // that the shape of D alone does not decide.
    for (Case m : {Case{b2, c1, d12}, Case{b1, c2, d21}, Case{b2, c2, d1}}) {
        double *num = nullptr, *den = nullptr, k = 7;
        EXPECT_EQ(stateToXferFunc(a, m.b, m.c, m.d, &num, &den, &k, 0), -1);
        EXPECT_EQ(timeToFrequency(a, m.b, m.c, m.d, &num, &den, &k, 0), -1);
        EXPECT_EQ(num, nullptr);
        EXPECT_EQ(den, nullptr);
        EXPECT_EQ(k, 7);
    }
    for (MATRIX* x : {a, b1, b2, c1, c2, d1, d12, d21})
        gfree(x);
}

// C = {3, 1} on this companion form gives (s + 3) / (s^2 + 3s + 2). Here the coefficients start at
// element 1, unlike those of stateToXferFunc, and num is filled up with 0.
TEST_F(Numerics, TimeToFrequencyKeepsTheWorkingLayout) {
    MATRIX *a = rows({{0, 1}, {-2, -3}}), *b = rows({{0}, {1}}), *c = rows({{3, 1}}), *d = rows({{0}});
    double *num = nullptr, *den = nullptr, k = 0;
    EXPECT_EQ(timeToFrequency(a, b, c, d, &num, &den, &k, 0), 1);
    EXPECT_EQ(num[0], 0);
    EXPECT_NEAR(num[1], 3, 1e-12);
    EXPECT_NEAR(num[2], 1, 1e-15);
    EXPECT_EQ(num[3], 0);
    EXPECT_NEAR(den[1], 2, 1e-12);
    EXPECT_NEAR(den[2], 3, 1e-12);
    EXPECT_NEAR(den[3], 1, 1e-15);
    EXPECT_NEAR(k, 1, 1e-12);
    // The call also leaves the numbers of zeros and poles in lastXfer, which is shared state that
    // the next conversion may replace.
    EXPECT_EQ(lastXfer.nz, 1);
    EXPECT_EQ(lastXfer.np, 2);
    for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c),
                    static_cast<void*>(d), static_cast<void*>(num), static_cast<void*>(den)})
        gfree(p);
}

TEST_F(Numerics, CleaningZeroesCoefficientsFarBelowTheLargest) {
    double c[] = {0, 1e-13, 2, 1e-9, 1};
    // The threshold is relative to the largest element examined, here 2, so the limit is 2e-11:
    // 1e-13 falls below it and becomes 0, 1e-9 stays.
    cleanCoefficients(c, 4, 1e-11); // elements 0..3: the leading 1 is not examined
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[3], 1e-9);
    double d[] = {0, 1e-12, 1};
    cleanCoefficients(d, 2, 0); // a threshold that is not positive means 10 decades
    EXPECT_EQ(d[1], 1e-12) << "the largest examined is 1e-12 itself";
    double e[] = {0, 1e-12, 1, 5};
    // Elements 0 to 2 are examined, the largest is 1 and the limit is 1e-10, so 1e-12 is cleared.
    cleanCoefficients(e, 3, -1);
    EXPECT_EQ(e[1], 0);
}

// ---- Number text ----

struct Text {
    double x;
    const char* text;
};

struct NumberTexts : ::testing::TestWithParam<Text> {};

TEST_P(NumberTexts, AreTheAddOnsForm) {
    EXPECT_STREQ(formatNumber(GetParam().x), GetParam().text);
}

// Twelve significant digits, no zero before the point and at least three exponent digits. The form
// is chosen after rounding: 0.09999999999999 rounds to .1 and stays plain, while 0.05 takes an
// exponent, and 999999999999.5 rounds up to thirteen digits and becomes 1e+012.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTexts,
                         ::testing::Values(Text{0, "0"}, Text{-0.0, "0"}, Text{0.5, ".5"},
                                           Text{-0.25, "-.25"}, Text{100, "100"}, Text{0.05, "5e-002"},
                                           Text{1e12, "1e+012"}, Text{1.0 / 3, ".333333333333"},
                                           Text{123456789012345, "1.23456789012e+014"},
                                           Text{0.09999999999999, ".1"}, Text{-1, "-1"}, Text{2.5, "2.5"},
                                           Text{-1e-300, "-1e-300"}, Text{1e300, "1e+300"},
                                           Text{999999999999.5, "1e+012"}, Text{0.15, ".15"}));

TEST(ResultText, RowsAreIndentedByTheNameAndEndTheMatrix) {
    MATRIX* a = rows({{-1, 0.5}, {0, -2}});
    // The second row is indented by 4 for a name text of 4 characters, but by 8 for one of 14, so
    // a long name does not push the rows further out.
    EXPECT_EQ(matrixText("a = ", a), "a = [-1 .5 ;\n    0 -2 ];\n");
    EXPECT_EQ(matrixText("longer name = ", a), "longer name = [-1 .5 ;\n        0 -2 ];\n");
    // A vector is written as a single row. Its middle element is never set here, so the 0 in the
    // text relies on matDecl clearing the storage.
    MATRIX* v = matDecl(3, 0);
    v->el[0] = 1;
    v->el[2] = 1e-20;
    EXPECT_EQ(matrixText("b = ", v), "b = [1 0 1e-020 ];\n");
    MATRIX* none = matDecl(0, 0);
    EXPECT_EQ(matrixText("c = ", none), "c = [];\n");
    for (MATRIX* m : {a, v, none})
        gfree(m);
}

// Dots in a directory name do not count, and only the last extension goes. A name that is nothing
// but an extension is kept, as the result would otherwise be empty.
TEST(ResultText, TheFunctionNameIsTheFileLessDirectoryAndLastExtension) {
    EXPECT_EQ(functionNameOf("dabcd.m"), "dabcd");
    EXPECT_EQ(functionNameOf("/a.b/c d/plant.v2.m"), "plant.v2");
    EXPECT_EQ(functionNameOf("/a.b/plant"), "plant");
    EXPECT_EQ(functionNameOf(".m"), ".m");
}

TEST(NumberText, PrecisionIsHeldToItsRange) {
    // displayPrecision is shared by all number text, so it is put back before the reading checks
    // and for the tests that follow.
    const int kept = displayPrecision;
    // A precision of 0 acts as 1 digit, so 0.26 becomes .3, and 40 acts as 17, the digits that
    // tell any two doubles apart.
    displayPrecision = 0;
    EXPECT_STREQ(formatNumber(0.26), ".3");
    displayPrecision = 40;
    EXPECT_STREQ(formatNumber(0.1), ".10000000000000001");
    displayPrecision = kept;
    // Reading stops at the first character that cannot belong to the number, and text that begins
    // with no number gives 0.
    EXPECT_EQ(readNumber("1.5e3 apples"), 1500);
    EXPECT_EQ(readNumber("apples"), 0);
}

// A numeric locale with a decimal comma, made for the test when the
// machine has none, changes nothing of the add-on's numbers.
TEST(NumberText, TheProcessLocaleIsIgnored) {
    // The process id keeps test runs going on at the same time out of each other's directories.
    const std::string dir = ::testing::TempDir() + "analyze_locale_" + std::to_string(getpid());
    bool have = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!have) {
        std::filesystem::create_directories(dir);
        const std::string make = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(make.c_str()) == 0) {
            // The C library looks for compiled locales in LOCPATH, so it must be set before
            // setlocale is tried again.
            setenv("LOCPATH", dir.c_str(), 1);
            have = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        }
    }
    if (!have) GTEST_SKIP() << "no locale with a decimal comma";
    char own[16];
    // The platform's own printf has to show the comma first; otherwise the checks below would pass
    // without a foreign locale in force.
    std::snprintf(own, sizeof own, "%.1f", 2.5);
    EXPECT_STREQ(own, "2,5") << "the locale took effect";
    EXPECT_STREQ(formatNumber(2.5), "2.5");
    EXPECT_STREQ(formatNumber(0.05), "5e-002");
    EXPECT_EQ(readNumber("2.5"), 2.5);
    // The numeric locale belongs to the whole process, so it goes back to the one a program starts
    // with before other tests format numbers.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
}

} // namespace
