// TPopupMenu: a menu that pops up at a point, by a right click on a
// control that names it or by Popup. PopupComponent is the control it was
// opened for.
#pragma once

#include "platform/forms/Menu.h"

class TPopupMenu : public TMenu {
public:
    FORMS_CLASS
    explicit TPopupMenu(TComponent* owner);

    bool AutoPopup() const { return AutoPopup_; }
    void SetAutoPopup(bool autoPopup) { AutoPopup_ = autoPopup; }
    TComponent* PopupComponent() const { return PopupComponent_; }
    void SetPopupComponent(TComponent* component);
    // OnPopup, then the menu at the screen point until an item is chosen
    // (its Click runs) or it is closed.
    virtual void Popup(int x, int y);
    void Notification(TComponent* component, TOperation operation) override;
    TNotifyEvent OnPopup;

protected:
    HMENU CreateMenuHandle() override;

private:
    bool AutoPopup_ = true;
    TComponent* PopupComponent_ = nullptr;
};
