// The diagram writer: header, block lines and connection lines on the
// current stream, in the one order the reader's round trip relies on: the
// two comment lines, the header keys, every block's line with its per-block
// lines in ID order, then every block's group, connector and connection
// lines in ID order. Blocks read from an embedded diagram's own file and
// plots owned by the analysis add-on are never written. The writer keeps no
// state between calls.
#include "sim/model/diagram_file.h"

#include "platform/library.h"
#include "platform/msgbox.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/number_format.h"
#include "sim/model/run_control.h"
#include "sim/model/services.h"
#include "sim/model/sim_settings.h"
#include "sim/model/streams.h"
#include "sim/model/strutil.h"
#include "sim/model/wart.h"
#include "sim/userblock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

void writeNodeKeys(Node* node, bool checkpoint); // diagram_write_keys.cpp

// Both are needed: a full save and the setting. A partial write never includes checkpoint lines,
// whatever the setting says.
static bool checkpointing(int full) {
    return full && simSettings.checkpointState;
}
// Set by each writeDiagramHeader and read by writeSettings and writeNode, so the header has to be
// written before the blocks. A writeNode call with no header of its own uses the value left by the
// last one.
static bool savingCheckpoint;

static void writePassword(const char* key, const char* plain) {
    char scrambled[PASSWORD_FILE_CAPACITY];
    scramblePassword(plain, scrambled, DIAGRAM_PASSWORD_LENGTH);
    filePrint("%s=", key);
    writeQuotedString(scrambled, DIAGRAM_PASSWORD_LENGTH, true);
}

// Null and empty text both leave the key out, so callers can pass optional strings straight in.
static void writeTextKey(const char* key, const char* text, int capacity) {
    if (!text || !text[0]) return;
    filePrint("%s=", key);
    writeQuotedString(text, capacity, true);
}

static void writeSettings(int blockCount) {
    const SimSettings& s = simSettings;
    filePrint("PV=%.3f\n", DIAGRAM_FORMAT_VERSION);
    // A checkpoint adds the current time as a second number, so the count of numbers in PS tells
    // the two forms apart: PS=0 against PS=0,2.5.
    if (savingCheckpoint)
        filePrint("PS=%.14g,%.14g\n", s.rangeStart, s.currentTime);
    else
        filePrint("PS=%.14g\n", s.rangeStart);
    filePrint("PE=%.14g\nPP=%.14g\nPI=%d\n", s.rangeEnd, s.stepSize, s.integrationMethod);
    filePrint("PX=%.14g\nPN=%g\n", s.maxStepSize, s.minStepSize);
    filePrint("PL=%d\nPT=%g\n", s.maxIterations, s.maxTruncationError);
    filePrint("Pn=%d,%d,%d,", getDiagramFontSize(), getFontCharWidth(), getFontLineHeight());
    writeQuotedString(getDiagramFontFace(), 64, true);
    filePrint("Pc=%d\n", blockCount);
    filePrint("Po=%g,%d,%d,%d\n", optimizerSettings.errorTolerance, optimizerSettings.maxIterations,
              optimizerSettings.method, optimizerSettings.performOptimization);
    if (implicitSolver.state)
        filePrint("PC=%d,%u,%g,%g,%g\n", implicitSolver.state, implicitSolver.iterationLimit,
                  implicitSolver.tolerance, implicitSolver.relaxation, implicitSolver.perturbation);
    filePrint("Ppl=%d\nPpp=%d\nPpt=%d\nPpf=%d\n", printOptions[0], printOptions[1], printOptions[2],
              printOptions[3]);
    filePrint("Pe=%d\n", s.viewFlags & VIEW_DISPLAY_MODE ? 1 : 0);
    filePrint("PD=%dx%d\n", getScreenWidth(), getScreenHeight());
    // The key alone carries the setting, with nothing after the equals sign. When the flag is off
    // the line is absent.
    if (s.realTime) filePrint("PR=\n");
    filePrint("Pf=0x%x\n", implicitSolver.flags);
    const int16_t* v = getCanvasScroll();
    filePrint("Ps=%d,%d,%d,%d,%d,%d\n", v[1], v[2], v[0], v[4], v[5], v[3]);
    if (s.randomSeed != 0.0) filePrint("Pd=%g\n", s.randomSeed);
}

void writeDiagramHeader(int blockCount, int full) {
    const SimSettings& s = simSettings;
    savingCheckpoint = checkpointing(full);
    filePrint("%s\n%s\n", DIAGRAM_HEADER_LINE, DIAGRAM_NOTICE_LINE);
    // 1 means automatic restart and 3 restart with the state retained. With autoRestart off there
    // is no line, even if retainState is set.
    if (s.autoRestart) filePrint("PA=%d\n", s.retainState ? 3 : 1);
    // Runs before writeSettings and before any block line, since those print the run's time and
    // the blocks' state.
    if (savingCheckpoint) runControl().checkpointStates();
    writeTextKey("POt", s.title, SIM_TITLE_SIZE);
    writeTextKey("POc", s.comment, COMMENT_WRITE_LIMIT);
    writeTextKey("POa", s.author, SIM_AUTHOR_SIZE);
    if (s.viewFlags & VIEW_READ_ONLY) filePrint("PW=1\n");
    if (diagramPassword[0]) {
        // Pl is nested here, so it appears only with a password and after it.
        writePassword("Pw", diagramPassword);
        if (diagramLocked) filePrint("Pl=1\n");
    }
    writeSettings(blockCount);
    writePageMargins();
    if (full) writeTextKey("Pa0", runControl().optimizerEvent(EVT_SAVE_DATA, 0, nullptr), LONG_TEXT_CAPACITY);
    writeConnectionTypes();
}

// A type name carried from reading wins over the block's own, so a block read under a name that
// was kept goes back out under that name.
const char* nodeTypeNamePtr(Node* node) {
    if (const char* carried = carriedTypeName(node)) return carried;
    return getNodeTypeNameStr(node);
}

// The caller's buffer must hold TYPE_NAME_CAPACITY + 1 characters.
void getNodeTypeName(Node* node, char* buffer) {
    strNCpy(buffer, nodeTypeNamePtr(node), TYPE_NAME_CAPACITY + 1);
}

// The count its library reported, but never more values than the block's
// parameter block holds.
static int userParamCount(const Node* node) {
    if (node->nodeType != BK_USER_FUNCTION || !node->aux || !node->param) return 0;
    const auto* aux = static_cast<UserBlockAux*>(node->aux);
    // Takes the smaller of the declared size and the heap block's real size, with a negative
    // declared size counted as 0. For a paramCount of 5, 24 declared bytes and a 64-byte heap
    // block, 24 / 8 allows 3 values, so 3 is returned.
    size_t bytes = std::min(size_t(std::max<int32_t>(aux->paramBytes, 0)), gsize(node->param));
    return std::min(aux->paramCount, int(bytes / sizeof(double)));
}

// Returns 1 with the bracketed list in buffer, or 0 with buffer untouched when there is nothing to
// write. The buffer must be at least SCRATCH_BUFFER_SIZE long.
int formatNodeParams(Node* node, char* buffer) {
    bool user = node->nodeType == BK_USER_FUNCTION;
    int count = user ? userParamCount(node) : getNodeParamCount(node);
    if (count <= 0 || !node->param) return 0;
    if (count > MAX_FILE_PARAMS) count = MAX_FILE_PARAMS;
    // Built-in blocks keep their values in the second half of the array: with 2 parameters they
    // are param[2] and param[3]. A user block's values start at param[0].
    const double* values = user ? node->param : node->param + getNodeParamCount(node);
    std::string text = "(";
    char number[40];
    for (int i = 0; i < count; i++) {
        if (i) text += ',';
        if (user && isStringParam(node, i)) {
            char slot[8];
            // A string parameter lives in the 8 bytes of its double slot. It is copied out rather
            // than read as a number, and the last byte is forced to zero, so at most 7 characters
            // are written.
            std::memcpy(slot, &values[i], 8);
            slot[7] = '\0';
            text += '"';
            for (const char* p = slot; *p; p++) {
                // Quotes and backslashes get a backslash in front, so that they do not end the
                // string early: a"b is written as "a\"b".
                if (*p == '"' || *p == '\\') text += '\\';
                text += *p;
            }
            text += '"';
        } else {
            std::snprintf(number, sizeof number, "%.14g", values[i]);
            text += number;
        }
    }
    text += ')';
    strNCpy(buffer, text.c_str(), SCRATCH_BUFFER_SIZE);
    buffer[SCRATCH_BUFFER_SIZE - 1] = '\0';
    return 1;
}

// The result is the shared scratchBuffer, which writeNode also fills, so use or copy it before the
// next call. A null or empty vector gives "1".
const char* formatNumberList(const DList* vector) {
    std::string text;
    unsigned count = vector ? vector->curSize : 0;
    for (unsigned i = 0; i < count; i++) {
        std::string number = std::string(floatToString(vector->items[i])) + ' ';
        // Stops at a whole number rather than cutting one in half, and leaves room for the
        // terminator: the text never exceeds SCRATCH_BUFFER_SIZE - 1 characters.
        if (text.size() + number.size() >= size_t(SCRATCH_BUFFER_SIZE)) break;
        text += number;
    }
    strNCpy(scratchBuffer, count ? text.c_str() : "1", SCRATCH_BUFFER_SIZE);
    return scratchBuffer;
}

// Relies on the numeric order of the kinds: one inserted between these two gains a size in its
// block line.
static bool hasSize(int kind) {
    return kind >= BK_PLOT && kind <= BK_HISTOGRAM;
}

static std::string flagLetters(const Node* node) {
    std::string f;
    // Being in the top compound earns no M; the parent must be another compound and groupMember
    // must be set. Upper and lower case c are different flags.
    if (node->parent && node->parent != getTopCompound() && node->groupMember) f += 'M';
    if (node->control) f += 'c';
    if (node->hasMembers) f += 'C';
    if (node->flagsB & 0x20) f += 'K';
    if (node->flipped) f += 'R';
    if (node->userDll) f += 'U';
    return f;
}

// The leading character gives the unit: * for grid cells, @ for raw coordinates. With cells 8 wide
// and 16 high, 80 and 32 become *10x2. The division drops remainders, so 85 also gives 10.
static void writePair(int a, int b) {
    if (snapToGrid)
        filePrint("*%dx%d", a / gridCellWidth(), b / gridCellHeight());
    else
        filePrint("@%dx%d", a, b);
}

// True means the counts must be spelled out. If the table row says 2 inputs and 1 output, a block
// with 3 inputs is written with #3,1 and one that matches gets nothing. A library block or one
// without a row has no default to compare with.
static bool countsDiffer(const Node* node) {
    const NodeGenInfo* row = node->nodeGenInfo;
    if (node->userDll || !row) return true;
    return node->inputs.curSize != row->inputs || node->outputs.curSize != row->outputs;
}

static bool isWritten(const Node* node) {
    // Blocks from an embedded file are left out unless they carry the clip mark.
    if (node->fromEmbedFile && !node->clipMark) return false;
    if (node->nodeType == BK_PLOT && node->aux && (static_cast<PlotRecord*>(node->aux)->axisFlags & 0x04))
        return false;
    return true;
}

void writeNode(Node* node) {
    if (!isWritten(node)) return;
    // Puts the button's present state into the slot formatNodeParams prints first, so the file
    // holds it as the first value. This changes the block itself, not just the text.
    if (node->nodeType == BK_BUTTON && node->param && getNodeParamCount(node) > 0)
        node->param[getNodeParamCount(node)] = node->curState;
    filePrint("N.%d=", node->id);
    writeQuotedString(nodeTypeNamePtr(node), TYPE_NAME_CAPACITY, false);
    // Parameter text carried from reading is written as it stands, in preference to the current
    // values.
    if (const char* params = carriedText(node, "(params)"))
        writeStreamString(params);
    else if (formatNodeParams(node, scratchBuffer))
        writeStreamString(scratchBuffer);
    writePair(node->rect.left, node->rect.top);
    // The size goes through writePair too, so it follows the same grid or raw unit as the
    // position.
    if (hasSize(node->nodeType))
        writePair(node->rect.right - node->rect.left, node->rect.bottom - node->rect.top);
    if (countsDiffer(node)) filePrint("#%u,%u", node->inputs.curSize, node->outputs.curSize);
    std::string flags = flagLetters(node);
    if (!flags.empty()) filePrint("<%s>", flags.c_str());
    filePutC('\n');
    if (node->name && node->name[0]) {
        filePrint("n=");
        writeQuotedString(node->name, INT32_MAX, true);
    }
    writeNodeKeys(node, savingCheckpoint);
}

// A compound's line comes before its members' lines, at each depth. writeConnectionsTree goes the
// other way, members first.
void writeNodeTree(Node* node) {
    writeNode(node);
    if (List* members = compoundMembers(node))
        for (unsigned i = 0; i < members->curSize; i++)
            writeNodeTree(static_cast<Node*>(members->items[i]));
}

void writeNodeId(Node* node) {
    filePrint("%d,", node->id);
}

void writeWartAttributes(Wart* wart) {
    std::string a;
    if (wart->labelLetter == '-') a += '-';
    if (wart->isVector) a += 'v';
    if (wart->fixedSide) a += "fs" + std::to_string(wart->side);
    // The dash is below 'A' in the character set, so a connector never gets both the dash and an l
    // attribute.
    if (wart->labelLetter >= 'A') a += std::string("l") + wart->labelLetter;
    // The comma closes the number, as the letters before it need no separator: a vector input on
    // port 2 of block 7 with type 3 gives f7.2.i=vt3, with the comma at the end.
    if (wart->typeIndex) a += "t" + std::to_string(wart->typeIndex) + ",";
    char io = wart->isInput ? 'i' : 'o';
    int id = wart->owner->id;
    if (!a.empty()) filePrint("f%d.%d.%c=%s\n", id, wart->port, io, a.c_str());
    if (wart->label && wart->label[0]) {
        filePrint("f%d.%d.%c=n", id, wart->port, io);
        writeQuotedString(wart->label, 64, true);
    }
}

static void writeLink(Wart* fed) {
    Wart* source = fed->source;
    // An unconnected connector, or one whose source has no owner or an owner with ID 0, writes no
    // line. A link from output 1 of block 3 to input 0 of block 5 is I.5.i0=3.o1.
    if (!source || !source->owner || !source->owner->id) return;
    filePrint("I.%d.%c%d=%d.%c%d\n", fed->owner->id, fed->isInput ? 'i' : 'o', fed->port, source->owner->id,
              source->isInput ? 'i' : 'o', source->port);
}

void writeNodeConnections(Node* node) {
    if (!isWritten(node)) return;
    if (node->nodeType == BK_COMPOUND) {
        filePrint("G.%d=", node->id);
        if (List* members = compoundMembers(node))
            for (unsigned i = 0; i < members->curSize; i++)
                writeNodeId(static_cast<Node*>(members->items[i]));
        filePutC('\n');
        // A compound's outputs can have a source of their own, so their links are written here.
        // For other kinds only inputs and the control connector are followed.
        for (unsigned i = 0; i < node->outputs.curSize; i++) {
            Wart* out = static_cast<Wart*>(node->outputs.items[i]);
            if (out->isVector) filePrint("f%d.%d.o=v\n", node->id, out->port);
            writeLink(out);
        }
    }
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        writeWartAttributes(static_cast<Wart*>(node->outputs.items[i]));
    for (unsigned i = 0; i < node->inputs.curSize; i++) {
        Wart* in = static_cast<Wart*>(node->inputs.items[i]);
        writeWartAttributes(in);
        writeLink(in);
    }
    // The control connector is a separate field, not reached by the loop over inputs, so its link
    // needs this call.
    if (node->control) writeLink(node->control);
}

void writeConnectionsTree(Node* node) {
    if (List* members = compoundMembers(node))
        for (unsigned i = 0; i < members->curSize; i++)
            writeConnectionsTree(static_cast<Node*>(members->items[i]));
    writeNodeConnections(node);
}

int callDiagramFilter(void* filter, const char* entry, const char* name) {
    auto* module = static_cast<DiagramFilter*>(filter)->module;
    // The cast must match the exported function's real signature, which nothing here can check. A
    // null module skips the lookup and ends in the same message as a missing entry.
    auto call = reinterpret_cast<int (*)(const char*)>(module ? GetProcAddress(module, entry) : nullptr);
    if (!call) {
        mBox(MB_ICONEXCLAMATION, "No.mab filter installed.");
        return 0;
    }
    return call(name);
}

int filterWriteDiagram(const char* name, void* filter) {
    return callDiagramFilter(filter, "_writeFile", name);
}

int writeDiagramFile(const char* name) {
    // A null name is allowed and counts as kind 0, which bypasses the filter.
    int kind = name ? fileKindOfName(name) : 0;
    setHourglass(true);
    // Must come before the count and the ID scan, which go by position in globalNodes.
    moveEmbeddedBlocksToEnd();
    if (kind == 11) {
        if (DiagramFilter* filter = findDiagramFilter(name)) {
            if (!filterWriteDiagram(name, filter)) return setHourglass(false), 0;
        }
    }
    // Pc bounds the IDs the reader accepts, so it is the last ID written:
    // a skipped plot leaves a gap below it, and the blocks of embedded files
    // (moved to the end) are not counted.
    int count = getCurrentNodeCount();
    // An ID is the list position plus one. With five blocks, the third a skipped plot and the
    // fifth from an embedded file, lastId ends at 4 although only three blocks are written.
    int lastId = 0;
    for (int i = 0; i < count; i++)
        if (isWritten(static_cast<Node*>(globalNodes.items[i]))) lastId = i + 1;
    writeDiagramHeader(lastId, 1);
    for (int i = 0; i < count; i++)
        writeNode(static_cast<Node*>(globalNodes.items[i]));
    // A separate pass, so each block line stands before the first group or link line that refers
    // to a block by ID.
    for (int i = 0; i < count; i++)
        writeNodeConnections(static_cast<Node*>(globalNodes.items[i]));
    setHourglass(false);
    return 1;
}
