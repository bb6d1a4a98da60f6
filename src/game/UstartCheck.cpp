#include "game/UstartCheck.h"

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"

namespace {

constexpr uint32_t clBlue = 0xFF0000;

const std::string kDefault3200 = "В связи с изменением границы, Ваш таврион %s остался не у дел, "
                                 "и был с почётом отправлен на заслуженный отдых"_cp;

// Soldiers: every negative count is told; the first country whose total disagrees is a
// fault and ends the step.
bool SoldiersAgree(const std::string& caption) {
    for (int a = 1; a <= GosCount; ++a) {
        const TGosRec& g = mGos[a];
        int64_t posted = 0;
        for (int b = 1; b <= GosCount; ++b)
            for (int t = 1; t <= TroopTypeCount; ++t) {
                const int32_t n = g.Front[b].Troops[t];
                if (n < 0)
                    GameUi().ShowMessage("У гос-ва "_cp + g.Name +
                                         " количество солдат на границе с "_cp + mGos[b].Name +
                                         "отрицательное"_cp);
                posted += n;
            }
        if (g.Soldiers != g.FreeSoldiers + posted) {
            GameUi().ShowMessage(caption + " " + g.Name + " количество солдат не сходится"_cp +
                                 IntToStr(g.Soldiers) + " " + IntToStr(g.FreeSoldiers + posted) +
                                 " " + IntToStr(posted));
            return false;
        }
    }
    return true;
}

bool PostingsAgree(const std::string& caption) {
    bool agree = true;
    for (int a = 1; a <= GosCount; ++a)
        for (int b = 1; b <= GosCount; ++b) {
            const TFrontRec& front = mGos[a].Front[b];
            if (front.Tavrion == 0 || (front.Border == 0 && b != a)) continue;
            if (mTavrion[front.Tavrion].Front == b) continue;
            GameUi().ShowMessage(caption + " " + "У гос-ва "_cp + mGos[a].Name +
                                 " на границе с"_cp + mGos[b].Name +
                                 " таврион стоит, а у тавриона инф. о границе не хватает !"_cp +
                                 " фронт номер "_cp + IntToStr(mTavrion[front.Tavrion].Front));
            agree = false;
        }
    return agree;
}

} // namespace

void CheckState(const std::string& caption) {
    if (GameMode == 2) return;
    bool fault = !SoldiersAgree(caption);
    for (int a = 1; a <= GosCount; ++a) {
        const TGosRec& g = mGos[a];
        if (g.Peasants < 0)
            GameUi().ShowMessage("У гос-ва "_cp + g.Name + " количество крестьян отрицательное"_cp);
        if (g.FreeScientists < 0)
            GameUi().ShowMessage("У гос-ва "_cp + g.Name +
                                 " количество свободных ученых отрицательное"_cp);
    }
    if (!PostingsAgree(caption)) fault = true;
    if (!fault) return;
    const std::string notice =
        LangText(3121, "Блок предупреждения ошибок закрывает программу. Просьба при повторении "
                       "ошибки связаться с разработчиком"_cp);
    GameUi().ShowMessage(notice);
    throw EStateFault(caption);
}

void CheckFronts() {
    CheckState("до chek Front");
    for (int a = 1; a <= GosCount; ++a) {
        TGosRec& g = mGos[a];
        g.FrontCount = 0;
        g.Square = Squares->RegionSize(uint8_t(a));
        for (int b = 1; b <= GosCount; ++b) {
            const bool border = Squares->AreNeighbours(uint8_t(a), uint8_t(b));
            g.Front[b].Border = border ? 1 : 0;
            if (border) ++g.FrontCount;
        }
    }
    GosInPlay = 0;
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Alive != 0) ++GosInPlay;
    for (int z = 1; z <= TavrionSlots; ++z) {
        TTavrionRec& t = mTavrion[z];
        // A free slot (the candidate from the people between battles) holds no front.
        if (t.Front == 0 || t.Owner < 1 || t.Owner > GosCount || t.Front > GosCount) continue;
        TFrontRec& front = mGos[t.Owner].Front[t.Front];
        if (front.Border != 0 || t.Front == t.Owner) continue;
        if (front.Tavrion == z) front.Tavrion = 0;
        t.Front = 0;
        t.Order = 2;
        MesText = FormatSafe(LangText(3200, kDefault3200), kDefault3200, {t.Name});
        AddMessage(1, t.Owner, clBlue, MesText);
    }
    for (int a = 1; a <= GosCount; ++a) {
        TGosRec& g = mGos[a];
        if (g.Alive == 0) continue;
        for (int b = 1; b <= GosCount; ++b) {
            if (b == a || g.Front[b].Border != 0) continue;
            for (int t = 1; t <= TroopTypeCount; ++t) {
                int32_t& troops = g.Front[b].Troops[t];
                if (troops > 0) {
                    g.FreeSoldiers += troops;
                    troops = 0;
                }
            }
        }
    }
    CheckState("после chek Front");
}
