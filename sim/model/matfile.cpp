// Readers of MATLAB-style matrix files.
//
// A level-4 .mat file is a sequence of matrices, each a 20-byte header of
// int32 (type, rows, columns, imaginary flag, name length with its NUL),
// little-endian unless the file comes from a big-endian machine, the name,
// then rows x columns values column by column, then as many imaginary
// values when the flag is set. The type is M*1000 + O*100 +
// P*10 + T: M the byte order (0 little-, 1 big-endian; the VAX and Cray forms
// are not read), O zero, P the precision (double, float, int32, int16,
// uint16, uint8), T the matrix kind, whose stored values read alike. Sizes
// are checked in 64-bit arithmetic before anything is allocated; names and
// imaginary parts are read past and dropped.
//
// A .m text holds bracketed literals read through the stream layer one token
// at a time; words are cut to the token buffer, never written past it.
#include "sim/model/matfile.h"

#include "platform/paths.h"
#include "sim/model/aux_records.h"
#include "sim/model/matrix_internal.h"
#include "sim/model/messages.h"
#include "sim/model/streams.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <utility>

constexpr int HEADER_BYTES = 20;
constexpr int MAX_TYPE = 4000;
constexpr int WORD_BUFFER = 64; // 63 letters and the terminator
constexpr size_t CHUNK_BYTES = 4096;
constexpr int64_t MAX_VALUE_BYTES = int64_t(1) << 29;

static FILE* matFile;

bool openMatFile(const char* path) {
    closeMatFile();
    int fd = openToRead(path);
    if (fd < 0) return false;
    matFile = fdopen(fd, "rb");
    if (!matFile) ::close(fd);
    return matFile != nullptr;
}

void closeMatFile() {
    if (matFile) std::fclose(matFile);
    matFile = nullptr;
}

static uint64_t decode(const unsigned char* p, int size, bool bigEndian) {
    uint64_t v = 0;
    for (int i = 0; i < size; i++)
        v |= uint64_t(p[bigEndian ? size - 1 - i : i]) << (8 * i);
    return v;
}

static int32_t headerWord(const unsigned char* header, int index, bool bigEndian) {
    return static_cast<int32_t>(decode(header + 4 * index, 4, bigEndian));
}

// A file written on a big-endian machine has its header in that order too:
// its type, read little-endian, is no type at all, and read big-endian names
// the big-endian order.
static bool bigEndianHeader(const unsigned char* header) {
    const int32_t little = headerWord(header, 0, false), big = headerWord(header, 0, true);
    return (little < 0 || little > MAX_TYPE) && big / 1000 == 1 && big <= MAX_TYPE;
}

// Bytes of one stored value of precision digit p.
static int valueSize(int p) {
    static const int sizes[] = {8, 4, 4, 2, 2, 1};
    return sizes[p];
}

static double convert(const unsigned char* p, int precision, bool bigEndian) {
    const uint64_t bits = decode(p, valueSize(precision), bigEndian);
    switch (precision) {
    case 0: {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 1: {
        const uint32_t b = static_cast<uint32_t>(bits);
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    }
    case 2:
        return static_cast<int32_t>(bits);
    case 3:
        return static_cast<int16_t>(bits);
    default:
        return static_cast<double>(bits);
    }
}

static bool skipBytes(int64_t n) {
    unsigned char chunk[CHUNK_BYTES];
    while (n > 0) {
        const size_t want = n < int64_t(CHUNK_BYTES) ? static_cast<size_t>(n) : CHUNK_BYTES;
        if (std::fread(chunk, 1, want, matFile) != want) return false;
        n -= want;
    }
    return true;
}

// Reads count values of the given precision into dest.
static bool readValues(double* dest, int64_t count, int precision, bool bigEndian) {
    unsigned char chunk[CHUNK_BYTES];
    const int size = valueSize(precision);
    const int64_t perChunk = int64_t(CHUNK_BYTES) / size;
    while (count > 0) {
        const int64_t n = count < perChunk ? count : perChunk;
        if (std::fread(chunk, size, n, matFile) != static_cast<size_t>(n)) return false;
        for (int64_t k = 0; k < n; k++)
            *dest++ = convert(chunk + k * size, precision, bigEndian);
        count -= n;
    }
    return true;
}

static bool readFailed() {
    debMsg("Error reading .mat file");
    return false;
}

bool readMatMatrix(MATRIX** m) {
    unsigned char header[HEADER_BYTES];
    if (!matFile || std::fread(header, 1, HEADER_BYTES, matFile) != HEADER_BYTES) return false;
    const bool swapped = bigEndianHeader(header);
    const int32_t type = headerWord(header, 0, swapped), rows = headerWord(header, 1, swapped);
    const int32_t cols = headerWord(header, 2, swapped), imaginary = headerWord(header, 3, swapped);
    const int32_t nameLength = headerWord(header, 4, swapped);
    const int order = type / 1000, reserved = type / 100 % 10, precision = type / 10 % 10;
    if (type < 0 || type > MAX_TYPE || order > 1 || reserved != 0 || precision > 5) return readFailed();
    if (rows < 0 || cols < 0 || nameLength < 0) return readFailed();
    const int64_t count = int64_t(rows) * cols; // below 2^62, so the comparison cannot overflow
    if (count > MAX_VALUE_BYTES / int64_t(sizeof(double))) return readFailed();
    if (!skipBytes(nameLength)) return readFailed();
    *m = matReDecl(*m, rows, cols);
    const bool bigEndian = order == 1;
    if (!readValues((*m)->el, count, precision, bigEndian)) return readFailed();
    if (imaginary && !skipBytes(count * valueSize(precision))) return readFailed();
    return true;
}

static bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
static bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The last word read, lower-cased, for the literal reader's "nan" and "inf",
// and the character that ended it (consumed with the word).
static char word[WORD_BUFFER];
static int wordEnd;

// A word of letters, its terminating character consumed; letters beyond the
// buffer are read and dropped.
static int readWord(diagramStream* fd, int c) {
    int length = 0;
    for (; isLetter(c); c = fgetC(fd))
        if (length < WORD_BUFFER - 1) word[length++] = static_cast<char>(c | 0x20);
    word[length] = 0;
    wordEnd = c;
    if (!std::strcmp(word, "function")) return MAT_TOKEN_FUNCTION;
    if (!std::strcmp(word, "inv")) return MAT_TOKEN_INV;
    return MAT_TOKEN_WORD;
}

int readMatToken(diagramStream* fd) {
    for (;;) {
        int c = fgetC(fd);
        if (c == STREAM_END) return MAT_TOKEN_END;
        if (isBlank(c)) continue;
        if (c == '%') {
            while ((c = fgetC(fd)) != '\n')
                if (c == STREAM_END) return MAT_TOKEN_END;
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') {
            fungetC(c, fd);
            return MAT_TOKEN_NUMBER;
        }
        if (isLetter(c)) return readWord(fd, c);
        return c;
    }
}

void fskipLine(diagramStream* fd) {
    int c;
    do
        c = fgetC(fd);
    while (c != '\n' && c != STREAM_END);
}

// The words the number writer prints for values that are not finite; a
// sign before them makes a number token, which the number reader takes.
static bool nonFiniteWord(double* value) {
    if (!std::strcmp(word, "nan"))
        *value = std::nan("");
    else if (!std::strcmp(word, "inf"))
        *value = HUGE_VAL;
    else
        return false;
    return true;
}

MATRIX* readMatText(diagramStream* fd, MATRIX* m, bool* found) {
    MatOriginScope zeroBased(1);
    m = matReDecl(m, 1, 1);
    if (found) *found = false;
    int token;
    do {
        token = readMatToken(fd);
        if (token == MAT_TOKEN_END) return m;
    } while (token != MAT_TOKEN_NUMBER && token != '[');
    if (found) *found = true;
    double value;
    if (token == MAT_TOKEN_NUMBER) {
        if (fileReadDouble(fd, &value)) m->el[0] = value;
        return m;
    }
    int row = 0, col = 0;
    for (;;) {
        token = readMatToken(fd);
        if (token == ']' || token == MAT_TOKEN_END) return m;
        if (token == ';') {
            row++;
            col = 0;
        } else if (token == MAT_TOKEN_WORD && nonFiniteWord(&value)) {
            *matRefGrow(&m, row, col++) = value;
            // The word took the character after it: a "]" or ";" there
            // still ends the literal or the row.
            if (wordEnd == ']' || wordEnd == STREAM_END) return m;
            if (wordEnd == ';') {
                row++;
                col = 0;
            }
        } else if (fileReadDouble(fd, &value)) {
            *matRefGrow(&m, row, col++) = value;
        } else if (token == MAT_TOKEN_NUMBER) {
            // The number reader leaves a "--" where it is: the literal moves
            // past the character, or it would meet it again for ever.
            fgetC(fd);
        }
    }
}

void reversePolynomial(Polynomial* p) {
    for (int k = 0; k < p->count / 2; k++)
        std::swap(p->coefficients[k], p->coefficients[p->count - 1 - k]);
}
