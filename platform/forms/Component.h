// TComponent: a named object in an owner tree. The owner frees the
// components it owns (last created first) when it is freed itself; a
// component freed on its own leaves its owner's list first, so nothing is
// freed twice. Names are identifiers (or empty), unique among the
// components of one owner without regard to case.
//
// Freeing while an event runs: Free() called from inside an event handler
// (anything dispatched through a TEventScope: window messages, timers,
// menu commands) only marks the component; it is deleted when the
// outermost handler has returned, so the code that called the handler
// never touches a freed object. A component marked so and freed by its
// owner in the meantime is simply dropped from the list.
//
// Loading: a form sets its components' properties inside the loading state
// (BeginLoading), as a stored form would be read, then EndLoading calls
// Loaded() on every owned component in creation order and on the owner.
#pragma once

#include "platform/forms/Object.h"

#include <string>
#include <vector>

enum TComponentStateFlag : unsigned { csLoading = 1, csDestroying = 2, csFreeRequested = 4 };
enum class TOperation { opInsert, opRemove };

void flushPendingFrees();

class TComponent : public TObject {
public:
    FORMS_CLASS
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return Owner_; }
    std::string Name() const { return Name_; }
    virtual void SetName(const std::string& name); // EComponentError for a bad or taken name
    int Tag() const { return Tag_; }
    void SetTag(int tag) { Tag_ = tag; }

    int ComponentCount() const { return int(Components_.size()); }
    TComponent* Components(int index) const; // EListError outside
    int ComponentIndex() const;              // within the owner; -1 without one
    TComponent* FindComponent(const std::string& name) const;
    void InsertComponent(TComponent* component); // takes it over from its previous owner
    void RemoveComponent(TComponent* component);

    // The other component hears (Notification opRemove) when this one goes.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);
    virtual void Notification(TComponent* component, TOperation operation);

    unsigned ComponentState() const { return State_; }
    bool Loading() const { return State_ & csLoading; }
    bool Destroying() const { return State_ & csDestroying; }
    void BeginLoading(); // this one and every owned component
    void EndLoading();   // Loaded() on the owned ones, then on this one
    virtual void Loaded();

    // Deletes it now, or after the running event handler (see above).
    // BeforeDestruction runs first, while the whole object still exists.
    void Free();
    virtual void BeforeDestruction() {}

private:
    friend void flushPendingFrees();
    TComponent* Owner_ = nullptr;
    std::string Name_;
    int Tag_ = 0;
    unsigned State_ = 0;
    std::vector<TComponent*> Components_;
    std::vector<TComponent*> FreeNotifies_;
};

// Marks a stretch of code as an event being handled: components freed
// inside it wait for the outermost scope to end.
class TEventScope {
public:
    TEventScope();
    ~TEventScope();
    TEventScope(const TEventScope&) = delete;
    TEventScope& operator=(const TEventScope&) = delete;
    static bool Active();
};
