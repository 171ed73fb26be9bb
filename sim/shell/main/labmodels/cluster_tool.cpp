// The cluster tool: a load lock, a central wafer handler and a CVD chamber
// in a row, each with a pump behind a pump gate and a nitrogen vent, gates
// between them and to the outside, and on the CVD chamber a silane valve and
// MFC, a throttle and a heated wafer. Requests, travel times, wafer moves
// and errors are the library block "clusterlogic.Requests"; the physics is
// in named compounds.
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/user_blocks.h"
#include "sim/shell/main/labmodels/diagram_builder.h"
#include "sim/shell/main/labmodels/model_constants.h"
#include "sim/shell/main/labmodels/models.h"

namespace labmodel {

namespace {

const char* const REQUEST_NAMES[10] = {
    "CVD Silane Valve", "CVD Nitrogen Valve", "CWH Nitrogen Valve", "LL Nitrogen Valve", "CWH-CVD Gate",
    "LL-CWH Gate",      "CVD Pump Gate",      "CWH Pump Gate",      "LL Pump Gate",      "Outside-LL Gate"};

} // namespace

void buildClusterTool() {
    Sheet top;
    controlLinkBlock(top);
    Src throttle = exchangeInput(top, 0, "Throttle Conductance (l/s)", 0, MAX_THROTTLE);
    Src requests[10];
    for (int k = 0; k < 10; k++)
        requests[k] = exchangeInput(top, k + 1, REQUEST_NAMES[k], 0, 2);
    Src move = exchangeInput(top, 11, "Wafer Move", 0, 32);
    Src power = exchangeInput(top, 12, "Heater Power (W)", 0, MAX_HEATER);
    Src sccm = exchangeInput(top, 13, "Silane Flow (sccm)", 0, MAX_SCCM);
    Src time = top.ramp();

    // Requests: the library block, its pressures from the chambers below.
    Compound logic(top, "Requests", 15, 14);
    Node* block = logic.inside.block("userFunction", 15, 14);
    setNodeName(block, "clusterlogic.Requests");
    allocDllParams(block);
    for (int port = 1; port <= 15; port++)
        Sheet::feed(logic.in(port), block, port);
    for (int port = 1; port <= 14; port++)
        logic.ret(port, Sheet::out(block, port));
    logic.close();
    for (int k = 0; k < 10; k++)
        logic.feed(k + 1, requests[k]);
    logic.feed(11, move);
    logic.feed(12, time);
    auto state = [&](int actuator) { return logic.out(actuator + 1); };

    // Chambers and pump lines as volumes: open gates equalise, Q = C (Pa - Pb);
    // nitrogen vents from 760 torr; pumps S (P - Pult); the CVD pump gate in
    // series with the throttle; the silane MFC, 1 sccm = SCCM torr l/s.
    Compound gas(top, "Chambers", 12, 7);
    Sheet& s = gas.inside;
    Node* ll = s.state(P_CLUSTER_START, P_FLOOR, P_CEILING);
    Node* cwh = s.state(P_CLUSTER_START, P_FLOOR, P_CEILING);
    Node* cvd = s.state(P_CLUSTER_START, P_FLOOR, P_CEILING);
    Node* llPump = s.state(P_ULT_CLUSTER, P_FLOOR, P_CEILING);
    Node* cwhPump = s.state(P_ULT_CLUSTER, P_FLOOR, P_CEILING);
    Node* cvdPump = s.state(P_ULT_CLUSTER, P_FLOOR, P_CEILING);
    Sheet::label(ll, "LL Pressure");
    Sheet::label(cwh, "CWH Pressure");
    Sheet::label(cvd, "CVD Pressure");
    Sheet::label(llPump, "LL Pump Pressure");
    Sheet::label(cwhPump, "CWH Pump Pressure");
    Sheet::label(cvdPump, "CVD Pump Pressure");
    Src pll = Sheet::out(ll), pcwh = Sheet::out(cwh), pcvd = Sheet::out(cvd);
    Src ppll = Sheet::out(llPump), ppcwh = Sheet::out(cwhPump), ppcvd = Sheet::out(cvdPump);
    Src silaneValve = gas.in(1), n2Cvd = gas.in(2), n2Cwh = gas.in(3), n2Ll = gas.in(4),
        gateCwhCvd = gas.in(5), gateLlCwh = gas.in(6), pumpGateCvd = gas.in(7), pumpGateCwh = gas.in(8),
        pumpGateLl = gas.in(9), gateOutside = gas.in(10);
    Src atm = s.constant(ATMOSPHERE);
    Src qOutside = s.flow(s.gain(gateOutside, C_GATE), atm, pll);
    Src qLlCwh = s.flow(s.gain(gateLlCwh, C_GATE), pll, pcwh);
    Src qCwhCvd = s.flow(s.gain(gateCwhCvd, C_GATE), pcwh, pcvd);
    Src qN2Ll = s.flow(s.gain(n2Ll, C_NITROGEN), atm, pll);
    Src qN2Cwh = s.flow(s.gain(n2Cwh, C_NITROGEN), atm, pcwh);
    Src qN2Cvd = s.flow(s.gain(n2Cvd, C_NITROGEN), atm, pcvd);
    Src qGateLl = s.flow(s.gain(pumpGateLl, C_PUMP_GATE), pll, ppll);
    Src qGateCwh = s.flow(s.gain(pumpGateCwh, C_PUMP_GATE), pcwh, ppcwh);
    Src qGateCvd = s.flow(s.series(s.gain(pumpGateCvd, C_CVD_PUMP_GATE), gas.in(11)), pcvd, ppcvd);
    Src ult = s.constant(P_ULT_CLUSTER);
    Src qPumpLl = s.gain(s.sum({ppll}, {ult}), S_CLUSTER);
    Src qPumpCwh = s.gain(s.sum({ppcwh}, {ult}), S_CLUSTER);
    Src qPumpCvd = s.gain(s.sum({ppcvd}, {ult}), S_CLUSTER);
    Src qMfc = s.named(s.gain(s.binary("*", silaneValve, gas.in(12)), SCCM), "Silane Flow");
    Sheet::feed(s.gain(s.sum({qOutside, qN2Ll}, {qLlCwh, qGateLl}), 1 / V_LL), ll, 1);
    Sheet::feed(s.gain(s.sum({qLlCwh, qN2Cwh}, {qCwhCvd, qGateCwh}), 1 / V_CWH), cwh, 1);
    Sheet::feed(s.gain(s.sum({qCwhCvd, qN2Cvd, qMfc, s.constant(OUTGASSING)}, {qGateCvd}), 1 / V_CVD), cvd,
                1);
    Sheet::feed(s.gain(s.sum({qGateLl}, {qPumpLl}), 1 / V_PUMP_LINE), llPump, 1);
    Sheet::feed(s.gain(s.sum({qGateCwh}, {qPumpCwh}), 1 / V_PUMP_LINE), cwhPump, 1);
    Sheet::feed(s.gain(s.sum({qGateCvd}, {qPumpCvd}), 1 / V_PUMP_LINE), cvdPump, 1);
    Src results[] = {pll, pcwh, pcvd, ppll, ppcwh, ppcvd, qMfc};
    for (int i = 0; i < 7; i++)
        gas.ret(i + 1, results[i]);
    gas.close();
    for (int k = 1; k <= 10; k++)
        gas.feed(k, state(k));
    gas.feed(11, throttle);
    gas.feed(12, sccm);
    logic.feed(13, gas.out(1));
    logic.feed(14, gas.out(2));
    logic.feed(15, gas.out(3));

    // The heated wafer in the CVD chamber: C dT/dt = P - G (T - T0), in °C.
    Compound heat(top, "CVD Heater", 1, 1);
    Node* wafer = heat.inside.state(AMBIENT - KELVIN, T_MIN - KELVIN, T_MAX - KELVIN);
    Sheet::label(wafer, "CVD Wafer Temperature (C)");
    Src t = Sheet::out(wafer);
    Src loss = heat.inside.gain(heat.inside.sum({t}, {heat.inside.constant(AMBIENT - KELVIN)}), G_CVD_LOSS);
    Sheet::feed(heat.inside.gain(heat.inside.sum({heat.in(1)}, {loss}), 1 / C_CVD_WAFER), wafer, 1);
    heat.ret(1, t);
    heat.close();
    heat.feed(1, power);

    // Growth on the wafer while it is in the CVD chamber, with the rate law
    // of the vacuum family's deposition.
    Compound growth(top, "CVD Growth", 4, 2);
    Sheet& g = growth.inside;
    Src qm = growth.in(3);
    Src silane = g.binary("*", growth.in(2), g.binary("/", qm, g.sum({qm, g.constant(OUTGASSING)})));
    Src kelvin = g.sum({growth.in(1), g.constant(KELVIN)});
    Src arrhenius = g.unary("exp", g.gain(g.unary("1/X", kelvin), -EA / K_BOLTZMANN));
    Src coverage = g.binary("/", silane, g.sum({g.constant(1), g.gain(silane, K_ADSORPTION)}));
    Src inCvd = g.binary("==", growth.in(4), g.constant(8));
    Src rate = g.named(g.binary("*", inCvd, g.binary("*", g.gain(arrhenius, K0), coverage)), "Growth Rate");
    Src thickness = g.resettable(rate, g.constant(0));
    growth.ret(1, rate);
    growth.ret(2, thickness);
    growth.close();
    growth.feed(1, heat.out(1));
    growth.feed(2, gas.out(3));
    growth.feed(3, gas.out(7));
    growth.feed(4, logic.out(12));

    exchangeOutput(top, 0, "Valve And Gate States", logic.out(1));
    exchangeOutput(top, 1, "CVD Chamber Pressure", gas.out(3));
    exchangeOutput(top, 2, "CWH Chamber Pressure", gas.out(2));
    exchangeOutput(top, 3, "LL Chamber Pressure", gas.out(1));
    exchangeOutput(top, 4, "CVD Pump Pressure", gas.out(6));
    exchangeOutput(top, 5, "CWH Pump Pressure", gas.out(5));
    exchangeOutput(top, 6, "LL Pump Pressure", gas.out(4));
    exchangeOutput(top, 8, "Wafer Position", logic.out(12));
    exchangeOutput(top, 9, "CVD Temperature (C)", heat.out(1));
    exchangeOutput(top, 10, "Growth Rate (nm/s)", growth.out(1));
    exchangeOutput(top, 11, "Si Thickness (nm)", growth.out(2));
    exchangeOutput(top, 30, "Time", time);
    exchangeOutput(top, 31, "Error Time", logic.out(13));
    exchangeOutput(top, 32, "Error Number", logic.out(14));
}

} // namespace labmodel
