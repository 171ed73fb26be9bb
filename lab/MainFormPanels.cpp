// The two equipment panels of the main form and the red veil laid over the
// shown one while no run is going on. Places and pipes are ours; names,
// classes, settings and hints are those the maps and trails look for.
#include "lab/MainForm.h"

#include "lab/controls/BmpAnimator.h"
#include "lab/controls/EquipmentPictures.h"
#include "lab/controls/Gate.h"
#include "lab/controls/HeatLamp.h"
#include "lab/controls/Led.h"
#include "lab/controls/ManyShape.h"
#include "lab/controls/Pressure.h"
#include "lab/controls/RealEdit.h"
#include "lab/controls/Switch.h"
#include "lab/controls/ThrottleValve.h"
#include "lab/controls/Valve.h"
#include "lab/controls/WaferChamber.h"
#include "platform/forms/BitmapResources.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/RadioButton.h"
#include "platform/forms/SpinEdit.h"

namespace {

// Like placed in the main form's unit, but with optional parts. A width or height of 0 keeps the
// size the control gave itself: the valve V1, put at 110, 240 without a size, keeps both. A null
// or empty name leaves the control unnamed, which lets many pipes and fixed captions share one
// owner.
template <typename T>
T* put(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width = 0,
       int height = 0) {
    T* c = new T(owner);
    if (name && *name) c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width ? width : c->Width(), height ? height : c->Height());
    return c;
}

// A pipe: a thin dark strip between two pieces of equipment, windowless so
// the valves drawn over it take their clicks.
void pipe(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    auto* p = put<TManyShape>(owner, parent, "", left, top, width, height);
    // Fill and outline get the same colour, so a strip only 4 pixels thick looks solid instead of
    // framed.
    p->SetBackColor(TColor(0x606060));
    p->SetOutlineColor(TColor(0x606060));
    // Puts the pipe behind its siblings, including those made before it, so a pipe can be added at
    // any point of a builder without covering equipment.
    p->SendToBack();
}

// Takes no size, so the label keeps its own. Captions that do not change are made with an empty
// name; a label whose text or visibility changes later needs a name to be found by.
TLabel* label(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
              const char* caption) {
    auto* l = put<TLabel>(owner, parent, name, left, top);
    l->SetCaption(caption);
    l->SetTransparent(true);
    return l;
}

// A vertical gauge is 35 by 90 and a horizontal one 125 by 35. A null hint leaves the hint unset.
// The value is in torr, so 760 stands for one atmosphere and 1e-8 for a high vacuum.
TPressure* gauge(TComponent* owner, TWinControl* parent, const char* name, int left, int top, bool vertical,
                 const char* hint, double value) {
    auto* g = put<TPressure>(owner, parent, name, left, top, vertical ? 35 : 125, vertical ? 90 : 35);
    if (vertical) g->SetOrientation(TGaugeOrientation::Vertical);
    if (hint) g->SetHint(hint);
    g->SetUnitsLabel("torr");
    g->SetValue(value);
    return g;
}

TImage* picture(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
                const char* resource) {
    // The lookup serves only to size the image to its bitmap. When the name is not found the image
    // becomes 10 by 10, so the null result is never followed; the load below is attempted either
    // way.
    const BitmapResource* r = FindBitmapResource(resource);
    auto* image = put<TImage>(owner, parent, name, left, top, r ? r->width : 10, r ? r->height : 10);
    image->Picture().Bitmap().LoadFromResourceName(resource);
    image->SetTransparent(true);
    return image;
}

// All calls share one static bitmap. The pointer stays valid until the program ends, but the next
// call replaces the picture behind it, so it stands for the resource named last.
TBitmap* strip(const char* resource) {
    static TBitmap bitmap;
    bitmap.LoadFromResourceName(resource);
    return &bitmap;
}

} // namespace

void TMainForm::BuildKestrovaPanel() {
    // Comes before the first use of picture and strip, which look their bitmaps up by resource
    // name.
    RegisterEquipmentPictures();
    TPanel* p = KestrovaPanel;
    // The reaction chamber under its heat lamps, a window on it and its gauge.
    HeatLamps = put<THeatLamp>(this, p, "HeatLamps", 230, 20, 150, 20);
    label(this, p, "HeatLampsLabel", 390, 24, "Heat Lamps");
    ChamberSeeThrough = put<TWaferChamber>(this, p, "ChamberSeeThrough", 230, 50, 150, 130);
    ChamberSeeThrough->SetShowHeater(true);
    ChamberSeeThrough->SetShowLeftArrow(false);
    ChamberSeeThrough->SetShowRightArrow(false);
    picture(this, p, "ChamberWindow", 120, 20, "CHAMBERWINDOW");
    picture(this, p, "SubstrateHeater", 255, 185, "SUBSTRATEHEATER");
    // Starts hidden, as does the vent warning below. No field keeps either of them, so code that
    // shows them has to find them by name.
    label(this, p, "SubstrateHeaterLabel", 360, 188, "Substrate Heater")->SetVisible(false);
    auto* vent = label(this, p, "VentAtmLabel", 230, 4, "VENTED TO ATMOSPHERE");
    vent->Font().SetColor(clRed);
    vent->SetVisible(false);
    // The gauges of this panel all start at 760 torr, atmospheric pressure: the equipment begins
    // vented, not pumped down.
    gauge(this, p, "ChamberPressure", 395, 60, true, "Reaction chamber pressure", 760);

    // Gas in: the mass-flow controller and its downstream valve on the left.
    pipe(this, p, 60, 112, 170, 4);
    // The pipe above runs from 60 to 60 + 170 = 230, the chamber's left edge, and starts under the
    // flow edit box, which reaches to 68.
    label(this, p, "", 8, 80, "MFC (sccm)");
    auto* mfc = put<TSpinEdit>(this, p, "MFCEdit", 8, 98, 60, 22);
    mfc->SetMinValue(0);
    mfc->SetMaxValue(1000);
    auto* mfcValve = put<TValve>(this, p, "MFCDSV", 100, 102);
    // The valves and pump switches of this panel carry the group numbers 1 to 6, each used once,
    // so no two of them form a group. A new one needs a number of its own.
    mfcValve->SetGroupIndex(4);
    mfcValve->SetFlowDirection(TDirection::FlowRight);
    mfcValve->SetHint("MFC downstream valve");
    // Venting on the chamber's left.
    pipe(this, p, 150, 140, 80, 4);
    auto* vv = put<TValve>(this, p, "VV", 160, 130);
    vv->SetGroupIndex(1);
    vv->SetFlowDirection(TDirection::FlowLeft);
    vv->SetHint("Venting cutoff valve");

    // Down from the chamber: the gate to the turbo pump, the throttle and the pump.
    pipe(this, p, 303, 180, 4, 230);
    // The pipe above is centred on the chamber: its middle is 303 + 2 = 305, which is also 230 +
    // 150 / 2. It starts at 180, the chamber's lower edge.
    V2 = put<TGate>(this, p, "V2", 218, 210);
    V2->SetShowArrows(true);
    V2->SetHint("Turbo pump gate valve");
    ThrottleValve = put<TThrottleValve>(this, p, "ThrottleValve", 218, 245);
    ThrottleValve->SetMaxValue(100);
    ThrottleValve->SetValue(100);
    ThrottleValve->SetInterval(75);
    ThrottleValve->SetContinueIncrement(3);
    ThrottleValve->SetUnits(" units");
    ThrottleValve->SetValveColor(clRed);
    // Matches the throttle's starting value of 100 out of 100. The text is set separately from the
    // valve, so a different starting value needs a change here as well.
    label(this, p, "ThrottleValveConductance", 398, 250, "100 %");
    auto* turbo = put<TBmpAnimator>(this, p, "TurboPumpSeeThrough", 268, 280, 75, 75);
    turbo->SetImage(strip("TURBOPUMP"));
    turbo->SetSpeed(6);
    // The animation runs over positions 1 to 2 and starts on the first; the mechanical pump below
    // is set up the same way.
    turbo->SetMin(1);
    turbo->SetMax(2);
    turbo->SetPosition(1);
    label(this, p, "", 350, 300, "Turbo pump");
    auto* turboSwitch = put<TLed>(this, p, "TurboPumpSwitch", 350, 318);
    turboSwitch->SetGroupIndex(6);
    turboSwitch->SetAllowAllUp(true);
    gauge(this, p, "TurboPumpPressure", 220, 275, true, "Turbo pump pressure", 760);

    // Roughing: the bypass and the roughing valve to the mechanical pump.
    pipe(this, p, 120, 160, 110, 4);
    // Meets the horizontal bypass pipe at 120, 160 and runs down to 410. VB at 190 and V1 at 240
    // both sit on it, so the path from the chamber passes both before it reaches the pump at 290.
    pipe(this, p, 120, 160, 4, 250);
    auto* vb = put<TValve>(this, p, "VB", 110, 190);
    vb->SetGroupIndex(2);
    vb->SetHint("Bypass cutoff valve");
    V1 = put<TValve>(this, p, "V1", 110, 240);
    V1->SetGroupIndex(3);
    // Joins the turbo pump's line to the roughing line: 120 + 183 = 303, the left edge of the
    // chamber's downward pipe. At 357 it lies just under the turbo pump, which ends at 280 + 75 =
    // 355, and below V1, so this path does not pass V1.
    pipe(this, p, 120, 357, 183, 4);
    auto* mech = put<TBmpAnimator>(this, p, "MechPumpSeeThrough", 84, 290, 75, 75);
    mech->SetImage(strip("ROUGHPUMP"));
    mech->SetSpeed(6);
    mech->SetMin(1);
    mech->SetMax(2);
    mech->SetPosition(1);
    label(this, p, "", 8, 372, "Mechanical pump");
    auto* mechSwitch = put<TLed>(this, p, "MechPumpSwitch", 120, 370);
    mechSwitch->SetGroupIndex(5);
    mechSwitch->SetAllowAllUp(true);
    gauge(this, p, "MechPumpPressure", 20, 280, true, "Mechanical pump pressure", 760);

    // Heating and the chemistry on the right.
    int x = 470;
    label(this, p, "", x, 14, "Heating");
    auto* heating = put<TSwitch>(this, p, "HeatingSwitch", x, 32);
    heating->SetSwitchValue(TSwitchValue::Off);
    auto* mode = put<TComboBox>(this, p, "HeatingMode", x + 75, 36, 150, 22);
    for (const char* item : {"Lamp Power", "Substrate Heater", "Manual Adjustment"})
        mode->Items().Add(item);
    // The items must be added before one can be selected. Index 0 is Lamp Power, which goes with
    // the "W" in HeatingUnits below; another starting mode needs another unit there.
    mode->SetItemIndex(0);
    auto* value = put<TSpinEdit>(this, p, "HeatingValue", x, 72, 80, 22);
    value->SetMinValue(0);
    value->SetMaxValue(10000);
    label(this, p, "HeatingUnits", x + 86, 76, "W");
    label(this, p, "", x, 104, "Wafer Temp (C):");
    label(this, p, "WaferTemperature", x + 110, 104, "25");
    put<TButton>(this, p, "MoreHeatingButton", x + 170, 70, 60, 25)->SetCaption("More");
    label(this, p, "", x, 150, "SiH4 Partial Pressure (torr):");
    label(this, p, "SiH4PartialPressure", x + 190, 150, "0");
    label(this, p, "", x, 170, "Film Thickness (nm):");
    label(this, p, "FilmThickness", x + 190, 170, "0");
    label(this, p, "", x, 190, "Deposition Rate (nm/s):");
    label(this, p, "DepositionRate", x + 190, 190, "0");
    put<TButton>(this, p, "ResetThicknessButton", x, 212, 60, 25)->SetCaption("Reset");
    put<TButton>(this, p, "MoreChemButton", x + 70, 212, 60, 25)->SetCaption("Details");
    // A coloured backing for the forced-pressure controls, made before them and starting 4 pixels
    // to the left of and above the check box. It ends at 244 + 60 = 304, below the edit box's 296.
    // It starts hidden, as does the edit box.
    auto* forcedPanel = put<TManyShape>(this, p, "ForcedSiH4Panel", x - 4, 244, 240, 60);
    forcedPanel->SetBackColor(TColor(0x66B3FF));
    forcedPanel->SetVisible(false);
    put<TCheckBox>(this, p, "ForcedSiH4", x, 248, 200, 20)->SetCaption("Force SiH4 partial pressure");
    auto* forced = put<TSpinEdit>(this, p, "ForcedSiH4PartialPressure", x, 274, 70, 22);
    forced->SetMinValue(0);
    forced->SetMaxValue(1000);
    forced->SetVisible(false);
    auto* torr = put<TRadioButton>(this, p, "ForcedSiH4PPTorr", x + 80, 274, 60, 20);
    torr->SetCaption("torr");
    // The two unit buttons have the same parent, so checking one clears the other. Torr is the
    // unit at the start.
    torr->SetChecked(true);
    put<TRadioButton>(this, p, "ForcedSiH4PPMiliTorr", x + 140, 274, 80, 20)->SetCaption("miliTorr");
}

// Lays the chambers out from small tables, all measured from the same top and size, so a change to
// either moves chambers, gates, pipes and gauges together. The controls in the lower right corner
// have fixed places and do not follow.
void TMainForm::BuildClusterToolPanel() {
    TPanel* p = ClusterToolPanel;
    // In a row, the CVD chamber, the wafer handler and the load lock, with
    // the outside station at the right; vertical gates between them.
    const int top = 70, size = 120;
    struct Chamber {
        const char* name;
        const char* hint;
        int left;
    };
    const Chamber chambers[] = {
        {"CVDChamber", "Process Chamber (PC) / Chemical Vapor Deposition (CVD) Chamber", 30},
        {"CWHChamber", "Central Wafer Handler (CWH) Chamber", 190},
        {"LLChamber", "Load Lock (LL) Chamber", 360},
    };
    // Runs through the middle of the row: 70 + 120 / 2 - 2 = 128, so its 4 pixels are centred on
    // 130. It reaches from the first chamber's left edge to 660, inside the outside station, which
    // ends at 670.
    pipe(this, p, 30, top + size / 2 - 2, 630, 4);
    for (const Chamber& c : chambers) {
        auto* chamber = put<TWaferChamber>(this, p, c.name, c.left, top, size, size);
        chamber->SetHint(c.hint);
        // The three chambers start without a wafer; the outside station is left at its own
        // default.
        chamber->SetShowWafer(false);
    }
    auto* outside = put<TWaferChamber>(this, p, "OutsideChamber", 560, top, 110, size);
    outside->SetShape(TShapeType::stRectangle);
    outside->SetShowChamber(false);
    // The station is the right-hand end of the row, with no neighbour to pass a wafer to on that
    // side.
    outside->SetShowRightArrow(false);
    label(this, p, "", 585, top - 20, "Outside");
    const struct {
        const char* name;
        const char* hint;
        int left;
    } between[] = {{"CWH_CVDGate", "CWH-CVD Gate Valve", 158},
                   {"LL_CWHGate", "LL-CWH Gate Valve", 323},
                   {"Outside_LLGate", "LL Gate Valve", 493}};
    // Each gate, 25 wide, fits the gap between two neighbours. The first spans 158 to 183, between
    // the CVD chamber's right edge at 30 + 120 = 150 and the handler's left edge at 190.
    for (const auto& g : between) {
        auto* gate = put<TGate>(this, p, g.name, g.left, top, 25, size);
        gate->SetGateDirection(TGateDirection::gdVertical);
        gate->SetHint(g.hint);
        // Set on the gates between the chambers, the pump gates and the nitrogen and silane valves
        // of this panel; the gate and valves of the Kestrova panel are not given it.
        gate->SetCallBackEnabled(true);
    }
    // Below each chamber its pump gate and gauges; above it its nitrogen vent.
    const struct {
        const char* gate;
        const char* gateHint;
        const char* valve;
        const char* chamberGauge;
        const char* pumpGauge;
        // Runs from 1 to 3 over the stations; the silane valve further down takes 4, so no two
        // valves share a group.
        int valveGroup;
        // Repeats the left edge of the chamber in the table above (30, 190, 360). Both tables have
        // to be changed together, or pipes and gauges drift away from their chamber.
        int left;
        // Starting value of the chamber gauge in torr: the CVD chamber begins evacuated at 1e-8,
        // the other two at atmospheric 760. The pump gauges all begin at 1e-8.
        double pressure;
    } stations[] = {
        {"CVDPumpGate", "CVD Pump Gate Valve", "CVDNitrogenValve", "CVDChamberPressure", "CVDPumpPressure", 3,
         30, 1e-8},
        {"CWHPumpGate", "CWH Pump Gate Valve", "CWHNitrogenValve", "CWHChamberPressure", "CWHPumpPressure", 2,
         190, 760},
        {"LLPumpGate", "LL Pump Gate Valve", "LLNitrogenValve", "LLChamberPressure", "LLPumpPressure", 1, 360,
         760},
    };
    for (const auto& s : stations) {
        // Both pipes are centred on the chamber. For the CVD station the left is 30 + 60 - 2 = 88;
        // the upper pipe covers 40 to 70 and the lower one 190 to 230, where the pump gate begins.
        pipe(this, p, s.left + size / 2 - 2, top - 30, 4, 30);
        pipe(this, p, s.left + size / 2 - 2, top + size, 4, 40);
        auto* valve = put<TValve>(this, p, s.valve, s.left + size / 2 - 12, top - 50);
        valve->SetGroupIndex(s.valveGroup);
        valve->SetHint("Nitrogen Vent Valve");
        valve->SetCallBackEnabled(true);
        auto* gate = put<TGate>(this, p, s.gate, s.left - 5, top + size + 40, 150, 25);
        gate->SetHint(s.gateHint);
        gate->SetCallBackEnabled(true);
        gauge(this, p, s.chamberGauge, s.left, top + size + 110, false, nullptr, s.pressure);
        // The gauges are 35 high and 40 apart, so the chamber gauge covers 300 to 335 and the pump
        // gauge starts at 340.
        gauge(this, p, s.pumpGauge, s.left, top + size + 150, false, nullptr, 1e-8);
    }
    auto* silane = put<TValve>(this, p, "CVDSilaneValve", 20, 10);
    silane->SetGroupIndex(4);
    silane->SetFlowDirection(TDirection::FlowRight);
    silane->SetHint("Silane Vent Valve");
    silane->SetCallBackEnabled(true);
    label(this, p, "", 56, 14, "SiH4 (sccm)");
    auto* mfc = put<TSpinEdit>(this, p, "CVDMFCEdit", 130, 10, 60, 22);
    mfc->SetMinValue(0);
    mfc->SetMaxValue(1000);
    // Sits in the gap below the CVD pump gate, which ends at 230 + 25 = 255, and above the chamber
    // gauge at 300; its own top is 70 + 120 + 72 = 262.
    CVDThrottleValve = put<TThrottleValve>(this, p, "CVDThrottleValve", 25, top + size + 72);
    CVDThrottleValve->SetMaxValue(500);
    CVDThrottleValve->SetValue(0);
    CVDThrottleValve->SetInterval(75);
    CVDThrottleValve->SetContinueIncrement(10);
    CVDThrottleValve->SetUnits("l/s");
    CVDThrottleValve->SetValveColor(clRed);
    auto* conductance = put<TRealEdit>(this, p, "CVDThrottleValveConductance", 560, 378, 60, 21);
    // Read-only stops typing but not SetText from code. The "0" matches the throttle's starting
    // value and has to be changed along with it.
    conductance->SetReadOnly(true);
    conductance->SetText("0");
    label(this, p, "", 560, 360, "Conductance (l/s)");
    label(this, p, "", 520, 300, "Total Deposited  Si Thickness (nm):");
    label(this, p, "SiThickness", 560, 320, "0");
    const std::pair<const char*, int> names[] = {{"PC / CVD", 35}, {"CWH", 205}, {"LL", 375}};
    for (const auto& [text, left] : names)
        label(this, p, "", left, top - 18, text);
    // Made after the chambers so that it lies over the CVD one, starting 30 pixels above its lower
    // edge, at 160. It is hidden at the start.
    picture(this, p, "CVDHeaterOn", 30, top + size - 30, "HEATERGLOW")->SetVisible(false);
    put<TButton>(this, p, "CVDStateButton", 560, 410, 100, 25)->SetCaption("CVD State");
}

void TMainForm::CreateStoppedRect(TWinControl* panel) {
    // On the first call the pointer is null and the delete does nothing. Later it takes the old
    // veil off its panel, so there is one veil at a time. A copy of the old pointer kept elsewhere
    // dangles from here on.
    delete StoppedOverlay;
    StoppedOverlay = new TManyShape(this);
    StoppedOverlay->SetParent(panel);
    StoppedOverlay->SetVisible(false);
    StoppedOverlay->SetBackColor(clRed);
    StoppedOverlay->SetShape(TGPShapeType::gstRoundRect);
    StoppedOverlay->SetRoundPerc(3);
    StoppedOverlay->SetSurfaceType(TSurfaceType::stBrush25PercentOpaque);
    // Lets the veil fill the panel and follow its size, so no bounds are given.
    StoppedOverlay->SetAlign(TAlign::alClient);
    // Stacking order counts among the children of one parent, so this has to come after SetParent.
    StoppedOverlay->BringToFront();
}
