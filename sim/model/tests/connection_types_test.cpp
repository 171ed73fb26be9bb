// Connection types: the list and its default entry, the "Pxi" and "Px"
// lines written and read back, the mapping of pasted types onto the
// diagram's, and the bounds of indices read from a file.
#include "diagram_fixture.h"

#include "sim/model/connection_types.h"
#include "sim/model/tracing.h"

namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, so 16711680, or 0xFF0000, is pure
// blue.
constexpr COLORREF BLUE = 16711680;

class ConnectionTypes : public DiagramTest {
protected:
    void SetUp() override {
        // The list of types is global, so one test's entries would shift the indices of the next
        // without this reset.
        DiagramTest::SetUp();
        resetConnectionTypes();
    }

    // A gain whose output carries the type "bus", written out as text.
    std::string busDiagram() {
        Node* gain = makeBlock("gain");
        getOutputWart(gain, 1)->typeIndex = addConnectionType("bus", BLUE, 0);
        std::string text = writeText();
        // Only the blocks are cleared. The list still holds "bus" afterwards, so callers reset it
        // before reading the text back.
        clearDiagram();
        return text;
    }

    // Blocks are numbered from 1, so the count is also the number of the last one.
    static int lastBlockOutputType() { return getOutputWart(block(count()), 1)->typeIndex; }
};

TEST_F(ConnectionTypes, ResetLeavesOnlyTheDefault) {
    addConnectionType("bus", BLUE, 7);
    resetConnectionTypes();
    ASSERT_EQ(connectionTypeList.curSize, 1u);
    // Entry 0 is the default. It has an empty name and stays in the list after a reset.
    EXPECT_STREQ(getConnectionType(0)->name, "");
    EXPECT_EQ(getConnectionType(0)->colour, DEFAULT_WIRE_COLOUR);
    EXPECT_EQ(getConnectionType(0)->second, 0);
}

TEST_F(ConnectionTypes, AWartNamesItsLabelElseItsType) {
    Node* gain = makeBlock("gain");
    Wart* w = getOutputWart(gain, 1);
    w->typeIndex = addConnectionType("bus", BLUE, 0);
    EXPECT_STREQ(wartTypeName(w), "bus");
    setConnectorLabel(w, "speed", 1, 1);
    EXPECT_STREQ(wartTypeName(w), "speed");
}

TEST_F(ConnectionTypes, SurviveSaveAndReload) {
    std::string text = busDiagram();
    // The count includes the default entry, which gets no line of its own: two types, but a single
    // Px line.
    EXPECT_NE(text.find("\nPxi=2\nPx=\"bus\",16711680,0\n"), std::string::npos) << text;
    // With the list reset, "bus" can only come back from the text.
    resetConnectionTypes();
    ASSERT_EQ(readText(text), 1);
    ASSERT_EQ(connectionTypeList.curSize, 2u);
    EXPECT_STREQ(getConnectionType(1)->name, "bus");
    EXPECT_EQ(getConnectionType(1)->colour, BLUE);
    EXPECT_EQ(lastBlockOutputType(), 1);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(ConnectionTypes, OnlyTheDefaultWritesNoLines) {
    makeBlock("gain");
    // "Pxi" begins with "Px" as well, so this one search rules out both kinds of line.
    EXPECT_EQ(writeText().find("Px"), std::string::npos);
}

TEST_F(ConnectionTypes, APasteMapsOntoTheTypesThereInsteadOfDuplicating) {
    std::string text = busDiagram();
    for (int mode : {READ_PASTE, READ_MERGE}) {
        SCOPED_TRACE(mode);
        clearDiagram();
        resetConnectionTypes();
        // Putting "ctrl" first moves "bus" to index 2, while the text calls it 1. Only a mapping
        // by name makes the pasted wire land on the right type.
        addConnectionType("ctrl", 255, 0);
        int bus = addConnectionType("bus", 65280, 0);
        ASSERT_EQ(readText(text, mode), 1);
        EXPECT_EQ(connectionTypeList.curSize, 3u);
        EXPECT_EQ(lastBlockOutputType(), bus);
        // The type already in the diagram keeps its own colour; the blue in the text does not
        // replace it.
        EXPECT_EQ(getConnectionType(bus)->colour, COLORREF(65280));
    }
    clearDiagram();
    resetConnectionTypes();
    addConnectionType("ctrl", 255, 0);
    // This time the diagram has no "bus", so the type is added at the end, at index 2, with the
    // colour from the text.
    ASSERT_EQ(readText(text, READ_PASTE), 1);
    ASSERT_EQ(connectionTypeList.curSize, 3u);
    EXPECT_STREQ(getConnectionType(2)->name, "bus");
    EXPECT_EQ(getConnectionType(2)->colour, BLUE);
    EXPECT_EQ(lastBlockOutputType(), 2);
}

// Indices and lines a file may hold that name nothing.
TEST_F(ConnectionTypes, IndicesFromAFileStayInsideTheList) {
    std::string text = busDiagram();
    size_t at = text.find("t1");
    ASSERT_NE(at, std::string::npos) << text;
    struct Case {
        const char* name;
        int mode;
        std::string from, to;
        int expected;
        unsigned types; // entries the list ends with
    } cases[] = {
        {"an index past the list", READ_FULL, "t1", "t9", 0, 2},
        {"a negative index", READ_FULL, "t1", "t-3", 0, 2},
        {"an index past the map", READ_PASTE, "t1", "t60000", 0, 2},
        {"surplus lines", READ_PASTE, "Px=\"bus\",16711680,0\n",
         "Px=\"bus\",16711680,0\nPx=\"a\",1,0\nPx=\"b\",2,0\nPx=\"c\",3,0\n", 1, 3},
        {"lines without a count", READ_PASTE, "Pxi=2\n", "", 1, 2},
        {"a count past what slots can hold", READ_PASTE, "Pxi=2\n", "Pxi=2000000000\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDiagram();
        resetConnectionTypes();
        std::string changed = text;
        size_t where = changed.find(c.from);
        // The pattern must be present, because replace throws when it is given npos as a position.
        // Only its first occurrence is changed.
        ASSERT_NE(where, std::string::npos);
        changed.replace(where, c.from.size(), c.to);
        ASSERT_EQ(readText(changed, c.mode), 1);
        EXPECT_EQ(lastBlockOutputType(), c.expected);
        EXPECT_EQ(connectionTypeList.curSize, c.types);
        EXPECT_TRUE(messageBoxLog().empty());
    }
}

// One lookup goes by name and the other by colour value, and both give a row number. An unknown
// name gives -1, which must be tested for before it is used as an index.
TEST_F(ConnectionTypes, ColourNamesFindTheirFirstRow) {
    EXPECT_EQ(connectionColours[findConnectionColour("Blue")].value, BLUE);
    EXPECT_EQ(findConnectionColour("Green"), 4);
    EXPECT_EQ(colourRowOf(32768), 12);
    EXPECT_EQ(findConnectionColour("Chartreuse"), -1);
    EXPECT_EQ(connectionColours[0].value, DEFAULT_WIRE_COLOUR);
    EXPECT_EQ(connectionColours[16].value, COLORREF(8421376));
}

} // namespace
