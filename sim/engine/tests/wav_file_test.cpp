// ".wav" files: an export block's column 1 written as 16-bit and 8-bit mono
// PCM and read back by an import block, samples clamped to the width and
// the sample rate rounded, the refusals with their exact boxes, and a data
// chunk claiming more bytes than the file holds.
#include "data_blocks_fixture.h"

#include "sim/engine/wav_file.h"

#include <cstdint>
#include <sys/stat.h>

namespace {

// Builds export nodes and raw ".wav" bytes for the tests, which drive the writer and the reader
// against each other and against handmade files. exporter fills column 1 of a node for
// writeWavFile, word picks a field out of the bytes that were written, and header makes files the
// writer would not produce. A file must be written before the import node on the same path is
// loaded.
struct Wav : DataBlockTest {
    Node* exporter(const std::string& file, std::initializer_list<double> samples, double interval) {
        Node* node = block("export", path(file), 1, 0);
        for (double v : samples)
            addDListMember(&record(node).columns[0].samples, v);
        record(node).interval = interval;
        return node;
    }
    // Reads size bytes at offset at, low byte first. The cast to unsigned char keeps a byte such
    // as 0xAC from being sign-extended over the higher bits. Nothing checks the range, so at +
    // size must lie within bytes.
    static uint32_t word(const std::string& bytes, size_t at, int size) {
        uint32_t v = 0;
        for (int i = 0; i < size; i++)
            v |= uint32_t((unsigned char)bytes[at + i]) << (8 * i);
        return v;
    }
    // A header of a PCM file with the given fields and data bytes.
    static std::string header(int tag, int channels, int rate, int bits, uint32_t dataBytes) {
        // The four dots stand where the RIFF size belongs, and files built this way still load, so
        // the reader must not depend on that size. The whole header is 44 bytes: rate at offset
        // 24, bytes per second at 28, bits at 34, "data" at 36.
        std::string s = "RIFF....WAVEfmt ";
        auto put = [&](uint32_t v, int size) {
            for (int i = 0; i < size; i++)
                s += char(v >> (8 * i));
        };
        put(16, 4);
        put(tag, 2);
        put(channels, 2);
        put(rate, 4);
        // Multiplied before dividing: 8000 * 2 * 16 / 8 gives 32000.
        put(rate * channels * bits / 8, 4);
        put(channels * bits / 8, 2);
        put(bits, 2);
        s += "data";
        put(dataBytes, 4);
        return s;
    }
};

} // namespace

TEST_F(Wav, SixteenBitRoundTrip) {
    std::vector<double> values;
    Node* out = exporter("a.wav", {}, 1.0 / 8000);
    for (int i = 0; i < 1000; i++) {
        // Whole numbers within 16 bits, from -32768 up to 4195, so the round trip must return them
        // exactly and the comparison needs no tolerance.
        values.push_back(double((i * 37) % 65536 - 32768));
        addDListMember(&record(out).columns[0].samples, values.back());
    }
    ASSERT_EQ(writeWavFile(out, 16), 1);
    Node* in = block("import", path("a.wav"), 0, 1);
    ASSERT_TRUE(loadNodeDataFile(in, false));
    const DataFileRecord& d = record(in);
    EXPECT_EQ(d.interval, 0.000125);
    EXPECT_EQ(d.pointCount, 1000);
    // The end time is count times interval, 1000 * 0.000125, not the time of the last sample.
    EXPECT_EQ(d.endTime, 0.125);
    EXPECT_EQ(d.digits, 16);
    EXPECT_EQ(d.columnCount, 1);
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(d.columns[0].samples.items[i], values[i]) << i;
    // 0.0001875 / 0.000125 = 1.5, so the block must interpolate between -32731 and -32694, giving
    // -32712.5.
    simSettings.currentTime = 0.0001875; // halfway between samples 1 and 2
    importBlockFunc(in);
    EXPECT_NEAR(output(in, 1), (values[1] + values[2]) / 2, 1e-6);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Wav, SamplesAreTruncatedAndClampedAndTheRateRounded) {
    struct Case {
        int bits;
        std::vector<double> in, out;
    };
    // Fractions are cut toward zero, so 1.9 gives 1 and -1.9 gives -1. Samples of 8 bits are
    // unsigned, 0 to 255 with no offset added, hence -5 becomes 0.
    const Case cases[] = {
        {16, {40000, -40000, 1.9, -1.9, 32767, -32768}, {32767, -32768, 1, -1, 32767, -32768}},
        {8, {300, -5, 127.9, 0, 255}, {255, 0, 127, 0, 255}},
    };
    for (const Case& c : cases) {
        Node* out = exporter("c.wav", {}, 1.0 / 44100);
        for (double v : c.in)
            addDListMember(&record(out).columns[0].samples, v);
        ASSERT_EQ(writeWavFile(out, c.bits), 1);
        const std::string bytes = slurp(path("c.wav"));
        // Inverting 1.0 / 44100 in floating point need not give exactly 44100, so the writer has
        // to round the rate, not truncate it.
        EXPECT_EQ(word(bytes, 24, 4), 44100u);
        EXPECT_EQ(word(bytes, 28, 4), 44100u * (c.bits / 8));
        EXPECT_EQ(word(bytes, 34, 2), uint32_t(c.bits));
        Node* in = block("import", path("c.wav"), 0, 1);
        ASSERT_TRUE(loadNodeDataFile(in, false));
        ASSERT_EQ(record(in).pointCount, int(c.out.size()));
        for (size_t i = 0; i < c.out.size(); i++)
            EXPECT_EQ(record(in).columns[0].samples.items[i], c.out[i]) << c.bits << " " << i;
    }
}

// A sampling interval above 2 s rounds to no samples a second; the file
// still says 1, so that it reads back.
TEST_F(Wav, LongIntervalsStillGiveASampleRate) {
    // 1 / 2.5 = 0.4 and 1 / 60 both round to 0, a rate the reader refuses. With the rate raised to
    // 1 the samples survive but the interval does not: it reads back as 1.0.
    for (double interval : {2.5, 60.0}) {
        Node* out = exporter("slow.wav", {1, 2, 3}, interval);
        ASSERT_EQ(writeWavFile(out, 16), 1);
        const std::string bytes = slurp(path("slow.wav"));
        EXPECT_EQ(word(bytes, 24, 4), 1u) << interval;
        EXPECT_EQ(word(bytes, 28, 4), 2u) << interval;
        Node* in = block("import", path("slow.wav"), 0, 1);
        ASSERT_TRUE(loadNodeDataFile(in, false)) << interval;
        EXPECT_EQ(record(in).pointCount, 3);
        EXPECT_EQ(record(in).interval, 1.0);
        EXPECT_EQ(record(in).columns[0].samples.items[2], 3.0);
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Wav, RefusedFilesAreReportedInWarningBoxes) {
    const std::string format = "Input file must be an 8 or 16-bit mono PCM .wav file";
    const std::string samples(8, '\x01');
    struct Case {
        std::string bytes, text;
    };
    // The 36-byte cut ends just before "data", leaving a complete format chunk.
    const Case cases[] = {
        {header(1, 2, 8000, 16, 8) + samples, format},     // stereo
        {header(1, 1, 8000, 24, 6) + samples, format},     // 24 bits
        {header(3, 1, 8000, 16, 8) + samples, format},     // not PCM
        {header(1, 1, 0, 16, 8) + samples, format},        // no sample rate
        {header(1, 1, 8000, 16, 8).substr(0, 36), format}, // no data chunk
        {"RIFX....WAVE", format},                          // not RIFF
        {"", format},                                      // empty
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a size of 1 below means exactly one box for this file.
        clearMessageBoxLog();
        writeFile("r.wav", c.bytes);
        Node* in = block("import", path("r.wav"), 0, 1);
        EXPECT_FALSE(loadNodeDataFile(in, false));
        ASSERT_EQ(messageBoxLog().size(), 1u);
        EXPECT_EQ(messageBoxLog()[0].text, c.text);
        EXPECT_EQ(messageBoxLog()[0].caption, "Dravel");
        // The mask keeps the icon bits and ignores the button bits.
        EXPECT_EQ(messageBoxLog()[0].type & 0xF0, MB_ICONEXCLAMATION);
    }
    clearMessageBoxLog();
    Node* missing = block("import", path("none.wav"), 0, 1);
    EXPECT_FALSE(loadNodeDataFile(missing, false));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Cannot read input WAVE file"});
    clearMessageBoxLog();
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that simply
    // opened it would hang the test.
    ASSERT_EQ(mkfifo(path("p.wav").c_str(), 0600), 0);
    Node* fifo = block("import", path("p.wav"), 0, 1);
    EXPECT_FALSE(loadNodeDataFile(fifo, false)) << "a FIFO is no file to wait on";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Cannot read input WAVE file"});
    clearMessageBoxLog();
    Node* out = exporter("no-such-dir/x.wav", {1, 2}, 0.001);
    EXPECT_EQ(writeWavFile(out, 16), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Cannot write output WAVE file"});
}

// Also a size past the data point limit: the samples present are within it.
TEST_F(Wav, DataChunkLongerThanTheFileGivesTheSamplesPresent) {
    // 2000 bytes claim 1000 samples; 0xFFFFFFF0 claims 2147483640 and would be -16 as a signed
    // 32-bit number.
    for (uint32_t claimed : {2000u, 0xFFFFFFF0u}) {
        std::string bytes = header(1, 1, 1000, 16, claimed);
        for (int v : {5, -6, 7})
            bytes += char(v & 0xFF), bytes += char((v >> 8) & 0xFF);
        // Seven data bytes in all: three whole samples, and an odd byte that must be dropped.
        bytes += '\x09'; // half a sample
        writeFile("short.wav", bytes);
        Node* in = block("import", path("short.wav"), 0, 1);
        ASSERT_TRUE(loadNodeDataFile(in, false));
        const DataFileRecord& d = record(in);
        ASSERT_EQ(d.pointCount, 3);
        EXPECT_EQ(d.columns[0].samples.curSize, 3u);
        EXPECT_EQ(d.columns[0].samples.items[1], -6.0);
        // Counted from the three samples present at 1000 a second, not from the claimed size.
        EXPECT_EQ(d.endTime, 0.003);
        EXPECT_TRUE(messageBoxLog().empty()) << claimed;
    }
}
