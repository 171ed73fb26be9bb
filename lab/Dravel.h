// TDravel: the engine that drives the block-diagram simulator through the
// link component. It learns which exchange element belongs to which model
// variable by scanning the diagram file: an exchange block is a block
// labelled DXin<n> (DXout<n>), n decimal digits only, and the variable is
// named by the label of the block it feeds (that feeds it).
#pragma once

#include "lab/SimEngine.h"

#include <string>

class TDLLConnect;

class TDravel : public TSimEngine {
public:
    FORMS_CLASS
    TDravel(const std::string& viewerPath, TDLLConnect* link);

    TDLLConnect* Link;
    std::string ViewerPath;
    bool NoTimeOutput = false;
    bool SkipTimeUpdate = true;

    void Start() override;
    void Continue() override;
    void Stop() override;
    void Close() override;
    void UpdateTime() override;
    void SendParameters() override;
    void ReadInputs() override;
    void ReadOutputs() override;
    int CheckError() override;
    void SetInput(const TSimVariable& variable, const TVariant& value) override;
    TVariant GetOutput(const TSimVariable& variable) override;

    bool HasOutput(int index) const;
    std::string GetBlockLabel(int block);

private:
    // The diagram file below the program folder unless absolute; "" with
    // the message when it does not exist.
    std::string DiagramPath(bool tell);
    void Scan(bool outputs);
};
