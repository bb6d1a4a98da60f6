#include "FreshRules.h"

#include "game/GameUi.h"
#include "game/UpreferenceModel.h"
#include "game/Uproc.h"
#include "game/UstartNewGame.h"
#include "game/UstartReplay.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Random.h"
#include "support/aLanguage.h"

#include <optional>
#include <tuple>

namespace {

// Every global of the rules that a test may change and a later test may read, besides the
// map, the messages, the interface and the language, which hold nothing at the start.
auto RulesGlobals() {
    return std::tie(mGos, mTavrion, mStat, GosCount, GosInPlay, MapSize, YearIndex, CurrentGos,
                    CurrentPlayer, CurrentPlayerName, HumanPlayers, ResumePlayer, GameLog, GameWon,
                    GameGuid, GameInLeague, DiffLevel, SaveCount, ScienceCostStep, MesText,
                    TavrionNames, MapView, MapNames, DimDatFailed, GameMode, TurnLimit, LeagueGame,
                    GivePopOnDestroy, AdvancedAI, AttackerGos, ProcGos, SquaresTaken, AiThreatened,
                    AiCalm, AiDominant, AiOutsized, TacticCoef, TacticCount, TroopTypeCount,
                    TroopNames, Tactics, TacticTexts, DimDatMessage, PreferenceModel, ReplayExport,
                    RandSeed);
}

// A copy of what the globals hold now.
auto RulesValues() {
    return std::apply([](auto&... global) { return std::tuple(global...); }, RulesGlobals());
}

using TRulesValues = decltype(RulesValues());

std::optional<TRulesValues>& AtStart() {
    static std::optional<TRulesValues> values;
    return values;
}

void RestoreStart() {
    RulesGlobals() = *AtStart();
    Squares.reset();
    MessageQueue.Clear();
    SetGameUi(nullptr);
    FreeLanguage();
}

// Takes the values once every static object is made and before the first test runs.
class TStartOfTheProgram : public ::testing::Environment {
    void SetUp() override { AtStart().emplace(RulesValues()); }
};

[[maybe_unused]] const auto* const StartOfTheProgram =
    ::testing::AddGlobalTestEnvironment(new TStartOfTheProgram);

} // namespace

FreshRules::FreshRules() {
    RestoreStart();
}

FreshRules::~FreshRules() {
    RestoreStart();
}
