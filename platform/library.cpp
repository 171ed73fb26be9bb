// Shared-library loading. The search builds absolute paths only and hands
// dlopen a name without a slash only for the last step, the system's search
// (LD_LIBRARY_PATH, the cache, the default directories), and not even then
// for a name that a relative entry of LD_LIBRARY_PATH would find, so no
// step can reach the current directory. Within a search directory the candidate is
// found without regard to case, as the names in diagrams were written for
// a system that ignores it.
#include "platform/library.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string lastError;
DWORD lastCode = 0;

bool endsWithIgnoringCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file names a library name loads as (see the header).
std::vector<std::string> fileNames(std::string file) {
    if (endsWithIgnoringCase(file, ".so") || file.find(".so.") != std::string::npos) return {file};
    if (endsWithIgnoringCase(file, ".dll")) file.resize(file.size() - 4);
    return {file + ".so", "lib" + file + ".so"};
}

std::vector<std::string> settingDirectories() {
    // Read whole however long: a list cut short would end in part of a
    // directory name, which may name another directory.
    std::vector<char> text(4096);
    while (GetPrivateProfileString("Dravel", "libraryPath", "", text.data(), DWORD(text.size()),
                                   "dravel.ini") >= text.size() - 1)
        text.resize(text.size() * 2);
    std::vector<std::string> dirs;
    std::string all(text.data());
    size_t start = 0;
    while (start <= all.size()) {
        size_t colon = all.find(':', start);
        if (colon == std::string::npos) colon = all.size();
        std::string dir = resolvePath(all.substr(start, colon - start).c_str());
        if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
        start = colon + 1;
    }
    return dirs;
}

// The system's search takes LD_LIBRARY_PATH first, where an empty or
// relative entry names the current directory or one below it (a trailing
// ':' left by "LD_LIBRARY_PATH=/x:$LD_LIBRARY_PATH" is a common case). A
// bare name that such an entry would find is not handed to the search.
bool reachableFromCurrentDirectory(const std::string& file) {
    const char* env = std::getenv("LD_LIBRARY_PATH");
    if (!env) return false;
    std::string all(env);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find_first_of(":;", start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        start = end + 1;
        if (!dir.empty() && dir[0] == '/') continue;
        if (access((dir.empty() ? file : dir + "/" + file).c_str(), F_OK) == 0) return true;
    }
    return false;
}

void setError(DWORD code, std::string text) {
    lastCode = code;
    lastError = std::move(text);
}

// A symbol the module itself defines. dlsym on a handle also searches the
// libraries the module depends on, so a name the module lacks (say "abort")
// would otherwise be answered from the C library; an export table holds only
// the module's own entries.
void* ownSymbol(HMODULE module, const char* name) {
    void* entry = dlsym(module, name);
    if (!entry) return nullptr;
    link_map* own = nullptr;
    link_map* holder = nullptr;
    Dl_info info;
    if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
        !dladdr1(entry, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP))
        return nullptr;
    return holder == own ? entry : nullptr;
}

} // namespace

std::vector<std::string> librarySearchList(const char* firstDirectory, const char* name) {
    if (!name || !*name) return {};
    std::string path = mapSeparators(name);
    std::string dir = directoryOf(path);
    std::vector<std::string> files = fileNames(fileNameOf(path));
    std::vector<std::string> list;
    if (!dir.empty() && dir[0] == '/') {
        for (const std::string& f : files)
            list.push_back(resolvePath((dir + "/" + f).c_str()));
        return list;
    }
    if (!dir.empty()) {
        // A relative directory names one place: below the diagram's directory
        // when there is one, else below the settings directory. Never below
        // the program's or a search directory, where "../x" would climb out
        // to a place nobody chose.
        std::string base =
            firstDirectory && *firstDirectory ? resolvePath(firstDirectory) : settingsDirectory();
        if (!base.empty() && base[0] == '/')
            for (const std::string& f : files)
                list.push_back(resolvePath((base + "/" + dir + "/" + f).c_str()));
        return list;
    }
    std::vector<std::string> bases;
    if (firstDirectory && *firstDirectory) bases.push_back(resolvePath(firstDirectory));
    bases.push_back(programDirectory());
    for (const std::string& d : settingDirectories())
        bases.push_back(d);
    for (const std::string& base : bases) {
        if (base.empty() || base[0] != '/') continue;
        for (const std::string& f : files)
            list.push_back(resolvePath((base + "/" + f).c_str()));
    }
    for (const std::string& f : files)
        list.push_back(f);
    return list;
}

HMODULE loadLibraryFrom(const char* firstDirectory, const char* name) {
    std::vector<std::string> list = librarySearchList(firstDirectory, name);
    std::string loadFailure;
    for (const std::string& candidate : list) {
        bool bare = candidate.find('/') == std::string::npos;
        if (bare ? reachableFromCurrentDirectory(candidate) : !isRegularFile(candidate)) continue;
        dlerror();
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            setError(0, "");
            return module;
        }
        const char* why = dlerror();
        if (!bare) loadFailure = why ? why : candidate + ": cannot load";
    }
    if (!loadFailure.empty()) {
        setError(ERROR_BAD_EXE_FORMAT, loadFailure);
    } else {
        std::string text = std::string(name ? name : "(null)") + ": not found";
        setError(ERROR_MOD_NOT_FOUND, text);
    }
    return nullptr;
}

HMODULE LoadLibrary(const char* name) {
    return loadLibraryFrom(nullptr, name);
}

void* GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) {
        setError(ERROR_PROC_NOT_FOUND, "no module or no name");
        return nullptr;
    }
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) {
        int ordinal = int(reinterpret_cast<uintptr_t>(name));
        auto* table = static_cast<const OrdinalExport*>(ownSymbol(module, "dravelOrdinalExports"));
        for (; table && table->name; table++)
            if (table->ordinal == ordinal) return GetProcAddress(module, table->name);
        setError(ERROR_PROC_NOT_FOUND, "ordinal " + std::to_string(ordinal) + ": no such export");
        return nullptr;
    }
    std::string symbol(name);
    size_t at = symbol.rfind('@');
    if (at != std::string::npos && at + 1 < symbol.size() &&
        symbol.find_first_not_of("0123456789", at + 1) == std::string::npos)
        symbol.resize(at);
    if (void* entry = ownSymbol(module, symbol.c_str())) {
        setError(0, "");
        return entry;
    }
    setError(ERROR_PROC_NOT_FOUND, symbol + ": no such export");
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    return module && dlclose(module) == 0;
}

const std::string& libraryError() {
    return lastError;
}

DWORD libraryErrorCode() {
    return lastCode;
}
