// The R keys of the real-time input and output blocks: the reader fills the
// block's channel record from them and the writer writes them from it.
//
// Rc holds the settings of the library's own part of the record: two ints,
// then three bytes and an int, laid out in that order in the part (the
// bytes at offset 8, the last int at offset 12). The short form of two ints
// leaves the rest as it was. Rf is a flag byte of its own whose bit 2 is
// also the record's flag bit 2, and Ra three further bytes.
#include "sim/model/aux_records.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"

#include <cstdint>
#include <cstring>

static constexpr unsigned char RT_LINE_FLAG = 0x04; // the Rf bit shared with the record's flags
static constexpr int RC_BYTES = 8, RC_LAST_WORD = 12;

static int32_t libraryWord(const RtChannel& rt, int offset) {
    int32_t word;
    std::memcpy(&word, rt.library + offset, sizeof word);
    return word;
}

static void setLibraryWord(RtChannel* rt, int offset, int32_t word) {
    std::memcpy(rt->library + offset, &word, sizeof word);
}

static void readChannelSettings(RtChannel* rt) {
    setLibraryWord(rt, 0, readLong());
    if (atLineEnd()) return;
    setLibraryWord(rt, 4, readLong());
    for (int i = 0; i < 3; i++) {
        if (atLineEnd()) return;
        rt->library[RC_BYTES + i] = (unsigned char)readInt();
    }
    if (atLineEnd()) return;
    setLibraryWord(rt, RC_LAST_WORD, readLong());
}

void readRealTimeKey(Node* node, int k) {
    RtChannel* rt = static_cast<RtChannel*>(node->aux);
    if (k != 'c' && k != 'f' && k != 'a') return skipRestOfLine();
    if (!expectChar('=')) return;
    switch (k) {
    case 'c':
        readChannelSettings(rt);
        break;
    case 'f':
        rt->lineFlags = (unsigned char)readInt();
        if (rt->lineFlags & RT_LINE_FLAG) rt->flags |= RT_LINE_FLAG;
        break;
    case 'a':
        for (int i = 0; i < 3 && (i == 0 || !atLineEnd()); i++)
            rt->lineBytes[i] = (unsigned char)readInt();
        break;
    }
    if (!atLineEnd()) skipRestOfLine();
}

void writeRealTimeKeys(const Node* node) {
    const RtChannel& rt = *static_cast<const RtChannel*>(node->aux);
    filePrint("Rc=%d,%d,%d,%d,%d,%d\n", int(libraryWord(rt, 0)), int(libraryWord(rt, 4)),
              rt.library[RC_BYTES], rt.library[RC_BYTES + 1], rt.library[RC_BYTES + 2],
              int(libraryWord(rt, RC_LAST_WORD)));
    const unsigned char lineFlags =
        (unsigned char)((rt.lineFlags & ~RT_LINE_FLAG) | (rt.flags & RT_LINE_FLAG));
    if (lineFlags) filePrint("Rf=%d\n", lineFlags);
    if (rt.lineBytes[0] || rt.lineBytes[1] || rt.lineBytes[2])
        filePrint("Ra=%d,%d,%d\n", rt.lineBytes[0], rt.lineBytes[1], rt.lineBytes[2]);
}
