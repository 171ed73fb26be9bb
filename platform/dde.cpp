// The DDE conversation layer over the transport (dde_transport.h): the
// instances, string and data handles, conversations and transactions of
// dde.h.
//
// Conversation states, per transport connection:
//
//     client:  connect() --CONNECT--> [opening] --REPLY ack--> [open] --close/EOF--> gone
//                                         \--REPLY refuse / time-out--> closed, next server
//     server:  accepted --> [awaiting CONNECT] --XTYP_CONNECT true--> REPLY ack,
//                                         XTYP_CONNECT_CONFIRM, [open]
//                                   \--false / wrong service--> REPLY refuse, closed
//
// Invariants:
//  1. Handles are numbers that are never reused (strings, data and
//     conversations each count up), so a stale handle finds nothing
//     instead of somebody else's record.
//  2. A conversation's service and topic strings are kept while it lives,
//     so callbacks and DdeQueryConvInfo may use them until XTYP_DISCONNECT
//     has returned.
//  3. While a callback for a frame of conversation C runs (C.busy), later
//     frames of C other than replies wait in C.deferred and are served, in
//     order, when it returns. Replies are always taken at once: a callback
//     may wait for an answer on its own conversation.
//  4. Every waiting call is registered in `waits`; a reply fills the wait
//     of its connection and serial, a closed connection fails its waits
//     with DMLERR_SERVER_DIED.
#include "platform/dde.h"

#include "platform/clipboard_formats.h"
#include "platform/dde_transport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr DWORD CONNECT_TIMEOUT_MS = 2000;
constexpr size_t MAX_DEFERRED = 256; // frames a busy conversation may hold back

struct StringEntry {
    std::string text;   // as first created
    std::string folded; // lower case: the identity
    int refs;
};

struct DataEntry {
    std::vector<BYTE> bytes;
    HSZ item;
    UINT format;
    bool appOwned;
};

struct AdviseLoop {
    HSZ item; // kept while the loop lives
    UINT format;
    bool noData;
};

struct Conversation {
    DWORD inst;
    int connection;
    bool client;
    HSZ service; // kept (invariant 2)
    HSZ topic;   // kept
    DWORD_PTR user = 0;
    std::vector<AdviseLoop> loops; // server side
    int busy = 0;
    std::deque<DdeFrame> deferred; // invariant 3
};

struct Registration {
    HSZ service; // kept
    int listener;
};

struct Instance {
    PFNCALLBACK callback;
    DWORD flags;
    UINT lastError = 0;
    std::vector<Registration> services;
};

struct Wait {
    int connection = 0;
    uint32_t serial = 0;
    bool done = false;
    bool died = false;
    DdeFrame reply;
};

struct State {
    std::map<uintptr_t, StringEntry> strings;
    std::map<std::string, uintptr_t> stringByFolded;
    uintptr_t nextString = 1;
    std::map<uintptr_t, DataEntry> data;
    uintptr_t nextData = 0x10000; // far from TRUE, which transactions also return
    std::map<uintptr_t, Conversation> convs;
    uintptr_t nextConv = 1;
    std::map<int, uintptr_t> convByConnection;
    std::map<int, std::pair<DWORD, int>> unopened; // accepted connection -> instance, listener
    std::map<DWORD, Instance> instances;
    DWORD nextInstance = 1;
    std::vector<Wait*> waits;
    uint32_t nextSerial = 1;
    std::map<uintptr_t, DWORD> ended; // conversations that are gone, by instance
    std::string transportError;
    bool eventsSet = false;
};

State& state() {
    static State s;
    return s;
}

uintptr_t idOf(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

template <class H> H handleOf(uintptr_t id) {
    return reinterpret_cast<H>(id);
}

std::string fold(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = char(std::tolower((unsigned char)c));
    return out;
}

StringEntry* stringEntry(HSZ hsz) {
    auto it = state().strings.find(idOf(hsz));
    return it == state().strings.end() ? nullptr : &it->second;
}

std::string textOf(HSZ hsz) {
    StringEntry* e = stringEntry(hsz);
    return e ? e->text : std::string();
}

HSZ makeString(const std::string& text) {
    if (text.empty()) return nullptr;
    State& s = state();
    std::string folded = fold(text);
    auto found = s.stringByFolded.find(folded);
    if (found != s.stringByFolded.end()) {
        s.strings[found->second].refs++;
        return handleOf<HSZ>(found->second);
    }
    uintptr_t id = s.nextString++;
    s.strings[id] = {text, folded, 1};
    s.stringByFolded[folded] = id;
    return handleOf<HSZ>(id);
}

void keepString(HSZ hsz) {
    if (StringEntry* e = stringEntry(hsz)) e->refs++;
}

void releaseString(HSZ hsz) {
    StringEntry* e = stringEntry(hsz);
    if (!e || --e->refs > 0) return;
    state().stringByFolded.erase(e->folded);
    state().strings.erase(idOf(hsz));
}

DataEntry* dataEntry(HDDEDATA h) {
    auto it = state().data.find(idOf(h));
    return it == state().data.end() ? nullptr : &it->second;
}

HDDEDATA makeData(std::vector<BYTE> bytes, HSZ item, UINT format, bool appOwned) {
    uintptr_t id = state().nextData++;
    keepString(item);
    state().data[id] = {std::move(bytes), item, format, appOwned};
    return handleOf<HDDEDATA>(id);
}

void freeData(HDDEDATA h) {
    DataEntry* e = dataEntry(h);
    if (!e) return;
    releaseString(e->item);
    state().data.erase(idOf(h));
}

Instance* instance(DWORD id) {
    auto it = state().instances.find(id);
    return it == state().instances.end() ? nullptr : &it->second;
}

void fail(DWORD inst, UINT code) {
    if (Instance* i = instance(inst)) i->lastError = code;
}

Conversation* conversation(HCONV conv) {
    auto it = state().convs.find(idOf(conv));
    return it == state().convs.end() ? nullptr : &it->second;
}

std::string formatName(UINT format) {
    if (format == CF_TEXT) return "CF_TEXT";
    char name[DDE_MAX_NAME + 1];
    if (GetClipboardFormatName(format, name, sizeof name) > 0) return name;
    return "#" + std::to_string(format);
}

// This process's number for a format named on the wire; 0 when none.
UINT formatNumber(const std::string& name) {
    if (strcasecmp(name.c_str(), "CF_TEXT") == 0) return CF_TEXT;
    if (!name.empty() && name[0] == '#') {
        if (name.size() < 2 || name.size() > 6) return 0;
        unsigned long n = 0;
        for (size_t i = 1; i < name.size(); i++) {
            if (!std::isdigit((unsigned char)name[i])) return 0;
            n = n * 10 + unsigned(name[i] - '0');
        }
        return n >= 1 && n <= 0xFFFF ? UINT(n) : 0;
    }
    return RegisterClipboardFormat(name.c_str());
}

void forgetConversation(uintptr_t id) {
    State& s = state();
    auto it = s.convs.find(id);
    if (it == s.convs.end()) return;
    Conversation& c = it->second;
    for (AdviseLoop& loop : c.loops)
        releaseString(loop.item);
    releaseString(c.service);
    releaseString(c.topic);
    s.convByConnection.erase(c.connection);
    for (Wait* w : s.waits)
        if (w->connection == c.connection) w->died = true;
    s.ended[id] = c.inst;
    s.convs.erase(it);
}

HDDEDATA call(DWORD inst, UINT type, UINT format, uintptr_t conv, HSZ a, HSZ b, HDDEDATA data,
              ULONG_PTR d1 = 0, ULONG_PTR d2 = 0) {
    Instance* i = instance(inst);
    if (!i || !i->callback) return nullptr;
    PFNCALLBACK callback = i->callback;
    return callback(type, format, handleOf<HCONV>(conv), a, b, data, d1, d2);
}

using Clock = std::chrono::steady_clock;

// Serves everything until the wait is answered or fails, or the time runs
// out (rule 1 of dde.h: the wait keeps serving).
void await(Wait& w, DWORD timeout) {
    State& s = state();
    s.waits.push_back(&w);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    while (!w.done && !w.died) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        ddeTransport().serve(int(std::min<long long>((left + 999) / 1000, 100))); // whole ms, rounded up
    }
    s.waits.erase(std::find(s.waits.begin(), s.waits.end(), &w));
}

void reply(int connection, uint32_t serial, DWORD status, std::string format = {},
           std::vector<BYTE> data = {}) {
    DdeFrame f;
    f.kind = FRAME_REPLY;
    f.serial = serial;
    f.status = status;
    f.text2 = std::move(format);
    f.data = std::move(data);
    ddeTransport().send(connection, f);
}

std::vector<BYTE> takeBytes(HDDEDATA h) {
    DataEntry* e = dataEntry(h);
    std::vector<BYTE> bytes = e ? e->bytes : std::vector<BYTE>{};
    if (e && !e->appOwned) freeData(h);
    return bytes;
}

// A connect request on a connection a listener accepted.
void serveConnect(int connection, DdeFrame& f) {
    State& s = state();
    auto [inst, listener] = s.unopened[connection];
    s.unopened.erase(connection);
    Instance* i = instance(inst);
    HSZ service = nullptr;
    if (i)
        for (const Registration& r : i->services)
            if (r.listener == listener) service = r.service;
    if (f.kind != FRAME_CONNECT || !service ||
        (!f.text1.empty() && fold(f.text1) != stringEntry(service)->folded)) {
        if (f.kind == FRAME_CONNECT) reply(connection, f.serial, 0);
        ddeTransport().close(connection);
        return;
    }
    keepString(service);
    HSZ topic = makeString(f.text2);
    bool accepted = call(inst, XTYP_CONNECT, 0, 0, topic, service, nullptr) != nullptr;
    if (!accepted || !instance(inst)) {
        reply(connection, f.serial, 0);
        ddeTransport().close(connection);
        releaseString(service);
        releaseString(topic);
        return;
    }
    uintptr_t id = s.nextConv++;
    Conversation& c = s.convs[id];
    c.inst = inst;
    c.connection = connection;
    c.client = false;
    c.service = service;
    c.topic = topic;
    s.convByConnection[connection] = id;
    DdeFrame accept; // names the service, for a client that asked any
    accept.kind = FRAME_REPLY;
    accept.serial = f.serial;
    accept.status = DDE_FACK;
    accept.text1 = textOf(service);
    ddeTransport().send(connection, accept);
    call(inst, XTYP_CONNECT_CONFIRM, 0, id, topic, service, nullptr);
}

AdviseLoop* findLoop(Conversation& c, HSZ item, UINT format) {
    for (AdviseLoop& loop : c.loops)
        if (loop.item == item && loop.format == format) return &loop;
    return nullptr;
}

// One transaction frame of an open conversation; the callback's answer is
// sent unless the conversation went away meanwhile.
void serveFrame(uintptr_t id, DdeFrame& f) {
    Conversation* c = &state().convs[id];
    DWORD inst = c->inst;
    int connection = c->connection;
    HSZ topic = c->topic;
    if (f.kind == FRAME_REPLY) return;
    bool known = c->client ? f.kind == FRAME_ADVDATA : f.kind >= FRAME_REQUEST && f.kind <= FRAME_ADVSTOP;
    UINT format = formatNumber(f.text2);
    if (!known || (f.kind != FRAME_EXECUTE && !format)) {
        if (f.kind != FRAME_ADVDATA) reply(connection, f.serial, 0); // refused: unknown or unusable
        return;
    }
    HSZ item = makeString(f.text1);
    HDDEDATA data = nullptr;
    if (f.kind == FRAME_POKE || f.kind == FRAME_EXECUTE ||
        (f.kind == FRAME_ADVDATA && !(f.flags & FRAME_NODATA)))
        data = makeData(std::move(f.data), item, format, false);
    c->busy++;
    HDDEDATA answer = nullptr;
    switch (f.kind) {
    case FRAME_REQUEST:
        answer = call(inst, XTYP_REQUEST, format, id, topic, item, nullptr);
        break;
    case FRAME_POKE:
        answer = call(inst, XTYP_POKE, format, id, topic, item, data);
        break;
    case FRAME_EXECUTE:
        answer = call(inst, XTYP_EXECUTE, 0, id, topic, nullptr, data);
        break;
    case FRAME_ADVSTART:
        answer = call(inst, XTYP_ADVSTART, format, id, topic, item, nullptr);
        break;
    case FRAME_ADVSTOP:
        call(inst, XTYP_ADVSTOP, format, id, topic, item, nullptr);
        answer = handleOf<HDDEDATA>(1);
        break;
    case FRAME_ADVDATA:
        call(inst, XTYP_ADVDATA, format, id, topic, item, data);
        break;
    }
    freeData(data);
    c = conversation(handleOf<HCONV>(id));
    if (c) c->busy--;
    if (c && f.kind == FRAME_REQUEST) {
        if (dataEntry(answer))
            reply(connection, f.serial, DDE_FACK, f.text2, takeBytes(answer));
        else
            reply(connection, f.serial, 0);
    } else if (c && (f.kind == FRAME_POKE || f.kind == FRAME_EXECUTE)) {
        reply(connection, f.serial, DWORD(idOf(answer)) & (DDE_FACK | DDE_FBUSY));
    } else if (c && f.kind == FRAME_ADVSTART) {
        if (answer && !findLoop(*c, item, format)) {
            keepString(item);
            c->loops.push_back({item, format, (f.flags & FRAME_NODATA) != 0});
        }
        reply(connection, f.serial, answer ? DDE_FACK : 0);
    } else if (c && f.kind == FRAME_ADVSTOP) {
        if (AdviseLoop* loop = findLoop(*c, item, format)) {
            releaseString(loop->item);
            c->loops.erase(c->loops.begin() + (loop - c->loops.data()));
        }
        reply(connection, f.serial, DDE_FACK);
    } else if (!c && f.kind == FRAME_REQUEST && dataEntry(answer)) {
        takeBytes(answer);
    }
    releaseString(item);
}

void onFrame(int connection, DdeFrame& f) {
    State& s = state();
    if (f.kind == FRAME_REPLY) {
        for (Wait* w : s.waits)
            if (w->connection == connection && w->serial == f.serial && !w->done) {
                w->reply = std::move(f);
                w->done = true;
                return;
            }
        return; // an answer that came after its time-out
    }
    if (s.unopened.count(connection)) {
        serveConnect(connection, f);
        return;
    }
    auto found = s.convByConnection.find(connection);
    if (found == s.convByConnection.end()) return;
    uintptr_t id = found->second;
    Conversation& c = s.convs[id];
    if (c.busy) {
        if (c.deferred.size() >= MAX_DEFERRED) {
            ddeTransport().close(connection);
            uintptr_t gone = id;
            DWORD inst = c.inst;
            call(inst, XTYP_DISCONNECT, 0, gone, nullptr, nullptr, nullptr);
            forgetConversation(gone);
            return;
        }
        c.deferred.push_back(std::move(f));
        return;
    }
    serveFrame(id, f);
    for (;;) {
        Conversation* now = conversation(handleOf<HCONV>(id));
        if (!now || now->busy || now->deferred.empty()) return;
        DdeFrame next = std::move(now->deferred.front());
        now->deferred.pop_front();
        serveFrame(id, next);
    }
}

void onClosed(int connection) {
    State& s = state();
    s.unopened.erase(connection);
    for (Wait* w : s.waits)
        if (w->connection == connection) w->died = true;
    auto found = s.convByConnection.find(connection);
    if (found == s.convByConnection.end()) return;
    uintptr_t id = found->second;
    DWORD inst = s.convs[id].inst;
    s.convByConnection.erase(found);
    call(inst, XTYP_DISCONNECT, 0, id, nullptr, nullptr, nullptr);
    forgetConversation(id);
}

void onAccepted(int listener, int connection) {
    State& s = state();
    for (auto& [id, i] : s.instances)
        for (const Registration& r : i.services)
            if (r.listener == listener) {
                s.unopened[connection] = {id, listener};
                return;
            }
    ddeTransport().close(connection);
}

void setEvents() {
    if (state().eventsSet) return;
    state().eventsSet = true;
    ddeTransport().setEvents({onAccepted, onFrame, onClosed});
}

// Sends a request frame and waits for its reply; false with the error set.
bool transact(Conversation& c, DdeFrame& f, DWORD timeout, UINT timeoutError, DdeFrame* answer) {
    State& s = state();
    DWORD inst = c.inst;
    f.serial = s.nextSerial++;
    Wait w;
    w.connection = c.connection;
    w.serial = f.serial;
    if (!ddeTransport().send(c.connection, f)) {
        fail(inst, DMLERR_SERVER_DIED);
        return false;
    }
    await(w, timeout);
    if (w.done) {
        *answer = std::move(w.reply);
        return true;
    }
    fail(inst, w.died ? DMLERR_SERVER_DIED : timeoutError);
    return false;
}

} // namespace

// ---- Instances ----

UINT DdeInitialize(DWORD* idInst, PFNCALLBACK callback, DWORD flags, DWORD) {
    if (!idInst || *idInst || !callback) return DMLERR_INVALIDPARAMETER;
    State& s = state();
    if (!ddeTransport().usable(&s.transportError)) {
        std::fprintf(stderr, "DDE: %s\n", s.transportError.c_str());
        return DMLERR_SYS_ERROR;
    }
    s.transportError.clear();
    setEvents();
    DWORD id = s.nextInstance++;
    Instance& i = s.instances[id];
    i.callback = callback;
    i.flags = flags;
    *idInst = id;
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD idInst) {
    State& s = state();
    if (!instance(idInst)) return FALSE;
    std::vector<uintptr_t> mine;
    for (auto& [id, c] : s.convs)
        if (c.inst == idInst) mine.push_back(id);
    for (uintptr_t id : mine) {
        ddeTransport().close(s.convs[id].connection);
        forgetConversation(id);
    }
    DdeNameService(idInst, nullptr, nullptr, DNS_UNREGISTER);
    for (auto it = s.unopened.begin(); it != s.unopened.end();)
        if (it->second.first == idInst) {
            ddeTransport().close(it->first);
            it = s.unopened.erase(it);
        } else {
            ++it;
        }
    s.instances.erase(idInst);
    return TRUE;
}

UINT DdeGetLastError(DWORD idInst) {
    Instance* i = instance(idInst);
    if (!i) return DMLERR_DLL_NOT_INITIALIZED;
    UINT code = i->lastError;
    i->lastError = 0;
    return code;
}

const char* ddeTransportError() {
    return state().transportError.c_str();
}

const char* ddeSocketDirectory() {
    return ddeTransport().directory().c_str();
}

// ---- String handles ----

HSZ DdeCreateStringHandle(DWORD idInst, const char* text, int) {
    if (!instance(idInst)) return nullptr;
    if (!text || std::strlen(text) > DDE_MAX_NAME) {
        fail(idInst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    return makeString(text);
}

BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz) {
    if (!instance(idInst) || !stringEntry(hsz)) return FALSE;
    releaseString(hsz);
    return TRUE;
}

BOOL DdeKeepStringHandle(DWORD idInst, HSZ hsz) {
    if (!instance(idInst) || !stringEntry(hsz)) return FALSE;
    keepString(hsz);
    return TRUE;
}

DWORD DdeQueryString(DWORD, HSZ hsz, char* text, DWORD max, int) {
    StringEntry* e = stringEntry(hsz);
    if (!e) {
        if (text && max) text[0] = '\0';
        return 0;
    }
    if (!text) return DWORD(e->text.size());
    if (!max) return 0;
    size_t n = std::min<size_t>(e->text.size(), max - 1);
    std::memcpy(text, e->text.data(), n);
    text[n] = '\0';
    return DWORD(n);
}

int DdeCmpStringHandles(HSZ a, HSZ b) {
    if (a == b) return 0;
    StringEntry *x = stringEntry(a), *y = stringEntry(b);
    if (!x || !y) return x ? 1 : y ? -1 : 0;
    int r = x->folded.compare(y->folded);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// ---- Service names ----

HDDEDATA DdeNameService(DWORD idInst, HSZ service, HSZ, UINT command) {
    Instance* i = instance(idInst);
    if (!i) return nullptr;
    if (command & DNS_UNREGISTER) {
        for (auto it = i->services.begin(); it != i->services.end();)
            if (!service || it->service == service) {
                ddeTransport().stopListening(it->listener);
                releaseString(it->service);
                it = i->services.erase(it);
            } else {
                ++it;
            }
        return handleOf<HDDEDATA>(1);
    }
    if (!(command & DNS_REGISTER) || !stringEntry(service) || (i->flags & APPCMD_CLIENTONLY)) {
        fail(idInst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    for (const Registration& r : i->services)
        if (r.service == service) return handleOf<HDDEDATA>(1);
    int listener = ddeTransport().listen(textOf(service));
    if (!listener) {
        fail(idInst, DMLERR_SYS_ERROR);
        return nullptr;
    }
    keepString(service);
    i->services.push_back({service, listener});
    return handleOf<HDDEDATA>(1);
}

// ---- Conversations ----

HCONV DdeConnect(DWORD idInst, HSZ service, HSZ topic, const void*) {
    return DdeConnectToProcess(idInst, service, topic, 0);
}

HCONV DdeConnectToProcess(DWORD idInst, HSZ service, HSZ topic, long processId) {
    State& s = state();
    if (!instance(idInst)) return nullptr;
    if ((service && !stringEntry(service)) || (topic && !stringEntry(topic))) {
        fail(idInst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    std::string serviceText = textOf(service), topicText = textOf(topic);
    for (const std::string& endpoint : ddeTransport().servers(service ? &serviceText : nullptr, processId)) {
        int connection = ddeTransport().connect(endpoint);
        if (!connection) continue;
        DdeFrame f;
        f.kind = FRAME_CONNECT;
        f.serial = s.nextSerial++;
        f.text1 = serviceText;
        f.text2 = topicText;
        Wait w;
        w.connection = connection;
        w.serial = f.serial;
        if (ddeTransport().send(connection, f)) await(w, CONNECT_TIMEOUT_MS);
        if (!instance(idInst)) {
            ddeTransport().close(connection);
            return nullptr;
        }
        if (!w.done || w.reply.status != DDE_FACK) {
            ddeTransport().close(connection);
            continue;
        }
        uintptr_t id = s.nextConv++;
        Conversation& c = s.convs[id];
        c.inst = idInst;
        c.connection = connection;
        c.client = true;
        c.service = makeString(w.reply.text1.empty() ? serviceText : w.reply.text1);
        c.topic = topic;
        keepString(topic);
        s.convByConnection[connection] = id;
        return handleOf<HCONV>(id);
    }
    fail(idInst, DMLERR_NO_CONV_ESTABLISHED);
    return nullptr;
}

BOOL DdeDisconnect(HCONV conv) {
    Conversation* c = conversation(conv);
    if (!c) return FALSE;
    ddeTransport().close(c->connection);
    forgetConversation(idOf(conv));
    return TRUE;
}

BOOL DdeSetUserHandle(HCONV conv, DWORD id, DWORD_PTR user) {
    Conversation* c = conversation(conv);
    if (!c || id != QID_SYNC) return FALSE;
    c->user = user;
    return TRUE;
}

UINT DdeQueryConvInfo(HCONV conv, DWORD, CONVINFO* info) {
    Conversation* c = conversation(conv);
    if (!c || !info || info->cb < sizeof(CONVINFO)) return 0;
    info->hUser = c->user;
    info->hszSvcPartner = c->service;
    info->hszTopic = c->topic;
    info->wStatus = ST_CONNECTED | (c->client ? ST_CLIENT : 0);
    return sizeof(CONVINFO);
}

HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conv, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result) {
    if (result) *result = 0;
    std::vector<BYTE> bytes;
    if (length == 0xFFFFFFFF) {
        HDDEDATA h = reinterpret_cast<HDDEDATA>(const_cast<BYTE*>(data));
        bytes = takeBytes(h);
    } else if (data) {
        bytes.assign(data, data + length);
    }
    Conversation* c = conversation(conv);
    if (!c) {
        auto gone = state().ended.find(idOf(conv));
        if (gone != state().ended.end()) fail(gone->second, DMLERR_NO_CONV_ESTABLISHED);
        return nullptr;
    }
    DWORD inst = c->inst;
    UINT base = type & ~(XTYPF_NODATA | XTYPF_ACKREQ | XTYPF_NOBLOCK);
    DdeFrame f;
    UINT timeoutError = DMLERR_DATAACKTIMEOUT;
    switch (base) {
    case XTYP_REQUEST:
        f.kind = FRAME_REQUEST;
        break;
    case XTYP_POKE:
        f.kind = FRAME_POKE;
        timeoutError = DMLERR_POKEACKTIMEOUT;
        break;
    case XTYP_EXECUTE:
        f.kind = FRAME_EXECUTE;
        timeoutError = DMLERR_EXECACKTIMEOUT;
        break;
    case XTYP_ADVSTART:
        f.kind = FRAME_ADVSTART;
        f.flags = (type & XTYPF_NODATA) ? FRAME_NODATA : 0;
        timeoutError = DMLERR_ADVACKTIMEOUT;
        break;
    case XTYP_ADVSTOP:
        f.kind = FRAME_ADVSTOP;
        timeoutError = DMLERR_UNADVACKTIMEOUT;
        break;
    default:
        fail(inst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    bool needsItem = f.kind != FRAME_EXECUTE;
    if (timeout == TIMEOUT_ASYNC || (needsItem && (!stringEntry(item) || !format)) ||
        bytes.size() > DDE_MAX_FRAME - 1024) {
        fail(inst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    if (needsItem) {
        f.text1 = textOf(item);
        f.text2 = formatName(format);
    }
    f.data = std::move(bytes);
    DdeFrame answer;
    if (!transact(*c, f, timeout, timeoutError, &answer)) return nullptr;
    if (result) *result = answer.status;
    if (!(answer.status & DDE_FACK)) {
        fail(inst, answer.status & DDE_FBUSY ? DMLERR_BUSY : DMLERR_NOTPROCESSED);
        return nullptr;
    }
    if (f.kind == FRAME_REQUEST) return makeData(std::move(answer.data), item, format, false);
    return handleOf<HDDEDATA>(1);
}

BOOL DdePostAdvise(DWORD idInst, HSZ topic, HSZ item) {
    State& s = state();
    if (!instance(idInst)) return FALSE;
    std::vector<uintptr_t> ids;
    for (auto& [id, c] : s.convs)
        if (c.inst == idInst && !c.client && (!topic || c.topic == topic)) ids.push_back(id);
    for (uintptr_t id : ids) {
        Conversation* c = conversation(handleOf<HCONV>(id));
        if (!c) continue;
        std::vector<AdviseLoop> loops;
        for (const AdviseLoop& loop : c->loops)
            if (!item || loop.item == item) loops.push_back(loop);
        for (size_t k = 0; k < loops.size(); k++) {
            c = conversation(handleOf<HCONV>(id));
            if (!c) break;
            HSZ convTopic = c->topic;
            HDDEDATA h = call(idInst, XTYP_ADVREQ, loops[k].format, id, convTopic, loops[k].item, nullptr,
                              ULONG_PTR(loops.size() - k - 1));
            c = conversation(handleOf<HCONV>(id));
            std::vector<BYTE> bytes = dataEntry(h) ? takeBytes(h) : std::vector<BYTE>{};
            if (!c) break;
            DdeFrame f;
            f.kind = FRAME_ADVDATA;
            f.flags = loops[k].noData ? FRAME_NODATA : 0;
            f.text1 = textOf(loops[k].item);
            f.text2 = formatName(loops[k].format);
            if (!loops[k].noData) f.data = std::move(bytes);
            ddeTransport().send(c->connection, f);
        }
    }
    return TRUE;
}

// ---- Data handles ----

HDDEDATA DdeCreateDataHandle(DWORD idInst, const BYTE* source, DWORD length, DWORD offset, HSZ item,
                             UINT format, UINT command) {
    if (!instance(idInst) || length > DDE_MAX_FRAME) {
        fail(idInst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    std::vector<BYTE> bytes(size_t(offset) + length);
    if (source) std::memcpy(bytes.data() + offset, source, length);
    return makeData(std::move(bytes), item, format, command & HDATA_APPOWNED);
}

DWORD DdeGetData(HDDEDATA data, BYTE* target, DWORD max, DWORD offset) {
    DataEntry* e = dataEntry(data);
    if (!e) return 0;
    if (!target) return DWORD(e->bytes.size());
    if (offset >= e->bytes.size()) return 0;
    size_t n = std::min<size_t>(max, e->bytes.size() - offset);
    std::memcpy(target, e->bytes.data() + offset, n);
    return DWORD(n);
}

BYTE* DdeAccessData(HDDEDATA data, DWORD* size) {
    DataEntry* e = dataEntry(data);
    if (!e) return nullptr;
    if (size) *size = DWORD(e->bytes.size());
    return e->bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA data) {
    return dataEntry(data) ? TRUE : FALSE;
}

BOOL DdeFreeDataHandle(HDDEDATA data) {
    if (!dataEntry(data)) return FALSE;
    freeData(data);
    return TRUE;
}
