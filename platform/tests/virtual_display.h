// Test support for programs shown on a virtual display: a child process
// ended and reaped however the test leaves, an Xvfb server on a display
// number nobody uses, a connection to it retried while it starts, and the
// first top-level window a program maps on it.
#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

struct Child {
    pid_t pid;
    ~Child() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Xvfb on the first free display number from first on; started() says
// whether its socket appeared.
struct VirtualDisplay {
    VirtualDisplay(int first, const char* screen) {
        int number = first;
        while (std::filesystem::exists(socketOf(number)))
            number++;
        name = ":" + std::to_string(number);
        server.pid = fork();
        if (server.pid == 0) {
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        socket = socketOf(number);
        for (int i = 0; i < 100 && !started(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    bool started() const { return !socket.empty() && std::filesystem::exists(socket); }
    static std::string socketOf(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

    std::string name; // ":N"
    std::string socket;
    Child server{-1};
};

// A connection to the display, tried for 2.5 s while a server comes up.
inline std::unique_ptr<Display, DisplayCloser> connectTo(const std::string& name) {
    std::unique_ptr<Display, DisplayCloser> connection;
    for (int i = 0; i < 50 && !connection; i++) {
        connection.reset(XOpenDisplay(name.c_str()));
        if (!connection) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return connection;
}

// The first mapped top-level X window; 0 for none.
inline Window shownWindow(Display* display) {
    Window root, parent, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// The first window a program maps, waited for up to 10 s; 0 for none.
inline Window waitForShownWindow(Display* display) {
    Window frame = 0;
    for (int i = 0; i < 100 && !frame; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        frame = shownWindow(display);
    }
    return frame;
}
