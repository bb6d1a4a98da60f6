/*
 * Builds edit boxes with a speed button inside their right border. The button sits on a panel
 * child whose visibility carries the button width. UpdateButtonBounds places the panel and button
 * and narrows the text area on every width change and resize. A button click and ClickKey both go
 * to DoClick, which ReadOnly blocks, and then to the virtual ButtonClick. TFilenameEdit overrides
 * ButtonClick to fire the base event and then run Browse, which passes the name through
 * OnBeforeDialog, the owned dialog and OnAfterDialog before writing it back quoted.
 */
#include "widgets/ToolEdit.h"

#include "platform/rtl/Files.h"
#include "platform/ui/Menus.h"
#include "widgets/KitPictures.h"
#include "widgets/VCLUtils.h"

namespace {

constexpr int kDefaultButtonWidth = 21;

// The glyphs of gkDropDown and gkEllipsis: a small arrow and three dots in black on the
// transparent colour.
std::unique_ptr<TBitmap> DrawnGlyph(TGlyphKind Kind) {
    // The drop-down arrow is 7 by 4: rows 0 to 3 fill 7, 5, 3 and 1 centred pixels, a downward
    // triangle. The ellipsis is 10 by 4, with three 2 by 2 dots at x 0, 4 and 8.
    auto glyph = std::make_unique<TBitmap>(Kind == gkDropDown ? 7 : 10, 4);
    TCanvas& c = *glyph->Canvas();
    c.Brush.SetColor(clFuchsia);
    c.FillRect(Rect(0, 0, glyph->Width(), 4));
    c.Brush.SetColor(clBlack);
    if (Kind == gkDropDown)
        for (int row = 0; row < 4; ++row)
            c.FillRect(Rect(row, row, 7 - row, row + 1));
    else
        for (int dot = 0; dot < 3; ++dot)
            c.FillRect(Rect(dot * 4, 1, dot * 4 + 2, 3));
    glyph->SetTransparentColor(clFuchsia);
    return glyph;
}

std::string Quoted(const std::string& Name) {
    // A name with no blank, or one that already starts with a double quote, comes back unchanged;
    // my file.txt becomes "my file.txt".
    if (Name.find(' ') == std::string::npos || (!Name.empty() && Name[0] == '"')) return Name;
    return "\"" + Name + "\"";
}

} // namespace

TEditButton::TEditButton(TCustomComboEdit* AOwner) : TKitSpeedButton(AOwner), edit_(AOwner) {
    SetParentShowHint(true);
}

void TEditButton::Paint() {
    TKitSpeedButton::Paint();
    if (State() == kbsDown) return;
    TCanvas& C = *Canvas();
    C.Pen.SetColor(clBtnShadow);
    C.MoveTo(0, 0);
    C.LineTo(0, Height() - 1);
    C.Pen.SetColor(clBtnHighlight);
    C.MoveTo(1, 1);
    C.LineTo(1, Height() - 2);
}

void TEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A left press hands the focus to the box, not the button, before the press is processed.
    if (Button == mbLeft && edit_->CanFocus()) edit_->SetFocus();
    TKitSpeedButton::MouseDown(Button, Shift, X, Y);
}

TCustomComboEdit::TCustomComboEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), ClickKey(ShortCut(VK_DOWN, ssAlt)) {
    SetHeight(21);
    // The panel is a child of the edit and the button a child of the panel. Hiding the panel hides
    // the button and makes ButtonWidth read 0.
    buttonPanel_ = new TWinControl(this);
    buttonPanel_->SetParent(this);
    button_ = new TEditButton(this);
    button_->SetParent(buttonPanel_);
    button_->OnClick = [this](TObject*) { DoClick(); };
    SetButtonWidth(kDefaultButtonWidth);
}

int TCustomComboEdit::ButtonWidth() const {
    return buttonPanel_->Visible() ? buttonPanel_->Width() : 0;
}

void TCustomComboEdit::SetButtonWidth(int Value) {
    Value = std::max(Value, 0);
    // Negative widths become 0, and 0 hides the panel. The early return needs the same width and,
    // for 0, a panel that is already hidden, so a visible panel 0 wide still gets hidden here.
    if (Value == ButtonWidth() && (Value > 0 || !buttonPanel_->Visible())) return;
    buttonPanel_->SetVisible(Value > 0);
    buttonPanel_->SetWidth(Value);
    UpdateButtonBounds();
}

std::string TCustomComboEdit::ButtonHint() const {
    return button_->Hint;
}

void TCustomComboEdit::SetButtonHint(const std::string& Value) {
    button_->Hint = Value;
}

void TCustomComboEdit::SetGlyph(const TBitmap& Value) {
    button_->SetGlyph(Value);
    glyphKind_ = gkCustom;
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind Value) {
    if (glyphKind_ == Value) return;
    glyphKind_ = Value;
    UpdateGlyph();
}

void TCustomComboEdit::UpdateGlyph() {
    switch (glyphKind_) {
    case gkCustom:
        break;
    case gkDefault:
        // gkDefault changes nothing when the class has no default picture; gkCustom keeps whatever
        // glyph the button already has.
        if (const TBitmap* glyph = DefaultGlyph()) button_->SetGlyph(*glyph);
        break;
    case gkDropDown:
    case gkEllipsis:
        button_->SetGlyph(*DrawnGlyph(glyphKind_));
        break;
    }
}

void TCustomComboEdit::SetDirectInput(bool Value) {
    if (directInput_ == Value) return;
    directInput_ = Value;
    // The inner edit is read-only when ReadOnly is set or DirectInput is off. Only ReadOnly also
    // blocks the button.
    TCustomEdit::SetReadOnly(readOnly_ || !directInput_);
}

void TCustomComboEdit::SetReadOnly(bool Value) {
    if (readOnly_ == Value) return;
    readOnly_ = Value;
    TCustomEdit::SetReadOnly(readOnly_ || !directInput_);
}

void TCustomComboEdit::DoClick() {
    if (readOnly_) return;
    ButtonClick();
}

void TCustomComboEdit::ButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
}

void TCustomComboEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    // ClickKey is taken and zeroed before the base sees it, and only while the button has a width.
    if (ButtonWidth() > 0 && ShortCut(Key, Shift) == ClickKey) {
        Key = 0;
        DoClick();
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TCustomComboEdit::Resize() {
    // The button is placed again before the base handling runs.
    UpdateButtonBounds();
    TCustomEdit::Resize();
}

void TCustomComboEdit::EnabledChanged() {
    // The button is enabled and disabled together with the box.
    button_->SetEnabled(Enabled());
    TCustomEdit::EnabledChanged();
}

void TCustomComboEdit::UpdateButtonBounds() {
    // Inside the border; the text stops before the button.
    const int border = BorderStyle() == bsSingle ? 2 : 0;
    const int width = ButtonWidth();
    buttonPanel_->SetBounds(Width() - border - width, border, width, Height() - 2 * border);
    button_->SetBounds(0, 0, width, buttonPanel_->Height());
    ResetEditRect();
    TRect text = EditRect();
    text.Right -= width;
    SetEditRect(text);
}

TFileDirEdit::TFileDirEdit(TComponent* AOwner) : TCustomComboEdit(AOwner) {
    // Set in this constructor so that the virtual DefaultGlyph resolves to this class's kit
    // picture; called from the base constructor it would still reach the base's version, which has
    // none.
    SetGlyphKind(gkDefault);
}

const TBitmap* TFileDirEdit::DefaultGlyph() const {
    return &KitPicture("FEDITBMP");
}

TFilenameEdit::TFilenameEdit(TComponent* AOwner)
    : TFileDirEdit(AOwner), dialog_(std::make_unique<TOpenDialog>(nullptr)) {
    dialog_->Filter = "All files (*.*)|*.*";
    dialog_->Title = "Browse";
}

TFilenameEdit::~TFilenameEdit() = default;

void TFilenameEdit::SetDialogKind(TFileDialogKind Value) {
    if (dialogKind_ == Value) return;
    dialogKind_ = Value;
    std::unique_ptr<TOpenDialog> dialog;
    if (Value == dkSave)
        dialog = std::make_unique<TSaveDialog>(nullptr);
    else
        dialog = std::make_unique<TOpenDialog>(nullptr);
    // Every setting the class exposes is copied to the new dialog before the move frees the old
    // one.
    dialog->FileName = dialog_->FileName;
    dialog->Filter = dialog_->Filter;
    dialog->FilterIndex = dialog_->FilterIndex;
    dialog->InitialDir = dialog_->InitialDir;
    dialog->Title = dialog_->Title;
    dialog->DefaultExt = dialog_->DefaultExt;
    dialog->Options = dialog_->Options;
    dialog->HelpContext = dialog_->HelpContext;
    dialog_ = std::move(dialog);
}

std::string TFilenameEdit::FileName() const {
    const std::string text = Text();
    // An existing file wins, so an unquoted name with blanks is read whole. Otherwise the text is
    // split like a command line and the program part is taken.
    if (FileExists(text)) return text;
    std::string program, params;
    SplitProgramAndParams(text, program, params);
    return program;
}

void TFilenameEdit::SetFileName(const std::string& Value) {
    // The check comes before SetText, so a thrown error leaves the text as it was.
    if (!Value.empty() && !IsValidFileName(Value))
        throw EComboEditError("Invalid file name - " + Value);
    SetText(Quoted(Value));
}

void TFilenameEdit::ButtonClick() {
    // OnButtonClick fires before the dialog opens.
    TFileDirEdit::ButtonClick();
    Browse();
}

void TFilenameEdit::Browse() {
    std::string name = FileName();
    bool action = true;
    if (OnBeforeDialog) OnBeforeDialog(this, name, action);
    if (action) {
        // Only a valid name seeds the dialog: its folder when that exists, and the whole name only
        // when the file part is non-empty and valid; otherwise FileName is emptied.
        if (IsValidFileName(name)) {
            const std::string folder = ExtractFilePath(name);
            if (DirectoryExists(folder)) dialog_->InitialDir = folder;
            const std::string file = ExtractFileName(name);
            dialog_->FileName = !file.empty() && IsValidFileName(file) ? name : std::string();
        }
        // The edit's HelpContext is copied at each browse.
        dialog_->HelpContext = HelpContext;
        action = dialog_->Execute();
        if (action) name = dialog_->FileName;
    }
    // Focus returns to the box before OnAfterDialog, which may still change the name or cancel.
    if (CanFocus()) SetFocus();
    if (OnAfterDialog) OnAfterDialog(this, name, action);
    if (action) {
        // A cancel leaves the text. A chosen name is quoted as in SetFileName, and its folder
        // becomes the next InitialDir.
        SetText(Quoted(name));
        dialog_->InitialDir = ExtractFilePath(name);
    }
}
