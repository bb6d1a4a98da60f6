#include "game/UstartYear.h"

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/UstartReplay.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"

#include <cmath>

namespace {

// Stands in while no window is installed: every turn is passed to the computer.
class TPassingFrontEnd final : public TGameFrontEnd {
  public:
    int PlayTurn() override { return TurnPass; }
};

TPassingFrontEnd Passing;
TGameFrontEnd* Current = &Passing;

// One human turn of country a; false when the human left the game.
bool HumanTurn(uint8_t a, uint8_t p) {
    TGameFrontEnd& ui = *Current;
    TGosRec& g = mGos[a];
    g.Pass = 0;
    CurrentPlayerName = g.RulerName;
    CurrentGos = a;
    CurrentPlayer = p;
    if (p < ResumePlayer) return true;
    MergeTroopTypes(a);
    ui.HandOver();
    // The whole date and time, so that a turn across midnight counts its true length.
    const TDateTime start = ui.Clock();
    WriteReplayMove();
    const int result = ui.PlayTurn();
    ui.EndTurn();
    // After a finished turn the free soldiers go home and every front is spread again over
    // the troop types, as in the network year, so both kinds of game settle the same orders.
    if (result == TurnNext) RedistributeHumanFronts(a);
    g.TimePlayed += std::fabs(ui.Clock() - start);
    if (result == TurnLeave) return false;
    if (result == TurnPass) g.Pass = 1;
    return true;
}

// Every live human country's turn, human by human; false when a human left.
bool HumanTurns() {
    for (int p = 1; p <= HumanPlayers; ++p)
        for (int a = 1; a <= GosCount; ++a)
            if (mGos[a].Owner == uint32_t(p) && mGos[a].Alive == 1 &&
                !HumanTurn(uint8_t(a), uint8_t(p)))
                return false;
    return true;
}

void Show(int id, const std::string& fallback) {
    GameUi().ShowMessage(LangText(id, fallback));
}

} // namespace

void SetGameFrontEnd(TGameFrontEnd* frontEnd) {
    Current = frontEnd ? frontEnd : &Passing;
}

TGameFrontEnd& GameFrontEnd() {
    return *Current;
}

void MergeTroopTypes(uint8_t a) {
    for (int b = 1; b <= GosCount; ++b) {
        TFrontRec& f = mGos[a].Front[b];
        for (int t = 2; t <= TroopTypeCount; ++t) {
            f.Troops[1] += f.Troops[t];
            f.Troops[t] = 0;
        }
    }
}

bool AnyPlayerAssigned() {
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Owner != 0) return true;
    return false;
}

void StartSettlement() {
    Squares->RememberOwners();
    ResumePlayer = 1;
    MessageQueue.Clear();
    GameLog.clear();
}

void SettleYear() {
    CheckState("Проверка после хода людей:"_cp);
    Current->ShowYear(LangText(2019, "Год:"_cp) + " " + std::to_string(YearIndex));
    AiTurn();
    CheckState("Проверка после хода компьютеров:"_cp);
    for (int a = 1; a <= GosCount; ++a)
        RecordYearStats(uint8_t(a));
    for (int a = 1; a <= GosCount; ++a)
        mGos[a].SquaresWon = 0;
    ProcessBattles();
    CheckState("Проверка после хода таврионов:"_cp);
    for (int a = 1; a <= GosCount; ++a) {
        Harvest(uint8_t(a));
        PopulationGrowth(uint8_t(a));
        ScienceProgress(uint8_t(a));
        PayUpkeep(uint8_t(a));
    }
}

void RunGame() {
    TGameFrontEnd& ui = *Current;
    GameWon = 0;
    if (!AnyPlayerAssigned()) Show(3101, "Где люди ?!!!"_cp);
    ui.BeginGame();
    PrepareReplayFile();
    BeginReplay();
    for (;;) {
        const bool stayed = HumanTurns();
        StartSettlement();
        if (!stayed) break;
        SettleYear();
        ++YearIndex;
        if (CheckGameOver()) break;
    }
    WriteReplayMove();
    WriteReplayResult();
    MessageQueue.Clear();
    ui.EndGame(HumanPlayers == 1);
}

bool CheckGameOver() {
    const uint8_t first = Squares->GetOwner(SquarePoint(0, 0));
    bool over = true;
    for (int y = 0; y < MapSize && over; ++y)
        for (int x = 0; x < MapSize && over; ++x)
            over = Squares->GetOwner(SquarePoint(uint8_t(x), uint8_t(y))) == first;
    if (over && first >= 1 && first <= GosCount) {
        const std::string fallback =
            "Игра окончена.\rГосударство %s одержало сокрушительную победу над противниками!"_cp;
        GameUi().ShowMessage(FormatSafe(LangText(3102, fallback), fallback, {mGos[first].Name}));
        if (mGos[first].Owner != 0) {
            GameWon = 1;
            Current->ShowVictory(first);
            if (GameMode != 3)
                GameUi().SendAllMessage(
                    FormatSafe(LangText(3103, fallback), fallback, {mGos[first].RulerName}),
                    0x008000);
        }
    }
    bool humanAlive = false;
    for (int a = 1; a <= GosCount; ++a)
        humanAlive |= mGos[a].Owner != 0 && mGos[a].Alive == 1;
    if (!humanAlive) {
        Show(3104,
             "Все люди погибли\rИгра окончена\rМашина снова одержала победу над человеком!"_cp);
        over = true;
    }
    // At or past the last year, so that a game saved in that year still ends.
    if (YearIndex >= MaxYears && !over) {
        Show(3105, "Игра затянулась.\rНичейный результат.\rСпасибо за тормозную игру!"_cp);
        over = true;
    }
    if (over) {
        Current->ShowCharts();
        Show(3106, "Игра окончена. Спасибо за игру!"_cp);
    }
    return over;
}

int32_t ScoreRule(int32_t Science, int32_t Countries, int32_t Destroyed, int32_t Year,
                  uint16_t Saves) {
    const uint32_t side = uint32_t(Countries) + uint32_t(Destroyed);
    const uint32_t numerator = uint32_t(Science) + side * side * (150u - uint32_t(Year));
    return int32_t(Trunc((long double)int32_t(numerator) / ((long double)Saves + 1)));
}

int32_t ScienceSum(uint8_t Gos) {
    uint32_t levels = 0;
    for (const TScienceRec& s : mGos[Gos].Science)
        levels += uint32_t(s.Level);
    return int32_t(levels);
}

int32_t GameScore() {
    if (YearIndex <= 0) YearIndex = 1;
    // No country is in turn when no human played.
    if (CurrentGos < 1 || CurrentGos > GosCount)
        return ScoreRule(0, GosCount, 0, YearIndex, SaveCount);
    return ScoreRule(ScienceSum(CurrentGos), GosCount, mGos[CurrentGos].Destroyed, YearIndex,
                     SaveCount);
}
