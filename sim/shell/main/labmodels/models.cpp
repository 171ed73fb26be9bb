/*
 * Holds one table of the lab's models and writes them out from it: for each row a diagram is
 * opened under its title, filled by the row's build function and saved before the next one starts.
 */
#include "sim/shell/main/labmodels/models.h"

#include "sim/shell/main/labmodels/diagram_builder.h"

namespace labmodel {

const std::vector<ModelFile>& modelFiles() {
    static const std::vector<ModelFile> files = {
        {"vacuum.dxm", "Vacuum: pump-down", buildVacuum},
        {"gasflow.dxm", "Gas Flow: mass flow and throttle", buildGasFlow},
        {"heattransfer.dxm", "Heat Transfer: wafer heating", buildHeatTransfer},
        {"chemreaction.dxm", "Chem Reaction: CVD chamber", buildChemReaction},
        {"clustertool.dxm", "Cluster Tool", buildClusterTool},
    };
    return files;
}

std::vector<std::string> writeModels(const std::string& dir) {
    std::vector<std::string> failed;
    for (const ModelFile& m : modelFiles()) {
        newModelDiagram(m.title);
        m.build();
        // A failed save is noted and the loop goes on, so the remaining models are still written.
        if (!saveModelDiagram(dir + "/" + m.file)) failed.push_back(m.file);
    }
    newModelDiagram("");
    return failed;
}

} // namespace labmodel
