#pragma once
// The turn state of the main game window and the parts of its turn control that need no
// window: the globals the game loops and other windows read, the autosave's file names,
// the turn clock with its limit and its status-bar text, and the troops that go home at
// the start of a turn.

#include "platform/rtl/DateTime.h"

#include <array>
#include <cstdint>
#include <string>

// Why the window closes.
enum : uint8_t {
    CloseExit = 0, // Exit: the player leaves the game
    CloseNext = 1, // Next or the hidden end of turn
    ClosePass = 2, // the computer plays this country's year
    CloseOpen = 3, // the turn is open: the close box asks first
};

extern uint8_t NewTurn;     // 1 while the window is shown for a turn
extern uint8_t CloseReason; // one of the Close values
extern TDateTime TurnClock; // time spent in the current turn
extern bool AutoPass;       // every clock tick passes
// Entry a: 1 for the current country and every country that borders it.
extern std::array<uint8_t, 21> NeighbourFlags;

// Countries alive, and those alive with a human owner.
int LiveGosCount();
int PlayerGosCount();
// The index of the first player of the game's session named Name, case aside; -1 when there
// is none or no session.
int FindSessionPlayer(const std::string& Name);

// NeighbourFlags for country c.
void BuildNeighbourFlags(uint8_t c);

// A name fit to stand in a file name: "/", "\" and ":" become "_", and no ".." is left.
std::string SafeFileNamePart(std::string name);

// "autosave" and, sorted without regard to case, "_" + the ruler name of every live
// country that has a human.
std::string AutosaveName();
// Whether Next and Pass save (not at expert difficulty, not on a network client).
bool AutosaveAllowed();
// The autosave's file: "autosave" in a local game, AutosaveName otherwise.
std::string AutosaveFileName();
// The name the save button proposes: the ruler's name and the year.
std::string ManualSaveName();

// The turn clock one second on; it stops at 23:59:59.
TDateTime TickTurnClock(TDateTime clock);
// The clock's minutes and seconds.
int ClockMinutes(TDateTime clock);
int ClockSeconds(TDateTime clock);
// The turn limit is reached: the turn ends.
bool TurnLimitReached(TDateTime clock);
// The seconds the status bar shows: the time spent in a local game and in a network game
// without a turn limit, the time left (never below 0) in one with a limit.
int32_t StatusSeconds(TDateTime clock, bool network);

struct TStatusClock {
    std::string Text; // minutes ":" seconds in two digits
    bool Lowered;     // the panel's bevel: raised on odd seconds of a network turn's last 30
};
TStatusClock StatusClock(int32_t seconds, bool network);

// The status bar's money and science-level panels for country c.
std::string MoneyPanelText(uint8_t c);
std::string SciencePanelText(uint8_t c);

// Soldiers on every front of c whose commander is not attacking there go back to the free
// soldiers.
void ReturnUnledTroops(uint8_t c);
