// A second process for the error-code tests:
//   qorerror_peer LIBRARY read         prints the shared error value
//   qorerror_peer LIBRARY run V...     runs a diagram whose block sees V... in turn
//   qorerror_peer LIBRARY crash V...   the same, then ends without unloading
// It exits with 2 when the library cannot be loaded.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errcode/tests/block_driver.h"

int main(int argc, char** argv) {
    ErrorLibrary lib;
    if (argc < 3 || !lib.load(argv[1])) return 2;
    if (strcmp(argv[2], "read") == 0) {
        printf("%.17g\n", lib.errorValue());
    } else {
        std::vector<double> inputs;
        for (int i = 3; i < argc; i++)
            inputs.push_back(strtod(argv[i], nullptr));
        lib.runDiagram(inputs, 1);
        if (strcmp(argv[2], "crash") == 0) _exit(0);
    }
    lib.unload();
    return 0;
}
