#pragma once
// The game of the main window's benchmarks: 20 countries on a 100 x 100 map, the player on the
// first one in a game of one human (no autosave), and the main window made for it.

#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "platform/rtl/Random.h"
#include "screens/Umain.h"

inline void MakeMainWindowGame(TComponent* Owner) {
    RandSeed = 5;
    GameMode = 3;
    DiffLevel = 2; // no autosave
    TNewGameOptions options;
    options.GosCount = 20;
    options.MapSize = 100;
    NewGame(options);
    TakeSeats(1, [](uint8_t) {
        mGos[1].Owner = 1;
        mGos[1].Alive = 1;
        mGos[1].RulerName = "Ruler";
        return true;
    });
    CurrentGos = 1;
    Main = new TMain(Owner);
    Main->AfterConstruction();
}
