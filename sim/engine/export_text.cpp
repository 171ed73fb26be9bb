// Writing an export block's samples: the choice of writer by extension, and
// the text writer of ASCII column files and ".m" files. A text file opens
// with a header the import block reads back ("#I=start,end,interval" or
// "#T=1" when the first column is the time), then one line per sample
// collected since the last write; an ".m" file holds the same lines inside
// "dxmData = [" ... "]" with '%' comments. Writes after the first in one run
// (periodic flushes) and writes of blocks set to append add to the file; in
// an ".m" file they continue the literal the file ends with, so that its
// rows stay one matrix instead of several of one name, of which a reader
// keeps only one.
#include "sim/engine/data_blocks.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/engine/data_internal.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/wav_file.h"
#include "sim/model/aux_records.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_state.h"
#include "sim/model/matfile.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr int HEADER_TEXT = 160; // each text of a header line, so the line fits the print buffer

// The program's command line, arguments separated by blanks.
void commandLine(char* out, size_t size) {
    out[0] = 0;
    FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (!file) return;
    size_t n = std::fread(out, 1, size - 1, file);
    std::fclose(file);
    while (n > 0 && out[n - 1] == 0)
        n--;
    for (size_t i = 0; i < n; i++)
        if (out[i] == 0) out[i] = ' ';
    out[n] = 0;
}

// The comment a diagram gave the block (its "dC" line).
static void blockComment(const Node* node, char* out, int capacity) {
    const auto* data = static_cast<const DataFileRecord*>(node->aux);
    size_t n = data ? strnlen(data->comment, size_t(capacity)) : 0;
    if (n) std::memcpy(out, data->comment, n);
    out[n] = 0;
}

void writeHeader(const DataFileRecord* data, bool isM, double interval, const char* comment) {
    const char commentChar = isM ? '%' : ';', headerChar = isM ? '%' : '#';
    const bool header = !(data->flags & DF_NO_HEADER);
    const bool resuming = simSettings.resumingCheckpoint;
    if (!header || (!resuming && data->exportState > 0)) return;
    char command[HEADER_TEXT + 1], diagram[HEADER_TEXT + 1];
    commandLine(command, sizeof command);
    std::snprintf(diagram, sizeof diagram, "%s", getDiagramName());
    if (comment[0]) filePrint("%c%s\n", commentChar, comment);
    if (resuming) {
        filePrint("%c %s %s restarted at %s\n", commentChar, diagram, command, getRunStartTimeText());
        return;
    }
    if (data->flags & DF_TIME_COLUMN)
        filePrint("%cT=1", headerChar);
    else
        filePrint("%cI=%g,%g,%g", headerChar, simSettings.rangeStart, simSettings.rangeEnd, interval);
    filePrint("%c %s %s @ %s\n", commentChar, diagram, command, getRunStartTimeText());
}

// Takes the closing line off the literal the file ends with, so that the
// rows written next continue it; false when the file does not end with one.
// A run's first write to a file it appends to continues only a literal of
// this writer's whose last row has as many fields as the rows to come.
bool reopenLiteral(const char* name, bool sameRun, char separator, int fields) {
    const std::string file = resolvePath(name);
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    long end = -1;
    std::string text;
    bool read = std::fseek(in, 0, SEEK_END) == 0 && (end = std::ftell(in)) >= 3;
    const long from = sameRun ? end - 3 : 0;
    if (read && end - from <= (64l << 20)) {
        text.resize(size_t(end - from));
        read =
            std::fseek(in, from, SEEK_SET) == 0 && std::fread(text.data(), 1, text.size(), in) == text.size();
    } else {
        read = false;
    }
    std::fclose(in);
    if (!read) return false;
    const size_t close = text.size() >= 3 && !text.compare(text.size() - 3, 3, "]\r\n") ? text.size() - 3
                         : !text.compare(text.size() - 2, 2, "]\n")                     ? text.size() - 2
                                                                                        : std::string::npos;
    if (close == std::string::npos) return false;
    if (!sameRun) {
        const size_t open = text.rfind("dxmData = [");
        if (open == std::string::npos || (open > 0 && text[open - 1] != '\n')) return false;
        if (text.find(']', open) != close) return false;
        const size_t rowEnd = text.rfind(';', close);
        if (rowEnd == std::string::npos || rowEnd < open) return false;
        const size_t rowStart = text.find_last_of('\n', rowEnd) + 1;
        if (1 + std::count(text.begin() + long(rowStart), text.begin() + long(rowEnd), separator) != fields)
            return false;
    }
    return truncate(file.c_str(), from + long(close)) == 0;
}

} // namespace

bool writeExportText(Node* node, bool isM) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data || !node->name) return false;
    const double interval = exportSampleInterval(node);
    char comment[HEADER_TEXT + 1];
    blockComment(node, comment, HEADER_TEXT);
    FreshCurrentStream scope;
    const bool fresh =
        data->exportState == 0 && !(data->flags & DF_APPEND) && !simSettings.resumingCheckpoint;
    // In a matrix literal ';' ends a row: there the fields are separated by tabs.
    const char separator = isM && data->separator == ';' ? '\t' : data->separator;
    const int channels = std::min<int>(int(node->inputs.curSize), DATA_FILE_COLUMNS);
    int fields = data->flags & DF_TIME_COLUMN ? 1 : 0;
    for (int c = 0; c < channels; c++)
        if (data->columns[c].samples.curSize > 0) fields++;
    const bool continuing =
        isM && !fresh && reopenLiteral(node->name, data->exportState > 0, separator, fields);
    const int mode = TEXT_MODE | STREAM_CREATE | 1 | (fresh ? STREAM_TRUNCATE : STREAM_APPEND);
    while (!fileOpen(node->name, mode))
        if (retryOpenPrompt("open", node->name) != IDYES || !openNodeParamDialog(node)) return false;
    writeHeader(data, isM, interval, comment);
    char format[16];
    std::snprintf(format, sizeof format, "%%.%dg", data->digits);
    if (isM && !continuing) filePrint("dxmData = [\n");
    int collected = data->rowCounter;
    for (int c = 0; c < channels; c++)
        if (data->columns[c].samples.curSize > 0)
            collected = std::min<int>(collected, int(data->columns[c].samples.curSize));
    // Samples restored from a checkpoint have no recorded times; their
    // times are those of the sampling grid.
    const bool recorded = data->times.curSize >= unsigned(std::max(collected, 0));
    for (int i = std::max(data->exportState, 0); i < collected; i++) {
        if (data->flags & DF_TIME_COLUMN) {
            filePrint(format, recorded ? data->times.items[i] : i * interval + simSettings.rangeStart);
            filePutC(separator);
        }
        bool first = true;
        for (int c = 0; c < channels; c++) {
            const DList& samples = data->columns[c].samples;
            if (samples.curSize == 0) continue;
            if (!first) filePutC(separator);
            first = false;
            filePrint(format, samples.items[i]);
        }
        if (isM) filePutC(';');
        filePutC('\n');
    }
    if (isM) filePrint("]\n");
    data->exportState = std::max(collected, data->exportState);
    // Closed here, not by the scope: the last write's error is the user's
    // to see (and an Abort to unwind), and a file not closed cleanly failed.
    return fileClose() == 0;
}

static int exportFailures = 0;

int exportFailureCount() {
    return exportFailures;
}

bool writeExportFile(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data || !node->name || !node->name[0]) return true;
    // Counted before writing: an Abort in a write error's box unwinds past
    // this function, and the run's exit status must still tell.
    exportFailures++;
    setHourglass(true);
    const char* extension = dataFileExtension(node->name);
    bool written;
    if (!strcasecmp(extension, "wav")) {
        exportSampleInterval(node);
        written = writeWavFile(node, data->digits) != 0;
    } else if (!strcasecmp(extension, "m")) {
        written = writeExportText(node, true);
    } else if (!strcasecmp(extension, "mat")) {
        written = writeExportMatFile(node);
    } else {
        written = writeExportText(node, false);
    }
    setHourglass(false);
    if (written) exportFailures--;
    return written;
}
