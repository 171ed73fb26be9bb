// What every lab test process shares: a DDE directory and an exchange
// section of its own (so no other test's simulator or lab answers it),
// settings in a scratch folder, and the program path set to the built
// kestrova3, whose folder holds the lab's content, dravel32 and the
// exchange library.
#pragma once

#include <string>

namespace labtest {

const std::string BIN = DRAVEL_BIN_DIR;
// A fresh scratch folder of this test process, removed at its end.
std::string scratchFolder(const std::string& name);
// A program folder of a test: kestrova3's path in a scratch folder, with
// the setups and INI file the test writes there; the exchange library,
// the simulator and the models are linked in from the built ones.
std::string makeProgramFolder(const std::string& name);
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

} // namespace labtest
