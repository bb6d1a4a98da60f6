#pragma once
// What the X server knows of SDL's windows, for the SDL back-end's tests. Kept apart from the
// window layer's headers, whose names Xlib's would clash with.

#include <string>

struct SDL_Window;

// The X window behind SDL's window (0: none).
unsigned long XWindowOf(SDL_Window* Window);
// Where the window stands among the screen's top-level windows, bottom first (-1: not there).
int XStackingIndex(SDL_Window* Window);
// The window the X server holds Window to be transient for (modal for), or nullptr.
SDL_Window* XTransientFor(SDL_Window* Window);
// The window's name in the older property that window managers without the newer one and
// tools read (WM_NAME), in UTF-8.
std::string XWindowName(SDL_Window* Window);
// Whether the X server hands the keys to the window (it holds the input focus).
bool XHasInputFocus(SDL_Window* Window);
// Takes the input focus away from every window, as a program of its own might.
void XDropInputFocus(SDL_Window* AnyWindow);
// A left click at X, Y of the window's client area, the pointer moved there first and the
// input focus left where it is.
void XClick(SDL_Window* Window, int X, int Y);
// The window takes the input focus and, at once, a left click at X, Y of its client area, as
// a window manager hands on the click that focused a window.
void XFocusAndClick(SDL_Window* Window, int X, int Y);
