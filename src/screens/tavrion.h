#pragma once
// The program: the game's windows created once, in start-up order, the first music track and
// the message loop until the title window closes. main chooses the back-end first.

// Creates the windows in start-up order (the title window first, so that it is the main
// window) and installs the windows' answers to the rules: message boxes, the progress of a
// year, a human's defeat.
void CreateGameWindows();
// Seeds the random generator, creates the windows, starts the music and runs the message
// loop; returns the process's exit code.
int ProgramMain();
