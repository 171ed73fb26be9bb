// State of the one diagram reader that runs at a time, shared by its files:
// the header and loop (diagram_reader.cpp), block, connector, group and
// connection lines (diagram_read_blocks.cpp), the per-block keys
// (diagram_read_keys.cpp) and typed fields (diagram_typed.cpp).
#pragma once

#include "sim/model/diagram_format.h"

#include <cstddef>

struct List;
struct Node;

struct ReaderState {
    int offset;         // blocks in the table before reading, added to every ID
    int mode;           // READ_FULL, READ_MERGE or READ_PASTE
    int fileKind;       // from the file name's extension
    Node* current;      // block of the last block line, null before the first
    Node* lastCompound; // last compound block read (target of an older "G=" line)
    int screenWidth;    // from PD; 0 until read
    int screenHeight;
    unsigned char* base;            // typed-field record, null when there is none
    size_t baseSize;                // bytes of that record the fields may fill
    size_t cursor;                  // offset of the next typed field from base
    bool growable;                  // base is a user-library parameter block that may be enlarged
    double params[MAX_FILE_PARAMS]; // values of the last block line
    int paramCount;
    unsigned stringParams; // bit i: value i was a string
    bool haveCounts;       // the last block line gave "#in,out"
    int nIn, nOut;
    int blockCount; // from Pc
    bool blockCountRead;
    int blocksRead;    // block lines of this parse
    bool connecting;   // the first I line started its progress bar
    bool hasEmbed;     // an E line was read
    List* savedGroup;  // current group at entry
    int blockLine;     // line number where the last block line began
    char password[12]; // the last Pw, unscrambled
};

extern ReaderState rd;

bool expectChar(int wanted); // '=' or '.': otherwise the bad-character box and the line skipped
void skipRestOfLine();       // to the line end; a quoted string inside may span lines
bool isFullLoad();

void forgetGroupAncestry(); // at the start of every parse
bool readBlockLine();       // false: the block limit is reached and the file refused
void readConnectionLine();
void readWartLine();
void readBlockKey(int c);      // per-block keys of every letter but N, G, I, f and P
void readTypedLine();          // DL{t}[{n}]=...
void readDllParamSize();       // DP=
void setTypedBase(Node* node); // the typed-field cursor for a new current block
