// The request interface as add-ons meet it: every request goes through the
// fixture add-on dravel_test_addon, loaded by the library lookup, which
// calls the entry points across the library boundary. One table answers
// every code; the records, the packed arguments, the kept buffers, the
// solver and optimizer protocol, the version check and the requests that
// run the engine are tested in real diagrams and runs.
#include "run_test_diagram.h"

#include "platform/library.h"
#include "sim/dravel.h"
#include "sim/engine/engine_host.h"
#include "sim/engine/implicit_solvers.h"
#include "sim/engine/integrators.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/diagram_file.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/names.h"
#include "sim/model/services.h"
#include "sim/model/user_block_menu.h"
#include "sim/model/user_blocks.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace runtest;
namespace fs = std::filesystem;

namespace {

// The directory comes in as a macro at compile time. SetUp writes it into the ini file as
// libraryPath, which is how loadDll gets to the fixture libraries.
const std::string binDir = DRAVEL_BIN_DIR;

// The fixture add-on's entry points, found by name in the loaded library.
struct Addon {
    HMODULE module = nullptr;
    // Takes a code, a pointer and an argument; record below has no argument, so it can repeat only
    // requests that need none.
    intptr_t (*request)(int, void*, intptr_t) = nullptr;
    intptr_t (*record)(int, void*) = nullptr;
    int (*internal)(int, int) = nullptr;
    void (*setReentry)(int) = nullptr;
    intptr_t (*reentryResult)() = nullptr;
    int (*reentryCalls)() = nullptr;
};

// F is deduced from the field that out points to, so the signature is stated once, in Addon. The
// cast is unchecked: a field whose type differs from the library's function compiles and then
// misbehaves when called.
template <typename F> void bind(HMODULE module, F* out, const char* name) {
    *out = reinterpret_cast<F>(GetProcAddress(module, name));
}

// When the library does not load, every entry point stays null, so SetUp's check of request
// catches a failed load as well as a missing name.
Addon loadAddon() {
    Addon a;
    a.module = loadDll("dravel_test_addon", true);
    if (!a.module) return a;
    bind(a.module, &a.request, "addonRequest");
    bind(a.module, &a.record, "addonRecordRequest");
    bind(a.module, &a.internal, "addonInternalRequest");
    bind(a.module, &a.setReentry, "addonSetReentry");
    bind(a.module, &a.reentryResult, "addonReentryResult");
    bind(a.module, &a.reentryCalls, "addonReentryCalls");
    return a;
}

// The text has the form library.function, as in dravel_test_addon.Reenter. The counts are given
// inputs first, and the block comes back already added to the user-block list, which SetUp and
// TearDown clear.
Node* makeUserBlock(const char* text, int inputs = 1, int outputs = 1) {
    Node* node = makeNode(getNodeGenInfoFromName("userFunction"), 0, 0, inputs, outputs);
    setNodeName(node, text);
    allocDllParams(node);
    addUserBlock(node);
    return node;
}

// Ports count from 1 while items counts from 0, so port 3 reads items[2]. Nothing is checked here:
// the caller must name a port the block has.
Wart* inputWart(Node* node, int port) {
    return static_cast<Wart*>(node->inputs.items[port - 1]);
}

Wart* outputWart(Node* node, int port) {
    return static_cast<Wart*>(node->outputs.items[port - 1]);
}

// Gives each test a private configuration directory and the loaded add-on. The directory name
// carries the process id, so test processes running side by side do not write each other's ini
// file.
struct Requests : RunFixture {
    fs::path temp;
    Addon addon;

    void SetUp() override {
        RunFixture::SetUp();
        temp = fs::path(::testing::TempDir()) / ("requests_" + std::to_string(getpid()));
        fs::create_directories(temp / "dravel");
        // The stream is a temporary that closes at the end of the statement, so the ini file is
        // complete on disk before loadAddon runs the lookup.
        std::ofstream(temp / "dravel" / "dravel.ini") << "[Dravel]\r\nlibraryPath=" << binDir << "\r\n";
        setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
        clearUserBlockList();
        // Several requests take a null pointer to mean the current block, so a block left current
        // would change what they answer.
        setCurrentNode(nullptr);
        addon = loadAddon();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls through a
        // null entry point.
        ASSERT_NE(addon.request, nullptr) << libraryError();
        ASSERT_NE(addon.reentryCalls, nullptr);
        // The code to ask from inside an evaluation is kept in the library, not in this object, so
        // one set by an earlier test in the same process must be reset here.
        addon.setReentry(0);
    }
    void TearDown() override {
        setCurrentNode(nullptr);
        clearUserBlockList();
        RunFixture::TearDown();
        fs::remove_all(temp);
    }
    // Calls the add-on, which then makes the request from its side of the library boundary; the
    // defaults suit codes that need neither pointer nor argument.
    intptr_t ask(int code, void* pointer = nullptr, intptr_t argument = 0) {
        return addon.request(code, pointer, argument);
    }
};

} // namespace

// ---- One table over the codes ----

enum PointerKind {
    P_NULL,      // no pointer
    P_BLOCK,     // a gain at (120, 45) with 1 input and 1 output
    P_USER,      // a user-function block with 2 inputs and 1 output
    P_FREED,     // a block that was freed
    P_NOT_BLOCK, // an address that was never a block
    P_BUFFER,    // 64 bytes of scratch
};

struct CodeCase {
    const char* what;
    int code;
    PointerKind pointer;
    intptr_t argument;
    // The value -1 is not a sign of failure by itself. Unknown codes and refused buffers answer
    // it, but so do label, mark, bounds and snap requests that did their work, so tests of those
    // also look at the effect.
    intptr_t result;
    // The record entry point takes no argument, so the rows that set this all have argument 0.
    bool viaRecord; // also answered through dxmRequest with the same result
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing row by its text
// instead of dumping its bytes. It has to stay in the namespace of CodeCase.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.what;
}

// Each row is a test of its own, with a fresh SetUp and TearDown, so rows cannot affect one
// another through the blocks they are given.
struct RequestCodes : Requests, ::testing::WithParamInterface<CodeCase> {};

TEST_P(RequestCodes, AnswerAsTheTableSays) {
    const CodeCase& c = GetParam();
    Node* block = makeGain(2);
    // The position row expects exactly this corner, 120 across and 45 down.
    setNodeRect(block, 120, 45, 0, 0, false);
    Node* user = makeUserBlock("dravel_test_addon.Reenter", 2, 1);
    Node* freed = makeGain(3);
    // The pointer is kept after the block is freed because the P_FREED rows need a stale address.
    // It may be passed to a request but not dereferenced here.
    RmGlbNd(freed);
    freeNode(freed);
    // Zeros throughout, so a request that took this address for a block and wrote to it would
    // leave a trace for the loop below.
    double notBlock[32] = {};
    alignas(8) unsigned char buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    // Indexed by PointerKind, so the order here must match the enumerators; a new kind needs an
    // entry at the same place.
    void* pointers[] = {nullptr, block, user, freed, notBlock, buffer};
    void* pointer = pointers[c.pointer];
    NodeRect rect = block->rect;

    EXPECT_EQ(ask(c.code, pointer, c.argument), c.result);
    // The second question comes after the first has been answered, so such a row also shows that
    // asking once does not change the answer.
    if (c.viaRecord) {
        EXPECT_EQ(addon.record(c.code, pointer), c.result);
    }
    // Nothing but the named block is ever touched.
    EXPECT_EQ(block->rect.left, rect.left);
    EXPECT_EQ(block->rect.top, rect.top);
    if (c.pointer == P_NOT_BLOCK) {
        for (double v : notBlock)
            ASSERT_EQ(v, 0.0);
    }
    // A refused request must not have written part of its record first: all 64 bytes still hold
    // the fill.
    if (c.pointer == P_BUFFER && c.result == -1) {
        for (unsigned char b : buffer)
            ASSERT_EQ(b, 0xEE);
    }
    // The block was made with 2 inputs. The rows that ask for 3 inputs on a freed block or a
    // non-block must not reshape this one instead.
    EXPECT_EQ(user->inputs.curSize, 2u);
}

// Packed arguments hold two 16-bit halves. The position 45 * 65536 + 120 is 2949240, with top in
// the high half and left in the low one. Connector counts 3 | 2 << 16 is 131075, as the shift
// binds first: 3 inputs low, 2 outputs high. A mark has the connector high and the character low.
// For REQ_GET_CONNECTOR_COUNT argument 1 asks for inputs and 0 for outputs. Optimizer info is
// refused at 8 and at 17 bytes, while the settings accept size 0 and refuse a negative size.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestCodes,
    ::testing::Values(
        CodeCase{"version", REQ_GET_VERSION, P_NULL, 0, 20, true},
        CodeCase{"version letter", REQ_GET_VERSION_LETTER, P_NULL, 0, 'k', true},
        CodeCase{"code 38 is unknown", 38, P_NULL, 0, -1, true},
        CodeCase{"code 0 is unknown", 0, P_NULL, 0, -1, true},
        CodeCase{"a negative code is unknown", -9, P_NULL, 0, -1, true},
        CodeCase{"a large code is unknown", 3025, P_NULL, 0, -1, true},
        CodeCase{"position packed 16/16", REQ_GET_BLOCK_POSITION, P_BLOCK, 0, 45 * 65536 + 120, false},
        CodeCase{"position of no block", REQ_GET_BLOCK_POSITION, P_NULL, 0, 0, false},
        CodeCase{"position of a freed block", REQ_GET_BLOCK_POSITION, P_FREED, 0, 0, false},
        CodeCase{"position of a non-block", REQ_GET_BLOCK_POSITION, P_NOT_BLOCK, 0, 0, false},
        CodeCase{"input count", REQ_GET_CONNECTOR_COUNT, P_USER, 1, 2, false},
        CodeCase{"output count", REQ_GET_CONNECTOR_COUNT, P_USER, 0, 1, false},
        CodeCase{"connector count of no block", REQ_GET_CONNECTOR_COUNT, P_NULL, 1, 0, false},
        CodeCase{"connector count of a freed block", REQ_GET_CONNECTOR_COUNT, P_FREED, 1, 0, false},
        CodeCase{"parameters of no block", REQ_GET_PARAMS, P_NULL, 0, 0, true},
        CodeCase{"parameters of a non-block", REQ_GET_PARAMS, P_NOT_BLOCK, 0, 0, true},
        CodeCase{"connector counts of a freed block", REQ_SET_CONNECTOR_COUNTS, P_FREED, 3 | 2 << 16, 0,
                 false},
        CodeCase{"connector counts of a non-block", REQ_SET_CONNECTOR_COUNTS, P_NOT_BLOCK, 3 | 2 << 16, 0,
                 false},
        CodeCase{"move of no block", REQ_MOVE_BLOCK, P_NULL, 5 | 7 << 16, 0, false},
        CodeCase{"move of a freed block", REQ_MOVE_BLOCK, P_FREED, 5 | 7 << 16, 0, false},
        CodeCase{"label of no block", REQ_SET_CONNECTOR_LABEL, P_NULL, 0, -1, false},
        CodeCase{"label of a non-block", REQ_SET_CONNECTOR_LABEL, P_NOT_BLOCK, 0, -1, false},
        CodeCase{"mark of a freed block", REQ_SET_CONNECTOR_MARK, P_FREED, 1 << 16 | '+', -1, false},
        CodeCase{"mark of a non-block", REQ_SET_CONNECTOR_MARK, P_NOT_BLOCK, 1 << 16 | '+', -1, false},
        CodeCase{"resize without a current block", REQ_RESIZE_PARAMS, P_NULL, 64, 0, false},
        CodeCase{"resize of a built-in block", REQ_RESIZE_PARAMS, P_BLOCK, 64, 0, false},
        CodeCase{"resize of a freed block", REQ_RESIZE_PARAMS, P_FREED, 64, 0, false},
        CodeCase{"resize to a negative size", REQ_RESIZE_PARAMS, P_USER, -8, 0, false},
        CodeCase{"resize to no bytes", REQ_RESIZE_PARAMS, P_USER, 0, 0, false},
        CodeCase{"inputs of no block", REQ_GET_INPUTS, P_NULL, 0, 0, true},
        CodeCase{"inputs of a freed block", REQ_GET_INPUTS, P_FREED, 0, 0, true},
        CodeCase{"outputs of a non-block", REQ_GET_OUTPUTS, P_NOT_BLOCK, 0, 0, true},
        CodeCase{"current block outside an evaluation", REQ_GET_CURRENT_BLOCK, P_NULL, 0, 0, true},
        CodeCase{"not running", REQ_IS_RUNNING, P_NULL, 0, 0, false},
        CodeCase{"optimizer info of 8 bytes", REQ_GET_OPTIMIZER_INFO, P_BUFFER, 8, -1, false},
        CodeCase{"optimizer info of 17 bytes", REQ_GET_OPTIMIZER_INFO, P_BUFFER, 17, -1, false},
        CodeCase{"optimizer info into null", REQ_GET_OPTIMIZER_INFO, P_NULL, 16, -1, false},
        CodeCase{"settings into null", REQ_GET_SIM_INFO, P_NULL, 48, -1, false},
        CodeCase{"settings of a negative size", REQ_GET_SIM_INFO, P_BUFFER, -1, -1, false},
        CodeCase{"settings of size 0", REQ_GET_SIM_INFO, P_BUFFER, 0, 0, false},
        CodeCase{"constraint bounds", REQ_GET_GLOBAL_CONSTRAINT_BOUNDS, P_NULL, 0, -1, false},
        CodeCase{"unknown bounds", REQ_GET_PARAM_UNKNOWN_BOUNDS, P_NULL, 0, -1, false},
        CodeCase{"snap states", REQ_SNAP_STATES, P_NULL, 0, -1, false},
        CodeCase{"menu of no table", REQ_SET_USER_MENU, P_NULL, 0, -1, false},
        CodeCase{"restore states", REQ_RESTORE_STATES, P_NULL, 0, 0, true},
        CodeCase{"evaluate once", REQ_EVALUATE_ONCE, P_NULL, 0, 0, true},
        CodeCase{"optimizer run outside optimize mode", REQ_OPTIMIZER_RUN, P_NULL, 0, 0, true},
        CodeCase{"clear error without a current block", REQ_CLEAR_BLOCK_ERROR, P_NULL, 0, 0, true},
        CodeCase{"remove menu item", REQ_REMOVE_BLOCK_MENU_ITEM, P_NULL, 0, 0, true},
        CodeCase{"solver sizes into null", REQ_GET_SOLVER_SIZES, P_NULL, 0, 0, true},
        CodeCase{"unknowns set from null", REQ_SET_UNKNOWNS, P_NULL, 0, 0, true},
        CodeCase{"frame window when headless", REQ_GET_FRAME_WINDOW, P_NULL, 0, 0, true}));

// ---- Records and packed arguments ----

TEST_F(Requests, SettingsRecordHasItsLayoutAndLeavesUnwrittenBytes) {
    // The numbers all differ from one another, so a field written at another field's offset shows
    // up as a wrong value.
    simSettings.version = 2.0f;
    simSettings.rangeStart = 0.5;
    simSettings.stepSize = 0.01;
    simSettings.rangeEnd = 7;
    simSettings.currentTime = 1.25;
    simSettings.viewFlags = VIEW_COMPOUND_READ_ONLY | VIEW_DISPLAY_MODE | VIEW_READ_ONLY;
    simSettings.retainState = 1;
    simSettings.autoRestart = 1;
    simSettings.notifySimEnd = 1;
    simSettings.integrationMethod = INTEG_BACKWARD_EULER;
    // The buffer is 16 bytes longer than the record; the tail catches a write past byte 47.
    unsigned char out[64];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(ask(REQ_GET_SIM_INFO, out, 48), 0);
    SimInfo info;
    // Copied rather than cast, because an array of unsigned char need not be aligned for the
    // doubles in SimInfo.
    std::memcpy(&info, out, sizeof info);
    EXPECT_EQ(info.version, 2.0f);
    EXPECT_EQ(info.rangeStart, 0.5);
    EXPECT_EQ(info.stepSize, 0.01);
    EXPECT_EQ(info.rangeEnd, 7.0);
    EXPECT_EQ(info.currentTime, 1.25);
    // Works out to 0xEF. Bits 0, 1 and 3 are written as ones; the others keep the fill, since 0xEE
    // without those three bits is 0xE4. The request therefore changes single bits of this byte and
    // does not store it whole.
    EXPECT_EQ(out[40], 0xE4 | 0x03 | 0x08); // bit 2 of the view flags never reaches the record
    EXPECT_EQ(out[42], 1);
    EXPECT_EQ(out[43], 1);
    EXPECT_EQ(out[44], 6);
    // Bytes 4 to 7 lie between the float and the first double at offset 8, byte 41 follows the
    // flag byte, and 45 to 47 end the record. The caller's own bytes must survive in all of them.
    for (int unwritten : {4, 5, 6, 7, 41, 45, 46, 47})
        EXPECT_EQ(out[unwritten], 0xEE) << unwritten;
    for (int past = 48; past < 64; past++)
        ASSERT_EQ(out[past], 0xEE);

    // 16 bytes: the version word, the unwritten word and the range start.
    std::memset(out, 0xEE, sizeof out);
    // Changes the method byte's expected value from 6 to 0, so the last part of the test cannot
    // pass on an answer left from the first.
    simSettings.integrationMethod = INTEG_EULER;
    ASSERT_EQ(ask(REQ_GET_SIM_INFO, out, 16), 0);
    // Only the first 16 bytes of info are replaced; its later fields still hold the first answer
    // and are not looked at again.
    std::memcpy(&info, out, 16);
    EXPECT_EQ(info.version, 2.0f);
    EXPECT_EQ(info.rangeStart, 0.5);
    for (int i = 4; i < 8; i++)
        EXPECT_EQ(out[i], 0xEE);
    for (int i = 16; i < 64; i++)
        ASSERT_EQ(out[i], 0xEE) << i;

    // More than 48 bytes asked: only the record's 48 are written.
    std::memset(out, 0xEE, sizeof out);
    // The size claimed is far larger than the buffer, so the 64 bytes suffice only because the
    // request stops at 48.
    ASSERT_EQ(ask(REQ_GET_SIM_INFO, out, 4096), 0);
    EXPECT_EQ(out[44], 0);
    for (int past = 48; past < 64; past++)
        ASSERT_EQ(out[past], 0xEE);
}

TEST_F(Requests, OptimizerRecordIsSixteenBytes) {
    optimizerSettings.errorTolerance = 1e-7;
    optimizerSettings.maxIterations = 300;
    optimizerSettings.optimizerRunCount = 12;
    OptimizerInfo info{};
    ASSERT_EQ(ask(REQ_GET_OPTIMIZER_INFO, &info, 16), 0);
    EXPECT_EQ(info.errorTolerance, 1e-7);
    EXPECT_EQ(info.maxIterations, 300);
    EXPECT_EQ(info.runCount, 12);
    // The optimizer settings are global and outlive the test, so the count is put back to zero.
    optimizerSettings.optimizerRunCount = 0;
}

TEST_F(Requests, BlocksMoveAndAreShapedByPackedArguments) {
    Node* block = makeGain(1);
    // A move has to shift the whole rectangle; the width taken here is compared afterwards to show
    // that the right edge went along.
    int width = block->rect.right - block->rect.left;
    // The cast turns -10 into 65526, which stays in the low half. Without it the sign would fill
    // the upper bits and the OR would lose the 300. The request reads the low half back as signed,
    // so left becomes -10.
    EXPECT_EQ(ask(REQ_MOVE_BLOCK, block, intptr_t(uint16_t(-10)) | 300 << 16), 0);
    EXPECT_EQ(block->rect.left, -10);
    EXPECT_EQ(block->rect.top, 300);
    EXPECT_EQ(block->rect.right - block->rect.left, width);
    // Here the negative left comes back as 65526 in the low half, 19726326 in all, so a caller
    // must sign-extend that half to get -10 again.
    EXPECT_EQ(ask(REQ_GET_BLOCK_POSITION, block), 300 * 65536 + 65526);

    Node* user = makeUserBlock("dravel_test_addon.Reenter", 1, 1);
    EXPECT_EQ(ask(REQ_SET_CONNECTOR_COUNTS, user, 3 | 2 << 16), 0);
    EXPECT_EQ(user->inputs.curSize, 3u);
    EXPECT_EQ(user->outputs.curSize, 2u);
    EXPECT_EQ(ask(REQ_GET_CONNECTOR_COUNT, user, 1), 3);
    EXPECT_EQ(ask(REQ_GET_CONNECTOR_COUNT, user, 0), 2);

    // The sign of the high half picks the side: negative means an output, positive an input. With
    // '-' as 45 the sum is -131027, whose high half is -2 and low half 45, so output 2 gets the
    // mark.
    EXPECT_EQ(ask(REQ_SET_CONNECTOR_MARK, user, -2 * 65536 + '-'), -1);
    EXPECT_EQ(outputWart(user, 2)->labelLetter, '-');
    EXPECT_EQ(ask(REQ_SET_CONNECTOR_MARK, user, 3 * 65536 + '+'), -1);
    EXPECT_EQ(inputWart(user, 3)->labelLetter, '+');
    // The block has 3 inputs and 2 outputs by now. The answer is the same -1 as for a mark that
    // was set, so these two lines show only that a port out of range is survived.
    EXPECT_EQ(ask(REQ_SET_CONNECTOR_MARK, user, 9 * 65536 + '*'), -1); // no such connector
    EXPECT_EQ(ask(REQ_SET_CONNECTOR_MARK, user, -9 * 65536 + '*'), -1);

    // The record holds the port, the text and the side, 1 for an input and 0 for an output; the
    // sign of the port has no such role here, unlike in a mark. The block goes in the pointer and
    // the record's address in the argument.
    ConnectorLabelRequest label{2, "speed", 1};
    EXPECT_EQ(ask(REQ_SET_CONNECTOR_LABEL, user, reinterpret_cast<intptr_t>(&label)), -1);
    ASSERT_NE(inputWart(user, 2)->label, nullptr);
    EXPECT_STREQ(inputWart(user, 2)->label, "speed");
    ConnectorLabelRequest outLabel{1, "torque", 0};
    EXPECT_EQ(ask(REQ_SET_CONNECTOR_LABEL, user, reinterpret_cast<intptr_t>(&outLabel)), -1);
    ASSERT_NE(outputWart(user, 1)->label, nullptr);
    EXPECT_STREQ(outputWart(user, 1)->label, "torque");
}

// Ports a library makes up are refused, not taken for the caller's error.
TEST_F(Requests, ConnectorLabelsOfMissingPortsAreRefused) {
    Node* user = makeUserBlock("dravel_test_addon.Reenter", 1, 1);
    // The block has one port on each side, so these cover negative numbers, zero and numbers past
    // the end. Port 0 matters because turning it into an index gives -1.
    for (ConnectorLabelRequest label : {ConnectorLabelRequest{-3, "x", 0}, ConnectorLabelRequest{-1, "x", 1},
                                        ConnectorLabelRequest{0, "x", 0}, ConnectorLabelRequest{99, "x", 1},
                                        ConnectorLabelRequest{99, "x", 0}}) {
        EXPECT_EQ(ask(REQ_SET_CONNECTOR_LABEL, user, reinterpret_cast<intptr_t>(&label)), -1);
    }
    // A label that was set also answers -1, so the refusal can be seen only in the real ports
    // having stayed without a label.
    EXPECT_EQ(inputWart(user, 1)->label, nullptr);
    EXPECT_EQ(outputWart(user, 1)->label, nullptr);
}

TEST_F(Requests, ParametersOfAUserBlockAreGivenAndResized) {
    Node* user = makeUserBlock("dravel_test_addon.Reenter", 1, 1);
    // The answer is the block's own parameter memory, not a copy, so an add-on writes its
    // parameters through it.
    EXPECT_EQ(ask(REQ_GET_PARAMS, user), reinterpret_cast<intptr_t>(user->param));
    intptr_t grown = ask(REQ_RESIZE_PARAMS, user, 40);
    ASSERT_NE(grown, 0);
    // The resize answers the block's parameter pointer as it stands afterwards; an add-on should
    // go on with this one and not with a pointer it got before.
    EXPECT_EQ(grown, reinterpret_cast<intptr_t>(user->param));
    EXPECT_EQ(static_cast<UserBlockAux*>(user->aux)->paramBytes, 40);
    // At least 40, not exactly 40, because the heap may hand out a larger block than was asked
    // for; the exact size is kept in paramBytes.
    EXPECT_GE(gsize(user->param), 40u);
    // Null names the current block.
    setCurrentNode(user);
    EXPECT_EQ(ask(REQ_RESIZE_PARAMS, nullptr, 24), reinterpret_cast<intptr_t>(user->param));
    EXPECT_EQ(static_cast<UserBlockAux*>(user->aux)->paramBytes, 24);
    EXPECT_EQ(ask(REQ_GET_CURRENT_BLOCK), reinterpret_cast<intptr_t>(user));
}

TEST_F(Requests, InputsAreCappedAt64AndOutputsAt200InKeptBuffers) {
    // Both counts are beyond their caps, 70 against 64 and 210 against 200, so the request has to
    // cut the lists short.
    Node* wide = makeUserBlock("dravel_test_addon.Reenter", 70, 210);
    // Input k is fed the constant k, so a value in the wrong place of the buffer is noticed at
    // once.
    for (int k = 1; k <= 70; k++)
        wireBlocks(makeConst(k), 1, wide, k);
    makeRecorder(wide);
    buildExecutionOrder(true);
    // Building the order leaves the engine marked as running. The mark is taken down so that the
    // requests are asked as from outside a run.
    setSimRunning(false);
    auto* in = reinterpret_cast<double*>(ask(REQ_GET_INPUTS, wide));
    ASSERT_NE(in, nullptr);
    EXPECT_GE(gsize(in), 64 * sizeof(double));
    for (int k = 1; k <= 64; k++)
        ASSERT_EQ(in[k - 1], k);
    // Outputs get 1001 to 1210, apart from the input values, so the two buffers cannot be mistaken
    // for each other. A port without a slot is skipped.
    for (int k = 1; k <= 210; k++)
        if (Signal* slot = sharedValueSlot(wide, k)) slot->v.dbl = 1000 + k;
    auto* out = reinterpret_cast<double*>(ask(REQ_GET_OUTPUTS, wide));
    ASSERT_NE(out, nullptr);
    EXPECT_GE(gsize(out), 200 * sizeof(double));
    for (int k = 1; k <= 200; k++)
        ASSERT_EQ(out[k - 1], 1000 + k);
    // The same buffers serve every call.
    EXPECT_EQ(reinterpret_cast<double*>(ask(REQ_GET_INPUTS, wide)), in);
    // The buffers are shared by both entry points too. A caller must not free them, and must copy
    // the values it wants to keep before asking about another block.
    EXPECT_EQ(reinterpret_cast<double*>(addon.record(REQ_GET_OUTPUTS, wide)), out);
}

TEST_F(Requests, SignalBlocksGetTheirSignalArrays) {
    Node* sig = makeUserBlock("dravel_test_userlib.Sig", 1, 1);
    wireBlocks(makeConst(4), 1, sig, 1);
    makeRecorder(sig);
    buildExecutionOrder(true);
    setSimRunning(false);
    // Unlike the block in the test before, this one is given the address of its live signals, with
    // no copy to doubles and no buffer in between.
    EXPECT_EQ(ask(REQ_GET_INPUTS, sig), reinterpret_cast<intptr_t>(sig->inputSignals.items));
    // With a shared value the outputs lie in an array of their own; otherwise the block's single
    // value serves as an array of one.
    Signal* outputs = sig->sharedValue ? sig->value.v.shared->values : &sig->value;
    EXPECT_EQ(ask(REQ_GET_OUTPUTS, sig), reinterpret_cast<intptr_t>(outputs));
}

// Only a user-function block has capability bits: another block's record
// with the same bit set still gets its values copied.
TEST_F(Requests, CapabilitiesAreReadOnlyFromUserFunctionBlocks) {
    Node* tf = makeBlock("transferFunction");
    wireBlocks(makeConst(6), 1, tf, 1);
    makeRecorder(tf);
    buildExecutionOrder(true);
    setSimRunning(false);
    *static_cast<unsigned char*>(tf->aux) |= 0x08;
    // The bit was set in the record of a built-in block, where it has some other meaning.
    // Honouring it would hand out the signal array, which the caller would then read as plain
    // doubles.
    auto* in = reinterpret_cast<double*>(ask(REQ_GET_INPUTS, tf));
    ASSERT_NE(in, nullptr);
    EXPECT_NE(static_cast<void*>(in), static_cast<void*>(tf->inputSignals.items));
    EXPECT_EQ(in[0], 6.0);
}

TEST_F(Requests, ErrorMarksAreClearedOnlyWithACurrentBlock) {
    Node* marked = makeGain(1);
    Node* current = makeGain(1);
    marked->errorMark = 1;
    // With no current block the request answers 0 as usual but leaves even the named block's mark
    // alone.
    EXPECT_EQ(ask(REQ_CLEAR_BLOCK_ERROR, marked), 0);
    EXPECT_EQ(marked->errorMark, 1);
    setCurrentNode(current);
    current->errorMark = 1;
    // Once there is a current block, the named one is cleared and the current one keeps its mark;
    // null, further down, means the current block itself.
    EXPECT_EQ(ask(REQ_CLEAR_BLOCK_ERROR, marked), 0);
    EXPECT_EQ(marked->errorMark, 0);
    EXPECT_EQ(current->errorMark, 1);
    EXPECT_EQ(ask(REQ_CLEAR_BLOCK_ERROR, nullptr), 0);
    EXPECT_EQ(current->errorMark, 0);
}

TEST_F(Requests, DirectoryMenuAndWindowComeFromTheirOwners) {
    EXPECT_EQ(ask(REQ_GET_STARTUP_DIR), reinterpret_cast<intptr_t>(getStartUpDirectory()));
    // The lambda captures nothing, so the name it receives has to go into a static.
    static std::string removed;
    EngineHost host{};
    // The host answers 1 while the request answers 0: the host's result is not passed on to the
    // add-on.
    host.removeBlockMenuItem = [](const char* name) {
        removed = name;
        return 1;
    };
    setEngineHost(host);
    EXPECT_EQ(ask(REQ_REMOVE_BLOCK_MENU_ITEM, const_cast<char*>("lib.Fn")), 0);
    EXPECT_EQ(removed, "lib.Fn");
    // The default host is put back at once, so the callback does not stay installed for what
    // follows.
    setEngineHost(EngineHost{});
    // The table of user blocks is global and may hold rows already, so only its growth is checked.
    // The null row that ends the list is not counted.
    int rows = userNodeGenInfoCount;
    UserBlockDesc table[] = {{"Addon Block", "dravel_test_addon.Reenter", 1, 1, 0, nullptr},
                             {nullptr, nullptr, 0, 0, 0, nullptr}};
    setLoadingUserDll("dravel_test_addon");
    EXPECT_EQ(ask(REQ_SET_USER_MENU, table, 1), -1);
    EXPECT_EQ(userNodeGenInfoCount, rows + 1);
}

// An add-on builds its block table from the public header and registers it.
TEST_F(Requests, AnAddonRegistersABlockTableOfThePublicHeader) {
    // Looked up here and not in loadAddon, so a library without this entry point fails this test
    // alone.
    auto registerMenu = reinterpret_cast<intptr_t (*)()>(GetProcAddress(addon.module, "addonRegisterMenu"));
    ASSERT_NE(registerMenu, nullptr);
    int rows = userNodeGenInfoCount;
    setLoadingUserDll("dravel_test_addon");
    EXPECT_EQ(registerMenu(), -1);
    ASSERT_EQ(userNodeGenInfoCount, rows + 1);
}

// The caller's matrix index origin is zero-based inside a request and is
// given back after it, whatever the code.
TEST_F(Requests, RecordRequestsKeepTheCallersIndexOrigin) {
    // The setter returns the value it replaces, which is the way the origin is read: the last line
    // puts the old one back and sees whether 0 was still in force.
    unsigned char before = setMatIndexOrigin(0);
    EXPECT_EQ(addon.record(REQ_GET_VERSION, nullptr), 20);
    EXPECT_EQ(addon.record(77, nullptr), -1);
    EXPECT_EQ(setMatIndexOrigin(before), 0);
}

// ---- The solver and optimizer protocol ----

struct SolverDiagram {
    Node *u1, *u2, *constraint, *global, *paramUnknown, *cost;
};

// Two unknowns fed 3 and 5, their sum into a constraint and a global
// constraint (bounds 10, -10), a parameter unknown fed 0.5 (bounds 4, -4)
// into a cost block.
SolverDiagram makeSolverDiagram() {
    // Both unknowns go through one sum, so the constraint and the global constraint see the same
    // value. Parameters 2 and 3 of the bounded blocks are the upper and the lower bound. The sum
    // and the constants are not handed back, as no test needs them.
    SolverDiagram d{};
    d.u1 = makeBlock("unknown");
    d.u2 = makeBlock("unknown");
    wireBlocks(makeConst(3), 1, d.u1, 1);
    wireBlocks(makeConst(5), 1, d.u2, 1);
    Node* sum = makeBlock("summingJunction");
    wireBlocks(d.u1, 1, sum, 1);
    wireBlocks(d.u2, 1, sum, 2);
    d.constraint = makeBlock("constraint");
    wireBlocks(sum, 1, d.constraint, 1);
    d.global = makeBlock("globalConstraint");
    setBoth(d.global, 2, 10);
    setBoth(d.global, 3, -10);
    wireBlocks(sum, 1, d.global, 1);
    d.paramUnknown = makeBlock("parameterUnknown");
    setBoth(d.paramUnknown, 2, 4);
    setBoth(d.paramUnknown, 3, -4);
    wireBlocks(makeConst(0.5), 1, d.paramUnknown, 1);
    d.cost = makeBlock("cost");
    wireBlocks(d.paramUnknown, 1, d.cost, 1);
    makeRecorder(d.u1);
    makeRecorder(d.u2);
    return d;
}

TEST_F(Requests, SolverProtocolReadsAndSetsTheClassifiedBlocks) {
    // These are the limits the solver works with; three of them come back through the sizes
    // request below.
    implicitSolver.state = 2;
    implicitSolver.iterationLimit = 7;
    implicitSolver.tolerance = 1e-5;
    implicitSolver.relaxation = 0.5;
    makeSolverDiagram();
    buildExecutionOrder(true);
    setSimRunning(false);
    // The order of the calls matters: the list is built, the solver is set up from the diagram,
    // and the evaluation then brings 3 and 5 to the unknowns' inputs, where they are read next.
    setupImplicitSolver();
    evaluateExecutionList();

    double sizes[5] = {};
    EXPECT_EQ(ask(REQ_GET_SOLVER_SIZES, sizes), 0);
    // One constraint, two unknowns, then relaxation, iteration limit and tolerance, all as
    // doubles. The global constraint and the parameter unknown are not included in the first two
    // counts.
    EXPECT_EQ(std::vector<double>(sizes, sizes + 5), (std::vector<double>{1, 2, 0.5, 7, 1e-5}));

    double unknowns[2] = {};
    EXPECT_EQ(ask(REQ_GET_UNKNOWN_INPUTS, unknowns), 0);
    EXPECT_EQ(unknowns[0], 3);
    EXPECT_EQ(unknowns[1], 5);
    // Each request that sets unknowns advances this counter by one, for plain and for parameter
    // unknowns alike. REQ_EVALUATE_ONCE in between does not, hence exactly 2 more at the end.
    unsigned iteration = implicitSolverIteration();
    double guesses[2] = {1.5, -0.25};
    EXPECT_EQ(ask(REQ_SET_UNKNOWNS, guesses), 0);
    EXPECT_EQ(implicitSolverIteration(), iteration + 1);
    // The inputs of the unknowns and the unknowns themselves are separate: the first are what the
    // diagram feeds in, the second what the solver has set.
    EXPECT_EQ(ask(REQ_GET_UNKNOWNS, unknowns), 0);
    EXPECT_EQ(unknowns[0], 1.5);
    EXPECT_EQ(unknowns[1], -0.25);
    EXPECT_EQ(ask(REQ_EVALUATE_ONCE), 0); // a real evaluation: the sum follows the unknowns
    double errors[1] = {};
    EXPECT_EQ(ask(REQ_GET_CONSTRAINT_ERRORS, errors), 0);
    // The guesses 1.5 and -0.25 add up to 1.25, which reaches the constraint and the global
    // constraint only through the evaluation just made.
    EXPECT_EQ(errors[0], 1.25);
    double globals[1] = {};
    EXPECT_EQ(ask(REQ_GET_GLOBAL_CONSTRAINT_VALUES, globals), 0);
    EXPECT_EQ(globals[0], 1.25);
    double upper[1] = {}, lower[1] = {};
    // Two arrays are filled in one request, the upper bounds through the pointer and the lower
    // ones through the argument. The answer is -1 although both were written.
    EXPECT_EQ(ask(REQ_GET_GLOBAL_CONSTRAINT_BOUNDS, upper, reinterpret_cast<intptr_t>(lower)), -1);
    EXPECT_EQ(upper[0], 10);
    EXPECT_EQ(lower[0], -10);

    double params[1] = {};
    EXPECT_EQ(ask(REQ_GET_PARAM_UNKNOWN_INPUTS, params), 0);
    EXPECT_EQ(params[0], 0.5);
    double set[1] = {2.5};
    EXPECT_EQ(ask(REQ_SET_PARAM_UNKNOWNS, set), 0);
    EXPECT_EQ(implicitSolverIteration(), iteration + 2);
    EXPECT_EQ(ask(REQ_GET_PARAM_UNKNOWNS, params), 0);
    EXPECT_EQ(params[0], 2.5);
    EXPECT_EQ(ask(REQ_GET_PARAM_UNKNOWN_BOUNDS, upper, reinterpret_cast<intptr_t>(lower)), -1);
    EXPECT_EQ(upper[0], 4);
    EXPECT_EQ(lower[0], -4);
    // Setting the parameter unknown does not by itself move what depends on it; this evaluation
    // carries 2.5 on to the cost block.
    EXPECT_EQ(ask(REQ_EVALUATE_ONCE), 0);
    double costs[1] = {};
    EXPECT_EQ(ask(REQ_GET_COST_VALUES, costs), 0);
    EXPECT_EQ(costs[0], 2.5);
}

// In optimize mode each request is one whole run from the range start; the
// optimizer's run count and $runCount follow it.
TEST_F(Requests, OptimizerRunIsAWholeRunEachTime) {
    makeSystemVariableNodes();
    Decay d = makeDecay();
    // Euler steps of 0.1 up to 1.0 record 11 points, and each step multiplies the decay by 0.9, so
    // the last value is 0.9 to the tenth, about 0.349.
    plainSettings(INTEG_EULER, 0.1, 1.0);
    optimizeMode = 1;
    optimizerSettings.optimizerRunCount = 0;
    // A time in the middle of the range. A run that went on from here would record only the points
    // from 0.7 on instead of all 11.
    simSettings.currentTime = 0.7;
    EXPECT_EQ(ask(REQ_OPTIMIZER_RUN), 0);
    EXPECT_EQ(trace.values.size(), 11u);
    EXPECT_NEAR(trace.values.back(), std::pow(0.9, 10), 1e-12);
    EXPECT_EQ(optimizerSettings.optimizerRunCount, 1);
    EXPECT_EQ(getRunCount(), 1);
    EXPECT_EQ(ask(REQ_OPTIMIZER_RUN), 0);
    // The trace is not emptied between runs, so a second whole run brings it to 22.
    EXPECT_EQ(trace.values.size(), 22u);
    EXPECT_EQ(optimizerSettings.optimizerRunCount, 2);
    EXPECT_EQ(getRunCount(), 2);
    // Both are globals that later tests would otherwise inherit; in optimize mode the run request
    // acts instead of answering 0.
    optimizeMode = 0;
    optimizerSettings.optimizerRunCount = 0;
    (void)d;
}

TEST_F(Requests, SnapStatesMakesOutputsTheInitialConditions) {
    Decay d = makeDecay();
    simGo();
    double end = outputOf(d.integ);
    // The decay starts at 1, so an end value below 0.5 makes sure that the snap has something to
    // change.
    ASSERT_LT(end, 0.5);
    EXPECT_EQ(ask(REQ_SNAP_STATES), -1);
    // Parameter 1 of the integrator is its initial condition. It is compared exactly because the
    // output is copied, not computed again.
    EXPECT_EQ(getAuxParam(d.integ, 1), end);
}

// A snap asked for from inside the snap's own event finds it under way.
TEST_F(Requests, SnapStatesAskedFromTheSnapEventIsNotRepeated) {
    Decay d = makeDecay();
    // This block answers the snap event by asking for another snap. Were that carried out, it
    // would raise the event again and go on without end.
    Node* user = makeUserBlock("dravel_test_addon.SnapAgain", 1, 1);
    wireBlocks(d.integ, 1, user, 1);
    makeRecorder(user);
    simGo();
    auto snapEvents = reinterpret_cast<int (*)()>(GetProcAddress(addon.module, "addonSnapEvents"));
    ASSERT_NE(snapEvents, nullptr);
    // The counter lives in the library and may have moved before this point, so only the
    // difference counts.
    int before = snapEvents();
    EXPECT_EQ(ask(REQ_SNAP_STATES), -1);
    EXPECT_EQ(snapEvents() - before, 1);
    EXPECT_EQ(getAuxParam(d.integ, 1), outputOf(d.integ));
}

// ---- The version check and the preparation of a linearization ----

TEST_F(Requests, VersionCheckWarnsOfAnotherVersion) {
    // The check takes the version times ten: 2.0 is matched by 20, while the 21 passed below
    // stands for 2.1 and brings the warning.
    simSettings.version = 2.0f;
    Decay d = makeDecay();
    // No run prepared: the request steps the diagram once, as Step does,
    // which on a fresh diagram shows the range start.
    EXPECT_EQ(addon.internal(1, 21), 0);
    // The version mismatch is reported and answered with 0, yet the diagram is prepared all the
    // same, as the single recorded point and the filled execution list show.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Analyze version 2.1 differs from Dravel version 2.0"}));
    EXPECT_EQ(simSettings.currentTime, 0.0);
    EXPECT_EQ(trace.values.size(), 1u);
    EXPECT_GT(executionList.curSize, 0u);
    // The log is emptied so that the last check speaks only for the calls that follow.
    clearMessageBoxLog();
    // Prepared: nothing runs again.
    EXPECT_EQ(addon.internal(1, 20), 1);
    EXPECT_EQ(trace.values.size(), 1u);
    // Only request 1 is the version check. Other numbers answer 0 even with the right version, and
    // without a message.
    EXPECT_EQ(addon.internal(2, 20), 0);
    EXPECT_EQ(addon.internal(0, 20), 0);
    EXPECT_TRUE(boxTexts().empty());
    (void)d;
}

// ---- Requests from inside a block's evaluation ----

struct ReentryCase {
    const char* what;
    int code; // -1: the internal request 1
};

void PrintTo(const ReentryCase& c, std::ostream* os) {
    *os << c.what;
}

struct Reentry : Requests, ::testing::WithParamInterface<ReentryCase> {};

// The run goes on undisturbed: each step evaluates the block once and the
// trace is that of the plain decay.
TEST_P(Reentry, RequestsThatRunTheEngineAreRefusedInsideAnEvaluation) {
    Decay d = makeDecay();
    Node* user = makeUserBlock("dravel_test_addon.Reenter", 1, 1);
    wireBlocks(d.integ, 1, user, 1);
    makeRecorder(user);
    // Outside optimize mode the optimizer request answers 0 and does nothing, so the mode is
    // needed for its refusal to be seen at all.
    optimizeMode = GetParam().code == REQ_OPTIMIZER_RUN;
    // Set before the run, since the block asks for this code while simGo evaluates it.
    addon.setReentry(GetParam().code);
    simGo();
    optimizeMode = 0;
    EXPECT_EQ(addon.reentryResult(), -1);
    // One call for each of the 11 points from 0 to 1.0. A request that did run the engine would
    // evaluate the block again and raise the count.
    EXPECT_EQ(addon.reentryCalls(), 11);
    // Two recorders write to the trace here, so the values are taken from the decay's own sink and
    // not from the common list.
    EXPECT_EQ(trace.bySink[d.sink].size(), 11u);
    EXPECT_NEAR(trace.bySink[d.sink].back(), std::pow(0.9, 10), 1e-12);
    EXPECT_EQ(getAuxParam(d.integ, 1), 1.0); // never snapped
}

// The last case is not a request code: -1 tells the add-on to make the internal request 1, the
// version check that would otherwise step the diagram.
INSTANTIATE_TEST_SUITE_P(Requests, Reentry,
                         ::testing::Values(ReentryCase{"evaluate once", REQ_EVALUATE_ONCE},
                                           ReentryCase{"optimizer run", REQ_OPTIMIZER_RUN},
                                           ReentryCase{"snap states", REQ_SNAP_STATES},
                                           ReentryCase{"linearization", -1}));

// The user solver and a run's events are called from inside the run: a
// request that starts a run is refused there too, and nothing runs.
TEST_F(Requests, RunsAreNotStartedWhileARunIsInProgress) {
    makeDecay();
    optimizeMode = 1;
    optimizerSettings.optimizerRunCount = 0;
    // Building the order raises the running mark without taking a step. That is enough to put the
    // requests below in the middle of a run, with the trace still empty.
    buildExecutionOrder(true);
    ASSERT_TRUE(isSimRunning());
    EXPECT_EQ(ask(REQ_OPTIMIZER_RUN), -1);
    EXPECT_EQ(addon.internal(1, 20), -1);
    EXPECT_TRUE(trace.values.empty());
    EXPECT_EQ(optimizerSettings.optimizerRunCount, 0);
    // No run was really started, so none will end and take the mark down; it is done by hand.
    setSimRunning(false);
    optimizeMode = 0;
}

// What a block may ask while it is evaluated: the current block is itself,
// and a run is in progress.
TEST_F(Requests, EvaluatedBlockSeesItselfAndTheRun) {
    Decay d = makeDecay();
    Node* user = makeUserBlock("dravel_test_addon.Reenter", 1, 1);
    wireBlocks(d.integ, 1, user, 1);
    makeRecorder(user);
    addon.setReentry(REQ_GET_CURRENT_BLOCK);
    simGo();
    EXPECT_EQ(addon.reentryResult(), reinterpret_cast<intptr_t>(user));
    EXPECT_EQ(ask(REQ_GET_CURRENT_BLOCK), 0); // the run is over
    // A single evaluation outside a run also makes blocks current for a while, and it too must
    // leave none behind.
    evaluateDiagramOnce();
    EXPECT_EQ(ask(REQ_GET_CURRENT_BLOCK), 0);
    // The same diagram is run again with another question; the block gets 1 from inside, and the
    // same request from outside answers 0 afterwards.
    addon.setReentry(REQ_IS_RUNNING);
    simGo();
    EXPECT_EQ(addon.reentryResult(), 1);
    EXPECT_EQ(ask(REQ_IS_RUNNING), 0);
}
