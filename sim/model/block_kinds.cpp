// The per-kind hook table and the registration of evaluation functions.
#include "sim/model/block_kinds.h"

#include "sim/model/node.h"

#include <cstring>
#include <initializer_list>

namespace {

BlockKindHooks kinds[BLOCK_KIND_COUNT];
const BlockKindHooks NONE{};

template <typename F> void keep(F& slot, F given) {
    if (given) slot = given;
}

bool registerInto(NodeGenInfo& row, const char* typeName, BlockFunc func) {
    if (!row.name || std::strcmp(row.name, typeName) != 0) return false;
    row.func = func;
    return true;
}

} // namespace

const BlockKindHooks& blockKindHooks(int kind) {
    return kind >= 0 && kind < BLOCK_KIND_COUNT ? kinds[kind] : NONE;
}

void registerBlockKind(int kind, const BlockKindHooks& hooks) {
    if (kind < 0 || kind >= BLOCK_KIND_COUNT) return;
    BlockKindHooks& k = kinds[kind];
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
    bool found = false;
    for (NodeGenInfo& row : nodeGenInfoTable)
        found |= registerInto(row, typeName, func);
    for (NodeGenInfo* row : {&compoundNodeGenInfo, &convertNodeGenInfo, &overflowCheckNodeGenInfo})
        found |= registerInto(*row, typeName, func);
    return found;
}
