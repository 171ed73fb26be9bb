#include "platform/forms/DdeClientConv.h"

#include "platform/dde.h"

namespace {

HDDEDATA clientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

// One client-only instance serves every conversation of the program; 0
// when the transport cannot be used (its directory refused).
DWORD clientInstance() {
    static DWORD instance = 0;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (DdeInitialize(&instance, clientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) instance = 0;
    }
    return instance;
}

} // namespace

const TClassInfo& TDdeClientConv::StaticClassInfo() {
    static const TClassInfo info("TDdeClientConv", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TDdeClientConv, TDataMode>("ConnectMode", "TDataMode", {"ddeAutomatic", "ddeManual"},
                                          &TDdeClientConv::ConnectMode, &TDdeClientConv::SetConnectMode);
        c.String<TDdeClientConv>("DdeService", &TDdeClientConv::DdeService, nullptr);
        c.String<TDdeClientConv>("DdeTopic", &TDdeClientConv::DdeTopic, nullptr);
    });
    return info;
}

TDdeClientConv::TDdeClientConv(TComponent* owner) : TComponent(owner) {}

TDdeClientConv::~TDdeClientConv() {
    CloseLink();
}

bool TDdeClientConv::SetLink(const std::string& service, const std::string& topic) {
    CloseLink();
    Service_ = service;
    Topic_ = topic;
    return ConnectMode_ == TDataMode::ddeAutomatic ? OpenLink() : true;
}

bool TDdeClientConv::OpenLink() {
    if (Conversation_) return true;
    DWORD instance = clientInstance();
    if (!instance || Service_.empty() || Topic_.empty()) return false;
    HSZ service = DdeCreateStringHandle(instance, Service_.c_str(), CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(instance, Topic_.c_str(), CP_WINANSI);
    Conversation_ = DdeConnectToProcess(instance, service, topic, ServerProcess_);
    DdeFreeStringHandle(instance, topic);
    DdeFreeStringHandle(instance, service);
    return Conversation_ != nullptr;
}

void TDdeClientConv::CloseLink() {
    if (!Conversation_) return;
    DdeDisconnect(Conversation_);
    Conversation_ = nullptr;
    Waiting_ = false;
}

bool TDdeClientConv::ExecuteMacro(const std::string& command, bool waitFlag) {
    if (!Conversation_ || Waiting_) return false;
    Waiting_ = waitFlag;
    // The text goes with its terminating NUL, as command texts travel.
    HDDEDATA answer = DdeClientTransaction(reinterpret_cast<const BYTE*>(command.c_str()),
                                           DWORD(command.size() + 1), Conversation_, nullptr, 0, XTYP_EXECUTE,
                                           DWORD(waitFlag ? WaitTimeout_ : ExecuteTimeout_), nullptr);
    Waiting_ = false;
    return answer != nullptr;
}
