// Arithmetic, logic and nonlinear blocks, and the small routines every
// evaluation function of the block library shares: bounded input reads,
// output writes by the output Signal's own type, the once-per-run fault
// report and the maths-error hook. An evaluation function reads inputs by
// the scalar reading rule, its parameters from the working bank, and writes
// only values: a block's signal and output types belong to the table and the
// wiring rules.
//
// The readers and the output write below are inline: they are the inner
// loop of every run. Each takes the common case (a bound T_DOUBLE input, a
// block with one double output) on the spot and hands every other case to
// the out-of-line rule, so there is still one rule for each.
#pragma once

#include "sim/engine/signals.h"
#include "sim/model/node.h"
#include "sim/model/signal_value.h"

#include <cstdint>

struct MATRIX;

// ---- Shared by the block library ----

// Input n's Signal, as the preparation bound it; null when unconnected or not bound.
inline Signal* blockInput(Node* node, int n) {
    if (n < 1 || unsigned(n) > node->inputSignals.curSize) return nullptr;
    return static_cast<Signal*>(node->inputSignals.items[n - 1]);
}
// The scalar reading rule; 0.0 when unconnected.
inline double inputValue(Node* node, int n) {
    return signalValue(blockInput(node, n));
}
int32_t inputInteger(Node* node, int n); // T_INT as is, other values truncated (saturating), 0 unconnected
inline int blockInputCount(const Node* node) { // the block's input connectors
    return int(node->inputs.curSize);
}
inline bool isMatrixBlock(const Node* node) { // the block works on MATRIX signals
    return node->signalType == T_MAT_DOUBLE;
}
// The matrix library's whole-matrix operations run over their operand's shape
// and trust the caller for the result's: out must have room for m's shape.
bool holdsShape(const MATRIX* out, const MATRIX* m);
void storeSignal(Signal* signal, double x);        // by the Signal's type; integers truncate (saturating)
void storeBlockOutput(Node* node, double x);       // output 1 by storeSignal
inline void setBlockOutput(Node* node, double x) { // output 1
    if (__builtin_expect(!node->sharedValue && node->value.type == T_DOUBLE, 1))
        node->value.v.dbl = x;
    else
        storeBlockOutput(node, x);
}
void reloadWorkingParams(Node* node); // working bank := stored bank
// The arithmetic fault rule: the block is marked and the message shown,
// once; while the mark stands the same fault is silent.
void reportBlockFault(Node* node, const char* message);
// inputMatrix, blockOutput, outputMatrix and the maths-error report
// (clearMathError, mathResult) are the model's, in signal_value.h.

// ---- Arithmetic ----

int summingJunctionBlockFunc(Node* node); // '-' connectors subtract
int gainBlockFunc(Node* node);
int multiplyBlockFunc(Node* node); // *
int divideBlockFunc(Node* node);   // /
int negateBlockFunc(Node* node);   // -X
int invertBlockFunc(Node* node);   // 1/X
int absBlockFunc(Node* node);
int powBlockFunc(Node* node);
int signBlockFunc(Node* node);
int intBlockFunc(Node* node);
int sqrtBlockFunc(Node* node);

// ---- Comparison and logic (T_INT 1 or 0) ----

int greaterBlockFunc(Node* node);      // >
int lessBlockFunc(Node* node);         // <
int greaterEqualBlockFunc(Node* node); // >=
int lessEqualBlockFunc(Node* node);    // <=
int equalBlockFunc(Node* node);        // ==
int notEqualBlockFunc(Node* node);     // !=
int andBlockFunc(Node* node);
int orBlockFunc(Node* node);
int xorBlockFunc(Node* node);
int notBlockFunc(Node* node);

// ---- Nonlinear ----

int crossDetectBlockFunc(Node* node); // 1 rising, -1 falling through the cross point
int deadbandBlockFunc(Node* node);
int limitBlockFunc(Node* node);
int maxBlockFunc(Node* node);
int minBlockFunc(Node* node);
int quantizeBlockFunc(Node* node);
int relayBlockFunc(Node* node);

// ---- Transcendental (sin shares the sinusoid's function, source_blocks.h) ----

int acosBlockFunc(Node* node);
int asinBlockFunc(Node* node);
int besselBlockFunc(Node* node); // J_n(x), n the "Order" truncated
int cosBlockFunc(Node* node);
int coshBlockFunc(Node* node);
int expBlockFunc(Node* node);
int lnBlockFunc(Node* node);
int log10BlockFunc(Node* node);
int sinhBlockFunc(Node* node);
int tanBlockFunc(Node* node);
int tanhBlockFunc(Node* node);
int atan2BlockFunc(Node* node); // atan2(input 1, input 2)
