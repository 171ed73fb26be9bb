// Stand-in for the outside real-time I/O library DxmRT32: a library without
// hardware. It reports no unit, never paces a run, has no channel to open,
// read or write, shows no dialog, and its configuration buffer holds "stub",
// which tells the diagram reader that there is no unit to configure. The
// simulator imports it by ordinal; dravelOrdinalExports names the export
// behind each ordinal.
#include "platform/library.h"
#include "sim/dravel.h"

static char configBuffer[RT_CONFIG_BUFFER_SIZE] = "stub";

RT_EXPORT int rtUnitCount() {
    return 0;
}
RT_EXPORT int rtStartTiming(RtTiming*) {
    return 0;
}
RT_EXPORT int rtInitChannel(RtChannel*) {
    return 0;
}
RT_EXPORT int rtReadChannel(RtChannel*, double*) {
    return 0;
}
RT_EXPORT int rtWriteChannel(RtChannel*, double) {
    return 0;
}
RT_EXPORT void rtReportFailure() {}
RT_EXPORT void rtStep() {}
RT_EXPORT void rtEndRun() {}
RT_EXPORT int rtDataInDialog(RtChannel*, char*) {
    return 0;
}
RT_EXPORT int rtDataOutDialog(RtChannel*, char*) {
    return 0;
}
RT_EXPORT void rtConfigDialog() {}
RT_EXPORT char* rtConfigBuffer() {
    return configBuffer;
}
RT_EXPORT const char* rtInfo(int, RtChannel*, int*) {
    return nullptr;
}

RT_EXPORT const OrdinalExport dravelOrdinalExports[] = {
    {RT_DATA_OUT_DIALOG, "rtDataOutDialog"},
    {RT_DATA_IN_DIALOG, "rtDataInDialog"},
    {RT_WRITE_CHANNEL, "rtWriteChannel"},
    {RT_READ_CHANNEL, "rtReadChannel"},
    {RT_INIT_CHANNEL, "rtInitChannel"},
    {RT_REPORT_FAILURE, "rtReportFailure"},
    {RT_END_RUN, "rtEndRun"},
    {RT_CONFIG_DIALOG, "rtConfigDialog"},
    {RT_START_TIMING, "rtStartTiming"},
    {RT_STEP, "rtStep"},
    {RT_UNIT_COUNT, "rtUnitCount"},
    {RT_CONFIG_BUFFER, "rtConfigBuffer"},
    {0, nullptr},
};
