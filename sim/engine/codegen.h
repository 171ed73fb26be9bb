// The C code generator's command. It is not built yet; the command does
// nothing until it is.
#pragma once

void codeGenCommand();
