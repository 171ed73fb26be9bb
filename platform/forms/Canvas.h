// TCanvas: drawing on a platform device context with a pen, a brush and a
// font of its own. The canvas selects them into the context before every
// call and gives the context its own objects back when it lets it go, so
// a context is never left holding an object the canvas frees. Text is
// drawn on the brush colour unless the brush is clear.
#pragma once

#include "platform/forms/Brush.h"
#include "platform/forms/Font.h"
#include "platform/forms/Pen.h"

#include <initializer_list>
#include <string>
#include <vector>

class TBitmap;

class TCanvas : public TObject {
public:
    FORMS_CLASS
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return Handle_; }
    void SetHandle(HDC dc); // null lets the context go
    // Takes the device a control paints on, with the control's font, a solid
    // brush of its colour and a black solid pen one pixel wide.
    void BeginControlPaint(HDC dc, const TFont& font, TColor color);
    bool HandleAllocated() const { return Handle_ != nullptr; }
    TFont& Font() { return Font_; }
    TPen& Pen() { return Pen_; }
    TBrush& Brush() { return Brush_; }
    DWORD CopyMode() const { return CopyMode_; }
    void SetCopyMode(DWORD rop) { CopyMode_ = rop; }

    TPoint PenPos();
    void SetPenPos(TPoint p) { MoveTo(p.x, p.y); }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Polygon(const std::vector<TPoint>& points);
    // A polygon written out at the call ({a, b, c}) makes no vector.
    void Polygon(std::initializer_list<TPoint> points);
    void Polyline(const std::vector<TPoint>& points);
    void Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    void FillRect(const TRect& r);  // with the brush, no outline
    void FrameRect(const TRect& r); // a 1-pixel border with the brush colour
    void DrawFocusRect(const TRect& r);
    void TextOut(int x, int y, const std::string& text);
    // Text clipped to the rectangle, drawn at x, y.
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    // DrawText with the platform's DT_ format bits; returns the text height.
    int DrawText(const std::string& text, TRect& r, UINT format);
    TSize TextExtent(const std::string& text);
    int TextWidth(const std::string& text) { return TextExtent(text).cx; }
    int TextHeight(const std::string& text) { return TextExtent(text).cy; }
    // Bitmaps: a transparent bitmap leaves its transparent colour out.
    void Draw(int x, int y, TBitmap* bitmap);
    void StretchDraw(const TRect& r, TBitmap* bitmap);
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect); // with CopyMode
    TColor Pixels(int x, int y);
    void SetPixels(int x, int y, TColor color);

    // Clipping, in the canvas's coordinates.
    TRect ClipRect();
    void IntersectClip(const TRect& r);
    void ExcludeClip(const TRect& r);
    void SetClipRect(const TRect& r); // replaces the clip with the rectangle
    void RemoveClip();
    // The origin of the canvas's coordinates on the context (a graphic
    // control's canvas sits at the control's place on its parent).
    void SetOrigin(TPoint origin);
    TPoint Origin();

private:
    void Require(bool pen, bool brush, bool font);
    void Deselect();

    HDC Handle_ = nullptr;
    TFont Font_;
    TPen Pen_;
    TBrush Brush_;
    DWORD CopyMode_ = SRCCOPY;
    HGDIOBJ SavedPen_ = nullptr, SavedBrush_ = nullptr, SavedFont_ = nullptr;
    bool Selected_ = false;
};

// A 3-D frame of the given width: top and left lines in one colour, bottom
// and right in the other; the rectangle shrinks to what lies inside.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);
