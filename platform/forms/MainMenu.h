// TMainMenu: a form's menu bar.
#pragma once

#include "platform/forms/Menu.h"

class TMainMenu : public TMenu {
public:
    FORMS_CLASS
    explicit TMainMenu(TComponent* owner);
    void MenuChanged() override;
    // The form whose window shows the bar (set by the form).
    void SetWindow(HWND window) { Window_ = window; }

protected:
    HMENU CreateMenuHandle() override;

private:
    HWND Window_ = nullptr;
};
