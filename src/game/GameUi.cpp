#include "game/GameUi.h"

namespace {
TGameUi Silent;
TGameUi* Current = &Silent;
} // namespace

void TGameUi::ShowMessage(const std::string&) {}

void TGameUi::Progress(TGameProgress, int, int) {}

TGameUi& GameUi() {
    return *Current;
}

void SetGameUi(TGameUi* ui) {
    Current = ui ? ui : &Silent;
}
