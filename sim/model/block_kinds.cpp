// The per-kind hook table and the registration of evaluation functions.
#include "sim/model/block_kinds.h"

#include "sim/model/node.h"

#include <cstring>
#include <initializer_list>

namespace {

BlockKindHooks kinds[BLOCK_KIND_COUNT];
// Returned by reference for a kind out of range, so callers can read a hook without testing the
// kind first.
const BlockKindHooks NONE{};

// The model's own rows go in before the table is first read or added to.
void ensureModelRows() {
    static bool registered = false;
    if (registered) return;
    // Set before the call, not after: the registrations come back through registerBlockKind into
    // this function, which would otherwise recurse without end.
    registered = true;
    registerModelBlockKinds();
}

template <typename F> void keep(F& slot, F given) {
    if (given) slot = given;
}

bool registerInto(NodeGenInfo& row, const char* typeName, BlockFunc func) {
    // Separator and end rows have no name and must not reach strcmp.
    if (!row.name || std::strcmp(row.name, typeName) != 0) return false;
    row.func = func;
    return true;
}

} // namespace

void registerModelBlockKinds() {
    registerAuxRecordKinds();
    registerRecordCopies();
    registerKeyWriters();
}

const BlockKindHooks& blockKindHooks(int kind) {
    ensureModelRows();
    return kind >= 0 && kind < BLOCK_KIND_COUNT ? kinds[kind] : NONE;
}

void registerBlockKind(int kind, const BlockKindHooks& hooks) {
    if (kind < 0 || kind >= BLOCK_KIND_COUNT) return;
    ensureModelRows();
    // Hooks are merged one by one, so one file can give a kind its paint and another its run
    // start. A later hook that is not null replaces the earlier one.
    BlockKindHooks& k = kinds[kind];
    keep(k.recordSize, hooks.recordSize);
    keep(k.makeRecord, hooks.makeRecord);
    keep(k.copyRecord, hooks.copyRecord);
    keep(k.freeRecord, hooks.freeRecord);
    keep(k.readKeys, hooks.readKeys);
    keep(k.writeKeys, hooks.writeKeys);
    keep(k.runStart, hooks.runStart);
    keep(k.continueRun, hooks.continueRun);
    keep(k.runEnd, hooks.runEnd);
    keep(k.paint, hooks.paint);
    keep(k.dialog, hooks.dialog);
    keep(k.loadOutput, hooks.loadOutput);
}

int openBlockDialog(Node* node) {
    auto dialog = node ? blockKindHooks(node->nodeType).dialog : nullptr;
    return dialog ? dialog(node) : 0;
}

bool registerBlockFunc(const char* typeName, BlockFunc func) {
    // The search goes on after a match, so all built-in rows sharing the name get the function.
    // User-library rows are not searched.
    bool found = false;
    for (NodeGenInfo& row : nodeGenInfoTable)
        found |= registerInto(row, typeName, func);
    for (NodeGenInfo* row : {&compoundNodeGenInfo, &convertNodeGenInfo, &overflowCheckNodeGenInfo})
        found |= registerInto(*row, typeName, func);
    return found;
}
