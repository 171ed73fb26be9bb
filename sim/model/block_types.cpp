// The block-type table and the small tables beside it. Row i of the built-in
// table answers command id 700 + i; the rows are in Blocks-menu order, which
// is also the order the toolbar and the diagram files rely on, so rows are
// never reordered. User-library rows are appended at run time to their own
// array and answer ids 832 + k for k below their count; the menu, the lookup
// and isUserBlockCommand all use that one numbering.
#include "sim/model/block_types.h"

#include "sim/model/cloning.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/linear_system_hooks.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/tracing.h"
#include "sim/model/wart.h"

#include <cstring>
#include <string_view>
#include <strings.h>

// For rows that have nothing to compute, such as label, comment and bezel. They still need a
// function, because isPopupTitle takes a row of the compound kind without one for a menu title.
int nullBlockFunc(Node*) {
    return 0;
}

int plot3DBlockFunc(Node*) {
    return 0;
}

// Stand-in evaluation of a row until its kind's file registers the real one
// (block_kinds.h), and for the rows whose display services are not built
// yet. It does nothing. The table needs a function there: a row without one
// is a popup title.
static int pendingBlockFunc(Node*) {
    return 0;
}

// A parameter's name and its default. A list must have as many entries as the parameter count in
// the rows that use it, because loadParamDefaults reads that many. Several rows may share a list,
// so a changed default reaches all of them: boundParams serves limit, histogram and meter.
static const ParamDesc gainParams[] = {{"Gain", 1}};
static const ParamDesc powParams[] = {{"Exponent", 2}};
static const ParamDesc stateParams[] = {{"Initial Condition", 0}, {"ID", 0}, {"Checkpoint State", 0}};
static const ParamDesc crossDetectParams[] = {{"Cross Point", 0}};
static const ParamDesc deadbandParams[] = {{"Dead Band", 0.2}};
static const ParamDesc boundParams[] = {{"Lower Bound", -100}, {"Upper Bound", 100}};
static const ParamDesc quantizeParams[] = {{"Resolution", 0.05}};
static const ParamDesc relayParams[] = {{"Dead Band", 0}};
static const ParamDesc initialParams[] = {{"Initial Condition", 0}};
static const ParamDesc idParams[] = {{"ID", 0}};
static const ParamDesc idBoundParams[] = {{"ID", 0}, {"Upper Bound", 1e30}, {"Lower Bound", -1e30}};
// The entry without a name is still a parameter: it takes a place in the block's array and gets
// its default like the others.
static const ParamDesc gaussianParams[] = {{"Mean", 0}, {"Standard Deviation", 1}, {nullptr, -1e38}};
static const ParamDesc noiseParams[] = {{"Time Delay(sec)", 0}, {nullptr, -1e38}};
static const ParamDesc prbsParams[] = {{"Register Length", 6}, {"Amplitude", 1}, {"Sampling Interval", 0.05}};
static const ParamDesc valueParams[] = {{"Value", 0}};
static const ParamDesc lightParams[] = {{"Value", 0}, {"Lower Bound", 0}, {"Upper Bound", 0.5}};
static const ParamDesc constParams[] = {{"Value", 1}};
static const ParamDesc parabolaParams[] = {{"Time Delay(sec)", 0}, {"Slope Rate", 1}};
static const ParamDesc pulseTrainParams[] = {{"Time Delay(sec)", 0}, {"Time Between Pulses", 0.01}};
static const ParamDesc rampParams[] = {{"Time Delay(sec)", 0}, {"Slope", 1}};
static const ParamDesc sinusoidParams[] = {{"Time Delay(sec)", 0}, {"Frequency ", 1}, {"Amplitude", 1}};
// The order of the bounds differs between lists. Here and in idBoundParams the upper bound comes
// first, in boundParams and lightParams the lower. A parameter is found by its position, so code
// for one kind cannot take its indexes from another.
static const ParamDesc sliderParams[] = {{"Current Value", 0}, {"Upper Bound", 100}, {"Lower Bound", -100}};
static const ParamDesc stepParams[] = {{"Time Delay(sec)", 0}, {"Amplitude", 1}};
static const ParamDesc timeDelayParams[] = {{"Initial Condition", 0}, {"Max Buffer Size", 128}};
static const ParamDesc besselParams[] = {{"Order", 0}};

// A row with a name, the compound kind and no function is a popup title, and rows without a name
// separate the groups. userFunction has no function either, but its own kind keeps it from being a
// title. Name searches stop at the first MARKER_END row, row 131, so a block type placed after it
// would not be found. Row 132 answers no command, since id 832 is already the first user row.
NodeGenInfo nodeGenInfoTable[BUILTIN_ROW_COUNT] = {
    /*   0 700 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*   1 701 */ {"Animation", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*   2 702 */ {"animate", 5, 0, 0, nullptr, pendingBlockFunc, nullptr, 48, 54, 0},
    /*   3 703 */ {"lineDraw", 4, 0, 0, nullptr, pendingBlockFunc, nullptr, 18, 58, 0},
    /*   4 704 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*   5 705 */ {"Annotation", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*   6 706 */ {"bezel", 0, 0, 0, nullptr, nullBlockFunc, nullptr, 5, 59, 0},
    /*   7 707 */ {"comment", 0, 0, 0, nullptr, nullBlockFunc, nullptr, 4, 60, 0},
    /*   8 708 */ {"date", 0, 0, 0, nullptr, nullBlockFunc, nullptr, 69, 61, 0},
    /*   9 709 */ {"index", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 59, 62, 0},
    /*  10 710 */ {"label", 0, 0, 0, nullptr, nullBlockFunc, nullptr, 21, 63, 0},
    /*  11 711 */ {"scalarToVec", 3, 1, 0, nullptr, pendingBlockFunc, nullptr, 81, 64, 0},
    /*  12 712 */ {"vecToScalar", 1, 3, 0, nullptr, pendingBlockFunc, nullptr, 80, 65, 0},
    /*  13 713 */ {"variable", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 71, 66, 0},
    /*  14 714 */ {"wirePositioner", 1, 1, 0, nullptr, nullBlockFunc, nullptr, 22, 67, 0},
    /*  15 715 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  16 716 */ {"Arithmetic", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  17 717 */ {"1/X", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 30, 68, 0},
    /*  18 718 */ {"-X", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 29, 69, 0},
    /*  19 719 */ {"*", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 63, 70, 0},
    /*  20 720 */ {"/", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 54, 71, 0},
    /*  21 721 */ {"abs", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 55, 72, 0},
    /*  22 722 */ {"gain", 1, 1, 1, gainParams, pendingBlockFunc, nullptr, 62, 73, 0},
    /*  23 723 */ {"pow", 1, 1, 1, powParams, pendingBlockFunc, nullptr, 64, 74, 0},
    /*  24 724 */ {"sign", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 181, 0},
    /*  25 725 */ {"summingJunction", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 44, 75, 0},
    /*  26 726 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  27 727 */ {"Boolean", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  28 728 */ {">", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 20, 76, 0},
    /*  29 729 */ {"<", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 20, 77, 0},
    /*  30 730 */ {">=", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 20, 78, 0},
    /*  31 731 */ {"<=", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 20, 79, 0},
    /*  32 732 */ {"==", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 20, 80, 0},
    /*  33 733 */ {"!=", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 20, 81, 0},
    /*  34 734 */ {"and", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 19, 82, 0},
    /*  35 735 */ {"not", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 19, 83, 0},
    /*  36 736 */ {"or", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 19, 84, 0},
    /*  37 737 */ {"xor", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 19, 85, 0},
    /*  38 738 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  39 739 */ {"Integration", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  40 740 */ {"integrator", 1, 1, 3, stateParams, pendingBlockFunc, nullptr, 9, 86, 0},
    /*  41 741 */ {"limitedIntegrator", 3, 1, 3, stateParams, pendingBlockFunc, nullptr, 10, 87, 0},
    /*  42 742 */ {"resetIntegrator", 3, 1, 3, stateParams, pendingBlockFunc, nullptr, 11, 88, 0},
    /*  43 743 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  44 744 */ {"Linear System", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  45 745 */ {"stateSpace", 1, 1, 0, nullptr, linearSystemRowFunc, nullptr, 83, 89, 0},
    /*  46 746 */ {"transferFunction", 1, 1, 0, nullptr, linearSystemRowFunc, nullptr, 82, 90, 0},
    /*  47 747 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  48 748 */ {"Nonlinear", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  49 749 */ {"case", 4, 1, 0, nullptr, pendingBlockFunc, nullptr, 84, 91, 0},
    /*  50 750 */ {"crossDetect", 1, 1, 1, crossDetectParams, pendingBlockFunc, nullptr, 72, 92, 0},
    /*  51 751 */ {"deadband", 1, 1, 1, deadbandParams, pendingBlockFunc, nullptr, 40, 93, 0},
    /*  52 752 */ {"int", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 94, 0},
    /*  53 753 */ {"limit", 1, 1, 2, boundParams, pendingBlockFunc, nullptr, 41, 95, 0},
    /*  54 754 */ {"map", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 56, 99, 0},
    /*  55 755 */ {"max", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 67, 108, 0},
    /*  56 756 */ {"merge", 3, 1, 0, nullptr, pendingBlockFunc, nullptr, 26, 111, 0},
    /*  57 757 */ {"min", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 66, 112, 0},
    /*  58 758 */ {"quantize", 1, 1, 1, quantizeParams, pendingBlockFunc, nullptr, 42, 116, 0},
    /*  59 759 */ {"relay", 1, 1, 1, relayParams, pendingBlockFunc, nullptr, 43, 117, 0},
    /*  60 760 */ {"sampleHold", 2, 1, 1, initialParams, pendingBlockFunc, nullptr, 25, 120, 0},
    /*  61 761 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  62 762 */ {"Optimization", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  63 763 */ {"constraint", 1, 0, 1, idParams, nullBlockFunc, nullptr, 14, 121, 0},
    /*  64 764 */ {"cost", 1, 0, 0, nullptr, nullBlockFunc, nullptr, 85, 124, 0},
    /*  65 765 */ {"globalConstraint", 1, 0, 3, idBoundParams, nullBlockFunc, nullptr, 15, 253, 0},
    /*  66 766 */
    {"parameterUnknown", 1, 1, 3, idBoundParams, pendingBlockFunc, nullptr, 13, 123, 0},
    /*  67 767 */ {"unknown", 1, 1, 1, idParams, pendingBlockFunc, nullptr, 12, 125, 0},
    /*  68 768 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  69 769 */ {"Random Generator", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  70 770 */ {"gaussian", 0, 1, 3, gaussianParams, pendingBlockFunc, nullptr, 38, 182, 0},
    /*  71 771 */ {"noise", 0, 1, 2, noiseParams, pendingBlockFunc, nullptr, 37, 127, 0},
    /*  72 772 */ {"PRBS", 0, 1, 3, prbsParams, pendingBlockFunc, nullptr, 31, 127, 0},
    /*  73 773 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  74 774 */ {"Real Time", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  75 775 */ {"rt-DataIn", 0, 1, 0, nullptr, pendingBlockFunc, nullptr, 50, 130, 0},
    /*  76 776 */ {"rt-DataOut", 1, 0, 0, nullptr, pendingBlockFunc, nullptr, 51, 131, 0},
    /*  77 777 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  78 778 */ {"Signal Consumer", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  79 779 */ {"display", 1, 0, 1, valueParams, pendingBlockFunc, nullptr, 46, 133, 0},
    /*  80 780 */ {"error", 1, 0, 0, nullptr, pendingBlockFunc, nullptr, 65, 134, 0},
    /*  81 781 */ {"export", 3, 0, 0, nullptr, pendingBlockFunc, nullptr, 8, 135, 0},
    /*  82 782 */ {"histogram", 1, 0, 2, boundParams, pendingBlockFunc, nullptr, 6, 136, 0},
    /*  83 783 */ {"light", 1, 0, 3, lightParams, pendingBlockFunc, nullptr, 47, 137, 0},
    /*  84 784 */ {"meter", 1, 0, 2, boundParams, pendingBlockFunc, nullptr, 3, 138, 0},
    /*  85 785 */ {"plot", 4, 0, 0, nullptr, pendingBlockFunc, nullptr, 1, 139, 0},
    /*  86 786 */ {"plot3D", 1, 0, 0, nullptr, plot3DBlockFunc, nullptr, 106, 139, 0},
    /*  87 787 */ {"stop", 1, 0, 0, nullptr, pendingBlockFunc, nullptr, 91, 141, 0},
    /*  88 788 */ {"stripChart", 4, 0, 0, nullptr, pendingBlockFunc, nullptr, 2, 140, 0},
    /*  89 789 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  90 790 */ {"Signal Producer", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /*  91 791 */ {"button", 0, 1, 1, nullptr, pendingBlockFunc, nullptr, 57, 142, 0},
    /*  92 792 */ {"const", 0, 1, 1, constParams, pendingBlockFunc, nullptr, 61, 143, 0},
    /*  93 793 */ {"import", 0, 3, 0, nullptr, pendingBlockFunc, nullptr, 7, 144, 0},
    /*  94 794 */ {"parabola", 0, 1, 2, parabolaParams, pendingBlockFunc, nullptr, 36, 145, 0},
    /*  95 795 */ {"pulseTrain", 0, 1, 2, pulseTrainParams, pendingBlockFunc, nullptr, 39, 146, 0},
    /*  96 796 */ {"ramp", 0, 1, 2, rampParams, pendingBlockFunc, nullptr, 33, 147, 0},
    /*  97 797 */ {"realTime", 0, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 148, 0},
    /*  98 798 */ {"sinusoid", 0, 1, 3, sinusoidParams, pendingBlockFunc, nullptr, 35, 149, 0},
    /*  99 799 */ {"slider", 0, 1, 3, sliderParams, pendingBlockFunc, nullptr, 74, 156, 0},
    /* 100 800 */ {"step", 0, 1, 2, stepParams, pendingBlockFunc, nullptr, 34, 157, 0},
    /* 101 801 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /* 102 802 */ {"Time Delay", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /* 103 803 */ {"timeDelay", 2, 1, 2, timeDelayParams, pendingBlockFunc, nullptr, 24, 159, 0},
    /* 104 804 */ {"unitDelay", 2, 1, 3, stateParams, pendingBlockFunc, nullptr, 23, 160, 0},
    /* 105 805 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, MARKER_BACK, 0, 0},
    /* 106 806 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /* 107 807 */ {"Transcendental", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /* 108 808 */ {"acos", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 161, 0},
    /* 109 809 */ {"asin", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 162, 0},
    /* 110 810 */ {"atan2", 2, 1, 0, nullptr, pendingBlockFunc, nullptr, 28, 163, 0},
    /* 111 811 */ {"bessel", 1, 1, 1, besselParams, pendingBlockFunc, nullptr, 65, 164, 0},
    /* 112 812 */ {"cos", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 165, 0},
    /* 113 813 */ {"cosh", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 166, 0},
    /* 114 814 */ {"exp", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 167, 0},
    /* 115 815 */ {"ln", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 168, 0},
    /* 116 816 */ {"log10", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 169, 0},
    /* 117 817 */ {"sin", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 170, 0},
    /* 118 818 */ {"sinh", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 171, 0},
    /* 119 819 */ {"sqrt", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 65, 172, 0},
    /* 120 820 */ {"tan", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 27, 173, 0},
    /* 121 821 */ {"tanh", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, 27, 174, 0},
    /* 122 822 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /* 123 823 */ {"DDE", 0, 0, 0, nullptr, nullptr, nullptr, BK_COMPOUND, 0, 0},
    /* 124 824 */ {"DDEreceive", 0, 1, 0, nullptr, ddeBlockFunc, nullptr, 78, 175, 0},
    /* 125 825 */ {"DDEsend", 1, 0, 0, nullptr, ddeBlockFunc, nullptr, 79, 176, 0},
    /* 126 826 */ {"DDE", 1, 1, 0, nullptr, ddeBlockFunc, nullptr, 77, 177, 0},
    /* 127 827 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, MARKER_BACK, 0, 0},
    /* 128 828 */ {"embed", 1, 1, 0, nullptr, nullBlockFunc, nullptr, 17, 178, 0},
    /* 129 829 */ {"userFunction", 1, 1, 0, nullptr, nullptr, nullptr, 75, 179, 0},
    /* 130 830 */ {"neuralNet", 0, 0, 0, nullptr, pendingBlockFunc, nullptr, 73, 180, 0},
    /* 131 831 */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, MARKER_END, 0, 0},
    /* 132 - */ {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, MARKER_END, 0, 0},
};

// Kept outside the table, so it has no command id and a search of the table does not find it;
// getNodeGenInfoFromNameIns tests for it by hand. Its function tells it from the popup titles,
// which have the same kind.
NodeGenInfo compoundNodeGenInfo = {"Compound", 0, 0, 0, nullptr, nullBlockFunc, nullptr, BK_COMPOUND, 252, 0};
// This row and the next are not found by type name. makeTypeCastNode uses them directly, and
// registerBlockFunc visits them after the table to give them their evaluation.
NodeGenInfo convertNodeGenInfo = {"convert", 1, 1, 0, nullptr, pendingBlockFunc, nullptr, BK_CONVERT, 0, 0};
NodeGenInfo overflowCheckNodeGenInfo = {"overflowCheck",   1, 1, 0, nullptr, pendingBlockFunc, nullptr,
                                        BK_OVERFLOW_CHECK, 0, 0};

// Only the first userNodeGenInfoCount rows count as present. The lookups here compare with that
// count and do not look for an end row.
NodeGenInfo userNodeGenInfo[MAX_USER_ROWS + 1];
int userNodeGenInfoCount;

// Short names of the user libraries by index, heap strings.
static List userDllNames;

const char* userDllShortName(int dllIndex) {
    // Only the low 16 bits of the index choose the entry, as in setUserDllShortName, so 0x10003
    // and 3 name the same library.
    return static_cast<const char*>(getListMember(&userDllNames, dllIndex & 0xFFFF));
}

void setUserDllShortName(int dllIndex, const char* shortName) {
    unsigned index = dllIndex & 0xFFFF;
    // Entries are added empty until the index exists: setting index 3 in a list of one adds three.
    // Indexes skipped in this way have a null name.
    while (userDllNames.curSize <= index)
        addListMember(&userDllNames, nullptr);
    // The list owns its strings, so the old one is freed before its place is reused. The place is
    // cleared at once, which is also the final state when the new name is null.
    gfree(userDllNames.items[index]);
    userDllNames.items[index] = nullptr;
    if (shortName) {
        // One byte more than the length, for the terminating zero.
        char* copy = static_cast<char*>(galloc(std::strlen(shortName) + 1));
        std::strcpy(copy, shortName);
        userDllNames.items[index] = copy;
    }
}

// Ids come from menus and add-ons: the offsets are taken wide, so no id wraps
// round into a row.
NodeGenInfo* getNodeGenInfo(int commandId) {
    // Id 722 gives row 22, gain, and id 834 gives user row 2 when at least three are loaded. Id
    // 831 gives the end row, not null, so a caller that walks the ids must look at the row's kind.
    long long row = (long long)commandId - FIRST_TYPE_COMMAND;
    if (row >= 0 && commandId < FIRST_USER_COMMAND) return &nodeGenInfoTable[row];
    long long user = (long long)commandId - FIRST_USER_COMMAND;
    if (user >= 0 && user < userNodeGenInfoCount) return &userNodeGenInfo[user];
    // The number printed is the offset from the first user id, not the id itself: id 100 shows as
    // -732.
    debMsg("Bad index to getNodeGenInfo(%lld)", user);
    return nullptr;
}

bool isUserBlockCommand(int commandId) {
    long long user = (long long)commandId - FIRST_USER_COMMAND;
    return user >= 0 && user < userNodeGenInfoCount;
}

// The kind alone is not enough, because compoundNodeGenInfo has it too; the missing function makes
// the difference.
static bool isPopupTitle(const NodeGenInfo* row) {
    return row->nodeType == BK_COMPOUND && !row->func;
}

// Both conditions count. The MARKER_BACK rows, 105 and 127, have no name either, but block types
// follow them and the search has to go on.
static bool isEndRow(const NodeGenInfo* row) {
    return !row->name && row->nodeType == MARKER_END;
}

// The table must have an end row, since nothing else stops the loop. The first match wins, which
// is why popup names can be skipped: "DDE" is a title in row 123 and a block type in row 126, and
// only with the titles skipped does the search reach the block.
NodeGenInfo* findNodeGenInfo(const char* name, NodeGenInfo* table, int* commandId, bool ignoreCase,
                             bool skipPopupNames) {
    if (commandId) *commandId = -1;
    for (NodeGenInfo* row = table; !isEndRow(row); ++row) {
        if (!row->name || (skipPopupNames && isPopupTitle(row))) continue;
        bool same = ignoreCase ? strcasecmp(row->name, name) == 0 : std::strcmp(row->name, name) == 0;
        if (same) {
            // Counted from the first built-in id, so the id means something only when the table
            // searched is nodeGenInfoTable.
            if (commandId) *commandId = FIRST_TYPE_COMMAND + static_cast<int>(row - table);
            return row;
        }
    }
    return nullptr;
}

// The version mapTypeAlias compares with, so it decides which old type names are still translated.
// It is shared by all lookups by name until it is set again.
float diagramTypeVersion = NEW_DIAGRAM_TYPE_VERSION;

void resetDiagramTypeVersion() {
    diagramTypeVersion = NEW_DIAGRAM_TYPE_VERSION;
}

// Names that older diagrams used, and the diagram version up to which each applies.
struct TypeAlias {
    const char* oldName;
    const char* newName;
    float version;
};
static const TypeAlias typeAliases[] = {
    {"wireLabel", "label", 2.0f},
    {"crossProduct", "multiply", 3.0f},
};

const char* mapTypeAlias(const char* name) {
    // An alias holds up to and including its version. At diagram version 2.5 "wireLabel" (2.0)
    // stays as it is, while "crossProduct" (3.0) becomes "multiply". A name without an alias comes
    // back as the same pointer, so the result lives as long as the argument.
    for (const TypeAlias& alias : typeAliases)
        if (alias.version >= diagramTypeVersion && std::strcmp(alias.oldName, name) == 0)
            return alias.newName;
    return name;
}

NodeGenInfo* getNodeGenInfoFromNameIns(const char* name, int ignoreCase) {
    // Tested first because the compound's row is outside the table. Case is ignored here whatever
    // ignoreCase says, so "compound" is found even by an exact search, while "Gain" is not.
    if (strcasecmp(name, compoundNodeGenInfo.name) == 0) return &compoundNodeGenInfo;
    return findNodeGenInfo(mapTypeAlias(name), nodeGenInfoTable, nullptr, ignoreCase != 0, true);
}

NodeGenInfo* getNodeGenInfoFromName(const char* name) {
    return getNodeGenInfoFromNameIns(name, 0);
}

int getTypeCommandId(const char* name) {
    int id;
    // The search sets the id on every path, -1 when there is no such type, so it needs no starting
    // value. Old names are not translated here, and "Compound" gives -1 because its row has no id.
    findNodeGenInfo(name, nodeGenInfoTable, &id, false, true);
    return id;
}

NodeGenInfo* findDllNodeGenInfo(const char* typeName) {
    // The name is "library.type", split at the first dot, so a further dot belongs to the type.
    // Without a dot it cannot be a user type.
    const char* dot = std::strchr(typeName, '.');
    if (!dot) return nullptr;
    size_t shortLength = dot - typeName;
    for (int k = 0; k < userNodeGenInfoCount; ++k) {
        NodeGenInfo* row = &userNodeGenInfo[k];
        const char* shortName = userDllShortName(row->dllIndex);
        if (!row->name || !shortName) continue;
        // The lengths are compared as well, since strncasecmp alone would let "my.filter" match a
        // library called "mylib". Case is ignored in both parts.
        if (std::strlen(shortName) == shortLength && strncasecmp(shortName, typeName, shortLength) == 0 &&
            strcasecmp(row->name, dot + 1) == 0)
            return row;
    }
    return nullptr;
}

// Makes a block with the detached mode set for the call, restoring the
// caller's mode on every way out.
static Node* makeDetached(int mode, NodeGenInfo* row, int nIn, int nOut) {
    struct ModeScope {
        int saved;
        ~ModeScope() { setDetachedNodeMode(saved); }
    } scope{setDetachedNodeMode(mode)};
    // The block is made while scope holds the mode; its destructor puts the saved mode back after
    // makeNode has returned, or when it throws.
    return makeNode(row, 0, 0, nIn, nOut);
}

Node* makePlotNode(int x, int y) {
    NodeGenInfo* row = findNodeGenInfo(mapTypeAlias("plot"), nodeGenInfoTable, nullptr, false, true);
    return makeNode(row, x, y, 0, 0);
}

Node* makeExportNode(int inputs) {
    return makeNode(getNodeGenInfoFromName("export"), 0, 0, inputs, -1);
}

Node* makeTypeCastNode(int sourceType, int targetType, int kind) {
    // A kind other than BK_OVERFLOW_CHECK gives a conversion block.
    NodeGenInfo* row = kind == BK_OVERFLOW_CHECK ? &overflowCheckNodeGenInfo : &convertNodeGenInfo;
    Node* node = makeDetached(DETACH_INTERNAL, row, 1, 1);
    node->signalType = static_cast<unsigned char>(targetType);
    // A conversion produces the target type, but an overflow check passes its value on in the
    // source type. From double to short, the conversion's value is a short and the check's a
    // double, while the signal type is short for both.
    node->value.type = static_cast<unsigned char>(kind == BK_OVERFLOW_CHECK ? sourceType : targetType);
    return node;
}

static void loadParamDefaults(Node* node, const NodeGenInfo* row) {
    int count = row->paramCount;
    for (int i = 0; i < count; ++i) {
        // The array holds the defaults twice, one set after the other: for limit it becomes -100,
        // 100, -100, 100. A row with a count but no list, such as button, starts at 0.
        double value = row->params ? row->params[i].defaultValue : 0.0;
        node->param[i] = value;
        node->param[count + i] = value;
    }
}

void changeNodeGenInfo(Node* node, NodeGenInfo* row) {
    if (node->param) {
        // Sized for both sets of the new row's parameters. The old values are not carried over,
        // since the same position may mean something else in the new type; loadParamDefaults
        // overwrites them all.
        node->param = static_cast<double*>(grealloc(node->param, 2 * row->paramCount * sizeof(double)));
        loadParamDefaults(node, row);
    }
    // The block keeps its own copy of the row's kind, so the two must change together. Both are
    // set before the layout because the size of a block depends on its kind. The copy is one byte,
    // which is enough because kinds are below 256.
    node->nodeType = static_cast<unsigned char>(row->nodeType);
    node->nodeGenInfo = row;
    setWartLabelLetters(node);
    layoutNode(node);
    repaintNode(node);
}

// The order is shared with systemVariableNodes: entry i there is the block for name i here.
const char* const systemVariableNames[SYSTEM_VARIABLE_COUNT] = {
    "$firstPass", "$lastPass", "$runCount", "$timeStep", "$timeStart", "$timeEnd",
};
Node* systemVariableNodes[SYSTEM_VARIABLE_COUNT];

void makeSystemVariableNodes() {
    NodeGenInfo* row = getNodeGenInfoFromName("const");
    for (int i = 0; i < SYSTEM_VARIABLE_COUNT; ++i) {
        // Blocks that exist are kept, so the function can be called again without losing their
        // values or making duplicates.
        if (systemVariableNodes[i]) continue;
        // A constant with no input and one output. bindToSystemVariable relies on that output when
        // it links a variable to the block.
        systemVariableNodes[i] = makeDetached(DETACH_INTERNAL, row, 0, 1);
        setNodeName(systemVariableNodes[i], systemVariableNames[i]);
    }
}

Node* getSystemVariableNode(const Node* variable) {
    // Ordinary variables leave here, before the names are compared. A null result can mean that
    // this is not a system variable, that the name after the "$" is unknown, or that
    // makeSystemVariableNodes has not run yet.
    if (variable->nodeType != BK_VARIABLE || !variable->name || variable->name[0] != '$') return nullptr;
    for (int i = 0; i < SYSTEM_VARIABLE_COUNT; ++i)
        if (std::strcmp(variable->name, systemVariableNames[i]) == 0) return systemVariableNodes[i];
    return nullptr;
}

void bindToSystemVariable(Node* variable, Node* system) {
    // Binding to the same block a second time changes nothing.
    if (getIndirectInputNode(variable, 1) == system) return;
    if (!variable->sharedValue) {
        variable->sharedValue = 1;
        allocSharedValue(variable);
    }
    // A variable without inputs gets one here, because the first input is read on the next line.
    if (variable->inputs.curSize == 0) makeWart(variable, true);
    Wart* input = static_cast<Wart*>(variable->inputs.items[0]);
    linkWarts(static_cast<Wart*>(system->outputs.items[0]), input);
    // The system block feeds the variable through the shared value alone.
    input->source = nullptr;
}

int getRunCount() {
    // Looked up by name, so the order of systemVariableNames can change without touching this
    // function. The string_view makes the comparison one of text, not of pointers.
    for (int i = 0; i < SYSTEM_VARIABLE_COUNT; i++)
        if (systemVariableNodes[i] && std::string_view(systemVariableNames[i]) == "$runCount")
            return saturatingToInt32(systemVariableNodes[i]->value.v.dbl);
    return 0;
}

// Data types in the order the dialogs list them.
struct DataTypeRow {
    int code;
    const char* name;
};
static const DataTypeRow dataTypes[] = {
    {T_CHAR, "char"},
    {T_UCHAR, "unsigned char"},
    {T_SHORT, "short"},
    {T_USHORT, "unsigned short"},
    {T_INT, "int"},
    {T_LONG, "long"},
    {T_ULONG, "unsigned long"},
    {T_FLOAT, "float"},
    {T_DOUBLE, "double"},
    {0, nullptr},
};
static const char* const shapeNames[] = {"Scalar", "Vector", "Matrix"};

int dataTypeCount() {
    // Leaves out the end row: ten rows give nine types.
    return static_cast<int>(sizeof dataTypes / sizeof dataTypes[0]) - 1;
}

int dataTypeCodeAt(int index) {
    // An index out of range gives 0, the code of the end row, so it cannot be taken for a listed
    // type.
    return index >= 0 && index < dataTypeCount() ? dataTypes[index].code : 0;
}

int dataTypeIndex(int code) {
    // Returns the position in the dialogs' list, -1 for a code that is not in it. T_MAT_DOUBLE has
    // no row, so dataTypeName shows it as "?".
    for (int i = 0; dataTypes[i].code; ++i)
        if (dataTypes[i].code == code) return i;
    return -1;
}

const char* dataTypeName(int code) {
    int i = dataTypeIndex(code);
    return i < 0 ? "?" : dataTypes[i].name;
}

int dataTypeFromName(const char* text) {
    // The name must match exactly, case and spaces included. Failure is -1 here, unlike the 0 from
    // dataTypeCodeAt, so the two results need different tests.
    for (int i = 0; dataTypes[i].code; ++i)
        if (std::strcmp(dataTypes[i].name, text) == 0) return dataTypes[i].code;
    return -1;
}

const char* shapeName(int shape) {
    // Shapes are 0, 1 and 2 in the order of shapeNames. Another number gives null, which the
    // caller must test before using the text.
    return shape >= 0 && shape < 3 ? shapeNames[shape] : nullptr;
}

int shapeFromName(const char* text) {
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(shapeNames[i], text) == 0) return i;
    return -1;
}

// Execute strings a DDE peer may send, with the menu command each posts.
struct DdeExecCommand {
    const char* name;
    int commandId;
};
static const DdeExecCommand ddeExecCommands[] = {
    {"File.Exit", 105},        {"File.Save", 102},    {"File.Print", 104},
    {"Simulate.Go", 55},       {"Simulate.Stop", 56}, {"Simulate.Continue", 57},
    {"Simulate.CodeGen", 213}, {"Simulate.Step", 53}, {"View.Status", 248},
};

int findDdeExecuteCommand(const char* text) {
    // The whole text must match, but its case does not matter: "file.save" gives 102. As 0 means
    // "not known", no command in the list can have the id 0.
    for (const DdeExecCommand& command : ddeExecCommands)
        if (strcasecmp(command.name, text) == 0) return command.commandId;
    return 0;
}

int ddeExecuteCommand(const char* text) {
    int id = findDdeExecuteCommand(text);
    if (!id) return 0;
    postCanvasCommand(id);
    // 1 says that the text was known and its command was handed to the canvas, not that the
    // command succeeded.
    return 1;
}
