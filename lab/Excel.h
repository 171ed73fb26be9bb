// TExcel: the engine that drives a spreadsheet workbook. The spreadsheet
// backend is not built yet: such a setup shows its panel, its engine
// starts nothing and never runs.
#pragma once

#include "lab/SimEngine.h"

class TExcel : public TSimEngine {
public:
    FORMS_CLASS
    int LCID = 0;

    void Start() override {}
    void Continue() override {}
    void Stop() override { SimRunning = false; }
    void Close() override { SimRunning = false; }
    void UpdateTime() override { Time += 1; }
    void SetInput(const TSimVariable&, const TVariant&) override {}
    TVariant GetOutput(const TSimVariable&) override { return TVariant(); }
};

// Quits the spreadsheet application when an engine opened it.
void CloseExcel();
