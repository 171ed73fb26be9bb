// The "d" keys of the import, export and map blocks: the diagram reader
// fills the block's data-file record from them and the writer writes them
// from it. Counts read are bounded by what their fields can hold, the
// comment ("dC") by its field.
//
// A checkpoint line "dD" holds a column's samples: the column, the sample
// count, two numbers kept with the column as read, then the samples. The
// column must be one the record holds; the samples stored are bounded by
// the count, by the largest list a block keeps and by the samples on the
// line.
#include "sim/model/aux_records.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"
#include "sim/model/wiring.h"

#include <algorithm>
#include <cctype>

static void readCheckpointSamples(DataFileRecord* data) {
    int channel = readInt();
    if (channel < 0 || channel >= DATA_FILE_COLUMNS) return skipRestOfLine();
    DataColumn& column = data->columns[channel];
    long count = std::clamp<long>(readLong(), 0, long(DLIST_POINT_LIMIT));
    column.checkpointWords[0] = readLong();
    column.checkpointWords[1] = readInt();
    column.samples.curSize = 0;
    for (long read = 0; read < count && lastChar() == ','; read++)
        addDListMember(&column.samples, readDouble());
    if (lastChar() != '\n') skipRestOfLine();
}

static void writeCheckpointSamples(const DataFileRecord& d) {
    for (int c = 0; c < DATA_FILE_COLUMNS; c++) {
        const DataColumn& column = d.columns[c];
        if (!column.samples.curSize) continue;
        filePrint("dD=%d,%u,%ld,%d", c, column.samples.curSize, long(column.checkpointWords[0]),
                  int(column.checkpointWords[1]));
        for (unsigned i = 0; i < column.samples.curSize; i++)
            filePrint(",%.14g", column.samples.items[i]);
        filePutC('\n');
    }
}

// M and V make the outputs matrix-valued as they are read, so that the
// wires that follow carry the vector type to the blocks they feed.
static void readDataFormatLetters(Node* node, DataFileRecord* data) {
    int c;
    while (std::isalpha(c = getC())) {
        switch (c) {
        case 'm':
            data->flags |= DF_MATRIX;
            break;
        case 'M':
            data->outputMode = DATA_OUT_MATRIX;
            setNodeMatrixOutput(node);
            break;
        case 'V':
            data->outputMode = DATA_OUT_ROW;
            setNodeMatrixOutput(node);
            break;
        case 'e':
            data->options |= DO_NO_EXTRAPOLATION;
            break;
        case 'i':
            data->options |= DO_NO_INTERPOLATION;
            break;
        }
    }
    if (c != '\n') skipRestOfLine();
}

void readDataFileKey(Node* node, int k) {
    DataFileRecord* data = static_cast<DataFileRecord*>(node->aux);
    if (k == 'C') {
        if (expectChar('=')) readQuotedString(data->comment, DATA_COMMENT_CAPACITY);
        return skipRestOfLine();
    }
    const unsigned char flag = k == 'a' ? DF_APPEND : k == 'h' ? DF_NO_HEADER : k == 'e' ? DF_TRIGGER : 0;
    if (flag) {
        data->flags |= flag;
        return skipRestOfLine();
    }
    if (!expectChar('=')) return;
    switch (k) {
    case 'c':
        data->pointCount = std::clamp<int32_t>(readLong(), 0, int32_t(DLIST_POINT_LIMIT));
        break;
    case 'F':
        data->flushInterval = readLong();
        data->flags |= DF_PERIODIC_FLUSH;
        break;
    case 'p':
        data->digits = (unsigned char)std::clamp(readInt(), 0, 255);
        break;
    case 'l':
        data->startColumn = (unsigned char)std::clamp(readInt(), 0, 255);
        break;
    case 't':
        data->timeColumn = (unsigned char)std::clamp(readInt(), 0, 255);
        data->flags |= DF_TIME_COLUMN;
        break;
    case 'f':
        return readDataFormatLetters(node, data);
    case 'D':
        return readCheckpointSamples(data);
    case 'i':
        data->interval = readDouble();
        break;
    case 'S':
        data->separator = char(readInt());
        break;
    default:
        skipRestOfLine();
    }
}

void writeDataFileKeys(const Node* node, bool checkpoint) {
    const DataFileRecord& d = *static_cast<const DataFileRecord*>(node->aux);
    // The point count, flushing, precision, append and header keys are an
    // export's; an import or a map has its leading columns instead.
    if (node->nodeType == BK_EXPORT) {
        filePrint("dc=%ld\n", long(d.pointCount));
        if (d.flags & DF_PERIODIC_FLUSH) filePrint("dF=%ld\n", long(d.flushInterval));
        if (d.digits) filePrint("dp=%d\n", d.digits);
        if (d.flags & DF_APPEND) filePrint("da\n");
        if (d.flags & DF_NO_HEADER) filePrint("dh\n");
    } else {
        filePrint("dl=%d\n", d.startColumn);
    }
    if (d.flags & DF_TIME_COLUMN) filePrint("dt=%d\n", d.timeColumn);
    if (d.flags & DF_TRIGGER) filePrint("de\n");
    const char letters[] = {d.flags & DF_MATRIX ? 'm' : '\0', d.outputMode == DATA_OUT_MATRIX ? 'M' : '\0',
                            d.outputMode == DATA_OUT_ROW ? 'V' : '\0',
                            d.options & DO_NO_EXTRAPOLATION ? 'e' : '\0',
                            d.options & DO_NO_INTERPOLATION ? 'i' : '\0'};
    bool any = false;
    for (char letter : letters)
        if (letter) {
            if (!any) filePrint("df=");
            any = true;
            filePutC(letter);
        }
    if (any) filePutC('\n');
    if (d.interval != 0) filePrint("di=%.14g\n", d.interval);
    if (d.comment[0]) {
        filePrint("dC=");
        writeQuotedString(d.comment, DATA_COMMENT_CAPACITY, true);
    }
    filePrint("dS=%d\n", (unsigned char)d.separator);
    if (checkpoint) writeCheckpointSamples(d);
}
