// The lab's five model diagrams, built in the simulator's model: each
// function makes one diagram in the open (empty) diagram.
#pragma once

#include <string>
#include <vector>

namespace labmodel {

struct ModelFile {
    const char* file;  // name in the models folder
    const char* title; // the diagram's title
    void (*build)();   // fills the open diagram
};

void buildVacuum();
void buildGasFlow();
void buildHeatTransfer();
void buildChemReaction();
void buildClusterTool();

const std::vector<ModelFile>& modelFiles();

// Builds and writes every model into dir; the names of the files that
// could not be written (none on success).
std::vector<std::string> writeModels(const std::string& dir);

} // namespace labmodel
