#pragma once
// The XML record of a game played on one machine: the rules and map at the start, one
// Move for every human turn as that human saw it, and the result with every country's
// yearly statistics. The file is rewritten whole after each step, so that the file on
// disk is always a complete document. Every writer does nothing while ReplayExport is off.

#include <string>

// The preference "Export"; the preferences window sets it.
extern bool ReplayExport;

// "export/" under the executable's folder.
std::string ReplayFolder();

// Makes the name of this game's record from the time it starts and creates the export
// folder. While exporting, the file is claimed at once under a name that no other game
// holds, so that two games started in the same second do not share it.
void PrepareReplayFile();
std::string GetReplayFileName();

// Starts the document: the rules and map, an empty list of moves and an empty result.
void BeginReplay();
// Adds the move of CurrentGos as its player sees the game now.
void WriteReplayMove();
// Fills the result: the winner flag, the score and every country's yearly statistics.
void WriteReplayResult();
