// Creation and release of the per-kind records. makeAuxRecord gives a fresh
// block the record of its kind with the defaults a new block of that kind
// shows, and sets what the kind implies on the block itself (state count,
// signal type, name buffer). freeAuxRecord frees the record and every heap
// block, list and drawing object it owns; afterwards node->aux is null.
#include "sim/model/aux_records.h"

#include "platform/library.h"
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

const char* const newCompoundPasswordMarker = "creating";

Node* analyzeTargetNode;

size_t auxRecordSize(int kind) {
    switch (kind) {
    case BK_PLOT:
    case BK_STRIP_CHART:
        return sizeof(PlotRecord);
    case BK_METER:
        return sizeof(MeterRecord);
    case BK_COMMENT:
        return sizeof(CommentRecord);
    case BK_BEZEL:
        return sizeof(BezelRecord);
    case BK_HISTOGRAM:
        return sizeof(HistogramRecord);
    case BK_IMPORT:
    case BK_EXPORT:
    case BK_MAP:
        return sizeof(DataFileRecord);
    case BK_INTEGRATOR:
    case BK_LIMITED_INTEGRATOR:
    case BK_RESET_INTEGRATOR:
        return sizeof(IntegratorAux);
    case BK_COMPOUND:
        return sizeof(CompoundRecord);
    case BK_EMBED:
        return sizeof(EmbedRecord);
    case BK_LINE_DRAW:
        return sizeof(LineRecord);
    case BK_LABEL:
        return sizeof(LabelRecord);
    case BK_UNIT_DELAY:
        return sizeof(UnitDelayAux);
    case BK_TIME_DELAY:
        return sizeof(TimeDelayAux);
    case BK_SAMPLE_HOLD:
    case BK_PULSE_TRAIN:
        return sizeof(SampleAux);
    case BK_DISPLAY:
        return sizeof(DisplayRecord);
    case BK_LIGHT:
        return sizeof(LightRecord);
    case BK_ANIMATE:
        return sizeof(AnimateRecord);
    case BK_RT_DATA_IN:
    case BK_RT_DATA_OUT:
        return sizeof(RtChannel);
    case BK_CODE_52:
    case BK_CODE_53:
    case BK_MAT_103:
    case BK_MAT_104:
    case BK_CODE_105:
        return sizeof(SmallRecord);
    case BK_BUTTON:
        return sizeof(ButtonRecord);
    case BK_CROSS_DETECT:
        return sizeof(CrossingAux);
    case BK_NEURAL_NET:
        return sizeof(NeuralNetRecord);
    case BK_USER_FUNCTION:
    case BK_USER_DLL_ROW:
        return sizeof(UserBlockAux);
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND:
        return sizeof(DdeLink);
    case BK_TRANSFER_FUNCTION:
    case BK_STATE_SPACE:
        return sizeof(LinearSystemAux);
    case BK_MAT_STEP:
        return sizeof(StepRecord);
    default:
        return 0;
    }
}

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
    if (node->nodeType != BK_STRIP_CHART) {
        plot->overplotCount = 4;
        return;
    }
    node->nodeType = BK_PLOT;
    plot->flags |= PF_STRIP_CHART;
    plot->scrollWidth = end - start;
    plot->windowWidth = plot->scrollWidth / 4;
    if (simSettings.displayStep > 0)
        plot->decimation.maxPoints = saturatingToInt32((end - start) / simSettings.displayStep + 1.5);
    plot->stripState[0] = 10;
}

static void initMeter(MeterRecord* meter) {
    static const COLORREF firstColors[4] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFF00FF};
    for (int i = 0; i < METER_CHANNELS; ++i) {
        MeterChannel& channel = meter->channels[i];
        std::snprintf(channel.label, sizeof channel.label, "Meter %d", i + 1);
        channel.upper = 1.0;
        channel.color = i < 4 ? firstColors[i] : 0;
    }
}

static void initDataFile(Node* node, DataFileRecord* data) {
    data->digits = 15;
    data->outputMode = 1;
    data->pointCount = 512;
    data->separator = '\t';
    if (node->nodeType == BK_MAP) data->timeColumn = 1;
    node->name = static_cast<char*>(galloc(64));
}

static void initDde(Node* node, DdeLink* link) {
    static const char* const items[4] = {"simDataIn", "simDataOut", "simParamIn", "simParamOut"};
    for (int i = 0; i < 4; ++i)
        std::strcpy(link->items[i], items[i]);
    if (node->nodeType == BK_DDE_SEND)
        std::snprintf(link->link, sizeof link->link, "Dravel|%s", getDiagramName());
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

static void initLinearSystem(Node* node, LinearSystemAux* system) {
    system->gain = 1.0;
    setZeroPolynomial(&system->numerator.count, &system->numerator.coefficients);
    setZeroPolynomial(&system->initialState.count, &system->initialState.values);
    if (node->nodeType == BK_STATE_SPACE) system->flags |= TF_FROM_FILE;
    setNodeName(node, "dabcd.m");
}

static void initUserBlock(Node* node, UserBlockAux* user) {
    const NodeGenInfo* row = node->nodeGenInfo;
    if (node->nodeType != BK_USER_DLL_ROW) {
        setNodeName(node, row->name);
        return;
    }
    node->nodeType = BK_USER_FUNCTION;
    node->userDll = 1;
    user->keepModule = 1;
    user->paramBytes = row->paramCount * 8;
    char text[256];
    const char* shortName = userDllShortName(row->dllIndex);
    std::snprintf(text, sizeof text, "%s.%s", shortName ? shortName : "", row->name ? row->name : "");
    setNodeName(node, text);
}

void* makeAuxRecord(Node* node) {
    size_t size = auxRecordSize(node->nodeType);
    if (!size) return nullptr;
    void* record = galloc(size);
    node->aux = record;
    switch (node->nodeType) {
    case BK_PLOT:
    case BK_STRIP_CHART:
        initPlot(node, static_cast<PlotRecord*>(record));
        break;
    case BK_METER:
        initMeter(static_cast<MeterRecord*>(record));
        break;
    case BK_BEZEL: {
        BezelRecord* bezel = static_cast<BezelRecord*>(record);
        bezel->cellWidth = gridCellWidth();
        bezel->cellHeight = gridCellHeight();
        bezel->width2 = bezel->height2 = 100;
        break;
    }
    case BK_HISTOGRAM: {
        HistogramRecord* histogram = static_cast<HistogramRecord*>(record);
        histogram->bins = 10;
        histogram->countMin = 1.0;
        histogram->countMax = 10.0;
        break;
    }
    case BK_IMPORT:
    case BK_EXPORT:
    case BK_MAP:
        initDataFile(node, static_cast<DataFileRecord*>(record));
        break;
    case BK_COMPOUND:
        std::strcpy(static_cast<CompoundRecord*>(record)->password, newCompoundPasswordMarker);
        node->hasMembers = 1;
        break;
    case BK_EMBED:
        static_cast<EmbedRecord*>(record)->flags |= 0x02;
        break;
    case BK_LINE_DRAW: {
        LineRecord* line = static_cast<LineRecord*>(record);
        line->style = 1;
        line->dpiX = screenDpiX();
        line->dpiY = screenDpiY();
        break;
    }
    case BK_LABEL: {
        LabelRecord* label = static_cast<LabelRecord*>(record);
        label->pointSize = getDiagramFontSize();
        std::snprintf(label->fontDesc.faceName, sizeof label->fontDesc.faceName, "%s", getDiagramFontFace());
        break;
    }
    case BK_TIME_DELAY: {
        TimeDelayAux* delay = static_cast<TimeDelayAux*>(record);
        delay->ring = static_cast<double*>(galloc(TIME_DELAY_INITIAL_BYTES));
        delay->allocSlots = TIME_DELAY_INITIAL_BYTES / sizeof(double);
        break;
    }
    case BK_PULSE_TRAIN:
        node->signalType = T_INT;
        break;
    case BK_DISPLAY: {
        DisplayRecord* display = static_cast<DisplayRecord*>(record);
        display->digits = highPrecisionDisplay ? 14 : 6;
        display->allowExponent = 1;
        break;
    }
    case BK_LIGHT: {
        LightRecord* light = static_cast<LightRecord*>(record);
        light->colors[0] = 0xFF0000;
        light->colors[1] = 0x00FF00;
        light->colors[2] = 0x0000FF;
        node->stateCount = 3;
        break;
    }
    case BK_ANIMATE: {
        AnimateRecord* animate = static_cast<AnimateRecord*>(record);
        animate->originX = node->rect.left;
        animate->originY = node->rect.top;
        node->stateCount = 16;
        break;
    }
    case BK_RT_DATA_IN:
    case BK_RT_DATA_OUT: {
        RtChannel* channel = static_cast<RtChannel*>(record);
        node->name = static_cast<char*>(galloc(64));
        channel->name = node->name;
        if (node->nodeType == BK_RT_DATA_IN) channel->flags |= 0x01;
        break;
    }
    case BK_CODE_52:
    case BK_CODE_53:
        node->signalType = T_KIND_52_53;
        break;
    case BK_BUTTON:
        node->stateCount = 2;
        node->signalType = T_INT;
        break;
    case BK_CROSS_DETECT:
        node->signalType = T_INT;
        break;
    case BK_NEURAL_NET: {
        NeuralNetRecord* net = static_cast<NeuralNetRecord*>(record);
        net->inputs = net->outputs = 1;
        net->network = -1;
        net->learnRate = net->weightRange = 0.5;
        setNodeName(node, node->nodeGenInfo->name);
        break;
    }
    case BK_USER_FUNCTION:
    case BK_USER_DLL_ROW:
        initUserBlock(node, static_cast<UserBlockAux*>(record));
        break;
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND:
        initDde(node, static_cast<DdeLink*>(record));
        break;
    case BK_TRANSFER_FUNCTION:
    case BK_STATE_SPACE:
        initLinearSystem(node, static_cast<LinearSystemAux*>(record));
        break;
    case BK_MAT_STEP: {
        StepRecord* step = static_cast<StepRecord*>(record);
        step->word = 16;
        step->step = simSettings.stepSize;
        break;
    }
    default:
        break;
    }
    return record;
}

// The add-on forgets a plot of its own before the plot goes.
constexpr int EVT_ANALYZE_PLOT_FREED = 253;

static void freePlot(Node* node, PlotRecord* plot) {
    if (plot->axisFlags & PA_LOG_SPACED) callAnalyzeEvent(EVT_ANALYZE_PLOT_FREED, node, 0);
    for (int i = 0; i < PLOT_TRACES; ++i) {
        gfree(plot->traces[i].samples.items);
        gfree(plot->timeSamples[i].items);
        if (!plot->overplot[i]) continue;
        for (int run = 0; run < plot->overplotCount; ++run)
            gfree(plot->overplot[i][run].items);
        gfree(plot->overplot[i]);
    }
    for (void* object : plot->stripGdi)
        deleteGdiObject(object);
}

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
    for (MATRIX* m : {system->matA, system->matB, system->matC, system->matD, system->input, system->state,
                      system->nextState, system->matPhi, system->matPsi})
        gfree(m);
    gfree(system->firBands);
}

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
    sendUserBlockFreeEvent(node, 0);
    removeUserBlock(node);
    if (user->module && !user->keepModule) FreeLibrary(user->module);
    gfree(user->label);
}

void freeAuxRecord(Node* node) {
    void* record = node->aux;
    if (!record) return;
    switch (node->nodeType) {
    case BK_PLOT:
        freePlot(node, static_cast<PlotRecord*>(record));
        break;
    case BK_METER:
        for (MeterChannel& channel : static_cast<MeterRecord*>(record)->channels)
            deleteGdiObject(channel.brush);
        break;
    case BK_COMMENT:
        gfree(static_cast<CommentRecord*>(record)->text);
        break;
    case BK_BEZEL:
        deleteGdiObject(static_cast<BezelRecord*>(record)->brush);
        break;
    case BK_HISTOGRAM: {
        HistogramRecord* histogram = static_cast<HistogramRecord*>(record);
        gfree(histogram->counts.items);
        gfree(histogram->previousCounts.items);
        break;
    }
    case BK_IMPORT:
    case BK_EXPORT:
    case BK_MAP:
        freeDataFile(static_cast<DataFileRecord*>(record));
        break;
    case BK_COMPOUND: {
        CompoundRecord* compound = static_cast<CompoundRecord*>(record);
        if (compound->members) releaseList(compound->members);
        gfree(compound->members);
        break;
    }
    case BK_LABEL: {
        LabelRecord* label = static_cast<LabelRecord*>(record);
        deleteGdiObject(label->font);
        deleteGdiObject(label->printFont);
        deleteGdiObject(label->backBrush);
        break;
    }
    case BK_LINE_DRAW:
        deleteGdiObject(static_cast<LineRecord*>(record)->pen);
        break;
    case BK_TIME_DELAY:
        gfree(static_cast<TimeDelayAux*>(record)->ring);
        break;
    case BK_LIGHT:
        for (void* brush : static_cast<LightRecord*>(record)->brushes)
            deleteGdiObject(brush);
        break;
    case BK_USER_FUNCTION:
        freeUserBlock(node, static_cast<UserBlockAux*>(record));
        break;
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND:
        freeDdeNode(node); // frees the link with its texts
        node->aux = nullptr;
        return;
    case BK_TRANSFER_FUNCTION:
    case BK_STATE_SPACE:
        freeLinearSystem(static_cast<LinearSystemAux*>(record));
        break;
    default:
        break;
    }
    gfree(record);
    node->aux = nullptr;
}

DataFileRecord* dataFileRecord(Node* node) {
    if (!node || !node->aux) return nullptr;
    if (node->nodeType != BK_IMPORT && node->nodeType != BK_EXPORT && node->nodeType != BK_MAP)
        return nullptr;
    return static_cast<DataFileRecord*>(node->aux);
}
