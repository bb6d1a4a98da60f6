/*
 * Holds text in memory unless a system clipboard reader or writer is installed.
 */
#include "platform/ui/Clipbrd.h"

std::string TClipboard::AsText() const {
    return SystemRead ? SystemRead() : text_;
}

void TClipboard::SetAsText(const std::string& Value) {
    text_ = Value;
    if (SystemWrite) SystemWrite(Value);
}

TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}
