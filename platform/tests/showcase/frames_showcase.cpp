// Shows the showcase window (showcase_scene.h) on the display the
// environment names, or headless, until it is closed or the process ends.
#include "showcase_scene.h"

int main() {
    HWND top = showcase::build();
    if (!top) return 1;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
