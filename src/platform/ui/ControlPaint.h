#pragma once
// Drawing shared by the standard controls: check and radio marks, arrows, button faces and
// the scroll bar that list boxes, memos and the scroll bar control all use.

#include "platform/gfx/Canvas.h"
#include "platform/rtl/Types.h"

#include <cstdint>

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

// A 13 x 13 check box at (X, Y): sunken frame, window (or face when pushed or disabled)
// inside, a tick when checked, a grey tick when grayed.
void DrawCheckBoxMark(TCanvas& Canvas, int X, int Y, TCheckBoxState State, bool Enabled,
                      bool Pushed);
// A 12 x 12 radio circle at (X, Y) with a dot when checked.
void DrawRadioMark(TCanvas& Canvas, int X, int Y, bool Checked, bool Enabled, bool Pushed);

enum TArrowDirection : uint8_t { adUp, adDown, adLeft, adRight };
// A filled triangle centred in R, Size pixels from base to tip.
void DrawArrow(TCanvas& Canvas, const TRect& R, TArrowDirection Direction, TColor Color,
               int Size = 4);
// A raised (or, when Down, sunken) button face filling R; R ends inside the edge.
void DrawButtonFace(TCanvas& Canvas, TRect& R, bool Down);

// A scroll bar drawn inside a control: arrows at both ends and a thumb in the track between
// them. Position runs from Min to Max - PageSize + 1 (Max when PageSize is 0).
class TScrollBarPart {
  public:
    enum THit : uint8_t { htNone, htLineUp, htLineDown, htPageUp, htPageDown, htThumb };

    bool Vertical = true;
    TRect Bounds{};
    int Min = 0;
    int Max = 100;
    int PageSize = 0;
    int Position = 0;
    int SmallChange = 1;
    int LargeChange = 10;
    bool Enabled = true;

    int MaxPosition() const;
    int Clamp(int Value) const;
    THit HitTest(int X, int Y) const;
    TRect ThumbRect() const;
    void Paint(TCanvas& Canvas) const;

    // Mouse handling: a press returns true when it hit the bar; the new position is then in
    // Position (the caller compares it with the old one).
    bool MouseDown(int X, int Y);
    // While the thumb is dragged, moves it; true when Position changed.
    bool MouseMove(int X, int Y);
    void MouseUp();
    bool Dragging() const { return dragging_; }
    THit Pressed() const { return pressed_; }

  private:
    int ArrowSize() const;
    int TrackLength() const;
    int ThumbLength() const;

    bool dragging_ = false;
    THit pressed_ = htNone;
    int dragOffset_ = 0;
};

// Width of a scroll bar beside a control's client area.
constexpr int ScrollBarSize = 16;
