// The "Connector Properties" dialog run as a user runs it, through the
// dialog driver: what it shows when it opens, the colour it shows for a
// chosen or typed name, what OK stores into the connector and its type,
// and that Cancel and a headless run change nothing.
#include "platform/dialog_test.h"
#include "platform/window_test.h" // injectKeyPress
#include "sim/dravel.h"           // wartSetupDlg
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/node.h"
#include "sim/model/tracing.h"
#include "sim/model/wart.h"
#include "sim/shell/connector_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the dialog for one connector and returns the id of the button that closed it. The tests
// expect IDOK or IDCANCEL, with IDCANCEL also the answer when no script is queued. The dialog has
// closed by the time the call returns, so a script must be queued first.
INT_PTR openConnectorDialog(Wart* wart);

using testdiagram::resetDiagramState;

namespace {

// Handles no message itself, since the fixture's windows only need to exist as parents and owner
// of the dialog.
LRESULT plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// A gain block's window in a frame, with a window for its input (the
// dialog's owner), the input of the type "bus" (Blue) beside
// a second type "ctl" (Red).
class ConnectorDialog : public ::testing::Test {
protected:
    // The diagram is reset before the gain block is made, and the block exists before its windows,
    // because the handles are stored in the node and its connector.
    void SetUp() override {
        clearDialogLog();
        resetDiagramState();
        WNDCLASS wc{};
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = "ConnectorDialogTestWindow";
        RegisterClass(&wc);
        frame = CreateWindow(wc.lpszClassName, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
        // The windows nest as frame, block, connector, so destroying the frame later takes the
        // other two with it.
        gain = makeNode(getNodeGenInfoFromName("gain"), 20, 20, -1, -1);
        gain->win = CreateWindow(wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 20, 20, 32, 16, frame, nullptr,
                                 nullptr, nullptr);
        wart = getInputWart(gain, 1);
        wart->win = CreateWindow(wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 4, 8, 8, gain->win, nullptr,
                                 nullptr, nullptr);
        bus = addConnectionType("bus", RGB(0, 0, 255), 0);
        ctl = addConnectionType("ctl", RGB(255, 0, 0), 0);
        // The connector holds only the index of its type; name and colour are looked up in the
        // type list through it.
        wart->typeIndex = bus;
    }
    void TearDown() override {
        DestroyWindow(frame);
        // The handles died with the frame, so they are nulled before clearDiagram gets to the
        // block that holds them.
        gain->win = wart->win = nullptr;
        clearDiagram();
        resetConnectionTypes();
        clearDialogLog();
    }
    HWND frame = nullptr;
    Node* gain = nullptr;
    Wart* wart = nullptr;
    int bus = 0, ctl = 0;
};

TEST_F(ConnectorDialog, OpensWithTheConnectorsTypeAndTheColourNames) {
    std::vector<std::string> names, colours;
    std::string name, colour;
    int focus = 0;
    // Starts as true, the opposite of the expected value, so a step that never ran would fail the
    // test.
    bool frameEnabled = true;
    // The steps run while the dialog is open and write to the locals above through pointers and
    // references. The last step closes the dialog, which lets the call below return.
    queueDialogScript({
        readItemList(IDC_CONNECTOR_NAME, &names),
        readItemList(IDC_CONNECTOR_COLOUR, &colours),
        readItemText(IDC_CONNECTOR_NAME, &name),
        readItemText(IDC_CONNECTOR_COLOUR, &colour),
        [&](HWND) {
            focus = GetDlgCtrlID(GetFocus());
            frameEnabled = IsWindowEnabled(frame);
        },
        clickItem(IDCANCEL),
    });
    EXPECT_EQ(openConnectorDialog(wart), IDCANCEL);
    // The default type is in the type list but not offered here: three entries, two names.
    EXPECT_EQ(names, (std::vector<std::string>{"bus", "ctl"}));
    // "Green" stands at rows 4 and 12, counting from 0, so the name alone does not tell which row
    // was meant.
    EXPECT_EQ(colours, (std::vector<std::string>{"Default", "Black", "White", "Red", "Green", "Blue",
                                                 "Yellow", "Magenta", "Cyan", "Gray", "Beige", "Maroon",
                                                 "Green", "Navy", "Olive", "Purple", "Teal"}));
    EXPECT_EQ(name, "bus");
    EXPECT_EQ(colour, "Blue");
    EXPECT_EQ(focus, IDC_CONNECTOR_NAME);
    // The owner is the connector's child window, yet it is the top-level frame that is disabled
    // while the dialog is open and enabled again after it.
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(IsWindowEnabled(frame));
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].name, "#272");
    EXPECT_EQ(dialogLog()[0].caption, "Connector Properties");
}

// Rows count from 0, so selecting row 1 picks "ctl", whose RGB(255, 0, 0) is shown as "Red".
// Typing a name has to update the colour just as selecting one does.
TEST_F(ConnectorDialog, TheColourShownFollowsTheChosenName) {
    std::string afterSelect, afterTyping, afterUnknown;
    queueDialogScript({
        selectItem(IDC_CONNECTOR_NAME, 1),
        readItemText(IDC_CONNECTOR_COLOUR, &afterSelect),
        setItemText(IDC_CONNECTOR_NAME, "bus"),
        readItemText(IDC_CONNECTOR_COLOUR, &afterTyping),
        setItemText(IDC_CONNECTOR_NAME, "nothing yet"),
        readItemText(IDC_CONNECTOR_COLOUR, &afterUnknown),
        clickItem(IDCANCEL),
    });
    openConnectorDialog(wart);
    EXPECT_EQ(afterSelect, "Red");
    EXPECT_EQ(afterTyping, "Blue");
    EXPECT_EQ(afterUnknown, "Default"); // the default type's colour
}

TEST_F(ConnectorDialog, OkStoresTheTypeAndItsColour) {
    struct Case {
        const char* what;
        std::vector<DialogStep> steps;
        const char* typeName; // of the connector's type afterwards
        COLORREF colour;      // of that type
        // Two added types and the default make 3; only a new name raises it to 4.
        unsigned typeCount;   // entries of the type list, the default included
    };
    std::vector<Case> cases = {
        {"an existing name chosen", {selectItem(IDC_CONNECTOR_NAME, 1)}, "ctl", RGB(255, 0, 0), 3},
        {"a new name with a colour",
         {setItemText(IDC_CONNECTOR_NAME, "sig"), setItemText(IDC_CONNECTOR_COLOUR, "Teal")},
         "sig",
         RGB(0, 128, 128),
         4},
        {"a colour of no row is black", {setItemText(IDC_CONNECTOR_COLOUR, "Nope")}, "bus", RGB(0, 0, 0), 3},
        {"the second Green is the first one",
         {setItemText(IDC_CONNECTOR_COLOUR, "Green")},
         "bus",
         RGB(0, 255, 0),
         3},
        {"an empty name is the default type",
         {setItemText(IDC_CONNECTOR_NAME, ""), setItemText(IDC_CONNECTOR_COLOUR, "Navy")},
         "",
         RGB(0, 0, 128),
         3},
    };
    for (Case& c : cases) {
        // Each case starts from a fresh list, as OK changes it: the "sig" case leaves a fourth
        // entry, and the "Nope" case turns "bus" black.
        resetConnectionTypes();
        bus = addConnectionType("bus", RGB(0, 0, 255), 0);
        ctl = addConnectionType("ctl", RGB(255, 0, 0), 0);
        wart->typeIndex = bus;
        // The cases list only their edits; the closing click is added here.
        c.steps.push_back(clickItem(IDOK));
        queueDialogScript(c.steps);
        EXPECT_EQ(openConnectorDialog(wart), IDOK) << c.what;
        // Looked up after the dialog closes, because OK may have moved the connector to another
        // index.
        const ConnectionType* type = getConnectionType(wart->typeIndex);
        EXPECT_STREQ(type->name, c.typeName) << c.what;
        EXPECT_EQ(type->colour, c.colour) << c.what;
        EXPECT_EQ(connectionTypeList.curSize, c.typeCount) << c.what;
    }
}

TEST_F(ConnectorDialog, CancelAndAHeadlessRunChangeNothing) {
    queueDialogScript({setItemText(IDC_CONNECTOR_NAME, "sig"), setItemText(IDC_CONNECTOR_COLOUR, "Teal"),
                       [](HWND) { injectKeyPress(VK_ESCAPE); }});
    EXPECT_EQ(openConnectorDialog(wart), IDCANCEL);
    // The queued script was used up by the first run, so this one is headless: it writes the
    // caption to stderr and returns at once. The capture encloses just this call.
    testing::internal::CaptureStderr();
    INT_PTR headless = openConnectorDialog(wart);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dialog: Connector Properties\n");
    EXPECT_EQ(headless, IDCANCEL);
    EXPECT_EQ(wart->typeIndex, bus);
    // Still the default, "bus" and "ctl": the "sig" typed before Escape was not added.
    EXPECT_EQ(connectionTypeList.curSize, 3u);
    EXPECT_EQ(getConnectionType(bus)->colour, RGB(0, 0, 255));
    EXPECT_EQ(getConnectionType(ctl)->colour, RGB(255, 0, 0));
}

} // namespace
