#include "platform/forms/Component.h"

#include "platform/forms/Exception.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

int eventDepth = 0;

std::vector<TComponent*>& pendingFrees() {
    static std::vector<TComponent*> pending;
    return pending;
}

bool isIdentifier(const std::string& name) {
    if (name.empty()) return true;
    if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

} // namespace

void flushPendingFrees() {
    while (!pendingFrees().empty()) {
        TComponent* c = pendingFrees().front();
        pendingFrees().erase(pendingFrees().begin());
        c->State_ |= csDestroying;
        c->BeforeDestruction();
        delete c;
    }
}

const TClassInfo& TComponent::StaticClassInfo() {
    static const TClassInfo info("TComponent", &TObject::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TComponent>("Name", &TComponent::Name, &TComponent::SetName);
        c.Int<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag);
    });
    return info;
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    State_ |= csDestroying;
    auto& pending = pendingFrees();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    // Those that asked to hear of it first, while it is still whole.
    std::vector<TComponent*> notifies;
    notifies.swap(FreeNotifies_);
    for (TComponent* other : notifies) {
        other->RemoveFreeNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    while (!Components_.empty()) {
        TComponent* last = Components_.back();
        last->State_ |= csDestroying;
        last->BeforeDestruction();
        if (!Components_.empty() && Components_.back() == last) delete last; // it leaves the list itself
    }
    if (Owner_) Owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
    if (name == Name_) return;
    if (!isIdentifier(name)) throw EComponentError("\"" + name + "\" is not a valid component name");
    if (Owner_ && !name.empty()) {
        TComponent* other = Owner_->FindComponent(name);
        if (other && other != this) throw EComponentError("A component named " + name + " already exists");
    }
    Name_ = name;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError("Component index out of bounds (" + std::to_string(index) + ")");
    return Components_[size_t(index)];
}

int TComponent::ComponentIndex() const {
    if (!Owner_) return -1;
    auto& list = Owner_->Components_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : Components_)
        if (c->Name_.size() == name.size() && strcasecmp(c->Name_.c_str(), name.c_str()) == 0) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->Owner_ == this) return;
    if (!component->Name_.empty() && FindComponent(component->Name_))
        throw EComponentError("A component named " + component->Name_ + " already exists");
    if (component->Owner_) component->Owner_->RemoveComponent(component);
    Components_.push_back(component);
    component->Owner_ = this;
    if (Loading()) component->State_ |= csLoading;
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto at = std::find(Components_.begin(), Components_.end(), component);
    if (at == Components_.end()) return;
    Notification(component, TOperation::opRemove);
    Components_.erase(std::find(Components_.begin(), Components_.end(), component));
    component->Owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(FreeNotifies_.begin(), FreeNotifies_.end(), other) == FreeNotifies_.end()) {
        FreeNotifies_.push_back(other);
        other->FreeNotification(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    auto at = std::find(FreeNotifies_.begin(), FreeNotifies_.end(), other);
    if (at == FreeNotifies_.end()) return;
    FreeNotifies_.erase(at);
    other->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::BeginLoading() {
    State_ |= csLoading;
    for (TComponent* c : Components_)
        c->BeginLoading();
}

void TComponent::EndLoading() {
    std::vector<TComponent*> owned = Components_;
    for (TComponent* c : owned)
        if (c->Loading()) c->EndLoading();
    Loaded();
}

void TComponent::Loaded() {
    State_ &= ~unsigned(csLoading);
}

void TComponent::Free() {
    if (State_ & (csDestroying | csFreeRequested)) return;
    if (eventDepth == 0) {
        State_ |= csDestroying;
        BeforeDestruction();
        delete this;
        return;
    }
    State_ |= csFreeRequested;
    pendingFrees().push_back(this);
}

TEventScope::TEventScope() {
    eventDepth++;
}

TEventScope::~TEventScope() {
    if (--eventDepth == 0) flushPendingFrees();
}

bool TEventScope::Active() {
    return eventDepth > 0;
}
