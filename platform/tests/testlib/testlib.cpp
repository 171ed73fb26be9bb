// The library the loading tests load: a few plain exports, one reached
// through an ordinal table, and a way to tell which copy was loaded.
#include "platform/library.h"

#include <dlfcn.h>

#define TESTLIB_EXPORT extern "C" __attribute__((visibility("default")))

TESTLIB_EXPORT int testlibAdd(int a, int b) {
    return a + b;
}

TESTLIB_EXPORT int testlibTimesTen(int a) {
    return a * 10;
}

// The file this copy was loaded from.
TESTLIB_EXPORT const char* testlibPath() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&testlibPath), &info)) return "";
    return info.dli_fname;
}

TESTLIB_EXPORT const OrdinalExport dravelOrdinalExports[] = {{3, "testlibTimesTen"}, {0, nullptr}};
