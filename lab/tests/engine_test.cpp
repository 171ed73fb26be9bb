// The simulator's engine: the scan of a diagram for its exchange blocks
// (which labels make one, which block names the variable), the error
// check of every tick, the time, the design parameters sent, and what a
// start says when the simulator or the diagram is missing.
#include "lab/DLLConnect.h"
#include "lab/Dravel.h"
#include "lab/Parameters.h"
#include "lab/Utils.h"
#include "lab/tests/fakegeneral/fake_general.h"
#include "lab/tests/lab_environment.h"
#include "platform/forms/FormsTest.h"
#include "platform/library.h"

#include <gtest/gtest.h>

using namespace labtest;

namespace {

// Runs a TDravel engine over a TDLLConnect that uses the fake exchange library, while the tests
// reach that library's state directly through its export. Before a test body starts, the fixture
// writes the diagram to a scratch file and lets the engine scan it, so Inputs and Outputs are
// already filled. From there values travel two ways: output() puts a number in the fake's state
// and exchanges it for the engine to read, and what the engine sends is read back from the link.
// fake() gives null when the export is not found, which SetUp asserts against.
FakeGeneralState* fake() {
    auto get = reinterpret_cast<FakeGeneralState* (*)()>(
        GetProcAddress(LoadLibrary(FAKE_GENERAL), "fakeGeneralState"));
    return get ? get() : nullptr;
}

// A diagram's lines: blocks, labels and connections as the simulator writes them.
const char* const DIAGRAM = "Dravel 3.0\n"
                            "N.3=\"Compound\"@90x20#0,1<C>\n"
                            "n=\"DXin7\"\n"
                            "N.4=\"limit\"@150x20\n"
                            "n=\"Flow\"\n"
                            "N.5=\"Compound\"@90x80\n"
                            "n=\"DXin7a\"\n"
                            "N.6=\"Compound\"@90x80\n"
                            "n=\"DXin\"\n"
                            "N.8=\"Compound\"@90x80\n"
                            "n=\"DXin 7\"\n"
                            "N.9=\"Compound\"@90x80\n"
                            "n=\"DXin2\"\n"
                            "N.10=\"gain\"\n"
                            "n=\"First\"\n"
                            "N.11=\"gain\"\n"
                            "n=\"Second\"\n"
                            "N.12=\"Compound\"\n"
                            "n=\"DXin5\"\n"
                            "N.13=\"Compound\"\n"
                            "n=\"DXin999\"\n"
                            "N.20=\"Compound\"\n"
                            "n=\"DXout30\"\n"
                            "N.21=\"time\"\n"
                            "n=\"Clock\"\n"
                            "N.22=\"Compound\"\n"
                            "n=\"DXout31\"\n"
                            "N.23=\"Compound\"\n"
                            "n=\"DXout32\"\n"
                            "N.24=\"const\"\n"
                            "n=\"Errors\"\n"
                            "I.4.i1=3.o1\n"
                            "I.10.i1=5.o1\n"
                            "I.10.i1=6.o1\n"
                            "I.10.i1=8.o1\n"
                            "I.10.i1=9.o1\n"
                            "I.11.i1=9.o1\n"
                            "I.10.i1=13.o1\n"
                            "I.20.i1=21.o1\n"
                            "I.22.i1=24.o1\n"
                            "I.23.i1=24.o1\n";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        setTestClock(1000);
        state = fake();
        ASSERT_NE(state, nullptr);
        // The state is static in the library and outlives a test, so a time or error code left by
        // an earlier one is wiped here.
        std::fill(std::begin(state->outputs), std::end(state->outputs), 0.0);
        link = std::make_unique<TDLLConnect>(nullptr);
        link->SetLibraryName(FAKE_GENERAL);
        diagram = scratchFolder("engine") + "/m.dxm";
        writeFile(diagram, DIAGRAM);
        engine = std::make_unique<TDravel>(BIN + "/dravel32", link.get());
        // SetSimFile scans at once, so the diagram has to be on disk before this call.
        engine->SetSimFile(diagram);
    }
    void TearDown() override {
        // The engine was given a plain pointer to the link, so it goes first.
        engine.reset();
        link.reset();
        // This list is not part of the fixture; entries left in it would still be there for the
        // next test.
        DesignParameters().clear();
        resetWindowSystem();
    }
    void output(int index, double value) {
        // The fake's buffer is shifted by one: output 31 sits in outputs[32], and with 122 slots
        // the highest index that fits is 120. The Exchange that follows is what carries the value
        // over to the link.
        state->outputs[index + 1] = value;
        link->Exchange();
    }
    FakeGeneralState* state = nullptr;
    std::unique_ptr<TDLLConnect> link;
    std::unique_ptr<TDravel> engine;
    std::string diagram;
};

TEST_F(EngineTest, TheScanFindsExchangeBlocksByTheirDigitsAndNamesThemByTheBlockTheyFeed) {
    ASSERT_EQ(engine->Inputs.size(), 2u);
    // The label DXin7 gives the index 7, and I.4.i1=3.o1 leads from block 3 to block 4, whose
    // label Flow becomes the name. Node keeps the exchange block's own number, 3.
    EXPECT_EQ(engine->Inputs[0].Name, "Flow");
    EXPECT_EQ(engine->Inputs[0].Index, 7);
    EXPECT_EQ(engine->Inputs[0].Node, 3);
    // Fed into two labelled blocks: the later connection names it.
    EXPECT_EQ(engine->Inputs[1].Name, "Second");
    EXPECT_EQ(engine->Inputs[1].Index, 2);
    // DXin7a, DXin and "DXin 7" are no exchange blocks, DXin5 feeds nothing,
    // and 999 is no element of the exchange.
    EXPECT_EQ(engine->FindInput("First").Name, "");
    ASSERT_EQ(engine->Outputs.size(), 3u);
    // Outputs are named the other way round, by the block that feeds them: I.20.i1=21.o1 makes
    // DXout30 the output Clock.
    EXPECT_EQ(engine->Outputs[0].Name, "Clock");
    EXPECT_EQ(engine->Outputs[0].Index, 30);
    // Block 24 feeds both DXout31 and DXout32, so the name Errors fits two outputs and the lookup
    // gives the first, 31.
    EXPECT_EQ(engine->FindOutput("Errors").Index, 31);
    EXPECT_TRUE(engine->HasOutput(32));
    EXPECT_FALSE(engine->HasOutput(7));
    EXPECT_EQ(engine->GetBlockLabel(4), "Flow");
    EXPECT_EQ(engine->GetBlockLabel(99), "");
    EXPECT_TRUE(messageBoxLog().empty());
}

// A file that cannot be found leaves the two inputs of the earlier scan in place. One that exists
// but is empty or malformed does not: its scan ends with both lists empty.
TEST_F(EngineTest, AMissingEmptyOrMalformedDiagramKeepsWhatWasFound) {
    engine->SetSimFile(diagram + ".gone");
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text, "Dravel file " + diagram + ".gone not found.");
    EXPECT_EQ(engine->Inputs.size(), 2u);
    for (const char* text :
         {"", "N.\nn=\"DXin\nI.\nI.=\nI.x.y=.\nn=\"DXin12345678901234\"\nI.4", "\r\n\r\n"}) {
        writeFile(diagram, text);
        engine->SetSimFile(diagram);
        EXPECT_TRUE(engine->Inputs.empty()) << text;
        EXPECT_TRUE(engine->Outputs.empty()) << text;
    }
    // A relative name lies below the program folder.
    clearMessageBoxLog();
    engine->SetSimFile("models/none.dxm");
    ASSERT_FALSE(messageBoxLog().empty());
    EXPECT_EQ(messageBoxLog()[0].text, "Dravel file " + ProgramFolder() + "models/none.dxm not found.");
}

TEST_F(EngineTest, AnErrorIsNewOnceItsTimeRisesAndAt25sItAlertsOnce) {
    engine->LastErrorTime = 0;
    output(31, 0);
    EXPECT_EQ(engine->CheckError(), -1);
    output(32, 3);
    // The time 2.5 exceeds the remembered 0, so the check answers with output 32, here 3, and
    // remembers 2.5. Asked again at the same time it gives -1, until 7 exceeds 2.5 and brings the
    // code 4.
    output(31, 2.5);
    EXPECT_EQ(engine->CheckError(), 3);
    EXPECT_EQ(engine->LastErrorTime, 2.5);
    EXPECT_EQ(engine->CheckError(), -1);
    EXPECT_EQ(engine->CheckError(), -1);
    output(32, 4);
    output(31, 7);
    EXPECT_EQ(engine->CheckError(), 4);
    // The first check of a run only takes the time.
    engine->LastErrorTime = -1;
    output(31, 9);
    EXPECT_EQ(engine->CheckError(), -1);
    EXPECT_EQ(engine->LastErrorTime, 9);
    // Without an output for 31 there is nothing to check.
    writeFile(diagram, "N.20=\"Compound\"\nn=\"DXout30\"\nN.21=\"t\"\nn=\"T\"\nI.20.i1=21.o1\n");
    engine->SetSimFile(diagram);
    // The rescan left only output 30, so this 20 goes unnoticed although it lies above the
    // remembered 9.
    output(31, 20);
    EXPECT_EQ(engine->CheckError(), -1);
}

TEST_F(EngineTest, TheTimeIsOutput30OrTheWallClockWithoutIt) {
    output(30, 4.5);
    // The flag holds back a single update: the first call leaves Time at 0, the second takes the
    // 4.5 without the flag being cleared here.
    engine->SkipTimeUpdate = true;
    engine->UpdateTime();
    EXPECT_EQ(engine->Time, 0);
    engine->UpdateTime();
    EXPECT_EQ(engine->Time, 4.5);
    engine->NoTimeOutput = true;
    // StartTime is in milliseconds and Time in seconds, so 2500 ticks after the start give 2.5.
    engine->StartTime = double(GetTickCount());
    advanceTestClock(2500);
    engine->UpdateTime();
    EXPECT_DOUBLE_EQ(engine->Time, 2.5);
}

TEST_F(EngineTest, OnlyParametersBoundToAnInputAreSent) {
    TDesignParameter bound{"Flow", 12.5, engine->FindInput("Flow")};
    // No block is called Nothing, so the lookup gives an input that is bound to no element;
    // element 0 staying at 0.0 shows that the 99 did not land there.
    TDesignParameter unbound{"Nothing", 99, engine->FindInput("Nothing")};
    DesignParameters() = {bound, unbound};
    engine->SendParameters();
    EXPECT_EQ(link->GetInput(7), 12.5);
    EXPECT_EQ(link->GetInput(0), 0.0);
    // SetInput is visible in the link's input at once, with no Exchange in between.
    engine->SetInput(engine->FindInput("Flow"), TVariant(3.0));
    EXPECT_EQ(link->GetInput(7), 3.0);
    output(30, 1.25);
    EXPECT_EQ(engine->GetOutput(engine->FindOutput("Clock")).AsFloat(), 1.25);
}

TEST_F(EngineTest, AStartWithoutTheSimulatorOrTheDiagramSaysSoAndDoesNotRun) {
    TDravel missing("/no/dravel32", link.get());
    // SimFile is assigned directly because SetSimFile would scan, and for a missing file log
    // messages of its own. This way the two logged messages are one from each Start.
    missing.SimFile = diagram;
    missing.Start();
    EXPECT_FALSE(SimRunning);
    TDravel noFile(BIN + "/dravel32", link.get());
    noFile.SimFile = diagram + ".none";
    noFile.Start();
    EXPECT_FALSE(SimRunning);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text, "Dravel viewer /no/dravel32 not found.");
    EXPECT_EQ(messageBoxLog()[1].text, "Dravel file " + diagram + ".none not found.");
    EXPECT_EQ(link->DravelViewer(), "");
}

} // namespace
