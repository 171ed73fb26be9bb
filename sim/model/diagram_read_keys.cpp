// Per-block keys of the diagram reader. Each applies to the current block
// and only when that block is of the kind the key belongs to; otherwise the
// line is skipped, so no key ever stores outside the block's own record.
// Channel, trace and slot numbers are checked against the record, and keys
// of records not built yet are carried as text (diagram_format.h).
#include "sim/model/diagram_reader.h"

#include "platform/paths.h"

#include "sim/model/aux_records.h"
#include "sim/model/bitmap.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/services.h"
#include "sim/model/streams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>

// Fills in the block most recently made by the block-line reader, one key line at a time:
// readBlockKey picks a family by the first letter, and that family's reader takes the remaining
// letters and the values. The target is rd.current, so key lines must follow their block line.
// Record access goes through ofKind and recordOf, which give null when there is no current block,
// no record or another kind. Values are normally read before that null is tested, so a line that
// does not apply is still consumed and the stream stays in step.
static Node* ofKind(std::initializer_list<int> kinds) {
    Node* node = rd.current;
    if (!node || !node->aux) return nullptr;
    for (int k : kinds)
        if (node->nodeType == k) return node;
    return nullptr;
}

// The cast from aux is unchecked, so T must be the record type of every kind listed. DdeLink, for
// example, is asked for with three kinds that share it.
template <class T> static T* recordOf(std::initializer_list<int> kinds) {
    Node* node = ofKind(kinds);
    return node ? static_cast<T*>(node->aux) : nullptr;
}

// The capacity leaves out the terminator: callers pass at most one less than the buffer size, such
// as 255 for a 256-byte array.
static void readString(char* field, int capacity) {
    readQuotedString(field, capacity);
}

// The text is read before the block is tested, so a name with no current block is still consumed.
static void readName() {
    readQuotedString(scratchBuffer, LONG_TEXT_CAPACITY);
    Node* node = rd.current;
    if (!node) return;
    setNodeName(node, scratchBuffer);
    // A user function block is completed here, not on its block line, because its library setup
    // comes after the name is stored. The counts and parameters are those the block line left in
    // rd, so this must run before another block line resets them.
    if (node->nodeType == BK_USER_FUNCTION)
        initDllNode(node, rd.haveCounts, rd.nIn, rd.nOut, rd.paramCount, rd.params);
    if (node->nodeType != BK_BEZEL) layoutNode(node);
}

// One key serves two kinds: a label shows its name, so the text becomes the name, while a comment
// block owns a separate heap copy that replaces the earlier one.
static void readCommentText() {
    readQuotedString(scratchBuffer, LONG_TEXT_CAPACITY);
    Node* node = rd.current;
    if (!node) return;
    if (node->nodeType == BK_LABEL) {
        setNodeName(node, scratchBuffer);
    } else if (auto* comment = recordOf<CommentRecord>({BK_COMMENT})) {
        gfree(comment->text);
        size_t n = std::strlen(scratchBuffer);
        // One byte beyond the length holds the terminator, which the copy of n + 1 bytes brings
        // along.
        comment->text = static_cast<char*>(galloc(n + 1));
        std::memcpy(comment->text, scratchBuffer, n + 1);
    }
}

// Gives null for a slot number outside the kind's count, so callers can pass a number straight
// from the text. The slot array is allocated on first use, so a block without bitmap keys never
// gets one from here.
static StateBitmap* bitmapSlot(int slot) {
    Node* node = rd.current;
    if (!node || !hasBitmapSlots(node->nodeType) || slot < 0 || slot >= nodeBitmapCount(node->nodeType))
        return nullptr;
    if (!node->bitmaps) allocNodeBitmaps(node, node->nodeType);
    return node->bitmaps ? &node->bitmaps[slot] : nullptr;
}

// A slot's file name keeps what fits of the name read.
static void setBitmapFile(StateBitmap* slot, const char* file) {
    size_t n = std::min(std::strlen(file), sizeof slot->fileName - 1);
    std::memcpy(slot->fileName, file, n);
    slot->fileName[n] = '\0';
}

// The picture is read by the bitmap loader, beside the diagram first for a
// relative name; a file that is missing leaves the slot without a picture
// but with its name, so the line is written back as it was.
static void loadSlotBitmap(StateBitmap* slot) {
    // The old picture goes first and the pointer is cleared, so the early return for an empty name
    // leaves no dangling bitmap.
    gfree(slot->bitmap);
    slot->bitmap = nullptr;
    // The mapped copy serves only the test and the joined path; slot->fileName keeps the spelling
    // from the text.
    std::string name = mapSeparators(slot->fileName);
    if (name.empty()) return;
    if (name[0] != '/' && getDiagramDir()[0]) {
        std::string beside = std::string(getDiagramDir()) + "/" + name;
        std::string found = resolvePath(beside.c_str());
        // The file is looked for both as named and with .bmp added, so "valve" beside the diagram
        // is found as valve or valve.bmp. In either case the name handed to the loader is the one
        // without the added extension.
        if (access(found.c_str(), F_OK) == 0 ||
            access(resolvePath((beside + ".bmp").c_str()).c_str(), F_OK) == 0)
            name = beside;
        else
            name = slot->fileName;
    } else {
        name = slot->fileName;
    }
    slot->bitmap = loadBitmapFile(name.c_str());
}

// All four numbers are consumed even for a null slot.
static void readBitmapSizes(StateBitmap* slot) {
    int v[4];
    for (int& x : v)
        x = readInt();
    if (!slot) return;
    slot->width = v[0], slot->height = v[1];
    // A second pair of 1,1 means "same as the first": 32,16,1,1 stores 32 by 16 twice, while
    // 32,16,1,8 keeps 1 by 8 as the second size. Both numbers must be 1 for the copy.
    slot->width2 = v[2] == 1 && v[3] == 1 ? v[0] : v[2];
    slot->height2 = v[2] == 1 && v[3] == 1 ? v[1] : v[3];
}

// A second B selects the sizes form; without it the slot number is followed by a file name. The
// peek leaves the '=' in place for expectChar.
static void readBitmapKey() {
    bool sizes = peekC() == 'B';
    if (sizes) getC();
    if (!expectChar('=')) return;
    int slot = readInt();
    if (sizes) return readBitmapSizes(bitmapSlot(slot));
    char file[256];
    readString(file, 255);
    if (StateBitmap* s = bitmapSlot(slot)) {
        setBitmapFile(s, file);
        loadSlotBitmap(s);
    }
}

// A null field still consumes the text. The local buffer needs PASSWORD_FILE_CAPACITY to stay
// below its 12 bytes, so that the terminator fits.
static void readPassword(char* field) {
    char scrambled[12];
    readQuotedString(scrambled, PASSWORD_FILE_CAPACITY);
    if (field) unscramblePassword(scrambled, field, PASSWORD_FILE_CAPACITY - 1);
}

// Only the lowest bit of the value counts: 1 and 3 set the flag, 0 and 2 clear it.
static void setBit(unsigned char& flags, unsigned char bit, int value) {
    flags = (unsigned char)(value & 1 ? flags | bit : flags & ~bit);
}

static void readAnimateKey(int k) {
    int v = readInt();
    Node* node = ofKind({BK_ANIMATE});
    if (!node) return;
    // The count is held between 1 and the number of bitmap slots, so states counted from zero stay
    // within the slot array.
    if (k == 's')
        node->stateCount = std::clamp(v, 1, nodeBitmapCount(BK_ANIMATE));
    else
        static_cast<AnimateRecord*>(node->aux)->trail = v & 1;
}

// The text letters are handled first through a table, then the letters with their own value forms.
// A letter in neither group skips its line.
static void readDdeKey(int k) {
    DdeLink* dde = recordOf<DdeLink>({BK_DDE, BK_DDE_RECEIVE, BK_DDE_SEND});
    // The order here must match the letters in "sdepq": the position of the hit is the index into
    // this array, so 'e' is position 2 and lands in items[1].
    char* texts[] = {dde ? dde->link : nullptr, dde ? dde->items[0] : nullptr, dde ? dde->items[1] : nullptr,
                     dde ? dde->items[2] : nullptr, dde ? dde->items[3] : nullptr};
    const char* letters = "sdepq";
    // strchr also matches the terminator, so a zero key would give index 5, one past the array;
    // testing k as well rules that out.
    if (const char* hit = std::strchr(letters, k); hit && k) {
        char text[DDE_TEXT_SIZE];
        readString(text, DDE_TEXT_SIZE - 1);
        if (dde) std::strcpy(texts[hit - letters], text);
        // Only these two items change the block's layout here; the other texts are just stored.
        if (dde && (k == 'd' || k == 'e')) layoutDdeNode(rd.current);
        return;
    }
    switch (k) {
    case 'b': {
        char path[181];
        readString(path, 180);
        if (!dde) return;
        // The buffer is allocated once at the full 181 bytes and reused, which works because the
        // path read is capped at 180 characters.
        if (!dde->serverPath) dde->serverPath = static_cast<char*>(galloc(181));
        std::strcpy(dde->serverPath, path);
        return;
    }
    case 't': {
        double interval = readDouble();
        double timeout = readDouble();
        if (dde) dde->updateInterval = interval, dde->timeout = timeout;
        return;
    }
    case 'k': {
        int v = readInt();
        if (dde) dde->poke = v;
        return;
    }
    case 'f': {
        int v = readInt();
        if (dde) dde->outputDimension = std::clamp(v, 1, 3);
        if (dde) layoutDdeNode(rd.current);
        return;
    }
    case 'y': {
        int v = readInt();
        if (dde) setBit(dde->flags, 0x10, v);
        return;
    }
    case 'm': {
        char file[256];
        readString(file, 255);
        // Only the file name is recorded in slot 0; unlike the general bitmap key, this one does
        // not load the picture.
        if (StateBitmap* s = dde ? bitmapSlot(0) : nullptr) setBitmapFile(s, file);
        return;
    }
    }
    skipRestOfLine();
}

static void readDKey() {
    int k = getC();
    if (k == 'L') {
        NumbersOnKeyLine anyLines(false); // a typed list may go on over the lines after its key
        return readTypedLine();
    }
    if (k == 'P') return expectChar('=') ? readDllParamSize() : void();
    // When the key letter was itself the newline the line is already used up, and skipping would
    // swallow the next one.
    if (k != 'D') return k == '\n' ? void() : skipRestOfLine();
    int k2 = getC();
    if (!expectChar('=')) return;
    readDdeKey(k2);
}

static void readEmbedKey(int k) {
    // Set for the key itself, before the block's kind is known, so it is raised even when the
    // current block is not an embed block.
    rd.hasEmbed = true;
    EmbedRecord* e = recordOf<EmbedRecord>({BK_EMBED});
    switch (k) {
    case 'p': {
        int v = readInt();
        if (e) setBit(e->flags, 0x01, v);
        return;
    }
    case 'r': {
        int v = readInt();
        if (e) setBit(e->flags, 0x02, v);
        return;
    }
    case 'n': {
        char file[256];
        readString(file, 255);
        if (e) std::strcpy(e->fileName, file);
        return;
    }
    case 's':
        return readPassword(e ? e->password : nullptr);
    }
    skipRestOfLine();
}

// Digits 0 to 2 carry a sound text and index the array directly; the remaining letters carry a
// number. The split must come before readLong, which would otherwise be given quoted text.
static void readLightKey(int k) {
    LightRecord* light = recordOf<LightRecord>({BK_LIGHT});
    if (k >= '0' && k <= '2') {
        char sound[64];
        readString(sound, 63);
        if (light) std::strcpy(light->sounds[k - '0'], sound);
        return;
    }
    long v = readLong();
    if (!light) return;
    switch (k) {
    case 'l':
        light->colors[0] = COLORREF(v);
        break;
    case 'g':
        light->colors[1] = COLORREF(v);
        break;
    case 'h':
        light->colors[2] = COLORREF(v);
        break;
    case 'b':
        light->beep = int32_t(v);
        break;
    }
}

// Keys with their own value form return from the switch; the four left over share one integer,
// whose lowest bit sets or clears a flag.
static void readCompoundKey(int k) {
    CompoundRecord* c = recordOf<CompoundRecord>({BK_COMPOUND});
    switch (k) {
    case 'B':
        return readBitmapSizes(c ? bitmapSlot(0) : nullptr);
    case 'b':
        // The file name is derived from the block's name, "pump" giving "pump.bmp", so the name
        // line must come before this key. snprintf cuts a long name to the field, and no picture
        // is loaded here.
        if (StateBitmap* s = c && rd.current->name ? bitmapSlot(0) : nullptr)
            std::snprintf(s->fileName, sizeof s->fileName, "%s.bmp", rd.current->name);
        return skipRestOfLine();
    case 's': {
        int16_t scroll[6];
        readCanvasScroll(scroll);
        // Copies six 16-bit values, so viewState must hold at least 12 bytes.
        if (c) std::memcpy(c->viewState, scroll, sizeof scroll);
        return;
    }
    case 'w':
        return readPassword(c ? c->password : nullptr);
    }
    int v = readInt();
    if (!c) return;
    if (k == 'l')
        setBit(c->flags, CF_LOCKED, v);
    else if (k == 'r')
        setBit(c->flags, CF_READ_ONLY, v);
    else if (k == 'h')
        setBit(c->flags, CF_HIDDEN_IN_DISPLAY, v);
    else if (k == 'p')
        setBit(c->flags, CF_PORTS_HIDDEN, v);
}

// Seven integers come first, in the order of the assignments below, then the face name, which is
// cut to 31 characters.
static void readLabelFont(LabelRecord* label) {
    int v[7];
    for (int& x : v)
        x = readInt();
    char face[33];
    readString(face, 31);
    if (!label) return;
    LabelFont& f = label->fontDesc;
    f.height = v[0], f.width = v[1], f.weight = v[2];
    f.italic = (unsigned char)v[3], f.underline = (unsigned char)v[4], f.strikeOut = (unsigned char)v[5];
    f.charSet = (unsigned char)v[6];
    std::strcpy(f.faceName, face);
    label->overrideFont = 1;
    // The font pointer is dropped because it would belong to the previous description.
    label->font = nullptr;
}

// The letters are shared by displays, labels and buttons. A block has one kind, so at most one of
// the two records is non-null, and a letter for another kind changes nothing.
static void readOKey(int k) {
    DisplayRecord* d = recordOf<DisplayRecord>({BK_DISPLAY});
    LabelRecord* label = recordOf<LabelRecord>({BK_LABEL});
    // The font line holds a list and a text, so it must branch off before the single number is
    // read.
    if (k == 'f') return readLabelFont(label);
    long v = readLong();
    switch (k) {
    case 'c':
        // Either colour turns the override on, so a file giving only one leaves the other at what
        // the record already held.
        if (d) d->colors.foreground = COLORREF(v), d->colors.override = 1;
        break;
    case 'd':
        if (d) d->colors.background = COLORREF(v), d->colors.override = 1;
        break;
    case 'e':
        if (d) d->digits = int32_t(std::clamp(v, 0L, 20L));
        break;
    case 'x':
        if (d) d->allowExponent = int32_t(v);
        break;
    case 'v':
        if (d) d->digitsSet = int32_t(v);
        break;
    case 'b':
        if (label) label->backColor = COLORREF(v), label->overrideColors = 1;
        break;
    case 'g':
        if (label) label->textColor = COLORREF(v), label->overrideColors = 1;
        break;
    case 's':
        if (Node* b = ofKind({BK_BUTTON})) {
            b->stateCount = int(std::clamp(v, 1L, long(nodeBitmapCount(BK_BUTTON))));
            // The block line bounded the state only by the slots a button can have. With state 5
            // and a count of 3, the state drops to 2, the last valid one.
            if (b->curState >= b->stateCount) b->curState = (unsigned char)(b->stateCount - 1);
        }
        break;
    case 't':
        if (auto* b = recordOf<ButtonRecord>({BK_BUTTON})) b->hitMode = int32_t(v);
        break;
    }
}

// Falls back to channel 0 for a number outside the range, so callers can index channels without
// another test.
static int meterChannel() {
    int channel = readInt();
    return channel >= 0 && channel < METER_CHANNELS ? channel : 0;
}

static void readMeterKey(int k) {
    MeterRecord* m = recordOf<MeterRecord>({BK_METER});
    switch (k) {
    case 't': {
        int v = readInt();
        if (m) m->style = (unsigned char)v;
        return;
    }
    case 'w': {
        int ch = meterChannel();
        double lower = readDouble(), upper = readDouble();
        // The comma before the label is optional: it is removed only when it is the next
        // character.
        if (peekC() == ',') getC();
        char label[65];
        readString(label, 64);
        if (m)
            m->channels[ch].lower = lower, m->channels[ch].upper = upper,
            std::strcpy(m->channels[ch].label, label);
        return;
    }
    case 'c': {
        int ch = meterChannel();
        long v = readLong();
        if (m) m->channels[ch].color = COLORREF(v);
        return;
    }
    case 'g': {
        int ch = meterChannel();
        int v = readInt();
        if (m) m->channels[ch].divisions = v;
        return;
    }
    case 'l': {
        long v = readLong();
        if (m) m->foreColor = COLORREF(v), m->customColors = 1;
        return;
    }
    case 'L': {
        long v = readLong();
        if (m) m->backColor = COLORREF(v), m->customColors = 1;
        return;
    }
    }
    skipRestOfLine();
}

static void readLineDrawKey(int k) {
    long v = readLong();
    LineRecord* line = recordOf<LineRecord>({BK_LINE_DRAW});
    if (!line) return;
    if (k == 'c')
        line->penColor = COLORREF(v);
    else if (k == 's')
        line->style = int32_t(std::clamp(v, 0L, 4L));
    else if (k == 'w')
        line->penWidth = int32_t(v);
}

static void readBezelKey(int k) {
    BezelRecord* bezel = recordOf<BezelRecord>({BK_BEZEL});
    // These two keys carry a pair of numbers, the others one, so they are told apart before
    // anything is read.
    if (k == 's' || k == 'z') {
        int a = readInt(), b = readInt();
        if (!bezel) return;
        if (k == 's')
            bezel->cellWidth = a, bezel->cellHeight = b;
        else
            bezel->width2 = a, bezel->height2 = b;
        return;
    }
    long v = readLong();
    if (!bezel) return;
    if (k == 'u')
        bezel->solidColor = int32_t(v);
    else if (k == 'c')
        bezel->color = COLORREF(v);
}

static void readTimeDelay() {
    Node* node = ofKind({BK_TIME_DELAY});
    long size = readLong(), count = readLong();
    double reals[3];
    for (double& r : reals)
        r = readDouble();
    double output = readDouble();
    // The largest size is 8191, giving 8192 slots. A count may reach size + 1 because the ring has
    // one slot more than the size; everything is checked before the ring is resized, so a refused
    // line leaves the block unchanged.
    if (!node || size < 0 || size > 8191 || count < 0 || count > size + 1) return skipRestOfLine();
    auto* td = static_cast<TimeDelayAux*>(node->aux);
    td->ring = static_cast<double*>(grealloc(td->ring, size_t(size + 1) * sizeof(double)));
    td->allocSlots = int32_t(size + 1);
    td->slotCount = int32_t(count);
    // Samples are stored from slot 0 in the order read, so the position restarts there. With size
    // 3 and count 2, four slots are allocated, two take samples and two hold 0.
    td->ringPos = 0;
    td->lastDelay = reals[0], td->lastSampleTime = reals[1], td->pending = reals[2];
    node->value.v.dbl = output;
    // Values are read while the line goes on, so a short line never takes
    // the lines after it as samples; the slots it leaves hold 0.
    long read = 0;
    for (; read < count && lastChar() == ','; read++)
        td->ring[read] = readDouble();
    std::fill(td->ring + read, td->ring + size + 1, 0.0);
    if (lastChar() != '\n') skipRestOfLine();
}

// Plot keys after 'p'.
static void readPlotRange(AxisRange& range, PlotRecord* plot, bool copyToAlt) {
    double max = readDouble(), min = readDouble();
    if (!plot) return;
    range.max = max, range.min = min;
    if (copyToAlt) plot->altYBounds = range;
}

static void readPlotFlags(PlotRecord* plot) {
    int c;
    while ((c = getC()) != STREAM_END && c != 0 && c != '\n') {
        // Without a plot the loop still runs to the end of the line, just to consume it.
        if (!plot) continue;
        switch (c) {
        case 'F':
            plot->flags |= PF_FIXED_BOUNDS;
            break;
        case 'H':
            plot->flags |= PF_NO_GRID;
            break;
        case 'S':
            // Letters act in order, so 'S' undoes an earlier 'H': "HS" leaves the no-grid bit
            // clear, "SH" leaves it set.
            plot->flags &= (unsigned char)~PF_NO_GRID;
            break;
        case 'X':
            plot->axisFlags |= PA_LOG_X;
            break;
        case 'Y':
            plot->axisFlags |= PA_LOG_Y;
            break;
        case 'm':
            plot->viewFlags |= PV_XY_PAIRS;
            break;
        case 'x':
            plot->flags |= PF_XY;
            break;
        case '\r':
            break;
        default:
            badInput("plot flag");
        }
    }
}

// The character is consumed even when it is no trace digit; callers test for -1 before they index
// the four traces.
static int traceNumber() {
    int c = getC();
    return c >= '0' && c <= '3' ? c - '0' : -1;
}

// Reads ".k=" and then either a label or a range, so 2 as the digit selects traces[2]. An unusable
// digit still lets the value be read and dropped.
static void readTraceKey(PlotRecord* plot, bool label) {
    if (!expectChar('.')) return;
    int k = traceNumber();
    if (!expectChar('=')) return;
    if (label) {
        char text[64];
        readString(text, 63);
        if (plot && k >= 0) std::strcpy(plot->traces[k].label, text);
        return;
    }
    double max = readDouble(), min = readDouble();
    if (plot && k >= 0) plot->traces[k].range.max = max, plot->traces[k].range.min = min;
}

static void readPlotKey() {
    PlotRecord* plot = recordOf<PlotRecord>({BK_PLOT});
    // Null unless the current block is a plot with a record, and it is passed on that way to
    // readPlotRecordKey.
    Node* node = plot ? rd.current : nullptr;
    int k = getC();
    if (k && std::strchr("arRTD", k)) {
        NumbersOnKeyLine anyLines(k != 'D'); // checkpoint samples are read as they were written
        return readPlotRecordKey(node, k);
    }
    if (k == 'L') return readTraceKey(plot, true);
    if (k == 'b') {
        int k2 = getC();
        // The dot is put back because readTraceKey expects to read it itself.
        if (k2 == '.') return ungetC(k2), readTraceKey(plot, false);
        // A bare '=' has already been taken as k2, so a second one is required only after an axis
        // letter.
        if (k2 != '=' && !expectChar('=')) return;
        if (!plot) return skipRestOfLine();
        if (k2 == '=') return readPlotRange(plot->yBounds, plot, true);
        // Any letter other than x or Y selects altXBounds.
        AxisRange& r = k2 == 'x' ? plot->xBounds : k2 == 'Y' ? plot->altYBounds : plot->altXBounds;
        return readPlotRange(r, plot, false);
    }
    if (!expectChar('=')) return;
    char texts[] = "tsxy";
    if (const char* hit = k ? std::strchr(texts, k) : nullptr) {
        char text[180];
        readString(text, 179);
        // Same order as the letters in "tsxy", since the position of the hit is the index.
        char* fields[] = {plot ? plot->title : nullptr, plot ? plot->subtitle : nullptr,
                          plot ? plot->xLabel : nullptr, plot ? plot->yLabel : nullptr};
        if (plot) std::strcpy(fields[hit - texts], text);
        return;
    }
    if (k == 'f') return readPlotFlags(plot);
    if (k == 'W' || k == 'w') {
        double v = readDouble();
        if (plot) (k == 'W' ? plot->windowWidth : plot->scrollWidth) = v;
        return;
    }
    if (k == 'm') {
        int count = readInt();
        // The second number is read only if a comma ended the first, so a short line never reaches
        // into the next: "5,1" turns markers on, while "5" or "5,0" turns them off.
        bool on = lastChar() == ',' && readInt() == 1;
        if (plot) plot->markerCount = count, setBit(plot->flags, PF_MARKERS, on);
        return;
    }
    if (k == 'g') {
        int x = readInt(), y = readInt();
        if (plot) plot->xDivisions = (unsigned char)x, plot->yDivisions = (unsigned char)y;
        return;
    }
    long v = readLong();
    if (!plot) return;
    switch (k) {
    case 'l':
        // The two low bits of the value go to the top of axisFlags and the other six stay: a value
        // of 2 sets 0x80 and clears 0x40.
        plot->axisFlags = (unsigned char)((plot->axisFlags & 0x3F) | ((v & 3) << 6));
        break;
    case 'S':
        plot->timeUnit = int32_t(v);
        break;
    case 'c':
        plot->decimation.maxPoints = int32_t(std::clamp(v, 0L, long(DLIST_POINT_LIMIT)));
        break;
    case 'o':
        plot->overplotCount = int32_t(std::clamp(v, 0L, 64L)), plot->flags |= PF_OVERPLOT;
        break;
    }
}

static bool carriedFamily(int c) {
    return c == 'R' || c == 'U' || c == 'X' || c == 'd';
}

// Guards the handlers that take the block directly: it must accept only kinds the matching handler
// can work on. Unlike ofKind, it does not look at the record pointer.
static bool familyKind(int c, const Node* node) {
    int k = node->nodeType;
    switch (c) {
    case 'R':
        return k == BK_RT_DATA_IN || k == BK_RT_DATA_OUT;
    case 'U':
        return k == BK_NEURAL_NET;
    case 'X':
        return k == BK_TRANSFER_FUNCTION || k == BK_STATE_SPACE;
    case 'd':
        return k == BK_IMPORT || k == BK_EXPORT || k == BK_MAP;
    }
    return false;
}

// Families with their own syntax after the first letter are sent off first; the rest share the
// form letter, '=', value and reach the final switch. A new key of irregular form has to branch
// before the shared read of the second letter.
void readBlockKey(int c) {
    if (c == 'p') return readPlotKey();
    if (c == 'D') return readDKey();
    if (c == 'F') return skipRestOfLine();
    if (carriedFamily(c)) {
        int k = getC();
        // This key names the block and works for any kind, so it is taken before the family test.
        if (c == 'R' && k == 'n') return expectChar('=') ? readName() : void();
        if (!rd.current || !familyKind(c, rd.current) || k == '\n' || k == STREAM_END)
            return k == '\n' ? void() : skipRestOfLine();
        if (c == 'd') return readDataFileKey(rd.current, k);
        if (c == 'X') return readLinearSystemKey(rd.current, k);
        if (c == 'U') return readNeuralNetKey(rd.current, k);
        return readRealTimeKey(rd.current, k);
    }
    if (c == 'n' || c == 'C') {
        if (!expectChar('=')) return;
        return c == 'n' ? readName() : readCommentText();
    }
    if (c == 'B') return readBitmapKey();
    int k = getC();
    // An empty key ends here without skipping, since its newline has been read and a skip would
    // lose the following line.
    if (k == '\n' || k == STREAM_END) return;
    // Only the 'D' form of this letter is read; it must be singled out before '=' is expected.
    if (c == 't' && k != 'D') return skipRestOfLine();
    if (!expectChar('=')) return;
    switch (c) {
    case 'A':
        return readAnimateKey(k);
    case 'E':
        return readEmbedKey(k);
    case 'L':
        return readLightKey(k);
    case 'M':
        return readCompoundKey(k);
    case 'O':
        return readOKey(k);
    case 'T':
        return readMeterKey(k);
    case 'W':
        return readLineDrawKey(k);
    case 'Z':
        return readBezelKey(k);
    case 't': {
        NumbersOnKeyLine anyLines(false); // the delay buffer is read as it was written
        return readTimeDelay();
    }
    }
    skipRestOfLine();
}
