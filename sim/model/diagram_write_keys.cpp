// Per-block lines of the diagram writer, kind by kind (each kind's writer is
// its row's writeKeys hook), in the order of the
// format's key table for that kind. Keys whose records are not built yet
// are written from the lines carried since reading; checkpoint keys (trace
// samples, delay buffers, state vectors) only when the save checkpoints.
#include "sim/model/diagram_file.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_kinds.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_format.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"
#include "sim/userblock.h"

#include <cstdio>
#include <string>

// Nothing here prints a newline: the callers pass true as the last argument of writeQuotedString
// where the string closes its line, while writeNode passes false because more text follows the
// name.
static void writeText(const char* key, const char* text, int capacity) {
    filePrint("%s=", key);
    writeQuotedString(text, capacity, true);
}

// An empty first slot means no bitmap lines at all. Otherwise the slots in use are the block's
// states, at least one and at most what the kind holds, so a stateCount of 0 still writes slot 0.
static void writeBitmaps(const Node* node) {
    if (!hasBitmapSlots(node->nodeType) || !node->bitmaps || !node->bitmaps[0].fileName[0]) return;
    int slots = node->stateCount > 1 ? node->stateCount : 1;
    if (slots > nodeBitmapCount(node->nodeType)) slots = nodeBitmapCount(node->nodeType);
    for (int i = 0; i < slots; i++) {
        const StateBitmap& b = node->bitmaps[i];
        // Empty later slots are skipped but the index is printed with each line, so gaps survive:
        // with names in slots 0 and 2 only, the lines are B=0, BB=0, B=2 and BB=2.
        if (i && !b.fileName[0]) continue;
        filePrint("B=%d,", i);
        writeQuotedString(b.fileName, 255, true);
        filePrint("BB=%d,%d,%d,%d,%d\n", i, b.width, b.height, b.width2, b.height2);
    }
}

// The maximum goes first: a range from -5 to 10 under key pb becomes pb=10,-5. The per-trace pb
// lines in writePlot use the same order.
static void writeRange(const char* key, const AxisRange& r) {
    filePrint("%s=%g,%g\n", key, r.max, r.min);
}

static void writePlot(const Node* node, bool checkpoint) {
    const PlotRecord& p = *static_cast<PlotRecord*>(node->aux);
    const char* keys[] = {"pt", "ps", "px", "py"};
    const char* texts[] = {p.title, p.subtitle, p.xLabel, p.yLabel};
    // The four texts share one limit and are left out when empty, so the two arrays above must
    // stay in step index by index.
    for (int i = 0; i < 4; i++)
        if (texts[i][0]) writeText(keys[i], texts[i], 179);
    writePlotRecordKey(node, "pax");
    // The bits from 6 up form a number and the lower ones are separate flags, so axisFlags of 0x80
    // gives pl=2, and a value below 0x40 gives no line.
    if (p.axisFlags >> 6) filePrint("pl=%d\n", p.axisFlags >> 6);
    // The key pf repeats, one letter to a line. H or S is written for each plot and the others
    // only when their flag is set, so an XY plot with a grid and a logarithmic x axis gets pf=S,
    // then pf=x, then pf=X. Case matters: x and X are different settings.
    filePrint("pf=%c\n", p.flags & PF_NO_GRID ? 'H' : 'S');
    if (p.timeUnit) filePrint("pS=%d\n", p.timeUnit);
    if (p.flags & PF_STRIP_CHART) filePrint("pW=%g\npw=%g\n", p.windowWidth, p.scrollWidth);
    if (p.flags & PF_XY) filePrint("pf=x\n");
    if (p.viewFlags & PV_XY_PAIRS) filePrint("pf=m\n");
    if (p.flags & PF_FIXED_BOUNDS) filePrint("pf=F\n");
    writeRange("pb", p.yBounds);
    writeRange("pbx", p.xBounds);
    writeRange("pbY", p.altYBounds);
    writeRange("pbX", p.altXBounds);
    if (p.decimation.maxPoints) filePrint("pc=%d\n", p.decimation.maxPoints);
    if (p.markerCount) filePrint("pm=%d,%d\n", p.markerCount, p.flags & PF_MARKERS ? 1 : 0);
    if (p.axisFlags & PA_LOG_X) filePrint("pf=X\n");
    if (p.axisFlags & PA_LOG_Y) filePrint("pf=Y\n");
    if (p.flags & PF_OVERPLOT) filePrint("po=%d\n", p.overplotCount);
    writePlotRecordKey(node, "pr");
    if (p.xDivisions || p.yDivisions) filePrint("pg=%d,%d\n", p.xDivisions, p.yDivisions);
    writePlotRecordKey(node, "pT");
    // Each trace gets its range line even when it has no label, so the index in the key identifies
    // the trace rather than its place among the lines.
    for (int k = 0; k < PLOT_TRACES; k++) {
        filePrint("pb.%d=%g,%g\n", k, p.traces[k].range.max, p.traces[k].range.min);
        if (p.traces[k].label[0]) {
            filePrint("pL.%d=", k);
            writeQuotedString(p.traces[k].label, 63, true);
        }
        // Builds pD0, pD1 and so on. There is room for one character after pD, so the key is a
        // digit only while the trace index stays below 10.
        const char key[4] = {'p', 'D', char('0' + k), 0};
        if (checkpoint) writePlotRecordKey(node, key);
    }
}

static void writeMeter(const Node* node) {
    const MeterRecord& m = *static_cast<MeterRecord*>(node->aux);
    filePrint("Tt=%d\n", m.style);
    // Only channels that have an input are written, capped by the size of the record's array: a
    // meter with one input writes channel 0 alone, and settings held for higher channels are not
    // saved.
    unsigned channels = node->inputs.curSize < METER_CHANNELS ? node->inputs.curSize : METER_CHANNELS;
    for (unsigned i = 0; i < channels; i++) {
        filePrint("Tw=%u,%.14g,%.14g,", i, m.channels[i].lower, m.channels[i].upper);
        writeQuotedString(m.channels[i].label, 64, true);
    }
    // A second loop keeps all Tw lines ahead of the first Tc or Tg line. Joining the loops would
    // interleave them and change the line order.
    for (unsigned i = 0; i < channels; i++) {
        filePrint("Tc=%u,%ld\n", i, long(m.channels[i].color));
        if (m.channels[i].divisions) filePrint("Tg=%u,%d\n", i, m.channels[i].divisions);
    }
    if (m.customColors) filePrint("Tl=%ld\nTL=%ld\n", long(m.foreColor), long(m.backColor));
}

static void writeCompound(const Node* node) {
    const CompoundRecord& c = *static_cast<CompoundRecord*>(node->aux);
    const int16_t* v = c.viewState;
    // The view state is printed in the order 1, 2, 0, 4, 5, 3, not in array order. The header's Ps
    // line puts the canvas scroll values in the same order.
    filePrint("Ms=%d,%d,%d,%d,%d,%d\n", v[1], v[2], v[0], v[4], v[5], v[3]);
    filePrint("Ml=%d\nMr=%d\nMh=%d\nMp=%d\n", c.flags & CF_LOCKED ? 1 : 0, c.flags & CF_READ_ONLY ? 1 : 0,
              c.flags & CF_HIDDEN_IN_DISPLAY ? 1 : 0, c.flags & CF_PORTS_HIDDEN ? 1 : 0);
    // The password goes out only in its scrambled form. The length passed is one less than the
    // buffer, which leaves a place for the terminator.
    char scrambled[PASSWORD_FILE_CAPACITY];
    scramblePassword(c.password, scrambled, PASSWORD_FILE_CAPACITY - 1);
    writeText("Mw", scrambled, PASSWORD_FILE_CAPACITY - 1);
}

static void writeEmbed(const Node* node) {
    const EmbedRecord& e = *static_cast<EmbedRecord*>(node->aux);
    filePrint("Ep=%d\nEr=%d\n", e.flags & 1, (e.flags >> 1) & 1);
    writeText("En", e.fileName, 255);
    char scrambled[PASSWORD_FILE_CAPACITY];
    scramblePassword(e.password, scrambled, PASSWORD_FILE_CAPACITY - 1);
    writeText("Es", scrambled, PASSWORD_FILE_CAPACITY - 1);
}

static void writeLabel(const Node* node) {
    const LabelRecord& l = *static_cast<LabelRecord*>(node->aux);
    // Colours and font are independent overrides. Without its override a setting has no line, so a
    // label with neither writes nothing here.
    if (l.overrideColors) filePrint("Ob=%ld\nOg=%ld\n", long(l.backColor), long(l.textColor));
    if (l.overrideFont) {
        const LabelFont& f = l.fontDesc;
        filePrint("Of=%d,%d,%d,%d,%d,%d,%d,", f.height, f.width, f.weight, f.italic, f.underline, f.strikeOut,
                  f.charSet);
        writeQuotedString(f.faceName, 31, true);
    }
}

static void writeTimeDelay(const Node* node, bool checkpoint) {
    const TimeDelayAux& t = *static_cast<TimeDelayAux*>(node->aux);
    // Besides the checkpoint test, this keeps the loop below inside the ring: a slotCount above
    // allocSlots would index past the allocated slots, and a null ring would be dereferenced.
    if (!checkpoint || !t.ring || t.slotCount <= 0 || t.slotCount > t.allocSlots) return;
    filePrint("tD=%d,%d,%g,%g,%g,%.14g", t.allocSlots - 1, t.slotCount, t.lastDelay, t.lastSampleTime,
              t.pending, node->value.v.dbl);
    for (int i = 0; i < t.slotCount; i++)
        filePrint(",%.14g", t.ring[(t.ringPos + i) % t.slotCount]);
    filePutC('\n');
}

static void writeDde(const Node* node) {
    const DdeLink& d = *static_cast<DdeLink*>(node->aux);
    filePrint("DDt=%.14g,%.14g\n", d.updateInterval, d.timeout);
    if (d.link[0]) writeText("DDs", d.link, DDE_TEXT_SIZE - 1);
    if (d.items[0][0]) writeText("DDd", d.items[0], DDE_TEXT_SIZE - 1);
    if (d.items[1][0]) writeText("DDe", d.items[1], DDE_TEXT_SIZE - 1);
    filePrint("DDk=%d\nDDy=%d\n", d.poke, d.flags & 0x10 ? 1 : 0);
    if (d.outputDimension > 1) filePrint("DDf=%d\n", d.outputDimension);
    if (node->bitmaps && node->bitmaps[0].fileName[0]) writeText("DDm", node->bitmaps[0].fileName, 255);
}

// The layout of a user block's parameter block is the library's answer to
// the save-data event; a block whose library gives none, or is missing,
// keeps the layout its file gave.
static const char* userBlockLayout(const Node* node) {
    // The library is asked first; a null event function or a zero answer falls through to the
    // carried layout, which may be null as well. The result is borrowed and used at once by
    // writeUserBlock.
    const UserBlockAux& u = *static_cast<UserBlockAux*>(node->aux);
    if (auto event = reinterpret_cast<UserBlockEventFunc>(u.eventFunction))
        if (intptr_t layout = event(nullptr, EVT_SAVE_DATA, 0, const_cast<Node*>(node)))
            return reinterpret_cast<const char*>(layout);
    return carriedLayout(node);
}

static void writeUserBlock(const Node* node) {
    const UserBlockAux& u = *static_cast<UserBlockAux*>(node->aux);
    // With no layout at all, neither DP nor the parameters can be written, but the carried DL
    // lines still are. DP goes first, so the size stands ahead of the data.
    if (const char* layout = userBlockLayout(node)) {
        if (u.paramBytes) filePrint("DP=%d\n", u.paramBytes);
        writeDllParams(layout, node->param);
    }
    writeCarried(node, "DL");
}

static void writeComment(const Node* node) {
    // INT32_MAX as capacity means comment text is not cut at a fixed length, unlike the other
    // texts here.
    if (auto* c = static_cast<CommentRecord*>(node->aux); c->text && c->text[0])
        writeText("C", c->text, INT32_MAX);
}

static void writeBezel(const Node* node) {
    const BezelRecord& b = *static_cast<BezelRecord*>(node->aux);
    filePrint("Zu=%d\nZc=%ld\nZs=%d,%d\nZz=%d,%d\n", b.solidColor, long(b.color), b.cellWidth, b.cellHeight,
              b.width2, b.height2);
}

static void writeLine(const Node* node) {
    const LineRecord& l = *static_cast<LineRecord*>(node->aux);
    filePrint("Ww=%d\nWs=%d\nWc=%ld\n", l.penWidth, l.style, long(l.penColor));
}

static void writeDisplay(const Node* node) {
    const DisplayRecord& d = *static_cast<DisplayRecord*>(node->aux);
    if (d.colors.override)
        filePrint("Oc=%ld\nOd=%ld\n", long(d.colors.foreground), long(d.colors.background));
    filePrint("Oe=%d\nOx=%d\nOv=%d\n", d.digits, d.allowExponent, d.digitsSet);
}

static void writeLight(const Node* node) {
    const LightRecord& l = *static_cast<LightRecord*>(node->aux);
    filePrint("Ll=%ld\nLg=%ld\nLh=%ld\n", long(l.colors[0]), long(l.colors[1]), long(l.colors[2]));
    // Each of the three sounds gets a line even when its name is empty, so L0, L1 and L2 are
    // present for each light that has a record.
    for (int i = 0; i < 3; i++) {
        filePrint("L%d=", i);
        writeQuotedString(l.sounds[i], 63, true);
    }
    filePrint("Lb=%d\n", l.beep);
}

static void writeAnimate(const Node* node) {
    filePrint("As=%d\nAf=%d\n", node->stateCount, static_cast<AnimateRecord*>(node->aux)->trail & 1);
}

static void writeButton(const Node* node) {
    filePrint("Os=%d\nOt=%d\n", node->stateCount, static_cast<ButtonRecord*>(node->aux)->hitMode);
}

static void writeInert(const Node* node) {
    writeCarried(node, "DL");
}

static void writeStep(const Node* node) {
    writeDllParams("IF", node->aux);
}

// The writers whose kinds keep no checkpoint lines.
template <void (*Write)(const Node*)> void always(const Node* node, bool) {
    // Drops the checkpoint flag so that a one-argument writer fits the hook's signature. As Write
    // is a template argument, each use is an ordinary function whose address can stand in the
    // table below.
    Write(node);
}

// Must run before any block is saved. A kind with no writeKeys hook gets nothing from
// writeNodeKeys beyond its bitmap lines.
void registerKeyWriters() {
    static const struct {
        int kind;
        void (*write)(const Node* node, bool checkpoint);
    } rows[] = {
        {BK_PLOT, writePlot},
        {BK_METER, always<writeMeter>},
        {BK_COMMENT, always<writeComment>},
        {BK_BEZEL, always<writeBezel>},
        {BK_IMPORT, writeDataFileKeys},
        {BK_EXPORT, writeDataFileKeys},
        {BK_MAP, writeDataFileKeys},
        {BK_COMPOUND, always<writeCompound>},
        {BK_EMBED, always<writeEmbed>},
        {BK_LINE_DRAW, always<writeLine>},
        {BK_LABEL, always<writeLabel>},
        {BK_TIME_DELAY, writeTimeDelay},
        {BK_DISPLAY, always<writeDisplay>},
        {BK_LIGHT, always<writeLight>},
        {BK_ANIMATE, always<writeAnimate>},
        {BK_RT_DATA_IN, always<writeRealTimeKeys>},
        {BK_RT_DATA_OUT, always<writeRealTimeKeys>},
        {BK_BUTTON, always<writeButton>},
        {BK_NEURAL_NET, always<writeNeuralNetKeys>},
        {BK_USER_FUNCTION, always<writeUserBlock>},
        {BK_INERT, always<writeInert>},
        {BK_DDE, always<writeDde>},
        {BK_DDE_RECEIVE, always<writeDde>},
        {BK_DDE_SEND, always<writeDde>},
        {BK_TRANSFER_FUNCTION, writeLinearSystemKeys},
        {BK_STATE_SPACE, writeLinearSystemKeys},
        {BK_MAT_STEP, always<writeStep>},
    };
    for (const auto& row : rows) {
        BlockKindHooks hooks{};
        hooks.writeKeys = row.write;
        registerBlockKind(row.kind, hooks);
    }
}

// A kind that has a record writes its lines only when the block has one.
void writeNodeKeys(Node* node, bool checkpoint) {
    // Comes before the record test, so a block with bitmaps but no record still keeps them.
    writeBitmaps(node);
    // Most writers dereference aux without testing it and rely on this return. A new writer for a
    // kind whose record size is 0 must test for null itself.
    if (!node->aux && auxRecordSize(node->nodeType)) return;
    if (auto write = blockKindHooks(node->nodeType).writeKeys) write(node, checkpoint);
}
