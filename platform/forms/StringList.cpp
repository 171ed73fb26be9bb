#include "platform/forms/StringList.h"

#include "platform/forms/Exception.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

const TClassInfo& TStringList::StaticClassInfo() {
    static const TClassInfo info("TStringList", &TObject::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TStringList>("Text", &TStringList::Text, &TStringList::SetText);
    });
    return info;
}

void TStringList::Assign(const TStringList& other) {
    if (&other == this) return;
    Items_ = other.Items_;
    Sorted_ = other.Sorted_;
    CaseSensitive_ = other.CaseSensitive_;
    Changed();
}

void TStringList::Changed() {
    if (OnChange) OnChange(this);
}

int TStringList::Compare(const std::string& a, const std::string& b) const {
    return CaseSensitive_ ? a.compare(b) : strcasecmp(a.c_str(), b.c_str());
}

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return Items_[size_t(index)].first;
}

void TStringList::SetStrings(int index, const std::string& text) {
    Strings(index);
    Items_[size_t(index)].first = text;
    Changed();
}

TObject* TStringList::Objects(int index) const {
    Strings(index);
    return Items_[size_t(index)].second;
}

void TStringList::SetObjects(int index, TObject* object) {
    Strings(index);
    Items_[size_t(index)].second = object;
}

int TStringList::Add(const std::string& text, TObject* object) {
    int index = Count();
    if (Sorted_) {
        index = 0;
        while (index < Count() && Compare(Items_[size_t(index)].first, text) <= 0)
            index++;
    }
    Items_.insert(Items_.begin() + index, {text, object});
    Changed();
    return index;
}

void TStringList::Insert(int index, const std::string& text, TObject* object) {
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    Items_.insert(Items_.begin() + index, {text, object});
    Changed();
}

void TStringList::Delete(int index) {
    Strings(index);
    Items_.erase(Items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (Items_.empty()) return;
    Items_.clear();
    Changed();
}

void TStringList::Move(int from, int to) {
    Strings(from);
    Strings(to);
    auto item = Items_[size_t(from)];
    Items_.erase(Items_.begin() + from);
    Items_.insert(Items_.begin() + to, item);
    Changed();
}

void TStringList::Exchange(int a, int b) {
    Strings(a);
    Strings(b);
    std::swap(Items_[size_t(a)], Items_[size_t(b)]);
    Changed();
}

int TStringList::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); i++)
        if (Compare(Items_[size_t(i)].first, text) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); i++)
        if (Items_[size_t(i)].second == object) return i;
    return -1;
}

std::string TStringList::Names(int index) const {
    const std::string& s = Strings(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? "" : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& s = Strings(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? "" : s.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); i++) {
        const std::string& s = Items_[size_t(i)].first;
        size_t eq = s.find('=');
        if (eq != std::string::npos && Compare(s.substr(0, eq), name) == 0) return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? "" : ValueFromIndex(i);
}

void TStringList::SetValues(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        SetStrings(i, name + "=" + value);
    } else {
        Add(name + "=" + value);
    }
}

std::string TStringList::Text() const {
    std::string out;
    for (auto& item : Items_)
        out += item.first + "\r\n";
    return out;
}

void TStringList::SetText(const std::string& text) {
    Items_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Items_.push_back({line, nullptr});
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (Sorted_) Sort();
    Changed();
}

std::string TStringList::CommaText() const {
    std::string out;
    for (size_t i = 0; i < Items_.size(); i++) {
        const std::string& s = Items_[i].first;
        if (i) out += ',';
        if (s.empty() || s.find_first_of(" ,\"") != std::string::npos) {
            out += '"';
            for (char c : s)
                out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        } else {
            out += s;
        }
    }
    return out;
}

void TStringList::SetCommaText(const std::string& text) {
    Items_.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            i++;
        std::string item;
        if (i < text.size() && text[i] == '"') {
            for (i++; i < text.size(); i++) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        item += '"', i++;
                    else {
                        i++;
                        break;
                    }
                } else {
                    item += text[i];
                }
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != ' ')
                item += text[i++];
        }
        Items_.push_back({item, nullptr});
        while (i < text.size() && text[i] == ' ')
            i++;
        if (i < text.size() && text[i] == ',') i++;
    }
    if (Sorted_) Sort();
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    Sorted_ = sorted;
    if (sorted) Sort();
}

void TStringList::Sort() {
    std::stable_sort(Items_.begin(), Items_.end(),
                     [this](const auto& a, const auto& b) { return Compare(a.first, b.first) < 0; });
    Changed();
}

void TStringList::LoadFromFile(const std::string& path) {
    std::string mapped = resolvePath(path.c_str());
    int fd = openToRead(mapped.c_str());
    if (fd < 0) throw EInvalidOperation("Cannot open file " + path);
    std::string text;
    char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(fd);
    SetText(text);
}

bool TStringList::SaveToFile(const std::string& path) const {
    std::string mapped = resolvePath(path.c_str());
    std::string temp = mapped + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    std::string text = Text();
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), mapped.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}
