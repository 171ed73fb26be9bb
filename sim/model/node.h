// The block record. Every block of a diagram (built-in, user-library,
// compound, plot or display block) is one Node made by makeNode from a row of
// the block-type table and released by freeNode with everything it owns: its
// connectors, parameter banks, per-kind record, bitmap slots and shared value.
// The three flag bytes are read both as whole bytes (files, copies) and by
// their named bits; the bit order below is the byte's, bit 0 first.
#pragma once

#include "platform/types.h"
#include "sim/dravel.h"
#include "sim/model/lists.h"

#include <cstdint>

struct MATRIX;
struct NodeGenInfo;
struct SharedValue;
struct Wart;

// Data-type codes of signals and connectors.
enum SignalType : unsigned char {
    T_DOUBLE = 1,
    T_FLOAT = 2,
    T_INT = 3, // also the type of Boolean values
    T_LONG = 4,
    T_ULONG = 5,
    T_CHAR = 6,
    T_UCHAR = 7,
    T_SHORT = 8,
    T_USHORT = 9,
    T_KIND_52_53 = 10, // only the signal type of kinds 52 and 53
    T_MAT_DOUBLE = 11, // a MATRIX of doubles
};

// The value record blocks exchange: a type code, then 8 bytes of value
// starting 8 bytes after the code. Integers sit in the low bytes.
struct Signal {
    unsigned char type; // SignalType code
    union alignas(8) {
        double dbl;          // T_DOUBLE
        float flt;           // T_FLOAT
        int32_t i32;         // T_INT, T_LONG
        uint32_t u32;        // T_ULONG
        int8_t i8;           // T_CHAR
        uint8_t u8;          // T_UCHAR
        int16_t i16;         // T_SHORT
        uint16_t u16;        // T_USHORT
        MATRIX* mat;         // T_MAT_DOUBLE
        SharedValue* shared; // the block's shared value (flag sharedValue)
        uint64_t raw;        // all 8 bytes
    } v;
};
static_assert(sizeof(Signal) == 16, "the value starts 8 bytes after the type code");

// Block-kind codes (Node::nodeType).
enum BlockKind : int {
    BK_PLOT = 1,        // also strip charts once made
    BK_STRIP_CHART = 2, // made as BK_PLOT with the plot record's strip-chart flag
    BK_METER = 3,
    BK_COMMENT = 4,
    BK_BEZEL = 5,
    BK_HISTOGRAM = 6,
    BK_IMPORT = 7,
    BK_EXPORT = 8,
    BK_INTEGRATOR = 9,
    BK_LIMITED_INTEGRATOR = 10,
    BK_RESET_INTEGRATOR = 11,
    BK_UNKNOWN = 12,
    BK_PARAMETER_UNKNOWN = 13,
    BK_CONSTRAINT = 14,
    BK_GLOBAL_CONSTRAINT = 15,
    BK_COMPOUND = 16, // also the popup markers of the type table
    BK_EMBED = 17,
    BK_LINE_DRAW = 18,
    BK_BOOLEAN = 19,    // and, not, or, xor
    BK_RELATIONAL = 20, // >, <, >=, <=, ==, !=
    BK_LABEL = 21,
    BK_WIRE_POSITIONER = 22,
    BK_UNIT_DELAY = 23,
    BK_TIME_DELAY = 24,
    BK_SAMPLE_HOLD = 25,
    BK_MERGE = 26,
    BK_TAN = 27, // tan, tanh
    BK_ATAN2 = 28,
    BK_NEGATE = 29, // -X
    BK_INVERT = 30, // 1/X
    BK_PRBS = 31,
    BK_RAMP = 33,
    BK_STEP = 34,
    BK_SINUSOID = 35,
    BK_PARABOLA = 36,
    BK_NOISE = 37,
    BK_GAUSSIAN = 38,
    BK_PULSE_TRAIN = 39,
    BK_DEADBAND = 40,
    BK_LIMIT = 41,
    BK_QUANTIZE = 42,
    BK_RELAY = 43,
    BK_SUMMING_JUNCTION = 44,
    BK_DISPLAY = 46,
    BK_LIGHT = 47,
    BK_ANIMATE = 48,
    BK_STEP_ONCE = 49, // its parameter command steps the run once
    BK_RT_DATA_IN = 50,
    BK_RT_DATA_OUT = 51,
    BK_CODE_52 = 52,
    BK_CODE_53 = 53,
    BK_DIVIDE = 54,
    BK_ABS = 55,
    BK_MAP = 56,
    BK_BUTTON = 57,
    BK_EVALUATE_ONCE = 58, // its parameter command evaluates the diagram once
    BK_INDEX = 59,
    BK_VARIABLE_LIKE = 60, // handled like a variable
    BK_CONST = 61,         // also the "$" system-variable blocks
    BK_GAIN = 62,
    BK_MULTIPLY = 63, // *
    BK_POW = 64,
    BK_FUNCTION = 65, // sign, int, error, realTime and the transcendental functions
    BK_MIN = 66,
    BK_MAX = 67,
    BK_DATE = 69,
    BK_VARIABLE = 71,
    BK_CROSS_DETECT = 72,
    BK_NEURAL_NET = 73,
    BK_SLIDER = 74,
    BK_USER_FUNCTION = 75, // userFunction and every user-library block
    BK_USER_DLL_ROW = 76,  // user-library rows; made as BK_USER_FUNCTION
    BK_DDE = 77,
    BK_DDE_RECEIVE = 78,
    BK_DDE_SEND = 79,
    BK_VEC_TO_SCALAR = 80,
    BK_SCALAR_TO_VEC = 81,
    BK_TRANSFER_FUNCTION = 82,
    BK_STATE_SPACE = 83,
    BK_CASE = 84,
    BK_COST = 85,
    BK_ANY_INPUTS = 86,     // takes any number of inputs
    BK_BOTTOM_OUTPUTS = 87, // outputs on the bottom side
    BK_TOP_INPUTS = 88,     // inputs on the top side
    BK_BRANCH = 89,         // connectors on fixed sides, outputs "T" and "F"
    BK_BOOL_FIRST_INPUT = 90,
    BK_STOP = 91,
    BK_CONVERT = 92,
    BK_OVERFLOW_CHECK = 93,
    BK_MAT_INPUT_95 = 95,
    BK_MAT_MULTIPLY = 97,   // "[ ]X[ ]"
    BK_MAT_DOT = 99,        // "[ ].[ ]"
    BK_MAT_INVERSE = 100,   // "[]-1"
    BK_MAT_TRANSPOSE = 101, // "[]T"
    BK_MAT_STEP = 102,      // keeps the simulation step
    BK_MAT_103 = 103,
    BK_MAT_104 = 104,
    BK_CODE_105 = 105,
    BK_PLOT3D = 106,
    BK_INERT = 255, // marks a user-library row; also an unavailable custom block
};

// Block rectangle in diagram coordinates.
struct NodeRect {
    int left, top, right, bottom;
};

// One display state's picture.
struct StateBitmap {
    char fileName[180];  // bitmap file name, empty when none
    void* bitmap;        // loaded bitmap data (heap block), null when none
    int width, height;   // first size pair; one grid cell by default
    int width2, height2; // second size pair; one grid cell by default
};

struct Node {
    unsigned char nodeType;   // BlockKind code
    unsigned char signalType; // SignalType of the output values
    union {
        unsigned char flagsA;
        struct {
            unsigned char visited : 1; // marker of the passes that walk the diagram
            unsigned char selected : 1;
            unsigned char groupMember : 1;   // entered in a group or given a parent
            unsigned char hasMembers : 1;    // compound with a member list
            unsigned char fromEmbedFile : 1; // read from an embedded diagram's own file
            unsigned char isExploded : 1;    // the compound being shown
            unsigned char flipped : 1;       // inputs on the right, outputs on the left
            unsigned char errorMark : 1;
        };
    };
    union {
        unsigned char flagsB;
        struct {
            unsigned char commentEdit : 1;
            unsigned char sharedValue : 1; // value.v.shared points at a SharedValue
            unsigned char userDll : 1;     // made from a user-library row
            unsigned char clipMark : 1;    // block of a copy or cut operation
            unsigned char : 3;
            unsigned char sorted : 1; // placed in execution order
        };
    };
    union {
        unsigned char flagsC;
        struct {
            unsigned char skip : 1;       // takes no part in a run
            unsigned char fixedSides : 1; // connectors on fixed sides
            unsigned char straightWires : 1;
            unsigned char : 1;
            unsigned char feedsCodegen : 1; // feeds the compound turned into code
            unsigned char : 3;
        };
    };
    Wart* control;            // enable input (port 0), null when none
    List inputs;              // Wart*, port n at position n - 1
    List inputSignals;        // Signal* feeding each input, resolved before a run
    List outputs;             // Wart*, port n at position n - 1
    int id;                   // position in globalNodes + 1; 0 when not entered
    HWND win;                 // block window, null while not shown
    Node* parent;             // enclosing compound (the top compound at top level)
    Node* clone;              // copy made of this block by the last clone
    NodeRect rect;            // diagram coordinates
    char* name;               // at least 65 bytes; device or file text for some kinds
    double* param;            // working bank then stored bank, paramCount each
    Signal value;             // current first output
    double derivative;        // integrators: derivative of the current step
    void* aux;                // per-kind record (aux_records.h), null when none
    NodeGenInfo* nodeGenInfo; // row the block was made from
    int stateCount;           // display states: light 3, animate 16, button 2
    unsigned char curState;   // displayed state
    StateBitmap* bitmaps;     // bitmap slots, null until needed
};

// Bitmap slots. With a block: re-defaults slots that hold no bitmap, or
// attaches a fresh array; with null: a fresh array for the kind.
StateBitmap* allocNodeBitmaps(Node* node, int kind);
bool hasBitmapSlots(int kind); // the kinds whose pictures the file's bitmap lines name
int nodeBitmapCount(int kind); // 3 light, 16 animate and button, else 1
bool hasStateBitmap(const Node* node);
void freeNodeBitmaps(Node* node); // the slots and the pictures the block owns

int getNodeParamCount(const Node* node);
int countLeftWarts(const Node* node); // inputs, or outputs when flipped
int countRightWarts(const Node* node);
bool isGroupMember(const Node* node);
void setGroupMember(Node* node);
int getParentNodeID(const Node* node);            // 0 without a parent
const char* getNodeTypeNameStr(const Node* node); // shared buffer, overwritten by the next call
void deleteGdiObject(void* handle);               // null allowed
void offsetNode(Node* node, int dx, int dy);
void moveNode(Node* node, int x, int y); // snaps to the grid when snapping is on
