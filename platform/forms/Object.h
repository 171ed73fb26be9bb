// TObject: the root of the layer's classes, with the class information
// behind ClassName and the published properties. A class of the layer
// declares FORMS_CLASS in its body and defines StaticClassInfo() in its
// source, publishing its properties there.
#pragma once

#include "platform/forms/ClassInfo.h"

#include <string>

#define FORMS_CLASS                                                                                          \
    static const TClassInfo& StaticClassInfo();                                                              \
    const TClassInfo& ClassInfo() const override {                                                           \
        return StaticClassInfo();                                                                            \
    }

class TObject {
public:
    virtual ~TObject() = default;
    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
    const std::string& ClassName() const { return ClassInfo().Name(); }
    bool InheritsFrom(const TClassInfo& ancestor) const { return ClassInfo().InheritsFrom(ancestor); }
};
