// Fuzz target of the diagram reader: any text is read as a full load into an
// empty diagram and written back; every box is answered Ignore, and the
// recovery point's exception ends the input like the message loop would.
// The diagram, the lines carried for its blocks and their texts are freed
// after every run, and a run that leaves heap blocks behind stops as a leak.
#include "platform/msgbox.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_format.h"
#include "sim/model/fuzz/steady_heap.h"
#include "sim/model/heap.h"
#include "sim/model/streams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

static void readAndWrite(const std::string& text) {
    try {
        fileOpen(text.c_str(), STREAM_STRING);
        readDiagramFile(nullptr, READ_FULL, nullptr, nullptr);
        fileClose();
        static const std::string out = "/tmp/diagram_fuzz_" + std::to_string(getpid()) + ".dxm";
        fileCreate(out.c_str());
        writeDiagramFile(out.c_str());
        fileClose();
    } catch (const PanicError&) {
        currentStream.dirty = 0;
        fileClose();
    }
}

// One read and write of the text, with everything it made freed again.
static size_t runOnce(const std::string& text) {
    clearMessageBoxLog();
    queueMessageBoxAnswers(std::vector<int>(4096, IDIGNORE));
    readAndWrite(text);
    clearDiagram();
    forgetAllCarried();
    clearMessageBoxLog();
    return heapUsage().blocksInUse;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runTwiceOnASteadyHeap("diagram_fuzz", data, size, runOnce);
}
