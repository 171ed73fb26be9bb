// Metafile DCs: the records written for the drawing calls, the object
// table (creation on first selection, deletion, reuse of slots), the
// header's counts, and the file written by CloseMetaFile.
#include "gdi_test_support.h"
#include "test_support.h"

#include <cstring>
#include <vector>

namespace {

struct Record {
    WORD function;
    std::vector<WORD> params;
};

std::vector<WORD> wordsOf(HMETAFILE mf) {
    std::vector<uint8_t> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    EXPECT_EQ(GetMetaFileBitsEx(mf, UINT(bytes.size()), bytes.data()), bytes.size());
    std::vector<WORD> words(bytes.size() / 2);
    std::memcpy(words.data(), bytes.data(), words.size() * 2);
    return words;
}

std::vector<Record> recordsOf(const std::vector<WORD>& w) {
    std::vector<Record> out;
    for (size_t i = 9; i + 3 <= w.size();) {
        DWORD size = w[i] | DWORD(w[i + 1]) << 16;
        out.push_back({w[i + 2], std::vector<WORD>(w.begin() + long(i) + 3, w.begin() + long(i + size))});
        i += size;
    }
    return out;
}

TEST(GdiMetafile, RecordsTheDrawingCallsAndTheObjectTable) {
    HDC dc = CreateMetaFile(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, pen);
    SetWindowOrgEx(dc, 5, 6, nullptr);
    MoveToEx(dc, 10, 20, nullptr);
    LineTo(dc, 30, -40);
    Rectangle(dc, 1, 2, 3, 4);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 7, 8, "abc", 3);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
    RECT r{0, 0, 4, 4};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_NE(mf, nullptr);
    std::vector<WORD> w = wordsOf(mf);
    std::vector<Record> recs = recordsOf(w);
    const std::vector<Record> expected = {
        {0x02FA, {PS_DASH, 1, 0, 0x0201, 0x0003}}, // CREATEPENINDIRECT into slot 0
        {0x012D, {0}},                             // SELECTOBJECT
        {0x020B, {6, 5}},                          // SETWINDOWORG y, x
        {0x0214, {20, 10}},                        // MOVETO
        {0x0213, {WORD(-40), 30}},                 // LINETO
        {0x041B, {4, 3, 2, 1}},                    // RECTANGLE bottom, right, top, left
        {0x0102, {TRANSPARENT}},                   // SETBKMODE
        {0x0521, {3, 'a' | 'b' << 8, 'c', 8, 7}},  // TEXTOUT count, string, y, x
        {0x02FA, {PS_SOLID, 1, 0, 0, 0}},          // the stock black pen, slot 1
        {0x012D, {1}},
        {0x01F0, {0}},                           // DELETEOBJECT frees slot 0
        {0x02FC, {BS_SOLID, 0x0809, 0x0007, 0}}, // CREATEBRUSHINDIRECT reuses slot 0
        {0x012D, {0}},
        {0x061D, {0x0021, 0x00F0, 4, 4, 0, 0}},  // PATBLT PATCOPY
        {0x02FC, {BS_SOLID, 0xFFFF, 0x00FF, 0}}, // the DC's own white brush again
        {0x012D, {2}},
        {0x01F0, {0}},
        {0x0000, {}}, // end
    };
    ASSERT_EQ(recs.size(), expected.size());
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].function, expected[i].function) << i;
        EXPECT_EQ(recs[i].params, expected[i].params) << i;
    }
    // Header: memory type, 9 words, version 3, total size, 3 objects, longest record.
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], 9);
    EXPECT_EQ(w[2], 0x0300);
    EXPECT_EQ(w[3] | DWORD(w[4]) << 16, w.size());
    EXPECT_EQ(w[5], 3);
    EXPECT_EQ(w[6] | DWORD(w[7]) << 16, 9u);
    EXPECT_EQ(w[8], 0);
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST(GdiMetafile, WritesTheFileItWasCreatedFor) {
    TempDir dir;
    std::string path = dir / "picture.wmf";
    HDC dc = CreateMetaFile(path.c_str());
    ASSERT_NE(dc, nullptr);
    Ellipse(dc, 0, 0, 20, 10);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_NE(mf, nullptr);
    std::string bytes = readFile(path);
    std::vector<WORD> w = wordsOf(mf);
    ASSERT_EQ(bytes.size(), w.size() * 2);
    EXPECT_EQ(bytes[0], 2); // a disk metafile
    EXPECT_EQ(std::memcmp(bytes.data() + 2, w.data() + 1, bytes.size() - 2), 0);
    DeleteMetaFile(mf);
    EXPECT_EQ(CreateMetaFile((dir / "missing/dir/x.wmf").c_str()), nullptr);
}

} // namespace
