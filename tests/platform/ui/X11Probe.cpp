/*
 * Answers the SDL back-end's tests from the X server itself. Each function first asks SDL, through
 * X11Info, for the display and X window behind an SDL window. When SDL reports no X11 window, it
 * gives -1, nullptr, an empty name, false or 0, or does nothing. The lookups read the root's child
 * list, window properties or the focus. XDropInputFocus, XClick and XFocusAndClick change the
 * focus or send a click.
 */
#include "X11Probe.h"
#include "common/XWindows.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {
bool X11Info(SDL_Window* Window, SDL_SysWMinfo& Info) {
    // SDL_GetWindowWMInfo needs the caller's SDL version in Info.version, so it is filled first. A
    // window under any other video subsystem counts as a failure.
    SDL_VERSION(&Info.version);
    return SDL_GetWindowWMInfo(Window, &Info) && Info.subsystem == SDL_SYSWM_X11;
}
} // namespace

int XStackingIndex(SDL_Window* Window) {
    SDL_SysWMinfo info;
    if (!X11Info(Window, info)) return -1;
    Display* display = info.info.x11.display;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists the root's direct children bottom first, so the position of the match is
    // the window's place in the stack.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return -1;
    int index = -1;
    for (unsigned i = 0; i < count; ++i)
        if (children[i] == info.info.x11.window) index = int(i);
    XFree(children);
    return index;
}

SDL_Window* XTransientFor(SDL_Window* Window) {
    SDL_SysWMinfo info;
    ::Window parent = 0;
    if (!X11Info(Window, info) ||
        !XGetTransientForHint(info.info.x11.display, info.info.x11.window, &parent))
        return nullptr;
    // SDL's window whose X window that is.
    for (uint32_t id = 1; id < 1000; ++id) {
        // IDs 1 to 999 are tried in turn; an ID with no window gives nullptr and is skipped.
        SDL_Window* w = SDL_GetWindowFromID(id);
        SDL_SysWMinfo other;
        if (w && X11Info(w, other) && other.info.x11.window == parent) return w;
    }
    return nullptr;
}

std::string XWindowName(SDL_Window* Window) {
    SDL_SysWMinfo info;
    XTextProperty property{};
    if (!X11Info(Window, info) ||
        !XGetWMName(info.info.x11.display, info.info.x11.window, &property))
        return "";
    char** list = nullptr;
    int count = 0;
    std::string name;
    // Only the first string of the converted list is kept; a failed conversion leaves the name
    // empty.
    if (Xutf8TextPropertyToTextList(info.info.x11.display, &property, &list, &count) == Success &&
        count > 0)
        name = list[0];
    if (list) XFreeStringList(list);
    XFree(property.value);
    return name;
}

bool XHasInputFocus(SDL_Window* Window) {
    SDL_SysWMinfo info;
    if (!X11Info(Window, info)) return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(info.info.x11.display, &focus, &revert);
    return focus == info.info.x11.window;
}

unsigned long XWindowOf(SDL_Window* Window) {
    SDL_SysWMinfo info;
    return X11Info(Window, info) ? info.info.x11.window : 0;
}

void XDropInputFocus(SDL_Window* AnyWindow) {
    SDL_SysWMinfo info;
    if (!X11Info(AnyWindow, info)) return;
    XSetInputFocus(info.info.x11.display, None, RevertToNone, CurrentTime);
    // XSync waits until the server has handled the request, so a check made right after sees the
    // focus gone.
    XSync(info.info.x11.display, False);
}

void XClick(SDL_Window* Window, int X, int Y) {
    SDL_SysWMinfo info;
    if (!X11Info(Window, info)) return;
    // SDL takes a press's place from the pointer's last move.
    XWarpPointer(info.info.x11.display, None, info.info.x11.window, 0, 0, 0, 0, X, Y);
    testing_support::SendLeftClick(info.info.x11.display, info.info.x11.window, X, Y);
}

void XFocusAndClick(SDL_Window* Window, int X, int Y) {
    SDL_SysWMinfo info;
    if (!X11Info(Window, info)) return;
    Display* display = info.info.x11.display;
    const ::Window window = info.info.x11.window;
    // The mouse over the point, and the focus away first, so that it surely comes in.
    XWarpPointer(display, None, window, 0, 0, 0, 0, X, Y);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    // RevertToParent: if this window goes away, the focus falls back to its parent.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    testing_support::SendLeftClick(display, window, X, Y);
}
