// Numeric data files and small file utilities over the stream layer: the
// row and column count of a data file, file times and existence, replacing a
// file by its freshly written temporary, and the start-up log "sim.log".
#include "sim/model/streams.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/model/messages.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LOG_TEXT = 256;

diagramStream logStream;
bool logCreated;

bool isNumberChar(int c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'D' || c == 'E' || c == 'd' ||
           c == 'e';
}

bool isExponentLetter(int c) {
    return c == 'D' || c == 'E' || c == 'd' || c == 'e';
}

// The words "nan" and "inf" (any case) that the number writer prints for
// values that are not finite, and the data readers take as numbers. A word
// counts as a number of its own only when it stands apart: after a sign it
// belongs to the sign's run, after '#' to an older NaN text such as "1.#INF".
// Every letter after '#' belongs to that older text, 'D' and 'E' too (as in
// "-1.#IND"), so it adds no run of its own.
struct NumberWord {
    char text[4] = {};
    int length = 0;
    bool apart = false;
    bool oldNaN = false; // the word follows a '#'

    static bool isWordLetter(int c) { return std::isalpha(c) && !isNumberChar(c); }
    static bool isAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    // Whether c goes on or starts a word, the previous character being given.
    bool takes(int c, int previous) const {
        if (isWordLetter(c)) return true;
        return isAsciiLetter(c) && (previous == '#' || (length > 0 && oldNaN));
    }
    void start(int previous) {
        length = 0;
        apart = !isNumberChar(previous) && previous != '#';
        oldNaN = previous == '#';
    }
    void add(int c) {
        if (length < 4) text[length] = char(std::tolower(c));
        length++;
    }
    // True when the word just ended was a number of its own.
    bool end() {
        bool number =
            apart && length == 3 && (!std::strncmp(text, "nan", 3) || !std::strncmp(text, "inf", 3));
        length = 0;
        apart = oldNaN = false;
        return number;
    }
};

// The first line is a title when its first non-blank character cannot start
// a number; returns the character after that line, or the first character
// of a numeric first line. A first line that opens with the word "nan" or
// "inf" is a row of numbers, as the data readers take it: *numbers is then
// 1 and the character after the word is returned.
int skipTitleLine(int* numbers) {
    *numbers = 0;
    int c = getC();
    while (c == ' ' || c == '\t')
        c = getC();
    if (c == STREAM_END || c == '\n' || (isNumberChar(c) && !isExponentLetter(c))) return c;
    if (NumberWord::isWordLetter(c)) {
        NumberWord word;
        word.start('\n');
        for (; std::isalpha(c); c = getC())
            word.add(c);
        if (word.end()) {
            *numbers = 1;
            return c;
        }
    }
    while (c != '\n' && c != STREAM_END)
        c = getC();
    return c == '\n' ? getC() : c;
}

// Back to the start of the data, on its first line again, so that the
// readers that follow count lines from there.
void rewind() {
    diagramStream& fd = currentStream;
    if (!fd.isStr) {
        if (lseek(fd.handle, 0, SEEK_SET) < 0) debMsg("resetFileP: _llseek failed");
        if (fd.blockCount >= 0) {
            fd.curSize = 0;
            fd.blockCount = -1;
        }
    }
    fd.curPos = 0;
    fd.lineNumber = 1;
}

} // namespace

int resetFileP(int* columns, bool comments) {
    int rows = 0, inRow = 0;
    bool inRun = false, inComment = false, joined = false, lineStart = true;
    NumberWord word;
    int previous = '\n';
    *columns = 0;
    int c = skipTitleLine(&inRow);
    if (inRow > 0) {
        previous = 'n';
        lineStart = false;
    }
    for (; c != STREAM_END; previous = c, c = getC()) {
        // A data file that runs were appended to holds each run's header
        // line; the readers store nothing from a line that opens with '#',
        // so its numbers are no row.
        if (lineStart && c == '#') inComment = true;
        lineStart = (lineStart && (c == ' ' || c == '\t')) || (c == '\n' && !joined);
        const bool letter = !inComment && word.takes(c, previous);
        if (letter && word.length == 0) word.start(previous);
        if (letter) {
            word.add(c);
            inRun = joined = false;
            continue;
        }
        if (word.length > 0 && word.end()) inRow++;
        if (c == '\n' && !joined) {
            if (inRow > *columns) *columns = inRow;
            if (inRow > 0) rows++;
            inRow = 0;
            inRun = inComment = false;
            continue;
        }
        if (c == '\n' || c == '\r') {
            inRun = false;
            if (c == '\n') joined = false;
            continue;
        }
        joined = c == '\\' && !inComment;
        if (comments && c == ';') inComment = true;
        bool number = !inComment && isNumberChar(c);
        if (number && !inRun) inRow++;
        inRun = number;
    }
    if (word.length > 0 && word.end()) inRow++;
    if (inRow > *columns) *columns = inRow;
    if (inRow > 0) rows++;
    rewind();
    return rows;
}

long getFileTime(const char* name) {
    struct stat st;
    if (!name) {
        if (!currentStream.isOpen || currentStream.isStr || fstat(currentStream.handle, &st) != 0) return 0;
        // Ticks of 100 ns, as a changed file shows even within one second.
        unsigned long long ticks =
            (unsigned long long)st.st_mtim.tv_sec * 10000000ull + st.st_mtim.tv_nsec / 100;
        return (long)(uint32_t)ticks;
    }
    char shortName[128];
    std::snprintf(shortName, sizeof shortName, "%s", name);
    if (stat(resolvePath(shortName).c_str(), &st) != 0) return 0;
    return (long)st.st_mtim.tv_sec;
}

// The temporary replaces the target in one step, so a failure leaves the
// previous file as it was.
int replaceFile(const char* temporary, const char* target) {
    std::string to = resolvePath(target);
    int result = std::rename(resolvePath(temporary).c_str(), to.c_str());
    if (result != 0)
        mBox(MB_ICONEXCLAMATION, "Can't write to file %s. Changes saved in file %s.", target, temporary);
    return result;
}

bool fileExists(const char* name) {
    char shortName[256];
    std::snprintf(shortName, sizeof shortName, "%s", name);
    struct stat st;
    return stat(resolvePath(shortName).c_str(), &st) == 0;
}

void logPrint(const char* format, ...) {
    if (!logStream.isOpen) {
        int mode = TEXT_MODE | STREAM_CREATE | 1 | (logCreated ? STREAM_APPEND : STREAM_TRUNCATE);
        if (!ffileOpen("sim.log", mode, &logStream)) return;
        logCreated = true;
    }
    char shortFormat[LOG_TEXT];
    char text[LOG_TEXT];
    std::snprintf(shortFormat, sizeof shortFormat, "%s", format);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, shortFormat, args);
    va_end(args);
    for (const char* p = text; *p; p++)
        fputC(*p, &logStream);
}

void closeLog() {
    if (logStream.isOpen) ffileClose(&logStream);
}

int logReturnLine(int line, int value) {
    logPrint("Returning from line %d\n", line);
    closeLog();
    return value;
}
