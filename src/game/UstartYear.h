#pragma once
// The year loop of a game played on one machine: every live human country's turn in the
// main game window, then the settlement of the year, then the end test; the end of a game
// and the score.

#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <string>

// Results of a human turn.
enum : int { TurnNext = 1, TurnPass = 2, TurnLeave = 3 };

// What the year loop needs from the screens. The main game window and its companions
// implement it; tests and the computer-only runner script it.
class TGameFrontEnd {
  public:
    virtual ~TGameFrontEnd() = default;
    // Before the first year: the progress screen in front, the main window's first page,
    // empty charts.
    virtual void BeginGame() {}
    // Before the turn of CurrentGos: the hand-over screen (skipped by the window when one
    // human plays alone with the preference to skip it).
    virtual void HandOver() {}
    // The turn of CurrentGos in the main game window: TurnNext, TurnPass or TurnLeave.
    virtual int PlayTurn() = 0;
    // After the turn: the windows placed back at the progress screen.
    virtual void EndTurn() {}
    // The year label of the progress screen during the settlement.
    virtual void ShowYear(const std::string&) {}
    // The victory page of the human of country gos, who won.
    virtual void ShowVictory(uint8_t gos) { (void)gos; }
    // The charts, modally, at the end of a game.
    virtual void ShowCharts() {}
    // After the game: the hall-of-fame entry when one human played, then the title menu.
    virtual void EndGame(bool offerHallOfFame) { (void)offerHallOfFame; }
    // The clock that times the turns.
    virtual TDateTime Clock() { return Now(); }
};

// Installs the front end (not owned) that RunGame and the network year use.
void SetGameFrontEnd(TGameFrontEnd* frontEnd);
// The one installed (one that passes every turn while none is).
TGameFrontEnd& GameFrontEnd();

// Every soldier on a's fronts goes to the first troop type before its player sees them.
void MergeTroopTypes(uint8_t a);

// Some country 1..GosCount has a player.
bool AnyPlayerAssigned();

// Plays the game from YearIndex, starting with human ResumePlayer, until it is over or a
// human leaves.
void RunGame();

// The start of a settlement, right after the human turns: every square's owner
// remembered, the resume player reset, the message list and the game log emptied.
void StartSettlement();
// The rest of the settlement, up to (not including) the year's advance: the state checked,
// the computer players, the statistics, the battles and every country's economy.
void SettleYear();

// True when the game is over; says why and shows the charts.
bool CheckGameOver();

// The score rule of a game and of the hall of fame: Trunc((Science + (Countries +
// Destroyed)^2 x (150 - Year)) / (Saves + 1)). The numerator wraps in 32 bits (unsigned, then
// read as signed, as a 32-bit integer sum would); the division is in floating point.
int32_t ScoreRule(int32_t Science, int32_t Countries, int32_t Destroyed, int32_t Year,
                  uint16_t Saves);

// The sum of the six science levels of country Gos, wrapped to 32 bits.
int32_t ScienceSum(uint8_t Gos);

// The score of CurrentGos (YearIndex 0 counts as 1 and is set so).
int32_t GameScore();
