// The model diagrams in the tree: they are exactly what the generator writes,
// the lab finds in them the exchange variables the family maps use (each
// DXin<n> and DXout<n> wired to a labelled block, by the scan the lab makes
// of a diagram file), each exchange block's Slot is the number its label
// says, and each names the run-command topic and runs paced with no end.
#include <fstream>
#include <set>
#include <sstream>

#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/names.h"
#include "sim/shell/main/labmodels/models.h"
#include "sim/shell/main/labmodels/tests/model_harness.h"

using namespace labtest;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The label of block number id: the n= line right after its N. line.
std::string blockLabel(const std::vector<std::string>& lines, const std::string& id) {
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (lines[i].substr(0, lines[i].find('=')) == "N." + id)
            return lines[i + 1].rfind("n=\"", 0) == 0 ? lines[i + 1].substr(3, lines[i + 1].size() - 4) : "";
    return "";
}

struct Variable {
    std::string name;
    int index;
    std::string node;
};

// The lab's scan of a diagram for its exchange variables ("DXin" or "DXout").
std::vector<Variable> scan(const std::vector<std::string>& lines, const std::string& kind) {
    std::vector<Variable> found;
    std::string previous;
    for (const std::string& line : lines) {
        if (line.rfind("n=\"" + kind, 0) == 0) {
            std::string rest = line.substr(line.find(kind) + kind.size());
            rest.pop_back();
            bool digits = !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
            if (digits) {
                std::string node =
                    previous.rfind("N.", 0) == 0 ? previous.substr(2, previous.find('=') - 2) : "0";
                found.push_back({"", std::stoi(rest), node});
            }
        } else if (line.rfind("I.", 0) == 0) {
            std::string left = line.substr(0, line.find('=')), right = line.substr(line.find('=') + 1);
            std::string leftBlock = left.substr(2, left.find('.', 2) - 2);
            std::string rightBlock = right.substr(0, right.find('.'));
            for (Variable& v : found) {
                if (kind == "DXin" && v.node == rightBlock) {
                    v.name = blockLabel(lines, leftBlock);
                    break;
                }
                if (kind == "DXout" && v.node == leftBlock) {
                    v.name = blockLabel(lines, rightBlock);
                    break;
                }
            }
        }
        previous = line;
    }
    std::vector<Variable> named;
    for (const Variable& v : found)
        if (!v.name.empty()) named.push_back(v);
    return named;
}

std::set<int> indices(const std::vector<Variable>& vars) {
    std::set<int> s;
    for (const Variable& v : vars)
        s.insert(v.index);
    return s;
}

// What is wrong with the exchange blocks of the open diagram: a DXin<n> or
// DXout<n> compound that does not hold exactly one block of its kind with
// Slot n.
std::vector<std::string> slotProblems() {
    std::vector<std::string> problems;
    for (unsigned i = 0; i < globalNodes.curSize; i++) {
        auto* node = static_cast<Node*>(globalNodes.items[i]);
        if (node->nodeType != BK_COMPOUND || !node->name) continue;
        std::string label = node->name;
        std::string kind = label.rfind("DXin", 0) == 0 ? "DXin" : label.rfind("DXout", 0) == 0 ? "DXout" : "";
        if (kind.empty()) continue;
        int slot = std::stoi(label.substr(kind.size()));
        List* members = compoundMembers(node);
        int blocks = 0;
        for (unsigned k = 0; members && k < members->curSize; k++) {
            auto* m = static_cast<Node*>(members->items[k]);
            if (m->nodeType != BK_USER_FUNCTION || !m->name || std::string(m->name) != "general." + kind)
                continue;
            blocks++;
            if (!m->param || m->param[0] != slot)
                problems.push_back(label + " holds general." + kind + " with Slot " +
                                   (m->param ? std::to_string(int(m->param[0])) : "none"));
        }
        if (blocks != 1) problems.push_back(label + " holds " + std::to_string(blocks) + " exchange blocks");
    }
    return problems;
}

struct Expected {
    const char* file;
    std::set<int> inputs, outputs;
};

const std::set<int> vacuumIn = {1, 2, 3, 4, 5, 6, 13, 14, 15};
const std::set<int> vacuumOut = {0, 1, 2, 3, 4, 5, 15, 30, 31, 32};

std::set<int> with(std::set<int> base, std::initializer_list<int> more) {
    base.insert(more);
    return base;
}

const Expected expected[] = {
    {"vacuum.dxm", vacuumIn, vacuumOut},
    {"gasflow.dxm", vacuumIn, vacuumOut},
    {"heattransfer.dxm", with(vacuumIn, {16, 17, 18, 19, 20}),
     with(vacuumOut, {22, 23, 24, 25, 26, 27, 28, 29})},
    {"chemreaction.dxm", with(vacuumIn, {16, 17, 18, 19, 20, 21, 23, 24}),
     with(vacuumOut, {9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})},
    {"clustertool.dxm",
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
     {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 30, 31, 32}},
};

using Content = ModelRun;

} // namespace

TEST_F(Content, TheTreeHoldsWhatTheGeneratorWrites) {
    fs::path out = fs::path(::testing::TempDir()) / ("lab_models_written_" + std::to_string(getpid()));
    fs::create_directories(out);
    EXPECT_TRUE(writeModels(out.string()).empty());
    EXPECT_TRUE(messageBoxLog().empty());
    for (const ModelFile& m : modelFiles()) {
        SCOPED_TRACE(m.file);
        std::string written = slurp(out / m.file);
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(written == slurp(modelPath(m.file)))
            << "regenerate with make_lab_models lab/content/models";
        // Installed beside the programs as they are in the tree.
        EXPECT_TRUE(written == slurp(fs::path(binDir) / "models" / m.file));
    }
    fs::remove_all(out);
}

TEST_F(Content, TheLabFindsEveryExchangeVariableUnderItsName) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        std::vector<std::string> lines = linesOf(slurp(modelPath(e.file)));
        std::vector<Variable> in = scan(lines, "DXin"), out = scan(lines, "DXout");
        EXPECT_EQ(indices(in), e.inputs);
        EXPECT_EQ(indices(out), e.outputs);
        EXPECT_EQ(in.size(), e.inputs.size()); // one block a slot
        EXPECT_EQ(out.size(), e.outputs.size());
        std::set<std::string> names;
        for (const Variable& v : in)
            names.insert(v.name);
        EXPECT_EQ(names.size(), in.size()); // every input has a name of its own
        // The header: paced, no end, a run command topic.
        auto has = [&](const std::string& l) {
            return std::find(lines.begin(), lines.end(), l) != lines.end();
        };
        EXPECT_TRUE(has("PR="));
        EXPECT_TRUE(has("PE=1000000000"));
        EXPECT_TRUE(has("DDs=\"Dravel|ControlLink\""));
    }
}

TEST_F(Content, EveryExchangeBlockHasTheSlotOfItsLabel) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        clearDiagram();
        load(e.file);
        EXPECT_EQ(slotProblems(), std::vector<std::string>{});
    }
}

TEST_F(Content, ALabelDisagreeingWithItsSlotIsFound) {
    std::string text = slurp(modelPath("vacuum.dxm"));
    const std::string block = "\"userFunction\"(1)";
    ASSERT_NE(text.find(block), std::string::npos);
    text.replace(text.find(block), block.size(), "\"userFunction\"(7)");
    fs::path copy =
        fs::path(::testing::TempDir()) / ("lab_models_tampered_" + std::to_string(getpid()) + ".dxm");
    std::ofstream(copy, std::ios::binary) << text;
    ASSERT_EQ(readDiagramFile(copy.string().c_str(), READ_FULL, nullptr, nullptr), 1);
    EXPECT_EQ(slotProblems(), std::vector<std::string>{"DXin1 holds general.DXin with Slot 7"});
    fs::remove(copy);
}
