// A DDE peer for the tests, a separate process on the real sockets, using
// only the platform's DDE API.
//
//   dde_peer <topic>
//       Serves a sheet under the service named by the program's file name
//       (so a copy named "peer" is the service "peer"). Items are cells and
//       ranges in R1C1 form ("R2C3", "R1C1:R2C3"); a cell holds 10 × row +
//       column until poked. Requests answer rows ended by CR LF, cells
//       separated by tabs; pokes store the numbers of the text row by row;
//       a poke also posts advise data of that item. The item "log" answers
//       every poke and execute so far, one a line. The execute "quit" (or
//       "File.Exit", as the simulator is told to end) ends
//       the program. It prints "ready" once registered.
//   dde_peer client <service> <topic> <command>...
//       Connects and runs the commands in order, printing one line each:
//         exec:<text>        the text with its NUL; "exec ok" or "exec fail 0x<code>"
//         req:<item>         "req <text>" (escaped) or "req fail 0x<code>"
//         poke:<item>=<text> "poke ok" or "poke fail 0x<code>" (\t \r \n in text are escapes)
//         pokefmt:<format>:<item>=<text>  the same in a format named (CF_VB_LINK: 0xBF00)
//         advise:<item>:<n>  starts a loop and prints "advdata <text>" for n arrivals
//         wait:<ms>          serves messages for that long
//       Without a conversation it prints "connect fail 0x<code>" and exits 2.
#include "platform/clipboard_formats.h"
#include "platform/dde.h"
#include "platform/window.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

DWORD inst;
HSZ serviceName, topicName;
std::map<std::pair<int, int>, double> sheet;
std::string logText;
bool quitting;
int advisories;

std::string escape(const BYTE* p, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = p[i];
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == 0)
            out += "\\0";
        else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c == '0' ? '\0' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool parseCell(const char*& p, int* row, int* col) {
    if (*p != 'R' && *p != 'r') return false;
    char* end;
    long r = std::strtol(p + 1, &end, 10);
    if (end == p + 1 || (*end != 'C' && *end != 'c')) return false;
    const char* c = end + 1;
    long k = std::strtol(c, &end, 10);
    if (end == c || r < 1 || k < 1 || r > 1000 || k > 1000) return false;
    *row = int(r);
    *col = int(k);
    p = end;
    return true;
}

// The rectangle an item names; false for any other item.
bool parseRange(const std::string& item, int* r1, int* c1, int* r2, int* c2) {
    const char* p = item.c_str();
    if (!parseCell(p, r1, c1)) return false;
    *r2 = *r1;
    *c2 = *c1;
    if (*p == ':') {
        p++;
        if (!parseCell(p, r2, c2)) return false;
    }
    return !*p && *r2 >= *r1 && *c2 >= *c1;
}

double cell(int r, int c) {
    auto it = sheet.find({r, c});
    return it == sheet.end() ? 10.0 * r + c : it->second;
}

std::string itemText(HSZ item) {
    char text[256];
    DdeQueryString(inst, item, text, sizeof text, CP_WINANSI);
    return text;
}

HDDEDATA rangeData(HSZ item, UINT format) {
    std::string name = itemText(item), text;
    if (name == "log") {
        text = logText;
    } else {
        int r1, c1, r2, c2;
        if (!parseRange(name, &r1, &c1, &r2, &c2)) return nullptr;
        for (int r = r1; r <= r2; r++) {
            for (int c = c1; c <= c2; c++) {
                char number[32];
                std::snprintf(number, sizeof number, "%s%g", c > c1 ? "\t" : "", cell(r, c));
                text += number;
            }
            text += "\r\n";
        }
    }
    return DdeCreateDataHandle(inst, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1), 0,
                               item, format, 0);
}

void poke(HSZ item, HDDEDATA data) {
    std::vector<BYTE> bytes(DdeGetData(data, nullptr, 0, 0));
    DdeGetData(data, bytes.data(), DWORD(bytes.size()), 0);
    std::string text(bytes.begin(), bytes.end());
    logText += "poke " + itemText(item) + " " + escape(bytes.data(), bytes.size()) + "\n";
    int r1, c1, r2, c2;
    if (!parseRange(itemText(item), &r1, &c1, &r2, &c2)) return;
    const char* p = text.c_str();
    for (int r = r1; r <= r2; r++)
        for (int c = c1; c <= c2; c++) {
            while (*p == '\t' || *p == '\r' || *p == '\n' || *p == ',' || *p == ' ')
                p++;
            char* end;
            double v = std::strtod(p, &end);
            if (end == p) return;
            sheet[{r, c}] = v;
            p = end;
        }
}

HDDEDATA serverCallback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                        ULONG_PTR) {
    switch (type) {
    case XTYP_CONNECT:
        return reinterpret_cast<HDDEDATA>(uintptr_t(hsz1 == topicName && hsz2 == serviceName));
    case XTYP_REQUEST:
    case XTYP_ADVREQ:
        return rangeData(hsz2, format);
    case XTYP_ADVSTART:
        return reinterpret_cast<HDDEDATA>(uintptr_t(1));
    case XTYP_POKE:
        poke(hsz2, data);
        DdePostAdvise(inst, hsz1, hsz2);
        return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
    case XTYP_EXECUTE: {
        std::vector<BYTE> bytes(DdeGetData(data, nullptr, 0, 0));
        DdeGetData(data, bytes.data(), DWORD(bytes.size()), 0);
        logText += "exec " + escape(bytes.data(), bytes.size()) + "\n";
        std::string command(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (command == std::string("quit", 5) || command == std::string("File.Exit", 10)) quitting = true;
        return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
    }
    default:
        return nullptr;
    }
}

HDDEDATA clientCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    if (type == XTYP_ADVDATA) {
        DWORD size = 0;
        BYTE* p = DdeAccessData(data, &size);
        std::printf("advdata %s\n", p ? escape(p, size).c_str() : "(none)");
        std::fflush(stdout);
        advisories++;
        return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
    }
    return nullptr;
}

// Serves messages (and so DDE) for a while, or until the test is over.
void serveFor(int ms, bool (*done)()) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (std::chrono::steady_clock::now() < end && !(done && done())) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

int serve(const char* program, const char* topic) {
    const char* base = std::strrchr(program, '/');
    base = base ? base + 1 : program;
    if (DdeInitialize(&inst, serverCallback, 0, 0) != DMLERR_NO_ERROR) return 3;
    serviceName = DdeCreateStringHandle(inst, base, CP_WINANSI);
    topicName = DdeCreateStringHandle(inst, topic, CP_WINANSI);
    if (!DdeNameService(inst, serviceName, nullptr, DNS_REGISTER)) return 4;
    std::printf("ready\n");
    std::fflush(stdout);
    serveFor(120000, [] { return quitting; });
    DdeUninitialize(inst);
    return 0;
}

void printFailure(const char* what) {
    std::printf("%s fail 0x%X\n", what, DdeGetLastError(inst));
}

int client(int argc, char** argv) {
    if (DdeInitialize(&inst, clientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 3;
    HSZ service = DdeCreateStringHandle(inst, argv[2], CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(inst, argv[3], CP_WINANSI);
    HCONV conv = DdeConnect(inst, service, topic, nullptr);
    if (!conv) {
        printFailure("connect");
        return 2;
    }
    for (int i = 4; i < argc; i++) {
        std::string command = argv[i];
        size_t colon = command.find(':');
        std::string verb = command.substr(0, colon),
                    rest = colon == std::string::npos ? "" : command.substr(colon + 1);
        if (verb == "exec") {
            std::string text = unescape(rest);
            if (DdeClientTransaction(reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1),
                                     conv, nullptr, 0, XTYP_EXECUTE, 5000, nullptr))
                std::printf("exec ok\n");
            else
                printFailure("exec");
        } else if (verb == "req") {
            HSZ item = DdeCreateStringHandle(inst, rest.c_str(), CP_WINANSI);
            HDDEDATA data =
                DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 5000, nullptr);
            if (data) {
                DWORD size = 0;
                BYTE* p = DdeAccessData(data, &size);
                std::printf("req %s\n", escape(p, size).c_str());
                DdeFreeDataHandle(data);
            } else {
                printFailure("req");
            }
            DdeFreeStringHandle(inst, item);
        } else if (verb == "poke" || verb == "pokefmt") {
            UINT format = CF_TEXT;
            if (verb == "pokefmt") {
                size_t cut = rest.find(':');
                std::string name = rest.substr(0, cut);
                format = name == "CF_VB_LINK" ? 0xBF00 : RegisterClipboardFormat(name.c_str());
                rest = rest.substr(cut + 1);
            }
            size_t eq = rest.find('=');
            HSZ item = DdeCreateStringHandle(inst, rest.substr(0, eq).c_str(), CP_WINANSI);
            std::string text = unescape(eq == std::string::npos ? "" : rest.substr(eq + 1));
            if (DdeClientTransaction(reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1),
                                     conv, item, format, XTYP_POKE, 5000, nullptr))
                std::printf("poke ok\n");
            else
                printFailure("poke");
            DdeFreeStringHandle(inst, item);
        } else if (verb == "advise") {
            size_t c2 = rest.rfind(':');
            HSZ item = DdeCreateStringHandle(inst, rest.substr(0, c2).c_str(), CP_WINANSI);
            int wanted = std::atoi(rest.substr(c2 + 1).c_str());
            if (!DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_ADVSTART, 5000, nullptr)) {
                printFailure("advise");
            } else {
                advisories = 0;
                static int target;
                target = wanted;
                serveFor(10000, [] { return advisories >= target; });
            }
        } else if (verb == "wait") {
            serveFor(std::atoi(rest.c_str()), nullptr);
        }
        std::fflush(stdout);
    }
    DdeDisconnect(conv);
    DdeUninitialize(inst);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (argc >= 4 && std::strcmp(argv[1], "client") == 0) return client(argc, argv);
    if (argc == 2) return serve(argv[0], argv[1]);
    std::fprintf(stderr, "usage: %s <topic> | client <service> <topic> <command>...\n", argv[0]);
    return 1;
}
