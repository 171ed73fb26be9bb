// Process start from an argument vector: no shell between, arguments with
// blanks and quotes arrive whole; waiting with a timeout; running state.
#include "platform/process.h"

#include "test_support.h"

#include <csignal>
#include <fcntl.h>

namespace {

// A child that writes each argument on a line of its own to the file given
// first; sh is the program under test here, started without a shell.
std::vector<std::string> echoArgs(const std::string& out, const std::vector<std::string>& args) {
    // The word sh after the script fills $0, so out becomes $1 and the shift leaves just the
    // arguments for the loop. Without that filler the output path would land in $0 and the first
    // argument would be taken for the file.
    std::vector<std::string> argv = {
        "/bin/sh", "-c", "f=$1; shift; for a; do printf '[%s]\\n' \"$a\"; done > \"$f\"", "sh", out};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

TEST(Process, ArgumentsWithBlanksArriveWhole) {
    TempDir dir;
    // Each entry would change if a shell parsed it again: $HOME would expand, a;b would split into
    // two commands and the empty string would vanish. The expected text therefore has a bare []
    // line for it.
    std::vector<std::string> args = {"two words", "  padded  ", "quote\"d",   "$HOME",
                                     "a;b",       "",           "back\\slash"};
    HPROCESS p = startProcess(echoArgs(dir / "out.txt", args));
    ASSERT_NE(p, nullptr) << processError();
    // The wait has to come before the file is read, since the child may still be writing until it
    // ends.
    EXPECT_EQ(waitForProcess(p, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(processExitCode(p), 0u);
    EXPECT_EQ(readFile(dir / "out.txt"),
              "[two words]\n[  padded  ]\n[quote\"d]\n[$HOME]\n[a;b]\n[]\n[back\\slash]\n");
    closeProcess(p);
}

TEST(Process, ProgramIsFoundOnPathAndShowCommandRecorded) {
    // The log is shared by the whole program, so it is emptied first; starts made by earlier tests
    // would otherwise break the size check of 1 below.
    clearProcessLog();
    HPROCESS p = startProcess({"true"}, 7);
    ASSERT_NE(p, nullptr) << processError();
    EXPECT_EQ(processShowCommand(p), 7);
    EXPECT_GT(processId(p), 0);
    EXPECT_EQ(waitForProcess(p, INFINITE_WAIT), WAIT_OBJECT_0);
    ASSERT_EQ(processLog().size(), 1u);
    EXPECT_EQ(processLog()[0].argv, std::vector<std::string>{"true"});
    EXPECT_EQ(processLog()[0].showCommand, 7);
    closeProcess(p);
}

TEST(Process, WaitTimesOutWhileRunning) {
    HPROCESS p = startProcess({"/bin/sleep", "5"});
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(isProcessRunning(p));
    EXPECT_EQ(processExitCode(p), STILL_ACTIVE);
    EXPECT_EQ(waitForProcess(p, 50), WAIT_TIMEOUT);
    // Ending the child by a signal also shows how such an end is reported: 128 plus the signal
    // number, so SIGTERM (15) gives 143.
    kill(processId(p), SIGTERM);
    EXPECT_EQ(waitForProcess(p, 5000), WAIT_OBJECT_0);
    EXPECT_FALSE(isProcessRunning(p));
    EXPECT_EQ(processExitCode(p), DWORD(128 + SIGTERM));
    closeProcess(p);
}

TEST(Process, ExitCodeAndWorkingDirectory) {
    TempDir dir;
    // where.txt is a relative name, so it appears in dir only if the child really runs there. The
    // 1 is the show command, passed just to reach the directory parameter.
    HPROCESS p = startProcess({"/bin/sh", "-c", "pwd > where.txt; exit 3"}, 1, dir.path.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(waitForProcess(p, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(processExitCode(p), 3u);
    EXPECT_EQ(processExitCode(p), 3u); // asked again, same answer
    EXPECT_EQ(readFile(dir / "where.txt"), dir.path + "\n");
    closeProcess(p);
}

TEST(Process, OnlyTheStandardStreamsAreHandedOn) {
    TempDir dir;
    // A descriptor opened this way survives exec by default, so the child sees it closed only if
    // the start takes care of that.
    int fd = open("/dev/null", O_RDONLY); // without close-on-exec
    // A number below 3 would be a standard stream, which the script expects to find open.
    ASSERT_GE(fd, 3);
    std::string script =
        "for n in 0 1 2 " + std::to_string(fd) +
        "; do if [ -e /proc/$$/fd/$n ]; then echo $n open; else echo $n closed; fi; done > \"$1\"";
    HPROCESS p = startProcess({"/bin/sh", "-c", script, "sh", dir / "fds.txt"});
    // Closed only after the start, so that the descriptor is open in this process at the moment
    // the child is made; closing it earlier would leave nothing to test.
    close(fd);
    ASSERT_NE(p, nullptr) << processError();
    EXPECT_EQ(waitForProcess(p, 5000), WAIT_OBJECT_0);
    closeProcess(p);
    EXPECT_EQ(readFile(dir / "fds.txt"), "0 open\n1 open\n2 open\n" + std::to_string(fd) + " closed\n");
}

TEST(Process, MissingWorkingDirectoryIsNamed) {
    TempDir dir;
    writeFile(dir / "file", "");
    // A path that does not exist and a path that is a plain file must fail alike: no handle, and
    // an error that begins with the path.
    for (const std::string& where : {dir / "absent", dir / "file"}) {
        EXPECT_EQ(startProcess({"/bin/true"}, 1, where.c_str()), nullptr) << where;
        EXPECT_EQ(processError(), where + ": no such directory");
    }
}

TEST(Process, MissingProgramFails) {
    EXPECT_EQ(startProcess({"/no/such/program"}), nullptr);
    EXPECT_NE(processError().find("/no/such/program"), std::string::npos);
    EXPECT_EQ(startProcess({"no-such-program-on-path-xyz"}), nullptr);
    EXPECT_EQ(startProcess({}), nullptr);
    EXPECT_EQ(waitForProcess(nullptr, 0), WAIT_FAILED);
}

TEST(Process, TerminateEndsARunningProcessAndOneThatIgnoresTheRequest) {
    HPROCESS polite = startProcess({"sleep", "30"});
    ASSERT_NE(polite, nullptr) << processError();
    EXPECT_TRUE(terminateProcess(polite));
    // There is no wait in between, so terminateProcess must return only after the child has ended
    // and its exit code is known.
    EXPECT_FALSE(isProcessRunning(polite));
    EXPECT_EQ(processExitCode(polite), DWORD(128 + SIGTERM));
    EXPECT_TRUE(terminateProcess(polite)); // ended already
    closeProcess(polite);
    // A process that ignores the request is killed once the grace is over.
    HPROCESS stubborn =
        startProcess({"/bin/sh", "-c", "trap '' TERM; echo > \"$0\"; while :; do sleep 0.05; done",
                      ::testing::TempDir() + "/stubborn_" + std::to_string(getpid())});
    ASSERT_NE(stubborn, nullptr) << processError();
    // The same path is the script's $0. The script creates the file after setting its trap, so the
    // file's presence means SIGTERM is already ignored.
    std::string ready = ::testing::TempDir() + "/stubborn_" + std::to_string(getpid());
    // Polls for at most 200 * 10 ms = 2 s. Terminating before the trap is set would end the shell
    // with 128 + 15 = 143 instead of the expected 128 + 9 = 137.
    for (int i = 0; i < 200 && access(ready.c_str(), F_OK) != 0; i++)
        usleep(10000);
    EXPECT_TRUE(terminateProcess(stubborn, 200));
    EXPECT_EQ(processExitCode(stubborn), DWORD(128 + SIGKILL));
    closeProcess(stubborn);
    // This file lies in the common temporary directory, not in a TempDir object, so it is removed
    // by hand.
    unlink(ready.c_str());
    EXPECT_FALSE(terminateProcess(nullptr));
}

} // namespace
