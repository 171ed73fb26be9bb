// File commands. A diagram is opened by clearing the current one, resetting
// the simulation settings and reading the file in full mode; the run state
// goes back to the range start before and after. Save writes through the
// diagram writer's safe save. The Open, Add and Save As dialogs belong to the
// file-selection module, which is not built yet: without a dialog there is
// no file to choose, so they end as a cancelled dialog does.
#include "sim/shell/file_commands.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/settings_reset.h"
#include "sim/model/block_types.h"
#include "sim/model/compound_view.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node_windows.h"
#include "sim/model/streams.h"
#include "sim/shell/app_init.h"
#include "sim/shell/canvas.h"
#include "sim/shell/startup.h"

#include <cstring>
#include <unistd.h>

namespace {

// The password and lock go with the diagram: whatever comes next, a new
// diagram or another file, must not be saved locked by this one's password.
// So do its connection types, the version its block names were read by, and
// its settings: what comes next starts from the new-diagram template, and a
// file read into it sets only what its keys say.
void clearCurrentDiagram() {
    clearDiagram();
    resetDiagramLock();
    resetConnectionTypes();
    resetDiagramTypeVersion();
    newDiagramSimSettings();
    simReset();
    setRunMenuState(false);
}

// The settings of a diagram cleared before a read that failed. The comment
// and the top-level compound are the ones now in use: the reader may have
// freed the comment it replaced.
void restoreSettings(const SimSettings& cleared) {
    SimSettings restored = cleared;
    restored.comment = simSettings.comment;
    restored.topCompound = simSettings.topCompound;
    simSettings = restored;
}

} // namespace

int saveIfChanged() {
    if (!diagramChanged) return IDNO;
    int answer = mBox(MB_YESNOCANCEL | MB_ICONQUESTION, "Save changes to %s?", getDiagramName());
    if (answer == IDYES) return saveDiagram();
    if (answer == IDNO) {
        diagramChanged = false;
        return IDNO;
    }
    return IDCANCEL;
}

int newDiagram() {
    if (saveIfChanged() == IDCANCEL) return 2;
    clearCurrentDiagram();
    setDiagramName(nullptr);
    setMainWindowTitle(nullptr);
    return 1;
}

bool openDiagramFile(const char* path) {
    if (saveIfChanged() == IDCANCEL) return false;
    clearCurrentDiagram();
    // The file's directory is the diagram's while it is read: the user blocks
    // bound during the read look for their libraries there. A failed read
    // leaves an untitled diagram, so a later Save cannot write the cleared
    // diagram over the file that was open before.
    setDiagramName(path);
    const SimSettings cleared = simSettings;
    bool read = false;
    try {
        read = access(resolvePath(path).c_str(), R_OK) == 0 &&
               readDiagramFile(path, READ_FULL, nullptr, nullptr);
    } catch (const PanicError&) {
        setDiagramName(nullptr);
        throw;
    }
    // A file that cannot be opened is reported here alone; a file that opens
    // but fails to read has been reported by the reader first. The name is
    // looked at as the reader opens it: any case, either separator.
    // What was read up to the failure goes too, settings and all: an auto
    // restart read from a file that then fails must not run the empty
    // diagram for ever.
    if (!read) {
        fileClose();
        clearCurrentDiagram();
        restoreSettings(cleared);
        diagramChanged = false;
        setDiagramName(nullptr);
        winMsg("Can't open %s", path);
        return false;
    }
    showViewNodes();
    applyScrollBarPreferences();
    diagramChanged = false;
    simReset();
    if (access(resolvePath(path).c_str(), W_OK) != 0) simSettings.viewFlags |= VIEW_READ_ONLY;
    setMainWindowTitle(nullptr);
    setRunMenuState(false);
    return true;
}

void openFileCommand(int) {}

// The reader leaves the changed flag as it found it: blocks added into the
// diagram are a change the save question must know of, or they are lost on
// the next close; a file read in place of the diagram is none. The blocks of
// a file added from elsewhere are its own code: they bind beside it.
bool loadDiagramFile(const char* path, bool merge) {
    bool read;
    {
        ReadingBesideFile beside(path);
        read = readDiagramFile(path, merge ? READ_MERGE : READ_FULL, nullptr, nullptr);
    }
    if (!read) {
        fileClose();
        return false;
    }
    if (!merge) showViewNodes();
    diagramChanged = merge;
    simReset();
    return true;
}

int saveDiagram() {
    const char* name = getDiagramName();
    if (!name[0] || !std::strcmp(name, "Diagram1") || (simSettings.viewFlags & VIEW_READ_ONLY))
        return saveAsDiagram();
    if (saveDiagramFile(name)) return 1;
    noteFailureForExit();
    return 2;
}

int saveAsDiagram() {
    return 2;
}
