#pragma once
// The kit's own controls of the game's windows:
//
// TKitSpeedButton, the push button without a window: a frame, a glyph and a caption painted
// into a bitmap of its own and copied to the screen in one step. The glyph strip holds
// NumGlyphs images side by side (up, disabled, down, stays down, inactive); the images a
// strip lacks are made from the first: a disabled one embossed from its black pixels, an
// inactive one (a flat button the mouse is not over) in grey. Every image is made once and
// kept in a glyph list of its size, one list per size for the whole program (TGlyphCache).
// With GroupIndex > 0 the button stays down when clicked and the others of its group come
// up; AllowTimer repeats Click while it is held. A click sets the parent form's ModalResult
// to the button's, 0 included, before OnClick runs.
//
// TKitCustomListBox, the list box on the window layer's: its Items are the kit's strings
// object (use it rather than the layer's), a selected item drawn in grey while the list has
// no focus (GraySelection), and with AutoScroll (and no columns) a horizontal extent that
// follows the widest item. TKitCheckListBox puts a check picture before every item, each item
// with its own state and enabled flag that travel with it (exchanged, sorted, assigned from
// another check list); a click in the picture, Space, "+" and "-" change them. A radio list
// keeps exactly one item checked once loaded.
//
// TKitLabel, a caption drawn over a copy of itself in ShadowColor, moved ShadowSize pixels
// towards ShadowPos (under it exactly with ShadowSize 0); AutoSize fits the bounds to both.
//
// TSecretPanel, a bevelled panel that, while Active, hides its children and scrolls its Lines
// up (or to the left) through its face, a pixel each Interval milliseconds, from a copy of
// the lines taken when the scroll starts or the lines change. The steps run on the window
// thread (TKitTimer); each draws the text into a memory image and copies that to the panel.
// At the end a Cycled panel starts again, any other stops itself.

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ButtonGlyph.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Panel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPopupMenuBase;
class TTimer;
class TKitTimer;

// The paint states of a speed button, in the order of the images of its glyph strip.
enum TKitButtonState : uint8_t { kbsUp, kbsDisabled, kbsDown, kbsExclusive, kbsInactive };

enum TButtonStyle : uint8_t { bsAutoDetect, bsWin31, bsNew };
enum TKitDropDownMenuPos : uint8_t { dmpBottom, dmpRight };

// An image list of one image size whose images keep their index: a deleted image leaves a
// free slot that the next image added takes.
class TGlyphList : public TImageList {
  public:
    TGlyphList(int AWidth, int AHeight);

    // Adds the image (its pixels of MaskColor transparent) in a free slot; returns the slot.
    int AddMasked(const TBitmap& Image, TColor MaskColor);
    // Frees the slot; the image stays for the next one added.
    void Delete(int Index);
    // The slots in use.
    int UsedCount() const { return usedCount_; }

  private:
    int AllocateIndex();

    std::vector<bool> used_;
    int usedCount_ = 0;
};

// The glyph lists of the program, one per image size.
class TGlyphCache {
  public:
    // The list of that size, made when there is none.
    TGlyphList* GetList(int AWidth, int AHeight);
    // A user is done with the list: it goes once no slot of it is used.
    void ReturnList(TGlyphList* List);
    bool Empty() const { return lists_.empty(); }

  private:
    std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The glyph of one button: the strip, the images of each state made from it, and the layout
// of glyph and caption on the button's face.
class TKitButtonGlyph {
  public:
    TKitButtonGlyph();
    ~TKitButtonGlyph();
    TKitButtonGlyph(const TKitButtonGlyph&) = delete;
    TKitButtonGlyph& operator=(const TKitButtonGlyph&) = delete;

    // The strip; changing it drops the images made and takes the transparent colour and,
    // when the strip is a row of squares, the count of images from it.
    TBitmap& Glyph() { return *glyph_; }
    int NumGlyphs() const { return numGlyphs_; }
    // 1..5 (values above 5 are 5); drops the images made.
    void SetNumGlyphs(int Value);
    TColor TransparentColor() const { return transparentColor_; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);

    // The index of the state's image in the glyph list, made on first need; -1 without a
    // glyph.
    int CreateButtonGlyph(TKitButtonState State);
    // Drops every image made.
    void Invalidate();

    // Where the glyph and the caption go inside Client (Algorithms of the layout below).
    struct TLayout {
        TPoint GlyphPos;
        TRect TextBounds;
        std::string Caption;
    };
    TLayout CalcLayout(TCanvas& Canvas, const TRect& Client, const std::string& Caption,
                       TButtonLayout Layout, int Margin, int Spacing, bool DropDownMark) const;
    // Draws glyph, caption and drop-down mark inside Client; returns the caption's rectangle.
    TRect Draw(TCanvas& Canvas, const TRect& Client, const std::string& Caption,
               TButtonLayout Layout, int Margin, int Spacing, bool DropDownMark,
               TKitButtonState State);

    // The owning button repaints.
    std::function<void()> OnChange;

  private:
    void GlyphChanged();
    void Changed();
    TSize GlyphSize() const;

    std::unique_ptr<TBitmap> glyph_;
    TGlyphList* list_ = nullptr;
    int indexes_[5] = {-1, -1, -1, -1, -1};
    TColor transparentColor_ = clFuchsia;
    int numGlyphs_ = 1;
    bool wordWrap_ = false;
    TAlignment alignment_ = taCenter;
};

class TKitSpeedButton : public TGraphicControl {
  public:
    explicit TKitSpeedButton(TComponent* AOwner);
    ~TKitSpeedButton() override;

    // The strip itself: sizing it and drawing into it re-derives the images.
    TBitmap* GetGlyph() { return &glyph_->Glyph(); }
    void SetGlyph(const TBitmap& Value);
    int NumGlyphs() const { return glyph_->NumGlyphs(); }
    void SetNumGlyphs(int Value);
    TAlignment Alignment() const { return glyph_->Alignment(); }
    void SetAlignment(TAlignment Value);
    bool WordWrap() const { return glyph_->WordWrap(); }
    void SetWordWrap(bool Value);

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool Value);
    bool AllowTimer() const { return allowTimer_; }
    void SetAllowTimer(bool Value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int Value);
    bool Down() const { return down_; }
    void SetDown(bool Value);
    TPopupMenuBase* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(TPopupMenuBase* Value);
    TKitDropDownMenuPos MenuPosition() const { return menuPosition_; }
    void SetMenuPosition(TKitDropDownMenuPos Value);
    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool Value);
    uint16_t InitPause = 500;
    uint16_t RepeatInterval = 100;
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout Value);
    // -1 centres; values below -1 are ignored.
    int Margin() const { return margin_; }
    void SetMargin(int Value);
    // -1 spaces glyph and caption evenly.
    int Spacing() const { return spacing_; }
    void SetSpacing(int Value);
    bool MarkDropDown() const { return markDropDown_; }
    void SetMarkDropDown(bool Value);
    TModalResult ModalResult = mrNone;
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);

    // The paint state, and whether the mouse counts as over the button.
    TKitButtonState State() const { return state_; }
    bool MouseInControl() const { return mouseInControl_; }

    // Sets the parent form's ModalResult to the button's, then runs OnClick.
    void Click() override;

  protected:
    void Paint() override;
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void EnabledChanged() override;
    void VisibleChanged() override;
    bool DialogChar(char Key) override;
    void CaptureLost() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    // Tells the group's other buttons (same parent and GroupIndex) that this one changed.
    void ButtonPressed();
    void GroupChanged(TKitSpeedButton* Sender);
    void UpdateTracking();
    void SetMouseInControl(bool Value);
    void DrawFrame(TCanvas& Canvas, TRect& Rect, bool Pressed) const;
    void DrawDropDownMark(TCanvas& Canvas, const TRect& TextBounds) const;
    // The press ends without a release over the button: down or latched look again.
    void CancelPress();
    void ShowDropDownMenu();
    void StopRepeat();
    void RepeatTick();
    bool InsideClient(int X, int Y) const;

    std::unique_ptr<TKitButtonGlyph> glyph_;
    std::unique_ptr<TBitmap> drawImage_;
    std::unique_ptr<TTimer> repeatTimer_;
    TKitButtonState state_ = kbsUp;
    bool dragging_ = false;
    bool mouseInControl_ = false;
    bool menuTracking_ = false;
    bool allowAllUp_ = false;
    bool allowTimer_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    TPopupMenuBase* dropDownMenu_ = nullptr;
    TKitDropDownMenuPos menuPosition_ = dmpBottom;
    bool flat_ = false;
    bool grayedInactive_ = true;
    TButtonLayout layout_ = blGlyphTop;
    int margin_ = -1;
    int spacing_ = 1;
    bool markDropDown_ = true;
    TButtonStyle style_ = bsAutoDetect;
    bool transparent_ = false;
};

class TKitListBoxStrings;

using TGetItemWidthEvent = std::function<void(TWinControl* Control, int Index, int& Width)>;

class TKitCustomListBox : public TCustomListBox {
  public:
    explicit TKitCustomListBox(TComponent* AOwner);
    ~TKitCustomListBox() override;

    // The items, through the kit's strings object.
    TStrings& Items();
    void ClearItems();
    // The width of every item decides the horizontal extent while Columns is 0.
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool Value);
    // A selected item shows grey on the button face while the list has no focus.
    bool GraySelection() const { return graySelection_; }
    void SetGraySelection(bool Value);
    // The widest item's width, as the horizontal extent uses it (0 without AutoScroll).
    int WidestItem() const { return widest_; }

    // Asked for an owner-drawn item's width in place of its text's.
    TGetItemWidthEvent OnGetItemWidth;

  protected:
    // Sets the canvas's colours for an item of that state, then draws it.
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void ItemsChanged() override;
    void FontChanged() override;
    // The item's text with an "x" after it, tabs expanded; for an owner-drawn list
    // OnGetItemWidth may say otherwise.
    virtual int ItemWidth(int Index);
    int TextItemWidth(int Index);
    void PrepareColours(TOwnerDrawState State);
    // Measures every item again and gives the list the horizontal extent.
    void MeasureExtent();

    std::unique_ptr<TKitListBoxStrings> strings_;

  private:
    bool autoScroll_ = false;
    bool graySelection_ = false;
    int widest_ = 0;
};

class TKitListBox : public TKitCustomListBox {
  public:
    using TKitCustomListBox::TKitCustomListBox;
};

enum TCheckKind : uint8_t { ckCheckBoxes, ckRadioButtons, ckCheckMarks };

using TCheckListStateChange = std::function<void(TObject* Sender, int Index)>;

class TKitCheckListBox : public TKitCustomListBox {
  public:
    explicit TKitCheckListBox(TComponent* AOwner);
    ~TKitCheckListBox() override;

    TCheckKind CheckKind() const { return checkKind_; }
    // Becoming a radio list keeps one item checked.
    void SetCheckKind(TCheckKind Value);
    // Read true only for check boxes and check marks.
    bool AllowGrayed() const;
    void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
    // A standard list is drawn by the kit's own item drawing, its items as high as the text
    // or the check picture; an owner-drawn fixed list at least ItemHeight high.
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle Value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Value);

    // Bad indexes raise EListError "List index out of bounds (i)". A radio list reads every
    // state but cbChecked as cbUnchecked.
    TCheckBoxState GetItemState(int Index) const;
    // Refuses to uncheck a radio list's checked item; checking one there unchecks the
    // others. Fires OnStateChange unless loading.
    void SetItemState(int Index, TCheckBoxState Value);
    // True only for cbChecked.
    bool GetItemChecked(int Index) const;
    void SetItemChecked(int Index, bool Value);
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool Value);
    void* ItemData(int Index) const;
    void SetItemData(int Index, void* Value);
    // Unchecked to grayed (with AllowGrayed) or checked, checked to unchecked, grayed to
    // checked, then OnClickCheck; only for an enabled item inside the list.
    void ToggleItemState(int Index);
    // A radio list's first checked item (-1: none, or not a radio list); setting checks
    // item max(Value, 0).
    int CheckedIndex() const;
    void SetCheckedIndex(int Value);
    // The check picture's cell.
    int CheckWidth() const;
    int CheckHeight() const;

    TNotifyEvent OnClickCheck;
    TCheckListStateChange OnStateChange;

  protected:
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void DeletingItem(int Index) override;
    void FontChanged() override;
    void Loaded() override;
    int ItemWidth(int Index) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  private:
    friend class TCheckListBoxStrings;
    struct TCheckListBoxItem {
        void* data = nullptr;
        TCheckBoxState state = cbUnchecked;
        bool enabled = true;
    };
    // The item's check object; made on first need with Create, else nullptr without one.
    TCheckListBoxItem* CheckItem(int Index, bool Create) const;
    void CheckIndex(int Index) const;
    void ApplyRadioRule();
    // Every enabled item takes the state.
    void ApplyState(TCheckBoxState Value);
    void UpdateItemHeight();
    void ClickCheck();

    TCheckKind checkKind_ = ckCheckBoxes;
    bool allowGrayed_ = false;
    TListBoxStyle style_ = lbStandard;
    int itemHeight_ = 16;
    TBitmap drawBitmap_;
};

enum TShadowPosition : uint8_t { spLeftTop, spLeftBottom, spRightBottom, spRightTop };

// The label's alignment, layout, auto size, word wrap, accelerator and focus control are the
// class library label's; the shadow, the focus rectangle and the mouse tracking are its own.
class TKitLabel : public TLabel {
  public:
    explicit TKitLabel(TComponent* AOwner) : TLabel(AOwner) {}

    void SetFocusControl(TWinControl* Value);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor Value);
    uint8_t ShadowSize() const { return shadowSize_; }
    void SetShadowSize(uint8_t Value);
    TShadowPosition ShadowPos() const { return shadowPos_; }
    void SetShadowPos(TShadowPosition Value);
    // A focus rectangle around the caption while FocusControl has the focus.
    bool ShowFocus() const { return showFocus_; }
    void SetShowFocus(bool Value);

    bool MouseInControl() const { return mouseInControl_; }
    // The left button is held on the label.
    bool Pressed() const { return pressed_; }

  protected:
    void Paint() override;
    void EnabledChanged() override;
    void VisibleChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void FocusChanged(TWinControl* NewFocus) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Draws the caption over its shadow in Rect; with DT_CALCRECT measures both there.
    void DoDrawText(TCanvas& Canvas, TRect& Rect, uint32_t Flags) override;
    void AdjustBounds() override;

    // Room kept free left and right of the caption.
    int LeftMargin = 0;
    int RightMargin = 0;

  private:
    void UpdateTracking();
    void SetMouseInControl(bool Value);

    TColor shadowColor_ = clBtnHighlight;
    uint8_t shadowSize_ = 1;
    TShadowPosition shadowPos_ = spLeftTop;
    bool showFocus_ = false;
    bool focused_ = false;
    bool mouseInControl_ = false;
    bool pressed_ = false;
};

enum TScrollDirection : uint8_t { sdVertical, sdHorizontal };
enum TGlyphLayout : uint8_t { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
using TPanelPaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& Rect)>;

class TSecretPanel : public TPanel {
  public:
    explicit TSecretPanel(TComponent* AOwner);
    // Stops the scroll first.
    ~TSecretPanel() override;

    bool Active() const { return active_; }
    void SetActive(bool Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TStringList& Lines() { return lines_; }
    void SetLines(const TStrings& Value) { lines_.Assign(Value); }
    bool Cycled = false;
    TBitmap& Glyph() { return *glyph_; }
    void SetGlyph(const TBitmap& Value) { glyph_->Assign(Value); }
    TBevelCut TextStyle() const { return textStyle_; }
    void SetTextStyle(TBevelCut Value);
    TScrollDirection ScrollDirection() const { return scrollDirection_; }
    void SetScrollDirection(TScrollDirection Value);
    TGlyphLayout GlyphLayout() const { return glyphLayout_; }
    void SetGlyphLayout(TGlyphLayout Value);
    uint32_t Interval() const;
    void SetInterval(uint32_t Value);
    bool AsyncDrawing() const { return asyncDrawing_; }
    void SetAsyncDrawing(bool Value);

    TPanelPaintEvent OnPaintClient;
    TNotifyEvent OnStartPlay;
    TNotifyEvent OnStopPlay;

    // One step of the scroll, as the timer makes it.
    void Step();
    // The scroll position in pixels and where it ends.
    int ScrollCount() const { return scrollCount_; }
    int MaxScroll() const { return maxScroll_; }
    // The text's rectangle, the glyph's top-left corner and the height of a line, as the last
    // rebuild (while active) worked them out.
    TRect TextRect() const { return textRect_; }
    TPoint GlyphOrigin() const { return glyphOrigin_; }
    int LineHeight() const { return lineHeight_; }
    // The first line that is not blank.
    int FirstLine() const { return firstLine_; }

  protected:
    void Paint() override;
    void Resize() override;
    void FontChanged() override;
    void ColorChanged() override;
    void AlignControls(TRect Rect) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    void LinesChanged();
    void GlyphChanged();
    void RecalcDrawRect();
    void UpdateMemoryImage();
    void PaintText();
    void Stop();

    bool active_ = false;
    TAlignment alignment_ = taCenter;
    TStringList lines_;
    // The lines the scroll reads: a copy taken at each rebuild.
    std::vector<std::string> shown_;
    int scrollCount_ = 0;
    int maxScroll_ = 0;
    int lineHeight_ = 1;
    int firstLine_ = 0;
    std::unique_ptr<TKitTimer> timer_;
    TRect textRect_{};
    TRect paintRect_{};
    TPoint glyphOrigin_{};
    std::unique_ptr<TBitmap> memImage_;
    std::unique_ptr<TBitmap> glyph_;
    std::vector<TControl*> hidden_;
    TBevelCut textStyle_ = bvNone;
    TScrollDirection scrollDirection_ = sdVertical;
    TGlyphLayout glyphLayout_ = glGlyphLeft;
    bool asyncDrawing_ = true;
};
