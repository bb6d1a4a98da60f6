#pragma once
// What the game rules need from the screens while they run: a message box and the
// progress of a long phase. The screens install their own; until then (and in tests) a
// do-nothing one stands in, so the rules run without any window.

#include <string>

enum class TGameProgress {
    Computers, // the computer players deciding
    Battles,   // the year's battles
};

class TGameUi {
  public:
    virtual ~TGameUi() = default;
    // A modal message box with an OK button.
    virtual void ShowMessage(const std::string& text);
    // Shows how far the phase has come (position 0..max).
    virtual void Progress(TGameProgress phase, int position, int max);
};

// The one in use; never null.
TGameUi& GameUi();
// Installs ui (not owned); nullptr brings back the do-nothing one.
void SetGameUi(TGameUi* ui);
