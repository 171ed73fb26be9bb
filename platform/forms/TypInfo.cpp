/*
 * Reads and writes an object's published properties by name, through the property table of its
 * class. The calls that need the property go through required, which turns a null object or an
 * unknown name into EPropertyError; GetPropInfo and IsPublishedProp answer null or false instead.
 * Values travel as TVariant, objects by their own pair of calls.
 */
#include "platform/forms/TypInfo.h"

#include "platform/forms/Exception.h"
#include "platform/forms/Object.h"

namespace {

const TPropInfo& required(const TObject* object, const std::string& name) {
    // A component looked up by a name that is not there arrives as null.
    if (!object) throw EPropertyError("Property \"" + name + "\" of a missing object");
    const TPropInfo* p = object->ClassInfo().FindProperty(name);
    if (!p) throw EPropertyError(object->ClassName() + " has no property \"" + name + "\"");
    return *p;
}

} // namespace

const TPropInfo* GetPropInfo(const TObject* object, const std::string& name) {
    return object ? object->ClassInfo().FindProperty(name) : nullptr;
}

bool IsPublishedProp(const TObject* object, const std::string& name) {
    return GetPropInfo(object, name) != nullptr;
}

TTypeKind PropType(const TObject* object, const std::string& name) {
    return required(object, name).Kind;
}

TVariant GetPropValue(const TObject* object, const std::string& name) {
    const TPropInfo& p = required(object, name);
    // A property with no getter reads as null rather than raising an error.
    return p.Get ? p.Get(object) : TVariant::Null();
}

void SetPropValue(TObject* object, const std::string& name, const TVariant& value) {
    const TPropInfo& p = required(object, name);
    // Tested before the setter, so that an object or event property is reported by its type and
    // not as read-only.
    if (p.Kind == TTypeKind::tkClass || p.Kind == TTypeKind::tkMethod)
        throw EPropertyError("Property \"" + p.Name + "\" of " + object->ClassName() + " is a " + p.TypeName +
                             ", not a value");
    if (!p.Set)
        throw EPropertyError("Property \"" + p.Name + "\" of " + object->ClassName() + " is read-only");
    p.Set(object, value);
}

namespace {

const TPropInfo& objectProperty(const TObject* object, const std::string& name) {
    const TPropInfo& p = required(object, name);
    if (p.Kind != TTypeKind::tkClass)
        throw EPropertyError("Property \"" + p.Name + "\" of " + object->ClassName() + " holds no object");
    return p;
}

} // namespace

TObject* GetObjectProp(const TObject* object, const std::string& name) {
    return objectProperty(object, name).GetObject(object);
}

void SetObjectProp(TObject* object, const std::string& name, TObject* value) {
    const TPropInfo& p = objectProperty(object, name);
    if (!p.SetObject)
        throw EPropertyError("Property \"" + p.Name + "\" of " + object->ClassName() + " is read-only");
    p.SetObject(object, value);
}

int GetOrdProp(const TObject* object, const std::string& name) {
    const TPropInfo& p = required(object, name);
    TVariant v = p.Get ? p.Get(object) : TVariant::Null();
    // An enumeration that reads as a value name is turned back into its ordinal; one that reads as
    // a number, as Booleans do, goes on to AsInteger. A null value gives 0.
    if (p.Kind == TTypeKind::tkEnumeration && v.VarType() == TVarType::varString) return enumOrdinalOf(p, v);
    return int(v.AsInteger());
}

void SetOrdProp(TObject* object, const std::string& name, int value) {
    // Goes through SetPropValue, so object, event and read-only properties are refused here too.
    SetPropValue(object, name, TVariant(value));
}
