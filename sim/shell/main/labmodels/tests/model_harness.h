// Runs a model diagram of the tree in this process as the lab runs it, with
// pacing off: the diagram is read as the simulator reads it (its exchange
// blocks load the library general from the build), and at every display
// step a script of the test acts as the lab's exchange tick, handing input
// values over with PassToDravel and fetching outputs with PassFromDravel.
// The process has an exchange section of its own.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/run_commands.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/main/labmodels/model_constants.h"

namespace labtest {

namespace fs = std::filesystem;
using namespace labmodel;

inline const std::string binDir = DRAVEL_BIN_DIR;
inline const std::string contentDir = DRAVEL_CONTENT;

inline std::string modelPath(const std::string& file) {
    return contentDir + "/models/" + file;
}

// The lab's side of the exchange library, bound from the same loaded
// library as the simulator's blocks.
struct LabSide {
    void* handle = nullptr;
    int32_t (*passTo)(double*) = nullptr;
    int32_t (*passFrom)(double*) = nullptr;
    bool bind() {
        handle = dlopen((binDir + "/libgeneral.so").c_str(), RTLD_NOW);
        if (!handle) return false;
        passTo = reinterpret_cast<int32_t (*)(double*)>(dlsym(handle, "PassToDravel"));
        passFrom = reinterpret_cast<int32_t (*)(double*)>(dlsym(handle, "PassFromDravel"));
        return passTo && passFrom;
    }
};

using Values = std::array<double, 122>; // the lab's buffer: value i in element i + 1

struct Sample {
    double t;       // simulation time of the display step
    Values outputs; // what PassFromDravel gave at it
};

class ModelRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before the library is first loaded, so this process has its own section.
        setenv("DRAVEL_GENERAL_TAG", ("lab-models-" + std::to_string(getpid())).c_str(), 1);
        static bool systemVariablesMade = false;
        if (!systemVariablesMade) makeSystemVariableNodes();
        systemVariablesMade = true;
    }

    void SetUp() override {
        temp = fs::path(::testing::TempDir()) / ("lab_models_" + std::to_string(getpid()));
        fs::create_directories(temp / "dravel");
        std::ofstream(temp / "dravel" / "dravel.ini") << "[Dravel]\r\nlibraryPath=" << binDir << "\r\n";
        setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
        makeTopCompound();
        clearDiagram();
        clearUserBlockList();
        clearMessageBoxLog();
        inputs.fill(0.0);
        requests.clear();
        samples.clear();
        current = this;
    }

    void TearDown() override {
        // No model ever shows a box: no block fault, no library message.
        for (const MessageBoxEntry& e : messageBoxLog())
            ADD_FAILURE() << "box: " << e.text;
        clearPreparedRun();
        clearDiagram();
        current = nullptr;
        fs::remove_all(temp);
    }

    void load(const std::string& file) {
        setDiagramName(modelPath(file).c_str());
        ASSERT_EQ(readDiagramFile(modelPath(file).c_str(), READ_FULL, nullptr, nullptr), 1) << file;
        ASSERT_TRUE(lab.bind()) << dlerror();
        Values zeros{};
        lab.passTo(zeros.data()); // what an earlier test handed over is gone
        prepare();
    }

    // Pacing off, and this tick after the library's own display-step work.
    void prepare() {
        simSettings.realTime = 0;
        simSettings.notifySimEnd = 0;
        removeListMember(&eventFuncList, reinterpret_cast<void*>(&tick));
        registerEventFunc(tick);
    }

    // Runs until the script returns false.
    void run(std::function<bool(double t)> script) {
        step = std::move(script);
        simGo();
        step = nullptr;
    }

public:
    void set(int slot, double v) { inputs[slot + 1] = v; }
    // A request as the cluster map sends it: every tick until PassToDravel
    // gives 0, then 0.
    void request(int slot, double code) { requests[slot] = code; }
    double out(int slot) const { return samples.back().outputs[slot + 1]; }
    double now() const { return samples.back().t; }
    int32_t lastPassTo = 1;

    std::vector<Sample> samples;

protected:
    static void tick(int code, int, int) {
        if (code != EVT_DISPLAY_STEP || !current || !current->step) return;
        ModelRun& r = *current;
        Sample s{simSettings.currentTime, {}};
        r.lab.passFrom(s.outputs.data());
        r.samples.push_back(s);
        bool goOn = r.step(s.t);
        Values handed = r.inputs;
        for (auto& [slot, code] : r.requests)
            handed[slot + 1] = code;
        r.lastPassTo = r.lab.passTo(handed.data());
        if (r.lastPassTo == 0) r.requests.clear();
        if (!goOn) stopSimulation(1);
    }

    static inline ModelRun* current = nullptr;
    fs::path temp;
    LabSide lab;
    Values inputs{};
    std::map<int, double> requests;
    std::function<bool(double)> step;
};

// The slower decay rate of two volumes joined by a conductance c, the second
// pumped with speed s: how a chamber pumped through a line falls (in
// P - Pult) once the line has settled.
inline double slowRate(double chamber, double line, double c, double s) {
    double a = c / chamber, b = c / line, d = (c + s) / line;
    double trace = a + d, det = a * d - a * b;
    return (trace - std::sqrt(trace * trace - 4 * det)) / 2;
}

inline double series(double a, double b) {
    return a * b / (a + b);
}

} // namespace labtest
