// Loading data files into import and map blocks, and the import block's
// evaluation. A load picks the reader by extension, then types the block's
// outputs by its output mode: mode 3 hands out the data matrix, mode 2 a row
// vector of one element per column, mode 1 one scalar per column (a map
// block's outputs are always its scalar look-ups). ASCII files are counted
// first (rows and the widest row) to size the storage; reading then never
// stores past that storage, and the point count is the
// number of rows actually stored, so a file whose count and contents differ
// gives fewer points, never a read outside them.
#include "sim/engine/data_blocks.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/block_library.h"
#include "sim/engine/data_internal.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/wav_file.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_kinds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/matfile.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/services.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

NodeParamDialog paramDialog;

enum class AsciiRead { ok, failed, notOpened };

bool isDigitOrPoint(int c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// A word the number writer prints for a value that is not finite: "nan"
// (also "-nan") or "inf", in any case. The word is read in any event; the
// character after it stays in the stream.
bool readWordValue(int c, double* value) {
    char word[4] = {};
    int n = 0;
    for (; std::isalpha(c); c = getC())
        if (n < 4) word[n++] = char(std::tolower(c));
    ungetC(c);
    if (n == 3 && !std::strncmp(word, "nan", 3))
        *value = std::nan("");
    else if (n == 3 && !std::strncmp(word, "inf", 3))
        *value = HUGE_VAL;
    else
        return false;
    return true;
}

// Where one ASCII read puts its values.
struct AsciiTarget {
    DataFileRecord* data;
    MATRIX* matrix; // matrix storage, null for column lists
    int skip;       // leading file columns not stored
    int used;       // data columns: file columns after the skipped ones
    bool times;     // the time column also goes to the time list
    int rows;       // rows stored so far
    int column;     // file column of the next number on the row
    int numbers;    // numbers seen on the row
};

void store(AsciiTarget& t, double v) {
    int c = t.column++ - t.skip;
    t.numbers++;
    if (c < 0) return;
    if (t.matrix) {
        if (c < t.matrix->dim2 && t.rows < t.matrix->dim1)
            t.matrix->el[t.rows + long(t.matrix->dim1) * c] = v;
        return;
    }
    if (c < DATA_FILE_COLUMNS) addDListMember(&t.data->columns[c].samples, v);
    if (t.times && c + 1 == t.data->timeColumn) addDListMember(&t.data->times, v);
}

// Ends a row; false when the storage is full. A short row leaves zeros in
// the columns it did not reach, as the zero-filled matrix storage does, so
// every column list keeps one value per row.
bool endRow(AsciiTarget& t) {
    if (t.numbers > 0 && !t.matrix) {
        const unsigned rows = unsigned(t.rows) + 1;
        for (int c = 0; c < std::min(t.used, DATA_FILE_COLUMNS); c++)
            while (t.data->columns[c].samples.curSize < rows)
                addDListMember(&t.data->columns[c].samples, 0.0);
        if (t.times)
            while (t.data->times.curSize < rows)
                addDListMember(&t.data->times, 0.0);
    }
    if (t.numbers > 0) t.rows++;
    t.numbers = t.column = 0;
    if (t.rows >= DATA_POINT_LIMIT) return false;
    return !t.matrix || t.rows < t.matrix->dim1;
}

// The rows of numbers. Lines before the first row that do not begin with a
// number are passed over; later, a character that is neither a number, a
// separator nor a comment cuts its row.
void readRows(AsciiTarget& t) {
    const int separator = (unsigned char)t.data->separator;
    for (;;) {
        int c = getC();
        if (c == STREAM_END) {
            endRow(t);
            return;
        }
        if (c == '\n') {
            if (!endRow(t)) return;
            continue;
        }
        if (c == ' ' || c == '\t' || c == ',' || c == '|' || c == '\r' || c == 0x1A || c == separator)
            continue;
        if (c == ';') {
            skipLine();
            if (!endRow(t)) return;
            continue;
        }
        // A backslash before the line end joins the next line to the row,
        // as the count of rows and columns takes it.
        if (c == '\\' && (peekC() == '\n' || peekC() == '\r')) {
            if (peekC() == '\r') getC();
            if (peekC() == '\n') getC();
            continue;
        }
        double sign = 1.0;
        if ((c == '-' || c == '+') && (isDigitOrPoint(peekC()) || std::isalpha(peekC()))) {
            sign = c == '-' ? -1.0 : 1.0;
            c = getC();
        }
        double v = 0.0;
        if (isDigitOrPoint(c)) {
            ungetC(c);
            fileReadDouble(&currentStream, &v);
            store(t, sign * v);
            continue;
        }
        if (std::isalpha(c) && readWordValue(c, &v)) {
            store(t, sign * v);
            continue;
        }
        if (t.rows > 0 || t.numbers > 0) showStatusMessage("Unexpected data in file", true);
        skipLine();
        if (!endRow(t)) return;
    }
}

// "#I" start, end, interval or "#T" time column; any other letter is
// reported. The export block writes its comment as ';' lines before the
// header, so those are passed over first.
void readHeader(Node* node, DataFileRecord* data) {
    while (peekC() == ';')
        skipLine();
    if (peekC() != '#') return;
    getC();
    int letter = getC();
    if (letter == 'I') {
        double* fields[] = {&data->startTime, &data->endTime, &data->interval};
        for (double* field : fields) {
            getC();
            fileReadDouble(&currentStream, field);
        }
    } else if (letter == 'T' || letter == 't') {
        getC();
        data->flags |= DF_TIME_COLUMN;
        data->timeColumn = (unsigned char)std::clamp(readInt(), 0, 255);
    } else {
        debMsg("Unknown data header in file %s", node->name);
        setNodeErr(node);
    }
    if (lastChar() != '\n') skipLine();
}

// Empties the storage and sizes it for rows x columns; false after the
// data point limit message.
bool prepareStorage(Node* node, DataFileRecord* data, AsciiTarget& t, int rows, int columns) {
    const bool matrix = (data->outputMode > DATA_OUT_SCALARS && node->nodeType != BK_MAP) ||
                        (data->flags & (DF_MATRIX | DF_MAP_3D));
    for (DataColumn& column : data->columns)
        column.samples.curSize = 0;
    data->times.curSize = 0;
    if (matrix) {
        if (long(rows) * columns > DATA_POINT_LIMIT) {
            winMsg("Exceeded %d data point limit in %s", DATA_POINT_LIMIT, node->name);
            return false;
        }
        t.matrix = data->data = matDecl(std::max(rows, 1), columns);
        return true;
    }
    // Column lists take the rows up to the limit, and say so, as a matrix
    // file too large is said and used.
    if (rows > DATA_POINT_LIMIT) {
        winMsg("Exceeded %d data point limit in %s", DATA_POINT_LIMIT, node->name);
        rows = DATA_POINT_LIMIT;
    }
    for (int c = 0; c < std::min(columns, DATA_FILE_COLUMNS) && rows > 0; c++)
        reserveDList(&data->columns[c].samples, unsigned(rows));
    if (t.times && rows > 0) reserveDList(&data->times, unsigned(rows));
    return true;
}

void setTimeRange(Node* node, DataFileRecord* data) {
    const DList* range = nullptr;
    if (data->flags & DF_TIME_COLUMN)
        range = &data->times;
    else if (node->nodeType == BK_MAP)
        range = &data->columns[0].samples;
    if (!range || range->curSize == 0) return;
    data->startTime = range->items[0];
    data->endTime = range->items[range->curSize - 1];
}

AsciiRead readAscii(Node* node, DataFileRecord* data) {
    FreshCurrentStream scope;
    if (!fileOpen(node->name, TEXT_MODE)) return AsciiRead::notOpened;
    const int32_t time = int32_t(getFileTime(nullptr));
    // A copy of a block keeps the file time of its original but none of its
    // data, so the time alone does not say the file's data is held.
    const bool holding = data->data || data->columns[0].samples.curSize > 0;
    if (time == data->fileTime && data->fileTime != 0 && holding) return AsciiRead::ok;
    gfree(data->data);
    data->data = nullptr;
    // The export block writes its comment as ';' lines before the header;
    // past them the header is the first line, which the count passes over
    // as a title instead of counting its numbers as a row.
    while (peekC() == ';')
        skipLine();
    // A ';' that separates fields, as the reader takes it, is no comment.
    int columns = 0;
    const int rows = resetFileP(&columns, (unsigned char)data->separator != ';');
    if (data->startColumn >= columns) {
        if (!node->errorMark) debMsg("Too few columns in import of %s", node->name);
        setNodeErr(node);
        return AsciiRead::failed;
    }
    readHeader(node, data);
    const int used = columns - data->startColumn;
    AsciiTarget t{data, nullptr, data->startColumn, used, (data->flags & DF_TIME_COLUMN) != 0, 0, 0, 0};
    if (!prepareStorage(node, data, t, rows, used)) return AsciiRead::failed;
    t.times = t.times && !t.matrix;
    readRows(t);
    data->pointCount = t.rows;
    data->columnCount = (unsigned char)std::min(used, t.matrix ? 255 : DATA_FILE_COLUMNS);
    if (!t.matrix) setTimeRange(node, data);
    data->fileTime = time;
    return AsciiRead::ok;
}

// The first matrix of a ".mat" file or the first literal of a ".m" text.
bool readMatrixFile(Node* node, DataFileRecord* data, bool binary) {
    MATRIX* m = nullptr;
    bool read = false;
    if (binary) {
        // Said as the text forms' stream says it, so that a ".mat" name
        // that is wrong does not leave a run silently without its data.
        if (openMatFile(resolvePath(node->name).c_str())) {
            read = readMatMatrix(&m);
        } else {
            const int error = errno;
            winMsg("Can't open %s: %s(%d)", node->name, std::strerror(error), error);
        }
        closeMatFile();
    } else if (diagramStream* fd = ffileOpen(node->name, TEXT_MODE, nullptr)) {
        m = readMatText(fd, nullptr);
        ffileClose(fd);
        read = true;
    }
    if (!read) {
        gfree(m);
        return false;
    }
    // A table without a row or a column has no cell to look up or put out:
    // every index into it would lie outside.
    if (!m || m->dim1 <= 0 || m->dim2 <= 0) {
        gfree(m);
        if (!node->errorMark) debMsg("Too few columns in import of %s", node->name);
        setNodeErr(node);
        return false;
    }
    if (matElementCount(m) > DATA_POINT_LIMIT)
        winMsg("Exceeded %d data point limit in %s", DATA_POINT_LIMIT, node->name);
    gfree(data->data);
    data->data = m;
    data->flags |= DF_MATRIX;
    data->pointCount = m->dim1;
    data->columnCount = (unsigned char)std::min(m->dim2, 255);
    return true;
}

// The 3-D table as loaded: row 0 holds the three breakpoint counts, rows 1
// to 3 the x, y and z breakpoints, then one row of x values for each z
// plane and, within it, each y breakpoint. Fills the breakpoint lists, or
// leaves them empty when the table does not hold what its counts say.
void prepare3DTable(DataFileRecord* data) {
    for (DList& list : data->breakpoints)
        list.curSize = 0;
    const MATRIX* m = data->data;
    if (!m || m->dim1 < 4 || m->dim2 < 3) return;
    int counts[3];
    for (int i = 0; i < 3; i++)
        counts[i] = saturatingToInt32(m->el[long(m->dim1) * i]);
    for (int n : counts)
        if (n < 1 || n > m->dim2) return;
    if (counts[0] > m->dim2 || long(counts[1]) * counts[2] > std::min(data->pointCount, m->dim1) - 4L) return;
    for (int b = 0; b < 3; b++)
        for (int i = 0; i < counts[b]; i++)
            addDListMember(&data->breakpoints[b], m->el[1 + b + long(m->dim1) * i]);
}

// A map block's outputs are its looked-up values, scalars whatever its
// output mode says: no matrix output is wired from a map, and one would
// never be written.
void setOutputs(Node* node, DataFileRecord* data) {
    const bool matrixOut =
        node->nodeType != BK_MAP && (data->outputMode > DATA_OUT_SCALARS || node->signalType == T_MAT_DOUBLE);
    if (matrixOut && data->outputMode == DATA_OUT_ROW) {
        int columns = data->data ? data->data->dim2 : data->columnCount;
        data->row = matReDecl(data->row, std::max(columns, 1), 1);
    }
    for (int port = 1; port <= int(node->outputs.curSize); port++) {
        Signal* s = blockOutput(node, port);
        if (!s) continue;
        if (matrixOut && port == 1) {
            s->type = T_MAT_DOUBLE;
            s->v.mat = data->outputMode == DATA_OUT_ROW ? data->row : data->data;
        } else if (s->type == T_MAT_DOUBLE) {
            s->type = T_DOUBLE;
            s->v.dbl = 0.0;
        }
    }
}

} // namespace

const char* dataFileExtension(const char* name) {
    const char* suffix = findFileSuffix(name);
    return *suffix ? suffix + 1 : suffix;
}

FreshCurrentStream::FreshCurrentStream() : saved(currentStream) {
    currentStream = diagramStream{};
}

// A destructor must not raise a box whose Abort would throw: what is still
// unwritten here is dropped (a writer closes the stream itself first, where
// a write error reaches the user and an Abort unwinds as any other).
FreshCurrentStream::~FreshCurrentStream() {
    currentStream.dirty = 0;
    fileClose();
    gfree(currentStream.buffer);
    currentStream = saved;
}

void setNodeParamDialog(NodeParamDialog dialog) {
    paramDialog = dialog;
}

int openNodeParamDialog(Node* node) {
    return paramDialog ? paramDialog(node) : openBlockDialog(node);
}

int retryOpenPrompt(const char* verb, const char* fileName) {
    return mBox(MB_YESNOCANCEL | MB_ICONQUESTION, "Cannot %s `%s'. Try again?", verb, fileName);
}

bool readAsciiDataFile(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    return data && node->name && readAscii(node, data) == AsciiRead::ok;
}

bool loadNodeDataFile(Node* node, bool interactive) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data || !node->name || !node->name[0]) return false;
    const char* extension = dataFileExtension(node->name);
    bool loaded;
    if (!strcasecmp(extension, "wav")) {
        gfree(data->data);
        data->data = nullptr;
        loaded = readWavFile(node) != 0;
    } else if (!strcasecmp(extension, "mat") || !strcasecmp(extension, "m")) {
        loaded = readMatrixFile(node, data, !strcasecmp(extension, "mat"));
    } else {
        AsciiRead result;
        while ((result = readAscii(node, data)) == AsciiRead::notOpened && interactive) {
            int answer = retryOpenPrompt("open", node->name);
            if (answer == IDCANCEL) {
                setHourglass(false);
                panic(4);
            }
            if (answer != IDYES || !openNodeParamDialog(node)) {
                data->pointCount = 0;
                break;
            }
        }
        loaded = result == AsciiRead::ok;
    }
    if (data->flags & DF_MAP_3D) prepare3DTable(data);
    setOutputs(node, data);
    setHourglass(false);
    return loaded;
}

// ---- Evaluation ----

namespace {

// The rows every used column holds.
int storedRows(const DataFileRecord* data, int columns) {
    if (data->data) return std::min(data->pointCount, data->data->dim1);
    long n = data->pointCount;
    for (int c = 0; c < columns; c++)
        n = std::min<long>(n, data->columns[c].samples.curSize);
    if (data->flags & DF_TIME_COLUMN) n = std::min<long>(n, data->times.curSize);
    return int(std::max<long>(n, 0));
}

double valueAt(const DataFileRecord* data, int column, int row) {
    if (data->data) return data->data->el[row + long(data->data->dim1) * column];
    return data->columns[column].samples.items[row];
}

// Row k and the fraction toward row k + 1 at time t.
int importRow(const DataFileRecord* data, int n, double t, double* frac) {
    if (data->flags & DF_TIME_COLUMN) {
        if (!data->data) return findVectorInterval(&data->times, 0, n - 1, t, frac);
        const MATRIX* m = data->data;
        int c = std::clamp(int(data->timeColumn) - 1, 0, m->dim2 - 1);
        return searchInterval(m->el + long(m->dim1) * c, 1, n, 0, t, frac);
    }
    // Without a time base (a run stopped at its start still takes its last
    // pass) the rows have no times: the first row stands, not the NaN that
    // dividing by no interval gives.
    if (data->interval == 0 || !std::isfinite(data->interval)) {
        *frac = 0.0;
        return 0;
    }
    int k = std::clamp(saturatingToInt32((t - data->startTime) / data->interval), 0, std::max(n - 2, 0));
    *frac = (t - (k * data->interval + data->startTime)) / data->interval;
    return k;
}

} // namespace

int importBlockFunc(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data || (data->outputMode == DATA_OUT_MATRIX && data->data)) return 0;
    int used = data->data ? std::min<int>(data->columnCount, data->data->dim2)
                          : std::min<int>(data->columnCount, DATA_FILE_COLUMNS);
    if (data->outputMode == DATA_OUT_ROW)
        used = data->row ? std::min(used, data->row->dim1) : 0;
    else
        used = std::min(used, int(node->outputs.curSize));
    const int n = storedRows(data, used);
    if (n <= 0 || (data->flags & DF_TIME_COLUMN && data->data && data->data->dim2 < 1)) return 0;
    double frac = 0.0;
    const int k = importRow(data, n, simSettings.currentTime, &frac);
    for (int c = 0; c < used; c++) {
        double v = valueAt(data, c, k);
        // Equal neighbours give their value: for infinite ones the step
        // between them would be NaN.
        const double next = k < n - 1 ? valueAt(data, c, k + 1) : v;
        if (next != v) v += frac * (next - v);
        if (data->outputMode == DATA_OUT_ROW)
            data->row->el[c] = v;
        else
            storeSignal(blockOutput(node, c + 1), v);
    }
    return 0;
}

// An import or map block starts its search from the first row and loads its
// file. An import block needs a time base: its dialog is offered until the
// file has one, and a declined dialog stops the run.
void startDataFileRun(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data) return;
    for (int32_t& hint : data->searchHints)
        hint = 0;
    loadNodeDataFile(node, true);
    if (node->nodeType != BK_IMPORT) return;
    while (data->interval == 0 && !(data->flags & DF_TIME_COLUMN)) {
        winMsg("Data file has no data point interval");
        if (!openNodeParamDialog(node)) {
            stopSimulation(2);
            return;
        }
        loadNodeDataFile(node, true);
    }
}

static void loadImportOutput(Node* node) {
    loadNodeDataFile(node, false);
}

void registerImportBlocks() {
    static const BlockFuncRow rows[] = {
        {"import", importBlockFunc},
    };
    registerBlockFuncs(rows);
    BlockKindHooks hooks{};
    hooks.runStart = startDataFileRun;
    hooks.loadOutput = loadImportOutput;
    registerBlockKind(BK_IMPORT, hooks);
}
