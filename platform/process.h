// Starting other programs: from an argument vector, never through a shell,
// so blanks and quotes in arguments reach the program as they are.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct ProcessRecord;
using HPROCESS = ProcessRecord*;

constexpr DWORD INFINITE_WAIT = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;        // the process has ended
constexpr DWORD WAIT_TIMEOUT = 258;       // still running when the time ran out
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF; // not a process handle
constexpr DWORD STILL_ACTIVE = 259;       // exit code of a process still running

// Starts argv[0] with the arguments argv (argv[0] becomes the program's own
// argv[0]). A name without '/' is searched in the absolute directories of
// PATH; a name with one goes through resolvePath. The show command (SW_*)
// is recorded: a program here has no window state to give it. Null when
// the program cannot be started; processError() says why.
HPROCESS startProcess(const std::vector<std::string>& argv, int showCommand = 1,
                      const char* workingDirectory = nullptr);
int processId(HPROCESS process);
int processShowCommand(HPROCESS process);
// Waits up to timeout milliseconds (INFINITE_WAIT: for ever) for the end.
DWORD waitForProcess(HPROCESS process, DWORD timeout);
bool isProcessRunning(HPROCESS process);
// STILL_ACTIVE while running; else the exit status, or 128 + the signal
// that ended it.
DWORD processExitCode(HPROCESS process);
// Forgets the handle; a process still running goes on and is reaped later.
void closeProcess(HPROCESS process);
// Ends a running process: asks it to end (SIGTERM), and when it is still
// there after grace milliseconds, kills it (SIGKILL) and reaps it. True when
// the process has ended (also when it had ended before).
bool terminateProcess(HPROCESS process, DWORD grace = 2000);
const std::string& processError();

// Every start so far, for tests: the argument vector and the show command.
struct ProcessStart {
    std::vector<std::string> argv; // as passed
    int showCommand;               // SW_* as passed
};
const std::vector<ProcessStart>& processLog();
void clearProcessLog();
