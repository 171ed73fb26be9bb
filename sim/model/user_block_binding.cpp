// Binding user-function blocks to their libraries. A block's text splits at
// its last '.' into the library text and the function name; every entry
// point is the function name plus a suffix. The library is looked for under
// its own text, then under its file name alone, then under the path of a
// registered user library of that short name; each of these searches the
// diagram's directory first, because the library is the diagram's own code.
// Invariants:
//   1. The record's module is set at the first successful load and serves
//      every later lookup of the block; it is never replaced here.
//   2. The block function is bound only after the event function (if any)
//      has answered the block-init event with anything but a refusal.
//   3. The parameter block is the block's param, one bank, sized in bytes.
#include "sim/model/user_blocks.h"

#include "platform/library.h"
#include "platform/paths.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/user_block_menu.h"
#include "sim/userblock.h"

#include <cstring>
#include <string>

constexpr size_t MAX_DLL_NAME = 127; // library texts and entry names are cut to this

// Aux flag bits of the capabilities; bit 1 (registered row) is the model's.
constexpr unsigned char AUX_CAP_STATES = 0x04;
constexpr unsigned char AUX_CAP_SIGNALS = 0x08;
constexpr unsigned char AUX_CAP_MATRIX = 0x20;
constexpr unsigned char AUX_CAP_ALWAYS = 0x40;
constexpr unsigned char AUX_CAP_BITS = AUX_CAP_STATES | AUX_CAP_SIGNALS | AUX_CAP_MATRIX | AUX_CAP_ALWAYS;

static int editorMode;

void setEditorMode(int mode) {
    editorMode = mode;
}

int getEditorMode() {
    return editorMode;
}

static UserBlockAux* userAux(Node* node) {
    return node && node->nodeType == BK_USER_FUNCTION ? static_cast<UserBlockAux*>(node->aux) : nullptr;
}

static std::string cut(const char* text, size_t length) {
    return std::string(text, length < MAX_DLL_NAME ? length : MAX_DLL_NAME);
}

static std::string withDll(std::string name) {
    if (!*findFileSuffix(name.c_str())) name += ".dll";
    return name;
}

static void reportLoadFailure(const std::string& name) {
    debMsg(" error %d in 'LoadLibrary(%s)'", int(libraryErrorCode()), name.c_str());
}

HMODULE loadDll(const char* name, bool report) {
    std::string file = withDll(cut(name, std::strlen(name)));
    HMODULE module = LoadLibrary(file.c_str());
    if (!module && report) reportLoadFailure(file);
    return module;
}

void* getDllProc(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    if (void* entry = GetProcAddress(module, name)) return entry;
    if (name[0] == '_')
        if (void* entry = GetProcAddress(module, name + 1)) return entry;
    std::string underscored = std::string("_") + name;
    if (std::strchr(name, '@'))
        if (void* entry = GetProcAddress(module, underscored.c_str())) return entry;
    for (int bytes = 0; bytes <= 24; bytes += 2)
        if (void* entry = GetProcAddress(module, (underscored + "@" + std::to_string(bytes)).c_str()))
            return entry;
    return nullptr;
}

static HMODULE loadBeside(const std::string& name, bool report) {
    std::string file = withDll(name);
    HMODULE module = loadLibraryFrom(getDiagramDir(), file.c_str());
    if (!module && report) reportLoadFailure(file);
    return module;
}

// Steps 2 to 4 of a lookup: the text, the file name alone, the registered path.
static HMODULE loadBlockLibrary(Node* node, const std::string& library, bool report) {
    if (HMODULE module = loadBeside(library, false)) return module;
    size_t slash = library.find_last_of("\\/:");
    std::string file = slash == std::string::npos ? library : library.substr(slash + 1);
    if (HMODULE module = loadBeside(file, report)) return module;
    const char* path = findUserDllPath(node);
    return path ? loadBeside(cut(path, std::strlen(path)), report) : nullptr;
}

void* getDllBlockProc(Node* node, const char* suffix, bool report) {
    UserBlockAux* aux = userAux(node);
    if (!aux || !node->name) return nullptr;
    const char* dot = std::strrchr(node->name, '.');
    if (!dot) return nullptr;
    std::string library = cut(node->name, size_t(dot - node->name));
    std::string entry = std::string(dot + 1) + suffix;
    entry = cut(entry.c_str(), entry.size());
    if (!aux->module) aux->module = loadBlockLibrary(node, library, report);
    if (!aux->module) return nullptr;
    void* proc = getDllProc(aux->module, entry.c_str());
    if (!proc && report) debMsg("Can't find '%s' in '%s'", entry.c_str(), library.c_str());
    return proc;
}

void allocDllParams(Node* node) {
    UserBlockAux* aux = userAux(node);
    if (!aux) return;
    if (NodeGenInfo* row = node->name ? findUserBlockByName(node->name) : nullptr) node->nodeGenInfo = row;
    int size = node->nodeGenInfo ? node->nodeGenInfo->paramCount * 8 : 0;
    if (size == 0) {
        if (auto sizeParams = reinterpret_cast<UserBlockParamSizeFunc>(getDllBlockProc(node, "PA", false))) {
            int16_t info[USERBLOCK_PA_INFO_COUNT] = {};
            size = sizeParams(info);
            aux->paramCount = info[0];
        }
    }
    gfree(node->param);
    node->param = nullptr;
    if (size > 0)
        node->param = static_cast<double*>(galloc(size_t(size)));
    else
        aux->paramCount = 0;
    aux->paramBytes = size > 0 ? size : 0;
    auto initParams = reinterpret_cast<UserBlockParamInitFunc>(getDllBlockProc(node, "PI", false));
    if (isPasting()) return;
    if (initParams && node->param) initParams(node->param);
    initDllFunction(node);
}

static void setCapabilityFlags(Node* node, UserBlockAux* aux, intptr_t capabilities) {
    aux->flags &= static_cast<unsigned char>(~AUX_CAP_BITS);
    if (capabilities & USERBLOCK_HAS_STATES) aux->flags |= AUX_CAP_STATES;
    if (capabilities & USERBLOCK_SIGNAL_ARGS) aux->flags |= AUX_CAP_SIGNALS;
    if (capabilities & USERBLOCK_MATRIX_OUTPUT) aux->flags |= AUX_CAP_MATRIX;
    if (capabilities & USERBLOCK_ALWAYS_EVALUATE) aux->flags |= AUX_CAP_ALWAYS;
    if (capabilities & USERBLOCK_STRAIGHT_WIRES) node->straightWires = 1;
}

void initDllFunction(Node* node) {
    UserBlockAux* aux = userAux(node);
    if (!aux || !node->name || std::strcmp(node->name, "userFunction") == 0) return;
    if (getDetachedNodeMode() != DETACH_NONE) return;
    aux->function = nullptr;
    aux->eventFunction = getDllBlockProc(node, USERBLOCK_SUFFIX_EVENT, false);
    intptr_t capabilities = 0;
    if (aux->eventFunction)
        capabilities = reinterpret_cast<UserBlockEventFunc>(aux->eventFunction)(node->win, EVT_BLOCK_INIT,
                                                                                editorMode, node);
    if (capabilities == USERBLOCK_REFUSED) return;
    aux->capabilities = int32_t(capabilities);
    aux->function = getDllBlockProc(node, "", true);
    setCapabilityFlags(node, aux, capabilities);
    if (!aux->module) return;
    if (auto libraryEvent = reinterpret_cast<EventFunc>(getDllProc(aux->module, "dxmEvent")))
        registerEventFunc(libraryEvent);
}
