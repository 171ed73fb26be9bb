// Writes the lab's model diagrams into a folder:
//   make_lab_models DIR
// The diagrams in the tree are this program's output; a test regenerates
// them and compares. The exchange blocks' libraries are looked up beside
// the program, as the simulator looks them up.
#include <cstdio>

#include "sim/shell/main/labmodels/models.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_lab_models DIR\n");
        return 2;
    }
    std::vector<std::string> failed = labmodel::writeModels(argv[1]);
    for (const std::string& f : failed)
        fprintf(stderr, "make_lab_models: %s/%s could not be written\n", argv[1], f.c_str());
    return failed.empty() ? 0 : 1;
}
