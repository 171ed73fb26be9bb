// The simulator's public interface: every routine of the program that the
// add-ons and the user-function libraries it loads may call, marked for
// export here and nowhere else, the user-block protocol, and the request
// interface (the numbered requests, the records they exchange and the three
// entry points that serve them). The request types are an ABI: plain C
// linkage, anything that may carry an address as a pointer or intptr_t, the
// integer fields of records as int32_t; every request runs synchronously
// inside the caller's call. The program is
// linked with these symbols (and its whole platform layer) exported, so a
// library reaches the program's own blocks, windows, message queue and
// dialogs; the libraries hide everything of their own but their entry
// points. Each section names the header of the routines' module, which
// includes this one.
#pragma once

#include "platform/dde.h"
#include "platform/dialogs.h"
#include "platform/types.h"
#include "sim/userblock.h"

#include <cstddef>
#include <cstdint>

#define DRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

// The entry points of an add-on library (linear analysis, diagram filters).
#define ADDON_EXPORT extern "C" __attribute__((visibility("default")))

struct AxisRange;
struct Node;
struct NodeGenInfo;
struct SampleDecimation;
struct Wart;
struct diagramStream;

// One row of the block table a library registers through the request that
// sets its user menu; the table ends with a null menu text.
struct UserBlockDesc {
    const char* menuText;     // menu item text; null ends the table
    const char* functionName; // the export evaluating the block; in the first row also the library's path
    int inputs;               // -2 in a first row: it only names a menu of its own; negative later: a popup
    int outputs;              // output count
    int paramBytes;           // parameter block size in bytes
    const char* statusText;   // status-bar help text, may be null
};

using NodeFn = void (*)(Node*);
using NodeDataFn = void (*)(Node*, void*);

// ==== The records libraries read ====
// The layouts the add-ons, user libraries and generated code share with the
// program: field order and sizes are part of the interface.

struct SharedValue;

struct List {
    unsigned allocSize; // elements the item array has room for
    unsigned curSize;   // elements in use
    void** items;       // heap block of allocSize pointers; null until the first add
};

// As a strip-chart ring, curSize is the next write position and allocSize
// the ring length.
struct DList {
    unsigned allocSize; // doubles the item array has room for
    unsigned curSize;   // doubles in use (ring: next write position)
    double* items;      // heap block of allocSize doubles; null until first use
};

// The layout add-ons, user libraries and generated code rely on: three 32-bit
// words, then the doubles 16 bytes after the start of the block.
struct MATRIX {
    int32_t flags;          // 0; bit 0 marks a temporary matrix for the add-ons
    int32_t dim1;           // rows
    int32_t dim2;           // columns; 0 declares a plain vector of dim1 elements
    alignas(8) double el[]; // column by column, one spare element past the last
};

// A complex number of the matrix helpers.
struct Complex {
    double re; // real part
    double im; // imaginary part
};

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

// Sides of a block (Wart::side).
enum WartSide : unsigned char {
    WS_N = 0, // top
    WS_E = 1, // right
    WS_S = 2, // bottom
    WS_W = 3, // left
};

struct Wart {
    union {
        unsigned char flags;
        struct {
            unsigned char isInput : 1;
            unsigned char isIndirectConnect : 1; // pass-through of a compound or embed block
            unsigned char isDisplayInput : 1;    // plot or meter input, painted in the trace colour
            unsigned char ownerFlipped : 1;      // the owner was flipped when this was made
            unsigned char highlighted : 1;       // painted inverted
            unsigned char isVector : 1;          // carries a matrix (data type 11)
            unsigned char scalarOnly : 1;        // the owner does not pass vectors
            unsigned char isControl : 1;         // control (enable) input
        };
    };
    union {
        unsigned char sideByte;
        struct {
            unsigned char labelWanted : 1; // setConnectorLabel with flag 0: a label block is wanted
            unsigned char labelShown : 1;  // setConnectorLabel with flag 1
            unsigned char fixedSide : 1;   // side set explicitly; layout leaves it
            unsigned char side : 2;        // WartSide
            unsigned char : 3;
        };
    };
    signed char port; // 1-based position; 0 for the control input
    char labelLetter; // letter drawn on the connector, 0 for none
    HWND win;         // "SimWart" window, null while not shown
    Node* owner;
    Wart* source;   // input or pass-through: the output feeding it
    List fedInputs; // output or pass-through: the inputs it feeds
    char* label;    // label text, null when none
    int dataType;   // SignalType code
    int typeIndex;  // index in the connection-type list
};

// ==== The real-time I/O library ====
// What an outside real-time library exports, by ordinal, and the records it
// exchanges with the real-time blocks (the program's side: model/realtime.h).

// Marks an export of a real-time library.
#define RT_EXPORT extern "C" __attribute__((visibility("default")))

// The 32-byte channel record of an rt-DataIn or rt-DataOut block.
struct RtChannel {              // the 32-byte record the real-time library fills
    unsigned char flags;        // bit 0: input block
    unsigned char lineFlags;    // the Rf byte of a diagram file
    unsigned char lineBytes[3]; // the Ra bytes of a diagram file
    char* name;                 // the block's 64-byte name buffer
    unsigned char library[16];  // the library's own part
};
static_assert(sizeof(RtChannel) == 32, "the real-time library expects 32 bytes");

// The 16-byte timing record of a run start.
struct RtTiming {
    int16_t version;  // always 2
    uint8_t realTime; // 1 in real-time mode when 1 / timer frequency exceeds the display step
    uint8_t unused[5];
    double displayStep;
};
static_assert(sizeof(RtTiming) == 16, "the library reads 16 bytes");

constexpr int RT_CONFIG_BUFFER_SIZE = 512;
constexpr const char* RT_NO_UNIT_CONFIG = "stub"; // configuration text of a library without hardware

// The library's services by ordinal, with the signature each has.
enum RtOrdinal : int {
    RT_DATA_OUT_DIALOG = 2, // (RtChannel*, char name[64]) -> 1 when changed
    RT_DATA_IN_DIALOG = 3,  // (RtChannel*, char name[64]) -> 1 when changed
    RT_WRITE_CHANNEL = 4,   // (RtChannel*, double) -> nonzero when written
    RT_READ_CHANNEL = 5,    // (RtChannel*, double*) -> nonzero when read
    RT_INIT_CHANNEL = 6,    // (RtChannel*) -> nonzero when ready
    RT_REPORT_FAILURE = 7,  // () after a failed 4, 5 or 6
    RT_END_RUN = 8,         // () at the end of every run
    RT_CONFIG_DIALOG = 10,  // ()
    RT_START_TIMING = 12,   // (RtTiming*) -> 1 when the unit paces the run
    RT_STEP = 13,           // () every step
    RT_UNIT_COUNT = 16,     // () -> nonzero when a unit is present
    RT_CONFIG_BUFFER = 17,  // () -> 512-character buffer or null
};
constexpr const char* RT_INFO = "rtInfo"; // (1 or 5, RtChannel*, int* count) -> text or null

// ==== The request interface ====

// Request codes. "block" is the pointer read as a block; a pointer that is
// not a live block of the diagram is answered 0 (or -1 where the code's
// result is always -1) without being touched.
enum DravelRequestCode {
    REQ_GET_CONSTRAINT_ERRORS = 1, // double[constraints]: the Newton-Raphson errors; 0
    REQ_GET_UNKNOWNS = 2,          // double[unknowns]: their outputs; 0
    REQ_SET_UNKNOWNS = 3,          // double[unknowns]: next iteration, new outputs; 0
    REQ_GET_SOLVER_SIZES = 4,      // double[5]: constraints, unknowns, relaxation, limit, tolerance; 0
    REQ_EVALUATE_ONCE = 5,         // one evaluation as a step does it; 0
    REQ_GET_UNKNOWN_INPUTS = 6,    // double[unknowns]: their input 1; 0
    REQ_SET_USER_MENU = 7,         // (UserBlockDesc table, flag): registers block rows; -1
    REQ_RESTORE_STATES = 8,        // selected linear-system blocks get their saved outputs; 0
    REQ_GET_VERSION = 9,           // 20
    REQ_GET_PARAMS = 10,           // block: its parameter array
    REQ_SET_CONNECTOR_COUNTS = 11, // block, inputs | outputs << 16; 0
    REQ_GET_GLOBAL_CONSTRAINT_VALUES = 12, // double[]: input 1 of each global constraint; 0
    REQ_GET_GLOBAL_CONSTRAINT_BOUNDS = 13, // (double[] upper, double[] lower as the argument); -1
    REQ_GET_COST_VALUES = 14,              // double[]: input 1 of each cost block; 0
    REQ_GET_PARAM_UNKNOWNS = 15,           // double[]: outputs of the parameter unknowns; 0
    REQ_GET_PARAM_UNKNOWN_BOUNDS = 16,     // (double[] upper, double[] lower as the argument); -1
    REQ_GET_PARAM_UNKNOWN_INPUTS = 17,     // double[]: their input 1; 0
    REQ_SET_PARAM_UNKNOWNS = 18,           // double[]: next iteration, new outputs; 0
    REQ_OPTIMIZER_RUN = 19,                // one run in optimize mode: its stop code; else 0
    REQ_GET_OPTIMIZER_INFO = 20,           // (OptimizerInfo*, 16); 0, -1 for null or another size
    REQ_GET_SIM_INFO = 21,                 // (SimInfo*, bytes up to 48); 0, -1 for null or a negative size
    REQ_REMOVE_BLOCK_MENU_ITEM = 22,       // block type name; 0
    REQ_GET_STARTUP_DIR = 23,              // the start-up directory text
    REQ_SET_CONNECTOR_LABEL = 24,          // block, ConnectorLabelRequest*; -1
    REQ_SNAP_STATES = 25,                  // the Snap States command; -1
    REQ_GET_VERSION_LETTER = 26,           // 'k'
    REQ_CLEAR_BLOCK_ERROR = 27,            // block or null for the current one; 0
    REQ_GET_CONNECTOR_COUNT = 28,          // block, nonzero for inputs: the count
    REQ_GET_BLOCK_POSITION = 29,           // block: left | top << 16; 0 for none
    REQ_MOVE_BLOCK = 30,                   // block, x | y << 16 (signed each); 0
    REQ_SET_CONNECTOR_MARK = 31,           // block, port << 16 (+ input, - output) | character; -1
    REQ_GET_FRAME_WINDOW = 32,             // the main frame window
    REQ_RESIZE_PARAMS = 33,     // user-function block or null for the current one, bytes: new param
    REQ_GET_INPUTS = 34,        // user-function block: inputs (at most 64 doubles) or Signal*[]
    REQ_GET_OUTPUTS = 35,       // user-function block: outputs (at most 200 doubles) or Signal[]
    REQ_GET_CURRENT_BLOCK = 36, // the block being evaluated
    REQ_IS_RUNNING = 37,        // a run is in progress
};

constexpr int DRAVEL_REQUEST_VERSION = 20;      // the answer to REQ_GET_VERSION: version x 10
constexpr int DRAVEL_VERSION_LETTER = 'k';      // the answer to REQ_GET_VERSION_LETTER
constexpr int DRAVEL_REQUEST_MAX_INPUTS = 64;   // doubles REQ_GET_INPUTS gives at most
constexpr int DRAVEL_REQUEST_MAX_OUTPUTS = 200; // doubles REQ_GET_OUTPUTS gives at most

// A request as a record, for dxmRequest.
struct DxmRequest {
    int32_t code;
    void* pointer;
    intptr_t argument;
};

// What REQ_GET_SIM_INFO copies out: 48 bytes, a layout shared with other
// processes. Bytes the table calls not written keep what the caller had.
struct SimInfo {
    float version;        // 0: settings version, 2.0
    uint8_t unused4[4];   // 4: not written
    double rangeStart;    // 8
    double stepSize;      // 16
    double rangeEnd;      // 24
    double currentTime;   // 32
    uint8_t options;      // 40: bits 0 and 1 of the view flags; bit 3 retain state; others kept
    uint8_t unused41;     // 41: not written
    uint8_t autoRestart;  // 42
    uint8_t notifySimEnd; // 43
    uint8_t methodIndex;  // 44: 0 Euler ... 6 backward Euler
    uint8_t padding[3];   // 45
};
static_assert(sizeof(SimInfo) == 48 && offsetof(SimInfo, rangeStart) == 8 &&
              offsetof(SimInfo, options) == 40 && offsetof(SimInfo, methodIndex) == 44);

// What REQ_GET_OPTIMIZER_INFO copies out: 16 bytes.
struct OptimizerInfo {
    double errorTolerance;
    int32_t maxIterations;
    int32_t runCount;
};
static_assert(sizeof(OptimizerInfo) == 16);

// The entries of the optimizer library dopt32. "Optimize" gets the unknowns
// 1-based (element 0 unused), their number, the numbers of cost and of
// globalConstraint blocks, and drives its runs through the requests 14 to
// 19; its result is not used. "OptimizeEvent" gets (0, event code,
// argument, text) and answers a text or null.
using OptimizeFunc = int (*)(double* p, int n, int costCount, int constraintCount);
using OptimizeEventFunc = const char* (*)(intptr_t window, int code, int argument, const char* text);

// The argument of REQ_SET_CONNECTOR_LABEL, passed by address.
struct ConnectorLabelRequest {
    int32_t port;
    const char* text;
    uint8_t isInput;
};

// A request by code: the result is an integer or an address, per code.
DRAVEL_EXPORT intptr_t dravelRequest(int code, void* pointer, intptr_t argument);
// The requests handled from a record; the data pointer is the second argument.
DRAVEL_EXPORT intptr_t dxmRequest(DxmRequest* record, void* pointer);
// Code 1 prepares a linearization and checks the add-on's version (x 10):
// 1 when it matches, 0 after a warning when not; other codes 0.
DRAVEL_EXPORT int draVelInternalRequest(int code, int version);

// ==== The routines, by the header of their module ====

// ---- cexpr/cexpr.h ----

DRAVEL_EXPORT double C_expression(const char* text); // empty or null text: 0.0

// ---- engine/exec_order.h ----

DRAVEL_EXPORT void evaluateNode(Node* node);    // its evaluation function, as the current block
DRAVEL_EXPORT void executeNodeList(List* list); // evaluates every block in order
DRAVEL_EXPORT void iterateNodeList(List* list); // the same

DRAVEL_EXPORT void checkTypes(Node* node, List* list); // inserts conversions, appends node to list
DRAVEL_EXPORT List*
createExecutionOrderSubGraph(List* graph);      // visited blocks in order; returns executionList
DRAVEL_EXPORT void sortNodesToExecutionOrder(); // renumbers the block table in execution order

// ---- engine/implicit_solvers.h ----

// Run start with full initialisation (and the optimizer): the work matrices
// sized to the constraint and unknown lists, the iteration counter cleared,
// the working relaxation taken from the settings and, for the user solver,
// its library loaded afresh.
DRAVEL_EXPORT void setupImplicitSolver();

// ---- engine/linearize.h ----

// The perturbation of the linearized input: a tenth of the step size, into
// *out; returns out. Exported under both spellings add-ons look for.
DRAVEL_EXPORT double* getlinPerturbation(double* out);
DRAVEL_EXPORT double* getLinPerturbation(double* out);

// Fills states and derivs (double* each, appended) from the integrators and,
// when linearSystems is given, the linear-system blocks; sets the analysis
// mode; returns the number of auto-delay states, which come last.
DRAVEL_EXPORT int getStateDerivList(List* states, List* derivs, List* integrators, List* linearSystems);

// A (n x n) and, when C is given, C (1 x n) from the output *y, with
// n = states - c; with c > 0 the auto-delay states are folded into A, B, C
// and D through Bd (c x 1). Returns 1.
DRAVEL_EXPORT int calcACMatrix(MATRIX* A, MATRIX* C, double* y, List* subgraph, List* states, List* derivs,
                               int c, MATRIX* B, MATRIX* D, MATRIX* Bd);

// ---- engine/run_commands.h ----

DRAVEL_EXPORT int stopSimulation(int code); // 1 ends this run, 2 also ends Auto Restart

DRAVEL_EXPORT void getSimTime(double* out);
DRAVEL_EXPORT void getSimTimeStep(double* out);

// ---- engine/run_state.h ----

DRAVEL_EXPORT void setAnalyzeMode(int on);

// ---- engine/signals.h ----

DRAVEL_EXPORT double getInputDouble(Node* node, int n);

DRAVEL_EXPORT bool getDoubleSignal(Node* node, unsigned n, double* out);

// Parameters, 1-based: the working bank, then the stored bank behind it.
DRAVEL_EXPORT double getParam(Node* node, int n); // the working bank
DRAVEL_EXPORT void setParam(Node* node, int n, double v);
DRAVEL_EXPORT double getAuxParam(Node* node, int n);
DRAVEL_EXPORT void setAuxParam(Node* node, int n, double v);

// Values as doubles.
DRAVEL_EXPORT double getNodeOutputDouble(Node* node);

// ---- model/block_access.cpp ----
// Blocks and connectors by routine: the records are the program's own.

DRAVEL_EXPORT int getNodeKind(Node* node);       // the BlockKind code
DRAVEL_EXPORT int getNodeSignalType(Node* node); // the SignalType of its outputs (3: integer)
DRAVEL_EXPORT int isNodeInSort(Node* node);      // the in-sort (visited) flag of a linearization
DRAVEL_EXPORT void setNodeInSort(Node* node, int on);
// The double of an output port; null past a shared-value block's ports.
DRAVEL_EXPORT double* getNodeOutputSlot(Node* node, int port);
DRAVEL_EXPORT Node* getWartNode(Wart* wart);
DRAVEL_EXPORT int getWartFlags(Wart* wart); // 0x01 input, 0x02 indirect, 0x10 highlighted reference point
DRAVEL_EXPORT int getWartPort(Wart* wart);  // 1-based; 0 the control input
DRAVEL_EXPORT void setWartHighlight(Wart* wart, int on); // sets or clears 0x10 and repaints the connector

// ---- model/block_errors.h ----

DRAVEL_EXPORT void setNodeErr(Node* node); // the block and its enclosing compounds
DRAVEL_EXPORT void setBlockErr();          // the same for the current block, if any

// ---- model/block_types.h ----

DRAVEL_EXPORT NodeGenInfo* getNodeGenInfoFromNameIns(const char* name, int ignoreCase);

DRAVEL_EXPORT Node* makePlotNode(int x, int y);

// ---- model/cloning.h ----

DRAVEL_EXPORT void nodeConnect(Node* source, int sourcePort, int sourceIsInput, Node* target, int targetPort,
                               int targetIsInput);

// ---- model/compounds.h ----

// The compound being read from a file.
DRAVEL_EXPORT void resetCompoundGroup();
DRAVEL_EXPORT void addToCompoundGroup(Node* node);
DRAVEL_EXPORT void setCompoundGroup(Node* compound);

DRAVEL_EXPORT void setParent(Node* node, Node* compound);

// ---- model/diagram_file.h ----

DRAVEL_EXPORT void initDllNode(Node* node, int haveCounts, int nIn, int nOut, int paramCount, double* params);

// ---- model/diagram_state.h ----

// The diagram's name without its extension (cut at the last '.' of its
// last component), then the suffix when given; at most DRAVEL_PATH_LIMIT
// bytes with the terminator are written. Returns buffer.
constexpr int DRAVEL_PATH_LIMIT = 4096;
DRAVEL_EXPORT char* getVariantOfBaseFile(char* buffer, const char* suffix);
DRAVEL_EXPORT void setWaitCursor(int on); // 1 the hourglass, 0 the arrow

// ---- model/global_table.h ----

DRAVEL_EXPORT Node* getNodeFromID(int id); // null, after a box, for a bad ID
DRAVEL_EXPORT int getCurrentNodeCount();

// ---- model/heap.h ----

DRAVEL_EXPORT void* galloc(size_t size);                      // zero-filled block of at least size bytes
DRAVEL_EXPORT void gfree(void* block);                        // null allowed; a second free is ignored
DRAVEL_EXPORT void* grealloc(void* block, size_t size);       // never shrinks; keeps the contents
DRAVEL_EXPORT size_t gsize(const void* block);                // usable size of a block
DRAVEL_EXPORT void panic(int code) __attribute__((noreturn)); // abandons the operation (see PanicError)

// ---- model/lists.h ----

DRAVEL_EXPORT unsigned addListMember(List* list, void* elem);                 // returns the new count
DRAVEL_EXPORT void* insertListMember(List* list, void* elem, unsigned index); // index <= curSize
DRAVEL_EXPORT void* removeLastMember(List* list);                             // null when empty

DRAVEL_EXPORT unsigned iterateList2(const List* list, void (*fn)(void*, void*), void* data);
DRAVEL_EXPORT unsigned iterateCandidates(void (*fn)(void*, void*), void* data); // over the selection
DRAVEL_EXPORT unsigned iterateChildren(Node* node, void (*fn)(void*)); // members of a compound; 0 otherwise
DRAVEL_EXPORT void iterateConnectors(Node* node, int isInput, void (*fn)(Wart*, int)); // ports 1, 2, ...

DRAVEL_EXPORT void preallocDList(DList* list, const SampleDecimation* decimation);

// ---- model/matrix.h ----

DRAVEL_EXPORT MATRIX* matDecl(int dim1, int dim2); // new, zero-filled
DRAVEL_EXPORT MATRIX* matReDecl(MATRIX* m, int dim1,
                                int dim2); // regrown; stored doubles keep their positions

// Index origin: 1 makes references zero-based (the default), 0 one-based;
// returns the previous origin.
DRAVEL_EXPORT unsigned char setMatIndexOrigin(unsigned char origin);
// An element under the current origin; out of bounds "Error matrix
// reference (%d,%d) out of bounds", the block marked, element (0, 0).
DRAVEL_EXPORT double* matRef(MATRIX* m, int i, int j);

DRAVEL_EXPORT void matCopy(MATRIX* dst, const MATRIX* src);
DRAVEL_EXPORT void matFill(MATRIX* m, double x);
DRAVEL_EXPORT void matTranspose2(MATRIX* dst, const MATRIX* src); // in place when dst is src (square)
DRAVEL_EXPORT void matMulS(MATRIX* c, const MATRIX* a, double x);
DRAVEL_EXPORT void matMul(MATRIX* c, const MATRIX* a, const MATRIX* b); // sums in extended precision
DRAVEL_EXPORT void matMulX(MATRIX* c, const MATRIX* a, const MATRIX* b, int rows, int inner, int inner2,
                           int cols);

DRAVEL_EXPORT int singularValueDecomp(MATRIX* a, MATRIX* b, MATRIX* x);
// One-based SVD of a (m x n, m >= n): a becomes U, w[1..n] the singular
// values (unsorted), v (n x n) the right singular vectors. False when m < n or
// after 30 iterations without convergence.
DRAVEL_EXPORT bool svdDecompose(MATRIX* a, double* w, MATRIX* v);

// Results in static storage, overwritten by the next call of the same helper.
DRAVEL_EXPORT Complex* complexSub(const Complex* a, const Complex* b);
DRAVEL_EXPORT Complex* complexNeg(const Complex* a);
DRAVEL_EXPORT Complex* complexMul(const Complex* a, const Complex* b);
DRAVEL_EXPORT double copySign(double a, double b); // |a| with the sign of b (b >= 0 counts as positive)

// ---- model/messages.h ----

DRAVEL_EXPORT int mBox(unsigned type, const char* format, ...); // caller's box type; help flag: string id
DRAVEL_EXPORT int winMsg(const char* format, ...);              // OK box
DRAVEL_EXPORT int debMsg(const char* format, ...);              // Abort/Retry/Ignore; Abort panics

// ---- model/names.h ----

DRAVEL_EXPORT void setNodeName(Node* node, const char* text);
DRAVEL_EXPORT void setDllName(Node* node, const char* text); // userFunction: its label

DRAVEL_EXPORT void setConnectorLabel(Wart* wart, const char* text, int flag, int value);
DRAVEL_EXPORT const char* getConnectorLabel(Wart* wart, int unused, int* out);

DRAVEL_EXPORT int makeAuxiliaryNodes(Node* node);

// ---- model/node.h ----

// Making and freeing. An input or output count of -1 takes the row's.
DRAVEL_EXPORT Node* makeNode(NodeGenInfo* row, int x, int y, int nIn, int nOut);
DRAVEL_EXPORT void freeNode(Node* node); // out of globalNodes and the selection first

DRAVEL_EXPORT void beep(int flag); // always when flag, else only with the sound option

// ---- model/node_windows.h ----

DRAVEL_EXPORT void showNode(Node* node);

DRAVEL_EXPORT void invalidateWin(HWND win);

// ---- model/password_dialog.h ----

// Initialisation parameter non-zero: the user enters a password; zero: the
// user retypes a new one. OK ends with IDOK when the text matches the
// scratch buffer and with IDNO when not; Cancel ends with IDCANCEL.
DRAVEL_EXPORT INT_PTR changePasswordDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- model/services.h ----

DRAVEL_EXPORT const char* getStartUpDirectory();

// ---- model/streams.h ----

DRAVEL_EXPORT int fileOpen(const char* name, int mode); // on the current stream; 0 on failure

DRAVEL_EXPORT int stringOpen(HGLOBAL block); // memory stream on the current stream

DRAVEL_EXPORT int fileClose();
DRAVEL_EXPORT void stringClose();
DRAVEL_EXPORT HGLOBAL getStringHandle(); // the (possibly moved) block of the current stream

DRAVEL_EXPORT int getC();

DRAVEL_EXPORT void ungetC(int c);

DRAVEL_EXPORT void filePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
DRAVEL_EXPORT void farFilePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
DRAVEL_EXPORT int fileWrite(diagramStream* fd, const void* bytes, int n);

// ---- model/tracing.h ----

DRAVEL_EXPORT Wart* getWart(Node* node, int port, int connectType); // port 0: the control input

DRAVEL_EXPORT Node* getInputNode(Node* node, int port);

DRAVEL_EXPORT Wart* getOutWart(Wart* wart);

DRAVEL_EXPORT Wart* getIndirectInputWart(Node* node, int port);

DRAVEL_EXPORT Wart* getVecConnect(Wart* wart, int index);

// Reference points of the linear analysis.
DRAVEL_EXPORT Wart* getVisitedInput(Node* node, int flag);
DRAVEL_EXPORT Wart* getVisitedOutput(Node* node, int flag);
DRAVEL_EXPORT int isLinInputRef(Wart* wart);
DRAVEL_EXPORT int isLinOutputRef(Wart* wart);

// ---- model/tree_walk.h ----

DRAVEL_EXPORT void iterateAllNodes0(NodeFn fn);               // table order
DRAVEL_EXPORT int iterateAllNodes(NodeDataFn fn, void* data); // returns the block count

// Members before their compound, recursively, the root last; the reverse
// form visits each compound before its members.
DRAVEL_EXPORT void operateNodeTree(Node* root, NodeDataFn fn, void* data);
DRAVEL_EXPORT void operateNodeTreeReverse(Node* root, NodeDataFn fn, void* data);

// ---- model/user_block_menu.h ----

DRAVEL_EXPORT void setUserBlockMenuExt(UserBlockDesc* table, int flag);
DRAVEL_EXPORT void setUserBlockMenu(UserBlockDesc* table); // the same with flag 1

// ---- model/user_blocks.h ----

// ---- Libraries ----
// Loads a library by name (at most 127 characters, ".dll" added when it has
// no '.'); 0 on failure, after " error %d in 'LoadLibrary(%s)'" when report.
DRAVEL_EXPORT HMODULE loadDll(const char* name, bool report);

// An export by name, also in its decorated forms ("_name", "_name@N").
DRAVEL_EXPORT void* getDllProc(HMODULE module, const char* name);

// ---- model/wiring.h ----

DRAVEL_EXPORT void insertNodeOnInputPort(Node* node, Node* target, int port);

// ---- shell/connector_window.h ----

DRAVEL_EXPORT INT_PTR wartSetupDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- shell/dialog_fields.h ----

// One row of a dialog's field table: how a value of a plain record is shown
// in a control and read back. The table ends with a row of type 0; a row
// names its value by its offset in the record, so one table serves every
// record of a type.
struct DlgField {
    int32_t type;      // DLGF_*; only the low byte counts; 0 ends the table
    int32_t controlId; // the dialog control
    int32_t offset;    // byte offset of the value in the record
    intptr_t extra; // DLGF_TEXT: buffer size with the NUL; DLGF_COMBO: const char* const* items, null ended
};
enum DlgFieldType {
    DLGF_DOUBLE = 1, // double, shown "%.10g", read back as an expression
    DLGF_INT = 3,    // int32_t: a number, or the checked button of a radio group
    DLGF_CHECK = 6,  // one byte: the check state 0, 1 or 2
    DLGF_TEXT = 10,  // char[extra]
    DLGF_COMBO = 14, // int32_t: the selected item's index, -1 for none
};
// Rows of DLGF_INT that follow one another with the same offset are one
// radio group, from the first row's button to the last's; the record holds
// the control id of the checked button.
DRAVEL_EXPORT void setDlgFields(HWND dialog, const DlgField* table, void* record); // on WM_INITDIALOG
DRAVEL_EXPORT void getDlgFields(HWND dialog, const DlgField* table, void* record); // on OK

DRAVEL_EXPORT void setDlgDouble(HWND dialog, int id, double value);    // "%.10g"
DRAVEL_EXPORT double getDlgDouble(HWND dialog, int id);                // the text as an expression; empty 0.0
DRAVEL_EXPORT void setDlgLong(HWND dialog, int id, int32_t value);     // "%ld"
DRAVEL_EXPORT int32_t getDlgLong(HWND dialog, int id);                 // signed decimal; no digits 0
DRAVEL_EXPORT void focusDlgItem(HWND dialog, int id);                  // when the control exists
DRAVEL_EXPORT void enableDlgItemPair(HWND dialog, int id, int enable); // the control and the one after it
DRAVEL_EXPORT void swapAxisRanges(AxisRange* a, AxisRange* b);         // exchanges the two records

// ---- shell/optimize_dialog.h ----

DRAVEL_EXPORT INT_PTR optimizeDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- shell/dde.h ----

DRAVEL_EXPORT HDDEDATA DdeCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                   ULONG_PTR data1, ULONG_PTR data2);
