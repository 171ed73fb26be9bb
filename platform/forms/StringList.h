// TStringList: an ordered list of texts, each with an optional object
// pointer (not owned). Lookups ignore case unless CaseSensitive; a sorted
// list keeps its order on Add. "name=value" lines give Names and Values.
// Text joins the lines with CR LF; reading splits at LF or CR LF.
#pragma once

#include "platform/forms/Object.h"
#include "platform/forms/Types.h"

#include <string>
#include <vector>

class TStringList : public TObject {
public:
    FORMS_CLASS
    TStringList() = default;
    TStringList(const TStringList& other) { Assign(other); }
    TStringList& operator=(const TStringList& other) {
        Assign(other);
        return *this;
    }
    void Assign(const TStringList& other);

    int Count() const { return int(Items_.size()); }
    const std::string& Strings(int index) const; // EListError outside
    void SetStrings(int index, const std::string& text);
    const std::string& operator[](int index) const { return Strings(index); }
    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object);
    int Add(const std::string& text, TObject* object = nullptr);
    void Insert(int index, const std::string& text, TObject* object = nullptr);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);
    void Exchange(int a, int b);
    int IndexOf(const std::string& text) const;
    int IndexOfObject(const TObject* object) const;

    std::string Names(int index) const; // before the first "="; "" without one
    std::string ValueFromIndex(int index) const;
    std::string Values(const std::string& name) const;
    void SetValues(const std::string& name, const std::string& value); // "" removes the line
    int IndexOfName(const std::string& name) const;

    std::string Text() const;
    void SetText(const std::string& text);
    std::string CommaText() const; // "a,b c" quotes texts with blanks, commas or quotes
    void SetCommaText(const std::string& text);

    bool Sorted() const { return Sorted_; }
    void SetSorted(bool sorted);
    void Sort();
    bool CaseSensitive() const { return CaseSensitive_; }
    void SetCaseSensitive(bool caseSensitive) { CaseSensitive_ = caseSensitive; }

    // Files: LoadFromFile raises EInvalidOperation "Cannot open file PATH"
    // (also for what is no regular file); SaveToFile writes CR LF lines to a
    // temporary file beside it and renames it over, false on failure.
    void LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;

    TNotifyEvent OnChange;

private:
    int Compare(const std::string& a, const std::string& b) const;
    void Changed();
    std::vector<std::pair<std::string, TObject*>> Items_;
    bool Sorted_ = false;
    bool CaseSensitive_ = false;
};
