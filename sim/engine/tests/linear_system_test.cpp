// Transfer-function and state-space blocks: their canonical forms, real runs
// under every integration method against closed forms and against the
// outside reference of fixtures/mimo_reference.txt, discrete sampling, the
// ABCD files in both forms with their padding and their bad inputs, the
// analysis target, the add-on's block, and the reader's set-up.
#include "run_test_diagram.h"

#include "sim/dravel.h"
#include "sim/engine/data_blocks.h"
#include "sim/engine/engine_host.h"
#include "sim/engine/linear_system.h"
#include "sim/engine/linearize.h"
#include "sim/engine/polynomials.h"
#include "sim/engine/run_hooks.h"
#include "sim/model/aux_records.h"
#include "sim/model/diagram_file.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/linsys_calls.h"
#include "sim/model/matfile.h"
#include "sim/model/names.h"
#include "sim/model/streams.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace runtest;
namespace fs = std::filesystem;

namespace {

const std::string fixtures = DRAVEL_FIXTURES;
// Sweeps below run a block under these seven methods and expect the same samples from each one,
// because a linear block advances its state by its own update while the method integrates the
// other states.
const int METHODS[] = {INTEG_EULER,        INTEG_TRAPEZOIDAL,   INTEG_RK2,           INTEG_RK4,
                       INTEG_ADAPTIVE_RK5, INTEG_BULIRSH_STOER, INTEG_BACKWARD_EULER};

// The cast is unchecked, so the node has to be a transferFunction or stateSpace block, whose aux
// record is a LinearSystemAux.
LinearSystemAux* rec(Node* node) {
    return static_cast<LinearSystemAux*>(node->aux);
}

// Replaces an array that the block's record owns. The old array goes to gfree and the new one
// comes from galloc, so ownership stays with the record and the caller keeps its vector.
void setList(int* count, double** values, const std::vector<double>& v) {
    gfree(*values);
    *values = nullptr;
    *count = int(v.size());
    // An empty vector leaves a count of 0 with a null pointer. The test of a block without a
    // denominator depends on that state.
    if (v.empty()) return;
    *values = static_cast<double*>(galloc(v.size() * sizeof(double)));
    std::copy(v.begin(), v.end(), *values);
}

// Builds a block without going through a diagram file: coefficients go straight into the record,
// highest power first, so {1, 3, 2} means s^2 + 3 s + 2. Flags, sample period, initial state and
// signal type can still be set on the returned node, because the runs below pick them up later.
Node* makeTf(double gain, const std::vector<double>& num, const std::vector<double>& den) {
    Node* tf = makeBlock("transferFunction");
    rec(tf)->gain = gain;
    setList(&rec(tf)->numerator.count, &rec(tf)->numerator.coefficients, num);
    setList(&rec(tf)->denominator.count, &rec(tf)->denominator.coefficients, den);
    // Has to come after both lists and the gain are in place, since it derives matA to matD from
    // them. It also raises the message box for a bad polynomial, which is why tests queue their
    // box answers before they call makeTf.
    setupTransferFunction(tf);
    return tf;
}

// Copies the elements in storage order, which is column by column. A null matrix gives an empty
// vector, so a model without that matrix can be compared like the others.
std::vector<double> elements(const MATRIX* m) {
    if (!m) return {};
    return std::vector<double>(m->el, m->el + matElementCount(m));
}

// The first output of a linear-system block, as a consumer reads it.
double firstOutput(Node* node) {
    // The output lives in a shared slot and not in the node's own value field, which holds the
    // pointer to the shared record. Slot numbers start at 1.
    return signalToDouble(sharedValueSlot(node, 1));
}

// A constant on every input and a recorder on output 1; gives the recorder.
Node* drive(Node* block, const std::vector<double>& inputs) {
    for (size_t k = 0; k < inputs.size(); k++)
        wireBlocks(makeConst(inputs[k]), 1, block, int(k) + 1);
    // The recorder is also the key into trace.bySink, which tests with more than one recorder need
    // to tell the series apart.
    return makeRecorder(block);
}

struct LinearSystems : RunFixture {
    fs::path temp;
    void SetUp() override {
        RunFixture::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        temp = fs::path(::testing::TempDir()) / ("linear_system_" + std::to_string(getpid()));
        fs::create_directories(temp);
    }
    void TearDown() override {
        // The target is a global pointer, and dropping it clears a flag in the node's record, so
        // this comes before the base fixture's TearDown while the node can still be reached.
        if (analyzeTargetNode) selectAnalyzeBlock(nullptr);
        RunFixture::TearDown();
        fs::remove_all(temp);
    }
    // Writes the text, replacing a file of that name, and returns its full path. A subdirectory in
    // the name has to exist already.
    std::string writeText(const std::string& name, const std::string& text) {
        std::string path = (temp / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a block reads the path.
        std::ofstream(path) << text;
        return path;
    }
    // A level-4 file of A = [-1], B = [1], C = [1] and a D without elements.
    std::string writeEmptyD(const std::string& name) {
        std::string path = (temp / name).string();
        MATRIX* one = matDecl(1, 1);
        one->el[0] = 1;
        MATRIX* empty = matDecl(0, 0);
        const char* names[] = {"a", "b", "c", "d"};
        // One matrix stands under three names, so it is freed once below.
        MATRIX* ms[] = {one, one, one, empty};
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(writeMatMatrices(path.c_str(), names, ms, 4));
        gfree(one);
        gfree(empty);
        return path;
    }
    // The loader takes the path from the node's name, so the name is set first. Loading also sets
    // the numbers of inputs and outputs, so wiring comes after this call.
    Node* stateSpaceFrom(const std::string& path) {
        Node* ss = makeBlock("stateSpace");
        setNodeName(ss, path.c_str());
        loadStateSpaceMat(ss);
        return ss;
    }
};

} // namespace

// ---- Canonical forms ----

struct CanonicalCase {
    double gain;
    std::vector<double> num, den;
    std::vector<double> a, b, c, d; // column by column
};

// GoogleTest finds PrintTo by the parameter's type and uses it to describe a failing case. It has
// to stay in the namespace of that type, and without it the parameter would be shown as raw bytes.
void PrintTo(const CanonicalCase& c, std::ostream* os) {
    *os << "den of " << c.den.size();
}

struct CanonicalForms : LinearSystems, ::testing::WithParamInterface<CanonicalCase> {};

// The expected numbers show where the gain goes. For 3 (s + 4) / (2 s^2 + 6 s + 4) the leading 2
// is divided out, C keeps 4 and 1, and B carries 3 / 2 = 1.5. For (2 s + 2) / (s + 2) the direct
// term D is 2 and the rest is -2 / (s + 2), held as B = 2 times C = -1. These values are exact in
// binary, so the comparison has no tolerance.
TEST_P(CanonicalForms, RealiseGainTimesNumeratorOverDenominator) {
    const CanonicalCase& c = GetParam();
    Node* tf = makeTf(c.gain, c.num, c.den);
    EXPECT_EQ(elements(rec(tf)->matA), c.a);
    EXPECT_EQ(elements(rec(tf)->matB), c.b);
    EXPECT_EQ(elements(rec(tf)->matC), c.c);
    EXPECT_EQ(elements(rec(tf)->matD), c.d);
    EXPECT_TRUE(boxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalForms,
    ::testing::Values(CanonicalCase{2, {1}, {1, 1}, {-1}, {2}, {1}, {0}},
                      CanonicalCase{1, {2, 2}, {1, 2}, {-2}, {2}, {-1}, {2}},
                      // 1 / (s^2 + 3 s + 2): the companion matrix, column by column.
                      CanonicalCase{1, {1}, {1, 3, 2}, {0, -2, 1, -3}, {0, 1}, {1, 0}, {0}},
                      // (s + 4) / (2 s^2 + 6 s + 4): normalised, c = 1/2.
                      CanonicalCase{3, {1, 4}, {2, 6, 4}, {0, -2, 1, -3}, {0, 1.5}, {4, 1}, {0}},
                      // Leading zeros carry no order.
                      CanonicalCase{2, {0, 1}, {0, 1, 1}, {-1}, {2}, {1}, {0}}));

// Only the gain and the input count here: 3 * 2 = 6, and neither the 7 nor the 5 enters.
TEST_F(LinearSystems, OneCoefficientDenominatorIsAGainOnItsInput) {
    Node* tf = makeTf(3, {7}, {5});
    // A null matA marks a block without states.
    EXPECT_EQ(rec(tf)->matA, nullptr);
    drive(tf, {2});
    simGo();
    ASSERT_EQ(trace.values.size(), 11u);
    for (double v : trace.values)
        EXPECT_EQ(v, 6.0);
}

// A new block has no denominator: it is a gain that answers the input of
// its own sample, as one with a denominator of one coefficient does.
TEST_F(LinearSystems, BlockWithoutDenominatorIsAGainFromTheFirstSample) {
    Node* tf = makeTf(3, {0}, {});
    // The numerator of 0 does not enter either, so the output is again 3 * 2 = 6 and not 0.
    EXPECT_EQ(rec(tf)->matA, nullptr);
    drive(tf, {2});
    simGo();
    ASSERT_EQ(trace.values.size(), 11u);
    for (double v : trace.values)
        EXPECT_EQ(v, 6.0);
}

// Two ways lead to the same report, a gain of 0 and a numerator of zeros. Unlike the bad
// polynomials below, both blocks still get a model and take part in the run, so an error mark by
// itself does not refuse a run.
TEST_F(LinearSystems, ZeroGainIsReportedAndTheBlockRuns) {
    queueMessageBoxAnswers({IDIGNORE});
    Node* tf = makeTf(0, {1}, {1, 1});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Zero gain in transfer function"});
    EXPECT_TRUE(tf->errorMark);
    EXPECT_EQ(elements(rec(tf)->matB), std::vector<double>{0});
    clearMessageBoxLog();
    queueMessageBoxAnswers({IDIGNORE});
    Node* zeros = makeTf(1, {0, 0}, {1, 1});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Zero gain in transfer function"});
    drive(tf, {1});
    drive(zeros, {1});
    simGo();
    // Two recorders of 11 samples share trace.values.
    EXPECT_EQ(trace.values.size(), 22u);
    for (double v : trace.values)
        EXPECT_EQ(v, 0.0);
}

struct BadPolynomial {
    double gain;
    std::vector<double> num, den;
    // The text without the block's name, which the test puts in front as "transferFunction-1: ".
    const char* message;
};

void PrintTo(const BadPolynomial& c, std::ostream* os) {
    *os << c.message;
}

struct BadPolynomials : LinearSystems, ::testing::WithParamInterface<BadPolynomial> {};

// Polynomials that give no usable model are caught when the block is set up, with one box and an
// error mark. The run is then refused before its first sample, so the trace stays empty and the
// stop code is 2.
TEST_P(BadPolynomials, MarkTheBlockAndRefuseTheRun) {
    const BadPolynomial& c = GetParam();
    queueMessageBoxAnswers({IDIGNORE});
    Node* tf = makeTf(c.gain, c.num, c.den);
    EXPECT_TRUE(tf->errorMark);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string("transferFunction-1: ") + c.message});
    drive(tf, {1});
    simGo();
    EXPECT_TRUE(trace.values.empty()) << "the run did not start";
    EXPECT_EQ(simStopCode, 2);
}

// The last case sits just past the limit: 202 coefficients make order 201, one more than the 200
// allowed. The two non-finite cases differ in where the value sits, in the denominator or in the
// gain.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPolynomials,
    ::testing::Values(
        BadPolynomial{1, {1}, {0, 0}, "Zero denominator in transfer function"},
        BadPolynomial{1, {1, 2, 3}, {1, 1}, "Numerator may not contain more terms than denominator"},
        BadPolynomial{1, {1}, {1, NAN}, "Non-finite coefficient in transfer function"},
        BadPolynomial{INFINITY, {1}, {1, 1}, "Non-finite coefficient in transfer function"},
        BadPolynomial{1, {1}, std::vector<double>(202, 1.0), "Order 201 beyond 200 in transfer function"}));

// ---- Runs: the exact zero-order hold ----

struct ClosedForm {
    // A transfer function with the exact answer to a unit step that starts from a zero state.
    std::vector<double> num, den;
    double gain;
    // A plain function pointer, so the lambdas given here may not capture anything.
    double (*y)(double t); // step response
};

const ClosedForm firstOrder{{1}, {1, 1}, 2, [](double t) { return 2 * (1 - std::exp(-t)); }};
// Partial fractions of 1 / (s (s + 1) (s + 2)) give the weights 0.5, -1 and 0.5. They add up to 0,
// so the response starts at 0 as it must without a direct term.
const ClosedForm secondOrder{
    {1}, {1, 3, 2}, 1, [](double t) { return 0.5 - std::exp(-t) + 0.5 * std::exp(-2 * t); }};
// 2 (s + 1) / (s + 2): feedthrough 2, and 1 - e^(-2t) below it.
const ClosedForm feedthrough{{2, 2}, {1, 2}, 1, [](double t) { return 1 + std::exp(-2 * t); }};

struct HoldCase {
    // Points at one of the three namespace-level forms. PrintTo compares the address to name the
    // case, and a form it does not know would be printed as "feedthrough".
    const ClosedForm* form;
    int method;
    double step;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << (c.form == &firstOrder    ? "first"
            : c.form == &secondOrder ? "second"
                                     : "feedthrough")
        << " order, method " << c.method << ", step " << c.step;
}

struct ExactHold : LinearSystems, ::testing::WithParamInterface<HoldCase> {};

// An integrator beside the block gives the method its work; the block's
// samples are its own.
TEST_P(ExactHold, StepResponseIsTheClosedFormAtEverySample) {
    const HoldCase& c = GetParam();
    // The range is 20 steps long whatever the step, so each case gives 21 samples.
    plainSettings(c.method, c.step, 20 * c.step);
    Node* tf = makeTf(c.form->gain, c.form->num, c.form->den);
    Node* sink = drive(tf, {1});
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    Node* ramp = makeRecorder(integ);
    simGo();
    const std::vector<double>& shown = trace.bySink[sink];
    ASSERT_EQ(shown.size(), 21u);
    for (size_t k = 0; k < shown.size(); k++) {
        double t = double(k) * c.step;
        // The tolerance stays at 1e-12 even for a step of 1.0, which works only because the hold
        // is exact for a constant input. One Euler step of that size on the first-order form would
        // give 2 at t = 1, where the true value is about 1.264.
        EXPECT_NEAR(shown[k], c.form->y(t), 1e-12) << "t = " << t;
        // The looser bound leaves room for the rounding that the integrator gathers while it adds
        // up its steps.
        EXPECT_NEAR(trace.bySink[ramp][k], t, 1e-9) << "the methods advanced by whole steps";
    }
    EXPECT_TRUE(boxTexts().empty());
}

// Three forms, seven methods and four steps give 84 cases.
std::vector<HoldCase> holdCases() {
    std::vector<HoldCase> cases;
    for (const ClosedForm* form : {&firstOrder, &secondOrder, &feedthrough})
        for (int method : METHODS)
            for (double step : {0.01, 0.1, 0.37, 1.0})
                cases.push_back({form, method, step});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Methods, ExactHold, ::testing::ValuesIn(holdCases()));

// The first output is the initial state's: x(0) = 1 with no input decays as e^(-t).
TEST_F(LinearSystems, InitialStateIsShownAtTheRangeStart) {
    Node* tf = makeTf(1, {1}, {1, 1});
    // Set after makeTf, so the initial state is read when the run starts and not when the matrices
    // are formed.
    setList(&rec(tf)->initialState.count, &rec(tf)->initialState.values, {1.0});
    drive(tf, {0});
    simGo();
    ASSERT_EQ(trace.values.size(), 11u);
    for (size_t k = 0; k < trace.values.size(); k++)
        EXPECT_NEAR(trace.values[k], std::exp(-trace.times[k]), 1e-12) << trace.times[k];
}

TEST_F(LinearSystems, DiscreteBlockChangesOnlyAtItsSamples) {
    // Ten simulation steps fall in one sample period of 0.1, so the output has to hold over nine
    // steps and change on the tenth.
    plainSettings(INTEG_EULER, 0.01, 0.5);
    Node* tf = makeTf(1, {0.5}, {1, -0.5});
    rec(tf)->flags |= TF_DISCRETE;
    rec(tf)->samplePeriod = 0.1;
    drive(tf, {1});
    simGo();
    ASSERT_EQ(trace.values.size(), 51u);
    // x(k + 1) = 0.5 x(k) + 0.5 u(k): 0, 0.5, 0.75, ... from the sample times on.
    double held = 0.0;
    for (size_t k = 0; k < trace.values.size(); k++) {
        // Step 0 is left out because the first output is that of the zero initial state. The
        // sample at step 10 then gives 0.5 and the one at step 20 gives 0.75. Halving is exact in
        // binary, which allows EXPECT_EQ.
        if (k % 10 == 0 && k > 0) held = 0.5 * held + 0.5;
        EXPECT_EQ(trace.values[k], held) << "step " << k;
    }
    EXPECT_TRUE(boxTexts().empty());
}

// A sample period of 0.05 cannot be kept with a step of 0.1. The block reports this once, and
// after the answer to ignore it the run still shows its 11 samples.
TEST_F(LinearSystems, DiscreteSampleBelowTheStepIsReported) {
    Node* tf = makeTf(1, {0.5}, {1, -0.5});
    rec(tf)->flags |= TF_DISCRETE;
    rec(tf)->samplePeriod = 0.05;
    drive(tf, {1});
    queueMessageBoxAnswers({IDIGNORE});
    simGo();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Time step too big for discrete transfer function"});
    EXPECT_EQ(trace.values.size(), 11u);
}

// The tapped delay runs the companion structure itself: for a discrete
// strictly proper block it is the same recurrence.
// A sample period read as NaN is no period: reported as one below the step,
// never a block that samples at every step.
TEST_F(LinearSystems, DiscreteSamplePeriodNotANumberIsReported) {
    Node* tf = makeTf(1, {0.5}, {1, -0.5});
    rec(tf)->flags |= TF_DISCRETE;
    // Ordered comparisons with NaN are false, so a check written simply as period < step would let
    // this value pass without a report.
    rec(tf)->samplePeriod = std::nan("");
    drive(tf, {1});
    queueMessageBoxAnswers({IDIGNORE});
    simGo();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Time step too big for discrete transfer function"});
}

// Two blocks with the same polynomials and input differ in one flag, so a difference in their
// samples could come only from the tapped-delay path.
TEST_F(LinearSystems, TappedDelayDiscreteMatchesTheStateForm) {
    plainSettings(INTEG_EULER, 0.1, 1.0);
    Node* plain = makeTf(1, {1}, {1, -0.5, 0.06});
    Node* tapped = makeTf(1, {1}, {1, -0.5, 0.06});
    for (Node* tf : {plain, tapped}) {
        rec(tf)->flags |= TF_DISCRETE;
        rec(tf)->samplePeriod = 0.1;
    }
    rec(tapped)->flags2 |= TF_TAPPED_DELAY;
    Node* a = makeRecorder(plain);
    Node* b = makeRecorder(tapped);
    wireBlocks(makeConst(1), 1, plain, 1);
    wireBlocks(makeConst(1), 1, tapped, 1);
    simGo();
    ASSERT_EQ(trace.bySink[a].size(), 11u);
    // Compared without a tolerance: the two paths have to agree to the last bit.
    EXPECT_EQ(trace.bySink[a], trace.bySink[b]);
    // Guards against both series being zero, which would make the comparison above pass without
    // showing anything. With a unit input the output heads for 1 / (1 - 0.5 + 0.06), about 1.79.
    EXPECT_NE(trace.bySink[a].back(), 0.0);
}

// ---- State-space files ----

struct MimoReference {
    std::vector<double> t, u1, u2, y1, y2;
};

// Reads rows of five numbers until one fails to parse. A file that is absent gives empty vectors
// and no error here, and the row count checked by expectMimoReference catches that.
MimoReference readReference() {
    MimoReference r;
    std::ifstream in(fixtures + "/mimo_reference.txt");
    double t, u1, u2, y1, y2;
    while (in >> t >> u1 >> u2 >> y1 >> y2) {
        r.t.push_back(t);
        r.u1.push_back(u1);
        r.u2.push_back(u2);
        r.y1.push_back(y1);
        r.y2.push_back(y2);
    }
    return r;
}

// Both step responses of a MIMO block read from path, against the
// reference plus d u (the fixture's model has no D, and D u adds to its
// response at every sample).
void expectMimoReference(LinearSystems& f, const std::string& path, int method,
                         const double (&d)[2][2] = {{0, 0}, {0, 0}}) {
    MimoReference ref = readReference();
    // The 42 rows are two step responses of 21 samples, rows 0 to 20 and rows 21 to 41. A failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(ref.t.size(), 42u);
    for (size_t half = 0; half < 2; half++) {
        // Each half is a run of its own with a fresh block, so neither the state nor the recorded
        // samples of the first half reach the second.
        clearDiagram();
        trace = Trace{};
        plainSettings(method, 0.1, 2.0);
        Node* ss = f.stateSpaceFrom(path);
        ASSERT_EQ(ss->inputs.curSize, 2u);
        ASSERT_EQ(ss->outputs.curSize, 2u);
        // The inputs are constant over a half, so its first row is enough to set them.
        wireBlocks(makeConst(ref.u1[half * 21]), 1, ss, 1);
        wireBlocks(makeConst(ref.u2[half * 21]), 1, ss, 2);
        Node* r1 = makeRecorder(ss);
        // makeRecorder connects to output 1, so the recorder for output 2 is a second node of the
        // same kind, wired by hand.
        Node* r2 = makeNode(r1->nodeGenInfo, 0, 0, 1, 0);
        wireBlocks(ss, 2, r2, 1);
        simGo();
        ASSERT_EQ(trace.bySink[r1].size(), 21u);
        ASSERT_EQ(trace.bySink[r2].size(), 21u);
        const double u1 = ref.u1[half * 21], u2 = ref.u2[half * 21];
        for (size_t k = 0; k < 21; k++) {
            const double y1 = ref.y1[half * 21 + k] + d[0][0] * u1 + d[0][1] * u2;
            const double y2 = ref.y2[half * 21 + k] + d[1][0] * u1 + d[1][1] * u2;
            EXPECT_NEAR(trace.bySink[r1][k], y1, 1e-10) << path << " t = " << ref.t[k];
            EXPECT_NEAR(trace.bySink[r2][k], y2, 1e-10) << path << " t = " << ref.t[k];
        }
    }
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(LinearSystems, MimoTextFileRunsAsTheReferenceUnderEveryMethod) {
    for (int method : METHODS)
        expectMimoReference(*this, fixtures + "/mimo_abcd.m", method);
}

// With a D the outputs take the input of their own sample, from the range
// start on, under every method.
TEST_F(LinearSystems, MimoFeedthroughAnswersItsInputAtOnce) {
    // A, B and C have to describe the model behind the reference, because the helper corrects the
    // expected values for D u and for nothing else.
    std::string path = writeText("mimo_d.m", "a = [-1 0.5; -0.3 -2];\nb = [1 0; 0.5 2];\nc = [1 0; 0.2 1];\n"
                                             "d = [0.5 0; 0.25 -1];\n");
    // Row by row, with outputs down and inputs across: d[1][0] = 0.25 is the weight of input 1 in
    // output 2.
    const double d[2][2] = {{0.5, 0}, {0.25, -1}};
    for (int method : METHODS)
        expectMimoReference(*this, path, method, d);
}

TEST_F(LinearSystems, MimoMatFileWrittenByOurWriterRunsTheSame) {
    Node* fromText = stateSpaceFrom(fixtures + "/mimo_abcd.m");
    const LinearSystemAux* s = rec(fromText);
    const char* names[] = {"a", "b", "c", "d"};
    // These pointers belong to the block, so the file is written before clearDiagram removes it.
    MATRIX* ms[] = {s->matA, s->matB, s->matC, s->matD};
    std::string path = (temp / "mimo.mat").string();
    ASSERT_TRUE(writeMatMatrices(path.c_str(), names, ms, 4));
    clearDiagram();
    expectMimoReference(*this, path, INTEG_RK4);
}

struct PadCase {
    const char* text;
    // In the order the boxes appear. There has to be at least one, since PrintTo names the case by
    // the first.
    std::vector<std::string> messages;
    std::vector<double> a; // column by column after padding
    int inputs, outputs;
};

void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.messages[0];
}

struct Padding : LinearSystems, ::testing::WithParamInterface<PadCase> {};

// A text file below a directory named with ".mat" is read as text.
TEST_F(LinearSystems, TheFileFormIsThatOfItsOwnExtension) {
    fs::create_directories(temp / "models.mat.d");
    Node* ss = stateSpaceFrom(
        writeText("models.mat.d/plant.m", "[-1 0; 0 -2]\n[1 0; 0 1]\n[1 0; 0 1]\n[0 0; 0 0]\n"));
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(elements(rec(ss)->matA), (std::vector<double>{-1, 0, 0, -2}));
    EXPECT_FALSE(ss->errorMark);
}

// A matrix that is too small is filled up with a notice, and the block stays usable without an
// error mark. The answers are queued before the load because the boxes come up while the file is
// read.
TEST_P(Padding, GrowsTheModelToConsistentSizes) {
    const PadCase& c = GetParam();
    queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
    Node* ss = stateSpaceFrom(writeText("pad.m", c.text));
    EXPECT_EQ(boxTexts(), c.messages);
    EXPECT_EQ(elements(rec(ss)->matA), c.a);
    EXPECT_EQ(int(ss->inputs.curSize), c.inputs);
    EXPECT_EQ(int(ss->outputs.curSize), c.outputs);
    EXPECT_FALSE(ss->errorMark);
}

// Zeros fill the new rows and columns. The 2x3 A of the first case gains a zero row, so its
// columns read 1 4 0, 2 5 0 and 3 6 0. In the last case B has one column but D has two, so D sets
// the number of inputs and B grows to 2x2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Padding,
    ::testing::Values(PadCase{"[1 2 3; 4 5 6]\n[1 0; 0 1; 1 1]\n[1 0 0; 0 1 0]\n[0 0; 0 0]\n",
                              {"Non square A matrix, padded to 3x3"},
                              {1, 4, 0, 2, 5, 0, 3, 6, 0},
                              2,
                              2},
                      PadCase{"[-1 0; 0 -2]\n[1 0]\n[1 1; 0 1]\n[0 0; 0 0]\n",
                              {"B matrix, padded to 2x2"},
                              {-1, 0, 0, -2},
                              2,
                              2},
                      PadCase{"[-1 0; 0 -2]\n[1 0; 0 1]\n[1; 2]\n[0 0]\n",
                              {"C matrix, padded to 2x2", "D matrix, padded to 2x2"},
                              {-1, 0, 0, -2},
                              2,
                              2},
                      PadCase{"[-1 0; 0 -2]\n[1; 1]\n[1 0; 0 1]\n[0 0; 0 0]\n",
                              {"B matrix, padded to 2x2"},
                              {-1, 0, 0, -2},
                              2,
                              2}));

struct BadFile {
    // The extension picks the writer: a name that ends in ".mat" gets the binary file with the
    // empty D, and the text of that case is not used.
    const char* name;
    const char* text; // written as it is
    const char* message;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

struct BadFiles : LinearSystems, ::testing::WithParamInterface<BadFile> {};

// Faults that padding cannot mend give exactly one box and an error mark, and the run is refused
// with stop code 2 and no samples.
TEST_P(BadFiles, MarkTheBlockAndRefuseTheRun) {
    const BadFile& c = GetParam();
    queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
    std::string path =
        std::string(c.name).ends_with(".mat") ? writeEmptyD(c.name) : writeText(c.name, c.text);
    Node* ss = stateSpaceFrom(path);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(ss->errorMark);
    wireBlocks(makeConst(1), 1, ss, 1);
    makeRecorder(ss);
    clearMessageBoxLog();
    simGo();
    EXPECT_TRUE(trace.values.empty()) << "the run did not start";
    EXPECT_EQ(simStopCode, 2);
}

std::string bigRow(int n) {
    std::string row = "[";
    for (int i = 0; i < n; i++)
        row += "1 ";
    return row + "]\n";
}

// Kept at namespace scope because the case stores only the pointer from c_str(), which has to stay
// valid until the test runs.
const std::string bigA = bigRow(201) + "[1]\n[1]\n[1]\n";

// Compare with the padding cases: a B with too few rows is filled up, while a B with three rows
// for two states, or a C with three columns, is refused because fitting it would mean dropping
// values. The large A is refused for its 201 columns, one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFiles,
    ::testing::Values(BadFile{"missing.m", "[1 0; 0 1]\n[1 0; 0 1]\n[1 0; 0 1]\n", "Missing an ABCD matrix"},
                      BadFile{"nan.m", "[-1 0; 0 nan]\n[1 0; 0 1]\n[1 0; 0 1]\n[0 0; 0 0]\n",
                              "stateSpace-1: Non-finite value in A matrix"},
                      BadFile{"inf.m", "[-1 0; 0 -1]\n[1 0; 0 1]\n[1 0; 0 1]\n[0 inf; 0 0]\n",
                              "stateSpace-1: Non-finite value in D matrix"},
                      BadFile{"huge.m", bigA.c_str(), "stateSpace-1: A matrix too large"},
                      BadFile{"tallb.m", "[-1 0; 0 -1]\n[1 0; 0 1; 1 1]\n[1 0; 0 1]\n[0 0; 0 0]\n",
                              "stateSpace-1: B matrix does not fit the A matrix"},
                      BadFile{"widec.m", "[-1 0; 0 -1]\n[1 0; 0 1]\n[1 0 1; 0 1 1]\n[0 0; 0 0]\n",
                              "stateSpace-1: C matrix does not fit the A matrix"},
                      BadFile{"emptyd.mat", "", "stateSpace-1: D matrix empty"},
                      BadFile{
                          "siso.m", "[-1]\n[1]\n[1]\n[0]\n",
                          "stateSpace-1: No transfer function for the single-input single-output model"}));

TEST_F(LinearSystems, MissingTextFileIsNamed) {
    std::string path = (temp / "none.m").string();
    stateSpaceFrom(path);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't open " + path + "."});
}

// Unlike a text file that is not there, a MAT file that is not there raises no box. The block is
// left without matrices, so a null matA is the sign to look for.
TEST_F(LinearSystems, MissingMatFileIsPassedOverInSilence) {
    Node* ss = stateSpaceFrom((temp / "none.mat").string());
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(rec(ss)->matA, nullptr);
}

// A model without states skips the conversion and is its D: SISO as a
// gain, MIMO as the matrix on its inputs.
TEST_F(LinearSystems, StatelessFilesAreTheirFeedthrough) {
    MATRIX* empty = matDecl(0, 0);
    MATRIX* d1 = matDecl(1, 1);
    d1->el[0] = 3;
    MATRIX* d2 = matDecl(2, 2);
    // Stored column by column, so the list 1, 3, 2, 4 makes the rows [1 2] and [3 4].
    std::copy_n(std::vector<double>{1, 3, 2, 4}.data(), 4, d2->el); // [1 2; 3 4]
    const char* names[] = {"a", "b", "c", "d"};
    MATRIX* siso[] = {empty, empty, empty, d1};
    MATRIX* mimo[] = {empty, empty, empty, d2};
    std::string sisoPath = (temp / "gain.mat").string(), mimoPath = (temp / "gains.mat").string();
    ASSERT_TRUE(writeMatMatrices(sisoPath.c_str(), names, siso, 4));
    ASSERT_TRUE(writeMatMatrices(mimoPath.c_str(), names, mimo, 4));
    // The files hold copies by now, so the matrices can go before the blocks load. The empty one
    // was used under three names and is freed once.
    for (MATRIX* m : {empty, d1, d2})
        gfree(m);
    Node* gain = stateSpaceFrom(sisoPath);
    Node* gains = stateSpaceFrom(mimoPath);
    EXPECT_TRUE(boxTexts().empty());
    ASSERT_EQ(gains->outputs.curSize, 2u);
    wireBlocks(makeConst(2), 1, gain, 1);
    wireBlocks(makeConst(1), 1, gains, 1);
    wireBlocks(makeConst(10), 1, gains, 2);
    Node* g = makeRecorder(gain);
    Node* r1 = makeRecorder(gains);
    Node* r2 = makeNode(r1->nodeGenInfo, 0, 0, 1, 0);
    wireBlocks(gains, 2, r2, 1);
    simGo();
    ASSERT_EQ(trace.bySink[g].size(), 11u);
    // The expected outputs by hand: 3 * 2 = 6 for the single gain, then 1 * 1 + 2 * 10 = 21 and 3
    // * 1 + 4 * 10 = 43 for the matrix on inputs 1 and 10.
    EXPECT_EQ(trace.bySink[g].back(), 6.0);
    EXPECT_EQ(trace.bySink[r1].back(), 21.0);
    EXPECT_EQ(trace.bySink[r2].back(), 43.0);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(LinearSystems, ChangedFileIsReadAgainAtTheRunStart) {
    std::string path = writeText("m.m", "[-1 0; 0 -1]\n[1 0; 0 1]\n[1 0; 0 1]\n[0 0; 0 0]\n");
    Node* ss = makeBlock("stateSpace");
    setNodeName(ss, path.c_str());
    // With nothing read so far this loads the file, which gives the block its two inputs before
    // one of them is wired.
    reloadStateSpaceIfChanged(ss);
    wireBlocks(makeConst(1), 1, ss, 1);
    ASSERT_EQ(ss->inputs.curSize, 2u);
    EXPECT_EQ(elements(rec(ss)->matD), (std::vector<double>{0, 0, 0, 0}));
    writeText("m.m", "[-1 0; 0 -1]\n[1 0; 0 1]\n[1 0; 0 1]\n[5 0; 0 5]\n");
    // Both writes can fall within one tick of the file system's clock. Moving the time five
    // seconds on makes sure the second version carries a different time.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    makeRecorder(ss);
    simGo();
    // Nothing in the test reloads the file after the change, so the new D can only have come from
    // the start of the run.
    EXPECT_EQ(elements(rec(ss)->matD), (std::vector<double>{5, 0, 0, 5}));
}

// ---- The reader ----

TEST_F(LinearSystems, ReadingTheKeysSetsTheBlocksUp) {
    std::string m = writeText("plant.m", "function [a,b,c,d] = plant\n[-1 0; 0 -2]\n[1 0; 0 1]\n[1 0; 0 1]\n"
                                         "[0 0; 0 0]\n");
    // The first block is 2 / (s + 1), checked below as A = -1 and B = 2. The second takes its
    // matrices from the path in its name, so the reader has to load that file as well as the
    // diagram text.
    std::string text = "N.1=\"transferFunction\"@10x10\nXg=2\nXn=\"1 \"\nXd=\"1 1 \"\nXi=\"0 \"\n"
                       "N.2=\"stateSpace\"@10x60\nn=\"" +
                       m + "\"\nXm\n";
    // The diagram comes from a string in memory. The stream is opened first, and readDiagramFile
    // then gets a null path and reads from the open stream.
    ASSERT_TRUE(fileOpen(text.c_str(), STREAM_STRING));
    ASSERT_EQ(readDiagramFile(nullptr, READ_FULL, nullptr, nullptr), 1);
    fileClose();
    Node* tf = getNodeFromID(1);
    Node* ss = getNodeFromID(2);
    ASSERT_NE(tf, nullptr);
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(elements(rec(tf)->matA), std::vector<double>{-1});
    EXPECT_EQ(elements(rec(tf)->matB), std::vector<double>{2});
    EXPECT_EQ(elements(rec(ss)->matA), (std::vector<double>{-1, 0, 0, -2}));
    EXPECT_EQ(ss->inputs.curSize, 2u);
    EXPECT_EQ(ss->outputs.curSize, 2u);
}

// ---- Analyze mode ----

TEST_F(LinearSystems, AnalyzeModeGivesTheDerivative) {
    Node* tf = makeTf(2, {1}, {1, 1});
    drive(tf, {3});
    buildExecutionOrder(true);
    initNodeForSim(tf);
    // Written after initNodeForSim, which prepares the state, so that the value under test is the
    // one the block function sees.
    rec(tf)->state->el[0] = 0.5;
    // The mode is global. It is on for this single evaluation and off again right after it, so
    // that later evaluations are ordinary samples.
    setAnalyzeMode(1);
    linearSystemBlockFunc(tf);
    setAnalyzeMode(0);
    // x' = -x + 2 u = -0.5 + 6; y = x.
    EXPECT_EQ(rec(tf)->nextState->el[0], 5.5);
    // The output is formed from the state as it was set, 0.5, and not from the derivative just
    // computed.
    EXPECT_EQ(firstOutput(tf), 0.5);
    clearPreparedRun();
}

TEST_F(LinearSystems, AnalyzeModeOfADiscreteBlockUsesItsAnalogEquivalent) {
    Node* tf = makeTf(1, {1}, {1, 0});
    rec(tf)->flags |= TF_DISCRETE;
    // The bilinear map is s = (2 / T) (z - 1) / (z + 1). A period of 2 makes the factor 2 / T
    // equal to 1, which keeps the coefficients whole numbers.
    rec(tf)->samplePeriod = 2;
    drive(tf, {1});
    buildExecutionOrder(true);
    initNodeForSim(tf);
    rec(tf)->state->el[0] = 0.25;
    setAnalyzeMode(1);
    linearSystemBlockFunc(tf);
    setAnalyzeMode(0);
    // 1/z at T = 2 is (1 - s) / (1 + s): aden = [1, 1], anum = [-1, 1].
    EXPECT_EQ(std::vector<double>(rec(tf)->analogDenominator.coefficients,
                                  rec(tf)->analogDenominator.coefficients + 2),
              (std::vector<double>{1, 1}));
    // v = (K u - aden[1] x) / aden[0] = 1 - 0.25.
    EXPECT_EQ(rec(tf)->nextState->el[0], 0.75);
    clearPreparedRun();
}

// ---- Polynomial helpers ----

TEST(Polynomials, FromRootsConvolutionSumAndCopy) {
    // Element 0 of a root array is not a root: the count of 2 takes elements 1 and 2, which gives
    // (s + 1)(s + 2) = s^2 + 3 s + 2. Had element 0 been used, the result would have been s^2 + s.
    Complex roots[] = {{0, 0}, {-1, 0}, {-2, 0}};
    double out[3];
    polyFromRoots(out, nullptr, roots, 2);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{1, 3, 2}));
    // A conjugate pair gives real coefficients: (s + 1)^2 + 4 = s^2 + 2 s + 5.
    Complex pair[] = {{0, 0}, {-1, 2}, {-1, -2}};
    polyFromRoots(out, nullptr, pair, 2);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{1, 2, 5}));
    // With no roots the result is the constant 1.
    polyFromRoots(out, nullptr, roots, 0);
    EXPECT_EQ(out[0], 1.0);

    // The product replaces the first factor, so this array needs room for 2 + 2 - 1 = 3
    // coefficients.
    double a[3] = {1, 1, 0};
    const double b[] = {1, 2};
    convolveCoeffs(a, b, 2, 2);
    EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{1, 3, 2}));

    double pa[] = {1, 1}, pb[] = {1, 2}, pd[4] = {};
    Polynomial x{2, pa}, y{2, pb}, dst{0, pd};
    polyMul(&dst, &x, &y);
    EXPECT_EQ(std::vector<double>(pd, pd + dst.count), (std::vector<double>{1, 3, 2}));
    double pc[] = {5};
    Polynomial z{1, pc};
    // The operands differ in length and are lined up at the constant term, the last coefficient:
    // (s + 1) + 5 = s + 6. Lining them up at the front would give 6 s + 1. The count of dst drops
    // from 3 to 2 here.
    polyAdd(&dst, &x, &z);
    EXPECT_EQ(std::vector<double>(pd, pd + dst.count), (std::vector<double>{1, 6}));

    // Starts without storage, so polyCopy has to allocate it, and the test frees it at the end.
    Polynomial copy{0, nullptr};
    polyCopy(&copy, &x);
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.coefficients[1], 1.0);
    // A size of 0 is refused and the polynomial stays as it was.
    EXPECT_FALSE(resizeDVector(&copy, 0));
    EXPECT_EQ(copy.count, 2);
    EXPECT_TRUE(resizeDVector(&copy, 5));
    EXPECT_EQ(copy.count, 5);
    gfree(copy.coefficients);
}

TEST(Polynomials, BilinearEquivalentsAndTheFrequencyMap) {
    double n1[] = {1}, d1[] = {1, 0};
    // The two outputs start without storage and get it from inverseBilinearPoly, so the caller
    // frees them.
    Polynomial num{1, n1}, den{2, d1}, outNum{0, nullptr}, outDen{0, nullptr};
    inverseBilinearPoly(&outNum, &outDen, &num, &den, 2);
    EXPECT_EQ(std::vector<double>(outNum.coefficients, outNum.coefficients + 2),
              (std::vector<double>{-1, 1}));
    EXPECT_EQ(std::vector<double>(outDen.coefficients, outDen.coefficients + 2), (std::vector<double>{1, 1}));
    gfree(outNum.coefficients);
    gfree(outDen.coefficients);

    // Two taps 1 and 1 at T = 2: (1 + s) + (1 - s) over (1 + s).
    const double taps[] = {1, 1};
    double fnum[2], fden[2];
    firToContinuous(taps, fnum, fden, 2, 2);
    EXPECT_EQ(std::vector<double>(fnum, fnum + 2), (std::vector<double>{0, 2}));
    EXPECT_EQ(std::vector<double>(fden, fden + 2), (std::vector<double>{1, 1}));

    // A negative frequency comes back as 0.5 cycles per sample, the value the mapping nears as the
    // frequency grows. The case after it has pi f T = 1, and atan(1) / pi = 0.25.
    double f = -1;
    warpToDigitalFrequency(&f, 0.1);
    EXPECT_EQ(f, 0.5);
    f = 1 / M_PI;
    warpToDigitalFrequency(&f, 1);
    EXPECT_DOUBLE_EQ(f, 0.25);
}

// ---- The analysis target and the add-on's block ----

TEST_F(LinearSystems, FirstPickMakesTheTarget) {
    Node* tf = makeTf(1, {1}, {1, 1});
    Node* gain = makeGain(1);
    selectAnalyzeBlock(tf);
    EXPECT_EQ(analyzeTargetNode, tf);
    EXPECT_TRUE(rec(tf)->flags & TF_ANALYZE_TARGET);
    // Picking a block of another kind changes nothing, so the earlier target stays.
    selectAnalyzeBlock(gain);
    EXPECT_EQ(analyzeTargetNode, tf) << "only a transfer function becomes the target";
    Node* other = makeTf(1, {1}, {1, 2});
    // A new pick moves the flag: it is cleared on the old block and set on the new one, so the
    // flag and the global pointer keep naming the same block.
    selectAnalyzeBlock(other);
    EXPECT_EQ(analyzeTargetNode, other);
    EXPECT_FALSE(rec(tf)->flags & TF_ANALYZE_TARGET);
    selectAnalyzeBlock(nullptr);
    EXPECT_EQ(analyzeTargetNode, nullptr);
    EXPECT_FALSE(rec(other)->flags & TF_ANALYZE_TARGET);
}

// The record handed to makeTransferFunctionNode by address. The type is the test's own, so the
// order and types of its fields are the contract. The counts leave out element 0 of the arrays, as
// in polyFromRoots.
struct Compensator {
    int zeroCount;
    Complex* zeros;
    int poleCount;
    Complex* poles;
    double gain;
};

TEST_F(LinearSystems, AddOnBlockCarriesItsGainInTheModel) {
    Complex zeros[] = {{0, 0}, {-1, 0}};
    Complex poles[] = {{0, 0}, {-2, 0}, {-3, 0}};
    Compensator c{1, zeros, 2, poles, 4};
    // With no target chosen yet, the call creates a block, makes it the target and returns it.
    Node* made = makeTransferFunctionNode(&c);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(analyzeTargetNode, made);
    const LinearSystemAux* s = rec(made);
    EXPECT_EQ(s->gain, 4.0);
    // The single zero at -1 gives s + 1, and the poles at -2 and -3 give s^2 + 5 s + 6 below. The
    // gain stays out of both polynomials and shows up in B.
    EXPECT_EQ(std::vector<double>(s->numerator.coefficients, s->numerator.coefficients + 2),
              (std::vector<double>{1, 1}));
    EXPECT_EQ(std::vector<double>(s->denominator.coefficients, s->denominator.coefficients + 3),
              (std::vector<double>{1, 5, 6}));
    EXPECT_EQ(elements(s->matB), (std::vector<double>{0, 4}));
    // Again on the target: the gains multiply, and the model has the product.
    c.gain = 0.5;
    // With a target present the call changes that block and returns null. Null is therefore not a
    // sign of failure here, and the gain and matB are what show the update.
    EXPECT_EQ(makeTransferFunctionNode(&c), nullptr);
    EXPECT_EQ(s->gain, 2.0);
    EXPECT_EQ(elements(s->matB), (std::vector<double>{0, 2}));
    // Two zeros over one pole would be improper. This call returns null as well, but the target
    // keeps its gain of 2.
    Compensator improper{2, poles, 1, zeros, 1};
    EXPECT_EQ(makeTransferFunctionNode(&improper), nullptr);
    EXPECT_EQ(s->gain, 2.0);
}

// The linearization keeps and gives back the first output of a selected
// block, which lives in its value slot, not in its own value.
TEST_F(LinearSystems, SavedOutputComesBackToTheSlot) {
    Node* tf = makeTf(2, {1}, {1, 1});
    drive(tf, {1});
    SharedValue* record = tf->value.v.shared;
    sharedValueSlot(tf, 1)->v.dbl = 0.75;
    saveLinearSystemOutputs(tf);
    sharedValueSlot(tf, 1)->v.dbl = 3.0;
    // Set only after the save, so saving does not depend on the selection.
    tf->selected = 1;
    restoreLinearSystemOutputs(tf);
    EXPECT_EQ(firstOutput(tf), 0.75);
    // The node's own value holds the pointer to the shared record. Putting the saved number there
    // instead of in the slot would destroy that pointer.
    EXPECT_EQ(tf->value.v.shared, record);
}

// With the debug command on, the four matrices read are shown under their names.
TEST_F(LinearSystems, DebuggingShowsTheMatricesRead) {
    EngineHost host = engineHost();
    EngineHost debugging = host;
    // The changed copy is installed for this one load, and the original host is put back before
    // the checks, so later tests run without the debug boxes.
    debugging.debugging = [] { return true; };
    setEngineHost(debugging);
    stateSpaceFrom(writeText("debug.m", "[-1 0; 0 -2]\n[1 0; 0 1]\n[1 0; 0 1]\n[0 0; 0 0]\n"));
    setEngineHost(host);
    std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 4u);
    // The boxes come in the order a, b, c, d, each starting with the matrix name and an opening
    // bracket.
    for (size_t k = 0; k < 4; k++)
        EXPECT_EQ(texts[k].substr(0, 2), std::string(1, "abcd"[k]) + "[") << texts[k];
}

// A diagram read from its file runs its transfer function under every
// method, and the file the writer makes of it runs the same.
TEST_F(LinearSystems, DiagramFileRunsItsTransferFunction) {
    makeSystemVariableNodes();
    const std::string diagram = fixtures + "/run_transfer.dxm";
    const std::string saved = (temp / "saved.dxm").string();
    const double expected = 0.5 - std::exp(-1.0) + 0.5 * std::exp(-2.0);
    // The order of the two paths matters: the saved file is written at the end of the first pass
    // and read in the second.
    for (const std::string& path : {diagram, saved}) {
        for (int method : METHODS) {
            clearDiagram();
            ASSERT_EQ(readDiagramFile(path.c_str(), READ_FULL, nullptr, nullptr), 1) << path;
            // Set after the read so that the values stored in the file do not replace them.
            simSettings.notifySimEnd = 0;
            simSettings.integrationMethod = int16_t(method);
            simGo();
            EXPECT_NEAR(getAuxParam(getNodeFromID(3), 1), expected, 1e-12) << path << " method " << method;
        }
        // The writer works on the open stream, so the file is created first and closed afterwards,
        // before the next pass reads it.
        ASSERT_EQ(fileCreate(saved.c_str()), 1);
        writeDiagramFile(saved.c_str());
        fileClose();
    }
    EXPECT_TRUE(boxTexts().empty());
}

// A block of signal type float forms its outputs in single precision.
TEST_F(LinearSystems, FloatBlockRoundsItsOutputs) {
    Node* tf = makeTf(2, {1}, {1, 1});
    // Set before the run, and enough by itself to make the block round its outputs.
    tf->signalType = T_FLOAT;
    Node* sink = drive(tf, {1});
    simGo();
    const std::vector<double>& shown = trace.bySink[sink];
    ASSERT_EQ(shown.size(), 11u);
    for (size_t k = 1; k < shown.size(); k++) {
        // The round trip through float gives the same number back only if the output already had
        // single precision.
        EXPECT_EQ(shown[k], double(float(shown[k]))) << k;
        EXPECT_NEAR(shown[k], 2 * (1 - std::exp(-0.1 * double(k))), 1e-6) << k;
    }
}

// A continuous block with the tapped delay integrates its companion form
// with Euler steps of the simulation step: x(k + 1) = x(k) + h (u - x(k)).
TEST_F(LinearSystems, ContinuousTappedDelayTakesEulerSteps) {
    Node* tf = makeTf(1, {1}, {1, 1});
    // The flag trades the exact hold for Euler steps, and the difference shows: at t = 1 this
    // block gives 1 - 0.9^10, about 0.651, where the exact response is about 0.632.
    rec(tf)->flags2 |= TF_TAPPED_DELAY;
    Node* sink = drive(tf, {1});
    simGo();
    const std::vector<double>& shown = trace.bySink[sink];
    ASSERT_EQ(shown.size(), 11u);
    for (size_t k = 0; k < shown.size(); k++)
        EXPECT_NEAR(shown[k], 1 - std::pow(0.9, double(k)), 1e-12) << k;
}

// ---- Linearization ----

// The column layout of a MATRIX: element (i, j) as calcACMatrix writes it.
double at(MATRIX* m, int i, int j) {
    // Indices count from 0 for as long as this object lives, which is the length of this call.
    MatOriginScope zeroBased(1);
    return *matRef(m, i, j);
}

// States are looked up by the address of their value, so a test need not assume their order in the
// list. A negative result means the address is not there.
int indexOf(const List& list, const void* item) {
    return findListMember(&list, item);
}

TEST_F(LinearSystems, PerturbationOfTheInputIsATenthOfTheStep) {
    plainSettings(INTEG_EULER, 0.04);
    double out = 0;
    EXPECT_EQ(getLinPerturbation(&out), &out);
    EXPECT_DOUBLE_EQ(out, 0.004);
    // The second spelling of the name gives the same value, and both return the pointer they were
    // given.
    out = 0;
    EXPECT_EQ(getlinPerturbation(&out), &out);
    EXPECT_DOUBLE_EQ(out, 0.004);
}

// x' = x^3: the central difference of a cube is 3 x^2 + dx^2, which shows
// the perturbation: a tenth of the step at 0, 0.9999 |x| further out.
TEST_F(LinearSystems, StatesArePerturbedByTheirSizeOrATenthOfTheStep) {
    plainSettings(INTEG_EULER, 0.1);
    Node* integ = makeBlock("integrator");
    Node* cube = makeBlock("pow");
    setBoth(cube, 1, 3);
    wireBlocks(integ, 1, cube, 1);
    wireBlocks(cube, 1, integ, 1);
    makeRecorder(integ);
    buildExecutionOrder(true);
    setSimRunning(false);
    List states{}, derivs{};
    getStateDerivList(&states, &derivs, &integratorList, nullptr);
    MATRIX* a = matDecl(1, 1);
    // Worked values: at 0 the perturbation is 0.01 and the slope reads 0.0001. At 100 it is 99.99,
    // giving 30000 + 9998.0001. At -2 it is 1.9998, giving 12 + 3.9992, so the sign of the state
    // does not matter.
    for (double x : {0.0, 100.0, -2.0}) {
        integ->value.v.dbl = x;
        calcACMatrix(a, nullptr, nullptr, &executionList, &states, &derivs, 0, nullptr, nullptr, nullptr);
        double dx = x == 0 ? 0.01 : 0.9999 * std::fabs(x);
        EXPECT_NEAR(a->el[0], 3 * x * x + dx * dx, 1e-9 * (1 + 3 * x * x)) << x;
    }
    gfree(a);
    releaseList(&states);
    releaseList(&derivs);
}

// integrator 1 (unconnected) -> gain k -> integrator 2: only x2' depends on
// a state, x1, with slope k; an unconnected input gives a zero column.
TEST_F(LinearSystems, ChainThroughAGainGivesItsSlopeBelowTheDiagonal) {
    const double k = 2.5;
    Node* first = makeBlock("integrator");
    Node* gain = makeGain(k);
    Node* second = makeBlock("integrator");
    wireBlocks(first, 1, gain, 1);
    wireBlocks(gain, 1, second, 1);
    makeRecorder(second);
    buildExecutionOrder(true);
    setSimRunning(false);
    List states{}, derivs{};
    // The return value counts the auto-delay states. There is no loop here, so it is 0 and the two
    // entries are the integrators.
    EXPECT_EQ(getStateDerivList(&states, &derivs, &integratorList, &linearSystemList), 0);
    ASSERT_EQ(states.curSize, 2u);
    int i1 = indexOf(states, &first->value.v.dbl), i2 = indexOf(states, &second->value.v.dbl);
    ASSERT_GE(i1, 0);
    ASSERT_GE(i2, 0);
    MATRIX* a = matDecl(2, 2);
    for (double x : {0.0, 100.0}) {
        first->value.v.dbl = x;
        second->value.v.dbl = -x;
        calcACMatrix(a, nullptr, nullptr, &executionList, &states, &derivs, 0, nullptr, nullptr, nullptr);
        // Rows are derivatives and columns are states, so k stands in the row of the second
        // integrator and the column of the first.
        EXPECT_DOUBLE_EQ(at(a, i2, i1), k) << x;
        EXPECT_EQ(at(a, i1, i1), 0.0);
        EXPECT_EQ(at(a, i1, i2), 0.0);
        EXPECT_EQ(at(a, i2, i2), 0.0);
        EXPECT_EQ(first->value.v.dbl, x);
        EXPECT_EQ(second->value.v.dbl, -x);
    }
    gfree(a);
    releaseList(&states);
    releaseList(&derivs);
}

// u -> sum -> G -> y, with y fed back through -1 into the sum. G has a
// direct term, so the loop is cut by one auto-delay state, which the fold
// eliminates: with G = (A, B, C, D) and e = u - y, the closed loop is
// (A - B C / (1 + D), B / (1 + D), C / (1 + D), D / (1 + D)). The add-on's
// side of the protocol is played here: B, Bd and D by central differences
// of the input, each evaluation after REQ_RESTORE_STATES.
TEST_F(LinearSystems, FeedbackThroughADirectTermFoldsItsAutoDelayIntoTheClosedLoop) {
    Node* u = makeConst(0.5);
    Node* sum = makeBlock("summingJunction");
    Node* tf = makeTf(3, {1, 2}, {1, 4}); // 3 (s + 2) / (s + 4)
    Node* back = makeGain(-1);
    wireBlocks(u, 1, sum, 1);
    wireBlocks(sum, 1, tf, 1);
    wireBlocks(tf, 1, back, 1);
    wireBlocks(back, 1, sum, 2);
    makeRecorder(tf);
    tf->selected = 1;
    buildExecutionOrder(true);
    setSimRunning(false);
    initNodeForSim(tf);
    rec(tf)->state->el[0] = 0.2;
    ASSERT_TRUE(rec(tf)->flags & TF_IN_LOOP);
    const double a0 = at(rec(tf)->matA, 0, 0), b0 = at(rec(tf)->matB, 0, 0);
    const double c0 = at(rec(tf)->matC, 0, 0), d0 = at(rec(tf)->matD, 0, 0);
    // Without a direct term the feedback would not depend on the block's present input, and there
    // would be no loop to cut.
    ASSERT_NE(d0, 0.0);

    ASSERT_EQ(draVelInternalRequest(1, 20), 1);
    List states{}, derivs{};
    // One auto-delay state is reported, and it stands behind the block's own state in both lists.
    // calcACMatrix gets this count below so that it can eliminate that entry.
    int c = getStateDerivList(&states, &derivs, &integratorList, &linearSystemList);
    ASSERT_EQ(c, 1);
    ASSERT_EQ(states.curSize, 2u);
    EXPECT_TRUE(rec(tf)->flags & TF_AUTO_DELAY);
    EXPECT_EQ(states.items[1], &rec(tf)->stateSubstitute);
    EXPECT_EQ(derivs.items[1], &rec(tf)->savedInput);

    double* y = &sharedValueSlot(tf, 1)->v.dbl;
    double du = 0;
    getLinPerturbation(&du);
    const double u0 = u->value.v.dbl;
    double plusDerivs[2], plusY;
    // Starting from the restored states makes the plus and minus evaluations differ only in the
    // input. The list runs twice, so that a value formed late in the first pass reaches blocks
    // that stand early in the list.
    auto evaluateAt = [&](double value) {
        u->value.v.dbl = value;
        dravelRequest(REQ_RESTORE_STATES, nullptr, 0);
        executeNodeList(&executionList);
        executeNodeList(&executionList);
    };
    // The list entries point at live fields that the next evaluation overwrites, so the results
    // for the plus side are copied out before the minus side is run.
    evaluateAt(u0 + du);
    for (int j = 0; j < 2; j++)
        plusDerivs[j] = *static_cast<double*>(derivs.items[j]);
    plusY = *y;
    evaluateAt(u0 - du);
    MATRIX* B = matDecl(1, 1);
    MATRIX* Bd = matDecl(1, 1);
    MATRIX* D = matDecl(1, 1);
    B->el[0] = (plusDerivs[0] - *static_cast<double*>(derivs.items[0])) / (2 * du);
    Bd->el[0] = (plusDerivs[1] - *static_cast<double*>(derivs.items[1])) / (2 * du);
    D->el[0] = (plusY - *y) / (2 * du);
    // The input goes back to its working value before the state columns are taken, or A and C
    // would be measured at the shifted input.
    u->value.v.dbl = u0;
    MATRIX* A = matDecl(1, 1);
    MATRIX* C = matDecl(1, 1);
    // A and C are filled in here, while B and D go in as measured with the loop cut and come back
    // as those of the closed loop. Bd, the input's effect on the auto-delay entry, is what that
    // correction needs.
    EXPECT_EQ(calcACMatrix(A, C, y, &executionList, &states, &derivs, c, B, D, Bd), 1);
    dravelRequest(REQ_RESTORE_STATES, nullptr, 0);

    // In numbers, G = 3 - 6 / (s + 4) has D = 3 and B C = -6, so s is 4. The closed loop has A =
    // -4 + 6 / 4 = -2.5 and D = 3 / 4. This agrees with G / (1 + G) = 3 (s + 2) / (4 s + 10).
    const double s = 1 + d0;
    EXPECT_NEAR(A->el[0], a0 - b0 * c0 / s, 1e-8);
    EXPECT_NEAR(B->el[0], b0 / s, 1e-8);
    EXPECT_NEAR(C->el[0], c0 / s, 1e-8);
    EXPECT_NEAR(D->el[0], d0 / s, 1e-8);
    EXPECT_EQ(rec(tf)->state->el[0], 0.2);
    for (MATRIX* m : {A, B, C, D, Bd})
        gfree(m);
    releaseList(&states);
    releaseList(&derivs);
    clearPreparedRun();
}

// What the add-on puts back before the state columns are taken is what the
// blocks showed when the state list was made; before that nothing is put
// back, and a list of integrators alone keeps nothing.
TEST_F(LinearSystems, OutputsArePutBackOnlyWhenKeptByTheStateList) {
    Node* tf = makeTf(2, {1}, {1, 1});
    drive(tf, {1});
    tf->selected = 1;
    buildExecutionOrder(true);
    setSimRunning(false);
    Signal* slot = sharedValueSlot(tf, 1);
    // A planted number: if the request took it for a kept output, the slot would show 9 and not
    // 0.75.
    tf->derivative = 9.0; // nothing kept yet
    slot->v.dbl = 0.75;
    dravelRequest(REQ_RESTORE_STATES, nullptr, 0);
    EXPECT_EQ(firstOutput(tf), 0.75);
    List states{}, derivs{};
    // Passing the list of linear systems is what makes this call keep their outputs, here the 0.75
    // still in the slot.
    getStateDerivList(&states, &derivs, &integratorList, &linearSystemList);
    slot->v.dbl = 3.0;
    dravelRequest(REQ_RESTORE_STATES, nullptr, 0);
    EXPECT_EQ(firstOutput(tf), 0.75);
    // The lists are emptied by their size, so the second call fills them from the start.
    states.curSize = derivs.curSize = 0;
    // Without the linear systems nothing is kept, and the output kept by the earlier call no
    // longer counts, so the slot stays at 3.
    getStateDerivList(&states, &derivs, &integratorList, nullptr);
    slot->v.dbl = 3.0;
    dravelRequest(REQ_RESTORE_STATES, nullptr, 0);
    EXPECT_EQ(firstOutput(tf), 3.0);
    releaseList(&states);
    releaseList(&derivs);
    clearPreparedRun();
}
