#pragma once
// The consistency check of the game state and the recomputation of borders and fronts
// from the map, run by the year loops, the battles and the computer players.

#include "platform/rtl/Exceptions.h"

#include <string>

// Raised by CheckState after it found the state inconsistent and said so (text 3121): the
// program ends on it and nothing is saved.
TAV_EXCEPTION_CLASS(EStateFault, Exception);

// Tests the invariants of the records; every finding is a message box whose text begins
// with caption. Skipped in a network client.
void CheckState(const std::string& caption);

// Territory sizes, borders, front counts and GosInPlay from the map; commanders on fronts
// that lost their border go to rest, and soldiers there become free.
void CheckFronts();
