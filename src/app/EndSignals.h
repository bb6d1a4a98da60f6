#pragma once
// How the program ends when it is told to. SIGTERM and SIGINT (Ctrl+C) ask the message loop to
// terminate: every modal window closes as cancelled, a turn in progress is left as its Exit
// button leaves it, the loop returns and the windows and the network session go in order.
// Should the window thread be held elsewhere (a call that blocks), the process ends all the
// same one second after the signal, at once and without exit handlers, with exit code 128 plus
// the signal's number; so it does on a second signal. Files are never caught half-written:
// every file that replaces another is written beside it and renamed over it. A signal the
// program was started with ignored (the SIGINT of a background job) stays ignored.

// Installs the handlers; call before the back-end, so that it leaves them in place.
void InstallEndSignals();
