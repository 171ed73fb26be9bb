// The per-kind table: a kind's dialog is reached through its row, and a
// kind without one counts as declined; the model's own kinds have their
// records' rows.
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_kinds.h"

#include <iterator>

#include <gtest/gtest.h>

using testdiagram::makeBlock;
using testdiagram::resetDiagramState;

namespace {

Node* dialogOpenedFor;

int confirmingDialog(Node* node) {
    dialogOpenedFor = node;
    return 1;
}

} // namespace

TEST(BlockKinds, ABlocksDialogIsItsKinds) {
    resetDiagramState();
    Node* comment = makeBlock("comment");
    Node* gain = makeBlock("gain");
    BlockKindHooks hooks{};
    hooks.dialog = confirmingDialog;
    registerBlockKind(comment->nodeType, hooks);
    EXPECT_EQ(openBlockDialog(comment), 1);
    EXPECT_EQ(dialogOpenedFor, comment);
    dialogOpenedFor = nullptr;
    EXPECT_EQ(openBlockDialog(gain), 0);
    EXPECT_EQ(openBlockDialog(nullptr), 0);
    EXPECT_EQ(dialogOpenedFor, nullptr);
    // A later registration without a dialog keeps it.
    registerBlockKind(comment->nodeType, BlockKindHooks{});
    EXPECT_EQ(openBlockDialog(comment), 1);
    resetDiagramState();
}

TEST(BlockKinds, KindsOutOfRangeHaveNoHooks) {
    BlockKindHooks hooks{};
    hooks.dialog = confirmingDialog;
    registerBlockKind(-1, hooks);
    registerBlockKind(BLOCK_KIND_COUNT, hooks);
    EXPECT_EQ(blockKindHooks(-1).dialog, nullptr);
    EXPECT_EQ(blockKindHooks(BLOCK_KIND_COUNT).dialog, nullptr);
    EXPECT_EQ(blockKindHooks(static_cast<const NodeGenInfo*>(nullptr)).dialog, nullptr);
}

// The model's own rows are in the table, under what higher layers add: each
// kind with a record has its size (a kind dropped from the rows would
// be made without one), and a record that owns something has its free and,
// but for the histogram's, its key lines.
TEST(BlockKinds, TheModelsKindsHaveTheirRecords) {
    static const struct {
        int kind;
        size_t size;
    } rows[] = {
        {BK_PLOT, sizeof(PlotRecord)},
        {BK_STRIP_CHART, sizeof(PlotRecord)},
        {BK_METER, sizeof(MeterRecord)},
        {BK_COMMENT, sizeof(CommentRecord)},
        {BK_BEZEL, sizeof(BezelRecord)},
        {BK_HISTOGRAM, sizeof(HistogramRecord)},
        {BK_IMPORT, sizeof(DataFileRecord)},
        {BK_EXPORT, sizeof(DataFileRecord)},
        {BK_MAP, sizeof(DataFileRecord)},
        {BK_INTEGRATOR, sizeof(IntegratorAux)},
        {BK_LIMITED_INTEGRATOR, sizeof(IntegratorAux)},
        {BK_RESET_INTEGRATOR, sizeof(IntegratorAux)},
        {BK_COMPOUND, sizeof(CompoundRecord)},
        {BK_EMBED, sizeof(EmbedRecord)},
        {BK_LINE_DRAW, sizeof(LineRecord)},
        {BK_LABEL, sizeof(LabelRecord)},
        {BK_UNIT_DELAY, sizeof(UnitDelayAux)},
        {BK_TIME_DELAY, sizeof(TimeDelayAux)},
        {BK_SAMPLE_HOLD, sizeof(SampleAux)},
        {BK_PULSE_TRAIN, sizeof(SampleAux)},
        {BK_DISPLAY, sizeof(DisplayRecord)},
        {BK_LIGHT, sizeof(LightRecord)},
        {BK_ANIMATE, sizeof(AnimateRecord)},
        {BK_RT_DATA_IN, sizeof(RtChannel)},
        {BK_RT_DATA_OUT, sizeof(RtChannel)},
        {BK_CODE_52, sizeof(SmallRecord)},
        {BK_CODE_53, sizeof(SmallRecord)},
        {BK_MAT_103, sizeof(SmallRecord)},
        {BK_MAT_104, sizeof(SmallRecord)},
        {BK_CODE_105, sizeof(SmallRecord)},
        {BK_BUTTON, sizeof(ButtonRecord)},
        {BK_CROSS_DETECT, sizeof(CrossingAux)},
        {BK_NEURAL_NET, sizeof(NeuralNetRecord)},
        {BK_USER_FUNCTION, sizeof(UserBlockAux)},
        {BK_USER_DLL_ROW, sizeof(UserBlockAux)},
        {BK_DDE, sizeof(DdeLink)},
        {BK_DDE_RECEIVE, sizeof(DdeLink)},
        {BK_DDE_SEND, sizeof(DdeLink)},
        {BK_TRANSFER_FUNCTION, sizeof(LinearSystemAux)},
        {BK_STATE_SPACE, sizeof(LinearSystemAux)},
        {BK_MAT_STEP, sizeof(StepRecord)},
    };
    size_t withRecord = 0;
    for (int kind = 0; kind < BLOCK_KIND_COUNT; ++kind)
        withRecord += blockKindHooks(kind).recordSize != 0;
    EXPECT_EQ(withRecord, std::size(rows));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(blockKindHooks(row.kind).recordSize, row.size);
        EXPECT_EQ(auxRecordSize(row.kind), row.size);
    }
    for (int kind : {BK_PLOT, BK_METER, BK_COMMENT, BK_BEZEL, BK_HISTOGRAM, BK_IMPORT, BK_EXPORT, BK_MAP,
                     BK_COMPOUND, BK_LINE_DRAW, BK_LABEL, BK_TIME_DELAY, BK_LIGHT, BK_USER_FUNCTION, BK_DDE,
                     BK_DDE_RECEIVE, BK_DDE_SEND, BK_TRANSFER_FUNCTION, BK_STATE_SPACE}) {
        SCOPED_TRACE(kind);
        EXPECT_NE(blockKindHooks(kind).freeRecord, nullptr);
        if (kind != BK_HISTOGRAM) EXPECT_NE(blockKindHooks(kind).writeKeys, nullptr); // keeps no lines
    }
    EXPECT_NE(blockKindHooks(BK_INERT).writeKeys, nullptr);
    EXPECT_EQ(blockKindHooks(BK_INERT).recordSize, 0u);
}
