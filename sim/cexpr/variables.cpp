// Names the interpreter does not know are looked up among the diagram's
// variable blocks. A bound symbol keeps the value slot only from one scan of
// its name to the read right after it: every scan asks the diagram again,
// and a name whose block has gone reads as undefined once more, so a deleted
// variable is never read through a stale pointer. Diagram variables are
// read-only to the interpreter.
#include "sim/cexpr/cexpr_internal.h"
#include "sim/model/names.h"
#include "sim/model/signal_value.h"

int cexprBindVariable(CexprSymbol* symbol) {
    void* slot = nullptr;
    if (getNamedValuePtr(symbol->name, &slot) && slot) {
        symbol->variable = slot;
        symbol->head = {CT_DOUBLE, nullptr, 0};
        symbol->storageClass = 9;
        return 1;
    }
    if (symbol->storageClass == 9) {
        symbol->head = {CT_UNDEFINED, nullptr, 0};
        symbol->storageClass = 3;
    }
    symbol->variable = nullptr;
    return 0;
}

double cexprReadVariable(CexprSymbol* symbol) {
    return symbol->variable ? signalToDouble(static_cast<const Signal*>(symbol->variable)) : 0.0;
}
