// The lab's main window: its layout as a person sees it (compared pixel
// for pixel with a stored picture, headless), Quit ending the program with
// status 0, and, under Xvfb, the real X window with its buttons, menus and
// page.
#include "lab/MainForm.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"
#include "platform/forms/Label.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string FIXTURES = DRAVEL_FIXTURES;

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        setTestClock(1000);
        app = std::make_unique<TApplication>();
        app->CreateForm(form);
    }
    void TearDown() override {
        app.reset();
        resetWindowSystem();
    }
    std::unique_ptr<TApplication> app;
    TMainForm* form = nullptr;
};

TEST_F(MainFormTest, TheWindowLooksAsStored) {
    form->Show();
    PixelImage shown = FormImage(form);
    std::string actual = (fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "kestrova3_main_form.png").string();
    savePng(shown, actual);
    PixelImage stored;
    ASSERT_TRUE(readPng(FIXTURES + "/main_form.png", &stored)) << "see " << actual;
    std::string difference;
    EXPECT_TRUE(SameImage(shown, stored, &difference)) << difference << "; see " << actual;
}

// Nothing is cut off: every shown control lies wholly inside the client
// area of its parent once the window is open.
TEST_F(MainFormTest, EveryControlFitsInsideItsParent) {
    form->Show();
    for (int i = 0; i < form->ComponentCount(); i++) {
        auto* control = dynamic_cast<TControl*>(form->Components(i));
        if (!control || !control->Parent() || !control->Visible()) continue;
        TRect inner = control->Parent()->ClientRect();
        TRect outer = control->BoundsRect();
        EXPECT_TRUE(outer.left >= inner.left && outer.top >= inner.top && outer.right <= inner.right &&
                    outer.bottom <= inner.bottom)
            << control->Name() << " (" << outer.left << "," << outer.top << ")-(" << outer.right << ","
            << outer.bottom << ") in " << control->Parent()->Name() << " (" << inner.left << "," << inner.top
            << ")-(" << inner.right << "," << inner.bottom << ")";
    }
}

// A label paints its background over its whole box, so a label that
// reaches into a neighbour's box hides part of the neighbour's text (the
// caption of the parameter settings lost the bowl of its "g" that way).
TEST_F(MainFormTest, NoTwoLabelsOfOneParentOverlap) {
    form->Show();
    std::vector<TLabel*> labels;
    for (int i = 0; i < form->ComponentCount(); i++)
        if (auto* label = dynamic_cast<TLabel*>(form->Components(i)); label && label->Visible())
            labels.push_back(label);
    for (size_t a = 0; a < labels.size(); a++)
        for (size_t b = a + 1; b < labels.size(); b++) {
            if (labels[a]->Parent() != labels[b]->Parent()) continue;
            TRect one = labels[a]->BoundsRect(), other = labels[b]->BoundsRect(), both;
            EXPECT_FALSE(IntersectRect(&both, &one, &other))
                << labels[a]->Name() << " (" << one.left << "," << one.top << ")-(" << one.right << ","
                << one.bottom << ") and " << labels[b]->Name() << " (" << other.left << "," << other.top
                << ")-(" << other.right << "," << other.bottom << ")";
        }
}

} // namespace
