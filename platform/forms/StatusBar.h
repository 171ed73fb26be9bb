// TStatusBar: the strip at a form's foot (aligned to the bottom), one
// simple text or panels of given widths, the last one taking the rest.
#pragma once

#include "platform/forms/CustomControl.h"

#include <string>
#include <vector>

struct TStatusPanel {
    std::string Text;
    int Width = 50; // pixels
};

class TStatusBar : public TCustomControl {
public:
    FORMS_CLASS
    explicit TStatusBar(TComponent* owner);

    int PanelCount() const { return int(Panels_.size()); }
    TStatusPanel& Panels(int index) { return Panels_.at(size_t(index)); }
    TStatusPanel& AddPanel(const std::string& text, int width);
    void SetPanelText(int index, const std::string& text);
    bool SimplePanel() const { return SimplePanel_; }
    void SetSimplePanel(bool simple);
    std::string SimpleText() const { return SimpleText_; }
    void SetSimpleText(const std::string& text);

protected:
    void Paint() override;

private:
    std::vector<TStatusPanel> Panels_;
    bool SimplePanel_ = false;
    std::string SimpleText_;
};
