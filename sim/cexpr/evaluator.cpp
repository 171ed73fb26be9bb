// The evaluator computes an expression while it parses it; there is no
// syntax tree. Binary operators go by precedence climbing in
// cexprEvalBinary; unary operators, primaries (symbols, constants, builtin
// calls) and postfix operators have a routine each. Every routine that can
// designate storage returns its lvalue address (an offset into interpreter
// memory, or CEXPR_NO_ADDRESS) beside the value, so that '=', "++" and "--"
// can write back.
//
// Errors never stop evaluation: the failed operation leaves the value as it
// was and parsing goes on with the current token; only "Unexpected %s" ends
// the current binary level. Tokens read past an operand go into a scratch
// value, so whatever follows an operand cannot overwrite it.
//
// Integer operators work on the signed 32-bit payloads and wrap as the
// hardware does, in unsigned arithmetic so that no input is undefined;
// division and remainder by 0 leave the left operand as it was.
#include "sim/cexpr/cexpr_internal.h"
#include "sim/model/numeric_cast.h"

#include <climits>
#include <cmath>

static int depth;

namespace {

// Bounds the recursion of nested operands, parentheses and arguments. Kept
// out of the global namespace: a class of the same name elsewhere in the
// program would otherwise stand in for it at link time.
struct DepthGuard {
    DepthGuard() {
        if (++depth > CEXPR_MAX_DEPTH) {
            depth--;
            throw CexprTooDeep{};
        }
    }
    ~DepthGuard() { depth--; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

static CexprAddress evalUnary(CexprValue& value);

static int advance() {
    CexprValue ignored{};
    return cexprNextToken(ignored);
}

static int unexpected(int token) {
    cexprError("Unexpected %s", cexprTokenName(token));
    return advance();
}

static void expect(int token) {
    if (cexprCurrentToken() != token) unexpected(cexprCurrentToken());
}

static bool isStop(int t) {
    return t == '\n' || t == '\r' || t == '(' || t == ')' || t == ',' || t == ':' || t == ';' || t == ']';
}

// Levels of the operators the binary loop evaluates; 0 for any other token.
static int binaryLevel(int t) {
    switch (t) {
    case '*':
    case '/':
    case '%':
        return 13;
    case '+':
    case '-':
        return 12;
    case TOK_SHL:
    case TOK_SHR:
        return 11;
    case '<':
    case '>':
    case TOK_LE:
    case TOK_GE:
        return 10;
    case TOK_EQ:
    case TOK_NE:
        return 9;
    case '&':
        return 8;
    case '^':
        return 7;
    case '|':
        return 6;
    default:
        return 0;
    }
}

static bool isFloating(const CexprValue& v) {
    return v.head.type == CT_FLOAT || v.head.type == CT_DOUBLE;
}

static void toDouble(CexprValue& v) {
    cexprSetDouble(v, cexprInt(v));
    v.head = {CT_DOUBLE, nullptr, 0};
}

// Returns false for a bitwise operator or shift on a floating operand,
// which computes nothing and ends the binary level.
static bool floatingOp(int op, CexprValue& left, double a, double b) {
    int holds;
    switch (op) {
    case '+':
        cexprSetDouble(left, a + b);
        return true;
    case '-':
        cexprSetDouble(left, a - b);
        return true;
    case '*':
        cexprSetDouble(left, a * b);
        return true;
    case '/':
        cexprSetDouble(left, a / b);
        return true;
    case '%':
        cexprSetDouble(left, fmod(a, b));
        return true;
    case '<':
        holds = a < b;
        break;
    case '>':
        holds = a > b;
        break;
    case TOK_LE:
        holds = a <= b;
        break;
    case TOK_GE:
        holds = a >= b;
        break;
    case TOK_EQ:
        holds = a == b;
        break;
    case TOK_NE:
        holds = a != b;
        break;
    default:
        return false;
    }
    left.head = {CT_INT, nullptr, 0};
    left.payload = static_cast<uint64_t>(holds);
    return true;
}

static int32_t integerOp(int op, int32_t a, int32_t b) {
    uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op) {
    case '+':
        return static_cast<int32_t>(ua + ub);
    case '-':
        return static_cast<int32_t>(ua - ub);
    case '*':
        return static_cast<int32_t>(ua * ub);
    case '/':
        if (b == 0) return a;
        return b == -1 ? static_cast<int32_t>(0u - ua) : a / b;
    case '%':
        if (b == 0) return a;
        return b == -1 ? 0 : a % b;
    case '&':
        return a & b;
    case '|':
        return a | b;
    case '^':
        return a ^ b;
    case TOK_SHL:
        return static_cast<int32_t>(ua << (ub & 31));
    case TOK_SHR:
        return a >> (ub & 31);
    case '<':
        return a < b;
    case '>':
        return a > b;
    case TOK_LE:
        return a <= b;
    case TOK_GE:
        return a >= b;
    case TOK_EQ:
        return a == b;
    default:
        return a != b;
    }
}

// Promotes the operand that is not floating when the other is, then
// computes by the left operand's class. False: the binary level ends.
static bool applyBinary(int op, CexprValue& left, CexprValue& right) {
    if (isFloating(right) && !isFloating(left))
        toDouble(left);
    else if (isFloating(left) && !isFloating(right))
        toDouble(right);
    if (isFloating(left)) return floatingOp(op, left, cexprDouble(left), cexprDouble(right));
    cexprSetInt(left, integerOp(op, cexprInt(left), cexprInt(right)));
    return true;
}

// The assignment's value is the right operand as stored with the left
// operand's type. A left operand without an address (a constant, a result,
// a diagram variable) changes nothing; one without a type swallows the
// store and reads as 0.
static void assign(CexprValue& left, CexprAddress address, const CexprValue& right) {
    if (left.head.type == CT_UNDEFINED) {
        left.payload = 0;
        return;
    }
    CexprValue converted = left;
    if (!cexprConvert(right, left.head.type, converted)) return;
    cexprStore(right, address, left.head.type);
    left.payload = converted.payload;
}

static void addStep(CexprValue& value, int step) {
    if (value.head.type == CT_DOUBLE)
        cexprSetDouble(value, cexprDouble(value) + step);
    else
        cexprSetInt(value, integerOp('+', cexprInt(value), step));
}

// flags: bit 0 decrement, bit 1 postfix (the expression keeps the old value).
static void incDec(CexprValue& value, CexprAddress address, int flags) {
    if (address == CEXPR_NO_ADDRESS) return;
    int step = 1;
    if (value.head.type == CT_POINTER && value.head.target) step = cexprValueSize(*value.head.target);
    if (flags & 1) step = -step;
    cexprLoad(value, address, value.head.type);
    addStep(value, step);
    cexprStore(value, address, value.head.type);
    if (flags & 2) addStep(value, -step);
}

// A floating index is taken by its value, after the message.
static CexprAddress subscript(CexprValue& value, CexprAddress address) {
    const CexprType* element = nullptr;
    uint32_t base = 0;
    if (value.head.type == CT_POINTER && value.head.target) {
        element = value.head.target;
        base = static_cast<uint32_t>(cexprInt(value));
    } else if (value.head.type == CT_ARRAY && value.head.target && address != CEXPR_NO_ADDRESS) {
        element = value.head.target;
        base = static_cast<uint32_t>(address);
    } else {
        cexprError("Bad expression for subscript.\n");
    }
    CexprValue index{};
    cexprEvalBinary(0, index, 0);
    if (index.head.type != CT_INT)
        cexprError("%s typed subscript expression, expecting int\n", cexprTypeName(index.head.type));
    int32_t i = isFloating(index) ? saturatingToInt32(cexprDouble(index)) : cexprInt(index);
    if (cexprCurrentToken() != ']') cexprError("Missing ']'");
    if (!element) return CEXPR_NO_ADDRESS;
    value.head = *element;
    uint32_t at = base + static_cast<uint32_t>(cexprValueSize(*element)) * static_cast<uint32_t>(i);
    cexprLoad(value, at, element->type);
    return at;
}

static CexprAddress evalPostfix(CexprValue& value, CexprAddress address) {
    for (;;) {
        int t = cexprCurrentToken();
        if (t == TOK_INC || t == TOK_DEC) {
            incDec(value, address, t == TOK_INC ? 2 : 3);
        } else if (t == '[') {
            address = subscript(value, address);
        } else if (t == '.' || t == TOK_ARROW) {
            // Nothing declares a struct or union, so no operand has members;
            // the member name is skipped.
            cexprError("Struct or union type required for '.' operator\n");
            advance();
            address = CEXPR_NO_ADDRESS;
        } else if (t == '(') {
            // Nothing declares a function either; the '(' is left current,
            // where it ends the expression.
            cexprError("Function type required for '()'\n");
            return address;
        } else {
            return address;
        }
        advance();
    }
}

// Arguments are evaluated left to right and pushed right to left, so the
// first lies lowest on the stack.
static void pushArgs(int row, int index, bool check) {
    DepthGuard guard;
    CexprValue arg{};
    int t = cexprNextToken(arg);
    if (t == ')') return;
    cexprEvalBinary(t, arg, 0);
    if (check) {
        int param = cexprBuiltinParamType(row, index);
        if (index >= cexprBuiltinParamCount(row)) {
            cexprWarning("Too many args for call\n");
        } else if (arg.head.type != param) {
            if ((param == CT_FLOAT || param == CT_DOUBLE) && arg.head.type >= CT_CHAR &&
                arg.head.type <= CT_ENUM)
                toDouble(arg);
            else
                cexprWarning("Arg type mismatch(%s vs %s)\n", cexprTypeName(param),
                             cexprTypeName(arg.head.type));
        }
    }
    if (cexprCurrentToken() == ',') pushArgs(row, index + 1, check);
    cexprPush(arg);
}

// A builtin name not followed by '(' is not called; its value is 0.
static void callBuiltin(CexprValue& value) {
    int row = cexprInt(value);
    if (advance() != '(') {
        value.payload = 0;
        return;
    }
    uint32_t saved = cexprStackOffset();
    pushArgs(row, 0, true);
    uint32_t first = cexprStackOffset();
    cexprSetStackOffset(saved);
    cexprCallBuiltin(row, first, value);
}

static CexprAddress evalPrimary(CexprValue& value) {
    CexprAddress address = CEXPR_NO_ADDRESS;
    switch (cexprCurrentToken()) {
    case TOK_SYMBOL: {
        CexprSymbol* symbol = value.symbol;
        if (!symbol) return CEXPR_NO_ADDRESS;
        value.head = symbol->head;
        if (symbol->head.type == CT_UNDEFINED) {
            cexprError("Undefined symbol %s", symbol->name);
            value.payload = 0;
        } else if (symbol->storageClass == 9) {
            cexprSetDouble(value, cexprReadVariable(symbol));
        } else {
            address = cexprSymbolAddress(symbol);
            cexprLoad(value, address, symbol->head.type);
        }
        break;
    }
    case TOK_CONSTANT:
        break;
    case TOK_BUILTIN:
        callBuiltin(value);
        break;
    default:
        return CEXPR_NO_ADDRESS;
    }
    advance();
    return evalPostfix(value, address);
}

// "(" expression ")" with the token after it read; no lvalue results.
static void evalParenthesised(CexprValue& value) {
    cexprEvalBinary(cexprNextToken(value), value, 0);
    expect(')');
    advance();
}

static CexprAddress evalUnary(CexprValue& value) {
    DepthGuard guard;
    int t = cexprCurrentToken();
    switch (t) {
    case TOK_SYMBOL:
    case TOK_CONSTANT:
    case TOK_BUILTIN:
        return evalPrimary(value);
    case '!':
    case '~':
        cexprNextToken(value);
        evalUnary(value);
        if (value.head.type != CT_INT)
            cexprError(t == '!' ? "Non integral operand to '!'\n" : "Non integer operand to '~'\n");
        else
            cexprSetInt(value, t == '!' ? cexprInt(value) == 0 : ~cexprInt(value));
        return CEXPR_NO_ADDRESS;
    case '-':
        cexprNextToken(value);
        evalUnary(value);
        if (value.head.type == CT_INT)
            cexprSetInt(value, integerOp('-', 0, cexprInt(value)));
        else
            value.payload ^= 1ull << 63;
        return CEXPR_NO_ADDRESS;
    case '+':
        cexprNextToken(value);
        evalUnary(value);
        return CEXPR_NO_ADDRESS;
    case '&':
    case TOK_ADDRESS: {
        cexprNextToken(value);
        CexprAddress address = evalUnary(value);
        value.payload = address == CEXPR_NO_ADDRESS ? 0 : static_cast<uint64_t>(address);
        value.head.type = CT_POINTER;
        return CEXPR_NO_ADDRESS;
    }
    case '*':
    case TOK_DEREF: {
        cexprNextToken(value);
        evalUnary(value);
        if (value.head.type != CT_POINTER || !value.head.target) {
            cexprError("Attempt to dereference non-pointer expression");
            return CEXPR_NO_ADDRESS;
        }
        CexprAddress address = static_cast<uint32_t>(cexprInt(value));
        value.head = *value.head.target;
        cexprLoad(value, address, value.head.type);
        return address;
    }
    case TOK_INC:
    case TOK_DEC: {
        cexprNextToken(value);
        CexprAddress address = evalPrimary(value);
        incDec(value, address, t == TOK_INC ? 0 : 1);
        return address;
    }
    case TOK_SIZEOF:
        if (cexprNextToken(value) == '(')
            evalParenthesised(value);
        else
            cexprEvalBinary(cexprCurrentToken(), value, 0);
        {
            int size = cexprValueSize(value.head);
            value.head = {CT_INT, nullptr, 0};
            value.payload = static_cast<uint32_t>(size);
        }
        return CEXPR_NO_ADDRESS;
    case '(':
        evalParenthesised(value);
        return CEXPR_NO_ADDRESS;
    default:
        return CEXPR_NO_ADDRESS;
    }
}

int cexprEvalBinary(int token, CexprValue& value, int lowest) {
    DepthGuard guard;
    if (token == 0) cexprNextToken(value);
    CexprAddress address = evalUnary(value);
    for (;;) {
        int t = cexprCurrentToken();
        if (isStop(t)) return 1;
        if (int level = binaryLevel(t)) {
            if (level <= lowest) return 1;
            CexprValue right{};
            cexprEvalBinary(0, right, level);
            if (!applyBinary(t, value, right)) return 1;
            address = CEXPR_NO_ADDRESS;
        } else if (t == '=') {
            CexprValue right{};
            cexprEvalBinary(0, right, 2);
            assign(value, address, right);
            return 1;
        } else {
            unexpected(t);
            return 0;
        }
    }
}
