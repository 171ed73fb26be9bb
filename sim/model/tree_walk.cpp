// Tree walks over the diagram.
#include "sim/model/tree_walk.h"

#include "sim/model/compounds.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/names.h"
#include "sim/model/node.h"

#include <algorithm>
#include <cstring>

namespace {

void walkWarts(const List& warts, WartDataFn fn, void* data) {
    // The count is taken once, so connectors fn adds are not visited; fn must not shorten the
    // list, or the index would run past its end.
    unsigned count = warts.curSize;
    for (unsigned i = 0; i < count; i++)
        fn(static_cast<Wart*>(warts.items[i]), data);
}

} // namespace

void iterateAllNodes0(NodeFn fn) {
    unsigned count = globalNodes.curSize;
    for (unsigned i = 0; i < count; i++)
        fn(static_cast<Node*>(globalNodes.items[i]));
}

int iterateAllNodes(NodeDataFn fn, void* data) {
    unsigned count = globalNodes.curSize;
    for (unsigned i = 0; i < count; i++)
        fn(static_cast<Node*>(globalNodes.items[i]), data);
    return int(count);
}

void operateNodeTree(Node* root, NodeDataFn fn, void* data) {
    // Members come before their compound, so fn meets a block when its whole subtree is done. The
    // size is read anew at each turn, unlike in the walks over the table.
    if (List* members = compoundMembers(root))
        for (unsigned i = 0; i < members->curSize; i++)
            operateNodeTree(static_cast<Node*>(members->items[i]), fn, data);
    fn(root, data);
}

void operateNodeTreeReverse(Node* root, NodeDataFn fn, void* data) {
    // fn runs before the members are looked up, so the walk sees a member list that fn has
    // changed.
    fn(root, data);
    if (List* members = compoundMembers(root))
        for (unsigned i = 0; i < members->curSize; i++)
            operateNodeTreeReverse(static_cast<Node*>(members->items[i]), fn, data);
}

void iterateGroupNodes(NodeDataFn fn, void* data) {
    // A current group that is empty still counts: nothing is visited, and the table is not used
    // instead.
    if (List* group = getCurrentGroup()) {
        unsigned count = group->curSize;
        for (unsigned i = 0; i < count; i++)
            fn(static_cast<Node*>(group->items[i]), data);
        return;
    }
    unsigned count = globalNodes.curSize;
    for (unsigned i = 0; i < count; i++) {
        auto* node = static_cast<Node*>(globalNodes.items[i]);
        if (!node->groupMember) fn(node, data);
    }
}

void iterateNodeWarts(Node* node, WartDataFn fn, void* data) {
    walkWarts(node->inputs, fn, data);
    walkWarts(node->outputs, fn, data);
    if (node->control) fn(node->control, data);
}

void deleteListNodes(List* list) {
    if (!list) return;
    // The size drops before deleteNode runs, so the list no longer counts the block being deleted
    // and the loop advances by itself.
    while (list->curSize)
        deleteNode(static_cast<Node*>(list->items[--list->curSize]), 1);
}

void discardNodeList(List** list) {
    if (!*list) return;
    // The blocks must go first, as the list that names them is freed next.
    deleteListNodes(*list);
    releaseList(*list);
    gfree(*list);
    *list = nullptr;
}
