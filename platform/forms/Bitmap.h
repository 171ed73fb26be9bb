// TBitmap: a 32-bit picture with a canvas to draw on it. Pixels are
// reachable row by row (0x00RRGGBB). A transparent bitmap is drawn without
// its transparent colour: by default the colour of its bottom-left pixel at
// the time it is drawn, or a fixed colour once one is set.
#pragma once

#include "platform/forms/Canvas.h"

#include <memory>
#include <string>

class TBitmap : public TObject {
public:
    FORMS_CLASS
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    void Assign(const TBitmap& other);

    int Width() const { return Width_; }
    int Height() const { return Height_; }
    void SetWidth(int width) { SetSize(width, Height_); }
    void SetHeight(int height) { SetSize(Width_, height); }
    void SetSize(int width, int height); // keeps what still fits, white elsewhere
    bool Empty() const { return Width_ <= 0 || Height_ <= 0; }
    HBITMAP Handle() const { return Handle_; }
    TCanvas& Canvas();
    uint32_t* ScanLine(int row); // null outside

    bool Transparent() const { return Transparent_; }
    void SetTransparent(bool transparent) { Transparent_ = transparent; }
    TColor TransparentColor();
    void SetTransparentColor(TColor color); // fixes it; clDefault goes back to the bottom-left pixel

    // EInvalidOperation "Resource NAME not found" / "Cannot load FILE".
    void LoadFromResourceName(const std::string& name);
    void LoadFromFile(const std::string& path); // .bmp (any depth of the platform's DIBs) or .png
    bool SaveToFile(const std::string& path);   // PNG

    TNotifyEvent OnChange;

    // The two pictures a transparent draw is made of (TCanvas uses them).
    TCanvas& MaskCanvas();   // white where transparent, black elsewhere
    TCanvas& MaskedCanvas(); // the picture, black where transparent

private:
    void Allocate(int width, int height);
    void BuildMasks();

    int Width_ = 0, Height_ = 0;
    HBITMAP Handle_ = nullptr;
    uint32_t* Bits_ = nullptr;
    HDC DC_ = nullptr;
    HGDIOBJ OldBitmap_ = nullptr;
    TCanvas Canvas_;
    bool Transparent_ = false;
    TColor TransparentColor_ = clDefault;
    std::unique_ptr<TBitmap> Mask_, Masked_;
};
