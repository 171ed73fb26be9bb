// The scanner: characters of the interpreter's stream become C tokens. It
// fills the caller's value for constants (decimal and octal numbers are
// doubles, hexadecimal and character constants ints, strings pointers to a
// copy in interpreter memory) and for identifiers (the symbol, found or
// made, and bound again to a diagram variable at every scan).
//
// afterOperand says whether the last token ended an operand; it alone tells
// the binary '&' and '*' from the unary ones. Buffers are bounded: longer
// identifiers, strings and '$' digit runs are cut with an error text and
// the rest of them is skipped.
//
// Numbers are accumulated in double arithmetic digit by digit, not rounded
// correctly: 0.3 reads as 3 x 0.1, one unit off in the last place, and
// fields must keep reading the values they were written for.
#include "sim/cexpr/cexpr_internal.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/streams.h"

#include <cmath>
#include <cstring>

static diagramStream* input;
static bool afterOperand;
static bool newlineTokens;
static int lineNumber;
static char identifier[CEXPR_IDENT_SIZE];
static char stringBuffer[CEXPR_STRING_SIZE];

// Type of every string constant: pointer to char.
static const CexprType charType = {CT_CHAR, nullptr, 0};

void cexprBeginText(diagramStream* stream) {
    input = stream;
}

void cexprSetNewlineTokens(bool on) {
    newlineTokens = on;
}

int cexprLineNumber() {
    return lineNumber;
}

void cexprSetLineNumber(int line) {
    lineNumber = line;
}

int cexprGetc() {
    return input ? fgetC(input) : CEXPR_END;
}

void cexprUngetc(int c) {
    if (input) fungetC(c, input);
}

static bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

static bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

static int hexValue(int c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The digits of an octal or hexadecimal escape, as C reads them: at most
// the given count, the value kept to one byte.
static int numericEscape(int base, int maxDigits) {
    int value = 0, c = 0;
    for (int n = 0; n < maxDigits; n++) {
        c = cexprGetc();
        int digit = hexValue(c);
        if (digit < 0 || digit >= base) {
            cexprUngetc(c);
            break;
        }
        value = value * base + digit;
    }
    return value & 0xFF;
}

int cexprEscape(int c) {
    if (c != '\\') return c;
    switch (c = cexprGetc()) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    case 'x':
        return numericEscape(16, 2);
    default:
        if (c >= '0' && c <= '7') {
            cexprUngetc(c);
            return numericEscape(8, 3);
        }
        return c;
    }
}

static void setConstant(CexprValue& value, int type) {
    value.head = {type, nullptr, 0};
    value.symbol = nullptr;
    afterOperand = true;
}

// '$' and its digits: the input of the block whose expression is evaluated.
// No block is current while a field is evaluated, so the value is 0.0.
static int scanArgRef(CexprValue& value, int c) {
    int digits = 0;
    for (; isDigit(c); c = cexprGetc())
        digits++;
    cexprUngetc(c);
    if (digits > CEXPR_ARGREF_DIGITS) cexprError("Too many digits after '$'\n");
    setConstant(value, CT_DOUBLE);
    cexprSetDouble(value, 0.0);
    return TOK_CONSTANT;
}

static int scanHex(CexprValue& value) {
    double acc = 0;
    int c, d;
    while ((d = hexValue(c = cexprGetc())) >= 0)
        acc = acc * 16 + d;
    cexprUngetc(c);
    // More digits than an int holds: said, and the value kept as it falls.
    if (acc > 4294967295.0) cexprError("Number too large\n");
    setConstant(value, CT_INT);
    value.payload = 0;
    cexprSetInt(value, static_cast<int32_t>(static_cast<uint32_t>(saturatingToInt64(acc))));
    return TOK_CONSTANT;
}

// c is the first digit, or '.' when the number starts with its fraction.
static int scanNumber(CexprValue& value, int c) {
    double acc = 0;
    if (c != '.') {
        double base = 10;
        acc = c - '0';
        if (c == '0') {
            c = cexprGetc();
            if (c == 'x' || c == 'X') return scanHex(value);
            cexprUngetc(c);
            base = 8;
        }
        while (isDigit(c = cexprGetc()))
            acc = acc * base + (c - '0');
    }
    if (c == '.') {
        double step = 1.0;
        while (isDigit(c = cexprGetc())) {
            step *= 0.1;
            acc += (c - '0') * step;
        }
    }
    if (c == 'e' || c == 'E') {
        double n = 0;
        bool negative = false;
        c = cexprGetc();
        if (c == '-' || c == '+') {
            negative = c == '-';
            c = cexprGetc();
        }
        for (; isDigit(c); c = cexprGetc())
            n = n * 10 + (c - '0');
        acc *= pow(10.0, negative ? -n : n);
    }
    cexprUngetc(c);
    // A number beyond what a double holds (too many digits, too large an
    // exponent) is said instead of passing for infinity.
    if (!std::isfinite(acc)) cexprError("Number too large\n");
    setConstant(value, CT_DOUBLE);
    cexprSetDouble(value, acc);
    return TOK_CONSTANT;
}

static CexprSymbol* findOrMake(const char* name) {
    CexprSymbol* symbol;
    if (!cexprFindSymbol(name, &symbol)) symbol = cexprNewSymbol(name);
    return symbol;
}

static int scanIdentifier(CexprValue& value, int c) {
    int n = 0;
    bool cut = false;
    for (; isLetter(c) || isDigit(c) || c == '_' || (n == 0 && c == '@'); c = cexprGetc()) {
        if (n < CEXPR_IDENT_SIZE - 1)
            identifier[n++] = static_cast<char>(c);
        else
            cut = true;
    }
    identifier[n] = 0;
    cexprUngetc(c);
    if (cut) cexprError("Identifier too long\n");
    // A name directly before ':' is also entered as a label; the token
    // itself still stands for the name's ordinary symbol.
    if (c == ':') {
        int previous = cexprStorageClass();
        cexprSetStorageClass(8);
        findOrMake(identifier);
        cexprSetStorageClass(previous);
    }
    if (int code = cexprLookupKeyword(identifier)) {
        afterOperand = false;
        return code;
    }
    afterOperand = true;
    if (cexprLookupBuiltin(identifier, value)) {
        value.symbol = nullptr;
        return TOK_BUILTIN;
    }
    value.head = {CT_POINTER, nullptr, 0};
    value.symbol = findOrMake(identifier);
    if (value.symbol->head.type == CT_UNDEFINED || value.symbol->storageClass == 9)
        cexprBindVariable(value.symbol);
    return TOK_SYMBOL;
}

static int scanCharacter(CexprValue& value) {
    int c = cexprEscape(cexprGetc());
    if (cexprGetc() != '\'') cexprError("Missing trailing ' in string constant\n");
    setConstant(value, CT_INT);
    value.payload = 0;
    cexprSetInt(value, c);
    return TOK_CONSTANT;
}

// The copy goes to interpreter memory for good; when it no longer fits the
// constant is refused and reads as the int 0.
static int scanString(CexprValue& value) {
    int n = 0;
    bool cut = false;
    for (int c = cexprGetc(); c != '"' && c != CEXPR_END; c = cexprGetc()) {
        c = cexprEscape(c);
        if (n < CEXPR_STRING_SIZE - 1)
            stringBuffer[n++] = static_cast<char>(c);
        else
            cut = true;
    }
    stringBuffer[n] = 0;
    if (cut) cexprError("String constant too long\n");
    setConstant(value, CT_POINTER);
    value.payload = 0;
    int64_t offset = cexprHeapAlloc(n + 1);
    if (offset < 0) {
        value.head.type = CT_INT;
        return TOK_CONSTANT;
    }
    memcpy(cexprMemory(static_cast<uint32_t>(offset)), stringBuffer, n + 1);
    value.head = {CT_POINTER, &charType, n + 1};
    cexprSetInt(value, static_cast<int32_t>(offset));
    return TOK_CONSTANT;
}

static void skipComment() {
    int c = cexprGetc();
    for (;;) {
        if (c == CEXPR_END) {
            cexprError("End of file before end of comment.");
            return;
        }
        if (c == '\n') lineNumber++;
        int next = cexprGetc();
        if (c == '*' && next == '/') return;
        c = next;
    }
}

// Two-character operators: the second character, when it is one of the
// given ones, extends the token; otherwise it is pushed back.
static int extend(int first, int second1, int code1, int second2 = -2, int code2 = 0) {
    int c = cexprGetc();
    if (c == second1) return code1;
    if (c == second2) return code2;
    cexprUngetc(c);
    return first;
}

int cexprScan(CexprValue& value) {
    for (;;) {
        int c = cexprGetc();
        if (c == '$') {
            int next = cexprGetc();
            if (isDigit(next)) return scanArgRef(value, next);
            cexprUngetc(next);
        } else if (isDigit(c)) {
            return scanNumber(value, c);
        } else if (c == '.') {
            int next = cexprGetc();
            cexprUngetc(next);
            if (isDigit(next)) return scanNumber(value, c);
            return '.';
        } else if (isLetter(c) || c == '_' || c == '@') {
            return scanIdentifier(value, c);
        }
        switch (c) {
        case ' ':
        case '\t':
            continue;
        case CEXPR_END:
            if (!newlineTokens) return CEXPR_END;
            c = '\n';
            [[fallthrough]];
        case '\n':
        case '\r':
            lineNumber++;
            if (!newlineTokens) continue;
            afterOperand = false;
            return c;
        case '/': {
            int next = cexprGetc();
            if (next == '*') {
                skipComment();
                continue;
            }
            cexprUngetc(next);
            return '/';
        }
        case '\'':
            return scanCharacter(value);
        case '"':
            return scanString(value);
        case '=':
            afterOperand = false;
            return extend('=', '=', TOK_EQ);
        case '!':
            afterOperand = false;
            return extend('!', '=', TOK_NE);
        case '>':
            afterOperand = false;
            return extend('>', '=', TOK_GE, '>', TOK_SHR);
        case '<':
            afterOperand = false;
            return extend('<', '=', TOK_LE, '<', TOK_SHL);
        case '+':
            return extend('+', '+', TOK_INC);
        case '-':
            return extend('-', '-', TOK_DEC, '>', TOK_ARROW);
        case '|':
            return extend('|', '|', TOK_OR);
        case '&': {
            int code = extend('&', '&', TOK_AND);
            if (code == '&' && !afterOperand) return TOK_ADDRESS;
            return code;
        }
        case '*':
            return afterOperand ? static_cast<int>('*') : static_cast<int>(TOK_DEREF);
        case '(':
        case ',':
        case ':':
        case ';':
        case '[':
        case '^':
        case '{':
        case '}':
            afterOperand = false;
            return c;
        case ')':
        case ']':
            afterOperand = true;
            return c;
        default:
            cexprError(" Unknown character %d\n", c);
            return c;
        }
    }
}
