// Embedded diagrams: an embed block stands for another diagram file, read
// as one compound under it after the outer parse. A file is never read
// while it is already open higher up: the cycle check compares canonical
// paths (so no spelling of a path recurses) against the shown diagram and
// every enclosing embed block, and nesting deeper than a fixed limit is
// refused the same way.
#include "sim/model/diagram_file.h"

#include "platform/paths.h"

#include "sim/engine/block_errors.h"
#include "sim/model/aux_records.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/wart.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

constexpr int MAX_EMBED_DEPTH = 16;

// The file a name opens, found as the stream layer finds it (any case of
// each component), with links and dot components resolved.
static std::string canonical(const char* name) {
    std::string path = mapSeparators(name);
    char resolved[PATH_MAX];
    if (!path.empty() && path[0] != '/' && getDiagramDir()[0]) {
        std::string beside = resolvePath((std::string(getDiagramDir()) + "/" + path).c_str());
        if (realpath(beside.c_str(), resolved)) return resolved;
    }
    path = resolvePath(path.c_str());
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

static bool isCycle(Node* embed, const std::string& file) {
    if (canonical(getDiagramName()) == file) return true;
    int depth = 0;
    size_t limit = parentWalkLimit();
    for (Node* p = embed->parent; p && limit--; p = p->parent) {
        if (p->nodeType != BK_EMBED || !p->aux) continue;
        if (++depth >= MAX_EMBED_DEPTH) return true;
        if (canonical(static_cast<EmbedRecord*>(p->aux)->fileName) == file) return true;
    }
    return false;
}

static void joinEmbed(Node* embed, Node* top) {
    auto* e = static_cast<EmbedRecord*>(embed->aux);
    CompoundRecord* c = compoundRecord(top);
    e->compound = top;
    top->groupMember = 1;
    top->parent = embed;
    if (e->flags & 0x02)
        c->flags |= CF_READ_ONLY;
    else if (c->flags & CF_READ_ONLY)
        e->flags |= 0x02;
    e->flags = (unsigned char)((e->flags & ~0x01) | (c->flags & CF_LOCKED));
    std::memcpy(e->password, c->password, sizeof e->password);
    e->flags &= (unsigned char)~0x04;
    if (List* group = getCurrentGroup()) removeListMember(group, top);
    if (embed->inputs.curSize != top->inputs.curSize || embed->outputs.curSize != top->outputs.curSize)
        setConnectorCounts(embed, int(top->inputs.curSize), int(top->outputs.curSize));
    for (unsigned i = 0; i < embed->inputs.curSize && i < top->inputs.curSize; i++)
        linkWarts(static_cast<Wart*>(embed->inputs.items[i]), static_cast<Wart*>(top->inputs.items[i]));
    for (unsigned j = 0; j < embed->outputs.curSize && j < top->outputs.curSize; j++)
        linkWarts(static_cast<Wart*>(top->outputs.items[j]), static_cast<Wart*>(embed->outputs.items[j]));
}

int loadEmbeddedDiagram(Node* embed) {
    auto* e = embed && embed->nodeType == BK_EMBED ? static_cast<EmbedRecord*>(embed->aux) : nullptr;
    if (!e) return 0;
    const char* message = nullptr;
    Node* top = nullptr;
    // The file read is the one the cycle check looked at: a relative name is
    // found beside the diagram before the current directory.
    std::string file = e->fileName[0] ? canonical(e->fileName) : std::string();
    if (file.empty() || isCycle(embed, file))
        message = "Cycle detected in embedded blocks: cannot open file %s";
    else if (!readDiagramFile(file.c_str(), READ_MERGE, embed, &top))
        message = "Error reading file %s";
    else if (!top || !compoundRecord(top))
        message = "File %s must contain a single compound at the top level";
    if (message) {
        setNodeErr(embed);
        winMsg(message, e->fileName);
        return 0;
    }
    joinEmbed(embed, top);
    return 1;
}

int checkEmbeddedTop(int firstId, Node* embed, Node** top) {
    int count = getCurrentNodeCount();
    if (count <= firstId) {
        winMsg("Embedded diagram must have one compound block at top layer");
        return 0;
    }
    Node* shown = getShownCompound();
    Node* found = nullptr;
    const char* error = nullptr;
    std::vector<Node*> level;
    for (int i = firstId; i < count; i++) {
        Node* node = static_cast<Node*>(globalNodes.items[i]);
        node->fromEmbedFile = 1;
        if (node->parent != shown) continue;
        level.push_back(node);
        if (error) continue;
        if (node->nodeType != BK_COMPOUND)
            error = "Error: embedded file does not have a compound as the top level.";
        else if (found)
            error = "Error: embedded file contains multiple blocks at the top level.";
        else
            found = node;
    }
    if (!error && !found) error = "Error: embedded file does not have a compound as the top level.";
    if (error) {
        winMsg("%s", error);
        for (auto it = level.rbegin(); it != level.rend(); ++it)
            deleteNode(*it, 1);
        return 0;
    }
    if (embed) found->parent = embed;
    *top = found;
    return 1;
}
