// Named connection types. Every connector names one by its typeIndex; the
// type gives its wires their colour. Entry 0 is always the default type, with
// the empty name and the default wire colour. The list lives with the open
// diagram and is written with it as one "Pxi" line and a "Px" line per type;
// text pasted or added into a diagram maps its types onto the diagram's by
// name, so a type is never duplicated.
#pragma once

#include "platform/gdi.h"
#include "sim/model/lists.h"

struct Wart;

constexpr COLORREF DEFAULT_WIRE_COLOUR = COLORREF(-1);
constexpr int CONNECTION_TYPE_NAME_LIMIT = 64; // characters the dialog takes

struct ConnectionType {
    char* name;      // own copy from the heap
    int second;      // kept and stored; 0 whenever the program makes a type
    COLORREF colour; // DEFAULT_WIRE_COLOUR: the default wire colour
};

extern List connectionTypeList; // ConnectionType*, entry 0 the default

int addConnectionType(const char* name, COLORREF colour, int second); // index of the new entry
void resetConnectionTypes();                                          // only the default entry left
ConnectionType* getConnectionType(int index); // checked; the default type for a bad index
int findConnectionType(const char* name);     // exact name; -1 when none
const char* wartTypeName(Wart* wart);         // its label when it has one, else its type's name

// The colour names of the connector dialog, in order; the first row whose
// name matches wins.
struct ConnectionColour {
    const char* name;
    COLORREF value;
};
constexpr int CONNECTION_COLOUR_COUNT = 17;
extern const ConnectionColour connectionColours[CONNECTION_COLOUR_COUNT];
int findConnectionColour(const char* name); // row, or -1
int colourRowOf(COLORREF colour);           // first row of that value, or -1

// The diagram file. writeConnectionTypes writes on the current stream.
void writeConnectionTypes();
// A read begins: a full load starts from the default type alone and keeps
// the file's indices; a merge maps them through the slots its lines fill.
void beginConnectionTypeRead(bool fullLoad);
// After "Px" (index line: after "Pxi"), at its '='.
void readConnectionTypeKey(bool indexLine);
void beginConnectionTypeMap(int count); // count + 1 slots
void readConnectionType(const char* name, COLORREF colour, int second);
int mapConnectionType(int index); // a connector's index as read; the default for any unknown one
