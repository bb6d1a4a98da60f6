#include "platform/ui/SdlBackend.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlX11.h"

#include <SDL.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

uint16_t VirtualKey(SDL_Keycode Key) {
    if (Key >= SDLK_a && Key <= SDLK_z) return uint16_t('A' + (Key - SDLK_a));
    if (Key >= SDLK_0 && Key <= SDLK_9) return uint16_t('0' + (Key - SDLK_0));
    if (Key >= SDLK_F1 && Key <= SDLK_F12) return uint16_t(VK_F1 + (Key - SDLK_F1));
    if (Key >= SDLK_KP_1 && Key <= SDLK_KP_9) return uint16_t(VK_NUMPAD0 + 1 + (Key - SDLK_KP_1));
    switch (Key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// The virtual key of a key as SDL names it. A letter or digit key whose layout gives it no
// Latin name (a Cyrillic letter, an accented one) is named by the Latin key at its place, as
// the system's virtual keys are, so that Ctrl+C copies whatever the layout.
uint16_t VirtualKey(const SDL_Keysym& Key) {
    if (const uint16_t key = VirtualKey(Key.sym)) return key;
    if (Key.sym < 0x80 || (Key.sym & SDLK_SCANCODE_MASK)) return 0;
    if (Key.scancode >= SDL_SCANCODE_A && Key.scancode <= SDL_SCANCODE_Z)
        return uint16_t('A' + (Key.scancode - SDL_SCANCODE_A));
    if (Key.scancode >= SDL_SCANCODE_1 && Key.scancode <= SDL_SCANCODE_9)
        return uint16_t('1' + (Key.scancode - SDL_SCANCODE_1));
    if (Key.scancode == SDL_SCANCODE_0) return '0';
    return 0;
}

TShiftState ShiftOf(uint16_t Mod) {
    TShiftState s = 0;
    if (Mod & KMOD_SHIFT) s |= ssShift;
    if (Mod & KMOD_CTRL) s |= ssCtrl;
    if (Mod & KMOD_ALT) s |= ssAlt;
    return s;
}

// Whether SDL knows the size of the window manager's frame around the window.
bool FrameKnown(SDL_Window* Window, TPoint* TopLeft = nullptr) {
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right);
    if (TopLeft) *TopLeft = TPoint{left, top};
    return top != 0 || left != 0 || bottom != 0 || right != 0;
}

// Whether the machine has a graphics card that programs may draw with (a render node).
bool RenderNodeExists() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

// How long a window shown before its frame's size was known waits for that size.
constexpr uint32_t PlacementWaitMs = 1000;

// On a window system whose connection the back-end does not watch (not X11), how long the
// idle message loop sleeps between looks at SDL's queue.
constexpr int IdleSliceMs = 4;

TShiftState MouseShift() {
    TShiftState s = ShiftOf(uint16_t(SDL_GetModState()));
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) s |= ssLeft;
    if (buttons & SDL_BUTTON_RMASK) s |= ssRight;
    if (buttons & SDL_BUTTON_MMASK) s |= ssMiddle;
    return s;
}

bool MouseButton(uint8_t Button, TMouseButton& Result) {
    switch (Button) {
    case SDL_BUTTON_LEFT:
        Result = mbLeft;
        return true;
    case SDL_BUTTON_RIGHT:
        Result = mbRight;
        return true;
    case SDL_BUTTON_MIDDLE:
        Result = mbMiddle;
        return true;
    default:
        return false;
    }
}

SDL_SystemCursor SystemCursor(TCursor Cursor) {
    switch (Cursor) {
    case crHourGlass:
        return SDL_SYSTEM_CURSOR_WAIT;
    case crHandPoint:
        return SDL_SYSTEM_CURSOR_HAND;
    case crIBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case crCross:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case crSizeNS:
    case crVSplit:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case crSizeWE:
    case crHSplit:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case crSizeNWSE:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case crSizeNESW:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case crSizeAll:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case crNo:
    case crNoDrop:
        return SDL_SYSTEM_CURSOR_NO;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

} // namespace

TSdlBackend::TSdlBackend() {
    // Without a display SDL would fall back to drivers that show nothing: only the window
    // systems the environment names are tried, unless SDL_VIDEODRIVER asks for another.
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen && !x11 && !wayland)
        throw Exception("No screen to show the windows on: neither DISPLAY nor WAYLAND_DISPLAY "
                        "is set");
    // Set through the environment: setting SDL's hints made the sanitizer build's leak check
    // crash at exit now and then.
    if (!chosen && !wayland) setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!chosen && !x11) setenv("SDL_VIDEODRIVER", "wayland", 1);
    // SDL's quit event comes from Ctrl+C and a terminate signal only, never from a window's
    // close box: the program ends on it (Handle).
    setenv("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0", 0);
    // The click that brings a window to the front is a click on what lies under the mouse;
    // SDL on X11 drops a press that comes with the focus, as a window manager hands it on.
    setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw Exception(std::string("No screen to show the windows on (DISPLAY=") +
                        (x11 ? x11 : "") + "): " + SDL_GetError());
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") EndProcessOnX11ConnectionLoss();
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        mode.w = 640;
        mode.h = 480;
    }
    // Room is left for window frames and a task bar before a larger scale is taken.
    scale_ = std::max(1, std::min(mode.w / 640, mode.h / 540));
    screen_ = TSize{mode.w / scale_, mode.h / scale_};
    SDL_StartTextInput();
    Clipboard().SystemRead = [] {
        std::string text;
        if (char* utf8 = SDL_GetClipboardText()) {
            text = Utf8ToCp1251(utf8);
            SDL_free(utf8);
        }
        return text;
    };
    Clipboard().SystemWrite = [](const std::string& Text) {
        SDL_SetClipboardText(Cp1251ToUtf8(Text).c_str());
    };
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        Clipboard().SystemRead = nullptr;
        Clipboard().SystemWrite = nullptr;
        SDL_Quit();
        throw Exception(std::string("Cannot wait for the windows' events: ") + strerror(errno));
    }
}

TSdlBackend::~TSdlBackend() {
    Clipboard().SystemRead = nullptr;
    Clipboard().SystemWrite = nullptr;
    for (auto& [form, w] : windows_) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        if (w.renderer) SDL_DestroyRenderer(w.renderer);
        SDL_DestroyWindow(w.window);
    }
    for (auto& [cursor, c] : cursors_)
        SDL_FreeCursor(c);
    for (auto& [cursor, entry] : pictureCursors_)
        SDL_FreeCursor(entry.cursor);
    if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
    // SDL_Quit, not only the video part: it also lets go of the session bus SDL opened.
    SDL_Quit();
    close(wakeFd_);
}

uint64_t TSdlBackend::TickCount() const {
    return SDL_GetTicks64();
}

TSdlBackend::Window* TSdlBackend::WindowOf(TForm* Form) {
    auto it = windows_.find(Form);
    return it == windows_.end() ? nullptr : &it->second;
}

uint32_t TSdlBackend::WindowId(TForm* Form) {
    Window* w = WindowOf(Form);
    return w ? SDL_GetWindowID(w->window) : 0;
}

TForm* TSdlBackend::FormOfWindow(uint32_t WindowId) const {
    for (const auto& [form, w] : windows_)
        if (SDL_GetWindowID(w.window) == WindowId) return form;
    return nullptr;
}

void TSdlBackend::Place(TForm* Form, Window& W) {
    const TPoint origin = Form->ClientOrigin();
    const TRect client = Form->ClientRect();
    if (const std::string title = Cp1251ToUtf8(Form->Caption());
        title != SDL_GetWindowTitle(W.window)) {
        SDL_SetWindowTitle(W.window, title.c_str());
        X11SetWindowName(W.window, title.c_str());
    }
    SDL_SetWindowBordered(W.window, Form->BorderStyle() == bsNone ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(W.window, Form->FormStyle() == fsStayOnTop ? SDL_TRUE : SDL_FALSE);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(W.window, &w, &h);
    if (w != client.Width() * scale_ || h != client.Height() * scale_)
        SDL_SetWindowSize(W.window, std::max(client.Width(), 1) * scale_,
                          std::max(client.Height(), 1) * scale_);
    SDL_GetWindowPosition(W.window, &x, &y);
    if (x != origin.X * scale_ || y != origin.Y * scale_)
        SDL_SetWindowPosition(W.window, origin.X * scale_, origin.Y * scale_);
}

void TSdlBackend::ShowForm(TForm* Form) {
    Window* w = WindowOf(Form);
    if (!w) {
        const TRect client = Form->ClientRect();
        // A tool tip's window is one the window manager never gives the focus.
        const uint32_t flags =
            SDL_WINDOW_HIDDEN | (Form->NoActivate ? SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR |
                                                        SDL_WINDOW_ALWAYS_ON_TOP
                                                  : 0);
        Window created;
        created.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          std::max(client.Width(), 1) * scale_,
                                          std::max(client.Height(), 1) * scale_, flags);
        if (!created.window)
            throw Exception(std::string("Cannot open a window: ") + SDL_GetError());
        created.renderer = SDL_CreateRenderer(
            created.window, -1, Accelerated(created.window) ? 0 : SDL_RENDERER_SOFTWARE);
        if (!created.renderer)
            created.renderer = SDL_CreateRenderer(created.window, -1, SDL_RENDERER_SOFTWARE);
        if (!created.renderer) {
            SDL_DestroyWindow(created.window);
            throw Exception(std::string("Cannot draw in a window: ") + SDL_GetError());
        }
        w = &windows_.emplace(Form, created).first->second;
        if (!x11_) x11_ = X11DisplayOf(created.window);
    }
    Place(Form, *w);
    if (Form->Modal()) {
        if (Window* parent = ModalParent(Form))
            w->modalFor = SDL_SetWindowModalFor(w->window, parent->window) == 0;
        modals_.erase(std::remove(modals_.begin(), modals_.end(), Form), modals_.end());
        modals_.push_back(Form);
    }
    TPoint frame;
    if (FrameKnown(w->window, &frame)) {
        frame_ = frame;
    } else if (Form->BorderStyle() != bsNone && (frame_.X != 0 || frame_.Y != 0)) {
        // The window manager puts the frame where the window is asked to be; with the frame
        // of the windows before, the window shows where its form is from the start, also
        // when it is hidden again before any event is handled.
        const TPoint origin = Form->ClientOrigin();
        SDL_SetWindowPosition(w->window, origin.X * scale_ - frame_.X,
                              origin.Y * scale_ - frame_.Y);
    }
    SDL_ShowWindow(w->window);
    w->awaitingPlacementSince = FrameKnown(w->window) ? 0 : std::max<uint32_t>(SDL_GetTicks(), 1);
    Present(Form);
}

bool TSdlBackend::Accelerated(SDL_Window* Window) {
    if (accelerationKnown_) return accelerated_;
    accelerationKnown_ = true;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER); requested && *requested)
        accelerated_ = SDL_strcasecmp(requested, "software") != 0;
    else if (driver == "x11")
        accelerated_ = X11DirectRendering(Window);
    else if (driver == "wayland")
        accelerated_ = RenderNodeExists();
    else
        accelerated_ = true;
    // SDL would show the image of a software renderer through an OpenGL texture all the same.
    if (!accelerated_) setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    return accelerated_;
}

TSdlBackend::Window* TSdlBackend::ModalParent(TForm* Form) {
    std::vector<TForm*> candidates(modals_.rbegin(), modals_.rend());
    candidates.push_back(Screen->ActiveForm());
    candidates.push_back(Application->MainForm());
    for (TForm* f : candidates)
        if (f && f != Form && f->Visible())
            if (Window* w = WindowOf(f)) return w;
    return nullptr;
}

void TSdlBackend::RaiseModalForms() {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        Window* w = WindowOf(*it);
        if (!w || !(*it)->Visible() || !(*it)->Enabled()) continue;
        SDL_RaiseWindow(w->window);
        GiveKeyboard(w->window);
        return;
    }
}

void TSdlBackend::GiveKeyboard(SDL_Window* Window) {
    if (X11WithoutWindowManager(Window)) SDL_SetWindowInputFocus(Window);
}

void TSdlBackend::HideForm(TForm* Form) {
    modals_.erase(std::remove(modals_.begin(), modals_.end(), Form), modals_.end());
    Window* w = WindowOf(Form);
    if (w && w->modalFor)
        DestroyWindow(Form);
    else if (w)
        SDL_HideWindow(w->window);
}

void TSdlBackend::FormChanged(TForm* Form) {
    if (Window* w = WindowOf(Form)) Place(Form, *w);
}

void TSdlBackend::FormDestroyed(TForm* Form) {
    modals_.erase(std::remove(modals_.begin(), modals_.end(), Form), modals_.end());
    DestroyWindow(Form);
}

void TSdlBackend::DestroyWindow(TForm* Form) {
    auto it = windows_.find(Form);
    if (it == windows_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    SDL_DestroyRenderer(it->second.renderer);
    SDL_DestroyWindow(it->second.window);
    windows_.erase(it);
}

void TSdlBackend::FormActivated(TForm* Form) {
    Window* w = WindowOf(Form);
    if (!w || !Form->Visible()) return;
    SDL_RaiseWindow(w->window);
    GiveKeyboard(w->window);
}

void TSdlBackend::Present(TForm* Form) {
    Window* w = WindowOf(Form);
    TBitmap* image = Form->BackBuffer();
    if (!w || !image || image->Empty()) return;
    if (!w->texture || w->textureWidth != image->Width() || w->textureHeight != image->Height()) {
        if (w->texture) SDL_DestroyTexture(w->texture);
        w->texture =
            SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                              image->Width(), image->Height());
        if (!w->texture) return;
        w->textureWidth = image->Width();
        w->textureHeight = image->Height();
    }
    SDL_UpdateTexture(w->texture, nullptr, image->Pixels(), image->Width() * 4);
    SDL_RenderClear(w->renderer);
    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    SDL_RenderPresent(w->renderer);
}

SDL_Cursor* TSdlBackend::PictureCursor(TCursor Cursor,
                                       const std::shared_ptr<const TCursorImage>& Image) {
    PictureCursorEntry& entry = pictureCursors_[Cursor];
    if (entry.image == Image && entry.cursor) return entry.cursor;
    if (entry.cursor) SDL_FreeCursor(entry.cursor);
    entry = PictureCursorEntry{Image, nullptr};
    const TBitmap& picture = Image->Image;
    if (picture.Empty()) return nullptr;
    const int w = picture.Width() * scale_, h = picture.Height() * scale_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const uint32_t key = ColorToRGB(picture.TransparentColor());
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        const uint32_t* source = picture.ScanLine(y / scale_);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = source[x / scale_] & 0xFFFFFF;
            uint8_t* px = row + size_t(x) * 4;
            px[0] = GetRValue(p);
            px[1] = GetGValue(p);
            px[2] = GetBValue(p);
            px[3] = p == key ? 0 : 255;
        }
    }
    entry.cursor =
        SDL_CreateColorCursor(surface, Image->HotSpot.X * scale_, Image->HotSpot.Y * scale_);
    SDL_FreeSurface(surface);
    return entry.cursor;
}

void TSdlBackend::SetCursor(TCursor Cursor) {
    SDL_Cursor* c = nullptr;
    if (const auto image = Screen->Cursors(Cursor)) c = PictureCursor(Cursor, image);
    if (!c) {
        const SDL_SystemCursor id = SystemCursor(Cursor);
        SDL_Cursor*& system = cursors_[TCursor(id)];
        if (!system) system = SDL_CreateSystemCursor(id);
        c = system;
    }
    if (c) SDL_SetCursor(c);
    SDL_ShowCursor(Cursor == crNone ? SDL_DISABLE : SDL_ENABLE);
}

bool TSdlBackend::HasFocus() const {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    for (const auto& [form, w] : windows_)
        if (focus && w.window == focus) return true;
    return false;
}

void TSdlBackend::Beep() {
    if (audioFailed_) return;
    if (audioDevice_ == 0) {
        SDL_AudioSpec want{};
        want.freq = 22050;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audioFailed_ = true;
            return;
        }
        // Asked for the default output where it lists none, the sound library prints its
        // complaints on standard error.
        if (SDL_GetNumAudioDevices(0) == 0 ||
            (audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0)) == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioFailed_ = true;
            return;
        }
        SDL_PauseAudioDevice(audioDevice_, 0);
    }
    // Beeps in quick succession do not pile up.
    if (SDL_GetQueuedAudioSize(audioDevice_) > 0) return;
    // 120 ms of 880 Hz, faded in and out so that it does not click.
    constexpr int kRate = 22050, kSamples = kRate * 120 / 1000, kFade = kRate * 10 / 1000;
    std::vector<int16_t> tone(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double envelope = std::min({1.0, double(i) / kFade, double(kSamples - i) / kFade});
        tone[size_t(i)] =
            int16_t(6000.0 * envelope * std::sin(2.0 * M_PI * 880.0 * double(i) / kRate));
    }
    SDL_QueueAudio(audioDevice_, tone.data(), uint32_t(tone.size() * sizeof(int16_t)));
}

namespace {
// Picks out one queued event, the first whose timestamp, window, point and click count match.
struct TEventToRemove {
    SDL_MouseButtonEvent press;
    bool removed = false;
};

int RemoveOnePress(void* UserData, SDL_Event* E) {
    auto* target = static_cast<TEventToRemove*>(UserData);
    if (target->removed || E->type != SDL_MOUSEBUTTONDOWN) return 1;
    const SDL_MouseButtonEvent& b = E->button;
    const SDL_MouseButtonEvent& t = target->press;
    if (b.timestamp != t.timestamp || b.windowID != t.windowID || b.button != t.button ||
        b.x != t.x || b.y != t.y || b.clicks != t.clicks)
        return 1;
    target->removed = true;
    return 0;
}
} // namespace

bool TSdlBackend::QueuedMousePress(TQueuedMousePress& Press, bool Remove) {
    SDL_PumpEvents();
    SDL_Event events[64];
    const int n =
        SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN);
    for (int i = 0; i < n; ++i) {
        const SDL_MouseButtonEvent& b = events[i].button;
        TForm* form = FormOfWindow(b.windowID);
        if (b.button != SDL_BUTTON_LEFT || !form) continue;
        Press =
            TQueuedMousePress{form, b.x / scale_, b.y / scale_, b.clicks >= 2 && b.clicks % 2 == 0};
        if (Remove) {
            TEventToRemove target{b};
            SDL_FilterEvents(RemoveOnePress, &target);
        }
        return true;
    }
    return false;
}

void TSdlBackend::SettlePlacements() {
    for (auto& [form, w] : windows_) {
        if (!w.awaitingPlacementSince) continue;
        if (FrameKnown(w.window, &frame_)) {
            // The moves still queued are the window manager's first placement.
            uint32_t id = SDL_GetWindowID(w.window);
            SDL_FilterEvents(
                [](void* Id, SDL_Event* E) {
                    return int(E->type != SDL_WINDOWEVENT ||
                               E->window.event != SDL_WINDOWEVENT_MOVED ||
                               E->window.windowID != *static_cast<uint32_t*>(Id));
                },
                &id);
            const TPoint origin = form->ClientOrigin();
            SDL_SetWindowPosition(w.window, origin.X * scale_, origin.Y * scale_);
        } else if (SDL_GetTicks() - w.awaitingPlacementSince < PlacementWaitMs) {
            continue;
        }
        w.awaitingPlacementSince = 0;
    }
}

bool TSdlBackend::DispatchEvent() {
    SDL_PumpEvents();
    SettlePlacements();
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    Handle(e);
    return true;
}

void TSdlBackend::WaitForEvents(int TimeoutMs) {
    // A window waiting for its frame's size is looked at again soon: learning that size
    // makes no event.
    for (const auto& [form, w] : windows_)
        if (w.awaitingPlacementSince) TimeoutMs = TimeoutMs < 0 ? 50 : std::min(TimeoutMs, 50);
    // Not SDL's own wait: that one has each event added meanwhile, a wake-up from another
    // thread above all, post a message to the newest window over a second connection to the X
    // server, and when the window thread closes that window at the same time (a dialog going
    // as a peer's message arrives), the server refuses the message and Xlib ends the program.
    // Other threads wake this wait through a descriptor of the back-end's own instead, and the
    // window thread sleeps on it and on the X connection until either has something, or the
    // next timer is due.
    const uint64_t start = SDL_GetTicks64();
    for (;;) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) break;
        if (x11_) {
            X11WaitForInput(x11_, wakeFd_, TimeoutMs);
            break;
        }
        // Elsewhere SDL's queue is looked at again after short sleeps.
        int sleep = IdleSliceMs;
        if (TimeoutMs >= 0) {
            const uint64_t waited = SDL_GetTicks64() - start;
            if (waited >= uint64_t(TimeoutMs)) break;
            sleep = std::min(sleep, int(uint64_t(TimeoutMs) - waited));
        }
        pollfd wake{wakeFd_, POLLIN, 0};
        if (poll(&wake, 1, sleep) > 0) break;
    }
    uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t taken = read(wakeFd_, &wakes, sizeof wakes);
}

void TSdlBackend::Wake() {
    // A write is safe in a signal handler; a counter at its top is readable all the same.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void TSdlBackend::Handle(const SDL_Event& E) {
    switch (E.type) {
    case SDL_QUIT:
        Application->Terminate();
        break;
    case SDL_WINDOWEVENT: {
        TForm* form = FormOfWindow(E.window.windowID);
        if (!form) return;
        switch (E.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Application->CloseEvent(form);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (form->Enabled())
                Application->ActivateEvent(form);
            else
                RaiseModalForms();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Present(form);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            Application->MouseLeaveEvent();
            break;
        case SDL_WINDOWEVENT_MOVED: {
            // A hidden window is moved by nobody but the window manager letting it go.
            if (!form->Visible()) break;
            if (Window* w = WindowOf(form); w && w->awaitingPlacementSince) break;
            // The user moved the window: the form follows, frame included.
            const TRect n = form->NonClientInsets();
            form->SetBounds(E.window.data1 / scale_ - n.Left, E.window.data2 / scale_ - n.Top,
                            form->Width(), form->Height());
            break;
        }
        default:
            break;
        }
        return;
    }
    case SDL_MOUSEMOTION:
        if (TForm* form = FormOfWindow(E.motion.windowID))
            Application->MouseMoveEvent(form, MouseShift(), E.motion.x / scale_,
                                        E.motion.y / scale_);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (E.type == SDL_MOUSEBUTTONUP && E.button.button == droppedButton_) {
            droppedButton_ = 0;
            return;
        }
        if (E.type == SDL_MOUSEBUTTONDOWN) {
            // SDL counts the presses of a double click whichever window they reach: one that
            // reaches another window than the press before fell through a window that press
            // closed, onto whatever lay under it there.
            const bool fellThrough = E.button.clicks >= 2 && E.button.windowID != pressWindow_;
            pressWindow_ = E.button.windowID;
            if (fellThrough) {
                droppedButton_ = E.button.button;
                return;
            }
        }
        TForm* form = FormOfWindow(E.button.windowID);
        TMouseButton button;
        if (!form || !MouseButton(E.button.button, button)) return;
        const int x = E.button.x / scale_, y = E.button.y / scale_;
        if (E.type == SDL_MOUSEBUTTONDOWN && !form->Enabled()) RaiseModalForms();
        if (E.type == SDL_MOUSEBUTTONDOWN && form->Enabled())
            if (Window* w = WindowOf(form); w && SDL_GetKeyboardFocus() != w->window)
                GiveKeyboard(w->window);
        if (E.type == SDL_MOUSEBUTTONDOWN)
            Application->MouseDownEvent(form, button, MouseShift(), x, y,
                                        E.button.clicks >= 2 && E.button.clicks % 2 == 0);
        else
            Application->MouseUpEvent(form, button, MouseShift(), x, y);
        return;
    }
    case SDL_MOUSEWHEEL: {
        TForm* form = FormOfWindow(E.wheel.windowID);
        int notches = std::clamp(E.wheel.y, -100, 100);
        if (E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (form && notches != 0)
            Application->MouseWheelEvent(form, MouseShift(), notches * WHEEL_DELTA,
                                         E.wheel.mouseX / scale_, E.wheel.mouseY / scale_);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        TForm* form = FormOfWindow(E.key.windowID);
        const uint16_t key = VirtualKey(E.key.keysym);
        const TShiftState shift = ShiftOf(E.key.keysym.mod);
        // SDL types the character of a key held with Ctrl or Alt too (a Cyrillic letter, a
        // digit); the system types none, unless both are held, Ctrl+Alt standing for AltGr
        // there. On X11 the right Alt key is AltGr and types.
        const uint16_t mod = E.key.keysym.mod;
        if (E.type == SDL_KEYDOWN)
            textSuppressed_ = (mod & KMOD_CTRL) ? !(mod & KMOD_ALT) : (mod & KMOD_LALT) != 0;
        if (!key) return;
        if (!form) {
            // The release of a key held while its window went (a turn ended under Ctrl and
            // Shift, say): the key is up all the same.
            if (E.type == SDL_KEYUP) SetKeyDown(key, false);
            return;
        }
        if (E.type == SDL_KEYUP) {
            Application->KeyUpEvent(form, key, shift);
            return;
        }
        // A key the dialog used makes no character; the text event that follows is dropped.
        if (Application->KeyDownEvent(form, key, shift)) textSuppressed_ = true;
        const bool character = key == VK_RETURN || key == VK_BACK || key == VK_ESCAPE;
        if (!textSuppressed_ && character && !(shift & (ssCtrl | ssAlt)))
            Application->KeyCharEvent(form, char(key));
        return;
    }
    case SDL_TEXTINPUT: {
        TForm* form = FormOfWindow(E.text.windowID);
        if (!form || textSuppressed_) return;
        for (char ch : Utf8ToCp1251(E.text.text))
            Application->KeyCharEvent(form, ch);
        return;
    }
    default:
        return;
    }
}
