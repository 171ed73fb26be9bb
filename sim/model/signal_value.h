// Reading a Signal as a double, the one rule every reader shares: null reads
// 0.0, the integer-valued types their 32-bit integer (T_ULONG unsigned), a
// matrix its first element (0.0 when empty), anything else its double. The
// output slots of a block, and the maths-error report of the evaluation
// functions, sit beside it: the model's records, the expression interpreter
// and the block library all reach them.
#pragma once

#include "sim/model/matrix.h"
#include "sim/model/node.h"

inline bool isIntegerSignalType(int type) {
    return type == T_INT || type == T_LONG || (type >= T_CHAR && type <= T_USHORT);
}

inline double readSignalValue(const Signal* s) {
    if (!s) return 0.0;
    if (isIntegerSignalType(s->type)) return double(s->v.i32);
    if (s->type == T_ULONG) return double(s->v.u32);
    if (s->type == T_MAT_DOUBLE) return s->v.mat && matElementCount(s->v.mat) > 0 ? s->v.mat->el[0] : 0.0;
    return s->v.dbl;
}

double signalToDouble(const Signal* signal); // readSignalValue out of line

Signal* blockOutput(Node* node, int port); // output port's Signal (value slot for shared-value blocks)
MATRIX* outputMatrix(Node* node);          // the output matrix the wiring rules allocated, or null
MATRIX* inputMatrix(Node* node, int n);    // null unless input n carries a matrix

// The maths-error report. clearMathError goes before a library call;
// mathResult after it turns a domain, pole or overflow error of that call
// into the block error "%s error in %s(%g)" (once per marked block) and
// gives 1.0 in place of the result; otherwise it gives the result.
void clearMathError();
double mathResult(Node* node, const char* function, double arg, double result);
