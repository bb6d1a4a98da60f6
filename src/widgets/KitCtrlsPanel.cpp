// TSecretPanel: the scrolling text, its rectangles, its memory image and its steps.

#include "platform/rtl/Text1251.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitTimer.h"
#include "widgets/VCLUtils.h"

#include <algorithm>

namespace {
// A line is cut to this many characters when it is drawn.
constexpr size_t kMaxLineLength = 255;
// Pixels between the text and the bevels, and between the glyph and the text.
constexpr int kTextInset = 3;

// Holds a canvas's lock for a scope.
struct TCanvasLock {
    // The lock is taken on construction and released on destruction, and copying is deleted, so
    // each lock is released exactly once, even when the scope is left by an exception.
    explicit TCanvasLock(TCanvas& Canvas) : canvas(Canvas) { canvas.Lock(); }
    ~TCanvasLock() { canvas.Unlock(); }
    TCanvasLock(const TCanvasLock&) = delete;
    TCanvasLock& operator=(const TCanvasLock&) = delete;
    TCanvas& canvas;
};
} // namespace

// The timer starts disabled and ticks every 30 ms, each tick calling Step. Changes to the lines or
// the glyph go through LinesChanged and GlyphChanged, which do nothing until the panel is active.
TSecretPanel::TSecretPanel(TComponent* AOwner)
    : TPanel(AOwner), timer_(std::make_unique<TKitTimer>(nullptr)),
      glyph_(std::make_unique<TBitmap>()) {
    ControlStyle &= ~csSetCaption;
    SetBevelOuter(bvLowered);
    timer_->SetEnabled(false);
    timer_->SetInterval(30);
    // SetAsyncDrawing keeps SyncEvent as the inverse of asyncDrawing_, so false here is the same
    // timer setting as asynchronous drawing.
    timer_->SyncEvent = false;
    timer_->SetOnTimer([this](TObject*) { Step(); });
    lines_.OnChange = [this] { LinesChanged(); };
    glyph_->OnChange = [this] { GlyphChanged(); };
}

// Destroying() comes first, so the SetActive(false) below skips re-showing the child controls. The
// change handlers are cleared before the timer is freed, so later changes no longer call back into
// the panel.
TSecretPanel::~TSecretPanel() {
    Destroying();
    SetActive(false);
    lines_.OnChange = nullptr;
    glyph_->OnChange = nullptr;
    timer_.reset();
}

uint32_t TSecretPanel::Interval() const {
    return timer_->Interval();
}

void TSecretPanel::SetInterval(uint32_t Value) {
    timer_->SetInterval(Value);
}

void TSecretPanel::SetAsyncDrawing(bool Value) {
    if (asyncDrawing_ == Value) return;
    asyncDrawing_ = Value;
    timer_->SyncEvent = !Value;
}

void TSecretPanel::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    // Alignment only changes the DrawText flags in PaintText, so the image keeps its size and
    // needs no rebuild.
    if (active_) Invalidate();
}

void TSecretPanel::SetTextStyle(TBevelCut Value) {
    if (textStyle_ == Value) return;
    textStyle_ = Value;
    if (!active_) return;
    UpdateMemoryImage();
    Invalidate();
}

void TSecretPanel::SetScrollDirection(TScrollDirection Value) {
    if (scrollDirection_ == Value) return;
    scrollDirection_ = Value;
    // The two directions measure scrollCount_ on different scales (pixels of height against pixels
    // of width), so the scroll restarts from zero.
    scrollCount_ = 0;
    if (!active_) return;
    UpdateMemoryImage();
    Invalidate();
}

void TSecretPanel::SetGlyphLayout(TGlyphLayout Value) {
    if (glyphLayout_ == Value) return;
    glyphLayout_ = Value;
    if (!active_) return;
    UpdateMemoryImage();
    Invalidate();
}

void TSecretPanel::LinesChanged() {
    if (!active_) return;
    // New lines restart the scroll from the beginning.
    scrollCount_ = 0;
    UpdateMemoryImage();
    Invalidate();
}

void TSecretPanel::GlyphChanged() {
    if (!active_) return;
    UpdateMemoryImage();
    Invalidate();
}

void TSecretPanel::Resize() {
    TPanel::Resize();
    if (!active_) return;
    UpdateMemoryImage();
    Invalidate();
}

void TSecretPanel::FontChanged() {
    TPanel::FontChanged();
    // Only the image is rebuilt here; the next timer step draws the text again with the new font.
    if (active_) UpdateMemoryImage();
}

void TSecretPanel::ColorChanged() {
    TPanel::ColorChanged();
    if (active_) UpdateMemoryImage();
}

void TSecretPanel::AlignControls(TRect Rect) {
    TPanel::AlignControls(Rect);
    if (active_) UpdateMemoryImage();
}

void TSecretPanel::Notification(TComponent* AComponent, TOperation Operation) {
    TPanel::Notification(AComponent, Operation);
    // This drops a freed child from hidden_, so stopping never calls Show on a destroyed control.
    if (Operation == opRemove) std::erase(hidden_, AComponent);
}

void TSecretPanel::SetActive(bool Value) {
    if (active_ == Value) return;
    if (Value) {
        // active_ is set before UpdateMemoryImage, because that method returns early while the
        // panel is inactive.
        active_ = true;
        try {
            scrollCount_ = 0;
            UpdateMemoryImage();
            timer_->SetEnabled(true);
            if (OnStartPlay) OnStartPlay(this);
        } catch (...) {
            // If the image, the timer or OnStartPlay throws, the panel returns to its inactive
            // state before the exception is passed on.
            timer_->SetEnabled(false);
            memImage_.reset();
            active_ = false;
            throw;
        }
    } else {
        {
            // A step that is drawing finishes before the image goes.
            std::unique_ptr<TBitmap> image;
            // PaintText takes this same canvas lock, so a step that is drawing finishes before the
            // timer stops and the image is moved out. image is declared outside this block, so the
            // bitmap is freed only after the lock that refers to its canvas is released.
            if (memImage_) {
                TCanvasLock lock(*memImage_->Canvas());
                timer_->SetEnabled(false);
                scrollCount_ = 0;
                image = std::move(memImage_);
            }
            // This repeats the stop for the case where no image was ever made.
            timer_->SetEnabled(false);
            scrollCount_ = 0;
            active_ = false;
        }
        if (OnStopPlay) OnStopPlay(this);
    }
    if (!IsDestroying()) {
        if (Value) {
            // Only children that are visible now are hidden and recorded. FreeNotification lets
            // Notification remove any that are freed while hidden.
            for (int i = 0; i < ControlCount(); ++i) {
                TControl* child = Controls(i);
                if (!child->Visible()) continue;
                hidden_.push_back(child);
                FreeNotification(child);
            }
            for (TControl* child : hidden_)
                child->Hide();
        } else {
            // The list is moved out and then cleared, because a moved-from vector is not
            // guaranteed to be empty.
            const std::vector<TControl*> shown = std::move(hidden_);
            hidden_.clear();
            for (TControl* child : shown) {
                RemoveFreeNotification(child);
                child->Show();
                child->Invalidate();
            }
        }
    }
    Invalidate();
}

void TSecretPanel::RecalcDrawRect() {
    // b is the border plus one BevelWidth for each bevel that is not bvNone. Example: no border
    // and one lowered outer bevel of width 1 in a 100x40 client give paintRect_ (1,1,99,39) and
    // text (4,4,96,36).
    int b = BorderWidth();
    if (BevelOuter() != bvNone) b += BevelWidth();
    if (BevelInner() != bvNone) b += BevelWidth();
    const TRect client = ClientRect();
    paintRect_ = TRect{client.Left + b, client.Top + b, client.Right - b, client.Bottom - b};
    TRect text = TRect{paintRect_.Left + kTextInset, paintRect_.Top + kTextInset,
                       paintRect_.Right - kTextInset, paintRect_.Bottom - kTextInset};
    const int gw = glyph_->Width(), gh = glyph_->Height();
    TPoint g{};
    switch (glyphLayout_) {
    case glGlyphLeft:
    case glGlyphRight:
        // The glyph is centred on the text's height, but never placed above the text's top.
        g.Y = std::max((text.Top + text.Bottom - gh) / 2, text.Top);
        if (glyphLayout_ == glGlyphLeft) {
            g.X = text.Left;
            if (gw > 0) {
                g.X += kTextInset;
                // Example: gw 16, text.Left 4 and b 1 give g.X 7 and text.Left 7+16+1+3 = 27.
                text.Left = g.X + gw + b + kTextInset;
            }
        } else {
            g.X = text.Right - gw;
            if (gw > 0) {
                g.X = std::max(g.X - kTextInset, text.Left);
                text.Right = g.X - (b + kTextInset);
            }
        }
        break;
    case glGlyphTop:
    case glGlyphBottom:
        g.X = std::max((text.Left + text.Right - gw) / 2, text.Left);
        if (glyphLayout_ == glGlyphTop) {
            g.Y = text.Top;
            if (gh > 0) {
                g.Y += kTextInset;
                // Above and below the glyph the gap is twice the inset, where left and right use
                // one inset.
                text.Top = g.Y + gh + b + 2 * kTextInset;
            }
        } else {
            g.Y = text.Bottom - gh;
            if (gh > 0) {
                g.Y = std::max(g.Y - kTextInset, text.Top);
                text.Bottom = g.Y - (b + 2 * kTextInset);
            }
        }
        break;
    }
    if (scrollDirection_ == sdHorizontal) {
        // One row of lines, centred: the text is as tall as the lines from the first to the
        // last that is not blank.
        int last = int(shown_.size()) - 1;
        while (last >= 0 && Trim(shown_[size_t(last)]).empty())
            --last;
        // d is the spare height left over by the lines from firstLine_ to the last non-blank line.
        // Example: a text height of 32 and one line of height 16 give d 16, so 8 pixels come off
        // the top and 8 off the bottom. When d is odd, one extra pixel stays.
        const int d = text.Height() - (last + 1 - firstLine_) * lineHeight_;
        if (d > 0) {
            text.Top += d / 2;
            text.Bottom -= d / 2;
        }
    }
    // A rectangle that has collapsed becomes empty, and PaintText then draws nothing.
    if (text.Left >= text.Right || text.Top >= text.Bottom) text = TRect{};
    textRect_ = text;
    glyphOrigin_ = g;
}

void TSecretPanel::UpdateMemoryImage() {
    if (!active_) return;
    if (!memImage_) memImage_ = std::make_unique<TBitmap>();
    TCanvasLock lock(*memImage_->Canvas());
    // shown_ is refilled under the image's canvas lock, which PaintText also holds while it reads
    // the lines.
    shown_.clear();
    for (int i = 0; i < lines_.Count(); ++i)
        shown_.push_back(lines_[i]);
    firstLine_ = 0;
    // firstLine_ skips the leading blank lines. If every line is blank, it equals the number of
    // lines.
    while (firstLine_ < int(shown_.size()) && Trim(shown_[size_t(firstLine_)]).empty())
        ++firstLine_;
    TCanvas measure;
    measure.Font.Assign(Font());
    const TTextMetric metric = measure.GetTextMetrics();
    // A bevelled text style adds one pixel to each line, for the highlight copy that PaintText
    // draws one pixel off.
    lineHeight_ = metric.tmHeight + metric.tmExternalLeading + (textStyle_ != bvNone ? 1 : 0);
    RecalcDrawRect();
    if (scrollDirection_ == sdVertical) {
        // The vertical range is enough steps for the last line to pass the top. Example: a height
        // of 30 and 3 lines of 15 give 75 steps.
        maxScroll_ = textRect_.Height() + (int(shown_.size()) - firstLine_) * lineHeight_;
    } else {
        int widest = 0;
        for (size_t i = size_t(firstLine_); i < shown_.size(); ++i)
            widest = std::max(widest, measure.TextWidth(shown_[i].substr(0, kMaxLineLength)));
        // Lines are cut to kMaxLineLength here as in PaintText, so the measured width matches what
        // is drawn.
        maxScroll_ = widest + textRect_.Width();
    }
    memImage_->SetSize(textRect_.Width(), textRect_.Height());
    TCanvas& c = *memImage_->Canvas();
    c.Font.Assign(Font());
    c.Brush.SetColor(Color());
    c.Brush.SetStyle(bsClear);
}

void TSecretPanel::Step() {
    // Each tick moves the text one pixel. At the end, Cycled restarts the scroll; otherwise the
    // stop runs through the timer's synchronized call rather than directly in the tick.
    if (scrollCount_ < maxScroll_) {
        ++scrollCount_;
        if (memImage_) PaintText();
    } else if (Cycled) {
        scrollCount_ = 0;
        PaintText();
    } else {
        timer_->CallSynchronized([this] { SetActive(false); });
    }
}

void TSecretPanel::PaintText() {
    if (shown_.empty() || IsRectEmpty(textRect_) || !Showing() || !memImage_) return;
    TCanvas& c = *memImage_->Canvas();
    TCanvasLock lock(c);
    // The panel's background under the text rectangle.
    c.SaveState();
    // With the origin shifted, paintRect_ in panel coordinates lands so that textRect_.Left,Top is
    // the image's 0,0. The background behind the text then matches the panel's own background,
    // including OnPaintClient.
    c.SetOrigin(-textRect_.Left, -textRect_.Top);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    if (OnPaintClient)
        OnPaintClient(this, &c, paintRect_);
    else
        c.FillRect(paintRect_);
    c.RestoreState();

    c.Brush.SetStyle(bsClear);
    const int width = textRect_.Width(), height = textRect_.Height();
    TRect r = Rect(0, 0, width, height);
    // Vertically, the first line starts just below the image and rises scrollCount_ pixels.
    // Horizontally, the rectangle is as wide as the widest line. Example: width 100, widest 250
    // and count 10 give left 90 and right 340.
    if (scrollDirection_ == sdVertical) {
        r.Top = r.Bottom - scrollCount_;
    } else {
        r.Left = r.Right - scrollCount_;
        r.Right = maxScroll_ - width + r.Left;
    }
    r.Bottom = r.Top + lineHeight_;
    uint32_t flags = DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX;
    flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
    const TColor textColour = Font().Color();
    // Lines wholly above the image are skipped but still advance r. The loop ends at the first
    // line that starts below the image.
    for (size_t i = size_t(firstLine_); i < shown_.size() && r.Top < height; ++i) {
        if (r.Bottom > 0) {
            const std::string line = shown_[i].substr(0, kMaxLineLength);
            if (textStyle_ == bvLowered || textStyle_ == bvRaised) {
                // A lowered style puts the highlight one pixel down and right, a raised style one
                // pixel up and left; the normal colour is then drawn over it.
                const int shift = textStyle_ == bvLowered ? 1 : -1;
                TRect light = OffsetRect(r, shift, shift);
                c.Font.SetColor(clBtnHighlight);
                c.DrawText(line, light, flags);
            }
            c.Font.SetColor(textColour);
            c.DrawText(line, r, flags);
        }
        r = OffsetRect(r, 0, lineHeight_);
    }

    TCanvas& panel = *Canvas();
    TCanvasLock panelLock(panel);
    panel.Draw(textRect_.Left, textRect_.Top, *memImage_);
    // ValidateRect takes the area just drawn, in form coordinates, out of the form's pending
    // update region.
    if (TForm* form = GetParentForm(this)) {
        const TPoint o = FormOffset();
        form->ValidateRect(OffsetRect(textRect_, o.X, o.Y));
    }
}

void TSecretPanel::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    auto bevel = [&](TBevelCut Cut) {
        if (Cut == bvRaised) c.Frame3D(r, clBtnHighlight, clBtnShadow, BevelWidth());
        if (Cut == bvLowered) c.Frame3D(r, clBtnShadow, clBtnHighlight, BevelWidth());
    };
    bevel(BevelOuter());
    if (BorderWidth() > 0) c.Frame3D(r, Color(), Color(), BorderWidth());
    bevel(BevelInner());
    c.SaveState();
    c.IntersectClipRect(r);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    if (OnPaintClient)
        OnPaintClient(this, &c, r);
    else
        c.FillRect(r);
    c.RestoreState();
    // Paint draws only the glyph. The scrolling text appears again at the next step's PaintText,
    // and the rectangles are recalculated first because they may be out of date.
    if (!active_ || glyph_->Empty()) return;
    RecalcDrawRect();
    DrawTransparent(c, glyphOrigin_.X, glyphOrigin_.Y, *glyph_,
                    glyph_->TransparentColor() & ~kPaletteRelative);
}
