// Helpers of the graphics tests: a memory DC on a bitmap of its own, and
// the comparison of pixels with a stored reference PNG. A missing
// reference is written from what was drawn and the test fails, so that a
// person looks at it before it is committed.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_test.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        HBRUSH b = CreateSolidBrush(fill);
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

inline ::testing::AssertionResult matchesReference(const PixelImage& image, const std::string& name) {
    std::string path = std::string(DRAVEL_FIXTURES) + "/gdi/" + name + ".png";
    PixelImage ref;
    if (access(path.c_str(), F_OK) != 0) {
        savePng(image, path);
        return ::testing::AssertionFailure() << "no reference yet; wrote " << path << " to inspect";
    }
    if (!readPng(path, &ref)) return ::testing::AssertionFailure() << "cannot read " << path;
    if (ref.width != image.width || ref.height != image.height)
        return ::testing::AssertionFailure() << name << ": size " << image.width << "x" << image.height
                                             << ", reference " << ref.width << "x" << ref.height;
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)
            if (ref.at(x, y) != image.at(x, y) && wrong++ == 0) firstX = x, firstY = y;
    if (wrong == 0) return ::testing::AssertionSuccess();
    std::string actual = "/tmp/" + name + "-actual.png";
    savePng(image, actual);
    return ::testing::AssertionFailure() << name << ": " << wrong << " pixels differ, first at " << firstX
                                         << "," << firstY << "; drawn image in " << actual;
}
