#pragma once
// TSdlBackend: forms on a real screen through SDL2. Each visible form is a window of its
// client size, shown at an integer scale when the screen is large enough (2 on a screen that
// holds 1280 x 1080, and so on); the layer's screen is the desktop divided by that scale. Mouse,
// keys, the wheel and text typed (turned into Windows-1251) become the layer's events; the
// close box closes the form; a window the user activates becomes the active form. While the
// back-end runs, the layer's clipboard is the system's (its text converted between
// Windows-1251 and UTF-8). Cursor pictures the screen holds (TScreen::Cursors) are shown at
// the windows' scale; a beep is a short tone on the sound device, when the system lists one.
// A broken connection to the X server ends the process at once, with one line on standard
// error and exit code 1 (SdlX11.h). With nothing to do the window thread sleeps until the X
// server sends something, another thread (or a signal handler) calls Wake, or the time the
// message loop gives is up; on another window system it looks at SDL's queue every few
// milliseconds.
//
// A modal form's window is kept above the windows it disables: it is made modal for the
// window it was opened over (where the window manager knows of that), and when a disabled
// window comes to the front or is clicked, the modal windows are raised again, in the order
// they were opened. On an X server without a window manager the back-end itself gives the
// keyboard to the window that becomes active or is clicked. The second press of a double
// click whose first press closed a window is dropped, not taken as a press on the window that
// lay under it.

#include "platform/ui/Backend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;
struct _XDisplay;
struct TCursorImage;

class TSdlBackend : public TBackend {
  public:
    // Raises Exception when SDL finds no screen.
    TSdlBackend();
    ~TSdlBackend() override;
    TSdlBackend(const TSdlBackend&) = delete;
    TSdlBackend& operator=(const TSdlBackend&) = delete;

    int Scale() const { return scale_; }
    // The SDL id of the form's window, 0 when it has none.
    uint32_t WindowId(TForm* Form);

    TSize ScreenSize() const override { return screen_; }
    uint64_t TickCount() const override;
    void ShowForm(TForm* Form) override;
    void HideForm(TForm* Form) override;
    void FormChanged(TForm* Form) override;
    void FormDestroyed(TForm* Form) override;
    void FormActivated(TForm* Form) override;
    void Present(TForm* Form) override;
    void SetCursor(TCursor Cursor) override;
    bool HasFocus() const override;
    void Beep() override;
    bool QueuedMousePress(TQueuedMousePress& Press, bool Remove) override;
    bool DispatchEvent() override;
    void WaitForEvents(int TimeoutMs) override;
    void Wake() override;

  private:
    struct Window {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        int textureWidth = 0;
        int textureHeight = 0;
        // Made modal for another window; the hint cannot be taken back, so the window goes
        // when the form hides and a later showing gets a fresh one.
        bool modalFor = false;
        // When the window was shown before the window manager told the size of its frame
        // (0: it was not): until SDL knows that size, a move is the window manager placing
        // the frame where the window was asked to be, not a move by the user.
        uint32_t awaitingPlacementSince = 0;
    };

    // Whether windows are drawn with the graphics card, decided at the first window: a renderer
    // named by SDL_RENDER_DRIVER is taken; otherwise OpenGL where the screen hands out a
    // graphics card, and the processor where OpenGL would run on the processor as well (a
    // virtual X server, a machine without a card), since the back-end only copies finished
    // images and a software OpenGL costs tens of megabytes and a thread per core.
    bool Accelerated(SDL_Window* Window);
    Window* WindowOf(TForm* Form);
    TForm* FormOfWindow(uint32_t WindowId) const;
    void Place(TForm* Form, Window& W);
    void DestroyWindow(TForm* Form);
    // The window a modal form opens over: the modal form below it, else the active form,
    // else the main form (visible ones with a window only).
    Window* ModalParent(TForm* Form);
    // Brings the innermost modal form to the front; raising the ones it disables too would
    // hand the focus back to them, and a window manager hands it on, without end.
    void RaiseModalForms();
    // Hands the keyboard to the window where no window manager does: one hands it to the
    // window brought to the front or clicked, while SDL alone gives it only to a window as it
    // appears, so the window under a dialog that went heard no key.
    void GiveKeyboard(SDL_Window* Window);
    // Puts the windows shown before their frame's size was known where their forms are,
    // once SDL knows that size (or gives up waiting for it).
    void SettlePlacements();
    void Handle(const SDL_Event& E);
    // The SDL cursor of a cursor picture, made once per picture.
    SDL_Cursor* PictureCursor(TCursor Cursor, const std::shared_ptr<const TCursorImage>& Image);

    int scale_ = 1;
    TSize screen_{};
    bool accelerationKnown_ = false;
    bool accelerated_ = false;
    // Written by Wake from any thread: the idle wait ends.
    int wakeFd_ = -1;
    // The X server's connection behind the windows, once one exists; null on another system.
    _XDisplay* x11_ = nullptr;
    bool textSuppressed_ = false;
    // The window the last mouse press went to, and the button whose release is dropped with
    // its press (0: none).
    uint32_t pressWindow_ = 0;
    uint8_t droppedButton_ = 0;
    std::map<TForm*, Window> windows_;
    // The left and top of the window manager's frame, as SDL last told them.
    TPoint frame_{};
    // Modal forms shown, in the order they were opened.
    std::vector<TForm*> modals_;
    std::map<TCursor, SDL_Cursor*> cursors_;
    struct PictureCursorEntry {
        std::shared_ptr<const TCursorImage> image;
        SDL_Cursor* cursor = nullptr;
    };
    std::map<TCursor, PictureCursorEntry> pictureCursors_;
    // 0 until the first beep opens the sound device; beeps stay silent once that failed.
    uint32_t audioDevice_ = 0;
    bool audioFailed_ = false;
};
