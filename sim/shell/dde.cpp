// The simulator's DDE server and its three DDE block kinds.
//
// Server. The service "Dravel" accepts a conversation on a topic while some
// DDE block of ddeNodeList has that topic (string handles are case-blind,
// so "ControlLink" and "CONTROLLINK" are one topic). Requests and advise
// loops answer a block's input values, pokes store numbers into its
// outputs, executes post the menu command of the execute table to the
// client window, so the command runs after the peer has its answer.
//
// Blocks. A receiver (outputs, no inputs) and a poking sender are clients:
// they connect at run start or, for a receiver, at its next evaluation. A
// block whose text names no service and topic never connects. When nobody
// serves the service, the server part of the text is started as a program
// (an argument vector of the program and the topic, never a shell) and
// the connect is retried while messages are served.
//
// A block's DdeLink states:
//
//     no conversation --ddeConnect ok--> client conversation --peer gone--> no conversation
//            \--a peer opens our topic--> server conversation, 0x08 set (for good)
//     any failure to connect, request or hear in time --> error mark: silent and idle
//                                                        until Clear Errors
//
// Invariants:
//  1. Every DDE callback runs on the user-interface thread inside message
//     retrieval, so a block's outputs and its 0x20 flag may change while
//     the block waits in its own evaluation.
//  2. A block marked with an error shows no further DDE message and makes
//     no connection attempt.
//  3. A conversation handle in a DdeLink is either live or null: the
//     disconnect of a conversation nulls the handle of the block that holds
//     it and no other, and a peer's conversation never replaces one the
//     block holds.
#include "sim/shell/dde.h"

#include "platform/clipboard_formats.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/window.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/streams.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/dialog_boxes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

DWORD instanceId;
HSZ dravelService;
bool ddeAvailable;

struct DdeFormat {
    UINT format; // 0 until registered at start
    const char* name;
};
DdeFormat ddeFormatTable[] = {{CF_TEXT, "CF_TEXT"}, {0, "Csv"}, {0, "Link"}, {0xBF00, "CF_VB_LINK"}};
constexpr int CSV_ROW = 1;
constexpr int LINK_ROW = 2;

const char* const ddeErrorNames[] = {"ADVACKTIMEOUT",       "Busy",
                                     "DataAckTimeout",      "DLL_Not_Initialized",
                                     "DLL_Usage",           "ExeCackTimeout",
                                     "InvalidParameter",    "Low_Memory",
                                     "Memory_Error",        "NotProcessed",
                                     "NO_CONV_ESTABLISHED", "PokeAckTimeout",
                                     "PostMsg_Failed",      "REENTRANCY",
                                     "SERVER_DIED",         "SYS_ERROR",
                                     "UNADVACKTIMEOUT",     "UNFOUND_QUEUE_ID"};

// A range larger than this is not a range the blocks can lay out.
constexpr long MAX_RANGE_ELEMENTS = 1L << 20;

DdeLink* linkOf(Node* node) {
    return static_cast<DdeLink*>(node->aux);
}

HSZ& handle(DdeLink* link, int i) {
    return reinterpret_cast<HSZ&>(link->stringHandles[i]);
}
enum { H_SERVICE, H_TOPIC, H_SEND, H_RECEIVE, H_THIRD, H_FOURTH };

bool inFormatTable(UINT format) {
    for (const DdeFormat& f : ddeFormatTable)
        if (f.format && f.format == format) return true;
    return false;
}

bool isTextFormat(UINT format) {
    return format == CF_TEXT || (ddeFormatTable[CSV_ROW].format && format == ddeFormatTable[CSV_ROW].format);
}

void reportDdeError(UINT code) {
    debMsg("DDE error (0x%X): %s", code, ddeErrorName(code));
}

// Marks the block and shows the message, unless it is marked already
// (invariant 2).
template <class... Args> void failBlock(Node* node, const char* format, Args... args) {
    if (node->errorMark) return;
    setNodeErr(node);
    debMsg(format, args...);
}

// The name part of a path: after its last '\' or '/'.
std::string lastPart(const std::string& text) {
    size_t cut = text.find_last_of("\\/");
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

HSZ makeHandle(const char* text) {
    HSZ h = DdeCreateStringHandle(instanceId, text, CP_WINANSI);
    if (!h) reportDdeError(DdeGetLastError(instanceId));
    return h;
}

bool hasConnectors(Node* node) {
    return node->inputs.curSize || node->outputs.curSize;
}

bool isReceiver(Node* node) {
    return node->outputs.curSize && !node->inputs.curSize;
}

std::string dataText(HDDEDATA data) {
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    if (!bytes) return {};
    const BYTE* end = std::find(bytes, bytes + size, BYTE(0));
    return std::string(reinterpret_cast<const char*>(bytes), size_t(end - bytes));
}

// A stop asked for, or one the run in progress has taken and ends with
// this step, so that a wait does not hold the stop back.
bool stopping() {
    return runState.stopRequest || (isSimRunning() && isStopRequested());
}

// Serves messages (and with them every DDE conversation) until the block's
// data flag is set, the run is stopping, or the clock seconds have moved on
// by the data time-out.
void waitForData(Node* node, DdeLink* link) {
    int seconds = int(link->timeout);
    if (seconds <= 0) seconds = DDE_DEFAULT_WAIT_SECONDS;
    int start = getClockSeconds(nullptr);
    while (!(link->flags & DDE_DATA_EXCHANGED) && getClockSeconds(nullptr) - start < seconds && !stopping()) {
        if (!pumpMessages()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        if (node->aux != link) return;
    }
}

void pumpSteps(int n) {
    for (int i = 0; i < n; i++)
        pumpMessages();
}

// Step 1 of the evaluation: the block's inputs go to its peers.
void sendInputs(Node* node, DdeLink* link) {
    if (link->poke) {
        if (!link->conversation) return;
        HDDEDATA data = makeDdeData(node, handle(link, H_SEND), CF_TEXT);
        if (data)
            DdeClientTransaction(reinterpret_cast<const BYTE*>(data), 0xFFFFFFFF,
                                 static_cast<HCONV>(link->conversation), handle(link, H_SEND), CF_TEXT,
                                 XTYP_POKE, DDE_CLIENT_TIMEOUT_MS, nullptr);
        return;
    }
    if (!DdePostAdvise(instanceId, handle(link, H_TOPIC), handle(link, H_SEND)))
        reportDdeError(DdeGetLastError(instanceId));
}

void receive(Node* node, DdeLink* link) {
    if (!link->conversation && !ddeConnect(node, link)) return;
    if (link->flags & DDE_SYNCHRONOUS) {
        waitForData(node, link);
        if (node->aux != link) return;
        // A stop asked for ends the wait early, and that is no time-out: the
        // block stays unmarked, so a Continue waits for its data again.
        if (link->flags & DDE_DATA_EXCHANGED)
            link->flags &= ~DDE_DATA_EXCHANGED;
        else if (!stopping())
            failBlock(node, "Synchronous DDE link %s!%s timed out", link->link, link->items[1]);
        return;
    }
    if (link->flags & DDE_PEER_CONNECTED) return;
    HDDEDATA data =
        DdeClientTransaction(nullptr, 0, static_cast<HCONV>(link->conversation), handle(link, H_RECEIVE),
                             CF_TEXT, XTYP_REQUEST, DDE_CLIENT_TIMEOUT_MS, nullptr);
    if (!data) {
        UINT code = DdeGetLastError(instanceId);
        failBlock(node, "DDE Server %s failed XTYP_REQUEST for item '%s' with code %x", link->link,
                  link->items[1], code);
        return;
    }
    parseDdeData(node, dataText(data).c_str(), CF_TEXT);
    DdeFreeDataHandle(data);
}

int evaluate(Node* node) {
    DdeLink* link = linkOf(node);
    if (!link || !hasConnectors(node) || !ddeAvailable) return 0;
    if (node->inputs.curSize && !node->outputs.curSize) {
        sendInputs(node, link);
        pumpSteps(5);
    } else if (node->inputs.curSize) {
        sendInputs(node, link);
        waitForData(node, link);
        if (node->aux != link) return 0;
        pumpSteps(5);
        link->flags &= ~DDE_DATA_EXCHANGED;
    } else {
        receive(node, link);
    }
    return 0;
}

void startRun(Node* node) {
    DdeLink* link = linkOf(node);
    if (!ddeAvailable || !link) return;
    if (!handle(link, H_TOPIC)) createDdeStringHandles(link);
    if (isReceiver(node) || link->poke) ddeConnect(node, link);
}

void endRun(Node*) {}

void disconnect(Node* node) {
    DdeLink* link = linkOf(node);
    if (link->conversation) DdeDisconnect(static_cast<HCONV>(link->conversation));
    link->conversation = nullptr;
}

void release(Node* node) {
    disconnect(node);
    freeDdeStringHandles(linkOf(node));
}

// Connector counts, clamped to what a side can hold.
void setCounts(Node* node, int inputs, int outputs) {
    inputs = std::clamp(inputs, 0, int(MAX_WART_PORT));
    outputs = std::clamp(outputs, 0, int(MAX_WART_PORT));
    while (int(node->inputs.curSize) < inputs && addInputConnector(node)) {
    }
    while (int(node->inputs.curSize) > inputs && removeInputConnector(node)) {
    }
    while (int(node->outputs.curSize) < outputs && addOutputConnector(node)) {
    }
    while (int(node->outputs.curSize) > outputs && removeOutputConnector(node)) {
    }
}

void layout(Node* node) {
    DdeLink* link = linkOf(node);
    int sendRows = 1, sendCols = 1, rows = 1, cols = 1;
    parseExcelRange(link->items[0], &sendRows, &sendCols);
    parseExcelRange(link->items[1], &rows, &cols);
    link->rangeFlag = 0;
    switch (node->nodeType) {
    case BK_DDE:
        setCounts(node, std::max(sendRows, sendCols), std::max(rows, cols));
        link->rangeFlag = sendCols > 1;
        break;
    case BK_DDE_SEND:
        setCounts(node, std::max(sendRows, sendCols), 0);
        link->rangeFlag = sendCols > 1;
        break;
    case BK_DDE_RECEIVE:
        if (link->outputDimension <= 1) {
            setNodeOutputType(node, 0);
            setCounts(node, 0, std::max(rows, cols));
            break;
        }
        setCounts(node, 0, 1);
        setNodeOutputType(node, 1);
        setNodeMatrixOutput(node);
        if (Signal* out = blockOutput(node, 1); out && out->type == T_MAT_DOUBLE) {
            if (link->outputDimension == 2)
                link->vectorOut = out->v.mat = matReDecl(out->v.mat, cols, 1);
            else
                link->matrixOut = out->v.mat = matReDecl(out->v.mat, rows, cols);
        }
        break;
    }
    layoutNode(node);
}

// The executable part of a server|topic text started for a missing
// server: the program and its one argument, the topic.
bool startServer(DdeLink* link) {
    std::string text = link->link;
    size_t bar = text.find('|');
    HPROCESS process = startProcess({text.substr(0, bar), text.substr(bar + 1)}, SW_SHOWMINNOACTIVE);
    if (!process) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DDE_START_RETRY_MS);
    while (std::chrono::steady_clock::now() < end && isProcessRunning(process)) {
        HCONV conv = DdeConnect(instanceId, handle(link, H_SERVICE), handle(link, H_TOPIC), nullptr);
        if (conv) {
            link->conversation = conv;
            break;
        }
        if (!pumpMessages()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    closeProcess(process);
    return link->conversation != nullptr;
}

} // namespace

// ---- Instance ----

bool ddeInit() {
    ddeHooks = {evaluate, startRun, endRun, layout, disconnect, release};
    instanceId = 0;
    ddeAvailable = false;
    try {
        if (DdeInitialize(&instanceId, DdeCallback, 0, 0) != DMLERR_NO_ERROR) {
            instanceId = 0;
            debMsg("Can't access DDE subsystem");
            return false;
        }
        dravelService = makeHandle("Dravel");
        if (!DdeNameService(instanceId, dravelService, nullptr, DNS_REGISTER))
            debMsg("Unable to register Dravel with DDE Name Service");
    } catch (const PanicError&) {
        // Abort in a start-up box: the program goes on, with DDE as far as it got.
    }
    if (!instanceId) return false;
    ddeFormatTable[CSV_ROW].format = RegisterClipboardFormat("Csv");
    ddeFormatTable[LINK_ROW].format = RegisterClipboardFormat("Link");
    ddeAvailable = true;
    return true;
}

void ddeTerminate() {
    if (!instanceId) return;
    for (unsigned i = 0; i < ddeNodeList.curSize; i++) {
        DdeLink* link = linkOf(static_cast<Node*>(ddeNodeList.items[i]));
        if (link) link->conversation = nullptr;
    }
    DdeUninitialize(instanceId);
    instanceId = 0;
    dravelService = nullptr;
    ddeAvailable = false;
}

bool isDdeAvailable() {
    return ddeAvailable;
}

DWORD ddeInstance() {
    return instanceId;
}

const char* ddeErrorName(UINT code) {
    return code >= DMLERR_ADVACKTIMEOUT && code <= DMLERR_UNFOUND_QUEUE_ID
               ? ddeErrorNames[code - DMLERR_ADVACKTIMEOUT]
               : "?";
}

// ---- String handles ----

bool createDdeStringHandles(DdeLink* link) {
    if (!instanceId) return false;
    for (int i = 0; i < 4; i++)
        if (link->items[i][0] && !handle(link, H_SEND + i))
            handle(link, H_SEND + i) = makeHandle(link->items[i]);
    const char* bar = std::strchr(link->link, '|');
    if (!bar) return false;
    std::string service = lastPart(std::string(link->link, size_t(bar - link->link)));
    std::string topic = lastPart(bar + 1);
    if (!handle(link, H_SERVICE) && !service.empty()) handle(link, H_SERVICE) = makeHandle(service.c_str());
    if (!handle(link, H_TOPIC) && !topic.empty()) handle(link, H_TOPIC) = makeHandle(topic.c_str());
    return true;
}

void freeDdeStringHandles(DdeLink* link) {
    for (int i = 0; i < 6; i++) {
        if (handle(link, i)) DdeFreeStringHandle(instanceId, handle(link, i));
        handle(link, i) = nullptr;
    }
}

Node* findDdeNode(HSZ topic, HSZ item) {
    if (!topic) return nullptr;
    for (unsigned i = 0; i < ddeNodeList.curSize; i++) {
        Node* node = static_cast<Node*>(ddeNodeList.items[i]);
        DdeLink* link = linkOf(node);
        if (!link) continue;
        if (!handle(link, H_TOPIC)) createDdeStringHandles(link);
        if (handle(link, H_TOPIC) != topic) continue;
        for (int k = H_SEND; k <= H_FOURTH; k++)
            if (item && handle(link, k) == item) return node;
    }
    return nullptr;
}

// ---- Data ----

HDDEDATA makeDdeData(Node* node, HSZ item, UINT format) {
    DdeLink* link = linkOf(node);
    link->flags |= DDE_DATA_EXCHANGED;
    if (!inFormatTable(format) || format == ddeFormatTable[LINK_ROW].format) return nullptr;
    std::string text;
    bool running = isSimRunning();
    for (unsigned i = 0; i < node->inputs.curSize; i++) {
        if (i) text += link->rangeFlag ? "\r\n" : ",";
        char number[32] = "0";
        if (running) std::snprintf(number, sizeof number, "%g", getInputDouble(node, int(i) + 1));
        text += number;
    }
    text += "\r\n";
    return DdeCreateDataHandle(instanceId, reinterpret_cast<const BYTE*>(text.c_str()),
                               DWORD(text.size() + 1), 0, item, format, 0);
}

bool parseDdeData(Node* node, const char* text, UINT format) {
    if (!isTextFormat(format)) return false;
    Signal* first = blockOutput(node, 1);
    MATRIX* matrix = first && first->type == T_MAT_DOUBLE ? first->v.mat : nullptr;
    long count = matrix ? matElementCount(matrix) : long(node->outputs.curSize);
    long columns = matrix ? std::max(matrix->dim2, 1) : 1;
    // Text from a peer that is no number (a spreadsheet's "#N/A", say)
    // keeps its value without a box, which nobody at the peer could answer,
    // and the numbers after it still reach their values.
    auto isSeparator = [](char c) { return c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '|'; };
    const char* p = text;
    for (long i = 0; *p && i < count; i++) {
        while (isSeparator(*p))
            p++;
        double value;
        if (!parseDoubleQuietly(&value, &p)) {
            while (*p == ' ')
                p++;
            while (*p && *p != ' ' && !isSeparator(*p))
                p++;
            continue;
        }
        if (matrix) {
            long row = i / columns, column = i % columns;
            matrix->el[column * matrix->dim1 + row] = value;
        } else {
            storeSignal(blockOutput(node, int(i) + 1), value);
        }
    }
    return true;
}

// ---- Ranges ----

int textToInt(const char* text) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%s", text);
    return int(std::strtol(digits, nullptr, 10));
}

bool parseExcelRange(const char* text, int* rows, int* cols) {
    int corner[2][2];
    const char* p = text;
    for (int k = 0; k < 2; k++) {
        if (*p != 'R' || !std::isdigit((unsigned char)p[1])) return false;
        corner[k][0] = textToInt(++p);
        while (std::isdigit((unsigned char)*p))
            p++;
        if (*p != 'C' || !std::isdigit((unsigned char)p[1])) return false;
        corner[k][1] = textToInt(++p);
        while (std::isdigit((unsigned char)*p))
            p++;
        if (k == 0 && *p++ != ':') return false;
    }
    long r = long(corner[1][0]) - corner[0][0] + 1, c = long(corner[1][1]) - corner[0][1] + 1;
    if (r < 1 || c < 1 || r > MAX_RANGE_ELEMENTS || c > MAX_RANGE_ELEMENTS || r * c > MAX_RANGE_ELEMENTS)
        return false;
    *rows = int(r);
    *cols = int(c);
    return true;
}

// ---- Client connection ----

bool ddeConnect(Node* node, DdeLink* link) {
    if (node->errorMark) return false;
    if (link->conversation) return true;
    if (!instanceId) return false;
    for (unsigned i = 0; i < ddeNodeList.curSize; i++)
        if (DdeLink* other = linkOf(static_cast<Node*>(ddeNodeList.items[i]))) createDdeStringHandles(other);
    bool named = std::strchr(link->link, '|') && handle(link, H_SERVICE) && handle(link, H_TOPIC);
    if (named) {
        link->conversation = DdeConnect(instanceId, handle(link, H_SERVICE), handle(link, H_TOPIC), nullptr);
        if (!link->conversation) {
            std::string text = link->link;
            size_t bar = text.find('|');
            std::string topic = text.substr(bar + 1);
            std::string commandLine = text.substr(0, bar) + " " +
                                      (topic.find(' ') != std::string::npos ? "\"" + topic + "\"" : topic);
            if (!startServer(link) && !node->errorMark)
                mBox(MB_OK, "DDE server '%s' not found", commandLine.c_str());
        }
    }
    if (link->conversation) {
        DdeSetUserHandle(static_cast<HCONV>(link->conversation), QID_SYNC, DWORD_PTR(node));
        return true;
    }
    failBlock(node, "Failed DDE connect to %s", link->link);
    return false;
}

// ---- The callback ----

namespace {

Node* lastNodeWithTopic(HSZ topic) {
    Node* last = nullptr;
    for (unsigned i = 0; i < ddeNodeList.curSize; i++) {
        Node* node = static_cast<Node*>(ddeNodeList.items[i]);
        DdeLink* link = linkOf(node);
        if (!link) continue;
        if (!handle(link, H_TOPIC)) createDdeStringHandles(link);
        if (topic && handle(link, H_TOPIC) == topic) last = node;
    }
    return last;
}

HDDEDATA flag(DWORD value) {
    return reinterpret_cast<HDDEDATA>(uintptr_t(value));
}

HDDEDATA poke(UINT format, HSZ topic, HSZ item, HDDEDATA data) {
    Node* node = inFormatTable(format) ? findDdeNode(topic, item) : nullptr;
    if (!node) return flag(DDE_FNOTPROCESSED);
    DdeLink* link = linkOf(node);
    if (item == handle(link, H_FOURTH)) return flag(DDE_FACK);
    std::string text = dataText(data);
    if (!text.empty()) parseDdeData(node, text.c_str(), format);
    link->flags |= DDE_DATA_EXCHANGED;
    return flag(DDE_FACK);
}

} // namespace

HDDEDATA DdeCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                     ULONG_PTR) {
    switch (type) {
    case XTYP_CONNECT:
        return flag(hsz2 == dravelService && lastNodeWithTopic(hsz1) ? 1 : 0);
    case XTYP_CONNECT_CONFIRM:
        // A block keeps a conversation of its own, and a poking block needs
        // one it opened: a peer's conversation on its topic becomes the
        // block's only when it has none and does not poke.
        if (Node* node = lastNodeWithTopic(hsz1)) {
            linkOf(node)->flags |= DDE_PEER_CONNECTED;
            if (!linkOf(node)->conversation && !linkOf(node)->poke) linkOf(node)->conversation = conv;
            DdeSetUserHandle(conv, QID_SYNC, DWORD_PTR(node));
        }
        return nullptr;
    case XTYP_ADVSTART:
        return flag(inFormatTable(format) && findDdeNode(hsz1, hsz2) ? 1 : 0);
    case XTYP_ADVREQ:
    case XTYP_REQUEST: {
        Node* node = findDdeNode(hsz1, hsz2);
        return node ? makeDdeData(node, hsz2, format) : nullptr;
    }
    case XTYP_POKE:
        return poke(format, hsz1, hsz2, data);
    case XTYP_EXECUTE:
        return flag(ddeExecuteCommand(dataText(data).c_str()) ? DDE_FACK : DDE_FNOTPROCESSED);
    case XTYP_ADVDATA:
        if (!data) {
            HDDEDATA fresh = DdeClientTransaction(nullptr, 0, conv, hsz2, format, XTYP_REQUEST,
                                                  DDE_ADVISE_REQUEST_MS, nullptr);
            DdeFreeDataHandle(fresh);
        }
        return flag(DDE_FACK);
    case XTYP_DISCONNECT:
        for (unsigned i = 0; i < ddeNodeList.curSize; i++) {
            DdeLink* link = linkOf(static_cast<Node*>(ddeNodeList.items[i]));
            if (link && link->conversation == conv) link->conversation = nullptr;
        }
        return nullptr;
    default:
        return nullptr;
    }
}
