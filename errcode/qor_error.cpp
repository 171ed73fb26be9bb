// The eight exports of the error-code block. As a user-function block
// ("QORError.ErrorMessage") it publishes its first input, the model's error
// value, at every step; a process that only loads the library reads that
// value back through GetDravelErrorCode. The value lives in the shared
// section and is stored and loaded as one aligned 8-byte unit, so a reader
// in another process sees one step's value or the next, never a mixture.
#include <type_traits>

#include "errcode/error_section.h"
#include "sim/userblock.h"

namespace {

std::atomic_ref<double> errorValue() {
    return std::atomic_ref<double>(errorSection()->errorValue);
}

} // namespace

USERBLOCK_EXPORT void ErrorMessage(double*, double* inputs, double*) {
    errorValue().store(inputs[0], std::memory_order_release);
}

// Every run after the first sets the block's second parameter to 5.
USERBLOCK_EXPORT void ErrorMessageSS(double* parameters, int32_t* runCount) {
    if (*runCount > 1) parameters[1] = 5.0;
}

USERBLOCK_EXPORT void ErrorMessageSE(double*, int32_t*) {}

// Four parameters, one double each.
USERBLOCK_EXPORT int ErrorMessagePA(int16_t* info) {
    info[0] = 4;
    return 4 * sizeof(double);
}

USERBLOCK_EXPORT void ErrorMessagePI(double*) {}

// The one prompt of the parameter dialog is the version stamp.
USERBLOCK_EXPORT const char* ErrorMessagePC(double*) {
    return versionStamp;
}

USERBLOCK_EXPORT int GetDravelErrorCode(double* out) {
    *out = errorValue().load(std::memory_order_acquire);
    return 1;
}

USERBLOCK_EXPORT const char* version() {
    return versionStamp;
}

static_assert(std::is_same_v<decltype(&ErrorMessage), UserBlockFunc>);
static_assert(std::is_same_v<decltype(&ErrorMessageSS), UserBlockRunFunc>);
static_assert(std::is_same_v<decltype(&ErrorMessageSE), UserBlockRunFunc>);
static_assert(std::is_same_v<decltype(&ErrorMessagePA), UserBlockParamSizeFunc>);
static_assert(std::is_same_v<decltype(&ErrorMessagePI), UserBlockParamInitFunc>);
static_assert(std::is_same_v<decltype(&ErrorMessagePC), UserBlockPromptFunc>);
