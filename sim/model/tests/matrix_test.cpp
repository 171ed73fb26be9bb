// The matrix library against exact rational references (fixtures/mat_refs.txt,
// written by make_mat_refs.py), its size messages and assertions through the
// message-box log, both index origins and the guard elements that show an
// operation touched nothing outside its operands.
#include "sim/model/matrix.h"

#include "platform/msgbox.h"
#include "sim/model/block_errors.h"
#include "sim/model/heap.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<double>>;

// Stores by column, element (i, j) at i + dim1 * j, so {{1, 2, 3}, {4, 5, 6}} lies in memory as 1,
// 4, 2, 5, 3, 6. The width is taken from the first row, so there must be at least one row and no
// row may be longer than the first.
MATRIX* make(const Rows& rows) {
    MATRIX* m = matDecl(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (size_t i = 0; i < rows.size(); i++)
        for (size_t j = 0; j < rows[i].size(); j++)
            m->el[i + m->dim1 * j] = rows[i][j];
    return m;
}

// Takes zero-based indexes whatever origin is set and checks no bounds, so reading a result never
// adds a box to the log as matRef can.
double at(const MATRIX* m, int i, int j) {
    return m->el[i + m->dim1 * j];
}

// A plain vector (dim2 0) comes out as dim1 empty rows with its values lost, so tests on such
// vectors read el directly.
Rows rowsOf(const MATRIX* m) {
    Rows r(m->dim1, std::vector<double>(m->dim2));
    for (int i = 0; i < m->dim1; i++)
        for (int j = 0; j < m->dim2; j++)
            r[i][j] = at(m, i, j);
    return r;
}

// Agreement to 1e-12 relative to the largest reference element.
void expectNear(const MATRIX* got, const Rows& want, const std::string& name) {
    // A fatal assertion leaves only this helper, not the calling test. It keeps the loops below
    // from indexing a result of the wrong shape.
    ASSERT_EQ(got->dim1, static_cast<int>(want.size())) << name;
    ASSERT_EQ(got->dim2, static_cast<int>(want[0].size())) << name;
    // The tolerance scales with the reference: a largest element of 0.16 allows 1.6e-13. A
    // reference of nothing but zeros allows no deviation.
    double scale = 0;
    for (auto& row : want)
        for (double v : row)
            scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < got->dim1; i++)
        for (int j = 0; j < got->dim2; j++)
            EXPECT_NEAR(at(got, i, j), want[i][j], 1e-12 * scale) << name << " (" << i << "," << j << ")";
}

// One case of the fixture: kind selects the test that uses it, and m holds its matrices under the
// labels the tests ask for, such as A, B, b and R for the expected result.
struct RefCase {
    std::string kind, name;
    std::map<std::string, Rows> m;
};

// A line "case kind name" opens a case. Each matrix after it has a header of label, rows and
// columns, then one line per row: "A 2 3" is followed by two lines of three numbers. A case line
// must precede the first matrix, because matrices go into the last case.
std::vector<RefCase> loadRefs() {
    std::ifstream in(DRAVEL_FIXTURES "/mat_refs.txt");
    std::vector<RefCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string label;
        words >> label;
        if (label == "case") {
            cases.emplace_back();
            words >> cases.back().kind >> cases.back().name;
            continue;
        }
        int rows = 0, cols = 0;
        words >> rows >> cols;
        // The reference stays valid while the rows are read, since cases grows only at the next
        // case line.
        Rows& r = cases.back().m[label];
        for (int i = 0; i < rows && std::getline(in, line); i++) {
            std::istringstream values(line);
            r.emplace_back(cols);
            for (double& v : r.back())
                values >> v;
        }
    }
    return cases;
}

// Each test starts with an empty box log and the default origin, and leaves
// no box unanswered.
class Matrix : public ::testing::Test {
protected:
    // The origin is state shared by the whole library. Origin 1 makes matRef count from zero and
    // origin 0 makes it count from one: the zero-based index is the given one minus 1 plus the
    // origin.
    void SetUp() override {
        clearMessageBoxLog();
        setMatIndexOrigin(1);
    }
    // Runs after a failed assertion too, so a test that stops under origin 0 does not pass that on
    // to the next.
    void TearDown() override { setMatIndexOrigin(1); }

    // Texts of the boxes shown so far.
    static std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (auto& e : messageBoxLog())
            t.push_back(e.text);
        return t;
    }
};

TEST_F(Matrix, ProductsAgreeWithReference) {
    for (const RefCase& c : loadRefs()) {
        if (c.kind != "product") continue;
        MATRIX *a = make(c.m.at("A")), *b = make(c.m.at("B"));
        MATRIX* r = matDecl(a->dim1, b->dim2);
        matMul(r, a, b);
        expectNear(r, c.m.at("R"), c.name + " matMul");
        expectNear(matMulTemp(a, b), c.m.at("R"), c.name + " matMulTemp");
        // Clearing r between the variants keeps the previous correct product from hiding one that
        // writes nothing. For matAddMul it is essential, because that one adds to what r already
        // holds.
        matFill(r, 0);
        matMulX(r, a, b, a->dim1, a->dim2, b->dim1, b->dim2);
        expectNear(r, c.m.at("R"), c.name + " matMulX");
        matFill(r, 0);
        matAddMul(r, a, b);
        expectNear(r, c.m.at("R"), c.name + " matAddMul");
        matFill(r, 0);
        // The ranges are one-based and include both ends, even under origin 1, where matRef counts
        // from zero. Here they span both operands completely.
        matMulSub(r, a, b, 1, a->dim1, 1, a->dim2, 1, b->dim1, 1, b->dim2);
        expectNear(r, c.m.at("R"), c.name + " matMulSub");
        gfree(a), gfree(b), gfree(r);
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Matrix, InversesAgreeWithReference) {
    for (const RefCase& c : loadRefs()) {
        if (c.kind != "inverse") continue;
        MATRIX* a = make(c.m.at("A"));
        // Without a right-hand side the inverse simply replaces a; 0 means no singularity was met.
        EXPECT_EQ(gaussJordan(a, nullptr), 0);
        expectNear(a, c.m.at("R"), c.name + " gaussJordan");
        // The inverse has overwritten a, so the original values are copied back before the next
        // routine gets its turn.
        matCopy(a, make(c.m.at("A")));
        EXPECT_TRUE(matPseudoInverse(a));
        expectNear(a, c.m.at("R"), c.name + " matPseudoInverse");
        matCopy(a, make(c.m.at("A")));
        // With neither right-hand side nor solution the routine leaves the pseudo-inverse in a,
        // which for these square invertible cases is the inverse.
        EXPECT_EQ(singularValueDecomp(a, nullptr, nullptr), 0);
        expectNear(a, c.m.at("R"), c.name + " singularValueDecomp");
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Matrix, SvdSolvesAndPseudoInvertsRectangularSystems) {
    for (const RefCase& c : loadRefs()) {
        if (c.kind == "solve") {
            MATRIX *a = make(c.m.at("A")), *b = make(c.m.at("b"));
            // The solution has one row per column of A, not per row, which matters as soon as A is
            // rectangular.
            MATRIX* x = matDecl(a->dim2, 1);
            EXPECT_EQ(singularValueDecomp(a, b, x), 0) << c.name;
            expectNear(x, c.m.at("R"), c.name + " solve");
        } else if (c.kind == "pinv") {
            MATRIX* a = make(c.m.at("A"));
            EXPECT_TRUE(matPseudoInverse(a)) << c.name;
            expectNear(a, c.m.at("R"), c.name + " matPseudoInverse");
            // A fresh matrix rather than a matCopy: the pseudo-inverse of an m x n matrix is n x
            // m, so a no longer has the shape of A.
            a = make(c.m.at("A"));
            EXPECT_EQ(singularValueDecomp(a, nullptr, nullptr), 0) << c.name;
            expectNear(a, c.m.at("R"), c.name + " singularValueDecomp");
        }
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Matrix, SvdRunsOneBasedAndRestoresTheCallersOrigin) {
    // Depends on the order of the fixture: its last case must hold an A whose pseudo-inverse is R,
    // so a case of another kind cannot be appended after it.
    const RefCase c = loadRefs().back();
    for (unsigned char origin : {0, 1}) {
        setMatIndexOrigin(origin);
        MATRIX* a = make(c.m.at("A"));
        EXPECT_TRUE(matPseudoInverse(a));
        expectNear(a, c.m.at("R"), c.name);
        // setMatIndexOrigin returns the origin it replaces, so this one call checks that the
        // routine put the caller's value back and also resets it to 1.
        EXPECT_EQ(setMatIndexOrigin(1), origin);
    }
}

TEST_F(Matrix, SvdOfWideMatrixIsRefusedAndRankDeficiencyCounted) {
    // Fewer rows than columns is the refused shape; the refusal must come before anything in the
    // matrix is changed.
    MATRIX* wide = make({{1, 2, 3}, {4, 5, 6}});
    MATRIX* v = matDecl(3, 3);
    double w[4] = {};
    EXPECT_FALSE(svdDecompose(wide, w, v));
    EXPECT_EQ(rowsOf(wide), (Rows{{1, 2, 3}, {4, 5, 6}}));

    // Without elements a matrix keeps its shape: n x 0 would read as a vector.
    MATRIX* none = matDecl(0, 3);
    EXPECT_EQ(singularValueDecomp(none, nullptr, nullptr), 0);
    EXPECT_TRUE(matPseudoInverse(none));
    EXPECT_EQ(none->dim1, 0);
    EXPECT_EQ(none->dim2, 3);

    // [[1, 2], [2, 4]] = u u^T with u = (1, 2): its pseudo-inverse is itself / 25.
    MATRIX* a = make({{1, 2}, {2, 4}});
    // The result counts the lost rank. With |u|^2 = 5 the singular values are 5 and 0, so one is
    // dropped, and the elements become 1/25 = 0.04, 2/25 = 0.08 and 4/25 = 0.16.
    EXPECT_EQ(singularValueDecomp(a, nullptr, nullptr), 1);
    expectNear(a, {{0.04, 0.08}, {0.08, 0.16}}, "rank one");
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Matrix, GaussJordanEdgeCasesAndLargeOrder) {
    // The zero in the first diagonal place cannot serve as pivot, so this works only if rows or
    // columns are exchanged. The matrix is its own inverse.
    MATRIX* swap = make({{0, 1}, {1, 0}});
    EXPECT_EQ(gaussJordan(swap, nullptr), 0);
    EXPECT_EQ(rowsOf(swap), (Rows{{0, 1}, {1, 0}}));

    // The answer has to be queued before the call that asks. Ignore lets gaussJordan return 1 to
    // its caller.
    queueMessageBoxAnswers({IDIGNORE});
    MATRIX* singular = make({{1, 2}, {2, 4}});
    EXPECT_EQ(gaussJordan(singular, nullptr), 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"Singular Matrix"});

    // A tall matrix: its square part is inverted, the row below it and the
    // spare element are left alone, and so is a right-hand side too short.
    MATRIX* tall = make({{2, 0}, {0, 4}, {5, 6}});
    MATRIX* shortB = make({{3}});
    // The spare element follows the last one: index 6 after 3 x 2 elements, index 1 after a single
    // one.
    tall->el[6] = shortB->el[1] = -1;
    EXPECT_EQ(gaussJordan(tall, shortB), 0);
    EXPECT_EQ(rowsOf(tall), (Rows{{0.5, 0}, {0, 0.25}, {5, 6}}));
    EXPECT_EQ(rowsOf(shortB), (Rows{{3}}));
    EXPECT_EQ(tall->el[6], -1);
    EXPECT_EQ(shortB->el[1], -1);

    // Above the old fixed limit of 85: a tridiagonal, diagonally dominant system.
    const int n = 120;
    MATRIX* a = matDecl(n, n);
    for (int i = 0; i < n; i++) {
        // Each row has 4 on the diagonal and at most two neighbours of -1, so the diagonal
        // outweighs the rest and the system is well conditioned enough for the 1e-12 below.
        a->el[i + n * i] = 4;
        if (i > 0) a->el[i + n * (i - 1)] = a->el[i - 1 + n * i] = -1;
    }
    // gaussJordan works in place, so it gets copies; the untouched a is needed afterwards to
    // multiply back.
    MATRIX* inv = matDup(a);
    MATRIX* b = matDecl(n, 1);
    matFill(b, 1);
    // Enters as the right-hand side of ones and comes back as the solution, hence a times it must
    // give ones again.
    MATRIX* solution = matDup(b);
    EXPECT_EQ(gaussJordan(inv, solution), 0);
    MATRIX* id = matDecl(n, n);
    matMul(id, a, inv);
    MATRIX* ax = matDecl(n, 1);
    matMul(ax, a, solution);
    for (int i = 0; i < n; i++) {
        EXPECT_NEAR(at(ax, i, 0), 1, 1e-12);
        for (int j = 0; j < n; j++)
            EXPECT_NEAR(at(id, i, j), i == j, 1e-12);
    }
    // The one box is the singular matrix from above; the tall matrix, the short right-hand side
    // and the large system added none.
    EXPECT_EQ(messageBoxLog().size(), 1u);
}

TEST_F(Matrix, ReferencesUnderBothOrigins) {
    MATRIX* m = make({{1, 2}, {3, 4}, {5, 6}});
    // The same element, 6 in the last row and column, is (2, 1) under origin 1 and (3, 2) under
    // origin 0.
    EXPECT_EQ(*matRef(m, 2, 1), 6);
    setMatIndexOrigin(0);
    EXPECT_EQ(*matRef(m, 3, 2), 6);
    EXPECT_EQ(*matRef(m, 1, 1), 1);

    // Out of range: the message with the zero-based indexes, then element (0, 0).
    MATRIX* v = matDecl(3, 0);
    // One answer for each of the four bad references below. Retry has the same effect as Ignore:
    // the call returns and the reference is not tried again.
    queueMessageBoxAnswers({IDIGNORE, IDRETRY, IDIGNORE, IDIGNORE});
    setMatIndexOrigin(1);
    EXPECT_EQ(matRef(m, 3, 0), &m->el[0]);
    // A vector declared with dim2 0 behaves as a single column, so column 1 is out of range while
    // (2, 0) reaches its third element.
    EXPECT_EQ(matRef(v, 1, 1), &v->el[0]);
    EXPECT_EQ(matRef(v, 2, 0), &v->el[2]);
    setMatIndexOrigin(0);
    // Counting from one, row 0 turns into -1 and column 3 into 2, which is how the messages report
    // them.
    EXPECT_EQ(matRef(m, 0, 1), &m->el[0]);
    EXPECT_EQ(matRef(m, 1, 3), &m->el[0]);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Error matrix reference (3,0) out of bounds",
                                                 "Error matrix reference (1,1) out of bounds",
                                                 "Error matrix reference (-1,0) out of bounds",
                                                 "Error matrix reference (0,2) out of bounds"}));
    for (auto& e : messageBoxLog()) {
        EXPECT_EQ(e.caption, "Dravel");
        // The mask leaves only the button set, so icon and modality bits do not matter here.
        EXPECT_EQ(e.type & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
    }
}

TEST_F(Matrix, FailedReferenceMarksTheBlockBeingEvaluated) {
    // No constructor runs on this memory; the check below that errorMark starts false relies on
    // galloc handing out cleared storage.
    Node* block = static_cast<Node*>(galloc(sizeof(Node)));
    MATRIX* m = matDecl(2, 2);
    setCurrentNode(block);
    EXPECT_EQ(matRef(m, 1, 1), &m->el[3]);
    EXPECT_FALSE(block->errorMark);
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(matRef(m, 2, 1), &m->el[0]);
    EXPECT_TRUE(block->errorMark);
    // The current node is global, so it is reset before the block is freed, or later errors would
    // mark released memory.
    setCurrentNode(nullptr);
    gfree(block), gfree(m);
}

TEST_F(Matrix, GrowingReferenceKeepsElements) {
    // Reaching (2, 3) grows the matrix from 2 x 2 to 3 x 4. The column step changes from 2 to 3,
    // so the 2 at (0, 1) has to move from index 2 to index 3, and the new places are zero. The
    // caller's pointer is passed by address so that it can be replaced.
    MATRIX* m = make({{1, 2}, {3, 4}});
    *matRefGrow(&m, 2, 3) = 9;
    EXPECT_EQ(rowsOf(m), (Rows{{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 0, 9}}));
    // Now (1, 1) means the first element. It already exists, so the shape must stay as it is.
    setMatIndexOrigin(0);
    *matRefGrow(&m, 1, 1) = 7;
    EXPECT_EQ(m->dim1, 3);
    EXPECT_EQ(at(m, 0, 0), 7);

    // Growing a plain vector also makes it a real one-column matrix: dim2 goes from 0 to 1 and the
    // two old values are kept.
    MATRIX* v = matDecl(2, 0);
    v->el[0] = 5, v->el[1] = 6;
    *matRefGrow(&v, 3, 1) = 8;
    EXPECT_EQ(v->dim2, 1);
    EXPECT_EQ(rowsOf(v), (Rows{{5}, {6}, {8}}));

    // A negative index cannot be reached by growing, so it is reported as in matRef and the first
    // element is returned with the shape unchanged.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(matRefGrow(&v, 0, 1), &v->el[0]);
    EXPECT_EQ(v->dim1, 3);
    EXPECT_EQ(texts(), std::vector<std::string>{"Error matrix reference (-1,0) out of bounds"});
}

// Sizes that disagree: the exact message, then nothing touched outside any
// operand. Every operand carries a guard in its spare element.
struct SizeCase {
    const char* name;
    Rows a, b, c;
    // The result comes first, as in the library's own calls; the table fields are in the order a,
    // b, c.
    std::function<void(MATRIX* c, MATRIX* a, MATRIX* b)> op;
    // Null means the sizes are acceptable and no box may appear.
    const char* message;
};

TEST_F(Matrix, SizeMessagesTouchNothingOutsideTheOperands) {
    // The product messages give columns before rows, so the 2 x 3 operand reads (3,2); the
    // element-wise ones give rows first. A result too small for matching operands raises the
    // product message too, though it names only the operands, as in "matMul rows".
    const Rows r2x2{{1, 2}, {3, 4}}, r2x3{{1, 2, 3}, {4, 5, 6}}, r3x2{{1, 2}, {3, 4}, {5, 6}}, r1x2{{0, 0}};
    const std::vector<SizeCase> cases = {
        {"matMul inner", r2x3, r2x2, r2x2, matMul, "Error: dimension mismatch (3,2)x(2,2) in matmul!"},
        {"matMul rows", r3x2, r2x2, r1x2, matMul, "Error: dimension mismatch (2,3)x(2,2) in matmul!"},
        {"matMulFloat", r2x3, r2x2, r2x2, matMulFloat, "Error: dimension mismatch (3,2)x(2,2) in matmul!"},
        {"matAddMul", r3x2, r2x3, r2x2, matAddMul, "Error: dimension mismatch (2,3)x(3,2) in matAddMul!"},
        {"matMulSub", r3x2, r2x3, r1x2,
         [](MATRIX* c, MATRIX* a, MATRIX* b) { matMulSub(c, a, b, 2, 2, 1, 2, 1, 2, 2, 2); },
         "Error: dimension mismatch (1:2,2:2)x(2:2,1:2) in matmul!"},
        {"matMulSub range", r2x2, r2x2, r2x2,
         [](MATRIX* c, MATRIX* a, MATRIX* b) { matMulSub(c, a, b, 2, 2, 1, 2, 1, 2, 1, 2); }, nullptr},
        {"matMulX", r2x2, r2x2, r1x2, [](MATRIX* c, MATRIX* a, MATRIX* b) { matMulX(c, a, b, 3, 2, 3, 4); },
         "Error: dimension mismatch (2,3)x(4,3) in matmul!"},
        {"matElementMul", r2x2, r2x3, r2x2, matElementMul, "Dimension mismatch (2,2)x(2,3) in element mul"},
        {"matElementMul rows", r3x2, r2x2, r2x2, matElementMul,
         "Dimension mismatch (3,2)x(2,2) in element mul"},
        {"matDotDiv", r2x2, r2x3, r2x2, matDotDiv, "dimension mismatch (2,2)x(2,3) in dot div"},
        {"matDotInv", r3x2, r1x2, r1x2, [](MATRIX* c, MATRIX* a, MATRIX*) { matDotInv(c, a); },
         "dimension mismatch (1,2)x(3,2) in dot inv"},
        {"matSign", r2x3, r1x2, r2x2, [](MATRIX* c, MATRIX* a, MATRIX*) { matSign(c, a); },
         "dimension mismatch (2,2)x(2,3) in dot inv"},
        {"matTranspose2", r2x3, r1x2, r2x2, [](MATRIX* c, MATRIX* a, MATRIX*) { matTranspose2(c, a); },
         "Bad args to transpose2"},
        {"matMulTemp", r2x3, r2x2, r2x2,
         [](MATRIX*, MATRIX* a, MATRIX* b) { EXPECT_EQ(matMulTemp(a, b), a); }, "Non conformable matMul!"},
    };
    const double guard = -12345.5;
    for (const SizeCase& k : cases) {
        clearMessageBoxLog();
        queueMessageBoxAnswers({IDIGNORE});
        MATRIX *a = make(k.a), *b = make(k.b), *c = make(k.c);
        // matElementCount gives the index just past the last element. The guard is exactly
        // representable and none of these operations yields it, so a plain comparison detects any
        // overrun by one.
        for (MATRIX* m : {a, b, c})
            m->el[matElementCount(m)] = guard;
        k.op(c, a, b);
        for (MATRIX* m : {a, b, c})
            EXPECT_EQ(m->el[matElementCount(m)], guard) << k.name;
        // The inputs must survive as well; the contents of c are left open, because a clipped
        // operation may write there.
        EXPECT_EQ(rowsOf(a), k.a) << k.name;
        EXPECT_EQ(rowsOf(b), k.b) << k.name;
        if (k.message)
            EXPECT_EQ(texts(), std::vector<std::string>{k.message}) << k.name;
        else
            EXPECT_TRUE(texts().empty()) << k.name;
        gfree(a), gfree(b), gfree(c);
    }
    clearMessageBoxLog();
}

TEST_F(Matrix, ClippedProductUsesTheCommonPart) {
    queueMessageBoxAnswers({IDIGNORE});
    MATRIX *a = make({{1, 2, 3}, {4, 5, 6}}), *b = make({{1, 0}, {0, 1}}), *c = make({{0, 0}, {0, 0}});
    // The inner sizes are 3 and 2, so after Ignore only two terms are summed. With b the identity
    // this returns the first two columns of a, and its third column drops out.
    matMul(c, a, b);
    EXPECT_EQ(rowsOf(c), (Rows{{1, 2}, {4, 5}}));
}

TEST_F(Matrix, AdditionsAssertEqualShapes) {
    struct {
        std::function<void(MATRIX*, MATRIX*)> op;
        // The line number belongs to the exact text compared below, so a different number in the
        // message fails the test.
        int line;
    } cases[] = {{[](MATRIX* c, MATRIX* a) { matAddS(c, a, 1); }, 348},
                 {[](MATRIX* c, MATRIX* a) { matAdd(c, a, a); }, 375},
                 {[](MATRIX* c, MATRIX* a) { matAddFloat(c, a, a); }, 394}};
    for (auto& k : cases) {
        clearMessageBoxLog();
        queueMessageBoxAnswers({IDIGNORE});
        MATRIX *c = make({{0, 0}}), *a = make({{1, 2}, {3, 4}});
        // c has two elements and a has four, so index 2 is the first place an unchecked addition
        // would spoil after Ignore.
        c->el[2] = 99;
        k.op(c, a);
        EXPECT_EQ(texts(),
                  std::vector<std::string>{"Assert fail(m1->dim1 == m2->dim1 && m1->dim2 == m2->dim2), "
                                           "file MAT, line " +
                                           std::to_string(k.line)});
        EXPECT_EQ(messageBoxLog()[0].type & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
        EXPECT_EQ(c->el[2], 99);
    }
    clearMessageBoxLog();
}

TEST_F(Matrix, ElementWiseOperations) {
    // The values are chosen for their edges: negative numbers for matAbs, matSign and matNeg, and
    // a base of -1 with exponent -1 for matPowElem, which is legal because the exponent is whole.
    MATRIX *a = make({{1, -4}, {0.25, 9}}), *b = make({{2, 0.5}, {-1, 2}}), *c = matDecl(2, 2);
    const struct {
        std::function<void()> op;
        Rows want;
    } cases[] = {
        {[&] { matAdd(c, a, b); }, {{3, -3.5}, {-0.75, 11}}},
        {[&] { matSub(c, a, b); }, {{-1, -4.5}, {1.25, 7}}},
        {[&] { matAddS(c, a, 1); }, {{2, -3}, {1.25, 10}}},
        {[&] { matMulS(c, a, 2); }, {{2, -8}, {0.5, 18}}},
        {[&] { matElementMul(c, a, b); }, {{2, -2}, {-0.25, 18}}},
        {[&] { matDotDiv(c, a, b); }, {{0.5, -8}, {-0.25, 4.5}}},
        {[&] { matDotInv(c, a); }, {{1, -0.25}, {4, 1.0 / 9}}},
        {[&] { matSign(c, a); }, {{1, -1}, {1, 1}}},
        {[&] { matAbs(c, a); }, {{1, 4}, {0.25, 9}}},
        {[&] { matPow(c, b, 2); }, {{4, 0.25}, {1, 4}}},
        {[&] { matSPow(c, 2, b); }, {{4, std::sqrt(2.0)}, {0.5, 4}}},
        {[&] { matPowElem(c, b, b); }, {{4, std::sqrt(0.5)}, {-1, 4}}},
        {[&] { matNeg(c, a); }, {{-1, 4}, {-0.25, -9}}},
        {[&] { matCopy(c, a), matTranspose2(c, c); }, {{1, 0.25}, {-4, 9}}},
        {[&] { matCopy(c, a), matAddDiag(c, 1); }, {{2, -4}, {0.25, 10}}},
        {[&] { matAddFloat(c, a, b); }, {{3, -3.5}, {-0.75, 11}}},
    };
    for (size_t k = 0; k < std::size(cases); k++) {
        // Without this an operation that did nothing could pass on the result of the one before
        // it.
        matFill(c, 0);
        cases[k].op();
        expectNear(c, cases[k].want, "case " + std::to_string(k));
    }
    // The earlier sums are exact in single precision and cannot show rounding; 0.1 can. The
    // expected value rounds the first operand to float, adds in double and rounds the sum again.
    MATRIX* third = make({{0.1}});
    MATRIX* t = matDecl(1, 1);
    matAddFloat(t, third, third);
    EXPECT_EQ(t->el[0], static_cast<float>(static_cast<float>(0.1) + 0.1));
    // A negative root gives NaN without a box. NaN is neither above nor below zero, so its sign
    // counts as 0.
    matSqrt(t, make({{-1}}));
    EXPECT_TRUE(std::isnan(t->el[0]));
    matSign(t, make({{NAN}}));
    EXPECT_EQ(t->el[0], 0);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Matrix, PowerDomainErrorIsTheBlocksMathsError) {
    Node* block = static_cast<Node*>(galloc(sizeof(Node)));
    MATRIX *a = make({{-8, 8}, {-27, 4}}), *c = matDecl(2, 2);
    setCurrentNode(block);
    // A single answer for two failing elements, -8 and -27, since a cube root through pow is
    // undefined for both.
    queueMessageBoxAnswers({IDIGNORE});
    matPow(c, a, 1.0 / 3);
    setCurrentNode(nullptr);
    // Shown once for the block; every element in error becomes 1.0.
    EXPECT_EQ(texts(), std::vector<std::string>{"Domain error in pow(-8)"});
    EXPECT_TRUE(block->errorMark);
    expectNear(c, {{1, 2}, {1, std::cbrt(4.0)}}, "pow");
    // With no current block the same error passes silently: the element stays NaN instead of
    // becoming 1.0, and no second box is shown.
    matPow(c, a, 1.0 / 3);
    EXPECT_TRUE(std::isnan(at(c, 0, 0)));
    EXPECT_EQ(messageBoxLog().size(), 1u);
    gfree(block), gfree(a), gfree(c);
}

TEST_F(Matrix, DiagonalsNormScalingIdentityAndExactQuotients) {
    // The diagonal ends at the smaller dimension, two of the three columns here.
    MATRIX* d = matDecl(2, 3);
    matAddDiag(d, 1);
    EXPECT_EQ(rowsOf(d), (Rows{{1, 0, 0}, {0, 1, 0}}));

    MATRIX* h = make({{10, 0}, {0, 1}});
    // Returns how often the matrix was halved: 10, 5, 2.5, 1.25, 0.625 takes four steps, and the 1
    // shrinks by the same factor of 16 to 0.0625.
    EXPECT_EQ(matHalveToNorm(h, 1), 4);
    EXPECT_EQ(rowsOf(h), (Rows{{0.625, 0}, {0, 0.0625}}));
    EXPECT_EQ(matHalveToNorm(h, 1), 0);
    // Halving never brings infinity below the limit, so such a matrix must be returned unchanged
    // with a count of 0.
    MATRIX* infinite = make({{INFINITY, 1}});
    EXPECT_EQ(matHalveToNorm(infinite, 1), 0);
    EXPECT_EQ(rowsOf(infinite), (Rows{{INFINITY, 1}}));

    MATRIX* c = matDecl(2, 2);
    c->el[4] = 77;
    matDotDiv(c, make({{1, 2}, {3, 4}}), make({{1, 1}, {1, 2}}));
    EXPECT_EQ(rowsOf(c), (Rows{{1, 2}, {3, 2}}));
    EXPECT_EQ(c->el[4], 77);

    // The identity must have its ones in the same places when indexes count from one.
    setMatIndexOrigin(0);
    MATRIX* id = matIdentity(3);
    EXPECT_EQ(rowsOf(id), (Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(matDup(nullptr), nullptr);
    EXPECT_EQ(rowsOf(matDup(id)), rowsOf(id));
    EXPECT_TRUE(messageBoxLog().empty());
}

// A vector declared with dim2 0 is left alone by every whole-matrix operation.
TEST_F(Matrix, WholeMatrixOperationsSkipPlainVectors) {
    // Three elements are stored, but dim1 * dim2 is 0, so loops over both dimensions find nothing
    // to do.
    MATRIX* v = matDecl(3, 0);
    MATRIX* two = make({{5, 6}, {7, 8}});
    const std::function<void()> ops[] = {
        [&] { matFill(v, 1); },
        [&] { matAddS(v, v, 1); },
        [&] { matMulS(v, v, 2); },
        [&] { matAddDiag(v, 1); },
        [&] { matAdd(v, v, v); },
        [&] { matSub(v, v, v); },
        [&] { matNeg(v, v); },
        [&] { matAbs(v, v); },
        [&] { matPow(v, v, 2); },
        [&] { matHalveToNorm(v, 0); },
        [&] { matDotInv(v, v); },
        [&] { matElementMul(v, v, v); },
        [&] { matCopy(two, v); },
        [&] { matSign(v, v); },
        [&] { matSqrt(v, v); },
        [&] { singularValueDecomp(v, nullptr, nullptr); },
        [&] { matPseudoInverse(v); },
        [&] { gaussJordan(make({{2}}), v); },
        [&] { gaussJordan(v, nullptr); },
    };
    for (size_t k = 0; k < std::size(ops); k++) {
        // Negative values, so that even matAbs, matNeg, matSign and matSqrt would leave a trace if
        // they touched the vector.
        v->el[0] = -1, v->el[1] = -2, v->el[2] = -3;
        matCopy(two, make({{5, 6}, {7, 8}}));
        ops[k]();
        EXPECT_EQ(v->el[0], -1) << k;
        EXPECT_EQ(v->el[1], -2) << k;
        EXPECT_EQ(v->el[2], -3) << k;
        EXPECT_EQ(v->dim1, 3) << k;
        EXPECT_EQ(v->dim2, 0) << k;
        EXPECT_EQ(rowsOf(two), (Rows{{5, 6}, {7, 8}})) << k;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Matrix, AbortInsideOneBasedRoutineRestoresTheOrigin) {
    MATRIX* a = make({{2, 0}, {0, 4}});
    // One row where the 2 x 2 system needs two, so reading the second, zero-based (1, 0), raises
    // the message.
    MATRIX* shortB = matDecl(1, 1);
    MATRIX* x = matDecl(2, 1);
    queueMessageBoxAnswers({IDABORT});
    EXPECT_THROW(singularValueDecomp(a, shortB, x), PanicError);
    EXPECT_EQ(texts(), std::vector<std::string>{"Error matrix reference (1,0) out of bounds"});
    // The exception leaves the routine while its own origin is in force; the returned 1 shows that
    // unwinding restored the caller's.
    EXPECT_EQ(setMatIndexOrigin(1), 1);
    clearMessageBoxLog();
}

TEST_F(Matrix, PrintFormatsRowsAndKeepsWithinItsBuffer) {
    queueMessageBoxAnswers({IDOK, IDOK, IDOK});
    matPrint("phi=", make({{1, 2}, {3, 4}}), true);
    // A plain vector is printed as one row. Numbers are shortened: 0.5 loses its leading zero and
    // 1e10 has no plus sign.
    MATRIX* v = matDecl(3, 0);
    v->el[0] = 0.5, v->el[1] = -2, v->el[2] = 1e10;
    matPrint("verylongname=", v, true);
    // A row of 400 such numbers cannot fit in 1023 characters. The text must still start with the
    // name and end with the closing bracket.
    MATRIX* wide = matDecl(2, 400);
    matFill(wide, -1.2345678e-100);
    matPrint("w", wide, true);
    ASSERT_EQ(messageBoxLog().size(), 3u);
    EXPECT_EQ(texts()[0], "phi=[1 2 ;\n    3 4 ];\n");
    EXPECT_EQ(texts()[1], "verylongname=[.5 -2 1e10 ];\n");
    const std::string cut = texts()[2];
    EXPECT_LE(cut.size(), 1023u);
    EXPECT_EQ(cut.substr(0, 2), "w[");
    EXPECT_EQ(cut.substr(cut.size() - 3), "];\n");
    EXPECT_EQ(cut.find(';'), cut.size() - 2); // the first row alone, cut
    EXPECT_EQ(messageBoxLog()[0].type & MB_TYPEMASK, MB_OK);
}

TEST_F(Matrix, PrintWritesToTheCurrentStream) {
    const std::string path = ::testing::TempDir() + "/mat_print.m";
    ASSERT_NE(fileCreate(path.c_str()), 0);
    matPrint("phi=", make({{1, 2}, {3, 4}}), false);
    // The file is closed before it is read back so that all output has reached it.
    fileClose();
    // Binary mode keeps the carriage returns visible: the stream gets \r\n where the box text has
    // \n alone.
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "phi=[1 2 ;\r\n    3 4 ];\r\n");
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Matrix, PrintIndentsLaterRowsByAtMostNineBlanks) {
    queueMessageBoxAnswers({IDOK});
    // The name has 18 characters, but the second row is indented by 9; with the shorter "phi=" the
    // indent equals the name's length of 4.
    matPrint("averyverylongname=", make({{1}, {2}}), true);
    EXPECT_EQ(texts(), std::vector<std::string>{"averyverylongname=[1 ;\n         2 ];\n"});
}

TEST_F(Matrix, ComplexHelpers) {
    // (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i.
    const Complex a{1, 2}, b{3, -1};
    Complex* r = complexMul(&a, &b);
    EXPECT_EQ(r->re, 5);
    EXPECT_EQ(r->im, 5);
    r = complexSub(&a, &b);
    EXPECT_EQ(r->re, -2);
    EXPECT_EQ(r->im, 3);
    r = complexNeg(&a);
    EXPECT_EQ(r->re, -1);
    EXPECT_EQ(r->im, -2);
    // The magnitude comes from the first argument and the sign from the second, with zero counting
    // as positive.
    EXPECT_EQ(copySign(-3, 0), 3);
    EXPECT_EQ(copySign(3, -0.5), -3);
}

} // namespace
