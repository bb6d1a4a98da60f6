#pragma once
// The windows a program shows on an X server, seen from another client of that server: for
// tests and benchmarks that start the real program. Xlib stays inside XWindows.cpp, whose
// names would clash with the window layer's and the test framework's.

#include <cstddef>
#include <string>
#include <vector>

struct _XDisplay;

namespace testing_support {

// An X window's id.
using TXWindow = unsigned long;

// A left click at X, Y of the window, as the X server hands one to the program that shows it.
void SendLeftClick(_XDisplay* Connection, TXWindow Target, int X, int Y);

class TXWindows {
  public:
    explicit TXWindows(const std::string& Display);
    ~TXWindows();
    TXWindows(const TXWindows&) = delete;
    TXWindows& operator=(const TXWindows&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The top-level windows shown now, bottom first.
    std::vector<TXWindow> Shown();
    // Waits until a window other than Besides is shown: that window, or 0 when none was
    // within Seconds.
    TXWindow WaitForShown(double Seconds, TXWindow Besides = 0);
    // A left click at X, Y of the window, the pointer moved there first.
    void Click(TXWindow Target, int X, int Y);

  private:
    _XDisplay* display_;
};

} // namespace testing_support
