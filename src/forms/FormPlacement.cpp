/*
 * Keeps one remembered game window and moves the named game windows to a given window's position.
 * HideCurrentForm hides whatever PlaceForms last remembered. A free notification clears the
 * remembered pointer when its form is freed.
 */
#include "forms/FormPlacement.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Screen.h"

#include <array>

namespace {

constexpr std::array<const char*, 11> PlacedForms = {
    "TitleForm", "SelectGos", "SelectMan", "SelectPlayer", "Main", "MultiPlayer",
    "Start",     "Proc",      "Connect",   "RecordTable",  "Graph"};

// Keeps the remembered window, and forgets it when it is freed.
class TCurrentForm : public TComponent {
  public:
    TCurrentForm() : TComponent(nullptr) {}

    TForm* Get() const { return form_; }
    // The old form's notification is removed before the new one is requested, so freeing an
    // earlier form no longer reaches this object.
    void Set(TForm* Form) {
        if (form_ == Form) return;
        if (form_) RemoveFreeNotification(form_);
        form_ = Form;
        if (form_) FreeNotification(form_);
    }

  protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == form_) form_ = nullptr;
    }

  private:
    TForm* form_ = nullptr;
};

TCurrentForm& Current() {
    static TCurrentForm current;
    return current;
}

} // namespace

TForm* CurrentForm() {
    return Current().Get();
}

void MoveFormTo(TForm* Source, TForm* Target) {
    if (!Source || !Target || Target == Source) return;
    Target->SetBounds(Source->Left(), Source->Top(), Target->Width(), Target->Height());
}

void PlaceForms(TForm* F) {
    Current().Set(F);
    // The names form the outer loop, so windows move in the list's order; MoveFormTo skips F
    // itself and keeps each window's size.
    for (const char* name : PlacedForms)
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (SameText(Screen->Forms(i)->Name(), name)) MoveFormTo(F, Screen->Forms(i));
}

void AlignFormsTo(TForm* F) {
    PlaceForms(F);
    // Clearing after PlaceForms also forgets any window that was remembered earlier.
    Current().Set(nullptr);
}

void HideCurrentForm() {
    if (TForm* form = Current().Get()) form->Hide();
    Current().Set(nullptr);
}
