// The add-on as the simulator runs it: a program holding every object of the
// simulator (as dravel32 does) starts up, finds liblinsys32.so along the
// library path, hands it its frame and reaches it through its own command
// dispatcher; dialogs are answered through the dialog driver. Diagrams come
// from files or are made in code from the block-type table.
#include "sim/engine/tests/run_test_diagram.h"

#include "platform/dialog_test.h"
#include "platform/library.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_test.h"
#include "sim/dravel.h"
#include "sim/engine/linear_system.h"
#include "sim/engine/run_commands.h"
#include "sim/model/aux_records.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/names.h"
#include "sim/model/node_windows.h"
#include "sim/model/selection.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/shell/commands.h"
#include "sim/shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace runtest;

namespace {

// Binary mode keeps the line ends as they were written. A file that cannot be opened reads as "",
// so it shows up as a failed comparison.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ports are counted from 1 as in the diagram, items from 0.
Wart* outputOf(Node* node, int port = 1) {
    return static_cast<Wart*>(node->outputs.items[port - 1]);
}

Wart* inputOf(Node* node, int port = 1) {
    return static_cast<Wart*>(node->inputs.items[port - 1]);
}

// The add-on's exports, looked up in the library the program loaded.
template <class F> F addonExport(const char* name) {
    // The module is never released here, so a function pointer handed out stays usable after the
    // call. A failed load gives nullptr.
    HMODULE module = LoadLibrary("linsys32");
    return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

// Starts the whole program inside the test process. The process id and the counter n give each
// test a directory of its own, so neither parallel processes nor successive tests share settings
// or result files.
struct InProgram : ::testing::Test {
    fs::path dir;
    static inline int n = 0;

    // The program keeps its state in globals that outlive a test, so they are put back here. The
    // ini file has to be in place before start() runs, because it tells the program where the
    // add-on library lies.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dravel_analyze_" + std::to_string(getpid()) + "_" + std::to_string(++n));
        fs::create_directories(dir / "dravel");
        // Points the settings at the test's directory instead of the user's own; the 1 replaces a
        // value already set.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        std::ofstream(dir / "dravel" / "dravel.ini")
            << "[Dravel]\r\nlibraryPath=" << DRAVEL_BIN_DIR << "\r\n";
        resetWindowSystem();
        clearMessageBoxLog();
        clearDialogLog();
        startupFlags = 0;
        runOptionGiven = false;
        setDiagramName(nullptr);
        pickAction = nullptr;
        frameWindow = clientWindow = nullptr;
        soundOption = true;
    }
    // The prepared run is dropped before the diagram it was prepared from, the same order the
    // tests use when they rebuild a diagram midway.
    void TearDown() override {
        clearPreparedRun();
        clearDiagram();
        resetWindowSystem();
        fs::remove_all(dir);
    }
    // The program started on a diagram file, or on an empty diagram.
    void start(const std::string& diagram = "") {
        // startUp takes a writable command line, hence the local copy.
        std::string line = diagram;
        startUp(nullptr, line.data(), SW_SHOWNORMAL);
        ASSERT_TRUE(frameWindow);
        // Messages of the start-up itself are dropped, so a test sees only those it causes. A test
        // that wants them calls startUp directly.
        clearMessageBoxLog();
        plainSettings(INTEG_EULER, 0.01, 1.0);
    }
    void command(int id) { SendMessage(frameWindow, WM_COMMAND, WPARAM(id), 0); }
    std::vector<std::string> boxTexts() { return runtest::boxTexts(); }
    // The run prepared, as the first linearization would, so that the IDs
    // the preparation gives the integrators can be set afterwards.
    void prepare() { ASSERT_EQ(draVelInternalRequest(1, 20), 1); }
    // Both the flag on the node and the selection list are set. The order of the arguments becomes
    // the selection order, which decides the order of states whose IDs are less than one apart.
    void select(std::initializer_list<Node*> nodes) {
        clearSelection();
        for (Node* node : nodes) {
            node->selected = 1;
            addToSelection(node);
        }
    }
    // Linearize to the screen: the four matrices' boxes.
    std::vector<std::string> linearizeToScreen() {
        // The dialog's answers are queued before the command, which returns only after the dialog
        // has closed and the results were shown. The boxes come in the order A, B, C, D, or hold
        // the error messages instead.
        clearMessageBoxLog();
        queueDialogScript({checkItem(208), clickItem(IDOK)});
        command(206);
        return boxTexts();
    }
};

// Block 1 is the step, 2 the integrator and 3 the plot; the tests address them by these IDs.
const std::string FIXTURE = std::string(DRAVEL_FIXTURES) + "/step_integrator_plot.dxm";

TEST_F(InProgram, TheAddOnIsLoadedAndHandedTheFrame) {
    start();
    EXPECT_NE(addonExport<void*>("analyzeCmd"), nullptr);
    // The simulator of this build is 2.0k: no version message, About as ever.
    std::string line;
    queueDialogScript({readItemText(100, &line), clickItem(IDOK)});
    command(245);
    EXPECT_EQ(line, "Dravel/32  Version 2.0c");
    EXPECT_TRUE(boxTexts().empty());
    auto analyzeCmd = addonExport<int (*)(int)>("analyzeCmd");
    // These ids are not in the add-on's table. They pass the version check and fall to the default
    // case, so the answer is 0 and no message appears.
    EXPECT_EQ(analyzeCmd(236), 0);
    EXPECT_EQ(analyzeCmd(205), 0);
    EXPECT_EQ(analyzeCmd(255), 0);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(InProgram, AnIntegratorLinearizedToAnMFile) {
    start(FIXTURE);
    Node* integ = getNodeFromID(2);
    ASSERT_EQ(integ->nodeType, BK_INTEGRATOR);
    select({integ});
    const fs::path result = dir / "dabcd.m";
    std::string shown;
    // The name field is read before it is overwritten, which captures the default the dialog
    // offers.
    queueDialogScript(
        {checkItem(207), readItemText(101, &shown), setItemText(101, result.string()), clickItem(IDOK)});
    command(206);
    EXPECT_EQ(shown, "dabcd.m");
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].name, "LINEARIZE");
    EXPECT_EQ(dialogLog()[0].caption, "System Linearization");
    EXPECT_TRUE(boxTexts().empty());
    // The integrator alone is x' = u, y = x, hence a = 0, b = 1, c = 1, d = 0. Each element is
    // followed by a blank, also before the bracket.
    EXPECT_EQ(readFile(result), "function [a,b,c,d] = dabcd\na = [0 ];\nb = [1 ];\nc = [1 ];\nd = [0 ];\n");
    // The automatic reference points: the step's output feeds the selection,
    // the plot's input is fed from it; both stay highlighted.
    EXPECT_TRUE(outputOf(getNodeFromID(1))->highlighted);
    EXPECT_TRUE(inputOf(getNodeFromID(3))->highlighted);
    EXPECT_FALSE(integ->visited) << "the in-sort flags are cleared";
}

TEST_F(InProgram, TheFunctionIsNamedByTheFileLessDirectoryAndLastExtension) {
    start(FIXTURE);
    select({getNodeFromID(2)});
    // The path is longer than 400 characters while each component stays within the usual limit of
    // 255. The dot and the blank in "a.b dir" must not influence the function name.
    const fs::path deep = dir / "a.b dir" / std::string(200, 'x') / std::string(200, 'y');
    fs::create_directories(deep);
    const fs::path result = deep / "plant.v2.m";
    queueDialogScript({checkItem(207), setItemText(101, result.string()), clickItem(IDOK)});
    command(206);
    EXPECT_EQ(readFile(result).substr(0, 28), "function [a,b,c,d] = plant.v");
    // "function [a,b,c,d] = " takes 21 characters and "plant.v2" eight more; the newline and the
    // "a" after them prove that the name ends there and ".m" was dropped.
    EXPECT_EQ(readFile(result).substr(0, 31), "function [a,b,c,d] = plant.v2\na");
}

TEST_F(InProgram, AResultFileThatCannotBeOpenedIsSaidAndNothingIsComputed) {
    start(FIXTURE);
    select({getNodeFromID(2)});
    // The directory "missing" is never created, so opening the file fails.
    const std::string bad = (dir / "missing" / "x.m").string();
    queueDialogScript({checkItem(207), setItemText(101, bad), clickItem(IDOK)});
    command(206);
    // The stream's own message, then the add-on's.
    ASSERT_EQ(boxTexts().size(), 2u);
    // rfind with position 0 tests for a prefix; the system's reason after the colon is left
    // uncompared.
    EXPECT_EQ(boxTexts()[0].rfind("Can't open " + bad + ": ", 0), 0u);
    EXPECT_EQ(boxTexts()[1], "Can't open " + bad);
    // The mode is the screen's again, and the dialog shows the kept name.
    std::string shown;
    UINT screen = 0;
    queueDialogScript({readItemText(101, &shown), readItemCheck(208, &screen), clickItem(IDCANCEL)});
    command(206);
    EXPECT_EQ(shown, bad);
    EXPECT_EQ(screen, BST_CHECKED);
}

TEST_F(InProgram, AnEmptyFileNameBeepsAndKeepsTheDialogOpen) {
    start(FIXTURE);
    select({getNodeFromID(2)});
    // The beep counter is compared relative to its value here, as earlier beeps may have raised
    // it.
    const int beeps = messageBeepCount();
    queueDialogScript({checkItem(207), setItemText(101, ""), clickItem(IDOK)});
    command(206);
    EXPECT_EQ(messageBeepCount(), beeps + 1);
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].result, IDCANCEL) << "the script left it open";
    EXPECT_TRUE(boxTexts().empty());
}

// x1' = x2, x2' = -2 x1 - 3 x2 + u, y = x1.
struct SecondOrder {
    Node *u, *x1, *x2, *sum, *sink;
};

// The junction adds -2 x1 on port 1, -3 x2 on port 2 and u on port 3, and its sum is the
// derivative of x2. The test finds the two gains again through ports 1 and 2, so this wiring order
// matters.
SecondOrder makeSecondOrder() {
    SecondOrder s{};
    s.u = makeBlock("step");
    s.x1 = makeBlock("integrator");
    s.x2 = makeBlock("integrator");
    setBoth(s.x1, 2, 1); // IDs: x1 first
    setBoth(s.x2, 2, 2);
    s.sum = makeBlock("summingJunction", 3, 1);
    Node* k2 = makeGain(-2);
    Node* k3 = makeGain(-3);
    wireBlocks(s.x2, 1, s.x1, 1);
    wireBlocks(s.x1, 1, k2, 1);
    wireBlocks(s.x2, 1, k3, 1);
    wireBlocks(k2, 1, s.sum, 1);
    wireBlocks(k3, 1, s.sum, 2);
    wireBlocks(s.u, 1, s.sum, 3);
    wireBlocks(s.sum, 1, s.x2, 1);
    s.sink = makeBlock("plot");
    wireBlocks(s.x1, 1, s.sink, 1);
    return s;
}

TEST_F(InProgram, ASecondOrderSystemGivesItsMatricesOneBoxEach) {
    start();
    SecondOrder s = makeSecondOrder();
    Node* k2 = getInputNode(s.sum, 1);
    Node* k3 = getInputNode(s.sum, 2);
    prepare();
    // The IDs are set once more because the preparation has given the integrators its own.
    setBoth(s.x1, 2, 1);
    setBoth(s.x2, 2, 2);
    // The step and the plot stay outside the selection: the step's output and the plot's input are
    // what the automatic search takes as reference points.
    select({s.x1, s.x2, s.sum, k2, k3});
    // Rows after the first are indented by four blanks, the length of "a = ".
    EXPECT_EQ(linearizeToScreen(),
              (std::vector<std::string>{"a = [0 1 ;\n    -2 -3 ];\n", "b = [0 ;\n    1 ];\n", "c = [1 0 ];\n",
                                        "d = [0 ];\n"}));
    // With every digit shown, the numbers themselves.
    queueDialogScript({setItemText(203, "17"), clickItem(IDOK)});
    command(246);
    std::vector<double> got;
    for (const std::string& box : linearizeToScreen()) {
        // Everything after the bracket is kept, and the row and end marks become blanks, so the
        // stream reads the numbers one after another until the text is used up.
        std::string text = box.substr(box.find('[') + 1);
        for (char& ch : text)
            if (ch == ';' || ch == ']') ch = ' ';
        std::istringstream in(text);
        for (double x; in >> x;)
            got.push_back(x);
    }
    // The precision belongs to the loaded add-on and not to the diagram; it is set to 12 again so
    // that later results are not printed with 17 digits.
    queueDialogScript({setItemText(203, "12"), clickItem(IDOK)});
    command(246);
    // The four boxes in a row: A by rows (0 1, -2 -3), then B (0 1), C (1 0) and D (0), nine
    // numbers in all.
    const std::vector<double> want = {0, 1, -2, -3, 0, 1, 1, 0, 0};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST_F(InProgram, IdsLessThanOneApartKeepTheirOrderOthersAreSorted) {
    start();
    // IDs 2.5 and 2.0 are only 0.5 apart, so the states stay x1, x2 and x2' = x1 puts the 1 in row
    // 2, column 1. IDs 3 and 1 are 2 apart, so x2 comes first and the 1 moves to row 1, column 2.
    struct Case {
        double first, second;
        const char* a;
    };
    // x1' = u, x2' = x1: listed in selection order the chain is below the
    // diagonal; swapped it is above.
    for (Case c : {Case{2.5, 2.0, "a = [0 0 ;\n    1 0 ];\n"}, Case{3, 1, "a = [0 1 ;\n    0 0 ];\n"}}) {
        // Both cases run in one started program, so the blocks of the case before have to go
        // first.
        clearPreparedRun();
        clearDiagram();
        Node* u = makeBlock("step");
        Node* x1 = makeBlock("integrator");
        Node* x2 = makeBlock("integrator");
        setBoth(x1, 2, c.first);
        setBoth(x2, 2, c.second);
        wireBlocks(u, 1, x1, 1);
        wireBlocks(x1, 1, x2, 1);
        Node* sink = makeBlock("plot");
        wireBlocks(x2, 1, sink, 1);
        prepare();
        setBoth(x1, 2, c.first);
        setBoth(x2, 2, c.second);
        select({x1, x2});
        std::vector<std::string> boxes = linearizeToScreen();
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_EQ(boxes[0], c.a) << c.first << " " << c.second;
    }
}

// A chain of 50 integrators: the text of A is longer than any fixed buffer
// the result printer might have had, and longer than a box holds: it comes
// whole, in boxes cut between rows.
TEST_F(InProgram, ALargeMatrixTextComesWholeAndScreenModeWritesNoFile) {
    start();
    Node* u = makeBlock("step");
    std::vector<Node*> chain;
    Node* last = u;
    for (int i = 0; i < 50; i++) {
        Node* x = makeBlock("integrator");
        wireBlocks(last, 1, x, 1);
        chain.push_back(x);
        last = x;
    }
    wireBlocks(last, 1, makeBlock("plot"), 1);
    prepare();
    // IDs 0 to 49 rise along the chain one apart, so the states come out in chain order and the
    // ones lie just below the diagonal.
    for (int i = 0; i < 50; i++)
        setBoth(chain[size_t(i)], 2, i);
    clearSelection();
    // select() takes only a written-out list, so the vector is selected by hand in the same two
    // steps.
    for (Node* x : chain) {
        x->selected = 1;
        addToSelection(x);
    }
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    std::vector<std::string> boxes = linearizeToScreen();
    // Three boxes for A and one each for B, C and D.
    ASSERT_EQ(boxes.size(), 6u);
    for (size_t k = 0; k < 3; k++) {
        EXPECT_LE(boxes[k].size(), 2047u);
        EXPECT_EQ(boxes[k].back(), '\n');
    }
    const std::string a = boxes[0] + boxes[1] + boxes[2];
    // Each of the 50 rows holds 50 elements of two characters, plus indent and line end: about 106
    // characters a row and 5302 in all.
    EXPECT_GT(a.size(), 4104u);
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 50);
    EXPECT_EQ(a.substr(0, 9), "a = [0 0 ");
    // The last integrator is fed by the one before it, which gives the 1 in the last row's
    // next-to-last column.
    EXPECT_EQ(a.substr(a.size() - 7), "1 0 ];\n");
    // The directory has as many entries as before, and no file named after the diagram has
    // appeared in the working directory either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before);
    EXPECT_FALSE(fs::exists("Diagram1.lin"));
}

// An evaluation abandoned by Abort leaves through the add-on as the
// exception it is: the input reference value is given back, the in-sort
// flags are cleared and the result mode is the screen's again.
TEST_F(InProgram, AnAbandonedLinearizationPutsEverythingBack) {
    start();
    Node* u = makeBlock("step");
    setBoth(u, 2, 0); // amplitude 0: the minus perturbation takes the root of a negative
    Node* root = makeBlock("sqrt");
    Node* x = makeBlock("integrator");
    wireBlocks(u, 1, root, 1);
    wireBlocks(root, 1, x, 1);
    wireBlocks(x, 1, makeBlock("plot"), 1);
    prepare();
    select({root, x});
    clearMessageBoxLog();
    // Abort is the answer to the error box of the square root, and it turns the evaluation into
    // the PanicError expected below.
    queueMessageBoxAnswers({IDABORT});
    queueDialogScript({checkItem(207), setItemText(101, (dir / "r.m").string()), clickItem(IDOK)});
    EXPECT_THROW(command(206), PanicError);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Negative arg to sqrt"});
    // The step's value was moved to probe the derivative, so an exact 0 shows that it was restored
    // on the way out by exception.
    EXPECT_EQ(u->value.v.dbl, 0.0);
    EXPECT_FALSE(root->visited);
    EXPECT_FALSE(x->visited);
    EXPECT_EQ(readFile(dir / "r.m"), "function [a,b,c,d] = r\n") << "the file is closed with its header";
    UINT screen = 0;
    // Opening the dialog once more is the way to see the result mode: 208 is checked again
    // although the abandoned command had chosen the file.
    queueDialogScript({readItemCheck(208, &screen), clickItem(IDCANCEL)});
    command(206);
    EXPECT_EQ(screen, BST_CHECKED);
}

// The add-on's dialogs are owned by the top-level window with the focus.
TEST_F(InProgram, TheAddOnsDialogsAreOwnedByTheFrame) {
    start();
    // The client window is a child, so the search for an owner has to climb from it to the frame.
    SetFocus(clientWindow);
    HWND owner = nullptr;
    // A script step may be any function of the dialog. This one runs while the dialog is open and
    // notes its owner, which GetParent returns for a window that is not a child.
    queueDialogScript({[&owner](HWND dialog) { owner = GetParent(dialog); }, clickItem(IDOK)});
    command(245);
    EXPECT_EQ(owner, frameWindow);
}

// ---- Failures of the selection and the reference points ----

TEST_F(InProgram, ASelectionWithoutStatesIsSaid) {
    start();
    Node* u = makeBlock("step");
    Node* g = makeGain(2);
    Node* sink = makeBlock("plot");
    wireBlocks(u, 1, g, 1);
    wireBlocks(g, 1, sink, 1);
    // The gain has both reference points available, so the lack of a state is the only thing that
    // can be reported.
    select({g});
    EXPECT_EQ(linearizeToScreen(), std::vector<std::string>{"No blocks with state in selection"});
    clearSelection();
    EXPECT_EQ(linearizeToScreen(), std::vector<std::string>{"No blocks with state in selection"});
    EXPECT_FALSE(outputOf(u)->highlighted) << "an empty selection marks nothing";
    EXPECT_FALSE(g->visited);
}

// A transfer function of degree 0 is a linear block without states: every
// matrix but D is empty, C too.
TEST_F(InProgram, ALinearBlockWithoutStatesGivesEmptyMatrices) {
    start();
    Node* u = makeBlock("step");
    Node* tf = makeBlock("transferFunction");
    auto* r = static_cast<LinearSystemAux*>(tf->aux);
    r->gain = 2;
    // The block owns its coefficient arrays: the old ones are released and the new ones come from
    // the same allocator, so that the block can release them later.
    gfree(r->numerator.coefficients);
    gfree(r->denominator.coefficients);
    r->numerator = {1, static_cast<double*>(galloc(sizeof(double)))};
    r->denominator = {1, static_cast<double*>(galloc(sizeof(double)))};
    r->numerator.coefficients[0] = r->denominator.coefficients[0] = 1;
    // The block is set up again once its coefficients have changed. With one coefficient on each
    // side the system is the constant 2 * 1 / 1, the 2 expected in D.
    setupTransferFunction(tf);
    wireBlocks(u, 1, tf, 1);
    wireBlocks(tf, 1, makeBlock("plot"), 1);
    select({tf});
    EXPECT_EQ(linearizeToScreen(),
              (std::vector<std::string>{"a = [];\n", "b = [];\n", "c = [];\n", "d = [2 ];\n"}));
}

TEST_F(InProgram, MissingReferencePointsAreSaid) {
    start();
    Node* u = makeBlock("step");
    Node* fed = makeBlock("integrator");
    // The step supplies an input reference here and only the output is missing; the second diagram
    // below is the reverse, with a plot but no source.
    wireBlocks(u, 1, fed, 1); // feeds nothing outside
    select({fed});
    EXPECT_EQ(linearizeToScreen(), std::vector<std::string>{"No output reference block."});
    clearDiagram();
    Node* alone = makeBlock("integrator"); // nothing feeds it
    Node* sink = makeBlock("plot");
    wireBlocks(alone, 1, sink, 1);
    select({alone});
    EXPECT_EQ(linearizeToScreen(), std::vector<std::string>{"No input reference block."});
    EXPECT_FALSE(alone->visited);
}

TEST_F(InProgram, AnIntegerInputReferenceIsRefused) {
    start(FIXTURE);
    // The step is the only candidate for the input. Once it is refused as an integer, none is
    // left, and so the second message follows the first.
    getNodeFromID(1)->signalType = T_INT;
    select({getNodeFromID(2)});
    EXPECT_EQ(linearizeToScreen(), (std::vector<std::string>{"Cannot linearize WRT integer function",
                                                             "No input reference block."}));
}

TEST_F(InProgram, ANonFiniteResultIsSaidOnceAndNothingIsShown) {
    start();
    Node* u = makeBlock("step");
    Node* x = makeBlock("integrator");
    // The gain comes after the state: x' = u stays finite, and the NaN enters through y = NaN * x.
    Node* g = makeGain(NAN);
    Node* sink = makeBlock("plot");
    wireBlocks(u, 1, x, 1);
    wireBlocks(x, 1, g, 1);
    wireBlocks(g, 1, sink, 1);
    select({x, g});
    EXPECT_EQ(linearizeToScreen(), std::vector<std::string>{"Non-finite value in C matrix"});
}

// ---- Picking reference points ----

struct Picks : InProgram {
    // The integrator feeds two plots, so there are two possible output references and the tests
    // can tell a picked one from another.
    Node *u, *integ, *plot1, *plot2;
    void build() {
        start();
        u = makeBlock("step");
        integ = makeBlock("integrator");
        plot1 = makeBlock("plot");
        plot2 = makeBlock("plot");
        wireBlocks(u, 1, integ, 1);
        wireBlocks(integ, 1, plot1, 1);
        wireBlocks(integ, 1, plot2, 1);
        select({integ});
    }
    void pick(Wart* w) {
        // The command only arms pickAction; calling that with a connector stands for the user's
        // click. The assertion comes between them because a refused command would leave a null
        // pointer to call.
        command(CMD_LIN_REF_POINT);
        ASSERT_NE(pickAction, nullptr);
        pickAction(w, 0, POINT{});
    }
};

TEST_F(Picks, ASecondPickRemovesANewOneReplacesAnotherConnectorBeeps) {
    build();
    pick(inputOf(plot1));
    EXPECT_TRUE(inputOf(plot1)->highlighted);
    pick(inputOf(plot2));
    EXPECT_FALSE(inputOf(plot1)->highlighted);
    EXPECT_TRUE(inputOf(plot2)->highlighted);
    // Picking the marked connector again takes the mark off. The input and output references are
    // separate, so the pick of the step's output below does not depend on it.
    pick(inputOf(plot2));
    EXPECT_FALSE(inputOf(plot2)->highlighted);
    pick(outputOf(u));
    EXPECT_TRUE(outputOf(u)->highlighted);
    const int beeps = messageBeepCount();
    pick(outputOf(integ)); // inside the selection: neither kind
    EXPECT_EQ(messageBeepCount(), beeps + 1);
    EXPECT_TRUE(outputOf(u)->highlighted);
    EXPECT_FALSE(outputOf(integ)->highlighted);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Picks, APickedOutputIsTheOneLinearized) {
    build();
    Node* g = makeGain(5);
    wireBlocks(integ, 1, g, 1);
    Node* plot3 = makeBlock("plot");
    wireBlocks(g, 1, plot3, 1);
    select({integ, g});
    pick(inputOf(plot3));
    // Box 2 is C. Seen from the third plot y = 5 x, whereas the first two plots hang on the
    // integrator itself and would give 1; the 5 therefore proves that the pick was used.
    EXPECT_EQ(linearizeToScreen()[2], "c = [5 ];\n");
    EXPECT_TRUE(inputOf(plot3)->highlighted);
    EXPECT_FALSE(inputOf(plot1)->highlighted);
}

TEST_F(Picks, ClearingTheSelectionForgetsThePicks) {
    build();
    pick(inputOf(plot1));
    clearSelection();
    EXPECT_FALSE(inputOf(plot1)->highlighted);
}

TEST_F(Picks, FreeingAPickedConnectorForgetsThePicks) {
    build();
    pick(inputOf(plot1));
    pick(outputOf(u));
    // The prepared run is cleared before one of the blocks it covers is deleted.
    clearPreparedRun();
    deleteNode(plot1, 1);
    // Only the plot was freed, yet the pick on the step is gone as well: losing one connector
    // drops both.
    EXPECT_FALSE(outputOf(u)->highlighted);
    EXPECT_EQ(linearizeToScreen()[0], "a = [0 ];\n") << "the other plot is found afresh";
}

TEST_F(Picks, TheDialogsPickButtonEntersPickModeWithTheFlagsKept) {
    build();
    // The button closes the dialog with its own id as the result, which the log shows as 234.
    queueDialogScript({clickItem(234)});
    command(206);
    EXPECT_EQ(dialogLog().at(0).result, 234);
    EXPECT_TRUE(integ->visited) << "the pick test needs the in-sort flags";
    ASSERT_NE(pickAction, nullptr);
    // No further command is needed, since the button has already armed the pick.
    pickAction(inputOf(plot2), 0, POINT{});
    EXPECT_TRUE(inputOf(plot2)->highlighted);
    queueDialogScript({clickItem(IDCANCEL)});
    command(206);
    EXPECT_FALSE(integ->visited) << "Cancel clears them";
}

TEST_F(InProgram, AnalysisCommandsAreRefusedDuringARun) {
    start(FIXTURE);
    select({getNodeFromID(2)});
    // Only the running flag is set, without a run; it is what the add-on asks the simulator for
    // before it opens anything. No dialog script is queued because neither command may get that
    // far.
    setSimRunning(true);
    command(206);
    command(246);
    setSimRunning(false);
    EXPECT_TRUE(dialogLog().empty());
    EXPECT_TRUE(boxTexts().empty());
}

// ---- A single-input single-output state-space block ----

// The block made from an ABCD file runs as the add-on's transfer function,
// step for step as the transfer-function block of the same system.
TEST_F(InProgram, AStateSpaceBlockRunsAsItsTransferFunction) {
    start();
    plainSettings(INTEG_RK4, 0.01, 2.0);
    const fs::path abcd = dir / "siso.m";
    // The file lists A, B, C and D in this order. C (sI - A)^-1 B is (s + 3) / (s^2 + 3 s + 2), to
    // which the feedthrough 0.5 is added.
    std::ofstream(abcd) << "[0 1; -2 -3]\n[0; 1]\n[3 1]\n[0.5]\n";
    Node* u1 = makeBlock("step");
    Node* ss = makeBlock("stateSpace");
    setNodeName(ss, abcd.c_str());
    loadStateSpaceMat(ss);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_FALSE(ss->errorMark);
    wireBlocks(u1, 1, ss, 1);
    makeRecorder(ss);
    // 0.5 (s^2 + 5 s + 8) / (s^2 + 3 s + 2) = (0.5 s^2 + 2.5 s + 4) / (s^2 + 3 s + 2).
    Node* u2 = makeBlock("step");
    Node* tf = makeBlock("transferFunction");
    auto* r = static_cast<LinearSystemAux*>(tf->aux);
    r->gain = 0.5;
    gfree(r->numerator.coefficients);
    gfree(r->denominator.coefficients);
    r->numerator = {3, static_cast<double*>(galloc(3 * sizeof(double)))};
    r->denominator = {3, static_cast<double*>(galloc(3 * sizeof(double)))};
    // Highest power first, with the factor 0.5 kept apart in gain.
    const double num[] = {1, 5, 8}, den[] = {1, 3, 2};
    std::copy(num, num + 3, r->numerator.coefficients);
    std::copy(den, den + 3, r->denominator.coefficients);
    setupTransferFunction(tf);
    wireBlocks(u2, 1, tf, 1);
    makeRecorder(tf);
    simGo();
    // IDs follow the order of creation: step, state space and recorder are 1 to 3, the second
    // chain is 4 to 6.
    const std::vector<double>& a = trace.bySink[getNodeFromID(3)];
    const std::vector<double>& b = trace.bySink[getNodeFromID(6)];
    // 2.0 at steps of 0.01 makes 200 steps, plus the sample at the start.
    ASSERT_EQ(a.size(), 201u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); i++)
        EXPECT_NEAR(a[i], b[i], 1e-10) << i;
    // At s = 0 the transfer function is 4 / 2 = 2, the value the step response tends to.
    EXPECT_GT(a.back(), 1.5) << "towards the final value 2";
}

// A model whose states never reach its output is its feedthrough alone: the
// add-on's transfer function for a zero C would carry the states' poles.
TEST_F(InProgram, AStateSpaceBlockWithAZeroCIsItsFeedthrough) {
    start();
    plainSettings(INTEG_RK4, 0.01, 1.0);
    const fs::path abcd = dir / "blind.m";
    // Both states are driven by the input, but the zero C hides them, so the output is 2 u.
    std::ofstream(abcd) << "[-1 0; 0 -2]\n[1; 1]\n[0 0]\n[2]\n";
    Node* u = makeBlock("step");
    Node* ss = makeBlock("stateSpace");
    setNodeName(ss, abcd.c_str());
    loadStateSpaceMat(ss);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "Zero C matrix means no connection to output. Check for delay blocks."});
    EXPECT_FALSE(ss->errorMark);
    wireBlocks(u, 1, ss, 1);
    Node* sink = makeRecorder(ss);
    // The trace is a global shared by the tests, so samples recorded earlier are dropped before
    // the run.
    trace = Trace{};
    simGo();
    const std::vector<double>& y = trace.bySink[sink];
    ASSERT_EQ(y.size(), 101u);
    // The comparison is exact because no integration enters the output.
    for (size_t i = 0; i < y.size(); i++)
        EXPECT_EQ(y[i], 2.0) << i;
}

// The file read when the diagram is opened is not read again by the first
// run: its messages come once.
TEST_F(InProgram, AStateSpaceFileReadAtOpeningIsNotReadAgainByTheRun) {
    std::ofstream(dir / "blind.m") << "[-1 0; 0 -2]\n[1; 1]\n[0 0]\n[2]\n";
    std::string diagram = readFile(fs::path(DRAVEL_FIXTURES) / "siso_beside_tf.dxm");
    // All three names replaced here have six characters. Absolute paths make the block read this
    // test's matrices and keep the exported data inside its directory.
    diagram.replace(diagram.find("siso.m"), 6, (dir / "blind.m").string());
    for (const char* data : {"ss.dat", "tf.dat"})
        diagram.replace(diagram.find(data), 6, (dir / data).string());
    std::ofstream(dir / "blind.dxm") << diagram;
    std::string line = (dir / "blind.dxm").string();
    // Called directly rather than through start(), which would clear the very message that is
    // checked next.
    startUp(nullptr, line.data(), SW_SHOWNORMAL);
    ASSERT_TRUE(frameWindow);
    const std::vector<std::string> once{
        "Zero C matrix means no connection to output. Check for delay blocks."};
    EXPECT_EQ(boxTexts(), once);
    plainSettings(INTEG_RK4, 0.01, 0.1);
    // The run uses the matrices already read; a second reading would show as a second copy of the
    // message.
    simGo();
    EXPECT_EQ(boxTexts(), once);
}

// The real program, run headless on a diagram with the state-space block
// beside its transfer function: both exports hold the same step response.
TEST(RealProgram, AStateSpaceBlockRunsAsItsTransferFunction) {
    const fs::path dir = fs::temp_directory_path() / ("dravel_analyze_real_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"siso_beside_tf.dxm", "siso.m"})
        fs::copy_file(fs::path(DRAVEL_FIXTURES) / name, dir / name, fs::copy_options::overwrite_existing);
    // Quotes a word for the shell. A quote inside it closes the quoted part, is written escaped
    // and opens a new one, so a path with blanks or quotes stays one argument.
    auto word = [](const std::string& text) {
        std::string w = "'";
        for (char c : text)
            w += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return w + "'";
    };
    // Changing into the directory first lets the diagram's relative file names resolve there and
    // puts both exports beside it. DISPLAY is removed so that no screen is needed, and error
    // output goes to a file that must stay empty.
    const std::string command = "cd " + word(dir.string()) +
                                " && env -u DISPLAY DRAVEL_TEST=1 XDG_CONFIG_HOME=" + word(dir.string()) +
                                " " + word(std::string(DRAVEL_BIN_DIR) + "/dravel32") +
                                " -re siso_beside_tf.dxm 2>stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir / "stderr.txt"), "");
    // Blank lines and lines starting with "#" are skipped; each other line contributes its leading
    // number.
    auto values = [](const fs::path& path) {
        std::vector<double> v;
        std::istringstream in(readFile(path));
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') v.push_back(std::stod(line));
        return v;
    };
    const std::vector<double> ss = values(dir / "ss.dat"), tf = values(dir / "tf.dat");
    ASSERT_EQ(ss.size(), 201u);
    ASSERT_EQ(tf.size(), ss.size());
    for (size_t i = 0; i < ss.size(); i++)
        EXPECT_NEAR(ss[i], tf[i], 1e-10) << i;
    // The states start at zero, so the first sample is the feedthrough alone: 0.5 times the unit
    // step.
    EXPECT_EQ(ss[0], 0.5);
    fs::remove_all(dir);
}

} // namespace
