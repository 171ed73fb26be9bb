// The "Button" class: push buttons (the default one drawn with a heavier
// frame), check boxes (two or three states), radio buttons and the group
// box frame. A click is a press and release inside the button, the space
// bar, or BM_CLICK; an automatic check box then steps its state, an
// automatic radio button checks itself and clears the other radio buttons
// of its group, and every kind but the group box sends BN_CLICKED. A push
// button places its caption by its style bits (BS_LEFT, BS_RIGHT, BS_TOP,
// BS_BOTTOM, BS_MULTILINE; centred when they are not given), or shows its
// image there with BS_BITMAP.
#include "platform/dialog_internal.h"
#include "platform/gdi.h"

namespace {

struct ButtonState {
    UINT check = BST_UNCHECKED; // BST_CHECKED or BST_INDETERMINATE for check and radio kinds
    bool pushed = false;        // held down by the mouse or the space bar
    bool focused = false;
    HBITMAP image = nullptr; // handed over by BM_SETIMAGE; the owner keeps it
};

bool isRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool isCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

void setCheck(HWND window, ButtonState* s, UINT check) {
    if (s->check == check) return;
    s->check = check;
    InvalidateRect(window, nullptr, TRUE);
}

void click(HWND window, ButtonState* s) {
    DWORD type = controlType(window);
    if (type == BS_GROUPBOX) return;
    if (type == BS_AUTOCHECKBOX) setCheck(window, s, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    if (type == BS_AUTO3STATE) setCheck(window, s, (s->check + 1) % 3);
    if (type == BS_AUTORADIOBUTTON) {
        for (HWND other : controlGroupOf(window))
            if (other != window && isRadio(controlType(other)))
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        setCheck(window, s, BST_CHECKED);
    }
    notifyParent(window, BN_CLICKED);
}

void paintBox(HDC dc, DWORD type, const ButtonState* s, const RECT& client) {
    int size = 12, top = (client.bottom - size) / 2;
    RECT box{0, top, size, top + size};
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (isRadio(type)) {
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (s->check) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        }
    } else {
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        if (s->check == BST_CHECKED) {
            POINT mark[3] = {{box.left + 3, top + 6}, {box.left + 5, top + 8}, {box.left + 9, top + 3}};
            Polyline(dc, mark, 3);
        } else if (s->check == BST_INDETERMINATE) {
            RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
            FillRect(dc, &inner, reinterpret_cast<HBRUSH>(COLOR_GRAYTEXT + 1));
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// Where a width x height piece goes inside area by the alignment bits.
RECT placed(const RECT& area, DWORD style, int width, int height) {
    DWORD h = style & BS_CENTER, v = style & BS_VCENTER;
    int x = h == BS_LEFT    ? area.left
            : h == BS_RIGHT ? area.right - width
                            : (area.left + area.right - width) / 2;
    int y = v == BS_TOP      ? area.top
            : v == BS_BOTTOM ? area.bottom - height
                             : (area.top + area.bottom - height) / 2;
    return RECT{x, y, x + width, y + height};
}

// The caption or the image of a push button. Centred on one line, the
// caption fills the button's whole rectangle; placed against an edge, it
// keeps a margin of 4 pixels from the side and 3 from the top or bottom.
void paintPushContent(HDC dc, HWND window, const ButtonState* s, const RECT& r, const std::string& text) {
    DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
    RECT area = r;
    if ((style & BS_CENTER) == BS_LEFT || (style & BS_CENTER) == BS_RIGHT) InflateRect(&area, -4, 0);
    if ((style & BS_VCENTER) == BS_TOP || (style & BS_VCENTER) == BS_BOTTOM) InflateRect(&area, 0, -3);
    BITMAP b{};
    if ((style & BS_BITMAP) && s->image && GetObject(s->image, sizeof b, &b) == int(sizeof b)) {
        RECT at = placed(area, style, int(b.bmWidth), int(b.bmHeight));
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, s->image);
        BitBlt(dc, at.left, at.top, int(b.bmWidth), int(b.bmHeight), source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        return;
    }
    UINT h = (style & BS_CENTER) == BS_LEFT    ? DT_LEFT
             : (style & BS_CENTER) == BS_RIGHT ? DT_RIGHT
                                               : DT_CENTER;
    if (!(style & BS_MULTILINE)) {
        UINT v = (style & BS_VCENTER) == BS_TOP      ? DT_TOP
                 : (style & BS_VCENTER) == BS_BOTTOM ? DT_BOTTOM
                                                     : DT_VCENTER;
        drawControlText(dc, text, &area, h | v | DT_SINGLELINE);
        return;
    }
    RECT measured{0, 0, area.right - area.left, 0};
    drawControlText(dc, text, &measured, h | DT_WORDBREAK | DT_CALCRECT);
    RECT at = placed(area, style, area.right - area.left, measured.bottom - measured.top);
    drawControlText(dc, text, &at, h | DT_WORDBREAK);
}

void paint(HWND window, const ButtonState* s) {
    PAINTSTRUCT ps;
    HDC dc = beginControlPaint(window, &ps);
    if (dc) {
        RECT r;
        GetClientRect(window, &r);
        DWORD type = controlType(window);
        std::string text = windowText(window);
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        if (type == BS_GROUPBOX) {
            SIZE extent{};
            GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
            RECT frame{r.left, r.top + extent.cy / 2, r.right, r.bottom};
            FrameRect(dc, &frame, black);
            RECT label{r.left + 6, r.top, r.left + 10 + extent.cx, r.top + extent.cy};
            if (!text.empty()) FillRect(dc, &label, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            OffsetRect(&label, 2, 0);
            drawControlText(dc, text, &label, DT_LEFT | DT_SINGLELINE);
        } else if (isCheck(type) || isRadio(type)) {
            paintBox(dc, type, s, r);
            RECT label{r.left + 16, r.top, r.right, r.bottom};
            drawControlText(dc, text, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        } else {
            FrameRect(dc, &r, black);
            if (type == BS_DEFPUSHBUTTON) {
                RECT inner = r;
                InflateRect(&inner, -1, -1);
                FrameRect(dc, &inner, black);
            }
            if (s->pushed) {
                RECT inner = r;
                InflateRect(&inner, -2, -2);
                InvertRect(dc, &inner);
            }
            paintPushContent(dc, window, s, r, text);
        }
    }
    endControlPaint(window, &ps);
}

bool inside(HWND window, LPARAM lParam) {
    RECT r;
    GetClientRect(window, &r);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&r, p);
}

void setPushed(HWND window, ButtonState* s, bool pushed) {
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    InvalidateRect(window, nullptr, TRUE);
}

LRESULT mouse(HWND window, ButtonState* s, UINT message, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(window);
        if (controlType(window) != BS_GROUPBOX) SetFocus(window);
        setPushed(window, s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == window) setPushed(window, s, inside(window, lParam));
        return 0;
    default: // WM_LBUTTONUP
        if (GetCapture() != window) return 0;
        ReleaseCapture();
        setPushed(window, s, false);
        if (inside(window, lParam)) click(window, s);
        return 0;
    }
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = controlState<ButtonState>(window, message);
    if (!s) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paint(window, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return mouse(window, s, message, lParam);
    case WM_KEYDOWN:
        if (wParam == WPARAM(VK_SPACE)) setPushed(window, s, true);
        return 0;
    case WM_KEYUP:
        if (wParam != WPARAM(VK_SPACE) || !s->pushed) return 0;
        setPushed(window, s, false);
        click(window, s);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        if (!s->focused) setPushed(window, s, false);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return message == WM_SETTEXT ? r : 0;
    }
    case BM_GETCHECK:
        return isCheck(controlType(window)) || isRadio(controlType(window)) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (isCheck(controlType(window)) || isRadio(controlType(window)))
            setCheck(window, s, wParam > BST_INDETERMINATE ? BST_CHECKED : UINT(wParam));
        return 0;
    case BM_GETSTATE:
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTYLE:
        SetWindowLong(
            window, GWL_STYLE,
            LONG((DWORD(GetWindowLong(window, GWL_STYLE)) & ~BS_TYPEMASK) | (DWORD(wParam) & BS_TYPEMASK)));
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case BM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP) return 0;
        HBITMAP old = s->image;
        s->image = reinterpret_cast<HBITMAP>(lParam);
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->image) : 0;
    case BM_CLICK:
        if (IsWindowEnabled(window)) click(window, s);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void registerButtonClass() {
    registerControlClass("Button", ButtonProc, COLOR_BTNFACE);
}
