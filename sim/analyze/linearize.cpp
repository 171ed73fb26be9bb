// Linearization. The selection is collected into lists of state blocks
// (integrators, sorted by their ID parameter) and linear-system blocks, and
// every block of it, compounds walked members first, gets the in-sort flag
// that the simulator's reference-point tests and its subgraph read. The
// input reference value is perturbed by the simulator's delta for B and D
// by central differences; the simulator's calcACMatrix forms A and C.
//
// Invariants:
//  1. The in-sort flags are cleared on every way out of a linearization and
//     of the Linearize command, except into the reference-point pick mode,
//     whose pick test needs them.
//  2. The input reference value is given back on every way out, an
//     abandoned evaluation included.
//  3. Only the first entry of each reference list is used; a listed entry
//     is highlighted while it is listed.
#include "sim/analyze/linearize.h"

#include "sim/analyze/addon_state.h"
#include "sim/analyze/anl_matrix.h"
#include "sim/analyze/number_text.h"
#include "sim/analyze/result_text.h"
#include "sim/analyze/shell.h"
#include "sim/analyze/templates.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum Kinds {
    KIND_INTEGRATOR = 9,
    KIND_LIMITED_INTEGRATOR = 10,
    KIND_RESET_INTEGRATOR = 11,
    KIND_VARIABLE = 71,
    KIND_TRANSFER_FUNCTION = 82,
    KIND_STATE_SPACE = 83,
};
constexpr int WART_INPUT = 0x01;
constexpr int WART_INDIRECT = 0x02;
constexpr int WART_HIGHLIGHTED = 0x10;
constexpr int SIGNAL_INT = 3;

constexpr int MODE_FILE = 207;
constexpr int MODE_SCREEN = 208;

List outputRefs, inputRefs;               // Wart*, only the first used
List stateBlocks, linearBlocks, subgraph; // Node*
List states, derivs;                      // double*, from getStateDerivList
int resultMode;                           // 0 until the dialog first opens
int pendingChoice;                        // the radio button checked in the dialog
std::string resultFile;                   // kept between commands

template <class T> T* first(const List& list) {
    return list.curSize ? static_cast<T*>(list.items[0]) : nullptr;
}

void clearAnalysisLists() {
    stateBlocks.curSize = linearBlocks.curSize = subgraph.curSize = 0;
    states.curSize = derivs.curSize = 0;
}

void markOne(Node* node, void* data) {
    const int set = *static_cast<int*>(data);
    setNodeInSort(node, set);
    if (!set) return;
    switch (getNodeKind(node)) {
    case KIND_INTEGRATOR:
    case KIND_LIMITED_INTEGRATOR:
    case KIND_RESET_INTEGRATOR:
        addListMember(&stateBlocks, node);
        break;
    case KIND_TRANSFER_FUNCTION:
    case KIND_STATE_SPACE:
        addListMember(&linearBlocks, node);
        break;
    default:
        break;
    }
}

void markCandidate(void* node, void* data) {
    operateNodeTree(static_cast<Node*>(node), markOne, data);
}

// n - 1 passes over adjacent pairs; a pair swaps when the IDs' difference,
// truncated toward zero, is positive, so IDs less than 1 apart keep their
// selection order.
void sortStateBlocks() {
    const unsigned n = stateBlocks.curSize;
    for (unsigned pass = 1; pass < n; pass++)
        for (unsigned i = 0; i + 1 < n; i++) {
            auto* a = static_cast<Node*>(stateBlocks.items[i]);
            auto* b = static_cast<Node*>(stateBlocks.items[i + 1]);
            if (getParam(a, 2) - getParam(b, 2) >= 1)
                std::swap(stateBlocks.items[i], stateBlocks.items[i + 1]);
        }
}

void markSelection(int set) {
    iterateCandidates(markCandidate, &set);
    if (set) sortStateBlocks();
}

// Clears the in-sort flags when the scope ends, unless kept for pick mode.
class InSortClearing {
public:
    ~InSortClearing() {
        if (!keep) markSelection(0);
    }
    bool keep = false;
};

void emptyRefList(List* list) {
    while (auto* w = static_cast<Wart*>(removeLastMember(list)))
        setWartHighlight(w, 0);
}

void appendVisitedOutput(void* node, void*) {
    if (Wart* w = getVisitedOutput(static_cast<Node*>(node), 0)) addListMember(&outputRefs, w);
}

void appendVisitedInput(void* node, void*) {
    if (Wart* w = getVisitedInput(static_cast<Node*>(node), 0)) addListMember(&inputRefs, w);
}

// A first entry that no longer passes its test is dropped; an empty list
// is filled from the selection.
void settleReference(List* list, bool output) {
    Wart* w = first<Wart>(*list);
    if (w && !(output ? isLinOutputRef(w) : isLinInputRef(w))) emptyRefList(list);
    if (list->curSize == 0) iterateCandidates(output ? appendVisitedOutput : appendVisitedInput, nullptr);
}

double* refPointValue(Wart* connector) {
    Wart* w = connector;
    if ((getWartFlags(w) & (WART_INPUT | WART_INDIRECT)) || getNodeKind(getWartNode(w)) == KIND_VARIABLE) {
        w = getVecConnect(w, 1);
        if (!w) return nullptr;
    }
    Node* node = getWartNode(w);
    if (!node) {
        debMsg("Assert fail(%s), file %s, line %d", "cn", "LIN", 264);
        return nullptr;
    }
    if (getNodeSignalType(node) == SIGNAL_INT) {
        winMsg("Cannot linearize WRT integer function");
        return nullptr;
    }
    return getNodeOutputSlot(node, getWartPort(w));
}

void highlight(Wart* w) {
    if (w) setWartHighlight(w, 1);
}

void restoreStates() {
    DxmRequest request{REQ_RESTORE_STATES, nullptr, 0};
    dxmRequest(&request, nullptr);
}

// The derivatives and the output with the input reference at u.
void evaluateAt(double* in, double u, std::vector<double>& y, double* out, double* yOut) {
    *in = u;
    restoreStates();
    iterateNodeList(&subgraph);
    iterateNodeList(&subgraph);
    for (unsigned j = 0; j < derivs.curSize; j++)
        y[j] = *static_cast<double*>(derivs.items[j]);
    *yOut = *out;
}

MATRIX* redeclare(MATRIX* m, int rows, int columns) {
    m = matReDecl(m, rows, columns);
    matFill(m, 0.0);
    return m;
}

class ValueRestore {
public:
    explicit ValueRestore(double* slot) : slot(slot), kept(*slot) {}
    ~ValueRestore() { *slot = kept; }
    ValueRestore(const ValueRestore&) = delete;
    ValueRestore& operator=(const ValueRestore&) = delete;
    double value() const { return kept; }

private:
    double* slot;
    double kept;
};

// The differences of a linearization: B, E and D by central differences of
// the input, then A and C from the simulator with the delay states folded in.
void differentiate(double* in, double* out) {
    double delta = 0;
    getlinPerturbation(&delta);
    const int nd = getStateDerivList(&states, &derivs, &stateBlocks, &linearBlocks);
    const int count = int(derivs.curSize);
    const int n = count - nd;
    linA = redeclare(linA, n, n);
    linB = redeclare(linB, n, 1);
    // A row of no columns would be stored as a vector of one element.
    linC = redeclare(linC, n ? 1 : 0, n);
    linD = redeclare(linD, 1, 1);
    HeapOwned<MATRIX> e(matDecl(std::max(nd, 1), 1));
    std::vector<double> yPlus(static_cast<size_t>(count)), yMinus(static_cast<size_t>(count));
    double outPlus = 0, outMinus = 0;
    {
        ValueRestore input(in);
        evaluateAt(in, input.value() + delta, yPlus, out, &outPlus);
        evaluateAt(in, input.value() - delta, yMinus, out, &outMinus);
    }
    for (int j = 0; j < count; j++) {
        const double g = (yPlus[size_t(j)] - yMinus[size_t(j)]) / (2 * delta);
        if (j < n)
            linB->el[j] = g;
        else
            e.get()->el[j - n] = g;
    }
    linD->el[0] = (outPlus - outMinus) / (2 * delta);
    if (count > 0)
        calcACMatrix(linA, linC, out, &subgraph, &states, &derivs, nd, linB, linD, nd ? e.get() : nullptr);
    restoreStates();
}

} // namespace

int linearizeSystem(int) {
    if (draVelInternalRequest(1, 20) != 1) return 0;
    InSortClearing clearing;
    // The selection is collected after the preparation in any case: a
    // diagram prepared here for the first time was sorted through the same
    // flags, which the sort leaves cleared.
    clearAnalysisLists();
    markSelection(1);
    settleReference(&outputRefs, true);
    settleReference(&inputRefs, false);
    createExecutionOrderSubGraph(&subgraph);
    Wart* outRef = first<Wart>(outputRefs);
    Wart* inRef = first<Wart>(inputRefs);
    highlight(outRef);
    highlight(inRef);
    double* out = outRef ? refPointValue(outRef) : nullptr;
    double* in = inRef ? refPointValue(inRef) : nullptr;
    markSelection(0);
    if (stateBlocks.curSize == 0 && linearBlocks.curSize == 0) {
        winMsg("No blocks with state in selection");
        return 0;
    }
    if (!out) {
        winMsg("No output reference block.");
        return 0;
    }
    if (!in) {
        winMsg("No input reference block.");
        return 0;
    }
    differentiate(in, out);
    if (char bad = nonFiniteMatrix(linA, linB, linC, linD)) {
        winMsg("Non-finite value in %c matrix", bad);
        return 0;
    }
    return 1;
}

// The simulator's boxes hold at most this many characters of text.
static constexpr size_t BOX_TEXT_LIMIT = 2047;

// A matrix text too long for one box is shown in several, each cut after a
// row's end, or after an element's blank when a row alone is too long.
static void showInBoxes(const std::string& text) {
    size_t start = 0;
    while (text.size() - start > BOX_TEXT_LIMIT) {
        const std::string_view window(text.data() + start, BOX_TEXT_LIMIT);
        size_t cut = window.rfind('\n');
        if (cut == std::string_view::npos) cut = window.rfind(' ');
        cut = cut == std::string_view::npos ? BOX_TEXT_LIMIT : cut + 1;
        winMsg("%s", std::string(window.substr(0, cut)).c_str());
        start += cut;
    }
    winMsg("%s", text.c_str() + start);
}

static void printABCD(bool toFile) {
    const char* names[] = {"a = ", "b = ", "c = ", "d = "};
    MATRIX* m[] = {linA, linB, linC, linD};
    for (int k = 0; k < 4; k++) {
        const std::string text = matrixText(names[k], m[k]);
        if (toFile)
            farFilePrint("%s", text.c_str());
        else
            showInBoxes(text);
    }
}

static INT_PTR linearizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        if (resultMode == 0) {
            resultMode = MODE_SCREEN;
            setLinFile(dialog, MODE_SCREEN);
        } else {
            SetDlgItemText(dialog, 101, resultFile.c_str());
        }
        pendingChoice = resultMode;
        CheckRadioButton(dialog, 206, 208, pendingChoice);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id >= 206 && id <= 208) {
        pendingChoice = id;
        CheckRadioButton(dialog, 206, 208, id);
        setLinFile(dialog, id);
        return TRUE;
    }
    if (id == IDOK) {
        resultMode = pendingChoice;
        HWND edit = GetDlgItem(dialog, 101);
        std::string text(size_t(GetWindowTextLength(edit)) + 1, '\0');
        GetWindowText(edit, text.data(), int(text.size()));
        resultFile = text.c_str();
        if (resultFile.empty() && resultMode != MODE_SCREEN) {
            beep(0);
            return TRUE;
        }
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (id == IDCANCEL || id == 234) {
        EndDialog(dialog, id == IDCANCEL ? 2 : 234);
        return TRUE;
    }
    return FALSE;
}

// Writes the result file: the header, then the matrices once linearized.
// A failed linearization leaves the header alone.
static void writeResultFile() {
    if (!fileOpen(resultFile.c_str(), 769)) {
        winMsg("Can't open %s", resultFile.c_str());
        return;
    }
    struct Closing {
        ~Closing() { fileClose(); }
    } closing;
    farFilePrint("function [a,b,c,d] = %s\n", functionNameOf(resultFile).c_str());
    if (linearizeSystem(0)) printABCD(true);
}

void linearizeCmd(int fresh) {
    struct ModeReset {
        ~ModeReset() { resultMode = MODE_SCREEN; }
    } modeReset;
    InSortClearing clearing;
    if (fresh) {
        clearAnalysisLists();
        markSelection(1);
    }
    const INT_PTR result = dBox(LINEARIZE_TEMPLATE, linearizeDlgProc);
    if (result == 1 && resultMode == MODE_FILE) {
        writeResultFile();
    } else if (result == 1) {
        if (linearizeSystem(0)) printABCD(false);
    } else if (result == 234) {
        clearing.keep = true;
        SendMessage(mainWindow, WM_COMMAND, 234, 0);
    }
}

void selLinRefPoint(Wart* connector) {
    if (!connector) return;
    const bool wasHighlighted = getWartFlags(connector) & WART_HIGHLIGHTED;
    clearAnalysisLists();
    markSelection(1);
    const bool isOutput = isLinOutputRef(connector);
    const bool isInput = isLinInputRef(connector);
    if (isOutput) emptyRefList(&outputRefs);
    if (isInput) emptyRefList(&inputRefs);
    if (wasHighlighted) return;
    if (isOutput) {
        addListMember(&outputRefs, connector);
        setWartHighlight(connector, 1);
    } else if (isInput) {
        addListMember(&inputRefs, connector);
        setWartHighlight(connector, 1);
    } else {
        beep(0);
    }
}

void linResetRefPoints() {
    emptyRefList(&outputRefs);
    emptyRefList(&inputRefs);
}

void setLinFile(HWND dialog, int choice) {
    if (choice != resultMode) {
        if (choice == MODE_FILE) {
            resultFile = "dabcd.m";
        } else {
            std::vector<char> name(DRAVEL_PATH_LIMIT);
            resultFile = getVariantOfBaseFile(name.data(), ".lin");
        }
    }
    SetDlgItemText(dialog, 101, resultFile.c_str());
}
