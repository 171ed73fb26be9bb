// The PDF printer DC: its device capabilities and page size escape, a
// document of two pages, and a job cancelled by its abort procedure.
#include "gdi_test_support.h"
#include "test_support.h"

namespace {

// The tests here create a PDF printer DC on a path in a TempDir and judge it by the return values
// of the GDI calls and by the file left on disk. A job runs in a fixed order: StartDoc, then
// StartPage, drawing and EndPage for each page, then EndDoc. The page count is the number after
// the first "/Count " in the raw PDF text, or -1 if there is none, so it depends on that entry
// being written uncompressed.
int pagesIn(const std::string& pdf) {
    size_t at = pdf.find("/Count ");
    return at == std::string::npos ? -1 : std::atoi(pdf.c_str() + at + 7);
}

TEST(GdiPrinter, DeviceCapabilitiesFollowThePaper) {
    TempDir dir;
    HDC dc = createPdfPrinterDC((dir / "a.pdf").c_str(), 8.5, 11, 300);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    // Paper inches times resolution: 8.5 x 300 = 2550 and 11 x 300 = 3300. With a zero physical
    // offset the printable area is the whole sheet, so the escape reports the same size.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_DIBTODEV, 0);
    POINT size{};
    EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
    EXPECT_EQ(size.x, 2550);
    EXPECT_EQ(size.y, 3300);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiPrinter, WritesEveryPage) {
    TempDir dir;
    std::string path = dir / "doc.pdf";
    HDC dc = createPdfPrinterDC(path.c_str(), 8.27, 11.69, 300);
    DOCINFO doc{sizeof(DOCINFO), "Dravel", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        SetViewportOrgEx(dc, 300, 300, nullptr);
        HFONT f = CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_ROMAN, "Times New Roman");
        HGDIOBJ old = SelectObject(dc, f);
        TextOut(dc, 0, 0, page == 1 ? "Page 1" : "Page 2", 6);
        Rectangle(dc, 0, 100, 600, 400);
        Ellipse(dc, 50, 150, 550, 350);
        MoveToEx(dc, 0, 500, nullptr);
        LineTo(dc, 600, 500);
        SelectObject(dc, old);
        DeleteObject(f);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::string pdf = readFile(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(pagesIn(pdf), 2);
}

TEST(GdiPrinter, AbortProcedureCancelsTheJob) {
    TempDir dir;
    std::string path = dir / "cancelled.pdf";
    HDC dc = createPdfPrinterDC(path.c_str(), 8.5, 11);
    // Returning FALSE asks for cancellation. EndPage is where the job reports it; EndDoc then
    // fails and no file remains.
    SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    StartPage(dc);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_FALSE(fileExists(path));
    DeleteDC(dc);
}

} // namespace
