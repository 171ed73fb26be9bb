// The user-function block protocol: what a library must export for a block
// whose text is "lib.Function", and the codes the simulator sends it.
// Both sides build from this header, so the types here are the ABI: plain C
// linkage, run counts as int32_t, anything that may carry an address as a
// pointer or intptr_t. Every entry point is looked up by the function's name
// followed by its suffix; all of them except the block function are optional.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct Signal;

// Marks an entry point of a user library; the library hides everything else.
#define USERBLOCK_EXPORT extern "C" __attribute__((visibility("default")))

// Suffixes of the companion entry points; the block function has none.
#define USERBLOCK_SUFFIX_PA "PA"
#define USERBLOCK_SUFFIX_PI "PI"
#define USERBLOCK_SUFFIX_PC "PC"
#define USERBLOCK_SUFFIX_SS "SS"
#define USERBLOCK_SUFFIX_SE "SE"
#define USERBLOCK_SUFFIX_EVENT "Event"

enum {
    USERBLOCK_MAX_INPUTS = 64,   // inputs passed to the block function, at most
    USERBLOCK_MAX_OUTPUTS = 200, // outputs copied back from it, at most
    USERBLOCK_PA_INFO_COUNT = 3, // shorts handed to "PA", zeroed by the simulator
};

// Block function, once per evaluation: inSig holds the scalar inputs,
// outSig is scratch space whose element k becomes output k + 1.
using UserBlockFunc = void (*)(double* param, double* inSig, double* outSig);
// Block function of a library with USERBLOCK_SIGNAL_ARGS: the block's input
// signal list as is (null for an unconnected input) and its output signals.
using UserBlockSignalFunc = void (*)(double* param, Signal** inputSignals, Signal* outputs);
// "PA": sets info[0] to the parameter count; returns the parameter block's size in bytes.
using UserBlockParamSizeFunc = int (*)(int16_t* info);
// "PI": initialises a freshly allocated parameter block.
using UserBlockParamInitFunc = void (*)(double* param);
// "PC": the parameter prompts, separated by ';'; the library keeps the text.
using UserBlockPromptFunc = const char* (*)(double* param);
// "SS" at the start and "SE" at the end of each run, with the run count.
using UserBlockRunFunc = void (*)(double* param, int32_t* runCount);
// "Event": (block window or null, EVT_* code, argument, pointer); the result
// is an integer or a text, depending on the code.
using UserBlockEventFunc = intptr_t (*)(HWND blockWindow, int code, int argument, void* pointer);

// Codes sent to the event function, with (window, argument, pointer).
enum UserBlockEvent {
    EVT_SAVE_DATA = 3024,           // (0, 0, block): text of the parameter block's field types
    EVT_GET_LABEL = 3025,           // (0, 0, params): label text of the block face
    EVT_SIM_END = 3027,             // (window, single-step flag, params)
    EVT_SNAP_STATES = 3031,         // (window, 0, params)
    EVT_CHECKPOINT = 3032,          // (window, 0, params): before a checkpointed diagram is written
    EVT_DIAGRAM_LOADED = 3033,      // (window, 0, block)
    EVT_PARAM_DIALOG = 3034,        // (0, block ID, block): the library shows its own dialog
    EVT_ADD_CONNECTOR = 3035,       // (window, connector count, 1 input / 0 output): nonzero allows
    EVT_REMOVE_CONNECTOR = 3036,    // (window, connector count, 1 input / 0 output): nonzero allows
    EVT_BLOCK_INIT = 3037,          // (window, editor mode or 2 when pasted, block): capabilities
    EVT_BLOCK_DELETE = 3038,        // (window, 2 then 0, block)
    EVT_BLOCK_MOVED = 3039,         // (window, 0, block)
    EVT_GET_BITMAP = 3040,          // (0, 0, params): bitmap file drawn on the block, empty for none
    EVT_GET_CONNECTOR_LABEL = 3041, // (window, +input or -output port, block): label text
    EVT_SIM_START = 3042,           // (0, run count, block): after "SS"
    EVT_IS_MATRIX_CONNECTOR = 3044, // (window, +input or -output port, block): 1 for a matrix
    EVT_GET_CONNECTOR_TYPE = 3049,  // (window, +input or -output port, block): type code, 0 asks 3044
    EVT_GET_BLOCK_TEXT = 3050,      // (window, 0, block): text shown under the block
    EVT_RESTART_RETAIN = 3051,      // (window, 0, block): further auto-restart run, states retained
    EVT_SIM_CONTINUE = 3052,        // (window, 0, block): a run starts after the range start
    EVT_SIM_RESET = 3053,           // (window, 0, block): after Reset
    EVT_CODEGEN = 3054,             // (window, 0, block): code-generation information
    EVT_INPUT_OPTIONAL = 3055,      // (window, input port, block): nonzero silences the warning
    EVT_MATRIX_OUTPUT_SIZE = 3056,  // (window, 0, block): output matrix size for the wiring rules
};

// Capability bits answered to EVT_BLOCK_INIT, or USERBLOCK_REFUSED.
enum UserBlockCapability {
    USERBLOCK_HAS_STATES = 1,        // a state block: breaks algebraic loops, evaluated at display passes
    USERBLOCK_SIGNAL_ARGS = 2,       // the block function is a UserBlockSignalFunc
    USERBLOCK_MATRIX_OUTPUT = 4,     // the wiring rules size the output matrix
    USERBLOCK_ALWAYS_EVALUATE = 8,   // evaluated even when no sink depends on it
    USERBLOCK_STRAIGHT_WIRES = 0x20, // the block's wires are drawn straight
    USERBLOCK_REFUSED = -2,          // no block function is bound
};
