#pragma once
// TScreen: the screen the forms appear on: its size in pixels, 96 pixels per inch, the
// cursor shown over every window (crHourGlass while the program is busy; crDefault lets each
// control's own cursor show), the forms that exist and the active one.

#include "platform/ui/Component.h"
#include "platform/ui/Control.h"

#include <vector>

class TForm;

class TScreen : public TComponent {
  public:
    TScreen() : TComponent(nullptr) {}

    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);

    TForm* ActiveForm() const { return activeForm_; }
    TWinControl* ActiveControl() const;
    int FormCount() const { return int(forms_.size()); }
    TForm* Forms(int Index) const;
    bool HasForm(const TForm* Form) const;

    // Kept by the forms and the application (internal to the layer).
    void AddForm(TForm* Form);
    void RemoveForm(TForm* Form);
    void SetActiveForm(TForm* Form) { activeForm_ = Form; }

  private:
    TCursor cursor_ = crDefault;
    TForm* activeForm_ = nullptr;
    std::vector<TForm*> forms_;
};

extern TScreen* Screen;
