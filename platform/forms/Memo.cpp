#include "platform/forms/Memo.h"

const TClassInfo& TMemo::StaticClassInfo() {
    static const TClassInfo info("TMemo", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TMemo>("Text", &TMemo::Text, &TMemo::SetText);
        c.Bool<TMemo>("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly);
        c.Bool<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
    });
    return info;
}

TMemo::TMemo(TComponent* owner) : TCustomControl(owner) {
    Width_ = 185, Height_ = 89;
    Color_ = clWindow;
    TabStop_ = true;
    Lines_.OnChange = [this](TObject*) {
        Invalidate();
        if (OnChange) OnChange(this);
    };
}

void TMemo::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

std::string TMemo::Text() const {
    std::string text = Lines_.Text();
    if (text.size() >= 2) text.resize(text.size() - 2); // the last line has no line end
    return text;
}

void TMemo::SetText(const std::string& text) {
    Lines_.SetText(text);
}

void TMemo::SetWordWrap(bool wrap) {
    WordWrap_ = wrap;
    Invalidate();
}

void TMemo::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if (!key || ReadOnly_) return;
    std::string text = Text();
    if (key == '\r')
        text += "\r\n";
    else if (key == '\b') {
        if (!text.empty()) text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    } else if (static_cast<unsigned char>(key) >= ' ') {
        text += key;
    } else {
        return;
    }
    Lines_.SetText(text);
    if (!text.empty() && text.back() == '\n') Lines_.Add("");
    key = 0;
}

void TMemo::Paint() {
    TRect r = ClientRect();
    Canvas_.FillRect(r);
    Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
    InflateRect(&r, -2, -1);
    Canvas_.DrawText(Text(), r, DT_NOPREFIX | DT_EXPANDTABS | (WordWrap_ ? DT_WORDBREAK : 0));
}
