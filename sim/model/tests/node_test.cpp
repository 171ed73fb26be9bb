// Block records: every built-in type made by name and by command id with its
// parameters, per-kind record and connectors, and freed without a leak; the
// per-kind defaults; bitmap slots; what freeing does to the wires.
#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Blocks made here stay out of the table, so freeNode may take them at once.
struct Detached {
    // The initializer switches the mode and keeps the previous one in a single step.
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    // Runs also when an ASSERT leaves the test early, so the mode does not leak into the next
    // test.
    ~Detached() { setDetachedNodeMode(saved); }
};

// Collects table indices rather than row pointers, because a row's command id is
// FIRST_TYPE_COMMAND plus its index. Rows without a name and compound rows without a function,
// which are popup titles, make no block and are left out.
std::vector<int> typeRows() {
    std::vector<int> rows;
    for (int i = 0; i < BUILTIN_ROW_COUNT; ++i) {
        const NodeGenInfo& row = nodeGenInfoTable[i];
        bool popupTitle = row.nodeType == BK_COMPOUND && !row.func;
        if (row.name && !popupTitle) rows.push_back(i);
    }
    return rows;
}

// A count of -1 takes the number of connectors from the type's row. The fixed position 10, 20 is
// what the position checks below rely on.
Node* makeByName(const char* name, int nIn = -1, int nOut = -1) {
    return makeNode(getNodeGenInfoFromName(name), 10, 20, nIn, nOut);
}

// The index counts from 0, while ports given to calls such as sharedValueSlot and removeWartAt
// count from 1.
Wart* input(Node* node, unsigned i) {
    return static_cast<Wart*>(node->inputs.items[i]);
}
Wart* output(Node* node, unsigned i) {
    return static_cast<Wart*>(node->outputs.items[i]);
}

} // namespace

// Makes each type by both ways, checks it against its row and frees it, then does it all again.
// Heap use is compared only for the second pass.
TEST(Node, EveryTypeIsMadeByNameAndIdAndFreedWithoutLeak) {
    Detached detached;
    std::vector<int> rows = typeRows();
    // Pins the number of types, so a row gained or lost in the table shows up here before the loop
    // runs.
    ASSERT_EQ(rows.size(), 99u);
    for (int pass = 0; pass < 2; ++pass) {
        HeapUsage before = heapUsage();
        for (int i : rows) {
            NodeGenInfo* row = &nodeGenInfoTable[i];
            // The braced list makes both nodes before the body runs, so the first is checked and
            // freed while the second still exists.
            for (Node* node : {makeNode(getNodeGenInfo(FIRST_TYPE_COMMAND + i), 0, 0, -1, -1),
                               makeNode(getNodeGenInfoFromName(row->name), 0, 0, -1, -1)}) {
                SCOPED_TRACE(row->name);
                ASSERT_NE(node, nullptr);
                EXPECT_EQ(node->nodeGenInfo, row);
                EXPECT_EQ(node->inputs.curSize, row->inputs);
                EXPECT_EQ(node->outputs.curSize, row->outputs);
                // A record must be there exactly when the kind has a record size.
                EXPECT_EQ(node->aux != nullptr, auxRecordSize(row->nodeType) != 0);
                for (int p = 0; p < row->paramCount; ++p) {
                    // A row may have parameters but no table of defaults; they must then start at
                    // 0.
                    double expected = row->params ? row->params[p].defaultValue : 0.0;
                    EXPECT_EQ(node->param[p], expected);
                    // param holds two banks one after the other. With three parameters, indices 0
                    // to 2 are the first bank and 3 to 5 the second, and both start with the
                    // default.
                    EXPECT_EQ(node->param[row->paramCount + p], expected);
                }
                EXPECT_EQ(node->param == nullptr, row->paramCount == 0);
                freeNode(node);
            }
        }
        // The first pass may leave list arrays that stay for the program (the
        // DDE block list); the second must give back all it took.
        if (pass == 1) {
            EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
            EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse);
        }
    }
}

TEST(Node, GainTakesTheRowCountsAndDefaultsInBothBanks) {
    Detached detached;
    Node* node = makeByName("gain");
    EXPECT_EQ(node->nodeType, BK_GAIN);
    EXPECT_EQ(node->inputs.curSize, 1u);
    EXPECT_EQ(node->outputs.curSize, 1u);
    // The single parameter sits at index 0 in the first bank and at index 1 in the second.
    EXPECT_EQ(node->param[0], 1.0);
    EXPECT_EQ(node->param[1], 1.0);
    EXPECT_EQ(node->rect.left, 10);
    EXPECT_EQ(node->rect.top, 20);
    EXPECT_EQ(node->signalType, T_DOUBLE);
    EXPECT_EQ(node->value.type, T_DOUBLE);
    // A detached block never enters the node table and so keeps id 0.
    EXPECT_EQ(node->id, 0);
    freeNode(node);
}

// Makes one block of each kind whose record needs more than zeros, and frees it before the next.
// Expected values that depend on the run are worked out from simSettings, so the test holds for
// other ranges.
TEST(Node, PerKindDefaults) {
    Detached detached;
    Node* strip = makeByName("stripChart");
    EXPECT_EQ(strip->nodeType, BK_PLOT);
    const PlotRecord* plot = static_cast<PlotRecord*>(strip->aux);
    EXPECT_TRUE(plot->flags & PF_STRIP_CHART);
    EXPECT_STREQ(plot->xLabel, "Time (sec)");
    double length = simSettings.rangeEnd - simSettings.rangeStart;
    // One point per display step plus one for the start, and a half so that the cast rounds. A
    // range of 10 with a step of 0.1 gives 101.5, hence 101 points.
    EXPECT_EQ(plot->decimation.maxPoints, int(length / simSettings.displayStep + 1.5));
    EXPECT_EQ(plot->scrollWidth, length);
    EXPECT_EQ(plot->windowWidth, length / 4);
    EXPECT_EQ(plot->stripState[0], 10);
    EXPECT_EQ(plot->overplotCount, 0);
    freeNode(strip);

    Node* timePlot = makeByName("plot");
    plot = static_cast<PlotRecord*>(timePlot->aux);
    EXPECT_EQ(plot->flags, PF_NO_GRID);
    EXPECT_EQ(plot->decimation.maxPoints, 512);
    EXPECT_EQ(plot->overplotCount, 4);
    EXPECT_EQ(plot->overplotIndex, -1);
    EXPECT_EQ(plot->markerCount, 10);
    EXPECT_EQ(plot->dataRange.min, simSettings.rangeStart);
    EXPECT_EQ(plot->dataRange.max, simSettings.rangeEnd);
    EXPECT_EQ(plot->unitsPerSecond, 1.0);
    EXPECT_EQ(plot->retraceInterval, 1.0);
    freeNode(timePlot);

    Node* meter = makeByName("meter");
    const MeterRecord* m = static_cast<MeterRecord*>(meter->aux);
    EXPECT_STREQ(m->channels[0].label, "Meter 1");
    EXPECT_STREQ(m->channels[7].label, "Meter 8");
    EXPECT_EQ(m->channels[3].upper, 1.0);
    EXPECT_EQ(m->channels[0].color, 0x0000FFu);
    EXPECT_EQ(m->channels[1].color, 0xFF0000u);
    EXPECT_EQ(m->channels[4].color, 0u);
    freeNode(meter);

    // Uses the compound's own row directly instead of a lookup by name.
    Node* compound = makeNode(&compoundNodeGenInfo, 0, 0, -1, -1);
    EXPECT_STREQ(static_cast<CompoundRecord*>(compound->aux)->password, "creating");
    EXPECT_TRUE(compound->hasMembers);
    freeNode(compound);

    Node* light = makeByName("light");
    const LightRecord* l = static_cast<LightRecord*>(light->aux);
    EXPECT_EQ(light->stateCount, 3);
    EXPECT_EQ(l->colors[0], 0xFF0000u);
    EXPECT_EQ(l->colors[1], 0x00FF00u);
    EXPECT_EQ(l->colors[2], 0x0000FFu);
    freeNode(light);

    Node* tf = makeByName("transferFunction");
    const LinearSystemAux* sys = static_cast<LinearSystemAux*>(tf->aux);
    EXPECT_EQ(sys->gain, 1.0);
    EXPECT_EQ(sys->numerator.count, 1);
    EXPECT_EQ(sys->numerator.coefficients[0], 0.0);
    EXPECT_STREQ(tf->name, "dabcd.m");
    // transferFunction and stateSpace use the same record type; this flag is what differs between
    // them at the start.
    EXPECT_FALSE(sys->flags & TF_FROM_FILE);
    freeNode(tf);
    Node* ss = makeByName("stateSpace");
    EXPECT_TRUE(static_cast<LinearSystemAux*>(ss->aux)->flags & TF_FROM_FILE);
    freeNode(ss);

    Node* rt = makeByName("rt-DataIn");
    const RtChannel* channel = static_cast<RtChannel*>(rt->aux);
    EXPECT_EQ(channel->flags & 1, 1);
    // Compares pointers: the channel uses the node's name slot itself, so the slot needs its full
    // size from the start and must not be replaced behind the channel's back.
    EXPECT_EQ(channel->name, rt->name);
    EXPECT_EQ(gsize(rt->name) >= 64, true);
    freeNode(rt);

    Node* send = makeByName("DDEsend");
    const DdeLink* link = static_cast<DdeLink*>(send->aux);
    EXPECT_STREQ(link->items[0], "simDataIn");
    EXPECT_STREQ(link->items[3], "simParamOut");
    // Only the first seven characters, up to and including the bar, are checked; the rest of the
    // link text is left open.
    EXPECT_EQ(std::strncmp(link->link, "Dravel|", 7), 0);
    EXPECT_EQ(link->timeout, 2.0);
    EXPECT_EQ(link->updateInterval, 10.0);
    EXPECT_STREQ(send->name, "DDEsend");
    freeNode(send);

    Node* net = makeByName("neuralNet");
    const NeuralNetRecord* nn = static_cast<NeuralNetRecord*>(net->aux);
    EXPECT_EQ(nn->inputs, 1);
    EXPECT_EQ(nn->outputs, 1);
    EXPECT_EQ(nn->network, -1);
    EXPECT_EQ(nn->learnRate, 0.5);
    EXPECT_EQ(nn->weightRange, 0.5);
    freeNode(net);

    Node* histogram = makeByName("histogram");
    const HistogramRecord* h = static_cast<HistogramRecord*>(histogram->aux);
    EXPECT_EQ(h->bins, 10);
    EXPECT_EQ(h->countMin, 1.0);
    EXPECT_EQ(h->countMax, 10.0);
    freeNode(histogram);
}

// Checks that the sharedValue flag and the pointer in the value agree: kinds that share have a
// record as soon as they are made, the others a null pointer.
TEST(Node, SignalTypesAndSharedValues) {
    Detached detached;
    struct Case {
        const char* name;
        int signalType;
        bool shared;
    };
    const Case cases[] = {
        {"const", T_DOUBLE, false},    {"vecToScalar", T_DOUBLE, true},
        {"and", T_INT, false},         {">", T_INT, false},
        {"pulseTrain", T_INT, false},  {"button", T_INT, false},
        {"crossDetect", T_INT, false}, {"import", T_DOUBLE, true},
        {"variable", T_DOUBLE, true},  {"scalarToVec", T_MAT_DOUBLE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = makeByName(c.name);
        EXPECT_EQ(node->signalType, c.signalType);
        EXPECT_EQ(bool(node->sharedValue), c.shared);
        EXPECT_EQ(node->value.v.shared != nullptr, c.shared);
        freeNode(node);
    }
}

TEST(Node, VectorEndsOfIndexAndBundles) {
    Detached detached;
    Node* index = makeByName("index");
    // The two inputs differ by position: the first takes a single integer, the second a matrix of
    // doubles.
    EXPECT_FALSE(input(index, 0)->isVector);
    EXPECT_EQ(input(index, 0)->dataType, T_INT);
    EXPECT_TRUE(input(index, 1)->isVector);
    EXPECT_EQ(input(index, 1)->dataType, T_MAT_DOUBLE);
    freeNode(index);
    Node* bundle = makeByName("scalarToVec");
    EXPECT_TRUE(output(bundle, 0)->isVector);
    freeNode(bundle);
    // An explicit 0 means no inputs at all; only -1 falls back to the row's count.
    Node* empty = makeByName("vecToScalar", 0, 3);
    EXPECT_EQ(empty->inputs.curSize, 0u);
    freeNode(empty);
}

TEST(Node, BitmapSlots) {
    Detached detached;
    EXPECT_EQ(nodeBitmapCount(BK_LIGHT), 3);
    EXPECT_EQ(nodeBitmapCount(BK_ANIMATE), 16);
    EXPECT_EQ(nodeBitmapCount(BK_BUTTON), 16);
    EXPECT_EQ(nodeBitmapCount(BK_GAIN), 1);
    Node* light = makeByName("light");
    StateBitmap* slots = allocNodeBitmaps(light, light->nodeType);
    // gsize gives bytes, so dividing by the element size gives the number of slots, one for each
    // of the light's three states.
    EXPECT_EQ(gsize(slots) / sizeof(StateBitmap), 3u);
    // Having slots is not the same as having a bitmap in one of them.
    EXPECT_FALSE(hasStateBitmap(light));
    // A mark to show that the second call reuses the same array but resets its contents.
    slots[0].width = 999;
    EXPECT_EQ(allocNodeBitmaps(light, light->nodeType), slots);
    EXPECT_NE(slots[0].width, 999);
    freeNode(light);
    // Without a node the array belongs to the caller, which has to free it.
    StateBitmap* loose = allocNodeBitmaps(nullptr, BK_ANIMATE);
    EXPECT_EQ(gsize(loose) / sizeof(StateBitmap), 16u);
    gfree(loose);
}

TEST(Node, FreeingLeavesNoConnectorInItsSourceFedList) {
    Detached detached;
    Node* source = makeByName("const");
    Node* gain = makeByName("gain");
    // The control connector is held apart from the inputs list, so freeing must unlink it
    // separately. Linking both to one output shows that neither is left behind in fedInputs.
    addControlConnector(gain);
    Wart* out = output(source, 0);
    linkWarts(out, gain->control);
    linkWarts(out, input(gain, 0));
    ASSERT_EQ(out->fedInputs.curSize, 2u);
    freeNode(gain);
    EXPECT_EQ(out->fedInputs.curSize, 0u);
    freeNode(source);
}

TEST(Node, FreeingASourceClearsTheInputsItFed) {
    Detached detached;
    Node* source = makeByName("const");
    Node* gain = makeByName("gain");
    linkWarts(output(source, 0), input(gain, 0));
    freeNode(source);
    // The gain outlives its source, so its input must not keep a pointer to the freed output.
    EXPECT_EQ(input(gain, 0)->source, nullptr);
    freeNode(gain);
}

TEST(Node, NullRowFailsTheAssertion) {
    clearMessageBoxLog();
    // Ignoring the assertion lets makeNode carry on to its null result. The answer must be queued
    // before the call that opens the box.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(makeNode(nullptr, 0, 0, -1, -1), nullptr);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves out the source line number that
    // follows.
    EXPECT_EQ(messageBoxLog()[0].text.rfind("Assert fail(genNodeInfo), file SIM, line ", 0), 0u);
}

// Only a row of a user library puts the library's short name before its
// own; a built-in block flagged as a user block keeps its row's name, with or
// without a library registered, and asks the library list nothing.
TEST(Node, TypeNameHasALibraryPartOnlyForAUserLibraryRow) {
    Detached detached;
    clearMessageBoxLog();
    Node* gain = makeByName("gain");
    // Sets the flag alone; the node still points to its built-in row, and that row decides the
    // name.
    gain->userDll = 1;
    EXPECT_STREQ(getNodeTypeNameStr(gain), "gain");
    setUserDllShortName(0, "mylib");
    EXPECT_STREQ(getNodeTypeNameStr(gain), "gain");
    // Kept so that the node can go back to its real row before userNodeGenInfo[0] is emptied;
    // otherwise freeNode would work from a blank row.
    NodeGenInfo* own = gain->nodeGenInfo;
    userNodeGenInfo[0] = {"Filter", 1, 1, 0, nullptr, nullptr, nullptr, BK_USER_DLL_ROW, 0, 0};
    gain->nodeGenInfo = &userNodeGenInfo[0];
    EXPECT_STREQ(getNodeTypeNameStr(gain), "mylib.Filter");
    gain->nodeGenInfo = own;
    userNodeGenInfo[0] = {};
    // The library name and the row table are global, so both are cleared for later tests.
    setUserDllShortName(0, nullptr);
    EXPECT_TRUE(messageBoxLog().empty());
    freeNode(gain);
}

// The one test here that makes its block without Detached, so the block enters the node table and
// takes the next id.
TEST(Node, EnteredBlocksGetTheirIds) {
    int before = getCurrentNodeCount();
    Node* node = makeByName("gain");
    EXPECT_EQ(node->id, before + 1);
    EXPECT_EQ(getNodeFromID(node->id), node);
    // A block in the table has to be taken out before freeNode, or the table would keep a pointer
    // to freed memory.
    RmGlbNd(node);
    freeNode(node);
    EXPECT_EQ(getCurrentNodeCount(), before);
}

TEST(Node, SidesCountAndAccessors) {
    Detached detached;
    Node* node = makeByName("summingJunction");
    EXPECT_EQ(countLeftWarts(node), 2);
    EXPECT_EQ(countRightWarts(node), 1);
    // Flipping swaps the sides without touching the lists: the two inputs now count on the right
    // and the output on the left.
    node->flipped = 1;
    EXPECT_EQ(countLeftWarts(node), 1);
    EXPECT_EQ(countRightWarts(node), 2);
    EXPECT_EQ(getNodeParamCount(node), 0);
    EXPECT_STREQ(getNodeTypeNameStr(node), "summingJunction");
    EXPECT_FALSE(isGroupMember(node));
    setGroupMember(node);
    EXPECT_TRUE(isGroupMember(node));
    // Holds for a block with or without a parent; without one the id is 0.
    EXPECT_EQ(getParentNodeID(node), node->parent ? node->parent->id : 0);
    freeNode(node);
}

// The record keeps its own origin beside the node's rectangle, so offsetNode has to move it too:
// 10, 20 moved by 5, 7 gives 15, 27.
TEST(Node, AnimateOriginFollowsOffset) {
    Detached detached;
    Node* node = makeByName("animate");
    const AnimateRecord* animate = static_cast<AnimateRecord*>(node->aux);
    EXPECT_EQ(animate->originX, 10);
    EXPECT_EQ(animate->originY, 20);
    EXPECT_EQ(node->stateCount, 16);
    offsetNode(node, 5, 7);
    EXPECT_EQ(animate->originX, 15);
    EXPECT_EQ(animate->originY, 27);
    freeNode(node);
}

TEST(Node, FreeingTheAnalysisTargetClearsTheMark) {
    Detached detached;
    Node* node = makeByName("transferFunction");
    // Sets the flag in the record and the global pointer together, the state a chosen target is
    // in. Freeing must clear the pointer, which would otherwise dangle.
    static_cast<LinearSystemAux*>(node->aux)->flags |= TF_ANALYZE_TARGET;
    analyzeTargetNode = node;
    freeNode(node);
    EXPECT_EQ(analyzeTargetNode, nullptr);
}

// Output matrices the wiring rules sized for a user-library block that
// leaves their sizing to them are the block's: they go with it, and with the
// value record an added output remakes. A library that sizes its own keeps
// them (here the test's matrix, freed by the test).
TEST(Node, UserBlockOutputMatricesGoWithTheBlockWhenTheWiringSizedThem) {
    Detached detached;
    // Made before the usage is first read and freed after the loop, so it does not disturb the
    // comparisons. Its 2 by 3 size is what the outputs must take on.
    MATRIX* input = matDecl(2, 3);
    Signal in{};
    in.type = T_MAT_DOUBLE;
    in.v.mat = input;
    // 0: freed as sized; 1: an output added; -1: output 2 removed; each resized before freeing.
    for (int change : {0, 1, -1}) {
        SCOPED_TRACE(change);
        HeapUsage before = heapUsage();
        Node* node = makeNode(getNodeGenInfoFromName("userFunction"), 0, 0, 1, 2);
        static_cast<UserBlockAux*>(node->aux)->flags |= 0x28; // Signal arrays, sized by the wiring
        addListMember(&node->inputSignals, &in);
        // The outputs must be of matrix type before calcMatrixOutputSize can give them their
        // matrices.
        setNodeOutputType(node, 1);
        calcMatrixOutputSize(node, 0);
        for (int port = 1; port <= 2; port++) {
            const Signal* s = sharedValueSlot(node, port);
            ASSERT_TRUE(s && s->type == T_MAT_DOUBLE && s->v.mat);
            EXPECT_EQ(s->v.mat->dim1, 2);
            EXPECT_EQ(s->v.mat->dim2, 3);
        }
        if (change > 0) {
            ASSERT_EQ(addOutputConnector(node), 1);
        }
        if (change < 0) removeWartAt(node, 2, 0);
        if (change) {
            setNodeOutputType(node, 1);
            calcMatrixOutputSize(node, 0);
            // The last port left after the change: 3 when an output was added, 1 when output 2 was
            // removed.
            ASSERT_TRUE(sharedValueSlot(node, 2 + change)->v.mat);
        }
        freeNode(node);
        // Back to the starting figures only if the matrices from the first sizing and those from
        // the second were all freed.
        EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
        EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse);
    }
    Node* node = makeNode(getNodeGenInfoFromName("userFunction"), 0, 0, 1, 2);
    static_cast<UserBlockAux*>(node->aux)->flags |= 0x08; // Signal arrays, sized by the library
    setNodeOutputType(node, 1);
    // Stands for a matrix the library made: it is put into the slot by hand, with no sizing call.
    MATRIX* own = matDecl(1, 1);
    sharedValueSlot(node, 1)->v.mat = own;
    clearMessageBoxLog();
    freeNode(node);
    // The matrix is still readable after the node has gone, and freeing it here raises no message
    // box.
    EXPECT_EQ(own->dim1, 1);
    gfree(own);
    EXPECT_TRUE(messageBoxLog().empty());
    gfree(input);
}
