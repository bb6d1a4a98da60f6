#pragma once
// What the game rules need from the screens while they run: a message box, the progress
// of a long phase, a chat line to every player and the defeat of a human. The screens install their
// own; until then (and in tests) a do-nothing one stands in, so the rules run without any window.

#include <cstdint>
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
    // A chat line to every player of a network session.
    virtual void SendAllMessage(const std::string& text, uint32_t colour);
    // In a local game, the player of the destroyed country gos sees his defeat at once.
    virtual void ShowDefeat(uint8_t gos);
};

// The one in use; never null.
TGameUi& GameUi();
// Installs ui (not owned); nullptr brings back the do-nothing one.
void SetGameUi(TGameUi* ui);
