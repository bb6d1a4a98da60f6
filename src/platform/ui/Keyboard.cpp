/*
 * Keeps one atomic byte per virtual key code. SetKeyDown records presses and releases, and
 * GetKeyState turns a byte into the down bit and the toggle bit that callers test. Codes outside
 * 0..255 read as 0 and are ignored when set.
 */
#include "platform/ui/Keyboard.h"

#include <array>
#include <atomic>

namespace {
// Read from any thread (a worker may ask whether Ctrl is held); written on the main thread.
std::array<std::atomic<uint8_t>, 256> keyStates{};
constexpr uint8_t kDown = 0x80;
constexpr uint8_t kToggled = 0x01;
} // namespace

int16_t GetKeyState(int VirtualKey) {
    if (VirtualKey < 0 || VirtualKey > 255) return 0;
    const uint8_t s = keyStates[size_t(VirtualKey)].load();
    return static_cast<int16_t>(((s & kDown) ? 0x8000 : 0) | (s & kToggled));
}

int16_t GetAsyncKeyState(int VirtualKey) {
    return GetKeyState(VirtualKey);
}

TShiftState KeyboardStateToShiftState() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
    return s;
}

void SetKeyDown(int VirtualKey, bool Down) {
    if (VirtualKey < 0 || VirtualKey > 255) return;
    auto& s = keyStates[size_t(VirtualKey)];
    uint8_t v = s.load();
    // The toggle bit flips only on a change from up to down, so a repeated Down for a key already
    // held leaves it alone.
    if (Down && !(v & kDown)) v ^= kToggled;
    v = Down ? (v | kDown) : (v & ~kDown);
    s.store(v);
}

void ClearKeyboardState() {
    for (auto& s : keyStates)
        s.store(0);
}
