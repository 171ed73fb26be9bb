// Stand-in for the outside optimizer library dopt32: a plain compass
// search. From the unknowns it is given it tries a step up and down along
// each unknown in turn, moves to the first point that lowers the cost (and
// doubles that unknown's step) and shrinks the step when neither does, until every step is below the
// simulator's error tolerance (relative to the unknown, at least absolute)
// or the sweeps run out. Every cost is one run of the simulator through its
// requests: the unknowns set (18), one optimizer run (19), the cost blocks'
// inputs read (14). Points are clamped into the unknowns' bounds (16)
// whenever the lower bound lies below the upper one. A run that ends with a
// stop code, or a stop the simulator announces (EVT_SIM_END), ends the
// search; the unknowns keep the best point found. Its settings are one text,
// "step=%g,shrink=%g,sweeps=%d", saved with the diagram (EVT_SAVE_DATA) and
// shown by the setup event.
#include "sim/dravel.h"

#include <cmath>
#include <cstdio>
#include <vector>

#define DOPT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int EVENT_SETUP = 3028; // the settings dialog of the library

double initialStep = 1.0; // first step along each unknown
double shrink = 0.5;      // factor of the step when no move lowers the cost
int sweeps = 1000;        // at most this many sweeps over the unknowns
bool stopAsked;           // the simulator said a stop was asked for
char settingsText[128];

struct Search {
    int n;
    std::vector<double> upper, lower, x, trial, costs;
    bool ended = false;

    double clamp(int i, double v) const {
        if (!(lower[i] < upper[i])) return v;
        return v > upper[i] ? upper[i] : v < lower[i] ? lower[i] : v;
    }
    // The cost at trial; ended once a run stops or the cost is no number.
    double cost() {
        dravelRequest(REQ_SET_PARAM_UNKNOWNS, trial.data(), 0);
        if (dravelRequest(REQ_OPTIMIZER_RUN, nullptr, 0) != 0 || stopAsked) ended = true;
        dravelRequest(REQ_GET_COST_VALUES, costs.data(), 0);
        double total = 0;
        for (double c : costs)
            total += std::fabs(c);
        if (!std::isfinite(total)) ended = true;
        return total;
    }
};

const char* currentSettings() {
    std::snprintf(settingsText, sizeof settingsText, "step=%g,shrink=%g,sweeps=%d", initialStep, shrink,
                  sweeps);
    return settingsText;
}

void readSettings(const char* text) {
    double step = 0, factor = 0;
    int count = 0;
    if (std::sscanf(text, "step=%lg,shrink=%lg,sweeps=%d", &step, &factor, &count) != 3) return;
    if (step > 0 && std::isfinite(step) && factor > 0 && factor < 1 && count > 0) {
        initialStep = step;
        shrink = factor;
        sweeps = count;
    }
}

} // namespace

DOPT_EXPORT int Optimize(double* p, int n, int costCount, int) {
    if (!p || n <= 0 || costCount <= 0) return 0;
    stopAsked = false;
    OptimizerInfo info{};
    dravelRequest(REQ_GET_OPTIMIZER_INFO, &info, sizeof info);
    Search s{n,
             std::vector<double>(size_t(n)),
             std::vector<double>(size_t(n)),
             std::vector<double>(size_t(n)),
             std::vector<double>(size_t(n)),
             std::vector<double>(size_t(costCount))};
    dravelRequest(REQ_GET_PARAM_UNKNOWN_BOUNDS, s.upper.data(), reinterpret_cast<intptr_t>(s.lower.data()));
    for (int i = 0; i < n; i++)
        s.trial[i] = s.x[i] = s.clamp(i, p[i + 1]);
    double best = s.cost();
    std::vector<double> step(size_t(n), initialStep);
    for (int sweep = 0; sweep < sweeps && !s.ended; sweep++) {
        bool moved = false, small = true;
        for (int i = 0; i < n && !s.ended; i++) {
            bool movedHere = false;
            for (double sign : {1.0, -1.0}) {
                s.trial = s.x;
                s.trial[i] = s.clamp(i, s.x[i] + sign * step[i]);
                if (s.trial[i] == s.x[i]) continue;
                double c = s.cost();
                if (c < best) {
                    best = c;
                    s.x = s.trial;
                    moved = movedHere = true;
                    break;
                }
                if (s.ended) break;
            }
            // A step that paid off is tried twice as long next time.
            step[i] = movedHere ? step[i] * 2 : step[i] * shrink;
            if (step[i] > info.errorTolerance * std::fmax(1.0, std::fabs(s.x[i]))) small = false;
        }
        if (!moved && small) break;
    }
    dravelRequest(REQ_SET_PARAM_UNKNOWNS, s.x.data(), 0);
    for (int i = 0; i < n; i++)
        p[i + 1] = s.x[i];
    return 1;
}

DOPT_EXPORT const char* OptimizeEvent(intptr_t, int code, int, const char* text) {
    switch (code) {
    case EVT_SAVE_DATA:
        if (text) readSettings(text);
        return currentSettings();
    case EVT_SIM_END:
        stopAsked = true;
        return nullptr;
    case EVENT_SETUP:
        winMsg("Compass search: %s", currentSettings());
        return nullptr;
    }
    return nullptr;
}
