/*
 * Supplies the class record that names TButton95 and chains to TButton's.
 */
#include "lab/Button95.h"

const TClassInfo& TButton95::StaticClassInfo() {
    static const TClassInfo info("TButton95", &TButton::StaticClassInfo());
    return info;
}
