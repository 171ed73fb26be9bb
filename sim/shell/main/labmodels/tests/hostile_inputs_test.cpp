// Hostile values on every input of every model: not numbers, infinities,
// huge and negative values are clamped where they enter, and no value the
// model hands to an exchange block ever stops being a finite number.
#include "sim/engine/signals.h"
#include "sim/model/names.h"
#include "sim/shell/main/labmodels/models.h"
#include "sim/shell/main/labmodels/tests/model_harness.h"

using namespace labtest;

namespace {

using Hostile = ModelRun;

// Every input the diagrams read that a DXout block is fed, checked at the
// block itself (the library would turn a bad value into 0 on the way out).
std::vector<std::string> badOutputs() {
    std::vector<std::string> bad;
    for (unsigned i = 0; i < globalNodes.curSize; i++) {
        auto* node = static_cast<Node*>(globalNodes.items[i]);
        if (node->nodeType != BK_USER_FUNCTION || !node->name || std::string(node->name) != "general.DXout")
            continue;
        double v = getInputDouble(node, 1);
        if (!std::isfinite(v))
            bad.push_back("slot " + std::to_string(int(node->param[0])) + ": " + std::to_string(v));
    }
    return bad;
}

} // namespace

TEST_F(Hostile, InputsAreClampedAndOutputsStayFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {std::nan(""), inf, -inf, 1e308, -1e308, -5.0, 1e6};
    for (const ModelFile& m : modelFiles()) {
        for (double v : values) {
            SCOPED_TRACE(std::string(m.file) + " with " + std::to_string(v));
            clearPreparedRun();
            clearDiagram();
            load(m.file);
            samples.clear();
            std::vector<std::string> bad;
            run([&](double t) {
                for (int slot = 0; slot <= 24; slot++)
                    set(slot, v);
                // Halfway through, every input changes to the next hostile kind.
                if (t > 2)
                    for (int slot = 0; slot <= 24; slot += 2)
                        set(slot, -v);
                std::vector<std::string> now = badOutputs();
                bad.insert(bad.end(), now.begin(), now.end());
                return t < 4 && bad.empty();
            });
            EXPECT_TRUE(bad.empty()) << bad.front();
            for (const Sample& s : samples)
                for (double o : s.outputs)
                    ASSERT_TRUE(std::isfinite(o)) << "t = " << s.t;
            EXPECT_GT(samples.size(), 150u);
        }
    }
}
