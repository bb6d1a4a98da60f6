#pragma once
// TKitSplitter: a thin bar the user drags to resize the control beside it. What it resizes
// follows from the alignments of ControlFirst, ControlSecond and the bar itself:
//
//   kind 1: first top or bottom, second none or client, bar aligned like the first:
//           the first's height (crVSplit)
//   kind 2: first client, second top or bottom, bar aligned like the second: the second's
//           height (crVSplit)
//   kind 3, 4: the same with left and right, widths (crHSplit)
//   kind 0: anything else: nothing, and the default cursor.
//
// A drag (tool tips off meanwhile) shows an inverted line where the bar would go, kept TopLeftLimit
// pixels from the parent's top (left) edge and BottomRightLimit from the other; OnPosChanging may
// refuse a point (the line then stays). The release resizes the control by the distance dragged: at
// least 1 pixel, and a size that would reach the parent's length less the bar's thickness is
// 3 pixels short of that. OnPosChanged follows every release. Escape cancels the drag: the
// splitter holds the application's key grab meanwhile, so the focused control keeps its own
// key handler. Losing the mouse cancels it too.
//
// Aligning a bar that was not at a side makes it 3 pixels thick and, when it has no controls,
// takes as ControlFirst the parent's first child just beyond it on that side.

#include "platform/ui/Panel.h"

#include <functional>
#include <memory>

using TSplitterMoveEvent = std::function<void(TObject* Sender, int X, int Y, bool& AllowChange)>;

class TKitSplitter : public TPanel {
  public:
    explicit TKitSplitter(TComponent* AOwner);
    ~TKitSplitter() override;

    // Neither may be the splitter itself or a form: such a value sets nullptr.
    TControl* ControlFirst() const { return controlFirst_; }
    void SetControlFirst(TControl* Value);
    TControl* ControlSecond() const { return controlSecond_; }
    void SetControlSecond(TControl* Value);
    int TopLeftLimit = 20;
    int BottomRightLimit = 20;
    void SetAlign(TAlign Value);

    // 0 to 4 as above, from the alignments now.
    int SplitKind() const;
    bool Dragging() const { return active_; }
    // Where the drag line stands, in the parent's client coordinates (empty when none).
    TRect LineRect() const;

    TSplitterMoveEvent OnPosChanging;
    TNotifyEvent OnPosChanged;

  protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void CaptureLost() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    class TLine;
    void SetControl(TControl*& Field, TControl* Value);
    void UpdateCursor();
    TCursor KindCursor() const;
    bool AllowChange(int X, int Y);
    // Keeps the point within the limits; true when the moving coordinate had to change.
    bool ClampToLimits(int& X, int& Y) const;
    // The line at a point of the splitter's client area (only the moving coordinate counts).
    void MoveLine(int X, int Y);
    void StopSizing(int X, int Y, bool Apply);
    void RemoveLine();
    int Thickness() const;
    // The bar of a drag lies across its parent (kinds 1 and 2) and moves up and down.
    bool Across() const { return kind_ == 1 || kind_ == 2; }

    TControl* controlFirst_ = nullptr;
    TControl* controlSecond_ = nullptr;
    bool active_ = false;
    // The application's tool tips, off during a drag.
    bool savedShowHint_ = true;
    int kind_ = 0;
    TPoint origin_{};
    bool limitReached_ = false;
    TPoint topLeft_{};
    TPoint bottomRight_{};
    // The drag line, a child of the parent on top of the others while a drag lasts.
    TLine* line_ = nullptr;
    // The moving coordinate of the line in the parent, -1 before the first.
    int linePos_ = -1;
};
