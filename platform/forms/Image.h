// TImage: a graphic control showing a picture at its corner, centred, or
// stretched over it; a transparent image leaves out the picture's
// transparent colour. AutoSize fits the control to the picture.
#pragma once

#include "platform/forms/GraphicControl.h"
#include "platform/forms/Picture.h"

class TImage : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TImage(TComponent* owner);

    TPicture& Picture() { return Picture_; }
    bool Stretch() const { return Stretch_; }
    void SetStretch(bool stretch);
    bool Center() const { return Center_; }
    void SetCenter(bool center);
    bool Transparent() const { return Transparent_; }
    void SetTransparent(bool transparent);
    bool AutoSize() const { return AutoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void Paint() override;

private:
    TPicture Picture_;
    bool Stretch_ = false, Center_ = false, Transparent_ = false, AutoSize_ = false;
};
