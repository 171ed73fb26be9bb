// The four diagrams of the vacuum family: one reaction chamber pumped through
// a throttled gate by a turbo pump backed by a mechanical pump, with a bypass
// for roughing, a vent and a mass-flow controller (every diagram), wafer
// heating (Heat Transfer, Chem Reaction) and silane deposition (Chem
// Reaction). Each piece of physics is a named compound.
#include "sim/shell/main/labmodels/diagram_builder.h"
#include "sim/shell/main/labmodels/model_constants.h"
#include "sim/shell/main/labmodels/models.h"

namespace labmodel {

namespace {

struct Inputs {
    Src bypass, vent, turbo, turboGate, mech, roughing, mfcSetPoint, mfcValve, throttle;
};

struct Pumping {
    Src roughingP, forelineP, chamberP, omega, mfcFlow;
};

Inputs vacuumInputs(Sheet& top) {
    Inputs in;
    in.bypass = exchangeInput(top, 1, "Bypass Valve VB", 0, 1);
    in.vent = exchangeInput(top, 2, "Vent Valve VV", 0, 1);
    in.turbo = exchangeInput(top, 3, "Turbo Pump Switch", 0, 1);
    in.turboGate = exchangeInput(top, 4, "Turbo Gate V2", 0, 1);
    in.mech = exchangeInput(top, 5, "Mechanical Pump Switch", 0, 1);
    in.roughing = exchangeInput(top, 6, "Roughing Valve V1", 0, 1);
    in.mfcSetPoint = exchangeInput(top, 13, "MFC Set Point (sccm)", 0, MAX_SCCM);
    in.mfcValve = exchangeInput(top, 14, "MFC Downstream Valve", 0, 1);
    in.throttle = exchangeInput(top, 15, "Throttle Opening", 0, 1);
    return in;
}

// Chamber, foreline and roughing line as volumes joined by conductances:
// Q = C (Pa - Pb) through VB, V1 and V2 with the throttle, the vent from
// 760 torr, the mechanical pump S (P - Pult), the turbo S omega (none above
// its foreline limit) in series with V2, outgassing and the MFC.
Pumping pumping(Sheet& top, const Inputs& in) {
    Compound c(top, "Pumping", 9, 5);
    Sheet& s = c.inside;
    Src bypass = c.in(1), vent = c.in(2), turbo = c.in(3), gate = c.in(4), mech = c.in(5), roughing = c.in(6),
        sccm = c.in(7), mfcValve = c.in(8), throttle = c.in(9);

    Node* chamber = s.state(P_START, P_FLOOR, P_CEILING);
    Node* foreline = s.state(P_START, P_FLOOR, P_CEILING);
    Node* line = s.state(P_START, P_FLOOR, P_CEILING);
    Node* spin = s.state(0, 0, 1);
    Src pc = Sheet::out(chamber), pf = Sheet::out(foreline), pr = Sheet::out(line), omega = Sheet::out(spin);
    Sheet::label(chamber, "Chamber Pressure");
    Sheet::label(foreline, "Foreline Pressure");
    Sheet::label(line, "Roughing Line Pressure");
    Sheet::label(spin, "Turbo Speed");

    Src qBypass = s.flow(s.gain(bypass, C_BYPASS), pc, pr);
    Src qVent = s.flow(s.gain(vent, C_VENT), s.constant(ATMOSPHERE), pc);
    Src qRoughing = s.flow(s.gain(roughing, C_ROUGHING), pf, pr);
    Src qMech = s.binary("*", s.gain(mech, S_MECH), s.sum({pr}, {s.constant(P_ULT)}));

    // omega' = on (1 - omega) / up - (1 - on) omega / down
    Src onOmega = s.binary("*", turbo, omega);
    Src spinUp = s.gain(s.sum({turbo}, {onOmega}), 1 / TURBO_SPIN_UP);
    Src spinDown = s.gain(s.sum({omega}, {onOmega}), 1 / TURBO_SPIN_DOWN);
    Sheet::feed(s.sum({spinUp}, {spinDown}), spin, 1);
    Src belowLimit = s.binary("<", pf, s.constant(FORELINE_LIMIT));
    Src turboSpeed = s.gain(s.binary("*", omega, belowLimit), S_TURBO);
    Src throttled = s.gain(s.binary("*", gate, throttle), C_THROTTLE);
    Src qTurbo = s.binary("*", s.series(throttled, turboSpeed), pc);
    Src qMfc = s.named(s.gain(s.binary("*", sccm, mfcValve), SCCM), "MFC Flow");

    Src intoChamber = s.sum({qMfc, s.constant(OUTGASSING), qVent}, {qBypass, qTurbo});
    Sheet::feed(s.gain(intoChamber, 1 / V_CHAMBER), chamber, 1);
    Sheet::feed(s.gain(s.sum({qTurbo}, {qRoughing}), 1 / V_FORELINE), foreline, 1);
    Sheet::feed(s.gain(s.sum({qBypass, qRoughing}, {qMech}), 1 / V_ROUGHING), line, 1);

    c.ret(1, pr);
    c.ret(2, pf);
    c.ret(3, pc);
    c.ret(4, omega);
    c.ret(5, qMfc);
    c.close();
    c.feed(1, in.bypass);
    c.feed(2, in.vent);
    c.feed(3, in.turbo);
    c.feed(4, in.turboGate);
    c.feed(5, in.mech);
    c.feed(6, in.roughing);
    c.feed(7, in.mfcSetPoint);
    c.feed(8, in.mfcValve);
    c.feed(9, in.throttle);
    return {c.out(1), c.out(2), c.out(3), c.out(4), c.out(5)};
}

// Output 31 the time and 32 the number of the latest error: the vent opened
// with the turbo at speed, or the turbo switched on with its foreline above
// its limit.
void interlocks(Sheet& top, const Inputs& in, const Pumping& p, Src time) {
    Compound c(top, "Interlocks", 5, 2);
    Sheet& s = c.inside;
    Src vent = c.in(1), turbo = c.in(2), omega = c.in(3), pf = c.in(4), t = c.in(5);
    Src ventAtSpeed = s.binary("and", s.binary(">", vent, s.constant(0.5)),
                               s.binary(">", omega, s.constant(TURBO_AT_SPEED)));
    Src first = s.rising(ventAtSpeed);
    Src second = s.binary("and", s.rising(s.binary(">", turbo, s.constant(0.5))),
                          s.binary(">", pf, s.constant(FORELINE_LIMIT)));
    Src any = s.binary("or", first, second);
    Src number = s.merge(first, s.constant(ERR_VENT_AT_SPEED), s.constant(ERR_TURBO_FORELINE));
    c.ret(1, s.hold(any, t));
    c.ret(2, s.hold(any, number));
    c.close();
    c.feed(1, in.vent);
    c.feed(2, in.turbo);
    c.feed(3, p.omega);
    c.feed(4, p.forelineP);
    c.feed(5, time);
    exchangeOutput(top, 31, "Error Time", c.out(1));
    exchangeOutput(top, 32, "Error Number", c.out(2));
}

// C dT/dt = absorbed - lost, T in kelvin: lamps times absorptivity; the
// substrate heater, lagging to its set point, through a contact that gas
// improves; the manual adjustment towards its set point; radiation
// e sigma A (T^4 - Tw^4) as what the walls send and what the wafer emits;
// gas conduction rising with pressure; the pins.
Src waferHeating(Sheet& top, Src chamberP) {
    Src manual = exchangeInput(top, 16, "Manual Set Point (C)", 0, MAX_SET_POINT);
    Src lamp = exchangeInput(top, 17, "Lamp Power (W)", 0, MAX_POWER);
    Src heaterSet = exchangeInput(top, 18, "Heater Set Point (C)", 0, MAX_SET_POINT);
    Src on = exchangeInput(top, 19, "Heating On", 0, 1);
    Src mode = exchangeInput(top, 20, "Heating Mode", 0, 3);

    Compound c(top, "Wafer Heating", 6, 9);
    Sheet& s = c.inside;
    Src switchedOn = s.binary(">", c.in(1), s.constant(0.5));
    Src lampMode = s.binary("*", switchedOn, s.binary("==", c.in(2), s.constant(1)));
    Src heaterMode = s.binary("*", switchedOn, s.binary("==", c.in(2), s.constant(2)));
    Src manualMode = s.binary("*", switchedOn, s.binary("==", c.in(2), s.constant(3)));
    Src pc = c.in(6);

    Node* wafer = s.state(AMBIENT, T_MIN, T_MAX);
    Node* heater = s.state(AMBIENT, T_MIN, T_MAX);
    Sheet::label(wafer, "Wafer Temperature (K)");
    Sheet::label(heater, "Heater Temperature (K)");
    Src t = Sheet::out(wafer), th = Sheet::out(heater);
    Src walls = s.constant(AMBIENT);

    Src heaterTarget = s.merge(heaterMode, s.sum({c.in(5), s.constant(KELVIN)}), walls);
    Sheet::feed(s.gain(s.sum({heaterTarget}, {th}), 1 / HEATER_LAG), heater, 1);

    Src lampAbsorbed =
        s.named(s.gain(s.binary("*", c.in(4), lampMode), LAMP_ABSORPTIVITY), "Lamp Power Absorbed");
    Src contactGas = s.binary("/", pc, s.sum({pc, s.constant(P_CONTACT)}));
    Src contact = s.sum({s.constant(G_CONTACT_BASE), s.gain(contactGas, G_CONTACT_GAS)});
    Src heaterAbsorbed = s.named(s.binary("*", contact, s.sum({th}, {t})), "Heater Power Absorbed");
    const double radiation = EMISSIVITY * SIGMA * AREA;
    Src wallsAbsorbed =
        s.named(s.constant(radiation * AMBIENT * AMBIENT * AMBIENT * AMBIENT), "Radiation From Walls");
    Src emitted = s.named(s.gain(s.power(t, 4), radiation), "Radiation Emitted");
    Src aboveWalls = s.sum({t}, {walls});
    Src gasFraction = s.binary("/", pc, s.sum({pc, s.constant(P_GAS)}));
    Src gasLost = s.named(s.gain(s.binary("*", gasFraction, aboveWalls), H_GAS * AREA), "Gas Conduction");
    Src pinsLost = s.named(s.gain(aboveWalls, G_PINS), "Pins Conduction");
    Src others = s.sum({lampAbsorbed, heaterAbsorbed, wallsAbsorbed}, {emitted, gasLost, pinsLost});
    // The manual adjustment supplies whatever brings the wafer to its set
    // point with a lag: C dT/dt = C (Tset - T) / lag.
    Src toSetPoint = s.gain(s.sum({c.in(3), s.constant(KELVIN)}, {t}), C_WAFER / MANUAL_LAG);
    Src manualAbsorbed = s.named(s.binary("*", manualMode, s.sum({toSetPoint}, {others})), "Manual Power");
    Src net = s.named(s.sum({others, manualAbsorbed}), "Net Power");
    Sheet::feed(s.gain(net, 1 / C_WAFER), wafer, 1);

    Src results[] = {t,       lampAbsorbed, emitted, heaterAbsorbed, manualAbsorbed, wallsAbsorbed,
                     gasLost, pinsLost,     net};
    for (int i = 0; i < 9; i++)
        c.ret(i + 1, results[i]);
    c.close();
    c.feed(1, on);
    c.feed(2, mode);
    c.feed(3, manual);
    c.feed(4, lamp);
    c.feed(5, heaterSet);
    c.feed(6, chamberP);

    exchangeOutput(top, 15, "Wafer Temperature (C)", top.sum({c.out(1)}, {top.constant(KELVIN)}));
    exchangeOutput(top, 23, "Lamp Power Absorbed (W)", c.out(2));
    exchangeOutput(top, 24, "Radiation Lost (W)", c.out(3));
    exchangeOutput(top, 25, "Heater Power Absorbed (W)", c.out(4));
    exchangeOutput(top, 26, "Manual Power Absorbed (W)", c.out(5));
    exchangeOutput(top, 27, "Radiation Absorbed (W)", c.out(6));
    exchangeOutput(top, 28, "Gas Conduction Lost (W)", c.out(7));
    exchangeOutput(top, 29, "Pins Conduction Lost (W)", c.out(8));
    exchangeOutput(top, 22, "Net Power (W)", c.out(9));
    return c.out(1);
}

// R = k0 e^(-Ea/kT) p / (1 + K p) nm/s, p the silane partial pressure (the
// MFC's share of the chamber's gas) or the forced one; the thickness is the
// integral of R, held at 0 while input 21 is set.
void deposition(Sheet& top, Src temperature, const Pumping& p) {
    Src reset = exchangeInput(top, 21, "Reset Thickness", 0, 1);
    Src forcedP = exchangeInput(top, 23, "Forced SiH4 Pressure (torr)", 0, MAX_FORCED);
    Src forced = exchangeInput(top, 24, "Force SiH4 Pressure", 0, 1);

    Compound c(top, "Deposition", 6, 3);
    Sheet& s = c.inside;
    Src pc = c.in(2), qMfc = c.in(3);
    Src share = s.binary("/", qMfc, s.sum({qMfc, s.constant(OUTGASSING)}));
    Src natural = s.binary("*", pc, share);
    Src silane =
        s.named(s.merge(s.binary(">", c.in(6), s.constant(0.5)), c.in(5), natural), "SiH4 Partial Pressure");
    Src arrhenius = s.unary("exp", s.gain(s.unary("1/X", c.in(1)), -EA / K_BOLTZMANN));
    Src coverage = s.binary("/", silane, s.sum({s.constant(1), s.gain(silane, K_ADSORPTION)}));
    Src rate = s.named(s.binary("*", s.gain(arrhenius, K0), coverage), "Deposition Rate");
    Src thickness = s.resettable(rate, s.binary(">", c.in(4), s.constant(0.5)));
    c.ret(1, silane);
    c.ret(2, rate);
    c.ret(3, thickness);
    c.close();
    c.feed(1, temperature);
    c.feed(2, p.chamberP);
    c.feed(3, p.mfcFlow);
    c.feed(4, reset);
    c.feed(5, forcedP);
    c.feed(6, forced);
    exchangeOutput(top, 9, "SiH4 Partial Pressure (torr)", c.out(1));
    exchangeOutput(top, 21, "Deposition Rate (nm/s)", c.out(2));
    exchangeOutput(top, 20, "Film Thickness (nm)", c.out(3));
}

void vacuumFamily(bool heating, bool chemistry) {
    Sheet top;
    controlLinkBlock(top);
    Inputs in = vacuumInputs(top);
    Pumping p = pumping(top, in);
    Src time = top.ramp();
    exchangeOutput(top, 0, "Mechanical Pump Pressure", p.roughingP);
    exchangeOutput(top, 1, "Turbo Pump Pressure", p.forelineP);
    exchangeOutput(top, 2, "Chamber Pressure (torr)", p.chamberP);
    exchangeOutput(top, 3, "Vented", top.binary(">=", p.chamberP, top.constant(VENTED_FROM)));
    exchangeOutput(top, 4, "Mechanical Pump Running", in.mech);
    exchangeOutput(top, 5, "Turbo Pump Running", in.turbo);
    exchangeOutput(top, 30, "Time", time);
    interlocks(top, in, p, time);
    if (heating) {
        Src t = waferHeating(top, p.chamberP);
        if (chemistry) deposition(top, t, p);
    } else {
        // Without heating the wafer stays at room temperature.
        exchangeOutput(top, 15, "Wafer Temperature (C)", top.constant(AMBIENT - KELVIN));
    }
}

} // namespace

void buildVacuum() {
    vacuumFamily(false, false);
}

void buildGasFlow() {
    vacuumFamily(false, false);
}

void buildHeatTransfer() {
    vacuumFamily(true, false);
}

void buildChemReaction() {
    vacuumFamily(true, true);
}

} // namespace labmodel
