// libFuzzer target: any bytes, as the text of a dialog field, must evaluate
// to a double without a crash, a sanitizer report or a hang, and leave the
// argument stack back at the top of interpreter memory. Inputs that once
// failed are kept in sim/cexpr/tests/fixtures/malformed and replayed by the
// unit tests.
#include "sim/cexpr/cexpr.h"
#include "sim/cexpr/cexpr_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    C_expression(text.c_str());
    char error[300];
    C_errorText(error, sizeof error);
    if (cexprStackOffset() != CEXPR_MEMORY_TOP) abort();
    return 0;
}
