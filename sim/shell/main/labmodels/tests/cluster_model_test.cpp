// The cluster tool's diagram: requests reaching their state bits after the
// travel times, pump-down and equalisation through gates, the CVD wafer's
// heating, and wafer moves, run in this process with the inputs handed over
// through the exchange library as the cluster map hands them.
#include "sim/shell/main/labmodels/tests/model_harness.h"

using namespace labtest;

namespace {

constexpr int THROTTLE = 0, MOVE = 11, POWER = 12, SILANE_FLOW = 13;
// Actuator numbers, counted from 1: the tests treat 1 to 4 as valves and 5 to 10 as gates.
constexpr int SILANE_VALVE = 1, CWH_CVD = 5, LL_CWH = 6, LL_PUMP = 9, OUTSIDE_LL = 10;
constexpr int STATES = 0, CVD_P = 1, CWH_P = 2, LL_P = 3, WAFER = 8, TEMPERATURE = 9, TIME = 30,
              ERROR_TIME = 31, ERROR_NUMBER = 32;
// The codes run opposite ways: 1 opens a valve but closes a gate, so a request must use the pair
// of its own kind.
constexpr int VALVE_OPEN = 1, VALVE_CLOSE = 2, GATE_CLOSE = 1, GATE_OPEN = 2;

using Cluster = ModelRun;

// Actuators count from 1 and bits from 0, so LL_PUMP (9) is read from bit 8, mask 256.
bool bit(double states, int actuator) {
    return (int(states) >> (actuator - 1)) & 1;
}

} // namespace

TEST_F(Cluster, EveryRequestReachesItsBitAfterItsTravelTime) {
    load("clustertool.dxm");
    for (int actuator = 1; actuator <= 10; actuator++) {
        SCOPED_TRACE(actuator);
        bool valve = actuator <= 4;
        double travel = valve ? VALVE_TIME : GATE_TIME;
        for (bool open : {true, false}) {
            clearPreparedRun();
            samples.clear();
            double sent = -1, taken = -1, reached = -1;
            run([&](double t) {
                if (t < 0.1) return true;
                // An open request goes out at once. For the closing case the actuator is first
                // driven open by the branch below, and the clock starts only when its bit is seen
                // set.
                if (sent < 0 && (open || bit(out(STATES), actuator))) {
                    // Closing starts from the open state.
                    sent = t;
                    request(actuator,
                            open ? (valve ? VALVE_OPEN : GATE_OPEN) : (valve ? VALVE_CLOSE : GATE_CLOSE));
                } else if (sent < 0) {
                    request(actuator, valve ? VALVE_OPEN : GATE_OPEN);
                }
                if (sent >= 0 && taken < 0 && lastPassTo == 0) taken = t;
                if (sent >= 0 && reached < 0 && bit(out(STATES), actuator) == open) reached = t;
                // Runs half a second past the change, so that another bit moving late would show
                // in the final state check.
                return reached < 0 || t - reached < 0.5;
            });
            ASSERT_GE(taken, 0) << "PassToDravel never gave 0";
            ASSERT_GE(reached, 0);
            EXPECT_NEAR(reached - sent, travel, 3 * STEP);
            // Only that bit moved.
            EXPECT_EQ(int(out(STATES)), open ? 1 << (actuator - 1) : 0);
        }
    }
}

TEST_F(Cluster, LoadLockPumpsDownExponentially) {
    load("clustertool.dxm");
    double rate = slowRate(V_LL, V_PUMP_LINE, C_PUMP_GATE, S_CLUSTER);
    double opened = -1, refT = -1, refP = 0, worst = 0;
    int compared = 0;
    run([&](double t) {
        if (opened < 0) {
            request(LL_PUMP, GATE_OPEN);
            if (bit(out(STATES), LL_PUMP)) opened = t;
            return true;
        }
        // The reference is taken half a second after the gate opens, which keeps the moments just
        // after opening out of the single-exponential comparison.
        if (refT < 0 && t - opened >= 0.5) {
            refT = t;
            // Only the excess over the ultimate pressure decays exponentially, so that floor is
            // subtracted here and again in the comparison.
            refP = out(LL_P) - P_ULT_CLUSTER;
        } else if (refT >= 0) {
            double expected = refP * std::exp(-rate * (t - refT));
            worst = std::max(worst, std::fabs(out(LL_P) - P_ULT_CLUSTER - expected) / expected);
            compared++;
        }
        return t - opened < 30;
    });
    // The worst error starts at 0 and would pass with nothing compared, so the number of
    // comparisons is checked too.
    EXPECT_GT(compared, 1000);
    EXPECT_LT(worst, 0.02);
    EXPECT_NEAR(out(CWH_P), P_CLUSTER_START, 1e-6); // the other chambers stay vented
    EXPECT_EQ(out(ERROR_NUMBER), 0);
}

TEST_F(Cluster, AnOpenGateEqualisesAndOpeningAcrossTenTorrIsAnError) {
    load("clustertool.dxm");
    enum { PUMPING, CLOSING, OPENING, EQUALISING } phase = PUMPING;
    double phaseStart = 0, refT = -1, refDp = 0, worst = 0, gateOpened = -1;
    // Two closed volumes joined by a conductance C lose their pressure difference at the rate C *
    // (1/V1 + 1/V2).
    const double rate = C_GATE * (1 / V_LL + 1 / V_CWH);
    run([&](double t) {
        double s = out(STATES);
        switch (phase) {
        case PUMPING:
            request(LL_PUMP, GATE_OPEN);
            // phaseStart stays 0, so the pump gate must be open and more than 5 s of model time
            // gone before closing begins.
            if (bit(s, LL_PUMP) && t - phaseStart > 5) phase = CLOSING;
            return true;
        case CLOSING:
            // The pump gate has to be shut before the chambers are joined; pumping on would remove
            // gas and the two-volume law would no longer describe the difference.
            request(LL_PUMP, GATE_CLOSE);
            if (!bit(s, LL_PUMP)) phase = OPENING;
            return true;
        case OPENING:
            request(LL_CWH, GATE_OPEN);
            if (bit(s, LL_CWH)) {
                phase = EQUALISING;
                gateOpened = t;
            }
            return true;
        case EQUALISING:
            if (refT < 0 && t - gateOpened >= 0.2) {
                refT = t;
                refDp = out(CWH_P) - out(LL_P);
            } else if (refT >= 0) {
                double dp = out(CWH_P) - out(LL_P);
                double expected = refDp * std::exp(-rate * (t - refT));
                // Once the expected difference is down to 1e-3 the relative error says little, so
                // those samples are left out.
                if (expected > 1e-3) worst = std::max(worst, std::fabs(dp - expected) / expected);
            }
            return t - gateOpened < 3;
        }
        return false;
    });
    // Shows that a reference was taken, since refDp starts at 0, and that the gate opened across
    // far more than ten Torr.
    EXPECT_GT(refDp, 100);
    EXPECT_LT(worst, 0.01);
    // The error is a report and not an interlock: the gate's bit was set and the pressures
    // equalised all the same.
    EXPECT_EQ(out(ERROR_NUMBER), ERR_GATE_ACROSS);
    EXPECT_NEAR(out(ERROR_TIME), gateOpened, 2 * STEP);
}

TEST_F(Cluster, CvdWaferHeatsTowardsPowerOverLoss) {
    load("clustertool.dxm");
    const double power = 400;
    // The temperature output is in Celsius, so the ambient value is converted from kelvin.
    const double t0 = AMBIENT - KELVIN;
    double start = -1, worst = 0;
    run([&](double t) {
        set(POWER, power);
        if (start < 0) {
            start = t;
            return true;
        }
        // Solution for one heat capacity with a linear loss: the rise tends to power / G_CVD_LOSS
        // and has covered about 63% of it after C_CVD_WAFER / G_CVD_LOSS seconds.
        double expected = t0 + power / G_CVD_LOSS * (1 - std::exp(-G_CVD_LOSS * (t - start) / C_CVD_WAFER));
        worst = std::max(worst, std::fabs(out(TEMPERATURE) - expected));
        return t - start < 300;
    });
    EXPECT_LT(worst, 0.05);
    EXPECT_NEAR(out(TIME), now(), 1e-9);
}

TEST_F(Cluster, WaferMovesThroughOpenGatesAndAMoveThroughAClosedOneIsRefusedOnce) {
    load("clustertool.dxm");
    std::vector<double> errorTimes;
    int step = 0;
    double refusedAt = -1;
    run([&](double t) {
        // The error outputs keep their values between steps, so a new entry is made only when the
        // error time differs from the last one; a repeated refusal would add a second.
        if (out(ERROR_NUMBER) == double(ERR_MOVE_THROUGH_CLOSED) &&
            (errorTimes.empty() || errorTimes.back() != out(ERROR_TIME)))
            errorTimes.push_back(out(ERROR_TIME));
        switch (step) {
        case 0: // outside to LL with the gate closed: refused
            set(MOVE, 1);
            if (refusedAt < 0) refusedAt = t;
            // The refused request is held for over 2 s, long enough for a repeated report to show
            // up.
            if (t - refusedAt > 2) step = 1;
            return true;
        case 1: // the wafer stayed outside; open the gate (LL is vented: no error)
            request(OUTSIDE_LL, GATE_OPEN);
            if (bit(out(STATES), OUTSIDE_LL))
                step = 2;
            else
                EXPECT_EQ(out(WAFER), 1);
            return true;
        case 2: // the pending move is made once the gate is open
            if (out(WAFER) == 2) step = 3;
            // The time limit ends the run if the wafer never moves; step then stays at 2 and the
            // check below fails.
            return t < 20;
        default:
            return false;
        }
    });
    EXPECT_EQ(step, 3);
    // Must stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(errorTimes.size(), 1u);
    EXPECT_NEAR(errorTimes[0], refusedAt, 3 * STEP);
    EXPECT_EQ(out(WAFER), 2);
}

// The wafer travels outside -> LL -> CWH -> CVD through gates opened one by
// one; heated there under silane, it grows at the deposition law's rate.
TEST_F(Cluster, SiliconGrowsOnTheWaferInTheCvdChamber) {
    load("clustertool.dxm");
    // One stage of the journey: the gate to open, the move code to hand over, and the wafer output
    // that shows arrival.
    struct Leg {
        int gate, move, wafer;
    };
    // The wafer output doubles from place to place: 1 outside, 2 in LL, 4 in CWH, 8 in CVD.
    const Leg legs[] = {{OUTSIDE_LL, 1, 2}, {LL_CWH, 4, 4}, {CWH_CVD, 16, 8}};
    size_t leg = 0;
    double growing = -1, thickness0 = 0, rateSum = 0;
    int rates = 0;
    std::vector<std::string> misses;
    run([&](double t) {
        if (leg < std::size(legs)) {
            const Leg& l = legs[leg];
            // The move is handed over only after the gate's bit is set, so no leg is refused and
            // the final error check can expect 0.
            if (!bit(out(STATES), l.gate)) {
                request(l.gate, GATE_OPEN);
                return true;
            }
            set(MOVE, l.move);
            if (out(WAFER) == l.wafer) leg++;
            return t < 60;
        }
        if (growing < 0) {
            request(CWH_CVD, GATE_CLOSE);
            request(SILANE_VALVE, VALVE_OPEN);
            request(7, GATE_OPEN); // the CVD pump gate
            set(POWER, 1500);
            set(SILANE_FLOW, 100);
            set(THROTTLE, 200);
            growing = t;
            return true;
        }
        // The first 100 s are left for heating and gas flow; the rate is then compared during the
        // last 10 s.
        if (t - growing < 100) return true;
        double kelvin = out(TEMPERATURE) + KELVIN;
        double q = 100 * SCCM;
        // Silane's share of the chamber pressure equals its share of the total inflow, the rest
        // being outgassing.
        double p = out(CVD_P) * q / (q + OUTGASSING);
        // An Arrhenius factor times an adsorption term that is nearly proportional to p at low
        // pressure and levels off towards 1 / K_ADSORPTION at high pressure.
        double law = K0 * std::exp(-EA / (K_BOLTZMANN * kelvin)) * p / (1 + K_ADSORPTION * p);
        if (std::fabs(out(10) - law) > 1e-6 * law) misses.push_back("rate at t = " + std::to_string(t));
        if (rates == 0) thickness0 = out(11);
        rateSum += out(10);
        rates++;
        return t - growing < 110;
    });
    ASSERT_EQ(leg, std::size(legs));
    EXPECT_EQ(out(WAFER), 8);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(misses.empty()) << misses.front();
    EXPECT_GT(out(10), 0.0);
    // The thickness grows by the rate's integral (the rectangle rule of the samples).
    double grown = out(11) - thickness0;
    // The last rate is taken off because n samples span n - 1 steps: three samples r0, r1, r2 give
    // (r0 + r1) * STEP.
    EXPECT_NEAR(grown, (rateSum - out(10)) * STEP, 0.01 * grown);
    EXPECT_EQ(out(ERROR_NUMBER), 0); // every gate opened between equal pressures
}
