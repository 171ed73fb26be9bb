// The published properties of a class, found by name (any case) among its
// own and then its ancestors'. Every class of the layer has one, built once
// on first use by the class's StaticClassInfo(); the class name is the one
// the lab's data files use ("TSpeedButton").
#pragma once

#include "platform/forms/Color.h"
#include "platform/forms/PropInfo.h"

#include <functional>
#include <string>
#include <vector>

class TClassInfo {
public:
    TClassInfo(std::string name, const TClassInfo* parent,
               const std::function<void(TClassInfo&)>& build = {});

    const std::string& Name() const { return Name_; }
    const TClassInfo* Parent() const { return Parent_; }
    bool InheritsFrom(const TClassInfo& ancestor) const;
    // Own properties first, then the parent's: null when none has the name.
    const TPropInfo* FindProperty(const std::string& name) const;
    // Every property, the ancestors' first, in publishing order.
    std::vector<const TPropInfo*> Properties() const;

    // Publishing, for the builders: T is the class, its getters const.
    void Add(TPropInfo info);
    template <typename T>
    void Int(const char* name, int (T::*get)() const, void (T::*set)(int) = nullptr,
             const char* typeName = "Integer");
    template <typename T>
    void Float(const char* name, double (T::*get)() const, void (T::*set)(double) = nullptr);
    template <typename T> void Bool(const char* name, bool (T::*get)() const, void (T::*set)(bool) = nullptr);
    template <typename T>
    void String(const char* name, std::string (T::*get)() const,
                void (T::*set)(const std::string&) = nullptr);
    template <typename T, typename E>
    void Enum(const char* name, const char* typeName, std::vector<std::string> names, E (T::*get)() const,
              void (T::*set)(E) = nullptr);
    // An object property: get gives the object held, set (when given) takes
    // one of class C or derived, or null; anything else raises EPropertyError.
    template <typename T, typename C>
    void Object(const char* name, const char* typeName, std::function<C*(T&)> get,
                std::function<void(T&, C*)> set = {});
    // Events, found by name with their type ("TNotifyEvent"); never a value.
    void Events(std::initializer_list<const char*> names, const char* typeName);

private:
    std::string Name_;
    const TClassInfo* Parent_;
    std::vector<TPropInfo> Own_;
};

// An enumeration value set by name or ordinal; EPropertyError when neither fits.
int enumOrdinalOf(const TPropInfo& info, const TVariant& value);
// Raises EPropertyError: value is not of the class an object property holds.
[[noreturn]] void throwWrongObject(const TPropInfo& info, const TObject& object, const TObject& value);

template <typename T>
void TClassInfo::Int(const char* name, int (T::*get)() const, void (T::*set)(int), const char* typeName) {
    TPropInfo p{name, TTypeKind::tkInteger, typeName, {}, nullptr, nullptr, nullptr, nullptr};
    p.Get = [get](const TObject* o) { return TVariant((static_cast<const T*>(o)->*get)()); };
    // A colour given as text is a colour name or "$00BBGGRR" as well as a
    // number; what is none of them raises EConvertError and sets nothing.
    bool color = std::string(typeName) == "TColor";
    if (set)
        p.Set = [set, color](TObject* o, const TVariant& v) {
            int value =
                color && v.VarType() == TVarType::varString ? int(StringToColor(v.AsText())) : v.AsInt();
            (static_cast<T*>(o)->*set)(value);
        };
    Add(std::move(p));
}

template <typename T, typename C>
void TClassInfo::Object(const char* name, const char* typeName, std::function<C*(T&)> get,
                        std::function<void(T&, C*)> set) {
    TPropInfo p{name, TTypeKind::tkClass, typeName, {}, nullptr, nullptr, nullptr, nullptr};
    p.GetObject = [get](const TObject* o) -> TObject* {
        return get(*const_cast<T*>(static_cast<const T*>(o)));
    };
    if (set)
        p.SetObject = [set, info = p](TObject* o, TObject* value) {
            C* held = dynamic_cast<C*>(value);
            if (value && !held) throwWrongObject(info, *o, *value);
            set(*static_cast<T*>(o), held);
        };
    Add(std::move(p));
}

template <typename T>
void TClassInfo::Float(const char* name, double (T::*get)() const, void (T::*set)(double)) {
    TPropInfo p{name, TTypeKind::tkFloat, "Double", {}, nullptr, nullptr, nullptr, nullptr};
    p.Get = [get](const TObject* o) { return TVariant((static_cast<const T*>(o)->*get)()); };
    if (set) p.Set = [set](TObject* o, const TVariant& v) { (static_cast<T*>(o)->*set)(v.AsFloat()); };
    Add(std::move(p));
}

template <typename T> void TClassInfo::Bool(const char* name, bool (T::*get)() const, void (T::*set)(bool)) {
    TPropInfo p{name,   TTypeKind::tkEnumeration, "Boolean", {"False", "True"}, nullptr, nullptr, nullptr,
                nullptr};
    p.Get = [get](const TObject* o) { return TVariant(int((static_cast<const T*>(o)->*get)() ? 1 : 0)); };
    if (set) {
        p.Set = [set, info = p](TObject* o, const TVariant& v) {
            (static_cast<T*>(o)->*set)(enumOrdinalOf(info, v) != 0);
        };
    }
    Add(std::move(p));
}

template <typename T>
void TClassInfo::String(const char* name, std::string (T::*get)() const, void (T::*set)(const std::string&)) {
    TPropInfo p{name, TTypeKind::tkString, "String", {}, nullptr, nullptr, nullptr, nullptr};
    p.Get = [get](const TObject* o) { return TVariant((static_cast<const T*>(o)->*get)()); };
    if (set) p.Set = [set](TObject* o, const TVariant& v) { (static_cast<T*>(o)->*set)(v.AsText()); };
    Add(std::move(p));
}

template <typename T, typename E>
void TClassInfo::Enum(const char* name, const char* typeName, std::vector<std::string> names,
                      E (T::*get)() const, void (T::*set)(E)) {
    TPropInfo p{name,   TTypeKind::tkEnumeration, typeName, std::move(names), nullptr, nullptr, nullptr,
                nullptr};
    p.Get = [get, names = p.EnumNames](const TObject* o) {
        size_t i = size_t((static_cast<const T*>(o)->*get)());
        return i < names.size() ? TVariant(names[i]) : TVariant(int(i));
    };
    if (set) {
        p.Set = [set, info = p](TObject* o, const TVariant& v) {
            (static_cast<T*>(o)->*set)(E(enumOrdinalOf(info, v)));
        };
    }
    Add(std::move(p));
}
