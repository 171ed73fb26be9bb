// The constants of the lab's model diagrams, in the units the diagrams work
// in: pressures in torr, volumes in litres, conductances and pumping speeds
// in litres per second, gas flows in torr·litres per second, powers in
// watts, temperatures in kelvin inside the physics (the exchange shows
// degrees Celsius), times in seconds. The generator writes them into the
// diagrams and the model tests check the diagrams against them; the README
// beside the diagrams lists them for a teacher.
#pragma once

namespace labmodel {

// ---- Every model ----
constexpr double STEP = 0.02;        // integration and display step (RK4)
constexpr double RANGE_END = 1e9;    // no end a lab session reaches
constexpr double ATMOSPHERE = 760.0; // torr
constexpr double SCCM = 0.012667;    // torr·l/s of one sccm
constexpr double KELVIN = 273.15;
constexpr double AMBIENT = 298.15;  // K: walls, chuck at rest, room
constexpr double P_FLOOR = 1e-12;   // no pressure falls below it
constexpr double P_CEILING = 1e4;   // nor rises above it
constexpr double MAX_SCCM = 1000.0; // a flow set point is clamped to 0..MAX_SCCM

// ---- Vacuum family: pumping ----
constexpr double V_CHAMBER = 50.0;       // reaction chamber
constexpr double V_FORELINE = 2.0;       // between the turbo exhaust and V1
constexpr double V_ROUGHING = 1.0;       // roughing line at the mechanical pump
constexpr double P_START = 760.0;        // every volume starts vented
constexpr double C_BYPASS = 20.0;        // VB: chamber to roughing line
constexpr double C_ROUGHING = 40.0;      // V1: foreline to roughing line
constexpr double C_VENT = 5.0;           // VV: chamber to the 760 torr vent
constexpr double C_THROTTLE = 400.0;     // V2 with the throttle fully open (input 15 = 1)
constexpr double S_MECH = 10.0;          // mechanical pump: S (P - Pult)
constexpr double P_ULT = 0.01;           // mechanical pump's ultimate pressure
constexpr double S_TURBO = 300.0;        // turbo at full speed: S omega
constexpr double TURBO_SPIN_UP = 10.0;   // lag of omega towards 1 while on
constexpr double TURBO_SPIN_DOWN = 30.0; // lag of omega towards 0 while off
constexpr double FORELINE_LIMIT = 0.5;   // no turbo pumping above this foreline pressure
constexpr double TURBO_AT_SPEED = 0.5;   // omega from which venting is an error
constexpr double OUTGASSING = 2e-5;      // into the chamber, always
constexpr double VENTED_FROM = 759.0;    // output 3 is 1 from this chamber pressure on

// ---- Vacuum family: wafer heating ----
constexpr double C_WAFER = 35.0;          // J/K
constexpr double LAMP_ABSORPTIVITY = 0.6; // of the lamp power
constexpr double HEATER_LAG = 20.0;       // s, heater towards its set point
constexpr double G_CONTACT_BASE = 0.05;   // W/K, heater to wafer in vacuum
constexpr double G_CONTACT_GAS = 2.0;     // W/K more with gas in the gap
constexpr double P_CONTACT = 1.0;         // torr at which the gas adds half of it
constexpr double MANUAL_LAG = 2.0;        // s, the wafer towards a manual set point
constexpr double EMISSIVITY = 0.7;
constexpr double SIGMA = 5.670374e-8;         // W/(m² K⁴)
constexpr double AREA = 0.0628;               // m², both faces of a 200 mm wafer
constexpr double H_GAS = 10.0;                // W/(m² K), gas conduction at high pressure
constexpr double P_GAS = 1.0;                 // torr at which gas conduction is half of it
constexpr double G_PINS = 0.01;               // W/K through the pins
constexpr double T_MIN = 1.0, T_MAX = 5000.0; // K, bounds of the wafer and heater states
constexpr double MAX_POWER = 10000.0;         // W, lamp power clamped to 0..MAX_POWER
constexpr double MAX_SET_POINT = 1500.0;      // °C, set points clamped to 0..MAX_SET_POINT

// ---- Vacuum family: deposition ----
constexpr double K0 = 1.5e9;                // nm/s
constexpr double EA = 1.5;                  // eV
constexpr double K_BOLTZMANN = 8.617333e-5; // eV/K
constexpr double K_ADSORPTION = 5.0;        // 1/torr
constexpr double MAX_FORCED = 1000.0;       // torr, forced partial pressure clamped to 0..MAX_FORCED

// ---- Cluster tool ----
constexpr double V_LL = 20.0, V_CWH = 40.0, V_CVD = 30.0; // chambers
constexpr double V_PUMP_LINE = 2.0;                       // behind each pump gate
constexpr double C_PUMP_GATE = 20.0;                      // LL and CWH pump gates
constexpr double C_CVD_PUMP_GATE = 100.0;                 // CVD pump gate, in series with the throttle
constexpr double MAX_THROTTLE = 500.0;                    // l/s, input 0 clamped to 0..MAX_THROTTLE
constexpr double C_GATE = 50.0;                           // gates between chambers and to the outside
constexpr double C_NITROGEN = 5.0;                        // each nitrogen vent, from 760 torr
constexpr double S_CLUSTER = 10.0;                        // each chamber's pump: S (P - Pult)
constexpr double P_ULT_CLUSTER = 1e-6;
constexpr double P_CLUSTER_START = 760.0; // chambers start vented, pump lines at Pult
constexpr double VALVE_TIME = 0.5;        // s from a valve request to its new state
constexpr double GATE_TIME = 1.0;         // s from a gate request to its new state
constexpr double GATE_DP_LIMIT = 10.0;    // torr across a gate that opens: an error
constexpr double C_CVD_WAFER = 200.0;     // J/K of the CVD wafer and susceptor
constexpr double G_CVD_LOSS = 0.5;        // W/K from it to the room
constexpr double MAX_HEATER = 2000.0;     // W, input 12 clamped to 0..MAX_HEATER

// Error numbers (output 32).
enum ErrorNumber {
    ERR_VENT_AT_SPEED = 1,       // vent opened with the turbo at speed
    ERR_TURBO_FORELINE = 2,      // turbo switched on with its foreline above the limit
    ERR_GATE_ACROSS = 3,         // a gate opened across more than GATE_DP_LIMIT
    ERR_MOVE_THROUGH_CLOSED = 4, // a wafer move through a closed gate (refused)
};

} // namespace labmodel
