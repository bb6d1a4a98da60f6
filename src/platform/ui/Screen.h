#pragma once
// TScreen: the screen the forms appear on: its size in pixels, 96 pixels per inch, the
// cursor shown over every window (crHourGlass while the program is busy; crDefault lets each
// control's own cursor show), the cursor pictures of the program by number, the forms that
// exist and the active one.

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Component.h"
#include "platform/ui/Control.h"

#include <map>
#include <memory>
#include <vector>

class TForm;

// A cursor picture: its pixels of the bitmap's transparent colour let the screen show
// through; HotSpot is the pixel that points.
struct TCursorImage {
    TBitmap Image;
    TPoint HotSpot;
};

class TScreen : public TComponent {
  public:
    TScreen() : TComponent(nullptr) {}

    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);

    // The picture registered for a cursor number, or nullptr (the system's cursors have none).
    std::shared_ptr<const TCursorImage> Cursors(TCursor Index) const;
    // Registers (nullptr: removes) the picture of a cursor number; the cursor shown now is
    // shown again.
    void SetCursors(TCursor Index, std::shared_ptr<const TCursorImage> Image);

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
    std::map<TCursor, std::shared_ptr<const TCursorImage>> cursorImages_;
    TForm* activeForm_ = nullptr;
    std::vector<TForm*> forms_;
};

extern TScreen* Screen;
