// The password prompt as a user meets it, headless: the dialog's template
// and its answers, opening a locked diagram file with the right password, a
// wrong one and none, and the check that unlocks a locked compound.
#include "platform/dialog_test.h"
#include "platform/msgbox.h"
#include "platform/window_test.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/compound_view.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/password_dialog.h"
#include "sim/model/services.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/file_commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Masks the icon out of a message box type, whose low four bits hold the buttons: MB_OKCANCEL |
// MB_ICONINFORMATION is 0x41, and masked it is 0x40.
constexpr UINT ICON_BITS = 0xF0;

// Gives each test its own directory, empty logs and a diagram without password or lock. The tests
// write locked files or build a locked compound, queue what the user types, and then call the
// function that prompts. The script has to be queued first, because the prompt is modal and
// returns only when it has been answered.
class PasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs and the counter separates the tests within one,
        // so no test sees another's files.
        dir = fs::temp_directory_path() /
              ("dravel_password_" + std::to_string(getpid()) + "_" + std::to_string(++n));
        fs::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        resetWindowSystem();
        clearMessageBoxLog();
        clearDialogLog();
        initSimSettings();
        diagramChanged = false;
        // The password and both lock flags are globals that a locked file opened by an earlier
        // test would leave set.
        diagramPassword[0] = '\0';
        diagramLocked = diagramUnlocked = false;
    }
    void TearDown() override {
        clearDiagram();
        // Drops the name an opened file left behind; a failed open is later expected to show the
        // default "Diagram1".
        setDiagramName(nullptr);
        clearDialogLog();
        clearMessageBoxLog();
        resetWindowSystem();
        fs::remove_all(dir);
    }

    // A diagram of one gain block whose header locks it with the password.
    std::string writeLocked(const char* password) {
        // The scrambled text is streamed as a C string below, so it must end in a zero; the buffer
        // starts out filled with them.
        char scrambled[PASSWORD_FILE_CAPACITY] = {};
        scramblePassword(password, scrambled, DIAGRAM_PASSWORD_LENGTH);
        fs::path file = dir / "locked.dxm";
        // Pw carries the scrambled password and Pl=1 the lock, two separate keys. The temporary
        // stream closes at the end of the statement, so the file is complete before the path is
        // returned.
        std::ofstream(file) << "PV=2.000\nPE=10\nPw=\"" << scrambled << "\"\nPl=1\nN.1=\"gain\"(2)@100x40\n";
        return file.string();
    }

    // Keeps the order in which the boxes were shown, so one comparison checks their number, texts
    // and sequence.
    static std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxEntry& e : messageBoxLog())
            texts.push_back(e.text);
        return texts;
    }

    // The record holds the password as plain text, unlike the Pw line of a file. It is copied with
    // its terminator and must fit the record's field.
    static Node* lockedCompound(const char* password) {
        Node* c = makeNode(&compoundNodeGenInfo, 0, 0, 0, 0);
        CompoundRecord* rec = compoundRecord(c);
        rec->flags |= CF_LOCKED;
        std::strcpy(rec->password, password);
        return c;
    }

    fs::path dir;
    // Static because googletest builds a new fixture object for each test; an ordinary member
    // would start again at 0.
    static inline int n = 0;
};

TEST_F(PasswordTest, ThePromptAsksToEnterThePasswordInTheEdit) {
    std::string label, caption;
    int focus = 0;
    queueDialogScript({readItemText(PASSWORD_LABEL_ID, &label),
                       [&](HWND d) {
                           focus = GetDlgCtrlID(GetFocus());
                           char text[32];
                           GetWindowText(d, text, sizeof text);
                           caption = text;
                       },
                       clickItem(IDCANCEL)});
    EXPECT_EQ(promptDiagramPassword("abc"), IDCANCEL);
    EXPECT_EQ(label, "Enter Password:");
    EXPECT_EQ(caption, "Password");
    EXPECT_EQ(focus, PASSWORD_EDIT_ID);
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].name, "PASSWORD");
    EXPECT_EQ(dialogLog()[0].caption, "Password");
    EXPECT_TRUE(dialogLog()[0].modal);
}

TEST_F(PasswordTest, WithoutAnInitialisationParameterItAsksToRetype) {
    promptDiagramPassword("x"); // registers the template; headless it ends as cancelled
    std::string label;
    // Without a parameter the dialog takes the expected text from scratchBuffer, so it is filled
    // before the dialog opens.
    std::strcpy(scratchBuffer, "Pass1");
    queueDialogScript(
        {readItemText(PASSWORD_LABEL_ID, &label), setItemText(PASSWORD_EDIT_ID, "Pass1"), clickItem(IDOK)});
    EXPECT_EQ(DialogBoxParam(nullptr, "PASSWORD", nullptr, changePasswordDlg, 0), IDOK);
    EXPECT_EQ(label, "Please retype password to verify:");
}

// OK compares at most ten typed characters with the expected text, case
// and all; an empty expected text takes an empty edit.
TEST_F(PasswordTest, OkAnswersYesOnAMatchAndNoOtherwise) {
    struct Case {
        const char* expected;
        std::string typed;
        int answer;
    };
    // The limit of ten shows in "abcdefghijk": its eleventh character is dropped and the rest
    // matches. "secrets" has only seven, so it is compared whole and fails, and "secre" shows that
    // a mere beginning is not enough.
    const Case cases[] = {
        {"secret", "secret", IDOK},
        {"secret", "Secret", IDNO},
        {"secret", "secre", IDNO},
        {"secret", "secrets", IDNO},
        {"abcdefghij", "abcdefghij", IDOK},
        {"abcdefghij", "abcdefghijk", IDOK},
        {"abcdefghij", "abcdefghi", IDNO},
        {"", "", IDOK},
        {"", "a", IDNO},
        {"x1", "", IDNO},
    };
    for (const Case& c : cases) {
        queueDialogScript({setItemText(PASSWORD_EDIT_ID, c.typed), clickItem(IDOK)});
        EXPECT_EQ(promptDiagramPassword(c.expected), c.answer) << c.expected << " / " << c.typed;
    }
    // The prompt only returns its answer. Telling the user about a wrong password is left to the
    // callers, which use different texts for files and compounds.
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(PasswordTest, ALockedFileOpensWithTheRightPassword) {
    std::string path = writeLocked("Open42");
    queueDialogScript({setItemText(PASSWORD_EDIT_ID, "Open42"), clickItem(IDOK)});
    EXPECT_TRUE(openDiagramFile(path.c_str()));
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(getCurrentNodeCount(), 1);
    EXPECT_STREQ(getDiagramName(), path.c_str());
    // After loading, the global holds the readable password, not the scrambled text of the file.
    EXPECT_STREQ(diagramPassword, "Open42");
    // Both flags are set: the diagram remains a locked one, and the second flag records that its
    // password was given.
    EXPECT_TRUE(diagramLocked);
    EXPECT_TRUE(diagramUnlocked);
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].result, IDOK);
}

// A wrong password is told in a box of its own before the open fails; a
// cancelled prompt, or none at all (headless without a script), fails the
// open with only the open's own report.
TEST_F(PasswordTest, AWrongOrNoPasswordFailsTheOpen) {
    struct Case {
        std::vector<DialogStep> script; // empty: no script, the prompt ends as cancelled
        std::vector<std::string> boxes; // besides "Can't open"
    };
    const Case cases[] = {
        {{setItemText(PASSWORD_EDIT_ID, "open42"), clickItem(IDOK)}, {"Incorrect password."}},
        {{setItemText(PASSWORD_EDIT_ID, "Open42"), clickItem(IDCANCEL)}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::string path = writeLocked("Open42");
        clearMessageBoxLog();
        clearDialogLog();
        if (!c.script.empty()) queueDialogScript(c.script);
        EXPECT_FALSE(openDiagramFile(path.c_str()));
        std::vector<std::string> boxes = c.boxes;
        // The open's own report comes last, after the box about the password if there is one.
        boxes.push_back("Can't open " + path);
        EXPECT_EQ(boxTexts(), boxes);
        if (c.boxes.size()) {
            EXPECT_EQ(messageBoxLog()[0].caption, "Read File");
            EXPECT_EQ(messageBoxLog()[0].type & ICON_BITS, MB_ICONINFORMATION);
        }
        // A refused open leaves neither blocks nor the file's name behind.
        EXPECT_EQ(getCurrentNodeCount(), 0);
        EXPECT_STREQ(getDiagramName(), "Diagram1");
        EXPECT_FALSE(diagramUnlocked);
        // Holds for the pass without a script too: the prompt is still shown and logged.
        ASSERT_EQ(dialogLog().size(), 1u);
        EXPECT_EQ(dialogLog()[0].name, "PASSWORD");
    }
}

TEST_F(PasswordTest, ALockedFileWithoutAPasswordTakesAnEmptyOne) {
    fs::path file = dir / "nopw.dxm";
    std::ofstream(file) << "PV=2.000\nPl=1\nN.1=\"gain\"(2)@100x40\n";
    // The edit is left untouched, and empty matches the missing password. The lock alone is enough
    // to bring up the prompt.
    queueDialogScript({clickItem(IDOK)});
    EXPECT_TRUE(openDiagramFile(file.c_str()));
    EXPECT_EQ(getCurrentNodeCount(), 1);
    EXPECT_TRUE(diagramUnlocked);
}

// The password and lock belong to the diagram read: the next diagram,
// opened or new, is saved without them.
TEST_F(PasswordTest, TheNextDiagramKeepsNoPasswordOrLock) {
    fs::path plain = dir / "plain.dxm";
    std::ofstream(plain) << "PV=2.000\nN.1=\"gain\"(2)@100x40\n";
    fs::path saved = dir / "saved.dxm";
    // Pass 0 opens an unlocked file after the locked one, pass 1 starts a new diagram.
    for (int next : {0, 1}) {
        std::string path = writeLocked("Open42");
        queueDialogScript({setItemText(PASSWORD_EDIT_ID, "Open42"), clickItem(IDOK)});
        // Must succeed, or the password and flags would be empty anyway and the checks below would
        // prove nothing.
        ASSERT_TRUE(openDiagramFile(path.c_str()));
        if (next == 0)
            ASSERT_TRUE(openDiagramFile(plain.c_str()));
        else
            ASSERT_EQ(newDiagram(), 1);
        EXPECT_STREQ(diagramPassword, "") << next;
        EXPECT_FALSE(diagramLocked) << next;
        EXPECT_FALSE(diagramUnlocked) << next;
        ASSERT_TRUE(saveDiagramFile(saved.c_str()));
        std::ifstream in(saved);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The leading newline ties the match to a key at the start of a line.
        EXPECT_EQ(text.find("\nPw="), std::string::npos) << next;
        EXPECT_EQ(text.find("\nPl="), std::string::npos) << next;
    }
}

TEST_F(PasswordTest, ALockedCompoundUnlocksOnItsPasswordOnly) {
    Node* c = lockedCompound("Inner7");
    Node* gain = makeNode(getNodeGenInfoFromName("gain"), 0, 0, -1, -1);
    EXPECT_TRUE(isCompoundLocked(c));
    // A block that is no compound counts as not locked.
    EXPECT_FALSE(isCompoundLocked(gain));

    queueDialogScript({setItemText(PASSWORD_EDIT_ID, "inner7"), clickItem(IDOK)});
    EXPECT_FALSE(checkCompoundPassword(c));
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Wrong Password"});
    EXPECT_EQ(messageBoxLog()[0].type & ICON_BITS, MB_ICONINFORMATION);
    EXPECT_TRUE(isCompoundLocked(c));

    queueDialogScript({clickItem(IDCANCEL)});
    EXPECT_FALSE(checkCompoundPassword(c));
    // The log is not cleared between attempts, so a count still at 1 means that cancelling showed
    // no box.
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(isCompoundLocked(c));

    queueDialogScript({setItemText(PASSWORD_EDIT_ID, "Inner7"), clickItem(IDOK)});
    EXPECT_TRUE(checkCompoundPassword(c));
    EXPECT_EQ(boxTexts().size(), 1u);
    // A right password is recorded in the compound's own flags, and from then on isCompoundLocked
    // answers no.
    EXPECT_TRUE(compoundFlags(c) & CF_UNLOCKED);
    EXPECT_FALSE(isCompoundLocked(c));
    // One prompt for each attempt: wrong, cancelled and right. The isCompoundLocked calls opened
    // none.
    EXPECT_EQ(dialogLog().size(), 3u);
}

} // namespace
