/*
 * Carries values between the cluster-tool panel of the main form and the numbered inputs and
 * outputs of its DLLConnect. InitCluster must run first: it finds the controls and hooks up the
 * chambers and the state button. After that SendClusterInputs writes the panel's settings and
 * requests to the inputs, and DisplayClusterOutputs shows the outputs on the panel and in
 * CVDStateForm. Wafer moves take a path of their own, from the chamber callbacks straight to input
 * 11. The shared state is the one set of control pointers, and until it is bound the public
 * functions that use it do nothing.
 */
#include "lab/Cluster.h"

#include "lab/CVDStateForm.h"
#include "lab/DLLConnect.h"
#include "lab/MainForm.h"
#include "lab/controls/Gate.h"
#include "lab/controls/Pressure.h"
#include "lab/controls/RealEdit.h"
#include "lab/controls/RealRange.h"
#include "lab/controls/Switch.h"
#include "lab/controls/ThrottleValve.h"
#include "lab/controls/Valve.h"
#include "lab/controls/WaferChamber.h"
#include "platform/forms/BarSeries.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/NumberText.h"
#include "platform/forms/SpinEdit.h"

namespace {

// The controls of the panel, found once by name when the unit is bound, so
// a tick looks nothing up.
struct ClusterControls {
    TMainForm* form = nullptr;
    TWaferChamber *outside = nullptr, *ll = nullptr, *cwh = nullptr, *cvd = nullptr;
    TGate *outsideLL = nullptr, *llCWH = nullptr, *cwhCVD = nullptr;
    TGate *llPump = nullptr, *cwhPump = nullptr, *cvdPump = nullptr;
    TValve *llNitrogen = nullptr, *cwhNitrogen = nullptr, *cvdNitrogen = nullptr, *cvdSilane = nullptr;
    TThrottleValve* throttle = nullptr;
    TRealEdit* conductance = nullptr;
    TSpinEdit* mfc = nullptr;
    TPressure *cvdChamber = nullptr, *cwhChamber = nullptr, *llChamber = nullptr;
    TPressure *cvdPumpGauge = nullptr, *cwhPumpGauge = nullptr, *llPumpGauge = nullptr;
    TLabel* thickness = nullptr;
    TControl* heater = nullptr;
    TControl* stateButton = nullptr;
};

// Holds one form's controls at a time. The form owns them, so ReleaseCluster has to empty this
// before they are destroyed.
ClusterControls cluster;

// Null both when no component has the name and when it is of another class.
template <typename T> T* named(TMainForm* form, const char* name) {
    return dynamic_cast<T*>(form->FindComponent(name));
}

// The throttle valve stands for the whole panel: a form that has it must have the other controls
// too, since they are used without a test. The heater and the state button are the exceptions and
// are tested where needed.
bool bound() {
    return cluster.form && cluster.form->DLLConnect && cluster.throttle;
}

// Gives 1 for a request to open, 2 for one to close and 0 when neither is pending.
double valveCode(const TValve* valve) {
    switch (valve->Request()) {
    case TValveRequest::OpenRequest:
        return 1;
    case TValveRequest::CloseRequest:
        return 2;
    default:
        return 0;
    }
}

// The enum's own number is sent, so reordering TGate's request values would change what the model
// receives.
double gateCode(const TGate* gate) {
    return double(int(gate->Request()));
}

void showGate(TGate* gate, int state, int bit) {
    gate->SetGateValue(state & (1 << bit) ? TGateValue::gvOpened : TGateValue::gvClosed);
}

void showWafer(TWaferChamber* chamber, bool show) {
    if (chamber->ShowWafer() != show) chamber->SetShowWafer(show);
}

// A gauge draws itself at once on every value it is given: an unchanged
// one is not given again.
void showPressure(TPressure* gauge, double value) {
    if (gauge->Value() != value) gauge->SetValue(value);
}

// Rounds, then keeps the low eight bits, so a value past 255 wraps round: 258 gives 2.
int lowByte(double v) {
    return int(Round(v) & 0xFF);
}

} // namespace

// Starts from an empty set, so nothing of an earlier form survives, and a null form simply
// unbinds. The strings must match the component names on the form exactly, because a mismatch
// shows up only as a null pointer.
void InitCluster(TMainForm* form) {
    cluster = ClusterControls{};
    if (!form) return;
    cluster.form = form;
    cluster.outside = named<TWaferChamber>(form, "OutsideChamber");
    cluster.ll = named<TWaferChamber>(form, "LLChamber");
    cluster.cwh = named<TWaferChamber>(form, "CWHChamber");
    cluster.cvd = named<TWaferChamber>(form, "CVDChamber");
    cluster.outsideLL = named<TGate>(form, "Outside_LLGate");
    cluster.llCWH = named<TGate>(form, "LL_CWHGate");
    cluster.cwhCVD = named<TGate>(form, "CWH_CVDGate");
    cluster.llPump = named<TGate>(form, "LLPumpGate");
    cluster.cwhPump = named<TGate>(form, "CWHPumpGate");
    cluster.cvdPump = named<TGate>(form, "CVDPumpGate");
    cluster.llNitrogen = named<TValve>(form, "LLNitrogenValve");
    cluster.cwhNitrogen = named<TValve>(form, "CWHNitrogenValve");
    cluster.cvdNitrogen = named<TValve>(form, "CVDNitrogenValve");
    cluster.cvdSilane = named<TValve>(form, "CVDSilaneValve");
    cluster.throttle = named<TThrottleValve>(form, "CVDThrottleValve");
    cluster.conductance = named<TRealEdit>(form, "CVDThrottleValveConductance");
    cluster.mfc = named<TSpinEdit>(form, "CVDMFCEdit");
    cluster.cvdChamber = named<TPressure>(form, "CVDChamberPressure");
    cluster.cwhChamber = named<TPressure>(form, "CWHChamberPressure");
    cluster.llChamber = named<TPressure>(form, "LLChamberPressure");
    cluster.cvdPumpGauge = named<TPressure>(form, "CVDPumpPressure");
    cluster.cwhPumpGauge = named<TPressure>(form, "CWHPumpPressure");
    cluster.llPumpGauge = named<TPressure>(form, "LLPumpPressure");
    cluster.thickness = named<TLabel>(form, "SiThickness");
    cluster.heater = named<TControl>(form, "CVDHeaterOn");
    cluster.stateButton = named<TControl>(form, "CVDStateButton");
    // The mouse details are dropped; the sender alone tells the callback which chamber was used.
    auto left = [](TObject* sender, TMouseButton, TShiftState, int, int) {
        TClusterCallbacks::ChamberGoLeft(sender);
    };
    auto right = [](TObject* sender, TMouseButton, TShiftState, int, int) {
        TClusterCallbacks::ChamberGoRight(sender);
    };
    // The two end chambers move one way only: the outside chamber has no handler for going right
    // and the CVD chamber none for going left.
    for (TWaferChamber* c : {cluster.outside, cluster.ll, cluster.cwh})
        if (c) c->OnGoLeft = left;
    for (TWaferChamber* c : {cluster.ll, cluster.cwh, cluster.cvd})
        if (c) c->OnGoRight = right;
    if (cluster.stateButton)
        cluster.stateButton->OnClick = [](TObject* sender) {
            TClusterCallbacks::CVDStateButtonClick(sender);
        };
}

// Does nothing for a form that is not the bound one, so a late call for an old form cannot unbind
// its successor.
void ReleaseCluster(TMainForm* form) {
    if (cluster.form == form) cluster = ClusterControls{};
}

// Covers all four valves and all six gates. A valve cleared here sends 0 on the next
// SendClusterInputs.
void ClearClusterRequests() {
    if (!bound()) return;
    cluster.llNitrogen->ClearRequest();
    cluster.llPump->ClearRequest();
    cluster.llCWH->ClearRequest();
    cluster.outsideLL->ClearRequest();
    cluster.cvdNitrogen->ClearRequest();
    cluster.cvdPump->ClearRequest();
    cluster.cvdSilane->ClearRequest();
    cluster.cwhNitrogen->ClearRequest();
    cluster.cwhPump->ClearRequest();
    cluster.cwhCVD->ClearRequest();
}

// Puts the panel back to its starting state: no requests, valves up, gates closed, lamp off and
// numbers at 0. Input 11 is cleared here directly because SendClusterInputs never writes it; the
// other inputs follow from the controls on its next call.
void ResetClusterInputs() {
    if (!bound()) return;
    ClearClusterRequests();
    for (TValve* v : {cluster.cvdSilane, cluster.cvdNitrogen, cluster.cwhNitrogen, cluster.llNitrogen})
        v->SetDown(false);
    for (TGate* g :
         {cluster.outsideLL, cluster.llCWH, cluster.cwhCVD, cluster.llPump, cluster.cwhPump, cluster.cvdPump})
        g->SetGateValue(TGateValue::gvClosed);
    cluster.thickness->SetCaption("0");
    cluster.mfc->SetValue(0);
    if (CVDStateForm) {
        CVDStateForm->Hide();
        CVDStateForm->PowerSwitch->SetSwitchValue(TSwitchValue::Off);
        CVDStateForm->Power->SetValue(0);
    }
    if (cluster.heater) cluster.heater->Hide();
    cluster.throttle->SetValue(0);
    cluster.conductance->SetText("0");
    // A move code left from the last run would move the wafer at once.
    cluster.form->DLLConnect->SetInput(11, 0);
}

// Writes inputs 0 to 10, 12 and 13. Input 11 is left out because it holds the move code set by the
// chamber callbacks, which a write here would overwrite.
void SendClusterInputs() {
    if (!bound()) return;
    TDLLConnect* link = cluster.form->DLLConnect;
    int throttle = cluster.throttle->Value();
    link->SetInput(0, throttle);
    char text[16];
    std::snprintf(text, sizeof text, "%d", throttle);
    cluster.conductance->SetText(text);
    link->SetInput(1, valveCode(cluster.cvdSilane));
    link->SetInput(2, valveCode(cluster.cvdNitrogen));
    link->SetInput(3, valveCode(cluster.cwhNitrogen));
    link->SetInput(4, valveCode(cluster.llNitrogen));
    link->SetInput(5, gateCode(cluster.cwhCVD));
    link->SetInput(6, gateCode(cluster.llCWH));
    link->SetInput(7, gateCode(cluster.cvdPump));
    link->SetInput(8, gateCode(cluster.cwhPump));
    link->SetInput(9, gateCode(cluster.llPump));
    link->SetInput(10, gateCode(cluster.outsideLL));
    link->SetInput(13, cluster.mfc->Value());
    // The switch decides, not the window: a hidden form with its switch on still sends its power.
    // With the switch off, or no form at all, the input is 0.
    bool lamp = CVDStateForm && CVDStateForm->PowerSwitch->SwitchValue() == TSwitchValue::On;
    link->SetInput(12, lamp ? CVDStateForm->Power->Value() : 0);
}

// Red climbs from 127 and green from 0, both reaching 255 at 500 and staying there, while blue
// goes on rising to 255 at 1000. At 200 this gives red 178, green 102 and blue 51; at 600 it gives
// 255, 255 and 153.
TColor ClusterWaferColor(double t) {
    int red = t > 500 ? 255 : lowByte(t * 128 / 500 + 127);
    int green = t > 500 ? 255 : lowByte(t * 255 / 500);
    int blue = lowByte(t * 255 / 1000);
    return TColor(red | green << 8 | blue << 16);
}

void DisplayClusterOutputs() {
    if (!bound()) return;
    TDLLConnect* link = cluster.form->DLLConnect;
    showPressure(cluster.cvdChamber, link->GetOutput(1));
    showPressure(cluster.cwhChamber, link->GetOutput(2));
    showPressure(cluster.llChamber, link->GetOutput(3));
    showPressure(cluster.cvdPumpGauge, link->GetOutput(4));
    showPressure(cluster.cwhPumpGauge, link->GetOutput(5));
    showPressure(cluster.llPumpGauge, link->GetOutput(6));
    // The position has one bit per chamber, so 4 shows the wafer in the CWH chamber and hides it
    // in the other three. A value other than 1, 2, 4 or 8 shows no wafer.
    int64_t position = Trunc(link->GetOutput(8));
    showWafer(cluster.outside, position == 1);
    showWafer(cluster.ll, position == 2);
    showWafer(cluster.cwh, position == 4);
    showWafer(cluster.cvd, position == 8);
    TColor wafer = ClusterWaferColor(link->GetOutput(9));
    if (cluster.cvd->WaferColor() != wafer) cluster.cvd->SetWaferColor(wafer);
    cluster.thickness->SetCaption(FloatToStrF(link->GetOutput(11), TFloatFormat::ffFixed, 10, 1));
    // The bars and the pressure text are skipped while the window is hidden, and are brought up to
    // date by the first call after it is shown.
    if (CVDStateForm && CVDStateForm->Visible()) {
        TCVDStateForm::ShowBar(CVDStateForm->TempSeries, link->GetOutput(9));
        TCVDStateForm::ShowBar(CVDStateForm->GrowthSeries, link->GetOutput(10));
        TCVDStateForm::ShowBar(CVDStateForm->ThicknessSeries, link->GetOutput(11));
        CVDStateForm->CVDPressure->SetText(FloatToStrF(link->GetOutput(1), TFloatFormat::ffExponent, 2, 1));
    }
    // Bits 0 to 3 are the valves and bits 4 to 9 the gates. For example 273, which is 256 + 16 +
    // 1, shows the silane valve down and the CWH_CVD and LL pump gates open, with the rest up or
    // closed. The panel thus follows the model's state, not the user's last click.
    int state = int(Trunc(link->GetOutput(0)));
    cluster.cvdSilane->SetDown(state & 1);
    cluster.cvdNitrogen->SetDown(state & 2);
    cluster.cwhNitrogen->SetDown(state & 4);
    cluster.llNitrogen->SetDown(state & 8);
    showGate(cluster.cwhCVD, state, 4);
    showGate(cluster.llCWH, state, 5);
    showGate(cluster.cvdPump, state, 6);
    showGate(cluster.cwhPump, state, 7);
    showGate(cluster.llPump, state, 8);
    showGate(cluster.outsideLL, state, 9);
    // With any other result the requests stay pending, and the next SendClusterInputs sends them
    // again.
    if (link->LastPassToResult() == 0) ClearClusterRequests();
}

// Moves to the left have the codes 1, 4 and 16, those to the right 2, 8 and 32, so one input can
// tell all six apart. An unknown sender gives 0, which is not written, so it cannot cancel a move
// already set.
void TClusterCallbacks::ChamberGoLeft(TObject* sender) {
    if (!bound()) return;
    int code = sender == cluster.outside ? 1 : sender == cluster.ll ? 4 : sender == cluster.cwh ? 16 : 0;
    if (code) cluster.form->DLLConnect->SetInput(11, code);
}

void TClusterCallbacks::ChamberGoRight(TObject* sender) {
    if (!bound()) return;
    int code = sender == cluster.ll ? 2 : sender == cluster.cwh ? 8 : sender == cluster.cvd ? 32 : 0;
    if (code) cluster.form->DLLConnect->SetInput(11, code);
}

// Opens the window 15 pixels right of the heater and 15 above its top, keeping its size. A heater
// at left 100, top 50 and width 20 gives the panel point (135, 35), which is then converted to
// screen coordinates because the window is not a child of the panel.
void TClusterCallbacks::CVDStateButtonClick(TObject*) {
    if (!bound() || !CVDStateForm || !cluster.heater) return;
    TWinControl* panel = cluster.form->ClusterToolPanel;
    TPoint corner = panel->ClientToScreen(
        Point(cluster.heater->Left() + cluster.heater->Width() + 15, cluster.heater->Top() - 15));
    CVDStateForm->SetBounds(corner.x, corner.y, CVDStateForm->Width(), CVDStateForm->Height());
    CVDStateForm->Show();
}
