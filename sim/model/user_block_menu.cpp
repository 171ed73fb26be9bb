// Registration of user-library block tables. Each registration enters one
// library (its short name, and the second text of its table's first row,
// kept as the library's path) and appends one row per table entry to
// userNodeGenInfo, closing the rows with a zero row. Rows point at their
// descriptions, which the library keeps for as long as it is loaded, that
// is for the whole run: nothing is ever unregistered.
#include "sim/model/user_block_menu.h"

#include "sim/model/block_types.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"

#include <cstring>
#include <string>
#include <strings.h>

static std::string loadingLibrary;
static std::string userDllPaths[MAX_USER_DLLS];
static int userDllCount;
static UserBlockMenuAction pendingAction;
static bool actionPending;

void setLoadingUserDll(const char* name) {
    loadingLibrary = name ? name : "";
}

// The file name of the library being loaded, without directory and extension.
static std::string loadingShortName() {
    size_t slash = loadingLibrary.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? loadingLibrary : loadingLibrary.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

static void makeRow(NodeGenInfo* row, UserBlockDesc* desc, int dll) {
    *row = NodeGenInfo{};
    row->name = desc->functionName;
    row->inputs = static_cast<unsigned char>(desc->inputs > 0 ? desc->inputs : 0);
    row->outputs = static_cast<unsigned char>(desc->outputs > 0 ? desc->outputs : 0);
    row->paramCount = desc->paramBytes > 0 ? (desc->paramBytes + 7) / 8 : 0;
    row->dllEntry = desc;
    row->nodeType = BK_USER_DLL_ROW;
    row->dllIndex = dll;
}

void setUserBlockMenuExt(UserBlockDesc* table, int) {
    if (!table) return;
    if (userDllCount >= MAX_USER_DLLS) {
        debMsg("User DLL count (%d) exceeded", MAX_USER_DLLS + 1);
        return;
    }
    int dll = userDllCount++;
    setUserDllShortName(dll, loadingShortName().c_str());
    userDllPaths[dll] = table[0].functionName ? table[0].functionName : "";
    UserBlockDesc* desc = table;
    const char* menuTitle = nullptr;
    if (desc->inputs == -2) menuTitle = (desc++)->menuText;
    int first = userNodeGenInfoCount;
    bool anyNegative = false;
    for (; desc->menuText; desc++) {
        if (userNodeGenInfoCount >= MAX_USER_ROWS) {
            winMsg("User block count exceeded");
            break;
        }
        makeRow(&userNodeGenInfo[userNodeGenInfoCount++], desc, dll);
        anyNegative |= desc->inputs < 0;
    }
    int count = userNodeGenInfoCount - first;
    if (anyNegative && count && static_cast<UserBlockDesc*>(userNodeGenInfo[first].dllEntry)->inputs < 0)
        userNodeGenInfo[first].nodeType = BK_COMPOUND;
    userNodeGenInfo[userNodeGenInfoCount] = NodeGenInfo{};
    pendingAction = {first, count, menuTitle, anyNegative && count > 0};
    actionPending = true;
}

void setUserBlockMenu(UserBlockDesc* table) {
    setUserBlockMenuExt(table, 1);
}

bool takeUserBlockMenuAction(UserBlockMenuAction* out) {
    if (!actionPending) return false;
    *out = pendingAction;
    actionPending = false;
    return true;
}

void setUserBlockNodeName(Node* node, NodeGenInfo* row) {
    const char* shortName = userDllShortName(row->dllIndex);
    std::string text = std::string(shortName ? shortName : "") + "." + (row->name ? row->name : "");
    setNodeName(node, text.c_str());
}

// The registered library whose short name is the text before the first '.'.
static int findUserDll(const char* text) {
    const char* dot = text ? std::strchr(text, '.') : nullptr;
    if (!dot) return -1;
    size_t length = size_t(dot - text);
    for (int dll = 0; dll < userDllCount; dll++) {
        const char* shortName = userDllShortName(dll);
        if (shortName && std::strlen(shortName) == length && std::strncmp(shortName, text, length) == 0)
            return dll;
    }
    return -1;
}

const char* findUserDllPath(Node* node) {
    int dll = findUserDll(node ? node->name : nullptr);
    return dll < 0 ? nullptr : userDllPaths[dll].c_str();
}

NodeGenInfo* findUserBlockByName(const char* text) {
    int dll = findUserDll(text);
    if (dll < 0) return nullptr;
    const char* function = std::strchr(text, '.') + 1;
    for (int k = 0; k < userNodeGenInfoCount; k++) {
        NodeGenInfo* row = &userNodeGenInfo[k];
        auto* desc = static_cast<UserBlockDesc*>(row->dllEntry);
        if (row->dllIndex != dll || !desc || desc->inputs < 0 || !row->name) continue;
        if (strcasecmp(row->name, function) == 0) return row;
    }
    return nullptr;
}
