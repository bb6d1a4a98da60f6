/*
 * Keeps the program's screen-wide state: the shown cursor and the pictures registered per cursor
 * number, the list of existing forms and the active one. The size in pixels is asked of the
 * application's back-end on each call. Each cursor change and each picture change calls
 * Application->UpdateCursor.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <algorithm>

int TScreen::Width() const {
    return Application->Backend().ScreenSize().cx;
}

int TScreen::Height() const {
    return Application->Backend().ScreenSize().cy;
}

void TScreen::SetCursor(TCursor Value) {
    // An unchanged cursor returns early, so UpdateCursor runs only on a real change.
    if (cursor_ == Value) return;
    cursor_ = Value;
    Application->UpdateCursor();
}

std::shared_ptr<const TCursorImage> TScreen::Cursors(TCursor Index) const {
    auto it = cursorImages_.find(Index);
    return it == cursorImages_.end() ? nullptr : it->second;
}

void TScreen::SetCursors(TCursor Index, std::shared_ptr<const TCursorImage> Image) {
    // A null Image erases the entry, after which Cursors returns nullptr for that number.
    if (Image)
        cursorImages_[Index] = std::move(Image);
    else
        cursorImages_.erase(Index);
    Application->UpdateCursor();
}

TWinControl* TScreen::ActiveControl() const {
    return activeForm_ ? activeForm_->ActiveControl() : nullptr;
}

TForm* TScreen::Forms(int Index) const {
    if (Index < 0 || Index >= FormCount()) throw EListError("Form index out of bounds");
    return forms_[size_t(Index)];
}

bool TScreen::HasForm(const TForm* Form) const {
    return std::find(forms_.begin(), forms_.end(), Form) != forms_.end();
}

void TScreen::AddForm(TForm* Form) {
    // A form already listed is not added twice.
    if (!HasForm(Form)) forms_.push_back(Form);
}

void TScreen::RemoveForm(TForm* Form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), Form), forms_.end());
    // Clearing the active form keeps ActiveForm and ActiveControl from handing out a removed form.
    if (activeForm_ == Form) activeForm_ = nullptr;
}
