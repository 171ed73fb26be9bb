// The export block's sampling. At each display pass the block counts down
// its decimation and, when the count runs out (or on the last pass of the
// run), appends every connected input to its column list; input i goes to
// column i. The record's row counter is the number of samples collected in
// this run, its export state the number already written to the file, so a
// periodic flush writes only what came since the last write. A block that
// writes a time column also keeps each sample's time in its time list, since
// samples taken on the trigger, while enabled or on the last pass do not lie
// on the sampling grid.
#include "sim/engine/data_blocks.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/block_library.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_kinds.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <ctime>

void setExportInterval(DataFileRecord* data) {
    const double start = simSettings.rangeStart, end = simSettings.rangeEnd;
    if (data->flags & DF_TRIGGER) {
        data->exportDecimation = 0;
        data->interval = simSettings.displayStep;
    } else {
        if (!isSimRunning()) simSettings.displayStep = simSettings.stepSize;
        const double step = simSettings.displayStep;
        const int32_t most = data->pointCount;
        if (most == 0 || data->interval < step) data->interval = step;
        if (saturatingToInt32((end - start) / data->interval + 1.5) > most && most > 1) {
            const double old = data->interval;
            data->interval = (end - start) / (most - 1);
            winMsg("Data point count too small for export interval. Interval increased from %g to %g", old,
                   data->interval);
        }
        data->exportDecimation = saturatingToInt32(data->interval / step - 0.5);
    }
    if (!isStepMode())
        data->exportCountdown =
            data->pointCount == 1 ? saturatingToInt32((end - start) / simSettings.displayStep + 1.5) : 0;
}

void initExportRun(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data) return;
    data->rowCounter = 0;
    data->exportState = 0;
    data->nextFlush = int32_t(std::time(nullptr) + data->flushInterval);
    setExportInterval(data);
    const double span = (simSettings.rangeEnd - simSettings.rangeStart) / data->interval + 1.5;
    const unsigned expected = unsigned(std::clamp<int64_t>(saturatingToInt64(span), 1, DLIST_POINT_LIMIT));
    for (int c = 0; c < DATA_FILE_COLUMNS; c++) {
        DList& samples = data->columns[c].samples;
        samples.curSize = 0;
        const bool used = (c < int(node->inputs.curSize) && blockInput(node, c + 1)) ||
                          (c == 0 && (data->flags & DF_TRIGGER));
        if (used) reserveDList(&samples, expected);
    }
    data->times.curSize = 0;
    if (data->flags & DF_TIME_COLUMN) reserveDList(&data->times, expected);
}

double exportSampleInterval(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data) return 0.0;
    data->interval = (double(data->exportDecimation) + 1) * simSettings.displayStep;
    return data->interval;
}

int exportBlockFunc(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data) return 0;
    double enable = 0.0;
    if (node->control && getWartValue(node->control, &enable) && enable == 0.0) return 0;
    if (data->exportCountdown > 0) {
        data->exportCountdown--;
        if (!runState.lastPass) return 0;
    } else {
        data->exportCountdown = data->exportDecimation;
    }
    data->rowCounter++;
    if (data->flags & DF_TIME_COLUMN) addDListMember(&data->times, simSettings.currentTime);
    const int inputs = std::min<int>(int(node->inputs.curSize), DATA_FILE_COLUMNS);
    for (int i = 1; i <= inputs; i++)
        if (blockInput(node, i)) addDListMember(&data->columns[i - 1].samples, inputValue(node, i));
    if ((data->flags & DF_PERIODIC_FLUSH) && std::time(nullptr) >= data->nextFlush) {
        data->nextFlush = int32_t(std::time(nullptr) + data->flushInterval);
        writeExportFile(node);
    }
    return 0;
}

// The end of a run writes the file.
static void endExportRun(Node* node) {
    writeExportFile(node);
}

void registerExportBlocks() {
    static const BlockFuncRow rows[] = {
        {"export", exportBlockFunc},
    };
    registerBlockFuncs(rows);
    BlockKindHooks hooks{};
    hooks.runStart = initExportRun;
    hooks.runEnd = endExportRun;
    registerBlockKind(BK_EXPORT, hooks);
}
