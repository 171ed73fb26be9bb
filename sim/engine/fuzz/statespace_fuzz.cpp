// Fuzz target of the state-space block's text form: any text, as the .m
// file of a state-space block, is read, padded and made ready for a run
// without a crash, a sanitizer report or a write past a matrix; every box
// is answered Ignore and the recovery point's exception ends the input as
// the message loop would. The block and what it read are freed after every
// input, and an input that leaves heap blocks behind on a second run stops
// as a leak.
#include "platform/msgbox.h"
#include "sim/engine/linear_system.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/fuzz/steady_heap.h"
#include "sim/model/heap.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

static const std::string& filePath() {
    static const std::string path = "/tmp/statespace_fuzz_" + std::to_string(getpid()) + ".m";
    return path;
}

static size_t runOnce(const std::string& text) {
    if (FILE* f = std::fopen(filePath().c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    clearMessageBoxLog();
    queueMessageBoxAnswers(std::vector<int>(64, IDIGNORE));
    Node* block = makeNode(getNodeGenInfoFromName("stateSpace"), 0, 0, -1, -1);
    try {
        setNodeName(block, filePath().c_str());
        loadStateSpaceMat(block);
        simSettings.stepSize = 0.1;
        initStateSpaceRun(block);
        linearSystemBlockFunc(block);
        finishLinearSystemStep(block);
    } catch (const PanicError&) {
    }
    clearDiagram();
    clearMessageBoxLog();
    return heapUsage().blocksInUse;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runTwiceOnASteadyHeap("statespace_fuzz", data, size, runOnce);
}
