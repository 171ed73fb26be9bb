// The number readers over a stream or a string. One scanner collects the
// text of a real for both: sign, digits, point, fraction, exponent ('E' or
// 'D' in either case, two or three digits), "nan" and "inf" as the C library
// prints them, and the older texts of what is not finite ("1.#INF",
// "-1.#INF", "1.#IND", "1.#QNAN"), which read as the infinity or NaN they
// stand for, and "1.N", which reads as 1.0; each older text shows a
// status-bar note. The text is collected in 64 characters; whatever
// would not fit ends the number and stays unread.
#include "sim/model/streams.h"

#include "sim/model/messages.h"
#include "sim/model/services.h"
#include "sim/model/strutil.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int NUMBER_TEXT = 64;

struct StreamSource {
    diagramStream* fd;
    int get() { return fgetC(fd); }
    void unget(int c) { fungetC(c, fd); }
};

struct StringSource {
    const char* p;
    int get() { return *p ? (unsigned char)*p++ : STREAM_END; }
    void unget(int c) {
        if (c != STREAM_END) p--;
    }
};

enum class Kind { none, number, oldNaN, oldNotFinite, nan, inf };

struct Scan {
    Kind kind = Kind::none;
    char text[NUMBER_TEXT] = {};
    int length = 0;
    bool negative = false;
    int last = 0;             // the character that ended the scan, not yet pushed back
    bool oldInfinity = false; // an older text after '#' spelled "INF"

    bool add(int c) {
        if (length >= NUMBER_TEXT - 1) return false;
        text[length++] = (char)c;
        return true;
    }
    double value() const {
        switch (kind) {
        case Kind::oldNaN:
            return 1.0;
        case Kind::oldNotFinite:
            if (oldInfinity) return negative ? -HUGE_VAL : HUGE_VAL;
            [[fallthrough]];
        case Kind::nan:
            return negative ? -std::numeric_limits<double>::quiet_NaN()
                            : std::numeric_limits<double>::quiet_NaN();
        case Kind::inf:
            return negative ? -HUGE_VAL : HUGE_VAL;
        default:
            return std::strtod(text, nullptr);
        }
    }
};

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

bool isSeparator(int c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '|';
}

template <class Source> int digits(Source& in, Scan& s, int c) {
    while (isDigit(c) && s.add(c))
        c = in.get();
    return c;
}

// Takes the letters of word that follow in order, each optional; returns the
// first other character.
template <class Source> int optionalLetters(Source& in, const char* word) {
    int c = in.get();
    for (; *word; word++)
        if (c == *word) c = in.get();
    return c;
}

bool isLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The older C library wrote what is not finite as a number, '#' and a word
// ("1.#QNAN", "1.#SNAN", "1.#INF", "-1.#IND"): the whole word belongs to the
// number, and only "INF" names an infinity; every other word is a NaN.
// Returns the first character after the word.
template <class Source> int oldNotFiniteWord(Source& in, bool* infinity) {
    char word[4] = {};
    int length = 0;
    int c = in.get();
    for (; isLetter(c); c = in.get())
        if (length < 4) word[length++] = char(std::toupper(c));
    *infinity = length == 3 && std::memcmp(word, "INF", 3) == 0;
    return c;
}

// Takes the rest of a word that must follow in full, ignoring case.
template <class Source> bool word(Source& in, const char* rest, int& c) {
    for (; *rest; rest++) {
        c = in.get();
        if (std::tolower(c) != *rest) return false;
    }
    c = in.get();
    return true;
}

template <class Source> void scanReal(Source& in, Scan& s, int c) {
    if (c == '-' || c == '+') {
        s.negative = c == '-';
        s.add(c);
        c = in.get();
    }
    if (c == 'n' || c == 'i' || c == 'I') {
        Kind kind = c == 'n' ? Kind::nan : Kind::inf;
        if (word(in, kind == Kind::nan ? "an" : "nf", c)) s.kind = kind;
        s.last = c;
        return;
    }
    c = digits(in, s, c);
    if (c == '.' && s.add(c)) c = in.get();
    if (c == '#') {
        s.last = oldNotFiniteWord(in, &s.oldInfinity);
        s.kind = Kind::oldNotFinite;
        return;
    }
    if (c == 'N') {
        s.last = optionalLetters(in, "AN");
        s.kind = Kind::oldNaN;
        return;
    }
    c = digits(in, s, c);
    if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && s.length > 0 && s.add('e')) {
        c = in.get();
        if ((c == '-' || c == '+') && s.add(c)) c = in.get();
        c = digits(in, s, c);
    }
    s.last = c;
    if (s.length > 0) s.kind = Kind::number;
}

bool keyLine = false;         // NumbersOnKeyLine is alive
bool keyLineReported = false; // the bad-float message was shown for this key line

bool boundToLine(diagramStream* fd) {
    return keyLine && fd == &currentStream;
}

// Skips separators and returns the first other character. On a key line the
// line end is no separator: it is given back and returned.
int skipSeparators(diagramStream* fd) {
    int c;
    do {
        c = fgetC(fd);
        if (c == '\n' && boundToLine(fd)) {
            fungetC(c, fd);
            return c;
        }
    } while (isSeparator(c));
    return c;
}

bool atKeyLineEnd(diagramStream* fd, int c) {
    return c == '\n' && boundToLine(fd);
}

// An integer reader takes the character after its digits; on a key line a
// line end goes back.
void giveBackLineEnd(diagramStream* fd) {
    if (boundToLine(fd) && lastChar() == '\n') fungetC('\n', fd);
}

// A decimal integer after its first character; the character after the
// digits is consumed.
int32_t readDecimal(diagramStream* fd, int c) {
    bool negative = c == '-';
    if (negative) c = fgetC(fd);
    uint32_t value = 0;
    for (; isDigit(c); c = fgetC(fd))
        value = value * 10 + (uint32_t)(c - '0');
    return (int32_t)(negative ? 0u - value : value);
}

int hexDigit(int c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void noteOldNaN() {
    showStatusMessage("Read Floating point NAN", false);
}

} // namespace

NumbersOnKeyLine::NumbersOnKeyLine(bool on) : saved_(keyLine), savedReported_(keyLineReported) {
    keyLine = on;
    keyLineReported = false;
}

NumbersOnKeyLine::~NumbersOnKeyLine() {
    keyLine = saved_;
    keyLineReported = savedReported_;
}

int readInt() {
    return readLong();
}

int32_t readLong() {
    int c = skipSeparators(&currentStream);
    if (atKeyLineEnd(&currentStream, c)) return 0;
    int32_t value = readDecimal(&currentStream, c);
    giveBackLineEnd(&currentStream);
    return value;
}

int readIntOrHex() {
    int c = skipSeparators(&currentStream);
    if (atKeyLineEnd(&currentStream, c)) return 0;
    if (c == '0') {
        int x = getC();
        if (x == 'x' || x == 'X') {
            uint32_t value = 0;
            for (c = getC(); hexDigit(c) >= 0; c = getC())
                value = value * 16 + (uint32_t)hexDigit(c);
            giveBackLineEnd(&currentStream);
            return (int)value;
        }
        ungetC(x);
    }
    int value = readDecimal(&currentStream, c);
    giveBackLineEnd(&currentStream);
    return value;
}

int parseIntCursor(const char** cursor) {
    const char* p = *cursor;
    bool negative = *p == '-';
    if (negative) p++;
    uint32_t value = 0;
    for (; isDigit(*p); p++)
        value = value * 10 + (uint32_t)(*p - '0');
    *cursor = *p ? p + 1 : p;
    return (int)(negative ? 0u - value : value);
}

int fileReadDouble(diagramStream* fd, double* out) {
    int c = skipSeparators(fd);
    if (atKeyLineEnd(fd, c)) {
        // The value is missing: said once for the line, which stays unread.
        if (!keyLineReported) debMsg("Bad Float char '%c'(%d) at line %d", shownChar(c), c, fd->lineNumber);
        keyLineReported = true;
        return 0;
    }
    if (c == '-' && fpeekC(fd) == '-') {
        fungetC(c, fd);
        return 0;
    }
    StreamSource in{fd};
    Scan s;
    scanReal(in, s, c);
    if (s.kind == Kind::none) {
        // The line is that of the stream read, which need not be the current one.
        debMsg("Bad Float char '%c'(%d) at line %d", shownChar(s.last), s.last, fd->lineNumber);
        return 0;
    }
    fungetC(s.last, fd);
    if (s.kind == Kind::oldNaN || s.kind == Kind::oldNotFinite) noteOldNaN();
    *out = s.value();
    return 1;
}

int tryReadDouble(double* out) {
    return fileReadDouble(&currentStream, out);
}

double readDouble() {
    double value = 0.0;
    tryReadDouble(&value);
    return value;
}

namespace {

int scanDouble(double* out, const char** cursor, bool report) {
    const char* start = *cursor;
    while (*start == ' ' || *start == '\t')
        start++;
    StringSource in{start};
    Scan s;
    scanReal(in, s, in.get());
    in.unget(s.last);
    if (s.kind == Kind::none) {
        if (!*start && out)
            *out = 0.0;
        else if (*start && report)
            winMsg("Unknown number '%s'", start);
        return 0;
    }
    if (s.kind == Kind::oldNaN || s.kind == Kind::oldNotFinite) noteOldNaN();
    if (out) *out = s.value();
    *cursor = in.p;
    return (int)(in.p - start);
}

} // namespace

int parseDouble(double* out, const char** cursor) {
    return scanDouble(out, cursor, true);
}

int parseDoubleQuietly(double* out, const char** cursor) {
    return scanDouble(out, cursor, false);
}

void skipQuotedString() {
    if (peekC() != '"') return;
    getC();
    for (int c = getC(); c != STREAM_END && c != '"'; c = getC())
        if (c == '\\') getC();
}

bool isNumberStart(int c) {
    if (c == '-' || c == '+') c = peekC();
    return isDigit(c) || c == '.';
}

int getNonBlankC() {
    int c;
    do
        c = getC();
    while (c == '\t' || c == '\r' || c == ' ');
    return c;
}

void skipLines(int n) {
    for (int c = 0; n > 0 && c != STREAM_END; n--)
        do
            c = getC();
        while (c != '\n' && c != STREAM_END);
}

void skipLine() {
    skipLines(1);
}

void badFloatChar(int c) {
    debMsg("Bad Float char '%c'(%d) at line %d", shownChar(c), c, getLineNumber());
}
