#pragma once
// TComponent: the base of everything a form holds. A component may have an owner, which
// frees it; it has a name by which its owner finds it, a tag, and a loading state that lasts
// from its creation inside a form under construction until the form calls Loaded. Other
// components may ask to be told when it is freed (FreeNotification), so that they drop their
// references to it.

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

TAV_EXCEPTION_CLASS(EComponentError, Exception);

enum TOperation : uint8_t { opInsert, opRemove };

enum TComponentStateFlag : uint8_t {
    csLoading = 1,
    csDestroying = 2,
};
using TComponentState = uint8_t;

class TComponent : public TObject {
  public:
    // Joins the owner's components; inside an owner that is loading it starts loading too.
    explicit TComponent(TComponent* AOwner);
    // Frees the owned components (the last first), tells every component that asked for
    // a free notification, and leaves the owner.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // Raises EComponentError when another component of the same owner has the name
    // (compared without case).
    void SetName(const std::string& Value);
    int32_t Tag = 0;

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int Index) const;
    int ComponentIndex() const;
    // The owned component of that name (without case), or nullptr.
    TComponent* FindComponent(const std::string& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component.
    void DestroyComponents();

    TComponentState ComponentState() const { return state_; }
    bool Loading() const { return (state_ & csLoading) != 0; }
    bool IsDestroying() const { return (state_ & csDestroying) != 0; }
    // Marks this component and the owned ones as being destroyed; derived destructors call
    // it first so that the notifications their teardown causes can tell.
    void Destroying();
    // Ends the loading state of the owned components (each gets Loaded), then of this one.
    void EndLoading();

    // AComponent will call Notification(this, opRemove) on this component when freed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

  protected:
    // Called when loading ends; clears the loading state. Overrides call it first.
    virtual void Loaded();
    // A component was inserted into or removed from the owner, or a component this one asked
    // about is being freed. The default passes removals on to the owned components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    void SetLoading(bool Value);

  private:
    TComponent* owner_ = nullptr;
    std::string name_;
    TComponentState state_ = 0;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
};
