// A test of drawing routines that read the settings: a scratch settings
// folder of its own (XDG_CONFIG_HOME, removed at the end) and a square
// memory bitmap filled with a stock brush, selected into a memory DC.
#pragma once

#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct DrawingFixture : ::testing::Test {
    std::string home;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;

    void makeHomeAndBitmap(const std::string& tag, int size, int stockBrush) {
        std::string pattern = "/tmp/dravel-" + tag + "-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        home = pattern;
        std::filesystem::create_directories(home + "/dravel");
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, size, size);
        SelectObject(dc, bitmap);
        RECT all{0, 0, size, size};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(stockBrush)));
    }
    void freeHomeAndBitmap() {
        DeleteDC(dc);
        DeleteObject(bitmap);
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(home);
    }
    void settings(const std::string& lines) {
        std::ofstream(home + "/dravel/dravel.ini") << "[Dravel]\r\n" << lines;
    }
};
