// A second user library for the tests, whose dxmEvent is exported only under
// the underscored name "_dxmEvent", as some compilers decorate C names. Its
// block function Copy gives back its input.
#include "sim/userblock.h"

USERBLOCK_EXPORT void libraryEvent(int, int, int) __asm__("_dxmEvent");
void libraryEvent(int, int, int) {}

USERBLOCK_EXPORT void Copy(double*, double* inSig, double* outSig) {
    outSig[0] = inSig[0];
}
