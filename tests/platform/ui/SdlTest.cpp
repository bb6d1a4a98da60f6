// The SDL back-end on a virtual X screen: a click that enters through SDL's event queue
// reaches the button, the form's image reaches the window, the clipboard is the system's, and
// a modal window stays in front of the windows it disables. Skipped when Xvfb is missing.

#include "ControlTestKit.h"
#include "X11Probe.h"
#include "common/TempDir.h"
#include "common/XWindows.h"
#include "common/Xvfb.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Edit.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using testing_support::HaveXvfb;
using testing_support::TXvfb;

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

// The SDL back-end on a fresh Xvfb server, for one test.
struct SdlTest : ::testing::Test {
    std::unique_ptr<TXvfb> xvfb;
    TSdlBackend* sdl = nullptr;

    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        xvfb = std::make_unique<TXvfb>();
        ASSERT_FALSE(xvfb->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", xvfb->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        Application->Reset();
        auto owned = std::make_unique<TSdlBackend>();
        sdl = owned.get();
        Application->SetBackend(std::move(owned));
    }
    void TearDown() override {
        if (!sdl) return;
        Application->Reset();
        Application->SetBackend(nullptr);
    }
    SDL_Window* WindowOf(TForm* Form) { return SDL_GetWindowFromID(sdl->WindowId(Form)); }
    TLeakCheckPause pause;
};

TEST_F(SdlTest, AClickThroughSdlEventsReachesTheButtonAndTheImageIsShown) {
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
    SDL_Window* window = WindowOf(form);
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
}

// Whether the process has loaded an OpenGL library.
bool OpenGlLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libGLX") != std::string::npos || line.find("_dri.so") != std::string::npos)
            return true;
    return false;
}

// The virtual server hands out no graphics card, so that OpenGL there would run on the
// processor (megabytes of code and a thread per core) only to copy finished images: the
// windows are drawn without it unless a renderer is asked for by name. Either way the window
// shows the form's image exactly.
TEST_F(SdlTest, WithoutAGraphicsCardNoOpenGlIsLoadedUnlessAsked) {
    const struct {
        const char* requested;
        const char* renderer;
    } cases[] = {{nullptr, "software"}, {"opengl", "opengl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        TearDown();
        if (c.requested)
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.requested);
        else
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        auto owned = std::make_unique<TSdlBackend>();
        sdl = owned.get();
        Application->SetBackend(std::move(owned));
        TForm* form = MakeForm("Form");
        form->SetColor(clRed);
        form->Show();
        Application->ProcessMessages();
        SDL_Renderer* renderer = SDL_GetRenderer(WindowOf(form));
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0) << SDL_GetError();
        EXPECT_STREQ(info.name, c.renderer);
        EXPECT_EQ(OpenGlLoaded(), c.requested != nullptr);
        uint32_t pixel = 0;
        SDL_Rect at{2, 2, 1, 1};
        ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_XBGR8888, &pixel, 4), 0);
        EXPECT_EQ(pixel & 0xFFFFFF, ColorToRGB(clRed));
    }
}

// The click that gives a window the focus is a click too, as the window manager hands it on
// with the focus; SDL dropped it, so a player's first click on the game's window after
// another window did nothing.
TEST_F(SdlTest, TheClickThatFocusesAWindowReachesTheButton) {
    TForm* form = MakeForm("Form");
    TButton* button = AddButton(form, "Press");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Application->ProcessMessages();
    SDL_Window* window = WindowOf(form);
    ASSERT_NE(window, nullptr);
    XFocusAndClick(window, button->Left() + 10, button->Top() + 10);
    for (int i = 0; i < 100 && clicks == 0; ++i) {
        SDL_Delay(10);
        Application->ProcessMessages();
    }
    EXPECT_EQ(clicks, 1);
}

// On an X server without a window manager nobody hands the keyboard on but the program: the
// window a dialog was opened over takes it back when the dialog goes, and a click on a window
// that lost it gives it back. SDL gave it only to a window as it appeared, so once a message
// box had gone the game's window heard no key until another window was shown.
TEST_F(SdlTest, WithoutAWindowManagerTheKeyboardComesBackToTheWindow) {
    TForm* main = MakeForm("Main");
    TForm* dialog = MakeForm("Dialog");
    dialog->SetClientSize(200, 100);
    main->Show();
    Application->ProcessMessages();
    SDL_Window* window = WindowOf(main);
    ASSERT_NE(window, nullptr);
    // Whether the X server and SDL both hand the keys to the window, once the events that
    // tell SDL so have come in.
    auto keyboardAt = [&](SDL_Window* Window) {
        for (int i = 0; i < 100; ++i) {
            if (XHasInputFocus(Window) && SDL_GetKeyboardFocus() == Window) return true;
            SDL_Delay(10);
            Application->ProcessMessages();
        }
        return false;
    };
    EXPECT_TRUE(keyboardAt(window));

    QueueCall([&] {
        EXPECT_TRUE(keyboardAt(WindowOf(dialog)));
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(keyboardAt(window));
    EXPECT_TRUE(Application->Active());

    XDropInputFocus(window);
    for (int i = 0; i < 100 && SDL_GetKeyboardFocus(); ++i) {
        SDL_Delay(10);
        Application->ProcessMessages();
    }
    ASSERT_FALSE(Application->Active());
    XClick(window, 10, 10);
    EXPECT_TRUE(keyboardAt(window));
}

// A window's title reads the same in the name that window managers without the newer name
// and tools such as xdotool read: SDL wrote the title's UTF-8 bytes there as Latin-1 text, so
// a Cyrillic title read as garbage and a search for the window by its title found nothing.
TEST_F(SdlTest, TheTitleIsTheWindowsNameForEveryReader) {
    TForm* form = MakeForm("Form");
    form->SetCaption("Зал славы"_cp);
    form->Show();
    Application->ProcessMessages();
    SDL_Window* window = WindowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Зал славы");
    EXPECT_EQ(XWindowName(window), "Зал славы");
    form->SetCaption("Hall");
    Application->ProcessMessages();
    EXPECT_EQ(XWindowName(window), "Hall");
}

// The second press of a double click whose first press closed a window falls on the window
// that was under it, at the same place: it is no press there. A double click on the new-game
// window's button that goes back ended the program on the title menu's exit button below it.
// A double click on one window stays two presses, and a later single press counts.
TEST_F(SdlTest, TheSecondPressOfADoubleClickThatClosedAWindowIsNoPressBelow) {
    TForm* under = MakeForm("Under");
    TForm* over = MakeForm("Over");
    TButton* back = AddButton(over, "Back", mrOk);
    std::vector<bool> presses; // whether each press on the window below was a double click's
    under->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int, int) {
        presses.push_back((Shift & ssDouble) != 0);
    };
    under->Show();
    Application->ProcessMessages();
    const int x = back->Left() + 10, y = back->Top() + 10;
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            SDL_Delay(10);
            Application->ProcessMessages();
        }
    };

    QueueCall([&] {
        XClick(WindowOf(over), x, y);
        XClick(WindowOf(under), x, y);
    });
    EXPECT_EQ(over->ShowModal(), mrOk);
    settle();
    EXPECT_EQ(presses, std::vector<bool>{});

    SDL_Delay(600);
    XClick(WindowOf(under), x, y);
    XClick(WindowOf(under), x, y);
    settle();
    EXPECT_EQ(presses, (std::vector<bool>{false, true}));
}

TEST_F(SdlTest, TheClipboardIsTheSystemsInUtf8AndWindows1251Inside) {
    Clipboard().SetAsText("Привет, мир"_cp);
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "Привет, мир");
    SDL_free(utf8);

    // Text another program put there is pasted with "?" for what Windows-1251 lacks.
    TForm* form = MakeForm("Form");
    auto* edit = AddControl<TEdit>(form, "Edit", 10, 10, 200, 21);
    form->Show();
    edit->SetFocus();
    ASSERT_EQ(SDL_SetClipboardText("Grüße € 漢字 ёЁ"), 0) << SDL_GetError();
    Application->KeyDownEvent(form, 'V', ssCtrl);
    EXPECT_EQ(edit->Text(), "Gr??e € ?? ёЁ"_cp);
}

// Keys as SDL hands them over with a Russian layout: a letter key names its Cyrillic letter,
// and the text event comes whatever the modifiers. The letter and digit keys are named as the
// system's virtual keys name them, by the Latin key at their place, so that Ctrl+A selects and
// Ctrl+V pastes; a character typed while Ctrl or Alt is held is none, as Ctrl+1 or an unused
// Ctrl+letter or Alt+letter type nothing.
TEST_F(SdlTest, LetterKeysOfACyrillicLayoutAreShortcutsWithCtrl) {
    TForm* form = MakeForm("Form");
    auto* edit = AddControl<TEdit>(form, "Edit", 10, 10, 200, 21);
    form->Show();
    edit->SetFocus();
    Application->ProcessMessages();
    const uint32_t id = sdl->WindowId(form);
    auto press = [&](SDL_Keycode Sym, SDL_Scancode Code, uint16_t Mod, const char* Typed) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = Sym;
        e.key.keysym.scancode = Code;
        e.key.keysym.mod = Mod;
        SDL_PushEvent(&e);
        if (Typed) {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            t.text.windowID = id;
            SDL_strlcpy(t.text.text, Typed, sizeof t.text.text);
            SDL_PushEvent(&t);
        }
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        Application->ProcessMessages();
    };
    constexpr SDL_Keycode ef = 0x444, em = 0x43C, ha = 0x445; // ф, м, х
    press(ef, SDL_SCANCODE_A, 0, "ф");
    press(ha, SDL_SCANCODE_LEFTBRACKET, 0, "х");
    EXPECT_EQ(edit->Text(), "фх"_cp);

    press(ef, SDL_SCANCODE_A, KMOD_LCTRL, "ф");
    EXPECT_EQ(edit->Text(), "фх"_cp);
    EXPECT_EQ(edit->SelText(), "фх"_cp);
    Clipboard().SetAsText("Киев"_cp);
    press(em, SDL_SCANCODE_V, KMOD_LCTRL, "м");
    EXPECT_EQ(edit->Text(), "Киев"_cp);
    press(SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, "1");
    press(ha, SDL_SCANCODE_LEFTBRACKET, KMOD_RCTRL, "х");
    press(ef, SDL_SCANCODE_A, KMOD_LALT, "ф");
    EXPECT_EQ(edit->Text(), "Киев"_cp);
    // AltGr, the right Alt key on X11 or Ctrl+Alt, types a layout's third characters.
    press(SDLK_e, SDL_SCANCODE_E, KMOD_RALT, "€");
    press(SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_LALT, "@");
    EXPECT_EQ(edit->Text(), "Киев€@"_cp);
    EXPECT_GE(GetKeyState('V'), 0);
}

// Where the system lists no sound output (here a sound library configured with none), the
// beep is silent and nothing is said: asked to open the default output regardless, the sound
// library printed eight lines of complaints on standard error at the first beep.
TEST_F(SdlTest, ABeepWithoutASoundOutputSaysNothing) {
    testing_support::TempDir dir;
    const std::string config = dir.file("asound.conf");
    std::ofstream(config).flush();
    const std::string said = dir.file("stderr.txt");
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    sdl->Beep();
    sdl->Beep();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("ALSA_CONFIG_PATH");
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
}

TEST_F(SdlTest, AClickOnADisabledWindowLeavesTheModalWindowInFront) {
    TForm* main = MakeForm("Main");
    TForm* dialog = MakeForm("Dialog");
    dialog->SetClientSize(200, 100);
    main->Show();
    int mainClicks = 0;
    AddButton(main, "Behind")->OnClick = [&](TObject*) { ++mainClicks; };

    QueueCall([&] {
        SDL_Window* back = WindowOf(main);
        SDL_Window* front = WindowOf(dialog);
        ASSERT_TRUE(back && front);
        EXPECT_EQ(XTransientFor(front), back);
        ASSERT_GT(XStackingIndex(front), XStackingIndex(back));

        // What a window manager does with a click on the disabled window: raise it, then
        // hand over the press.
        SDL_RaiseWindow(back);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(back);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = 20;
        e.button.y = 160;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        Application->ProcessMessages();
        EXPECT_GT(XStackingIndex(front), XStackingIndex(back));
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(mainClicks, 0);

    // Shown again without a modal loop, the window is no longer tied to the main one.
    dialog->Show();
    EXPECT_EQ(XTransientFor(WindowOf(dialog)), nullptr);
}

void PushWindowEvent(SDL_Window* Window, uint8_t Event, int Data1 = 0, int Data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(Window);
    e.window.event = Event;
    e.window.data1 = Data1;
    e.window.data2 = Data2;
    SDL_PushEvent(&e);
}

TEST_F(SdlTest, TheFocusOnADisabledWindowGoesToTheInnermostModalWindowOnly) {
    TForm* main = MakeForm("Main");
    TForm* outer = MakeForm("Outer");
    TForm* inner = MakeForm("Inner");
    outer->SetClientSize(300, 200);
    inner->SetClientSize(200, 100);
    main->Show();

    Application->OnModalBegin = [&](TForm* Form) {
        if (Form == outer) {
            EXPECT_EQ(inner->ShowModal(), mrOk);
            outer->SetModalResult(mrOk);
            return;
        }
        SDL_Window* back = WindowOf(main);
        SDL_Window* middle = WindowOf(outer);
        SDL_Window* front = WindowOf(inner);
        ASSERT_TRUE(back && middle && front);
        // The window manager gives the focus to the main window, which the two modal windows
        // disable. Raising the outer one as well would give it the focus, which a window
        // manager hands back to the main window, and so on without end.
        SDL_RaiseWindow(back);
        PushWindowEvent(back, SDL_WINDOWEVENT_FOCUS_GAINED);
        Application->ProcessMessages();
        EXPECT_GT(XStackingIndex(front), XStackingIndex(back));
        EXPECT_LT(XStackingIndex(middle), XStackingIndex(back));
        inner->SetModalResult(mrOk);
    };
    EXPECT_EQ(outer->ShowModal(), mrOk);
    Application->OnModalBegin = nullptr;
}

TEST_F(SdlTest, TheWindowManagersFramePlacementIsNoMoveOfTheForm) {
    TForm* form = MakeForm("Form");
    form->SetBounds(100, 80, 300, 200);
    form->Show();
    SDL_Window* window = WindowOf(form);
    ASSERT_NE(window, nullptr);
    const TPoint origin = form->ClientOrigin();

    // A window manager that put the frame where the window was asked to be, before SDL knew
    // the frame's size, reports the client lower down: the form stays.
    PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, origin.X + 1, origin.Y + 20);
    Application->ProcessMessages();
    EXPECT_EQ(Point(form->Left(), form->Top()), Point(100, 80));
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(Point(x, y), origin);

    // Without a frame's size to wait for, later moves are the user's: the form follows.
    SDL_Delay(1100);
    Application->ProcessMessages();
    PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, origin.X + 50, origin.Y + 40);
    Application->ProcessMessages();
    EXPECT_EQ(Point(form->Left(), form->Top()), Point(150, 120));

    // A hidden window moved by the window manager letting it go leaves the form where it is.
    form->Hide();
    PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Point(form->Left(), form->Top()), Point(150, 120));
}

TEST_F(SdlTest, AKeyReleasedAfterItsWindowWentIsUp) {
    TForm* form = MakeForm("Form");
    form->Show();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = sdl->WindowId(form);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_LCTRL;
    e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    SDL_PushEvent(&e);
    Application->ProcessMessages();
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);

    // SDL lets go of the keys held when the window that had them goes, naming that window.
    const uint32_t gone = sdl->WindowId(form);
    delete form;
    e.type = SDL_KEYUP;
    e.key.windowID = gone;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    Application->ProcessMessages();
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(SdlTest, AWakeFromAnotherThreadEndsTheWaitWhileWindowsComeAndGo) {
    // The network's receive thread wakes the message loop while the window thread closes
    // windows: the wake-up ends the wait and is never a message to a window that is going
    // (the X server answers such a message with an error that ends the program).
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sdl->Wake();
    });
    sdl->WaitForEvents(-1);
    late.join();

    std::atomic<bool> stop = false;
    std::thread waker([&] {
        while (!stop) {
            sdl->Wake();
            std::this_thread::yield();
        }
    });
    int shown = 0;
    for (int i = 0; i < 100; ++i) {
        TForm* form = MakeForm("Form");
        form->Show();
        Application->HandleMessage();
        Application->HandleMessage();
        shown += form->Visible() ? 1 : 0;
        delete form;
    }
    stop = true;
    waker.join();
    EXPECT_EQ(shown, 100);
}

TEST_F(SdlTest, TheIdleWaitLastsUntilItsTimeOrWhatAnotherClientSends) {
    // The window thread sleeps on the X connection: with nothing coming it sleeps its time
    // out, and a click another client makes on the window ends the wait long before that.
    TForm* form = MakeForm("Form");
    form->Show();
    Application->ProcessMessages();
    const testing_support::TXWindow window = XWindowOf(WindowOf(form));
    ASSERT_NE(window, 0u);
    using Clock = std::chrono::steady_clock;
    const auto waited = [&](int TimeoutMs) {
        const auto start = Clock::now();
        sdl->WaitForEvents(TimeoutMs);
        return Clock::now() - start;
    };
    // What showing the window brings may come late, and a window shown without a window
    // manager's frame is looked at for a second: the wait is tried until that is over.
    bool slept = false;
    for (int i = 0; i < 60 && !slept; ++i) {
        while (sdl->DispatchEvent()) {
        }
        slept = waited(200) >= std::chrono::milliseconds(190);
    }
    EXPECT_TRUE(slept);

    while (sdl->DispatchEvent()) {
    }
    std::thread clicker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        testing_support::TXWindows other(xvfb->Display());
        other.Click(window, 5, 5);
    });
    EXPECT_LT(waited(8000), std::chrono::seconds(4));
    clicker.join();
    EXPECT_TRUE(sdl->DispatchEvent());
}

TEST_F(SdlTest, CursorPicturesQueuedPressesToolTipsAndAnUpdateAtOnce) {
    TForm* form = MakeForm("Form");
    form->SetColor(clRed);
    form->Show();
    Application->ProcessMessages();

    // A cursor picture of the program's own is shown for its number.
    auto hand = std::make_shared<TCursorImage>();
    hand->Image.SetSize(8, 8);
    hand->Image.Canvas()->Brush.SetColor(clBlack);
    hand->Image.Canvas()->FillRect(Rect(0, 0, 4, 8));
    hand->HotSpot = Point(1, 1);
    Screen->SetCursors(14000, hand);
    Screen->SetCursor(14000);
    SDL_Cursor* picture = SDL_GetCursor();
    Screen->SetCursor(crDefault);
    EXPECT_NE(SDL_GetCursor(), picture);
    Screen->SetCursor(14000);
    EXPECT_EQ(SDL_GetCursor(), picture); // made once
    Screen->SetCursor(crDefault);

    // A press waiting in SDL's queue is seen, and taken out.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = sdl->WindowId(form);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 2;
    e.button.x = 7;
    e.button.y = 9;
    SDL_PushEvent(&e);
    TQueuedMousePress press;
    ASSERT_TRUE(sdl->QueuedMousePress(press, false));
    EXPECT_EQ(press.Form, form);
    EXPECT_EQ(Point(press.X, press.Y), Point(7, 9));
    EXPECT_TRUE(press.Double);
    EXPECT_TRUE(sdl->QueuedMousePress(press, true));
    EXPECT_FALSE(sdl->QueuedMousePress(press, false));

    // A tool tip's window never takes the focus.
    auto* hint = new THintWindow(Application);
    hint->ActivateHint(20, 20, "Tip");
    Application->ProcessMessages();
    ASSERT_NE(WindowOf(hint), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(WindowOf(hint)) & SDL_WINDOW_TOOLTIP);
    EXPECT_EQ(Screen->ActiveForm(), form);
    hint->Hide();

    // Update reaches the window without the message loop.
    form->SetColor(clBlue);
    form->Update();
    uint32_t pixel = 0;
    SDL_Rect at{2, 2, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(WindowOf(form)), &at, SDL_PIXELFORMAT_XBGR8888,
                                   &pixel, 4),
              0)
        << SDL_GetError();
    EXPECT_EQ(pixel & 0xFFFFFF, ColorToRGB(clBlue));

    // The beep goes to the sound device (here SDL's silent one), a tone at a time.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl->Beep();
    sdl->Beep();
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
