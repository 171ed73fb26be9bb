// The block-type table: one NodeGenInfo row per block type, in Blocks-menu
// order, so that command id 700 + row finds a built-in type. Rows without a
// name are menu markers (popup 16, back -1, separator 2048, end 0); a popup's
// title row carries kind 16 and no evaluation function and never matches a
// block type. User-library rows follow at run time with command ids 832 + k.
// Beside the table lie the Compound row, the conversion rows, the "$" system
// variables, the type aliases of older diagrams, the data-type and shape names
// and the DDE execute commands.
#pragma once

#include "platform/types.h"
#include "sim/dravel.h"

struct Node;

// One parameter's label (null for a hidden one) and default.
struct ParamDesc {
    const char* label;
    double defaultValue;
};

using BlockFunc = int (*)(Node*); // a block's evaluation, once per step

struct NodeGenInfo {
    const char* name;      // type name; null in a marker row
    unsigned char inputs;  // default input count
    unsigned char outputs; // default output count
    int paramCount;
    const ParamDesc* params; // paramCount descriptors, or null (parameters start at 0)
    BlockFunc func;          // evaluation; null for popup titles and userFunction
    void* dllEntry;          // user-library rows: the library's descriptor entry
    int nodeType;            // BlockKind, or a marker code
    unsigned helpId;         // string id of the status-bar help, 0 for none
    int dllIndex;            // user-library rows: index of the library (low 16 bits)
};

constexpr int FIRST_TYPE_COMMAND = 700; // command id of row 0
constexpr int BUILTIN_ROW_COUNT = 133;  // rows including the two end rows
constexpr int FIRST_USER_COMMAND = 832; // command id of user row 0
constexpr int MAX_USER_ROWS = 255;
constexpr int MARKER_BACK = -1;
constexpr int MARKER_SEPARATOR = 2048;
constexpr int MARKER_END = 0;

extern NodeGenInfo nodeGenInfoTable[BUILTIN_ROW_COUNT];
extern NodeGenInfo compoundNodeGenInfo;      // reached by name only
extern NodeGenInfo convertNodeGenInfo;       // kind 92
extern NodeGenInfo overflowCheckNodeGenInfo; // kind 93

// User-library rows (room for 256; the user-block menu code appends them).
extern NodeGenInfo userNodeGenInfo[MAX_USER_ROWS + 1];
extern int userNodeGenInfoCount;
// Short name of each user library, by dllIndex, for the "lib.Function" type names.
const char* userDllShortName(int dllIndex);
void setUserDllShortName(int dllIndex, const char* shortName); // null forgets it

// Lookups.
NodeGenInfo* getNodeGenInfo(int commandId); // null, after a box, for a bad user index
bool isUserBlockCommand(int commandId);
NodeGenInfo* findNodeGenInfo(const char* name, NodeGenInfo* table, int* commandId, bool ignoreCase,
                             bool skipPopupNames);
NodeGenInfo* getNodeGenInfoFromName(const char* name);
const char* mapTypeAlias(const char* name);            // by the version of the diagram being read
int getTypeCommandId(const char* name);                // -1 when unknown
NodeGenInfo* findDllNodeGenInfo(const char* typeName); // "short.function", any case
const char* helpText(unsigned helpId);                 // status-bar help text, null when none

// The version of the diagram being read; aliases apply up to their version.
constexpr float NEW_DIAGRAM_TYPE_VERSION = 2.0f;
extern float diagramTypeVersion; // the PV version of the file read last; 2.0 for a new diagram
void resetDiagramTypeVersion();  // a new diagram's, so no older renaming applies

// Making blocks of fixed types.
Node* makeExportNode(int inputs);
Node* makeTypeCastNode(int sourceType, int targetType, int kind); // kind 92 or 93, detached
void changeNodeGenInfo(Node* node, NodeGenInfo* row);

// "$" system variables: the const blocks the engine writes.
constexpr int SYSTEM_VARIABLE_COUNT = 6;
extern const char* const systemVariableNames[SYSTEM_VARIABLE_COUNT];
extern Node* systemVariableNodes[SYSTEM_VARIABLE_COUNT];
void makeSystemVariableNodes(); // at start-up, detached
Node* getSystemVariableNode(const Node* variable);
void bindToSystemVariable(Node* variable, Node* system);
int getRunCount(); // the $runCount system value

// Data types and shapes.
int dataTypeFromName(const char* text); // -1 when unknown
const char* dataTypeName(int code);     // "?" when unknown
int dataTypeIndex(int code);            // row in table order, -1 when unknown
int dataTypeCount();
int dataTypeCodeAt(int index);       // codes in table order
const char* shapeName(int shape);    // null outside 0-2
int shapeFromName(const char* text); // 0 "Scalar", 1 "Vector", 2 "Matrix", else -1

int findDdeExecuteCommand(const char* text); // its command id, 0 when none (any case)
int ddeExecuteCommand(const char* text);     // 1 when posted to the canvas as a menu command

int nullBlockFunc(Node* node);
int plot3DBlockFunc(Node* node);
