// The simulator's DDE: the server "Dravel" and the DDE blocks, with this
// test process as the simulator and the platform's DDE peer (or a client
// instance of this process) as the other program; and whole programs:
// a headless dravel32 steered by the peer, and two simulators trading
// values. Every test has its own socket and settings directories.
#include "sim/engine/tests/run_test_diagram.h"

#include "platform/clipboard_formats.h"
#include "platform/process.h"
#include "platform/tests/child_program.h"
#include "platform/window.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/diagram_state.h"
#include "sim/model/matrix.h"
#include "sim/shell/commands.h"
#include "sim/shell/dde.h"
#include "sim/shell/dialog_boxes.h"
#include "sim/shell/edit_commands.h"
#include "sim/shell/hosting.h"
#include "sim/shell/startup.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

// The fixture makes this process the DDE server in a private directory, and each test sets up
// blocks whose link text names a topic. A peer process or an in-process client then connects to
// that topic, and the test compares block outputs, posted commands and recorded message boxes with
// exact values. Blocks have to exist before the other side connects, because a topic that no block
// names is refused. The whole-program tests start the simulator as a child, which inherits the
// fixture's directory variables and so meets the peer in the same place.
extern char** environ;

namespace fs = std::filesystem;
using namespace runtest;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the peer once for one conversation and returns its whole output. A connected peer prints
// one line per command, in order; a refused connection gives a single "connect fail" line instead.
// Control characters travel as written escapes in both directions, hence the doubled backslashes
// in the tests.
std::string peer(std::vector<std::string> commands, const char* topic = "ControlLink",
                 const char* service = "Dravel") {
    std::vector<std::string> argv = {DDE_PEER, "client", service, topic};
    argv.insert(argv.end(), commands.begin(), commands.end());
    Program p(argv);
    return p.finish();
}

// A client instance of this process: it talks to the test's own server
// through the sockets, as another program would.
struct Client {
    DWORD inst = 0;
    HCONV conv = nullptr;
    // Static because the DDE callback is a lambda without captures and can't reach an instance.
    // Every Client shares the two, so a test that counts must reset the counter first.
    static inline int advisories;
    static inline std::string lastAdvise;
    explicit Client(const char* topic, const char* service = "Dravel") {
        // The callback reacts to advise data alone and answers null to other transactions.
        // APPCMD_CLIENTONLY keeps this instance from accepting conversations, so it can't be
        // mistaken for the server under test.
        DdeInitialize(
            &inst,
            [](UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) -> HDDEDATA {
                if (type != XTYP_ADVDATA) return nullptr;
                advisories++;
                DWORD size = 0;
                BYTE* p = DdeAccessData(data, &size);
                // Copies by size and not up to the NUL, so a test can also check that the
                // terminating NUL was sent.
                lastAdvise = p ? std::string(reinterpret_cast<char*>(p), size) : "";
                return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
            },
            APPCMD_CLIENTONLY, 0);
        HSZ s = DdeCreateStringHandle(inst, service, CP_WINANSI);
        HSZ t = DdeCreateStringHandle(inst, topic, CP_WINANSI);
        // Stays null when the server refuses the topic, so tests assert on it before the first
        // transaction. The two string handles are needed just for this call and are freed right
        // after.
        conv = DdeConnect(inst, s, t, nullptr);
        DdeFreeStringHandle(inst, s);
        DdeFreeStringHandle(inst, t);
    }
    // Ending the instance also ends its conversation; the disconnect test destroys a Client early
    // for this effect.
    ~Client() { DdeUninitialize(inst); }
    bool poke(const char* item, const std::string& text, UINT format = CF_TEXT) {
        HSZ h = DdeCreateStringHandle(inst, item, CP_WINANSI);
        // The length counts the closing NUL, as CF_TEXT expects. The call waits up to 2500 ms for
        // the acknowledgement, and a null result means refused or timed out.
        HDDEDATA r = DdeClientTransaction(reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1),
                                          conv, h, format, XTYP_POKE, 2500, nullptr);
        DdeFreeStringHandle(inst, h);
        return r != nullptr;
    }
    // Starts a hot link: from then on the server sends the item's data unasked and it arrives in
    // the callback above. The result tells just whether the server agreed.
    bool advise(const char* item) {
        HSZ h = DdeCreateStringHandle(inst, item, CP_WINANSI);
        HDDEDATA r = DdeClientTransaction(nullptr, 0, conv, h, CF_TEXT, XTYP_ADVSTART, 2500, nullptr);
        DdeFreeStringHandle(inst, h);
        return r != nullptr;
    }
};

// The client window of the tests records the commands posted to it.
std::vector<int> commandsSeen;
// Records the command id and still passes the message on, so the window otherwise behaves like a
// default one.
LRESULT recordingWindow(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commandsSeen.push_back(int(wParam));
    return DefWindowProc(w, message, wParam, lParam);
}

// Sets up the server, its client window and its directories for one test and undoes them
// afterwards. The static counter and the process id together give each test a directory name of
// its own, even with several test processes running at once.
struct DdeBlocks : RunFixture {
    fs::path dir;
    std::string savedRuntime, savedConfig;
    static inline int n = 0;
    static std::string env(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    // Reads an empty string as "was not set", matching env(), which returns an empty string for a
    // missing variable.
    static void restore(const char* name, const std::string& value) {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    void SetUp() override {
        RunFixture::SetUp();
        savedRuntime = env("XDG_RUNTIME_DIR");
        savedConfig = env("XDG_CONFIG_HOME");
        dir = fs::path("/tmp") / ("dde" + std::to_string(getpid()) + "_" + std::to_string(++n));
        fs::create_directories(dir);
        // Owner-only access is needed because the server refuses a socket directory that others
        // may enter; the mode left by the umask could be wider.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        // Both variables must be set before ddeInit, which places its sockets below the runtime
        // directory, and before any child starts, since children inherit them.
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        WNDCLASS wc{};
        wc.lpfnWndProc = recordingWindow;
        wc.lpszClassName = "DdeTestClient";
        RegisterClass(&wc);
        // The server posts commands to the global clientWindow, so the window has to exist before
        // a peer can send an execute.
        clientWindow = CreateWindow("DdeTestClient", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        installShellHost();
        ASSERT_TRUE(ddeInit());
        // Empties the log of started programs, so the tests that count entries see just their own.
        clearProcessLog();
        commandsSeen.clear();
    }
    void TearDown() override {
        // The server goes down first, while its directory and variables are still in place. The
        // directory is removed next and the caller's variables come back last.
        ddeTerminate();
        clientWindow = nullptr;
        RunFixture::TearDown();
        fs::remove_all(dir);
        restore("XDG_RUNTIME_DIR", savedRuntime);
        restore("XDG_CONFIG_HOME", savedConfig);
    }
    // The commands the server posted to the client window, handled or not.
    std::vector<int> postedCommands() {
        MSG msg;
        // Dispatching carries waiting commands into recordingWindow, where they join those an
        // earlier message loop already delivered. The list is then emptied, so a second call
        // returns just what came in between.
        while (PeekMessage(&msg, clientWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            DispatchMessage(&msg);
        std::vector<int> ids = commandsSeen;
        commandsSeen.clear();
        return ids;
    }
    // Builds a DDE block with its link text and items. A null item leaves the block's default: the
    // tests see simDataIn for sending and simDataOut for receiving.
    Node* block(const char* kind, const char* link, const char* send = nullptr, const char* receive = nullptr,
                int dimension = 1) {
        Node* node = makeBlock(kind);
        DdeLink* d = static_cast<DdeLink*>(node->aux);
        std::snprintf(d->link, sizeof d->link, "%s", link);
        if (send) std::snprintf(d->items[0], sizeof d->items[0], "%s", send);
        if (receive) std::snprintf(d->items[1], sizeof d->items[1], "%s", receive);
        d->outputDimension = dimension;
        // Must follow the item and dimension settings, because the numbers of inputs and outputs
        // are worked out from them.
        layoutDdeNode(node);
        return node;
    }
    static DdeLink* linkOf(Node* node) { return static_cast<DdeLink*>(node->aux); }
    // Ports count from 1, as in output(node, 1) for the first output.
    static double output(Node* node, int port) { return signalValue(blockOutput(node, port)); }
};

// A range's size is the distance between its corners plus one: R2C3:R4C7 gives 4-2+1 = 3 rows and
// 7-3+1 = 5 columns. Reversed corners, a missing number, a single cell and a range of 2000 by 2000
// cells are refused.
TEST(DdeRanges, RowsAndColumnsOfR1C1Ranges) {
    struct Case {
        const char* text;
        bool ok;
        int rows, cols;
    } cases[] = {
        {"R2C3:R4C7", true, 3, 5},
        {"R1C1:R1C1", true, 1, 1},
        {"A1:B2", false, 1, 1},
        {"R1C1", false, 1, 1},
        {"R3C1:R1C1", false, 1, 1},
        {"R1C1:R2000C2000", false, 1, 1},
        {"R1C:R2C2", false, 1, 1},
        {"", false, 1, 1},
        // Corners whose numbers wrap around: each side is 2^32, the product 2^64.
        {"R2147483648C2147483648:R2147483647C2147483647", false, 1, 1},
    };
    for (const Case& c : cases) {
        // Both start at 1 because a refused text must leave them untouched; the failing cases
        // therefore expect 1 and 1.
        int rows = 1, cols = 1;
        EXPECT_EQ(parseExcelRange(c.text, &rows, &cols), c.ok) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(cols, c.cols) << c.text;
    }
    // Reading stops at the first character that is no digit, so trailing text does no harm.
    EXPECT_EQ(textToInt("42abc"), 42);
}

// The same 2-by-3 receive item gives three scalar outputs with dimension 1, one 3-by-1 matrix with
// dimension 2 and one 2-by-3 matrix with dimension 3. In this table rangeFlag is 1 just for the
// send item that is a row of several columns.
TEST_F(DdeBlocks, ConnectorCountsFollowTheItemsPerKindAndDimension) {
    struct Case {
        const char* kind;
        const char* send;
        const char* receive;
        int dimension;
        unsigned inputs, outputs;
        int rangeFlag, rows, cols; // rows and columns of a matrix output, 0 for scalars
    } cases[] = {
        {"DDE", "R1C1:R1C3", "R1C1:R2C2", 1, 3, 2, 1, 0, 0},
        {"DDEsend", "R1C1:R3C1", "x", 1, 3, 0, 0, 0, 0},
        {"DDEreceive", "x", "R1C1:R2C3", 1, 0, 3, 0, 0, 0},
        {"DDEreceive", "x", "R1C1:R2C3", 2, 0, 1, 0, 3, 1},
        {"DDEreceive", "x", "R1C1:R2C3", 3, 0, 1, 0, 2, 3},
    };
    for (const Case& c : cases) {
        Node* node = block(c.kind, "Dravel|T", c.send, c.receive, c.dimension);
        EXPECT_EQ(node->inputs.curSize, c.inputs) << c.kind << c.dimension;
        EXPECT_EQ(node->outputs.curSize, c.outputs) << c.kind << c.dimension;
        EXPECT_EQ(linkOf(node)->rangeFlag, c.rangeFlag) << c.kind;
        // Null for a block with scalar outputs, which the two checks below turn into 0 rows and 0
        // columns.
        MATRIX* m = outputMatrix(node);
        EXPECT_EQ(m ? m->dim1 : 0, c.rows) << c.kind << c.dimension;
        EXPECT_EQ(m ? m->dim2 : 0, c.cols) << c.kind << c.dimension;
    }
}

TEST_F(DdeBlocks, TopicsAreAcceptedWhileABlockNamesThemAndExecutesPostCommands) {
    // No block names the topic yet, so the connection itself fails; 0x400A is DDEML's code for a
    // conversation that could not be established.
    EXPECT_EQ(peer({"exec:Simulate.Go"}), "connect fail 0x400A\n");
    block("DDEsend", "Dravel|ControlLink");
    // Topic and command names match without regard to case, but a trailing space makes the command
    // unknown. Unknown commands fail with 0x4009, DDEML's "not processed", and the conversation
    // goes on to the next one.
    EXPECT_EQ(peer({"exec:Simulate.Go", "exec:SIMULATE.go", "exec:Simulate.Go ", "exec:File.Exit",
                    "exec:View.Status", "exec:Nothing"},
                   "CONTROLLINK"),
              "exec ok\nexec ok\nexec fail 0x4009\nexec ok\nexec ok\nexec fail 0x4009\n");
    // The four accepted commands arrive in the order sent, with Simulate.Go twice as 55. The two
    // refused ones post nothing.
    EXPECT_EQ(postedCommands(), (std::vector<int>{55, 55, 105, 248}));
    // The service name ignores case as well. The block has one input, so the idle answer is a
    // single zero with its line end and NUL.
    EXPECT_EQ(peer({"req:simDataIn"}, "controllink", "DRAVEL"), "req 0\\r\\n\\0\n");
}

TEST_F(DdeBlocks, RequestsWhileIdleAnswerAZeroPerInput) {
    block("DDEsend", "Dravel|Rows", "R1C1:R3C1");
    block("DDEsend", "Dravel|Cols", "R1C1:R1C3");
    // The shape of the item sets the separators: three rows come back as one line with commas,
    // while three columns come back as three lines. An item that no block of the topic has fails
    // without ending the conversation.
    EXPECT_EQ(peer({"req:R1C1:R3C1"}, "Rows"), "req 0,0,0\\r\\n\\0\n");
    EXPECT_EQ(peer({"req:R1C1:R1C3", "req:unknown"}, "Cols"),
              "req 0\\r\\n0\\r\\n0\\r\\n\\0\nreq fail 0x4009\n");
}

TEST_F(DdeBlocks, PokesFillOutputsInOrderAndMatricesRowByRow) {
    Node* five = block("DDEreceive", "Dravel|Poke", "x", "R1C1:R1C5");
    Node* matrix = block("DDEreceive", "Dravel|Matrix", "x", "R1C1:R2C3", 3);
    Node* few = block("DDEreceive", "Dravel|Few", "x", "R1C1:R1C3");
    // Tab, line end, comma and bar all separate numbers. Seven numbers meet five outputs, so 6 and
    // 7 are dropped and the poke still succeeds.
    EXPECT_EQ(peer({"poke:R1C1:R1C5=1\\t2\\r\\n3,4|5\\t6\\t7"}, "Poke"), "poke ok\n");
    for (int i = 1; i <= 5; i++)
        EXPECT_EQ(output(five, i), i);
    EXPECT_EQ(peer({"poke:R1C1:R2C3=1\\t2\\t3\\r\\n4\\t5\\t6\\r\\n"}, "Matrix"), "poke ok\n");
    MATRIX* m = outputMatrix(matrix);
    ASSERT_NE(m, nullptr);
    // The text runs row by row but the matrix is stored column by column. Row 1, column 2 sits at
    // el[2*2+1] = el[5] and must hold the sixth number, 1+3+2 = 6.
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(m->el[c * 2 + r], 1 + r * 3 + c) << r << "," << c;
    // Missing numbers keep their values; text without numbers changes none.
    EXPECT_EQ(peer({"poke:R1C1:R1C3=8\\t9", "poke:R1C1:R1C3=none here"}, "Few"), "poke ok\npoke ok\n");
    EXPECT_EQ(output(few, 1), 8);
    EXPECT_EQ(output(few, 2), 9);
    EXPECT_EQ(output(few, 3), 0);
}

// A peer's text that is no number (an empty cell shown as "??") keeps that
// value without a box nobody at the peer could answer, and the numbers
// after it still arrive.
TEST_F(DdeBlocks, PokedTextThatIsNoNumberKeepsItsValueWithoutABox) {
    Node* node = block("DDEreceive", "Dravel|NotANumber", "x", "R1C1:R1C4");
    // The first poke puts 7 everywhere, so a kept value can be told from a zero written for the
    // unreadable cell.
    EXPECT_EQ(peer({"poke:R1C1:R1C4=7\\t7\\t7\\t7", "poke:R1C1:R1C4=1\\t??\\t3\\t4"}, "NotANumber"),
              "poke ok\npoke ok\n");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    EXPECT_EQ(output(node, 1), 1);
    EXPECT_EQ(output(node, 2), 7);
    EXPECT_EQ(output(node, 3), 3);
    EXPECT_EQ(output(node, 4), 4);
}

TEST_F(DdeBlocks, CsvIsTextWhileLinkFormatsAndTheParameterItemChangeNothing) {
    Node* node = block("DDEreceive", "Dravel|Fmt", "x", "R1C1:R1C2");
    DdeLink* link = linkOf(node);
    // This poke sets the values 3 and 4 that the later pokes in this test must leave alone.
    EXPECT_EQ(peer({"pokefmt:Csv:R1C1:R1C2=3,4"}, "Fmt"), "poke ok\n");
    EXPECT_EQ(output(node, 1), 3);
    EXPECT_EQ(output(node, 2), 4);
    // Cleared so that the mark left by the poke above can't satisfy the check below.
    link->flags = 0;
    // Link formats are acknowledged and count as an exchange, yet their numbers never reach the
    // outputs.
    EXPECT_EQ(peer({"pokefmt:Link:R1C1:R1C2=5,6", "pokefmt:CF_VB_LINK:R1C1:R1C2=7,8"}, "Fmt"),
              "poke ok\npoke ok\n");
    EXPECT_EQ(link->flags & DDE_DATA_EXCHANGED, DDE_DATA_EXCHANGED);
    link->flags = 0;
    // The parameter item is acknowledged but leaves no exchange mark, while an unregistered format
    // is refused outright.
    EXPECT_EQ(peer({"poke:simParamOut=9,9", "pokefmt:Unknown:R1C1:R1C2=9,9"}, "Fmt"),
              "poke ok\npoke fail 0x4009\n");
    EXPECT_EQ(link->flags & DDE_DATA_EXCHANGED, 0);
    EXPECT_EQ(output(node, 1), 3);
    EXPECT_EQ(output(node, 2), 4);
}

// A poke is read whole (a megabyte of text); an execute text ends at its
// NUL or at its end.
TEST_F(DdeBlocks, AMegabytePokeIsReadWholeAndExecutesEndAtTheirNul) {
    Node* node = block("DDEreceive", "Dravel|Big", "x", "R1C1:R1C2");
    Client client("Big");
    ASSERT_NE(client.conv, nullptr);
    // The two numbers stand behind 1,048,576 tabs, so a read cut short anywhere would leave the
    // outputs at zero. The leading tabs are skipped as separators and don't use up outputs.
    std::string text(1 << 20, '\t');
    text += "5\t6";
    EXPECT_TRUE(client.poke("R1C1:R1C2", text));
    EXPECT_EQ(output(node, 1), 5);
    EXPECT_EQ(output(node, 2), 6);
    const char go[] = {'S', 'i', 'm', 'u', 'l', 'a', 't', 'e', '.', 'G', 'o'}; // no NUL
    // Passes exactly the 11 characters, so the server has to take the end of the data as the end
    // of the command and may not read on for a NUL.
    EXPECT_TRUE(DdeClientTransaction(reinterpret_cast<const BYTE*>(go), sizeof go, client.conv, nullptr, 0,
                                     XTYP_EXECUTE, 2500, nullptr));
    EXPECT_EQ(postedCommands(), std::vector<int>{55});
}

TEST_F(DdeBlocks, AdviseLoopsGetFreshDataAtEachEvaluation) {
    Node* source = makeConst(2.5);
    Node* sender = block("DDEsend", "Dravel|Adv");
    wireBlocks(source, 1, sender, 1);
    Client client("Adv");
    ASSERT_NE(client.conv, nullptr);
    ASSERT_TRUE(client.advise("simDataIn"));
    // Reset after the link is set up, so that just the data sent during the run is counted.
    Client::advisories = 0;
    simGo();
    // Data may still be on its way when simGo returns, so the test keeps serving for up to two
    // seconds. The source is constant, so eleven arrivals show that data goes out at each
    // evaluation and not just on a change.
    serveUntil([] { return Client::advisories >= 11; }, 2000);
    EXPECT_EQ(Client::advisories, 11); // t = 0, 0.1 .. 1
    // Six bytes: the five characters of the text and the closing NUL.
    EXPECT_EQ(Client::lastAdvise, std::string("2.5\r\n", 6));
}

// A diagram talks to its own simulator: the sender's pokes are served by
// the same process while the sender waits for their answer.
TEST_F(DdeBlocks, ADiagramTalksToItsOwnSimulator) {
    // The name doubles as the topic, so it is set before the receiver's link text is built from
    // it.
    setDiagramName("/tmp/own.dxm");
    Node* receiver =
        block("DDEreceive", (std::string("Dravel|") + getDiagramName()).c_str(), "x", "simDataIn");
    Node* source = makeConst(7);
    // Keeps the link and item that makeBlock gives it. The receiver names simDataIn as its item to
    // match what this sender pokes.
    Node* sender = makeBlock("DDEsend");
    // Makes the sender push its input to the other side during the run, where a plain sender would
    // wait to be asked.
    linkOf(sender)->poke = 1;
    wireBlocks(source, 1, sender, 1);
    makeRecorder(receiver);
    simGo();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    ASSERT_FALSE(trace.values.empty());
    EXPECT_EQ(trace.values.back(), 7);
}

TEST_F(DdeBlocks, ASynchronousReceiverWaitsFiveClockSecondsAndSaysSoOnce) {
    // The wait is measured on the simulator's clock, so the clock is given a value and its timer
    // started before the block runs.
    setTestClock(100000);
    startClockTimer();
    Node* receiver = block("DDEreceive", "Dravel|Sync");
    linkOf(receiver)->flags |= DDE_SYNCHRONOUS;
    // Zero doesn't mean "don't wait": the block then waits about five seconds, and the bounds
    // below allow one second either way.
    linkOf(receiver)->timeout = 0;
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    DWORD before = GetTickCount();
    ddeBlockFunc(receiver);
    DWORD waited = GetTickCount() - before;
    EXPECT_GE(waited, 4000u);
    EXPECT_LE(waited, 6000u);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Synchronous DDE link Dravel|Sync!simDataOut timed out"});
    EXPECT_TRUE(receiver->errorMark);
    // The error mark set by the first time-out silences the second. Once the marks are cleared,
    // the block waits again and reports again, which makes two boxes.
    ddeBlockFunc(receiver);
    EXPECT_EQ(boxTexts().size(), 1u);
    clearErrorMarks();
    ddeBlockFunc(receiver);
    EXPECT_EQ(boxTexts().size(), 2u);
    stopClockTimer();
}

// A stop asked for during the wait, or taken by the run before the step
// that waits, ends the wait at once and is no time-out.
TEST_F(DdeBlocks, AStopDuringASynchronousWaitIsNoTimeOut) {
    Node* receiver = block("DDEreceive", "Dravel|SyncStop");
    linkOf(receiver)->flags |= DDE_SYNCHRONOUS;
    linkOf(receiver)->timeout = 2;
    setTestClock(100000);
    startClockTimer();
    // No box is expected; if one did appear, it would be answered and then fail the boxTexts
    // check.
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    // The first round sets the request a user's stop leaves behind, the second the code of a stop
    // the run has already taken. The wait has to notice both.
    for (bool taken : {false, true}) {
        setSimRunning(true);
        (taken ? simStopCode : runState.stopRequest) = 2;
        DWORD before = GetTickCount();
        ddeBlockFunc(receiver);
        EXPECT_LT(GetTickCount() - before, 1000u) << taken;
        // Both are cleared before the next round, or a leftover from one would end the other's
        // wait and hide a failure.
        runState.stopRequest = simStopCode = 0;
        setSimRunning(false);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{}) << taken;
        EXPECT_FALSE(receiver->errorMark) << taken;
    }
    stopClockTimer();
}

// With no server, the program the text names is started with the topic as
// its one argument, and the block connects once it answers.
TEST_F(DdeBlocks, AMissingServerIsStartedFromItsPathAndAnswers) {
    std::string program = (dir / "peer").string();
    // The link gives the peer program a path inside the test's directory, which the link text and
    // the log of started programs can then name exactly.
    fs::create_symlink(DDE_PEER, program);
    std::string link = program + "|Sheet1";
    Node* receiver = block("DDEreceive", link.c_str(), "x", "R1C1:R1C3");
    // Returns with a conversation, so the block has waited for the new program to answer. One log
    // entry shows it was started once, with the topic as its argument.
    startDdeNode(receiver);
    ASSERT_NE(linkOf(receiver)->conversation, nullptr) << (boxTexts().empty() ? "" : boxTexts()[0]);
    ASSERT_EQ(processLog().size(), 1u);
    EXPECT_EQ(processLog()[0].argv, (std::vector<std::string>{program, "Sheet1"}));
    EXPECT_EQ(processLog()[0].showCommand, SW_SHOWMINNOACTIVE);
    ddeBlockFunc(receiver);
    EXPECT_EQ(output(receiver, 1), 11);
    EXPECT_EQ(output(receiver, 2), 12);
    EXPECT_EQ(output(receiver, 3), 13);
    // A second block of that server connects to the one running, and an item
    // it does not serve is said once.
    Node* other = block("DDEreceive", link.c_str(), "x", "bad");
    queueMessageBoxAnswers({IDIGNORE});
    // The refused item is reported on the first call and the error mark keeps the second quiet.
    // The process log still has one entry, so this block did not start a second server.
    ddeBlockFunc(other);
    ddeBlockFunc(other);
    EXPECT_EQ(processLog().size(), 1u);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"DDE Server " + link +
                                                   " failed XTYP_REQUEST for item 'bad' with code 4009"});
    // Tells the started program to quit, with the NUL included in the length. The block's handle
    // turns null once the disconnect has been served, which can take a moment.
    const char quit[] = "quit";
    DdeClientTransaction(reinterpret_cast<const BYTE*>(quit), sizeof quit,
                         static_cast<HCONV>(linkOf(receiver)->conversation), nullptr, 0, XTYP_EXECUTE, 2500,
                         nullptr);
    serveUntil([&] { return linkOf(receiver)->conversation == nullptr; }, 3000);
    EXPECT_EQ(linkOf(receiver)->conversation, nullptr);
}

TEST_F(DdeBlocks, AMissingProgramOrAMissingBarIsReportedOnceAndMarks) {
    std::string link = (dir / "nothere").string() + "|Sheet1";
    Node* missing = block("DDEreceive", link.c_str());
    Node* unnamed = block("DDEreceive", "");
    // Three boxes for four calls: the named program is reported as not found and then as not
    // connected, while the empty link has no program to start and gives just the second kind.
    queueMessageBoxAnswers({IDOK, IDIGNORE, IDIGNORE});
    startDdeNode(missing);
    startDdeNode(unnamed);
    ddeBlockFunc(missing);
    ddeBlockFunc(unnamed);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"DDE server '" + (dir / "nothere").string() + " Sheet1' not found",
                                        "Failed DDE connect to " + link, "Failed DDE connect to "}));
    EXPECT_TRUE(missing->errorMark);
    EXPECT_TRUE(unnamed->errorMark);
    EXPECT_STREQ(linkOf(unnamed)->link, "");
}

// A conversation that ends nulls the handle of the block holding it and no
// other's; the peer flag stays.
TEST_F(DdeBlocks, ADisconnectNullsOnlyThatConversation) {
    Node* receiver = block("DDEreceive", "Dravel|Pair");
    Node* sender = block("DDEsend", "Dravel|Pair");
    // The receiver connects as a client to this very process, so server and client ends of the
    // same topic live side by side.
    ASSERT_TRUE(ddeConnect(receiver, linkOf(receiver)));
    void* own = linkOf(receiver)->conversation;
    // Held by pointer so that it can be ended in the middle of the test while the second client
    // stays connected.
    auto first = std::make_unique<Client>("Pair");
    Client second("Pair");
    void* held = linkOf(sender)->conversation;
    ASSERT_NE(held, nullptr);
    first.reset();
    // The condition never holds, so this serves messages for the full 100 ms and gives the
    // disconnect time to arrive before the handles are compared.
    serveUntil([] { return false; }, 100);
    EXPECT_EQ(linkOf(sender)->conversation, held);
    EXPECT_EQ(linkOf(receiver)->conversation, own);
    EXPECT_EQ(linkOf(sender)->flags & DDE_PEER_CONNECTED, DDE_PEER_CONNECTED);
}

// While a run is in progress, commands that would nest a run or write the
// diagram under it are ignored; Exit stops the run and comes back after it.
TEST_F(DdeBlocks, TheDispatcherIgnoresRunAndFileCommandsDuringARun) {
    setSimRunning(true);
    // A recognisable value: had one of the commands started a run, the count would no longer be
    // 42.
    runState.runCount = 42;
    for (int id : {53, 55, 57, 213, 102, 104})
        ClientProc(clientWindow, WM_COMMAND, WPARAM(id), 0);
    EXPECT_EQ(runState.runCount, 42);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    // Exit can't close the program under a run, so it sets the stop request and posts itself
    // again; the repeated command is what the next check finds.
    ClientProc(clientWindow, WM_COMMAND, CMD_EXIT, 0);
    EXPECT_EQ(runState.stopRequest, 2);
    EXPECT_EQ(postedCommands(), std::vector<int>{CMD_EXIT});
    setSimRunning(false);
}

// A socket directory others may enter refuses DDE altogether; one whose
// path leaves no room for a socket name refuses only the name service, and
// the blocks may still connect as clients.
TEST_F(DdeBlocks, AnUnusableDirectoryOrServiceIsSaidAtStart) {
    // SetUp has already started DDE, and the directory is looked up at start, so it has to be shut
    // down before a new one can be tried.
    ddeTerminate();
    fs::path open = dir / "open";
    fs::create_directories(open / "dravel-dde");
    // Read and search rights for the group alone are enough to make the directory unacceptable.
    fs::permissions(open / "dravel-dde", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_FALSE(ddeInit());
    EXPECT_FALSE(isDdeAvailable());
    // A Unix socket path holds at most 108 bytes. The test directory plus 100 letters is already
    // longer, so no socket can be bound there.
    fs::path deep = dir / std::string(100, 'd');
    fs::create_directories(deep);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_TRUE(ddeInit());
    EXPECT_TRUE(isDdeAvailable());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Can't access DDE subsystem",
                                                    "Unable to register Dravel with DDE Name Service"}));
}

// ---- Whole programs ----

const std::string PROGRAM = std::string(DRAVEL_BIN_DIR) + "/dravel32";
const fs::path FIXTURES = DRAVEL_FIXTURES;

using DdePrograms = DdeBlocks;

// The lab's way: one conversation per command on ("Dravel", "ControlLink"),
// which the simulator accepts only while a DDE block names the topic.
TEST_F(DdePrograms, APeerSteersAHeadlessSimulator) {
    {
        Program plain({PROGRAM, "-i", (FIXTURES / "dde_none.dxm").string()});
        // Gives the program half a second to come up; a refusal from one not yet started would
        // prove nothing. This process is itself a "Dravel" server, but without a block it refuses
        // the topic too.
        serveUntil([] { return false; }, 500);
        EXPECT_EQ(peer({"exec:Simulate.Go"}), "connect fail 0x400A\n");
    }
    Program lab({PROGRAM, "-i", (FIXTURES / "dde_lab.dxm").string()});
    std::string answer;
    // Asks again with a new peer until the wanted answer comes or five seconds pass. Returning the
    // last answer lets a failed check show what the program really said.
    auto answers = [&](const std::string& wanted) {
        serveUntil([&] { return (answer = peer({"req:simDataIn"}, "CONTROLLINK")) == wanted; }, 5000);
        return answer;
    };
    // A zero means the program is up and idle. During the run the same request gives 5, and after
    // a stop it falls back to 0, so the answers below show the state of the run.
    EXPECT_EQ(answers("req 0\\r\\n\\0\n"), "req 0\\r\\n\\0\n");
    EXPECT_EQ(peer({"exec:Simulate.Go"}), "exec ok\n");
    EXPECT_EQ(answers("req 5\\r\\n\\0\n"), "req 5\\r\\n\\0\n");
    EXPECT_EQ(peer({"exec:Simulate.Go"}), "exec ok\n"); // ignored while running
    EXPECT_EQ(peer({"exec:Simulate.Stop"}), "exec ok\n");
    EXPECT_EQ(answers("req 0\\r\\n\\0\n"), "req 0\\r\\n\\0\n");
    EXPECT_EQ(peer({"exec:Simulate.Continue"}), "exec ok\n");
    EXPECT_EQ(answers("req 5\\r\\n\\0\n"), "req 5\\r\\n\\0\n");
    EXPECT_EQ(peer({"exec:Simulate.Stop"}), "exec ok\n");
    EXPECT_EQ(peer({"exec:File.Exit"}), "exec ok\n");
    lab.finish();
    EXPECT_EQ(lab.status, 0);
}

// Two simulators: B's receiver requests A's sender during B's run, and B's
// poking sender fills A's receiver, which A serves on again.
TEST_F(DdePrograms, TwoSimulatorsTradeValuesDuringTheirRuns) {
    std::ifstream in(FIXTURES / "dde_b.dxm");
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds a five-character marker for its output path, replaced so that the results
    // land in this test's directory.
    b.replace(b.find("@OUT@"), 5, (dir / "b.dat").string());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the second program opens it.
    std::ofstream(dir / "dde_b.dxm") << b;
    Program a({PROGRAM, "-i", "-r", (FIXTURES / "dde_a.dxm").string()});
    std::string answer;
    // B may start just after A serves its value; otherwise B's first steps could run without one.
    serveUntil([&] { return (answer = peer({"req:simDataIn"}, "feedA")) == "req 3\\r\\n\\0\n"; });
    ASSERT_EQ(answer, "req 3\\r\\n\\0\n");
    Program run({PROGRAM, "-re", (dir / "dde_b.dxm").string()});
    run.finish();
    EXPECT_EQ(run.status, 0);
    std::ifstream result(dir / "b.dat");
    std::string line;
    int threes = 0, lines = 0;
    while (std::getline(result, line)) {
        if (line.empty() || line[0] == '#') continue; // the header
        lines++;
        // Matches lines that begin with 3. Equal counts below mean that B had A's value from its
        // first recorded line on.
        if (line.rfind("3", 0) == 0) threes++;
    }
    // Guards the next check, which an empty file would pass with zero equal to zero.
    EXPECT_GT(lines, 50);
    EXPECT_EQ(threes, lines);
    EXPECT_EQ(peer({"req:simDataIn"}, "outA"), "req 4\\r\\n\\0\n");
}

} // namespace
