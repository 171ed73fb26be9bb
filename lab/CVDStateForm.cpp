/*
 * Builds the chamber window in code, control by control, and answers its switch and OK button. The
 * constructor creates the panels, the lamp controls and three charts with one bar series apiece,
 * then publishes the form in the global CVDStateForm. From there the cluster code reads the switch
 * and power and passes new values to ShowBar. The global is null before construction and after
 * destruction, so users test it first.
 */
#include "lab/CVDStateForm.h"

#include "lab/controls/RealEdit.h"
#include "lab/controls/RealRange.h"
#include "lab/controls/Switch.h"
#include "platform/forms/Application.h"
#include "platform/forms/BarSeries.h"
#include "platform/forms/Button.h"
#include "platform/forms/Chart.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Label.h"
#include "platform/forms/NumberText.h"
#include "platform/forms/Panel.h"

TCVDStateForm* CVDStateForm = nullptr;

namespace {

// The owner and the parent are separate: the form owns every control made here, while the parent
// is the panel it sits on. An empty name leaves the control unnamed, as caption does for its
// labels, which nothing looks up later.
template <typename T>
T* put(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* c = new T(owner);
    if (*name) c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TLabel* caption(TComponent* owner, TWinControl* parent, int left, int top, const char* text) {
    auto* l = put<TLabel>(owner, parent, "", left, top, 0, 0);
    l->SetCaption(text);
    return l;
}

} // namespace

const TClassInfo& TCVDStateForm::StaticClassInfo() {
    static const TClassInfo info("TCVDStateForm", &TForm::StaticClassInfo());
    return info;
}

TCVDStateForm::TCVDStateForm(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName("CVDStateForm");
    SetCaption("Wafer Heating and PolySi Growth");
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetBounds(0, 0, 397, 379);
    TopPanel = put<TPanel>(this, this, "TopPanel", 0, 0, 389, 70);
    TopPanel->SetAlign(TAlign::alTop);
    caption(this, TopPanel, 8, 6, "Wafer Temperature (C)")->Font().SetStyle(fsBold);
    caption(this, TopPanel, 8, 28, "Lamp");
    PowerSwitch = put<TSwitch>(this, TopPanel, "PowerSwitch", 40, 24, 40, 24);
    PowerSwitch->SetSwitchValue(TSwitchValue::Off);
    // The handler is attached after the switch has been set to Off. PowerSwitchClick uses Power,
    // which does not exist until a few lines further down.
    PowerSwitch->OnClick = [this](TObject* sender) { PowerSwitchClick(sender); };
    caption(this, TopPanel, 96, 28, "Power (W):");
    Power = put<TRealRange>(this, TopPanel, "Power", 160, 22, 120, 30);
    Power->SetMin(0);
    Power->SetMax(1000);
    Power->SetMaxReal(5000);
    Power->SetDecimals(0);
    Power->SetEditPosition(TRealEditPosition::pRight);
    // The edit belongs to Power and may be null, so PowerValue has to be tested before use.
    PowerValue = Power->EditComponent();
    if (PowerValue) PowerValue->SetName("PowerValue");

    ChartPanel = put<TPanel>(this, this, "ChartPanel", 0, 70, 389, 275);
    ChartPanel->SetAlign(TAlign::alClient);
    // One row per chart. The first two fields point at the form's own members, which the loop
    // fills in, so a new chart needs a member pair and a row here.
    struct Bars {
        TChart** chart;
        TBarSeries** series;
        const char* chartName;
        const char* seriesName;
        const char* line1;
        const char* line2;
        double maximum;
        TColor color;
    };
    const Bars bars[] = {
        {&TempChart, &TempSeries, "TempChart", "TempSeries", "Wafer", "Temperature (C)", 1000, clRed},
        {&GrowthChart, &GrowthSeries, "GrowthChart", "GrowthSeries", "PolySi Growth", "Rate (nm/s)", 1000,
         clBlue},
        {&ThicknessChart, &ThicknessSeries, "ThicknessChart", "ThicknessSeries", "PolySi ", "Thickness (nm)",
         12000, clGreen},
    };
    // Charts are 124 wide and placed 128 apart, at 4, 132 and 260. The last ends at 384, inside
    // the panel's 389.
    int left = 4;
    for (const Bars& b : bars) {
        TChart* chart = put<TChart>(this, ChartPanel, b.chartName, left, 4, 124, 200);
        chart->Title().Add(b.line1);
        chart->Title().Add(b.line2);
        chart->BottomAxis().SetVisible(false);
        chart->SetLegendVisible(false);
        chart->SetView3D(false);
        // A fixed scale from 0 to the row's maximum keeps the axis still while the bar moves.
        chart->LeftAxis().SetAutomatic(false);
        chart->LeftAxis().SetMinimum(0);
        chart->LeftAxis().SetMaximum(b.maximum);
        auto* series = new TBarSeries(this);
        series->SetName(b.seriesName);
        series->SetSeriesColor(b.color);
        series->SetMarksVisible(true);
        series->SetParentChart(chart);
        *b.chart = chart;
        *b.series = series;
        left += 128;
    }
    caption(this, ChartPanel, 8, 216, "Silane Partial Pressure (torr):");
    CVDPressure = put<TEdit>(this, ChartPanel, "CVDPressure", 170, 212, 80, 21);
    CVDPressure->SetReadOnly(true);
    OkButton = put<TButton>(this, ChartPanel, "OkButton", 300, 240, 75, 25);
    OkButton->SetCaption("OK");
    OkButton->OnClick = [this](TObject* sender) { OkButtonClick(sender); };
    EndLoading();
    // Set last, so the global never points at a half-built form.
    CVDStateForm = this;
}

TCVDStateForm::~TCVDStateForm() {
    // A newer form may have taken over the global; its pointer is left alone.
    if (CVDStateForm == this) CVDStateForm = nullptr;
}

// Shows the main form's CVDHeaterOn control while the lamp is on. Without an application, a main
// form or a control of that name this step is skipped, but switching off still sets the power to
// 0.
void TCVDStateForm::PowerSwitchClick(TObject*) {
    bool on = PowerSwitch->SwitchValue() == TSwitchValue::On;
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (auto* heater = main ? dynamic_cast<TControl*>(main->FindComponent("CVDHeaterOn")) : nullptr)
        heater->SetVisible(on);
    if (!on) Power->SetValue(0);
}

void TCVDStateForm::OkButtonClick(TObject*) {
    // Hiding keeps the form and its settings: a lamp left on goes on feeding its power to the
    // model.
    Hide();
}

// The first call adds the bar and later calls overwrite index 0, so the series never grows past
// one bar.
void TCVDStateForm::ShowBar(TBarSeries* series, double x) {
    double bar = double(Round(x));
    if (series->Count() == 0)
        series->AddY(bar);
    else
        series->SetYValue(0, bar);
}
