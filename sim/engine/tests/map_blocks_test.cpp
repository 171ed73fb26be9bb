// The map block and the interval searches: 1-D tables with and without
// interpolation, 2-D tables read from ASCII and matrix files, 3-D tables,
// extrapolation outside every table, falling breakpoints and hints, and
// tables too small or malformed, which must give no read outside them.
// Expected values are worked out by hand in the comments.
#include "data_blocks_fixture.h"

#include "sim/model/heap.h"
#include "sim/model/matrix.h"

namespace {

struct Map : DataBlockTest {
    Node* load(const std::string& file, int inputs, unsigned char flags = 0) {
        Node* node = block("map", file, inputs, 1);
        record(node).flags |= flags;
        EXPECT_TRUE(loadNodeDataFile(node, false)) << file;
        return node;
    }
    double look(Node* node, std::initializer_list<double> in) {
        int n = 1;
        for (double v : in)
            feed(node, n++, v);
        mapBlockFunc(node);
        return output(node, 1);
    }
};

} // namespace

TEST_F(Map, OneDimension) {
    // Breakpoints 0, 1, 2 with values 0, 10, 40.
    Node* node = load(fixturePath("data_map1d.dat"), 1);
    EXPECT_EQ(record(node).startTime, 0.0);
    EXPECT_EQ(record(node).endTime, 2.0);
    const double cases[][2] = {{1.5, 25.0}, {2.5, 55.0}, {-1.0, -10.0}, {0.0, 0.0}, {2.0, 40.0}, {0.25, 2.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(look(node, {c[0]}), c[1]) << c[0];
    record(node).options |= DO_NO_INTERPOLATION;
    EXPECT_DOUBLE_EQ(look(node, {1.5}), 10.0);
    // Each breakpoint's value holds from it on, whichever way x came: the
    // search from the first interval stops on 1 as its upper end.
    const double held[][2] = {{2.5, 40.0}, {2.0, 40.0}, {0.0, 0.0}, {1.0, 10.0}, {1.5, 10.0},
                              {1.0, 10.0}, {-1.0, 0.0}, {0.5, 0.0}, {1.99, 10.0}};
    for (const auto& c : held)
        EXPECT_DOUBLE_EQ(look(node, {c[0]}), c[1]) << c[0];
}

TEST_F(Map, TwoDimensionsFromAnAsciiTable) {
    // x breakpoints 0, 10; y breakpoints 0, 100; values 1, 2 at y 0 and 3, 4 at y 100.
    Node* node = load(fixturePath("data_map2d.dat"), 2, DF_MATRIX);
    ASSERT_TRUE(record(node).data);
    struct Case {
        double x, y, out;
    };
    const Case cases[] = {
        {5, 50, 2.5},  {0, 0, 1.0},   {10, 100, 4.0},
        {10, 0, 2.0},  {0, -50, 0.0}, // 1 + (3 - 1) x -0.5: the rows of y = 0 and 100, never row 0
        {20, 0, 3.0},                 // 1 + (2 - 1) x 2
        {5, 200, 5.5},                // 1.5 + (3.5 - 1.5) x 2
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(look(node, {c.x, c.y}), c.out) << c.x << "," << c.y;
    EXPECT_EQ(record(node).searchHints[0], 1);
    EXPECT_EQ(record(node).searchHints[1], 1);
    record(node).options |= DO_NO_INTERPOLATION;
    EXPECT_DOUBLE_EQ(look(node, {5, 50}), 2.5);
}

// A row or matrix output mode leaves a map its scalar output and its table
// as the file and the 2-D option give it: the looked-up value comes out.
TEST_F(Map, OutputModesKeepTheScalarLookUp) {
    for (int mode : {DATA_OUT_ROW, DATA_OUT_MATRIX}) {
        Node* one = block("map", fixturePath("data_map1d.dat"), 1, 1);
        record(one).outputMode = mode;
        ASSERT_TRUE(loadNodeDataFile(one, false));
        EXPECT_EQ(record(one).data, nullptr) << mode;
        EXPECT_EQ(blockOutput(one, 1)->type, T_DOUBLE) << mode;
        EXPECT_DOUBLE_EQ(look(one, {1.5}), 25.0) << mode;
        Node* two = block("map", fixturePath("data_map2d.dat"), 2, 1);
        record(two).outputMode = mode;
        record(two).flags |= DF_MATRIX;
        ASSERT_TRUE(loadNodeDataFile(two, false));
        EXPECT_EQ(blockOutput(two, 1)->type, T_DOUBLE) << mode;
        EXPECT_DOUBLE_EQ(look(two, {5, 50}), 2.5) << mode;
    }
}

TEST_F(Map, MatrixFileWithOneInputLooksUpAtYZero) {
    writeFile("t.m", "[0 10 0; 0 1 2; 100 3 4]");
    Node* node = load(path("t.m"), 1);
    EXPECT_DOUBLE_EQ(look(node, {5}), 1.5);
}

TEST_F(Map, ThreeDimensions) {
    // The table is x + 10 y + 100 z on x in {0, 1}, y in {0, 2}, z in {0, 4}.
    Node* node = load(fixturePath("data_map3d.dat"), 3, DF_MAP_3D);
    const DataFileRecord& d = record(node);
    ASSERT_EQ(d.breakpoints[0].curSize, 2u);
    ASSERT_EQ(d.breakpoints[2].items[1], 4.0);
    struct Case {
        double x, y, z;
    };
    const Case cases[] = {{0, 0, 0}, {1, 2, 4}, {0.5, 1, 2}, {0.25, 0.5, 3}, {2, 3, 5}, {-1, -2, -4}};
    for (const Case& c : cases)
        EXPECT_NEAR(look(node, {c.x, c.y, c.z}), c.x + 10 * c.y + 100 * c.z, 1e-12) << c.x << c.y << c.z;
}

TEST_F(Map, ThreeDimensionsNeedThreeInputsAndAWholeTable) {
    Node* two = load(fixturePath("data_map3d.dat"), 2, DF_MAP_3D);
    EXPECT_EQ(look(two, {0.5, 1}), 0.0);
    Node* bad = load(fixturePath("data_map3d_bad_counts.dat"), 3, DF_MAP_3D);
    EXPECT_EQ(record(bad).breakpoints[0].curSize, 0u);
    EXPECT_EQ(look(bad, {0.5, 0.5, 0.5}), 0.0);
}

TEST_F(Map, TablesTooSmallReadNothingOutside) {
    const char* texts[] = {"[5]", "[1 2]", "[1; 2]", "[0 10 0; 0 1 2]"};
    for (const char* text : texts) {
        writeFile("s.m", text);
        Node* node = load(path("s.m"), 2);
        look(node, {3, 4});
        look(node, {-3, -4});
        EXPECT_TRUE(messageBoxLog().empty()) << text;
    }
}

// A table of rows without columns (or columns without rows) is refused and
// the block marked; looking it up reads nothing.
TEST_F(Map, TableWithoutRowsOrColumnsIsRefused) {
    for (std::string file :
         {fixturePath("map_rows_no_columns.mat"), fixturePath("map_3x0.mat"), fixturePath("map_0x3.mat")}) {
        SCOPED_TRACE(file);
        clearMessageBoxLog();
        queueMessageBoxAnswers({IDIGNORE});
        Node* node = block("map", file, 2, 1);
        blockOutput(node, 1)->v.dbl = 7.0;
        EXPECT_FALSE(loadNodeDataFile(node, false));
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Too few columns in import of " + file});
        EXPECT_TRUE(node->errorMark);
        EXPECT_EQ(record(node).data, nullptr);
        EXPECT_EQ(look(node, {3, 4}), 7.0);
    }
}

TEST_F(Map, NoDataPointsDoesNothing) {
    Node* node = block("map", path("never-loaded.dat"), 1, 1);
    blockOutput(node, 1)->v.dbl = 7.0;
    EXPECT_EQ(look(node, {1}), 7.0);
    record(node).pointCount = 0;
    EXPECT_EQ(look(node, {1}), 7.0);
}

TEST(IntervalSearch, RisingAndFallingBreakpointsFromAnyHint) {
    DList rising{}, falling{};
    for (double v : {0.0, 1.0, 2.0, 4.0})
        addDListMember(&rising, v);
    for (double v : {4.0, 2.0, 1.0, 0.0})
        addDListMember(&falling, v);
    struct Case {
        double x;
        int rising, falling;
        double riseFrac, fallFrac;
    };
    const Case cases[] = {
        {3.0, 2, 0, 0.5, 0.5},  {0.5, 0, 2, 0.5, 0.5}, {-1.0, 0, 2, -1.0, 2.0},
        {5.0, 2, 0, 1.5, -0.5}, {1.5, 1, 1, 0.5, 0.5},
    };
    for (const Case& c : cases)
        for (int hint : {-3, 0, 1, 2, 9}) {
            double f = 0;
            EXPECT_EQ(findBreakpointInterval(&rising, hint, c.x, &f), c.rising) << c.x << " hint " << hint;
            EXPECT_DOUBLE_EQ(f, c.riseFrac);
            EXPECT_EQ(findVectorInterval(&falling, hint, 3, c.x, &f), c.falling) << c.x << " hint " << hint;
            EXPECT_DOUBLE_EQ(f, c.fallFrac);
        }
    DList one{};
    addDListMember(&one, 2.0);
    double f = 9;
    EXPECT_EQ(findBreakpointInterval(&one, 0, 5.0, &f), 0);
    EXPECT_EQ(f, 0.0);
    DList empty{};
    EXPECT_EQ(findBreakpointInterval(&empty, 3, 5.0, &f), 0);
    for (DList* list : {&rising, &falling, &one})
        gfree(list->items);
}
