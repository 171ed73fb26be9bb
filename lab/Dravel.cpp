/*
 * Runs the simulator and maps model variables to exchange elements. When the viewer or diagram
 * path has changed, Start closes the old simulator and scans the diagram into Inputs and Outputs;
 * then it sends the go. The scanned outputs decide whether the time is read from element 30 and
 * whether errors are looked for in elements 31 and 32. Commands and values pass through Link,
 * which must stay alive while the engine is used.
 */
#include "lab/Dravel.h"

#include "lab/DLLConnect.h"
#include "lab/ErrorForm.h"
#include "lab/Parameters.h"
#include "lab/Utils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/NumberText.h"
#include "platform/window.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int number(const std::string& text) {
    // At most nine digits keep std::stoi within int: 999999999 fits, while 9999999999 would make
    // it throw.
    if (!allDigits(text) || text.size() > 9) return -1;
    return std::stoi(text);
}

// The lines of a text file without their line ends.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Of a block line "N.<number>=...", the number; -1 for other lines.
int blockNumberOf(const std::string& line) {
    if (!startsWith(line, "N.")) return -1;
    size_t equals = line.find('=');
    if (equals == std::string::npos) return -1;
    // In N.12= the equals sign is at 4, so two characters from position 2 give 12. N.1.2= is not
    // all digits and gives -1.
    return number(line.substr(2, equals - 2));
}

// The label of a block from the line after its block line: from the
// fourth character to the end less the closing quote.
std::string labelLine(const std::vector<std::string>& lines, size_t blockLine) {
    if (blockLine + 1 >= lines.size()) return "";
    const std::string& next = lines[blockLine + 1];
    if (!startsWith(next, "n=\"") || next.size() < 4) return "";
    // n="Flow" has 8 characters: 4 of them from position 3 give Flow. The size test above keeps
    // size() - 4 from wrapping.
    return next.substr(3, next.size() - 4);
}

} // namespace

const TClassInfo& TDravel::StaticClassInfo() {
    static const TClassInfo info("TDravel", &TSimEngine::StaticClassInfo());
    return info;
}

TDravel::TDravel(const std::string& viewerPath, TDLLConnect* link) : Link(link), ViewerPath(viewerPath) {}

void TDravel::Start() {
    SimRunning = false;
    if (!FileExists(ViewerPath)) {
        ShowMessage("Dravel viewer " + ViewerPath + " not found.");
        return;
    }
    if (!FileExists(SimFile)) {
        ShowMessage("Dravel file " + SimFile + " not found.");
        return;
    }
    if (Link->DravelViewer() != ViewerPath || Link->DravelFile() != SimFile) {
        // The link would send the go to a simulator still running the old diagram, so that one
        // must end first.
        Close();
        Link->SetDravelViewer(ViewerPath);
        Link->SetDravelFile(SimFile);
        ReadInputs();
        ReadOutputs();
        // Needs the outputs just read. Without element 30 UpdateTime leaves the time to the base
        // class.
        NoTimeOutput = !HasOutput(30);
    }
    Time = 0;
    StartTime = double(GetTickCount());
    // With no simulator running this starts one, and can block for the link's service wait.
    SimRunning = Link->Command(1);
}

void TDravel::Continue() {
    SimRunning = Link->Command(3);
}

void TDravel::Stop() {
    // The next UpdateTime then leaves Time alone once instead of taking element 30.
    SkipTimeUpdate = true;
    // A simulator that has ended runs nothing, even though it took no stop.
    SimRunning = !Link->Command(2) && !Link->ViewerEnded();
}

void TDravel::Close() {
    Stop();
    Link->Command(4);
    // The simulator has been told to end, or has been ended: nothing runs.
    SimRunning = false;
}

void TDravel::UpdateTime() {
    if (NoTimeOutput) {
        TSimEngine::UpdateTime();
    } else if (!SkipTimeUpdate) {
        Time = Link->GetOutput(30);
    }
    SkipTimeUpdate = false;
}

void TDravel::SendParameters() {
    // A parameter no simulation input is named after has nowhere to go.
    for (const TDesignParameter& p : DesignParameters())
        if (!p.Input.Name.empty()) Link->SetInput(p.Input.Index, p.Value);
}

std::string TDravel::DiagramPath(bool tell) {
    std::string path = InProgramFolder(SimFile);
    if (!FileExists(path)) {
        if (tell) ShowMessage("Dravel file " + path + " not found.");
        return "";
    }
    return path;
}

// One pass collects the block labels; a second finds the exchange blocks and names each by the
// block at the other end of its connection. A connection line names only exchange blocks met above
// it. When the diagram is missing the lists stay as they were.
void TDravel::Scan(bool outputs) {
    std::string path = DiagramPath(true);
    if (path.empty()) return;
    const char* marker = outputs ? "DXout" : "DXin";
    const std::string labelStart = std::string("n=\"") + marker;
    std::vector<std::string> lines = readLines(path);
    // Labels by block number, from each number's first block line, as
    // GetBlockLabel finds them.
    std::map<int, std::string> labels;
    for (size_t i = 0; i < lines.size(); i++) {
        int block = blockNumberOf(lines[i]);
        if (block >= 0 && !labels.count(block)) labels[block] = labelLine(lines, i);
    }
    std::vector<TSimVariable> found;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (startsWith(line, labelStart.c_str())) {
            // n="DXin12" leaves 12 and the quote after the marker; without the quote the index is
            // 12. DXin12b gives -1 and is skipped.
            std::string rest = line.substr(line.find(marker) + std::strlen(marker));
            if (!rest.empty()) rest.pop_back();
            int index = number(rest);
            // Only the exchange's elements 0 to 120 exist.
            if (index < 0 || index > 120) continue;
            TSimVariable v;
            v.Index = index;
            // Without a block line directly above, the node is 0, which no connection matches, as
            // exchange numbers of 0 or less are passed over.
            if (i > 0) v.Node = std::max(blockNumberOf(lines[i - 1]), 0);
            found.push_back(v);
        } else if (startsWith(line, "I.")) {
            size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            std::string left = line.substr(0, equals), right = line.substr(equals + 1);
            std::vector<std::string> l = SplitString(left, "."), r = SplitString(right, ".");
            if (l.size() < 2 || r.empty()) continue;
            // In I.7.1=5.2 block 5 feeds block 7. For inputs 5 is the exchange block and 7 gives
            // the name; for outputs it is the other way round.
            int leftBlock = number(l[1]), rightBlock = number(r[0]);
            int exchange = outputs ? leftBlock : rightBlock, other = outputs ? rightBlock : leftBlock;
            if (exchange <= 0) continue;
            for (TSimVariable& v : found)
                if (v.Node == exchange) {
                    auto label = labels.find(other);
                    // A later connection of the same exchange block overwrites the name, so the
                    // last one counts.
                    v.Name = label == labels.end() ? "" : label->second;
                    break;
                }
        }
    }
    std::vector<TSimVariable>& list = outputs ? Outputs : Inputs;
    list.clear();
    // Exchange blocks left without a name are dropped, so HasOutput does not find them.
    for (const TSimVariable& v : found)
        if (!v.Name.empty()) list.push_back(v);
}

void TDravel::ReadInputs() {
    Scan(false);
}

void TDravel::ReadOutputs() {
    Scan(true);
}

std::string TDravel::GetBlockLabel(int block) {
    std::string path = DiagramPath(true);
    if (path.empty()) return "";
    std::vector<std::string> lines = readLines(path);
    for (size_t i = 0; i < lines.size(); i++)
        if (blockNumberOf(lines[i]) == block) return labelLine(lines, i);
    return "";
}

bool TDravel::HasOutput(int index) const {
    for (const TSimVariable& v : Outputs)
        if (v.Index == index) return true;
    return false;
}

// An error is new only when element 31 has risen since the last call: with 12 stored, a reading of
// 15 reports the number in element 32, and a second 15 gives -1. While LastErrorTime is -1 the
// reading is only recorded.
int TDravel::CheckError() {
    if (!HasOutput(31)) return -1;
    double at = Link->GetOutput(31);
    bool fresh = LastErrorTime != -1 && at > LastErrorTime;
    LastErrorTime = at;
    if (!fresh) return -1;
    int error = int(Trunc(Link->GetOutput(32)));
    if (ErrorForm) ErrorForm->ShowRunAlert(error, FindErrorPage(error));
    return error;
}

void TDravel::SetInput(const TSimVariable& variable, const TVariant& value) {
    Link->SetInput(variable.Index, value.AsFloat());
}

TVariant TDravel::GetOutput(const TSimVariable& variable) {
    return Link->GetOutput(variable.Index);
}
