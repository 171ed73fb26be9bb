// The character layer of the text streams (source module VARIO).
//
// A record is closed (isOpen clear, handle 0) or open as one of:
//   disk    handle = file descriptor; buffer holds 512 bytes, curPos indexes
//           it, curSize is the count read into it (reading) or last written
//           (writing); dirty marks unwritten characters.
//   memory  handle = 1, isStr, hStrMem = the block, data = its locked bytes,
//           curSize = the block's size; a NUL byte ends the data. Writing
//           grows the block in 512-byte steps, always keeping one zero byte
//           after what was written.
//   string  handle = 1, isStr, hStrMem null, data = the caller's string,
//           curSize = its length; read only.
// End of data is STREAM_END and never moves the read position, so pushing
// it back is a no-op and the end stays the end. A disk record's allocation
// keeps PUSHBACK_ROOM bytes in front of its 512-byte buffer, so characters
// just read can be pushed back even when a refill has moved them out of
// the buffer (a number reader takes back two characters). A pushed-back character is
// stored only when it differs from the byte already there, and never into a
// string source: that text is the caller's and may be read-only. A closed
// record reads as the end and takes no characters.
#include "sim/model/streams.h"

#include "platform/globalmem.h"
#include "platform/paths.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

diagramStream currentStream;

namespace {

constexpr int MEMORY_HANDLE = 1;
constexpr size_t CHUNK = 8u << 20;
constexpr int PRINT_SIZE = 512;
constexpr int PUSHBACK_ROOM = 8;

diagramStream streamPool[2];
bool quietOpen;
int lastRead;

int openFlags(int mode) {
    int flags = (mode & STREAM_WRITE) ? O_WRONLY : O_RDONLY;
    if (mode & STREAM_CREATE) flags |= O_CREAT | ((mode & STREAM_TRUNCATE) ? O_TRUNC : 0);
    return flags | O_CLOEXEC;
}

// Descriptors 0 and 1 are the closed and memory markers of a record, so a
// file must not get them even when the standard streams are closed. Only a
// regular file is read: a directory, a FIFO or a device is refused as the
// file it is not.
int openDisk(const char* name, int mode) {
    std::string path = resolvePath(name);
    int fd = (mode & STREAM_WRITE) ? ::open(path.c_str(), openFlags(mode), 0666) : openToRead(path.c_str());
    if (fd >= 0 && fd <= MEMORY_HANDLE) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, MEMORY_HANDLE + 1);
        ::close(fd);
        fd = moved;
    }
    return fd;
}

// The 512 bytes a disk record reads into and writes from; the room for
// pushed-back characters lies just before them.
char* diskBytes(diagramStream* fd) {
    return fd->buffer + PUSHBACK_ROOM;
}

// How far before the buffer's start a character may be pushed back: only
// into the room of a disk record that reads.
int pushBackFloor(const diagramStream* fd) {
    return fd->isStr || (fd->mode & STREAM_WRITE) ? 0 : -PUSHBACK_ROOM;
}

diagramStream* freePoolRecord() {
    for (diagramStream& r : streamPool)
        if (!r.isOpen) return &r;
    return nullptr;
}

bool openMemory(diagramStream* fd, HGLOBAL block) {
    fd->data = static_cast<char*>(GlobalLock(block));
    if (!fd->data) {
        if (!quietOpen) winMsg("Insufficient memory for operation");
        return false;
    }
    fd->hStrMem = block;
    fd->curSize = (int)GlobalSize(block);
    return true;
}

bool openFile(diagramStream* fd, const char* name, int mode) {
    if (!fd->buffer) fd->buffer = static_cast<char*>(galloc(PUSHBACK_ROOM + STREAM_BUFFER_SIZE));
    int handle = openDisk(name, mode);
    if (handle < 0) {
        int error = errno;
        if (!quietOpen) winMsg("Can't open %s: %s(%d)", name, std::strerror(error), error);
        return false;
    }
    if (mode & STREAM_APPEND) lseek(handle, 0, SEEK_END);
    fd->handle = handle;
    fd->curSize = 0;
    return true;
}

bool flushBuffer(diagramStream* fd) {
    int pending = fd->curPos;
    ssize_t written = ::write(fd->handle, diskBytes(fd), (size_t)pending);
    fd->curSize = (int)written;
    fd->curPos = 0;
    fd->dirty = 0;
    fd->blockCount++;
    return written == pending;
}

// Grows a memory stream's block so that curPos and a terminating zero fit.
// When it cannot grow, the block keeps what was written and stays open.
void growMemory(diagramStream* fd) {
    GlobalUnlock(fd->hStrMem);
    HGLOBAL grown =
        GlobalReAlloc(fd->hStrMem, (size_t)fd->curPos + STREAM_BUFFER_SIZE, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown)
        fd->hStrMem = grown;
    else if (!quietOpen)
        winMsg("Insufficient memory for operation");
    if (!openMemory(fd, fd->hStrMem)) fd->curSize = 0;
}

// A string stream has no block to grow or write: the checks report it.
void putMemory(int c, diagramStream* fd) {
    if (fd->hStrMem && fd->curPos + 1 >= fd->curSize) growMemory(fd);
    DRAVEL_ASSERT(fd->curPos + 1 < fd->curSize, "VARIO");
    DRAVEL_ASSERT(!fd->isStr || (fd->hStrMem && GlobalSize(fd->hStrMem) == (DWORD)fd->curSize), "VARIO");
    if (fd->hStrMem && fd->data && fd->curPos + 1 < fd->curSize) fd->data[fd->curPos++] = (char)c;
}

void putDisk(int c, diagramStream* fd) {
    if (c == '\n' && (fd->mode & TEXT_MODE)) fputC('\r', fd);
    // A full buffer is written out even when it holds what was read, so that
    // writing to a record opened for reading fails loudly instead of
    // storing past the buffer.
    if (fd->curPos >= STREAM_BUFFER_SIZE && !flushBuffer(fd)) debMsg("Write error");
    fd->dirty = 1;
    diskBytes(fd)[fd->curPos++] = (char)c;
}

// 0xFF would widen to -1 and pass for the end: it reads as 255 instead.
int widen(char c) {
    return c == '\xff' ? 0xFF : (signed char)c;
}

int getMemory(diagramStream* fd) {
    if (fd->curPos >= fd->curSize || !fd->data[fd->curPos]) return STREAM_END;
    return widen(fd->data[fd->curPos++]);
}

// Before a refill the last bytes read move into the room before the
// buffer, where pushing them back and lastC find them.
void keepTail(diagramStream* fd) {
    int kept = fd->curSize < PUSHBACK_ROOM ? fd->curSize : PUSHBACK_ROOM;
    if (kept > 0) std::memmove(diskBytes(fd) - kept, diskBytes(fd) + fd->curSize - kept, (size_t)kept);
}

int getDisk(diagramStream* fd) {
    for (;;) {
        if (fd->curPos >= fd->curSize) {
            keepTail(fd);
            ssize_t n = ::read(fd->handle, diskBytes(fd), STREAM_BUFFER_SIZE);
            fd->curSize = n > 0 ? (int)n : 0;
            fd->curPos = 0;
            fd->blockCount++;
            if (n <= 0) return STREAM_END;
        }
        char c = diskBytes(fd)[fd->curPos++];
        if (c != '\r' || !(fd->mode & TEXT_MODE)) return widen(c);
    }
}

void printFormatted(const char* format, va_list args) {
    char text[PRINT_SIZE];
    int n = std::vsnprintf(text, sizeof text, format, args);
    if (n > PRINT_SIZE - 1) n = PRINT_SIZE - 1;
    for (int i = 0; i < n; i++)
        fputC(text[i], &currentStream);
}

} // namespace

static void startRecord(diagramStream* fd, int mode) {
    fd->mode = (unsigned)mode;
    fd->dirty = 0;
    fd->lineNumber = 1;
    fd->column = 0;
    fd->isOpen = 1;
    fd->curPos = 0;
    fd->blockCount = -1;
}

diagramStream* ffileOpen(const char* name, int mode, diagramStream* record) {
    diagramStream* fd = record ? record : freePoolRecord();
    if (!fd) return nullptr;
    if (fd->isOpen && fd->handle) {
        // The record is taken over, but what it still holds is written and
        // its file closed first, so neither data nor a descriptor is lost.
        winMsg("ffileOpen(%s): file handle in use", mode < 0 ? "" : name);
        ffileClose(fd);
    }
    if (mode == STREAM_STRING) {
        fd->hStrMem = nullptr;
        fd->data = const_cast<char*>(name);
        fd->curSize = (int)std::strlen(name);
        fd->handle = MEMORY_HANDLE;
        fd->isStr = 1;
    } else if (mode == STREAM_MEMORY) {
        if (!openMemory(fd, reinterpret_cast<HGLOBAL>(const_cast<char*>(name)))) return nullptr;
        fd->handle = MEMORY_HANDLE;
        fd->isStr = 1;
    } else {
        fd->isStr = 0;
        if (!openFile(fd, name, mode)) return nullptr;
    }
    startRecord(fd, mode);
    return fd;
}

int fileOpen(const char* name, int mode) {
    return ffileOpen(name, mode, &currentStream) != nullptr;
}

int fileCreate(const char* name) {
    return fileOpen(name, TEXT_MODE | STREAM_TRUNCATE | STREAM_CREATE | 1);
}

int fileCreateOn(int handle) {
    diagramStream* fd = &currentStream;
    if (fd->isOpen && fd->handle) {
        winMsg("ffileOpen(%s): file handle in use", "");
        ffileClose(fd);
    }
    if (!fd->buffer) fd->buffer = static_cast<char*>(galloc(PUSHBACK_ROOM + STREAM_BUFFER_SIZE));
    int copy = fcntl(handle, F_DUPFD_CLOEXEC, MEMORY_HANDLE + 1);
    if (copy < 0) {
        int error = errno;
        if (!quietOpen) winMsg("Can't open %s: %s(%d)", "", std::strerror(error), error);
        return 0;
    }
    fd->isStr = 0;
    fd->handle = copy;
    fd->curSize = 0;
    startRecord(fd, TEXT_MODE | STREAM_TRUNCATE | STREAM_CREATE | 1);
    return 1;
}

int stringOpen(HGLOBAL block) {
    return fileOpen(reinterpret_cast<const char*>(block), STREAM_MEMORY);
}

int ffileClose(diagramStream* fd) {
    if (!fd->isOpen || fd->handle == 0 || fd->handle == -1) return 0;
    int result;
    if (fd->isStr) {
        result = fd->hStrMem ? GlobalUnlock(fd->hStrMem) : 0;
        fd->data = nullptr;
    } else {
        // Bytes that never reached the file make the close fail too.
        bool flushed = !(fd->dirty && fd->curPos > 0) || flushBuffer(fd);
        if (!flushed) debMsg("Write error");
        result = ::close(fd->handle);
        if (!flushed) result = -1;
    }
    fd->isOpen = 0;
    fd->handle = 0;
    return result;
}

int fileClose() {
    return ffileClose(&currentStream);
}

void stringClose() {
    ffileClose(&currentStream);
}

HGLOBAL getStringHandle() {
    return currentStream.hStrMem;
}

void closeStreamPool() {
    for (diagramStream& r : streamPool)
        ffileClose(&r);
}

bool isMemoryStreamOpen() {
    return currentStream.isOpen && currentStream.isStr;
}

void setQuietOpen(bool quiet) {
    quietOpen = quiet;
}

bool isQuietOpen() {
    return quietOpen;
}

int fgetC(diagramStream* fd) {
    int c = !fd->isOpen ? STREAM_END : fd->isStr ? getMemory(fd) : getDisk(fd);
    if (c == '\n') fd->lineNumber++;
    lastRead = c;
    return c;
}

int getC() {
    return fgetC(&currentStream);
}

void fungetC(int c, diagramStream* fd) {
    if (c == STREAM_END || !fd->isOpen || fd->curPos <= pushBackFloor(fd)) return;
    char* at = (fd->isStr ? fd->data : diskBytes(fd)) + --fd->curPos;
    bool writable = fd->isStr ? fd->hStrMem && *at : true;
    if (*at != (char)c && writable) *at = (char)c;
    if (c == '\n') fd->lineNumber--;
}

void ungetC(int c) {
    fungetC(c, &currentStream);
}

int fpeekC(diagramStream* fd) {
    int c = fgetC(fd);
    fungetC(c, fd);
    return c;
}

int peekC() {
    return fpeekC(&currentStream);
}

int lastC() {
    diagramStream& fd = currentStream;
    if (!fd.isOpen || fd.curPos <= pushBackFloor(&fd)) return 0;
    return (fd.isStr ? fd.data : diskBytes(&fd))[fd.curPos - 1];
}

int lastChar() {
    return lastRead;
}

int getLineNumber() {
    return currentStream.lineNumber;
}

void fputC(int c, diagramStream* fd) {
    if (!fd->isOpen) return;
    if (c == '\n') {
        fd->lineNumber++;
        fd->column = 0;
    } else {
        fd->column++;
    }
    if (fd->isStr)
        putMemory(c, fd);
    else
        putDisk(c, fd);
}

void filePutC(int c) {
    fputC(c, &currentStream);
}

int getOutputColumn() {
    return currentStream.column;
}

void filePrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printFormatted(format, args);
    va_end(args);
}

void farFilePrint(const char* format, ...) {
    char local[PRINT_SIZE];
    std::snprintf(local, sizeof local, "%s", format);
    va_list args;
    va_start(args, format);
    printFormatted(local, args);
    va_end(args);
}

int fileWrite(diagramStream* fd, const void* bytes, int n) {
    const char* p = static_cast<const char*>(bytes);
    for (int i = 0; i < n; i++)
        fputC(p[i], fd);
    return n;
}

size_t fileReadBytes(void* dest, size_t n) {
    return readFileChunked(currentStream.handle, dest, n);
}

size_t readFileChunked(int handle, void* dest, size_t n) {
    size_t total = 0;
    while (total < n) {
        ssize_t got = ::read(handle, static_cast<char*>(dest) + total, n - total < CHUNK ? n - total : CHUNK);
        if (got <= 0) break;
        total += (size_t)got;
    }
    return total;
}

size_t writeFileChunked(int handle, const void* src, size_t n) {
    size_t total = 0;
    while (total < n) {
        ssize_t put =
            ::write(handle, static_cast<const char*>(src) + total, n - total < CHUNK ? n - total : CHUNK);
        if (put <= 0) break;
        total += (size_t)put;
    }
    return total;
}
