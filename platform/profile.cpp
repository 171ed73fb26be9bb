// Settings files. Every call reads the file afresh (parsing it again only
// when its text changed) into a list of sections, each a list of lines kept
// as written, so that a save reproduces every line
// it did not change (comments, blank lines, spacing, duplicate keys).
//
// Invariants of the model:
//  1. sections[0] is the prelude: the lines before the first header; it has
//     no name and is never found by a lookup.
//  2. A line is a key line when, trimmed, it is neither empty nor starts
//     with ';' or '['; its key is the text before the first '=', trimmed.
//     A key line without '=' has no value: it is listed, but reads as the
//     default.
//  3. Lookups take the first section and within it the first key that
//     match; later duplicates are kept and never read.
#include "platform/profile.h"

#include "platform/file_replace.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProfileLine {
    std::string text;  // the line as written, without its line end
    std::string key;   // for a key line: the key, trimmed
    std::string value; // for a key line: the value, trimmed, enclosing quotes removed
    bool isKey;        // a key line (invariant 2)
    bool hasValue;     // the key line has an '='
};

struct ProfileSection {
    std::string name;               // between the brackets, trimmed; "" for the prelude
    std::string header;             // the header line as written
    std::vector<ProfileLine> lines; // everything up to the next header
};

using Profile = std::vector<ProfileSection>;

std::string lastError;
int failWriteAt = 0; // > 0: that write of the next saves fails

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string unquote(const std::string& s) {
    if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]) return s.substr(1, s.size() - 2);
    return s;
}

ProfileLine parseLine(const std::string& text) {
    ProfileLine line{text, "", "", false, false};
    std::string t = trim(text);
    if (t.empty() || t[0] == ';') return line;
    line.isKey = true;
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
        line.key = t;
        return line;
    }
    line.key = trim(t.substr(0, eq));
    line.value = unquote(trim(t.substr(eq + 1)));
    line.hasValue = true;
    return line;
}

Profile parseProfile(const std::string& data) {
    Profile profile(1);
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string text = data.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        start = end + 1;
        std::string t = trim(text);
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            std::string name = t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            profile.push_back({trim(name), text, {}});
        } else {
            profile.back().lines.push_back(parseLine(text));
        }
    }
    return profile;
}

// Only a regular file (or a link to one) is a settings file: a FIFO would
// wait for a writer at every lookup and a device never ends, so anything
// else reads as empty.
std::string readData(const std::string& path) {
    std::string data;
    int fd = openToRead(path.c_str());
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(size_t(st.st_size));
        char chunk[65536];
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            data.append(chunk, size_t(n));
        }
        ::close(fd);
    }
    return data;
}

// The last text read and its parse: a program reads dozens of keys at its
// start, and parsing a large file for each of them would cost seconds. The
// file is read at every call (another process may have changed it), but
// parsed again only when its text differs.
struct CachedProfile {
    std::string data;
    Profile profile;
};
CachedProfile cache{"", Profile(1)};

const Profile& readProfile(const std::string& path) {
    std::string data = readData(path);
    if (data != cache.data) {
        Profile parsed = parseProfile(data);
        cache = {std::move(data), std::move(parsed)};
    }
    return cache.profile;
}

// After a save the cache holds what was written.
void rememberSaved(std::string text, Profile profile) {
    cache = {std::move(text), std::move(profile)};
}

// Names are found as the file holds them, trimmed: a name asked for with
// blanks around it means the same entry, not a new one.
template <class P> auto findSection(P& profile, const std::string& name) -> decltype(&profile[0]) {
    for (size_t i = 1; i < profile.size(); i++)
        if (strcasecmp(profile[i].name.c_str(), name.c_str()) == 0) return &profile[i];
    return nullptr;
}

template <class S> auto findKey(S& section, const std::string& key) -> decltype(&section.lines[0]) {
    for (auto& line : section.lines)
        if (line.isKey && strcasecmp(line.key.c_str(), key.c_str()) == 0) return &line;
    return nullptr;
}

std::string serialise(const Profile& profile) {
    std::string out;
    for (size_t i = 0; i < profile.size(); i++) {
        if (i > 0) out += profile[i].header + "\r\n";
        for (const ProfileLine& line : profile[i].lines)
            out += line.text + "\r\n";
    }
    return out;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Lines gathered into large writes, so that a file of many lines costs few
// system calls; the test failure counts the lines put.
struct LineWriter {
    int fd;
    std::string pending;
    bool put(const char* data, size_t size) {
        if (failWriteAt > 0 && --failWriteAt == 0) {
            errno = ENOSPC;
            return false;
        }
        pending.append(data, size);
        return pending.size() < 65536 || flush();
    }
    bool flush() {
        bool ok = writeAll(fd, pending.data(), pending.size());
        pending.clear();
        return ok;
    }
};

bool fail(const std::string& path, const char* what) {
    lastError = path + ": " + what + ": " + std::strerror(errno);
    return false;
}

// Writes the text line by line to a temporary file beside path (see
// FileReplacement), then puts it in place. Any failure leaves the old file.
bool saveProfile(const std::string& linkOrFile, const std::string& text) {
    FileReplacement replacement;
    if (!replacement.begin(linkOrFile, true)) {
        lastError = replacement.error();
        return false;
    }
    LineWriter writer{replacement.descriptor(), {}};
    bool ok = true;
    for (size_t start = 0; ok && start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        ok = writer.put(text.data() + start, end - start);
        start = end;
    }
    if (!ok || !writer.flush()) return fail(replacement.target(), "cannot write");
    if (!replacement.commit()) {
        lastError = replacement.error();
        return false;
    }
    return true;
}

DWORD copyValue(const std::string& value, char* buffer, DWORD size) {
    DWORD n = DWORD(std::min<size_t>(value.size(), size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

// Copies names as a NUL-separated list ending in two NULs (see the header).
DWORD copyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
    std::string list;
    for (const std::string& name : names)
        list += name + '\0';
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return DWORD(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::vector<std::string> sectionNames(const Profile& profile) {
    std::vector<std::string> names;
    for (size_t i = 1; i < profile.size(); i++)
        names.push_back(profile[i].name);
    return names;
}

std::vector<std::string> keyNames(const ProfileSection* section) {
    std::vector<std::string> names;
    if (section)
        for (const ProfileLine& line : section->lines)
            if (line.isKey) names.push_back(line.key);
    return names;
}

// Adds a key line after the last key line of the section, so that the blank
// lines that separate it from the next section stay at its end.
void addKey(ProfileSection& section, const std::string& key, const char* value) {
    size_t at = 0;
    for (size_t i = 0; i < section.lines.size(); i++)
        if (!trim(section.lines[i].text).empty()) at = i + 1;
    std::string text = key + "=" + value;
    section.lines.insert(section.lines.begin() + long(at), parseLine(text));
}

void addSection(Profile& profile, const std::string& name) {
    ProfileSection& last = profile.back();
    bool fileEmpty = profile.size() == 1 && last.lines.empty();
    bool endsBlank = !last.lines.empty() && trim(last.lines.back().text).empty();
    if (!fileEmpty && !endsBlank) last.lines.push_back(parseLine(""));
    profile.push_back({name, "[" + name + "]", {}});
}

} // namespace

std::string profilePath(const char* file) {
    if (!file) file = "win.ini";
    if (!std::strpbrk(file, "/\\:")) return resolvePath((settingsDirectory() + "/" + file).c_str());
    return resolvePath(file);
}

const std::string& profileError() {
    return lastError;
}

void failProfileWriteAt(int count) {
    failWriteAt = count;
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* file) {
    if (!buffer || size == 0) return 0;
    const Profile& profile = readProfile(profilePath(file));
    if (!section) return copyList(sectionNames(profile), buffer, size);
    const ProfileSection* found = findSection(profile, trim(section));
    if (!key) return copyList(keyNames(found), buffer, size);
    const ProfileLine* line = found ? findKey(*found, trim(key)) : nullptr;
    if (line && line->hasValue) return copyValue(line->value, buffer, size);
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.pop_back();
    return copyValue(fallback, buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    char text[64];
    if (GetPrivateProfileString(section, key, "", text, sizeof text, file) == 0) return UINT(defaultValue);
    return UINT(std::strtol(text, nullptr, 10));
}

// A line break in a section, key or value would let the text add lines of
// its own (keys such as libraryPath among them); a ']' ends a section name
// and an '=' a key. A key line that starts with '[' would read back as a
// section header, one that starts with ';' as a comment. Such a write is
// refused.
static bool fitsOneLine(const char* section, const char* key, const char* value) {
    auto has = [](const char* text, const char* chars) { return text && std::strpbrk(text, chars); };
    if (key) {
        char first = key[std::strspn(key, " \t")];
        if (first == '[' || first == ';') return false;
    }
    return !has(section, "\r\n]") && !has(key, "\r\n=") && !has(value, "\r\n");
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (!section) return !key && !value; // all null: flush, and nothing is cached
    if (!fitsOneLine(section, key, value)) {
        lastError = "a profile entry must fit on one line";
        return FALSE;
    }
    std::string path = profilePath(file);
    Profile profile = readProfile(path);
    std::string before = serialise(profile);
    std::string sectionName = trim(section), keyName = key ? trim(key) : "";
    ProfileSection* found = findSection(profile, sectionName);
    if (!key) {
        if (found) profile.erase(profile.begin() + (found - profile.data()));
    } else if (!value) {
        if (ProfileLine* line = found ? findKey(*found, keyName) : nullptr)
            found->lines.erase(found->lines.begin() + (line - found->lines.data()));
    } else if (ProfileLine* line = found ? findKey(*found, keyName) : nullptr) {
        *line = parseLine(line->key + "=" + value);
    } else {
        if (!found) {
            addSection(profile, sectionName);
            found = &profile.back();
        }
        addKey(*found, keyName, value);
    }
    // Only a change is written: the same value again leaves the file alone.
    std::string after = serialise(profile);
    if (after == before) return TRUE;
    if (!saveProfile(path, after)) return FALSE;
    rememberSaved(std::move(after), std::move(profile));
    return TRUE;
}
