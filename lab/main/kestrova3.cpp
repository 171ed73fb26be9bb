#include <cstdio>

// The lab front end is not built yet; the program exists so that the
// deliverable links.
int main() {
    std::fputs("kestrova3: the lab front end is not available in this build\n", stderr);
    return 1;
}
