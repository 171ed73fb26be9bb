// TControl: a component that has a place on a parent control. Its place
// (Left, Top, Width, Height) is in the parent's client coordinates; Align
// makes the parent place it along an edge or over what is left of the
// client area. Colour and font follow the parent's while ParentColor and
// ParentFont hold (setting one clears the flag).
//
// Mouse input reaches a control through its parent's window (a graphic
// control) or its own (a windowed one): MouseDown, MouseMove and MouseUp
// fire the mouse events; a left press and release over the control is a
// Click; a right release shows its popup menu. Drag and drop: BeginDrag
// (or a press on a dmAutomatic control, once the mouse moved 5 pixels)
// makes it the source; the control under the mouse is asked by OnDragOver
// and, when it accepts, gets OnDragDrop; the source gets OnEndDrag.
#pragma once

#include "platform/forms/Canvas.h"
#include "platform/forms/Component.h"

#include <functional>
#include <string>

class TWinControl;
class TPopupMenu;
class TCustomForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TDragMode { dmManual, dmAutomatic };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;

class TControl : public TComponent {
public:
    FORMS_CLASS
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return Parent_; }
    virtual void SetParent(TWinControl* parent);
    virtual bool IsWindowed() const { return false; }
    TCustomForm* ParentForm() const; // the form it lies on, itself for a form

    int Left() const { return Left_; }
    int Top() const { return Top_; }
    int Width() const { return Width_; }
    int Height() const { return Height_; }
    void SetLeft(int v) { SetBounds(v, Top_, Width_, Height_); }
    void SetTop(int v) { SetBounds(Left_, v, Width_, Height_); }
    void SetWidth(int v) { SetBounds(Left_, Top_, v, Height_); }
    void SetHeight(int v) { SetBounds(Left_, Top_, Width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(Left_, Top_, Width_, Height_); }
    virtual TRect ClientRect() const { return Rect(0, 0, Width_, Height_); }
    int ClientWidth() const;
    int ClientHeight() const;
    virtual void SetClientWidth(int width);
    virtual void SetClientHeight(int height);
    // The screen point of the client area's corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return Align_; }
    void SetAlign(TAlign align);
    bool Visible() const { return Visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent too.
    bool Showing() const;
    bool Enabled() const { return Enabled_; }
    virtual void SetEnabled(bool enabled);
    TColor Color() const { return Color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return ParentColor_; }
    void SetParentColor(bool parentColor);
    TFont& Font() { return Font_; }
    const TFont& Font() const { return Font_; }
    bool ParentFont() const { return ParentFont_; }
    void SetParentFont(bool parentFont);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& text) { SetText(text); }
    virtual std::string Text() const { return Text_; }
    virtual void SetText(const std::string& text);
    std::string Hint() const { return Hint_; }
    void SetHint(const std::string& hint) { Hint_ = hint; }
    bool ShowHint() const { return ShowHint_; }
    void SetShowHint(bool show) { ShowHint_ = show; }
    TPopupMenu* PopupMenu() const { return PopupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);
    TDragMode DragMode() const { return DragMode_; }
    void SetDragMode(TDragMode mode) { DragMode_ = mode; }

    virtual void Invalidate();
    void Update();  // paints what is pending now
    void Repaint(); // Invalidate and Update
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    void BeginDrag(bool immediate);
    bool Dragging() const;
    void EndDrag(bool drop);

    // Input, as the window procedures deliver it (client coordinates).
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    // Drag and drop as a target; true when it takes the source.
    virtual bool DragOver(TObject* source, int x, int y, TDragState state);
    virtual void DragDrop(TObject* source, int x, int y);

    // A graphic control paints itself on its parent's context, whose origin
    // and clip the parent has set to the control's place.
    virtual void PaintOn(HDC) {}

    TNotifyEvent OnClick, OnDblClick, OnResize, OnStartDrag;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

    // For the window procedures: one message's worth of mouse handling, with
    // the drag in progress taken first.
    static bool HandleDragMouse(UINT message, TPoint screen);

protected:
    virtual void BoundsChanged() {}
    virtual void TextChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    virtual void EnabledChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void Resize();
    // A press then a release over the control makes a click here, unless the
    // control (a wrapped standard one) reports its clicks itself.
    virtual bool ClicksOnRelease() const { return true; }
    void ParentColorChanged();
    void ParentFontChanged();
    void RequestAlign(); // the parent places its aligned controls again

    TWinControl* Parent_ = nullptr;
    int Left_ = 0, Top_ = 0, Width_ = 0, Height_ = 0;
    TAlign Align_ = TAlign::alNone;
    bool Visible_ = true;
    bool Enabled_ = true;
    TColor Color_ = clBtnFace;
    bool ParentColor_ = false;
    TFont Font_;
    bool ParentFont_ = true;
    std::string Text_;
    std::string Hint_;
    bool ShowHint_ = false;
    TPopupMenu* PopupMenu_ = nullptr;
    TDragMode DragMode_ = TDragMode::dmManual;
    bool Pressed_ = false; // the left button went down over it

    friend class TWinControl;
};
