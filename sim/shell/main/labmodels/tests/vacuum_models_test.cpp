// The vacuum family's diagrams against the physics they are built from:
// roughing and base pressure, steady gas flow through the throttle, the
// wafer's power balance, and deposition, each run in this process with the
// inputs handed over through the exchange library between steps.
#include "sim/shell/main/labmodels/tests/model_harness.h"

using namespace labtest;

namespace {

// Numbers of the inputs handed to the model. They must match the ones vacuum_family.cpp passes to
// exchangeInput. set() adds the shift into the lab's buffer, so set(LAMP, 800) writes element 18.
constexpr int BYPASS = 1, VENT = 2, TURBO = 3, GATE = 4, MECH = 5, ROUGHING = 6, MFC = 13, MFC_VALVE = 14,
              THROTTLE = 15, MANUAL = 16, LAMP = 17, HEATER = 18, HEATING_ON = 19, MODE = 20, RESET = 21,
              FORCED_P = 23, FORCED = 24;
// Numbers of the outputs, counted apart from the inputs: 15 is the throttle going in but the wafer
// temperature coming out, and 21 is the reset going in but the deposition rate coming out. Pass
// these to out() and the group above to set(), since the compiler accepts either.
constexpr int ROUGHING_P = 0, FORELINE_P = 1, CHAMBER_P = 2, VENTED = 3, TEMPERATURE = 15, THICKNESS = 20,
              RATE = 21, NET = 22, TIME = 30, ERROR_TIME = 31, ERROR_NUMBER = 32;

using Vacuum = ModelRun;

// Pumps the chamber and foreline through the bypass and V1, starts the turbo
// once its foreline is below the limit, then opens V2 and closes the bypass;
// true once the turbo has had `settle` seconds at its gate.
struct PumpDown {
    ModelRun& r;
    // Negative until the gate opens, then the time it did; this latch keeps the change-over from
    // happening twice.
    double gateOpened = -1;
    bool operator()(double t, double settle) {
        r.set(MECH, 1);
        r.set(ROUGHING, 1);
        if (gateOpened < 0) r.set(BYPASS, 1);
        // The interlock records an error if the turbo is switched on with its foreline above the
        // limit, and the model gives the turbo no speed there. Half the limit leaves room for the
        // gas the chamber adds once V2 opens.
        if (r.out(FORELINE_P) < FORELINE_LIMIT / 2 && r.out(CHAMBER_P) < FORELINE_LIMIT && gateOpened < 0 &&
            r.samples.size() > 2) {
            r.set(TURBO, 1);
            r.set(GATE, 1);
            // The model multiplies the gate by the throttle opening, so an open V2 with the
            // throttle at 0 would pass nothing.
            r.set(THROTTLE, 1);
            r.set(BYPASS, 0);
            gateOpened = t;
        }
        return gateOpened >= 0 && t - gateOpened >= settle;
    }
};

} // namespace

TEST_F(Vacuum, RoughingFollowsTheExponentialOfItsEffectiveSpeed) {
    load("vacuum.dxm");
    double rate = slowRate(V_CHAMBER, V_ROUGHING, C_BYPASS, S_MECH);
    // The textbook S_eff / V of the bypass in series with the pump.
    EXPECT_NEAR(rate, series(C_BYPASS, S_MECH) / V_CHAMBER, 0.02 * rate);
    double worst = 0;
    int compared = 0;
    run([&](double t) {
        set(BYPASS, 1);
        set(MECH, 1);
        if (t < STEP / 2) return true; // the valve and pump act from here on
        double p = out(CHAMBER_P);
        // The expected curve leaves out the chamber's outgassing, so points near the ultimate
        // pressure, where that matters most, are not compared.
        if (p > 10 * P_ULT) {
            // Inputs set at the first tick are handed over after its sample, so the decay is
            // counted from one step later.
            double expected = (P_START - P_ULT) * std::exp(-rate * (t - STEP)) + P_ULT;
            worst = std::max(worst, std::fabs(p - expected) / expected);
            compared++;
        }
        return p > 10 * P_ULT || t < 5;
    });
    // worst starts at 0 and would pass with nothing compared, so the count has to be checked too.
    EXPECT_GT(compared, 100);
    EXPECT_LT(worst, 0.02);
    EXPECT_EQ(out(ERROR_TIME), 0);
    EXPECT_EQ(out(ERROR_NUMBER), 0);
}

TEST_F(Vacuum, BasePressureIsOutgassingOverTheTurboSpeed) {
    load("vacuum.dxm");
    PumpDown pump{*this};
    run([&](double t) { return !pump(t, 150); });
    // With bypass and vent shut and no MFC flow, the turbo removes just what outgassing adds: P =
    // Q / S, where S is the throttle's conductance in series with the turbo.
    double expected = OUTGASSING / series(C_THROTTLE, S_TURBO);
    EXPECT_NEAR(out(CHAMBER_P), expected, 0.05 * expected);
    EXPECT_LT(out(FORELINE_P), FORELINE_LIMIT);
    EXPECT_EQ(out(ERROR_NUMBER), 0);
    EXPECT_EQ(out(4), 1.0); // the pumps run
    EXPECT_EQ(out(5), 1.0);
    EXPECT_NEAR(out(TIME), now(), 1e-9);
}

TEST_F(Vacuum, GasFlowSettlesAtFlowOverThrottledSpeed) {
    load("gasflow.dxm");
    struct Case {
        double sccm, opening;
    };
    const Case cases[] = {{10, 1.0}, {10, 0.25}, {50, 0.5}, {50, 0.1}, {100, 1.0}, {100, 0.25}};
    PumpDown pump{*this};
    size_t next = 0;
    double since = -1;
    std::vector<std::string> misses;
    // Two stages share this script: since stays negative during the pump-down, then holds the
    // start of the current case. Each case gets 20 s to settle before its pressure is read.
    run([&](double t) {
        if (since < 0) {
            if (pump(t, 60)) since = t;
            return true;
        }
        const Case& c = cases[next];
        set(MFC_VALVE, 1);
        set(MFC, c.sccm);
        set(THROTTLE, c.opening);
        if (t - since < 20) return true;
        double q = c.sccm * SCCM + OUTGASSING;
        // The opening scales only the throttle's conductance, so at 0.25 a quarter of C_THROTTLE
        // stands in series with the full turbo speed.
        double expected = q / series(C_THROTTLE * c.opening, S_TURBO);
        double p = out(CHAMBER_P);
        if (std::fabs(p - expected) > 0.02 * expected)
            misses.push_back(std::to_string(c.sccm) + " sccm at " + std::to_string(c.opening) + ": " +
                             std::to_string(p) + " for " + std::to_string(expected));
        since = t;
        return ++next < std::size(cases);
    });
    EXPECT_EQ(next, std::size(cases));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(misses.empty()) << misses.front();
    EXPECT_LT(out(FORELINE_P), FORELINE_LIMIT);
}

namespace {

// The wafer's power balance at temperature t with the chamber at pressure p
// and the heater at the walls' temperature, lamps at lamp watts.
double netPower(double t, double p, double lamp) {
    double radiation = EMISSIVITY * SIGMA * AREA;
    // Gas adds to the base conductance and saturates: at p = P_CONTACT half of G_CONTACT_GAS is
    // added.
    double contact = G_CONTACT_BASE + G_CONTACT_GAS * p / (p + P_CONTACT);
    return LAMP_ABSORPTIVITY * lamp + contact * (AMBIENT - t) +
           radiation * (std::pow(AMBIENT, 4) - std::pow(t, 4)) -
           H_GAS * AREA * p / (p + P_GAS) * (t - AMBIENT) - G_PINS * (t - AMBIENT);
}

// Bisection. Net power falls as the wafer warms and is not negative at AMBIENT with lamp at least
// 0, so the root lies above lo; T_MAX must be hot enough to lie beyond it.
double rootOf(double p, double lamp) {
    double lo = AMBIENT, hi = T_MAX;
    for (int i = 0; i < 200; i++) {
        double mid = (lo + hi) / 2;
        (netPower(mid, p, lamp) > 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

} // namespace

TEST_F(Vacuum, NetPowerIsHeatCapacityTimesTheRiseAtEveryStep) {
    load("heattransfer.dxm");
    struct Mode {
        const char* name;
        int mode;
        int slot;
        double value;
    };
    const Mode modes[] = {{"lamps", 1, LAMP, 800}, {"heater", 2, HEATER, 400}, {"manual", 3, MANUAL, 300}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        clearPreparedRun();
        // run() appends to samples, so leftovers from the previous mode would enter the
        // differences below.
        samples.clear();
        run([&](double t) {
            set(HEATING_ON, 1);
            set(MODE, m.mode);
            set(m.slot, m.value);
            return t < 120;
        });
        int checked = 0;
        // Starting at 2 keeps sample 0, taken before any input was handed over, out of the central
        // difference. Writing k + 1 on the left avoids unsigned wrap-around if there are no
        // samples.
        for (size_t k = 2; k + 1 < samples.size(); k++) {
            double rise =
                (samples[k + 1].outputs[TEMPERATURE + 1] - samples[k - 1].outputs[TEMPERATURE + 1]) /
                (samples[k + 1].t - samples[k - 1].t);
            double net = samples[k].outputs[NET + 1];
            // The small absolute term keeps the tolerance above zero as the net power nears 0.
            ASSERT_NEAR(C_WAFER * rise, net, 0.01 * std::fabs(net) + 1e-3) << "t = " << samples[k].t;
            checked++;
        }
        EXPECT_GT(checked, 1000);
        set(HEATING_ON, 0);
        // The parts add up to the net power.
        const Values& o = samples.back().outputs;
        // Elements are one above the output numbers: lamp, heater, manual and wall radiation are
        // added; emitted radiation, gas and pins are subtracted.
        double parts = o[24] + o[26] + o[27] + o[28] - o[25] - o[29] - o[30];
        EXPECT_NEAR(parts, o[NET + 1], 1e-9 * (1 + std::fabs(parts)));
    }
}

TEST_F(Vacuum, SteadyTemperatureIsThePowerBalanceRoot) {
    load("heattransfer.dxm");
    for (double lamp : {300.0, 1500.0}) {
        SCOPED_TRACE(lamp);
        clearPreparedRun();
        run([&](double t) {
            set(HEATING_ON, 1);
            set(MODE, 1);
            set(LAMP, lamp);
            return t < 200;
        });
        double p = out(CHAMBER_P);
        // In lamp mode the heater's target is the wall temperature, which is what rootOf assumes.
        EXPECT_NEAR(out(TEMPERATURE) + KELVIN, rootOf(p, lamp), 0.5);
        EXPECT_NEAR(out(23), LAMP_ABSORPTIVITY * lamp, 1e-9);
    }
}

TEST_F(Vacuum, DepositionGrowsAtTheArrheniusRate) {
    load("chemreaction.dxm");
    const double forced = 0.2;
    struct Phase {
        double setPoint; // °C of the manual adjustment
        double rate = 0, kelvin = 0, grown = 0, expected = 0;
    } phases[2] = {{650}, {600}};
    int phase = 0;
    double released = -1;
    bool resetSent = false;
    run([&](double t) {
        Phase& ph = phases[phase];
        set(HEATING_ON, 1);
        set(MODE, 3);
        set(MANUAL, ph.setPoint);
        set(FORCED, 1);
        set(FORCED_P, forced);
        // Phase 0 measures until just after 75 s, then the set point drops to 600. Local time is
        // negative until 80 s, so phase 1 settles until 140 s.
        double local = t - 80 * phase;
        if (local < 60) return true;
        if (released < 0) {
            // The reset is handed over at one tick and withdrawn at the next, and growth is timed
            // from the withdrawal.
            if (!resetSent) {
                set(RESET, 1);
                resetSent = true;
                return true;
            }
            set(RESET, 0);
            released = t;
            return true;
        }
        if (t - released < 15) return true;
        ph.rate = out(RATE);
        ph.kelvin = out(TEMPERATURE) + KELVIN;
        ph.grown = out(THICKNESS);
        ph.expected = ph.rate * (t - released);
        released = -1;
        resetSent = false;
        return ++phase < 2;
    });
    ASSERT_EQ(phase, 2);
    EXPECT_NEAR(out(9), forced, 1e-12);
    for (const Phase& ph : phases) {
        SCOPED_TRACE(ph.setPoint);
        EXPECT_NEAR(ph.kelvin, ph.setPoint + KELVIN, 2.0);
        EXPECT_NEAR(ph.grown, ph.expected, 0.001 * ph.expected);
        // The measured temperature is used, so a remaining offset from the set point does not
        // count against the rate law.
        double law = K0 * std::exp(-EA / (K_BOLTZMANN * ph.kelvin)) * forced / (1 + K_ADSORPTION * forced);
        EXPECT_NEAR(ph.rate, law, 1e-6 * law);
    }
    // Both phases share one pressure, so K0 and the adsorption term cancel in the ratio, leaving
    // ln(r0 / r1) = EA / k (1 / T1 - 1 / T0).
    double ea = K_BOLTZMANN * std::log(phases[0].rate / phases[1].rate) /
                (1 / phases[1].kelvin - 1 / phases[0].kelvin);
    EXPECT_NEAR(ea, EA, 0.01 * EA);
}

TEST_F(Vacuum, ResetGivesZeroThickness) {
    load("chemreaction.dxm");
    double before = -1;
    int after = 0;
    run([&](double t) {
        set(HEATING_ON, 1);
        set(MODE, 3);
        set(MANUAL, 700);
        set(FORCED, 1);
        set(FORCED_P, 0.5);
        if (t < 30) return true;
        if (before < 0) before = out(THICKNESS);
        set(RESET, 1);
        // Stops on the fifth call, whose sample follows four handovers of the reset.
        return ++after < 5;
    });
    EXPECT_GT(before, 0);
    EXPECT_EQ(out(THICKNESS), 0.0);
}

TEST_F(Vacuum, VentingWithTheTurboAtSpeedIsAnError) {
    load("vacuum.dxm");
    PumpDown pump{*this};
    double ventedAt = -1;
    run([&](double t) {
        if (ventedAt < 0) {
            if (pump(t, 30)) {
                ventedAt = t;
                set(VENT, 1);
            }
            return true;
        }
        // The error is already held by now; shutting V2 keeps the turbo from pumping on the
        // chamber while it fills.
        if (t - ventedAt > 1) {
            set(TURBO, 0);
            set(GATE, 0);
        }
        return t - ventedAt < 90;
    });
    EXPECT_EQ(out(ERROR_NUMBER), ERR_VENT_AT_SPEED);
    EXPECT_NEAR(out(ERROR_TIME), ventedAt, 3 * STEP);
    EXPECT_EQ(out(VENTED), 1.0);
    EXPECT_GE(out(CHAMBER_P), VENTED_FROM);
}

TEST_F(Vacuum, StartingTheTurboAboveItsForelineLimitIsAnError) {
    load("vacuum.dxm");
    run([&](double t) {
        set(TURBO, 1);
        return t < 1;
    });
    EXPECT_EQ(out(ERROR_NUMBER), ERR_TURBO_FORELINE);
    EXPECT_NEAR(out(ERROR_TIME), STEP, 2 * STEP);
    EXPECT_NEAR(out(CHAMBER_P), P_START, 1e-3); // a stalled turbo pumps nothing
}
