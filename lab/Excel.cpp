/*
 * Describes TExcel to the class system as a child of TSimEngine; CloseExcel does nothing.
 */
#include "lab/Excel.h"

const TClassInfo& TExcel::StaticClassInfo() {
    static const TClassInfo info("TExcel", &TSimEngine::StaticClassInfo());
    return info;
}

void CloseExcel() {}
