// Message boxes. Every box goes to the log; headless, the answer comes from
// the queue a test set or, with the queue empty, is the box's default button
// after "caption: text" has been printed to standard error. The same holds
// with the X11 driver, which draws no box windows; the log and the queue
// come first so that scripted runs behave the same everywhere.
#include "platform/msgbox.h"

#include <cstdio>
#include <deque>
#include <string>

namespace {

std::vector<MessageBoxEntry> boxLog;
std::deque<int> queuedAnswers;

// The buttons of a box type, in the order they are shown.
std::vector<int> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// A text as printed for a person to read: control characters other than
// line ends and tabs are shown as \xHH, so that a name taken from a file or
// the command line cannot drive the terminal with escape sequences. The log
// keeps the text as it is.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown += char(c);
        }
    }
    return shown;
}

int defaultAnswer(UINT type) {
    std::vector<int> buttons = buttonsOf(type);
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

} // namespace

int MessageBox(HWND, const char* text, const char* caption, UINT type) {
    MessageBoxEntry entry;
    entry.caption = caption ? caption : "";
    entry.text = text ? text : "";
    entry.type = type;
    if (!queuedAnswers.empty()) {
        entry.answer = queuedAnswers.front();
        queuedAnswers.pop_front();
    } else {
        std::fprintf(stderr, "%s: %s\n", printable(entry.caption).c_str(), printable(entry.text).c_str());
        entry.answer = defaultAnswer(type);
    }
    boxLog.push_back(entry);
    return entry.answer;
}

void MessageBeep(UINT) {}

void queueMessageBoxAnswers(const std::vector<int>& answers) {
    queuedAnswers.insert(queuedAnswers.end(), answers.begin(), answers.end());
}

const std::vector<MessageBoxEntry>& messageBoxLog() { return boxLog; }

void clearMessageBoxLog() {
    boxLog.clear();
    queuedAnswers.clear();
}
