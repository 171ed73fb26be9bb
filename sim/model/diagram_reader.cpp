// The diagram reader's driver: opening, the line loop and the header keys.
// A line's first one to three characters are its key; handlers leave the
// stream just after what they used, so whatever remains of a line is read as
// the start of the next. The header keys marked full-load-only are skipped
// when a file is merged or pasted into an open diagram, so its settings stay.
// Invariants: nothing is stored for a per-block line before the first block
// line; every ID read has the offset added and is checked against the table
// before use; a failed load returns 0 with what was read so far kept, and
// the holes that blocks placed at their IDs left in the table are closed on
// every way out, an abandoning panic included.
#include "sim/model/diagram_reader.h"

#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/password_dialog.h"
#include "sim/model/run_control.h"
#include "sim/model/services.h"
#include "sim/model/sim_settings.h"
#include "sim/model/streams.h"
#include "sim/model/variable_index.h"
#include "sim/userblock.h"

#include <algorithm>
#include <cstring>

ReaderState rd;

bool isFullLoad() {
    return rd.mode == READ_FULL;
}

void skipRestOfLine() {
    bool quoted = false;
    int c;
    while ((c = getC()) != STREAM_END && c != 0) {
        if (c == '\n' && !quoted) return;
        if (c == '\\' && quoted) {
            if ((c = getC()) == STREAM_END || c == 0) return;
        } else if (c == '"') {
            quoted = !quoted;
        }
    }
}

bool expectChar(int wanted) {
    int c = getC();
    if (c == wanted) return true;
    badInputChar(c);
    return false;
}

static void readTitleKey(char* field, int capacity) {
    if (isFullLoad())
        readQuotedString(field, capacity);
    else
        skipRestOfLine();
}

static void readComment() {
    if (!isFullLoad()) return skipRestOfLine();
    readQuotedString(scratchBuffer, LONG_TEXT_CAPACITY);
    gfree(simSettings.comment);
    size_t n = std::strlen(scratchBuffer);
    simSettings.comment = static_cast<char*>(galloc(n + 1));
    std::memcpy(simSettings.comment, scratchBuffer, n + 1);
}

static void readPasswordKey() {
    char scrambled[12];
    readQuotedString(scrambled, DIAGRAM_PASSWORD_LENGTH + 1);
    unscramblePassword(scrambled, rd.password, DIAGRAM_PASSWORD_LENGTH);
    if (isFullLoad()) {
        std::strcpy(diagramPassword, rd.password);
        diagramUnlocked = false;
    }
}

static bool readLockKey() {
    if (readInt() == 0) return true;
    if (isFullLoad()) diagramLocked = true;
    int answer = promptDiagramPassword(rd.password);
    if (answer == IDNO) {
        MessageBox(nullptr, "Incorrect password.", "Read File", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (answer != IDOK) return false;
    if (isFullLoad()) diagramUnlocked = true;
    return true;
}

static bool readVersionKey() {
    double version = readDouble();
    diagramTypeVersion = float(version);
    if (version > DIAGRAM_FORMAT_VERSION + 1e-9 && !runOptionGiven &&
        mBox(MB_YESNO | MB_ICONEXCLAMATION, "Diagram file version %.2f is newer than this Dravel.\nContinue?",
             version) == IDNO)
        return false;
    return true;
}

static void readRangeStart() {
    simSettings.rangeStart = readDouble();
    if (peekC() != ',') return;
    getC();
    simSettings.currentTime = readDouble();
    simSettings.resumingCheckpoint = 1;
    simSettings.checkpointState = 1;
    simStopCode = 1;
}

static void readFontKey() {
    int size = readInt();
    readInt();
    readInt();
    char face[65];
    readQuotedString(face, 64);
    if (size > 0) size = 2 - size;
    storeDiagramFontSize(size);
    setDiagramFaceName(face);
    setDiagramFontSize(nullptr, size, true);
}

static bool readBlockCount() {
    int count = readInt();
    if (count < 0) count = 0;
    if (long(getCurrentNodeCount()) + count > long(MAX_BLOCK_COUNT)) {
        blockCountMsg();
        setHourglass(false);
        return false;
    }
    rd.blockCount = count;
    rd.blockCountRead = true;
    if (isFullLoad()) reserveGlobalNodes(unsigned(getCurrentNodeCount() + count));
    beginStatusProgress(count, "Reading blocks...");
    return true;
}

static void readOptimizerKey() {
    optimizerSettings.errorTolerance = readDouble();
    if (peekC() != '\n') getC();
    optimizerSettings.maxIterations = readInt();
    optimizerSettings.method = readInt();
    optimizerSettings.performOptimization = lastChar() == ',' ? uint8_t(readInt()) : 0;
}

static void readSolverKey() {
    int c = getC();
    if (c == 'f' || c == 'n') {
        implicitSolver.state = c == 'f' ? 1 : 2;
        if (peekC() != '\n') getC();
    } else {
        ungetC(c);
        implicitSolver.state = uint8_t(readInt());
    }
    implicitSolver.iterationLimit = unsigned(readInt());
    double* reals[] = {&implicitSolver.tolerance, &implicitSolver.relaxation, &implicitSolver.perturbation};
    bool more = lastChar() == ',';
    for (double* value : reals) {
        if (!more) break;
        *value = readDouble();
        more = peekC() == ',';
        if (more) getC();
    }
}

static void readScreenSize() {
    rd.screenWidth = readInt();
    rd.screenHeight = readInt();
}

static int scaled(long value, long limit, long current, long file) {
    value = std::clamp(value, 0L, limit);
    return file > 0 ? int(value * current / file) : 0;
}

void readCanvasScroll(short* record) {
    long v[6];
    for (long& value : v)
        value = readInt();
    int16_t s[6];
    long w = rd.screenWidth, h = rd.screenHeight;
    if (w <= 0 || h <= 0) std::fill(v, v + 6, 0L), w = h = 1;
    s[1] = int16_t(scaled(v[0], 2 * w, getScreenWidth(), w));
    s[2] = int16_t(scaled(v[1], 2 * w, getScreenWidth(), w));
    s[0] = int16_t(scaled(v[2], 2 * w, getScreenWidth(), w));
    s[4] = int16_t(scaled(v[3], 5 * h, getScreenHeight(), h));
    s[5] = int16_t(scaled(v[4], 5 * h, getScreenHeight(), h));
    s[3] = int16_t(scaled(v[5], 5 * h, getScreenHeight(), h));
    if (record) {
        std::memcpy(record, s, sizeof s);
        return;
    }
    setCanvasScroll(s);
    if (CompoundRecord* top = compoundRecord(getTopCompound())) std::memcpy(top->viewState, s, sizeof s);
}

static void readReadOnlyKey() {
    if (readInt() != 1) return;
    simSettings.viewFlags |= VIEW_READ_ONLY;
    if (CompoundRecord* top = compoundRecord(getTopCompound())) top->flags |= CF_READ_ONLY;
}

// "Pp" then l, p, t or f: the four print options.
static void readPrintOption() {
    const char* letters = "lptf";
    int c = getC();
    const char* hit = c > 0 ? std::strchr(letters, c) : nullptr;
    if (!hit || !expectChar('=')) {
        if (!hit && c != '\n') skipRestOfLine();
        return;
    }
    int value = readInt();
    if (isFullLoad()) printOptions[hit - letters] = value;
}

// Keys processed in every mode.
static int readAlwaysKey(int c) {
    switch (c) {
    case 'w':
        readPasswordKey();
        return 1;
    case 'l':
        return readLockKey() ? 1 : 0;
    case 'V':
        return readVersionKey() ? 1 : 0;
    case 'c':
        return readBlockCount() ? 1 : 0;
    case 'D':
        readScreenSize();
        return 1;
    case 'M':
        readPageMargins();
        return 1;
    }
    return -1;
}

// Full-load-only keys, already past their '='.
static void readSettingKey(int c) {
    SimSettings& s = simSettings;
    switch (c) {
    case 'A': {
        int v = readInt();
        s.autoRestart = v & 1;
        s.retainState = (v >> 1) & 1;
        break;
    }
    case 'W':
        readReadOnlyKey();
        break;
    case 'S':
        readRangeStart();
        break;
    case 'E':
        s.rangeEnd = readDouble();
        break;
    case 'P':
        s.stepSize = s.displayStep = readDouble();
        break;
    case 'I':
        s.integrationMethod = int16_t(readInt());
        break;
    case 'X':
        s.maxStepSize = readDouble();
        break;
    case 'N':
        s.minStepSize = readDouble();
        break;
    case 'L':
        s.maxIterations = readInt();
        if (s.maxIterations == 0) s.maxIterations = 5;
        break;
    case 'T':
        s.maxTruncationError = readDouble();
        break;
    case 'n':
        readFontKey();
        break;
    case 'F':
        storeDiagramFontSize(2 - readInt());
        break;
    case 'o':
        readOptimizerKey();
        break;
    case 'C':
        readSolverKey();
        break;
    case 'e':
        if (readInt() == 1)
            s.viewFlags |= VIEW_DISPLAY_MODE;
        else
            s.viewFlags &= uint8_t(~VIEW_DISPLAY_MODE);
        setDisplayMode(s.viewFlags & VIEW_DISPLAY_MODE);
        break;
    case 'R':
        s.realTime = 1;
        skipRestOfLine();
        break;
    case 'f':
        implicitSolver.flags = uint8_t(readIntOrHex());
        break;
    case 's':
        readCanvasScroll(nullptr);
        break;
    case 'd':
        s.randomSeed = readDouble();
        break;
    default:
        skipRestOfLine();
        break;
    }
}

static bool isSettingLetter(int c) {
    return c > 0 && std::strchr("AWSEPIXNLTnFoCeRfsd", c);
}

// After "P": 0 when the line made the load fail.
static int readHeaderKey() {
    int c = getC();
    switch (c) {
    case 'O': {
        int k = getC();
        char* field = nullptr;
        int capacity = 0;
        if (k == 't' || k == '=')
            field = simSettings.title, capacity = SIM_TITLE_SIZE;
        else if (k == 'a')
            field = simSettings.author, capacity = SIM_AUTHOR_SIZE;
        else if (k != 'c')
            return skipRestOfLine(), 1;
        if (k != '=' && !expectChar('=')) return 1;
        if (field)
            readTitleKey(field, capacity);
        else
            readComment();
        return 1;
    }
    case 'p':
        readPrintOption();
        return 1;
    case 'a': {
        int k = getC();
        if (k == '0' && expectChar('=')) {
            readQuotedString(scratchBuffer, LONG_TEXT_CAPACITY);
            runControl().optimizerEvent(EVT_SAVE_DATA, 0, scratchBuffer);
        } else if (k != '\n' && expectChar('=')) {
            skipQuotedField();
        }
        return 1;
    }
    case 'r':
        skipRestOfLine();
        return 1;
    case 'x':
        if (peekC() == 'i')
            getC(), readConnectionTypeKey(true);
        else
            readConnectionTypeKey(false);
        return 1;
    }
    bool always = c > 0 && std::strchr("wlVcDM", c);
    if (!always && !isSettingLetter(c)) return c == '\n' ? 1 : (skipRestOfLine(), 1);
    if (!expectChar('=')) return 1;
    if (always) return readAlwaysKey(c);
    if (!isFullLoad()) return skipRestOfLine(), 1;
    readSettingKey(c);
    return 1;
}

static bool isBlockKeyLetter(int c) {
    return c > 0 && std::strchr("nCBADELMORTUWXZdptF", c);
}

int parseDiagram(int mode, bool* hasEmbed) {
    rd.mode = mode;
    for (;;) {
        int c = getC();
        switch (c) {
        case STREAM_END:
        case 0:
            setCurrentGroup(rd.savedGroup);
            if (hasEmbed) *hasEmbed = rd.hasEmbed;
            return 1;
        case '\n':
            break;
        case ';':
            skipRestOfLine();
            break;
        case 'P':
            if (NumbersOnKeyLine keyLine; !readHeaderKey()) {
                setCurrentGroup(rd.savedGroup);
                return 0;
            }
            break;
        case 'N':
            if (!readBlockLine()) {
                setCurrentGroup(rd.savedGroup);
                return 0;
            }
            break;
        case 'G':
            readCompoundGroup(nullptr);
            break;
        case 'I':
            readConnectionLine();
            break;
        case 'f':
            readWartLine();
            break;
        default:
            if (isBlockKeyLetter(c)) {
                NumbersOnKeyLine keyLine;
                readBlockKey(c);
            } else
                skipRestOfLine();
        }
    }
}

// The index goes with the binding pass, also when a box of the pass is
// answered with Abort: a later lookup must not meet deleted blocks.
struct IndexedBinding {
    IndexedBinding() = default;
    IndexedBinding(const IndexedBinding&) = delete;
    IndexedBinding& operator=(const IndexedBinding&) = delete;
    ~IndexedBinding() { clearVariableIndex(); }
};

// Every read binds its variables, pasted ones too, through an index of the
// whole diagram's: a walk of the table for each would make reading n
// variables take n * n steps. The index lives until the pending writers of
// a merge or paste have their names.
static void bindNewVariables(int first) {
    // A read that added no variable has nothing to bind (nor pending
    // writers): the index is not built for it, so that the many small reads
    // of embedded files do not each index the whole diagram.
    bool any = false;
    for (int i = first; i < getCurrentNodeCount() && !any; i++) {
        Node* node = static_cast<Node*>(getListMember(&globalNodes, unsigned(i)));
        any = node && isVariableKind(node->nodeType);
    }
    if (!any) return;
    buildVariableIndex(0);
    for (int i = first; i < getCurrentNodeCount(); i++) {
        Node* node = static_cast<Node*>(getListMember(&globalNodes, unsigned(i)));
        if (node && isVariableKind(node->nodeType)) bindVariableNode(node);
    }
}

// The blocks an embedded file adds come after this file's own and load
// their own embed blocks, so only the blocks this file made are visited.
static void loadEmbedBlocks(int first) {
    EmbedLoadScope scope;
    int last = getCurrentNodeCount();
    for (int i = first; i < last; i++) {
        Node* node = static_cast<Node*>(getListMember(&globalNodes, unsigned(i)));
        if (node && node->nodeType == BK_EMBED) loadEmbeddedDiagram(node);
    }
}

static void startReading(int mode) {
    rd = ReaderState{};
    rd.mode = mode;
    rd.offset = getCurrentNodeCount();
    rd.savedGroup = getCurrentGroup();
    forgetGroupAncestry();
    beginConnectionTypeRead(mode == READ_FULL);
    if (mode != READ_FULL) return;
    // A file without its scroll line is read as unscrolled, whatever the
    // diagram before it showed.
    resetCanvasScroll();
    forgetDeadCarried();
}

constexpr int FILTER_READ_EVENT = 5025; // to the filter libraries before one reads a file

// A file of a filter's type is read by its filter library when one is
// installed for the extension; any other text is parsed here.
static bool parseOrFilter(const char* name, int mode, bool* hasEmbed) {
    if (rd.fileKind == 11) {
        sendFilterEvent(nullptr, FILTER_READ_EVENT, 0, name);
        if (DiagramFilter* filter = findDiagramFilter(name))
            return callDiagramFilter(filter, "_readFile", name);
    }
    return parseDiagram(mode, hasEmbed);
}

// Runs one parse on the current stream; restores the reader state of an
// enclosing read (embedded diagrams are read after their parent's parse).
static int parseCurrentStream(const char* name, int mode, Node* embed, Node** out) {
    bool wasChanged = diagramChanged;
    startReading(mode);
    rd.fileKind = name ? fileKindOfName(name) : 0;
    setVariableBindingMode(mode != READ_FULL, rd.fileKind);
    if (out) *out = nullptr;
    setHourglass(true);
    if (mode == READ_FULL) {
        clearUserBlockList();
        simSettings.realTime = 0;
        resetImplicitSolver();
    }
    bool hasEmbed = false;
    bool parsed = false;
    int first = rd.offset;
    try {
        parsed = parseOrFilter(name, mode, &hasEmbed);
    } catch (const PanicError&) {
        compactGlobalNodes(first);
        setCurrentGroup(rd.savedGroup);
        setVariableBindingMode(false, 0);
        setHourglass(false);
        throw;
    }
    compactGlobalNodes(first);
    if (!parsed) {
        setVariableBindingMode(false, 0);
        setHourglass(false);
        return 0;
    }
    if (mode == READ_FULL) {
        for (int i = first; i < getCurrentNodeCount(); i++)
            if (Node* node = static_cast<Node*>(getListMember(&globalNodes, unsigned(i))))
                repositionLostNode(node);
        resetCanvasScroll();
    }
    setHourglass(false);
    diagramChanged = wasChanged;
    if (name) fileClose();
    {
        IndexedBinding binding;
        bindNewVariables(first);
        setVariableBindingMode(false, 0);
        if (mode != READ_FULL) bindPendingVariables(unsigned(first), unsigned(getCurrentNodeCount()));
    }
    Node* top = nullptr;
    if (out && !checkEmbeddedTop(first, embed, &top)) return 1;
    if (hasEmbed) loadEmbedBlocks(first);
    if (!hasEmbed) broadcastUserBlockEvent(EVT_DIAGRAM_LOADED, 0); // embedded reads send their own
    if (out) *out = embed ? top : nullptr;
    return 1;
}

int readDiagramFile(const char* name, int mode, Node* embed, Node** out) {
    if (name && !fileOpen(name, TEXT_MODE)) return 0;
    return parseCurrentStream(name, mode, embed, out);
}

int readDiagramText(const char* name, const char* text, int mode, Node* embed, Node** out) {
    if (!fileOpen(text, STREAM_STRING)) return 0;
    return parseCurrentStream(name, mode, embed, out);
}

// A preview shows no box: a file that does not open, or whose title is no
// string, has no title to show.
int readDiagramTitle(const char* name, char* buffer, int size) {
    bool wasQuiet = isQuietOpen();
    setQuietOpen(true);
    int opened = fileOpen(name, TEXT_MODE);
    setQuietOpen(wasQuiet);
    if (!opened) return 0;
    int found = 0;
    for (;;) {
        int c = getC();
        if (c == ';') {
            skipLine();
            continue;
        }
        if (c != 'P') break;
        if ((c = getC()) != 'O') {
            if (c != '\n') skipLine();
            continue;
        }
        c = getC();
        if (c == 't') c = getC();
        if (c == '=' && peekC() == '"') found = readQuotedString(buffer, size - 1) >= 0;
        break;
    }
    fileClose();
    return found;
}
