/*
 * Reads and writes typed settings as text through the platform's profile functions. Reads go
 * through readProfile, which returns either one value or a NUL-separated list of names that
 * splitList takes apart; writes and deletions go through Write, which turns a failure into an
 * exception. The object holds only the file name and caches no values, so each read asks the
 * platform again.
 */
#include "platform/forms/IniFile.h"

#include "platform/forms/Exception.h"
#include "platform/forms/NumberText.h"
#include "platform/forms/StringList.h"
#include "platform/profile.h"

#include <vector>

namespace {

// A profile read of any length: the buffer grows until the text fits.
std::string readProfile(const char* section, const char* key, const char* fallback, const std::string& file,
                        bool list) {
    // A full buffer is the only sign of cut-off text: the call then returns the size less 1 for a
    // value, or less 2 for a list, which ends in two NULs. With 1024 bytes, a value of 1022
    // characters is accepted, while a result of 1023 is read again with 4096.
    std::vector<char> buffer(1024);
    for (;;) {
        DWORD n = GetPrivateProfileString(section, key, fallback, buffer.data(), DWORD(buffer.size()),
                                          file.c_str());
        if (n + (list ? 2 : 1) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

void splitList(const std::string& nulSeparated, TStringList& out) {
    out.Clear();
    size_t start = 0;
    while (start < nulSeparated.size()) {
        size_t end = nulSeparated.find('\0', start);
        if (end == std::string::npos) end = nulSeparated.size();
        // Empty pieces are skipped, so NULs at the end of the list add no blank names.
        if (end > start) out.Add(nulSeparated.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

const TClassInfo& TIniFile::StaticClassInfo() {
    static const TClassInfo info("TIniFile", &TObject::StaticClassInfo());
    return info;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    return readProfile(section.c_str(), key.c_str(), fallback.c_str(), FileName_, false);
}

void TIniFile::Write(const char* section, const char* key, const char* value) {
    // A null value deletes the key, and a null key deletes the whole section; DeleteKey and
    // EraseSection rely on this.
    if (!WritePrivateProfileString(section, key, value, FileName_.c_str())) throw Exception(profileError());
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Write(section.c_str(), key.c_str(), value.c_str());
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
    // The empty default lets a missing key take the same path as text that is not a number: both
    // end in the fallback.
    std::string text = ReadString(section, key, "");
    int v = 0;
    return TryStrToInt(text, &v) ? v : fallback;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    // Going through ReadInteger makes any number but 0 true, while a word such as "yes" gives the
    // fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double fallback) const {
    std::string text = ReadString(section, key, "");
    double v = 0;
    // The file's own format settings are used, not the user's, so a file reads the same under
    // another decimal separator.
    return TryStrToFloat(text, &v, FileFormatSettings()) ? v : fallback;
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, FloatToFileText(value));
}

void TIniFile::ReadSection(const std::string& section, TStringList& keys) const {
    // A null key asks the platform for the names of the section's keys; ReadSections passes a null
    // section as well to get the section names.
    splitList(readProfile(section.c_str(), nullptr, "", FileName_, true), keys);
}

void TIniFile::ReadSections(TStringList& sections) const {
    splitList(readProfile(nullptr, nullptr, "", FileName_, true), sections);
}

void TIniFile::ReadSectionValues(const std::string& section, TStringList& lines) const {
    // The names are collected first, then each value is fetched with a read of its own.
    TStringList keys;
    ReadSection(section, keys);
    lines.Clear();
    for (int i = 0; i < keys.Count(); i++)
        lines.Add(keys[i] + "=" + ReadString(section, keys[i], ""));
}

bool TIniFile::SectionExists(const std::string& section) const {
    TStringList sections;
    ReadSections(sections);
    return sections.IndexOf(section) >= 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.IndexOf(key) >= 0;
}

void TIniFile::EraseSection(const std::string& section) {
    Write(section.c_str(), nullptr, nullptr);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    Write(section.c_str(), key.c_str(), nullptr);
}
