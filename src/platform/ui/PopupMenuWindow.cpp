/*
 * Runs a modal list of menu items. The constructor measures every caption to size the window, and
 * PlaceAt keeps it on screen. Mouse and key handlers move the hot index and call Choose, which
 * stores the item and ends the loop with mrOk. ItemRect adds up LineHeight from the top each time,
 * so painting and hit-testing share one layout. Each item's removal arrives through Notification,
 * which nulls its slot; Paint skips null slots and Selectable refuses them.
 */
#include "platform/ui/PopupMenuWindow.h"

#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

constexpr int kFrame = 2;        // raised edge round the list
constexpr int kCheckColumn = 18; // room for the tick left of the captions
constexpr int kRightMargin = 18;
constexpr int kSeparatorHeight = 8;

} // namespace

TPopupMenuWindow::TPopupMenuWindow(const std::vector<TMenuItem*>& Items)
    : TForm(nullptr), items_(Items) {
    SetName("PopupMenuWindow");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetColor(clMenu);
    // A click elsewhere deactivates the window; only a loop still without a result is cancelled,
    // so a choice already made is kept.
    OnDeactivate = [this](TObject*) {
        if (Modal() && ModalResult() == mrNone) SetModalResult(mrCancel);
    };
    int width = 0, height = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        FreeNotification(items_[i]);
        TFont font(Font());
        // The default item is measured bold, as it is painted, so its wider caption still fits.
        if (items_[i]->Default()) font.SetStyle(fsBold);
        TCanvas measure;
        measure.Font.Assign(font);
        TRect r{0, 0, 0, 0};
        measure.DrawText(items_[i]->Caption(), r, DT_SINGLELINE | DT_CALCRECT);
        width = std::max(width, r.Width());
        height += LineHeight(int(i));
    }
    // Example: widest caption 80 and lines of 19, 19 and 8 pixels give a client area of 80 + 18 +
    // 18 + 4 = 120 by 46 + 4 = 50.
    SetClientSize(width + kCheckColumn + kRightMargin + 2 * kFrame, height + 2 * kFrame);
}

int TPopupMenuWindow::LineHeight(int Index) const {
    if (items_[size_t(Index)]->IsLine()) return kSeparatorHeight;
    TCanvas measure;
    measure.Font.Assign(Font());
    // Every non-separator line has the same height, measured with the normal font plus six pixels
    // of padding.
    return measure.TextHeight("W") + 6;
}

void TPopupMenuWindow::PlaceAt(int X, int Y) {
    const int w = Width(), h = Height();
    // Example: screen width 1024, window 120 and X 950 would pass the edge, so X becomes 830; a
    // window wider than the room on the left is pinned at 0.
    if (X + w > Screen->Width()) X = std::max(0, X - w);
    if (Y + h > Screen->Height()) Y = std::max(0, Y - h);
    SetBounds(X, Y, w, h);
}

TRect TPopupMenuWindow::ItemRect(int Index) const {
    if (Index < 0 || Index >= ItemCount()) return TRect{};
    int top = kFrame;
    for (int i = 0; i < Index; ++i)
        top += LineHeight(i);
    return TRect{kFrame, top, ClientWidth() - kFrame, top + LineHeight(Index)};
}

int TPopupMenuWindow::ItemAt(int X, int Y) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (PtInRect(ItemRect(i), TPoint{X, Y})) return i;
    return -1;
}

bool TPopupMenuWindow::Selectable(int Index) const {
    if (Index < 0 || Index >= ItemCount()) return false;
    const TMenuItem* item = items_[size_t(Index)];
    return item && !item->IsLine() && item->Enabled();
}

void TPopupMenuWindow::SetHot(int Index) {
    if (!Selectable(Index)) Index = -1;
    if (Index == hot_) return;
    hot_ = Index;
    Invalidate();
}

void TPopupMenuWindow::Choose(int Index) {
    if (!Selectable(Index)) return;
    chosen_ = items_[size_t(Index)];
    SetModalResult(mrOk);
}

void TPopupMenuWindow::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The loop checks every slot, so an item listed more than once is nulled in each.
    for (TMenuItem*& item : items_)
        if (item == AComponent) {
            item = nullptr;
            if (chosen_ == AComponent) chosen_ = nullptr;
            if (Modal() && ModalResult() == mrNone) SetModalResult(mrCancel);
        }
}

void TPopupMenuWindow::Paint() {
    TCanvas& C = *Canvas();
    TRect frame = ClientRect();
    C.DrawEdge(frame, EDGE_RAISED, BF_RECT);
    for (int i = 0; i < ItemCount(); ++i) {
        const TMenuItem* item = items_[size_t(i)];
        if (!item) continue;
        const TRect r = ItemRect(i);
        if (item->IsLine()) {
            TRect line{r.Left + 1, r.Top + r.Height() / 2 - 1, r.Right - 1,
                       r.Top + r.Height() / 2 + 1};
            C.DrawEdge(line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        const bool hot = i == hot_;
        C.Brush.SetStyle(bsSolid);
        C.Brush.SetColor(hot ? clHighlight : clMenu);
        C.FillRect(r);
        C.Font.Assign(Font());
        if (item->Default()) C.Font.SetStyle(fsBold);
        const TColor ink = !item->Enabled() ? clGrayText : hot ? clHighlightText : clMenuText;
        C.Font.SetColor(ink);
        if (item->Checked()) {
            // A tick three pixels thick, in the left column.
            C.Pen.SetColor(ink);
            // Three strokes, each going down 2 pixels to the right and then up 5, each one pixel
            // lower than the last.
            const int x = r.Left + 5, y = r.Top + r.Height() / 2 - 1;
            for (int d = 0; d < 3; ++d) {
                C.MoveTo(x, y + d);
                C.LineTo(x + 2, y + 2 + d);
                C.LineTo(x + 7, y - 3 + d);
            }
        }
        C.Brush.SetStyle(bsClear);
        TRect text{r.Left + kCheckColumn, r.Top, r.Right, r.Bottom};
        C.DrawText(item->Caption(), text, DT_SINGLELINE | DT_VCENTER);
    }
}

void TPopupMenuWindow::MouseMove(TShiftState Shift, int X, int Y) {
    SetHot(ItemAt(X, Y));
    TForm::MouseMove(Shift, X, Y);
}

void TPopupMenuWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TForm::MouseUp(Button, Shift, X, Y);
    // Choose ignores -1, separators and disabled items, so a release outside the list or on them
    // leaves the loop running.
    if (Button == mbLeft || Button == mbRight) Choose(ItemAt(X, Y));
}

void TPopupMenuWindow::KeyDown(uint16_t& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    const int n = ItemCount();
    auto step = [&](int from, int delta) {
        for (int k = 1; k <= n; ++k) {
            // The double modulo keeps negative sums in 0..n-1; with n 4, from 0 and delta -1 the
            // first candidate is (-1 % 4 + 4) % 4 = 3. At most n candidates are tried, so a list
            // with nothing selectable gives -1 instead of looping.
            const int i = ((from + delta * k) % n + n) % n;
            if (Selectable(i)) return i;
        }
        return -1;
    };
    switch (Key) {
    case VK_DOWN:
        // With nothing hot, starting from -1 makes index 0 the first candidate, and VK_UP starting
        // from n makes it n-1.
        SetHot(step(hot_ < 0 ? -1 : hot_, 1));
        break;
    case VK_UP:
        SetHot(step(hot_ < 0 ? n : hot_, -1));
        break;
    case VK_HOME:
        SetHot(step(-1, 1));
        break;
    case VK_END:
        SetHot(step(n, -1));
        break;
    case VK_RETURN:
    case VK_SPACE:
        Choose(hot_);
        break;
    case VK_ESCAPE:
        SetModalResult(mrCancel);
        break;
    default:
        // Unhandled keys keep their code; only the handled ones are zeroed below.
        return;
    }
    Key = 0;
}
