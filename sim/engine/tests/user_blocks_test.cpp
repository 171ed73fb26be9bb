// User-function blocks driven through real diagrams and real libraries: the
// fixture library dravel_test_userlib journals every hook and event it gets,
// and the error-code library QORError stores its input where a second
// process reads it. Covered: the binding order and the parameter block, the
// capabilities, the failure messages (missing library, missing function,
// refused block) with the run abandoned at its start, the events to one
// block and to the diagram's user blocks, the lookup beside the diagram and
// never in the current directory, and the registered user-library rows.
#include "platform/msgbox.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/user_block_menu.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wart.h"
#include "sim/shell/file_commands.h"
#include "sim/userblock.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

using testdiagram::resetDiagramState;

namespace {

namespace fs = std::filesystem;

const std::string binDir = DRAVEL_BIN_DIR;
const std::string fixtures = DRAVEL_FIXTURES;
const std::string userlibPath = binDir + "/libdravel_test_userlib.so";

// The fixture library as the test sees it: the same loaded instance as the
// simulator's, so its journal shows the simulator's calls.
struct Userlib {
    void* handle = dlopen(userlibPath.c_str(), RTLD_NOW);
    const char* (*journal)() = reinterpret_cast<const char* (*)()>(dlsym(handle, "userlibJournal"));
    void (*reset)(intptr_t) = reinterpret_cast<void (*)(intptr_t)>(dlsym(handle, "userlibReset"));
    void (*setFace)(const char*, const char*) =
        reinterpret_cast<void (*)(const char*, const char*)>(dlsym(handle, "userlibSetFace"));
};
Userlib& userlib() {
    static Userlib lib;
    return lib;
}

std::vector<std::string> journal() {
    std::vector<std::string> lines;
    std::string all = userlib().journal();
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(all.substr(start, end - start));
    return lines;
}

std::string pointerText(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const MessageBoxEntry& e : messageBoxLog())
        texts.push_back(e.text);
    return texts;
}

UserBlockAux* aux(Node* node) {
    return static_cast<UserBlockAux*>(node->aux);
}

// A user block made as the Blocks menu makes it, then given its text.
Node* makeUserBlock(const char* text, int inputs = 1, int outputs = 1) {
    Node* node = makeNode(getNodeGenInfoFromName("userFunction"), 0, 0, inputs, outputs);
    setNodeName(node, text);
    allocDllParams(node);
    addUserBlock(node);
    return node;
}

double output(Node* node, int port) {
    double value = -99.0;
    getOutputWartValue(static_cast<Wart*>(node->outputs.items[port - 1]), &value);
    return value;
}

// Boxes other than the end-of-run report.
std::vector<std::string> problemBoxes() {
    std::vector<std::string> texts;
    for (const std::string& text : boxTexts())
        if (text.rfind("Simulation complete", 0) != 0) texts.push_back(text);
    return texts;
}

// A run with a given run count, as an Auto Restart sequence numbers them.
void runNumbered(double runCount) {
    setRunCount(runCount);
    buildExecutionOrder(true);
    runSimulation(simSettings.rangeStart);
}

int readFixture(const std::string& path) {
    setDiagramName(path.c_str());
    return readDiagramFile(path.c_str(), READ_FULL, nullptr, nullptr);
}

// Runs a program and returns what it printed.
std::string runProgram(const std::vector<std::string>& words) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    if (started == 0) waitpid(pid, &status, 0);
    return text;
}

struct UserBlocks : ::testing::Test {
    fs::path temp;

    static void SetUpTestSuite() {
        static bool systemVariablesMade = false;
        if (!systemVariablesMade) makeSystemVariableNodes();
        systemVariablesMade = true;
    }
    void SetUp() override {
        temp = fs::path(::testing::TempDir()) / ("user_blocks_" + std::to_string(getpid()));
        fs::create_directories(temp / "dravel");
        std::ofstream(temp / "dravel" / "dravel.ini") << "[Dravel]\r\nlibraryPath=" << binDir << "\r\n";
        setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
        ASSERT_NE(userlib().handle, nullptr) << dlerror();
        userlib().reset(0);
        resetDiagramState();
        clearUserBlockList();
        simSettings.checkConnections = 0;
    }
    void TearDown() override {
        clearPreparedRun();
        clearDiagram();
        fs::remove_all(temp);
    }
};

} // namespace

TEST_F(UserBlocks, DiagramBindsEveryHookAndRuns) {
    ASSERT_EQ(readFixture(fixtures + "/user_gain.dxm"), 1);
    Node* gain = getNodeFromID(3);
    ASSERT_EQ(userBlockList.curSize, 1u);
    EXPECT_EQ(userBlockList.items[0], gain);
    EXPECT_EQ(aux(gain)->paramCount, 2);
    EXPECT_EQ(aux(gain)->paramBytes, 16);
    EXPECT_NE(aux(gain)->function, nullptr);
    EXPECT_NE(aux(gain)->eventFunction, nullptr);
    // The values of the block line replace what "PI" set.
    EXPECT_EQ(gain->param[0], 4.0);
    EXPECT_EQ(gain->param[1], 1.0);
    // Bound while the diagram was read, asked for its face as it is laid
    // out with its name, then told the diagram is loaded.
    std::string params = pointerText(gain->param);
    std::vector<std::string> bound = {"GainPA 0 0 0",
                                      "GainPI",
                                      "GainEvent 3037 0 " + pointerText(gain),
                                      "GainEvent 3025 0 " + params,
                                      "GainEvent 3040 0 " + params,
                                      "GainEvent 3033 0 " + pointerText(gain)};
    EXPECT_EQ(journal(), bound);

    userlib().reset(0);
    runNumbered(3.0);
    double in1 = output(getNodeFromID(1), 1);
    double in2 = output(getNodeFromID(2), 1);
    EXPECT_EQ(output(gain, 1), 4.0 * in1 + 1.0);
    EXPECT_EQ(output(gain, 2), in2);
    // The library's dxmEvent hears the add-on events too; one display step
    // event a step is left out here.
    std::vector<std::string> heard;
    int displaySteps = 0;
    for (const std::string& line : journal())
        if (line == "dxmEvent 4025 0 0")
            displaySteps++;
        else
            heard.push_back(line);
    // The preparation asks the block for its matrix output size first.
    std::vector<std::string> run = {"GainEvent 3056 0 " + pointerText(gain),
                                    "dxmEvent 4026 0 0",
                                    "GainSS 3 4",
                                    "GainEvent 3042 3 " + pointerText(gain),
                                    "dxmEvent 4027 0 0",
                                    "GainEvent 3027 0 " + pointerText(gain->param),
                                    "dxmEvent 3027 0 0",
                                    "GainSE 3",
                                    "dxmEvent 4028 0 0"};
    EXPECT_EQ(heard, run);
    EXPECT_GT(displaySteps, 0);
    EXPECT_TRUE(problemBoxes().empty());
}

TEST_F(UserBlocks, CapabilitiesSetTheRecordFlags) {
    struct Case {
        intptr_t answer;
        unsigned char auxFlags;
        bool straightWires;
    } cases[] = {{0, 0, false},    {1, 0x04, false}, {2, 0x08, false},
                 {4, 0x20, false}, {8, 0x40, false}, {0x20, 0, true}};
    for (const Case& c : cases) {
        userlib().reset(c.answer);
        Node* node = makeUserBlock("dravel_test_userlib.Gain");
        EXPECT_EQ(aux(node)->capabilities, c.answer);
        EXPECT_EQ(aux(node)->flags, c.auxFlags) << c.answer;
        EXPECT_EQ(bool(node->straightWires), c.straightWires) << c.answer;
        EXPECT_NE(aux(node)->function, nullptr);
    }
    userlib().reset(USERBLOCK_HAS_STATES);
    Node* stateful = makeUserBlock("dravel_test_userlib.Gain");
    Node* sink = makeNode(getNodeGenInfoFromName("plot"), 0, 0, 1, 0);
    linkWarts(static_cast<Wart*>(stateful->outputs.items[0]), static_cast<Wart*>(sink->inputs.items[0]));
    buildExecutionOrder(false);
    EXPECT_EQ(findListMember(&stateUserBlockList, stateful), 0);
}

TEST_F(UserBlocks, BindingFailuresAreReportedAndTheRunIsAbandoned) {
    struct Case {
        const char* text;
        std::vector<std::string> bindBoxes; // shown while the block is configured
        bool bound;
    } cases[] = {
        {"nosuchlib.Fn", {" error 126 in 'LoadLibrary(nosuchlib.dll)'"}, false},
        {"dravel_test_userlib.Missing", {"Can't find 'Missing' in 'dravel_test_userlib'"}, false},
        // Defined by a library the user library depends on, not exported by it.
        {"dravel_test_userlib.abort", {"Can't find 'abort' in 'dravel_test_userlib'"}, false},
        {"dravel_test_userlib.Refused", {}, false},
        {"nodot", {}, false},
        {"dravel_test_userlib.Plain", {}, true},
        {"dravel_test_userlib.Decorated", {}, true},
        {"/no/such/dir/dravel_test_userlib.dll.Plain", {}, true},
    };
    for (const Case& c : cases) {
        clearMessageBoxLog();
        queueMessageBoxAnswers({IDIGNORE, IDIGNORE, IDIGNORE, IDIGNORE});
        Node* node = makeUserBlock(c.text);
        EXPECT_EQ(boxTexts(), c.bindBoxes) << c.text;
        EXPECT_EQ(aux(node)->function != nullptr, c.bound) << c.text;
        clearMessageBoxLog();
        queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
        bool abandoned = false;
        try {
            startUserBlockRun(node);
        } catch (const PanicError&) {
            abandoned = true;
        }
        EXPECT_EQ(abandoned, !c.bound) << c.text;
        EXPECT_EQ(bool(node->errorMark), !c.bound) << c.text;
        // A block without a parameter block is bound again first.
        std::vector<std::string> runBoxes = c.bindBoxes;
        if (!c.bound) runBoxes.push_back(std::string("Can't open DLL function ") + c.text);
        EXPECT_EQ(boxTexts(), runBoxes);
    }
}

TEST_F(UserBlocks, DiagramWithMissingFunctionsStopsAtRunStart) {
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    ASSERT_EQ(readFixture(fixtures + "/user_missing.dxm"), 1);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{" error 126 in 'LoadLibrary(nosuchlib.dll)'",
                                                    "Can't find 'Missing' in 'dravel_test_userlib'"}));
    clearMessageBoxLog();
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_THROW(simGo(), PanicError);
    std::vector<std::string> boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], " error 126 in 'LoadLibrary(nosuchlib.dll)'");
    EXPECT_EQ(boxes[1], "Can't open DLL function nosuchlib.Fn");
    EXPECT_EQ(boxes[2].rfind("Simulation aborted at 0 simulated seconds", 0), 0u) << boxes[2];
    EXPECT_FALSE(isSimRunning());
    EXPECT_TRUE(getNodeFromID(2)->errorMark);
    EXPECT_TRUE(getNodeFromID(2)->parent->errorMark);
}

TEST_F(UserBlocks, EventsToOneBlock) {
    Node* gain = makeUserBlock("dravel_test_userlib.Gain", 2, 2);
    Node* plain = makeUserBlock("dravel_test_userlib.Plain");
    userlib().reset(0);
    EXPECT_STREQ(reinterpret_cast<const char*>(sendBlockEvent(gain, EVT_SAVE_DATA, 0)), "F[2]");
    EXPECT_STREQ(reinterpret_cast<const char*>(sendBlockEvent(gain, EVT_GET_LABEL, 0)), "gain label");
    EXPECT_STREQ(reinterpret_cast<const char*>(sendBlockEvent(gain, EVT_GET_CONNECTOR_LABEL, -1)), "out");
    EXPECT_EQ(callBlockEventFn(gain, EVT_ADD_CONNECTOR, 2, reinterpret_cast<void*>(1)), 1);
    EXPECT_EQ(callBlockEventFn(gain, EVT_ADD_CONNECTOR, 3, reinterpret_cast<void*>(1)), 0);
    // Each label event lays the block out again, which asks for its face.
    std::string params = pointerText(gain->param);
    std::vector<std::string> sent = {"GainEvent 3024 0 " + pointerText(gain),
                                     "GainEvent 3025 0 " + pointerText(gain),
                                     "GainEvent 3025 0 " + params,
                                     "GainEvent 3040 0 " + params,
                                     "GainEvent 3041 -1 " + pointerText(gain),
                                     "GainEvent 3025 0 " + params,
                                     "GainEvent 3040 0 " + params,
                                     "GainEvent 3035 2 0x1",
                                     "GainEvent 3035 3 0x1"};
    EXPECT_EQ(journal(), sent);
    EXPECT_TRUE(hasBlockEventFn(gain));
    EXPECT_FALSE(hasBlockEventFn(plain));
    EXPECT_EQ(sendBlockEvent(plain, EVT_GET_LABEL, 0), 0);
    EXPECT_EQ(callBlockEventFn(plain, EVT_ADD_CONNECTOR, 1, nullptr), 0);
    EXPECT_STREQ(getDllParamPrompts(gain), "Gain;Offset");
    EXPECT_EQ(getDllParamPrompts(plain), nullptr);
}

// The face shows what the library names for it, asked with the block's
// parameters: a text in place of the block's name and a picture in its
// first bitmap slot, which sizes the block; no picture named takes it away.
TEST_F(UserBlocks, TheLibraryNamesTheFaceTextAndPicture) {
    userlib().setFace("Tank 3", "");
    Node* faced = makeUserBlock("dravel_test_userlib.Faced");
    userlib().reset(0);
    EXPECT_STREQ(getNodeLabel(faced), "Tank 3");
    std::string params = pointerText(faced->param);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"FacedEvent 3025 " + params, "FacedEvent 3040 " + params}));
    EXPECT_EQ(faced->bitmaps, nullptr);
    layoutNode(faced);
    EXPECT_EQ(faced->rect.right - faced->rect.left, 32 + 6 * 8 + 16);

    std::string picture = fixtures + "/face_16x8.bmp";
    userlib().setFace("", picture.c_str());
    EXPECT_STREQ(getNodeLabel(faced), "dravel_test_userlib.Faced") << "an empty text is none";
    ASSERT_NE(faced->bitmaps, nullptr);
    EXPECT_NE(faced->bitmaps[0].bitmap, nullptr);
    EXPECT_EQ(std::string(faced->bitmaps[0].fileName), picture);
    layoutNode(faced);
    EXPECT_EQ(faced->rect.right - faced->rect.left, 16 + 32);
    EXPECT_EQ(faced->rect.bottom - faced->rect.top, 8);

    userlib().setFace("", "");
    getNodeLabel(faced);
    EXPECT_EQ(faced->bitmaps, nullptr);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(UserBlocks, BroadcastsReachListedBlocksThatAreNotSkipped) {
    Node* first = makeUserBlock("dravel_test_userlib.Gain", 2, 2);
    Node* skipped = makeUserBlock("dravel_test_userlib.Gain", 2, 2);
    Node* second = makeUserBlock("dravel_test_userlib.Gain", 2, 2);
    makeUserBlock("dravel_test_userlib.Plain");
    skipped->skip = 1;
    userlib().reset(0);
    broadcastUserBlockEvent(EVT_SIM_RESET, 0);
    broadcastUserBlockParamEvent(EVT_SNAP_STATES, 0);
    std::vector<std::string> sent = {
        "GainEvent 3053 0 " + pointerText(first), "GainEvent 3053 0 " + pointerText(second),
        "GainEvent 3031 0 " + pointerText(first->param), "GainEvent 3031 0 " + pointerText(second->param)};
    EXPECT_EQ(journal(), sent);
    removeUserBlock(first);
    userlib().reset(0);
    broadcastUserBlockEvent(EVT_SIM_RESET, 0);
    EXPECT_EQ(journal(), std::vector<std::string>{"GainEvent 3053 0 " + pointerText(second)});
}

// A library whose dxmEvent carries a leading underscore leaves the registry
// with its last block, as a plainly named one does.
TEST_F(UserBlocks, AnUnderscoredLibraryEventLeavesWithItsLastBlock) {
    unsigned before = eventFuncList.curSize;
    Node* first = makeUserBlock("dravel_test_underscored.Copy");
    Node* second = makeUserBlock("dravel_test_underscored.Copy");
    ASSERT_NE(aux(first)->function, nullptr);
    EXPECT_EQ(eventFuncList.curSize, before + 1);
    removeUserBlock(first);
    EXPECT_EQ(eventFuncList.curSize, before + 1);
    removeUserBlock(second);
    EXPECT_EQ(eventFuncList.curSize, before);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(UserBlocks, PastingAndDetachedBlocksBindNothing) {
    setPasting(true);
    Node* pasted = makeUserBlock("dravel_test_userlib.Gain", 2, 2);
    setPasting(false);
    EXPECT_EQ(journal(), std::vector<std::string>{"GainPA 0 0 0"});
    EXPECT_NE(pasted->param, nullptr);
    EXPECT_EQ(aux(pasted)->function, nullptr);

    Node* unset = makeUserBlock("userFunction");
    EXPECT_EQ(aux(unset)->function, nullptr);
    int previous = setDetachedNodeMode(DETACH_INTERNAL);
    userlib().reset(0);
    initDllFunction(pasted);
    setDetachedNodeMode(previous);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(aux(pasted)->function, nullptr);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(UserBlocks, LibraryBesideTheDiagramNeverFromTheCurrentDirectory) {
    fs::path diagramDir = temp / "diagram";
    fs::path workDir = temp / "work";
    fs::create_directories(diagramDir);
    fs::create_directories(workDir);
    fs::copy_file(fixtures + "/user_beside.dxm", diagramDir / "beside.dxm");
    fs::copy_file(userlibPath, diagramDir / "besidelib.so");
    fs::copy_file(userlibPath, workDir / "cwdlib.so");
    fs::path before = fs::current_path();
    fs::current_path(workDir);
    ASSERT_EQ(readFixture((diagramDir / "beside.dxm").string()), 1);
    Node* beside = getNodeFromID(2);
    EXPECT_NE(aux(beside)->function, nullptr);
    queueMessageBoxAnswers({IDIGNORE});
    Node* inCwd = makeUserBlock("cwdlib.Plain");
    fs::current_path(before);
    EXPECT_EQ(aux(inCwd)->function, nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{" error 126 in 'LoadLibrary(cwdlib.dll)'"});
    clearMessageBoxLog();
    simGo();
    EXPECT_EQ(output(beside, 1), output(getNodeFromID(1), 1) + 1.0);
    EXPECT_TRUE(problemBoxes().empty());
}

// Opened as the program opens a file, by a path relative to the current
// directory: the blocks are bound beside the diagram while it is read, and
// the directory stays the file's when the current directory changes. A file
// that cannot be read leaves an untitled diagram behind.
TEST_F(UserBlocks, AnOpenedDiagramBindsItsBlocksBesideIt) {
    fs::create_directories(temp / "lab");
    fs::copy_file(fixtures + "/user_beside.dxm", temp / "lab" / "beside.dxm");
    fs::copy_file(userlibPath, temp / "lab" / "besidelib.so");
    fs::path before = fs::current_path();
    fs::current_path(temp);
    diagramChanged = false;
    bool opened = openDiagramFile("lab/beside.dxm");
    fs::current_path(before);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::string(getDiagramDir()), (temp / "lab").string());
    Node* beside = getNodeFromID(2);
    EXPECT_NE(aux(beside)->function, nullptr);
    EXPECT_TRUE(boxTexts().empty());
    simGo();
    EXPECT_EQ(output(beside, 1), 2.5);
    EXPECT_TRUE(problemBoxes().empty());

    clearMessageBoxLog();
    diagramChanged = false;
    EXPECT_FALSE(openDiagramFile((temp / "lab" / "none.dxm").c_str()));
    EXPECT_STREQ(getDiagramName(), "Diagram1");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't open " + (temp / "lab" / "none.dxm").string()});
}

// A file added into the diagram from another directory brings its blocks'
// code along: they bind beside that file, not beside the diagram, and the
// diagram keeps its own directory afterwards.
TEST_F(UserBlocks, AnAddedDiagramBindsItsBlocksBesideItself) {
    fs::create_directories(temp / "main");
    fs::create_directories(temp / "parts");
    fs::copy_file(fixtures + "/user_beside.dxm", temp / "parts" / "added.dxm");
    fs::copy_file(userlibPath, temp / "parts" / "besidelib.so");
    setDiagramName((temp / "main" / "plant.dxm").c_str());
    ASSERT_TRUE(loadDiagramFile((temp / "parts" / "added.dxm").c_str(), true));
    EXPECT_EQ(std::string(getDiagramDir()), (temp / "main").string());
    EXPECT_STREQ(getDiagramName(), (temp / "main" / "plant.dxm").c_str());
    ASSERT_EQ(userBlockList.curSize, 1u);
    Node* added = static_cast<Node*>(userBlockList.items[0]);
    EXPECT_NE(aux(added)->function, nullptr);
    EXPECT_TRUE(boxTexts().empty());
}

// The writer takes the parameter block's layout from the library, so a
// field beyond the block's numeric parameters survives a save and a read.
TEST_F(UserBlocks, TheLibrarysLayoutWritesTheWholeParameterBlock) {
    Node* named = makeUserBlock("dravel_test_userlib.Named");
    ASSERT_EQ(aux(named)->paramBytes, 24);
    named->param[0] = 2.5;
    std::snprintf(reinterpret_cast<char*>(named->param + 1), 16, "%s", "chosen");
    std::string path = (temp / "named.dxm").string();
    int id = named->id;
    ASSERT_EQ(saveDiagramFile(path.c_str()), 1);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("n=\"dravel_test_userlib.Named\"\r\nDP=24\r\nDLF[1]=2.5\r\nDLc[16]=\"chosen\"\r\n"),
              std::string::npos)
        << text;
    clearDiagram();
    ASSERT_EQ(readFixture(path), 1);
    Node* back = getNodeFromID(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param[0], 2.5);
    EXPECT_STREQ(reinterpret_cast<const char*>(back->param + 1), "chosen");
    EXPECT_TRUE(boxTexts().empty());
}

// A library that claims more parameters than its block holds gets only the
// block's own values written on its block line.
TEST_F(UserBlocks, TheBlockLineWritesNoMoreThanTheParameterBlockHolds) {
    Node* shortBlock = makeUserBlock("dravel_test_userlib.Short");
    ASSERT_EQ(aux(shortBlock)->paramCount, 5);
    ASSERT_EQ(aux(shortBlock)->paramBytes, 8);
    shortBlock->param[0] = 1.25;
    char line[8000]; // the scratch buffer the writer formats into
    ASSERT_EQ(formatNodeParams(shortBlock, line), 1);
    EXPECT_STREQ(line, "(1.25)");
}

TEST_F(UserBlocks, SignalArraysWithCapabilityTwo) {
    Node* source = makeNode(getNodeGenInfoFromName("const"), 0, 0, -1, -1);
    source->param[0] = source->param[1] = 0.5;
    Node* sig = makeUserBlock("dravel_test_userlib.Sig");
    Node* sink = makeNode(getNodeGenInfoFromName("plot"), 0, 0, 1, 0);
    linkWarts(static_cast<Wart*>(source->outputs.items[0]), static_cast<Wart*>(sig->inputs.items[0]));
    linkWarts(static_cast<Wart*>(sig->outputs.items[0]), static_cast<Wart*>(sink->inputs.items[0]));
    EXPECT_EQ(aux(sig)->flags, 0x08);
    simGo();
    EXPECT_EQ(output(sig, 1), 5.0);
}

TEST_F(UserBlocks, ErrorCodeBlockIsReadByASecondProcess) {
    // A section of this test's own (the peer inherits the tag): another
    // process of this user loading the library would otherwise share it.
    const std::string tag = "user-blocks-" + std::to_string(getpid());
    setenv("DRAVEL_QORERROR_TAG", tag.c_str(), 1);
    ASSERT_EQ(readFixture(fixtures + "/user_qorerror.dxm"), 1);
    Node* block = getNodeFromID(2);
    ASSERT_NE(aux(block)->function, nullptr);
    EXPECT_EQ(aux(block)->paramBytes, 32);
    EXPECT_STREQ(getDllParamPrompts(block), "104001.071697");
    const std::vector<std::string> peerRead = {binDir + "/qorerror_peer", binDir + "/libQORError.so", "read"};

    simGo();
    char stored[32];
    std::snprintf(stored, sizeof stored, "%.17g\n", output(getNodeFromID(1), 1));
    EXPECT_EQ(runProgram(peerRead), stored);
    // A second run: the library's run-start hook sees run count 2.
    Node* source = getNodeFromID(1);
    source->param[0] = source->param[1] = -1.5;
    runNumbered(2.0);
    EXPECT_EQ(block->param[1], 5.0);
    EXPECT_EQ(runProgram(peerRead), "-1.5\n");
    EXPECT_TRUE(problemBoxes().empty());
}

TEST_F(UserBlocks, RegisteredRowsAndTheirLibraries) {
    static UserBlockDesc table[] = {
        {"Test Blocks", "/no/such/place/dravel_test_userlib", -2, 0, 0, nullptr},
        {"Gain block", "Gain", 2, 2, 12, "Scales its input"},
        {"Plain block", "Plain", 1, 1, 0, nullptr},
        {nullptr, nullptr, 0, 0, 0, nullptr},
    };
    int first = userNodeGenInfoCount;
    setLoadingUserDll("/opt/addons/reglib.dll");
    setUserBlockMenuExt(table, 0);
    ASSERT_EQ(userNodeGenInfoCount, first + 2);
    NodeGenInfo* row = &userNodeGenInfo[first];
    EXPECT_STREQ(row->name, "Gain");
    EXPECT_EQ(row->inputs, 2);
    EXPECT_EQ(row->outputs, 2);
    EXPECT_EQ(row->paramCount, 2);
    EXPECT_EQ(row->nodeType, BK_USER_DLL_ROW);
    EXPECT_EQ(row->dllEntry, &table[1]);
    EXPECT_EQ(getNodeGenInfo(FIRST_USER_COMMAND + first), row);
    EXPECT_EQ(userNodeGenInfo[first + 2].name, nullptr);
    UserBlockMenuAction action;
    ASSERT_TRUE(takeUserBlockMenuAction(&action));
    EXPECT_EQ(action.firstRow, first);
    EXPECT_EQ(action.rowCount, 2);
    EXPECT_STREQ(action.menuTitle, "Test Blocks");
    EXPECT_FALSE(action.popupHeading);
    EXPECT_FALSE(takeUserBlockMenuAction(&action));
    EXPECT_EQ(findUserBlockByName("reglib.gain"), row);
    EXPECT_EQ(findUserBlockByName("other.Gain"), nullptr);

    // A block of the row is sized by the row, without "PA"; its library is
    // looked for under its text, its file name and the registered path, when
    // the block is made and again when its parameters are allocated.
    const std::vector<std::string> notFound = {
        " error 126 in 'LoadLibrary(reglib.dll)'",
        " error 126 in 'LoadLibrary(/no/such/place/dravel_test_userlib.dll)'"};
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    Node* node = makeNode(row, 0, 0, -1, -1);
    EXPECT_EQ(boxTexts(), notFound);
    clearMessageBoxLog();
    setUserBlockNodeName(node, row);
    EXPECT_STREQ(node->name, "reglib.Gain");
    EXPECT_STREQ(findUserDllPath(node), "/no/such/place/dravel_test_userlib");
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    allocDllParams(node);
    EXPECT_EQ(aux(node)->paramBytes, 16);
    EXPECT_EQ(boxTexts(), notFound);

    // A registered path that exists binds a block whose short name alone does not.
    static const std::string path = binDir + "/dravel_test_userlib";
    static UserBlockDesc found[] = {{"Found", path.c_str(), 1, 1, 0, nullptr},
                                    {nullptr, nullptr, 0, 0, 0, nullptr}};
    setLoadingUserDll("foundlib");
    setUserBlockMenuExt(found, 0);
    clearMessageBoxLog();
    Node* bound = makeUserBlock("foundlib.Gain", 2, 2);
    EXPECT_NE(aux(bound)->function, nullptr);
    EXPECT_EQ(aux(bound)->paramBytes, 16);
    EXPECT_TRUE(boxTexts().empty());

    // A block made from a row whose library loads is ready at once: "PI"
    // fills its one bank, then the entry points are bound.
    static UserBlockDesc loading[] = {{"Found Blocks", path.c_str(), -2, 0, 0, nullptr},
                                      {"Gain block", "Gain", 2, 2, 12, nullptr},
                                      {nullptr, nullptr, 0, 0, 0, nullptr}};
    int at = userNodeGenInfoCount;
    setLoadingUserDll("rowlib");
    setUserBlockMenuExt(loading, 0);
    userlib().reset(0);
    Node* made = makeNode(&userNodeGenInfo[at], 0, 0, -1, -1);
    EXPECT_STREQ(made->name, "rowlib.Gain");
    std::string params = pointerText(made->param);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"GainPI", "GainEvent 3037 0 " + pointerText(made),
                                        "GainEvent 3025 0 " + params, "GainEvent 3040 0 " + params}));
    EXPECT_EQ(made->param[0], 2.0);
    EXPECT_EQ(made->param[1], 0.5);
    EXPECT_NE(aux(made)->function, nullptr);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(UserBlocks, ACloneOfABlockWithoutEventsBindsItsOwnModule) {
    Node* plain = makeUserBlock("dravel_test_userlib.Plain");
    ASSERT_NE(aux(plain)->function, nullptr);
    ASSERT_EQ(aux(plain)->eventFunction, nullptr);
    Node* copy = cloneNode(plain, false);
    EXPECT_NE(aux(copy)->module, nullptr);
    EXPECT_EQ(aux(copy)->function, aux(plain)->function);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(UserBlocks, PopupHeadingsAndTheLibraryLimit) {
    static UserBlockDesc popup[] = {{"Filters", "Filters", -1, 0, 0, nullptr},
                                    {"Low pass", "LowPass", 1, 1, 8, nullptr},
                                    {nullptr, nullptr, 0, 0, 0, nullptr}};
    int first = userNodeGenInfoCount;
    setLoadingUserDll("filters");
    setUserBlockMenuExt(popup, 0);
    EXPECT_EQ(userNodeGenInfo[first].nodeType, BK_COMPOUND);
    EXPECT_EQ(userNodeGenInfo[first + 1].nodeType, BK_USER_DLL_ROW);
    UserBlockMenuAction action;
    ASSERT_TRUE(takeUserBlockMenuAction(&action));
    EXPECT_TRUE(action.popupHeading);
    EXPECT_EQ(action.menuTitle, nullptr);
    EXPECT_EQ(findUserBlockByName("filters.Filters"), nullptr);

    // Libraries are registered until the sixteenth is refused, with no rows.
    queueMessageBoxAnswers({IDIGNORE});
    int accepted = 0;
    while (messageBoxLog().empty() && accepted <= MAX_USER_DLLS) {
        int rows = userNodeGenInfoCount;
        setUserBlockMenuExt(popup + 1, 0);
        if (userNodeGenInfoCount == rows + 1) accepted++;
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"User DLL count (16) exceeded"});
    EXPECT_LT(accepted, MAX_USER_DLLS);
}
