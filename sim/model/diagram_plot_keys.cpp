// The plot keys that fill plot-record fields beyond titles, flags and
// bounds: pax (the XY plot's x trace), pr and pR (the custom colours), pT
// (retrace interval and the run's start and end) and pDk (a checkpoint of
// trace k's samples). The reader fills the plot record from them and the
// writer writes them from it, so a saved plot reads back the same.
//
// A pDk line holds the sample count, the ring start, the list capacity, the
// decimation interval, the strip chart's window start and visible end, then
// the samples oldest first. The capacity is bounded by the largest trace a
// plot keeps and the count by the capacity and by the samples on the line;
// samples beyond the count are skipped.
// Sample i goes to ring slot (ring start + i) mod capacity, the slot the
// writer takes it from, so the ring reads back as it was written; slots
// the line does not fill hold 0.
#include "sim/model/aux_records.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"

#include <algorithm>

// The number readers take the character after a number, the line end too.
static void skipToLineEnd() {
    if (lastChar() != '\n') skipRestOfLine();
}

static void readTraceSamples(PlotRecord* plot, int k) {
    long count = readLong(), ringStart = readLong(), capacity = readLong();
    int32_t interval = readLong();
    double windowStart = readDouble(), visibleEnd = readDouble();
    capacity = std::clamp(capacity, 0L, long(DLIST_POINT_LIMIT));
    count = std::clamp(count, 0L, capacity);
    ringStart = capacity ? std::clamp(ringStart, 0L, capacity - 1) : 0;
    PlotTrace& trace = plot->traces[k];
    if (count == 0) return skipToLineEnd();
    if (plot->traces[plot->firstTrace & 3].samples.curSize == 0) plot->firstTrace = k;
    plot->ringStart = int32_t(ringStart);
    plot->decimation.interval = interval;
    plot->decimation.maxPoints = std::max(plot->decimation.maxPoints, int32_t(capacity));
    plot->stripWindowStart = windowStart;
    plot->stripVisibleEnd = visibleEnd;
    plot->dataRange = plot->xBounds;
    reserveDList(&trace.samples, unsigned(capacity));
    DList& ring = trace.samples;
    std::fill(ring.items, ring.items + ring.allocSize, 0.0);
    long read = 0;
    for (; read < count && lastChar() == ','; read++)
        ring.items[(ringStart + read) % ring.allocSize] = readDouble();
    ring.curSize = unsigned(plot->flags & PF_STRIP_CHART ? (ringStart + read) % ring.allocSize : read);
    skipToLineEnd();
}

void readPlotRecordKey(Node* node, int k) {
    PlotRecord* plot = node && node->nodeType == BK_PLOT ? static_cast<PlotRecord*>(node->aux) : nullptr;
    int c = k == 'a' || k == 'D' ? getC() : 0;
    if (c == '\n') return;
    int trace = k == 'D' ? c - '0' : 0;
    if (!plot || (k == 'a' && c != 'x') || trace < 0 || trace >= PLOT_TRACES) return skipRestOfLine();
    if (!expectChar('=')) return;
    switch (k) {
    case 'a':
        plot->xTrace = (signed char)readInt();
        break;
    case 'r':
        plot->foreColor = COLORREF(readLong());
        plot->customColors = 1;
        break;
    case 'R':
        plot->backColor = COLORREF(readLong());
        plot->customColors = 1;
        break;
    case 'T':
        plot->retraceInterval = readDouble();
        plot->runStart = readDouble();
        plot->runEnd = readDouble();
        plot->viewFlags |= PV_RETRACE;
        break;
    case 'D':
        return readTraceSamples(plot, trace);
    }
    skipToLineEnd();
}

// Samples of trace k in ring order; a strip chart's ring is full when its
// write position has come round to the ring start.
static void writeTraceSamples(const PlotRecord& p, int k) {
    const DList& s = p.traces[k].samples;
    unsigned start = unsigned(p.ringStart);
    unsigned count = s.curSize;
    if (p.flags & PF_STRIP_CHART) count = s.curSize - start + (start >= s.curSize ? s.allocSize : 0);
    if (!s.items || !s.allocSize || count == 0 || count > s.allocSize || start >= s.allocSize) return;
    filePrint("pD%d=%u,%u,%u,%d,%.14g,%.14g", k, count, start, s.allocSize, int(p.decimation.interval),
              p.stripWindowStart, p.stripVisibleEnd);
    for (unsigned i = 0; i < count; i++)
        filePrint(",%g", s.items[(start + i) % s.allocSize]);
    filePutC('\n');
}

void writePlotRecordKey(const Node* node, const char* key) {
    const PlotRecord& p = *static_cast<const PlotRecord*>(node->aux);
    switch (key[1]) {
    case 'a':
        filePrint("pax=%d\n", p.xTrace);
        break;
    case 'r':
        if (p.customColors) filePrint("pr=%ld\npR=%ld\n", long(p.foreColor), long(p.backColor));
        break;
    case 'T':
        if (p.viewFlags & PV_RETRACE)
            filePrint("pT=%12g,%12g,%12g\n", p.retraceInterval, p.runStart, p.runEnd);
        break;
    case 'D':
        writeTraceSamples(p, key[2] - '0');
        break;
    }
}
