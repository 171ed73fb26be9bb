/*
 * Builds the menu bar from the menu's items and, when they change, swaps a rebuilt bar into the
 * window that shows it.
 */
#include "platform/forms/MainMenu.h"

#include "platform/window.h"

const TClassInfo& TMainMenu::StaticClassInfo() {
    static const TClassInfo info("TMainMenu", &TMenu::StaticClassInfo());
    return info;
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

HMENU TMainMenu::CreateMenuHandle() {
    HMENU bar = CreateMenu();
    Fill(bar, Items());
    return bar;
}

void TMainMenu::MenuChanged() {
    if (!Window_ || !IsWindow(Window_) || GetMenu(Window_) != Handle_) {
        TMenu::MenuChanged();
        return;
    }
    // The window shows the old bar until it has the new one.
    HMENU old = Handle_;
    Handle_ = CreateMenuHandle();
    SetMenu(Window_, Handle_);
    // SetMenu does not destroy the bar it replaces, so that is done here, once the window no
    // longer uses it.
    DestroyMenu(old);
    DrawMenuBar(Window_);
}
