// The token stream over the scanner, and the names of tokens. The stream
// hands out one token at a time, can hand the last one out again, and can
// record what it reads and replay a recording. While C_expression runs,
// recording is off and nothing is replayed, so tokens come straight from
// the scanner; a push-back needs a current record and so only acts on a
// recorded token. Records come from the C heap and are never freed.
#include "sim/cexpr/cexpr_internal.h"

#include <cstdlib>
#include <cstring>

struct CexprTokenRecord {
    CexprTokenRecord* next; // the token recorded after this one
    int code;               // token code
    CexprValue value;       // the value the scanner gave it
    int line;               // line counter when it was read
};

static int currentToken;
static CexprTokenRecord* currentRecord;
static CexprTokenRecord* previousRecord;
static CexprTokenRecord* recordingTail;
static CexprTokenRecord* replayPosition;
static CexprTokenRecord* pushedBack;
static bool recording;
static bool replaying;

namespace {

// Keywords first (the only rows a lookup compares), then after "LEX_NULL"
// the rows that only give operators and token classes their names.
struct KeywordRow {
    const char* name; // text as written
    int code;         // token code
};

} // namespace

static const KeywordRow keywordRows[] = {
    {"@edit", TOK_EDIT},
    {"@list", TOK_LIST},
    {"break", TOK_BREAK},
    {"case", TOK_CASE},
    {"char", TOK_CHAR},
    {"continue", TOK_CONTINUE},
    {"default", TOK_DEFAULT},
    {"double", TOK_DOUBLE},
    {"int", TOK_INT},
    {"else", TOK_ELSE},
    {"enum", TOK_ENUM},
    {"extern", TOK_EXTERN},
    {"float", TOK_FLOAT},
    {"for", TOK_FOR},
    {"goto", TOK_GOTO},
    {"if", TOK_IF},
    {"long", TOK_LONG},
    {"return", TOK_RETURN},
    {"run", TOK_RUN},
    {"short", TOK_SHORT},
    {"signed", TOK_SIGNED},
    {"sizeof", TOK_SIZEOF},
    {"static", TOK_STATIC},
    {"struct", TOK_STRUCT},
    {"switch", TOK_SWITCH},
    {"typedef", TOK_TYPEDEF},
    {"union", TOK_UNION},
    {"unsigned", TOK_UNSIGNED},
    {"void", TOK_VOID},
    {"while", TOK_WHILE},
    {"LEX_NULL", 0},
    {">>", TOK_SHR},
    {"<<", TOK_SHL},
    {"==", TOK_EQ},
    {"!=", TOK_NE},
    {">=", TOK_GE},
    {"<=", TOK_LE},
    {"++", TOK_INC},
    {"--", TOK_DEC},
    {"->", TOK_ARROW},
    {"*", TOK_DEREF},
    {"&", TOK_ADDRESS},
    {"Symbol", TOK_SYMBOL},
    {"Constant", TOK_CONSTANT},
    {"Builtin_function", TOK_BUILTIN},
};

int cexprLookupKeyword(const char* text) {
    for (const KeywordRow& row : keywordRows) {
        if (row.code == 0) break;
        if (strcmp(row.name, text) == 0) return row.code;
    }
    return 0;
}

const char* cexprTokenName(int code) {
    for (const KeywordRow& row : keywordRows)
        if (row.code == code && row.code != 0) return row.name;
    static char single[2];
    single[0] = static_cast<char>(code & 0xFF);
    single[1] = 0;
    return single;
}

int cexprNextToken(CexprValue& value) {
    if (pushedBack) {
        currentRecord = pushedBack;
        pushedBack = nullptr;
        currentToken = currentRecord->code;
        value = currentRecord->value;
    } else if (replaying) {
        currentToken = cexprReplayToken(value);
    } else {
        currentToken = cexprScan(value);
        if (recording) cexprRecordToken(currentToken, value);
    }
    return currentToken;
}

int cexprCurrentToken() {
    return currentToken;
}

void cexprPushBackToken() {
    pushedBack = currentRecord;
    currentRecord = previousRecord;
}

void cexprRecordToken(int code, const CexprValue& value) {
    previousRecord = currentRecord;
    if (code == TOK_LIST || code == TOK_RUN) return;
    CexprTokenRecord* record = static_cast<CexprTokenRecord*>(malloc(sizeof(CexprTokenRecord)));
    if (!record) {
        cexprError("Out of space!");
        return;
    }
    *record = {nullptr, code, value, cexprLineNumber()};
    if (recordingTail) recordingTail->next = record;
    recordingTail = record;
    currentRecord = record;
}

int cexprReplayToken(CexprValue& value) {
    if (!replayPosition) return 0;
    previousRecord = currentRecord;
    currentRecord = replayPosition;
    cexprSetLineNumber(currentRecord->line);
    switch (currentRecord->code) {
    case TOK_SYMBOL:
    case TOK_CONSTANT:
    case TOK_BUILTIN:
    case TOK_IF:
    case TOK_FOR:
    case TOK_WHILE:
        value = currentRecord->value;
        break;
    default:
        break;
    }
    replayPosition = currentRecord->next;
    return currentRecord->code;
}

void cexprSeekTokens(CexprTokenRecord* record) {
    currentRecord = record;
    replayPosition = record;
    currentToken = 0;
}

CexprTokenRecord* cexprCurrentRecord() {
    return currentRecord;
}

void cexprSetRecording(bool on) {
    recording = on;
}

void cexprSetReplay(bool on) {
    replaying = on;
}

void cexprResetTokens() {
    currentToken = 0;
    pushedBack = nullptr;
}
