#pragma once
// Every game window sits at one screen position and only one is visible at a time. A handler
// that opens another window first places the windows at the current one (PlaceForms), so
// that the next window's OnShow can hide it (HideCurrentForm); after a modal window closes,
// the handler places the windows at that window, so that a window the user moved takes the
// others with it.

#include "platform/ui/Form.h"

// The window PlaceForms remembered last, nullptr when none (or when it was freed).
TForm* CurrentForm();

// Target takes Source's position (nothing when they are the same window).
void MoveFormTo(TForm* Source, TForm* Target);
// Remembers F as the current window and moves the game windows to its position, in this
// order: TitleForm, SelectGos, SelectMan, SelectPlayer, Main, MultiPlayer, Start, Proc,
// Connect, RecordTable, Graph (the forms of those names; the others stay where they are).
void PlaceForms(TForm* F);
// The same moves without remembering F.
void AlignFormsTo(TForm* F);
// Hides the remembered window, if any, and forgets it.
void HideCurrentForm();
