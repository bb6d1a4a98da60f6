/*
 * Maintains ownership, names and free-notification links between components. components_ holds the
 * owned components, and InsertComponent and RemoveComponent keep it in step with each one's
 * owner_, sending Notification. FreeNotification and RemoveFreeNotification keep freeNotifies_
 * symmetric, so whichever side is freed first tells the other and unlinks both lists. The
 * destructor marks the tree as destroying, notifies its watchers, frees owned components
 * last-first, then leaves its owner.
 */
#include "platform/ui/Component.h"

#include "platform/rtl/Text1251.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) {
        // A component created inside a loading owner starts out loading.
        if (AOwner->Loading()) state_ |= csLoading;
        AOwner->InsertComponent(this);
    }
}

TComponent::~TComponent() {
    Destroying();
    // Whoever watches this component drops its reference now; the list may change meanwhile.
    while (!freeNotifies_.empty()) {
        // Each entry is popped before Notification runs, so a handler that changes the links
        // cannot make the loop visit it again.
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        // Unlinking from the other side stops that component from calling back later into this
        // freed one.
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& Value) {
    if (name_ == Value) return;
    // Empty names may repeat.
    if (owner_ && !Value.empty()) {
        TComponent* other = owner_->FindComponent(Value);
        // FindComponent ignores case, so "Edit1" clashes with "EDIT1".
        if (other && other != this)
            throw EComponentError("A component named " + Value + " already exists");
    }
    name_ = Value;
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) throw EListError("Component index out of bounds");
    return components_[size_t(Index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Inserting into the current owner adds no second entry.
    if (!AComponent || AComponent->owner_ == this) return;
    // A component moves between owners, so at most one owner lists it.
    if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
    components_.push_back(AComponent);
    AComponent->owner_ = this;
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto it = std::find(components_.begin(), components_.end(), AComponent);
    if (it == components_.end()) return;
    Notification(AComponent, opRemove);
    // The notification may have changed the list.
    it = std::find(components_.begin(), components_.end(), AComponent);
    if (it != components_.end()) components_.erase(it);
    AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Removing before delete clears owner_, so the child's destructor does not try to leave
        // this list again.
        RemoveComponent(c);
        delete c;
    }
}

void TComponent::Destroying() {
    // Stops repeated passes down the tree once the flag is set.
    if (state_ & csDestroying) return;
    state_ |= csDestroying;
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::EndLoading() {
    // A component created by a Loaded handler joins the list; iterate by index.
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->Loading()) components_[i]->Loaded();
    // This component's Loaded runs after those of its owned components.
    if (Loading()) Loaded();
}

void TComponent::Loaded() {
    state_ &= ~csLoading;
}

void TComponent::SetLoading(bool Value) {
    if (Value)
        state_ |= csLoading;
    else
        state_ &= ~csLoading;
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
        freeNotifies_.push_back(AComponent);
    auto& theirs = AComponent->freeNotifies_;
    // The link is recorded on both sides.
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), AComponent),
                        freeNotifies_.end());
    auto& theirs = AComponent->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation != opRemove || !AComponent) return;
    // Drops the link in both directions.
    RemoveFreeNotification(AComponent);
    // Runs backwards by index and checks the bound on each step, because a notification may remove
    // components.
    for (size_t i = components_.size(); i-- > 0;)
        if (i < components_.size()) components_[i]->Notification(AComponent, Operation);
}
