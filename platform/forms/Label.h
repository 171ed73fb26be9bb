// TLabel: a text on its parent's background (or its own colour when not
// Transparent). AutoSize fits it to its text; a disabled label shows its
// text embossed in the button shadow and highlight colours.
#pragma once

#include "platform/forms/GraphicControl.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TLabel(TComponent* owner);

    TAlignment Alignment() const { return Alignment_; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return Layout_; }
    void SetLayout(TTextLayout layout);
    bool AutoSize() const { return AutoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return Transparent_; }
    void SetTransparent(bool transparent);
    bool WordWrap() const { return WordWrap_; }
    void SetWordWrap(bool wrap);

protected:
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void Loaded() override;

private:
    UINT Format() const;
    void AdjustSize();

    TAlignment Alignment_ = TAlignment::taLeftJustify;
    TTextLayout Layout_ = TTextLayout::tlTop;
    bool AutoSize_ = true;
    bool Transparent_ = false;
    bool WordWrap_ = false;
};
