// The two equipment panels on the main form as a person meets them: the
// pumped chamber under its red veil while no run is going on, V1 toggling
// once the veil is gone, the throttle stepping down while its close button
// is held, and the cluster tool's panel, each matching its stored picture.
#include "lab/MainForm.h"
#include "lab/controls/ManyShape.h"
#include "lab/controls/ThrottleValve.h"
#include "lab/controls/Valve.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"
#include "platform/forms/TypInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string FIXTURES = DRAVEL_FIXTURES;

class EquipmentPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        setTestClock(1000);
        app = std::make_unique<TApplication>();
        app->CreateForm(form);
        form->Show();
        PumpMessages();
    }
    void TearDown() override {
        app.reset();
        resetWindowSystem();
    }
    uint32_t Pixel(TControl* c, int x, int y) {
        PumpMessages();
        HDC dc = GetDC(form->Handle());
        PixelImage image = dcPixels(dc);
        ReleaseDC(form->Handle(), dc);
        TPoint p = form->ScreenToClient(c->ClientToScreen(Point(x, y)));
        return image.at(p.x, p.y) & 0xFFFFFF;
    }
    void Hold(TControl* c, int x, int y, bool down) {
        TPoint p = c->ClientToScreen(Point(x, y));
        injectMouseButton(p.x, p.y, MouseButton::Left, down);
        PumpMessages();
    }
    void ExpectStored(const std::string& name) {
        PixelImage shown = FormImage(form);
        std::string actual =
            (fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / ("kestrova3_panel_" + name)).string();
        savePng(shown, actual);
        PixelImage stored;
        ASSERT_TRUE(readPng(FIXTURES + "/" + name, &stored)) << "see " << actual;
        std::string difference;
        EXPECT_TRUE(SameImage(shown, stored, &difference)) << difference << "; see " << actual;
    }
    std::unique_ptr<TApplication> app;
    TMainForm* form = nullptr;
};

TEST_F(EquipmentPanelsTest, TheVeilTintsThePanelOneWhitePixelInFour) {
    ASSERT_NE(form->StoppedOverlay, nullptr);
    EXPECT_TRUE(form->StoppedOverlay->Visible());
    EXPECT_EQ(form->StoppedOverlay->Parent(), form->KestrovaPanel);
    int red = 0, white = 0;
    for (int y = 400; y < 408; ++y)
        for (int x = 600; x < 608; ++x) {
            uint32_t p = Pixel(form->KestrovaPanel, x, y);
            red += p == 0xFF0000;
            white += p == 0xFFFFFF;
        }
    EXPECT_EQ(red, 16);
    EXPECT_EQ(white, 48);
}

TEST_F(EquipmentPanelsTest, ClickingV1TogglesItAndHoldingTheThrottleStepsItDown) {
    form->StoppedOverlay->Hide(); // as while a run is going on
    TValve* v1 = dynamic_cast<TValve*>(ComponentByPath("MainForm.V1"));
    ASSERT_NE(v1, nullptr);
    ClickControl(v1);
    EXPECT_TRUE(v1->Down());
    ClickControl(v1);
    EXPECT_FALSE(v1->Down());
    TThrottleValve* t = form->ThrottleValve;
    EXPECT_EQ(t->Value(), 100);
    Hold(t, 38, 12, true);
    EXPECT_EQ(t->Value(), 99);
    AdvanceClock(75);
    AdvanceClock(75);
    EXPECT_EQ(t->Value(), 93);
    Hold(t, 38, 12, false);
    AdvanceClock(300);
    EXPECT_EQ(t->Value(), 93);
    EXPECT_EQ(t->Hint(), "93  units");
}

// Every valve and pump switch is a group of its own on its panel, with the
// group numbers of the panels' tables; so opening one leaves the others.
TEST_F(EquipmentPanelsTest, ValvesAndSwitchesHaveTheirPanelsGroupNumbers) {
    const struct {
        const char* name;
        int group;
    } rows[] = {
        {"VV", 1},
        {"VB", 2},
        {"V1", 3},
        {"MFCDSV", 4},
        {"MechPumpSwitch", 5},
        {"TurboPumpSwitch", 6},
        {"LLNitrogenValve", 1},
        {"CWHNitrogenValve", 2},
        {"CVDNitrogenValve", 3},
        {"CVDSilaneValve", 4},
    };
    for (const auto& r : rows) {
        TComponent* c = ComponentByPath(std::string("MainForm.") + r.name);
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(GetPropValue(c, "GroupIndex").AsInteger(), r.group) << r.name;
    }
    form->StoppedOverlay->Hide();
    auto* vv = dynamic_cast<TValve*>(ComponentByPath("MainForm.VV"));
    auto* vb = dynamic_cast<TValve*>(ComponentByPath("MainForm.VB"));
    ClickControl(vv);
    ClickControl(vb);
    EXPECT_TRUE(vv->Down());
    EXPECT_TRUE(vb->Down());
}

TEST_F(EquipmentPanelsTest, TheClusterToolPanelLooksAsStored) {
    form->KestrovaPanel->Hide();
    form->ClusterToolPanel->Show();
    form->CreateStoppedRect(form->ClusterToolPanel);
    form->StoppedOverlay->Show();
    ExpectStored("cluster_tool.png");
}

} // namespace
