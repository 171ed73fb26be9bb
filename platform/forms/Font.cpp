#include "platform/forms/Font.h"

#include "platform/forms/NumberText.h"

const TClassInfo& TFont::StaticClassInfo() {
    static const TClassInfo info("TFont", &TGraphicsObject::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TFont>("Name", &TFont::Name, &TFont::SetName);
        c.Int<TFont>("Size", &TFont::Size, &TFont::SetSize);
        c.Int<TFont>("Height", &TFont::Height, &TFont::SetHeight);
        c.Int<TFont>("Color", &TFont::Color, &TFont::SetColor, "TColor");
    });
    return info;
}

void TFont::Assign(const TFont& other) {
    if (*this == other) return;
    Name_ = other.Name_;
    Height_ = other.Height_;
    Color_ = other.Color_;
    Style_ = other.Style_;
    Changed();
}

bool TFont::operator==(const TFont& other) const {
    return Name_ == other.Name_ && Height_ == other.Height_ && Color_ == other.Color_ &&
           Style_ == other.Style_;
}

void TFont::SetName(const std::string& name) {
    if (name == Name_) return;
    Name_ = name;
    Changed();
}

int TFont::Size() const {
    return -int(Round(Height_ * 72.0 / 96.0));
}

void TFont::SetSize(int points) {
    SetHeight(-MulDiv(points, 96, 72));
}

void TFont::SetHeight(int height) {
    if (height == Height_) return;
    Height_ = height;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == Color_) return;
    Color_ = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == Style_) return;
    Style_ = style;
    Changed();
}

HGDIOBJ TFont::CreateHandle() {
    return CreateFont(Height_, 0, 0, 0, (Style_ & fsBold) ? FW_BOLD : FW_NORMAL, (Style_ & fsItalic) != 0,
                      (Style_ & fsUnderline) != 0, (Style_ & fsStrikeOut) != 0, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                      Name_.c_str());
}
