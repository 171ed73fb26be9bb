// The raster rules: last pixels of lines, exclusive right and bottom edges,
// pen widths and styles, the null pen and brush, the binary and ternary
// raster operations, regions and clipping, origins, DIBs and DIB sections,
// and a scene of every primitive compared with its stored reference.
#include "gdi_test_support.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

// The tests draw on small Canvas surfaces, white unless another colour is given, and read single
// pixels back, often one just inside a shape and one just outside it. Pens and brushes are swapped
// for stock or earlier objects before they are deleted, because a selected object can't be
// deleted. Pixels are read through the DC, so a test that changes the clip or the origins resets
// them before it checks device positions. The scene test compares a whole surface with a stored
// picture, and the last test counts live objects instead of looking at pixels.
constexpr COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);

TEST(GdiRaster, LinesLeaveOutTheirLastPixel) {
    Canvas c(20, 20);
    MoveToEx(c.dc, 2, 3, nullptr);
    LineTo(c.dc, 8, 3);
    EXPECT_EQ(c.at(2, 3), black);
    EXPECT_EQ(c.at(7, 3), black);
    EXPECT_EQ(c.at(8, 3), white);
    POINT p;
    // The end point becomes the current position though its pixel was not painted, so a following
    // LineTo paints it as its own first pixel.
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 8);
    // Drawn there and back with XOR, a polyline leaves nothing behind.
    SetROP2(c.dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, white);
    SelectObject(c.dc, pen);
    POINT path[] = {{2, 10}, {15, 14}, {4, 18}, {2, 10}};
    // White XOR white is black, so one pass shows the path in black. The closed path starts and
    // ends at (2, 10): the first segment paints that pixel and the last leaves it out, so it flips
    // once. If segments painted both ends, the corners would flip twice and vanish.
    Polyline(c.dc, path, 4);
    EXPECT_EQ(c.at(2, 10), black);
    Polyline(c.dc, path, 4);
    // The scan starts at row 5 because the first line is still black on row 3; the polyline lies
    // in rows 10 to 18.
    for (int y = 5; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(c.at(x, y), white) << x << "," << y;
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiRaster, RectanglesExcludeRightAndBottomAndNullPenShrinksThem) {
    Canvas c(20, 20);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    Rectangle(c.dc, 2, 2, 8, 7);
    EXPECT_EQ(c.at(2, 2), black);
    EXPECT_EQ(c.at(7, 6), black);
    EXPECT_EQ(c.at(8, 6), white);
    EXPECT_EQ(c.at(7, 7), white);
    EXPECT_EQ(c.at(3, 3), RGB(255, 0, 0));
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    // Without an outline the fill loses one more column and row: the box from 10 to 14 fills only
    // 10 to 12, so 13 stays white in both directions.
    Rectangle(c.dc, 10, 10, 14, 14);
    EXPECT_EQ(c.at(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(c.at(12, 12), RGB(255, 0, 0));
    EXPECT_EQ(c.at(13, 12), white);
    EXPECT_EQ(c.at(12, 13), white);
    // A null brush leaves the inside alone.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Rectangle(c.dc, 1, 12, 6, 18);
    EXPECT_EQ(c.at(1, 12), black);
    EXPECT_EQ(c.at(3, 14), white);
    EXPECT_TRUE(DeleteObject(GetCurrentObject(c.dc, OBJ_BRUSH))); // a stock object: kept
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
}

TEST(GdiRaster, AnObjectStillSelectedIsNotDeleted) {
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 3, black);
    HGDIOBJ old = SelectObject(c.dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    // The refused deletion must leave the pen intact: GetObject still returns its width. Once the
    // old pen is selected again the same call succeeds, and the handle no longer has a type.
    EXPECT_FALSE(DeleteObject(pen));
    LOGPEN lp;
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
    // LOGPEN keeps the width in the x member of a POINT; y plays no part.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    SelectObject(c.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(GdiRaster, WidePensAreCentredOnThePath) {
    Canvas c(30, 30);
    HPEN pen = CreatePen(PS_SOLID, 3, black);
    SelectObject(c.dc, pen);
    MoveToEx(c.dc, 5, 10, nullptr);
    LineTo(c.dc, 20, 10);
    for (int y : {9, 10, 11})
        EXPECT_EQ(c.at(12, y), black) << y;
    EXPECT_EQ(c.at(12, 8), white);
    EXPECT_EQ(c.at(12, 12), white);
    EXPECT_EQ(c.at(20, 10), black); // round ends: a wide line reaches its end point
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Rectangle(c.dc, 5, 15, 15, 25); // outline from 4 to 6 on the left, 13 to 15 on the right
    EXPECT_EQ(c.at(4, 20), black);
    EXPECT_EQ(c.at(6, 20), black);
    EXPECT_EQ(c.at(7, 20), white);
    // The right edge runs along x = 14, since 15 is excluded. The 3-pixel pen adds one pixel on
    // each side, so 15 is inked and 16 is not.
    EXPECT_EQ(c.at(15, 20), black);
    EXPECT_EQ(c.at(16, 20), white);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiRaster, APenFarWiderThanTheSurfaceCostsWhatTheSurfaceDoes) {
    // A hundred thousand pixels wide: the whole line is ten billion pixels,
    // of which only the 30 x 30 the surface has are made and painted.
    Canvas c(30, 30);
    HPEN pen = CreatePen(PS_SOLID, 100000, black);
    SelectObject(c.dc, pen);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    MoveToEx(c.dc, 5, 10, nullptr);
    LineTo(c.dc, 20, 10);
    POINT poly[] = {{2, 2}, {20, 2}, {10, 20}};
    Polygon(c.dc, poly, 3); // its outline covers its inside
    // The grid takes the corners, the middles of the sides and the centre. With half a pen width
    // of 50000 pixels, each of them lies deep inside the ink of the line.
    for (int y : {0, 15, 29})
        for (int x : {0, 15, 29})
            EXPECT_EQ(c.at(x, y), black) << x << "," << y;
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(red);
}

TEST(GdiRaster, DashesRunOnAndGapsTakeTheBackgroundWhenOpaque) {
    Canvas c(60, 4);
    HPEN pen = CreatePen(PS_DASH, 1, black);
    SelectObject(c.dc, pen);
    SetBkColor(c.dc, RGB(0, 0, 255));
    POINT bend[] = {{0, 1}, {10, 1}, {50, 1}};
    // A fresh DC has an opaque background mode, so the gaps of this row are filled with the blue
    // background colour. The next row is drawn in transparent mode and its gaps stay white.
    Polyline(c.dc, bend, 3); // the pattern goes on from pixel 10
    SetBkMode(c.dc, TRANSPARENT);
    MoveToEx(c.dc, 0, 2, nullptr);
    LineTo(c.dc, 50, 2);
    for (int x = 0; x < 50; ++x) {
        // The pattern repeats every 24 pixels, 18 inked and 6 open. Pixel 20 is in a gap because
        // 20 % 24 = 20; had the pattern restarted at the bend at pixel 10, it would be the
        // eleventh pixel of a dash and inked.
        bool on = x % 24 < 18;
        EXPECT_EQ(c.at(x, 1), on ? black : RGB(0, 0, 255)) << x;
        EXPECT_EQ(c.at(x, 2), on ? black : white) << x;
    }
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// Every binary raster operation on four pen and destination pairs.
TEST(GdiRaster, BinaryRasterOperations) {
    struct Case {
        int rop;
        std::function<uint32_t(uint32_t, uint32_t)> f;
    };
    const std::vector<Case> cases = {
        {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
        {R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(p | d); }},
        {R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return ~p & d; }},
        {R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }},
        {R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }},
        {R2_NOT, [](uint32_t, uint32_t d) { return ~d; }},
        {R2_XORPEN, [](uint32_t p, uint32_t d) { return p ^ d; }},
        {R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(p & d); }},
        {R2_MASKPEN, [](uint32_t p, uint32_t d) { return p & d; }},
        {R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(p ^ d); }},
        {R2_NOP, [](uint32_t, uint32_t d) { return d; }},
        {R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return ~p | d; }},
        {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
        {R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }},
        {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return p | d; }},
        {R2_WHITE, [](uint32_t, uint32_t) { return 0xFFFFFFu; }},
    };
    const COLORREF pens[] = {RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA)};
    // The second destination is the exact complement of the second pen, so XOR gives white and AND
    // gives black for that pair.
    const COLORREF dsts[] = {RGB(0x9A, 0xBC, 0xDE), RGB(0x0F, 0xF0, 0x55)};
    // Taken together, the four pairs contain each combination of a pen bit and a destination bit,
    // so a wrong entry in an operation's truth table shows up.
    for (const Case& k : cases)
        for (COLORREF p : pens)
            for (COLORREF d : dsts) {
                Canvas c(3, 3, d);
                HPEN pen = CreatePen(PS_SOLID, 1, p);
                SelectObject(c.dc, pen);
                SetROP2(c.dc, k.rop);
                MoveToEx(c.dc, 1, 1, nullptr);
                // The line is one pixel long: it paints (1, 1) and leaves out its end at (2, 1).
                // The neighbour at (0, 1) must keep the destination colour.
                LineTo(c.dc, 2, 1);
                // The complements also set the unused top byte, which the mask removes. For
                // R2_NOTCOPYPEN with the first pen, 0x563412 becomes 0xFFA9CBED and is compared as
                // 0xA9CBED.
                EXPECT_EQ(c.at(1, 1), k.f(p, d) & 0xFFFFFF) << "R2 " << k.rop;
                EXPECT_EQ(c.at(0, 1), d);
                SelectObject(c.dc, GetStockObject(BLACK_PEN));
                DeleteObject(pen);
            }
}

// The BitBlt operations on one source, pattern and destination colour.
TEST(GdiRaster, TernaryRasterOperations) {
    // These values hold red in the top byte, the reverse of a COLORREF. They must match the
    // colours given to the canvases and the pattern brush below.
    const uint32_t P = 0xA55A3C, S = 0x0FF00F, D = 0xCC9966;
    struct Case {
        DWORD rop;
        uint32_t expected;
    };
    // The last entry takes the destination bit where the source bit is 1 and the pattern bit where
    // it is 0, so here it yields 0xAC9A36.
    const std::vector<Case> cases = {
        {SRCCOPY, S},
        {SRCPAINT, S | D},
        {SRCAND, S & D},
        {SRCINVERT, S ^ D},
        {SRCERASE, S & ~D},
        {NOTSRCCOPY, ~S},
        {NOTSRCERASE, ~(S | D)},
        {MERGECOPY, P & S},
        {MERGEPAINT, ~S | D},
        {PATCOPY, P},
        {PATPAINT, P | ~S | D},
        {PATINVERT, P ^ D},
        {DSTINVERT, ~D},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {0x00B8074A, ((D ^ P) & S) ^ P}, // the general form: PSDPxax
    };
    for (const Case& k : cases) {
        Canvas src(4, 4, RGB(0x0F, 0xF0, 0x0F)), dst(4, 4, RGB(0xCC, 0x99, 0x66));
        HBRUSH pattern = CreateSolidBrush(RGB(0xA5, 0x5A, 0x3C));
        SelectObject(dst.dc, pattern);
        EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, k.rop));
        COLORREF got = dst.at(2, 2);
        uint32_t e = k.expected & 0xFFFFFF;
        // The result is unpacked byte by byte because of the differing channel order: SRCAND gives
        // 0x0C9006, which is compared as RGB(0x0C, 0x90, 0x06).
        EXPECT_EQ(got, RGB(e >> 16, e >> 8, e)) << std::hex << k.rop;
        // The 2 x 2 blit at (1, 1) ends at (2, 2), so (3, 3) must be untouched.
        EXPECT_EQ(dst.at(3, 3), RGB(0xCC, 0x99, 0x66));
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pattern);
    }
}

TEST(GdiRaster, RegionsCombineAndClip) {
    // The squares overlap from 5 to 9 in both directions. CombineRgn writes into an existing
    // region, so r has to be created first, even if empty.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, kind;
        RECT box;
        POINT in, out;
    };
    // The points tell the modes apart. (7, 7) is in the overlap: inside for AND, outside for XOR
    // and DIFF. (12, 2) is within the bounding box of the union but in neither square, so a region
    // reduced to its box would fail. (10, 10) belongs only to b, which RGN_COPY ignores.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, k.mode), k.kind) << k.mode;
        RECT box;
        GetRgnBox(r, &box);
        EXPECT_TRUE(EqualRect(&box, &k.box)) << k.mode;
        EXPECT_TRUE(PtInRegion(r, k.in.x, k.in.y)) << k.mode;
        EXPECT_FALSE(PtInRegion(r, k.out.x, k.out.y)) << k.mode;
    }
    HRGN empty = CreateRectRgn(3, 3, 3, 3);
    EXPECT_EQ(CombineRgn(r, a, empty, RGN_AND), NULLREGION);
    // Clipping to the union: a fill lands only inside it.
    Canvas c(20, 20);
    CombineRgn(r, a, b, RGN_OR);
    EXPECT_EQ(SelectClipRgn(c.dc, r), COMPLEXREGION);
    RECT all{0, 0, 20, 20};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.at(12, 2), CLR_INVALID); // GetPixel answers only inside the clip
    // The clip has to go before the next checks, or a pixel outside the union would read as
    // CLR_INVALID instead of white.
    SelectClipRgn(c.dc, nullptr);
    EXPECT_EQ(c.at(2, 2), black);
    EXPECT_EQ(c.at(14, 14), black);
    EXPECT_EQ(c.at(12, 2), white);
    EXPECT_EQ(c.at(15, 15), white);
    // IntersectClipRect takes logical coordinates.
    SetWindowOrgEx(c.dc, 10, 0, nullptr);
    // With the window origin at 10, logical 10 to 12 is device 0 to 2. The pixel at logical 11
    // lands on device 1 and is kept, while logical 12 falls on the excluded edge. GetClipBox
    // answers in logical units again, hence 10 and 12.
    IntersectClipRect(c.dc, 10, 0, 12, 20);
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 12);
    SetPixel(c.dc, 11, 19, RGB(255, 0, 0));
    SetPixel(c.dc, 12, 19, RGB(255, 0, 0));
    SetWindowOrgEx(c.dc, 0, 0, nullptr);
    SelectClipRgn(c.dc, nullptr);
    EXPECT_EQ(c.at(1, 19), RGB(255, 0, 0));
    EXPECT_EQ(c.at(2, 19), white);
    for (HRGN h : {a, b, r, empty})
        EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiRaster, OriginsMoveLogicalCoordinates) {
    Canvas c(20, 20);
    POINT old;
    SetViewportOrgEx(c.dc, 10, 5, &old);
    SetWindowOrgEx(c.dc, 2, 0, nullptr);
    SetPixel(c.dc, 3, 1, black); // device 3 - 2 + 10, 1 + 5
    // Both origins go back to zero so that (11, 6) below names the device pixel itself.
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    SetWindowOrgEx(c.dc, 0, 0, nullptr);
    EXPECT_EQ(c.at(11, 6), black);
    EXPECT_EQ(old.x, 0);
}

// A packed DIB: header, colour table, rows bottom-up and padded to 4 bytes.
std::vector<uint8_t> packedDib(int bits, int width, int height, const std::vector<RGBQUAD>& table,
                               const std::vector<uint8_t>& rows, DWORD clrUsed = 0) {
    // The image size may stay 0 for BI_RGB. A clrUsed of 0 stands for a full table, which is 2, 16
    // or 256 entries at 1, 4 or 8 bits, so a shorter table needs its count passed in.
    BITMAPINFOHEADER h{40, width, height, 1, WORD(bits), BI_RGB, 0, 0, 0, clrUsed, 0};
    std::vector<uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    for (const RGBQUAD& q : table)
        out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    // Rows are copied as given: the caller must supply them already padded and bottom row first.
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

void drawDib(HDC dc, const std::vector<uint8_t>& dib, int tableEntries, int x, int y, int w, int h) {
    auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    // The pixels follow the 40-byte header and 4 bytes per table entry, so tableEntries must equal
    // the number of entries really stored. A wrong count would read colours as pixels.
    const uint8_t* bits = dib.data() + 40 + 4 * tableEntries;
    StretchDIBits(dc, x, y, w, h, 0, 0, info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight), bits,
                  info, DIB_RGB_COLORS, SRCCOPY);
}

TEST(GdiRaster, PackedDibsOfEveryDepth) {
    const RGBQUAD red{0, 0, 255, 0}, blue{255, 0, 0, 0}, gray{128, 128, 128, 0};
    // Gray fills the unused entries so that a wrongly decoded index gives a colour no check
    // expects.
    std::vector<RGBQUAD> sixteen(16, gray);
    sixteen[1] = red, sixteen[15] = blue;
    struct Case {
        const char* name;
        std::vector<uint8_t> dib;
        int entries;
    };
    // 2 x 2 images, bottom row first: bottom blue and red, top red and blue (red and green at 24 bits).
    const Case cases[] = {
        {"1", packedDib(1, 2, 2, {red, blue}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}), 2},
        {"4", packedDib(4, 2, 2, sixteen, {0xF1, 0, 0, 0, 0x1F, 0, 0, 0}), 16},
        {"8", packedDib(8, 2, 2, {red, blue}, {1, 0, 0, 0, 0, 1, 0, 0}, 2), 2},
        {"24", packedDib(24, 2, 2, {}, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}), 0},
    };
    for (const Case& k : cases) {
        Canvas c(8, 8);
        drawDib(c.dc, k.dib, k.entries, 0, 0, 4, 4); // stretched twice
        EXPECT_EQ(c.at(0, 4), white) << k.name;
        // Each source pixel becomes a 2 x 2 block, so the bottom row of the image covers rows 2
        // and 3 of the canvas.
        EXPECT_EQ(c.at(1, 3), RGB(0, 0, 255)) << k.name; // bottom left
        EXPECT_EQ(c.at(3, 3), RGB(255, 0, 0)) << k.name; // bottom right
        if (std::string(k.name) == "24") {
            EXPECT_EQ(c.at(0, 0), RGB(255, 0, 0)) << k.name;
            EXPECT_EQ(c.at(3, 0), RGB(0, 255, 0)) << k.name;
        } else {
            EXPECT_EQ(c.at(0, 0), RGB(255, 0, 0)) << k.name;
            EXPECT_EQ(c.at(3, 0), RGB(0, 0, 255)) << k.name;
        }
    }
    // A 4-bit DIB with biClrUsed 0 reads a table of 16 entries: index 15 is found.
    EXPECT_EQ(cases[1].dib.size(), 40u + 16 * 4 + 8);
    Canvas c(2, 2);
    auto dib = cases[0].dib;
    auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    // The offset 48 is the 40-byte header plus two table entries of 4 bytes. The result is the
    // number of scan lines set.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 2, 0, 0, 0, 2, dib.data() + 48, info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.at(0, 1), RGB(0, 0, 255));
    EXPECT_EQ(c.at(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.at(0, 0), RGB(255, 0, 0));
    // A missing header gives 0 scan lines, not a crash.
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, 0, 2, 2, dib.data(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(GdiRaster, DibSectionPixelsAreTheCallersAndInvertedBlitsToo) {
    BITMAPINFO info{};
    // A positive height makes the section bottom-up. At 32 bits rows need no padding, so pixel (x,
    // y) is word (1 - y) * 3 + x, and the top-right pixel (2, 0) is word 5.
    info.bmiHeader = {40, 3, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    auto* words = static_cast<uint32_t*>(bits);
    // A word holds red in bits 16 to 23 and blue in the low byte, the reverse of a COLORREF, so
    // this is red and the next one blue.
    words[0] = 0x00FF0000; // bottom-up: the first word is the bottom-left pixel
    words[5] = 0x000000FF; // top-right
    BITMAP bm;
    ASSERT_EQ(GetObject(dib, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // The bitmap reports the caller's own pointer: what was stored through it is what the blits
    // below read, with no copying call between.
    EXPECT_EQ(bm.bmBits, bits);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    Canvas c(3, 2);
    BitBlt(c.dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(c.at(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.at(2, 0), RGB(0, 0, 255));
    BitBlt(c.dc, 0, 0, 3, 2, mem, 0, 0, NOTSRCCOPY);
    EXPECT_EQ(c.at(0, 1), RGB(0, 255, 255));
    // This word was never written. A new section starts zeroed, so the pixel is black and inverts
    // to white.
    EXPECT_EQ(c.at(1, 1), white);
    // The earlier bitmap goes back first, so that the section is no longer selected when it is
    // deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_TRUE(DeleteObject(dib));
    info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiRaster, BlitWithinOneSurfaceReadsTheOldPixels) {
    Canvas c(10, 1);
    for (int x = 0; x < 5; ++x)
        SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
    // Source pixels 0 to 4 and destination pixels 2 to 6 overlap. A plain left-to-right copy would
    // overwrite pixel 2 with 0 before reading it, and pixel 4 would get 0 instead of 20.
    BitBlt(c.dc, 2, 0, 5, 1, c.dc, 0, 0, SRCCOPY);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(c.at(x + 2, 0), RGB(x * 10, 0, 0)) << x;
}

// Every primitive once, as the simulator's faces use them.
TEST(GdiRaster, SceneMatchesItsReference) {
    Canvas c(160, 120);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255)), thick = CreatePen(PS_SOLID, 4, RGB(0, 128, 0)),
         dot = CreatePen(PS_DOT, 1, black), inside = CreatePen(PS_INSIDEFRAME, 3, RGB(128, 0, 128));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HGDIOBJ oldPen = SelectObject(c.dc, blue);
    HGDIOBJ oldBrush = SelectObject(c.dc, yellow);
    Rectangle(c.dc, 5, 5, 45, 35);
    Ellipse(c.dc, 50, 5, 90, 35);
    RoundRect(c.dc, 95, 5, 155, 35, 16, 12);
    SelectObject(c.dc, thick);
    POINT zig[] = {{5, 45}, {25, 60}, {45, 45}, {65, 60}};
    Polyline(c.dc, zig, 4);
    SelectObject(c.dc, dot);
    POINT star[] = {{110, 40}, {120, 75}, {90, 52}, {130, 52}, {100, 75}};
    // The star's edges cross, and under ALTERNATE its central pentagon counts as outside, so the
    // yellow brush fills only the points.
    SetPolyFillMode(c.dc, ALTERNATE);
    Polygon(c.dc, star, 5);
    SelectObject(c.dc, inside);
    for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
        HBRUSH h = CreateHatchBrush(hatch, RGB(255, 0, 0));
        SelectObject(c.dc, h);
        // Each box is 22 pixels wide in steps of 25, so the six hatch styles stand side by side
        // from x = 5 to 152 without touching.
        Rectangle(c.dc, 5 + hatch * 25, 80, 27 + hatch * 25, 100);
        // Yellow replaces the hatch brush before it is deleted, since a selected brush would be
        // refused and left behind.
        SelectObject(c.dc, yellow);
        DeleteObject(h);
    }
    SelectObject(c.dc, blue);
    // Arcs run counterclockwise by default, from the right end at (155, 57) over the top to the
    // left end. Swapping the two end points would draw the lower half.
    Arc(c.dc, 135, 40, 155, 75, 155, 57, 135, 57); // the upper half
    // The mode stays at R2_NOT for the rest of the scene, so the reference also fixes how the
    // rectangle fills below behave under a changed drawing mode.
    SetROP2(c.dc, R2_NOT);
    RECT band{0, 104, 160, 108};
    FillRect(c.dc, &band, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    RECT inv{0, 110, 80, 120};
    InvertRect(c.dc, &inv);
    RECT frame{90, 110, 150, 118};
    FrameRect(c.dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    for (HGDIOBJ o : {blue, thick, dot, inside, yellow})
        EXPECT_TRUE(DeleteObject(o));
    EXPECT_TRUE(matchesReference(dcPixels(c.dc), "scene"));
}

// A memory DC frees the 1 x 1 bitmap it was made with when it goes, and
// a pattern brush its copy of the pixels; nothing is left behind.
TEST(GdiObjects, MemoryDCsAndPatternBrushesLeaveNoObjectBehind) {
    // The lambda returns nothing, as ASSERT_NE requires; a failed assertion leaves only the
    // current round. The bitmap is deselected before its deletion, and the DC goes last.
    auto round = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);
        HGDIOBJ old = SelectObject(dc, b);
        HBRUSH pattern = CreatePatternBrush(b);
        ASSERT_NE(pattern, nullptr);
        RECT r{0, 0, 2, 2};
        FillRect(dc, &r, pattern);
        EXPECT_TRUE(DeleteObject(pattern));
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(b));
        EXPECT_TRUE(DeleteDC(dc));
    };
    round(); // the stock objects are made on first use
    // The count is taken after the warm-up round, so the stock objects are already in it. An
    // object leaked per round would raise it by ten.
    size_t before = liveGdiObjectCount();
    for (int i = 0; i < 10; i++)
        round();
    EXPECT_EQ(liveGdiObjectCount(), before);
    EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
}

} // namespace
