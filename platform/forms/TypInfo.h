// Published properties by name: what the lab's trails and recipes use to
// read and write a control's value without knowing its class. An unknown
// name raises EPropertyError naming it and the class; a value that does
// not convert raises the conversion error and changes nothing.
#pragma once

#include "platform/forms/PropInfo.h"
#include "platform/forms/Variant.h"

#include <string>

class TObject;

const TPropInfo* GetPropInfo(const TObject* object, const std::string& name); // null when none
bool IsPublishedProp(const TObject* object, const std::string& name);
TTypeKind PropType(const TObject* object, const std::string& name);
// Integer and float properties as numbers, Boolean ones as the ordinal (1
// for True), other enumerations by value name, strings as strings.
TVariant GetPropValue(const TObject* object, const std::string& name);
// Enumerations take a value name (any case) or an ordinal, Booleans also
// any number (not 0 is True).
void SetPropValue(TObject* object, const std::string& name, const TVariant& value);
// Object properties (bitmaps, pictures, menus, companion controls) and
// events are no values: they read as null, and setting one by value
// raises EPropertyError. An object property's object is read and put
// through these; a property that holds no object raises EPropertyError.
TObject* GetObjectProp(const TObject* object, const std::string& name);
void SetObjectProp(TObject* object, const std::string& name, TObject* value);
// The ordinal of an integer or enumeration property.
int GetOrdProp(const TObject* object, const std::string& name);
void SetOrdProp(TObject* object, const std::string& name, int value);
