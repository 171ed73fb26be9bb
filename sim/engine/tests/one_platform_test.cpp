// A library the program loads opens its windows and dialogs in the program's
// own platform layer. The fixture library dravel_test_windowlib is linked
// with no platform of its own; this test program exports its layers as the
// simulator does, so the library's calls must land in the program's window
// system, dialog driver and message queue.
#include "platform/dialog_test.h"
#include "platform/library.h"
#include "platform/window.h"
#include "platform/window_test.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

template <typename F> F entry(HMODULE module, const char* name) {
    F f = reinterpret_cast<F>(GetProcAddress(module, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

std::string objectOf(void* address) {
    Dl_info info{};
    return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

} // namespace

TEST(OnePlatform, ALoadedLibraryOpensItsWindowAndDialogInTheProgramsPlatform) {
    resetWindowSystem();
    clearDialogLog();
    HMODULE library = loadLibraryFrom(DRAVEL_BIN_DIR, "dravel_test_windowlib");
    ASSERT_NE(library, nullptr);
    auto openWindow = entry<HWND (*)()>(library, "windowlibOpenWindow");
    auto openDialog = entry<INT_PTR (*)(HWND, const char*)>(library, "windowlibOpenDialog");
    auto createAddress = entry<void* (*)()>(library, "windowlibCreateWindowAddress");
    auto dialogAddress = entry<void* (*)()>(library, "windowlibDialogBoxAddress");
    ASSERT_TRUE(openWindow && openDialog && createAddress && dialogAddress);

    // The library's platform calls are the program's routines, in the program.
    EXPECT_EQ(createAddress(), reinterpret_cast<void*>(&CreateWindowEx));
    EXPECT_EQ(dialogAddress(), reinterpret_cast<void*>(&DialogBoxParam));
    EXPECT_EQ(objectOf(createAddress()), objectOf(reinterpret_cast<void*>(&resetWindowSystem)));
    EXPECT_NE(objectOf(createAddress()), objectOf(reinterpret_cast<void*>(openWindow)));

    // Its window is one of the program's windows.
    HWND window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(FindWindow("WindowlibFrame", "Library window"), window);

    // Its dialog runs in the program's dialog driver: the program's script
    // acts inside it, the program's log has it, and its owner is disabled
    // only while it runs.
    std::string shown;
    BOOL ownerEnabled = TRUE;
    queueDialogScript(
        {readItemText(101, &shown), [&](HWND) { ownerEnabled = IsWindowEnabled(window); }, clickItem(IDOK)});
    EXPECT_EQ(openDialog(window, "hello from the library"), IDOK);
    EXPECT_EQ(shown, "hello from the library");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(window));
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].name, "WINDOWLIB");
    EXPECT_EQ(dialogLog()[0].caption, "Library dialog");
    EXPECT_TRUE(dialogLog()[0].modal);
    EXPECT_EQ(dialogLog()[0].result, IDOK);

    // The window's messages come through the program's queue.
    PostMessage(window, WM_CLOSE, 0, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_CLOSE));
    EXPECT_EQ(message.hwnd, window);

    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FindWindow("WindowlibFrame", nullptr), nullptr);
}
