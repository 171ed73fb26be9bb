#include "platform/forms/Canvas.h"

#include "platform/forms/Bitmap.h"

const TClassInfo& TCanvas::StaticClassInfo() {
    static const TClassInfo info("TCanvas", &TObject::StaticClassInfo());
    return info;
}

TCanvas::TCanvas() {
    auto release = [this](TObject*) { Deselect(); };
    Font_.OnRelease = release;
    Pen_.OnRelease = release;
    Brush_.OnRelease = release;
}

TCanvas::~TCanvas() {
    SetHandle(nullptr);
    Font_.OnRelease = Pen_.OnRelease = Brush_.OnRelease = nullptr;
}

void TCanvas::SetHandle(HDC dc) {
    if (dc == Handle_) return;
    Deselect();
    Handle_ = dc;
}

void TCanvas::BeginControlPaint(HDC dc, const TFont& font, TColor color) {
    SetHandle(dc);
    Font().Assign(font);
    Brush().SetColor(color);
    Brush().SetStyle(TBrushStyle::bsSolid);
    Pen().SetColor(clBlack);
    Pen().SetWidth(1);
    Pen().SetStyle(TPenStyle::psSolid);
    Pen().SetMode(TPenMode::pmCopy);
}

void TCanvas::Deselect() {
    if (!Selected_ || !Handle_) {
        Selected_ = false;
        return;
    }
    SelectObject(Handle_, SavedPen_);
    SelectObject(Handle_, SavedBrush_);
    SelectObject(Handle_, SavedFont_);
    Selected_ = false;
}

void TCanvas::Require(bool pen, bool brush, bool font) {
    if (!Handle_) return;
    if (!Selected_) {
        SavedPen_ = GetCurrentObject(Handle_, OBJ_PEN);
        SavedBrush_ = GetCurrentObject(Handle_, OBJ_BRUSH);
        SavedFont_ = GetCurrentObject(Handle_, OBJ_FONT);
        Selected_ = true;
    }
    if (pen) {
        SelectObject(Handle_, Pen_.Handle());
        SetROP2(Handle_, Pen_.Rop2());
    }
    if (brush) {
        SelectObject(Handle_, Brush_.Handle());
        if (Brush_.Style() == TBrushStyle::bsSolid) {
            SetBkColor(Handle_, ColorToRGB(Brush_.Color()));
            SetBkMode(Handle_, OPAQUE);
        } else {
            // Hatches draw their lines only; the gaps keep what is below.
            SetBkColor(Handle_, ~ColorToRGB(Brush_.Color()) & 0xFFFFFF);
            SetBkMode(Handle_, TRANSPARENT);
        }
    }
    if (font) {
        SelectObject(Handle_, Font_.Handle());
        SetTextColor(Handle_, ColorToRGB(Font_.Color()));
    }
}

TPoint TCanvas::PenPos() {
    POINT p{};
    if (Handle_) GetCurrentPositionEx(Handle_, &p);
    return p;
}

void TCanvas::MoveTo(int x, int y) {
    if (Handle_) MoveToEx(Handle_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    Require(true, true, false);
    if (Handle_) ::LineTo(Handle_, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    Require(true, true, false);
    if (Handle_) ::Rectangle(Handle_, left, top, right, bottom);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    Require(true, true, false);
    if (Handle_) ::Ellipse(Handle_, left, top, right, bottom);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    Require(true, true, false);
    if (Handle_) ::RoundRect(Handle_, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    Require(true, true, false);
    if (Handle_ && !points.empty()) ::Polygon(Handle_, points.data(), int(points.size()));
}

void TCanvas::Polygon(std::initializer_list<TPoint> points) {
    Require(true, true, false);
    if (Handle_ && points.size() > 0) ::Polygon(Handle_, points.begin(), int(points.size()));
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    Require(true, true, false);
    if (Handle_ && !points.empty()) ::Polyline(Handle_, points.data(), int(points.size()));
}

void TCanvas::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    Require(true, true, false);
    if (Handle_) ::Arc(Handle_, left, top, right, bottom, x1, y1, x2, y2);
}

void TCanvas::FillRect(const TRect& r) {
    Require(false, true, false);
    if (Handle_) ::FillRect(Handle_, &r, static_cast<HBRUSH>(Brush_.Handle()));
}

void TCanvas::FrameRect(const TRect& r) {
    Require(false, true, false);
    if (Handle_) ::FrameRect(Handle_, &r, static_cast<HBRUSH>(Brush_.Handle()));
}

void TCanvas::DrawFocusRect(const TRect& r) {
    if (!Handle_) return;
    // A dotted frame drawn by inverting, so a second call takes it away.
    auto dot = [this](int x, int y) {
        RECT d{x, y, x + 1, y + 1};
        InvertRect(Handle_, &d);
    };
    for (int x = r.left; x < r.right; x += 2) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    Require(false, true, true);
    if (Handle_) ::TextOut(Handle_, x, y, text.c_str(), int(text.size()));
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
    if (!Handle_) return;
    Require(false, true, true);
    int saved = SaveDC(Handle_);
    IntersectClipRect(Handle_, r.left, r.top, r.right, r.bottom);
    if (Brush_.Style() != TBrushStyle::bsClear) ::FillRect(Handle_, &r, static_cast<HBRUSH>(Brush_.Handle()));
    SetBkMode(Handle_, TRANSPARENT);
    ::TextOut(Handle_, x, y, text.c_str(), int(text.size()));
    RestoreDC(Handle_, saved);
}

int TCanvas::DrawText(const std::string& text, TRect& r, UINT format) {
    Require(false, true, true);
    return Handle_ ? ::DrawText(Handle_, text.c_str(), int(text.size()), &r, format) : 0;
}

TSize TCanvas::TextExtent(const std::string& text) {
    SIZE s{0, 0};
    if (Handle_) {
        Require(false, false, true);
        GetTextExtentPoint32(Handle_, text.c_str(), int(text.size()), &s);
        return s;
    }
    // Without a context, measure on the screen's, as a control does before it has a window.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, Font_.Handle());
    GetTextExtentPoint32(screen, text.c_str(), int(text.size()), &s);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return s;
}

void TCanvas::Draw(int x, int y, TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty()) return;
    StretchDraw(Bounds(x, y, bitmap->Width(), bitmap->Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& r, TBitmap* bitmap) {
    if (!Handle_ || !bitmap || bitmap->Empty()) return;
    Require(false, false, false);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC source = bitmap->Canvas().Handle();
    if (!bitmap->Transparent()) {
        StretchBlt(Handle_, r.left, r.top, w, h, source, 0, 0, bitmap->Width(), bitmap->Height(), CopyMode_);
        return;
    }
    // Transparent pixels: the mask (white where transparent) keeps the
    // background, the masked image (black there) is merged onto it.
    COLORREF oldBk = SetBkColor(Handle_, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(Handle_, RGB(0, 0, 0));
    StretchBlt(Handle_, r.left, r.top, w, h, bitmap->MaskCanvas().Handle(), 0, 0, bitmap->Width(),
               bitmap->Height(), SRCAND);
    StretchBlt(Handle_, r.left, r.top, w, h, bitmap->MaskedCanvas().Handle(), 0, 0, bitmap->Width(),
               bitmap->Height(), SRCPAINT);
    SetBkColor(Handle_, oldBk);
    SetTextColor(Handle_, oldText);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
    if (!Handle_ || !source || !source->Handle()) return;
    Require(false, true, false);
    StretchBlt(Handle_, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source->Handle(),
               sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left,
               sourceRect.bottom - sourceRect.top, CopyMode_);
}

TColor TCanvas::Pixels(int x, int y) {
    if (!Handle_) return clNone;
    COLORREF c = GetPixel(Handle_, x, y);
    return c == CLR_INVALID ? TColor(-1) : TColor(c);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    if (Handle_) SetPixel(Handle_, x, y, ColorToRGB(color));
}

TRect TCanvas::ClipRect() {
    RECT r{0, 0, 0, 0};
    if (Handle_) GetClipBox(Handle_, &r);
    return r;
}

void TCanvas::IntersectClip(const TRect& r) {
    if (Handle_) IntersectClipRect(Handle_, r.left, r.top, r.right, r.bottom);
}

void TCanvas::ExcludeClip(const TRect& r) {
    if (Handle_) ExcludeClipRect(Handle_, r.left, r.top, r.right, r.bottom);
}

void TCanvas::SetClipRect(const TRect& r) {
    if (!Handle_) return;
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    LPtoDP(Handle_, &a, 1);
    LPtoDP(Handle_, &b, 1);
    HRGN region = CreateRectRgn(a.x, a.y, b.x, b.y);
    SelectClipRgn(Handle_, region);
    DeleteObject(region);
}

void TCanvas::RemoveClip() {
    if (Handle_) SelectClipRgn(Handle_, nullptr);
}

void TCanvas::SetOrigin(TPoint origin) {
    if (Handle_) SetViewportOrgEx(Handle_, origin.x, origin.y, nullptr);
}

TPoint TCanvas::Origin() {
    POINT p{0, 0};
    if (Handle_) GetViewportOrgEx(Handle_, &p);
    return p;
}

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    TPen& pen = canvas->Pen();
    TColor oldColor = pen.Color();
    int oldWidth = pen.Width();
    pen.SetWidth(1);
    rect.bottom--, rect.right--;
    for (int i = 0; i < width; i++) {
        pen.SetColor(topColor);
        canvas->MoveTo(rect.left, rect.bottom);
        canvas->LineTo(rect.left, rect.top);
        canvas->LineTo(rect.right, rect.top);
        pen.SetColor(bottomColor);
        canvas->MoveTo(rect.right, rect.top);
        canvas->LineTo(rect.right, rect.bottom);
        canvas->LineTo(rect.left - 1, rect.bottom);
        InflateRect(&rect, -1, -1);
    }
    rect.bottom++, rect.right++;
    pen.SetColor(oldColor);
    pen.SetWidth(oldWidth);
}
