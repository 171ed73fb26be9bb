// Message boxes. Every box goes to the log with its answer. A queued answer
// comes first, so that scripted runs behave the same with every driver;
// then, where a person sees the windows (windowsAreSeen), the box is a
// modal dialog that waits for the person's answer; elsewhere "caption:
// text" is printed to standard error and the box takes its default button.
#include "platform/msgbox_internal.h"
#include "platform/window_driver.h"

#include <cstdio>
#include <deque>
#include <string>

namespace {

std::vector<MessageBoxEntry> boxLog;
std::deque<int> queuedAnswers;

} // namespace

std::vector<int> messageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int messageBoxDefault(UINT type) {
    std::vector<int> buttons = messageBoxButtons(type);
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

// The log keeps the text as it is; only what a person reads is escaped.
std::string printableText(const std::string& text) {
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

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    MessageBoxEntry entry;
    entry.caption = caption ? caption : "";
    entry.text = text ? text : "";
    entry.type = type;
    if (!queuedAnswers.empty()) {
        entry.answer = queuedAnswers.front();
        queuedAnswers.pop_front();
    } else {
        if (windowsAreSeen()) entry.answer = runMessageBoxDialog(owner, entry.text, entry.caption, type);
        if (!entry.answer) {
            std::fprintf(stderr, "%s: %s\n", printableText(entry.caption).c_str(),
                         printableText(entry.text).c_str());
            entry.answer = messageBoxDefault(type);
        }
    }
    boxLog.push_back(entry);
    return entry.answer;
}

// No sound device is driven here; the count is what a test sees of a beep.
static int beepsAsked;

void MessageBeep(UINT) {
    beepsAsked++;
}

int messageBeepCount() {
    return beepsAsked;
}

void queueMessageBoxAnswers(const std::vector<int>& answers) {
    queuedAnswers.insert(queuedAnswers.end(), answers.begin(), answers.end());
}

const std::vector<MessageBoxEntry>& messageBoxLog() {
    return boxLog;
}

void clearMessageBoxLog() {
    boxLog.clear();
    queuedAnswers.clear();
}
