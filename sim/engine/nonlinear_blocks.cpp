// Nonlinear and transcendental blocks. Only crossDetect keeps memory: its
// record holds the last two inputs and the time of the last update. It
// samples once a step, at the run loop's evaluation, as the unit delays do:
// the stages of an integration method neither update it nor change its
// output, so a crossing inside a step shows at the next step under every
// method. A repeated evaluation at the same step (an implicit solver's
// iterations) compares against the same earlier input instead of itself. The
// transcendental blocks check the arguments their messages name and pass
// every other library fault through the maths-error hook.
#include "sim/engine/arith_blocks.h"

#include "sim/engine/block_library.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/run_state.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_kinds.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

int crossDetectBlockFunc(Node* node) {
    if (runState.integrating) return 0;
    auto* rec = static_cast<CrossingAux*>(node->aux);
    double x = inputValue(node, 1);
    double t = simSettings.currentTime;
    bool repeated = !simSettings.firstPass && t - rec->lastTime < 0.01 * simSettings.stepSize;
    if (!repeated) {
        rec->previousInput = rec->lastInput;
        rec->lastInput = x;
        rec->lastTime = t;
        if (simSettings.firstPass) return 0;
    }
    double p = rec->previousInput;
    double cp = node->param[0];
    setBlockOutput(node, p < cp && cp <= x ? 1 : p > cp && cp >= x ? -1 : 0);
    return 0;
}

int deadbandBlockFunc(Node* node) {
    double x = inputValue(node, 1);
    double d = std::fabs(x) - node->param[0] / 2;
    setBlockOutput(node, d < 0 ? 0.0 : std::copysign(d, x));
    return 0;
}

// With the lower bound above the upper one the lower bound wins.
int limitBlockFunc(Node* node) {
    double x = inputValue(node, 1);
    double lower = node->param[0];
    double upper = node->param[1];
    double v = x > upper ? upper : x;
    setBlockOutput(node, lower >= v ? lower : v);
    return 0;
}

// max ignores unconnected inputs; min counts them as 0.
int maxBlockFunc(Node* node) {
    double best = -DBL_MAX;
    for (int i = 1; i <= blockInputCount(node); i++)
        if (blockInput(node, i)) best = std::fmax(best, inputValue(node, i));
    setBlockOutput(node, best);
    return 0;
}

int minBlockFunc(Node* node) {
    double best = DBL_MAX;
    for (int i = 1; i <= blockInputCount(node); i++)
        best = std::fmin(best, inputValue(node, i));
    setBlockOutput(node, best);
    return 0;
}

// The factor k keeps exact multiples (0.3 with resolution 0.1) from
// falling one step short through rounding.
int quantizeBlockFunc(Node* node) {
    double x = inputValue(node, 1);
    double q = node->param[0];
    if (q == 0) {
        setBlockOutput(node, x);
        return 0;
    }
    double k = x * q >= 0 ? 1.00000000000001 : 0.99999999999998;
    setBlockOutput(node, q * std::floor(x * k / q));
    return 0;
}

int relayBlockFunc(Node* node) {
    double x = inputValue(node, 1);
    double half = node->param[0] / 2;
    setBlockOutput(node, x > half ? 1.0 : x < -half ? -1.0 : 0.0);
    return 0;
}

// ---- Transcendental ----

// One library call on input 1 through the maths-error hook.
static int hooked(Node* node, const char* name, double (*f)(double)) {
    double x = inputValue(node, 1);
    clearMathError();
    double r = f(x);
    setBlockOutput(node, mathResult(node, name, x, r));
    return 0;
}

// The same after an argument check whose failure has a message of its own.
static int checked(Node* node, const char* name, double (*f)(double), bool ok, const char* message) {
    if (!ok) {
        reportBlockFault(node, message);
        return 0;
    }
    return hooked(node, name, f);
}

int cosBlockFunc(Node* node) {
    bool ok = std::fabs(inputValue(node, 1)) <= 2.14713e9;
    return checked(node, "cos", std::cos, ok, "Domain error in cos");
}

int asinBlockFunc(Node* node) {
    double x = inputValue(node, 1);
    return checked(node, "asin", std::asin, x >= -1 && x <= 1, "Domain error in arc sin");
}

int acosBlockFunc(Node* node) {
    double x = inputValue(node, 1);
    return checked(node, "acos", std::acos, x >= -1 && x <= 1, "Domain error in arc cos");
}

// A zero argument gives minus infinity without a message.
static int logarithm(Node* node, const char* name, double (*f)(double), const char* message) {
    double x = inputValue(node, 1);
    if (x == 0) {
        setBlockOutput(node, -HUGE_VAL);
        return 0;
    }
    return checked(node, name, f, x >= 0, message);
}

int lnBlockFunc(Node* node) {
    return logarithm(node, "log", std::log, "Domain error in natural log");
}

int log10BlockFunc(Node* node) {
    return logarithm(node, "log10", std::log10, "Domain error in log10");
}

int expBlockFunc(Node* node) {
    return hooked(node, "exp", std::exp);
}

int sinhBlockFunc(Node* node) {
    return hooked(node, "sinh", std::sinh);
}

int coshBlockFunc(Node* node) {
    return hooked(node, "cosh", std::cosh);
}

int tanBlockFunc(Node* node) {
    return hooked(node, "tan", std::tan);
}

int tanhBlockFunc(Node* node) {
    return hooked(node, "tanh", std::tanh);
}

int atan2BlockFunc(Node* node) {
    double y = inputValue(node, 1);
    double x = inputValue(node, 2);
    if (y == 0 && x == 0) {
        setBlockOutput(node, 0.0);
        return 0;
    }
    clearMathError();
    double r = std::atan2(y, x);
    setBlockOutput(node, mathResult(node, "atan2", y, r));
    return 0;
}

// |J_n(x)| <= (|x|/2)^n / n!, so past the smallest double the value is 0.
// The library reaches it only through a recurrence of n steps, which takes
// seconds for an order near 2^31.
static bool besselUnderflows(int n, double x) {
    return n > 0 && n * std::log(std::fabs(x) / 2) - std::lgamma(n + 1.0) < -746;
}

// A negative order n is computed as J_-n(-x), which equals J_n(x); the
// lowest order is held one above the int range's end, so -n exists.
int besselBlockFunc(Node* node) {
    double x = inputValue(node, 1);
    int n = std::max(saturatingToInt32(node->param[0]), -INT32_MAX);
    if (n < 0) {
        n = -n;
        x = -x;
    }
    if (besselUnderflows(n, x)) {
        setBlockOutput(node, 0.0);
        return 0;
    }
    clearMathError();
    double r = jn(n, x);
    setBlockOutput(node, mathResult(node, "jn", x, r));
    return 0;
}

static void startCrossDetectRun(Node* node) {
    if (auto* rec = static_cast<CrossingAux*>(node->aux)) {
        rec->lastInput = 0;
        rec->lastTime = simSettings.rangeStart;
    }
    resetBlockForRun(node);
}

// ---- Faces: the block's characteristic, input to the right ----

static void paintDeadband(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const POINT line[] = {{f.inset, faceBottom(f)},
                          {f.width / 3, f.height / 2},
                          {2 * f.width / 3, f.height / 2},
                          {faceRight(f), f.inset}};
    drawGlyph(f, line, 4);
}

static void paintLimit(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const POINT line[] = {{f.inset, faceBottom(f)},
                          {f.width / 3, faceBottom(f)},
                          {2 * f.width / 3, f.inset},
                          {faceRight(f), f.inset}};
    drawGlyph(f, line, 4);
}

// Four equal treads and three equal risers from the bottom left to the top right.
static void paintQuantize(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const int i = f.inset, b = faceBottom(f);
    const int tread = (f.width - 2 * i) / 4, riser = (f.height - 2 * i - 1) / 3;
    const POINT line[] = {{i, b},
                          {i + tread, b},
                          {i + tread, b - riser},
                          {i + 2 * tread, b - riser},
                          {i + 2 * tread, b - 2 * riser},
                          {i + 3 * tread, b - 2 * riser},
                          {i + 3 * tread, i},
                          {faceRight(f), i}};
    drawGlyph(f, line, 8);
}

static void paintRelay(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const POINT line[] = {{f.inset, faceBottom(f)},
                          {f.width / 2, faceBottom(f)},
                          {f.width / 2, f.inset},
                          {faceRight(f), f.inset}};
    drawGlyph(f, line, 4);
}

void registerNonlinearBlocks() {
    static const BlockFuncRow rows[] = {
        {"crossDetect", crossDetectBlockFunc},
        {"deadband", deadbandBlockFunc},
        {"limit", limitBlockFunc},
        {"max", maxBlockFunc},
        {"min", minBlockFunc},
        {"quantize", quantizeBlockFunc},
        {"relay", relayBlockFunc},
        {"acos", acosBlockFunc},
        {"asin", asinBlockFunc},
        {"atan2", atan2BlockFunc},
        {"bessel", besselBlockFunc},
        {"cos", cosBlockFunc},
        {"cosh", coshBlockFunc},
        {"exp", expBlockFunc},
        {"ln", lnBlockFunc},
        {"log10", log10BlockFunc},
        {"sinh", sinhBlockFunc},
        {"tan", tanBlockFunc},
        {"tanh", tanhBlockFunc},
    };
    registerBlockFuncs(rows);
    BlockKindHooks hooks{};
    hooks.runStart = startCrossDetectRun;
    registerBlockKind(BK_CROSS_DETECT, hooks);
    static const BlockFaceRow faces[] = {
        {BK_DEADBAND, paintDeadband},
        {BK_LIMIT, paintLimit},
        {BK_QUANTIZE, paintQuantize},
        {BK_RELAY, paintRelay},
    };
    registerBlockFaces(faces);
}
