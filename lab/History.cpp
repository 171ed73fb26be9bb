/*
 * Describes THistory to the class system as a direct child of TObject.
 */
#include "lab/History.h"

const TClassInfo& THistory::StaticClassInfo() {
    static const TClassInfo info("THistory", &TObject::StaticClassInfo());
    return info;
}
