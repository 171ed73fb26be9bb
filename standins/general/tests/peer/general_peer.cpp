// A second process for the exchange library's tests:
//   general_peer LIBRARY pass N     hands N input sets through PassToDravel, set k
//                                   holding k in every value, then exits
//   general_peer LIBRARY model N    publishes N output sets from DXout blocks, set k
//                                   holding k in every slot, one display step each
//   general_peer LIBRARY fetch MS   fetches output sets for MS milliseconds; prints
//                                   "torn" for a set whose values differ, else "whole K"
//                                   with the number of fresh sets seen
// It exits with 2 when the library cannot be loaded.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "standins/general/tests/exchange_driver.h"

namespace {

long long nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

} // namespace

int main(int argc, char** argv) {
    ExchangeLibrary lib;
    if (argc < 4 || !lib.load(argv[1])) return 2;
    long n = strtol(argv[3], nullptr, 10);
    if (strcmp(argv[2], "pass") == 0) {
        double buffer[ExchangeLibrary::BUFFER];
        for (long k = 1; k <= n; k++) {
            for (double& v : buffer)
                v = double(k);
            lib.passTo(buffer);
        }
    } else if (strcmp(argv[2], "model") == 0) {
        lib.runStart();
        for (long k = 1; k <= n; k++) {
            for (int slot = 0; slot <= 120; slot++)
                lib.out(slot, double(k));
            lib.displayStep();
        }
    } else if (strcmp(argv[2], "fetch") == 0) {
        long long end = nowMs() + n;
        long fresh = 0;
        double buffer[ExchangeLibrary::BUFFER];
        while (nowMs() < end) {
            if (lib.passFrom(buffer) != 0) continue;
            fresh++;
            for (int i = 2; i < ExchangeLibrary::BUFFER; i++)
                if (buffer[i] != buffer[1]) {
                    printf("torn\n");
                    return 0;
                }
        }
        printf("whole %ld\n", fresh);
    }
    lib.unload();
    return 0;
}
