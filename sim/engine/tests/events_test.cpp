// The event registry: each function registered once and called in order,
// the add-on events of a Go, a Step and a Continue in their order and with
// their arguments, and the user-block broadcasts, which skip blocks that are
// skipped or have no event function.
#include "run_test_diagram.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/events.h"

using namespace runtest;

namespace {

// The defaulted equality lets a test compare a whole vector of events at once, so a missing, extra
// or reordered broadcast fails as surely as a wrong argument.
struct Event {
    int code, a, b;
    bool operator==(const Event&) const = default;
};
// Shared by both listeners below, so the order of its entries is the order in which they were
// called.
std::vector<Event> heard;

void first(int code, int a, int b) {
    heard.push_back({code, a, b});
}
// Stores the negated code and drops the arguments, so an entry in the shared log tells which
// listener wrote it: EVT_APP_INIT from this one appears as -EVT_APP_INIT, 0, 0.
void second(int code, int, int) {
    heard.push_back({-code, 0, 0});
}

struct Events : RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        // The registry is global and outlives a test. It is emptied here and again in TearDown, so
        // a listener registered by one test is not called in the next.
        eventFuncList.curSize = 0;
        heard.clear();
    }
    void TearDown() override {
        eventFuncList.curSize = 0;
        RunFixture::TearDown();
    }
};

// The add-on events of a run, the display steps counted apart.
std::vector<Event> runEvents(int* displaySteps) {
    std::vector<Event> out;
    *displaySteps = 0;
    for (const Event& e : heard) {
        if (e.code == EVT_DISPLAY_STEP)
            ++*displaySteps;
        else
            out.push_back(e);
    }
    // Draining the log means that the next call returns just what was broadcast after this one,
    // which lets a test check several runs in a row.
    heard.clear();
    return out;
}

struct UserEvent {
    Node* block;
    int code;
    int argument;
    void* pointer;
};
std::vector<UserEvent> userHeard;

intptr_t userEvent(HWND, int code, int argument, void* pointer) {
    // The current block is read during the call, since a test looking at it after the broadcast
    // could no longer tell which block was current at that moment.
    userHeard.push_back({getCurrentNode(), code, argument, pointer});
    return 0;
}

void userFunction(double*, double*, double*) {}

Node* makeUserBlock(bool withEvent) {
    // The block has no inputs or outputs, as these tests use it for its event function alone.
    // Without one it is the deaf block.
    Node* node = makeBlock("userFunction", 0, 0);
    auto* aux = static_cast<UserBlockAux*>(node->aux);
    aux->function = reinterpret_cast<void*>(userFunction);
    aux->eventFunction = withEvent ? reinterpret_cast<void*>(userEvent) : nullptr;
    return node;
}

} // namespace

TEST_F(Events, FunctionsAreRegisteredOnceAndCalledInOrder) {
    registerEventFunc(first);
    registerEventFunc(second);
    // The duplicate must neither add a third entry nor move the first one: the size stays 2 and
    // first is still called before second.
    registerEventFunc(first);
    EXPECT_EQ(eventFuncList.curSize, 2u);
    EXPECT_TRUE(isEventFuncRegistered(second));
    broadcastEvent(EVT_APP_INIT, 0, 77);
    EXPECT_EQ(heard, (std::vector<Event>{{EVT_APP_INIT, 0, 77}, {-EVT_APP_INIT, 0, 0}}));
}

TEST_F(Events, RunsBroadcastTheirEventsInOrder) {
    registerEventFunc(first);
    makeDecay();
    int steps = 0;

    simGo();
    EXPECT_EQ(runEvents(&steps), (std::vector<Event>{{DXE_PRE_SIM_START, 0, 0},
                                                     {EVT_SIM_INIT_DONE, 0, 0},
                                                     {EVT_SIM_END, 0, 0},
                                                     {EVT_POST_SIM_END, 0, 0}}));
    EXPECT_EQ(steps, 10); // every pass but the last, which ends the run at its display

    // After the reset the next step begins a new run, so the two start events are expected again.
    simReset();
    simStep();
    EXPECT_EQ(runEvents(&steps), (std::vector<Event>{{DXE_PRE_SIM_START, 0, 0},
                                                     {EVT_SIM_INIT_DONE, 0, 0},
                                                     {EVT_SIM_END, 1, 0},
                                                     {EVT_POST_SIM_END, 1, 0}}));
    EXPECT_EQ(steps, 1);

    simStep();
    // A second step goes on with the same run and has no start events. The first argument of the
    // end events is 1 after a step and 0 after a Go or a Continue.
    EXPECT_EQ(runEvents(&steps), (std::vector<Event>{{EVT_SIM_END, 1, 0}, {EVT_POST_SIM_END, 1, 0}}));
    EXPECT_EQ(steps, 1);
    EXPECT_DOUBLE_EQ(simSettings.currentTime, 0.1);

    simContinue();
    EXPECT_EQ(runEvents(&steps), (std::vector<Event>{{EVT_SIM_END, 0, 0}, {EVT_POST_SIM_END, 0, 0}}));
    EXPECT_EQ(steps, 8); // passes 0.2 to 0.9; the pass at 1.0 ends the run
}

TEST_F(Events, UserBlocksHearTheirEventsUnlessSkippedOrDeaf) {
    Node* listening = makeUserBlock(true);
    Node* skipped = makeUserBlock(true);
    Node* deaf = makeUserBlock(false);
    skipped->skip = 1;
    // The list is filled by hand so that it holds exactly these three blocks and a null entry,
    // which both broadcasts have to pass over.
    clearUserBlockList();
    for (Node* n : {listening, skipped, deaf})
        addUserBlock(n);
    addListMember(&userBlockList, nullptr);
    userHeard.clear();
    broadcastUserBlockEvent(EVT_SIM_RESET, 5);
    broadcastUserBlockParamEvent(EVT_SIM_END, 1);
    // Two broadcasts over four entries leave two records, because just one block listens.
    ASSERT_EQ(userHeard.size(), 2u);
    EXPECT_EQ(userHeard[0].code, EVT_SIM_RESET);
    EXPECT_EQ(userHeard[0].argument, 5);
    // The plain broadcast hands over the block itself as the pointer, while the param broadcast
    // hands over the block's parameters.
    EXPECT_EQ(userHeard[0].pointer, listening);
    EXPECT_EQ(userHeard[1].code, EVT_SIM_END);
    EXPECT_EQ(userHeard[1].block, listening); // the current block while it is called
    EXPECT_EQ(userHeard[1].pointer, listening->param);
    removeUserBlock(listening);
    EXPECT_EQ(findListMember(&userBlockList, listening), -1);
    clearUserBlockList();
}

TEST_F(Events, AContinueTellsTheUserBlocksAndNotTheAddOnsStart) {
    registerEventFunc(first);
    Node* user = makeUserBlock(true);
    makeDecay();
    simSettings.notifySimEnd = 1;
    simGo();
    // The Go has run to its end. Setting the stop code and moving the time back to 0.5 gives the
    // Continue a stretch of the run still to do.
    simStopCode = 1;
    simSettings.currentTime = 0.5;
    // Both logs are emptied after the Go, so what they hold later comes from the Continue alone.
    heard.clear();
    userHeard.clear();
    simContinue();
    int steps = 0;
    std::vector<Event> events = runEvents(&steps);
    // With EVT_SIM_END as the first event apart from display steps, no start event can have come
    // before it. The user blocks do hear of the start, as EVT_SIM_CONTINUE.
    EXPECT_EQ(events.front(), (Event{EVT_SIM_END, 0, 0}));
    ASSERT_FALSE(userHeard.empty());
    EXPECT_EQ(userHeard.front().code, EVT_SIM_CONTINUE);
    EXPECT_EQ(userHeard.front().pointer, user);
    EXPECT_EQ(userHeard.back().code, EVT_SIM_END);
}
