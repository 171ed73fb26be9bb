// The interpreter's entry points and its error state. C_expression reads the
// text through a string stream of its own, evaluates one expression against
// the state kept from earlier calls (pi, e, the names used so far, interpreter
// memory) and always returns a double: whatever goes wrong is left as the
// error text and the value reached is returned. The error text keeps only
// the last message of an expression; warnings go to a text of their own and
// do not count as errors.
#include "sim/cexpr/cexpr.h"
#include "sim/cexpr/cexpr_internal.h"
#include "sim/model/streams.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

static bool initPending = true;
static char errorText[CEXPR_ERROR_SIZE];
static char warningText[CEXPR_WARNING_SIZE];

int32_t cexprInt(const CexprValue& v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v.payload));
}

void cexprSetInt(CexprValue& v, int32_t x) {
    v.payload = (v.payload & 0xFFFFFFFF00000000u) | static_cast<uint32_t>(x);
}

double cexprDouble(const CexprValue& v) {
    return std::bit_cast<double>(v.payload);
}

void cexprSetDouble(CexprValue& v, double x) {
    v.payload = std::bit_cast<uint64_t>(x);
}

void cexprError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(errorText, sizeof errorText, format, args);
    va_end(args);
}

void cexprWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(warningText, sizeof warningText, format, args);
    va_end(args);
}

void cexprClearError() {
    errorText[0] = 0;
}

const char* cexprWarningText() {
    return warningText;
}

// The set-up counts as done only once the memory is there: when the heap
// cannot give it (panic), the next expression tries again instead of running
// without memory.
void C_expressionInit() {
    if (!initPending) return;
    cexprInitMemory();
    initPending = false;
    cexprSetStorageClass(3);
    C_defineDouble("pi", 3.141592653589793);
    C_defineDouble("e", 2.718281828);
}

void C_defineDouble(const char* name, double value) {
    C_expressionInit();
    CexprSymbol* symbol = cexprNewSymbol(name);
    symbol->head = {CT_DOUBLE, nullptr, 0};
    cexprAllocSymbol(symbol);
    CexprValue v{};
    v.head.type = CT_DOUBLE;
    cexprSetDouble(v, value);
    cexprStore(v, cexprSymbolAddress(symbol), CT_DOUBLE);
}

// What the caller sees of the final value: a double as it is, nothing for
// void, and the low 32 bits of anything else as a signed integer.
static double resultOf(const CexprValue& v) {
    if (v.head.type == CT_DOUBLE) return cexprDouble(v);
    if (v.head.type == CT_VOID) return 0.0;
    return cexprInt(v);
}

double C_expression(const char* text) {
    cexprClearError();
    if (!text || !text[0]) return 0.0;
    CexprValue result{};
    cexprSetNewlineTokens(true);
    cexprSetRecording(false);
    C_expressionInit();
    diagramStream* stream = ffileOpen(text, STREAM_STRING, nullptr);
    if (!stream) return 0.0;
    cexprBeginText(stream);
    try {
        cexprEvalBinary(0, result, 0);
    } catch (const CexprTooDeep&) {
        result = {};
        cexprSetStackOffset(CEXPR_MEMORY_TOP);
        cexprResetTokens();
        cexprError("Expression nested too deeply\n");
    }
    ffileClose(stream);
    cexprBeginText(nullptr);
    return resultOf(result);
}

const char* C_expressionText(const char* text) {
    static char buffer[64];
    snprintf(buffer, sizeof buffer, "%g", C_expression(text));
    return buffer;
}

int C_errorText(char* buffer, size_t length) {
    size_t n = length < sizeof errorText ? length : sizeof errorText;
    if (buffer && n > 0) strncpy(buffer, errorText, n);
    return static_cast<int>(strlen(errorText));
}
