// The simulator's DDE: the server "Dravel" whose topics are those of the
// DDE blocks of the loaded diagrams, and the three DDE block kinds
// (DDEreceive, DDEsend, DDE) as clients of other programs' servers. One
// instance and one callback serve both sides.
#pragma once

#include "platform/dde.h"
#include "sim/dravel.h"

struct DdeLink;
struct Node;

// Flags of DdeLink::flags.
constexpr unsigned char DDE_PEER_CONNECTED = 0x08; // a peer opened our topic; never cleared
constexpr unsigned char DDE_SYNCHRONOUS = 0x10;    // a receiver waits for pokes
constexpr unsigned char DDE_DATA_EXCHANGED = 0x20; // set by every exchange, cleared after a wait

constexpr DWORD DDE_CLIENT_TIMEOUT_MS = 2500; // the blocks' requests and pokes
constexpr DWORD DDE_ADVISE_REQUEST_MS = 250;  // re-request of advise data that came without data
constexpr DWORD DDE_START_RETRY_MS = 2500;    // connects after starting a missing server
constexpr int DDE_DEFAULT_WAIT_SECONDS = 5;   // a data time-out below one second

bool ddeInit();      // once at start-up; also installs the blocks' hooks
void ddeTerminate(); // at shutdown
bool isDdeAvailable();
DWORD ddeInstance();

bool createDdeStringHandles(DdeLink* link); // true when the text names a service and topic
void freeDdeStringHandles(DdeLink* link);
Node* findDdeNode(HSZ topic, HSZ item);
HDDEDATA makeDdeData(Node* node, HSZ item, UINT format);
bool parseDdeData(Node* node, const char* text, UINT format);
bool ddeConnect(Node* node, DdeLink* link);
bool parseExcelRange(const char* text, int* rows, int* cols);
int textToInt(const char* text);
const char* ddeErrorName(UINT code); // "?" outside 0x4000-0x4011
