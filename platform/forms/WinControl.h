// TWinControl: a control with a platform window of its own and child
// controls. The window is made when it is first needed (a form shown, a
// child put on a parent that has one) and made again when a style it was
// made with changes (RecreateWnd); what the control shows lives in the
// object, so nothing is lost. The window procedure finds the object and
// calls its virtual handlers; a standard control of the platform ("Edit",
// "Button", ...) is wrapped by taking over its procedure and passing on
// what the object does not handle, and its notifications to the parent
// come back to it through CommandNotify.
//
// Children are kept in z-order, the bottom one first. Graphic children
// have no window: WM_PAINT paints the control itself and then each visible
// graphic child in order, clipped to it, so a later one lies on top; a
// press goes to the topmost visible and enabled graphic child under the
// point (which then holds the mouse until the release), else to the
// control itself. Messages are handled inside a TEventScope, and an
// exception escaping a handler is shown by the application and the
// program goes on.
#pragma once

#include "platform/forms/Control.h"
#include "platform/window.h"

#include <string>
#include <vector>

struct TCreateParams {
    std::string WinClassName; // the platform window class
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
};

class TWinControl : public TControl {
public:
    FORMS_CLASS
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    bool IsWindowed() const override { return true; }
    // Forms and hint windows have windows of their own on the screen.
    virtual bool IsTopLevel() const { return false; }
    static TWinControl* FromHandle(HWND window); // null for a window of no control

    HWND Handle(); // made when needed; EInvalidOperation without a parent that can have one
    bool HandleAllocated() const { return Handle_ != nullptr; }
    void HandleNeeded() { Handle(); }
    void RecreateWnd(); // when the window exists
    void DestroyHandle();

    int ControlCount() const { return int(Controls_.size()); }
    TControl* Controls(int index) const { return Controls_.at(size_t(index)); }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void SetChildOrder(TControl* control, bool top);
    // A child moved, was resized, shown or hidden (a scroll box sizes its bar by this).
    virtual void ControlChanged(TControl*) {}
    // The topmost visible child under the point (client coordinates);
    // disabled ones count only when asked.
    TControl* ControlAtPos(TPoint point, bool allowDisabled, bool allowWindowed = false) const;
    bool ContainsControl(const TControl* control) const; // a descendant

    void Realign();
    void DisableAlign() { AlignDisabled_++; }
    void EnableAlign();

    void SetBounds(int left, int top, int width, int height) override;
    TPoint ClientOrigin() const override;
    TRect ClientRect() const override; // the window's client area once it has one
    void Invalidate() override;
    void Update();

    bool TabStop() const { return TabStop_; }
    void SetTabStop(bool tabStop) { TabStop_ = tabStop; }
    int TabOrder() const; // place among the parent's windowed children, -1 without a parent
    void SetTabOrder(int order);
    // Every windowed descendant, each followed by its own, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter, OnExit;

    // The procedure's dispatch; what it does not handle goes on to DefaultHandler.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification of the wrapped standard control (BN_CLICKED, EN_CHANGE, ...).
    virtual void CommandNotify(WORD code);
    // Keys, with the form's KeyPreview taken first; a key set to 0 is used up.
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyUp(int& key, TShiftState shift);
    virtual void KeyPress(char& key);

protected:
    virtual void CreateParams(TCreateParams& params);
    // A child came or went (a page control keeps its pages by these).
    virtual void ControlInserted(TControl*) {}
    virtual void ControlRemoved(TControl*) {}
    virtual void CreateWnd();  // the window and then the children's
    virtual void DestroyWnd(); // keeps what the window held (text) first
    virtual void AlignControls(TRect& rect);
    virtual TRect AlignRect() const; // where aligned children go
    // Painting: the background in the colour, then PaintWindow, then the
    // graphic children.
    virtual void PaintWindow(HDC dc);
    virtual void EraseBackground(HDC dc);
    void PaintControls(HDC dc, const TRect& update);
    void PaintHandler();
    void BoundsChanged() override;
    void TextChanged() override;
    void ColorChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;
    void VisibleChanged() override;
    bool IsStandardControl() const { return OriginalProc_ != nullptr; }
    bool ClicksOnRelease() const override { return !IsStandardControl(); }
    void UpdateWindowFont();

    HWND Handle_ = nullptr;
    std::vector<TControl*> Controls_;   // z-order, bottom first
    std::vector<TWinControl*> TabList_; // the windowed children in tab order
    bool TabStop_ = false;

private:
    LRESULT MouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void KeyMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    friend LRESULT formsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC OriginalProc_ = nullptr; // the standard control's own procedure
    int AlignDisabled_ = 0;
    bool Realigning_ = false;
    TControl* MouseControl_ = nullptr; // the graphic child holding the mouse
    HGDIOBJ WindowFont_ = nullptr;     // the font given to a wrapped control
};

// The window procedure of the layer's own class and of wrapped controls.
LRESULT formsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The class every control window of the layer belongs to.
constexpr const char* FORMS_WINDOW_CLASS = "TFormsWindow";
TShiftState KeyShiftState();
