#pragma once
// The program: the game's windows created once, in start-up order, the first music track and
// the message loop until the title window closes. main chooses the back-end first.

// Creates the windows in start-up order (the title window first, so that it is the main
// window) and installs the windows' answers to the rules (message boxes, the progress of a
// year, a human's defeat), the year loop's front end and the help window. A tactic data file
// or pictures that could not be read while the windows were built are told at the message
// loop's first turn.
void CreateGameWindows();
#include <string>

// False, after one message box (and a line on the standard error) that names the file and
// what is wrong, when the INI file cannot serve the game.
bool CheckIniFile(const std::string& FileName);
// Checks the INI file beside the program (ending with exit code 7 when it cannot serve),
// seeds the random generator, creates the windows, starts the music and runs the
// message loop; returns the process's exit code.
int ProgramMain();
