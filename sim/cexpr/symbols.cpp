// The symbol table. Every name an expression uses gets a symbol for good:
// pi and e first (global doubles with storage in interpreter memory), then
// each unknown name (class 3, type 0, no storage). Names followed by ':' are
// labels and live in a list of their own, searched only while class 8 is in
// force. Symbols and their names come from the C heap; lookups are linear
// walks, first match wins.
#include "sim/cexpr/cexpr_internal.h"

#include <cstdlib>
#include <cstring>

namespace {

struct SymbolList {
    CexprSymbol* head; // first symbol, searched first
    CexprSymbol* tail; // where new symbols are appended
};

} // namespace

static SymbolList globals;
static SymbolList labels;
static int storageClassInForce = 3;

void cexprSetStorageClass(int storageClass) {
    storageClassInForce = storageClass;
}

int cexprStorageClass() {
    return storageClassInForce;
}

static SymbolList& scopeList() {
    return storageClassInForce == 8 ? labels : globals;
}

CexprSymbol* cexprNewSymbol(const char* name) {
    CexprSymbol* symbol = static_cast<CexprSymbol*>(calloc(1, sizeof(CexprSymbol)));
    char* copy = symbol ? strdup(name) : nullptr;
    if (!copy) {
        free(symbol);
        cexprError("Symbol table overflow\n");
        return globals.head;
    }
    symbol->name = copy;
    symbol->storageClass = storageClassInForce;
    SymbolList& list = scopeList();
    if (list.tail)
        list.tail->next = symbol;
    else
        list.head = symbol;
    list.tail = symbol;
    return symbol;
}

int cexprFindSymbol(const char* name, CexprSymbol** out) {
    for (CexprSymbol* s = scopeList().head; s; s = s->next) {
        if (strcmp(s->name, name) == 0) {
            *out = s;
            return 1;
        }
    }
    return 0;
}

// Only level-0 symbols are ever given storage: they become global statics.
void cexprAllocSymbol(CexprSymbol* symbol) {
    symbol->storageClass = 1;
    int64_t offset = cexprHeapAlloc(cexprValueSize(symbol->head));
    symbol->offset = offset < 0 ? CEXPR_MEMORY_SIZE : static_cast<uint32_t>(offset);
}

CexprAddress cexprSymbolAddress(CexprSymbol* symbol) {
    if (symbol->offset > CEXPR_MEMORY_TOP) {
        cexprError("Attempt to address past top of memory (0x%X)\n", symbol->offset);
        return 0;
    }
    return symbol->offset;
}

const char* cexprTypeName(int type) {
    static const char* const names[] = {
        "??",           "void",          "char", "short",  "unsigned char", "unsigned short",
        "unsigned int", "unsigned long", "int",  "*",      "long",          "enum",
        "float",        "double",        "[]",   "struct", "union"};
    if (type >= 0 && type < static_cast<int>(sizeof names / sizeof names[0])) return names[type];
    if (type == 21) return "<sTag>";
    if (type == 22) return "<uTag>";
    return "??";
}
