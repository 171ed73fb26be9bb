// The export block's ".mat" writer. Each run's samples are one level-4
// matrix of little-endian doubles: a 20-byte header (type 0, rows, columns,
// imaginary flag 0, name length with its NUL), the name, then the columns
// one after another. A periodic flush within a run rewrites the run's
// matrix, which is the file's last, with every sample collected so far:
// a further matrix of the same name would be read past by the import block
// (which takes the first) and would hide the earlier part of the run from a
// reader that takes the last. Only when the file's end is not the matrix
// this run wrote are the new samples appended as a matrix of their own.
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

std::vector<unsigned char> matrixHeader(int rows, size_t columns, const std::string& name) {
    std::vector<unsigned char> out;
    for (uint32_t word : {0u, uint32_t(rows), uint32_t(columns), 0u, uint32_t(name.size() + 1)})
        putWord(out, word);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    return out;
}

// The file opened for update at the start of the matrix of rows x columns
// that this run wrote last, when the file ends with it; else null.
FILE* openRunMatrix(const char* path, int rows, size_t columns, const std::string& name) {
    const std::vector<unsigned char> header = matrixHeader(rows, columns, name);
    const long long size = (long long)header.size() + (long long)rows * (long long)columns * 8;
    FILE* file = std::fopen(path, "r+b");
    if (!file) return nullptr;
    std::vector<unsigned char> found(header.size());
    long end = -1;
    bool same = std::fseek(file, 0, SEEK_END) == 0 && (end = std::ftell(file)) >= size &&
                std::fseek(file, long(end - size), SEEK_SET) == 0 &&
                std::fread(found.data(), 1, found.size(), file) == found.size() && found == header &&
                std::fseek(file, long(end - size), SEEK_SET) == 0;
    if (same) return file;
    std::fclose(file);
    return nullptr;
}

} // namespace

bool writeExportMatFile(Node* block) {
    DataFileRecord* data = dataFileRecord(block);
    if (!data || !block->name || !block->name[0]) return false;
    const std::string name = variableName(block->name);
    exportSampleInterval(block);
    std::vector<const DList*> traces;
    const int inputs = std::min<int>(int(block->inputs.curSize), DATA_FILE_COLUMNS);
    int collected = data->rowCounter;
    for (int c = 0; c < inputs; c++) {
        const DList& samples = data->columns[c].samples;
        if (samples.curSize == 0) continue;
        traces.push_back(&samples);
        collected = std::min<int>(collected, int(samples.curSize));
    }
    const int written = std::max(data->exportState, 0);
    int first = written;
    FILE* file = nullptr;
    if (written > 0 && !traces.empty() && collected >= written) {
        file = openRunMatrix(resolvePath(block->name).c_str(), written, traces.size(), name);
        if (file) first = 0;
    }
    if (!file) file = openExportFile(block, data);
    if (!file) return false;
    const int rows = std::max(collected - first, 0);
    std::vector<unsigned char> out = matrixHeader(rows, traces.size(), name);
    for (const DList* samples : traces)
        for (int i = first; i < first + rows; i++)
            putDouble(out, samples->items[i]);
    bool ok = !traces.empty() && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0) ok = false;
    if (ok) data->exportState = first + rows;
    return ok;
}
