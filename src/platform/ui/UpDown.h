#pragma once
// TUpDown: a pair of arrow buttons that step Position between Min and Max by Increment (up
// or right is next). At an end the position stays, or with Wrap jumps to the other end.
// OnChanging may refuse a step; OnClick tells which button stepped, after the change. A
// button held steps again after 400 ms and then every 100 ms. The control never takes the
// focus.

#include "platform/ui/WinControl.h"

#include <functional>

class TTimer;

enum TUDOrientation : uint8_t { udHorizontal, udVertical };
enum TUDBtnType : uint8_t { btNext, btPrev };

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TWinControl {
  public:
    explicit TUpDown(TComponent* AOwner);

    int Min() const { return min_; }
    void SetMin(int Value);
    int Max() const { return max_; }
    void SetMax(int Value);
    int Position() const { return position_; }
    // Kept within Min..Max (either order).
    void SetPosition(int Value);
    int Increment = 1;
    bool Wrap = false;
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation Value);

    // Steps as a press of that button does.
    void Step(TUDBtnType Button);

    // Runs in place of the control's plain OnClick.
    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

  protected:
    virtual bool CanChange();
    virtual void Click(TUDBtnType Button);
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  private:
    enum TPart : uint8_t { upNone, upNext, upPrev };
    TPart PartAt(int X, int Y) const;
    TRect PartRect(TPart Part) const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    TUDOrientation orientation_ = udVertical;
    TPart pressed_ = upNone;
    TPart held_ = upNone;
    TTimer* timer_ = nullptr;
};
