// What the parts of the expression interpreter share: token codes, type
// codes, the typed value and the symbol records, and the routines of the
// scanner, the token stream, the evaluator, the symbol table, the memory and
// the builtins.
//
// Interpreter addresses are offsets into the interpreter's own memory of
// CEXPR_MEMORY_SIZE bytes, never machine addresses: a pointer value holds
// its offset in the low 32 bits of the payload, and every access checks that
// it starts at or below CEXPR_MEMORY_TOP and ends inside the memory. Nothing
// an expression computes can therefore reach storage outside that block.
#pragma once

#include <cstdint>

// Token codes. A plain character is its own code; 10 ends the text.
enum CexprToken : int {
    TOK_SYMBOL = 1,
    TOK_CONSTANT = 2,
    TOK_BUILTIN = 3,
    TOK_RETURN = 4,
    TOK_IF = 5,
    TOK_ELSE = 6,
    TOK_FOR = 7,
    TOK_SWITCH = 8,
    TOK_WHILE = 128,
    TOK_CASE,
    TOK_GOTO,
    TOK_STATIC,
    TOK_EXTERN,
    TOK_VOID,
    TOK_CHAR,
    TOK_SHORT,
    TOK_INT,
    TOK_LONG,
    TOK_DOUBLE,
    TOK_FLOAT,
    TOK_SIGNED,
    TOK_UNSIGNED,
    TOK_SHL = 142,
    TOK_SHR,
    TOK_EQ,
    TOK_NE,
    TOK_GE,
    TOK_LE,
    TOK_INC,
    TOK_DEC,
    TOK_ADDRESS, // unary '&'
    TOK_DEREF,   // unary '*'
    TOK_AND,     // &&
    TOK_OR,      // ||
    TOK_ARROW,
    TOK_SIZEOF,
    TOK_BREAK,
    TOK_CONTINUE,
    TOK_LIST,
    TOK_RUN,
    TOK_EDIT,
    TOK_TYPEDEF,
    TOK_STRUCT,
    TOK_UNION,
    TOK_ENUM,
    TOK_DEFAULT, // 165
};
constexpr int CEXPR_END = -1; // end of the stream while newline tokens are off

// Type codes.
enum CexprTypeCode : int {
    CT_UNDEFINED = 0,
    CT_VOID = 1,
    CT_CHAR = 2,
    CT_SHORT = 3,
    CT_UCHAR = 4,
    CT_USHORT = 5,
    CT_UINT = 6,
    CT_ULONG = 7,
    CT_INT = 8,
    CT_POINTER = 9,
    CT_LONG = 10,
    CT_ENUM = 11,
    CT_FLOAT = 12,
    CT_DOUBLE = 13,
    CT_ARRAY = 14,
    CT_STRUCT = 15,
    CT_UNION = 16,
    CT_FUNCTION = 18,
};

constexpr uint32_t CEXPR_MEMORY_SIZE = 32004; // bytes of interpreter memory
constexpr uint32_t CEXPR_MEMORY_TOP = 32000;  // highest offset an access may start at
constexpr int CEXPR_ERROR_SIZE = 256;         // error text, NUL included
constexpr int CEXPR_WARNING_SIZE = 128;       // warning text, NUL included
constexpr int CEXPR_IDENT_SIZE = 128;         // identifier buffer, NUL included
constexpr int CEXPR_STRING_SIZE = 256;        // string-constant buffer, NUL included
constexpr int CEXPR_ARGREF_DIGITS = 39;       // digits after '$'

// An lvalue address: an offset into interpreter memory, or none.
using CexprAddress = int64_t;
constexpr CexprAddress CEXPR_NO_ADDRESS = -1;

struct CexprType {
    int type;                // type code
    const CexprType* target; // pointer: the type pointed to; array: the element type; else null
    int count;               // array: element count; string constant: length + 1
};

struct CexprSymbol;

struct CexprValue {
    CexprType head;      // the value's type
    uint64_t payload;    // double bits (types 12, 13), or a 32-bit integer or offset in the low half
    CexprSymbol* symbol; // identifier tokens: the symbol the scanner found or made
};

// Symbols live on the C heap for the whole process and are never freed.
struct CexprSymbol {
    int storageClass;  // 1 global static, 3 unknown name, 8 label, 9 diagram variable
    CexprType head;    // the symbol's type
    uint32_t offset;   // storage offset in interpreter memory
    void* variable;    // class 9: the value slot found when the name was last scanned
    char* name;        // own copy
    CexprSymbol* next; // next symbol of the same list
};

// Payload access. Setting the integer keeps the high half, as a 32-bit
// store into the 8-byte payload does.
int32_t cexprInt(const CexprValue& v);
void cexprSetInt(CexprValue& v, int32_t x);
double cexprDouble(const CexprValue& v);
void cexprSetDouble(CexprValue& v, double x);

// Errors (entry.cpp). Formats are ours; names from the text are arguments.
void cexprError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void cexprWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void cexprClearError();
const char* cexprWarningText();

// Character input and the scanner (scanner.cpp).
int cexprGetc();
void cexprUngetc(int c);
int cexprEscape(int c);
int cexprScan(CexprValue& value);
void cexprSetNewlineTokens(bool on);
int cexprLineNumber();
void cexprSetLineNumber(int line);
void cexprBeginText(struct diagramStream* stream); // the stream the scanner reads

// Token stream and vocabulary (tokens.cpp).
int cexprNextToken(CexprValue& value);
int cexprCurrentToken();
void cexprPushBackToken();
struct CexprTokenRecord;
void cexprRecordToken(int code, const CexprValue& value);
int cexprReplayToken(CexprValue& value);
void cexprSeekTokens(CexprTokenRecord* record);
CexprTokenRecord* cexprCurrentRecord(); // where a replay of what follows would start
void cexprSetRecording(bool on);
void cexprSetReplay(bool on);
void cexprResetTokens(); // drops the current token and any push-back
const char* cexprTokenName(int code);
int cexprLookupKeyword(const char* text);

// Builtins (builtins.cpp). Rows are numbered as the builtin table lists them.
int cexprLookupBuiltin(const char* text, CexprValue& value);
const char* cexprBuiltinName(int row);
int cexprBuiltinParamCount(int row);
int cexprBuiltinParamType(int row, int index);
void cexprCallBuiltin(int row, uint32_t args, CexprValue& result); // args: offset of the first

// Evaluator (evaluator.cpp). Nesting of operands, parentheses and call
// arguments beyond CEXPR_MAX_DEPTH throws CexprTooDeep, which C_expression
// catches.
constexpr int CEXPR_MAX_DEPTH = 256;
struct CexprTooDeep {};
int cexprEvalBinary(int token, CexprValue& value, int lowest);

// Symbols (symbols.cpp).
void cexprSetStorageClass(int storageClass);
int cexprStorageClass();
CexprSymbol* cexprNewSymbol(const char* name);
int cexprFindSymbol(const char* name, CexprSymbol** out);
int cexprBindVariable(CexprSymbol* symbol);
void cexprAllocSymbol(CexprSymbol* symbol);
CexprAddress cexprSymbolAddress(CexprSymbol* symbol);
double cexprReadVariable(CexprSymbol* symbol);
const char* cexprTypeName(int type);

// Memory (memory.cpp).
void cexprInitMemory();
int cexprScalarSize(int type);
int cexprValueSize(const CexprType& head);
void cexprLoad(CexprValue& value, CexprAddress address, int type);
void cexprStore(const CexprValue& value, CexprAddress address, int type);
bool cexprConvert(const CexprValue& value, int type, CexprValue& out); // the value as stored with type
void cexprPush(const CexprValue& value);
int64_t cexprHeapAlloc(uint32_t size); // -1 when it does not fit below the stack
uint32_t cexprStackOffset();
void cexprSetStackOffset(uint32_t offset);
bool cexprReadBytes(uint32_t offset, void* out, uint32_t size);       // checked, with the range message
bool cexprWriteBytes(uint32_t offset, const void* in, uint32_t size); // checked, with the range message
uint32_t cexprPeekWord(uint32_t offset);                              // 0 outside memory, no message
int64_t cexprStringLength(uint32_t offset);                           // -1 when no NUL ends it inside memory
unsigned char* cexprMemory(uint32_t offset);                          // only after a check
