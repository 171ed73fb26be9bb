/*
 * Holds the tree of menu items, the register that finds an item by its command number, and the
 * conversion of short cuts to text and back. A setter that alters what is shown ends in Changed,
 * which climbs to the root item and tells the menu found there to drop its platform menu. Parent_
 * and the parent's Items_ mirror each other, and Insert, Remove and the destructor keep them so.
 */
#include "platform/forms/MenuItem.h"

#include "platform/forms/Menu.h"
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <strings.h>

namespace {

// A static inside the function, so the map exists before the first item registers, whatever the
// order in which static objects are set up.
std::map<UINT, TMenuItem*>& itemsByCommand() {
    static std::map<UINT, TMenuItem*> all;
    return all;
}

// Only ever counts up, so the number of a deleted item is not handed to a new one.
UINT nextCommand = 100;

struct KeyName {
    int key;
    const char* name;
};
const KeyName keyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"}};

// Letters and digits have virtual key codes equal to their ASCII codes. A key without a name gives
// "", which both converters below take as no short cut.
std::string keyText(int key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + std::to_string(key - VK_F1 + 1);
    for (const KeyName& k : keyNames)
        if (k.key == key) return k.name;
    return "";
}

// Drops the "&" that marks an access key: "&Open" gives "Open", "A && B" gives "A & B", and a lone
// "&" at the very end stays.
std::string plain(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); i++) {
        if (caption[i] == '&' && i + 1 < caption.size()) i++;
        out += caption[i];
    }
    return out;
}

} // namespace

std::string ShortCutToText(TShortCut shortCut) {
    std::string key = keyText(shortCut & 0xFF);
    if (key.empty()) return "";
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + key;
}

// Modifiers are taken off the front in any order and any case; what is left must be a key name in
// full. "ctrl+t" sets 0x4000, leaves "t", which matches key 0x54, and returns 0x4054. "Ctrl+"
// leaves nothing to match, so the modifier is dropped too and the result is 0.
TShortCut TextToShortCut(const std::string& text) {
    TShortCut mods = 0;
    std::string rest = text;
    for (;;) {
        if (strncasecmp(rest.c_str(), "Shift+", 6) == 0)
            mods |= scShift, rest.erase(0, 6);
        else if (strncasecmp(rest.c_str(), "Ctrl+", 5) == 0)
            mods |= scCtrl, rest.erase(0, 5);
        else if (strncasecmp(rest.c_str(), "Alt+", 4) == 0)
            mods |= scAlt, rest.erase(0, 4);
        else
            break;
    }
    // Trying each key through keyText keeps this the inverse of ShortCutToText: a name added to
    // the table is read as well as written.
    for (int key = 1; key < 0xFF; key++) {
        std::string name = keyText(key);
        if (!name.empty() && strcasecmp(name.c_str(), rest.c_str()) == 0) return mods | key;
    }
    return 0;
}

const TClassInfo& TMenuItem::StaticClassInfo() {
    static const TClassInfo info("TMenuItem", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TMenuItem>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
        c.Bool<TMenuItem>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
        c.Bool<TMenuItem>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
        c.Bool<TMenuItem>("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
        c.Bool<TMenuItem>("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem);
        c.Int<TMenuItem>("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex);
        c.Int<TMenuItem>("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, "TShortCut");
    });
    return info;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), Command_(nextCommand++) {
    itemsByCommand()[Command_] = this;
}

TMenuItem::~TMenuItem() {
    itemsByCommand().erase(Command_);
    // Each child is unhooked before it is deleted; otherwise its destructor would call Remove on
    // this item and set off a rebuild for every child.
    while (!Items_.empty()) {
        TMenuItem* last = Items_.back();
        Items_.pop_back();
        last->Parent_ = nullptr;
        delete last;
    }
    if (Parent_) Parent_->Remove(this);
}

TMenuItem* TMenuItem::FromCommand(UINT command) {
    auto at = itemsByCommand().find(command);
    return at == itemsByCommand().end() ? nullptr : at->second;
}

TMenu* TMenuItem::Menu() const {
    const TMenuItem* root = this;
    while (root->Parent_)
        root = root->Parent_;
    return root->Menu_;
}

// Does nothing for an item whose root is not attached to a menu, or while that menu is being
// destroyed.
void TMenuItem::Changed() {
    if (TMenu* menu = Menu(); menu && !menu->Destroying()) menu->MenuChanged();
}

void TMenuItem::SetCaption(const std::string& caption) {
    if (caption == Caption_) return;
    Caption_ = caption;
    Changed();
}

void TMenuItem::SetChecked(bool checked) {
    if (checked == Checked_) return;
    Checked_ = checked;
    // The siblings' flags are cleared directly, not through SetChecked, so the whole switch costs
    // one Changed. Unchecking a radio item checks no other.
    if (checked && RadioItem_ && Parent_)
        for (TMenuItem* other : Parent_->Items_)
            if (other != this && other->RadioItem_ && other->GroupIndex_ == GroupIndex_)
                other->Checked_ = false;
    Changed();
}

void TMenuItem::SetEnabled(bool enabled) {
    if (enabled == Enabled_) return;
    Enabled_ = enabled;
    Changed();
}

void TMenuItem::SetVisible(bool visible) {
    if (visible == Visible_) return;
    Visible_ = visible;
    Changed();
}

void TMenuItem::SetRadioItem(bool radio) {
    RadioItem_ = radio;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
    if (shortCut == ShortCut_) return;
    ShortCut_ = shortCut;
    Changed();
}

int TMenuItem::MenuIndex() const {
    if (!Parent_) return -1;
    auto& list = Parent_->Items_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this) return;
    // Leaving the old parent comes before the clamp, because that parent may be this item. With A,
    // B, C, Insert(3, A) first leaves B, C, then clamps 3 to 2 and gives B, C, A.
    if (item->Parent_) item->Parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    Items_.insert(Items_.begin() + index, item);
    item->Parent_ = this;
    Changed();
}

// Only detaches: the item lives on and the caller has to free it or insert it elsewhere. An item
// that is not a direct child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
    auto at = std::find(Items_.begin(), Items_.end(), item);
    if (at == Items_.end()) return;
    Items_.erase(at);
    item->Parent_ = nullptr;
    Changed();
}

// The loop ends because each deleted item takes itself out of Items_ through its Parent_.
void TMenuItem::Clear() {
    while (!Items_.empty())
        delete Items_.back();
}

// Looks at direct children only and returns the first match.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
    for (TMenuItem* item : Items_)
        if (strcasecmp(plain(item->Caption_).c_str(), plain(caption).c_str()) == 0) return item;
    return nullptr;
}

void TMenuItem::Click() {
    if (!Enabled_) return;
    if (OnClick) OnClick(this);
}
