// Message boxes. Every box goes to the log; headless, the answer comes from
// the queue a test set or, with the queue empty, is the box's default button
// after "caption: text" has been printed to standard error. Under X11 a box
// is a real window in a nested loop (see the window driver); the log and the
// queue still come first so that scripted runs behave the same everywhere.
#include "platform/msgbox.h"

#include <cstdio>
#include <deque>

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
        std::fprintf(stderr, "%s: %s\n", entry.caption.c_str(), entry.text.c_str());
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
