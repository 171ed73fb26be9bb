// Valves, gate valves and LEDs: the request protocol with and without
// CallBackEnabled, the gate's buttons and events, its pixels, and what the
// right button and disabled controls do (nothing).
#include "controls_fixture.h"

#include "lab/controls/Gate.h"
#include "lab/controls/Led.h"
#include "lab/controls/Valve.h"
#include "platform/forms/BitmapResources.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TypInfo.h"

namespace {

using ValveGateLedTest = ControlsTest;

// Runs one click per row against a fresh valve. Without CallBackEnabled a left click records the
// request and flips Down at once; with it the request alone is recorded and Down waits for the
// owner to change it.
TEST_F(ValveGateLedTest, ValveClicksRequestOrToggleByCallBackAndTheRightButtonDoesNothing) {
    struct Case {
        bool callBack;
        bool open;
        TMouseButton button;
        TValveRequest request;
        bool openAfter;
    };
    const Case cases[] = {
        {false, false, TMouseButton::mbLeft, TValveRequest::OpenRequest, true},
        {false, true, TMouseButton::mbLeft, TValveRequest::CloseRequest, false},
        {true, false, TMouseButton::mbLeft, TValveRequest::OpenRequest, false},
        {true, true, TMouseButton::mbLeft, TValveRequest::CloseRequest, true},
        {false, false, TMouseButton::mbRight, TValveRequest::NoRequest, false},
        {true, true, TMouseButton::mbRight, TValveRequest::NoRequest, true},
    };
    for (const Case& k : cases) {
        auto* v = Put<TValve>(10, 10);
        v->SetCallBackEnabled(k.callBack);
        // Puts the valve into its starting state. This records no request by itself: the last row
        // starts open and still expects NoRequest after a right click.
        v->SetDown(k.open);
        int clicks = 0;
        v->OnClick = [&](TObject*) { ++clicks; };
        ClickControl(v, k.button);
        EXPECT_EQ(v->Request(), k.request) << k.callBack << k.open;
        EXPECT_EQ(v->Down(), k.openAfter) << k.callBack << k.open;
        EXPECT_EQ(clicks, 0);
        // With CallBackEnabled the first click left Down as it was, so a second click asks for the
        // same thing again. Without it the second click would start from the flipped state and ask
        // for the opposite. ClearRequest is what ends the pending request.
        if (k.callBack && k.button == TMouseButton::mbLeft) {
            ClickControl(v); // the same request again from the unchanged state
            EXPECT_EQ(v->Request(), k.request);
            v->ClearRequest();
            EXPECT_EQ(v->Request(), TValveRequest::NoRequest);
        }
        // Each row puts its valve at the same place, so the old one has to go before the next is
        // clicked.
        delete v;
    }
}

TEST_F(ValveGateLedTest, ValvesAreGroupsOfTheirOwnAndSizeByDirection) {
    auto* a = Put<TValve>(10, 10);
    auto* b = Put<TValve>(50, 10);
    // Buttons that share a group release one another. Distinct indexes let both valves be down
    // together, which the two clicks below confirm.
    EXPECT_NE(a->GroupIndex(), b->GroupIndex());
    // The flow pictures hold four glyphs side by side: 100 / 4 = 25 and 120 / 4 = 30 give the
    // widths checked here for the two orientations.
    EXPECT_EQ(a->NumGlyphs(), 4);
    EXPECT_TRUE(a->AllowAllUp());
    EXPECT_EQ(a->Width(), 25);
    EXPECT_EQ(a->Height(), 30);
    a->SetFlowDirection(TDirection::FlowRight);
    EXPECT_EQ(a->Width(), 30);
    EXPECT_EQ(a->Height(), 25);
    ClickControl(a);
    ClickControl(b);
    EXPECT_TRUE(a->Down());
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(GetPropValue(a, "FlowDirection").AsText(), "FlowRight");
    EXPECT_EQ(GetPropValue(b, "Request").AsText(), "OpenRequest");
}

TEST_F(ValveGateLedTest, GlyphPicturesHaveTheirSizes) {
    auto* v = Put<TValve>(10, 10);
    (void)v;
    const std::pair<const char*, std::pair<int, int>> sizes[] = {
        {"FLOWUP", {100, 30}},    {"FLOWDOWN", {100, 30}},  {"FLOWLEFT", {120, 25}},
        {"FLOWRIGHT", {120, 25}}, {"DOWN", {76, 19}},       {"ON", {146, 63}},
        {"OFF", {146, 63}},       {"TURBOPUMP", {225, 75}}, {"ROUGHPUMP", {225, 75}}};
    for (const auto& [name, size] : sizes) {
        const BitmapResource* r = FindBitmapResource(name);
        // Must be an ASSERT, since the next lines read through r.
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->width, size.first) << name;
        EXPECT_EQ(r->height, size.second) << name;
    }
}

TEST_F(ValveGateLedTest, LedReleasesRequestOrSwitchAndValueAndDownAlwaysAgree) {
    auto* led = Put<TLed>(10, 10);
    EXPECT_EQ(led->Width(), 25);
    EXPECT_EQ(led->Value(), TLedValue::TurnOff);
    ClickControl(led);
    EXPECT_EQ(led->Value(), TLedValue::TurnOn);
    EXPECT_TRUE(led->Down());
    ClickControl(led);
    EXPECT_EQ(led->Value(), TLedValue::TurnOff);
    EXPECT_FALSE(led->Down());
    // Pressed on the lamp, released away from it: neither changes.
    Press(led, 12, 12, true);
    // The lamp is 25 wide, so this release lies outside it. The switch happens on a release over
    // the lamp, not on the press.
    Press(led, 200, 100, false);
    EXPECT_EQ(led->Value(), TLedValue::TurnOff);
    EXPECT_FALSE(led->Down());
    ClickControl(led, TMouseButton::mbRight);
    EXPECT_EQ(led->Value(), TLedValue::TurnOff);
    led->SetCallBackEnabled(true);
    ClickControl(led);
    EXPECT_EQ(led->Request(), TLedRequest::OpenRequest);
    EXPECT_EQ(led->Value(), TLedValue::TurnOff);
    EXPECT_FALSE(led->Down());
    // Setting the value works with CallBackEnabled on as well: it is how an owner answers a
    // request, and it carries Down along with it.
    led->SetValue(TLedValue::TurnOn);
    EXPECT_TRUE(led->Down());
    // The earlier OpenRequest was never cleared; a new click replaces it with the request that
    // fits the lamp's present state.
    ClickControl(led);
    EXPECT_EQ(led->Request(), TLedRequest::CloseRequest);
    EXPECT_TRUE(led->Down());
}

// Every handler appends to one list, so the test checks the order of the events as well as their
// number. Events are compared twice, with a clear in between for the part without CallBackEnabled.
TEST_F(ValveGateLedTest, GateButtonsHitAtTheirEdgesAndPendingRequestsRepeatTheirEvent) {
    auto* g = Put<TGate>(10, 10);
    PumpMessages();
    std::vector<std::string> events;
    g->OnOpen = [&](TObject*) { events.push_back("open"); };
    g->OnClose = [&](TObject*) { events.push_back("close"); };
    g->OnOpenRequest = [&](TObject*) { events.push_back("openRequest"); };
    g->OnCloseRequest = [&](TObject*) { events.push_back("closeRequest"); };
    g->SetCallBackEnabled(true);
    ClickControlAt(g, 26, 12); // the close button of a closed gate: nothing
    EXPECT_EQ(g->Request(), TGateRequest::grNoRequest);
    // x = 25 still belongs to the open button and x = 26 to the close button, so these two clicks
    // pin the border between them.
    ClickControlAt(g, 25, 12);
    EXPECT_EQ(g->Request(), TGateRequest::grOpenRequest);
    ClickControlAt(g, 100, 12); // the bar repeats the pending request's event
    EXPECT_FALSE(g->IsOpen());
    EXPECT_EQ(events, (std::vector<std::string>{"openRequest", "openRequest"}));
    events.clear();
    // Dropped by hand, because with CallBackEnabled on the gate did not open and the request is
    // still pending.
    g->ClearRequest();
    g->SetCallBackEnabled(false);
    ClickControlAt(g, 25, 12);
    EXPECT_TRUE(g->IsOpen());
    ClickControlAt(g, 26, 12);
    EXPECT_FALSE(g->IsOpen());
    g->SetGateValue(TGateValue::gvClosed); // the same value fires nothing
    ClickControlAt(g, 25, 12, TMouseButton::mbRight);
    // Without CallBackEnabled each click fires its request event first and then the event of the
    // state reached. The repeated gvClosed and the right click add nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"openRequest", "open", "closeRequest", "close"}));
}

TEST_F(ValveGateLedTest, PublishedColoursTakeNamesAndRefuseWhatIsNone) {
    auto* g = Put<TGate>(10, 10);
    SetPropValue(g, "GateColor", "clBlue");
    EXPECT_EQ(g->GateColor(), clBlue);
    // A refused text leaves the property as it was. An unknown colour name raises EConvertError,
    // an unknown enumeration name EPropertyError.
    EXPECT_THROW(SetPropValue(g, "GateColor", "clNoSuch"), EConvertError);
    EXPECT_EQ(g->GateColor(), clBlue);
    EXPECT_THROW(SetPropValue(g, "GateDirection", "gdSideways"), EPropertyError);
    EXPECT_EQ(g->GateDirection(), TGateDirection::gdHorizontal);
}

TEST_F(ValveGateLedTest, DisabledControlsTakeNoPress) {
    auto* g = Put<TGate>(10, 10);
    auto* v = Put<TValve>(10, 60);
    auto* led = Put<TLed>(60, 60);
    g->SetEnabled(false);
    v->SetEnabled(false);
    led->SetEnabled(false);
    // On an enabled gate this point lies on the open button, so only the disabled state can keep
    // it from acting.
    ClickControlAt(g, 12, 12);
    ClickControl(v);
    ClickControl(led);
    EXPECT_FALSE(g->IsOpen());
    EXPECT_EQ(g->Request(), TGateRequest::grNoRequest);
    EXPECT_FALSE(v->Down());
    EXPECT_EQ(v->Request(), TValveRequest::NoRequest);
    EXPECT_EQ(led->Value(), TLedValue::TurnOff);
    // Input handed to them directly is refused too.
    g->MouseDown(TMouseButton::mbLeft, 0, 12, 12);
    v->MouseDown(TMouseButton::mbLeft, 0, 12, 12);
    EXPECT_EQ(g->Request(), TGateRequest::grNoRequest);
    EXPECT_EQ(v->Request(), TValveRequest::NoRequest);
}

TEST_F(ValveGateLedTest, GatePixelsClosedAndOpenWithArrows) {
    auto* g = Put<TGate>(10, 10);
    EXPECT_EQ(PixelOf(g, 12, 12), rgb(0, 0, 0));
    EXPECT_EQ(PixelOf(g, 20, 20), rgb(0, 128, 0));
    EXPECT_EQ(PixelOf(g, 100, 12), rgb(128, 128, 128));
    EXPECT_EQ(PixelOf(g, 52, 0), rgb(0, 0, 0)); // the bar's outline
    g->SetShowArrows(true);
    g->SetGateValue(TGateValue::gvOpened);
    // Has the new state painted before the reads below, which pass false.
    PumpMessages();
    // The three arrows stand 30 pixels apart. Each pair of reads pins an arrow's edge: green at x,
    // background one pixel further.
    for (int x : {82, 112, 142}) {
        EXPECT_EQ(PixelOf(g, x, 12, false), rgb(0, 128, 0)) << x;
        EXPECT_EQ(PixelOf(g, x + 1, 12, false), rgb(192, 192, 192)) << x;
    }
    EXPECT_EQ(PixelOf(g, 54, 12, false), rgb(128, 128, 128)); // the retracted gate
    // The same point was gray while the gate was closed. It lies between the arrows at 82 and 112,
    // so it shows that the bar has left the opening.
    EXPECT_EQ(PixelOf(g, 100, 12, false), rgb(192, 192, 192));
}

} // namespace
