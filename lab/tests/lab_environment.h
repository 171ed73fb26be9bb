// What every lab test process shares: a DDE directory and an exchange
// section of its own (so no other test's simulator or lab answers it),
// settings in a scratch folder, and the program path set to a copy of the
// built program folder (the lab's content, dravel32 and the exchange
// library), so that the setups and INI file a test's lab writes are its own
// and never those another test process reads at the same time.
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
// A copy of the built program folder: its setups and INI file copied, the
// rest linked in; with copyProgram, kestrova3 itself copied too, so that a
// started program takes that folder for its own. Gives kestrova3's path.
std::string copyBuiltProgramFolder(const std::string& name, bool copyProgram);
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

} // namespace labtest
