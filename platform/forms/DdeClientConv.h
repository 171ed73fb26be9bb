// TDdeClientConv: a client conversation with another program's DDE server,
// on the platform's transport (platform/dde.h). SetLink names the service
// and topic; in the automatic connect mode it opens the link at once,
// otherwise OpenLink does. ExecuteMacro sends a command text and gives
// whether the server accepted it. Every transaction is synchronous: the
// call returns with the server's answer or once its time-out has run out,
// serving the program's own messages meanwhile.
#pragma once

#include "platform/forms/Component.h"

#include <string>

struct DdeConversationRecord;

enum class TDataMode { ddeAutomatic, ddeManual };

class TDdeClientConv : public TComponent {
public:
    FORMS_CLASS
    explicit TDdeClientConv(TComponent* owner);
    ~TDdeClientConv() override;

    TDataMode ConnectMode() const { return ConnectMode_; }
    void SetConnectMode(TDataMode mode) { ConnectMode_ = mode; }
    std::string DdeService() const { return Service_; }
    std::string DdeTopic() const { return Topic_; }
    // The process whose server the link may reach; 0: any server of the service.
    long ServerProcess() const { return ServerProcess_; }
    void SetServerProcess(long processId) { ServerProcess_ = processId; }
    // Milliseconds an execute waits for its answer: the shorter one without
    // the wait flag, the longer one with it.
    int ExecuteTimeout() const { return ExecuteTimeout_; }
    void SetExecuteTimeout(int ms) { ExecuteTimeout_ = ms; }
    int WaitTimeout() const { return WaitTimeout_; }
    void SetWaitTimeout(int ms) { WaitTimeout_ = ms; }

    // Closes any open link and takes the names; in the automatic mode the
    // result is whether the new link opened, else true.
    bool SetLink(const std::string& service, const std::string& topic);
    bool OpenLink();
    void CloseLink();
    bool Connected() const { return Conversation_ != nullptr; }
    // While an execute with the wait flag runs, no further one is accepted.
    bool WaitStat() const { return Waiting_; }
    bool ExecuteMacro(const std::string& command, bool waitFlag);

private:
    TDataMode ConnectMode_ = TDataMode::ddeAutomatic;
    std::string Service_, Topic_;
    long ServerProcess_ = 0;
    DdeConversationRecord* Conversation_ = nullptr;
    int ExecuteTimeout_ = 2000;
    int WaitTimeout_ = 10000;
    bool Waiting_ = false;
};
