// What each block kind does beyond its evaluation, reached from a row of the
// block-type table through the row's kind (NodeGenInfo::nodeType): making,
// copying and freeing the kind's record, its key lines in diagram files, the
// start, continuation and end of a run, its face, its dialog and the output a kind loads
// from a file. The table names no function of a layer above the model: each
// kind's file registers its hooks at start-up, and the evaluation functions
// of its rows with them (registerBlockFunc), so a new kind touches only its
// own file and its rows. A hook left null does nothing for that kind.
#pragma once

#include "platform/types.h"
#include "sim/model/block_types.h"

#include <cstddef>

struct BlockFace;
struct Node;

struct BlockKindHooks {
    size_t recordSize;              // bytes of its record (Node::aux), zeroed when made; 0: none
    void (*makeRecord)(Node* node); // the fresh record's defaults and what they imply on the block
    // The copy's record from the original's; wire: the copy is wired (a paste
    // or a compound's copy), which also loads an embedded diagram's file.
    void (*copyRecord)(Node* copy, Node* from, bool wire);
    void (*freeRecord)(Node* node); // what the record owns; the record itself goes after
    void (*readKeys)(Node* node);   // its key lines after the block line
    // The same when written; checkpoint: the save keeps the run's state.
    void (*writeKeys)(const Node* node, bool checkpoint);
    void (*runStart)(Node* node);
    void (*continueRun)(Node* node); // a further run of a sequence that keeps its states begins
    void (*runEnd)(Node* node);
    void (*paint)(Node* node, const BlockFace& face); // its face (block_faces.h)
    int (*dialog)(Node* node);                        // its parameter dialog; nonzero when confirmed
    void (*loadOutput)(Node* node); // fills an output taken from a file before its size is read
};

constexpr int BLOCK_KIND_COUNT = 256; // kinds are below 256

// The hooks of a kind; a kind out of range has none (all null).
const BlockKindHooks& blockKindHooks(int kind);
inline const BlockKindHooks& blockKindHooks(const NodeGenInfo* row) {
    return blockKindHooks(row ? row->nodeType : -1);
}
// The evaluation of every built-in row of that type name (the compound,
// conversion and overflow-check rows included); false when no row has it.
bool registerBlockFunc(const char* typeName, BlockFunc func);

// The rows a kind's file registers: a type name and its evaluation.
struct BlockFuncRow {
    const char* typeName;
    BlockFunc func;
};
template <size_t N> void registerBlockFuncs(const BlockFuncRow (&rows)[N]) {
    for (const BlockFuncRow& row : rows)
        registerBlockFunc(row.typeName, row.func);
}

// Entries left null keep what an earlier registration gave.
void registerBlockKind(int kind, const BlockKindHooks& hooks);

// The rows of the kinds whose records the model owns: their records' make,
// copy and free, and their key lines. The table registers them itself
// before its first use, so they come before any a higher layer gives.
void registerModelBlockKinds();
void registerAuxRecordKinds(); // aux_records.cpp: sizes, make and free
void registerRecordCopies();   // cloning.cpp
void registerKeyWriters();     // diagram_write_keys.cpp

// The block's parameter dialog, its kind's; nonzero when the user confirmed.
// A kind without one counts as declined (0).
int openBlockDialog(Node* node);

// The run starts a kind's file registers: a kind and its start.
struct BlockRunStartRow {
    int kind;
    void (*runStart)(Node* node);
};
template <size_t N> void registerRunStarts(const BlockRunStartRow (&rows)[N]) {
    for (const BlockRunStartRow& row : rows) {
        BlockKindHooks hooks{};
        hooks.runStart = row.runStart;
        registerBlockKind(row.kind, hooks);
    }
}

// The faces a kind's file registers: a kind and its paint hook.
struct BlockFaceRow {
    int kind;
    void (*paint)(Node* node, const BlockFace& face);
};
template <size_t N> void registerBlockFaces(const BlockFaceRow (&rows)[N]) {
    for (const BlockFaceRow& row : rows) {
        BlockKindHooks hooks{};
        hooks.paint = row.paint;
        registerBlockKind(row.kind, hooks);
    }
}
