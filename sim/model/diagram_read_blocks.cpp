// Block, connector, group and connection lines of the diagram reader.
// IDs from the text are checked before any use: a block ID must lie within
// the block-count limit and, after a Pc line, within its count, and its place
// in the table must be free; otherwise the line is reported and the block
// stays appended where it was made, so no block already placed is ever
// overwritten. Counts of connectors are bounded by what a port number holds.
// A group line never makes a compound its own ancestor, and a compound
// takes one group line: a second one is reported and changes nothing.
#include "sim/model/diagram_reader.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compound_view.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/services.h"
#include "sim/model/streams.h"
#include "sim/model/wart.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int MAX_FILE_PORTS = 127; // a port number is a signed byte

static Node* nodeAt(long id) {
    if (id < 1 || id > long(globalNodes.curSize)) return nullptr;
    return static_cast<Node*>(globalNodes.items[id - 1]);
}

// Positions and sizes from the text stay within this many pixels, so a
// rectangle's edges and extents never overflow an int.
constexpr long long COORD_LIMIT = 1 << 28;

static int clampCoord(long long v) {
    return int(v < -COORD_LIMIT ? -COORD_LIMIT : v > COORD_LIMIT ? COORD_LIMIT : v);
}

int readParamList(double* buffer) {
    int c = getC();
    if (c != '(') {
        ungetC(c);
        return 0;
    }
    int n = 0;
    rd.stringParams = 0;
    for (;;) {
        do
            c = getC();
        while (c == ' ' || c == '\t');
        if (c == ')' || c == STREAM_END || c == 0 || c == '\n') break;
        if (n == MAX_FILE_PARAMS) {
            debMsg("Too many params in block");
            while (c != ')' && c != STREAM_END && c != 0 && c != '\n')
                c = getC();
            if (c == '\n') ungetC(c);
            return n;
        }
        ungetC(c);
        if (c == '"') {
            char text[8] = {};
            readQuotedString(text, PARAM_STRING_CAPACITY);
            std::memcpy(&buffer[n], text, 8);
            rd.stringParams |= 1u << n;
        } else {
            buffer[n] = readDouble();
        }
        n++;
        do
            c = getC();
        while (c == ' ' || c == '\t');
        if (c == ')') break;
        if (c == STREAM_END || c == 0 || c == '\n') {
            if (c == '\n') ungetC(c);
            break;
        }
    }
    return n;
}

// Flag letters between '<' and '>': at most 31 kept, the rest read and dropped.
static void readFlagText(char* flags) {
    int n = 0, c;
    while ((c = getC()) != '>' && c != STREAM_END && c != 0 && c != '\n')
        if (n < FLAG_TEXT_CAPACITY) flags[n++] = char(c);
    if (c == '\n') ungetC(c);
    flags[n] = '\0';
}

static void markPassThrough(Node* node) {
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        static_cast<Wart*>(node->inputs.items[i])->isIndirectConnect = 1;
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        static_cast<Wart*>(node->outputs.items[i])->isIndirectConnect = 1;
}

static void applyFlags(Node* node, const char* flags) {
    for (const char* p = flags; *p; p++) {
        switch (*p) {
        case 'M':
            node->parent = nullptr;
            node->groupMember = 1;
            break;
        case 'c':
            if (!node->control) addControlConnector(node);
            break;
        case 'C':
            node->hasMembers = 1;
            break;
        case 'K':
            node->flagsB |= 0x20;
            break;
        case 'R':
            if (!node->flipped) flipNode(node);
            break;
        case 'U':
            node->userDll = 1;
            break;
        case 'T': {
            int type = 0;
            while (p[1] >= '0' && p[1] <= '9')
                type = type * 10 + (*++p - '0'), type = type > 255 ? 255 : type;
            if (type >= T_DOUBLE && type <= T_MAT_DOUBLE) node->signalType = (unsigned char)type;
            break;
        }
        case 'L':
        case '\r':
            break;
        default:
            badInput("block flag");
        }
    }
}

struct BlockLine {
    long id;
    char type[TYPE_NAME_CAPACITY + 1];
    int x, y, width, height;
    bool gridPos, gridSize, haveSize;
    char flags[FLAG_TEXT_CAPACITY + 1];
};

static void readOldTypeName(char* type) {
    int n = 0, c;
    while ((c = getC()) != '(' && c != '.' && c != STREAM_END && c != 0 && c != '\n')
        if (n < TYPE_NAME_CAPACITY) type[n++] = char(c);
    type[n] = '\0';
    if (c == '(' || c == '\n') ungetC(c);
}

// Position, size, counts and flags after the parameters.
static void readPlacement(BlockLine& b, bool oldForm) {
    int c = getC();
    if (c != '@' && c != '*') {
        ungetC(c);
        return;
    }
    b.gridPos = oldForm || c == '*';
    b.x = readInt();
    b.y = readInt();
    c = lastChar();
    if (c == '@' || c == '*') {
        b.haveSize = true;
        b.gridSize = oldForm || c == '*';
        b.width = readInt();
        b.height = readInt();
        c = lastChar();
    }
    if (c == '#') {
        rd.haveCounts = true;
        rd.nIn = readInt();
        rd.nOut = readInt();
        c = lastChar();
    }
    if (c == '<') readFlagText(b.flags);
}

static void scalePosition(BlockLine& b) {
    long long x = b.x, y = b.y;
    if (b.gridPos) {
        x *= gridCellWidth();
        y *= gridCellHeight();
    } else if (rd.screenWidth > 0 && rd.screenHeight > 0) {
        x = x * getScreenWidth() / rd.screenWidth;
        y = y * getScreenHeight() / rd.screenHeight;
    }
    b.x = clampCoord(x);
    b.y = clampCoord(y);
    if (!b.haveSize) return;
    if (!b.gridSize) {
        b.width = clampCoord(b.width);
        b.height = clampCoord(b.height);
        return;
    }
    int w = b.width, h = b.height;
    bool misshapen = false;
    b.width = w <= 1 ? 10 * getFontCharWidth() : clampCoord((long long)w * gridCellWidth());
    b.height = h <= 1 ? 10 * getFontLineHeight() : clampCoord((long long)h * gridCellHeight());
    if (w <= 1 || h <= 1) misshapen = true;
    if (b.width > getScreenWidth()) b.width = getScreenWidth() - 10, misshapen = true;
    if (b.height > getScreenHeight()) b.height = getScreenHeight() - 10, misshapen = true;
    if (misshapen) showStatusMessage("Misshapen block resized to fit diagram", false);
}

static bool countsValid() {
    return rd.nIn >= -1 && rd.nIn <= MAX_FILE_PORTS && rd.nOut >= -1 && rd.nOut <= MAX_FILE_PORTS;
}

static void badBlockLine() {
    winMsg("Bad %s encountered at line %d!", "block line", rd.blockLine);
}

static void placeAtId(Node* node, long id) {
    long fileId = id - rd.offset;
    bool inRange =
        fileId >= 1 && id <= long(MAX_BLOCK_COUNT) && (!rd.blockCountRead || fileId <= rd.blockCount);
    Node* there = inRange && id <= long(globalNodes.curSize) ? nodeAt(id) : nullptr;
    if (!inRange || (there && there != node)) {
        badBlockLine();
        return;
    }
    moveNodeToID(node, int(id));
}

static void setStoredParams(Node* node) {
    int n = getNodeParamCount(node);
    if (!node->param || n <= 0) return;
    double* stored = node->param + n;
    for (int i = 0; i < n; i++)
        stored[i] = i < rd.paramCount ? rd.params[i] : node->nodeType == BK_TIME_DELAY ? 128.0 : 0.0;
    if (node->nodeType == BK_DISPLAY) {
        node->param[0] = stored[0];
        setNodeName(node, formatDisplayValue(node, stored[0]));
    } else if (node->nodeType == BK_BUTTON) {
        // The state count comes later (Os), so the state is bounded by the
        // slots a button can have; Os bounds it again by the count it sets.
        double s = stored[0];
        int last = nodeBitmapCount(BK_BUTTON) - 1;
        node->curState = (unsigned char)(s >= 0 && s <= last ? int(s) : s > last ? last : 0);
    } else if (node->nodeType == BK_LIGHT) {
        std::memcpy(node->param, stored, sizeof(double) * size_t(n));
    }
}

// The parameter list as read, for a block that has no parameter bank for it.
static std::string paramText() {
    std::string text = "(";
    char number[40];
    for (int i = 0; i < rd.paramCount; i++) {
        if (i) text += ',';
        if (rd.stringParams >> i & 1) {
            char slot[8];
            std::memcpy(slot, &rd.params[i], 8);
            slot[7] = '\0';
            text += '"';
            for (const char* p = slot; *p; p++)
                text += (*p == '"' || *p == '\\') ? std::string("\\") + *p : std::string(1, *p);
            text += '"';
        } else {
            std::snprintf(number, sizeof number, "%.14g", rd.params[i]);
            text += number;
        }
    }
    return text + ")";
}

static Node* makeBlock(BlockLine& b) {
    NodeGenInfo* row = getNodeGenInfoFromName(b.type);
    bool substitute = !row;
    if (substitute) row = &compoundNodeGenInfo;
    bool member = std::strchr(b.flags, 'M');
    List* group = getCurrentGroup();
    if (member) setCurrentGroup(nullptr);
    Node* node = makeNode(row, b.x, b.y, rd.haveCounts ? rd.nIn : -1, rd.haveCounts ? rd.nOut : -1);
    if (member) setCurrentGroup(group);
    if (node->nodeType == BK_COMPOUND) node->hasMembers = 0;
    applyFlags(node, b.flags);
    if (node->hasMembers || node->nodeType == BK_EMBED) markPassThrough(node);
    if (substitute) {
        setCarriedTypeName(node, b.type);
        if (node->userDll) {
            debMsg("Custom block %s not available", b.type);
            node->nodeType = BK_INERT;
        } else {
            setNodeName(node, b.type);
        }
    } else if (node->userDll) {
        setCarriedTypeName(node, b.type);
    }
    if (node->nodeType == BK_INERT && rd.paramCount) carryText(node, "(params)", paramText().c_str());
    if (b.haveSize) setNodeRect(node, b.x, b.y, b.width, b.height, false);
    if (node->nodeType != BK_USER_FUNCTION) setStoredParams(node);
    for (int i = 0; i < rd.paramCount; i++)
        if (rd.stringParams >> i & 1) markStringParam(node, i);
    return node;
}

bool readBlockLine() {
    rd.blockLine = getLineNumber();
    int c = getC();
    bool oldForm = c == '=';
    if (!oldForm && c != '.') return badInputChar(c), true;
    // The first block past the limit, or past the count a loaded file
    // claims, refuses the file with one message: a file that holds more
    // blocks than it says is not read on toward the limit.
    bool pastClaim =
        rd.blockCountRead && rd.blockCount > 0 && rd.mode == READ_FULL && rd.blocksRead >= rd.blockCount;
    if (unsigned(getCurrentNodeCount()) >= MAX_BLOCK_COUNT || pastClaim) {
        blockCountMsg();
        setHourglass(false);
        rd.current = nullptr;
        rd.base = nullptr;
        return false;
    }
    rd.blocksRead++;
    BlockLine b{};
    rd.haveCounts = false;
    rd.paramCount = 0;
    if (oldForm) {
        readOldTypeName(b.type);
        rd.paramCount = readParamList(rd.params);
        if (peekC() == '.') getC();
        b.id = readLong();
        ungetC(lastChar());
    } else {
        b.id = readLong();
        readQuotedString(b.type, TYPE_NAME_CAPACITY);
        rd.paramCount = readParamList(rd.params);
    }
    readPlacement(b, oldForm);
    if (!countsValid()) {
        badBlockLine();
        rd.haveCounts = false;
    }
    scalePosition(b);
    long id = b.id + rd.offset;
    Node* node = makeBlock(b);
    placeAtId(node, id);
    rd.current = node;
    if (node->nodeType == BK_COMPOUND) rd.lastCompound = node;
    setTypedBase(node);
    if (rd.blockCountRead) stepStatusProgress(int(b.id));
    return true;
}

// A connector named by block, direction and port; null when there is none.
static Wart* findWart(Node* node, bool input, long port) {
    if (!node || port < 0 || port > MAX_FILE_PORTS) return nullptr;
    if (port == 0) {
        if (!input) return nullptr;
        if (!node->control) addControlConnector(node);
        return node->control;
    }
    // A port the block lacks is the caller's to report, in the format's words.
    List& list = input ? node->inputs : node->outputs;
    if (unsigned(port) > list.curSize) return nullptr;
    return static_cast<Wart*>(getListMember(&list, unsigned(port - 1)));
}

Wart* readConnectionEnd(int which) {
    int c = getC();
    if (c == 'i' || c == 'o') return nullptr;
    ungetC(c);
    long fileId = readLong();
    long id = fileId + rd.offset;
    if (which == 1) {
        if (!rd.connecting) {
            rd.connecting = true;
            beginStatusProgress(rd.blockCount, "Connecting blocks...");
        }
        if (fileId % 50 == 0) stepStatusProgress(int(fileId));
    }
    Node* node = nodeAt(id);
    c = getC();
    bool input = c != 'o';
    if (c != 'i' && c != 'o') ungetC(c);
    long port = readLong();
    if (!node) return nullptr;
    Wart* wart = findWart(node, input, port);
    if (!wart) {
        // An inert block stands in for a user block whose library is
        // missing: its connectors are only what its line gave, and the
        // one message for it has been shown.
        if (node->nodeType != BK_INERT)
            debMsg("%s.%d(%s) is missing %sput tab %d", getNodeLabel(node), int(id), nodeTypeNamePtr(node),
                   input ? "in" : "out", int(port));
    }
    return wart;
}

// The fed end must take a source (an input or a pass-through), the source
// must feed (an output or a pass-through), and an input has one source.
static bool linkable(Wart* fed, Wart* source) {
    if (fed == source) return false;
    if (!fed->isInput && !fed->isIndirectConnect) return false;
    if (source->isInput && !source->isIndirectConnect) return false;
    return fed->source == nullptr;
}

void readConnectionLine() {
    if (!expectChar('.')) return;
    Wart* fed = readConnectionEnd(1);
    Wart* source = readConnectionEnd(0);
    if (lastChar() != '\n') skipRestOfLine();
    if (!fed || !source) return;
    if (!linkable(fed, source)) {
        badInput("connection line");
        return;
    }
    linkWarts(source, fed);
}

static void readWartAttributes(Wart* wart) {
    int c;
    while ((c = getC()) != STREAM_END && c != 0 && c != '\n') {
        switch (c) {
        case '=':
        case '\r':
            break;
        case '-':
            wart->labelLetter = '-';
            break;
        case 'v':
            wart->isVector = 1;
            wart->dataType = T_MAT_DOUBLE;
            break;
        // Only the letters and digits an attribute owns are taken, so a line
        // that ends early never reads the next line as attributes.
        case 'f':
            if (peekC() == 's') {
                getC();
                int side = peekC();
                if (side >= '0' && side <= '9') getC();
                wart->fixedSide = 1;
                if (side >= '0' && side <= '3') wart->side = (unsigned char)(side - '0');
                wart->owner->fixedSides = 1;
            }
            break;
        case 'l': {
            int letter = getC();
            if (letter >= 'A' && letter <= 'z')
                wart->labelLetter = char(letter);
            else
                ungetC(letter);
            break;
        }
        case 't': {
            if (int digit = peekC(); digit != '-' && (digit < '0' || digit > '9')) {
                badInput("wart flag");
                break;
            }
            int index = readInt();
            wart->typeIndex = mapConnectionType(index);
            if (lastChar() == '\n') return;
            break;
        }
        case 'n': {
            char label[65];
            readQuotedString(label, 64);
            setString(label, &wart->label);
            break;
        }
        default:
            badInput("wart flag");
        }
    }
}

void readWartLine() {
    long id = readLong() + rd.offset;
    long port = readLong();
    int direction = getC();
    Node* node = nodeAt(id);
    if (!node || (direction != 'i' && direction != 'o')) return skipRestOfLine();
    // Only a connection line makes a missing control input: attributes are
    // for a connector the block already has.
    Wart* wart =
        port == 0 ? (direction == 'i' ? node->control : nullptr) : findWart(node, direction == 'i', port);
    if (!wart) {
        debMsg("No connector #%d for %s", int(port), getNodeLabel(node));
        return skipRestOfLine();
    }
    readWartAttributes(wart);
}

static bool isAncestor(Node* candidate, Node* compound) {
    size_t limit = parentWalkLimit();
    for (Node* p = compound; p && limit--; p = p->parent)
        if (p == candidate) return true;
    return false;
}

// Ancestors found by the group lines of this parse: for a block, one of the
// blocks above it. While a parse runs, a block only ever gains a parent when
// it has none (a group line takes only blocks that are in no compound), so
// a block once above another stays above it, and these hints stay true until
// a line gives its members back. Following them, the top of a chain is found
// in near-constant time however deep the nesting, where walking the parents
// for each member made deep files quadratic.
static std::unordered_map<Node*, Node*> ancestorHints;

void forgetGroupAncestry() {
    ancestorHints.clear();
}

static bool isRoot(const Node* node) {
    return !node->parent || node->parent == getTopCompound();
}

// The block at the top of the node's chain below the top compound; null
// when the chain loops.
static Node* chainRoot(Node* node) {
    std::vector<Node*> path;
    Node* n = node;
    for (size_t limit = parentWalkLimit(); !isRoot(n); limit--) {
        if (limit == 0) return nullptr;
        path.push_back(n);
        auto hint = ancestorHints.find(n);
        n = hint != ancestorHints.end() ? hint->second : n->parent;
    }
    for (Node* p : path)
        ancestorHints[p] = n;
    return n;
}

// A member that is in no compound yet is above the compound only when it is
// the top of the compound's chain; any other member is refused in any case
// and gets the plain walk, which says which way.
static bool wouldLoop(Node* member, Node* compound) {
    if (member == compound) return true;
    if (!isRoot(member)) return isAncestor(member, compound);
    Node* root = chainRoot(compound);
    return !root || root == member;
}

// A member as it was before its group line took it, so that a line the
// data ends inside can give it back: without a member list no block may
// point at the compound.
struct TakenMember {
    Node* node;
    Node* parent;
    bool inCurrentGroup; // an older line without the M flag took it from there
};

static void addMember(Node* compound, long fileId, std::vector<TakenMember>& taken) {
    Node* member = nodeAt(fileId + rd.offset);
    if (!member || wouldLoop(member, compound)) {
        debMsg("Bad member id %d", int(fileId));
        setNodeErr(compound);
        return;
    }
    if (member->parent && member->parent != getTopCompound()) {
        debMsg("Warning: Duplicate compound member '%s'", getNodeLabel(member));
        setNodeErr(compound);
        return;
    }
    taken.push_back({member, member->parent, !member->groupMember});
    // A block read with the M flag was made outside every group; only an
    // older line without it leaves the block in the current group to leave.
    if (member->groupMember)
        member->parent = compound;
    else
        setParent(member, compound);
    addToCompoundGroup(member);
}

static void giveBackMembers(const std::vector<TakenMember>& taken) {
    forgetGroupAncestry();
    for (const TakenMember& t : taken) {
        t.node->parent = t.parent;
        if (!t.inCurrentGroup) continue;
        t.node->groupMember = 0;
        if (List* group = getCurrentGroup()) addListMember(group, t.node);
    }
    resetCompoundGroup();
}

void readCompoundGroup(Node*) {
    int c = getC();
    Node* compound = nullptr;
    if (c == '.') {
        compound = nodeAt(readLong() + rd.offset);
        if (lastChar() != '=') return skipRestOfLine();
    } else if (c == '=') {
        compound = rd.lastCompound;
    } else {
        return badInputChar(c);
    }
    if (!compound || compound->nodeType != BK_COMPOUND || !compoundRecord(compound) ||
        compoundMembers(compound)) {
        badInput("group line");
        return skipRestOfLine();
    }
    resetCompoundGroup();
    std::vector<TakenMember> taken;
    for (;;) {
        while ((c = getC()) == ' ' || c == '\t' || c == ',' || c == '\r') {
        }
        if (c == '\n') break;
        if (c == STREAM_END || c == 0) {
            winMsg("Unexpected End of File");
            return giveBackMembers(taken);
        }
        if (c != '-' && (c < '0' || c > '9')) {
            badInput("group line");
            skipRestOfLine();
            break;
        }
        ungetC(c);
        long id = readLong();
        addMember(compound, id, taken);
        if (lastChar() == '\n') break;
    }
    setCompoundGroup(compound);
}
