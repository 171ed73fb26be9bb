// Start-up, the command line, the message loop and shut-down. Everything of
// the simulator runs on this one thread; a simulation run is a long call
// made from inside the loop, and the run loop pumps messages itself.
//
// The recovery point is the try block around the loop: panic throws
// PanicError from any depth of the thread (a run, an add-on, a dialog), the
// loop catches it, puts the editor back into a usable state and enters the
// loop again, so the program goes on with the diagram as the error left it.
//
// The command line is read twice: the first pass before any window exists
// records the options, the second after the frame is shown records them
// again and opens the files named. Option effects kept for the end of a
// pass (-I, -o) are applied after both, so a method given by -I also
// overrides the one read from the diagrams the second pass opened.
#include "sim/shell/startup.h"

#include "platform/accelerators.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "sim/engine/data_blocks.h"
#include "sim/engine/run_state.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_colors.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/streams.h"
#include "sim/model/strutil.h"
#include "sim/shell/addons.h"
#include "sim/shell/app_init.h"
#include "sim/shell/canvas.h"
#include "sim/shell/colors.h"
#include "sim/shell/commands.h"
#include "sim/shell/dialog_boxes.h"
#include "sim/shell/edit_commands.h"
#include "sim/shell/file_commands.h"
#include "sim/shell/font.h"
#include "sim/shell/frame.h"
#include "sim/shell/hosting.h"
#include "sim/shell/preferences.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <unistd.h>

uint8_t startupFlags;
uint8_t& optimizeOnGo = optimizerSettings.performOptimization;
uint16_t windowsVersion;

HWND frameWindow;
HWND clientWindow;
HWND controlPanelWindow;
HWND findReplaceWindow;

FramePlacement framePlacement{1, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};

// The running system reports itself as version 3.10.
constexpr uint16_t SYSTEM_VERSION = 0x30A;

HWND getFrameWindow() {
    return frameWindow;
}

HWND getClientWindow() {
    return clientWindow;
}

std::string buildCommandLine(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; i++) {
        // Every file argument is quoted: unquoted, a name with blanks would
        // split, and a name whose first '.' starts the text's last ".dxm"
        // would swallow the arguments behind it. A quote would end a quoted
        // name early, so a name holding one goes bare when no blank splits it;
        // bare, a leading quote would still open a quoted name, so such a
        // name is given as the same file below "./". A name holding both a
        // quote and a blank has no form the command line can carry: rather
        // than open some other file, it is reported as one that cannot be
        // opened and left out.
        std::string_view argument = argv[i];
        bool option = argument.starts_with('-');
        bool quote = argument.find('"') != argument.npos;
        if (!option && quote && argument.find_first_of(" \t") != argument.npos) {
            winMsg("Can't open %s", argv[i]);
            continue;
        }
        if (!text.empty()) text += ' ';
        if (option || quote) {
            if (argument.starts_with('"')) text += "./";
            text += argument;
        } else {
            text += '"';
            text += argument;
            text += '"';
        }
    }
    return text;
}

namespace {

// What a pass keeps for its end.
struct PassEffects {
    int method = 0;        // -I digit, 0 for none
    bool optimize = false; // -o
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads one option at text (a dash); returns the position after it.
char* readOption(char* text, PassEffects& effects) {
    char letter = text[1];
    switch (letter) {
    case 'I':
        if (text[2] >= '1' && text[2] <= '6') effects.method = text[2] - '0';
        return text[2] ? text + 3 : text + 2;
    case 'i':
        startupFlags |= STARTUP_MINIMIZED | STARTUP_RESERVED;
        return text + 2;
    case 'n':
        if (text[2] == 'b') startupFlags |= STARTUP_RESERVED;
        if (text[2] == 'e') startupFlags |= STARTUP_NO_END_MSG;
        return std::isalpha(static_cast<unsigned char>(text[2])) ? text + 3 : text + 2;
    case 'o':
        startupFlags |= STARTUP_OPTIMIZE;
        effects.optimize = true;
        return text + 2;
    case 'r':
        startupFlags |= STARTUP_RUN;
        runOptionGiven = true;
        if (text[2] != 'e') return text + 2;
        startupFlags |= STARTUP_NO_END_MSG | STARTUP_EXIT;
        return text + 3;
    case '\0':
        return text + 1;
    default:
        winMsg("Unknown option %s", text);
        return text + 2;
    }
}

// The first '.' from text onward that can start an extension. A '.' with a
// path separator after it before the next '.' lies in a directory name, as
// in "/tmp/no.such dir/my plant.dxm", and is passed over, unless it ends a
// name in ".dxm" followed by a blank: "/p/a.dxm /q/b.dxm" is two names.
const char* firstExtensionDot(const char* text) {
    for (const char* dot = std::strchr(text, '.'); dot; dot = std::strchr(dot + 1, '.')) {
        if (!strncasecmp(dot + 1, "dxm", 3) && isBlank(dot[4])) return dot;
        const char* p = dot + 1;
        while (*p && *p != '.' && *p != '/' && *p != '\\' && *p != ':')
            p++;
        if (!*p || *p == '.') return dot;
    }
    return nullptr;
}

// The end of a file argument that starts at text (after an opening quote
// when quoted).
char* fileArgumentEnd(char* text, bool quoted) {
    if (quoted) {
        char* close = std::strchr(text, '"');
        return close ? close : text + std::strlen(text);
    }
    if (const char* dot = firstExtensionDot(text); dot && !strcasecmp(dot + 1, "dxm"))
        return text + std::strlen(text);
    char* end = text;
    while (*end && !isBlank(*end))
        end++;
    return end;
}

// Opens one file argument and enters it in the recent-file list, also when
// the open failed. The entry is the file's full path, so the menu opens the
// same file whatever the current directory is then: a name relative to the
// current directory or lying in the root directory keeps its place.
void openFileArgument(const char* argument) {
    std::string name = argument;
    if (!*findFileSuffix(name.c_str())) name += ".dxm";
    if (!openDiagramFile(name.c_str())) noteFailureForExit();
    std::string full(PATH_MAX, '\0');
    if (fullPathName(full.data(), full.size(), name.c_str())) name = full.c_str();
    size_t cut = name.find_last_of("\\/:");
    std::string dir, file = name;
    if (cut != std::string::npos) {
        dir = name.substr(0, cut ? cut : 1);
        file = name.substr(cut + 1);
    } else {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) dir = cwd;
    }
    addRecentFile(dir.c_str(), file.c_str());
}

void applyPassEffects(const PassEffects& effects) {
    if (effects.method) {
        auto method = int16_t(INTEG_EULER + effects.method);
        simSettingsTemplate.integrationMethod = method;
        simSettings.integrationMethod = method;
    }
    if (effects.optimize) {
        optimizeOnGo = 1;
    }
}

} // namespace

void parseCommandLine(char* text, int firstPass) {
    PassEffects effects;
    char* p = text;
    while (*p) {
        if (isBlank(*p)) {
            p++;
        } else if (*p == '-') {
            p = readOption(p, effects);
        } else {
            bool quoted = *p == '"';
            char* start = quoted ? p + 1 : p;
            char* end = fileArgumentEnd(start, quoted);
            char kept = *end;
            if (!firstPass && end > start) {
                *end = '\0';
                openFileArgument(start);
                *end = kept;
            }
            p = quoted && kept == '"' ? end + 1 : end;
        }
    }
    applyPassEffects(effects);
}

void recoverFromPanic(int code) {
    if (clientWindow) EnableWindow(clientWindow, TRUE);
    if (isSimRunning()) {
        abortSimulation();
        setBlockErr();
    }
    placementMode = 0;
    if (code == 3 && frameWindow) SendMessage(frameWindow, WM_CLOSE, 0, 0);
}

namespace {

void dispatch(MSG& msg, HACCEL accelerators) {
    bool ours = msg.hwnd && (msg.hwnd == clientWindow || msg.hwnd == frameWindow);
    if (ours && TranslateAccelerator(frameWindow, accelerators, &msg)) return;
    if (controlPanelWindow && IsDialogMessage(controlPanelWindow, &msg)) return;
    if (findReplaceWindow && IsDialogMessage(findReplaceWindow, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

} // namespace

static bool failureNoted = false;

void noteFailureForExit() {
    failureNoted = true;
}

int programExitStatus() {
    if (!(startupFlags & STARTUP_EXIT)) return 0;
    return failureNoted || exportFailureCount() > 0 ? 1 : 0;
}

void shutDown() {
    stopClockTimer();
    deletePenTables();
    freeGdiObjects();
    deleteDiagramFonts();
    deleteCanvasRegions();
    freeAddonDlls();
    closeLog();
}

int runMessageLoop() {
    MSG msg{};
    for (;;) {
        try {
            while (GetMessage(&msg, nullptr, 0, 0))
                dispatch(msg, frameAccelerators());
            return int(msg.wParam);
        } catch (const PanicError& error) {
            recoverFromPanic(error.code);
        }
    }
}

void startUp(HINSTANCE instance, char* commandLine, int showCommand) {
    installShellHost();
    loadSimProfile();
    initSimSettings();
    resetConnectionTypes();
    resetDiagramTypeVersion();
    parseCommandLine(commandLine, 1);
    createPenBrushTable();
    windowsVersion = SYSTEM_VERSION;
    if (!registerWindowClasses(instance)) {
        logPrint("Can't open class!\n");
        logReturnLine(469, 0);
    }
    startClockTimer();
    readFramePlacement();
    frameWindow =
        CreateWindow("Dravel", "Dravel", WS_OVERLAPPEDWINDOW, framePlacement.x, framePlacement.y,
                     framePlacement.width, framePlacement.height, nullptr, nullptr, instance, nullptr);
    if (!frameWindow) logReturnLine(623, 0);
    loadColorSettings();
    analyzeMenuPresent = callAnalyzeInit(frameWindow);
    initApp(frameWindow);
    loadFontSettings();
    deferDiagramFont();
    preferencesCommand(0);
    registerDiagramClipboardFormat();
    if (clientWindow) {
        InvalidateRect(clientWindow, nullptr, TRUE);
        UpdateWindow(clientWindow);
    }
    showFrame(showCommand);
    // Reading the diagrams named on the command line can be abandoned (Abort
    // in one of the reader's boxes) before the loop's recovery point exists:
    // recover the same way, and run nothing that was only partly read. What
    // was read is no change of the user's (the file is as it was), so a -re
    // run then leaves at once, as it would after its run.
    try {
        parseCommandLine(commandLine, 0);
    } catch (const PanicError& error) {
        noteFailureForExit();
        recoverFromPanic(error.code);
        diagramChanged = false;
        if (startupFlags & STARTUP_EXIT) PostMessage(frameWindow, WM_COMMAND, CMD_EXIT, 0);
        return;
    }
    if (startupFlags & STARTUP_RUN) PostMessage(frameWindow, WM_COMMAND, CMD_SIM_GO, 0);
}

int WinMain(HINSTANCE instance, HINSTANCE, char* commandLine, int showCommand) {
    startUp(instance, commandLine, showCommand);
    int code = runMessageLoop();
    shutDown();
    return code != 0 ? code : programExitStatus();
}
