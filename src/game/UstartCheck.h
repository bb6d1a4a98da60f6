#pragma once
// The consistency check of the game state and the recomputation of borders and fronts
// from the map, run by the year loops, the battles and the computer players.

#include <string>
#include <vector>

// The exit code of a program that a failed state check ended.
constexpr int StateFaultExitCode = 3;

// What the state check finds in the records: every report it would show, in order, and
// whether one of them is a fault. Negative counts are reported without being faults; the
// first country whose soldiers do not add up is a fault and ends the soldiers' count; a
// front whose commander holds another front is a fault. Each report that belongs to a
// moment begins with caption.
struct TStateFindings {
    std::vector<std::string> Reports;
    bool Fault = false;
};
TStateFindings FindStateFaults(const std::string& caption);

// Shows each finding of FindStateFaults in a message box. After a fault it shows text 3121
// and ends the program at once with StateFaultExitCode: nothing is saved, nothing more is
// shown, and no caller can carry on with the broken state. Skipped in a network client.
void CheckState(const std::string& caption);

// Territory sizes, borders, front counts and GosInPlay from the map; commanders on fronts
// that lost their border go to rest, and soldiers there become free.
void CheckFronts();

// A state read from a file, before it replaces the running game: the state check finds
// nothing at all, and every record holds what its fields allow (counts not negative,
// relations, skills and morale within 0..100, orders, AI types and alive flags known,
// commanders in their owners' slots and on fronts of the game that name them, finite
// science effects, statistics of the years played within the map). Returns the first
// thing wrong, or an empty text.
std::string UnsoundLoadedState();

// Country a's share of that, for a country's record that arrives alone (a network player's
// country after its turn): the state check finds nothing about a (its soldiers add up, its
// people are not negative, the commanders on its fronts hold them), and its record and its
// ten commanders hold what their fields allow. a is 1..GosCount.
std::string UnsoundCountry(int a);

// A network client's game once the server's view of the year is in. Only the own country
// came whole; of the others only their people did, so their soldiers need not add up with
// troops from an earlier year. The own country as UnsoundCountry, and every record within
// its ranges as for a load.
std::string UnsoundViewedState(int own);
