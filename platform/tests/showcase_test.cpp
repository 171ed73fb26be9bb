// The frames and scroll bars as a person sees them: the showcase window
// (showcase/showcase_scene.h) drawn headless equals a stored picture of
// ours pixel for pixel, and the showcase program on a virtual display is a
// real X window whose screenshot equals the same picture.
#include <gtest/gtest.h>

#include "platform/gdi_test.h"
#include "platform/graphics_driver.h"
#include "platform/window_test.h"
#include "showcase/showcase_scene.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Last: Xlib's macros would clash with the names above.
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

// Both tests compare against this one picture, so any change to how the scene is drawn also means
// replacing it.
const std::string STORED = std::string(DRAVEL_FIXTURES) + "/frames_showcase.png";

// Pixels are appended row by row with the top byte masked off. The stride counts 32-bit pixels,
// not bytes, because it indexes a uint32_t pointer, and it may differ from the width. With no
// framebuffer the image comes back as constructed.
PixelImage framebufferOf(HWND top) {
    int w = 0, h = 0, stride = 0;
    const uint32_t* fb = windowFramebuffer(top, &w, &h, &stride);
    PixelImage image;
    if (!fb) return image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.pixels.push_back(fb[y * stride + x] & 0xFFFFFF);
    return image;
}

// The part of a larger picture at left, top.
PixelImage cut(const PixelImage& from, int left, int top, int width, int height) {
    // The result has the requested size even where the rectangle leaves the source. Such pixels
    // become 0xDEAD, so a window partly off the screen shows up as a pixel difference and not as a
    // size mismatch.
    PixelImage out;
    out.width = width;
    out.height = height;
    for (int y = top; y < top + height; y++)
        for (int x = left; x < left + width; x++)
            out.pixels.push_back(
                x < from.width && y < from.height && x >= 0 && y >= 0 ? from.at(x, y) & 0xFFFFFF : 0xDEAD);
    return out;
}

// Empty when equal, else where they first differ.
std::string difference(const PixelImage& a, const PixelImage& b) {
    // Sizes go first because the loop below indexes both pictures with the bounds of a.
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF))
                return "first difference at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

TEST(Showcase, DrawnHeadlessItEqualsTheStoredPicture) {
    resetWindowSystem();
    HWND top = showcase::build();
    MSG m;
    // The window's content is drawn by WM_PAINT, so the queue has to be emptied before the
    // framebuffer is read.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    PixelImage shown = framebufferOf(top);
    std::string actual = (fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "frames_showcase.png").string();
    // Saved before anything is asserted, so the picture named in the failure messages exists even
    // when the stored one cannot be read.
    savePng(shown, actual);
    PixelImage stored;
    ASSERT_TRUE(readPng(STORED, &stored)) << "see " << actual;
    EXPECT_EQ(difference(shown, stored), "") << "see " << actual;
    resetWindowSystem();
}

TEST(Showcase, OnAVirtualDisplayItIsARealWindowShowingTheSame) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    // The process id spreads the starting number over 300 to 699, so test processes running side
    // by side tend to begin at different displays.
    VirtualDisplay xvfb(300 + getpid() % 400, "800x600x24");
    ASSERT_TRUE(xvfb.started()) << "Xvfb did not start";
    std::string displayVariable = "DISPLAY=" + xvfb.name;
    // Destruction runs in reverse order of declaration: the connection closes first, then this
    // program is ended, then the server. That also holds when an ASSERT returns early.
    Child program{fork()};
    if (program.pid == 0) {
        execl("/usr/bin/env", "env", "-u", "DRAVEL_TEST", "DRAVEL_FONTS=fixed", displayVariable.c_str(),
              FRAMES_SHOWCASE, static_cast<char*>(nullptr));
        // Reached when execl fails. _exit ends the forked copy without running the test's
        // destructors or exit handlers a second time.
        _exit(127);
    }
    std::unique_ptr<Display, DisplayCloser> connection = connectTo(xvfb.name);
    ASSERT_TRUE(connection) << "cannot open " << xvfb.name;
    Window frame = waitForShownWindow(connection.get());
    ASSERT_NE(frame, 0u) << "no window was mapped";
    int left = 0, top = 0;
    Window under;
    // The screenshot covers the whole root window, so the window's origin is translated to root
    // coordinates to know where to cut.
    XTranslateCoordinates(connection.get(), frame, DefaultRootWindow(connection.get()), 0, 0, &left, &top,
                          &under);
    PixelImage stored;
    ASSERT_TRUE(readPng(STORED, &stored));
    fs::path shot = fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "frames_showcase_xvfb.png";
    // Starts non-empty so that the loop takes at least one screenshot.
    std::string differs = "no screenshot";
    // A mapped window may not have painted yet, so up to 50 screenshots are taken, 100 ms apart,
    // until one matches. The last difference is what gets reported.
    for (int i = 0; i < 50 && !differs.empty(); i++) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(
            std::system(("DISPLAY=" + xvfb.name + " import -window root '" + shot.string() + "'").c_str()),
            0);
        PixelImage screen;
        ASSERT_TRUE(readPng(shot.string(), &screen)) << shot;
        differs = difference(cut(screen, left, top, stored.width, stored.height), stored);
    }
    EXPECT_EQ(differs, "") << "in " << shot;
}

} // namespace
