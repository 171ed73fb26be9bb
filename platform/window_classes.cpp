// Window classes and registered message numbers. Class names compare
// without regard to case; a class is also found by its atom passed in place
// of the name (MAKEINTRESOURCE(atom)). Registered messages take numbers from
// 0xC000 on, one per distinct name, as RegisterWindowMessage does.
#include "platform/window_internal.h"

#include <algorithm>
#include <strings.h>

namespace {

// Nothing here removes or reorders entries, so a number once handed out stays tied to its name,
// even across unregisterAllClasses.
std::vector<std::string> messageNames; // index i is message 0xC000 + i

ClassRecord* findClass(const char* name) {
    if (!name) return nullptr;
    for (ClassRecord* c : windows().classes) {
        // An atom is compared as a number and must never reach strcasecmp, which would read it as
        // an address.
        if (IS_INTRESOURCE(name) ? c->atom == reinterpret_cast<uintptr_t>(name)
                                 : strcasecmp(c->name.c_str(), name) == 0)
            return c;
    }
    return nullptr;
}

// Class words, with the same doubling of extra bytes as window words.
LONG_PTR* classWord(ClassRecord* c, int index) {
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<LONG_PTR*>(&c->wc.hbrBackground);
    case GCLP_HCURSOR:
        return reinterpret_cast<LONG_PTR*>(&c->wc.hCursor);
    case GCLP_HICON:
        return reinterpret_cast<LONG_PTR*>(&c->wc.hIcon);
    case GCLP_HMODULE:
        return reinterpret_cast<LONG_PTR*>(&c->wc.hInstance);
    case GCLP_WNDPROC:
        return reinterpret_cast<LONG_PTR*>(&c->wc.lpfnWndProc);
    default:
        break;
    }
    // The whole word must fit: with 8-byte words and cbClsExtra 4, extra holds 8 bytes, so index 0
    // passes and index 1 (1 + 8 > 8) gives null. Testing the sign first keeps an unlisted negative
    // index from turning into a huge size_t.
    if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c->extra.size())
        return reinterpret_cast<LONG_PTR*>(c->extra.data() + index);
    return nullptr;
}

} // namespace

ClassRecord* classNamed(const char* name) {
    return findClass(name);
}

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || findClass(wc->lpszClassName)) return 0;
    // The name is copied as a string below, so an atom can't serve as the name of a new class.
    if (IS_INTRESOURCE(wc->lpszClassName)) return 0;
    auto* c = new ClassRecord;
    c->name = wc->lpszClassName;
    c->wc = *wc;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    // The stored WNDCLASS must point at the record's own strings, since the caller's buffers may
    // be gone after the call. A null menu name counts as an integer resource and stays null.
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : c->menuName.c_str();
    c->extra.assign(size_t(std::max(wc->cbClsExtra, 0)) * 2, 0);
    // The count alone could repeat an atom after an unregistration. With 0xC000 to 0xC002
    // registered and 0xC000 removed, the count gives 0xC002, still in use, and the loop raises it
    // to 0xC003.
    c->atom = ATOM(0xC000 + windows().classes.size());
    for (ClassRecord* other : windows().classes)
        c->atom = std::max<ATOM>(c->atom, ATOM(other->atom + 1));
    windows().classes.push_back(c);
    return c->atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    ClassRecord* c = findClass(className);
    if (!c) return FALSE;
    // Live windows hold a bare pointer to their class record, which the delete below would leave
    // dangling.
    for (HWND w : windows().live)
        if (w->cls == c) return FALSE;
    auto& list = windows().classes;
    list.erase(std::find(list.begin(), list.end(), c));
    delete c;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc) {
    ClassRecord* c = findClass(className);
    if (!c) return FALSE;
    // The name pointers in the copy still point into the record, so they last only until the class
    // is unregistered.
    if (wc) *wc = c->wc;
    return TRUE;
}

int GetClassName(HWND window, char* buffer, int size) {
    WindowRecord* w = liveWindow(window);
    if (!w || !buffer || size <= 0) return 0;
    // One byte is kept for the terminator: "Button" with size 5 yields "Butt" and returns 4.
    int n = int(std::min<size_t>(w->cls->name.size(), size_t(size - 1)));
    w->cls->name.copy(buffer, size_t(n));
    buffer[n] = '\0';
    return n;
}

LONG_PTR GetClassLongPtr(HWND window, int index) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    switch (index) {
    case GCL_STYLE:
        return LONG_PTR(w->cls->wc.style);
    case GCL_CBWNDEXTRA:
        return w->cls->wc.cbWndExtra;
    case GCL_CBCLSEXTRA:
        return w->cls->wc.cbClsExtra;
    case GCLP_MENUNAME:
        return reinterpret_cast<LONG_PTR>(w->cls->wc.lpszMenuName);
    default:
        break;
    }
    LONG_PTR* word = classWord(w->cls, index);
    return word ? *word : 0;
}

// The change lands in the shared class record, so every window of the class sees it. A return of 0
// can mean failure or an old value of 0.
LONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    if (index == GCL_STYLE) {
        LONG_PTR old = LONG_PTR(w->cls->wc.style);
        w->cls->wc.style = UINT(value);
        return old;
    }
    LONG_PTR* word = classWord(w->cls, index);
    if (!word) return 0;
    LONG_PTR old = *word;
    *word = value;
    return old;
}

UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) return 0;
    for (size_t i = 0; i < messageNames.size(); i++)
        if (strcasecmp(messageNames[i].c_str(), name) == 0) return UINT(0xC000 + i);
    messageNames.push_back(name);
    return UINT(0xC000 + messageNames.size() - 1);
}

// No check for live windows is made here, so they must be destroyed first, as resetWindowSystem
// does.
void unregisterAllClasses() {
    for (ClassRecord* c : windows().classes)
        delete c;
    windows().classes.clear();
}
