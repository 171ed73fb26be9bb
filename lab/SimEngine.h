// TSimEngine (unit SimEngine): the abstract engine through which the lab
// drives a model, and the record binding a model variable to a place in
// it. The main form makes one engine per displayed setup and calls it for
// every start, stop, tick and setup change. SimRunning is set and cleared
// by the engines' operations only.
#pragma once

#include "platform/forms/Object.h"
#include "platform/forms/Variant.h"

#include <string>
#include <vector>

class TControl;

struct TSimVariable {
    std::string Name;            // the label of the block wired to the exchange block
    TControl* Control = nullptr; // a control shown for it, or none
    int Index = 0;               // the exchange element 0 to 120 (a workbook: the row)
    int Node = 0;                // the exchange block's number (a workbook: the column)
};

extern bool SimRunning;

class TSimEngine : public TObject {
public:
    FORMS_CLASS
    TSimEngine();

    std::string SimFile;
    std::vector<TSimVariable> Inputs, Outputs;
    double Time = 0;      // simulated seconds
    double StartTime = 0; // wall-clock milliseconds (GetTickCount) of the last start
    // The last error time seen, -1 when none is known yet. Kept whole, as
    // the model gives it, so an error at 2.5 s is not new again at 2.5 s.
    double LastErrorTime = -1;

    virtual void Start() = 0;
    virtual void Continue() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    // Wall-clock seconds since the start.
    virtual void UpdateTime();
    virtual void SendParameters() {}
    virtual void ReadInputs() {}
    virtual void ReadOutputs() {}
    // -1, or the number of a new error.
    virtual int CheckError() { return -1; }
    virtual void SetInput(const TSimVariable& variable, const TVariant& value) = 0;
    virtual TVariant GetOutput(const TSimVariable& variable) = 0;

    // Stores the file, then reads the inputs and the outputs.
    void SetSimFile(const std::string& file);
    TSimVariable FindInput(const std::string& name) const;
    TSimVariable FindOutput(const std::string& name) const;
};
