#include "platform/forms/ClassInfo.h"

#include "platform/forms/Exception.h"
#include "platform/forms/Object.h"

#include <strings.h>

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent,
                       const std::function<void(TClassInfo&)>& build)
    : Name_(std::move(name)), Parent_(parent) {
    if (build) build(*this);
}

bool TClassInfo::InheritsFrom(const TClassInfo& ancestor) const {
    for (const TClassInfo* c = this; c; c = c->Parent_)
        if (c == &ancestor) return true;
    return false;
}

const TPropInfo* TClassInfo::FindProperty(const std::string& name) const {
    for (const TClassInfo* c = this; c; c = c->Parent_)
        for (const TPropInfo& p : c->Own_)
            if (p.Name.size() == name.size() && strcasecmp(p.Name.c_str(), name.c_str()) == 0) return &p;
    return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
    std::vector<const TPropInfo*> all = Parent_ ? Parent_->Properties() : std::vector<const TPropInfo*>{};
    for (const TPropInfo& p : Own_) {
        bool overridden = false;
        for (const TPropInfo*& q : all)
            if (strcasecmp(q->Name.c_str(), p.Name.c_str()) == 0) q = &p, overridden = true;
        if (!overridden) all.push_back(&p);
    }
    return all;
}

void TClassInfo::Add(TPropInfo info) {
    Own_.push_back(std::move(info));
}

void TClassInfo::Events(std::initializer_list<const char*> names, const char* typeName) {
    for (const char* name : names)
        Add(TPropInfo{name, TTypeKind::tkMethod, typeName, {}, nullptr, nullptr, nullptr, nullptr});
}

void throwWrongObject(const TPropInfo& info, const TObject& object, const TObject& value) {
    throw EPropertyError("Property \"" + info.Name + "\" of " + object.ClassName() + " takes a " +
                         info.TypeName + ", not a " + value.ClassName());
}

int enumOrdinalOf(const TPropInfo& info, const TVariant& value) {
    int count = int(info.EnumNames.size());
    if (value.VarType() == TVarType::varString) {
        const std::string& text = value.AsText();
        for (int i = 0; i < count; i++)
            if (strcasecmp(info.EnumNames[size_t(i)].c_str(), text.c_str()) == 0) return i;
        int ordinal = 0;
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
            ordinal = std::stoi(text);
            if (ordinal < count) return ordinal;
        }
        throw EPropertyError("'" + text + "' is not a value of " + info.TypeName);
    }
    if (value.IsNumeric()) {
        double v = value.AsFloat();
        if (info.IsBoolean()) return v != 0 ? 1 : 0;
        if (v >= 0 && v < count && v == double(int(v))) return int(v);
        throw EPropertyError(value.AsText() + " is out of the range of " + info.TypeName);
    }
    throw EPropertyError("No value given for property " + info.Name);
}
