// The cluster tool's request logic, the block "clusterlogic.Requests": what
// ten actuators and the wafer handler do with the lab's requests, which in
// blocks would be unreadable.
//   inputs  1..10  request codes of the silane valve, the CVD, CWH and LL
//                  nitrogen valves, the CWH-CVD and LL-CWH gates, the CVD,
//                  CWH and LL pump gates and the outside-LL gate (a valve's
//                  1 opens, 2 closes; a gate's 1 closes, 2 opens; 0 none)
//          11      wafer move code (1 outside to LL, 2 LL to outside, 4 LL
//                  to CWH, 8 CWH to LL, 16 CWH to CVD, 32 CVD to CWH)
//          12      time
//          13..15  LL, CWH and CVD chamber pressures
//   outputs 1      the state word: bit k-1 set while actuator k is open
//           2..11  each actuator's state, 1 open, 0 closed
//           12     wafer position (1 outside, 2 LL, 4 CWH, 8 CVD)
//           13, 14 time and number of the latest error
// A request takes effect after the actuator's travel time; a gate that
// opens across more than the limit raises error 3; a move through a closed
// gate is refused and raises error 4 once; it is made when the gate opens,
// as the code stays in its input until the next move.
#include <cmath>
#include <cstdint>
#include <map>
#include <type_traits>

#include "sim/shell/main/labmodels/model_constants.h"
#include "sim/userblock.h"

namespace {

using namespace labmodel;

constexpr int ACTUATORS = 10;
constexpr int VALVES = 4;        // actuators 1..4; the rest are gates
constexpr int OUTSIDE_GATE = 10; // actuator of the outside-LL gate

struct Actuator {
    int state = 0;   // 1 open
    int target = 0;  // where it travels to
    double due = -1; // when it gets there; -1 when at rest
};

struct Tool {
    Actuator actuators[ACTUATORS];
    int wafer = 1;
    double lastMove = 0;    // the move code last carried out
    double refusedMove = 0; // the move code last refused
    double errorTime = 0, errorNumber = 0;
};

std::map<const double*, Tool> tools; // by parameter block, one per block

struct Move {
    int code, from, to, gate; // gate: the actuator the wafer passes
};
constexpr Move MOVES[] = {{1, 1, 2, 10}, {2, 2, 1, 10}, {4, 2, 4, 6},
                          {8, 4, 2, 6},  {16, 4, 8, 5}, {32, 8, 4, 5}};

// The pressures on either side of a gate: (LL, CWH, CVD) by input.
double sideA(int gate, const double* in) {
    switch (gate) {
    case 5:
        return in[13]; // CWH
    case 6:
        return in[12]; // LL
    case OUTSIDE_GATE:
        return ATMOSPHERE;
    default:
        return NAN;
    }
}

double sideB(int gate, const double* in) {
    switch (gate) {
    case 5:
        return in[14]; // CVD
    case 6:
        return in[13]; // CWH
    case OUTSIDE_GATE:
        return in[12]; // LL
    default:
        return NAN;
    }
}

int requestedState(int actuator, int code) {
    if (actuator <= VALVES) return code == 1 ? 1 : code == 2 ? 0 : -1;
    return code == 2 ? 1 : code == 1 ? 0 : -1;
}

void raise(Tool& tool, double t, int number) {
    tool.errorTime = t;
    tool.errorNumber = number;
}

} // namespace

USERBLOCK_EXPORT void Requests(double* param, double* in, double* out) {
    Tool& tool = tools[param];
    double t = in[11];
    for (int k = 1; k <= ACTUATORS; k++) {
        Actuator& a = tool.actuators[k - 1];
        double code = in[k - 1];
        int wanted = std::isfinite(code) ? requestedState(k, int(code)) : -1;
        if (wanted >= 0 && wanted != (a.due >= 0 ? a.target : a.state)) {
            a.target = wanted;
            a.due = t + (k <= VALVES ? VALVE_TIME : GATE_TIME);
        }
        if (a.due >= 0 && t >= a.due - 1e-9) {
            bool opens = a.target == 1 && a.state == 0;
            a.state = a.target;
            a.due = -1;
            if (opens && std::fabs(sideA(k, in) - sideB(k, in)) > GATE_DP_LIMIT)
                raise(tool, t, ERR_GATE_ACROSS);
        }
    }
    // The move code stays in its input until the next move: a move not yet
    // made is made once its gate is open; while the gate is closed it is
    // refused, and its error raised once.
    double move = std::isfinite(in[10]) ? in[10] : 0;
    if (move != tool.lastMove) {
        for (const Move& m : MOVES) {
            if (m.code != int(move) || tool.wafer != m.from) continue;
            if (tool.actuators[m.gate - 1].state) {
                tool.wafer = m.to;
                tool.lastMove = move;
                tool.refusedMove = 0;
            } else if (tool.refusedMove != move) {
                tool.refusedMove = move;
                raise(tool, t, ERR_MOVE_THROUGH_CLOSED);
            }
        }
    }
    int word = 0;
    for (int k = 1; k <= ACTUATORS; k++) {
        word |= tool.actuators[k - 1].state << (k - 1);
        out[k] = tool.actuators[k - 1].state;
    }
    out[0] = word;
    out[11] = tool.wafer;
    out[12] = tool.errorTime;
    out[13] = tool.errorNumber;
}

// A run started afresh begins with everything closed and the wafer outside;
// Continue keeps the tool as it was.
USERBLOCK_EXPORT void dxmEvent(int code, int, int) {
    constexpr int RUN_START = 4026;
    if (code == RUN_START) tools.clear();
}

USERBLOCK_EXPORT int RequestsPA(int16_t* info) {
    info[0] = 0;
    return 0;
}

// A state block: its outputs change only as time passes.
USERBLOCK_EXPORT intptr_t RequestsEvent(HWND, int code, int, void*) {
    return code == EVT_BLOCK_INIT ? USERBLOCK_HAS_STATES : 0;
}

static_assert(std::is_same_v<decltype(&Requests), UserBlockFunc>);
static_assert(std::is_same_v<decltype(&RequestsEvent), UserBlockEventFunc>);
