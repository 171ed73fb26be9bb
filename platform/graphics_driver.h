// The graphics driver: what differs between drawing on pixels, recording a
// metafile and printing to PDF, behind one abstract class, as FLTK keeps
// Fl_Graphics_Driver. The GDI functions (gdi.h) keep the device context's
// state and hand every drawing call to the context's driver in logical
// coordinates; a driver maps them with toDevice (gdi_internal.h) or, for a
// metafile, records them as they are.
//
// Implementations: the raster driver (gdi_raster.cpp: windows and memory
// bitmaps), the metafile recorder (gdi_metafile.cpp) and the PDF printer
// (gdi_printer.cpp).
//
// Window drivers (x11/) show a top-level window's framebuffer with the
// functions at the end.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <functional>

struct Surface;

// A change of device context state, for drivers that keep a record of them.
enum class DcChange {
    BkColor,      // a: the colour
    BkMode,       // a: the mode
    TextColor,    // a: the colour
    Rop2,         // a: the mode
    TextAlign,    // a: the flags
    MapMode,      // a: the mode
    PolyFillMode, // a: the mode
    ViewportOrg,  // a, b: the origin
    WindowOrg,    // a, b: the origin
    MoveTo,       // a, b: the point
    SaveDC,
    RestoreDC,     // a: the depth argument
    IntersectClip, // a, b, c, d: the logical rectangle
    ExcludeClip,   // a, b, c, d: the logical rectangle
};

class GraphicsDriver {
public:
    virtual ~GraphicsDriver() = default;
    virtual int technology() const = 0; // DT_RASDISPLAY, DT_RASPRINTER, DT_METAFILE
    // GetDeviceCaps; the base answers as the screen does (96 dots per inch, 32 bits).
    virtual int deviceCaps(const DeviceContext&, int index) const;
    virtual void changed(DeviceContext&, DcChange, int = 0, int = 0, int = 0, int = 0) {}
    virtual void selected(DeviceContext&, GdiObject*) {} // a pen, brush or font became current
    virtual void lineTo(DeviceContext&, POINT from, POINT to) = 0;
    virtual void polyline(DeviceContext&, const POINT* points, int count) = 0;
    virtual void polygon(DeviceContext&, const POINT* points, int count) = 0;
    virtual void rectangle(DeviceContext&, const RECT&) = 0;
    virtual void ellipse(DeviceContext&, const RECT&) = 0;
    virtual void roundRect(DeviceContext&, const RECT&, SIZE corner) = 0;
    virtual void arc(DeviceContext&, const RECT&, POINT start, POINT end) = 0;
    virtual void fillRect(DeviceContext&, const RECT&, GdiObject* brush) = 0; // ROP2 ignored
    virtual void patBlt(DeviceContext&, const RECT&, DWORD rop) = 0;
    virtual COLORREF setPixel(DeviceContext&, POINT, COLORREF) = 0;
    virtual COLORREF getPixel(DeviceContext&, POINT) { return CLR_INVALID; }
    virtual void textOut(DeviceContext&, POINT, const char* text, int length) = 0;
    // Source pixels (srcArea of src) onto dst, stretched by nearest pixels.
    virtual void drawImage(DeviceContext&, const RECT& dst, const Surface& src, const RECT& srcArea,
                           DWORD rop) = 0;
};

// ---- Framebuffers of top-level windows, for window drivers ----
// Every top-level window owns a framebuffer of its window size: 0x00RRGGBB
// words, stride in words. Null for a window that has none yet (nothing
// has drawn on it) or no longer exists.
const uint32_t* windowFramebuffer(HWND window, int* width, int* height, int* stride);
// Called after every drawing operation on a window's framebuffer with the
// area it may have changed (framebuffer coordinates); one hook at a time.
void setFramebufferDamageHook(std::function<void(HWND window, const RECT& area)> hook);

// ---- Fonts ----
// Which files text is drawn with: the fixed set (the default, and what
// every test measures with) or the installed set, which a real display
// turns on. Cached measures are dropped with a change.
void useInstalledFonts(bool installed);
// The family a font is drawn in under the set in use, after the face table.
const char* fontFamilyOf(const LOGFONT& font);
