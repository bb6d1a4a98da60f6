/*
 * TStatusPanels owns the panels through unique pointers, and each panel keeps a reference to its
 * bar. Setters and list changes therefore just invalidate the bar, and Paint redraws everything
 * from PanelRect and the panel settings. Index searches the list, so it takes time in proportion
 * to the panel count and gives -1 for a panel no longer in it.
 */
#include "platform/ui/StatusBar.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace {
constexpr int GripSize = 16;
constexpr int PanelGap = 2;
} // namespace

int TStatusPanel::Index() const {
    const auto& panels = bar_.panels_.panels_;
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i].get() == this) return int(i);
    return -1;
}

void TStatusPanel::SetWidth(int Value) {
    Value = std::max(0, Value);
    if (width_ == Value) return;
    width_ = Value;
    bar_.Invalidate();
}

void TStatusPanel::SetText(const std::string& Value) {
    if (text_ == Value) return;
    text_ = Value;
    bar_.Invalidate();
}

void TStatusPanel::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    bar_.Invalidate();
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
    if (bevel_ == Value) return;
    bevel_ = Value;
    bar_.Invalidate();
}

TStatusPanel* TStatusPanels::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return panels_[size_t(Index)].get();
}

TStatusPanel* TStatusPanels::Add() {
    panels_.push_back(std::make_unique<TStatusPanel>(bar_));
    bar_.Invalidate();
    return panels_.back().get();
}

void TStatusPanels::Delete(int Index) {
    // Items is called only for its range check, so a bad index raises EListError before erase
    // touches the vector.
    Items(Index);
    // Erasing destroys the panel, so pointers to it obtained from Add or Items are left dangling.
    panels_.erase(panels_.begin() + Index);
    bar_.Invalidate();
}

void TStatusPanels::Clear() {
    if (panels_.empty()) return;
    panels_.clear();
    bar_.Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner), panels_(*this) {
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

void TStatusBar::SetSimplePanel(bool Value) {
    if (simplePanel_ == Value) return;
    simplePanel_ = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& Value) {
    if (simpleText_ == Value) return;
    simpleText_ = Value;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
    if (sizeGrip_ == Value) return;
    sizeGrip_ = Value;
    Invalidate();
}

TRect TStatusBar::PanelRect(int Index) const {
    const int right = Width() - (sizeGrip_ ? GripSize : 0);
    // The widths place the panels' right edges, as the system's status bar does: the gap
    // between two panels comes out of the later one, and the last one ends at the edge.
    int edge = 0;
    for (int i = 0; i < Index; ++i)
        edge += panels_.Items(i)->Width();
    const int x = Index > 0 ? edge + PanelGap : 0;
    const bool last = Index == panels_.Count() - 1;
    // Widths 50, 80 and 50 on a bar 300 wide with the grip give right 284 and rectangles 0..50,
    // 52..130 and 132..284; max keeps a rectangle from ending before it starts.
    const int end = last ? std::max(x, right) : std::max(x, edge + panels_.Items(Index)->Width());
    return Rect(x, 2, end, Height());
}

void TStatusBar::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    c.FillRect(ClientRect());
    c.Font.Assign(Font());
    auto text = [&](TRect r, const std::string& s, TAlignment a) {
        c.Brush.SetStyle(bsClear);
        // Text keeps 2 pixels from each side and is drawn on one line, centred vertically, with &
        // shown as itself.
        r = Rect(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
        const uint32_t align = a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT;
        c.DrawText(s, r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    };
    if (simplePanel_) {
        TRect r = Rect(0, 2, Width() - (sizeGrip_ ? GripSize : 0), Height());
        c.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        text(r, simpleText_, taLeftJustify);
    } else {
        for (int i = 0; i < panels_.Count(); ++i) {
            const TStatusPanel* p = panels_.Items(i);
            TRect r = PanelRect(i);
            // pbNone draws no edge, leaving the text on the plain face.
            if (p->Bevel() == pbLowered)
                c.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
            else if (p->Bevel() == pbRaised)
                c.DrawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
            text(r, p->Text(), p->Alignment());
        }
    }
    if (sizeGrip_) {
        c.Pen.SetStyle(psSolid);
        c.Pen.SetWidth(1);
        for (int k = 0; k < 3; ++k) {
            // Draws three groups of 45-degree lines from the bottom edge to the right edge, 3, 7
            // and 11 pixels from the corner; each group is a highlight line followed by two shadow
            // lines one pixel further in.
            const int o = 4 * k + 3;
            c.Pen.SetColor(clBtnHighlight);
            c.MoveTo(Width() - o, Height() - 1);
            c.LineTo(Width(), Height() - 1 - o);
            c.Pen.SetColor(clBtnShadow);
            c.MoveTo(Width() - o + 1, Height() - 1);
            c.LineTo(Width(), Height() - o);
            c.MoveTo(Width() - o + 2, Height() - 1);
            c.LineTo(Width(), Height() - o + 1);
        }
    }
}
