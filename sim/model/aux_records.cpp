// Creation and release of the per-kind records. makeAuxRecord gives a fresh
// block the record of its kind with the defaults a new block of that kind
// shows, and sets what the kind implies on the block itself (state count,
// signal type, name buffer). freeAuxRecord frees the record and every heap
// block, list and drawing object it owns; afterwards node->aux is null.
#include "sim/model/aux_records.h"

#include "platform/library.h"
#include "sim/model/block_kinds.h"
#include "sim/model/block_types.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/heap.h"
#include "sim/model/linsys_calls.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/sim_settings.h"
#include "sim/userblock.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Gives blocks their per-kind records through a table of hooks: registerAuxRecordKinds enters a
// size, a make routine and a free routine for each kind, and makeAuxRecord and freeAuxRecord look
// them up by the block's nodeType. Registration therefore has to run before a block is made or
// freed. A make routine finds its record in node->aux and sets only what differs from zero, so it
// counts on galloc giving zeroed memory. Two kinds change nodeType while being made, so a block
// can be freed through another row than the one that made it.
const char* const newCompoundPasswordMarker = "creating";

Node* analyzeTargetNode;

// Reads the same table row that makeAuxRecord allocates from, so the two cannot disagree. A size
// of 0 stands for a kind without a record.
size_t auxRecordSize(int kind) {
    return blockKindHooks(kind).recordSize;
}

// Serves plots and strip charts alike: the shared defaults come first, then a plain plot returns
// early and a strip chart is turned into a plot with extra settings.
static void initPlot(Node* node, PlotRecord* plot) {
    double start = simSettings.rangeStart, end = simSettings.rangeEnd;
    plot->flags |= PF_NO_GRID;
    plot->markerCount = 10;
    plot->decimation.maxPoints = 512;
    std::strcpy(plot->xLabel, "Time (sec)");
    plot->overplotIndex = -1;
    plot->unitsPerSecond = 1.0;
    plot->retraceInterval = 1.0;
    plot->dataRange.min = start;
    plot->dataRange.max = end;
    // This test has to come before nodeType is rewritten below, as afterwards the two kinds look
    // the same. Only a plain plot gets overplot runs; a strip chart keeps the count at 0.
    if (node->nodeType != BK_STRIP_CHART) {
        plot->overplotCount = 4;
        return;
    }
    // From here on PF_STRIP_CHART is what tells the block from an ordinary plot, and its record is
    // released through the BK_PLOT row.
    node->nodeType = BK_PLOT;
    plot->flags |= PF_STRIP_CHART;
    // The chart scrolls over the whole run and shows a quarter of it at a time: a range of 0 to
    // 100 gives a scroll width of 100 and a window of 25.
    plot->scrollWidth = end - start;
    plot->windowWidth = plot->scrollWidth / 4;
    // Sizes the point limit so that one point fits for each display step, both ends included. A
    // range of 0 to 100 with a step of 0.5 gives 200 + 1.5 = 201.5, cut to 201 points; the extra
    // half absorbs rounding in the division. Without a positive step the division is skipped and
    // the limit stays 512.
    if (simSettings.displayStep > 0)
        plot->decimation.maxPoints = saturatingToInt32((end - start) / simSettings.displayStep + 1.5);
    plot->stripState[0] = 10;
}

static void initMeter(MeterRecord* meter) {
    // COLORREF keeps red in the low byte, so these are red, blue, green and magenta. Channels
    // after the fourth get 0, which is black.
    static const COLORREF firstColors[4] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFF00FF};
    for (int i = 0; i < METER_CHANNELS; ++i) {
        MeterChannel& channel = meter->channels[i];
        // Labels count from 1 while the channels count from 0, so channels[0] reads "Meter 1".
        std::snprintf(channel.label, sizeof channel.label, "Meter %d", i + 1);
        channel.upper = 1.0;
        channel.color = i < 4 ? firstColors[i] : 0;
    }
}

// Shared by the import, export and map kinds; only a map starts with a time column set.
static void initDataFile(Node* node, DataFileRecord* data) {
    data->digits = 15;
    data->outputMode = 1;
    data->pointCount = 512;
    data->separator = '\t';
    if (node->nodeType == BK_MAP) data->timeColumn = 1;
    // The buffer belongs to the block and not to the record, so freeDataFile leaves it alone. A
    // longer name needs a new buffer, since only 64 bytes are there.
    node->name = static_cast<char*>(galloc(64));
}

// Fills the link in full before the block joins the DDE list on the last line. The block's
// nodeGenInfo must be set by then, as its name becomes the block's name.
static void initDde(Node* node, DdeLink* link) {
    static const char* const items[4] = {"simDataIn", "simDataOut", "simParamIn", "simParamOut"};
    for (int i = 0; i < 4; ++i)
        std::strcpy(link->items[i], items[i]);
    // Only a sending block gets a link text from the start, built from the diagram's name at the
    // time of creation and cut short if it does not fit.
    if (node->nodeType == BK_DDE_SEND)
        std::snprintf(link->link, sizeof link->link, "Dravel|%s", getDiagramName());
    // This path is the link's own heap block and goes when freeDdeNode releases the link.
    link->serverPath = static_cast<char*>(galloc(180));
    link->timeout = 2.0;
    link->updateInterval = 10.0;
    link->outputDimension = 1;
    setNodeName(node, node->nodeGenInfo->name);
    addDdeNode(node);
}

// One coefficient 0.0: the "0" a new linear system starts from.
static void setZeroPolynomial(int* count, double** values) {
    *count = 1;
    *values = static_cast<double*>(galloc(sizeof(double)));
}

// The numerator and the initial state each get their own heap array, which freeLinearSystem
// releases separately. The denominator and the matrices stay unset here.
static void initLinearSystem(Node* node, LinearSystemAux* system) {
    system->gain = 1.0;
    setZeroPolynomial(&system->numerator.count, &system->numerator.coefficients);
    setZeroPolynomial(&system->initialState.count, &system->initialState.values);
    if (node->nodeType == BK_STATE_SPACE) system->flags |= TF_FROM_FILE;
    setNodeName(node, "dabcd.m");
}

// A plain user-function block only takes its row's name. A block made from a registered library's
// row also becomes a BK_USER_FUNCTION block, and takes its parameter size and its name from that
// row.
static void initUserBlock(Node* node, UserBlockAux* user) {
    const NodeGenInfo* row = node->nodeGenInfo;
    if (node->nodeType != BK_USER_DLL_ROW) {
        setNodeName(node, row->name);
        return;
    }
    // The change of kind matters when the block is freed: the BK_USER_DLL_ROW row has no free
    // routine, the BK_USER_FUNCTION row has.
    node->nodeType = BK_USER_FUNCTION;
    node->userDll = 1;
    user->keepModule = 1;
    // Each parameter takes 8 bytes, so a row with 3 parameters gives 24.
    user->paramBytes = row->paramCount * 8;
    char text[256];
    const char* shortName = userDllShortName(row->dllIndex);
    // The name is the library's short name, a dot and the row's name, such as "filters.lowpass". A
    // missing part is left empty but the dot stays, and the text is cut at 255 characters.
    std::snprintf(text, sizeof text, "%s.%s", shortName ? shortName : "", row->name ? row->name : "");
    setNodeName(node, text);
}

// An unchecked cast: the caller must know from the block's kind that aux holds this record type.
// The make routines can use it because makeAuxRecord sets aux before calling them.
template <typename Record> Record* recordOf(Node* node) {
    return static_cast<Record*>(node->aux);
}

// The cell size is copied from the grid when the block is made; a later change of the grid does
// not reach it through this code.
static void initBezel(Node* node) {
    BezelRecord* bezel = recordOf<BezelRecord>(node);
    bezel->cellWidth = gridCellWidth();
    bezel->cellHeight = gridCellHeight();
    bezel->width2 = bezel->height2 = 100;
}

static void initHistogram(Node* node) {
    HistogramRecord* histogram = recordOf<HistogramRecord>(node);
    histogram->bins = 10;
    histogram->countMin = 1.0;
    histogram->countMax = 10.0;
}

static void initCompound(Node* node) {
    // The marker sits in the password field itself, so a new compound carries "creating" as its
    // password until something overwrites it.
    std::strcpy(recordOf<CompoundRecord>(node)->password, newCompoundPasswordMarker);
    node->hasMembers = 1;
}

static void initLine(Node* node) {
    LineRecord* line = recordOf<LineRecord>(node);
    line->style = 1;
    line->dpiX = screenDpiX();
    line->dpiY = screenDpiY();
}

static void initLabel(Node* node) {
    LabelRecord* label = recordOf<LabelRecord>(node);
    label->pointSize = getDiagramFontSize();
    std::snprintf(label->fontDesc.faceName, sizeof label->fontDesc.faceName, "%s", getDiagramFontFace());
}

static void initTimeDelay(Node* node) {
    TimeDelayAux* delay = recordOf<TimeDelayAux>(node);
    delay->ring = static_cast<double*>(galloc(TIME_DELAY_INITIAL_BYTES));
    // Counts doubles and not bytes: 800 bytes would give 100 slots. It has to be kept in step with
    // the size of the ring.
    delay->allocSlots = TIME_DELAY_INITIAL_BYTES / sizeof(double);
}

static void initDisplay(Node* node) {
    DisplayRecord* display = recordOf<DisplayRecord>(node);
    // The precision setting is read once, at creation, so switching it later leaves the digits of
    // existing blocks as they are.
    display->digits = highPrecisionDisplay ? 14 : 6;
    display->allowExponent = 1;
}

static void initLight(Node* node) {
    LightRecord* light = recordOf<LightRecord>(node);
    light->colors[0] = 0xFF0000;
    light->colors[1] = 0x00FF00;
    light->colors[2] = 0x0000FF;
    // One state for each of the three colours above.
    node->stateCount = 3;
}

static void initAnimate(Node* node) {
    AnimateRecord* animate = recordOf<AnimateRecord>(node);
    // The origin is taken from the block's rectangle, so the rectangle must be in place before
    // makeAuxRecord is called.
    animate->originX = node->rect.left;
    animate->originY = node->rect.top;
    node->stateCount = 16;
}

static void initRealTime(Node* node) {
    RtChannel* channel = recordOf<RtChannel>(node);
    node->name = static_cast<char*>(galloc(64));
    // The channel and the block share one buffer. The record does not own it and its row has no
    // free routine; code that replaces node->name must update channel->name too, or the channel
    // points at the old buffer.
    channel->name = node->name;
    if (node->nodeType == BK_RT_DATA_IN) channel->flags |= 0x01;
}

static void initIntSignal(Node* node) {
    node->signalType = T_INT;
}

static void initKind52And53(Node* node) {
    node->signalType = T_KIND_52_53;
}

static void initButton(Node* node) {
    node->stateCount = 2;
    node->signalType = T_INT;
}

static void initNeuralNet(Node* node) {
    NeuralNetRecord* net = recordOf<NeuralNetRecord>(node);
    net->inputs = net->outputs = 1;
    net->network = -1;
    net->learnRate = net->weightRange = 0.5;
    setNodeName(node, node->nodeGenInfo->name);
}

static void initStep(Node* node) {
    StepRecord* step = recordOf<StepRecord>(node);
    step->word = 16;
    // Copies the simulation step in force when the block is made and does not follow later changes
    // to it.
    step->step = simSettings.stepSize;
}

// The record's hooks run on the kind the block was made as: a strip chart
// becomes a plot and a library's row a user-function block in their make.
void* makeAuxRecord(Node* node) {
    // The reference stays with the row looked up here even when the make routine changes
    // node->nodeType.
    const BlockKindHooks& kind = blockKindHooks(node->nodeType);
    // A kind without a record gives null and leaves node->aux as it was.
    if (!kind.recordSize) return nullptr;
    void* record = galloc(kind.recordSize);
    // Set before the make routine runs, since that routine reaches the record through node->aux. A
    // record the block already had would be lost here, so it must be freed first.
    node->aux = record;
    if (kind.makeRecord) kind.makeRecord(node);
    return record;
}

// The add-on forgets a plot of its own before the plot goes.
constexpr int EVT_ANALYZE_PLOT_FREED = 253;

static void freePlot(Node* node, PlotRecord* plot) {
    // Sent first, while node->aux and the samples are still whole for the receiver.
    if (plot->axisFlags & PA_LOG_SPACED) callAnalyzeEvent(EVT_ANALYZE_PLOT_FREED, node, 0);
    for (int i = 0; i < PLOT_TRACES; ++i) {
        gfree(plot->traces[i].samples.items);
        gfree(plot->timeSamples[i].items);
        if (!plot->overplot[i]) continue;
        // The count must still be the one the run arrays were allocated with: a smaller one would
        // leak runs and a larger one would read past the array.
        for (int run = 0; run < plot->overplotCount; ++run)
            gfree(plot->overplot[i][run].items);
        gfree(plot->overplot[i]);
    }
    for (void* object : plot->stripGdi)
        deleteGdiObject(object);
}

// Releases what the record points to; the record itself is freed by freeAuxRecord afterwards.
static void freeDataFile(DataFileRecord* data) {
    for (DataColumn& column : data->columns)
        gfree(column.samples.items);
    for (DList& list : data->breakpoints)
        gfree(list.items);
    gfree(data->times.items);
    gfree(data->data);
    gfree(data->row);
}

static void freeLinearSystem(LinearSystemAux* system) {
    gfree(system->numerator.coefficients);
    gfree(system->denominator.coefficients);
    gfree(system->analogNumerator.coefficients);
    gfree(system->analogDenominator.coefficients);
    gfree(system->initialState.values);
    gfree(system->checkpointState.values);
    // Each matrix is released with a single gfree, so no two of these pointers may share one
    // matrix, or it would be freed twice.
    for (MATRIX* m : {system->matA, system->matB, system->matC, system->matD, system->input, system->state,
                      system->nextState, system->matPhi, system->matPsi})
        gfree(m);
    gfree(system->firBands);
}

// Calls the library's event function with EVT_BLOCK_DELETE and passes the argument through
// unchanged; freeUserBlock sends 0. Does nothing for other kinds, for a block without a record or
// when no event function is set.
void sendUserBlockFreeEvent(Node* node, int argument) {
    const UserBlockAux* user = static_cast<const UserBlockAux*>(node->aux);
    if (node->nodeType != BK_USER_FUNCTION || !user || !user->eventFunction) return;
    reinterpret_cast<UserBlockEventFunc>(user->eventFunction)(node->win, EVT_BLOCK_DELETE, argument, node);
}

// A registered library's row keeps its module loaded for the menu; any other
// block's library goes with the block. The block leaves the user-block list
// before that, so no registered event function points into an unloaded
// library.
static void freeUserBlock(Node* node, UserBlockAux* user) {
    // The library hears of the deletion while its code is still loaded and the record is still
    // complete.
    sendUserBlockFreeEvent(node, 0);
    removeUserBlock(node);
    if (user->module && !user->keepModule) FreeLibrary(user->module);
    gfree(user->label);
}

static void freeMeter(Node* node) {
    for (MeterChannel& channel : recordOf<MeterRecord>(node)->channels)
        deleteGdiObject(channel.brush);
}

static void freeComment(Node* node) {
    gfree(recordOf<CommentRecord>(node)->text);
}

static void freeBezel(Node* node) {
    deleteGdiObject(recordOf<BezelRecord>(node)->brush);
}

static void freeHistogram(Node* node) {
    HistogramRecord* histogram = recordOf<HistogramRecord>(node);
    gfree(histogram->counts.items);
    gfree(histogram->previousCounts.items);
}

static void freeCompound(Node* node) {
    CompoundRecord* compound = recordOf<CompoundRecord>(node);
    // The list's contents go first, because releaseList needs the list structure that the next
    // line frees. The test covers a compound that never got a member list.
    if (compound->members) releaseList(compound->members);
    gfree(compound->members);
}

static void freeLabel(Node* node) {
    LabelRecord* label = recordOf<LabelRecord>(node);
    deleteGdiObject(label->font);
    deleteGdiObject(label->printFont);
    deleteGdiObject(label->backBrush);
}

static void freeLine(Node* node) {
    deleteGdiObject(recordOf<LineRecord>(node)->pen);
}

static void freeTimeDelay(Node* node) {
    gfree(recordOf<TimeDelayAux>(node)->ring);
}

static void freeLight(Node* node) {
    for (void* brush : recordOf<LightRecord>(node)->brushes)
        deleteGdiObject(brush);
}

// The DDE list frees the link with its texts; nothing is left to free.
static void freeDde(Node* node) {
    freeDdeNode(node);
    // Keeps freeAuxRecord, which goes on to gfree node->aux, from freeing the link a second time.
    node->aux = nullptr;
}

// A kind's free hook sees the kind the block has now (a strip chart is a
// plot by then).
void freeAuxRecord(Node* node) {
    // Makes a second call on the same block harmless, since the first one leaves aux null.
    if (!node->aux) return;
    // Runs before the record is freed because the routine reads the record to find what it owns. A
    // kind without a routine has only the record itself to release.
    if (auto free = blockKindHooks(node->nodeType).freeRecord) free(node);
    gfree(node->aux);
    node->aux = nullptr;
}

// The strip chart and library row entries have no free routine because their blocks have changed
// kind by the time they are freed. The lambdas capture nothing, so they convert to plain function
// pointers; they adapt routines that take a typed record to the common Node* form.
void registerAuxRecordKinds() {
    static const struct {
        int kind;
        size_t size;
        // Null when the zeroed record already is the right default, as for the integrators.
        void (*make)(Node* node);
        void (*free)(Node* node);
    } rows[] = {
        {BK_PLOT, sizeof(PlotRecord), [](Node* n) { initPlot(n, recordOf<PlotRecord>(n)); },
         [](Node* n) { freePlot(n, recordOf<PlotRecord>(n)); }},
        {BK_STRIP_CHART, sizeof(PlotRecord), [](Node* n) { initPlot(n, recordOf<PlotRecord>(n)); }, nullptr},
        {BK_METER, sizeof(MeterRecord), [](Node* n) { initMeter(recordOf<MeterRecord>(n)); }, freeMeter},
        {BK_COMMENT, sizeof(CommentRecord), nullptr, freeComment},
        {BK_BEZEL, sizeof(BezelRecord), initBezel, freeBezel},
        {BK_HISTOGRAM, sizeof(HistogramRecord), initHistogram, freeHistogram},
        {BK_IMPORT, sizeof(DataFileRecord), [](Node* n) { initDataFile(n, recordOf<DataFileRecord>(n)); },
         [](Node* n) { freeDataFile(recordOf<DataFileRecord>(n)); }},
        {BK_EXPORT, sizeof(DataFileRecord), [](Node* n) { initDataFile(n, recordOf<DataFileRecord>(n)); },
         [](Node* n) { freeDataFile(recordOf<DataFileRecord>(n)); }},
        {BK_MAP, sizeof(DataFileRecord), [](Node* n) { initDataFile(n, recordOf<DataFileRecord>(n)); },
         [](Node* n) { freeDataFile(recordOf<DataFileRecord>(n)); }},
        {BK_INTEGRATOR, sizeof(IntegratorAux), nullptr, nullptr},
        {BK_LIMITED_INTEGRATOR, sizeof(IntegratorAux), nullptr, nullptr},
        {BK_RESET_INTEGRATOR, sizeof(IntegratorAux), nullptr, nullptr},
        {BK_COMPOUND, sizeof(CompoundRecord), initCompound, freeCompound},
        {BK_EMBED, sizeof(EmbedRecord), [](Node* n) { recordOf<EmbedRecord>(n)->flags |= 0x02; }, nullptr},
        {BK_LINE_DRAW, sizeof(LineRecord), initLine, freeLine},
        {BK_LABEL, sizeof(LabelRecord), initLabel, freeLabel},
        {BK_UNIT_DELAY, sizeof(UnitDelayAux), nullptr, nullptr},
        {BK_TIME_DELAY, sizeof(TimeDelayAux), initTimeDelay, freeTimeDelay},
        {BK_SAMPLE_HOLD, sizeof(SampleAux), nullptr, nullptr},
        {BK_PULSE_TRAIN, sizeof(SampleAux), initIntSignal, nullptr},
        {BK_DISPLAY, sizeof(DisplayRecord), initDisplay, nullptr},
        {BK_LIGHT, sizeof(LightRecord), initLight, freeLight},
        {BK_ANIMATE, sizeof(AnimateRecord), initAnimate, nullptr},
        {BK_RT_DATA_IN, sizeof(RtChannel), initRealTime, nullptr},
        {BK_RT_DATA_OUT, sizeof(RtChannel), initRealTime, nullptr},
        {BK_CODE_52, sizeof(SmallRecord), initKind52And53, nullptr},
        {BK_CODE_53, sizeof(SmallRecord), initKind52And53, nullptr},
        {BK_MAT_103, sizeof(SmallRecord), nullptr, nullptr},
        {BK_MAT_104, sizeof(SmallRecord), nullptr, nullptr},
        {BK_CODE_105, sizeof(SmallRecord), nullptr, nullptr},
        {BK_BUTTON, sizeof(ButtonRecord), initButton, nullptr},
        {BK_CROSS_DETECT, sizeof(CrossingAux), initIntSignal, nullptr},
        {BK_NEURAL_NET, sizeof(NeuralNetRecord), initNeuralNet, nullptr},
        {BK_USER_FUNCTION, sizeof(UserBlockAux), [](Node* n) { initUserBlock(n, recordOf<UserBlockAux>(n)); },
         [](Node* n) { freeUserBlock(n, recordOf<UserBlockAux>(n)); }},
        {BK_USER_DLL_ROW, sizeof(UserBlockAux), [](Node* n) { initUserBlock(n, recordOf<UserBlockAux>(n)); },
         nullptr},
        {BK_DDE, sizeof(DdeLink), [](Node* n) { initDde(n, recordOf<DdeLink>(n)); }, freeDde},
        {BK_DDE_RECEIVE, sizeof(DdeLink), [](Node* n) { initDde(n, recordOf<DdeLink>(n)); }, freeDde},
        {BK_DDE_SEND, sizeof(DdeLink), [](Node* n) { initDde(n, recordOf<DdeLink>(n)); }, freeDde},
        {BK_TRANSFER_FUNCTION, sizeof(LinearSystemAux),
         [](Node* n) { initLinearSystem(n, recordOf<LinearSystemAux>(n)); },
         [](Node* n) { freeLinearSystem(recordOf<LinearSystemAux>(n)); }},
        {BK_STATE_SPACE, sizeof(LinearSystemAux),
         [](Node* n) { initLinearSystem(n, recordOf<LinearSystemAux>(n)); },
         [](Node* n) { freeLinearSystem(recordOf<LinearSystemAux>(n)); }},
        {BK_MAT_STEP, sizeof(StepRecord), initStep, nullptr},
    };
    for (const auto& row : rows) {
        // Starts afresh for each row, so nothing carries over from the row before; only the three
        // fields below are filled in from the table.
        BlockKindHooks hooks{};
        hooks.recordSize = row.size;
        hooks.makeRecord = row.make;
        hooks.freeRecord = row.free;
        registerBlockKind(row.kind, hooks);
    }
}

// The checked counterpart of recordOf for callers that may hold any block, such as the .wav reader
// and writer. Gives null for a null block, a block without a record or one of another kind.
DataFileRecord* dataFileRecord(Node* node) {
    if (!node || !node->aux) return nullptr;
    // These are the kinds registered with a DataFileRecord. A further kind that uses this record
    // has to be added here as well as to the table, or its record stays out of reach of these
    // callers.
    if (node->nodeType != BK_IMPORT && node->nodeType != BK_EXPORT && node->nodeType != BK_MAP)
        return nullptr;
    return static_cast<DataFileRecord*>(node->aux);
}
