/*
 * A do-nothing TGameUi is the default; SetGameUi swaps the pointer that GameUi returns and falls
 * back to the default on nullptr.
 */
#include "game/GameUi.h"

namespace {
TGameUi Silent;
TGameUi* Current = &Silent;
} // namespace

void TGameUi::ShowMessage(const std::string&) {}

void TGameUi::Progress(TGameProgress, int, int) {}

void TGameUi::SendAllMessage(const std::string&, uint32_t) {}

void TGameUi::ShowDefeat(uint8_t) {}

TGameUi& GameUi() {
    return *Current;
}

void SetGameUi(TGameUi* ui) {
    Current = ui ? ui : &Silent;
}
