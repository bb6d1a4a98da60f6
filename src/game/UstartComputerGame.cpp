#include "game/UstartComputerGame.h"

#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "game/UstartYear.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"

#include <string>

namespace {

// Passes every turn; the first turn of a year closes the book of the year before.
class TComputerFrontEnd final : public TGameFrontEnd {
  public:
    TComputerFrontEnd(const TComputerGameOptions& options, TComputerGameResult& result)
        : FOptions(options), FResult(result) {}

    int PlayTurn() override {
        if (YearIndex != FYear) {
            if (FYear != 0) YearSettled();
            FYear = YearIndex;
        }
        return YearIndex > FOptions.Years ? TurnLeave : TurnPass;
    }

    // After the game: the last settled year when the end test ended it.
    void Finish() {
        FResult.Over = YearIndex != FYear;
        if (FResult.Over) YearSettled();
    }

  private:
    void YearSettled() {
        CheckState("Проверка после экономики:"_cp);
        if (FOptions.YearSettled) FOptions.YearSettled();
        FResult.YearChecksums.push_back(GameChecksum());
    }

    const TComputerGameOptions& FOptions;
    TComputerGameResult& FResult;
    uint8_t FYear = 0;
};

} // namespace

TComputerGameResult RunComputerGame(const TComputerGameOptions& options) {
    // A new game keeps the commanders' age and wit of the game before it; the runner starts
    // from none, so that a seed gives the same game whatever ran before in the process.
    mTavrion = {};
    mStat = {};
    RandSeed = options.Seed;
    GameMode = 3;
    LeagueGame = 0;
    DiffLevel = options.DiffLevel;
    TNewGameOptions game;
    game.GosCount = options.GosCount;
    game.MapSize = options.MapSize;
    NewGame(game);
    TakeSeats(GosCount, [](uint8_t p) {
        mGos[p].Owner = p;
        mGos[p].Alive = 1;
        mGos[p].RulerName = "Правитель "_cp + std::to_string(p);
        return true;
    });

    TComputerGameResult result;
    TComputerFrontEnd frontEnd(options, result);
    SetGameFrontEnd(&frontEnd);
    try {
        PlaySeatedGame();
    } catch (...) {
        SetGameFrontEnd(nullptr);
        throw;
    }
    SetGameFrontEnd(nullptr);
    frontEnd.Finish();
    return result;
}
