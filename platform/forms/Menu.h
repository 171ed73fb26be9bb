// TMenu: what a main menu and a popup menu share: the root item whose
// items are the menu, the platform menu built from them, and the short
// cuts of their items.
#pragma once

#include "platform/forms/MenuItem.h"
#include "platform/menus.h"

class TMenu : public TComponent {
public:
    FORMS_CLASS
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    TMenuItem* Items() const { return Items_; }
    HMENU Handle(); // built on first use and after every change
    // The enabled, visible item with the short cut (any depth) is clicked.
    bool IsShortCut(int key, TShiftState shift);
    TMenuItem* FindItem(UINT command) const;
    // An item changed: the platform menu is built again.
    virtual void MenuChanged();

protected:
    virtual HMENU CreateMenuHandle() = 0;
    void Fill(HMENU menu, const TMenuItem* item);
    HMENU Handle_ = nullptr;

private:
    TMenuItem* Items_;
};
