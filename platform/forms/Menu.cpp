/*
 * Keeps a tree of items and a platform menu made from it on demand. Handle builds the platform
 * menu through CreateMenuHandle when there is none, and MenuChanged throws it away, so the next
 * Handle call shows the tree as it then is. Input goes the other way: a key or a command number is
 * looked up in the tree below the root item.
 */
#include "platform/forms/Menu.h"

#include "platform/window.h"

const TClassInfo& TMenu::StaticClassInfo() {
    static const TClassInfo info("TMenu", &TComponent::StaticClassInfo());
    return info;
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), Items_(new TMenuItem(nullptr)) {
    Items_->SetMenu(this);
}

// The root is cut off from the menu before it is deleted, so no item can reach a half-destroyed
// menu through Menu().
TMenu::~TMenu() {
    Items_->SetMenu(nullptr);
    delete Items_;
    if (Handle_) DestroyMenu(Handle_);
}

HMENU TMenu::Handle() {
    if (!Handle_) Handle_ = CreateMenuHandle();
    return Handle_;
}

// Hidden items are left out, so a position in the platform menu can differ from MenuIndex. A
// submenu's handle passes to the menu it is appended to, and DestroyMenu on the top one frees them
// all.
void TMenu::Fill(HMENU menu, const TMenuItem* item) {
    for (int i = 0; i < item->Count(); i++) {
        TMenuItem* child = item->Items(i);
        if (!child->Visible()) continue;
        if (child->IsLine()) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::string text = child->Caption();
        if (std::string key = ShortCutToText(child->ShortCut()); !key.empty()) text += "\t" + key;
        UINT flags = (child->Enabled() ? MF_ENABLED : MF_GRAYED) | (child->Checked() ? MF_CHECKED : 0);
        if (child->Count() > 0) {
            HMENU sub = CreatePopupMenu();
            Fill(sub, child);
            AppendMenu(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
        } else {
            AppendMenu(menu, flags | MF_STRING, child->Command(), text.c_str());
        }
    }
}

// A handle fetched earlier is dead after this; ask Handle() again.
void TMenu::MenuChanged() {
    if (Handle_) {
        DestroyMenu(Handle_);
        Handle_ = nullptr;
    }
}

namespace {

// Depth first, first match wins. A hidden or greyed item hides its whole submenu from the search,
// and an item with a submenu never matches itself.
TMenuItem* findShortCut(TMenuItem* item, TShortCut shortCut) {
    for (int i = 0; i < item->Count(); i++) {
        TMenuItem* child = item->Items(i);
        if (!child->Visible() || !child->Enabled()) continue;
        if (child->ShortCut() == shortCut && child->Count() == 0) return child;
        if (TMenuItem* found = findShortCut(child, shortCut)) return found;
    }
    return nullptr;
}

TMenuItem* findCommand(TMenuItem* item, UINT command) {
    for (int i = 0; i < item->Count(); i++) {
        TMenuItem* child = item->Items(i);
        if (child->Command() == command) return child;
        if (TMenuItem* found = findCommand(child, command)) return found;
    }
    return nullptr;
}

} // namespace

bool TMenu::IsShortCut(int key, TShiftState shift) {
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
    // Ctrl with T gives 0x54 | 0x4000 = 0x4054, the form TMenuItem::ShortCut holds.
    TShortCut shortCut = (key & 0xFF) | ((shift & ssShift) ? scShift : 0) | ((shift & ssCtrl) ? scCtrl : 0) |
                         ((shift & ssAlt) ? scAlt : 0);
    TMenuItem* item = findShortCut(Items_, shortCut);
    if (!item) return false;
    item->Click();
    return true;
}

TMenuItem* TMenu::FindItem(UINT command) const {
    return findCommand(Items_, command);
}
