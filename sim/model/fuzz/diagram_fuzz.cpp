// Fuzz target of the diagram reader: any text is read as a full load into an
// empty diagram and written back; every box is answered Ignore, and the
// recovery point's exception ends the input like the message loop would.
#include "platform/msgbox.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/heap.h"
#include "sim/model/streams.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (makeTopCompound(), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    clearMessageBoxLog();
    queueMessageBoxAnswers(std::vector<int>(4096, IDIGNORE));
    try {
        fileOpen(text.c_str(), STREAM_STRING);
        readDiagramFile(nullptr, READ_FULL, nullptr, nullptr);
        fileClose();
        std::string out = "/tmp/diagram_fuzz_out.dxm";
        fileCreate(out.c_str());
        writeDiagramFile(out.c_str());
        fileClose();
    } catch (const PanicError&) {
        fileClose();
    }
    clearDiagram();
    return 0;
}
