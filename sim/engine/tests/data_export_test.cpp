// The export block: its sampling interval and decimation, samples taken at
// display passes (and on the last pass), and the files it writes. Every
// writer's file is read back by an import block to the values written:
// ASCII columns, ".m" text and ".mat" binary, also after a periodic flush
// that appends. The data-file keys of a diagram fill the record and are
// written back from it.
#include "data_blocks_fixture.h"

#include "sim/engine/run_state.h"
#include "sim/model/heap.h"
#include "sim/model/matfile.h"
#include "sim/model/matrix.h"
#include "sim/model/tests/diagram_fixture.h"
#include "sim/model/tracing.h"

namespace {

struct Export : DataBlockTest {
    // Range 0 to 1, step 0.1, a sample every 0.2 s; input 1 is t, input 2 is t squared.
    Node* sampled(const std::string& file, int passes = 11) {
        simSettings.rangeEnd = 1.0;
        simSettings.stepSize = simSettings.displayStep = 0.1;
        Node* node = block("export", path(file), 2, 0);
        record(node).interval = 0.2;
        Signal* t = feed(node, 1, 0);
        Signal* square = feed(node, 2, 0);
        initExportRun(node);
        run(node, t, square, 0, passes);
        return node;
    }
    void run(Node* node, Signal* t, Signal* square, int from, int to) {
        for (int k = from; k < to; k++) {
            t->v.dbl = simSettings.currentTime = k * 0.1;
            square->v.dbl = t->v.dbl * t->v.dbl;
            exportBlockFunc(node);
        }
    }
    static void expectSamples(const DataFileRecord& d, int count) {
        for (int i = 0; i < count; i++) {
            double t = i * 0.2;
            ASSERT_NEAR(d.data ? d.data->el[i] : d.columns[0].samples.items[i], t, 1e-12) << i;
            ASSERT_NEAR(d.data ? d.data->el[i + d.data->dim1] : d.columns[1].samples.items[i], t * t, 1e-12)
                << i;
        }
    }
};

} // namespace

TEST_F(Export, IntervalRaisedToFitTheMaximumPointCount) {
    DataFileRecord d{};
    d.interval = 0.1;
    d.pointCount = 50;
    simSettings.stepSize = 0.01;
    setExportInterval(&d);
    EXPECT_DOUBLE_EQ(d.interval, 10.0 / 49);
    EXPECT_EQ(d.exportDecimation, 19);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{
                  "Data point count too small for export interval. Interval increased from 0.1 to 0.204082"});
    clearMessageBoxLog();
    d.interval = 0.001;
    d.pointCount = 0;
    setExportInterval(&d);
    EXPECT_EQ(d.interval, 0.01);
    EXPECT_EQ(d.exportDecimation, 0);
    d.flags = DF_TRIGGER;
    d.interval = 5;
    setExportInterval(&d);
    EXPECT_EQ(d.interval, 0.01);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Export, SamplesEveryDecimatedPassAndOnTheLastPass) {
    Node* node = sampled("s.dat", 9);
    const DataFileRecord& d = record(node);
    EXPECT_EQ(d.exportDecimation, 1);
    EXPECT_EQ(d.rowCounter, 5); // t = 0, 0.2, 0.4, 0.6, 0.8
    expectSamples(d, 5);
    runState.lastPass = 1;
    feed(node, 1, 0.9);
    exportBlockFunc(node); // the countdown would skip this pass
    runState.lastPass = 0;
    EXPECT_EQ(d.rowCounter, 6);
    EXPECT_EQ(d.columns[0].samples.items[5], 0.9);
}

// The time column says when each sample was taken, also for the sample of
// the last pass, which lies off the sampling grid.
TEST_F(Export, TimeColumnHoldsTheTimesTheSamplesWereTaken) {
    simSettings.rangeEnd = 0.9;
    simSettings.stepSize = simSettings.displayStep = 0.1;
    Node* node = block("export", path("t.dat"), 1, 0);
    record(node).interval = 0.2;
    record(node).flags |= DF_TIME_COLUMN | DF_NO_HEADER;
    Signal* t = feed(node, 1, 0);
    initExportRun(node);
    for (int k = 0; k <= 9; k++) {
        runState.lastPass = k == 9;
        t->v.dbl = simSettings.currentTime = k * 0.1;
        exportBlockFunc(node);
    }
    runState.lastPass = 0;
    writeExportFile(node);
    EXPECT_EQ(slurp(path("t.dat")), "0\t0\r\n0.2\t0.2\r\n0.4\t0.4\r\n0.6\t0.6\r\n0.8\t0.8\r\n0.9\t0.9\r\n");
    EXPECT_TRUE(messageBoxLog().empty());
}

// A device that takes no bytes: the write error is shown, Abort abandons the
// export as a panic any caller's recovery point catches (never from inside
// a destructor, which would end the program), and Ignore reports a failure.
TEST_F(Export, AWriteErrorAtTheEndIsShownAndAbortUnwinds) {
    simSettings.rangeEnd = 0.5;
    simSettings.stepSize = simSettings.displayStep = 0.1;
    for (int answer : {IDABORT, IDIGNORE}) {
        clearMessageBoxLog();
        Node* node = block("export", "/dev/full", 1, 0);
        record(node).flags |= DF_NO_HEADER;
        Signal* x = feed(node, 1, 0);
        initExportRun(node);
        for (int k = 0; k <= 5; k++) {
            runState.lastPass = k == 5;
            x->v.dbl = simSettings.currentTime = k * 0.1;
            exportBlockFunc(node);
        }
        runState.lastPass = 0;
        queueMessageBoxAnswers({answer});
        int failures = exportFailureCount();
        if (answer == IDABORT) {
            EXPECT_THROW(writeExportFile(node), PanicError);
        } else {
            EXPECT_FALSE(writeExportFile(node));
        }
        EXPECT_EQ(exportFailureCount(), failures + 1) << answer;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Write error"}) << answer;
        EXPECT_FALSE(currentStream.isOpen);
    }
}

TEST_F(Export, EveryWriterRoundTripsThroughTheImportBlock) {
    for (const char* file : {"out.dat", "out.m", "out.mat"}) {
        Node* node = sampled(file);
        ASSERT_EQ(record(node).rowCounter, 6);
        writeExportFile(node);
        EXPECT_EQ(record(node).exportState, 6);
        Node* in = block("import", path(file), 0, 2);
        ASSERT_TRUE(loadNodeDataFile(in, false)) << file;
        const DataFileRecord& d = record(in);
        EXPECT_EQ(d.pointCount, 6) << file;
        expectSamples(d, 6);
        if (std::string(file) == "out.dat") {
            EXPECT_EQ(d.startTime, 0.0);
            EXPECT_EQ(d.endTime, 1.0);
            EXPECT_DOUBLE_EQ(d.interval, 0.2);
            simSettings.currentTime = 0.5;
            importBlockFunc(in);
            EXPECT_NEAR(output(in, 1), 0.5, 1e-12);
            EXPECT_NEAR(output(in, 2), 0.26, 1e-12); // halfway between 0.16 and 0.36
        }
    }
    EXPECT_TRUE(messageBoxLog().empty());
    const std::string text = slurp(path("out.dat"));
    EXPECT_EQ(text.rfind("#I=0,1,0.2; ", 0), 0u);
    EXPECT_NE(text.find("\r\n0\t0\r\n0.2\t0.04\r\n"), std::string::npos);
    const std::string m = slurp(path("out.m"));
    EXPECT_EQ(m.rfind("%I=0,1,0.2% ", 0), 0u);
    EXPECT_NE(m.find("\r\ndxmData = [\r\n0\t0;\r\n"), std::string::npos);
    EXPECT_EQ(m.substr(m.size() - 3), "]\r\n");
}

// A ';' between fields, as spreadsheets write them: the ASCII file keeps it
// and reads back through an import with the same separator; a matrix
// literal, where ';' ends a row, takes tabs instead.
TEST_F(Export, SemicolonSeparatedFieldsReadBack) {
    for (const char* file : {"s.csv", "s.m", "s2.csv"}) {
        // The second run appended to s2.csv heads its rows with a header line.
        for (int run = std::string(file) == "s2.csv" ? 0 : 1; run < 2; run++) {
            Node* node = sampled(file);
            record(node).separator = ';';
            record(node).flags |= DF_APPEND;
            writeExportFile(node);
        }
        Node* in = block("import", path(file), 0, 2);
        record(in).separator = ';';
        ASSERT_TRUE(loadNodeDataFile(in, false)) << file;
        EXPECT_EQ(record(in).columnCount, 2) << file;
        EXPECT_EQ(record(in).pointCount, std::string(file) == "s2.csv" ? 12 : 6) << file;
        expectSamples(record(in), 6);
    }
    EXPECT_NE(slurp(path("s.csv")).find("\r\n0.2;0.04\r\n"), std::string::npos);
    EXPECT_NE(slurp(path("s.m")).find("\r\n0.2\t0.04;\r\n"), std::string::npos);
    EXPECT_TRUE(messageBoxLog().empty());
}

// A periodic flush adds only the samples since the last write; in ".mat"
// and ".m" files they extend the run's one matrix, so that the import
// block, which reads a file's first matrix, gets the whole run.
TEST_F(Export, PeriodicWritesAppendOnlyTheNewSamples) {
    for (const char* file : {"p.dat", "p.mat", "p.m"}) {
        Node* node = sampled(file, 5); // 3 samples
        writeExportFile(node);
        run(node, static_cast<Signal*>(node->inputSignals.items[0]),
            static_cast<Signal*>(node->inputSignals.items[1]), 5, 11);
        writeExportFile(node);
        EXPECT_EQ(record(node).exportState, 6) << file;
        Node* in = block("import", path(file), 0, 2);
        ASSERT_TRUE(loadNodeDataFile(in, false)) << file;
        EXPECT_EQ(record(in).pointCount, 6) << file;
        expectSamples(record(in), 6);
    }
    const std::string text = slurp(path("p.dat"));
    EXPECT_EQ(text.find('#'), 0u);
    EXPECT_EQ(text.find('#', 1), std::string::npos);
    EXPECT_NE(text.find("0.4\t0.16\r\n0.6\t0.36\r\n"), std::string::npos);

    ASSERT_TRUE(openMatFile(path("p.mat").c_str()));
    MATRIX* m = nullptr;
    EXPECT_TRUE(readMatMatrix(&m));
    EXPECT_EQ(m->dim1, 6);
    EXPECT_EQ(m->dim2, 2);
    EXPECT_FALSE(readMatMatrix(&m)) << "one matrix";
    closeMatFile();
    gfree(m);
    EXPECT_EQ(slurp(path("p.mat")).size(), 20u + 2 + 6 * 2 * 8);

    const std::string literal = slurp(path("p.m"));
    EXPECT_EQ(literal.find("dxmData"), literal.rfind("dxmData"));
    EXPECT_NE(literal.find("\r\n0.4\t0.16;\r\n0.6\t0.36;\r\n"), std::string::npos);
    EXPECT_EQ(literal.substr(literal.size() - 3), "]\r\n");
    EXPECT_EQ(literal.find(']'), literal.size() - 3);
    EXPECT_TRUE(messageBoxLog().empty());
}

// Runs appended to a ".mat" or ".m" file extend its one matrix, as the
// rows of an ASCII file follow each other; a file whose last matrix has
// other columns gets a matrix of its own.
TEST_F(Export, RunsAppendedToMatrixFilesReadBackAsOneMatrix) {
    for (const char* file : {"r.mat", "r.m"}) {
        for (int run = 0; run < 2; run++) {
            Node* node = sampled(file);
            record(node).flags |= DF_APPEND;
            writeExportFile(node);
        }
        Node* in = block("import", path(file), 0, 2);
        ASSERT_TRUE(loadNodeDataFile(in, false)) << file;
        const DataFileRecord& d = record(in);
        ASSERT_TRUE(d.data);
        ASSERT_EQ(d.data->dim1, 12) << file;
        ASSERT_EQ(d.data->dim2, 2) << file;
        for (int i = 0; i < 12; i++) {
            const double t = (i % 6) * 0.2;
            EXPECT_NEAR(d.data->el[i], t, 1e-12) << file << " " << i;
            EXPECT_NEAR(d.data->el[12 + i], t * t, 1e-12) << file << " " << i;
        }
        // A run of one column after them starts a matrix of its own.
        simSettings.rangeEnd = 1.0;
        Node* single = block("export", path(file), 1, 0);
        record(single).interval = 0.2;
        record(single).flags |= DF_APPEND;
        feed(single, 1, 5);
        initExportRun(single);
        exportBlockFunc(single);
        writeExportFile(single);
        ASSERT_TRUE(loadNodeDataFile(in, false)) << file;
        EXPECT_EQ(record(in).data->dim1, 12) << file;
        EXPECT_EQ(record(in).data->dim2, 2) << file;
    }
    const std::string m = slurp(path("r.m"));
    EXPECT_EQ(std::count(m.begin(), m.end(), '['), 2);
    EXPECT_NE(m.find("1\t1;\r\n%I=0,1,0.2% "), std::string::npos)
        << "the second run's header stays as a comment";
    EXPECT_EQ(slurp(path("r.mat")).size(), 20u + 2 + 12 * 2 * 8 + 20 + 2 + 1 * 8);
    EXPECT_TRUE(messageBoxLog().empty());
}

// A file that no longer ends with the matrix this run wrote (another
// writer had it) is not overwritten: the new samples go after it.
TEST_F(Export, AFlushAfterTheFileChangedAppendsAMatrixOfItsOwn) {
    Node* node = sampled("q.mat", 5);
    writeExportFile(node);
    std::ofstream(path("q.mat"), std::ios::binary | std::ios::app) << "x";
    run(node, static_cast<Signal*>(node->inputSignals.items[0]),
        static_cast<Signal*>(node->inputSignals.items[1]), 5, 11);
    writeExportFile(node);
    EXPECT_EQ(slurp(path("q.mat")).size(), (20u + 2 + 3 * 2 * 8) * 2 + 1);
}

// Each run appended to a file heads its samples with its own header line;
// the import reads the runs one after another, with the file's columns
// only: a header line is no row and brings no columns of its own.
TEST_F(Export, RunsAppendedToOneFileReadBackAsTheirRows) {
    for (int run = 0; run < 2; run++) {
        Node* node = sampled("a.dat");
        record(node).flags |= DF_APPEND;
        writeExportFile(node);
    }
    const std::string text = slurp(path("a.dat"));
    ASSERT_NE(text.find("\r\n1\t1\r\n#I=0,1,0.2; "), std::string::npos);
    for (int mode : {DATA_OUT_SCALARS, DATA_OUT_ROW, DATA_OUT_MATRIX}) {
        Node* in = block("import", path("a.dat"), 0, 2);
        record(in).outputMode = mode;
        ASSERT_TRUE(loadNodeDataFile(in, false)) << mode;
        const DataFileRecord& d = record(in);
        EXPECT_EQ(d.columnCount, 2) << mode;
        EXPECT_EQ(d.pointCount, 12) << mode;
        if (mode == DATA_OUT_SCALARS) {
            EXPECT_EQ(d.columns[2].samples.curSize, 0u);
            continue;
        }
        ASSERT_TRUE(d.data);
        EXPECT_EQ(d.data->dim1, 12) << mode;
        EXPECT_EQ(d.data->dim2, 2) << mode;
        EXPECT_EQ(d.data->el[6], 0.0);
        EXPECT_EQ(d.data->el[11], 1.0);
        EXPECT_EQ(d.data->el[12 + 11], 1.0);
        if (mode == DATA_OUT_ROW) {
            EXPECT_EQ(d.row->dim1, 2);
        }
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Export, NoSamplesNoMatrixAndAnUnopenableFileAsksAgain) {
    Node* node = block("export", path("e.mat"), 1, 0);
    record(node).pointCount = 1001;
    initExportRun(node);
    EXPECT_FALSE(writeExportMatFile(node));
    EXPECT_TRUE(messageBoxLog().empty());
    Node* lost = sampled("no-such-dir/x.dat");
    queueMessageBoxAnswers({IDOK, IDNO});
    EXPECT_FALSE(writeExportText(lost, false));
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[1].text, "Cannot open `" + path("no-such-dir/x.dat") + "'. Try again?");
    clearMessageBoxLog();
    std::snprintf(lost->name, 64, "%s", path("no-such-dir/x.mat").c_str());
    queueMessageBoxAnswers({IDCANCEL});
    EXPECT_FALSE(writeExportMatFile(lost));
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Cannot open `" + path("no-such-dir/x.mat") + "'. Try again?"});
}

namespace {

struct DataKeys : DiagramTest {};

} // namespace

TEST_F(DataKeys, ReadIntoTheRecordAndWrittenFromIt) {
    ASSERT_EQ(readText("PV=2.000\n"
                       "N.1=\"export\"@0x0#2,0\n"
                       "dc=100\ndF=30\ndp=6\nda\ndh=\nde\ndt=1\ndi=0.25\ndC=\"run \\\"data\\\"\"\ndS=44\n"
                       "N.2=\"import\"@0x40#0,2\n"
                       "dl=2\ndf=mVi\ndS=9\n"
                       "N.3=\"map\"@0x80\n"
                       "df=Me\ndS=9\n"),
              1);
    const DataFileRecord& e = *static_cast<DataFileRecord*>(block(1)->aux);
    EXPECT_EQ(e.pointCount, 100);
    EXPECT_EQ(e.flushInterval, 30);
    EXPECT_EQ(e.digits, 6);
    EXPECT_EQ(e.flags, DF_PERIODIC_FLUSH | DF_APPEND | DF_NO_HEADER | DF_TRIGGER | DF_TIME_COLUMN);
    EXPECT_EQ(e.timeColumn, 1);
    EXPECT_EQ(e.interval, 0.25);
    EXPECT_EQ(e.separator, ',');
    const DataFileRecord& i = *static_cast<DataFileRecord*>(block(2)->aux);
    EXPECT_EQ(i.startColumn, 2);
    EXPECT_EQ(i.flags, DF_MATRIX);
    EXPECT_EQ(i.outputMode, DATA_OUT_ROW);
    EXPECT_EQ(i.options, DO_NO_INTERPOLATION);
    const DataFileRecord& m = *static_cast<DataFileRecord*>(block(3)->aux);
    EXPECT_EQ(m.outputMode, DATA_OUT_MATRIX);
    EXPECT_EQ(m.options, DO_NO_EXTRAPOLATION);
    EXPECT_TRUE(messageBoxLog().empty());

    // The point count, flushing, precision, append and header keys are the
    // export's alone: the import and the map write their leading columns.
    const std::string written = writeText();
    for (const char* lines :
         {"#2,0\ndc=100\ndF=30\ndp=6\nda\ndh\ndt=1\nde\ndi=0.25\ndC=\"run \\\"data\\\"\"\ndS=44\n",
          "#0,2\ndl=2\ndf=mVi\ndS=9\n", "@0x80\ndl=0\ndf=Me\ndS=9\n"}) {
        EXPECT_NE(written.find(lines), std::string::npos) << lines << "\nin\n" << written;
    }
}

// An import read with a row or matrix output carries vectors on its wires
// from the start, so a block it feeds splits the vector instead of being
// traced through as if the import gave scalars.
TEST_F(DataKeys, RowAndMatrixOutputsAreVectorsForTheWiresThatFollow) {
    ASSERT_EQ(readText("PV=2.000\n"
                       "N.1=\"import\"@0x0#0,1\ndf=V\n"
                       "N.2=\"import\"@0x40#0,1\ndf=M\n"
                       "N.3=\"vecToScalar\"@100x0#1,3\n"
                       "N.4=\"vecToScalar\"@100x40#1,3\n"
                       "I.3.i1=1.o1\nI.4.i1=2.o1\n"),
              1);
    for (int id : {1, 2}) {
        EXPECT_EQ(block(id)->signalType, T_MAT_DOUBLE) << id;
        EXPECT_TRUE(getOutputWart(block(id), 1)->isVector) << id;
        EXPECT_TRUE(getInputWart(block(id + 2), 1)->isVector) << id;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(DataKeys, CommentOfTheDiagramHeadsTheExportedFile) {
    // The four ways of running the suite run at once: each its own file.
    const std::string file = ::testing::TempDir() + "dravel_comment_" + std::to_string(getpid()) + ".dat";
    ASSERT_EQ(readText("PV=2.000\nPE=1\nPS=0\nPP=0.5\nN.1=\"export\"@0x0#1,0\ndC=\"run \\\"data\\\"\"\n"), 1);
    Node* node = block(1);
    std::snprintf(node->name, 64, "%s", file.c_str());
    Signal one{};
    one.type = T_DOUBLE;
    one.v.dbl = 1.0;
    addListMember(&node->inputSignals, &one);
    initExportRun(node);
    exportBlockFunc(node);
    ASSERT_TRUE(writeExportText(node, false));
    const std::string text = slurp(file);
    EXPECT_EQ(text.rfind(";run \"data\"\n#I=0,1,0.5; ", 0), 0u) << text;
    Node* in = makeNode(getNodeGenInfoFromName("import"), 0, 0, 0, 1);
    setNodeName(in, file.c_str());
    ASSERT_TRUE(loadNodeDataFile(in, false));
    const DataFileRecord& d = *dataFileRecord(in);
    EXPECT_EQ(d.interval, 0.5);
    ASSERT_EQ(d.pointCount, 1);
    EXPECT_EQ(d.columns[0].samples.items[0], 1.0);
    deleteNode(in, 1); // it is in the diagram: freeNode alone would leave it listed
    std::remove(file.c_str());
}
