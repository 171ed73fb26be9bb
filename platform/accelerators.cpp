// Accelerator tables by name. A table is made once per name and kept for the
// program, so every LoadAccelerators of a name gives the same handle and a
// handle never dangles; registering a name again replaces its entries.
#include "platform/accelerators.h"

#include "platform/menus.h"
#include "platform/window.h"

#include <map>
#include <string>
#include <strings.h>
#include <vector>

struct AcceleratorRecord {
    std::vector<ACCEL> entries; // in table order; the first match wins
};

namespace {

struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

std::map<std::string, AcceleratorRecord, NameLess>& tables() {
    static std::map<std::string, AcceleratorRecord, NameLess> named;
    return named;
}

bool down(int key) {
    return GetKeyState(key) & 0x8000;
}

const ACCEL* match(const AcceleratorRecord* table, WPARAM key) {
    BYTE mods =
        (down(VK_SHIFT) ? FSHIFT : 0) | (down(VK_CONTROL) ? FCONTROL : 0) | (down(VK_MENU) ? FALT : 0);
    for (const ACCEL& a : table->entries)
        if (a.key == key && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) return &a;
    return nullptr;
}

} // namespace

void registerAcceleratorResource(const char* name, const ACCEL* entries, int count) {
    tables()[name].entries.assign(entries, entries + count);
}

HACCEL LoadAccelerators(HINSTANCE, const char* name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    auto found = tables().find(name);
    return found == tables().end() ? nullptr : &found->second;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
    if (!table) return 0;
    int n = int(table->entries.size());
    if (!entries) return n;
    if (count < n) n = count;
    for (int i = 0; i < n; i++)
        entries[i] = table->entries[size_t(i)];
    return n;
}

int TranslateAccelerator(HWND window, HACCEL table, const MSG* msg) {
    if (!table || !msg || !IsWindow(window)) return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return 0;
    const ACCEL* a = match(table, msg->wParam);
    if (!a) return 0;
    if (!IsWindowEnabled(window)) return 1;
    UINT state = GetMenuState(GetMenu(window), a->cmd, MF_BYCOMMAND);
    if (state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    SendMessage(window, WM_COMMAND, MAKEWPARAM(a->cmd, 1), 0);
    return 1;
}
