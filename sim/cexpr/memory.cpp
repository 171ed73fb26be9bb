// The interpreter's private memory: one block of CEXPR_MEMORY_SIZE bytes
// from the simulator heap, taken once and kept for the process. Static
// storage (pi, e, string constants, malloc) grows up from offset 0 in even
// steps; the argument stack grows down from CEXPR_MEMORY_TOP and is back
// there after every call. Invariants:
//   1. heapOffset <= stackOffset <= CEXPR_MEMORY_TOP: an allocation that
//      would pass the stack, or a push that would reach the heap, is refused.
//      The heap also stops stackReserve bytes below the top, so that a full
//      heap still leaves the longest argument list room to be pushed and
//      builtin calls keep receiving their arguments.
//   2. Every access checks that it starts at or below CEXPR_MEMORY_TOP and
//      that its last byte lies inside the block.
// Loads and stores also own the conversions between the type codes.
#include "sim/cexpr/cexpr_internal.h"
#include "sim/model/heap.h"
#include "sim/model/numeric_cast.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// Each argument waiting to be pushed holds a nesting level, so no more than
// CEXPR_MAX_DEPTH of them (8 bytes at most each) lie on the stack at once.
static constexpr uint32_t stackReserve = 8 * CEXPR_MAX_DEPTH;

static unsigned char* memoryBase;
static uint32_t heapOffset;
static uint32_t stackOffset = CEXPR_MEMORY_TOP;

void cexprInitMemory() {
    if (!memoryBase) memoryBase = static_cast<unsigned char*>(galloc(CEXPR_MEMORY_SIZE));
}

unsigned char* cexprMemory(uint32_t offset) {
    return memoryBase + offset;
}

static bool fits(uint32_t offset, uint32_t size) {
    return offset <= CEXPR_MEMORY_TOP && size <= CEXPR_MEMORY_SIZE - offset;
}

bool cexprReadBytes(uint32_t offset, void* out, uint32_t size) {
    if (!fits(offset, size)) {
        cexprError("Memory address out of range (0x%X)\n", offset);
        return false;
    }
    memcpy(out, memoryBase + offset, size);
    return true;
}

bool cexprWriteBytes(uint32_t offset, const void* in, uint32_t size) {
    if (!fits(offset, size)) {
        cexprError("Memory address out of range (0x%X)\n", offset);
        return false;
    }
    memmove(memoryBase + offset, in, size);
    return true;
}

uint32_t cexprPeekWord(uint32_t offset) {
    uint32_t word = 0;
    if (fits(offset, 4)) memcpy(&word, memoryBase + offset, 4);
    return word;
}

int64_t cexprStringLength(uint32_t offset) {
    if (offset > CEXPR_MEMORY_TOP) return -1;
    const void* nul = memchr(memoryBase + offset, 0, CEXPR_MEMORY_SIZE - offset);
    if (!nul) return -1;
    return static_cast<const unsigned char*>(nul) - (memoryBase + offset);
}

// Bytes of a scalar of the type; -1 for the types that have no scalar size.
static int scalarBytes(int type) {
    switch (type) {
    case CT_VOID:
        return 0;
    case CT_CHAR:
    case CT_UCHAR:
        return 1;
    case CT_SHORT:
    case CT_USHORT:
        return 2;
    case CT_DOUBLE:
        return 8;
    case CT_UNDEFINED:
    case CT_UINT:
    case CT_ULONG:
    case CT_INT:
    case CT_POINTER:
    case CT_LONG:
    case CT_ENUM:
    case CT_FLOAT:
    case CT_FUNCTION:
        return 4;
    default:
        return -1;
    }
}

int cexprScalarSize(int type) {
    int size = scalarBytes(type);
    if (size >= 0) return size;
    cexprError("Undefined variable\n");
    return 0;
}

int cexprValueSize(const CexprType& head) {
    if (head.type == CT_ARRAY && head.target) return head.count * cexprValueSize(*head.target);
    return cexprScalarSize(head.type);
}

// Bytes a load or store of the type moves; 0 for types that have none (an
// undefined symbol takes up a word but holds nothing).
static uint32_t accessSize(int type) {
    int size = type == CT_UNDEFINED ? 0 : scalarBytes(type);
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// Fills the payload from bytes laid out as the type stores them.
static void decode(CexprValue& value, const unsigned char* bytes, int type) {
    switch (type) {
    case CT_DOUBLE:
        memcpy(&value.payload, bytes, 8);
        break;
    case CT_FLOAT: {
        float f;
        memcpy(&f, bytes, 4);
        cexprSetDouble(value, f);
        break;
    }
    case CT_CHAR:
        cexprSetInt(value, static_cast<signed char>(bytes[0]));
        break;
    case CT_UCHAR:
        cexprSetInt(value, bytes[0]);
        break;
    case CT_SHORT:
    case CT_USHORT: {
        uint16_t h;
        memcpy(&h, bytes, 2);
        cexprSetInt(value, type == CT_SHORT ? static_cast<int16_t>(h) : h);
        break;
    }
    default: {
        int32_t w;
        memcpy(&w, bytes, 4);
        cexprSetInt(value, w);
        break;
    }
    }
}

void cexprLoad(CexprValue& value, CexprAddress address, int type) {
    if (address == CEXPR_NO_ADDRESS) return;
    uint32_t offset = static_cast<uint32_t>(address);
    if (type == CT_ARRAY || type == CT_STRUCT || type == CT_UNION) {
        value.payload = offset;
        return;
    }
    uint32_t size = accessSize(type);
    if (size == 0) {
        cexprError("Unknown type for var(%d)\n", type);
        return;
    }
    unsigned char bytes[8];
    if (!cexprReadBytes(offset, bytes, size)) return;
    decode(value, bytes, type);
    if (type >= CT_CHAR && type <= CT_USHORT) value.head.type = CT_INT;
}

// Narrowing a double outside the float range is left undefined by C++;
// it saturates to an infinity as the hardware does.
static float toFloat(double d) {
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(d);
}

// The value as a store of the given type lays it out. A double source is
// truncated to 64 bits before integer targets take their low bits; any other
// source gives its low 32 bits. Memory is little-endian, so the first bytes
// of the word are its low bits.
static bool encode(const CexprValue& value, int type, unsigned char* bytes) {
    bool fromDouble = value.head.type == CT_DOUBLE;
    double d = fromDouble ? cexprDouble(value) : cexprInt(value);
    if (type == CT_DOUBLE) {
        memcpy(bytes, &d, 8);
        return true;
    }
    if (type == CT_FLOAT) {
        float f = toFloat(d);
        memcpy(bytes, &f, 4);
        return true;
    }
    if (accessSize(type) == 0 || (fromDouble && (type == CT_POINTER || type == CT_FUNCTION))) {
        cexprError("Unknown type in assign v to m(%d)\n", type);
        return false;
    }
    int32_t word =
        fromDouble ? static_cast<int32_t>(static_cast<uint32_t>(saturatingToInt64(d))) : cexprInt(value);
    memcpy(bytes, &word, 4);
    return true;
}

bool cexprConvert(const CexprValue& value, int type, CexprValue& out) {
    unsigned char bytes[8];
    if (!encode(value, type, bytes)) return false;
    decode(out, bytes, type);
    return true;
}

void cexprStore(const CexprValue& value, CexprAddress address, int type) {
    if (address == CEXPR_NO_ADDRESS) return;
    uint32_t offset = static_cast<uint32_t>(address);
    if (offset > CEXPR_MEMORY_TOP) {
        cexprError("Memory address out of range (0x%X)\n", offset);
        return;
    }
    if (type == CT_UNDEFINED) return;
    unsigned char bytes[8];
    if (encode(value, type, bytes)) cexprWriteBytes(offset, bytes, accessSize(type));
}

void cexprPush(const CexprValue& value) {
    uint32_t size = cexprScalarSize(value.head.type);
    if (stackOffset < heapOffset + size) {
        cexprError("Memory address out of range (0x%X)\n", stackOffset - size);
        return;
    }
    stackOffset -= size;
    cexprStore(value, stackOffset, value.head.type);
}

int64_t cexprHeapAlloc(uint32_t size) {
    uint32_t start = heapOffset + (heapOffset & 1);
    uint32_t limit = std::min(stackOffset, CEXPR_MEMORY_TOP - stackReserve);
    if (size > limit || start > limit - size) {
        cexprError("Memory address out of range (0x%X)\n", start);
        return -1;
    }
    heapOffset = start + size;
    return start;
}

uint32_t cexprStackOffset() {
    return stackOffset;
}

void cexprSetStackOffset(uint32_t offset) {
    stackOffset = offset;
}
