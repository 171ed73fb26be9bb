// The per-kind records a block keeps in Node::aux, one record type per kind
// family, all zero-filled from the simulator heap. makeNode creates them with
// their defaults (makeAuxRecord) and freeNode releases them with what they
// own (freeAuxRecord). Records of behaviour not built yet are declared here
// as plain data so that diagram files can carry every key; the behaviour
// owners fill in their meaning. Drawing-object handles are opaque pointers.
#pragma once

#include "platform/types.h"
#include "sim/model/lists.h"

#include <cstdint>

struct MATRIX;
struct Node;

using COLORREF = DWORD; // 0x00BBGGRR

// ---- Plots and strip charts (kinds 1, 2) ----

struct AxisRange {
    double min;   // lower bound
    double max;   // upper bound
    double scale; // pixels per unit once laid out; sample spacing in a painter's range
};

struct SampleDecimation {
    int32_t interval;  // display steps skipped between stored samples
    int32_t countdown; // steps still to skip
    int32_t maxPoints; // samples each trace buffer is reserved for; 512 when created
};

struct PlotTrace {
    char label[64];  // legend text, empty for none
    AxisRange range; // extent of the values stored this run
    DList samples;   // one double per sample; a ring in strip charts
};

struct PlotPoint {
    int32_t x, y;
};

struct PlotRect {
    int32_t left, top, right, bottom;
};

enum PlotFlags : unsigned char {
    PF_FIXED_BOUNDS = 0x01,
    PF_XY = 0x02,
    PF_OVERPLOT = 0x04,
    PF_STRIP_CHART = 0x08,
    PF_PAINTED = 0x10,
    PF_NO_GRID = 0x20,
    PF_MOUSE_MODE = 0x40,
    PF_MARKERS = 0x80,
};

enum PlotAxisFlags : unsigned char {
    PA_LOG_X = 0x01,
    PA_LOG_Y = 0x02,
    PA_LOG_SPACED = 0x04,
    PA_FREQUENCY_VIEW = 0x08,
    PA_NON_TIME_X = 0x10,
    PA_SAVED_LOG_Y = 0x20, // bits 6-7: trace style 0 lines, 1 points, 2 steps
};

enum PlotViewFlags : unsigned char {
    PV_ZOOMED = 0x01,
    PV_DECIBEL_Y = 0x04,
    PV_RETRACE = 0x08,
    PV_SAVED_ZOOMED = 0x20,
    PV_XY_PAIRS = 0x40,
};

constexpr int PLOT_TRACES = 4;

struct PlotRecord {
    unsigned char flags;     // PlotFlags
    unsigned char axisFlags; // PlotAxisFlags, trace style in bits 6-7
    unsigned char viewFlags; // PlotViewFlags
    int32_t markerCount;     // markers per trace over a run; 10 when created
    PlotPoint mousePoint;    // last mouse position, plot coordinates
    PlotPoint crossPoint;    // where the cross-hair or zoom anchor was drawn
    AxisRange dataRange;     // x extent of the stored data
    AxisRange altXBounds;    // x bounds of the other display mode
    AxisRange altYBounds;    // y bounds of the other display mode
    AxisRange xBounds;       // displayed x range
    AxisRange yBounds;       // displayed y range
    AxisRange zoomRectX;     // x range under the zoom rectangle
    AxisRange zoomRectY;
    AxisRange zoomXBounds; // xBounds before the first zoom
    AxisRange zoomYBounds;
    signed char xTrace; // input 0-3 forming the x axis of an XY plot
    SampleDecimation decimation;
    char title[180]; // empty shows "Plot"
    char subtitle[180];
    char xLabel[180]; // "Time (sec)" when created
    char savedXLabel[180];
    char yLabel[180];
    PlotTrace traces[PLOT_TRACES];
    double windowWidth; // strip chart: visible time width
    double savedWindowWidth;
    double scrollWidth; // strip chart: scrollable time width
    double savedScrollWidth;
    signed char overplotIndex;    // slot of the current run; -1 before the first kept run
    DList* overplot[PLOT_TRACES]; // per trace, overplotCount headers
    int32_t overplotCount;        // runs kept; 4 for a new plot
    HWND plotWindow;
    HWND stripScrollBar;
    void* stripGdi[5];     // strip chart painter's drawing objects
    int32_t stripRepaint;  // non-zero asks the strip painter to rebuild
    int32_t stripState[6]; // page step (10 when created), pending shift, position, range, applied, largest
    double stripWindowStart;
    double stripVisibleEnd;
    int32_t timeUnit;      // x time unit index
    double unitsPerSecond; // 1.0 when created
    int32_t ringStart;     // strip chart: oldest sample of every ring
    int32_t savedRingStart;
    PlotRect plotArea;          // inside the axes, stored by every full paint
    int32_t stripPaintState[4]; // strip chart data rectangle in bitmap coordinates
    int32_t firstTrace;         // first connected input
    int32_t customColors;       // non-zero: foreColor and backColor apply
    COLORREF foreColor;
    COLORREF backColor;
    unsigned char xDivisions; // 0 automatic
    unsigned char yDivisions;
    double retraceInterval; // 1.0 when created
    double runStart;
    double runEnd;
    DList timeSamples[PLOT_TRACES]; // time samples parked during the spectrum view
    AxisRange freqZoomXBounds;
    AxisRange freqZoomYBounds;
};

// ---- Meter (kind 3) ----

constexpr int METER_CHANNELS = 8;

struct MeterChannel {
    double value;         // input value, clamped to the bounds
    double shownValue;    // value the face shows
    double lower;         // 0 when created
    double upper;         // 1.0 when created
    double pixelsPerUnit; // gauge scale, stored by each full paint
    int32_t divisions;    // 0 automatic
    char label[180];      // "Meter 1" ... "Meter 8" when created
    int32_t labelHalfWidth;
    COLORREF color; // red, blue, green, magenta, then black when created
    void* brush;    // solid brush of color, made on first paint
};

struct MeterRecord {
    unsigned char style; // 0 gauges, 1 bars
    HWND meterWindow;
    int32_t customColors;
    COLORREF foreColor;
    COLORREF backColor;
    MeterChannel channels[METER_CHANNELS];
    int32_t faceTop; // y where the faces start, stored by each full paint
};

// ---- Annotation and display blocks ----

struct CommentRecord { // kind 4
    char* text;        // heap text, null when empty
};

struct BezelRecord {    // kind 5
    HWND bezelWindow;   // its own window in display mode
    int32_t solidColor; // use-solid-colour flag
    COLORREF color;
    void* brush;                   // made from color
    int32_t cellWidth, cellHeight; // the grid cell when created
    int32_t width2, height2;       // 100, 100 when created
};

struct LineRecord { // kind 18
    int32_t x1, y1, x2, y2;
    int32_t style; // pen style 0 solid to 4 dash-dot-dot; 1 when created
    void* pen;
    int32_t penStyle; // pen description: style, thickness in pixels, colour
    int32_t penWidth;
    COLORREF penColor;
    int32_t drawn;      // the line has been drawn
    int32_t dpiX, dpiY; // screen resolution when created
};

struct LabelFont { // the font description a label keeps
    int32_t height;
    int32_t width;
    int32_t weight;
    unsigned char italic;
    unsigned char underline;
    unsigned char strikeOut;
    unsigned char charSet;
    char faceName[32];
};

struct LabelRecord { // kind 21
    int32_t overrideColors;
    COLORREF textColor;
    COLORREF backColor;
    int32_t overrideFont;
    void* backBrush;
    int32_t avgCharWidth; // pixels
    LabelFont fontDesc;
    int32_t pointSize; // negative: points
    void* font;
    void* printFont;
    int32_t attached; // 1: the label of a connector
};

struct DisplayColors { // colour record of the colour setup dialog
    int32_t override;
    COLORREF foreground;
    COLORREF background;
};

struct DisplayRecord { // kind 46
    int32_t digits;    // 14 with the high-precision option, else 6
    DisplayColors colors;
    int32_t allowExponent; // 1 when created
    int32_t digitsSet;     // 0 until the user confirmed a digit count
    unsigned char shape;   // bit 0: a matrix input, shown rows x columns
    int32_t rows;
    int32_t columns;
};

struct LightRecord {    // kind 47
    int32_t beep;       // "&Beep if Value Exceeds"
    COLORREF colors[3]; // states lower, safe, upper
    void* brushes[3];
    char sounds[3][64]; // sound file per state
};

struct AnimateRecord {        // kind 48
    int32_t originX, originY; // the block's left and top
    int32_t trail;            // "&Leave Trail on Motion"
};

struct ButtonRecord { // kind 57
    int32_t hitMode;  // 0 cycle, 1 pie, 2 vertical, 3 horizontal, 4 push button
};

// ---- Histogram (kind 6) ----

struct HistogramRecord {
    int32_t autoscale;
    HWND window;
    int32_t bins;      // 10 when created
    int32_t axisWidth; // pixels, set by the painter
    double minBin, maxBin;
    double scale;                         // bins / (maxBin - minBin)
    double countMin, countMax, countStep; // 1.0 and 10.0 when created
    DList counts;                         // bins + 2: below, bins, above
    DList previousCounts;
    int32_t customColor;
    COLORREF color;
    char horizontalLabel[180];
    char verticalLabel[180];
};

// ---- Data files: import, export, map (kinds 7, 8, 56) ----

constexpr int DATA_FILE_COLUMNS = 50;

struct DataColumn {
    char label[64];
    DList samples;
    int32_t checkpointWords[2]; // the two numbers after the count of a checkpoint line, as read
};

// DataFileRecord::flags.
enum DataFileFlags : unsigned char {
    DF_NO_HEADER = 0x01,      // export: no header lines in text files
    DF_BINARY = 0x02,         // binary column data (not supported: ignored)
    DF_TIME_COLUMN = 0x04,    // a column of the file holds the time
    DF_MATRIX = 0x08,         // the data is held in one MATRIX (2-D map)
    DF_MAP_3D = 0x10,         // 3-D map
    DF_PERIODIC_FLUSH = 0x20, // export: write the file every flush interval
    DF_APPEND = 0x40,         // export: append to the file
    DF_TRIGGER = 0x80,        // export: sample when the enable input fires
};

// DataFileRecord::options.
enum DataFileOptions : unsigned char {
    DO_NO_INTERPOLATION = 0x01, // map: table values held between breakpoints
    DO_NO_EXTRAPOLATION = 0x02, // kept for the files; nothing reads it
};

constexpr int DATA_POINT_LIMIT = 2000000; // rows x columns of one file; rows of an ASCII file

// Output modes of import and map blocks (DataFileRecord::outputMode).
constexpr int DATA_OUT_SCALARS = 1; // one scalar output per column
constexpr int DATA_OUT_ROW = 2;     // one vector output holding the current row
constexpr int DATA_OUT_MATRIX = 3;  // the whole data matrix as one output

constexpr int DATA_COMMENT_CAPACITY = 180;

struct DataFileRecord {
    unsigned char flags; // bit 1 binary, 2 time column, 3 one MATRIX, 4 3-D map, 5 periodic flush, 7 trigger
    unsigned char options; // bit 0: map without interpolation
    unsigned char digits;  // export digits (15 when created); ".wav" bits per sample
    int32_t flushInterval; // seconds
    int32_t nextFlush;     // clock second
    int32_t exportState;
    unsigned char timeColumn; // 1-based
    unsigned char columnCount;
    unsigned char startColumn;
    int32_t fileTime; // last-write time when read
    int32_t rowCounter;
    int32_t searchHints[3]; // last interval found for x, y, z
    double startTime;
    double endTime;
    double interval;
    int32_t exportDecimation;
    int32_t exportCountdown;
    int32_t pointCount;                      // 512 when created
    char separator;                          // tab when created
    int32_t outputMode;                      // 1 scalars per column, 2 row vector, 3 whole matrix
    char comment[DATA_COMMENT_CAPACITY + 1]; // "dC": the first line of an exported text file
    MATRIX* data;
    MATRIX* row;
    DList breakpoints[3]; // 3-D map x, y, z
    DList times;
    DataColumn columns[DATA_FILE_COLUMNS];
};
DataFileRecord* dataFileRecord(Node* node); // null unless kind 7, 8 or 56 with a record

// ---- States and delays ----

struct IntegratorAux { // kinds 9, 10, 11
    double k[4];       // stage values; k[0] is also the previous derivative
    double work[4];
    double x0; // state at the start of the step
};

struct UnitDelayAux {    // kind 23
    unsigned char flags; // bit 0 latch pending, bit 1 saved copy of bit 0
    double held;
    double sampleTime;
    double savedHeld;
    double savedSampleTime;
};

constexpr int TIME_DELAY_INITIAL_BYTES = 16;

struct TimeDelayAux {    // kind 24
    unsigned char flags; // bit 2: latched for the current sample
    double lastDelay;
    double lastSampleTime; // -1e50 at start
    double pending;
    double sampleInterval;
    int32_t ringPos;
    int32_t slotCount;
    int32_t allocSlots;
    double* ring; // heap block, 16 bytes when created
};

struct SampleAux { // kinds 25 (sampleHold) and 39 (pulseTrain)
    double saved;  // sampleHold: saved output
    double time;   // pulseTrain: time of the last pulse
    double savedTime;
};

struct CrossingAux { // kind 72
    double lastInput;
    double previousInput;
    double lastTime;
    double saved[3];
    double savedOutput;
};

// ---- Compound and embed (kinds 16, 17) ----

constexpr int PASSWORD_SIZE = 11;                   // up to 10 letters or digits and a terminator
extern const char* const newCompoundPasswordMarker; // "creating"

struct CompoundRecord {
    unsigned char flags;  // bit 0 locked, 1 unlocked this session, 2 read only, 3 hidden in display mode, 4
                          // connectors hidden
    List* members;        // member blocks, null when none
    int16_t viewState[6]; // scroll state: h pos, max, min, v pos, max, min
    char password[PASSWORD_SIZE];
};

struct EmbedRecord {
    unsigned char flags; // bit 0 locked, bit 1 read only (set when created), bit 2 password pending
    char fileName[256];  // the embedded diagram
    char password[PASSWORD_SIZE];
    Node* compound; // loaded top compound, null until read
};

// ---- Real-time I/O (kinds 50, 51): RtChannel, in sim/dravel.h ----

// ---- Small records of the kinds without a row ----

struct SmallRecord { // kinds 52, 53, 103, 104, 105
    int32_t words[4];
};

struct StepRecord { // kind 102
    int32_t word;   // 16 when created
    double step;    // simulation step size when created
};

// ---- Neural net (kind 73) ----

struct NeuralNetRecord {
    unsigned char readAtStart;
    unsigned char learn;
    unsigned char saveAtEnd;
    int16_t inputs;  // 1 when created
    int16_t outputs; // 1 when created
    int16_t categories;
    int16_t hiddenLayers;
    int16_t learnMethod; // 0 BP, 1 BP/momentum, 2 Kohonen/LVQ, 3 probabilistic, 4 general regression
    int16_t neuronsPerLayer;
    int16_t network;  // -1 when none
    double learnRate; // 0.5 when created
    double momentum;
    double weightRange; // 0.5 when created
    int32_t patternCount;
    int32_t maxEpochs;
};

// ---- User-library blocks (kinds 75, 76) ----

struct UserBlockAux {
    unsigned char flags;  // bit 1 registered row, 2 cap 1, 3 cap 2, 5 cap 4, 6 cap 8
    HMODULE module;       // null until the first load
    void* function;       // block function, null until bound
    void* eventFunction;  // "Event" entry, null when none
    int32_t paramCount;   // from the "PA" entry
    int32_t paramBytes;   // size of the parameter block
    char* label;          // set by setDllName, freed with the block
    int32_t capabilities; // raw block-init answer
    int32_t keepModule;   // the module stays loaded with the block
};

// ---- DDE blocks (kinds 77, 78, 79) ----

constexpr int DDE_TEXT_SIZE = 64;

struct DdeLink {
    unsigned char flags; // 0x08 peer connected, 0x10 synchronous, 0x20 data exchanged
    void* conversation;
    void* stringHandles[6];       // service, topic, send, receive, third, fourth item
    char link[DDE_TEXT_SIZE];     // server|topic
    char items[4][DDE_TEXT_SIZE]; // send, receive, third, fourth item
    char* serverPath;             // server program path, 180 characters, allocated separately
    int32_t rangeFlag;
    int32_t poke;
    double timeout;          // data time-out in seconds; 2.0 when created
    double updateInterval;   // 10.0 when created
    int32_t outputDimension; // 1 scalars, 2 vector, 3 matrix
    MATRIX* matrixOut;
    MATRIX* vectorOut;
};

// ---- Linear systems (kinds 82, 83) ----

struct Polynomial {
    int count;            // degree + 1
    double* coefficients; // highest power first, heap block
};

struct StateVector {
    int count;
    double* values; // heap block
};

enum LinearSystemFlags : unsigned char {
    TF_FROM_FILE = 0x01,
    TF_DISCRETE = 0x02,
    TF_IN_LOOP = 0x08,
    TF_AUTO_DELAY = 0x10,
    TF_FILTER_DESIGNED = 0x20,
    TF_SHOW_FILTER_TEXT = 0x40,
    TF_ANALYZE_TARGET = 0x80,
};

enum LinearSystemFlags2 : unsigned char {
    TF_TAPPED_DELAY = 0x01,
    TF_FILTER_IN_HZ = 0x02,
    TF_OUTPUT_CURRENT = 0x04,
};

struct LinearSystemAux {
    int32_t modelFault;   // 1 while the last set-up or load left a model that cannot run
    unsigned char flags;  // LinearSystemFlags
    unsigned char flags2; // LinearSystemFlags2
    double gain;          // 1.0 when created
    Polynomial numerator; // "0" when created
    Polynomial denominator;
    StateVector initialState; // "0" when created
    StateVector checkpointState;
    Polynomial analogNumerator;
    Polynomial analogDenominator;
    MATRIX* matA;
    MATRIX* matB;
    MATRIX* matC;
    MATRIX* matD;
    MATRIX* input;
    double stateSubstitute;
    double savedInput;
    MATRIX* state;
    MATRIX* nextState;
    double samplePeriod;
    double lastSampleTime;
    MATRIX* matPhi;
    MATRIX* matPsi;
    int32_t fileTime;
    int32_t filterMethod;
    int32_t filterBand;     // -1 after a FIR design
    int32_t filterSpecMode; // 710 attenuation, 711 order
    int32_t filterOrder;
    double highCutoff;
    double highStopFreq;
    double highAttenuation;
    double lowCutoff;
    double lowStopFreq;
    double lowAttenuation;
    double filterEpsilon;
    double filterRipple;
    int32_t rippleMode; // 1013 ripple, 1014 epsilon
    unsigned char filterInDecibels;
    int32_t firKind;
    int32_t firBandCount;
    void* firBands; // FIR band rows, heap block
};

// The analysis add-on's target block (TF_ANALYZE_TARGET), null when none.
extern Node* analyzeTargetNode;

// Creation with defaults and release with what the record owns.
void* makeAuxRecord(Node* node);
void freeAuxRecord(Node* node);
size_t auxRecordSize(int kind); // 0 for kinds without a record
// A user-library block's event function hears that the block is going:
// argument 2 before anything is freed, 0 once more as its record goes.
void sendUserBlockFreeEvent(Node* node, int argument);
