// The export block's ".mat" writer. Each write is one level-4 matrix of
// little-endian doubles: a 20-byte header (type 0, rows, columns, imaginary
// flag 0, name length with its NUL), the name, then the columns one after
// another. Its rows are the samples collected since the last write, so the
// periodic flushes of a run append one matrix each and a reader that takes
// the first matrix gets the first part of the run.
#include "sim/model/matfile.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/engine/data_blocks.h"
#include "sim/engine/sim_settings.h"
#include "sim/model/aux_records.h"
#include "sim/model/node.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void putWord(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; i++)
        out.push_back((unsigned char)(v >> (8 * i)));
}

void putDouble(std::vector<unsigned char>& out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; i++)
        out.push_back((unsigned char)(bits >> (8 * i)));
}

// The file name without its directory and without everything from its first '.'.
std::string variableName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    return std::string(base, std::strcspn(base, "."));
}

FILE* openExportFile(Node* block, const DataFileRecord* data) {
    const bool append = data->exportState > 0 || (data->flags & DF_APPEND) || simSettings.resumingCheckpoint;
    for (;;) {
        if (FILE* file = std::fopen(resolvePath(block->name).c_str(), append ? "ab" : "wb")) return file;
        if (retryOpenPrompt("open", block->name) != IDYES || !openNodeParamDialog(block)) return nullptr;
    }
}

} // namespace

bool writeExportMatFile(Node* block) {
    DataFileRecord* data = dataFileRecord(block);
    if (!data || !block->name || !block->name[0]) return false;
    const std::string name = variableName(block->name);
    exportSampleInterval(block);
    FILE* file = openExportFile(block, data);
    if (!file) return false;
    std::vector<const DList*> traces;
    const int inputs = std::min<int>(int(block->inputs.curSize), DATA_FILE_COLUMNS);
    int collected = data->rowCounter;
    for (int c = 0; c < inputs; c++) {
        const DList& samples = data->columns[c].samples;
        if (samples.curSize == 0) continue;
        traces.push_back(&samples);
        collected = std::min<int>(collected, int(samples.curSize));
    }
    const int first = std::max(data->exportState, 0);
    const int rows = std::max(collected - first, 0);
    std::vector<unsigned char> out;
    for (uint32_t word : {0u, uint32_t(rows), uint32_t(traces.size()), 0u, uint32_t(name.size() + 1)})
        putWord(out, word);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    for (const DList* samples : traces)
        for (int i = first; i < first + rows; i++)
            putDouble(out, samples->items[i]);
    bool written = !traces.empty() && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0) written = false;
    if (written) data->exportState = first + rows;
    return written;
}
