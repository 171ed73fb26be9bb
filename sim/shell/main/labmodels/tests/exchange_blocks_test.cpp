// The exchange blocks in a diagram the simulator runs: a DXin's value passes
// through the model to a DXout within one display step, and a block whose
// Slot lies outside 0..120 gives 0 and is reported once a run.
#include "sim/engine/signals.h"
#include "sim/model/cloning.h"
#include "sim/model/names.h"
#include "sim/model/user_blocks.h"
#include "sim/shell/main/labmodels/tests/model_harness.h"

using namespace labtest;

namespace {

Node* exchangeBlock(const char* text, int inputs, int outputs, double slot) {
    Node* node = makeNode(getNodeGenInfoFromName("userFunction"), 0, 0, inputs, outputs);
    setNodeName(node, text);
    allocDllParams(node);
    node->param[0] = slot;
    addUserBlock(node);
    return node;
}

Node* gainOf(Node* source, double k) {
    Node* gain = makeNode(getNodeGenInfoFromName("gain"), 0, 0, -1, -1);
    setParam(gain, 1, k);
    setAuxParam(gain, 1, k);
    nodeConnect(source, 1, 0, gain, 1, 1);
    return gain;
}

struct ExchangeBlocks : ModelRun {
    // DXin `in` through a gain of 3 to DXout `out`.
    void build(double in, double out) {
        ASSERT_TRUE(lab.bind()) << dlerror();
        Values zeros{};
        lab.passTo(zeros.data());
        Node* dxin = exchangeBlock("general.DXin", 0, 1, in);
        Node* dxout = exchangeBlock("general.DXout", 1, 0, out);
        nodeConnect(gainOf(dxin, 3), 1, 0, dxout, 1, 1);
        prepare();
    }
};

} // namespace

// What a tick hands over the model reads at its next step, and the tick
// after that fetches what it made of it.
TEST_F(ExchangeBlocks, AValuePassesThroughTheModel) {
    build(7, 40);
    std::vector<double> handed;
    run([&](double t) {
        handed.push_back(std::floor(t * 10) + 1);
        set(7, handed.back());
        return t < 1;
    });
    ASSERT_GT(samples.size(), 50u);
    for (size_t k = 1; k < samples.size(); k++)
        ASSERT_EQ(samples[k].outputs[41], 3 * handed[k - 1]) << "t = " << samples[k].t;
}

TEST_F(ExchangeBlocks, ASlotOutsideTheRangeGivesZeroAndIsReportedOnceARun) {
    build(121, 3);
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        clearMessageBoxLog();
        samples.clear();
        this->run([&](double t) {
            set(120, 9.0);
            return t < 1;
        });
        EXPECT_EQ(out(3), 0.0);
        ASSERT_EQ(messageBoxLog().size(), 1u);
        EXPECT_EQ(messageBoxLog()[0].text,
                  "general.DXin: Slot 121 is not a whole number from 0 to 120; the block gives 0");
    }
    clearMessageBoxLog();
}
