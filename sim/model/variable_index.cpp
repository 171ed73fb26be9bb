// The variable name index. Invariants while it is built:
//   1. Every variable block that held its present name when it was indexed
//      or reindexed is listed under that name.
//   2. A listed block whose name has changed since is passed over by every
//      lookup (a rename leaves it listed under the old name, so that renaming
//      many blocks of one name costs one step each).
//   3. Under each name the blocks keep the order they were indexed in,
//      which is table order for those indexed by buildVariableIndex, so a
//      search through the index meets the candidates a walk of the table
//      would meet, in the same order.
// Each lookup hashes the name once, so indexing and binding n variables
// takes time proportional to n.
#include "sim/model/variable_index.h"

#include "sim/model/global_table.h"
#include "sim/model/lists.h"
#include "sim/model/names.h"
#include "sim/model/node.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::unordered_map<std::string, std::vector<Node*>> byName;
bool built = false;

void add(Node* node) {
    if (node && isVariableKind(node->nodeType) && node->name) byName[node->name].push_back(node);
}

bool holds(const Node* node, const char* name) {
    return node->name && std::strcmp(node->name, name) == 0;
}

} // namespace

void buildVariableIndex(int count) {
    byName.clear();
    unsigned end = count > 0 && unsigned(count) < globalNodes.curSize ? unsigned(count) : globalNodes.curSize;
    byName.reserve(end);
    for (unsigned i = 0; i < end; i++)
        add(static_cast<Node*>(globalNodes.items[i]));
    built = true;
}

bool isVariableIndexBuilt() {
    return built;
}

bool forEachIndexedVariable(const char* name, bool (*fn)(Node*, void*), void* data) {
    auto at = byName.find(name);
    if (at == byName.end()) return false;
    // Walked by position through a reference: fn may reindex a block, which
    // may grow this list or rehash the map (which keeps its elements).
    std::vector<Node*>& list = at->second;
    for (size_t i = 0; i < list.size(); i++) {
        Node* node = list[i];
        if (holds(node, name) && fn(node, data)) return true;
    }
    return false;
}

Node* findIndexedVariable(const char* name) {
    Node* found = nullptr;
    forEachIndexedVariable(
        name,
        [](Node* node, void* data) {
            *static_cast<Node**>(data) = node;
            return true;
        },
        &found);
    return found;
}

void reindexVariable(Node* node) {
    if (built) add(node);
}

void clearVariableIndex() {
    byName.clear();
    byName.rehash(0);
    built = false;
}
