// Text streams: one current stream through which the diagram reader and
// writer, the data-file blocks and the code generator read and write a
// character at a time, plus two pool records for readers that must not
// disturb it. A stream is a disk file (512-byte buffer), a memory block
// (HGLOBAL, grown in 512-byte steps while written) or a C string (read only).
// On top of the character layer sit the number readers, the data-file row
// counter, the start-up log and a few file utilities.
#pragma once

#include "platform/types.h"
#include "sim/dravel.h"

#include <cstddef>
#include <cstdint>

// Open modes.
constexpr int STREAM_WRITE = 0x3;       // 1 or 2: write only; otherwise read
constexpr int STREAM_CREATE = 0x100;    // create when missing
constexpr int STREAM_TRUNCATE = 0x200;  // with STREAM_CREATE: always start empty
constexpr int STREAM_APPEND = 0x8;      // position at the end after opening
constexpr int TEXT_MODE = 0x4000;       // reading drops CR, writing puts CR before LF
constexpr int STREAM_MEMORY = -1;       // the name is an HGLOBAL
constexpr int STREAM_STRING = -2;       // the name is a C string, read only
constexpr int STREAM_BUFFER_SIZE = 512; // disk buffer and memory growth step

struct diagramStream {
    unsigned char isOpen : 1; // open
    unsigned char isStr : 1;  // memory or string stream, not a disk file
    unsigned char dirty : 1;  // the buffer holds characters not yet written
    unsigned mode;            // the open mode as passed
    int curSize;              // disk: valid bytes in the buffer; memory: block size or string length
    int curPos;               // next character in the buffer or the memory
    int blockCount;           // buffers read or flushed since opening; -1 right after
    int handle;               // file descriptor; 1 for a memory stream; 0 when closed
    int lineNumber;           // 1 after opening, +1 per '\n' read or written
    int column;               // characters written since the last '\n'
    char* buffer;             // disk buffer (heap), kept for later opens
    HGLOBAL hStrMem;          // block of a memory stream; null for a string
    char* data;               // locked block, or the string itself
};

extern diagramStream currentStream;

// Opening and closing. Failures show a box (unless quiet) and return null/0.
diagramStream* ffileOpen(const char* name, int mode, diagramStream* record); // null record: a pool record
int fileCreate(const char* name);                                            // write, create, truncate, text
int fileCreateOn(int handle); // as fileCreate, on a copy of an open descriptor (the stream closes the copy)
int ffileClose(diagramStream* record); // flushes; result of the close or unlock
bool isMemoryStreamOpen();
// Closes every pool record. panic calls it: the operation that opened them is
// abandoned, and records left open would run the pool out for good.
void closeStreamPool();
void setQuietOpen(bool quiet); // while set, open failures are not shown
bool isQuietOpen();

// Characters. A byte reads as a signed char widened to int, so 0x80-0xFE
// read as -128..-2; 0xFF reads as 255, so that -1 (STREAM_END) is only ever
// the real end of the data (for a memory stream: its end or a NUL byte).
constexpr int STREAM_END = -1;
int fgetC(diagramStream* fd);
void fungetC(int c, diagramStream* fd); // steps back one; pushing back STREAM_END does nothing
int fpeekC(diagramStream* fd);
int peekC();
int lastC();    // the byte before the read position: the delimiter of the last token
int lastChar(); // the last character getC or fgetC returned
int getLineNumber();
void fputC(int c, diagramStream* fd);
void filePutC(int c);
int getOutputColumn();

// Raw binary transfers around the buffer, in pieces of at most 8 MB.
size_t fileReadBytes(void* dest, size_t n);
size_t readFileChunked(int handle, void* dest, size_t n);
size_t writeFileChunked(int handle, const void* src, size_t n);

// Number readers. Separators are tab, LF, CR, blank, ',' and '|'. Reals may
// be written "1.5D3", "1e-06" or "1e-006"; "nan", "inf" and "-inf" read as
// such, while the older NaN texts ("1.#QNAN", "1.#INF", "-1.#IND", "1.N")
// read as 1.0.
int readInt(); // optional '-', digits; the next character is consumed
int32_t readLong();
int readIntOrHex();                                 // "0x1A" or decimal
int parseIntCursor(const char** cursor);            // the cursor ends past the terminating character
int fileReadDouble(diagramStream* fd, double* out); // 1 when a number was read
int tryReadDouble(double* out);
double readDouble();
int parseDouble(double* out, const char** cursor); // characters taken; 0 when none
// As parseDouble, without a box for text that is no number: for text that
// comes from other programs, which no user is there to answer for.
int parseDoubleQuietly(double* out, const char** cursor);
void skipQuotedString();
bool isNumberStart(int c);
int getNonBlankC(); // skips tab, CR and blank
void skipLines(int n);
void skipLine();
void badFloatChar(int c);

// While one is alive, the readers above stop at the end of the current
// stream's line instead of passing over it: a value missing at the end of a
// key line reads as 0 (a real also shows the bad-float message, once for the
// line) and the line end stays unread, so the next line is read as what it
// is. Values that may go on over several lines are read without one.
class NumbersOnKeyLine {
public:
    explicit NumbersOnKeyLine(bool on = true);
    ~NumbersOnKeyLine();
    NumbersOnKeyLine(const NumbersOnKeyLine&) = delete;
    NumbersOnKeyLine& operator=(const NumbersOnKeyLine&) = delete;

private:
    bool saved_;
    bool savedReported_;
};

// Data files and file utilities.
int resetFileP(int* columns, bool comments);                // numeric rows to the end; rewinds
long getFileTime(const char* name);                         // null: the current stream's file
int replaceFile(const char* temporary, const char* target); // 0 on success
bool fileExists(const char* name);
void logPrint(const char* format, ...) __attribute__((format(printf, 1, 2))); // "sim.log"
void closeLog();
int logReturnLine(int line, int value);
