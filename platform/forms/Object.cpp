/*
 * Describes TObject, whose null parent ends the class chain.
 */
#include "platform/forms/Object.h"

const TClassInfo& TObject::StaticClassInfo() {
    static const TClassInfo info("TObject", nullptr);
    return info;
}
