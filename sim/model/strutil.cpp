// String utilities on zero-terminated byte strings (see strutil.h for where
// they part from the C library). Comparisons work on signed bytes, as the
// texts of diagram files are compared everywhere else.
#include "sim/model/strutil.h"

#include "platform/paths.h"
#include "sim/model/streams.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

// The loop ends at the terminator without comparing it, so searching for 0 yields null, where the
// C library returns the terminator's address.
const char* strChr(const char* text, int c) {
    for (; *text; text++)
        if (*text == (char)c) return text;
    return nullptr;
}

const char* strRChr(const char* text, int c) {
    const char* found = nullptr;
    for (; *text; text++)
        if (*text == (char)c) found = text;
    return found;
}

// Maps only a to z and leaves other bytes as they are, whatever the locale.
static int upper(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The loop stops when either text ends, so "ab" against "abc" gives 0 and an empty text equals
// everything. A 0 therefore does not prove that two texts are the same.
int strNCmp(const char* a, const char* b, size_t n) {
    for (; n && *a && *b; n--, a++, b++)
        if (*a != *b) return (signed char)*a - (signed char)*b;
    return 0;
}

int strNICmp(const char* a, const char* b, size_t n) {
    for (; n && *a && *b; n--, a++, b++) {
        int d = (signed char)upper(*a) - (signed char)upper(*b);
        if (d) return d;
    }
    return 0;
}

const char* strStr(const char* text, const char* part) {
    size_t textLength = std::strlen(text), partLength = std::strlen(part);
    for (size_t i = 0; i + partLength <= textLength; i++)
        if (std::memcmp(text + i, part, partLength) == 0) return text + i;
    return nullptr;
}

bool strIStr(const char* text, const char* part) {
    size_t textLength = std::strlen(text), partLength = std::strlen(part);
    // The test on textLength makes an empty text contain nothing, not even an empty part, which
    // would otherwise match at i = 0.
    for (size_t i = 0; i + partLength <= textLength && textLength; i++) {
        size_t k = 0;
        while (k < partLength && upper(text[i + k]) == upper(part[k]))
            k++;
        if (k == partLength) return true;
    }
    return false;
}

char* strLwr(char* text) {
    // The unsigned char cast is needed because tolower is undefined for negative values other than
    // EOF.
    for (char* p = text; *p; p++)
        *p = (char)std::tolower((unsigned char)*p);
    return text;
}

// With source "abc" and n = 2 the target receives "ab" and no terminator; with n = 4 the
// terminator is copied too and ends the loop.
char* strNCpy(char* target, const char* source, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!(target[i] = source[i])) break;
    return target;
}

// The target needs room for its present text, up to n more characters and the terminator.
char* strNCat(char* target, const char* source, size_t n) {
    char* end = target + std::strlen(target);
    size_t i = 0;
    for (; i < n && source[i]; i++)
        end[i] = source[i];
    end[i] = '\0';
    return target;
}

// Drops "." and empty components and resolves ".." against what precedes it,
// without asking the file system.
static std::string normalized(const std::string& path) {
    std::string result;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        // Cuts the last component, so "/a/b/../c" becomes "/a/c". With nothing left to cut the
        // path stays at the root: "/../a" gives "/a".
        if (part == "..") {
            size_t slash = result.rfind('/');
            result.erase(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result.empty() ? "/" : result;
}

int fullPathName(char* out, size_t outSize, const char* name) {
    if (!name || !*name) return 0;
    std::string path = resolvePath(name);
    if (path.empty()) return 0;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return 0;
        path = std::string(cwd) + "/" + path;
    }
    path = normalized(path);
    // A path of exactly outSize characters is refused because its terminator would not fit.
    // Nothing is copied before this check, so a result of 0 leaves out untouched.
    if (path.size() >= outSize) return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

void writeStreamString(const char* text) {
    while (*text)
        filePutC(*text++);
}

int writeStreamStringEnd(const char* text) {
    writeStreamString(text);
    return text[std::strlen(text)];
}

void* passThrough(void* p) {
    return p;
}
