#pragma once
// What the SDL back-end asks of the X server behind SDL's windows, kept apart from the layer's
// headers, whose names Xlib's would clash with.

struct SDL_Window;
struct _XDisplay;

// Whether the X server of the window hands a graphics card to its clients for drawing (a
// server on a real card does; a virtual one, or one on a plain frame buffer, does not), so
// that OpenGL there would run on the graphics card and not on the processor.
bool X11DirectRendering(SDL_Window* Window);

// Whether the window stands on an X server that no window manager runs on (no client
// redirects the root window's children). False for another window system.
bool X11WithoutWindowManager(SDL_Window* Window);

// Writes the window's title (UTF-8) into the older name property (WM_NAME) as the X
// conventions encode it, for window managers and tools that read only that one: SDL writes the
// title's UTF-8 bytes there marked as Latin-1 text, which reads as garbage where the title is
// not plain ASCII.
void X11SetWindowName(SDL_Window* Window, const char* Title);

// From now on a connection to an X server that breaks (the server ended, the display went
// away) ends the process at once with exit code 1 after one line on standard error. No exit
// handler runs: closing the windows over the dead connection would wait for it without end.
void EndProcessOnX11ConnectionLoss();

// The connection to the X server behind the window, nullptr when it is on another window
// system. It lasts as long as SDL's video part, whichever window it was asked through.
_XDisplay* X11DisplayOf(SDL_Window* Window);

// Sends what is buffered for the X server, then sleeps until the server has sent something,
// WakeFd can be read, a signal comes or TimeoutMs (-1: no limit) have passed. Whatever Xlib
// had read before must have been taken out first (SDL_PumpEvents): the wait does not see it.
void X11WaitForInput(_XDisplay* Display, int WakeFd, int TimeoutMs);
