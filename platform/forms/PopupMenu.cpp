/*
 * Shows the menu at a point and clicks the item chosen. Popup runs the whole course: the handler,
 * the refreshed menu, a form to own it, then the platform's tracking.
 */
#include "platform/forms/PopupMenu.h"

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"

const TClassInfo& TPopupMenu::StaticClassInfo() {
    static const TClassInfo info("TPopupMenu", &TMenu::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TPopupMenu>("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup);
    });
    return info;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

HMENU TPopupMenu::CreateMenuHandle() {
    HMENU menu = CreatePopupMenu();
    Fill(menu, Items());
    return menu;
}

void TPopupMenu::SetPopupComponent(TComponent* component) {
    PopupComponent_ = component;
    // Asks to be told when the component is freed; Notification then clears the pointer, which
    // would otherwise dangle.
    if (component) component->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    if (operation == TOperation::opRemove && component == PopupComponent_) PopupComponent_ = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(this);
    MenuChanged(); // OnPopup may have changed the items
    TCustomForm* form = nullptr;
    if (auto* control = dynamic_cast<TControl*>(PopupComponent_)) form = control->ParentForm();
    // Without a control, or with one on no form, the main form owns the menu.
    if (!form && Application) form = Application->MainForm();
    if (!form || !form->HandleAllocated()) return;
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it, and 0 when the
    // menu is closed without a choice.
    UINT command = UINT(TrackPopupMenu(Handle(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0,
                                       form->Handle(), nullptr));
    if (TMenuItem* item = command ? FindItem(command) : nullptr) item->Click();
}
