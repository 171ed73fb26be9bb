// Test support for tests that talk to a second process: serving messages
// (and with them every watched descriptor, DDE's among them) while waiting,
// and a child program whose standard output is read meanwhile.
#pragma once

#include "platform/window.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Serves messages for a while or until done says so.
template <class Done> void serveUntil(Done done, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < end) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A child program started from an argument list; its exit status is 128 +
// the signal when a signal ended it.
struct Program {
    pid_t pid = -1;
    int out = -1;
    std::string text; // what it wrote to its standard output so far
    int status = -1;

    explicit Program(const std::vector<std::string>& argv) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out = pipeFds[0];
        fcntl(out, F_SETFL, O_NONBLOCK);
    }
    ~Program() {
        if (pid > 0 && status < 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
    void read() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
    }
    bool ended() {
        read();
        if (status < 0 && pid > 0) {
            int s;
            if (waitpid(pid, &s, WNOHANG) == pid) status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        }
        return status >= 0;
    }
    // Serves until the program ends; its output.
    std::string finish(int ms = 20000) {
        serveUntil([&] { return ended(); }, ms);
        read();
        return text;
    }
    // Serves until the program has written the line or ended.
    bool says(const std::string& line) {
        serveUntil([&] {
            read();
            return text.find(line) != std::string::npos || ended();
        });
        return text.find(line) != std::string::npos;
    }
};
