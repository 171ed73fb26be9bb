// The "X" keys of transfer-function and state-space blocks: the diagram
// reader fills the block's linear-system record from them and the writer
// writes them from it, in the order XD, then Xm alone for a model from its
// file, else Xg, Xn, Xd, Xc (checkpoint only), Xi, XG, XF and Xf.
//
// Number lists (Xn, Xd, Xc, Xi) replace the record's heap arrays. The four
// XG letters stand for the four option bits a block keeps across saves:
// c designed filter, n filter text shown, t tapped delay, h frequencies in
// Hz. An Xf line's count is bounded by the rows the line holds: the band
// array grows by each complete row of four values read, and reading
// stops at the line end.
#include "sim/model/aux_records.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/heap.h"
#include "sim/model/linear_system_hooks.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/services.h"
#include "sim/model/streams.h"

#include <algorithm>

constexpr int FIR_BAND_VALUES = 4; // start and end frequency, weight, gain

static void skipToLineEnd() {
    if (lastChar() != '\n') skipRestOfLine();
}

// A quoted number list into a heap array the record owns; the old array goes.
static void readNumberList(int* count, double** values) {
    readQuotedString(scratchBuffer, SCRATCH_BUFFER_SIZE - 1);
    DList list{};
    parseNumberList(scratchBuffer, &list);
    if (!list.curSize) return gfree(list.items);
    gfree(*values);
    *values = list.items;
    *count = int(list.curSize);
}

static void writeNumberList(const char* key, int count, double* values) {
    const DList list{unsigned(count > 0 ? count : 0), unsigned(count > 0 ? count : 0), values};
    filePrint("%s=", key);
    writeQuotedString(formatNumberList(&list), SCRATCH_BUFFER_SIZE, true);
}

static const struct {
    char letter;
    bool second; // the bit is in flags2
    unsigned char bit;
} optionLetters[] = {
    {'c', false, TF_FILTER_DESIGNED},
    {'n', false, TF_SHOW_FILTER_TEXT},
    {'t', true, TF_TAPPED_DELAY},
    {'h', true, TF_FILTER_IN_HZ},
};

static void readOptionLetters(LinearSystemAux* s) {
    for (int c = getC(); c != '\n' && c != STREAM_END && c != 0; c = getC())
        for (const auto& o : optionLetters)
            if (o.letter == c) (o.second ? s->flags2 : s->flags) |= o.bit;
}

static void readDesignSettings(LinearSystemAux* s) {
    int32_t* ints[] = {&s->filterMethod, &s->filterBand, &s->filterSpecMode, &s->filterOrder};
    double* reals[] = {&s->highCutoff, &s->highStopFreq, &s->highAttenuation,
                       &s->lowCutoff,  &s->lowStopFreq,  &s->lowAttenuation};
    for (int32_t* v : ints)
        *v = readLong();
    for (double* v : reals)
        *v = readDouble();
}

static void readFirBands(LinearSystemAux* s) {
    long count = readLong();
    gfree(s->firBands);
    s->firBands = nullptr;
    s->firBandCount = 0;
    double row[FIR_BAND_VALUES];
    while (s->firBandCount < count && lastChar() == ',') {
        int n = 0;
        for (; n < FIR_BAND_VALUES && lastChar() == ','; n++)
            row[n] = readDouble();
        if (n < FIR_BAND_VALUES) break;
        size_t rows = size_t(s->firBandCount) + 1;
        s->firBands = grealloc(s->firBands, rows * sizeof row);
        std::copy(row, row + FIR_BAND_VALUES,
                  static_cast<double*>(s->firBands) + (rows - 1) * FIR_BAND_VALUES);
        s->firBandCount = int32_t(rows);
    }
}

void readLinearSystemKey(Node* node, int k) {
    auto* s = static_cast<LinearSystemAux*>(node->aux);
    if (k == 'm') {
        s->flags |= TF_FROM_FILE;
        skipToLineEnd();
        if (linearSystemHooks().loadStateSpaceMat) linearSystemHooks().loadStateSpaceMat(node);
        return;
    }
    if (!expectChar('=')) return;
    switch (k) {
    case 'D':
        s->samplePeriod = readDouble();
        s->flags |= TF_DISCRETE;
        break;
    case 'g':
        s->gain = readDouble();
        break;
    case 'n':
        readNumberList(&s->numerator.count, &s->numerator.coefficients);
        break;
    case 'd':
        readNumberList(&s->denominator.count, &s->denominator.coefficients);
        skipToLineEnd();
        if (linearSystemHooks().setupTransferFunction) linearSystemHooks().setupTransferFunction(node);
        return;
    case 'c':
        readNumberList(&s->checkpointState.count, &s->checkpointState.values);
        break;
    case 'i':
        readNumberList(&s->initialState.count, &s->initialState.values);
        break;
    case 'G':
        return readOptionLetters(s);
    case 'F':
        readDesignSettings(s);
        break;
    case 'f':
        readFirBands(s);
        break;
    }
    skipToLineEnd();
}

static void writeOptionLetters(const LinearSystemAux& s) {
    bool any = false;
    for (const auto& o : optionLetters)
        if ((o.second ? s.flags2 : s.flags) & o.bit) {
            if (!any) filePrint("XG=");
            any = true;
            filePutC(o.letter);
        }
    if (any) filePutC('\n');
}

void writeLinearSystemKeys(const Node* node, bool checkpoint) {
    const LinearSystemAux& s = *static_cast<const LinearSystemAux*>(node->aux);
    if (s.flags & TF_DISCRETE) filePrint("XD=%.14g\n", s.samplePeriod);
    if (s.flags & TF_FROM_FILE) return filePrint("Xm\n");
    filePrint("Xg=%.14g\n", s.gain);
    writeNumberList("Xn", s.numerator.count, s.numerator.coefficients);
    writeNumberList("Xd", s.denominator.count, s.denominator.coefficients);
    if (checkpoint && s.checkpointState.count > 0)
        writeNumberList("Xc", s.checkpointState.count, s.checkpointState.values);
    writeNumberList("Xi", s.initialState.count, s.initialState.values);
    writeOptionLetters(s);
    filePrint("XF=%d,%d,%d,%d,%.14g,%.14g,%.14g,%.14g,%.14g,%.14g\n", s.filterMethod, s.filterBand,
              s.filterSpecMode, s.filterOrder, s.highCutoff, s.highStopFreq, s.highAttenuation, s.lowCutoff,
              s.lowStopFreq, s.lowAttenuation);
    if (s.firBandCount <= 0 || !s.firBands) return;
    filePrint("Xf=%d", s.firBandCount);
    const double* v = static_cast<const double*>(s.firBands);
    for (int i = 0; i < s.firBandCount * FIR_BAND_VALUES; i++)
        filePrint(",%.14g", v[i]);
    filePutC('\n');
}
