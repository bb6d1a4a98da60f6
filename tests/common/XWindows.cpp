/*
 * Talks to an X server through one Xlib connection, opened by the constructor and closed by the
 * destructor. Shown lists the viewable top-level windows, WaitForShown polls that list every 20 ms
 * until its deadline, and Click warps the pointer before SendLeftClick sends a synthetic press and
 * then a release.
 */
#include "common/XWindows.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace testing_support {

void SendLeftClick(Display* Connection, TXWindow Target, int X, int Y) {
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = Connection;
    e.xbutton.window = Target;
    e.xbutton.root = DefaultRootWindow(Connection);
    e.xbutton.time = CurrentTime;
    e.xbutton.x = X;
    e.xbutton.y = Y;
    e.xbutton.same_screen = True;
    e.xbutton.button = Button1;
    XSendEvent(Connection, Target, True, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    // The release carries Button1Mask in its state, as a real release does while the button is
    // still down.
    e.xbutton.state = Button1Mask;
    XSendEvent(Connection, Target, True, ButtonReleaseMask, &e);
    XFlush(Connection);
}

TXWindows::TXWindows(const std::string& Display) : display_(XOpenDisplay(Display.c_str())) {}

TXWindows::~TXWindows() {
    if (display_) XCloseDisplay(display_);
}

std::vector<TXWindow> TXWindows::Shown() {
    std::vector<TXWindow> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree returns the root's children in stacking order, bottom first; when it fails the
    // list stays empty.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
            shown.push_back(children[i]);
    }
    XFree(children);
    return shown;
}

TXWindow TXWindows::WaitForShown(double Seconds, TXWindow Besides) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(Seconds * 1000));
    for (;;) {
        for (TXWindow w : Shown())
            if (w != Besides) return w;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void TXWindows::Click(TXWindow Target, int X, int Y) {
    // Moves the pointer to X, Y measured from Target's origin.
    XWarpPointer(display_, None, Target, 0, 0, 0, 0, X, Y);
    SendLeftClick(display_, Target, X, Y);
}

} // namespace testing_support
