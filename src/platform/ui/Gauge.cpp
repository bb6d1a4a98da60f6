/*
 * Draws a progress gauge. Each setter stores its value only when it changes and then invalidates,
 * so the next Paint redraws. The range setters keep MinValue <= MaxValue and keep Progress clamped
 * between them. PercentDone turns that into 0..100 for Paint, which fills the background, fills a
 * bar sized by the percentage for the two bar kinds, and writes the percentage in two clipped
 * passes so it reads in contrast over the bar.
 */
#include "platform/ui/Gauge.h"

#include <algorithm>

TGauge::TGauge(TComponent* AOwner) : TGraphicControl(AOwner) {
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 100, 100);
}

void TGauge::SetKind(TGaugeKind Value) {
    if (kind_ == Value) return;
    kind_ = Value;
    Invalidate();
}

void TGauge::SetMinValue(int Value) {
    if (minValue_ == Value) return;
    minValue_ = Value;
    // Raising the minimum past the maximum drags the maximum up with it: a minimum of 150 on
    // 0..100 gives 150..150 with progress 150.
    maxValue_ = std::max(maxValue_, minValue_);
    progress_ = std::clamp(progress_, minValue_, maxValue_);
    Invalidate();
}

void TGauge::SetMaxValue(int Value) {
    // A maximum below the minimum is taken as the minimum, so the range never inverts.
    Value = std::max(Value, minValue_);
    if (maxValue_ == Value) return;
    maxValue_ = Value;
    progress_ = std::clamp(progress_, minValue_, maxValue_);
    Invalidate();
}

void TGauge::SetProgress(int Value) {
    Value = std::clamp(Value, minValue_, maxValue_);
    if (progress_ == Value) return;
    progress_ = Value;
    Invalidate();
}

int TGauge::PercentDone() const {
    // An empty range reports 0 instead of dividing by zero.
    if (maxValue_ <= minValue_) return 0;
    // The 64-bit product cannot overflow. Integer division rounds down: on 0..200, progress 50
    // gives 50*100/200 = 25, and 199 gives 99.
    return int(int64_t(progress_ - minValue_) * 100 / (int64_t(maxValue_) - minValue_));
}

void TGauge::SetForeColor(TColor Value) {
    if (foreColor_ == Value) return;
    foreColor_ = Value;
    Invalidate();
}

void TGauge::SetBackColor(TColor Value) {
    if (backColor_ == Value) return;
    backColor_ = Value;
    Invalidate();
}

void TGauge::SetShowText(bool Value) {
    if (showText_ == Value) return;
    showText_ = Value;
    Invalidate();
}

void TGauge::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    Invalidate();
}

void TGauge::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    c.Brush.SetStyle(bsSolid);
    if (borderStyle_ == bsSingle) {
        c.Brush.SetColor(clBlack);
        c.FrameRect(r);
        // One pixel off each side, so the fill below leaves the frame standing.
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    c.Brush.SetColor(backColor_);
    c.FillRect(r);
    TRect bar{};
    if (kind_ == gkHorizontalBar) {
        // The bar grows from the left: a 98-pixel interior at 25% gives a 24-pixel bar.
        bar = Rect(r.Left, r.Top, r.Left + int(int64_t(r.Width()) * PercentDone() / 100), r.Bottom);
    } else if (kind_ == gkVerticalBar) {
        // The vertical bar grows up from the bottom edge.
        bar = Rect(r.Left, r.Bottom - int(int64_t(r.Height()) * PercentDone() / 100), r.Right,
                   r.Bottom);
    }
    // For gkText, bar stays empty, so only the background is painted.
    if (!IsRectEmpty(bar)) {
        c.Brush.SetColor(foreColor_);
        c.FillRect(bar);
    }
    if (!showText_) return;
    // The text in the fore colour over the background and in the back colour over the bar.
    const std::string text = std::to_string(PercentDone()) + "%";
    c.Font.Assign(Font());
    c.Brush.SetStyle(bsClear);
    // Pass 0 draws the whole text in the fore colour. Pass 1 draws it again in the back colour,
    // clipped to the bar, so the part lying over the bar stays readable.
    for (int pass = 0; pass < 2; ++pass) {
        c.SaveState();
        if (pass == 1) {
            // With no bar there is nothing to clip to; the state is restored first so every
            // SaveState is matched.
            if (IsRectEmpty(bar)) {
                c.RestoreState();
                break;
            }
            c.IntersectClipRect(bar);
        }
        c.Font.SetColor(pass == 0 ? foreColor_ : backColor_);
        // A copy of r each pass, so both passes centre the text in the same rectangle.
        TRect t = r;
        c.DrawText(text, t, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        c.RestoreState();
    }
}
