// TCVDStateForm (unit cvd): the always-on-top window beside the cluster
// tool's CVD chamber with the lamp switch and power, three bar charts
// (wafer temperature, growth rate, film thickness) and the silane partial
// pressure. The cluster-tool map fills it while it is shown and reads its
// lamp power.
#pragma once

#include "platform/forms/Form.h"

class TBarSeries;
class TButton;
class TChart;
class TEdit;
class TLabel;
class TPanel;
class TRealEdit;
class TRealRange;
class TSwitch;

class TCVDStateForm : public TForm {
public:
    FORMS_CLASS
    explicit TCVDStateForm(TComponent* owner);
    ~TCVDStateForm() override;

    TPanel* TopPanel;
    TPanel* ChartPanel;
    TSwitch* PowerSwitch;
    TRealRange* Power;
    TRealEdit* PowerValue;
    TChart* TempChart;
    TChart* GrowthChart;
    TChart* ThicknessChart;
    TBarSeries* TempSeries;
    TBarSeries* GrowthSeries;
    TBarSeries* ThicknessSeries;
    TEdit* CVDPressure;
    TButton* OkButton;

    void PowerSwitchClick(TObject* sender);
    void OkButtonClick(TObject* sender);
    // The series' one bar becomes x rounded to the nearest whole number
    // (halves to even).
    static void ShowBar(TBarSeries* series, double x);
};

extern TCVDStateForm* CVDStateForm;
