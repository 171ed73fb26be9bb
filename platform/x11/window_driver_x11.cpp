// The X11 window driver. One X window per top-level window, created when the
// window is and kept in step with it by topLevelChanged: place and size are
// the window rectangle (the non-client frame is ours and drawn with the
// rest), mapped while the window is visible and not minimized, titled with
// the window text. There is no window manager decoration to account for.
//
// Pixels: the framebuffer of the window (graphics_driver.h) is copied into
// the X window on Expose and after drawing, only the part that changed or
// was exposed; a window that has no framebuffer yet shows the window
// background colour. Copies are batched: the damage hook only adds to the
// window's damaged rectangle, and those are flushed before every wait. On a
// TrueColor visual whose pixels are 32-bit words of the framebuffer's layout
// (Xvfb's and most servers' 24-bit default) the framebuffer is handed to the
// server as it is; other TrueColor layouts get a converted copy.
//
// Input: pointer and key events become the layer's queued input at screen
// points, so real and injected input take one path; the X close request
// becomes SC_CLOSE, and a move or resize by the X server becomes
// SetWindowPos, which in turn does nothing further once both agree.
#include "platform/x11/window_driver_x11.h"

#include "platform/graphics_driver.h"
#include "platform/window_internal.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unordered_map>
#include <vector>

namespace {

struct XWindowState {
    Window xid = 0;
    RECT placed{};       // where the X window was last put, screen coordinates
    bool mapped = false; // last mapping requested
    std::string title;   // last title set
};

// Keysyms that are not their own upper-case ASCII code.
struct KeyMap {
    KeySym sym;
    int vk;
};
constexpr KeyMap KEYS[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT},
    {XK_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_Left, VK_LEFT},
    {XK_Right, VK_RIGHT},
    {XK_Up, VK_UP},
    {XK_Down, VK_DOWN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_space, VK_SPACE},
    {XK_minus, VK_OEM_MINUS},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_semicolon, VK_OEM_1},
    {XK_apostrophe, VK_OEM_7},
};

// One 8-bit channel scaled into the bits of a visual's mask.
unsigned long channelInto(uint32_t value, unsigned long mask) {
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask >> shift);
    unsigned long scaled = bits <= 8 ? value >> (8 - bits) : (unsigned long)value << (bits - 8);
    return (scaled << shift) & mask;
}

bool hostIsLittleEndian() {
    return std::endian::native == std::endian::little;
}

int virtualKeyOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return int('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return int('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return int('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F12) return int(VK_F1 + (sym - XK_F1));
    for (const KeyMap& k : KEYS)
        if (k.sym == sym) return k.vk;
    return 0;
}

class X11WindowDriver : public WindowDriver {
public:
    explicit X11WindowDriver(Display* display);
    ~X11WindowDriver() override;
    const char* name() const override { return "x11"; }
    SIZE screenSize() override;
    bool showsWindows() const override { return true; }
    void topLevelCreated(HWND window) override;
    void topLevelChanged(HWND window) override;
    void topLevelDestroyed(HWND window) override;
    bool waitForEvents(DWORD timeout) override;

private:
    XWindowState* stateOf(HWND window);
    HWND windowOf(Window xid);
    void markDamaged(HWND window, const RECT& area);
    void markWhole(HWND window);
    void copyPixels(HWND window, RECT area);
    void flushDamage();
    bool serveEvents();
    void serve(const XEvent& event);

    Display* display;
    Atom deleteAtom;
    Atom netNameAtom;
    Atom utf8Atom;
    GC gc;
    std::unordered_map<Window, HWND> byXid;
    Visual* visual;
    int depth;
    std::unordered_map<HWND, RECT> damaged; // framebuffer coordinates
};

X11WindowDriver::X11WindowDriver(Display* d) : display(d) {
    deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    netNameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    utf8Atom = XInternAtom(display, "UTF8_STRING", False);
    gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
    visual = DefaultVisual(display, DefaultScreen(display));
    depth = DefaultDepth(display, DefaultScreen(display));
    setFramebufferDamageHook([this](HWND window, const RECT& area) { markDamaged(window, area); });
}

X11WindowDriver::~X11WindowDriver() {
    setFramebufferDamageHook(nullptr);
    XFreeGC(display, gc);
    XCloseDisplay(display);
}

SIZE X11WindowDriver::screenSize() {
    int screen = DefaultScreen(display);
    return {DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

XWindowState* X11WindowDriver::stateOf(HWND window) {
    return window ? static_cast<XWindowState*>(window->driverData) : nullptr;
}

HWND X11WindowDriver::windowOf(Window xid) {
    auto found = byXid.find(xid);
    return found == byXid.end() ? nullptr : liveWindow(found->second);
}

void X11WindowDriver::topLevelCreated(HWND window) {
    auto* state = new XWindowState;
    RECT r = window->rect;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display)); // COLOR_WINDOW until drawn
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
    unsigned w = unsigned(std::max(1L, long(r.right - r.left)));
    unsigned h = unsigned(std::max(1L, long(r.bottom - r.top)));
    // A popup without a caption (a drop-down menu or list) is ours to place
    // and must not get a window manager's frame; an owned window with a
    // caption (a dialog, a message box) stays above its owner.
    unsigned long mask = CWBackPixel | CWEventMask;
    if ((window->style & WS_POPUP) && (window->style & WS_CAPTION) != WS_CAPTION) {
        attributes.override_redirect = True;
        attributes.save_under = True;
        mask |= CWOverrideRedirect | CWSaveUnder;
    }
    state->xid = XCreateWindow(display, DefaultRootWindow(display), r.left, r.top, w, h, 0, CopyFromParent,
                               InputOutput, CopyFromParent, mask, &attributes);
    state->placed = r;
    XSetWMProtocols(display, state->xid, &deleteAtom, 1);
    if (XWindowState* owner = stateOf(window->owner); owner && !attributes.override_redirect)
        XSetTransientForHint(display, state->xid, owner->xid);
    window->driverData = state;
    byXid[state->xid] = window;
    topLevelChanged(window);
}

void X11WindowDriver::topLevelChanged(HWND window) {
    XWindowState* state = stateOf(window);
    if (!state) return;
    RECT r = window->rect;
    bool minimized = window->style & WS_MINIMIZE;
    if (!minimized && std::memcmp(&r, &state->placed, sizeof r) != 0) {
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        XSetWMNormalHints(display, state->xid, &hints);
        XMoveResizeWindow(display, state->xid, r.left, r.top, unsigned(std::max(1L, long(r.right - r.left))),
                          unsigned(std::max(1L, long(r.bottom - r.top))));
        state->placed = r;
        markWhole(window);
    }
    if (state->title != window->text) {
        state->title = window->text;
        XStoreName(display, state->xid, state->title.c_str());
        XChangeProperty(display, state->xid, netNameAtom, utf8Atom, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state->title.data()),
                        int(state->title.size()));
    }
    bool show = (window->style & WS_VISIBLE) && !minimized;
    if (show != state->mapped) {
        if (show)
            XMapRaised(display, state->xid);
        else
            XUnmapWindow(display, state->xid);
        state->mapped = show;
    }
    XFlush(display);
}

void X11WindowDriver::topLevelDestroyed(HWND window) {
    XWindowState* state = stateOf(window);
    if (!state) return;
    byXid.erase(state->xid);
    damaged.erase(window);
    XDestroyWindow(display, state->xid);
    XFlush(display);
    window->driverData = nullptr;
    delete state;
}

void X11WindowDriver::markDamaged(HWND window, const RECT& area) {
    if (IsRectEmpty(&area)) return;
    auto [at, added] = damaged.try_emplace(window, area);
    if (!added) UnionRect(&at->second, &at->second, &area);
}

void X11WindowDriver::markWhole(HWND window) {
    RECT r = window->rect;
    markDamaged(window, {0, 0, r.right - r.left, r.bottom - r.top});
}

// Part of the framebuffer into the X window; the background when there is
// no framebuffer.
void X11WindowDriver::copyPixels(HWND window, RECT area) {
    XWindowState* state = stateOf(window);
    if (!state || !state->mapped) return;
    int width = 0, height = 0, stride = 0;
    const uint32_t* pixels = windowFramebuffer(window, &width, &height, &stride);
    if (!pixels) {
        XClearWindow(display, state->xid);
        return;
    }
    RECT bounds{0, 0, width, height};
    if (!IntersectRect(&area, &area, &bounds)) return;
    unsigned w = unsigned(area.right - area.left), h = unsigned(area.bottom - area.top);
    XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width),
                                 unsigned(height), 32, stride * 4);
    if (!image) return;
    bool asIs = image->bits_per_pixel == 32 && (image->byte_order == LSBFirst) == hostIsLittleEndian() &&
                visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (asIs) {
        image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
        XPutImage(display, state->xid, gc, image, area.left, area.top, area.left, area.top, w, h);
        image->data = nullptr; // the pixels stay the framebuffer's
        XDestroyImage(image);
        return;
    }
    XDestroyImage(image);
    image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, w, h, 32, 0);
    if (!image) return;
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * h));
    if (!image->data) {
        XDestroyImage(image);
        return;
    }
    for (unsigned y = 0; y < h; y++) {
        const uint32_t* row = pixels + size_t(area.top + int(y)) * size_t(stride) + area.left;
        for (unsigned x = 0; x < w; x++) {
            uint32_t p = row[x];
            XPutPixel(image, int(x), int(y),
                      channelInto((p >> 16) & 0xFF, visual->red_mask) |
                          channelInto((p >> 8) & 0xFF, visual->green_mask) |
                          channelInto(p & 0xFF, visual->blue_mask));
        }
    }
    XPutImage(display, state->xid, gc, image, 0, 0, area.left, area.top, w, h);
    XDestroyImage(image); // frees the copy
}

void X11WindowDriver::flushDamage() {
    std::vector<std::pair<HWND, RECT>> marked(damaged.begin(), damaged.end());
    damaged.clear();
    for (const auto& [window, area] : marked)
        if (liveWindow(window)) copyPixels(window, area);
    XFlush(display);
}

void X11WindowDriver::serve(const XEvent& event) {
    HWND window = windowOf(event.xany.window);
    if (!window) return;
    POINT origin{window->rect.left, window->rect.top};
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        markDamaged(window, {e.x, e.y, e.x + e.width, e.y + e.height});
        break;
    }
    case MotionNotify:
        queueMouseInput(WM_MOUSEMOVE, {origin.x + event.xmotion.x, origin.y + event.xmotion.y});
        break;
    case ButtonPress:
    case ButtonRelease: {
        bool press = event.type == ButtonPress;
        UINT message = 0;
        if (event.xbutton.button == Button1) message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (event.xbutton.button == Button2) message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (event.xbutton.button == Button3) message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (message) queueMouseInput(message, {origin.x + event.xbutton.x, origin.y + event.xbutton.y});
        break;
    }
    case KeyPress:
    case KeyRelease: {
        XKeyEvent key = event.xkey;
        int vk = virtualKeyOf(XLookupKeysym(&key, 0));
        if (vk) queueKeyInput(vk, event.type == KeyPress);
        break;
    }
    case ConfigureNotify: {
        XWindowState* state = stateOf(window);
        const XConfigureEvent& c = event.xconfigure;
        RECT now{c.x, c.y, c.x + c.width, c.y + c.height};
        if (state && !(window->style & WS_MINIMIZE) && std::memcmp(&now, &state->placed, sizeof now) != 0) {
            state->placed = now;
            SetWindowPos(window, nullptr, now.left, now.top, c.width, c.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    }
    case ClientMessage:
        if (Atom(event.xclient.data.l[0]) == deleteAtom) PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        break;
    }
}

bool X11WindowDriver::serveEvents() {
    bool any = false;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        serve(event);
        any = true;
    }
    return any;
}

bool X11WindowDriver::waitForEvents(DWORD timeout) {
    flushDamage();
    if (serveEvents()) {
        flushDamage();
        return true;
    }
    std::vector<DescriptorWatch> watches = watchedDescriptors();
    std::vector<pollfd> fds{{ConnectionNumber(display), POLLIN, 0}};
    for (const DescriptorWatch& w : watches)
        fds.push_back({w.fd, short(POLLIN | (w.writable ? POLLOUT : 0)), 0});
    int wait = timeout == INFINITE_TIMEOUT ? -1 : int(std::min<DWORD>(timeout, 0x7FFFFFFF));
    int n;
    do
        n = poll(fds.data(), fds.size(), wait);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        for (size_t i = 1; i < fds.size(); i++)
            if (fds[i].revents) watches[i - 1].ready();
        serveEvents();
    }
    flushDamage();
    return true;
}

} // namespace

std::unique_ptr<WindowDriver> makeX11WindowDriver() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    return std::make_unique<X11WindowDriver>(display);
}
