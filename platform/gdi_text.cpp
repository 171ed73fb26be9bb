// Text: fonts, metrics, TextOut, DrawText and extents, through Pango on a
// font map of our own, so that nothing depends on the user's fontconfig.
// Hinting, hinted metrics and antialiasing are off; glyphs are whole
// pixels, and the same text measures and draws the same on every machine
// with these files.
//
// Two sets of files: the fixed set (the DejaVu files of the core set),
// which every run without a display and every test measures with, and the
// installed set, used with a real display: the Liberation faces, drawn in
// the metrics of the faces the system names. A table maps the system's
// face names ("Arial", "Times New Roman", "Courier New", "Small Fonts",
// ...) to a sans, serif or monospaced face of the set in use.
//
// A LOGFONT height below 0 is the em size, above 0 the cell height (ascent
// plus descent), 0 a cell of 16; all in device units. The escapement turns
// the text counter-clockwise about its reference point; the reference
// point follows the text alignment (left, centre or right; top, baseline
// or bottom of the cell). Bytes of 0x80 and above are taken as Latin-1.
#include "platform/gdi_internal.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace {

// Half the widest image surface cairo makes, less a margin.
constexpr int MAX_TEXT_REACH = 16000;

// The fixed set: the DejaVu files of the core set, which every test measures with.
const char* const fontDir = "/usr/share/fonts/truetype/dejavu/";
const char* const fontFiles[] = {"DejaVuSans.ttf",       "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                                 "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf",  "DejaVuSansMono-Bold.ttf"};
// The installed set adds the metric-compatible Liberation faces, when they are there.
const char* const installedDir = "/usr/share/fonts/truetype/liberation2/";
const char* const installedFiles[] = {"LiberationSans-Regular.ttf",  "LiberationSans-Bold.ttf",
                                      "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf",
                                      "LiberationMono-Regular.ttf",  "LiberationMono-Bold.ttf"};

bool installedFonts = false;

enum class Kind { Sans, Serif, Mono };

// The system's face names and the kind of face each stands for; a face not
// listed goes by the words in its name, then by its pitch and family.
struct FaceRow {
    const char* face; // lower case
    Kind kind;
};
const FaceRow faceTable[] = {
    {"arial", Kind::Sans},
    {"helv", Kind::Sans},
    {"helvetica", Kind::Sans},
    {"ms sans serif", Kind::Sans},
    {"ms shell dlg", Kind::Sans},
    {"small fonts", Kind::Sans},
    {"system", Kind::Sans},
    {"tahoma", Kind::Sans},
    {"verdana", Kind::Sans},
    {"modern", Kind::Sans},
    {"times new roman", Kind::Serif},
    {"times", Kind::Serif},
    {"tms rmn", Kind::Serif},
    {"ms serif", Kind::Serif},
    {"roman", Kind::Serif},
    {"script", Kind::Serif},
    {"courier new", Kind::Mono},
    {"courier", Kind::Mono},
    {"fixedsys", Kind::Mono},
    {"terminal", Kind::Mono},
    {"lucida console", Kind::Mono},
    {"consolas", Kind::Mono},
};

bool haveInstalledFiles() {
    static bool have = access((std::string(installedDir) + installedFiles[0]).c_str(), R_OK) == 0;
    return have;
}

PangoContext* makeContext() {
    FcConfig* config = FcConfigCreate();
    auto add = [&](const char* dir, const char* f) {
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>((std::string(dir) + f).c_str()));
    };
    for (const char* f : fontFiles)
        add(fontDir, f);
    if (haveInstalledFiles())
        for (const char* f : installedFiles)
            add(installedDir, f);
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);
    PangoContext* c = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    return c;
}

PangoContext* context() {
    static PangoContext* ctx = makeContext();
    return ctx;
}

bool faceHas(const std::string& face, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (face.find(w) != std::string::npos) return true;
    return false;
}

Kind kindOf(const LOGFONT& f) {
    std::string face;
    for (const char* c = f.lfFaceName; *c && c < f.lfFaceName + LF_FACESIZE; ++c)
        face += char(std::tolower(static_cast<unsigned char>(*c)));
    if (!face.empty() && face[0] == '@') face.erase(0, 1); // the vertical form of a face
    for (const FaceRow& row : faceTable)
        if (face == row.face) return row.kind;
    if ((f.lfPitchAndFamily & 3) == FIXED_PITCH || faceHas(face, {"courier", "fixedsys", "terminal", "mono"}))
        return Kind::Mono;
    if ((f.lfPitchAndFamily & 0xF0) == FF_ROMAN || faceHas(face, {"times", "roman", "serif"}))
        return Kind::Serif;
    return Kind::Sans;
}

const char* familyFor(const LOGFONT& f) {
    Kind k = kindOf(f);
    if (installedFonts && haveInstalledFiles())
        return k == Kind::Mono    ? "Liberation Mono"
               : k == Kind::Serif ? "Liberation Serif"
                                  : "Liberation Sans";
    return k == Kind::Mono ? "DejaVu Sans Mono" : k == Kind::Serif ? "DejaVu Serif" : "DejaVu Sans";
}

PangoFontDescription* describe(const LOGFONT& f, double em) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, familyFor(f));
    pango_font_description_set_weight(d, f.lfWeight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
    return d;
}

std::string utf8(const char* text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

PangoLayout* layoutFor(const LOGFONT& f, double em, const char* text, int length) {
    PangoLayout* layout = pango_layout_new(context());
    PangoFontDescription* d = describe(f, em);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    std::string s = utf8(text, length);
    pango_layout_set_text(layout, s.data(), int(s.size()));
    return layout;
}

// The em size of a font: a cell height is scaled by the family's cell-to-em ratio.
double emSize(const LOGFONT& f) {
    if (f.lfHeight < 0) return -f.lfHeight;
    double cell = f.lfHeight ? f.lfHeight : 16;
    PangoLayout* probe = layoutFor(f, 1000, "x", 1);
    PangoRectangle logical;
    pango_layout_get_extents(probe, nullptr, &logical);
    g_object_unref(probe);
    return cell * 1000.0 * PANGO_SCALE / logical.height;
}

struct Laid {
    PangoLayout* layout;
    int width, height, ascent;
};

Laid lay(const LOGFONT& f, const char* text, int length) {
    PangoLayout* layout = layoutFor(f, emSize(f), text, length);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return {layout, logical.width, logical.height, PANGO_PIXELS(pango_layout_get_baseline(layout))};
}

double escapementOf(const LOGFONT& f) {
    return f.lfEscapement * M_PI / 1800.0;
}

// Moves cr from the reference point to the top-left of the text cell, turned with the escapement.
void placeCell(cairo_t* cr, const DeviceContext& dc, const Laid& t) {
    UINT a = dc.s.textAlign;
    double ox = (a & TA_CENTER) == TA_CENTER ? -t.width / 2 : (a & TA_RIGHT) ? -t.width : 0;
    double oy = (a & TA_BASELINE) == TA_BASELINE ? -t.ascent : (a & TA_BOTTOM) ? -t.height : 0;
    cairo_rotate(cr, -escapementOf(dc.s.font->font));
    cairo_translate(cr, std::floor(ox), oy);
}

void maskFromAlpha(cairo_surface_t* s, Mask& m) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = m.box.top; y < m.box.bottom; ++y)
        for (int x = m.box.left; x < m.box.right; ++x)
            if (data[(y - m.box.top) * stride + (x - m.box.left)] >= 128) m.set(x, y);
}

} // namespace

void defaultFont(LOGFONT& out, int stock) {
    out = LOGFONT{};
    out.lfWeight = FW_NORMAL;
    const char* face = "System";
    switch (stock) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        out.lfHeight = 13;
        out.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        face = "Courier";
        break;
    case ANSI_VAR_FONT:
        out.lfHeight = 13;
        out.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        face = "MS Sans Serif";
        break;
    case DEFAULT_GUI_FONT:
        out.lfHeight = -11;
        out.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        face = "MS Shell Dlg";
        break;
    default:
        out.lfHeight = 16;
        out.lfWeight = FW_BOLD;
        out.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        break;
    }
    std::strncpy(out.lfFaceName, face, LF_FACESIZE - 1);
}

namespace {

// Laying out text through Pango costs far more than the pixels it gives, and
// forms draw the same captions again at every repaint; so the measures and
// the masks of recent texts are kept, by font and text. Both caches are
// emptied whole when they grow past their bound.
constexpr size_t textCacheLimit = 2048;

// The key is built in a buffer kept for it, so a look-up that finds its
// text allocates nothing.
const std::string& textKey(const LOGFONT& f, const char* text, int length, const char* prefix = "") {
    thread_local std::string key;
    char head[96];
    int n = std::snprintf(head, sizeof head, "%d/%d/%d/%d/%d/%d%d%d/%d/%d/", int(f.lfHeight), int(f.lfWidth),
                          int(f.lfEscapement), int(f.lfOrientation), int(f.lfWeight), f.lfItalic,
                          f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfPitchAndFamily);
    key.assign(prefix);
    key.append(head, size_t(std::max(0, n)));
    key.append(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE));
    key += '\n';
    key.append(text, size_t(std::max(0, length)));
    return key;
}

std::unordered_map<std::string, TextRun>& measureCache() {
    static std::unordered_map<std::string, TextRun> cache;
    return cache;
}

struct TextMasks {
    Mask glyphs{RECT{}}; // the boxes are relative to the text's reference point
    Mask box{RECT{}};
};

std::unordered_map<std::string, TextMasks>& maskCache() {
    static std::unordered_map<std::string, TextMasks> cache;
    return cache;
}

Mask shifted(const Mask& m, int dx, int dy) {
    Mask out = m;
    OffsetRect(&out.box, dx, dy);
    return out;
}

} // namespace

void useInstalledFonts(bool installed) {
    if (installedFonts == installed) return;
    installedFonts = installed;
    measureCache().clear();
    maskCache().clear();
}

const char* fontFamilyOf(const LOGFONT& f) {
    return familyFor(f);
}

TextRun measureText(const LOGFONT& f, const char* text, int length) {
    const std::string& key = textKey(f, text, length);
    auto& cache = measureCache();
    if (auto at = cache.find(key); at != cache.end()) return at->second;
    std::string missed = key; // the buffer is the next look-up's
    Laid t = lay(f, text, length);
    g_object_unref(t.layout);
    TextRun run{t.width, t.height, t.ascent};
    if (cache.size() >= textCacheLimit) cache.clear();
    cache.emplace(std::move(missed), run);
    return run;
}

TEXTMETRIC fontMetrics(const LOGFONT& f) {
    TEXTMETRIC tm{};
    double em = emSize(f);
    Laid t = lay(f, "x", 1);
    tm.tmHeight = t.height;
    tm.tmAscent = t.ascent;
    tm.tmDescent = t.height - t.ascent;
    tm.tmInternalLeading = std::max(0, t.height - int(std::lround(em)));
    PangoFontDescription* d = describe(f, em);
    PangoFontMetrics* m = pango_context_get_metrics(context(), d, nullptr);
    tm.tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    g_object_unref(t.layout);
    tm.tmMaxCharWidth = measureText(f, "W", 1).width;
    tm.tmWeight = f.lfWeight >= 600 ? FW_BOLD : FW_NORMAL;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = ' ';
    tm.tmLastChar = char(0xFF);
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    Kind kind = kindOf(f);
    bool mono = kind == Kind::Mono;
    tm.tmPitchAndFamily = BYTE(TMPF_VECTOR | TMPF_TRUETYPE | (mono ? 0 : TMPF_FIXED_PITCH) |
                               (mono                  ? FF_MODERN
                                : kind == Kind::Serif ? FF_ROMAN
                                                      : FF_SWISS));
    tm.tmCharSet = f.lfCharSet;
    return tm;
}

void textMasks(const DeviceContext& dc, POINT p, const char* text, int length, Mask& glyphs, Mask& box) {
    // The cell's place around the point follows the alignment too.
    char align[16];
    std::snprintf(align, sizeof align, "%u|", unsigned(dc.s.textAlign));
    const std::string& key = textKey(dc.s.font->font, text, length, align);
    auto& cache = maskCache();
    if (auto at = cache.find(key); at != cache.end()) {
        glyphs = shifted(at->second.glyphs, p.x, p.y);
        box = shifted(at->second.box, p.x, p.y);
        return;
    }
    std::string missed = key; // the buffer is the next look-up's
    Laid t = lay(dc.s.font->font, text, length);
    // The box of the turned cell, in device pixels. An unturned cell needs
    // only its own width and height on each side of the point (whatever the
    // alignment): a square of the longer side would grow with the square of
    // a long text's length.
    // An image surface is at most 32767 pixels across, more than any
    // screen or page shows: a longer text is drawn as far as that reaches.
    const bool turned = dc.s.font->font.lfEscapement % 3600 != 0;
    const int reach = int(std::hypot(t.width, t.height)) + 3;
    const int reachX = std::min(turned ? reach : t.width + 2, MAX_TEXT_REACH);
    const int reachY = std::min(turned ? reach : t.height + 2, MAX_TEXT_REACH);
    RECT area{p.x - reachX, p.y - reachY, p.x + reachX, p.y + reachY};
    int w = area.right - area.left, h = area.bottom - area.top;
    glyphs = Mask(area);
    box = Mask(area);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_translate(cr, p.x - area.left, p.y - area.top);
        placeCell(cr, dc, t);
        if (pass == 0) {
            pango_cairo_update_context(cr, context());
            pango_layout_context_changed(t.layout);
            pango_cairo_show_layout(cr, t.layout);
        } else {
            cairo_rectangle(cr, 0, 0, t.width, t.height);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        maskFromAlpha(surface, pass == 0 ? glyphs : box);
        cairo_surface_destroy(surface);
    }
    g_object_unref(t.layout);
    if (cache.size() >= textCacheLimit) cache.clear();
    cache.emplace(std::move(missed), TextMasks{shifted(glyphs, -p.x, -p.y), shifted(box, -p.x, -p.y)});
}

void cairoText(cairo_t* cr, const DeviceContext& dc, POINT p, const char* text, int length) {
    Laid t = lay(dc.s.font->font, text, length);
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    placeCell(cr, dc, t);
    if (dc.s.bkMode == OPAQUE) {
        COLORREF b = dc.s.bkColor;
        cairo_set_source_rgb(cr, GetRValue(b) / 255.0, GetGValue(b) / 255.0, GetBValue(b) / 255.0);
        cairo_rectangle(cr, 0, 0, t.width, t.height);
        cairo_fill(cr);
    }
    COLORREF f = dc.s.textColor;
    cairo_set_source_rgb(cr, GetRValue(f) / 255.0, GetGValue(f) / 255.0, GetBValue(f) / 255.0);
    pango_cairo_update_context(cr, context());
    pango_layout_context_changed(t.layout);
    pango_cairo_show_layout(cr, t.layout);
    cairo_restore(cr);
    g_object_unref(t.layout);
}

// ---- Fonts ----

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    GdiObject* o = newObject(ObjectKind::Font);
    o->font = *font;
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return o;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face) {
    LOGFONT f{height,
              width,
              escapement,
              orientation,
              weight,
              BYTE(italic),
              BYTE(underline),
              BYTE(strikeOut),
              BYTE(charSet),
              BYTE(outPrecision),
              BYTE(clipPrecision),
              BYTE(quality),
              BYTE(pitchAndFamily),
              {}};
    if (face) std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&f);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !metrics) return FALSE;
    *metrics = fontMetrics(dc->s.font->font);
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !size || (!text && length > 0)) return FALSE;
    TextRun r = measureText(dc->s.font->font, text ? text : "", std::max(length, 0));
    *size = {r.width, r.height};
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, const char* text, int length, SIZE* size) {
    return GetTextExtentPoint32(hdc, text, length, size);
}

int GetTextFace(HDC hdc, int size, char* face) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !face || size <= 0) return 0;
    std::strncpy(face, dc->s.font->font.lfFaceName, size_t(size));
    face[size - 1] = 0;
    return int(std::strlen(face));
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !text || length < 0) return FALSE;
    bool updateCp = dc->s.textAlign & TA_UPDATECP;
    POINT at = updateCp ? dc->s.current : POINT{x, y};
    dc->driver->textOut(*dc, at, text, length);
    if (updateCp) dc->s.current.x += measureText(dc->s.font->font, text, length).width;
    return TRUE;
}
