// The arithmetic blocks and the routines the whole block library shares.
// Inputs are read only through blockInput, which answers null for an input
// that is unconnected or has no bound Signal, so no block reads past its
// input list; outputs are written only through storeSignal, which stores a
// 32-bit integer (saturating) into integer-typed Signals and a double into
// the others, so no reader ever meets the bits of a double where an integer
// belongs. In matrix mode a block writes into the output matrix the wiring
// rules allocated and does nothing while there is none, nor while an operand
// that the matrix library would run over has a shape the output cannot hold.
#include "sim/engine/arith_blocks.h"

#include "sim/engine/block_library.h"
#include "sim/engine/signals.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_kinds.h"
#include "sim/model/block_types.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/wart.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

// ---- Shared by the block library ----

int32_t inputInteger(Node* node, int n) {
    return blockInput(node, n) ? getInputLong(node, n) : 0;
}

bool holdsShape(const MATRIX* out, const MATRIX* m) {
    return out && m && out->dim1 >= m->dim1 && out->dim2 >= m->dim2;
}

void storeSignal(Signal* signal, double x) {
    if (!signal) return;
    switch (signal->type) {
    case T_INT:
    case T_LONG:
    case T_CHAR:
    case T_UCHAR:
    case T_SHORT:
    case T_USHORT:
        signal->v.raw = 0;
        signal->v.i32 = saturatingToInt32(x);
        break;
    case T_ULONG:
        signal->v.raw = 0;
        signal->v.u32 = uint32_t(std::clamp<int64_t>(saturatingToInt64(x), 0, UINT32_MAX));
        break;
    case T_MAT_DOUBLE:
        break;
    default:
        signal->v.dbl = x;
        break;
    }
}

void storeBlockOutput(Node* node, double x) {
    storeSignal(blockOutput(node, 1), x);
}

void reloadWorkingParams(Node* node) {
    if (!node->param || !node->nodeGenInfo || node->nodeType == BK_USER_FUNCTION) return;
    int count = node->nodeGenInfo->paramCount;
    for (int i = 0; i < count; i++)
        node->param[i] = node->param[count + i];
}

void reportBlockFault(Node* node, const char* message) {
    if (node->errorMark) return;
    setNodeErr(node);
    debMsg("%s", message);
}

// ---- Arithmetic ----

static bool subtracts(Node* node, int port) {
    const Wart* wart = static_cast<Wart*>(node->inputs.items[port - 1]);
    return wart && wart->labelLetter == '-';
}

// The matrix forms stay out of line so that the scalar forms, which every
// step runs, keep a short entry.
[[gnu::noinline]] static void sumMatrices(Node* node, MATRIX* out) {
    double scalars = 0;
    bool started = false;
    for (int i = 1; i <= blockInputCount(node); i++) {
        const Signal* s = blockInput(node, i);
        if (!s) continue;
        double sign = subtracts(node, i) ? -1.0 : 1.0;
        if (s->type != T_MAT_DOUBLE) {
            scalars += sign * inputValue(node, i);
        } else if (s->v.mat && !started) {
            if (!holdsShape(out, s->v.mat)) return;
            matMulS(out, s->v.mat, sign);
            started = true;
        } else if (s->v.mat) {
            (sign < 0 ? matSub : matAdd)(out, out, s->v.mat);
        }
    }
    // Without a matrix input the sum starts from zero, not from the last step's elements.
    if (!started) matFill(out, 0.0);
    if (scalars != 0) matAddS(out, out, scalars);
}

int summingJunctionBlockFunc(Node* node) {
    if (isMatrixBlock(node)) {
        if (MATRIX* out = outputMatrix(node)) sumMatrices(node, out);
        return 0;
    }
    // Inputs past the bound signals read as unconnected, so the walk stops there.
    const unsigned count = std::min(node->inputs.curSize, node->inputSignals.curSize);
    Signal* const* signals = reinterpret_cast<Signal* const*>(node->inputSignals.items);
    double sum = 0;
    for (unsigned i = 0; i < count; i++) {
        if (const Signal* s = signals[i])
            sum += subtracts(node, int(i) + 1) ? -signalValue(s) : signalValue(s);
    }
    setBlockOutput(node, sum);
    return 0;
}

[[gnu::noinline]] static void scaleMatrix(Node* node, double gain) {
    MATRIX* out = outputMatrix(node);
    MATRIX* in = inputMatrix(node, 1);
    if (holdsShape(out, in)) matMulS(out, in, gain);
}

int gainBlockFunc(Node* node) {
    double gain = node->param[0];
    if (isMatrixBlock(node)) {
        scaleMatrix(node, gain);
        return 0;
    }
    setBlockOutput(node, gain * inputValue(node, 1));
    return 0;
}

static void multiplyMatrices(Node* node, MATRIX* out) {
    double factor = 1;
    bool started = false;
    for (int i = 1; i <= blockInputCount(node); i++) {
        const Signal* s = blockInput(node, i);
        if (!s) continue;
        if (s->type != T_MAT_DOUBLE) {
            factor *= inputValue(node, i);
        } else if (s->v.mat && !started) {
            if (!holdsShape(out, s->v.mat)) return;
            matCopy(out, s->v.mat);
            started = true;
        } else if (s->v.mat) {
            matElementMul(out, out, s->v.mat);
        }
    }
    if (!started)
        matFill(out, factor);
    else if (factor != 1)
        matMulS(out, out, factor);
}

int multiplyBlockFunc(Node* node) {
    if (isMatrixBlock(node)) {
        if (MATRIX* out = outputMatrix(node)) multiplyMatrices(node, out);
        return 0;
    }
    double product = 1;
    for (int i = 1; i <= blockInputCount(node); i++)
        product *= inputValue(node, i);
    setBlockOutput(node, product);
    return 0;
}

static bool isIntegerType(int type) {
    return type == T_INT || type == T_LONG || (type >= T_CHAR && type <= T_USHORT);
}

static void divideMatrices(Node* node, MATRIX* out) {
    if (!blockInput(node, 1) || !blockInput(node, 2)) return;
    MATRIX* m = inputMatrix(node, 1);
    MATRIX* n = inputMatrix(node, 2);
    if (m && n) {
        matDotDiv(out, m, n);
    } else if (m) {
        if (holdsShape(out, m)) matMulS(out, m, 1.0 / inputValue(node, 2));
    } else if (n) {
        matFill(out, inputValue(node, 1));
        matDotDiv(out, out, n);
    } else {
        matFill(out, inputValue(node, 1) / inputValue(node, 2));
    }
}

int divideBlockFunc(Node* node) {
    if (isMatrixBlock(node)) {
        if (MATRIX* out = outputMatrix(node)) divideMatrices(node, out);
        return 0;
    }
    double y = inputValue(node, 2);
    if (y == 0) {
        reportBlockFault(node, "Divide by zero");
        return 0;
    }
    double q = inputValue(node, 1) / y;
    setBlockOutput(node, isIntegerType(node->signalType) ? std::trunc(q) : q);
    return 0;
}

// A one-input block: the matrix form when the block works on matrices and
// both matrices exist, else the scalar form on input 1.
template <typename Scalar, typename Matrix> static void unary(Node* node, Scalar scalar, Matrix matrix) {
    if (isMatrixBlock(node)) {
        MATRIX* out = outputMatrix(node);
        MATRIX* in = inputMatrix(node, 1);
        if (holdsShape(out, in)) matrix(out, in);
        return;
    }
    scalar(inputValue(node, 1));
}

int negateBlockFunc(Node* node) {
    unary(
        node, [node](double x) { setBlockOutput(node, -x); },
        [](MATRIX* out, MATRIX* in) { matMulS(out, in, -1.0); });
    return 0;
}

int invertBlockFunc(Node* node) {
    unary(
        node,
        [node](double x) {
            if (x == 0)
                reportBlockFault(node, "Divide by zero");
            else
                setBlockOutput(node, 1 / x);
        },
        matDotInv);
    return 0;
}

int absBlockFunc(Node* node) {
    unary(
        node, [node](double x) { setBlockOutput(node, std::fabs(x)); }, matAbs);
    return 0;
}

int sqrtBlockFunc(Node* node) {
    unary(
        node,
        [node](double x) {
            if (x < 0)
                reportBlockFault(node, "Negative arg to sqrt");
            else
                setBlockOutput(node, std::sqrt(x));
        },
        matSqrt);
    return 0;
}

int signBlockFunc(Node* node) {
    unary(
        node, [node](double x) { setBlockOutput(node, x == 0  ? 0.0
                                                      : x < 0 ? -1.0
                                                              : 1.0); }, matSign);
    return 0;
}

int intBlockFunc(Node* node) {
    setBlockOutput(node, std::trunc(inputValue(node, 1)));
    return 0;
}

static void powMatrices(Node* node, MATRIX* out) {
    MATRIX* m = inputMatrix(node, 1);
    if (blockInputCount(node) < 2) {
        if (holdsShape(out, m)) matPow(out, m, node->param[0]);
        return;
    }
    MATRIX* n = inputMatrix(node, 2);
    if (m && n) {
        if (holdsShape(out, m) && holdsShape(n, m)) matPowElem(out, m, n);
    } else if (m) {
        if (holdsShape(out, m)) matPow(out, m, inputValue(node, 2));
    } else if (n) {
        if (holdsShape(out, n)) matSPow(out, inputValue(node, 1), n);
    }
}

// A negative base with a fractional exponent keeps the library's domain
// result without a message; only poles and overflows go to the hook.
static double scalarPow(Node* node, double x, double e) {
    if (x == 0 && e == 0) return 1.0;
    if (x == -1 && e == double(saturatingToInt32(e))) return saturatingToInt32(e) % 2 ? -1.0 : 1.0;
    clearMathError();
    double r = std::pow(x, e);
    if (std::fetestexcept(FE_INVALID)) return r;
    return mathResult(node, "pow", x, r);
}

int powBlockFunc(Node* node) {
    if (isMatrixBlock(node)) {
        if (MATRIX* out = outputMatrix(node)) powMatrices(node, out);
        return 0;
    }
    double e = blockInputCount(node) >= 2 ? inputValue(node, 2) : node->param[0];
    setBlockOutput(node, scalarPow(node, inputValue(node, 1), e));
    return 0;
}

// A stub per input at the left (the right when flipped), then a circle as
// high as the face holding a sigma.
static void paintSummingJunction(Node* node, const BlockFace& f) {
    fillFaceBackground(f);
    const int n = std::max(1, int(node->inputs.curSize));
    for (int k = 0; k < int(node->inputs.curSize); k++) {
        const int y = f.height * (2 * k + 1) / (2 * n);
        MoveToEx(f.dc, node->flipped ? f.width : 0, y, nullptr);
        LineTo(f.dc, node->flipped ? 7 * f.width / 8 : f.width / 8, y);
    }
    const int d = f.height, top = (f.height - f.width) / 2;
    HGDIOBJ brush = SelectObject(f.dc, GetStockObject(NULL_BRUSH));
    Ellipse(f.dc, 0, top, d, top + d);
    SelectObject(f.dc, brush);
    const POINT sigma[] = {{3 * d / 4, top + d / 4 + d / 16},
                           {3 * d / 4, top + d / 4},
                           {d / 4, top + d / 4},
                           {d / 2, top + d / 2},
                           {d / 4, top + 3 * d / 4},
                           {3 * d / 4, top + 3 * d / 4},
                           {3 * d / 4, top + 3 * d / 4 - d / 16}};
    drawGlyph(f, sigma, 7);
}

void registerArithBlocks() {
    static const BlockFuncRow rows[] = {
        {"1/X", invertBlockFunc}, {"-X", negateBlockFunc}, {"*", multiplyBlockFunc},
        {"/", divideBlockFunc},   {"abs", absBlockFunc},   {"gain", gainBlockFunc},
        {"pow", powBlockFunc},    {"sign", signBlockFunc}, {"summingJunction", summingJunctionBlockFunc},
        {"int", intBlockFunc},    {"sqrt", sqrtBlockFunc},
    };
    registerBlockFuncs(rows);
    static const BlockFaceRow faces[] = {{BK_SUMMING_JUNCTION, paintSummingJunction}};
    registerBlockFaces(faces);
}
