// Typed fields (the DL lines) of user-library parameter blocks and of the
// step record of kind 102, the binding of user-library blocks read from a
// file, and number lists. A typed cursor only ever points into a record
// declared as plain data for it, and every field is stored only when it lies
// wholly inside that record: a user-library parameter block is enlarged
// first (up to a bound), any other record keeps its size. An 's' field holds
// a pointer: the reader writes only through pointers it allocated itself.
// The values of a typed line stand on lines of their own, and a line that
// cannot begin a value is never taken for one: a list shorter than its count
// ends there and the key line that follows is read as such.
#include "sim/model/diagram_reader.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/diagram_file.h"
#include "sim/model/events.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wart.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

constexpr long MAX_TYPED_COUNT = 65536;
constexpr size_t MAX_PARAM_BLOCK = size_t(1) << 20;
constexpr size_t TYPED_POINTER_SIZE = sizeof(void*);

static size_t fieldAlign(int letter) {
    switch (letter) {
    case 'F':
        return 8;
    case 'f':
    case 'I':
    case 'i':
        return 4;
    case 'j':
        return 2;
    }
    return 1;
}

static size_t fieldSize(int letter) {
    switch (letter) {
    case 'F':
        return 8;
    case 'f':
    case 'I':
    case 'i':
        return 4;
    case 'j':
        return 2;
    case 'b':
        return 1;
    case 's':
        return TYPED_POINTER_SIZE;
    }
    return 0;
}

static size_t alignUp(size_t offset, size_t a) {
    return (offset + a - 1) / a * a;
}

// Where count fields of a letter starting at offset end.
static size_t typedEnd(int letter, size_t offset, long count) {
    if (letter == 'c') return offset + size_t(count);
    size_t size = fieldSize(letter);
    if (!size) return offset;
    for (long i = 0; i < count; i++)
        offset = alignUp(offset, fieldAlign(letter)) + size;
    return offset;
}

double getTypedField(int letter, void* base, void** cursor) {
    size_t size = fieldSize(letter);
    if (!size || letter == 's') return 0.0;
    unsigned char* b = static_cast<unsigned char*>(base);
    size_t at = alignUp(size_t(static_cast<unsigned char*>(*cursor) - b), fieldAlign(letter));
    double v = 0.0;
    switch (letter) {
    case 'F':
        std::memcpy(&v, b + at, 8);
        break;
    case 'f': {
        float f;
        std::memcpy(&f, b + at, 4);
        v = f;
        break;
    }
    case 'I':
    case 'i': {
        int32_t i;
        std::memcpy(&i, b + at, 4);
        v = i;
        break;
    }
    case 'j': {
        int16_t j;
        std::memcpy(&j, b + at, 2);
        v = j;
        break;
    }
    case 'b':
        v = b[at];
        break;
    }
    *cursor = b + at + size;
    return v;
}

static int32_t truncated(double v) {
    if (!(v == v)) return 0;
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(v);
}

void setTypedField(int letter, void* base, void** cursor, double value) {
    size_t size = fieldSize(letter);
    if (!size || letter == 's') return;
    unsigned char* b = static_cast<unsigned char*>(base);
    size_t at = alignUp(size_t(static_cast<unsigned char*>(*cursor) - b), fieldAlign(letter));
    switch (letter) {
    case 'F':
        std::memcpy(b + at, &value, 8);
        break;
    case 'f': {
        float f = float(value);
        std::memcpy(b + at, &f, 4);
        break;
    }
    case 'I':
    case 'i': {
        int32_t i = truncated(value);
        std::memcpy(b + at, &i, 4);
        break;
    }
    case 'j': {
        int16_t j = int16_t(truncated(value));
        std::memcpy(b + at, &j, 2);
        break;
    }
    case 'b':
        b[at] = (unsigned char)truncated(value);
        break;
    }
    *cursor = b + at + size;
}

// A text is made for the current block, which owns it; a slot that holds
// anything but one of that block's own texts gets a new one.
static void storeTypedText(unsigned char* slot, const char* text) {
    if (!rd.current) return;
    void* p;
    std::memcpy(&p, slot, sizeof p);
    if (!ownsTypedText(rd.current, p)) {
        p = galloc(TYPED_TEXT_CAPACITY + 1);
        registerTypedText(rd.current, p);
        std::memcpy(slot, &p, sizeof p);
    }
    std::strcpy(static_cast<char*>(p), text);
}

// Where the next value of a typed list stands. A value line begins with a
// quoted string ('s') or a number; of the letters only those of "inf" and
// "nan" as the writer puts them begin a real ("I" begins a connection line).
// A line that begins "n" is told from "nan" by its second letter, so its "n"
// is read: NAME_KEY asks for the rest of the line to be read as the name
// line it is, once the typed line is done.
enum TypedValue { NO_VALUE, VALUE, NAN_VALUE, NAME_KEY };

static bool nameKeyTaken; // a typed list ended at a name line whose "n" it read

static int valueStart(int letter) {
    int c = peekC();
    if (letter == 's') return c == '"' ? VALUE : NO_VALUE;
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return VALUE;
    bool real = letter == 'F' || letter == 'f';
    if (real && c == 'i') return VALUE;
    if (!real || c != 'n') return NO_VALUE;
    getC();
    c = peekC();
    if (c != 'a' && c != 'A') return NAME_KEY;
    getC();
    if ((c = peekC()) == 'n' || c == 'N') getC();
    return NAN_VALUE;
}

// Passes the blanks and commas before a value. What stands on the line is
// read as the value (and reported when it is none); at the end of the line
// the value is looked for at the start of the next, and the end of the data
// ends the list.
static int nextTypedValue(int letter) {
    int c;
    do
        c = getC();
    while (c == ' ' || c == '\t' || c == '\r' || c == ',');
    if (c == '\n') return valueStart(letter);
    ungetC(c);
    return c == STREAM_END || c == 0 ? NO_VALUE : VALUE;
}

// Reads count fields into rd.base from offset; fields outside rd.baseSize
// (or every field, without store) are read and dropped. A short list leaves
// the fields it lacks as they were; the offset returned is past all count.
static size_t readFields(int letter, size_t offset, long count, bool store) {
    unsigned char* b = rd.base;
    if (letter == 'c') {
        std::string text(size_t(count), '\0');
        readQuotedString(text.data(), int(count) - 1);
        if (store && b && offset + size_t(count) <= rd.baseSize)
            std::memcpy(b + offset, text.data(), size_t(count));
        return offset + size_t(count);
    }
    size_t size = fieldSize(letter);
    if (!size) return offset;
    const size_t end = typedEnd(letter, offset, count);
    for (long i = 0; i < count; i++) {
        offset = alignUp(offset, fieldAlign(letter));
        bool fits = store && b && offset + size <= rd.baseSize;
        int next = nextTypedValue(letter);
        if (next == NO_VALUE || next == NAME_KEY) {
            nameKeyTaken = next == NAME_KEY;
            break;
        }
        if (letter == 's') {
            // A value that is no string is reported once: what follows it
            // on the line is no list of strings either.
            bool quoted = peekC() == '"';
            char text[TYPED_TEXT_CAPACITY + 1];
            readQuotedString(text, TYPED_TEXT_CAPACITY);
            if (!quoted) break;
            if (fits) storeTypedText(b + offset, text);
        } else {
            double v = next == NAN_VALUE                ? std::numeric_limits<double>::quiet_NaN()
                       : letter == 'F' || letter == 'f' ? readDouble()
                       : letter == 'I'                  ? readLong()
                                                        : readInt();
            // The integer readers take the character after the digits: a
            // line end goes back, so the next value is looked for on its line.
            if (lastChar() == '\n' && letter != 'F' && letter != 'f') ungetC('\n');
            if (fits) {
                void* cursor = b + offset;
                setTypedField(letter, b, &cursor, v);
            }
        }
        offset += size;
    }
    return end;
}

// The name line a typed list ended at, read once the list's line is done.
static void readTakenNameKey() {
    if (!nameKeyTaken) return;
    nameKeyTaken = false;
    readBlockKey('n');
}

void* readTypedFields(int letter, void* cursor, void* base, int count, bool store) {
    unsigned char* b = static_cast<unsigned char*>(base);
    size_t offset = size_t(static_cast<unsigned char*>(cursor) - b);
    if (!store) return b + typedEnd(letter, offset, count);
    unsigned char* savedBase = rd.base;
    size_t savedSize = rd.baseSize;
    rd.base = b;
    rd.baseSize = b ? gsize(b) : 0;
    size_t end = readFields(letter, offset, count, true);
    rd.base = savedBase;
    rd.baseSize = savedSize;
    readTakenNameKey();
    return b + end;
}

static bool isUserBlock(const Node* node) {
    return node && node->nodeType == BK_USER_FUNCTION && node->aux;
}

// The fields of a user-library parameter block end at its recorded size,
// and never beyond its allocation.
static void useParamBlock(Node* node) {
    auto* aux = static_cast<UserBlockAux*>(node->aux);
    rd.base = reinterpret_cast<unsigned char*>(node->param);
    rd.baseSize =
        node->param ? std::min(size_t(std::max<int32_t>(aux->paramBytes, 0)), gsize(node->param)) : 0;
    rd.cursor = 0;
    rd.growable = true;
}

static void sizeParamBlock(Node* node, size_t bytes) {
    if (!node->param || gsize(node->param) < bytes)
        node->param = static_cast<double*>(grealloc(node->param, bytes));
    static_cast<UserBlockAux*>(node->aux)->paramBytes = int32_t(bytes);
}

void setTypedBase(Node* node) {
    rd.base = nullptr;
    rd.baseSize = 0;
    rd.cursor = 0;
    rd.growable = false;
    if (node->nodeType == BK_MAT_STEP && node->aux) {
        rd.base = static_cast<unsigned char*>(node->aux);
        rd.baseSize = sizeof(StepRecord);
    }
}

void readDllParamSize() {
    long size = readLong();
    Node* node = rd.current;
    // A block whose library is missing keeps the size with the typed lines
    // it carries (they are written back together, the size first).
    if (node && node->nodeType == BK_INERT)
        return carryText(node, "DL", ("DP=" + std::to_string(size)).c_str());
    if (!isUserBlock(node) || size < 0 || size_t(size) > MAX_PARAM_BLOCK) return;
    if (size > 0)
        sizeParamBlock(node, size_t(size));
    else
        static_cast<UserBlockAux*>(node->aux)->paramBytes = 0;
    useParamBlock(node);
}

// Typed lines of a block without a record for them are kept as text: the
// key line and each value line that follows, as far as the count goes and
// the lines can begin values of the letter.
static void carryTypedLine(int letter, long count) {
    std::string text = "DL";
    text += char(letter);
    text += "[" + std::to_string(count) + "]=";
    long lines = letter == 'c' || !fieldSize(letter) ? 1 : count;
    for (long i = 0; i < lines; i++) {
        int c;
        bool quoted = false;
        if (i) {
            int next = valueStart(letter);
            if (next == NO_VALUE || next == NAME_KEY) {
                nameKeyTaken = next == NAME_KEY;
                break;
            }
            text += next == NAN_VALUE ? "\nnan" : "\n";
        }
        while ((c = getC()) != STREAM_END && c != 0 && (c != '\n' || quoted)) {
            if (c == '\r') continue;
            text += char(c);
            if (c == '"') quoted = !quoted;
            if (c == '\\' && quoted && (c = getC()) != STREAM_END && c != 0) text += char(c);
        }
        if (c == STREAM_END || c == 0) {
            ungetC(c);
            break;
        }
    }
    carryText(rd.current, "DL", text.c_str());
}

void readTypedLine() {
    int letter = getC();
    long count = 1;
    if (peekC() == '[') {
        getC();
        count = readLong();
        if (lastChar() != ']') return skipRestOfLine();
    }
    if (!expectChar('=')) return;
    if (count < 0 || count > MAX_TYPED_COUNT || (letter == 'c' && count < 1)) return skipRestOfLine();
    if (!rd.base) {
        if (rd.current)
            carryTypedLine(letter, count);
        else
            skipRestOfLine();
        return readTakenNameKey();
    }
    size_t end = typedEnd(letter, rd.cursor, count);
    if (end > rd.baseSize && rd.growable && end <= MAX_PARAM_BLOCK) {
        sizeParamBlock(rd.current, end);
        rd.base = reinterpret_cast<unsigned char*>(rd.current->param);
        rd.baseSize = end;
    }
    rd.cursor = readFields(letter, rd.cursor, count, true);
    appendCarriedLayout(rd.current, letter, count);
    readTakenNameKey();
}

void writeDllParams(const char* layout, void* record) {
    unsigned char* b = static_cast<unsigned char*>(record);
    size_t size = b ? gsize(b) : 0;
    size_t offset = 0;
    for (const char* p = layout; p && *p; p++) {
        int letter = *p;
        long count = 1;
        if (p[1] == '[') {
            count = std::strtol(p + 2, const_cast<char**>(&p), 10);
            if (*p != ']') break;
        }
        filePrint("DL%c[%ld]=", letter, count);
        if (letter == 'c') {
            std::string text;
            for (long i = 0; i < count - 1 && offset + size_t(i) < size && b[offset + i]; i++)
                text += char(b[offset + i]);
            writeQuotedString(text.c_str(), int(count), true);
            offset += size_t(count);
            continue;
        }
        if (!fieldSize(letter)) filePutC('\n');
        for (long i = 0; fieldSize(letter) && i < count; i++) {
            offset = alignUp(offset, fieldAlign(letter));
            bool inside = offset + fieldSize(letter) <= size;
            if (letter == 's') {
                void* text = nullptr;
                if (inside) std::memcpy(&text, b + offset, sizeof text);
                writeQuotedString(isTypedText(text) ? static_cast<char*>(text) : "", TYPED_TEXT_CAPACITY,
                                  true);
            } else {
                // A field past the block (or of a block that is gone) writes
                // 0, and no pointer is formed outside the block.
                double v = 0.0;
                if (inside) {
                    void* cursor = b + offset;
                    v = getTypedField(letter, b, &cursor);
                }
                if (letter == 'F')
                    filePrint("%.15g\n", v);
                else if (letter == 'f')
                    filePrint("%.8g\n", v);
                else
                    filePrint("%d\n", int(v));
            }
            offset += fieldSize(letter);
        }
    }
}

void setDllBlockWartTypes(Node* node) {
    if (!isUserBlock(node) || !static_cast<UserBlockAux*>(node->aux)->eventFunction) return;
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        static_cast<Wart*>(node->inputs.items[i])->scalarOnly = 1;
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        static_cast<Wart*>(node->outputs.items[i])->scalarOnly = 1;
}

void initDllNode(Node* node, int haveCounts, int nIn, int nOut, int paramCount, double* params) {
    if (!isUserBlock(node)) return;
    auto* aux = static_cast<UserBlockAux*>(node->aux);
    if (NodeGenInfo* row = node->name ? findDllNodeGenInfo(node->name) : nullptr) {
        node->nodeGenInfo = row;
        node->userDll = 1;
        aux->keepModule = 1;
        setConnectorCounts(node, haveCounts ? nIn : row->inputs, haveCounts ? nOut : row->outputs);
    }
    allocDllParams(node);
    addUserBlock(node);
    paramCount = std::clamp(paramCount, 0, MAX_FILE_PARAMS);
    size_t bytes = size_t(paramCount) * 8;
    if (bytes) sizeParamBlock(node, std::max(bytes, size_t(std::max<int32_t>(aux->paramBytes, 0))));
    aux->paramCount = paramCount;
    if (bytes) std::memcpy(node->param, params, bytes);
    setDllBlockWartTypes(node);
    useParamBlock(node);
}

// Leading zeros are dropped; a list of zeros alone counts as the one value 0.
static int countFrom(const char* text, const char** first) {
    const char* p = text;
    int count = 0, values = 0;
    *first = nullptr;
    double v;
    while (*p) {
        while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\r' || *p == '\n')
            p++;
        if (!*p) break;
        const char* start = p;
        if (!parseDouble(&v, &p)) break;
        values++;
        if (!*first && v != 0.0) *first = start;
        if (*first) count++;
    }
    return !*first && values ? 1 : count;
}

int countNumberList(const char* text) {
    const char* first;
    return countFrom(text, &first);
}

void parseNumberList(const char* text, DList* vector) {
    const char* first;
    int count = countFrom(text, &first);
    if (!count) return;
    if (vector->allocSize < unsigned(count)) reserveDList(vector, unsigned(count));
    vector->curSize = 0;
    if (!first) {
        vector->items[vector->curSize++] = 0.0;
        return;
    }
    const char* p = first;
    double v;
    for (int i = 0; i < count; i++) {
        while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\r' || *p == '\n')
            p++;
        if (!parseDouble(&v, &p)) break;
        vector->items[vector->curSize++] = v;
    }
}
