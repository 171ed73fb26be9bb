// Text: exact metrics of the fixed fonts, extents, DrawText's layout
// flags, text alignment and the current position, and the pixels of
// horizontal, opaque and 90-degree text against their reference.
#include "gdi_test_support.h"
#include "platform/graphics_driver.h"

#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns a font that the caller owns and has to select out of its DC before deleting. A negative
// height asks for the character height, without the internal leading a cell height includes. The
// angle is in tenths of a degree, so 900 gives text that runs straight up.
HFONT diagramFont(int escapement = 0) {
    return CreateFont(-13, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_STRING_PRECIS,
                      CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
}

// Pins exact numbers, so a change in font scaling or rounding shows up here first. The descent
// follows from the table: a height of 16 less an ascent of 12 leaves 4.
TEST(GdiText, MetricsOfTheFixedFonts) {
    struct Case {
        const char* face;
        BYTE pitchAndFamily;
        int weight;
        LONG height, ascent, aveWidth;
        // The low bit of the reported value is set for variable pitch, despite its name
        // TMPF_FIXED_PITCH. That is why the proportional face expects an odd value and the fixed
        // one an even value.
        BYTE tmPitchAndFamily;
        LONG extent; // of "Gain 1.5"
    };
    const Case cases[] = {
        {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, FW_NORMAL, 16, 12, 7, 0x17, 54},
        {"Courier New", FIXED_PITCH | FF_MODERN, FW_NORMAL, 16, 12, 8, 0x36, 64},
    };
    Canvas c(4, 4);
    for (const Case& k : cases) {
        HFONT f = CreateFont(-13, 0, 0, 0, k.weight, 0, 0, 0, 0, 0, 0, 0, k.pitchAndFamily, k.face);
        HGDIOBJ old = SelectObject(c.dc, f);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
        EXPECT_EQ(tm.tmHeight, k.height) << k.face;
        EXPECT_EQ(tm.tmAscent, k.ascent) << k.face;
        EXPECT_EQ(tm.tmDescent, k.height - k.ascent) << k.face;
        EXPECT_EQ(tm.tmAveCharWidth, k.aveWidth) << k.face;
        EXPECT_EQ(tm.tmPitchAndFamily, k.tmPitchAndFamily) << k.face;
        SIZE s;
        GetTextExtentPoint32(c.dc, "Gain 1.5", 8, &s);
        EXPECT_EQ(s.cx, k.extent) << k.face;
        EXPECT_EQ(s.cy, k.height) << k.face;
        char face[LF_FACESIZE];
        EXPECT_EQ(GetTextFace(c.dc, LF_FACESIZE, face), int(std::strlen(k.face)));
        EXPECT_STREQ(face, k.face);
        // The font leaves the DC before it is deleted, because a selected object must not be
        // deleted.
        SelectObject(c.dc, old);
        EXPECT_TRUE(DeleteObject(f));
    }
    // A positive height is the cell: the same font asked for by its cell height.
    LOGFONT lf{};
    // The loop above got a 16-pixel cell from a height of -13, so asking for +16 has to lead back
    // to the same cell height.
    lf.lfHeight = 16;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    HFONT cell = CreateFontIndirect(&lf);
    SelectObject(c.dc, cell);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
}

// Measures with DT_CALCRECT, which adjusts the rectangle and draws nothing. Expected widths come
// from GetTextExtentPoint32, so the two ways of measuring have to agree.
TEST(GdiText, DrawTextMeasuresAndPlacesLines) {
    Canvas c(200, 100);
    HFONT f = diagramFont();
    SelectObject(c.dc, f);
    SIZE gain, one;
    GetTextExtentPoint32(c.dc, "Gain", 4, &gain);
    GetTextExtentPoint32(c.dc, "1.5", 3, &one);
    struct Case {
        const char* text;
        UINT format;
        int width; // of the rectangle given
        // A right of 0 means that the edge is not checked; the single-line case uses it because
        // the width given to the line break is left open.
        LONG right, bottom, height;
    };
    // The rectangle starts at y 10, so one 16-pixel line ends at 26 and two end at 42. In the
    // word-break case 40 pixels hold "Gain" but not the whole text, and the space at the break
    // adds nothing to the width. A "\r\n" pair counts as one break, and the "&" of a prefix takes
    // no width.
    const Case cases[] = {
        {"Gain", DT_CALCRECT | DT_NOPREFIX, 200, 10 + gain.cx, 26, 16},
        {"Gain\n1.5", DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS, 200, 10 + gain.cx, 42, 32},
        {"Gain\r\n1.5", DT_CALCRECT, 200, 10 + gain.cx, 42, 32},
        {"Gain 1.5", DT_CALCRECT | DT_WORDBREAK, 40, 10 + gain.cx, 42, 32},
        {"G&ain", DT_CALCRECT, 200, 10 + gain.cx, 26, 16},
        {"Gain\n1.5", DT_CALCRECT | DT_SINGLELINE, 200, 0, 26, 16},
    };
    for (const Case& k : cases) {
        // Built anew for each case, since DT_CALCRECT overwrites it. The return value is the text
        // height, not the bottom edge: 16 against 26 for one line.
        RECT r{10, 10, 10 + k.width, 90};
        EXPECT_EQ(DrawText(c.dc, k.text, -1, &r, k.format), k.height) << k.text;
        if (k.right) {
            EXPECT_EQ(r.right, k.right) << k.text;
        }
        EXPECT_EQ(r.bottom, k.bottom) << k.text;
    }
    // Tabs stop at multiples of eight average widths.
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    RECT r{0, 0, 200, 50};
    DrawText(c.dc, "a\tb", -1, &r, DT_CALCRECT | DT_EXPANDTABS);
    SIZE b;
    GetTextExtentPoint32(c.dc, "b", 1, &b);
    // The "a" ends before the first stop, so "b" starts exactly there: with an average width of 7
    // that is x 56.
    EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + b.cx);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiText, AlignmentAndTheCurrentPosition) {
    Canvas c(100, 40);
    HFONT f = diagramFont();
    SelectObject(c.dc, f);
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveToEx(c.dc, 5, 5, nullptr);
    // Under TA_UPDATECP the coordinates passed here are ignored; the text starts at the current
    // position (5, 5) and moves x on by its own width.
    TextOut(c.dc, 0, 0, "Gain", 4);
    SIZE s;
    GetTextExtentPoint32(c.dc, "Gain", 4, &s);
    POINT p;
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 5 + s.cx);
    EXPECT_EQ(GetTextAlign(c.dc), TA_UPDATECP);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Every position, colour and mode below is part of the stored picture "text", so changing one
// calls for a new reference.
TEST(GdiText, PixelsMatchTheirReference) {
    Canvas c(160, 90);
    HFONT f = diagramFont(), up = diagramFont(900);
    HGDIOBJ old = SelectObject(c.dc, f);
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 4, 2, "Gain 1.5", 8);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(255, 255, 0));
    SetTextColor(c.dc, RGB(0, 0, 0));
    TextOut(c.dc, 4, 22, "e-sTd", 5);
    SetTextAlign(c.dc, TA_CENTER | TA_BASELINE);
    TextOut(c.dc, 60, 60, "x(t)", 4);
    // Alignment is state of the DC; left centred on the baseline, it would carry over into the
    // draws that follow.
    SetTextAlign(c.dc, TA_TOP | TA_LEFT);
    RECT box{4, 66, 100, 88};
    DrawText(c.dc, "&File", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(c.dc, up);
    SetBkMode(c.dc, TRANSPARENT);
    // Text at 90 degrees climbs from its starting point, so it begins near the bottom of the
    // 90-pixel canvas.
    TextOut(c.dc, 120, 86, "Volts", 5);
    SelectObject(c.dc, old);
    DeleteObject(f);
    DeleteObject(up);
    EXPECT_TRUE(matchesReference(dcPixels(c.dc), "text"));
}

} // namespace

namespace {

TEST(GdiText, TheFaceTableMapsSystemFacesToTheSetInUse) {
    struct Case {
        const char* face;
        BYTE pitchAndFamily;
        const char* fixed;
        const char* installed;
    };
    // Known names decide by themselves, even with a leading "@". For an unknown name the pitch and
    // family choose: fixed pitch gives the mono face, FF_ROMAN the serif one, and neither gives
    // sans.
    const Case cases[] = {
        {"Arial", 0, "DejaVu Sans", "Liberation Sans"},
        {"Small Fonts", 0, "DejaVu Sans", "Liberation Sans"},
        {"Helv", 0, "DejaVu Sans", "Liberation Sans"},
        {"Times New Roman", 0, "DejaVu Serif", "Liberation Serif"},
        {"Courier New", 0, "DejaVu Sans Mono", "Liberation Mono"},
        {"@Courier New", 0, "DejaVu Sans Mono", "Liberation Mono"},
        {"Modern", 0, "DejaVu Sans", "Liberation Sans"},
        {"Unheard Of", FIXED_PITCH, "DejaVu Sans Mono", "Liberation Mono"},
        {"Unheard Of", VARIABLE_PITCH | FF_ROMAN, "DejaVu Serif", "Liberation Serif"},
        {"", 0, "DejaVu Sans", "Liberation Sans"},
    };
    // One file stands for the whole installed set. Where it is absent, the lookups below are
    // expected to fall back to the fixed families.
    bool installed = access("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", R_OK) == 0;
    for (const Case& c : cases) {
        LOGFONT lf{};
        lf.lfHeight = -13;
        lf.lfPitchAndFamily = c.pitchAndFamily;
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        EXPECT_STREQ(fontFamilyOf(lf), c.fixed) << c.face;
        useInstalledFonts(true);
        EXPECT_STREQ(fontFamilyOf(lf), installed ? c.installed : c.fixed) << c.face;
        // The switch outlives this call, so it is turned back each time; otherwise later
        // measurements would use the other set.
        useInstalledFonts(false);
    }
    // Measures follow the set: the same text in another set is measured afresh.
    Canvas canvas(4, 4);
    HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(canvas.dc, f);
    // Measured before, during and after the switch with one font handle, which would expose a
    // width remembered without regard to the set.
    SIZE fixed, other, again;
    GetTextExtentPoint32(canvas.dc, "Gain 1.5", 8, &fixed);
    useInstalledFonts(true);
    GetTextExtentPoint32(canvas.dc, "Gain 1.5", 8, &other);
    useInstalledFonts(false);
    GetTextExtentPoint32(canvas.dc, "Gain 1.5", 8, &again);
    EXPECT_EQ(again.cx, fixed.cx);
    if (installed) {
        EXPECT_NE(other.cx, fixed.cx);
    }
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// A long line of text is drawn in memory that grows with its length, not
// with its square, and as far as an image surface reaches: 8000
// characters (56,000 pixels) draw within a child's 2 GB, without a read
// past a surface that could not be made.
TEST(GdiText, ALongLineDrawsInLittleMemory) {
    // The limit and a possible crash stay in the child, so the remaining tests keep their memory.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The cast comes before the shift because 2 << 30 does not fit in a 32-bit int. Both the
        // soft and the hard limit become 2147483648 bytes.
        rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        setrlimit(RLIMIT_AS, &limit);
        Canvas c(200, 40);
        const std::string text(8000, 'x');
        TextOut(c.dc, 0, 0, text.c_str(), int(text.size()));
        RECT r{0, 0, 200, 40};
        DrawText(c.dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX);
        int ink = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 40; x++)
                ink += c.at(x, y) == RGB(0, 0, 0);
        // Leaves at once, so the child neither returns into the test runner nor runs its exit
        // handlers. Code 2 means that nothing black was found in the top left corner.
        _exit(ink > 0 ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status to read, so this has to hold before the next
    // check.
    ASSERT_TRUE(WIFEXITED(status)) << "the drawing ran out of memory";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
