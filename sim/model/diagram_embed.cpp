// Embedded diagrams: an embed block stands for another diagram file, read
// as one compound under it after the outer parse. A file is never read
// while it is already open higher up: the cycle check compares canonical
// paths (so no spelling of a path recurses) against the shown diagram and
// every enclosing embed block, and nesting deeper than a fixed limit is
// refused too, each limit said once per load. Within one load every file is
// read from disk once, however often it is embedded.
#include "sim/model/diagram_file.h"

#include "platform/paths.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/wart.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

constexpr int MAX_EMBED_DEPTH = 16;

// The file a name opens, found as the stream layer finds it (any case of
// each component), with links and dot components resolved.
static std::string resolveCanonical(const char* name) {
    std::string path = mapSeparators(name);
    char resolved[PATH_MAX];
    if (!path.empty() && path[0] != '/' && getDiagramDir()[0]) {
        std::string beside = resolvePath((std::string(getDiagramDir()) + "/" + path).c_str());
        if (realpath(beside.c_str(), resolved)) return resolved;
    }
    path = resolvePath(path.c_str());
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

namespace {

// What one load of embedded diagrams keeps: each file's text as first read
// (a file embedded many times over is read from disk once), and which
// limit messages it has shown.
struct EmbedLoad {
    int scopes = 0;
    std::unordered_map<std::string, std::string> texts;
    std::unordered_set<std::string> unreadable;
    std::unordered_map<std::string, std::string> canonical; // name as written -> file
    bool cycleShown = false;
    bool depthShown = false;
};
EmbedLoad load;
int diskReads = 0;

enum class EmbedLimit { none, cycle, depth };

// The text of the file, '\r' dropped and cut at a NUL as the file stream
// reads it; null when it cannot be read (the caller reads it the usual way
// then, for the usual messages).
const std::string* embeddedText(const std::string& file) {
    if (auto it = load.texts.find(file); it != load.texts.end()) return &it->second;
    if (load.unreadable.count(file)) return nullptr;
    diskReads++;
    int fd = openToRead(file.c_str());
    if (fd < 0) {
        load.unreadable.insert(file);
        return nullptr;
    }
    std::string text;
    char chunk[8192];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        for (ssize_t i = 0; i < n; i++)
            if (chunk[i] != '\r') text += chunk[i];
    }
    ::close(fd);
    if (n < 0) {
        load.unreadable.insert(file);
        return nullptr;
    }
    text.resize(std::strlen(text.c_str()));
    return &load.texts.emplace(file, std::move(text)).first->second;
}

} // namespace

// The canonical file of a name, looked up once per load: the check of each
// of many references walks every enclosing embed block.
static std::string canonical(const char* name) {
    if (load.scopes == 0) return resolveCanonical(name);
    auto [at, added] = load.canonical.try_emplace(name);
    if (added) at->second = resolveCanonical(name);
    return at->second;
}

EmbedLoadScope::EmbedLoadScope() {
    load.scopes++;
}

EmbedLoadScope::~EmbedLoadScope() {
    if (--load.scopes == 0) load = EmbedLoad{};
}

int embeddedFileReads() {
    return diskReads;
}

static EmbedLimit limitHit(Node* embed, const std::string& file) {
    if (canonical(getDiagramName()) == file) return EmbedLimit::cycle;
    int depth = 0;
    size_t limit = parentWalkLimit();
    for (Node* p = embed->parent; p && limit--; p = p->parent) {
        if (p->nodeType != BK_EMBED || !p->aux) continue;
        if (canonical(static_cast<EmbedRecord*>(p->aux)->fileName) == file) return EmbedLimit::cycle;
        if (++depth >= MAX_EMBED_DEPTH) return EmbedLimit::depth;
    }
    return EmbedLimit::none;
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
    EmbedLoadScope scope;
    const char* message = nullptr;
    bool* shown = nullptr;
    Node* top = nullptr;
    // The file read is the one the cycle check looked at: a relative name is
    // found beside the diagram before the current directory.
    std::string file = e->fileName[0] ? canonical(e->fileName) : std::string();
    EmbedLimit limit = file.empty() ? EmbedLimit::cycle : limitHit(embed, file);
    if (limit == EmbedLimit::cycle) {
        // A block without a file says so each time; a real cycle once.
        message = "Cycle detected in embedded blocks: cannot open file %s";
        if (!file.empty()) shown = &load.cycleShown;
    } else if (limit == EmbedLimit::depth) {
        message = "Embedded blocks nested more than %d deep: cannot open file %s";
        shown = &load.depthShown;
    } else {
        const std::string* text = embeddedText(file);
        int read = text ? readDiagramText(file.c_str(), text->c_str(), READ_MERGE, embed, &top)
                        : readDiagramFile(file.c_str(), READ_MERGE, embed, &top);
        if (!read)
            message = "Error reading file %s";
        else if (!top || !compoundRecord(top))
            message = "File %s must contain a single compound at the top level";
    }
    if (message) {
        setNodeErr(embed);
        // A limit is said once per load, however many references meet it.
        if (shown == &load.depthShown && !*shown)
            winMsg(message, MAX_EMBED_DEPTH, e->fileName);
        else if (!shown || !*shown)
            winMsg(message, e->fileName);
        if (shown) *shown = true;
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
