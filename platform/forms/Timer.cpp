#include "platform/forms/Timer.h"

#include "platform/forms/Application.h"
#include "platform/window.h"

#include <map>

namespace {

std::map<UINT_PTR, TTimer*>& timersById() {
    static std::map<UINT_PTR, TTimer*> all;
    return all;
}

} // namespace

const TClassInfo& TTimer::StaticClassInfo() {
    static const TClassInfo info("TTimer", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TTimer>("Enabled", &TTimer::Enabled, &TTimer::SetEnabled);
        c.Int<TTimer>("Interval", &TTimer::Interval, &TTimer::SetInterval, "Cardinal");
    });
    return info;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
    Enabled_ = false;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == Enabled_) return;
    Enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(int interval) {
    if (interval == Interval_) return;
    Interval_ = interval;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    OnTimer_ = std::move(handler);
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (Id_) {
        KillTimer(nullptr, Id_);
        timersById().erase(Id_);
        Id_ = 0;
    }
    if (!Enabled_ || Interval_ <= 0 || !OnTimer_ || Destroying()) return;
    Id_ = SetTimer(nullptr, 0, UINT(Interval_), &TTimer::Fire);
    if (Id_) timersById()[Id_] = this;
}

void TTimer::Fire(HWND, UINT, UINT_PTR id, DWORD) {
    auto at = timersById().find(id);
    if (at == timersById().end()) return;
    TTimer* timer = at->second;
    TEventScope scope;
    try {
        if (timer->OnTimer_) {
            TNotifyEvent handler = timer->OnTimer_; // the handler may replace itself
            handler(timer);
        }
    } catch (const std::exception& e) {
        ShowHandlerException(e);
    }
}
