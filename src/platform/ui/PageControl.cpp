/*
 * Implements tabbed pages: a TTabSheet joins a TPageControl through SetPageControl, which parents
 * it and appends it to pages_, whose order is the tab order. The control tracks the shown sheet in
 * active_, places every sheet on DisplayRect, and draws the tabs left to right from their caption
 * widths, with the active tab drawn last and larger. Mouse, arrow-key, Ctrl+Tab,
 * Ctrl+PageUp/PageDown and accelerator changes go through ChangeByUser, which runs OnChanging and
 * OnChange; SetActivePage called by code runs neither. A sheet with TabVisible off stays in
 * pages_, but its tab rect is empty and stepping skips it.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Form.h"

#include <algorithm>

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csAcceptsControls | csClickEvents | csCaptureMouse | csDoubleClicks;
    SetParentColor(true);
    // A sheet stays hidden until it becomes the active page.
    SetVisibleFlag(false);
}

TTabSheet::~TTabSheet() {
    Destroying();
    // Detaching here keeps the control from holding a pointer to the freed sheet.
    SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    if (pageControl_ == Value) return;
    // Leaving the old control first lets RemovePage choose another active page while this sheet is
    // still listed. InsertPage then sets pageControl_ for the new control.
    if (pageControl_) pageControl_->RemovePage(this);
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
    if (!pageControl_) return;
    auto& pages = pageControl_->pages_;
    // Out-of-range values are clamped: with 4 sheets, SetPageIndex(9) moves the sheet to 3.
    // Erasing first and then inserting at Value puts the sheet last.
    Value = std::clamp(Value, 0, int(pages.size()) - 1);
    const int from = PageIndex();
    if (from == Value) return;
    pages.erase(pages.begin() + from);
    pages.insert(pages.begin() + Value, this);
    pageControl_->TabsChanged();
}

void TTabSheet::SetTabVisible(bool Value) {
    if (tabVisible_ == Value) return;
    tabVisible_ = Value;
    if (!pageControl_) return;
    // Hiding the active tab activates the next visible one. If no other tab is visible, no page is
    // shown.
    if (!Value && pageControl_->active_ == this)
        pageControl_->SetActivePage(pageControl_->FindNextPage(this, true));
    pageControl_->TabsChanged();
}

void TTabSheet::TextChanged() {
    if (pageControl_) pageControl_->TabsChanged();
    TWinControl::TextChanged();
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csDoubleClicks | csCaptureMouse;
    SetTabStop(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    Destroying();
    for (TTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page) {
    pages_.push_back(Page);
    Page->pageControl_ = this;
    // A new sheet is hidden, and active_ is left as it was, so adding sheets shows none until one
    // is made active.
    Page->SetVisible(false);
    PlacePages();
    TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
    if (active_ == Page) {
        // FindNextPage returns Page itself only when it is the sole visible tab; the control then
        // shows nothing.
        TTabSheet* next = FindNextPage(Page, true);
        SetActivePage(next == Page ? nullptr : next);
    }
    pages_.erase(std::remove(pages_.begin(), pages_.end(), Page), pages_.end());
    Page->pageControl_ = nullptr;
    // TabsChanged is skipped while the control is being destroyed.
    if (!IsDestroying()) TabsChanged();
}

void TPageControl::TabsChanged() {
    // The tabs may have moved, so the hover index is cleared rather than left on another tab.
    hotIndex_ = -1;
    Invalidate();
}

int TPageControl::ActivePageIndex() const {
    return active_ ? active_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Value) {
    SetActivePage(Value >= 0 && Value < PageCount() ? pages_[size_t(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
    if (Value && Value->pageControl_ != this) return;
    if (active_ == Value) return;
    TForm* form = GetParentForm(this);
    TTabSheet* old = active_;
    // The focus leaves the page going away before it hides.
    if (old && form && form->ActiveControl() && old->ContainsControl(form->ActiveControl())) {
        // The focus moves to the tabs when they can take it; otherwise it is taken off the page.
        if (CanFocus())
            SetFocus();
        else
            form->DefocusControl(old);
    }
    active_ = Value;
    if (Value) {
        // The sheet gets the current display bounds before it appears. The new sheet's OnShow runs
        // before the old sheet's OnHide.
        PlacePages();
        Value->BringToFront();
        Value->SetVisible(true);
        if (Value->OnShow) Value->OnShow(Value);
    }
    if (old) {
        old->SetVisible(false);
        if (old->OnHide) old->OnHide(old);
    }
    Invalidate();
}

void TPageControl::SetHotTrack(bool Value) {
    if (hotTrack_ == Value) return;
    hotTrack_ = Value;
    hotIndex_ = -1;
    Invalidate();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward) const {
    const int n = PageCount();
    if (n == 0) return nullptr;
    // Starting from -1 or n makes the first step land on sheet 0 or sheet n-1. The index wraps:
    // with 3 sheets, forward from 2 gives ((3 % 3) + 3) % 3 = 0, and backward from 0 gives 2.
    int start = Current ? Current->PageIndex() : (GoForward ? -1 : n);
    for (int step = 1; step <= n; ++step) {
        const int i = ((start + (GoForward ? step : -step)) % n + n) % n;
        if (pages_[size_t(i)]->TabVisible()) return pages_[size_t(i)];
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
    TTabSheet* next = FindNextPage(active_, GoForward);
    if (next && next != active_) ChangeByUser(next);
}

bool TPageControl::ChangeByUser(TTabSheet* Page) {
    if (Page == active_) return false;
    bool allow = true;
    // A handler can veto the change by setting allow to false; OnChange runs only after the change
    // is made.
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    SetActivePage(Page);
    if (OnChange) OnChange(this);
    return true;
}

int TPageControl::TabHeight() const {
    TCanvas c;
    c.Font.Assign(Font());
    // The height comes from a separate canvas holding the control's font, so it can be measured
    // outside Paint.
    return c.TextHeight("Wy") + 6;
}

TRect TPageControl::TabRect(int PageIndex) {
    if (PageIndex < 0 || PageIndex >= PageCount() || !pages_[size_t(PageIndex)]->TabVisible())
        return TRect{};
    TCanvas c;
    c.Font.Assign(Font());
    const int h = TabHeight();
    int x = 2;
    // Tabs start 2 pixels in, and each visible tab before this one adds its caption width plus 12.
    // With caption widths 30 and 40, tab 1 is Rect(44, 2, 96, h), or Rect(42, 0, 98, h + 1) when
    // it is active.
    for (int i = 0; i < PageIndex; ++i)
        if (pages_[size_t(i)]->TabVisible()) x += c.TextWidth(pages_[size_t(i)]->Caption()) + 12;
    const int w = c.TextWidth(pages_[size_t(PageIndex)]->Caption()) + 12;
    TRect r = Rect(x, 2, x + w, h);
    // The active tab stands out: wider and taller.
    if (pages_[size_t(PageIndex)] == active_) r = Rect(r.Left - 2, 0, r.Right + 2, h + 1);
    return r;
}

TTabSheet* TPageControl::PageAtPos(TPoint Pos) {
    // The active tab overlaps its neighbours: test it first.
    const int activeIndex = ActivePageIndex();
    if (activeIndex >= 0 && PtInRect(TabRect(activeIndex), Pos)) return active_;
    for (int i = 0; i < PageCount(); ++i)
        if (PtInRect(TabRect(i), Pos)) return pages_[size_t(i)];
    return nullptr;
}

TRect TPageControl::DisplayRect() {
    const int h = TabHeight();
    // The sheets sit 4 pixels inside the frame below the tabs, and max keeps the rect from turning
    // over on a small control. With h = 19 and a size of 289 by 193, the rect is (4, 23, 285,
    // 189).
    return Rect(4, h + 4, std::max(4, Width() - 4), std::max(h + 4, Height() - 4));
}

TRect TPageControl::AdjustClientRect() const {
    // DisplayRect is not const but only reads, so the cast lets this const override use it.
    return const_cast<TPageControl*>(this)->DisplayRect();
}

void TPageControl::PlacePages() {
    const TRect r = DisplayRect();
    for (TTabSheet* page : pages_)
        page->SetBoundsRect(r);
}

void TPageControl::Resize() {
    PlacePages();
    TWinControl::Resize();
}

void TPageControl::FontChanged() {
    PlacePages();
    TWinControl::FontChanged();
}

void TPageControl::Paint() {
    TCanvas& c = *Canvas();
    const int h = TabHeight();
    // The frame starts at the tab height, so the tabs are drawn over its top edge.
    TRect frame = Rect(0, h, Width(), Height());
    c.DrawEdge(frame, EDGE_RAISED, BF_RECT);
    c.Font.Assign(Font());
    const int activeIndex = ActivePageIndex();
    auto drawTab = [&](int i) {
        TRect r = TabRect(i);
        if (IsRectEmpty(r)) return;
        const bool active = i == activeIndex;
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(Color());
        // The active tab's fill goes one pixel lower to cover the frame line beneath it, joining
        // the tab to its page.
        c.FillRect(Rect(r.Left, r.Top, r.Right, r.Bottom + (active ? 1 : 0)));
        c.Pen.SetStyle(psSolid);
        c.Pen.SetWidth(1);
        c.Pen.SetColor(clBtnHighlight);
        c.MoveTo(r.Left, r.Bottom);
        c.LineTo(r.Left, r.Top + 2);
        c.LineTo(r.Left + 2, r.Top);
        c.LineTo(r.Right - 2, r.Top);
        c.Pen.SetColor(clBtnShadow);
        c.MoveTo(r.Right - 2, r.Top + 1);
        c.LineTo(r.Right - 2, r.Bottom);
        c.Pen.SetColor(clWindowFrame);
        c.MoveTo(r.Right - 1, r.Top + 2);
        c.LineTo(r.Right - 1, r.Bottom);
        // Grey text is used when the chain is disabled. Otherwise the hover colour is used for a
        // hovered inactive tab while HotTrack is on.
        c.Font.SetColor(!EnabledChain()                          ? clGrayText
                        : hotTrack_ && i == hotIndex_ && !active ? clHotLight
                                                                 : Font().Color());
        c.Brush.SetStyle(bsClear);
        TRect text = Rect(r.Left, r.Top + 2, r.Right, r.Bottom);
        c.DrawText(pages_[size_t(i)]->Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (active && Focused()) {
            c.Brush.SetStyle(bsSolid);
            c.Brush.SetColor(Color());
            c.DrawFocusRect(Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 2));
        }
    };
    // The active tab is drawn last because its larger rectangle overlaps its neighbours.
    for (int i = 0; i < PageCount(); ++i)
        if (i != activeIndex) drawTab(i);
    if (activeIndex >= 0) drawTab(activeIndex);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (TTabSheet* page = PageAtPos(Point(X, Y))) {
            // The tabs take the focus before the change, so that a control the change
            // handler focuses on the new page keeps it.
            if (CanFocus()) SetFocus();
            if (page != active_) ChangeByUser(page);
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (hotTrack_) {
        TTabSheet* page = PageAtPos(Point(X, Y));
        const int hot = page ? page->PageIndex() : -1;
        if (hot != hotIndex_) {
            hotIndex_ = hot;
            Invalidate();
        }
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TPageControl::MouseLeave() {
    if (hotIndex_ >= 0) {
        hotIndex_ = -1;
        Invalidate();
    }
    TWinControl::MouseLeave();
}

void TPageControl::FocusChanged(TWinControl* NewFocus) {
    TWinControl::FocusChanged(NewFocus);
    Invalidate();
}

void TPageControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    if ((Key == VK_LEFT || Key == VK_RIGHT) && !(Shift & (ssCtrl | ssAlt))) {
        TTabSheet* next = FindNextPage(active_, Key == VK_RIGHT);
        // Left at the first tab and Right at the last stay put.
        if (next && (Key == VK_RIGHT) == (next->PageIndex() > ActivePageIndex()))
            ChangeByUser(next);
        Key = 0;
    } else if ((Key == VK_PRIOR || Key == VK_NEXT) && (Shift & ssCtrl)) {
        SelectNextPage(Key == VK_NEXT);
        Key = 0;
    }
}

bool TPageControl::DialogKey(uint16_t Key, TShiftState Shift) {
    const bool ctrl = (Shift & ssCtrl) && !(Shift & ssAlt);
    // Ctrl+Tab switches pages only while the focus is on this control or inside it; Shift reverses
    // the direction.
    const bool inside = [&] {
        TForm* form = GetParentForm(this);
        TWinControl* focus = form ? form->ActiveControl() : nullptr;
        return focus && (focus == this || ContainsControl(focus));
    }();
    if (inside && ctrl && Key == VK_TAB) {
        SelectNextPage(!(Shift & ssShift));
        return true;
    }
    return TWinControl::DialogKey(Key, Shift);
}

bool TPageControl::DialogChar(char Key) {
    for (TTabSheet* page : pages_) {
        // A tab whose caption has the character as its accelerator takes it. When the control
        // cannot take the focus, the character is passed on instead.
        if (!page->TabVisible() || !IsAccel(Key, page->Caption())) continue;
        if (!CanFocus()) break;
        ChangeByUser(page);
        SetFocus();
        return true;
    }
    return TWinControl::DialogChar(Key);
}
