// TButton95: a push button with text alignment, word wrap and a picture.
// The alignment and wrap are window style bits, so changing one makes the
// window again; a new picture makes it again only when the kind of image
// (bitmap or none) changes its style bit, and otherwise only hands the
// window the new image.
#pragma once

#include "platform/forms/Button.h"
#include "platform/forms/Picture.h"

enum class THorizontalAlignment { haLeft, haCenter, haRight };
enum class TVerticalAlignment { vaTop, vaCenter, vaBottom };

class TButton95 : public TButton {
public:
    FORMS_CLASS
    explicit TButton95(TComponent* owner);

    THorizontalAlignment HorAlignment() const { return HorAlignment_; }
    void SetHorAlignment(THorizontalAlignment a);
    TVerticalAlignment VerAlignment() const { return VerAlignment_; }
    void SetVerAlignment(TVerticalAlignment a);
    bool WordWrap() const { return WordWrap_; }
    void SetWordWrap(bool wrap);
    TPicture& Picture() { return Picture_; }
    void SetPicture(const TPicture& picture);
    DWORD ChosenStyle() const { return Style_; }

    // The picture changed: a new style bit makes the window again.
    virtual void UpdateImageStyle();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    DWORD ImageStyle() const;
    void SetImage();
    void Restyle();

    THorizontalAlignment HorAlignment_ = THorizontalAlignment::haCenter;
    TVerticalAlignment VerAlignment_ = TVerticalAlignment::vaCenter;
    bool WordWrap_ = false;
    TPicture Picture_;
    DWORD Style_ = 0;
};
