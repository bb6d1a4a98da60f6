#pragma once
// How every game window meets the screen: the interface font of the current language, and
// the rule for a screen of exactly 640 x 480 pixels, where a window fills the whole screen.

#include "platform/ui/Form.h"

// True when the screen has 96 logical pixels per inch.
bool IsNormalDpi();

// The font of the current language's section ("FontName", default "MS Sans Serif", with its
// "Charset", default 1) on every control of the form, the controls inside a container before
// the container. With
// [Preferences] "FontDefence" on (the default) and a screen of other than 96 pixels per inch,
// the language's TrueType font ("TTFFontName", default "Arial") is taken instead. Without a
// language object the defaults apply.
void ApplyFormFont(TForm& Form);

// On a screen of exactly 640 x 480 the form loses its border and covers the screen from 0,0;
// on any other screen nothing changes.
void FitSmallScreen(TForm& Form);
