// Linked into the test, benchmark and fuzz programs: the shell's host tables
// are in place before main, as they are once the program has started up, so
// the model and the engine behave there as they do in the program.
#include "sim/shell/hosting.h"

namespace {

const bool hosted = (installShellHost(), true);

} // namespace
