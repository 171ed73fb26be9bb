// The code generator as far as it goes: nothing to generate.
#include "sim/engine/codegen.h"

void codeGenCommand() {}
