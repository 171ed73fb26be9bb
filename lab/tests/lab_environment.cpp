/*
 * Gives a test process one temporary folder and points the lab's surroundings at it before the
 * first test runs: runtime and config directories, exchange tag and program path. The folder name
 * and the tag both contain the process id, which keeps test processes running side by side apart.
 * All scratch and program folders are made below that root, so removing it at the end clears them
 * together.
 */
#include "lab/tests/lab_environment.h"

#include "lab/Utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace labtest {

namespace {

fs::path root() {
    static fs::path dir = fs::temp_directory_path() / ("lab_tests_" + std::to_string(getpid()));
    return dir;
}

class LabEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        fs::create_directories(root() / "runtime");
        fs::permissions(root() / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (root() / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root() / "config").c_str(), 1);
        setenv("DRAVEL_GENERAL_TAG", ("labtests" + std::to_string(getpid())).c_str(), 1);
        SetProgramPath(copyBuiltProgramFolder("program", false));
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root(), error);
    }
};

// Registration happens during static initialization, before the tests are run; GoogleTest takes
// ownership of the object and deletes it.
const auto* registered = ::testing::AddGlobalTestEnvironment(new LabEnvironment);

} // namespace

std::string scratchFolder(const std::string& name) {
    fs::path dir = root() / name;
    // Asking again for the same name wipes what the earlier call's folder held.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string makeProgramFolder(const std::string& name) {
    std::string dir = scratchFolder(name);
    fs::create_directories(fs::path(dir) / "setups");
    for (const char* linked : {"dravel32", "libgeneral.so", "libclusterlogic.so", "models"})
        fs::create_symlink(fs::path(BIN) / linked, fs::path(dir) / linked);
    return dir + "/kestrova3";
}

std::string copyBuiltProgramFolder(const std::string& name, bool copyProgram) {
    fs::path dir = scratchFolder(name);
    for (const fs::directory_entry& entry : fs::directory_iterator(BIN)) {
        fs::path leaf = entry.path().filename();
        // Only what a test may write is copied, since writing through a link would change the
        // built folder. Without copyProgram, kestrova3 is neither copied nor linked, and the
        // returned path names no file.
        if (leaf == "setups" || leaf == "kestrova3.ini" || (leaf == "kestrova3" && copyProgram))
            fs::copy(entry.path(), dir / leaf, fs::copy_options::recursive);
        else if (leaf != "kestrova3")
            fs::create_symlink(entry.path(), dir / leaf);
    }
    return (dir / "kestrova3").string();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace labtest
