// Graphics: the Win32 GDI surface the system calls, with Win32's constants
// and pixel rules. Device contexts draw on a 32-bit framebuffer (a window's
// or a bitmap's), into a metafile, or onto the pages of a PDF printer job;
// the same calls work on all of them (graphics_driver.h).
//
// Pixel rules, as Win32 keeps them: a line omits its last pixel; rectangles,
// ellipses and fills exclude their right and bottom edges; a shape's fill
// lies inside its outline; with the null pen a shape is one pixel narrower
// and shorter. Coordinates are logical: device = logical - window origin +
// viewport origin (MM_TEXT only). Text comes from a fixed set of font files
// with hinting and antialiasing off, so that metrics and pixels are the
// same on every machine.
#pragma once

#include "platform/rect.h"
#include "platform/types.h"

#include <cstddef>

using COLORREF = DWORD; // 0x00BBGGRR
using HPEN = GdiObject*;
using HFONT = GdiObject*;
using HBITMAP = GdiObject*;
struct MetafileRecord;
using HMETAFILE = MetafileRecord*;

inline constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c);
}
inline constexpr BYTE GetGValue(COLORREF c) {
    return BYTE(c >> 8);
}
inline constexpr BYTE GetBValue(COLORREF c) {
    return BYTE(c >> 16);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// a * b / c, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// ---- Raster operations ----
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
// Ternary raster operations: bits 16 to 23 are the truth table over
// pattern (bit 2 of the index), source (bit 1) and destination (bit 0).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD PATAND = 0x00A000C9; // pattern AND destination, bit by bit
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---- Pens, brushes, stock objects ----
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;       // 18 on, 6 off
constexpr int PS_DOT = 2;        // 3 on, 3 off
constexpr int PS_DASHDOT = 3;    // 9, 6, 3, 6
constexpr int PS_DASHDOTDOT = 4; // 9, 3, 3, 3, 3, 3
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = 1;
constexpr int BS_HATCHED = 2;
constexpr int BS_PATTERN = 3; // tiles a bitmap's pixels from the brush origin
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2; // \\\\ .
constexpr int HS_BDIAGONAL = 3; // ////
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
// GetObjectType answers.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_METADC = 4;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;

struct LOGPEN {
    UINT lopnStyle;  // PS_*
    POINT lopnWidth; // x: width in logical units; y unused
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle; // BS_*
    COLORREF lbColor;
    uintptr_t lbHatch; // HS_* for BS_HATCHED
};
struct BITMAP {
    LONG bmType;       // 0
    LONG bmWidth;      // pixels
    LONG bmHeight;     // pixels
    LONG bmWidthBytes; // bytes per row
    WORD bmPlanes;     // 1
    WORD bmBitsPixel;  // 32 (1 for the default bitmap of a memory DC)
    void* bmBits;      // the pixels of a DIB section, else null
};

// ---- Fonts ----
constexpr int LF_FACESIZE = 32;
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;
// tmPitchAndFamily bits; TMPF_FIXED_PITCH set means a variable-pitch font.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

struct LOGFONT {
    LONG lfHeight;      // < 0: character height, > 0: cell height, 0: default; logical units
    LONG lfWidth;       // average character width; 0 for the face's own proportions
    LONG lfEscapement;  // tenths of a degree, counter-clockwise from the x axis
    LONG lfOrientation; // tenths of a degree (follows the escapement here)
    LONG lfWeight;      // FW_*
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily; // pitch in the low two bits, FF_* family above
    char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
    LONG tmHeight; // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading; // tmHeight minus the character height
    LONG tmExternalLeading; // extra space between lines the font asks for
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    char tmFirstChar;
    char tmLastChar;
    char tmDefaultChar;
    char tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily; // TMPF_* and the family
    BYTE tmCharSet;
};

// ---- Bitmaps and DIBs ----
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
struct BITMAPINFOHEADER {
    DWORD biSize; // 40
    LONG biWidth;
    LONG biHeight;       // > 0: bottom-up rows, < 0: top-down
    WORD biPlanes;       // 1
    WORD biBitCount;     // 1, 4, 8, 24 or 32
    DWORD biCompression; // BI_RGB
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed; // colour table entries; 0: 2 to the bit count (none above 8 bits)
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the packed DIB header is 40 bytes");
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1]; // the colour table continues past the record
};

// ---- Device context state ----
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int MM_TEXT = 1;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
// GetDeviceCaps.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4; // millimetres
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8; // pixels
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24; // -1 above 8 bits per pixel
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_METAFILE = 5;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;

// ---- Device contexts ----
HDC GetDC(HWND window);       // client area; null window: the screen
HDC GetWindowDC(HWND window); // the whole window, frame included
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);    // memory DC holding a 1 x 1 monochrome bitmap
BOOL DeleteDC(HDC dc);             // memory and printer DCs
int SaveDC(HDC dc);                // the new depth
BOOL RestoreDC(HDC dc, int saved); // a depth, or -1 for the last one
int GetDeviceCaps(HDC dc, int index);
DWORD GetObjectType(HGDIOBJ object);

// ---- Objects ----
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A brush of the bitmap's pixels, copied when it is made; null for no bitmap.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // the previous one; a region: the clip's kind
HGDIOBJ GetCurrentObject(HDC dc, UINT type);  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP
// Stock objects are not deleted; an object still selected into a DC is
// refused (FALSE), as Win32 leaves it in place.
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* out); // bytes written; size 0 asks the size
BOOL UnrealizeObject(HGDIOBJ object);
COLORREF GetSysColor(int index); // COLOR_* of window.h
HBRUSH GetSysColorBrush(int index);

// ---- Colours and modes ----
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetMapMode(HDC dc, int mode); // MM_TEXT only; 0 for any other
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// ---- Lines and shapes ----
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, POINT* point);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// The part of the ellipse's outline from the ray to start counter-clockwise to the ray to end.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // brush or (HBRUSH)(COLOR_x + 1); no pen, ROP2 ignored
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush); // a 1-unit border with the brush
BOOL InvertRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour); // the colour set
COLORREF GetPixel(HDC dc, int x, int y);                  // CLR_INVALID outside the clip

// ---- Regions and clipping ----
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The pixels Ellipse, RoundRect and Polygon (by fill mode) would fill with
// the null pen, right and bottom edges excluded as theirs are.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int CombineRgn(HRGN out, HRGN a, HRGN b, int mode); // the kind of the result
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region); // with the selected brush
BOOL InvertRgn(HDC dc, HRGN region);
// The clip region is in device coordinates; a null region removes it.
int SelectClipRgn(HDC dc, HRGN region);
int GetClipRgn(HDC dc, HRGN out);                                        // 1 and a copy, 0 when there is none
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom); // logical coordinates
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box); // logical coordinates, within the surface

// ---- Bitmaps and blits ----
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height); // 32 bits per pixel, black
// A 32-bit DIB section whose pixels (0x00RRGGBB words in the DIB's row
// order) the caller may read and write through *bits. Other bit counts: null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop); // with the selected brush
// Packed DIBs of 1, 4, 8, 24 or 32 bits per pixel. For a bottom-up DIB the
// source y counts up from its bottom row, as Win32 has it. Both return
// the number of scan lines drawn, 0 on failure.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// ---- Text ----
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004; // single lines only
constexpr UINT DT_BOTTOM = 0x0008;  // single lines only
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040; // tab stops every 8 average character widths
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400; // measure only: sets the rectangle's right and bottom
constexpr UINT DT_NOPREFIX = 0x0800; // else "&x" underlines x and "&&" is "&"
// The face names the system asks for are mapped onto the fixed font files:
// fixed pitch (or "Courier", "Fixedsys", "Terminal") to DejaVu Sans Mono,
// roman families ("Times...", "Roman", "Serif") to DejaVu Serif, others to
// DejaVu Sans; weights of 600 and above to the bold files.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face);
HFONT CreateFontIndirect(const LOGFONT* font);
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
int DrawText(HDC dc, const char* text, int length, RECT* rect,
             UINT format); // the text's height; length -1: to the NUL
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextExtentPoint(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
int GetTextFace(HDC dc, int size, char* face); // the LOGFONT face name; characters copied

// ---- Metafiles ----
// A metafile DC records the calls above as Windows metafile records; with a
// path CloseMetaFile also writes the (non-placeable) metafile there.
HDC CreateMetaFile(const char* path);
HMETAFILE CloseMetaFile(HDC dc);
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer); // bytes; size 0 asks the size
BOOL DeleteMetaFile(HMETAFILE metafile);

// ---- Printing ----
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int GETPHYSPAGESIZE = 12;
constexpr int ERROR_CALL_NOT_IMPLEMENTED = 120;
using ABORTPROC = BOOL (*)(HDC, int);
struct DOCINFO {
    int cbSize;
    const char* lpszDocName;
    const char* lpszOutput;
    const char* lpszDatatype;
    DWORD fwType;
};
// A printer of ours: a PDF file at path, pages of the given size in inches,
// at dotsPerInch device units per inch (the whole page is printable).
HDC createPdfPrinterDC(const char* path, double pageWidthInches, double pageHeightInches,
                       int dotsPerInch = 300);
int StartDoc(HDC dc, const DOCINFO* info); // > 0 on success
int StartPage(HDC dc);
int EndPage(HDC dc); // asks the abort procedure; SP_APPABORT when it answers FALSE
int EndDoc(HDC dc);  // writes the file
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);
// GETPHYSPAGESIZE fills a POINT with the page size in device units; > 0 when done.
int Escape(HDC dc, int escape, int inputSize, const void* input, void* output);
