// The optimizer. Every cost evaluation sets the unknowns' outputs, makes one
// whole run from the range start and sums the cost blocks' inputs; the
// methods search over the vector p of the unknowns, 1-based with element 0
// unused, as the outside library also receives it. Invariants:
//   1. The model is never run with a value outside an unknown's bounds:
//      setParameterUnknowns clamps each value it writes (an unknown whose
//      lower bound is not below its upper bound is never clamped), so the
//      line-search points, Powell's extrapolated point, the gradient points
//      and the final values all keep to the bounds.
//   2. Once a run ends with a stop code, or a cost is not a finite number,
//      the optimization is halted: no further run is made, every method
//      returns at its next test, and the unknowns keep the values last set.
//   3. The matrix index origin is one-based for the whole optimization and
//      the previous one is back on every way out (a scope guard).
//   4. dopt32 is loaded once, through the library lookup, and stays loaded
//      until unloadOptimizerDll frees it once at program exit.
//   5. An optimization that ends of itself (not halted) leaves each unknown
//      at the best point and writes that value into the const block that
//      gives the unknown its starting value, when the const feeds nothing
//      else: the diagram then holds the optimum when it is saved, and the
//      next optimization starts from it.
#include "sim/engine/optimizer.h"

#include "platform/library.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/implicit_solvers.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/userblock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr double GOLD = 1.618034;
constexpr double GLIMIT = 100.0;
constexpr double TINY = 1e-10;
constexpr int ITMAX = 100;
constexpr double CGOLD = 0.381966;
constexpr double ZEPS = 1e-10;

// The state of one optimization, kept and regrown between optimizations.
int unknownCount;               // n
double lineTolerance;           // relative tolerance of the line searches
bool withDerivatives;           // the conjugate-gradient line search (dbrent) rather than brent
bool halted;                    // a stop code or a non-finite cost ended the optimization
double lastCost;                // the cost of the last run
std::vector<double> directions; // Powell's direction set, column i at (i - 1) * n, 1-based rows
std::vector<double> pt, ptt, xit, g, h, xi, pcom, xicom, trial, gradient;

// dopt32: loaded once, its entries looked up once.
HMODULE optimizerLibrary;
OptimizeEventFunc optimizerEvent;
bool eventLookedUp;

Node* unknownAt(int i) {
    return static_cast<Node*>(parameterUnknownList.items[i - 1]);
}

void regrow(int n) {
    unknownCount = n;
    for (std::vector<double>* v : {&pt, &ptt, &xit, &g, &h, &xi, &pcom, &xicom, &trial, &gradient})
        v->assign(size_t(n) + 1, 0.0);
}

double& direction(int row, int column) {
    return directions[size_t(column - 1) * size_t(unknownCount) + size_t(row)];
}

void initDirectionSet(int n) {
    lineTolerance = optimizerSettings.errorTolerance;
    regrow(n);
    directions.assign(size_t(n) * size_t(n) + 1, 0.0);
    for (int i = 1; i <= n; i++)
        direction(i, i) = 1.0;
}

double lineCost(double x) {
    for (int j = 1; j <= unknownCount; j++)
        trial[j] = pcom[j] + x * xicom[j];
    return optimizerCost(trial.data());
}

// The derivative along the line at x: the gradient there dotted with the direction.
double lineSlope(double x) {
    for (int j = 1; j <= unknownCount; j++)
        trial[j] = pcom[j] + x * xicom[j];
    numericGradient(trial.data(), gradient.data());
    double slope = 0;
    for (int j = 1; j <= unknownCount; j++)
        slope += gradient[j] * xicom[j];
    return slope;
}

struct Bracket {
    double a, b, c;    // b lies between a and c
    double fa, fb, fc; // their costs, fb below fa and fc once bracketed
};

// Golden-section bracketing with parabolic extrapolation from a and b.
// A round goes on only while the third point is lower than the middle one:
// on a flat stretch nothing better lies further out.
Bracket bracketMinimum(double a, double b) {
    Bracket k{a, b, 0, lineCost(a), 0, 0};
    if (halted) return k;
    k.fb = lineCost(b);
    if (halted) return k;
    if (k.fb > k.fa) {
        std::swap(k.a, k.b);
        std::swap(k.fa, k.fb);
    }
    k.c = k.b + GOLD * (k.b - k.a);
    k.fc = lineCost(k.c);
    auto shift = [&k](double u, double fu) {
        k.a = k.b, k.b = k.c, k.c = u;
        k.fa = k.fb, k.fb = k.fc, k.fc = fu;
    };
    for (int round = 0; round < 100 && !halted && k.fb > k.fc; round++) {
        double r = (k.b - k.a) * (k.fb - k.fc);
        double q = (k.b - k.c) * (k.fb - k.fa);
        double u = k.b - ((k.b - k.c) * q - (k.b - k.a) * r) /
                             (2 * copySign(std::fmax(std::fabs(q - r), TINY), q - r));
        double ulim = k.b + GLIMIT * (k.c - k.b);
        double fu;
        if ((k.b - u) * (u - k.c) > 0) {
            fu = lineCost(u);
            if (halted) break;
            if (fu < k.fc) {
                k.a = k.b, k.b = u, k.fa = k.fb, k.fb = fu;
                break;
            }
            if (fu > k.fb) {
                k.c = u, k.fc = fu;
                break;
            }
            u = k.c + GOLD * (k.c - k.b);
            shift(u, lineCost(u));
        } else if ((k.c - u) * (u - ulim) > 0) {
            fu = lineCost(u);
            if (halted) break;
            if (fu >= k.fc) {
                shift(u, fu);
            } else {
                double u2 = u + GOLD * (u - k.c);
                double fu2 = lineCost(u2);
                k.a = k.c, k.b = u, k.c = u2;
                k.fa = k.fc, k.fb = fu, k.fc = fu2;
            }
        } else {
            u = (u - ulim) * (ulim - k.c) >= 0 ? ulim : k.c + GOLD * (k.c - k.b);
            shift(u, lineCost(u));
        }
    }
    return k;
}

struct LineMinimum {
    double x;    // the best point along the line
    double cost; // its cost
};

// Brent's method on the bracket, one run per iteration.
LineMinimum brentMinimize(const Bracket& k) {
    double lo = std::fmin(k.a, k.c), hi = std::fmax(k.a, k.c);
    double x = k.b, w = x, v = x;
    double fx = lineCost(x), fw = fx, fv = fx;
    double d = 0, e = 0;
    for (int iter = 1; iter <= ITMAX; iter++) {
        if (halted) return {x, fx};
        double xm = 0.5 * (lo + hi);
        double tol1 = lineTolerance * std::fabs(x) + ZEPS, tol2 = 2 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (hi - lo)) return {x, fx};
        bool golden = true;
        if (std::fabs(e) > tol1) {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0) p = -p;
            q = std::fabs(q);
            double before = e;
            e = d;
            if (!(std::fabs(p) >= std::fabs(0.5 * q * before) || p <= q * (lo - x) || p >= q * (hi - x))) {
                d = p / q;
                double u = x + d;
                if (u - lo < tol2 || hi - u < tol2) d = copySign(tol1, xm - x);
                golden = false;
            }
        }
        if (golden) {
            e = x >= xm ? lo - x : hi - x;
            d = CGOLD * e;
        }
        double u = std::fabs(d) >= tol1 ? x + d : x + copySign(tol1, d);
        double fu = lineCost(u);
        if (halted) return {x, fx};
        if (fu <= fx) {
            (u >= x ? lo : hi) = x;
            v = w, w = x, x = u;
            fv = fw, fw = fx, fx = fu;
        } else {
            (u < x ? lo : hi) = u;
            if (fu <= fw || w == x) {
                v = w, w = u, fv = fw, fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u, fv = fu;
            }
        }
    }
    debMsg("Brent bracketing exceeded max iterations.");
    return {x, fx};
}

// Brent's method with the slope along the line; each slope costs 2n runs.
LineMinimum dbrentMinimize(const Bracket& k) {
    double lo = std::fmin(k.a, k.c), hi = std::fmax(k.a, k.c);
    double x = k.b, w = x, v = x;
    double fx = lineCost(x), fw = fx, fv = fx;
    if (halted) return {x, fx};
    double dx = lineSlope(x), dw = dx, dv = dx;
    double d = 0, e = 0;
    for (int iter = 1; iter <= ITMAX; iter++) {
        if (halted) return {x, fx};
        double xm = 0.5 * (lo + hi);
        double tol1 = lineTolerance * std::fabs(x) + ZEPS, tol2 = 2 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (hi - lo)) return {x, fx};
        bool bisect = true;
        if (std::fabs(e) > tol1) {
            double d1 = 2 * (hi - lo), d2 = d1;
            if (dw != dx) d1 = (w - x) * dx / (dx - dw);
            if (dv != dx) d2 = (v - x) * dx / (dx - dv);
            double u1 = x + d1, u2 = x + d2;
            bool ok1 = (lo - u1) * (u1 - hi) > 0 && dx * d1 <= 0;
            bool ok2 = (lo - u2) * (u2 - hi) > 0 && dx * d2 <= 0;
            double before = e;
            e = d;
            if (ok1 || ok2) {
                d = ok1 && ok2 ? (std::fabs(d1) < std::fabs(d2) ? d1 : d2) : ok1 ? d1 : d2;
                if (std::fabs(d) <= std::fabs(0.5 * before)) {
                    double u = x + d;
                    if (u - lo < tol2 || hi - u < tol2) d = copySign(tol1, xm - x);
                    bisect = false;
                }
            }
        }
        if (bisect) {
            e = dx >= 0 ? lo - x : hi - x;
            d = 0.5 * e;
        }
        double u, fu;
        if (std::fabs(d) >= tol1) {
            u = x + d;
            fu = lineCost(u);
        } else {
            u = x + copySign(tol1, d);
            fu = lineCost(u);
            if (fu > fx) return {x, fx};
        }
        if (halted) return {x, fx};
        double du = lineSlope(u);
        if (halted) return {x, fx};
        if (fu <= fx) {
            (u >= x ? lo : hi) = x;
            v = w, fv = fw, dv = dw;
            w = x, fw = fx, dw = dx;
            x = u, fx = fu, dx = du;
        } else {
            (u < x ? lo : hi) = u;
            if (fu <= fw || w == x) {
                v = w, fv = fw, dv = dw;
                w = u, fw = fu, dw = du;
            } else if (fu < fv || v == x || v == w) {
                v = u, fv = fu, dv = du;
            }
        }
    }
    debMsg("Derivative Brent bracketing exceeded max iterations.");
    return {x, fx};
}

// Minimizes along xi from p; p moves to the minimum and xi becomes the step taken.
double lineMinimize(double* p, double* line) {
    int n = unknownCount;
    for (int j = 1; j <= n; j++) {
        pcom[j] = p[j];
        xicom[j] = line[j];
    }
    Bracket k = bracketMinimum(0.0, 1.0);
    if (halted) return 0.0;
    LineMinimum m = withDerivatives ? dbrentMinimize(k) : brentMinimize(k);
    for (int j = 1; j <= n; j++) {
        line[j] *= m.x;
        p[j] += line[j];
    }
    return m.cost;
}

void powellMinimize(double* p) {
    int n = unknownCount;
    for (int j = 1; j <= n; j++)
        pt[j] = p[j] == 0 ? 1e-5 : p[j];
    double fret = optimizerCost(p);
    double tol = optimizerSettings.errorTolerance;
    for (int iter = 0; !halted; iter++) {
        double fp = fret, del = 0;
        int ibig = 0;
        for (int i = 1; i <= n; i++) {
            for (int j = 1; j <= n; j++)
                xit[j] = direction(j, i);
            double fptt = fret;
            fret = lineMinimize(p, xit.data());
            if (halted) return;
            if (std::fabs(fptt - fret) > del) {
                del = std::fabs(fptt - fret);
                ibig = i;
            }
        }
        if (2 * std::fabs(fp - fret) <= tol * (std::fabs(fp) + std::fabs(fret))) return;
        if (iter >= optimizerSettings.maxIterations) {
            winMsg("Optimize exceeded max iterations");
            return;
        }
        for (int j = 1; j <= n; j++) {
            ptt[j] = 2 * p[j] - pt[j];
            xit[j] = p[j] - pt[j];
            pt[j] = p[j];
        }
        double fptt = optimizerCost(ptt.data());
        if (halted || !(fptt < fp)) continue;
        double t = 2 * (fp - 2 * fret + fptt) * (fp - fret - del) * (fp - fret - del) -
                   del * (fp - fptt) * (fp - fptt);
        if (!(t < 0)) continue;
        fret = lineMinimize(p, xit.data());
        if (halted || ibig == 0) continue;
        for (int j = 1; j <= n; j++) {
            direction(j, ibig) = direction(j, n);
            direction(j, n) = xit[j];
        }
    }
}

// The conjugate-gradient methods; polak picks the Polak-Ribiere update.
void fletcherReeves(double* p, int n, double ftol, int maxIterations, bool polak) {
    double fp = optimizerCost(p);
    if (halted) return;
    numericGradient(p, xi.data());
    if (halted) return;
    for (int j = 1; j <= n; j++)
        g[j] = h[j] = xi[j] = -xi[j];
    for (int its = 1; its <= maxIterations; its++) {
        double fret = lineMinimize(p, xi.data());
        if (halted) return;
        if (2 * std::fabs(fret - fp) <= ftol * (std::fabs(fret) + std::fabs(fp) + 1e-8)) return;
        fp = optimizerCost(p);
        if (halted) return;
        numericGradient(p, xi.data());
        if (halted) return;
        double gg = 0, dgg = 0;
        for (int j = 1; j <= n; j++) {
            gg += g[j] * g[j];
            dgg += polak ? (xi[j] + g[j]) * xi[j] : xi[j] * xi[j];
        }
        if (gg == 0) return;
        double gam = dgg / gg;
        for (int j = 1; j <= n; j++) {
            g[j] = -xi[j];
            xi[j] = h[j] = g[j] + gam * h[j];
        }
    }
    debMsg("Fletcher-Reeves: maximum iterations exceeded");
}

void conjugateGradient(double* p, int n, bool polak) {
    withDerivatives = true;
    fletcherReeves(p, n, optimizerSettings.errorTolerance, optimizerSettings.maxIterations, polak);
    setParameterUnknowns(p);
}

// The library, loaded on first use through the library lookup.
HMODULE loadOptimizerLibrary(bool report) {
    if (!optimizerLibrary) {
        optimizerLibrary = loadDll("dopt32.dll", report);
        eventLookedUp = false;
        optimizerEvent = nullptr;
    }
    return optimizerLibrary;
}

// The entry of method 667, or null after its message.
OptimizeFunc optimizeEntry() {
    HMODULE library = loadOptimizerLibrary(true);
    if (!library) return nullptr;
    auto entry = reinterpret_cast<OptimizeFunc>(getDllProc(library, "Optimize"));
    if (!entry) winMsg("Can't find function optimize in dopt32.dll");
    return entry;
}

// Said once per optimization for each unknown whose bounds are the wrong way round.
void reportInvertedBounds() {
    for (int i = 1; i <= unknownCount; i++) {
        Node* node = unknownAt(i);
        if (node->param[2] > node->param[1])
            winMsg("parameterUnknown %d: Lower Bound %g is above Upper Bound %g, its values are not clamped",
                   node->id, node->param[2], node->param[1]);
    }
}

// The first run, as Go makes it but without the checkpoint question; a
// checkpointed diagram resumes where it stopped.
void firstRun() {
    bool resuming = simSettings.resumingCheckpoint;
    if (!resuming) {
        simSettings.currentTime = simSettings.rangeStart;
        simStopCode = 0;
    }
    runState.singleStep = 0;
    runState.stopRequest = 0;
    setRunCount(1.0);
    setTraceThroughVariables(true);
    buildExecutionOrder(true);
    runSimulation(simStopCode ? simSettings.currentTime + simSettings.stepSize : simSettings.rangeStart);
    simSettings.resumingCheckpoint = 0;
}

// The const block feeding only this unknown's input, or null. The wire may
// pass into compounds, through pass-throughs that feed nothing else.
Node* startingConst(Node* unknown) {
    Wart* input = getInputWart(unknown, 1);
    Wart* output = input ? input->source : nullptr;
    for (int step = 0; output && output->isIndirectConnect; step++) {
        if (step >= WALK_STEP_LIMIT || output->fedInputs.curSize != 1) return nullptr;
        output = output->source;
    }
    Node* source = output ? output->owner : nullptr;
    if (!source || source->nodeType != BK_CONST || output->fedInputs.curSize != 1) return nullptr;
    if (std::strcmp(getNodeTypeNameStr(source), "const") != 0 || source->value.type != T_DOUBLE)
        return nullptr;
    return source;
}

void keepOptimum(const std::vector<double>& p, int n) {
    for (int i = 1; i <= n; i++) {
        Node* source = startingConst(unknownAt(i));
        if (!source || getAuxParam(source, 1) == p[i]) continue;
        setParam(source, 1, p[i]);
        setAuxParam(source, 1, p[i]);
        diagramChanged = true;
        invalidateWin(source->win);
    }
}

bool runMethod(std::vector<double>& p, int n) {
    switch (optimizerSettings.method) {
    case OPT_NEWTON:
        setupImplicitSolver();
        solveConstraintsNewton();
        return true;
    case OPT_POWELL:
        initDirectionSet(n);
        withDerivatives = false;
        powellMinimize(p.data());
        break;
    case OPT_POLAK_RIBIERE:
    case OPT_FLETCHER_REEVES:
        initDirectionSet(n);
        conjugateGradient(p.data(), n, optimizerSettings.method == OPT_POLAK_RIBIERE);
        break;
    default:
        debMsg("Unknown optimization method requested");
        return false;
    }
    // The unknowns end at the best point, inside their bounds; after a halt
    // they keep the values last set.
    if (halted) return true;
    for (int i = 1; i <= n; i++)
        p[i] = clampToBounds(unknownAt(i), p[i]);
    setParameterUnknowns(p.data());
    keepOptimum(p, n);
    return true;
}

} // namespace

// "Upper Bound" and "Lower Bound", the second and third working parameters.
double clampToBounds(Node* node, double v) {
    double upper = node->param[1], lower = node->param[2];
    if (!(lower < upper)) return v;
    return v > upper ? upper : v < lower ? lower : v;
}

void setParameterUnknowns(const double* p) {
    int n = std::min(unknownCount, int(parameterUnknownList.curSize));
    for (int i = 1; i <= n; i++)
        setBlockOutput(unknownAt(i), clampToBounds(unknownAt(i), p[i]));
}

double getTotalCost() {
    double total = 0;
    for (unsigned i = 0; i < costList.curSize; i++) {
        double v;
        if (!getDoubleSignal(static_cast<Node*>(costList.items[i]), 1, &v)) return 0.0;
        total += std::fabs(v);
    }
    return total;
}

// The outside library's runs come here too, so a cost that is no number
// halts its optimization as it halts ours.
int runSimulationForOptimizer() {
    if (!optimizerSettings.performOptimization) return 0;
    buildExecutionOrder(true);
    runSimulation(simSettings.rangeStart);
    optimizerSettings.optimizerRunCount++;
    setRunCount(optimizerSettings.optimizerRunCount);
    lastCost = getTotalCost();
    if (!simStopCode && !halted && !std::isfinite(lastCost)) {
        halted = true;
        winMsg("Optimizer run %d gives the cost %g: the optimization stops",
               optimizerSettings.optimizerRunCount, lastCost);
    }
    return simStopCode;
}

double optimizerCost(double* p) {
    if (halted) return lastCost;
    setParameterUnknowns(p);
    if (runSimulationForOptimizer()) halted = true;
    return lastCost;
}

void numericGradient(double* p, double* grad) {
    for (int i = 1; i <= unknownCount; i++) {
        double a = p[i];
        double step = a == 0 ? 0.001 : 0.001 * std::fabs(a);
        Node* node = unknownAt(i);
        double below = clampToBounds(node, a - step), above = clampToBounds(node, a + step);
        p[i] = a - step;
        double c = optimizerCost(p);
        p[i] = a + step;
        double d = optimizerCost(p);
        p[i] = a;
        setParameterUnknowns(p);
        if (halted) return;
        // At a bound the difference is one-sided, over the distance actually stepped.
        grad[i] = above > below ? (d - c) / (above - below) : 0.0;
    }
}

bool runOptimization(bool firstRunOnly) {
    MatOriginScope origin(0);
    optimizerSettings.performOptimization = 1;
    optimizerSettings.optimizerRunCount = 0;
    halted = false;
    // A missing or broken library runs nothing.
    OptimizeFunc external = nullptr;
    if (!firstRunOnly && optimizerSettings.method == OPT_USER && !(external = optimizeEntry())) return false;
    firstRun();
    bool stopped = simStopCode != 0;
    simSettings.currentTime = simSettings.rangeStart;
    setRunCount(1.0);
    simStopCode = 0;
    if (stopped || firstRunOnly) return true;
    int n = int(parameterUnknownList.curSize);
    if (n == 0 || costList.curSize == 0) {
        winMsg("Need at least 1 parameterUnknown and a cost block");
        return false;
    }
    regrow(n);
    std::vector<double> p(size_t(n) + 1, 0.0);
    for (int i = 1; i <= n; i++)
        p[i] = getNodeOutputDouble(unknownAt(i));
    reportInvertedBounds();
    if (external) {
        external(p.data(), n, int(costList.curSize), int(globalConstraintList.curSize));
        if (!halted && !isStopRequested()) keepOptimum(p, n);
        return true;
    }
    return runMethod(p, n);
}

const char* sendOptimizerEvent(int code, int argument, const char* text) {
    if (optimizerSettings.method != OPT_USER) return nullptr;
    HMODULE library = loadOptimizerLibrary(false);
    if (!library) return nullptr;
    if (!eventLookedUp) {
        optimizerEvent = reinterpret_cast<OptimizeEventFunc>(getDllProc(library, "OptimizeEvent@16"));
        eventLookedUp = true;
    }
    return optimizerEvent ? optimizerEvent(0, code, argument, text) : nullptr;
}

void unloadOptimizerDll() {
    if (optimizerLibrary) FreeLibrary(optimizerLibrary);
    optimizerLibrary = nullptr;
    optimizerEvent = nullptr;
    eventLookedUp = false;
}
