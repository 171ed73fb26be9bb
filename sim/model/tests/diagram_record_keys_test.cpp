// The per-block keys read into their own records: open then save writes the
// fixture of each record kind as read, the values land in the record's
// fields, and a count beyond what the record holds stores nothing outside it.
#include "sim/model/tests/diagram_fixture.h"

#include "sim/model/aux_records.h"

#include <cstring>

// Drives the diagram reader over per-block record keys and checks what lands in the record behind
// a node's aux pointer. Two routes feed it: fixture files, compared with what the writer gives
// back or checked field by field, and short texts built in the test around one odd line. The
// parameterized suites for such lines share a pattern, in which a block line creates the record,
// the odd line fills it, and a later ordinary line must still take effect. That last line shows
// that the reader stopped at the end of the odd one. Small accessors cast aux to the record type,
// so block numbers and block kinds have to agree.
class RecordKeys : public DiagramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RecordKeys, SaveWritesTheFileAsRead) {
    std::string name = GetParam();
    // An assert, not an expect: after a failed read the written text would differ for a reason
    // that has nothing to do with the writer.
    ASSERT_EQ(readFile(fixturePath(name)), 1);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(writeText(), fixture(name));
}

// The comparison is on the whole text, so a fixture added here must already be in the exact form
// the writer produces, including number format and line order.
INSTANTIATE_TEST_SUITE_P(Fixtures, RecordKeys,
                         ::testing::Values("dxm_plot.dxm", "dxm_meter.dxm", "dxm_linsys.dxm",
                                           "dxm_neural.dxm", "dxm_data.dxm", "dxm_realtime.dxm"));

// The cast is not checked at run time. Call it just for a block known to be a plot; another kind's
// record would be read with the wrong layout.
static PlotRecord& plotOf(Node* node) {
    return *static_cast<PlotRecord*>(node->aux);
}

TEST_F(DiagramTest, PlotKeysFillThePlotRecord) {
    ASSERT_EQ(readFile(fixturePath("dxm_plot.dxm")), 1);
    const PlotRecord& p = plotOf(block(1));
    EXPECT_EQ(p.xTrace, 2);
    EXPECT_EQ(p.customColors, 1);
    EXPECT_EQ(p.foreColor, 255u);
    EXPECT_EQ(p.backColor, 16777215u);
    // Tests this one bit and lets the other view flags be anything.
    EXPECT_TRUE(p.viewFlags & PV_RETRACE);
    EXPECT_EQ(p.retraceInterval, 0.5);
    EXPECT_EQ(p.runStart, 0);
    EXPECT_EQ(p.runEnd, 1);
    EXPECT_EQ(p.dataRange.max, 1);
    // Stops the test before items[1] is read from a list that is too short.
    ASSERT_EQ(p.traces[1].samples.curSize, 2u);
    EXPECT_EQ(p.traces[1].samples.items[1], 2.25);
    const PlotRecord& s = plotOf(block(2));
    EXPECT_EQ(s.ringStart, 2);
    EXPECT_EQ(s.stripWindowStart, 0.25);
    EXPECT_EQ(s.stripVisibleEnd, 0.5);
    const DList& ring = s.traces[0].samples;
    // Makes indices 0 to 2 valid for the checks below. Starting at ringStart 2 and wrapping after
    // the third slot gives slots 2, 0, 1, which hold 7, 8, 9: the values sit at their ring
    // positions and are not moved to the front.
    ASSERT_EQ(ring.allocSize, 3u);
    EXPECT_EQ(ring.curSize, 2u);
    EXPECT_EQ(ring.items[2], 7);
    EXPECT_EQ(ring.items[0], 8);
    EXPECT_EQ(ring.items[1], 9);
}

// Malformed counts: each line is bounded by the record and the next line still reads.
struct MalformedCount {
    const char* name;
    // Carries its own newline, because the test appends the pt line directly behind it.
    const char* lines; // after a plot block line
    unsigned capacity; // of trace 0's list
    unsigned stored;   // its count
};

class PlotCounts : public DiagramTest, public ::testing::WithParamInterface<MalformedCount> {};

TEST_P(PlotCounts, StoreNothingBeyondTheRecord) {
    const MalformedCount& c = GetParam();
    std::string text = std::string("N.1=\"plot\"@10x10@200x150\n") + c.lines + "pt=\"after\"\n";
    // A malformed count is not a failed read: the result is still 1 and the value is cut down to
    // what fits.
    ASSERT_EQ(readText(text), 1);
    const PlotRecord& p = plotOf(block(1));
    EXPECT_EQ(p.traces[0].samples.allocSize, c.capacity);
    EXPECT_EQ(p.traces[0].samples.curSize, c.stored);
    // The cases differ in capacity, so this is an upper bound, not an exact value. The cast keeps
    // the comparison signed.
    EXPECT_LE(p.decimation.maxPoints, int32_t(DLIST_POINT_LIMIT));
    EXPECT_STREQ(p.title, "after");
}

// The first number after pD0= is the count, the third the capacity, and samples start at the
// seventh. "5,0,3,..." offers five samples to three slots, so 3 are stored; "3,0,3,1,0,0,1,2"
// claims three but brings two, so the count becomes 2 while the capacity stays 3. HugeCapacity
// expects no allocation at all, not one cut to the limit. TraceBeyondFour expects trace 0
// untouched, so a trace number out of range is not redirected to it.
INSTANTIATE_TEST_SUITE_P(
    Plot, PlotCounts,
    ::testing::Values(MalformedCount{"CountAboveCapacity", "pD0=5,0,3,1,0,0,1,2,3,4,5\n", 3, 3},
                      MalformedCount{"NegativeCount", "pD0=-4,0,3,1,0,0\n", 0, 0},
                      MalformedCount{"HugeCapacity", "pD0=0,0,2147483647,1,0,0\n", 0, 0},
                      MalformedCount{"RingStartBeyondCapacity", "pD0=2,9,2,1,0,0,1,2\n", 2, 2},
                      MalformedCount{"CountAboveSamples", "pD0=3,0,3,1,0,0,1,2\n", 3, 2},
                      MalformedCount{"TraceBeyondFour", "pD4=1,0,1,1,0,0,1\n", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A meter channel outside 0-7 is taken as channel 0; a label keeps the format's 64 characters.
TEST_F(DiagramTest, MeterChannelBeyondEightIsChannelZero) {
    // Six characters longer than the 64 that are kept, so the cut is exercised.
    std::string label(70, 'x');
    // Channels 8, -1 and 99 are all outside the range, above and below. The three keys set
    // different fields, so all of their values can be checked together on channel 0.
    ASSERT_EQ(readText("N.1=\"meter\"@10x10@120x90#2,0\nTw=8,-3,3,\"" + label + "\"\nTc=-1,77\nTg=99,6\n"),
              1);
    const MeterRecord& m = *static_cast<MeterRecord*>(block(1)->aux);
    EXPECT_EQ(m.channels[0].lower, -3);
    EXPECT_EQ(m.channels[0].upper, 3);
    // Building the string from the array stops at the terminator, so equality also shows that one
    // follows the 64th character.
    EXPECT_EQ(std::string(m.channels[0].label), label.substr(0, 64));
    EXPECT_EQ(m.channels[0].color, 77u);
    EXPECT_EQ(m.channels[0].divisions, 6);
    // The neighbouring channel keeps its default label, so neither the long label nor a stray
    // index reached it.
    EXPECT_STREQ(m.channels[1].label, "Meter 2");
}

static LinearSystemAux& systemOf(Node* node) {
    return *static_cast<LinearSystemAux*>(node->aux);
}

TEST_F(DiagramTest, LinearSystemKeysFillTheRecord) {
    ASSERT_EQ(readFile(fixturePath("dxm_linsys.dxm")), 1);
    const LinearSystemAux& s = systemOf(block(1));
    EXPECT_TRUE(s.flags & TF_DISCRETE);
    EXPECT_EQ(s.samplePeriod, 0.1);
    EXPECT_EQ(s.gain, 2.5);
    ASSERT_EQ(s.denominator.count, 3);
    EXPECT_EQ(s.denominator.coefficients[2], 0.35);
    ASSERT_EQ(s.checkpointState.count, 2);
    EXPECT_EQ(s.checkpointState.values[1], -0.75);
    // Masks two bits and expects one: the filter is marked as designed, and the show-text bit must
    // be clear. Other flags are ignored here, whereas flags2 below is compared whole.
    EXPECT_EQ(s.flags & (TF_FILTER_DESIGNED | TF_SHOW_FILTER_TEXT), TF_FILTER_DESIGNED);
    EXPECT_EQ(s.flags2, TF_TAPPED_DELAY | TF_FILTER_IN_HZ);
    EXPECT_EQ(s.filterSpecMode, 711);
    EXPECT_EQ(s.lowAttenuation, 30);
    // Guards the raw index below, which reads the bands as a flat run of doubles.
    ASSERT_EQ(s.firBandCount, 2);
    EXPECT_EQ(static_cast<const double*>(s.firBands)[5], -1);
    EXPECT_TRUE(systemOf(block(2)).flags & TF_FROM_FILE);
}

// An Xf count beyond the rows on its line keeps the complete rows read.
struct BandCount {
    const char* name;
    const char* line;
    // Zero also means that no band buffer is expected, as the pointer check in the test shows.
    int bands;
};

class FirBandCounts : public DiagramTest, public ::testing::WithParamInterface<BandCount> {};

TEST_P(FirBandCounts, KeepTheRowsTheLineHolds) {
    const BandCount& c = GetParam();
    ASSERT_EQ(readText(std::string("N.1=\"transferFunction\"@10x10\n") + c.line + "Xg=3\n"), 1);
    const LinearSystemAux& s = systemOf(block(1));
    EXPECT_EQ(s.firBandCount, c.bands);
    // Count and pointer must agree: a buffer exists exactly when at least one band was kept.
    EXPECT_EQ(s.firBands != nullptr, c.bands > 0);
    EXPECT_EQ(s.gain, 3);
}

// A row is four numbers after the count. PartialRow has six, so one row is complete and the two
// left over are dropped. FewerThanRead has eight, enough for two rows, but its count of 1 wins.
// The result is thus the smaller of the count and the complete rows, and a negative count gives 0.
INSTANTIATE_TEST_SUITE_P(LinearSystem, FirBandCounts,
                         ::testing::Values(BandCount{"CountAboveRows", "Xf=2000000000,0,0.1,1,1\n", 1},
                                           BandCount{"NegativeCount", "Xf=-3,0,0.1,1,1\n", 0},
                                           BandCount{"PartialRow", "Xf=2,0,0.1,1,1,0.2,0.3\n", 1},
                                           BandCount{"FewerThanRead", "Xf=1,0,0.1,1,1,0.2,0.3,1,0\n", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

static NeuralNetRecord& netOf(Node* node) {
    return *static_cast<NeuralNetRecord*>(node->aux);
}

TEST_F(DiagramTest, NeuralNetSetupFillsTheRecord) {
    ASSERT_EQ(readFile(fixturePath("dxm_neural.dxm")), 1);
    const NeuralNetRecord& n = netOf(block(1));
    EXPECT_EQ(n.inputs, 3);
    EXPECT_EQ(n.outputs, 2);
    EXPECT_EQ(n.categories, 4);
    EXPECT_EQ(n.hiddenLayers, 1);
    EXPECT_EQ(n.learnMethod, 1);
    EXPECT_EQ(n.neuronsPerLayer, 5);
    EXPECT_EQ(n.network, -1);
    EXPECT_EQ(n.learnRate, 0.25);
    EXPECT_EQ(n.momentum, 0.9);
    EXPECT_EQ(n.weightRange, 0.5);
    EXPECT_EQ(n.saveAtEnd, 1);
    EXPECT_EQ(n.learn, 1);
    EXPECT_EQ(n.readAtStart, 0);
    EXPECT_EQ(n.maxEpochs, 200);
}

// A setup line cut short keeps the fields it did not reach; the next line still reads.
struct ShortSetup {
    const char* name;
    // Has no newline, unlike the lines in the other case structs; the test adds it.
    const char* line;
    int16_t inputs, outputs, categories;
    double learnRate;
};

class NeuralNetSetups : public DiagramTest, public ::testing::WithParamInterface<ShortSetup> {};

TEST_P(NeuralNetSetups, StopAtTheLineEnd) {
    const ShortSetup& c = GetParam();
    ASSERT_EQ(readText(std::string("N.1=\"neuralNet\"@10x10\n") + c.line + "\nn=\"after\"\n"), 1);
    const NeuralNetRecord& n = netOf(block(1));
    EXPECT_EQ(n.inputs, c.inputs);
    EXPECT_EQ(n.outputs, c.outputs);
    EXPECT_EQ(n.categories, c.categories);
    EXPECT_EQ(n.learnRate, c.learnRate);
    // Expected in all the cases, since even the longest line ends before it could set maxEpochs.
    EXPECT_EQ(n.network, -1);
    EXPECT_EQ(n.maxEpochs, 0);
    EXPECT_STREQ(block(1)->name, "after");
}

// OneWord expects 7 in both inputs and outputs from the single number 458759, which is 7 * 65536 +
// 7. TwoWords gives the two as separate numbers. Both stop before the learning rate, which stays
// 0.5, while OlderUp reaches it with its sixth number, 0.125.
INSTANTIATE_TEST_SUITE_P(NeuralNet, NeuralNetSetups,
                         ::testing::Values(ShortSetup{"OneWord", "UP=458759", 7, 7, 0, 0.5},
                                           ShortSetup{"TwoWords", "UP=7,9", 7, 9, 0, 0.5},
                                           ShortSetup{"OlderUp", "Up=6,2,3,0,-65535,0.125,0,1", 6, 2, 3,
                                                      0.125}),
                         [](const auto& info) { return std::string(info.param.name); });

static DataFileRecord& dataOf(Node* node) {
    return *static_cast<DataFileRecord*>(node->aux);
}

TEST_F(DiagramTest, CheckpointSamplesFillTheDataColumns) {
    ASSERT_EQ(readFile(fixturePath("dxm_data.dxm")), 1);
    const DataFileRecord& d = dataOf(block(1));
    ASSERT_EQ(d.columns[0].samples.curSize, 3u);
    EXPECT_EQ(d.columns[0].samples.items[1], 1.25);
    EXPECT_EQ(d.columns[0].checkpointWords[0], 2);
    EXPECT_EQ(d.columns[0].checkpointWords[1], 1);
    // The second column has its own count, so the samples of one line do not run on into another
    // column.
    ASSERT_EQ(d.columns[1].samples.curSize, 1u);
    EXPECT_EQ(d.columns[1].samples.items[0], 7);
}

// A checkpoint line is bounded by the record's columns and by its own samples; the next line still reads.
struct SampleCount {
    const char* name;
    const char* line;
    unsigned stored; // in column 0
};

class DataSampleCounts : public DiagramTest, public ::testing::WithParamInterface<SampleCount> {};

TEST_P(DataSampleCounts, StoreNothingBeyondTheRecord) {
    const SampleCount& c = GetParam();
    ASSERT_EQ(readText(std::string("N.1=\"export\"@10x10\n") + c.line + "dp=4\n"), 1);
    const DataFileRecord& d = dataOf(block(1));
    EXPECT_EQ(d.columns[0].samples.curSize, c.stored);
    EXPECT_EQ(d.digits, 4);
}

// The numbers are column, count, two more values, then the samples. A count of 2000000000 with two
// samples stores 2, and a count of 1 with two samples stores 1. Columns 50 and -1 leave column 0
// empty: unlike a meter channel, a column out of range does not fall back to the first.
INSTANTIATE_TEST_SUITE_P(Data, DataSampleCounts,
                         ::testing::Values(SampleCount{"CountAboveSamples", "dD=0,2000000000,0,0,1,2\n", 2},
                                           SampleCount{"NegativeCount", "dD=0,-5,0,0,1,2\n", 0},
                                           SampleCount{"FewerThanRead", "dD=0,1,0,0,1,2\n", 1},
                                           SampleCount{"ColumnBeyondRecord", "dD=50,1,0,0,1\n", 0},
                                           SampleCount{"NegativeColumn", "dD=-1,1,0,0,1\n", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

static RtChannel& channelOf(Node* node) {
    return *static_cast<RtChannel*>(node->aux);
}

// The offset is in bytes, and four bytes from it must lie inside the library part. Copying avoids
// reading an int32_t through a byte pointer, which would break aliasing rules and could be
// misaligned.
static int32_t libraryWord(const RtChannel& rt, int offset) {
    int32_t word;
    std::memcpy(&word, rt.library + offset, sizeof word);
    return word;
}

TEST_F(DiagramTest, RealTimeKeysFillTheChannelRecord) {
    ASSERT_EQ(readFile(fixturePath("dxm_realtime.dxm")), 1);
    const RtChannel& in = channelOf(block(1));
    EXPECT_EQ(libraryWord(in, 0), 3);
    EXPECT_EQ(libraryWord(in, 4), -2);
    EXPECT_EQ(in.library[8], 1);
    // Holds only if the bytes are unsigned; a signed byte would compare as -1.
    EXPECT_EQ(in.library[10], 255);
    EXPECT_EQ(libraryWord(in, 12), 70000);
    EXPECT_EQ(in.lineFlags, 6);
    EXPECT_EQ(in.flags, 0x01 | 0x04);
    EXPECT_EQ(in.lineBytes[2], 9);
    EXPECT_EQ(channelOf(block(2)).flags, 0);
    EXPECT_STREQ(block(1)->name, "ai0");
}

// A short or overlong R line fills only the record's own bytes; the next line still reads.
struct RealTimeLine {
    const char* name;
    const char* line;
    int32_t first, last; // the first and last words of the library part
    unsigned char lineBytes[3];
};

class RealTimeLines : public DiagramTest, public ::testing::WithParamInterface<RealTimeLine> {};

TEST_P(RealTimeLines, StoreNothingBeyondTheRecord) {
    const RealTimeLine& c = GetParam();
    ASSERT_EQ(readText(std::string("N.1=\"rt-DataOut\"@10x10\n") + c.line + "n=\"after\"\n"), 1);
    const RtChannel& rt = channelOf(block(1));
    EXPECT_EQ(libraryWord(rt, 0), c.first);
    EXPECT_EQ(libraryWord(rt, 12), c.last);
    EXPECT_EQ(std::memcmp(rt.lineBytes, c.lineBytes, 3), 0);
    EXPECT_STREQ(block(1)->name, "after");
}

// In ExtraSettings the sixth number, 4, lands in the word at offset 12, and 77 and 88 are dropped
// without reaching lineBytes. ShortSettings stops after two numbers, so that word stays 0. Ra
// fills the three line bytes and leaves the library words at 0.
INSTANTIATE_TEST_SUITE_P(RealTime, RealTimeLines,
                         ::testing::Values(RealTimeLine{"ShortSettings", "Rc=5,6\n", 5, 0, {0, 0, 0}},
                                           RealTimeLine{
                                               "ExtraSettings", "Rc=5,6,1,2,3,4,77,88\n", 5, 4, {0, 0, 0}},
                                           RealTimeLine{"ShortBytes", "Ra=7\n", 0, 0, {7, 0, 0}},
                                           RealTimeLine{"ExtraBytes", "Ra=1,2,3,4,5\n", 0, 0, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A delay-buffer line fills its buffer from the values on the line alone: a
// short line leaves the rest 0 and the block line after it still reads.
struct DelayLine {
    const char* name;
    const char* line;
    // Its size is also the slot count expected, so unfilled slots must be listed as 0.
    std::vector<double> ring;
};

class DelayLines : public DiagramTest, public ::testing::WithParamInterface<DelayLine> {};

TEST_P(DelayLines, FillTheBufferFromTheLineAlone) {
    const DelayLine& c = GetParam();
    // A second block line follows at once, with a number in it: a reader that went on looking for
    // missing values past the line end would damage block 2.
    ASSERT_EQ(readText(std::string("N.1=\"timeDelay\"@0x0\n") + c.line + "N.2=\"gain\"(5)@0x0\nn=\"g\"\n"),
              1);
    EXPECT_TRUE(messageBoxLog().empty());
    const auto& td = *static_cast<TimeDelayAux*>(block(1)->aux);
    // Must hold before the ring is copied below, since the copy takes its length from slotCount.
    ASSERT_EQ(td.slotCount, int(c.ring.size()));
    EXPECT_EQ(std::vector<double>(td.ring, td.ring + td.slotCount), c.ring);
    // The 7 is the sixth number on the line, just before the buffer values, so it must not be
    // taken for the first of them.
    EXPECT_EQ(block(1)->value.v.dbl, 7);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(block(2)->param[1], 5);
    EXPECT_STREQ(block(2)->name, "g");
    // An unnamed block has a null name, not an empty string. The n line belongs to the latest
    // block line, so it names block 2 and leaves this one alone.
    EXPECT_EQ(block(1)->name, nullptr);
}

// The second number is the slot count. Short has four slots and two values, giving 1, 2, 0, 0;
// Long has two slots and four values, so 3 and 4 are dropped.
INSTANTIATE_TEST_SUITE_P(Delay, DelayLines,
                         ::testing::Values(DelayLine{"Full", "tD=3,4,0.5,0.25,0,7,1,2,3,4\n", {1, 2, 3, 4}},
                                           DelayLine{"Short", "tD=3,4,0.5,0.25,0,7,1,2\n", {1, 2, 0, 0}},
                                           DelayLine{"Long", "tD=3,2,0.5,0.25,0,7,1,2,3,4\n", {1, 2}},
                                           DelayLine{"Empty", "tD=3,0,0.5,0.25,0,7\n", {}}),
                         [](const auto& info) { return std::string(info.param.name); });
