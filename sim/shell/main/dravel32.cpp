// The program: the argument vector becomes the command-line text that
// WinMain reads, and WinMain's result is the exit status.
#include "sim/shell/startup.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string text = buildCommandLine(argc, argv);
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    return WinMain(nullptr, nullptr, line.data(), 1);
}
