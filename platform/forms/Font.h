// TFont: face name, size in points (at 96 dots per inch) or height in
// pixels, colour and style. The face names map onto the platform's fixed
// font files, so text metrics are the same everywhere.
#pragma once

#include "platform/forms/Color.h"
#include "platform/forms/GraphicsObject.h"

#include <string>

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont : public TGraphicsObject {
public:
    FORMS_CLASS
    TFont() = default;
    void Assign(const TFont& other);

    std::string Name() const { return Name_; }
    void SetName(const std::string& name);
    int Size() const; // points
    void SetSize(int points);
    int Height() const { return Height_; } // negative: character height in pixels
    void SetHeight(int height);
    TColor Color() const { return Color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return Style_; }
    void SetStyle(TFontStyles style);
    bool operator==(const TFont& other) const;

protected:
    HGDIOBJ CreateHandle() override;

private:
    std::string Name_ = "MS Sans Serif";
    int Height_ = -11; // 8 points
    TColor Color_ = clWindowText;
    TFontStyles Style_ = 0;
};
