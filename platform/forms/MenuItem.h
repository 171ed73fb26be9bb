// TMenuItem: one item of a main or popup menu, with the items of its
// submenu. Every item has a command number of its own; the menu's window
// sends it as WM_COMMAND and the item's Click runs. An item frees the
// items below it. A change of caption, check mark, greying, visibility or
// short cut rebuilds the platform menu the item belongs to.
#pragma once

#include "platform/forms/Component.h"
#include "platform/forms/Types.h"

#include <string>
#include <vector>

class TMenu;

// A short cut: a virtual key with the modifier bits below.
using TShortCut = int;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
std::string ShortCutToText(TShortCut shortCut);    // "F9", "Ctrl+T"; "" for none
TShortCut TextToShortCut(const std::string& text); // 0 when it is none

class TMenuItem : public TComponent {
public:
    FORMS_CLASS
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    std::string Caption() const { return Caption_; } // "-" makes a separator
    void SetCaption(const std::string& caption);
    bool Checked() const { return Checked_; }
    void SetChecked(bool checked); // a radio item clears the others of its group
    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return Visible_; }
    void SetVisible(bool visible);
    bool RadioItem() const { return RadioItem_; }
    void SetRadioItem(bool radio);
    int GroupIndex() const { return GroupIndex_; }
    void SetGroupIndex(int index) { GroupIndex_ = index; }
    TShortCut ShortCut() const { return ShortCut_; }
    void SetShortCut(TShortCut shortCut);
    std::string Hint() const { return Hint_; }
    void SetHint(const std::string& hint) { Hint_ = hint; }
    bool IsLine() const { return Caption_ == "-"; }

    int Count() const { return int(Items_.size()); }
    TMenuItem* Items(int index) const { return Items_.at(size_t(index)); }
    TMenuItem* Parent() const { return Parent_; }
    int MenuIndex() const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Clear();                                      // frees the items below
    TMenuItem* Find(const std::string& caption) const; // without "&", any case

    UINT Command() const { return Command_; }
    static TMenuItem* FromCommand(UINT command);
    virtual void Click();
    TNotifyEvent OnClick;

    TMenu* Menu() const; // the menu it belongs to
    void SetMenu(TMenu* menu) { Menu_ = menu; }

private:
    void Changed();

    std::string Caption_;
    bool Checked_ = false;
    bool Enabled_ = true;
    bool Visible_ = true;
    bool RadioItem_ = false;
    int GroupIndex_ = 0;
    TShortCut ShortCut_ = 0;
    std::string Hint_;
    std::vector<TMenuItem*> Items_;
    TMenuItem* Parent_ = nullptr;
    TMenu* Menu_ = nullptr; // set on a menu's root item
    UINT Command_;
};
