#pragma once
// Edit boxes with a button at their right end.
//
// TCustomComboEdit: the button (a TEditButton, ButtonWidth wide, 21 by default) sits inside
// the box's border and the text stops before it. A click on the button, or the ClickKey
// short-cut (Alt+Down) typed in the box while the button has a width, runs the button action
// (ButtonClick: OnButtonClick in the base), except while the box is ReadOnly. Without
// DirectInput the text cannot be typed, only set by the program or the button.
//
// TFileDirEdit: the kind that browses for files, with the kit's file-edit glyph.
//
// TFilenameEdit: the button opens a file dialog (the edit owns it) and writes the chosen
// name into the box, in double quotes when it holds a blank.
// - FileName reads the text when a file of that name exists, else the first item of the text
//   split like a command line (quotes dropped, the whole path however long).
// - Setting FileName takes an empty name, or a valid one (IsValidFileName), quoted when it
//   holds a blank and does not begin with a double quote; an invalid name raises
//   EComboEditError "Invalid file name - <name>" and leaves the text.
// - Browsing: OnBeforeDialog may change the name or cancel; a valid name gives the dialog its
//   folder (when it exists) and file; OnAfterDialog sees the outcome; a chosen file becomes
//   the text and its folder the dialog's next start. A cancelled dialog leaves the text.

#include "platform/ui/Edit.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "widgets/KitCtrls.h"

#include <functional>
#include <memory>
#include <string>

TAV_EXCEPTION_CLASS(EComboEditError, Exception);

enum TGlyphKind : uint8_t { gkCustom, gkDefault, gkDropDown, gkEllipsis };
enum TFileDialogKind : uint8_t { dkOpen, dkSave };

using TExecOpenDialogEvent = std::function<void(TObject* Sender, std::string& Name, bool& Action)>;

class TCustomComboEdit;

// The button of a combo edit: a press gives the box the focus first, and the face gets a
// separating line at its left unless the button is down.
class TEditButton : public TKitSpeedButton {
  public:
    explicit TEditButton(TCustomComboEdit* AOwner);

  protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  private:
    TCustomComboEdit* edit_;
};

class TCustomComboEdit : public TCustomEdit {
  public:
    explicit TCustomComboEdit(TComponent* AOwner);

    TShortCut ClickKey;
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind Value);
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool Value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    int ButtonWidth() const;
    void SetButtonWidth(int Value);
    std::string ButtonHint() const;
    void SetButtonHint(const std::string& Value);
    // Setting a glyph makes the kind gkCustom.
    TBitmap* Glyph() { return button_->GetGlyph(); }
    void SetGlyph(const TBitmap& Value);
    int NumGlyphs() const { return button_->NumGlyphs(); }
    void SetNumGlyphs(int Value) { button_->SetNumGlyphs(Value); }
    TEditButton* Button() const { return button_; }

    // The button action: what a click on the button and ClickKey run.
    void DoClick();

    TNotifyEvent OnButtonClick;

  protected:
    virtual void ButtonClick();
    // The picture of gkDefault; the base has none.
    virtual const TBitmap* DefaultGlyph() const { return nullptr; }
    // Applies GlyphKind again (a derived class sets its default kind once it is built).
    void UpdateGlyph();

    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Resize() override;
    void EnabledChanged() override;

  private:
    void UpdateButtonBounds();

    TWinControl* buttonPanel_;
    TEditButton* button_;
    TGlyphKind glyphKind_ = gkCustom;
    bool directInput_ = true;
    bool readOnly_ = false;
};

class TFileDirEdit : public TCustomComboEdit {
  public:
    explicit TFileDirEdit(TComponent* AOwner);

    // Before the dialog opens (Name and Action may be changed) and after it closed.
    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;

  protected:
    const TBitmap* DefaultGlyph() const override;
};

class TFilenameEdit : public TFileDirEdit {
  public:
    explicit TFilenameEdit(TComponent* AOwner);
    ~TFilenameEdit() override;

    // A change of kind makes a dialog of the new kind with the same settings.
    TFileDialogKind DialogKind() const { return dialogKind_; }
    void SetDialogKind(TFileDialogKind Value);
    TOpenDialog* Dialog() const { return dialog_.get(); }

    std::string DefaultExt() const { return dialog_->DefaultExt; }
    void SetDefaultExt(const std::string& Value) { dialog_->DefaultExt = Value; }
    std::string Filter() const { return dialog_->Filter; }
    void SetFilter(const std::string& Value) { dialog_->Filter = Value; }
    int FilterIndex() const { return dialog_->FilterIndex; }
    void SetFilterIndex(int Value) { dialog_->FilterIndex = Value; }
    std::string InitialDir() const { return dialog_->InitialDir; }
    void SetInitialDir(const std::string& Value) { dialog_->InitialDir = Value; }
    TOpenOptions DialogOptions() const { return dialog_->Options; }
    void SetDialogOptions(TOpenOptions Value) { dialog_->Options = Value; }
    std::string DialogTitle() const { return dialog_->Title; }
    void SetDialogTitle(const std::string& Value) { dialog_->Title = Value; }

    std::string FileName() const;
    void SetFileName(const std::string& Value);

  protected:
    void ButtonClick() override;

  private:
    void Browse();

    TFileDialogKind dialogKind_ = dkOpen;
    std::unique_ptr<TOpenDialog> dialog_;
};
