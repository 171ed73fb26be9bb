// Dynamic data exchange between programs of one user: the DDEML calls the
// simulator's DDE server and blocks and the lab's DDE client use, carried
// by local sockets (dde_socket_transport.cpp describes the wire).
//
// How a client uses it (the lab, a peer program, a DDE block):
//
//     DWORD inst = 0;
//     if (DdeInitialize(&inst, callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) ...;
//     HSZ service = DdeCreateStringHandle(inst, "Dravel", CP_WINANSI);
//     HSZ topic = DdeCreateStringHandle(inst, "ControlLink", CP_WINANSI);
//     HCONV conv = DdeConnect(inst, service, topic, nullptr);   // 0: nobody accepts
//     const char go[] = "Simulate.Go";                           // sent with its NUL
//     DdeClientTransaction((const BYTE*)go, sizeof go, conv, 0, 0, XTYP_EXECUTE, 5000, nullptr);
//     HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 2500, nullptr);
//     ... DdeGetData(data, buffer, size, 0); DdeFreeDataHandle(data);
//     DdeDisconnect(conv);
//     DdeFreeStringHandle(inst, topic); DdeFreeStringHandle(inst, service);
//     DdeUninitialize(inst);
//
// A failed call returns 0 (or FALSE) and DdeGetLastError(inst) gives the
// DMLERR_* code (0x4000-0x4011). A server registers its service with
// DdeNameService and answers the XTYP_* transactions in its callback.
//
// Rules the layer keeps:
//  1. Every callback runs on the user-interface thread, from inside message
//     retrieval (GetMessage, PeekMessage, the waits of the window layer) or
//     from inside a waiting DdeConnect / DdeClientTransaction. A waiting
//     call keeps serving every other conversation, also those of its own
//     process, so a program may talk to its own server without deadlock.
//     While a callback of one conversation runs, further transactions of
//     that same conversation wait until it has returned.
//  2. Transactions are synchronous only: the call returns when the answer
//     came, the time-out (milliseconds, real time) ran out, or the partner
//     went away (DMLERR_SERVER_DIED). TIMEOUT_ASYNC is refused.
//  3. String handles are case-blind: creating "ControlLink" and
//     "CONTROLLINK" gives the same handle, so handles compare with ==.
//     DdeQueryString gives the text as first created. Each create or keep
//     is matched by one free.
//  4. A data handle passed to a callback lives until the callback returns.
//     A handle a server callback returns is sent and then freed by the
//     layer, unless it was made with HDATA_APPOWNED. A handle returned by
//     XTYP_REQUEST belongs to the caller, who frees it.
//  5. DdePostAdvise calls the XTYP_ADVREQ callback for every advise loop
//     on (topic, item) and sends each answer before it returns.
//  6. DdeConnect tries the servers of the service in registration order,
//     those of other processes first, and keeps the first that accepts the
//     topic. A null service handle asks every server.
//  7. Only processes of the same user can reach each other; a connection
//     from another user is closed before any callback sees it.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct DdeStringRecord;
struct DdeConversationRecord;
struct DdeDataRecord;
using HSZ = DdeStringRecord*;         // string handle; null: none or any
using HCONV = DdeConversationRecord*; // conversation handle
using HDDEDATA = DdeDataRecord*;      // data handle; also TRUE/FALSE results
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;

using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 ULONG_PTR data1, ULONG_PTR data2);

// ---- Transaction types (the callback's type; DdeClientTransaction's) ----
constexpr UINT XTYPF_NOBLOCK = 0x0002;
constexpr UINT XTYPF_NODATA = 0x0004; // with XTYP_ADVSTART: notify without the data
constexpr UINT XTYPF_ACKREQ = 0x0008;
constexpr UINT XTYP_ERROR = 0x8002;
constexpr UINT XTYP_ADVDATA = 0x4010;
constexpr UINT XTYP_ADVREQ = 0x2022;
constexpr UINT XTYP_ADVSTART = 0x1030;
constexpr UINT XTYP_ADVSTOP = 0x8040;
constexpr UINT XTYP_EXECUTE = 0x4050;
constexpr UINT XTYP_CONNECT = 0x1062;
constexpr UINT XTYP_CONNECT_CONFIRM = 0x8072;
constexpr UINT XTYP_XACT_COMPLETE = 0x8080;
constexpr UINT XTYP_POKE = 0x4090;
constexpr UINT XTYP_REGISTER = 0x80A2;
constexpr UINT XTYP_REQUEST = 0x20B0;
constexpr UINT XTYP_DISCONNECT = 0x80C2;
constexpr UINT XTYP_UNREGISTER = 0x80D2;
constexpr UINT XTYP_WILDCONNECT = 0x20E2;
constexpr UINT XTYP_MASK = 0x00F0;

// Answers of XTYP_POKE, XTYP_EXECUTE and XTYP_ADVDATA callbacks.
constexpr DWORD DDE_FACK = 0x8000;
constexpr DWORD DDE_FBUSY = 0x4000;
constexpr DWORD DDE_FNOTPROCESSED = 0x0000;

constexpr DWORD TIMEOUT_ASYNC = 0xFFFFFFFF;
constexpr int CP_WINANSI = 1004;
constexpr UINT HDATA_APPOWNED = 0x0001;

// DdeInitialize flags: a client-only instance gets no server callbacks.
constexpr DWORD APPCLASS_STANDARD = 0x00000000;
constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;

// DdeNameService commands.
constexpr UINT DNS_REGISTER = 0x0001;
constexpr UINT DNS_UNREGISTER = 0x0002;

// ---- Error codes (DdeGetLastError) ----
constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_ADVACKTIMEOUT = 0x4000;
constexpr UINT DMLERR_BUSY = 0x4001;
constexpr UINT DMLERR_DATAACKTIMEOUT = 0x4002;
constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
constexpr UINT DMLERR_DLL_USAGE = 0x4004;
constexpr UINT DMLERR_EXECACKTIMEOUT = 0x4005;
constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
constexpr UINT DMLERR_LOW_MEMORY = 0x4007;
constexpr UINT DMLERR_MEMORY_ERROR = 0x4008;
constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr UINT DMLERR_POKEACKTIMEOUT = 0x400B;
constexpr UINT DMLERR_POSTMSG_FAILED = 0x400C;
constexpr UINT DMLERR_REENTRANCY = 0x400D;
constexpr UINT DMLERR_SERVER_DIED = 0x400E;
constexpr UINT DMLERR_SYS_ERROR = 0x400F;
constexpr UINT DMLERR_UNADVACKTIMEOUT = 0x4010;
constexpr UINT DMLERR_UNFOUND_QUEUE_ID = 0x4011;

constexpr DWORD QID_SYNC = 0xFFFFFFFF; // DdeSetUserHandle: the conversation itself

// What DdeQueryConvInfo tells of a conversation.
struct CONVINFO {
    DWORD cb;          // sizeof(CONVINFO), set by the caller
    DWORD_PTR hUser;   // DdeSetUserHandle's value
    HSZ hszSvcPartner; // the service (valid while the conversation lives)
    HSZ hszTopic;      // the topic (valid while the conversation lives)
    UINT wStatus;      // ST_CLIENT for a conversation this side opened
};
constexpr UINT ST_CONNECTED = 0x0001;
constexpr UINT ST_CLIENT = 0x0010;

// ---- Instances ----
// A new instance in *idInst (which must be 0). DMLERR_SYS_ERROR when the
// socket directory cannot be used; ddeTransportError() then says why.
UINT DdeInitialize(DWORD* idInst, PFNCALLBACK callback, DWORD flags, DWORD reserved);
BOOL DdeUninitialize(DWORD idInst); // ends its conversations and registrations
UINT DdeGetLastError(DWORD idInst); // and clears it
const char* ddeTransportError();    // why the directory was refused, "" when it was not

// ---- String handles ----
HSZ DdeCreateStringHandle(DWORD idInst, const char* text, int codePage);
BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz);
BOOL DdeKeepStringHandle(DWORD idInst, HSZ hsz);
// Copies at most max - 1 characters and a NUL; the length of the text
// (without NUL) when text is null.
DWORD DdeQueryString(DWORD idInst, HSZ hsz, char* text, DWORD max, int codePage);
int DdeCmpStringHandles(HSZ a, HSZ b); // case-blind: <0, 0, >0

// ---- Service names ----
// Registers (DNS_REGISTER) or withdraws (DNS_UNREGISTER; null hsz: all) a
// service; nonzero on success.
HDDEDATA DdeNameService(DWORD idInst, HSZ service, HSZ reserved, UINT command);

// ---- Conversations ----
HCONV DdeConnect(DWORD idInst, HSZ service, HSZ topic, const void* context);
// DdeConnect restricted to the servers of one process, for a program that
// steers a partner it started itself and must never reach another one
// (processId 0: any process, as DdeConnect).
HCONV DdeConnectToProcess(DWORD idInst, HSZ service, HSZ topic, long processId);
BOOL DdeDisconnect(HCONV conv);
BOOL DdeSetUserHandle(HCONV conv, DWORD id, DWORD_PTR user);
UINT DdeQueryConvInfo(HCONV conv, DWORD id, CONVINFO* info); // nonzero when filled

// One synchronous transaction (XTYP_REQUEST, XTYP_POKE, XTYP_EXECUTE,
// XTYP_ADVSTART, XTYP_ADVSTOP). The data is length bytes at data, or,
// with length 0xFFFFFFFF, the data handle passed as data (freed by the
// call). A request returns the answer's data handle; the others return a
// nonzero handle when the server answered DDE_FACK. *result, when given,
// receives the server's status word.
HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conv, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result);
BOOL DdePostAdvise(DWORD idInst, HSZ topic, HSZ item); // rule 5

// ---- Data handles ----
HDDEDATA DdeCreateDataHandle(DWORD idInst, const BYTE* source, DWORD length, DWORD offset, HSZ item,
                             UINT format, UINT command);
// Copies at most max bytes from offset; the data's size when target is null.
DWORD DdeGetData(HDDEDATA data, BYTE* target, DWORD max, DWORD offset);
BYTE* DdeAccessData(HDDEDATA data, DWORD* size);
BOOL DdeUnaccessData(HDDEDATA data);
BOOL DdeFreeDataHandle(HDDEDATA data);

// For tests and benchmarks: the directory the sockets live in.
const char* ddeSocketDirectory();
