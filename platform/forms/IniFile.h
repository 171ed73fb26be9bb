// TIniFile: a settings file read and written through the platform's
// profile functions, so it keeps their rules: sections and keys compare
// without regard to case, the first match wins, lines before the first
// section are ignored and kept, enclosing quotes are stripped, a missing or
// irregular file reads as empty and is not written over. Booleans are
// written "1" and "0"; floats with "." whatever the user's separator.
// A write that cannot be saved raises Exception with the platform's reason.
#pragma once

#include "platform/forms/Object.h"

#include <string>

class TStringList;

class TIniFile : public TObject {
public:
    FORMS_CLASS
    explicit TIniFile(std::string fileName) : FileName_(std::move(fileName)) {}
    const std::string& FileName() const { return FileName_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    void WriteInteger(const std::string& section, const std::string& key, int value);
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);
    double ReadFloat(const std::string& section, const std::string& key, double fallback) const;
    void WriteFloat(const std::string& section, const std::string& key, double value);

    void ReadSection(const std::string& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    void ReadSectionValues(const std::string& section, TStringList& lines) const; // "key=value"
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    void UpdateFile() {} // every write is saved at once

private:
    void Write(const char* section, const char* key, const char* value);
    std::string FileName_;
};
