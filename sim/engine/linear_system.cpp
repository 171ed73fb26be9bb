// Transfer-function and state-space blocks. Both keep their model as A, B,
// C, D (n states, p inputs, q outputs) in the block's LinearSystemAux and
// their outputs in the value slots of their shared value, y[k] in slot k + 1.
//
// A sample of a block, continuous or discrete:
//
//     evaluation (sample due, outputs current) --reads u--> outputs stale
//         direct feedthrough: y := C x + D u, x := next state, outputs current
//     step end (outputs stale, not a discrete sample ahead)
//         x := next state, y := C x + D u, outputs current
//
// so a strictly proper block shows the output of its new state from the
// next step on, and a block with feedthrough answers its input at once.
// Invariants:
//   1. TF_OUTPUT_CURRENT is set exactly when the outputs belong to the
//      current state and input; reading the inputs or updating clears it.
//   2. A continuous block moves with its exact zero-order hold: matPhi =
//      e^(AT) and matPsi = the integral of e^(As) over [0, T] times B, made
//      once per run for T the simulation step.
//   3. Samples are taken at the run loop's evaluation only, never at the
//      stage evaluations inside an integration step, so every method sees
//      the same held input over a step.
//   4. modelFault is set while the last set-up or load left a model that
//      cannot run (a bad file, a zero denominator, a model too large); such
//      a block refuses every run start until it is set up again.
//   5. The shared value record is only ever regrown outside a run, since
//      the blocks a run has bound read its slots in place.
#include "sim/engine/linear_system.h"

#include "platform/paths.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/engine_host.h"
#include "sim/engine/polynomials.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_geometry.h"
#include "sim/model/block_kinds.h"
#include "sim/model/block_types.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/linear_system_hooks.h"
#include "sim/model/linsys_calls.h"
#include "sim/model/matfile.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/streams.h"
#include "sim/model/wart.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

constexpr int MAX_STATES = 200; // states of one block: the run-start exponential is O(n^3)
constexpr int MAX_PORTS = 100;  // inputs or outputs of one block

static LinearSystemAux* record(Node* node) {
    if (!node || (node->nodeType != BK_TRANSFER_FUNCTION && node->nodeType != BK_STATE_SPACE)) return nullptr;
    return static_cast<LinearSystemAux*>(node->aux);
}

static double& now() {
    return simSettings.currentTime;
}

// Element (i, j), zero-based, of a matrix whose shape the caller knows.
static double& el(MATRIX* m, int i, int j) {
    return m->el[i + long(m->dim1) * j];
}

static int columns(const MATRIX* m) {
    return m->dim2 ? m->dim2 : 1;
}

static bool isDiscrete(const LinearSystemAux* s) {
    return s->flags & TF_DISCRETE;
}

// A block whose model cannot run: marked with the message once, and runs
// refused until it is set up again.
static void modelFault(Node* node, const char* format, int a = 0, int b = 0) {
    LinearSystemAux* s = record(node);
    if (s) s->modelFault = 1;
    if (node->errorMark) return;
    setNodeErr(node);
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    debMsg("%s-%d: %s", getNodeTypeNameStr(node), node->id, text);
}

// ---- Canonical form ----

// The coefficients from the first non-zero one on; empty for a polynomial of zeros.
static std::vector<double> significant(const Polynomial& p) {
    int first = 0;
    while (first < p.count && p.coefficients[first] == 0.0)
        first++;
    if (!p.coefficients || first >= p.count) return {};
    return std::vector<double>(p.coefficients + first, p.coefficients + p.count);
}

static bool allFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

static void normalise(std::vector<double>& v) {
    for (size_t k = 1; k < v.size(); k++)
        v[k] /= v[0];
    v[0] = 1.0;
}

static void replaceMatrix(MATRIX*& slot, MATRIX* m) {
    gfree(slot);
    slot = m;
}

static MATRIX* zeroMatrix(MATRIX* m, int rows, int cols) {
    m = matReDecl(m, rows, cols);
    std::fill(m->el, m->el + long(rows) * cols, 0.0);
    return m;
}

// The checks a polynomial pair must pass before it becomes a model; false
// after the fault is reported.
static bool checkPolynomials(Node* node, const LinearSystemAux* s, const std::vector<double>& num,
                             const std::vector<double>& den) {
    if (!std::isfinite(s->gain) || !allFinite(num) || !allFinite(den)) {
        modelFault(node, "Non-finite coefficient in transfer function");
        return false;
    }
    if (den.empty()) {
        modelFault(node, "Zero denominator in transfer function");
        return false;
    }
    if (int(den.size()) - 1 > MAX_STATES) {
        modelFault(node, "Order %d beyond %d in transfer function", int(den.size()) - 1, MAX_STATES);
        return false;
    }
    if (num.size() > den.size()) {
        modelFault(node, "Numerator may not contain more terms than denominator");
        return false;
    }
    return true;
}

void setupTransferFunction(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s) return;
    s->modelFault = 0;
    // A block never given a denominator is a plain gain, as a denominator
    // of one coefficient makes it.
    if (s->denominator.count < 1 || !s->denominator.coefficients) {
        replaceMatrix(s->matA, nullptr);
        return;
    }
    std::vector<double> num = significant(s->numerator), den = significant(s->denominator);
    if (!checkPolynomials(node, s, num, den)) return;
    const int n = int(den.size()) - 1;
    const int m = std::min(int(num.size()) - 1, n);
    double c = 0.0;
    if (s->gain == 0.0 || num.empty()) {
        setNodeErrMsg(node, "Zero gain in transfer function");
    } else {
        c = num[0] / den[0];
        normalise(num);
        normalise(den);
    }
    if (n < 1) {
        gfree(s->matA);
        s->matA = nullptr;
        return;
    }
    s->matA = zeroMatrix(s->matA, n, n);
    for (int i = 0; i + 1 < n; i++)
        el(s->matA, i, i + 1) = 1.0;
    for (int j = 0; j < n; j++)
        el(s->matA, n - 1, j) = -den[size_t(n - j)];
    s->matB = zeroMatrix(s->matB, n, 1);
    el(s->matB, n - 1, 0) = c * s->gain;
    s->matC = zeroMatrix(s->matC, 1, n);
    for (int i = 0; i < n && i <= m; i++)
        el(s->matC, 0, i) = num[size_t(m - i)];
    double feedthrough = 0.0;
    if (m == n) {
        for (int i = 0; i < n; i++)
            el(s->matC, 0, i) -= den[size_t(n - i)];
        feedthrough = 1.0;
    }
    s->matD = zeroMatrix(s->matD, 1, 1);
    el(s->matD, 0, 0) = feedthrough * c * s->gain;
}

// ---- Reading A, B, C, D ----

static std::string lowerCase(const char* text) {
    std::string s = text ? text : "";
    for (char& ch : s)
        ch = char(std::tolower((unsigned char)ch));
    return s;
}

// Four matrices from a level-4 file; false when it cannot be opened.
static bool readMatFile(const std::string& path, MATRIX* m[4]) {
    if (!openMatFile(resolvePath(path.c_str()).c_str())) return false;
    for (int k = 0; k < 4; k++) {
        MATRIX* read = nullptr;
        if (!readMatMatrix(&read)) {
            gfree(read);
            break;
        }
        m[k] = read;
    }
    closeMatFile();
    return true;
}

// Four literals from a text file, after an optional "function" line.
static bool readTextFile(const std::string& path, MATRIX* m[4]) {
    bool quiet = isQuietOpen();
    setQuietOpen(true);
    diagramStream* fd = ffileOpen(path.c_str(), TEXT_MODE, nullptr);
    setQuietOpen(quiet);
    if (!fd) {
        winMsg("Can't open %s.", path.c_str());
        return false;
    }
    int token = readMatToken(fd);
    if (token == MAT_TOKEN_FUNCTION)
        fskipLine(fd);
    else if (token > 0 && token != MAT_TOKEN_NUMBER && token != MAT_TOKEN_WORD && token != MAT_TOKEN_INV)
        fungetC(token, fd);
    for (int k = 0; k < 4; k++) {
        bool found = false;
        MATRIX* read = readMatText(fd, nullptr, &found);
        if (!found) {
            gfree(read);
            break;
        }
        m[k] = read;
    }
    ffileClose(fd);
    return true;
}

// Shape and contents a model from a file must have before it is padded;
// false after the fault is reported.
static bool checkFileMatrices(Node* node, MATRIX* m[4]) {
    static const char names[] = "ABCD";
    static const int maxRows[] = {MAX_STATES, MAX_STATES, MAX_PORTS, MAX_PORTS};
    static const int maxColumns[] = {MAX_STATES, MAX_PORTS, MAX_STATES, MAX_PORTS};
    for (int k = 0; k < 4; k++) {
        if (!m[k]) {
            if (record(node)) record(node)->modelFault = 1;
            setNodeErrMsg(node, "Missing an ABCD matrix");
            return false;
        }
        if (m[k]->dim2 == 0 && m[k]->dim1) m[k] = matReDecl(m[k], m[k]->dim1, 1);
        const long count = matElementCount(m[k]);
        for (long i = 0; i < count; i++)
            if (!std::isfinite(m[k]->el[i])) {
                modelFault(node, "Non-finite value in %c matrix", names[k]);
                return false;
            }
        if (m[k]->dim1 > maxRows[k] || m[k]->dim2 > maxColumns[k]) {
            modelFault(node, "%c matrix too large", names[k]);
            return false;
        }
    }
    if (matElementCount(m[3]) == 0) {
        modelFault(node, "%c matrix empty", 'D');
        return false;
    }
    return true;
}

static void padMessage(char which, int rows, int cols) {
    winMsg("%c matrix, padded to %dx%d", which, rows, cols);
}

// The padding of the Part's order: every new element is 0.0.
static void padModel(MATRIX*& a, MATRIX*& b, MATRIX*& c, MATRIX*& d) {
    MatOriginScope oneBased(0);
    const int m = std::max(a->dim1, columns(a));
    if (a->dim1 != columns(a)) {
        matRefGrow(&a, m, m);
        debMsg("Non square A matrix, padded to %dx%d", m, m);
    }
    if (b->dim1 < m) {
        matRefGrow(&b, m, columns(b));
        padMessage('B', m, columns(b));
    }
    if (columns(c) < m) {
        matRefGrow(&c, c->dim1, m);
        padMessage('C', c->dim1, m);
    }
    if (d->dim1 < c->dim1) {
        matRefGrow(&d, c->dim1, columns(d));
        padMessage('D', d->dim1, columns(d));
    } else if (c->dim1 < d->dim1) {
        matRefGrow(&c, d->dim1, m);
        padMessage('C', c->dim1, m);
    }
    if (columns(d) < columns(b)) {
        matRefGrow(&d, d->dim1, columns(b));
        padMessage('D', d->dim1, columns(d));
    } else if (columns(b) < columns(d)) {
        matRefGrow(&b, m, columns(d));
        padMessage('B', m, columns(b));
    }
}

static void setPolynomial(Polynomial* p, std::initializer_list<double> values) {
    resizeDVector(p, int(values.size()));
    std::copy(values.begin(), values.end(), p->coefficients);
}

// The connectors follow D; the value slots grow with them, outside a run
// only (invariant 5). False when a run had to be refused for it.
static bool fitConnectors(Node* node, int inputs, int outputs) {
    if (int(node->inputs.curSize) != inputs || int(node->outputs.curSize) != outputs)
        setConnectorCounts(node, inputs, outputs);
    if (!node->sharedValue || sharedValueSlot(node, outputs)) return true;
    if (isSimRunning()) {
        modelFault(node, "Outputs changed with the ABCD file: run again");
        return false;
    }
    releaseSharedValue(node);
    allocSharedValue(node);
    return true;
}

// A model without states is its feedthrough alone.
static void makePureGain(LinearSystemAux* s) {
    replaceMatrix(s->matA, nullptr);
    setPolynomial(&s->numerator, {1.0});
    setPolynomial(&s->denominator, {1.0});
    if (s->matD->dim1 == 1 && columns(s->matD) == 1) s->gain = s->matD->el[0];
}

// A single-input single-output model as the add-on's transfer function.
static void convertToTransferFunction(Node* node, LinearSystemAux* s) {
    double* num = nullptr;
    double* den = nullptr;
    double gain = s->gain;
    const int n = s->matA->dim1;
    int degree = callStateToXferFunc(s->matA, s->matB, s->matC, s->matD, &num, &den, &gain, 0);
    if (degree < 0 || degree > n || !num || !den) {
        gfree(num);
        gfree(den);
        modelFault(node, "No transfer function for the single-input single-output model");
        return;
    }
    // States that never reach the output leave the feedthrough alone; the
    // add-on's numerator 1 over the poles would not.
    if (std::all_of(s->matC->el, s->matC->el + n, [](double c) { return c == 0.0; })) {
        gfree(num);
        gfree(den);
        replaceMatrix(s->matB, nullptr);
        replaceMatrix(s->matC, nullptr);
        makePureGain(s);
        return;
    }
    gfree(s->numerator.coefficients);
    gfree(s->denominator.coefficients);
    s->numerator = {degree + 1, num};
    s->denominator = {n + 1, den};
    s->gain = gain;
    reversePolynomial(&s->numerator);
    reversePolynomial(&s->denominator);
    setupTransferFunction(node);
}

void loadStateSpaceMat(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s) return;
    MATRIX* m[4] = {};
    const std::string path = lowerCase(node->name);
    // The form is the file's own extension's: a directory named with ".mat"
    // holds text files too.
    bool opened = fileKindOfName(path.c_str()) == 4 ? readMatFile(path, m) : readTextFile(path, m);
    if (!opened) return;
    // The run start reads the file again only when it changed since.
    s->fileTime = int32_t(getFileTime(node->name));
    if (engineHost().debugging()) {
        static const char* const names[] = {"a", "b", "c", "d"};
        for (int k = 0; k < 4; k++)
            if (m[k]) matPrint(names[k], m[k], true);
    }
    s->modelFault = 0;
    if (!checkFileMatrices(node, m)) {
        for (MATRIX* k : m)
            gfree(k);
        return;
    }
    if (m[0]->dim1 == 0 || columns(m[0]) == 0) {
        replaceMatrix(s->matB, nullptr);
        replaceMatrix(s->matC, nullptr);
        gfree(m[0]);
        gfree(m[1]);
        gfree(m[2]);
        replaceMatrix(s->matD, m[3]);
        if (fitConnectors(node, columns(s->matD), s->matD->dim1)) makePureGain(s);
        return;
    }
    padModel(m[0], m[1], m[2], m[3]);
    // Padding only grows: a B with more rows or a C with more columns than
    // A has states would be read past the state vector.
    const char misfit = m[1]->dim1 != m[0]->dim1 ? 'B' : columns(m[2]) != m[0]->dim1 ? 'C' : 0;
    if (misfit) {
        modelFault(node, "%c matrix does not fit the A matrix", misfit);
        for (MATRIX* k : m)
            gfree(k);
        return;
    }
    replaceMatrix(s->matA, m[0]);
    replaceMatrix(s->matB, m[1]);
    replaceMatrix(s->matC, m[2]);
    replaceMatrix(s->matD, m[3]);
    if (!fitConnectors(node, columns(s->matD), s->matD->dim1)) return;
    if (node->inputs.curSize < 2 && node->outputs.curSize < 2) convertToTransferFunction(node, s);
}

void reloadStateSpaceIfChanged(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s || !(s->flags & TF_FROM_FILE)) return;
    long t = getFileTime(node->name);
    if (t <= s->fileTime) return;
    s->fileTime = int32_t(t);
    loadStateSpaceMat(node);
}

// ---- Run start ----

// Work storage of the exponential, kept and grown.
static MATRIX *expM, *expE, *expTerm, *expNext;

// E = e^M by scaling to norm 0.51, the Taylor series through M^18/18!, and
// squaring back.
static void blockExponential(MATRIX* m) {
    const int size = m->dim1;
    int halvings = matHalveToNorm(m, 0.51);
    expE = zeroMatrix(expE, size, size);
    expTerm = matReDecl(expTerm, size, size);
    expNext = matReDecl(expNext, size, size);
    matCopy(expTerm, m);
    for (int i = 0; i < size; i++)
        el(expE, i, i) = 1.0;
    matAdd(expE, expE, m);
    double factorial = 1.0;
    for (int j = 2;; j++) {
        if (j >= 12 && 1.0 / factorial <= 1e-15) break;
        factorial *= j;
        matMul(expNext, expTerm, m);
        std::swap(expTerm, expNext);
        for (long k = 0; k < long(size) * size; k++)
            expE->el[k] += expTerm->el[k] / factorial;
    }
    for (int k = 0; k < halvings; k++) {
        matMul(expNext, expE, expE);
        std::swap(expE, expNext);
    }
}

// matPhi = e^(AT), matPsi = (the integral of e^(As) over [0, T]) B, from
// one exponential of [[A/2, 0], [I, -A/2]] T.
static void discretise(LinearSystemAux* s, double T) {
    const int n = s->matA->dim1;
    expM = zeroMatrix(expM, 2 * n, 2 * n);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            el(expM, i, j) = el(s->matA, i, j) / 2 * T;
            el(expM, n + i, n + j) = -el(s->matA, i, j) / 2 * T;
        }
        el(expM, n + i, i) = T;
    }
    blockExponential(expM);
    MATRIX* e11 = matDecl(n, n);
    MATRIX* e21 = matDecl(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            el(e11, i, j) = el(expE, i, j);
            el(e21, i, j) = el(expE, n + i, j);
        }
    s->matPhi = matReDecl(s->matPhi, n, n);
    matMul(s->matPhi, e11, e11);
    MATRIX* integral = matDecl(n, n);
    matMul(integral, e11, e21);
    s->matPsi = matReDecl(s->matPsi, n, columns(s->matB));
    matMul(s->matPsi, integral, s->matB);
    gfree(integral);
    gfree(e11);
    gfree(e21);
}

static void clearOutputs(Node* node) {
    for (unsigned k = 1; k <= node->outputs.curSize; k++)
        if (Signal* slot = sharedValueSlot(node, int(k))) storeSignal(slot, 0.0);
}

static bool nextSampleAhead(const LinearSystemAux* s) {
    return 0.999 * s->samplePeriod + s->lastSampleTime > now();
}

int initStateSpaceRun(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s) return 0;
    s->lastSampleTime = simSettings.rangeStart - 1e10;
    s->flags2 &= ~TF_OUTPUT_CURRENT;
    clearOutputs(node);
    if (!s->matA || !s->matB || !s->matC || !s->matD) {
        replaceMatrix(s->matA, nullptr);
        // Without A the block is a gain on its inputs as they are (its
        // polynomials are of one coefficient each): it answers at the
        // first evaluation.
        s->flags2 |= TF_OUTPUT_CURRENT;
        return 0;
    }
    const int n = s->matA->dim1;
    s->state = zeroMatrix(s->state, n, 1);
    s->nextState = zeroMatrix(s->nextState, n, 1);
    s->input = zeroMatrix(s->input, columns(s->matB), 1);
    const StateVector& start = simSettings.resumingCheckpoint ? s->checkpointState : s->initialState;
    bool fromVector = (s->flags & TF_FROM_FILE) ||
                      (start.count > 0 && s->numerator.coefficients && s->denominator.coefficients);
    if (fromVector && start.values)
        std::copy(start.values, start.values + std::min(n, start.count), s->state->el);
    if (!(s->flags2 & TF_TAPPED_DELAY)) {
        if (!isDiscrete(s)) s->samplePeriod = simSettings.stepSize;
        if (!isDiscrete(s)) discretise(s, s->samplePeriod);
    }
    // The first output is that of the initial state: advancing the state
    // here would show x(T) at the range start and shift the run by a step.
    if (!(s->flags2 & TF_OUTPUT_CURRENT) && !(isDiscrete(s) && nextSampleAhead(s)))
        computeLinearSystemOutput(node);
    return 1;
}

void startLinearSystemRun(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s) return;
    reloadStateSpaceIfChanged(node);
    if (s->modelFault) {
        refuseRunStart();
        return;
    }
    // Written so that a period read as NaN is refused too.
    if (isDiscrete(s) && !(s->samplePeriod >= simSettings.stepSize))
        setNodeErrMsg(node, "Time step too big for discrete transfer function");
    initStateSpaceRun(node);
}

// ---- Evaluation ----

// Input k + 1 into u[k], by the rule every block reads its inputs with.
static void readInputs(Node* node, LinearSystemAux* s) {
    if (!s->input) return;
    const int p = std::min({s->input->dim1, int(node->inputs.curSize), int(node->inputSignals.curSize)});
    Signal* const* bound = reinterpret_cast<Signal* const*>(node->inputSignals.items);
    for (int k = 0; k < p; k++)
        s->input->el[k] = signalValue(bound[k]);
    for (int k = p; k < s->input->dim1; k++)
        s->input->el[k] = 0.0;
}

// Whether the outputs answer the input of the same sample: a gain, a transfer
// function whose numerator is as long as its denominator, and a state-space
// model with a D that is not zero (its polynomials mean nothing unless its
// single-input single-output model became a transfer function), which
// would otherwise show D times the input of the sample before.
static bool hasFeedthrough(Node* node, const LinearSystemAux* s) {
    // Without A the block is a gain, however its polynomials are stored
    // (a new block has no denominator at all).
    if (!s->matA || s->numerator.count == s->denominator.count) return true;
    if (node->nodeType != BK_STATE_SPACE || !s->matD) return false;
    const double* d = s->matD->el;
    return std::any_of(d, d + matElementCount(s->matD), [](double x) { return x != 0.0; });
}

int linearSystemBlockFunc(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s) return 0;
    if (isAnalyzeMode()) {
        readInputs(node, s);
        s->flags2 &= ~TF_OUTPUT_CURRENT;
        updateLinearSystemState(node);
        computeLinearSystemOutput(node);
        return 0;
    }
    if (runState.integrating || nextSampleAhead(s) || !(s->flags2 & TF_OUTPUT_CURRENT)) return 0;
    readInputs(node, s);
    s->flags2 &= ~TF_OUTPUT_CURRENT;
    if (hasFeedthrough(node, s)) {
        computeLinearSystemOutput(node);
        updateLinearSystemState(node);
        s->flags2 |= TF_OUTPUT_CURRENT;
    }
    s->lastSampleTime = now();
    return 0;
}

void finishLinearSystemStep(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s || (s->flags2 & TF_OUTPUT_CURRENT) || (isDiscrete(s) && nextSampleAhead(s))) return;
    updateLinearSystemState(node);
    computeLinearSystemOutput(node);
    s->flags2 |= TF_OUTPUT_CURRENT;
}

// ---- State update ----

static float toFloat(double x) {
    return float(x);
}

// w := a x + b u over the stored shapes, in double.
static void affine(double* w, const MATRIX* a, const double* x, const MATRIX* b, const double* u) {
    const int rows = a->dim1, n = columns(a), p = columns(b);
    std::fill(w, w + rows, 0.0);
    for (int j = 0; j < n; j++) {
        const double xj = x[j];
        const double* column = a->el + long(rows) * j;
        for (int i = 0; i < rows; i++)
            w[i] += column[i] * xj;
    }
    for (int j = 0; j < p; j++) {
        const double uj = u[j];
        const double* column = b->el + long(b->dim1) * j;
        for (int i = 0; i < rows; i++)
            w[i] += column[i] * uj;
    }
}

static std::vector<double> work; // the n-element work vector of the update

static void tappedDelayUpdate(LinearSystemAux* s, bool analyze, bool asFloat) {
    const int n = s->matA->dim1;
    double* x = s->state->el;
    double* u = s->input->el;
    double y = el(s->matB, n - 1, 0) * u[0];
    if (asFloat) y = toFloat(y);
    u[0] = y;
    for (int i = 0; i < n; i++) {
        y += el(s->matA, n - 1, i) * x[i];
        if (asFloat) y = toFloat(y);
    }
    double* target = analyze ? s->nextState->el : x;
    if (analyze || isDiscrete(s)) {
        for (int i = 0; i + 1 < n; i++)
            target[i] = x[i + 1];
        target[n - 1] = y;
        return;
    }
    const double h = simSettings.stepSize;
    for (int i = 0; i + 1 < n; i++)
        x[i] += asFloat ? toFloat(h * x[i + 1]) : h * x[i + 1];
    x[n - 1] += asFloat ? toFloat(h * y) : h * y;
}

// The discrete block's analog equivalent in analyze mode: the last state's derivative.
static void analogDerivative(LinearSystemAux* s) {
    const int n = s->matA->dim1;
    inverseBilinearPoly(&s->analogNumerator, &s->analogDenominator, &s->numerator, &s->denominator,
                        s->samplePeriod);
    const double* aden = s->analogDenominator.coefficients;
    const double* x = s->state->el;
    double v = s->gain * s->input->el[0];
    for (int i = 0; i < n && n - i < s->analogDenominator.count; i++)
        v -= aden[n - i] * x[i];
    v /= aden[0];
    for (int i = 0; i + 1 < n; i++)
        s->nextState->el[i] = x[i + 1];
    s->nextState->el[n - 1] = v;
}

// x := Phi x + Psi u for one input and N states, N known to the compiler:
// the step every continuous single-input block takes.
template <int N>
static void advanceSingleInput(double* __restrict x, const double* __restrict phi,
                               const double* __restrict psi, double u) {
    double w[N];
    for (int i = 0; i < N; i++)
        w[i] = psi[i] * u;
    for (int j = 0; j < N; j++)
        for (int i = 0; i < N; i++)
            w[i] += phi[i + N * j] * x[j];
    for (int i = 0; i < N; i++)
        x[i] = w[i];
}

using AdvanceKernel = void (*)(double*, const double*, const double*, double);

template <int... N> static constexpr std::array<AdvanceKernel, sizeof...(N) + 1> kernelTable() {
    return {nullptr, advanceSingleInput<N>...};
}

static constexpr auto advanceKernels = kernelTable<1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16>();

static void advanceContinuous(LinearSystemAux* s) {
    const int n = s->matA->dim1;
    if (n < int(advanceKernels.size()) && s->input->dim1 == 1 && columns(s->matPsi) == 1)
        return advanceKernels[size_t(n)](s->state->el, s->matPhi->el, s->matPsi->el, s->input->el[0]);
    work.resize(size_t(n));
    affine(work.data(), s->matPhi, s->state->el, s->matPsi, s->input->el);
    std::copy(work.begin(), work.end(), s->state->el);
}

void updateLinearSystemState(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s) return;
    s->flags2 &= ~TF_OUTPUT_CURRENT;
    if (!s->matA || !s->state || !s->input) return;
    const bool analyze = isAnalyzeMode();
    const bool tapped = s->flags2 & TF_TAPPED_DELAY;
    work.resize(size_t(s->matA->dim1));
    if (!isDiscrete(s) && !tapped && !analyze) {
        if (s->matPhi && s->matPsi) advanceContinuous(s);
    } else if (isDiscrete(s) && analyze) {
        analogDerivative(s);
    } else if (tapped) {
        tappedDelayUpdate(s, analyze, node->signalType == T_FLOAT);
    } else {
        affine(work.data(), s->matA, s->state->el, s->matB, s->input->el);
        std::copy(work.begin(), work.end(), isDiscrete(s) ? s->state->el : s->nextState->el);
    }
}

// ---- Output ----

static std::vector<double> outputWork; // y, q elements

static void writeOutputs(Node* node, const double* y, int q) {
    const SharedValue* shared = node->sharedValue ? node->value.v.shared : nullptr;
    if (!shared) return;
    for (int k = 0; k < q && k < int(node->outputs.curSize) && k < shared->slotCount; k++) {
        Signal* slot = const_cast<Signal*>(&shared->values[k]);
        if (slot->type == T_DOUBLE)
            slot->v.dbl = y[k];
        else
            storeSignal(slot, y[k]);
    }
}

// The discrete block's output in analyze mode, from its analog equivalent.
static double analogOutput(LinearSystemAux* s) {
    const int n = s->matA->dim1;
    const int count = s->numerator.count;
    const double* anum = s->analogNumerator.coefficients;
    const double* aden = s->analogDenominator.coefficients;
    const double* x = s->state->el;
    if (!anum || !aden) return 0.0;
    double y = 0.0;
    if (count == s->denominator.count) {
        double v = s->gain * s->input->el[0];
        for (int i = 0; i < n && n - i < s->analogDenominator.count; i++)
            v -= aden[n - i] * x[i];
        y = anum[0] / aden[0] * v;
    }
    for (int i = 0; i <= count - 2 && count - 1 - i < s->analogNumerator.count; i++)
        y += anum[count - 1 - i] * x[i];
    return y;
}

// A model without A: its D applied to the inputs as they are now, or the
// block's gain on its only input.
static void pureGainOutput(Node* node, LinearSystemAux* s) {
    MATRIX* d = s->matD;
    if (!d || (d->dim1 < 2 && columns(d) < 2)) {
        double y = getInputDouble(node, 1) * s->gain;
        writeOutputs(node, &y, 1);
        return;
    }
    outputWork.assign(size_t(d->dim1), 0.0);
    for (int j = 0; j < columns(d) && j < int(node->inputs.curSize); j++) {
        double u = getInputDouble(node, j + 1);
        for (int i = 0; i < d->dim1; i++)
            outputWork[size_t(i)] += el(d, i, j) * u;
    }
    writeOutputs(node, outputWork.data(), d->dim1);
}

void computeLinearSystemOutput(Node* node) {
    LinearSystemAux* s = record(node);
    if (!s) return;
    if (!s->matA) return pureGainOutput(node, s);
    if ((s->flags2 & TF_OUTPUT_CURRENT) || !s->state || !s->input || !s->matC || !s->matD) return;
    s->flags2 |= TF_OUTPUT_CURRENT;
    const bool analyze = isAnalyzeMode();
    if (analyze && (s->flags & TF_AUTO_DELAY)) {
        s->savedInput = s->input->el[0];
        s->input->el[0] = s->stateSubstitute;
    }
    if (analyze && isDiscrete(s)) {
        double y = analogOutput(s);
        writeOutputs(node, &y, 1);
        return;
    }
    const int q = s->matC->dim1;
    if (node->signalType == T_FLOAT) {
        MatOriginScope zeroBased(1);
        MATRIX* cx = matDecl(q, 1);
        MATRIX* du = matDecl(q, 1);
        matMulFloat(cx, s->matC, s->state);
        matMulFloat(du, s->matD, s->input);
        matAddFloat(cx, cx, du);
        writeOutputs(node, cx->el, q);
        gfree(cx);
        gfree(du);
        return;
    }
    if (q == 1 && columns(s->matD) == s->input->dim1) {
        const int n = columns(s->matC), p = s->input->dim1;
        double y = 0.0;
        for (int i = 0; i < n; i++)
            y += s->matC->el[i] * s->state->el[i];
        for (int k = 0; k < p; k++)
            y += s->matD->el[k] * s->input->el[k];
        return writeOutputs(node, &y, 1);
    }
    outputWork.resize(size_t(q));
    affine(outputWork.data(), s->matC, s->state->el, s->matD, s->input->el);
    writeOutputs(node, outputWork.data(), q);
}

// ---- The analysis target ----

void selectAnalyzeBlock(Node* node) {
    if (node && node->nodeType != BK_TRANSFER_FUNCTION) return;
    if (LinearSystemAux* old = record(analyzeTargetNode)) old->flags &= ~TF_ANALYZE_TARGET;
    callAnalyzeEvent(EVT_ANALYZE_SELECT, node, 0);
    analyzeTargetNode = node;
    if (LinearSystemAux* s = record(node)) s->flags |= TF_ANALYZE_TARGET;
}

struct CompensatorSpec {
    int zeroCount;  // zeros[1..zeroCount]
    Complex* zeros; // one-based
    int poleCount;  // poles[1..poleCount]
    Complex* poles; // one-based
    double gain;    // the compensator's gain
};

static bool usableRoots(int count, const Complex* roots) {
    if (count < 0 || count > MAX_STATES || (count > 0 && !roots)) return false;
    for (int k = 1; k <= count; k++)
        if (!std::isfinite(roots[k].re) || !std::isfinite(roots[k].im)) return false;
    return true;
}

static void rootsToPolynomial(Polynomial* p, const Complex* roots, int count) {
    resizeDVector(p, count + 1);
    polyFromRoots(p->coefficients, nullptr, roots, count);
}

Node* makeTransferFunctionNode(void* compensator) {
    const auto* spec = static_cast<const CompensatorSpec*>(compensator);
    if (!spec || !usableRoots(spec->zeroCount, spec->zeros) || !usableRoots(spec->poleCount, spec->poles) ||
        spec->zeroCount > spec->poleCount || !std::isfinite(spec->gain))
        return nullptr;
    Node* made = nullptr;
    Node* target = record(analyzeTargetNode) ? analyzeTargetNode : nullptr;
    if (!target) {
        made = makeNode(getNodeGenInfoFromName("transferFunction"), 0, 0, 1, 1);
        if (!made) return nullptr;
        selectAnalyzeBlock(made);
        target = made;
    }
    LinearSystemAux* s = record(target);
    s->flags |= TF_ANALYZE_TARGET;
    rootsToPolynomial(&s->numerator, spec->zeros, spec->zeroCount);
    rootsToPolynomial(&s->denominator, spec->poles, spec->poleCount);
    // The gain enters before the state form is built, so A, B, C, D are
    // those of the block's new transfer function at once.
    s->gain *= spec->gain;
    setupTransferFunction(target);
    return made;
}

// ---- The model's table ----

[[maybe_unused]] static const bool hooksInstalled = [] {
    setLinearSystemHooks({setupTransferFunction, loadStateSpaceMat, linearSystemBlockFunc});
    return true;
}();

// ---- Faces ----

static int textWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

// The gain, then the fraction of the two coefficient lists over a line
// one line height from the top; a designed filter shows its text instead.
static void paintTransferFunction(Node* node, const BlockFace& f) {
    drawFaceRectangle(f);
    auto* rec = static_cast<LinearSystemAux*>(node->aux);
    if (rec && (rec->flags & TF_FILTER_DESIGNED) && (rec->flags & TF_SHOW_FILTER_TEXT)) {
        const char* text = getNodeLabel(node);
        TextOut(f.dc, f.charWidth, 0, text, int(std::strlen(text)));
        return;
    }
    const std::string gain = xferFuncText(node, 2), numerator = xferFuncText(node, 0),
                      denominator = xferFuncText(node, 1);
    TextOut(f.dc, f.charWidth, f.lineHeight / 2, gain.c_str(), int(gain.size()));
    const int left = f.charWidth + textWidth(f.dc, gain) + f.charWidth / 2;
    const int width = std::max(textWidth(f.dc, numerator), textWidth(f.dc, denominator));
    TextOut(f.dc, left, 0, numerator.c_str(), int(numerator.size()));
    TextOut(f.dc, left, f.lineHeight, denominator.c_str(), int(denominator.size()));
    MoveToEx(f.dc, left, f.lineHeight, nullptr);
    LineTo(f.dc, left + width, f.lineHeight);
}

static void paintStateSpace(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    TextOut(f.dc, f.charWidth, f.height / 4 - f.lineHeight / 2, "A B", 3);
    TextOut(f.dc, f.charWidth, 3 * f.height / 4 - f.lineHeight / 2, "C D", 3);
    MoveToEx(f.dc, 0, f.height / 2, nullptr);
    LineTo(f.dc, f.width, f.height / 2);
    MoveToEx(f.dc, f.width / 2, 0, nullptr);
    LineTo(f.dc, f.width / 2, f.height);
}

void registerLinearSystemBlocks() {
    BlockKindHooks hooks{};
    hooks.runStart = startLinearSystemRun;
    for (int kind : {BK_TRANSFER_FUNCTION, BK_STATE_SPACE})
        registerBlockKind(kind, hooks);
    // A further run samples the transfer function at its first step again.
    BlockKindHooks transfer{};
    transfer.continueRun = [](Node* node) {
        if (auto* rec = static_cast<LinearSystemAux*>(node->aux)) rec->lastSampleTime = -1e307;
    };
    registerBlockKind(BK_TRANSFER_FUNCTION, transfer);
    static const BlockFaceRow faces[] = {
        {BK_TRANSFER_FUNCTION, paintTransferFunction},
        {BK_STATE_SPACE, paintStateSpace},
    };
    registerBlockFaces(faces);
}
