// The owner tree: names, lookup, free notification, loading, and freeing
// that waits for the running event.
#include "forms_fixture.h"

#include "platform/forms/Button.h"
#include "platform/forms/Exception.h"
#include "platform/forms/Form.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Timer.h"

namespace {

class ComponentTest : public FormsTest {};

// Counts its own destructions in a shared counter.
class TCounted : public TComponent {
public:
    TCounted(TComponent* owner, int* frees) : TComponent(owner), Frees(frees) {}
    ~TCounted() override { ++*Frees; }
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == TOperation::opRemove) Heard.push_back(c->Name());
    }
    void Loaded() override {
        TComponent::Loaded();
        LoadedCalls++;
    }
    int* Frees;
    int LoadedCalls = 0;
    std::vector<std::string> Heard;
};

TEST_F(ComponentTest, TheOwnerFreesWhatItOwnsOnce) {
    int frees = 0;
    auto* root = new TCounted(nullptr, &frees);
    auto* a = new TCounted(root, &frees);
    auto* b = new TCounted(a, &frees);
    new TCounted(root, &frees);
    a->SetName("A");
    b->SetName("B");
    EXPECT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(root->FindComponent("a"), a);
    EXPECT_EQ(root->FindComponent("B"), nullptr);
    EXPECT_EQ(b->Owner(), a);
    delete b; // freed on its own: it leaves its owner's list
    EXPECT_EQ(a->ComponentCount(), 0);
    EXPECT_EQ(frees, 1);
    delete root;
    EXPECT_EQ(frees, 4);
}

TEST_F(ComponentTest, NamesAreIdentifiersUniquePerOwner) {
    int frees = 0;
    TCounted root(nullptr, &frees);
    auto* a = new TCounted(&root, &frees);
    auto* b = new TCounted(&root, &frees);
    a->SetName("Valve1");
    try {
        b->SetName("VALVE1");
        ADD_FAILURE();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named VALVE1 already exists");
    }
    EXPECT_EQ(b->Name(), "");
    EXPECT_THROW(b->SetName("1st"), EComponentError);
    EXPECT_THROW(b->SetName("two words"), EComponentError);
    b->SetName("_Second2");
    EXPECT_EQ(root.FindComponent("_second2"), b);
    TCounted other(nullptr, &frees);
    auto* c = new TCounted(&other, &frees);
    c->SetName("Valve1"); // another owner: no clash
    EXPECT_EQ(c->Name(), "Valve1");
}

TEST_F(ComponentTest, FreeNotificationTellsTheOtherSide) {
    int frees = 0;
    TCounted listener(nullptr, &frees);
    auto* watched = new TCounted(nullptr, &frees);
    watched->SetName("Watched");
    watched->FreeNotification(&listener);
    delete watched;
    EXPECT_EQ(listener.Heard, std::vector<std::string>{"Watched"});
}

TEST_F(ComponentTest, LoadingEndsWithLoadedOnEveryOwnedComponentThenTheOwner) {
    int frees = 0;
    TCounted root(nullptr, &frees);
    root.BeginLoading();
    auto* a = new TCounted(&root, &frees);
    EXPECT_TRUE(a->Loading()) << "a component made while its owner loads loads too";
    root.EndLoading();
    EXPECT_FALSE(a->Loading());
    EXPECT_FALSE(root.Loading());
    EXPECT_EQ(a->LoadedCalls, 1);
    EXPECT_EQ(root.LoadedCalls, 1);
}

// A form freed from its own button's OnClick goes only once the click is
// over; the button's code after the handler still finds itself whole.
TEST_F(ComponentTest, AFormFreedFromItsButtonsClickGoesAfterTheClick) {
    int frees = 0;
    auto* form = new TForm(app.get());
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 75, 25);
    auto* marker = new TCounted(form, &frees);
    bool stillThere = false;
    button->OnClick = [&](TObject*) {
        form->Release();
        stillThere = frees == 0 && form->FindComponent("") == nullptr && button->Parent() == form;
    };
    form->Show();
    ClickControl(button);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(frees, 1);
    EXPECT_EQ(app->FormCount(), 0);
    (void)marker;
}

// The control the mouse rests on may be freed by its own click, hint or
// no hint: the application forgets it, so a control made afterwards in its
// place (and often at its address) gets its hint, and nothing touches the
// freed one.
TEST_F(ComponentTest, AControlFreedUnderTheMouseIsForgotten) {
    auto* form = new TForm(app.get());
    form->SetBounds(0, 0, 200, 120);
    auto* first = new TButton(form);
    first->SetParent(form);
    first->SetBounds(10, 10, 75, 25);
    first->OnClick = [](TObject* sender) { static_cast<TButton*>(sender)->Free(); };
    form->Show();
    ClickControl(first);
    EXPECT_EQ(form->ComponentCount(), 0);
    auto* second = new TButton(form);
    second->SetParent(form);
    second->SetBounds(10, 10, 75, 25);
    second->SetHint("Second");
    second->SetShowHint(true);
    PumpMessages();
    TPoint over = second->ClientToScreen(Point(20, 10));
    injectMouseMove(over.x + 1, over.y);
    PumpMessages();
    AdvanceClock(600);
    ASSERT_NE(app->HintWindow(), nullptr);
    EXPECT_TRUE(app->HintWindow()->Active());
    EXPECT_EQ(app->HintWindow()->Caption(), "Second");
}

TEST_F(ComponentTest, FreeOutsideAnEventIsAtOnce) {
    int frees = 0;
    auto* c = new TCounted(nullptr, &frees);
    c->Free();
    EXPECT_EQ(frees, 1);
}

} // namespace
