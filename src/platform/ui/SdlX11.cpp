/*
 * Answers the SDL back-end's questions about the X server behind a window by reaching Xlib through
 * SDL's window-manager info. Each function that takes an SDL window first checks, through X11Info,
 * that the window stands on X11, and otherwise returns false, nothing or null. The connection-loss
 * handler and the idle wait work on the display directly.
 */
#include "platform/ui/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

namespace {

// Installed as Xlib's I/O error handler; stderr is flushed by hand because _exit skips stdio
// flushing, atexit handlers and static destructors.
int OnConnectionLost(Display* Connection) {
    std::fprintf(stderr, "%s: lost the connection to the display %s\n",
                 program_invocation_short_name, DisplayString(Connection));
    std::fflush(stderr);
    _exit(1);
}

bool X11Info(SDL_Window* Window, SDL_SysWMinfo& Info) {
    // SDL_GetWindowWMInfo fails unless the caller's SDL version is filled in first.
    SDL_VERSION(&Info.version);
    return SDL_GetWindowWMInfo(Window, &Info) && Info.subsystem == SDL_SYSWM_X11;
}

} // namespace

bool X11DirectRendering(SDL_Window* Window) {
    SDL_SysWMinfo info;
    if (!X11Info(Window, info)) return false;
    int opcode = 0, event = 0, error = 0;
    // Any one of these extensions is enough; the opcode and event numbers it reports are not used.
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    return false;
}

bool X11WithoutWindowManager(SDL_Window* Window) {
    SDL_SysWMinfo info;
    if (!X11Info(Window, info)) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes root{};
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return false;
    // Only one client at a time may select SubstructureRedirect on the root, and a window manager
    // does; all_event_masks is the union of every client's selection.
    return (root.all_event_masks & SubstructureRedirectMask) == 0;
}

void X11SetWindowName(SDL_Window* Window, const char* Title) {
    SDL_SysWMinfo info;
    if (!X11Info(Window, info)) return;
    // Xlib's signature takes a non-const list, though it only reads the text.
    char* list[] = {const_cast<char*>(Title)};
    XTextProperty name{};
    // Latin-1 text as such, anything else as compound text.
    if (Xutf8TextListToTextProperty(info.info.x11.display, list, 1, XStdICCTextStyle, &name) !=
        Success)
        return;
    XSetWMName(info.info.x11.display, info.info.x11.window, &name);
    // Xlib allocated the converted bytes, so they are freed once the property is set.
    XFree(name.value);
}

void EndProcessOnX11ConnectionLoss() {
    XSetIOErrorHandler(OnConnectionLost);
}

Display* X11DisplayOf(SDL_Window* Window) {
    SDL_SysWMinfo info;
    return X11Info(Window, info) ? info.info.x11.display : nullptr;
}

void X11WaitForInput(Display* Connection, int WakeFd, int TimeoutMs) {
    XFlush(Connection);
    // Events Xlib has already read sit in its own queue and would not wake poll, so the wait ends
    // at once when any are there.
    if (XEventsQueued(Connection, QueuedAlready) > 0) return;
    pollfd fds[] = {{ConnectionNumber(Connection), POLLIN, 0}, {WakeFd, POLLIN, 0}};
    // The result is ignored: a timeout, a signal (EINTR) or input all simply return to the caller.
    poll(fds, 2, TimeoutMs);
}
