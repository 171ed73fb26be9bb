// The import block: ASCII columns with "#I" and "#T" headers played back by
// interval or by time column with linear interpolation and extrapolation,
// start columns, the header and column messages, rows cut at unexpected
// data, matrix files, and what a missing file does in and out of the
// interactive path. Malformed files stay as regression fixtures.
#include "data_blocks_fixture.h"

#include "sim/model/cloning.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"

#include <cmath>

namespace {

struct Import : DataBlockTest {
    Node* load(const std::string& fixture, int outputs = 2, int startColumn = 0) {
        Node* node = block("import", fixturePath(fixture), 0, outputs);
        record(node).startColumn = (unsigned char)startColumn;
        EXPECT_TRUE(loadNodeDataFile(node, false)) << fixture;
        return node;
    }
    void at(Node* node, double t) {
        simSettings.currentTime = t;
        importBlockFunc(node);
    }
};

} // namespace

TEST_F(Import, IntervalHeaderPlaysBothColumnsAndExtrapolates) {
    Node* node = load("data_interval.dat");
    const DataFileRecord& d = record(node);
    EXPECT_EQ(d.startTime, 0.0);
    EXPECT_EQ(d.endTime, 10.0);
    EXPECT_EQ(d.interval, 0.5);
    EXPECT_EQ(d.pointCount, 21);
    EXPECT_EQ(d.columnCount, 2);
    struct Case {
        double t, first, second;
    };
    // Column 2 is 100 + 2 i^2 for row i (from 0).
    const Case cases[] = {
        {0.0, 0.0, 100.0},   {0.25, 0.5, 101.0},   {5.0, 10.0, 300.0},
        {10.0, 20.0, 900.0}, {12.0, 24.0, 1212.0}, // from rows 20 and 21: 822 + 5 x 78
        {-1.0, -2.0, 96.0},                        // before the first point
    };
    for (const Case& c : cases) {
        at(node, c.t);
        EXPECT_DOUBLE_EQ(output(node, 1), c.first) << c.t;
        EXPECT_DOUBLE_EQ(output(node, 2), c.second) << c.t;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Import, TimeColumnWithVaryingSpacing) {
    Node* node = load("data_time_column.dat");
    const DataFileRecord& d = record(node);
    EXPECT_TRUE(d.flags & DF_TIME_COLUMN);
    EXPECT_EQ(d.timeColumn, 1);
    EXPECT_EQ(d.startTime, 0.0);
    EXPECT_EQ(d.endTime, 7.0);
    const double cases[][2] = {{0.5, 6.0}, {2.0, 9.0}, {5.0, 7.0}, {8.0, 1.0}, {-1.0, 3.0}};
    for (const auto& c : cases) {
        at(node, c[0]);
        EXPECT_DOUBLE_EQ(output(node, 1), c[0]);
        EXPECT_DOUBLE_EQ(output(node, 2), c[1]) << c[0];
    }
}

TEST_F(Import, StartColumnSkipsLeadingColumns) {
    Node* node = load("data_start_column.dat", 2, 1);
    record(node).interval = 1.0;
    EXPECT_EQ(record(node).columnCount, 2);
    at(node, 1.5);
    EXPECT_DOUBLE_EQ(output(node, 1), 2.5);
    EXPECT_DOUBLE_EQ(output(node, 2), 25.0);
}

TEST_F(Import, StartColumnAtTheColumnCountIsReportedOnce) {
    const std::string file = fixturePath("data_start_column.dat");
    Node* node = block("import", file, 0, 2);
    record(node).startColumn = 3;
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_FALSE(loadNodeDataFile(node, false));
    EXPECT_TRUE(node->errorMark);
    EXPECT_FALSE(loadNodeDataFile(node, false));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Too few columns in import of " + file});
}

TEST_F(Import, UnknownHeaderIsReportedAndTheRowsStillRead) {
    const std::string file = fixturePath("data_unknown_header.dat");
    Node* node = block("import", file, 0, 2);
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_TRUE(loadNodeDataFile(node, false));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unknown data header in file " + file});
    EXPECT_TRUE(node->errorMark);
    EXPECT_EQ(record(node).pointCount, 2);
}

TEST_F(Import, UnexpectedDataCutsItsRowAndCommentsAndControlCharactersPass) {
    Node* node = load("data_unexpected.dat");
    const DataFileRecord& d = record(node);
    ASSERT_EQ(d.pointCount, 4);
    const double first[] = {1, 3, 5, 7}, second[] = {2, 0, 6, 8};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(d.columns[0].samples.items[i], first[i]);
        EXPECT_EQ(d.columns[1].samples.items[i], second[i]);
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

// The export block prints values that are not finite as printf does; they
// read back as such instead of cutting their rows.
TEST_F(Import, NonFiniteValuesReadBack) {
    writeFile("n.dat", "#I=0,2,1\n1 nan\ninf -inf\n-nan +INF\n");
    Node* node = block("import", path("n.dat"), 0, 2);
    ASSERT_TRUE(loadNodeDataFile(node, false));
    const DataFileRecord& d = record(node);
    ASSERT_EQ(d.pointCount, 3);
    const DList& first = d.columns[0].samples;
    const DList& second = d.columns[1].samples;
    EXPECT_EQ(first.items[0], 1.0);
    EXPECT_TRUE(std::isnan(second.items[0]));
    EXPECT_EQ(first.items[1], HUGE_VAL);
    EXPECT_EQ(second.items[1], -HUGE_VAL);
    EXPECT_TRUE(std::isnan(first.items[2]));
    EXPECT_EQ(second.items[2], HUGE_VAL);
    EXPECT_TRUE(messageBoxLog().empty());
}

// An exported file whose every row holds words: all its columns are found,
// and a column that stays infinite plays back infinite between its points.
TEST_F(Import, RowsOfNonFiniteWordsKeepTheirColumns) {
    writeFile("w.dat", "#I=0,2,1\ninf nan 7\ninf nan 8\ninf nan 9\n");
    Node* node = block("import", path("w.dat"), 0, 3);
    ASSERT_TRUE(loadNodeDataFile(node, false));
    EXPECT_EQ(record(node).columnCount, 3);
    at(node, 0.5);
    EXPECT_EQ(output(node, 1), HUGE_VAL);
    EXPECT_TRUE(std::isnan(output(node, 2)));
    EXPECT_EQ(output(node, 3), 7.5);
    EXPECT_TRUE(messageBoxLog().empty());
}

// A file without a header whose first value is not finite: that line is a
// row, counted as it is read, so matrix storage holds every row.
TEST_F(Import, FirstRowOfNonFiniteWordsIsNoTitle) {
    for (const char* text : {"nan 1\n2 3\n4 5\n", "INF\t1\r\n2\t3\r\n4\t5\r\n"}) {
        writeFile("f.dat", text);
        Node* node = block("import", path("f.dat"), 0, 2);
        record(node).flags |= DF_MATRIX;
        ASSERT_TRUE(loadNodeDataFile(node, false)) << text;
        const MATRIX* m = record(node).data;
        ASSERT_TRUE(m);
        EXPECT_EQ(record(node).pointCount, 3) << text;
        ASSERT_EQ(m->dim1, 3) << text;
        ASSERT_EQ(m->dim2, 2) << text;
        EXPECT_FALSE(std::isfinite(m->el[0])) << text;
        EXPECT_EQ(std::vector<double>(m->el + 1, m->el + 6), (std::vector<double>{2, 4, 1, 3, 5})) << text;
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

// The comment line the export block writes first leaves the header line
// uncounted: its numbers are no row and no columns.
TEST_F(Import, HeaderAfterACommentIsNoRow) {
    writeFile(
        "c.dat",
        ";my run\r\n#I=0,1,0.5; c.dxm dravel32 -re c.dxm @ Sat Dec 26 12:59:24 2026\r\n0\r\n0.5\r\n1\r\n");
    Node* node = block("import", path("c.dat"), 0, 1);
    record(node).outputMode = DATA_OUT_ROW;
    ASSERT_TRUE(loadNodeDataFile(node, false));
    const DataFileRecord& d = record(node);
    EXPECT_EQ(d.columnCount, 1);
    EXPECT_EQ(d.pointCount, 3);
    ASSERT_TRUE(d.data && d.row);
    EXPECT_EQ(d.data->dim1, 3);
    EXPECT_EQ(d.data->dim2, 1);
    EXPECT_EQ(d.row->dim1, 1);
    EXPECT_EQ(d.interval, 0.5);
    at(node, 0.25);
    EXPECT_EQ(d.row->el[0], 0.25);
}

TEST_F(Import, BackslashJoinsTheNextLineToTheRow) {
    writeFile("j.dat", "#I=0,1,1\n1 2 \\\n3\n4 \\\r\n5 6\n");
    Node* node = block("import", path("j.dat"), 0, 1);
    record(node).outputMode = DATA_OUT_ROW;
    ASSERT_TRUE(loadNodeDataFile(node, false));
    const MATRIX* m = record(node).data;
    ASSERT_TRUE(m);
    ASSERT_EQ(m->dim1, 2);
    ASSERT_EQ(m->dim2, 3);
    EXPECT_EQ(std::vector<double>(m->el, m->el + 6), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    EXPECT_EQ(record(node).pointCount, 2);
}

// A file without a time base gives its first row, at any time: the pass a
// run stopped at its start still takes exports no NaN.
TEST_F(Import, NoTimeBaseGivesTheFirstRow) {
    writeFile("b.dat", "1 2\n3 4\n");
    Node* node = block("import", path("b.dat"), 0, 2);
    ASSERT_TRUE(loadNodeDataFile(node, false));
    ASSERT_EQ(record(node).interval, 0.0);
    for (double interval : {0.0, HUGE_VAL, std::nan("")}) {
        record(node).interval = interval;
        for (double t : {0.0, 0.5, 7.0}) {
            at(node, t);
            EXPECT_EQ(output(node, 1), 1.0) << interval << " " << t;
            EXPECT_EQ(output(node, 2), 2.0) << interval << " " << t;
        }
    }
}

TEST_F(Import, TimeColumnBeyondTheFileGivesNoReadOutsideIt) {
    Node* node = block("import", fixturePath("data_time_column_beyond.dat"), 0, 2);
    loadNodeDataFile(node, false);
    for (double t : {-5.0, 0.5, 5.0})
        at(node, t);
    EXPECT_TRUE(std::isfinite(output(node, 1)));
}

TEST_F(Import, UnchangedFileIsNotReadAgain) {
    writeFile("a.dat", "#I 0 1 1\n1\n2\n");
    Node* node = block("import", path("a.dat"), 0, 1);
    ASSERT_TRUE(loadNodeDataFile(node, false));
    record(node).columns[0].samples.items[0] = 42.0;
    ASSERT_TRUE(loadNodeDataFile(node, false));
    EXPECT_EQ(record(node).columns[0].samples.items[0], 42.0);
    record(node).fileTime = 0;
    ASSERT_TRUE(loadNodeDataFile(node, false));
    EXPECT_EQ(record(node).columns[0].samples.items[0], 1.0);
    // A copy holds the file time but not the data: it reads the file.
    Node* copy = duplicateNode(node, false);
    ASSERT_TRUE(copy);
    made.push_back(copy);
    ASSERT_TRUE(loadNodeDataFile(copy, false));
    ASSERT_EQ(record(copy).pointCount, 2);
    ASSERT_EQ(record(copy).columns[0].samples.curSize, 2u);
    EXPECT_EQ(record(copy).columns[0].samples.items[1], 2.0);
}

TEST_F(Import, MatrixFilesFillTheDataMatrix) {
    writeFile("m.m", "% a table\nt = [0 1; 2 3; 4 5];\n");
    Node* node = block("import", path("m.m"), 0, 2);
    ASSERT_TRUE(loadNodeDataFile(node, false));
    DataFileRecord& d = record(node);
    ASSERT_TRUE(d.data);
    EXPECT_TRUE(d.flags & DF_MATRIX);
    EXPECT_EQ(d.pointCount, 3);
    EXPECT_EQ(d.columnCount, 2);
    d.interval = 1.0;
    at(node, 1.5);
    EXPECT_DOUBLE_EQ(output(node, 1), 3.0);
    EXPECT_DOUBLE_EQ(output(node, 2), 4.0);

    d.outputMode = DATA_OUT_ROW;
    ASSERT_TRUE(loadNodeDataFile(node, false));
    Signal* out = blockOutput(node, 1);
    ASSERT_EQ(out->type, T_MAT_DOUBLE);
    ASSERT_EQ(out->v.mat, d.row);
    at(node, 0.5);
    EXPECT_DOUBLE_EQ(d.row->el[0], 1.0);
    EXPECT_DOUBLE_EQ(d.row->el[1], 2.0);

    d.outputMode = DATA_OUT_MATRIX;
    ASSERT_TRUE(loadNodeDataFile(node, false));
    EXPECT_EQ(blockOutput(node, 1)->v.mat, d.data);
}

TEST_F(Import, MissingFileOutsideTheDialogsFails) {
    Node* node = block("import", path("none.dat"), 0, 1);
    EXPECT_FALSE(loadNodeDataFile(node, false));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text.rfind("Can't open " + path("none.dat") + ": ", 0), 0u);
    clearMessageBoxLog();
    // A ".mat" file is no stream, but says so in the same words.
    Node* matrix = block("import", path("none.mat"), 0, 1);
    EXPECT_FALSE(loadNodeDataFile(matrix, false));
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Can't open " + path("none.mat") + ": No such file or directory(2)"});
}

TEST_F(Import, MissingFileAsksToTryAgain) {
    Node* node = block("import", path("none.dat"), 0, 1);
    const std::string question = "Cannot open `" + path("none.dat") + "'. Try again?";
    // No, and Yes without a parameter dialog, leave the block with no points.
    for (int answer : {IDNO, IDYES}) {
        clearMessageBoxLog();
        record(node).pointCount = 7;
        queueMessageBoxAnswers({IDOK, answer});
        EXPECT_FALSE(loadNodeDataFile(node, true));
        EXPECT_EQ(record(node).pointCount, 0);
        ASSERT_EQ(messageBoxLog().size(), 2u);
        EXPECT_EQ(messageBoxLog()[1].text, question);
        EXPECT_EQ(messageBoxLog()[1].type & MB_TYPEMASK, MB_YESNOCANCEL);
    }
    // Yes with a dialog that names a file that exists: read on the next try.
    static std::string replacement;
    replacement = fixturePath("data_map1d.dat");
    setNodeParamDialog([](Node* n) {
        setNodeName(n, replacement.c_str());
        return 1;
    });
    queueMessageBoxAnswers({IDOK, IDYES});
    EXPECT_TRUE(loadNodeDataFile(node, true));
    EXPECT_EQ(record(node).pointCount, 3);
    setNodeParamDialog(nullptr);
    // Cancel abandons the operation.
    std::snprintf(node->name, 64, "%s", path("none.dat").c_str());
    queueMessageBoxAnswers({IDOK, IDCANCEL});
    try {
        loadNodeDataFile(node, true);
        FAIL() << "no panic";
    } catch (const PanicError& e) {
        EXPECT_EQ(e.code, 4);
    }
}

// Column lists past the limit say so, as a matrix file does, and keep the
// rows up to it; a matrix of one column so long is refused as any other.
TEST_F(Import, DataPointLimitOfColumnListsAndOfALongMatrix) {
    std::string text;
    text.reserve(size_t(DATA_POINT_LIMIT + 1) * 2);
    for (int r = 0; r <= DATA_POINT_LIMIT; r++)
        text += "1\n";
    writeFile("long.dat", text);
    Node* node = block("import", path("long.dat"), 0, 1);
    EXPECT_TRUE(loadNodeDataFile(node, false));
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Exceeded 2000000 data point limit in " + path("long.dat")});
    EXPECT_EQ(record(node).columns[0].samples.curSize, unsigned(DATA_POINT_LIMIT));
    clearMessageBoxLog();
    Node* matrix = block("import", path("long.dat"), 0, 1);
    record(matrix).flags |= DF_MATRIX;
    EXPECT_FALSE(loadNodeDataFile(matrix, false));
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Exceeded 2000000 data point limit in " + path("long.dat")});
}

TEST_F(Import, DataPointLimitOfMatrixStorage) {
    // 1001 columns x 2000 rows asks for more than 2,000,000 points.
    std::string line;
    for (int c = 0; c < 1001; c++)
        line += "1 ";
    line += "\n";
    std::string text;
    for (int r = 0; r < 2000; r++)
        text += line;
    writeFile("big.dat", text);
    Node* node = block("import", path("big.dat"), 0, 1);
    record(node).flags |= DF_MATRIX;
    EXPECT_FALSE(loadNodeDataFile(node, false));
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Exceeded 2000000 data point limit in " + path("big.dat")});
    EXPECT_EQ(record(node).data, nullptr);
}
