// Helpers shared by the platform tests: temporary directories, whole-file
// reads and writes, a settings directory of the test's own, a window
// procedure that records what it receives, and pixels of a window's
// framebuffer.
#pragma once

#include "platform/graphics_driver.h"
#include "platform/window.h"
#include "platform/window_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/platform-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() {
        nftw(
            path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Points XDG_CONFIG_HOME at a temporary directory for the test's lifetime.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld = old != nullptr;
        if (old) oldValue = old;
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
        mkdir((config.path + "/dravel").c_str(), 0700);
    }
    void TearDown() override {
        if (hadOld) {
            setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    std::string settingsFile(const std::string& name) const { return config.path + "/dravel/" + name; }
    TempDir config;
    bool hadOld = false;
    std::string oldValue;
};

// ---- Recording window procedure ----
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received> received;
// Extra behaviour a test gives the recorder: return true with a result to
// answer a message instead of DefWindowProc.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> recorderHook;

inline LRESULT recorderProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    received.push_back({w, m, wp, lp});
    LRESULT result = 0;
    if (recorderHook && recorderHook(w, m, wp, lp, result)) return result;
    return DefWindowProc(w, m, wp, lp);
}

// The messages of one window (or of all, for null), in order, restricted to
// those listed (all when the list is empty).
inline std::vector<UINT> messagesOf(HWND w, std::vector<UINT> only = {}) {
    std::vector<UINT> out;
    for (const Received& r : received) {
        if (w && r.window != w) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), r.message) == only.end()) continue;
        out.push_back(r.message);
    }
    return out;
}

// Resets the window system and registers the recorder as class "Rec"
// (and "RecDbl" with CS_DBLCLKS), 4 extra bytes each.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        received.clear();
        recorderHook = nullptr;
        for (auto [name, style] : {std::pair<const char*, UINT>{"Rec", 0}, {"RecDbl", CS_DBLCLKS}}) {
            WNDCLASS wc{};
            wc.style = style;
            wc.lpfnWndProc = recorderProc;
            wc.cbWndExtra = 4;
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
    }
    void TearDown() override {
        recorderHook = nullptr;
        resetWindowSystem();
        received.clear();
    }
    HWND top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, const char* title = "top") {
        return CreateWindowEx(0, "Rec", title, style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    HWND child(HWND parent, int x, int y, int w, int h, int id = 0, const char* cls = "Rec",
               DWORD style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowEx(0, cls, "child", style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }
    // Takes and dispatches everything waiting (paint included), then returns.
    void pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
};

// A pixel of a top-level window's framebuffer as 0xRRGGBB; 0xDEAD outside it.
inline uint32_t pixelAt(HWND top, int x, int y) {
    int w, h, stride;
    const uint32_t* fb = windowFramebuffer(top, &w, &h, &stride);
    return fb && x >= 0 && y >= 0 && x < w && y < h ? fb[y * stride + x] & 0xFFFFFF : 0xDEAD;
}

// A system colour as pixelAt gives it.
inline uint32_t sysPixel(int colour) {
    COLORREF c = GetSysColor(colour);
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// How many pixels of the colour lie within the rectangle of the framebuffer.
inline int countOf(HWND top, const RECT& r, uint32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += pixelAt(top, x, y) == colour;
    return n;
}
