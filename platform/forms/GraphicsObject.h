// TGraphicsObject: what a font, pen and brush share: a platform object made
// on first use from their properties and dropped whenever one changes,
// and an OnChange that their owner (a control, a canvas) listens to.
#pragma once

#include "platform/forms/Object.h"
#include "platform/forms/Types.h"
#include "platform/gdi.h"

class TGraphicsObject : public TObject {
public:
    FORMS_CLASS
    TGraphicsObject() = default;
    ~TGraphicsObject() override;
    TGraphicsObject(const TGraphicsObject&) = delete;
    TGraphicsObject& operator=(const TGraphicsObject&) = delete;

    TNotifyEvent OnChange;
    // Before the handle goes: a canvas that holds it selected lets go of it.
    TNotifyEvent OnRelease;
    HGDIOBJ Handle(); // made on first use

protected:
    void Changed();                     // drops the handle, tells OnChange
    virtual HGDIOBJ CreateHandle() = 0; // from the properties

private:
    HGDIOBJ Handle_ = nullptr;
};
