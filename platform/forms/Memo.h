// TMemo: lines of text in a white box with a sunken edge. Typing adds to
// the last line (Enter starts a new one, Backspace takes the last
// character back) unless ReadOnly; Lines is the text, line by line.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/forms/StringList.h"

class TMemo : public TCustomControl {
public:
    FORMS_CLASS
    explicit TMemo(TComponent* owner);

    TStringList& Lines() { return Lines_; }
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool ReadOnly() const { return ReadOnly_; }
    void SetReadOnly(bool readOnly) { ReadOnly_ = readOnly; }
    bool WordWrap() const { return WordWrap_; }
    void SetWordWrap(bool wrap);
    TNotifyEvent OnChange;
    void KeyPress(char& key) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    TStringList Lines_;
    bool ReadOnly_ = false;
    bool WordWrap_ = true;
};
