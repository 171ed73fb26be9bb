// One published property: its name, its type kind and how to read and
// write it on an object of its class. Enumerations (Boolean among them)
// carry the names of their values in ordinal order.
#pragma once

#include "platform/forms/Variant.h"

#include <functional>
#include <string>
#include <vector>

class TObject;

enum class TTypeKind { tkInteger, tkFloat, tkEnumeration, tkString, tkClass, tkMethod };

struct TPropInfo {
    std::string Name;                   // as the class publishes it ("Caption")
    TTypeKind Kind;                     // what GetPropValue gives and SetPropValue takes
    std::string TypeName;               // "Integer", "Boolean", "TColor", "TAlign", ...
    std::vector<std::string> EnumNames; // enumerations: the value names, ordinal order
    // The value as integer (integer, enumeration), float or string; others null.
    std::function<TVariant(const TObject*)> Get;
    // Null for a read-only property.
    std::function<void(TObject*, const TVariant&)> Set;
    // Object properties (kind tkClass, TypeName the class): the object held,
    // null when none, and how to put another in (a copy for an owned bitmap
    // or picture, a link for a menu or a companion control); null when it
    // cannot be put. Events (tkMethod) have neither: handlers are code.
    std::function<TObject*(const TObject*)> GetObject;
    std::function<void(TObject*, TObject*)> SetObject;
    bool IsBoolean() const { return Kind == TTypeKind::tkEnumeration && TypeName == "Boolean"; }
};
