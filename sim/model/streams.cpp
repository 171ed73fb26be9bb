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
// it back is a no-op and the end stays the end. A pushed-back character is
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

diagramStream streamPool[2];
bool quietOpen;
int lastRead;

int openFlags(int mode) {
    int flags = (mode & STREAM_WRITE) ? O_WRONLY : O_RDONLY;
    if (mode & STREAM_CREATE) flags |= O_CREAT | ((mode & STREAM_TRUNCATE) ? O_TRUNC : 0);
    return flags | O_CLOEXEC;
}

// Descriptors 0 and 1 are the closed and memory markers of a record, so a
// file must not get them even when the standard streams are closed. A
// directory opens for reading here but holds no text: it is refused as the
// file it is not, rather than read as an empty one.
int openDisk(const char* name, int mode) {
    int fd = ::open(resolvePath(name).c_str(), openFlags(mode), 0666);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    if (fd >= 0 && fd <= MEMORY_HANDLE) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, MEMORY_HANDLE + 1);
        ::close(fd);
        fd = moved;
    }
    return fd;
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
    if (!fd->buffer) fd->buffer = static_cast<char*>(galloc(STREAM_BUFFER_SIZE));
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
    ssize_t written = ::write(fd->handle, fd->buffer, (size_t)pending);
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
    fd->buffer[fd->curPos++] = (char)c;
}

// 0xFF would widen to -1 and pass for the end: it reads as 255 instead.
int widen(char c) {
    return c == '\xff' ? 0xFF : (signed char)c;
}

int getMemory(diagramStream* fd) {
    if (fd->curPos >= fd->curSize || !fd->data[fd->curPos]) return STREAM_END;
    return widen(fd->data[fd->curPos++]);
}

int getDisk(diagramStream* fd) {
    for (;;) {
        if (fd->curPos >= fd->curSize) {
            ssize_t n = ::read(fd->handle, fd->buffer, STREAM_BUFFER_SIZE);
            fd->curSize = n > 0 ? (int)n : 0;
            fd->curPos = 0;
            fd->blockCount++;
            if (n <= 0) return STREAM_END;
        }
        char c = fd->buffer[fd->curPos++];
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
    fd->mode = (unsigned)mode;
    fd->dirty = 0;
    fd->lineNumber = 1;
    fd->column = 0;
    fd->isOpen = 1;
    fd->curPos = 0;
    fd->blockCount = -1;
    return fd;
}

int fileOpen(const char* name, int mode) {
    return ffileOpen(name, mode, &currentStream) != nullptr;
}

int fileCreate(const char* name) {
    return fileOpen(name, TEXT_MODE | STREAM_TRUNCATE | STREAM_CREATE | 1);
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
        if (fd->dirty && fd->curPos > 0 && !flushBuffer(fd)) debMsg("Write error");
        result = ::close(fd->handle);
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

bool isMemoryStreamOpen() {
    return currentStream.isOpen && currentStream.isStr;
}

void setQuietOpen(bool quiet) {
    quietOpen = quiet;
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
    if (c == STREAM_END || !fd->isOpen || fd->curPos <= 0) return;
    char* at = (fd->isStr ? fd->data : fd->buffer) + --fd->curPos;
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
    const diagramStream& fd = currentStream;
    if (!fd.isOpen || fd.curPos <= 0) return 0;
    return (fd.isStr ? fd.data : fd.buffer)[fd.curPos - 1];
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
