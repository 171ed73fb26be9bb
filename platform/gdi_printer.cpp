// The printer of ours: a DC whose pages go into a PDF file through cairo,
// with StartDoc, StartPage, EndPage and EndDoc as Win32 has them. Device
// units are dots of the resolution given (the whole page is printable, so
// the physical offsets are 0); cairo's user space is scaled from them to
// points. Shapes are drawn as vectors on the pixel centres the raster
// driver would fill, text through the same Pango fonts.
//
// Paper cannot be read back, so raster operations are worked out against
// white paper: a pen drawn with R2_NOTXORPEN shows as the colour it gives
// on white, a blit's destination is taken as white.
#include "platform/gdi_internal.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// What a printer DC keeps in driverData, from createPdfPrinterDC until freePrintJob. It outlives
// its documents: surface and cr exist only between StartDoc and EndDoc or AbortDoc, while path,
// page size and abort procedure stay for the next one, which writes to the same path.
struct PrintJob {
    std::string path;
    double widthInches, heightInches;
    int dpi;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr; // while a document is open
    ABORTPROC abort = nullptr;
};

// An unchecked cast, valid only for printer DCs; code that starts from a handle goes through
// printJob, which checks the kind first.
PrintJob* jobOf(const DeviceContext& dc) {
    return static_cast<PrintJob*>(dc.driverData);
}

void sourceColour(cairo_t* cr, uint32_t pixel) {
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                         (pixel & 0xFF) / 255.0);
}

// The colour a pen leaves on white. R2_NOTXORPEN gives the pen's own colour, since its table keeps
// pen & dst and dst is all ones; R2_XORPEN gives the inverse, so a black pen comes out white.
uint32_t onPaper(int rop2, COLORREF c) {
    return applyRop2(rop2, toPixel(c), 0xFFFFFF);
}

// Sets cr's source to a brush: its colour, or its hatch as a repeating 8 x 8 image.
void brushSource(cairo_t* cr, const DeviceContext& dc, const GdiObject* brush, int rop2) {
    Paint p = brushPaint(dc, brush);
    // Without a hatch one plain colour is enough, and no tile is built.
    if (p.hatch < 0) return sourceColour(cr, applyRop2(rop2, p.colour, 0xFFFFFF));
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
    int stride = cairo_image_surface_get_stride(tile) / 4;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t c;
            // A zero word is fully transparent in ARGB32, so the gaps of a hatch with a
            // transparent background leave the page as it is. Painted cells need the alpha byte
            // set, or they would vanish too.
            data[y * stride + x] =
                p.at(x + p.brushOrg.x, y + p.brushOrg.y, c) ? (applyRop2(rop2, c, 0xFFFFFF) | 0xFF000000) : 0;
        }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Nearest filtering keeps the cells of the hatch sharp when they are scaled to the page.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, and the pattern one to the tile, so
    // these two calls give up only the local references.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

// Draws on the cairo context of the DC's job. Each drawing method calls begin, which returns null
// outside a document and so makes the call do nothing, then builds a path in device dots, paints
// it and calls end_. The driver has no fields of its own, so one instance serves every printer DC.
class PdfDriver : public GraphicsDriver {
public:
    int technology() const override { return DT_RASPRINTER; }
    // Sizes in dots are inches times dpi, rounded: 8.27 inches at 600 dpi is 4962. HORZSIZE and
    // VERTSIZE are in millimetres, so 8.5 inches gives 216. These work without an open document,
    // as they need only the job's settings.
    int deviceCaps(const DeviceContext& dc, int index) const override {
        const PrintJob* j = jobOf(dc);
        switch (index) {
        case HORZRES:
        case PHYSICALWIDTH:
            return int(std::lround(j->widthInches * j->dpi));
        case VERTRES:
        case PHYSICALHEIGHT:
            return int(std::lround(j->heightInches * j->dpi));
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY:
            return 0;
        case HORZSIZE:
            return int(std::lround(j->widthInches * 25.4));
        case VERTSIZE:
            return int(std::lround(j->heightInches * 25.4));
        case LOGPIXELSX:
        case LOGPIXELSY:
            return j->dpi;
        default:
            return GraphicsDriver::deviceCaps(dc, index);
        }
    }
    void lineTo(DeviceContext& dc, POINT from, POINT to) override {
        POINT p[2] = {from, to};
        stroke(dc, p, 2, false);
    }
    void polyline(DeviceContext& dc, const POINT* p, int n) override { stroke(dc, p, n, false); }
    void polygon(DeviceContext& dc, const POINT* p, int n) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        path(dc, cr, p, n, true);
        finishShape(dc, cr);
    }
    void rectangle(DeviceContext& dc, const RECT& r) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        RECT d = toDevice(dc, r);
        // The path runs through the centres of the outermost pixels, because right and bottom are
        // exclusive. A box from 0 to 10 gives a line from 0.5 to 9.5, and a pen one dot wide then
        // covers exactly 0 to 10.
        cairo_rectangle(cr, d.left + 0.5, d.top + 0.5, d.right - d.left - 1, d.bottom - d.top - 1);
        finishShape(dc, cr);
    }
    void ellipse(DeviceContext& dc, const RECT& r) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        ellipsePath(cr, toDevice(dc, r), 0, 2 * M_PI, false);
        cairo_close_path(cr);
        finishShape(dc, cr);
    }
    void roundRect(DeviceContext& dc, const RECT& r, SIZE corner) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        RECT d = toDevice(dc, r);
        double x0 = d.left + 0.5, y0 = d.top + 0.5, x1 = d.right - 0.5, y1 = d.bottom - 0.5;
        // Corner sizes are full ellipse diameters, cut down to the rectangle and halved into
        // radii. A corner 40 wide in a box whose path is 30 wide gives a radius of 15.
        double a = std::min<double>(corner.cx, x1 - x0) / 2, b = std::min<double>(corner.cy, y1 - y0) / 2;
        cairo_new_path(cr);
        // One quarter of a unit circle, scaled to the corner's radii. The scale is undone before
        // anything is stroked, so the pen keeps an even width. The lower limit of 1e-3 is there
        // because a zero scale cannot be inverted and would put the context into an error state.
        auto quarter = [&](double cx, double cy, double from) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, std::max(a, 1e-3), std::max(b, 1e-3));
            cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
            cairo_restore(cr);
        };
        // The quarters go clockwise from the top right. cairo_arc joins each to the end of the one
        // before with a straight line, which draws three of the sides; closing the path draws the
        // fourth.
        quarter(x1 - a, y0 + b, -M_PI / 2);
        quarter(x1 - a, y1 - b, 0);
        quarter(x0 + a, y1 - b, M_PI / 2);
        quarter(x0 + a, y0 + b, M_PI);
        cairo_close_path(cr);
        finishShape(dc, cr);
    }
    void arc(DeviceContext& dc, const RECT& r, POINT start, POINT end) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        RECT d = toDevice(dc, r);
        POINT s = toDevice(dc, start), e = toDevice(dc, end);
        double cx = (d.left + d.right) / 2.0, cy = (d.top + d.bottom) / 2.0;
        double rx = std::max((d.right - d.left) / 2.0, 1e-3), ry = std::max((d.bottom - d.top) / 2.0, 1e-3);
        // Dividing by the radii turns the points into angles on the unit circle, the space in
        // which ellipsePath draws. Without it the ends would be misplaced on an ellipse that is
        // not a circle.
        double a0 = std::atan2((s.y - cy) / ry, (s.x - cx) / rx),
               a1 = std::atan2((e.y - cy) / ry, (e.x - cx) / rx);
        // The y axis points down, so decreasing angles run counterclockwise on the page, the
        // default direction of Arc in Win32.
        ellipsePath(cr, d, a0, a1, true);
        strokeCurrent(dc, cr);
        end_(cr);
    }
    void fillRect(DeviceContext& dc, const RECT& r, GdiObject* brush) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        RECT d = toDevice(dc, r);
        // No half-dot shift here: a fill covers whole pixels, from edge to edge of the box, and
        // has no outline to centre.
        cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
        brushSource(cr, dc, brush, R2_COPYPEN);
        cairo_fill(cr);
        end_(cr);
    }
    void patBlt(DeviceContext& dc, const RECT& r, DWORD rop) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        RECT d = toDevice(dc, r);
        cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
        if (rop == PATCOPY)
            brushSource(cr, dc, dc.s.brush, R2_COPYPEN);
        else
            sourceColour(cr, applyRop3(rop, toPixel(dc.s.brush->brush.lbColor), 0, 0xFFFFFF));
        cairo_fill(cr);
        end_(cr);
    }
    COLORREF setPixel(DeviceContext& dc, POINT p, COLORREF c) override {
        cairo_t* cr = begin(dc);
        if (!cr) return CLR_INVALID;
        POINT d = toDevice(dc, p);
        // A pixel is a filled square one dot wide, so its printed size shrinks as the resolution
        // grows.
        cairo_rectangle(cr, d.x, d.y, 1, 1);
        sourceColour(cr, toPixel(c));
        cairo_fill(cr);
        end_(cr);
        return c;
    }
    void textOut(DeviceContext& dc, POINT p, const char* text, int length) override {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        cairoText(cr, dc, toDevice(dc, p), text, length);
        end_(cr);
    }
    // The raster operation is worked out per pixel into a temporary opaque image, which is then
    // stretched over the destination. On white paper SRCAND gives the source itself, and SRCPAINT
    // gives white everywhere.
    void drawImage(DeviceContext& dc, const RECT& dst, const Surface& src, const RECT& area,
                   DWORD rop) override {
        cairo_t* cr = begin(dc);
        int w = area.right - area.left, h = area.bottom - area.top;
        // end_ accepts null, so one exit serves both a missing document and an empty source area,
        // where the state saved by begin must still be restored.
        if (!cr || w <= 0 || h <= 0) return end_(cr);
        RECT d = toDevice(dc, dst);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
        int stride = cairo_image_surface_get_stride(image) / 4;
        uint32_t pattern = toPixel(dc.s.brush->brush.lbColor);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = area.left + x, sy = area.top + y;
                // Parts of the area that lie outside the source count as black.
                uint32_t s = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height ? src.at(sx, sy) : 0;
                data[y * stride + x] = applyRop3(rop, pattern, s & 0xFFFFFF, 0xFFFFFF);
            }
        cairo_surface_mark_dirty(image);
        // The clip is set before the scaling because its rectangle is in device dots. It narrows
        // the clip made by begin, and end_ undoes both.
        cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
        cairo_clip(cr);
        cairo_translate(cr, d.left, d.top);
        // From here one unit is one source pixel: 100 pixels over 400 dots give a scale of 4. The
        // source must be set after this, since cairo fixes it to the coordinates in force at that
        // moment.
        cairo_scale(cr, double(d.right - d.left) / w, double(d.bottom - d.top) / h);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_destroy(image);
        end_(cr);
    }

private:
    // The job's context with the DC's clip applied, or null outside a document.
    static cairo_t* begin(DeviceContext& dc) {
        cairo_t* cr = jobOf(dc)->cr;
        if (!cr) return nullptr;
        cairo_save(cr);
        // The current path is not part of what cairo_save keeps, so leftovers of an earlier call
        // would otherwise join the clip.
        cairo_new_path(cr);
        // The rectangles are in device dots. A clip that is set but has no rectangles hides
        // everything, as clipping to an empty path leaves no area.
        if (dc.s.clipped) {
            for (const RECT& r : dc.s.clip)
                cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_clip(cr);
        }
        return cr;
    }
    static void end_(cairo_t* cr) {
        if (cr) cairo_restore(cr);
    }
    static void path(DeviceContext& dc, cairo_t* cr, const POINT* p, int n, bool closed) {
        cairo_new_path(cr);
        // The first cairo_line_to on an empty path acts as a move, so the first point needs no
        // case of its own.
        for (int i = 0; i < n; ++i) {
            POINT d = toDevice(dc, p[i]);
            cairo_line_to(cr, d.x + 0.5, d.y + 0.5);
        }
        if (closed) cairo_close_path(cr);
    }
    // For a box from 0 to 10 the centre is 5 and the radius 4.5, so the curve runs through pixel
    // centres from 0.5 to 9.5, as in rectangle. The scale is restored before returning; the path
    // stays, and a later stroke is not distorted.
    static void ellipsePath(cairo_t* cr, const RECT& d, double from, double to, bool backwards) {
        double rx = std::max((d.right - d.left - 1) / 2.0, 1e-3),
               ry = std::max((d.bottom - d.top - 1) / 2.0, 1e-3);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, (d.left + d.right) / 2.0, (d.top + d.bottom) / 2.0);
        cairo_scale(cr, rx, ry);
        if (backwards)
            cairo_arc_negative(cr, 0, 0, 1, from, to);
        else
            cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    }
    static void strokeCurrent(DeviceContext& dc, cairo_t* cr) {
        const LOGPEN& pen = dc.s.pen->pen;
        // Nothing is drawn, but the path is still dropped.
        if (isNullPen(dc.s.pen) || dc.s.rop2 == R2_NOP) return cairo_new_path(cr);
        int w = penWidth(dc);
        cairo_set_line_width(cr, w);
        cairo_set_line_cap(cr, w > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, w > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                            dashDotDot[] = {9, 3, 3, 3, 3, 3};
        // Dash lengths are in device dots and apply only to pens one dot wide; wider ones are
        // drawn solid. The dash is part of the saved state, so end_ brings back the solid line for
        // the next call.
        if (w == 1 && pen.lopnStyle == PS_DASH) cairo_set_dash(cr, dash, 2, 0);
        if (w == 1 && pen.lopnStyle == PS_DOT) cairo_set_dash(cr, dot, 2, 0);
        if (w == 1 && pen.lopnStyle == PS_DASHDOT) cairo_set_dash(cr, dashDot, 4, 0);
        if (w == 1 && pen.lopnStyle == PS_DASHDOTDOT) cairo_set_dash(cr, dashDotDot, 6, 0);
        sourceColour(cr, onPaper(dc.s.rop2, pen.lopnColor));
        cairo_stroke(cr);
    }
    // Fills first and strokes second, so the outline lies on top. It also ends what begin started,
    // so callers must not call end_ after it.
    static void finishShape(DeviceContext& dc, cairo_t* cr) {
        cairo_set_fill_rule(cr, dc.s.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                             : CAIRO_FILL_RULE_EVEN_ODD);
        if (!isNullBrush(dc.s.brush) && dc.s.rop2 != R2_NOP) {
            brushSource(cr, dc, dc.s.brush, dc.s.rop2);
            // The path has to survive the fill, because strokeCurrent draws its outline from the
            // same one.
            cairo_fill_preserve(cr);
        }
        strokeCurrent(dc, cr);
        end_(cr);
    }
    void stroke(DeviceContext& dc, const POINT* p, int n, bool closed) {
        cairo_t* cr = begin(dc);
        if (!cr) return;
        path(dc, cr, p, n, closed);
        strokeCurrent(dc, cr);
        end_(cr);
    }
};

PdfDriver& pdfDriver() {
    static PdfDriver driver;
    return driver;
}

// The job behind a handle, or null for a dead handle or a DC of another kind, whose driverData
// must not be read as a PrintJob.
PrintJob* printJob(HDC hdc) {
    DeviceContext* dc = liveDC(hdc);
    return dc && dc->kind == DcKind::Printer ? jobOf(*dc) : nullptr;
}

// Releasing the last reference finishes the PDF file, so the file may be written here. The
// pointers are cleared because cr doubles as the sign of an open document, and a second call then
// does nothing.
void closeJob(PrintJob* j) {
    if (j->cr) cairo_destroy(j->cr);
    if (j->surface) cairo_surface_destroy(j->surface);
    j->cr = nullptr;
    j->surface = nullptr;
}

} // namespace

// A document still open is dropped along with its file; one ended by EndDoc stays on disk. The DC
// must still be live here, because AbortDoc finds the job through its handle.
void freePrintJob(DeviceContext& dc) {
    AbortDoc(&dc);
    delete jobOf(dc);
    dc.driverData = nullptr;
}

// Only the settings are stored; the file is not created before StartDoc. The path is copied into
// the job, so the caller's string may go away.
HDC createPdfPrinterDC(const char* path, double pageWidthInches, double pageHeightInches, int dotsPerInch) {
    if (!path || pageWidthInches <= 0 || pageHeightInches <= 0 || dotsPerInch <= 0) return nullptr;
    HDC dc = newDC(DcKind::Printer, &pdfDriver());
    dc->driverData = new PrintJob{path, pageWidthInches, pageHeightInches, dotsPerInch};
    return dc;
}

int StartDoc(HDC hdc, const DOCINFO*) {
    PrintJob* j = printJob(hdc);
    // One document at a time: a second StartDoc fails and leaves the open one alone.
    if (!j || j->cr) return SP_ERROR;
    j->surface = cairo_pdf_surface_create(j->path.c_str(), j->widthInches * 72, j->heightInches * 72);
    if (cairo_surface_status(j->surface) != CAIRO_STATUS_SUCCESS) {
        closeJob(j);
        return SP_ERROR;
    }
    j->cr = cairo_create(j->surface);
    // From dots to points. At 600 dpi the factor is 0.12, so a page of 5100 dots (8.5 inches)
    // becomes 612 points, the width given to the surface.
    cairo_scale(j->cr, 72.0 / j->dpi, 72.0 / j->dpi);
    return 1;
}

// Only checks that a document is open. cairo needs no call to begin a page: drawing after
// cairo_show_page lands on the next one.
int StartPage(HDC hdc) {
    PrintJob* j = printJob(hdc);
    return j && j->cr ? 1 : SP_ERROR;
}

int EndPage(HDC hdc) {
    PrintJob* j = printJob(hdc);
    if (!j || !j->cr) return SP_ERROR;
    // The abort procedure is asked once per page, before the page is emitted. Returning zero
    // cancels the whole document, pages already ended included.
    if (j->abort && !j->abort(hdc, 0)) {
        AbortDoc(hdc);
        return SP_APPABORT;
    }
    cairo_show_page(j->cr);
    return 1;
}

int EndDoc(HDC hdc) {
    PrintJob* j = printJob(hdc);
    if (!j || !j->cr) return SP_ERROR;
    // Finishing writes the rest of the file, so errors such as a full disk can show up only now.
    // The status has to be read before closeJob lets the surface go.
    cairo_surface_finish(j->surface);
    bool ok = cairo_surface_status(j->surface) == CAIRO_STATUS_SUCCESS;
    closeJob(j);
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
    PrintJob* j = printJob(hdc);
    if (!j) return SP_ERROR;
    // Read before closeJob clears cr. The file is removed only if a document was open, so a call
    // after EndDoc does not delete the finished PDF, and removed last, since closing may still
    // write to it.
    bool open = j->cr != nullptr;
    closeJob(j);
    if (open) std::remove(j->path.c_str());
    return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
    PrintJob* j = printJob(hdc);
    if (!j) return SP_ERROR;
    j->abort = proc;
    return 1;
}

int Escape(HDC hdc, int escape, int, const void*, void* output) {
    // GETPHYSPAGESIZE is the one escape answered; output must have room for a POINT, filled with
    // the page size in dots. Everything else gives 0, which means not supported.
    if (escape != GETPHYSPAGESIZE || !output || !printJob(hdc)) return 0;
    *static_cast<POINT*>(output) = {GetDeviceCaps(hdc, PHYSICALWIDTH), GetDeviceCaps(hdc, PHYSICALHEIGHT)};
    return 1;
}
