// TTimer: OnTimer every Interval milliseconds while Enabled, from the
// message loop (a modal one too), on the platform's timers and so on the
// test clock. It runs only with an interval above 0 and a handler.
#pragma once

#include "platform/forms/Component.h"
#include "platform/forms/Types.h"
#include "platform/types.h"

class TTimer : public TComponent {
public:
    FORMS_CLASS
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return Interval_; }
    void SetInterval(int interval);
    void SetOnTimer(TNotifyEvent handler);
    const TNotifyEvent& OnTimer() const { return OnTimer_; }
    bool Running() const { return Id_ != 0; }

private:
    void UpdateTimer();
    static void Fire(HWND, UINT, UINT_PTR id, DWORD);

    bool Enabled_ = true;
    int Interval_ = 1000;
    TNotifyEvent OnTimer_;
    UINT_PTR Id_ = 0;
};
