// Process start with posix_spawn. A handle records the pid until the
// process has been reaped; its exit status is kept from then on, so asking
// twice gives the same answer. Handles closed while their process runs go
// to a list of orphans that every later start and close tries to reap, so
// no ended child stays a zombie for long.
#include "platform/process.h"

#include "platform/paths.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct ProcessRecord {
    pid_t pid;  // the child
    int show;   // SW_* as passed to startProcess
    bool ended; // reaped; status is valid
    int status; // waitpid status once ended
};

namespace {

std::string lastError;
std::vector<ProcessStart> starts;
std::vector<pid_t> orphans;

void reapOrphans() {
    for (size_t i = 0; i < orphans.size();) {
        int status;
        if (waitpid(orphans[i], &status, WNOHANG) != 0) {
            orphans.erase(orphans.begin() + long(i));
        } else {
            i++;
        }
    }
}

bool isExecutable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return resolvePath(name.c_str());
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        std::string dir = dirs.substr(start, colon - start);
        start = colon + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir + "/" + name;
        if (isExecutable(candidate)) return candidate;
    }
    return "";
}

// Reaps the process when it has ended; true when it has.
bool poll(HPROCESS process, bool block) {
    if (process->ended) return true;
    int status;
    pid_t r;
    do {
        r = waitpid(process->pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == process->pid || (r < 0 && errno == ECHILD)) {
        process->ended = true;
        process->status = r == process->pid ? status : 0;
    }
    return process->ended;
}

void pause(long milliseconds) {
    timespec ts{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    nanosleep(&ts, nullptr);
}

long long nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

} // namespace

HPROCESS startProcess(const std::vector<std::string>& argv, int showCommand, const char* workingDirectory) {
    reapOrphans();
    starts.push_back({argv, showCommand});
    if (argv.empty()) {
        lastError = "no program named";
        return nullptr;
    }
    std::string program = findProgram(argv[0]);
    if (program.empty() || !isExecutable(program)) {
        lastError = argv[0] + ": program not found";
        return nullptr;
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // A missing working directory is named as such: the start itself would
    // fail with the program's name and "No such file or directory", as if
    // the program were the one missing.
    std::string dir = workingDirectory ? resolvePath(workingDirectory) : "";
    struct stat st;
    if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        lastError = dir + ": no such directory";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The program gets standard input, output and error and nothing else of
    // ours: no open data file, socket or pipe of this process lives on in it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        lastError = program + ": " + std::strerror(rc);
        return nullptr;
    }
    lastError.clear();
    return new ProcessRecord{pid, showCommand, false, 0};
}

int processId(HPROCESS process) {
    return process ? int(process->pid) : 0;
}

int processShowCommand(HPROCESS process) {
    return process ? process->show : 0;
}

DWORD waitForProcess(HPROCESS process, DWORD timeout) {
    if (!process) return WAIT_FAILED;
    if (timeout == INFINITE_WAIT) {
        poll(process, true);
        return WAIT_OBJECT_0;
    }
    long long deadline = nowMs() + timeout;
    long step = 1;
    while (!poll(process, false)) {
        long long left = deadline - nowMs();
        if (left <= 0) return WAIT_TIMEOUT;
        pause(std::min<long long>(step, left));
        step = std::min<long>(step * 2, 20);
    }
    return WAIT_OBJECT_0;
}

bool isProcessRunning(HPROCESS process) {
    return process && !poll(process, false);
}

DWORD processExitCode(HPROCESS process) {
    if (!process) return 0;
    if (!poll(process, false)) return STILL_ACTIVE;
    if (WIFEXITED(process->status)) return DWORD(WEXITSTATUS(process->status));
    if (WIFSIGNALED(process->status)) return DWORD(128 + WTERMSIG(process->status));
    return 0;
}

void closeProcess(HPROCESS process) {
    if (!process) return;
    if (!poll(process, false)) orphans.push_back(process->pid);
    delete process;
    reapOrphans();
}

bool terminateProcess(HPROCESS process, DWORD grace) {
    if (!process) return false;
    if (poll(process, false)) return true;
    kill(process->pid, SIGTERM);
    if (waitForProcess(process, grace) == WAIT_OBJECT_0) return true;
    kill(process->pid, SIGKILL);
    return waitForProcess(process, INFINITE_WAIT) == WAIT_OBJECT_0;
}

const std::string& processError() {
    return lastError;
}

const std::vector<ProcessStart>& processLog() {
    return starts;
}

void clearProcessLog() {
    starts.clear();
}
