// The export block's ".mat" writer. A block's samples are one level-4
// matrix of little-endian doubles: a 20-byte header (type 0, rows, columns,
// imaginary flag 0, name length with its NUL), the name, then the columns
// one after another. A write that adds to the file (a periodic flush, a run
// appending to the file) rewrites the file's last matrix with the new rows
// below its own when that matrix is the block's (its name and columns): a
// further matrix of the same name would be read past by the import block,
// which takes the first, and would hide the earlier rows from a reader that
// takes the last. Any other file gets the new rows as a matrix of its own
// after what it holds.
#include "sim/engine/data_blocks.h"
#include "sim/model/matfile.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/model/aux_records.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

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

int32_t wordAt(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The file's last matrix when this block could have written it: doubles
// (type 0) without an imaginary part, of the block's name and columns, and
// nothing after it. Every matrix before it must read as doubles too, or
// the walk does not trust the file. Gives its offset, rows and values
// column by column; false when the file ends otherwise.
bool readOwnLastMatrix(FILE* file, const std::string& name, size_t columns, long* offset, int* rows,
                       std::vector<unsigned char>* values) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long long end = std::ftell(file);
    const std::vector<unsigned char> own = matrixHeader(0, columns, name);
    long long at = 0, last = -1;
    unsigned char header[20];
    int32_t lastRows = 0;
    while (at < end) {
        if (std::fseek(file, long(at), SEEK_SET) != 0 || std::fread(header, 1, 20, file) != 20) return false;
        const int32_t type = wordAt(header), r = wordAt(header + 4), c = wordAt(header + 8);
        const int32_t imaginary = wordAt(header + 12), length = wordAt(header + 16);
        if (type != 0 || imaginary != 0 || r < 0 || c < 0 || length < 0) return false;
        last = at;
        lastRows = r;
        at += 20 + (long long)length + (long long)r * c * 8;
    }
    if (last < 0 || at != end) return false;
    const long long bytes = (long long)lastRows * (long long)columns * 8;
    if (bytes > (1ll << 29)) return false;
    std::vector<unsigned char> found(own.size());
    if (std::fseek(file, long(last), SEEK_SET) != 0 ||
        std::fread(found.data(), 1, found.size(), file) != found.size())
        return false;
    std::memcpy(found.data() + 4, own.data() + 4, 4); // any rows
    if (found != own || last + (long long)own.size() + bytes != end) return false;
    values->resize(size_t(bytes));
    if (bytes > 0 && std::fread(values->data(), 1, values->size(), file) != values->size()) return false;
    *offset = long(last);
    *rows = lastRows;
    return true;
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
    const int first = std::max(data->exportState, 0);
    const int rows = std::max(collected - first, 0);
    FILE* file = openExportFile(block, data);
    if (!file) return false;
    // Samples added to a file go into its last matrix when that is this
    // block's: the file is reopened for update and the matrix rewritten
    // from its start with its rows and the new ones.
    long offset = 0;
    int oldRows = 0;
    std::vector<unsigned char> old;
    const bool adding = data->exportState > 0 || (data->flags & DF_APPEND) || simSettings.resumingCheckpoint;
    if (adding && !traces.empty()) {
        std::fclose(file);
        file = std::fopen(resolvePath(block->name).c_str(), "r+b");
        if (!file) return false;
        if (!readOwnLastMatrix(file, name, traces.size(), &offset, &oldRows, &old) ||
            int64_t(oldRows) + rows > INT32_MAX) {
            oldRows = 0;
            old.clear();
            offset = -1;
        }
        if (offset >= 0 ? std::fseek(file, offset, SEEK_SET) != 0 : std::fseek(file, 0, SEEK_END) != 0) {
            std::fclose(file);
            return false;
        }
    }
    std::vector<unsigned char> out = matrixHeader(oldRows + rows, traces.size(), name);
    for (size_t c = 0; c < traces.size(); c++) {
        const size_t columnBytes = size_t(oldRows) * 8;
        out.insert(out.end(), old.begin() + long(c * columnBytes), old.begin() + long((c + 1) * columnBytes));
        for (int i = first; i < first + rows; i++)
            putDouble(out, traces[c]->items[i]);
    }
    bool ok = !traces.empty() && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0) ok = false;
    if (ok) data->exportState = first + rows;
    return ok;
}

bool writeMatMatrices(const char* path, const char* const* names, MATRIX* const* matrices, int count) {
    std::vector<unsigned char> out;
    for (int k = 0; k < count; k++) {
        const MATRIX* m = matrices[k];
        const int columns = m->dim2 ? m->dim2 : (m->dim1 ? 1 : 0);
        std::vector<unsigned char> header = matrixHeader(m->dim1, size_t(columns), names[k]);
        out.insert(out.end(), header.begin(), header.end());
        for (long i = 0; i < long(m->dim1) * columns; i++)
            putDouble(out, m->el[i]);
    }
    FILE* file = std::fopen(resolvePath(path).c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}
