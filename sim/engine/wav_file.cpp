// ".wav" files of the import and export blocks. A file is a RIFF "WAVE"
// container: the "fmt " chunk (at least 16 bytes: format tag, channels,
// sample rate, bytes per second, block alignment, bits per sample) must come
// before the "data" chunk; other chunks are passed over. All fields are
// little-endian. Reading takes only the sample bytes actually present, so a
// data chunk that claims more than the file holds gives the samples that are
// there. Writing gives a 44-byte header and the samples of export column 1.
#include "sim/engine/wav_file.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/engine/data_blocks.h"
#include "sim/model/aux_records.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* FORMAT_MESSAGE = "Input file must be an 8 or 16-bit mono PCM .wav file";

struct WavFormat {
    uint16_t tag;      // 1: PCM
    uint16_t channels; // 1: mono
    uint32_t rate;     // samples a second
    uint16_t bits;     // 8 or 16
};

uint32_t le(const unsigned char* p, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; i++)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

void put(std::vector<unsigned char>& out, uint32_t v, int size) {
    for (int i = 0; i < size; i++)
        out.push_back((unsigned char)(v >> (8 * i)));
}

void warn(const char* text) {
    mBox(MB_OK | MB_ICONEXCLAMATION, "%s", text);
}

// Moves past chunks until one named id; *size receives its length. False at
// the end of the file.
bool findChunk(FILE* file, const char* id, uint32_t* size) {
    unsigned char header[8];
    while (std::fread(header, 1, 8, file) == 8) {
        *size = le(header + 4, 4);
        if (std::memcmp(header, id, 4) == 0) return true;
        if (std::fseek(file, long(*size + (*size & 1)), SEEK_CUR) != 0) return false;
    }
    return false;
}

bool readFormat(FILE* file, WavFormat* format) {
    unsigned char riff[12];
    if (std::fread(riff, 1, 12, file) != 12) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    uint32_t size;
    if (!findChunk(file, "fmt ", &size) || size < 16) return false;
    unsigned char fmt[16];
    if (std::fread(fmt, 1, 16, file) != 16) return false;
    if (std::fseek(file, long(size - 16 + (size & 1)), SEEK_CUR) != 0) return false;
    format->tag = uint16_t(le(fmt, 2));
    format->channels = uint16_t(le(fmt + 2, 2));
    format->rate = le(fmt + 4, 4);
    format->bits = uint16_t(le(fmt + 14, 2));
    return format->tag == 1 && format->channels == 1 && (format->bits == 8 || format->bits == 16) &&
           format->rate > 0;
}

// The bytes from the read position to the end of the file.
uint32_t bytesLeft(FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return 0;
    return uint32_t(std::min<long>(end - here, UINT32_MAX));
}

// Reads the data chunk into column 1; false after a read error. The chunk's
// size is taken only as far as the file holds bytes.
bool readSamples(FILE* file, uint32_t size, const WavFormat& format, DataFileRecord* data, const char* name) {
    const int bytes = format.bits / 8;
    size_t count = std::min(size, bytesLeft(file)) / bytes;
    if (count > size_t(DATA_POINT_LIMIT)) {
        winMsg("Exceeded %d data point limit in %s", DATA_POINT_LIMIT, name);
        count = DATA_POINT_LIMIT;
    }
    std::vector<unsigned char> raw(count * bytes);
    count = std::fread(raw.data(), 1, raw.size(), file) / bytes;
    if (std::ferror(file)) return false;
    DList& column = data->columns[0].samples;
    if (count > 0) reserveDList(&column, unsigned(count));
    for (size_t i = 0; i < count; i++) {
        const unsigned char* p = raw.data() + i * bytes;
        column.items[i] = bytes == 1 ? double(p[0]) : double(int16_t(le(p, 2)));
    }
    column.curSize = unsigned(count);
    data->pointCount = int32_t(count);
    data->interval = 1.0 / format.rate;
    data->startTime = 0.0;
    data->endTime = double(count) / format.rate;
    return true;
}

} // namespace

int readWavFile(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data || !node->name) return 0;
    int fd = openToRead(resolvePath(node->name).c_str());
    FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file) ::close(fd);
    if (!file) {
        warn("Cannot read input WAVE file");
        return 0;
    }
    WavFormat format{};
    uint32_t size = 0;
    if (!readFormat(file, &format) || !findChunk(file, "data", &size)) {
        std::fclose(file);
        warn(FORMAT_MESSAGE);
        return 0;
    }
    data->digits = (unsigned char)format.bits;
    data->columnCount = (unsigned char)format.channels;
    for (DataColumn& column : data->columns)
        column.samples.curSize = 0;
    bool read = readSamples(file, size, format, data, node->name);
    std::fclose(file);
    if (!read) warn("Unknown error");
    return read ? 1 : 0;
}

int writeWavFile(Node* node, int bits) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data || !node->name) return 0;
    const int bytes = bits > 8 ? 2 : 1;
    // The format counts whole samples a second: an interval above 2 s still
    // gets 1, since a rate of 0 makes a file no reader takes.
    const double rateValue = data->interval > 0 ? std::round(1.0 / data->interval) : 1.0;
    const uint32_t rate =
        uint32_t(std::clamp<int64_t>(saturatingToInt64(rateValue), 1, UINT32_MAX / uint32_t(bytes)));
    const DList& column = data->columns[0].samples;
    const uint32_t dataBytes = column.curSize * uint32_t(bytes);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, 1, 2); // one channel
    put(out, rate, 4);
    put(out, rate * uint32_t(bytes), 4);
    put(out, uint32_t(bytes), 2);
    put(out, uint32_t(bytes * 8), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, dataBytes, 4);
    for (unsigned i = 0; i < column.curSize; i++) {
        const int64_t v = saturatingToInt64(column.items[i]);
        if (bytes == 2)
            put(out, uint32_t(std::clamp<int64_t>(v, -32768, 32767)), 2);
        else
            put(out, uint32_t(std::clamp<int64_t>(v, 0, 255)), 1);
    }
    FILE* file = std::fopen(resolvePath(node->name).c_str(), "wb");
    bool written = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (file && std::fclose(file) != 0) written = false;
    if (!written) warn("Cannot write output WAVE file");
    return written ? 1 : 0;
}
