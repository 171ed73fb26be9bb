// The connection-type list and its file lines. Invariants: the list always
// holds the default entry at index 0, and every index a connector gets from
// a file lies inside the list: a full load keeps the file's indices when
// they name an entry, a merge replaces them through the slot map its "Pxi"
// and "Px" lines filled, and anything else becomes the default type. The
// slot map never grows past the count it was begun with, so surplus "Px"
// lines are read and dropped.
#include "sim/model/connection_types.h"

#include "sim/model/diagram_file.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/services.h"
#include "sim/model/streams.h"
#include "sim/model/wart.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

List connectionTypeList;

const ConnectionColour connectionColours[CONNECTION_COLOUR_COUNT] = {
    {"Default", DEFAULT_WIRE_COLOUR}, {"Black", RGB(0, 0, 0)},       {"White", RGB(255, 255, 255)},
    {"Red", RGB(255, 0, 0)},          {"Green", RGB(0, 255, 0)},     {"Blue", RGB(0, 0, 255)},
    {"Yellow", RGB(255, 255, 0)},     {"Magenta", RGB(255, 0, 255)}, {"Cyan", RGB(0, 255, 255)},
    {"Gray", RGB(128, 128, 128)},     {"Beige", RGB(255, 255, 128)}, {"Maroon", RGB(128, 0, 0)},
    {"Green", RGB(0, 128, 0)},        {"Navy", RGB(0, 0, 128)},      {"Olive", RGB(128, 128, 0)},
    {"Purple", RGB(128, 0, 128)},     {"Teal", RGB(0, 128, 128)},
};

namespace {

// Slots of a merge: slot n holds the diagram's index for the text's type n.
constexpr int DEFAULT_MAP_COUNT = 1000; // a "Px" line without a "Pxi" line first
// Slots hold 16-bit indices, so a larger count read from a file is cut here
// rather than allocated.
constexpr int MAP_COUNT_LIMIT = 0xFFFF;
std::vector<uint16_t> typeMap;
unsigned nextSlot = 1;
bool mapping = false; // the current read merges

ConnectionType* entryAt(unsigned index) {
    return static_cast<ConnectionType*>(connectionTypeList.items[index]);
}

void freeEntry(ConnectionType* type) {
    gfree(type->name);
    gfree(type);
}

} // namespace

int addConnectionType(const char* name, COLORREF colour, int second) {
    auto* type = static_cast<ConnectionType*>(galloc(sizeof(ConnectionType)));
    size_t n = std::strlen(name);
    type->name = static_cast<char*>(galloc(n + 1));
    std::memcpy(type->name, name, n + 1);
    type->colour = colour;
    type->second = second;
    return addListMember(&connectionTypeList, type) - 1;
}

void resetConnectionTypes() {
    for (unsigned i = 0; i < connectionTypeList.curSize; i++)
        freeEntry(entryAt(i));
    connectionTypeList.curSize = 0;
    addConnectionType("", DEFAULT_WIRE_COLOUR, 0);
}

ConnectionType* getConnectionType(int index) {
    if (connectionTypeList.curSize == 0) resetConnectionTypes();
    if (index < 0 || unsigned(index) >= connectionTypeList.curSize) {
        assertFail("typeIndex < connectionTypeList->curSize", "wire", __LINE__);
        index = 0;
    }
    return entryAt(unsigned(index));
}

int findConnectionType(const char* name) {
    for (unsigned i = 0; i < connectionTypeList.curSize; i++)
        if (std::strcmp(entryAt(i)->name, name) == 0) return int(i);
    return -1;
}

const char* wartTypeName(Wart* wart) {
    if (wart->label && wart->label[0]) return wart->label;
    return getConnectionType(wart->typeIndex)->name;
}

int findConnectionColour(const char* name) {
    for (int i = 0; i < CONNECTION_COLOUR_COUNT; i++)
        if (std::strcmp(connectionColours[i].name, name) == 0) return i;
    return -1;
}

int colourRowOf(COLORREF colour) {
    for (int i = 0; i < CONNECTION_COLOUR_COUNT; i++)
        if (connectionColours[i].value == colour) return i;
    return -1;
}

void writeConnectionTypes() {
    if (connectionTypeList.curSize <= 1) return;
    filePrint("Pxi=%d\n", int(connectionTypeList.curSize));
    for (unsigned i = 1; i < connectionTypeList.curSize; i++) {
        const ConnectionType* type = entryAt(i);
        filePrint("Px=");
        writeQuotedString(type->name, SCRATCH_BUFFER_SIZE, false);
        filePrint(",%ld,%d\n", long(int32_t(type->colour)), type->second);
    }
}

void beginConnectionTypeRead(bool fullLoad) {
    mapping = !fullLoad;
    typeMap.clear();
    nextSlot = 1;
    if (fullLoad || connectionTypeList.curSize == 0) resetConnectionTypes();
}

void beginConnectionTypeMap(int count) {
    typeMap.assign(size_t(std::clamp(count, 0, MAP_COUNT_LIMIT)) + 1, 0);
    nextSlot = 1;
}

void readConnectionType(const char* name, COLORREF colour, int second) {
    if (typeMap.empty()) beginConnectionTypeMap(DEFAULT_MAP_COUNT);
    if (nextSlot >= typeMap.size()) return;
    int index = 0;
    if (name[0]) {
        index = findConnectionType(name);
        if (index < 0) index = addConnectionType(name, colour, second);
    }
    typeMap[nextSlot++] = uint16_t(index);
}

void readConnectionTypeKey(bool indexLine) {
    if (!expectChar('=')) return;
    if (indexLine) {
        int count = readInt();
        if (mapping) beginConnectionTypeMap(count);
        return;
    }
    readQuotedString(scratchBuffer, SCRATCH_BUFFER_SIZE - 1);
    COLORREF colour = COLORREF(readLong());
    int second = readInt();
    if (mapping)
        readConnectionType(scratchBuffer, colour, second);
    else
        addConnectionType(scratchBuffer, colour, second);
}

int mapConnectionType(int index) {
    if (!mapping) return index > 0 && unsigned(index) < connectionTypeList.curSize ? index : 0;
    return index > 0 && unsigned(index) < typeMap.size() ? typeMap[unsigned(index)] : 0;
}
