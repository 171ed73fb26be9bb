// How blocks read their inputs and parameters and how other code reads a
// block's or a connector's value, and the numeric conversion blocks. One
// rule reads every scalar input: unconnected is 0.0, a T_INT signal is its
// 32-bit integer, any other scalar type is the double in its value. The
// integer-valued types keep a 32-bit integer in the low half of the value;
// only the conversion blocks read those as integers. Every double-to-integer
// conversion here goes through the saturating helper of numeric_cast.h.
#pragma once

#include "sim/dravel.h"
#include "sim/model/block_types.h" // getRunCount
#include "sim/model/node.h"
#include "sim/model/signal_value.h" // signalToDouble: a matrix gives its first element, null 0.0

#include <cstdint>

struct Wart;

// Inputs, 1-based; the caller keeps n within the block's input count.
int32_t getInputLong(Node* node, int n); // the double truncated toward zero for non-int signals
// False, with the block marked and "Block not in execution graph", when n is
// past the bound input signals; *out is then untouched.

// The same rule inline for the evaluation functions: a T_DOUBLE Signal is
// read on the spot, any other by signalToDouble.
inline double signalValue(const Signal* signal) {
    if (__builtin_expect(signal && signal->type == T_DOUBLE, 1)) return signal->v.dbl;
    return signalToDouble(signal);
}
bool getWartValue(Wart* wart, double* out); // false when the connector carries nothing
bool getOutputWartValue(Wart* wart, double* out);

// Const block types.
bool valueFitsType(int type, double x); // before the type menu gives a const block a type
void chooseConstType(Node* node);       // the smallest type that holds the stored value

// Conversions.
double castToRange(Node* node, const char* typeName, double x, double lo, double hi, bool checkPrecision);
void gfreeNonNull(void* block);
int convertBlockFunc(Node* node);       // kind 92
int overflowCheckBlockFunc(Node* node); // kind 93
