// The 25 builtin functions. A call's arguments lie on the interpreter stack,
// the first lowest, a double in two 32-bit words (low word first) and an int
// or pointer in one. A double builtin reads its parameters from there as
// doubles, an int builtin reads the first two words: so exit(1) sees the low
// word of 1.0, which is 0. Words beyond the memory read as 0.
//
// The builtins that take addresses take interpreter offsets and stay inside
// interpreter memory: the string functions check both ends of every string
// they read or write, ctime's text lives in interpreter memory, and exit
// does not end the program (a field must not) but leaves an error text.
#include "sim/cexpr/cexpr_internal.h"
#include "sim/model/random.h"

#include <cmath>
#include <cstring>
#include <ctime>

using WordBuiltin = int32_t (*)(uint32_t first, uint32_t second);

namespace {

struct BuiltinRow {
    int resultType;                   // CT_DOUBLE or CT_INT
    const char* name;                 // as written in an expression
    int paramCount;                   // parameters that calls are checked against
    int paramType;                    // the type of each of them
    double (*unary)(double);          // double builtins of one parameter
    double (*binary)(double, double); // double builtins of two parameters
    WordBuiltin word;                 // int builtins
};

} // namespace

static int32_t ctimeBuiltin(uint32_t address, uint32_t);
static int32_t exitBuiltin(uint32_t status, uint32_t);
static int32_t freeBuiltin(uint32_t, uint32_t);
static int32_t mallocBuiltin(uint32_t size, uint32_t);
static int32_t randBuiltin(uint32_t, uint32_t);
static int32_t strcatBuiltin(uint32_t destination, uint32_t source);
static int32_t strcmpBuiltin(uint32_t left, uint32_t right);
static int32_t strcpyBuiltin(uint32_t destination, uint32_t source);
static int32_t timeBuiltin(uint32_t address, uint32_t);

static const BuiltinRow builtinRows[] = {
    {CT_DOUBLE, "acos", 1, CT_DOUBLE, acos, nullptr, nullptr},
    {CT_DOUBLE, "asin", 1, CT_DOUBLE, asin, nullptr, nullptr},
    {CT_DOUBLE, "atan2", 2, CT_DOUBLE, nullptr, atan2, nullptr},
    {CT_DOUBLE, "cos", 1, CT_DOUBLE, cos, nullptr, nullptr},
    {CT_DOUBLE, "cosh", 1, CT_DOUBLE, cosh, nullptr, nullptr},
    {CT_INT, "ctime", 1, CT_INT, nullptr, nullptr, ctimeBuiltin},
    {CT_INT, "exit", 1, CT_INT, nullptr, nullptr, exitBuiltin},
    {CT_DOUBLE, "exp", 1, CT_DOUBLE, exp, nullptr, nullptr},
    {CT_DOUBLE, "fabs", 1, CT_DOUBLE, fabs, nullptr, nullptr},
    {CT_DOUBLE, "fmod", 2, CT_DOUBLE, nullptr, fmod, nullptr},
    {CT_INT, "free", 1, CT_INT, nullptr, nullptr, freeBuiltin},
    {CT_DOUBLE, "log", 1, CT_DOUBLE, log, nullptr, nullptr},
    {CT_DOUBLE, "log10", 1, CT_DOUBLE, log10, nullptr, nullptr},
    {CT_INT, "malloc", 0, CT_INT, nullptr, nullptr, mallocBuiltin},
    {CT_DOUBLE, "pow", 2, CT_DOUBLE, nullptr, pow, nullptr},
    {CT_INT, "rand", 1, CT_INT, nullptr, nullptr, randBuiltin},
    {CT_INT, "strcat", 1, CT_INT, nullptr, nullptr, strcatBuiltin},
    {CT_INT, "strcmp", 1, CT_INT, nullptr, nullptr, strcmpBuiltin},
    {CT_INT, "strcpy", 1, CT_INT, nullptr, nullptr, strcpyBuiltin},
    {CT_DOUBLE, "sin", 1, CT_DOUBLE, sin, nullptr, nullptr},
    {CT_DOUBLE, "sinh", 1, CT_DOUBLE, sinh, nullptr, nullptr},
    {CT_DOUBLE, "sqrt", 1, CT_DOUBLE, sqrt, nullptr, nullptr},
    {CT_DOUBLE, "tan", 1, CT_DOUBLE, tan, nullptr, nullptr},
    {CT_DOUBLE, "tanh", 1, CT_DOUBLE, tanh, nullptr, nullptr},
    {CT_INT, "time", 1, CT_INT, nullptr, nullptr, timeBuiltin},
};
constexpr int builtinCount = sizeof builtinRows / sizeof builtinRows[0];

int cexprLookupBuiltin(const char* text, CexprValue& value) {
    for (int row = 0; row < builtinCount; row++) {
        if (strcmp(builtinRows[row].name, text) == 0) {
            value.head = {builtinRows[row].resultType, nullptr, 0};
            value.payload = static_cast<uint32_t>(row);
            return 1;
        }
    }
    return 0;
}

const char* cexprBuiltinName(int row) {
    return builtinRows[row].name;
}

int cexprBuiltinParamCount(int row) {
    return builtinRows[row].paramCount;
}

int cexprBuiltinParamType(int row, int) {
    return builtinRows[row].paramType;
}

static double argDouble(uint32_t offset) {
    uint64_t bits = cexprPeekWord(offset) | static_cast<uint64_t>(cexprPeekWord(offset + 4)) << 32;
    double d;
    memcpy(&d, &bits, 8);
    return d;
}

void cexprCallBuiltin(int row, uint32_t args, CexprValue& result) {
    const BuiltinRow& b = builtinRows[row];
    result.head = {b.resultType, nullptr, 0};
    if (b.unary)
        cexprSetDouble(result, b.unary(argDouble(args)));
    else if (b.binary)
        cexprSetDouble(result, b.binary(argDouble(args), argDouble(args + 8)));
    else
        cexprSetInt(result, b.word(cexprPeekWord(args), cexprPeekWord(args + 4)));
}

static int32_t exitBuiltin(uint32_t status, uint32_t) {
    cexprError("exit(%d) is not allowed in an expression\n", static_cast<int32_t>(status));
    return 0;
}

static int32_t freeBuiltin(uint32_t, uint32_t) {
    return 0;
}

static int32_t mallocBuiltin(uint32_t size, uint32_t) {
    int64_t offset = cexprHeapAlloc(size);
    return offset < 0 ? 0 : static_cast<int32_t>(offset);
}

static int32_t randBuiltin(uint32_t, uint32_t) {
    return dravelRand();
}

// Length of the string at offset, with the range message when no NUL ends
// it inside memory.
static int64_t checkedLength(uint32_t offset) {
    int64_t n = cexprStringLength(offset);
    if (n < 0) cexprError("Memory address out of range (0x%X)\n", offset);
    return n;
}

static int32_t strcpyBuiltin(uint32_t destination, uint32_t source) {
    int64_t n = checkedLength(source);
    if (n >= 0) cexprWriteBytes(destination, cexprMemory(source), static_cast<uint32_t>(n + 1));
    return static_cast<int32_t>(destination);
}

static int32_t strcatBuiltin(uint32_t destination, uint32_t source) {
    int64_t end = checkedLength(destination);
    int64_t n = end < 0 ? -1 : checkedLength(source);
    if (n >= 0)
        cexprWriteBytes(destination + static_cast<uint32_t>(end), cexprMemory(source),
                        static_cast<uint32_t>(n + 1));
    return static_cast<int32_t>(destination);
}

static int32_t strcmpBuiltin(uint32_t left, uint32_t right) {
    if (checkedLength(left) < 0 || checkedLength(right) < 0) return 0;
    const unsigned char* a = cexprMemory(left);
    const unsigned char* b = cexprMemory(right);
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a - *b;
}

// time_t is 32 bits in interpreter memory, as on the system fields were
// written for.
static int32_t timeBuiltin(uint32_t address, uint32_t) {
    int32_t now = static_cast<int32_t>(time(nullptr));
    if (address != 0) cexprWriteBytes(address, &now, 4);
    return now;
}

// The text is kept in 26 bytes of interpreter memory taken at the first
// call, overwritten by each later one, as the C library's static text is.
static int32_t ctimeBuiltin(uint32_t address, uint32_t) {
    static int64_t text = -1;
    int32_t when;
    if (!cexprReadBytes(address, &when, 4)) return 0;
    if (text < 0 && (text = cexprHeapAlloc(26)) < 0) return 0;
    time_t t = when;
    char buffer[64] = "";
    ctime_r(&t, buffer);
    buffer[25] = 0;
    memcpy(cexprMemory(static_cast<uint32_t>(text)), buffer, 26);
    return static_cast<int32_t>(text);
}
