// The SDL back-end on a virtual X screen: a click that enters through SDL's event queue
// reaches the button, and the form's image reaches the window. Skipped when Xvfb is missing.

#include "UiTestForms.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An Xvfb server on a display number it picks itself; stopped with the object.
class TXvfb {
  public:
    TXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char ch;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~TXvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// The system libraries SDL loads keep some memory until the process ends, and some of them
// are unloaded before the leak check could name them: the leak check looks away meanwhile.
struct TLeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    TLeakCheckPause() {
        __lsan_disable();
    }
    ~TLeakCheckPause() {
        __lsan_enable();
    }
#endif
};

bool HaveXvfb() {
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

TEST(SdlTest, AClickThroughSdlEventsReachesTheButtonAndTheImageIsShown) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    TXvfb xvfb;
    ASSERT_FALSE(xvfb.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    [[maybe_unused]] TLeakCheckPause pause;

    Application->Reset();
    auto owned = std::make_unique<TSdlBackend>();
    TSdlBackend* sdl = owned.get();
    Application->SetBackend(std::move(owned));
    EXPECT_EQ(sdl->Scale(), 1);
    EXPECT_EQ(Screen->Width(), 1024);

    TForm* form = MakeForm("Form");
    form->SetColor(clRed);
    TButton* button = AddButton(form, "Press", mrOk);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };

    // Once the modal loop runs, the click enters SDL's queue as the window system's would.
    QueueCall([&] {
        const uint32_t id = sdl->WindowId(form);
        ASSERT_NE(id, 0u);
        const int x = button->Left() + 10, y = button->Top() + 10;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);

    // What the window shows is the form's image.
    form->Show();
    Application->ProcessMessages();
    SDL_Window* window = SDL_GetWindowFromID(sdl->WindowId(form));
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, form->ClientWidth());
    EXPECT_EQ(h, form->ClientHeight());
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    uint32_t pixel = 0;
    SDL_Rect at{2, 2, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_XBGR8888, &pixel, 4), 0)
        << SDL_GetError();
    EXPECT_EQ(pixel & 0xFFFFFF, ColorToRGB(clRed));

    Application->Reset();
    Application->SetBackend(nullptr);
}

} // namespace
