/*
 * Applies the commander purchase rules to the shared country and commander records.
 * FreeTavrionSlot finds the first unowned slot of a country. PurchaseTavrion checks the limits and
 * the money in a fixed order, and only then charges and fills that slot. RefusalText turns the
 * refusal it returns into a message.
 */
#include "screens/UmainBuyModel.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"

// Slot k of country c is (k - 1) * MaxGos + c, so the countries' slots interleave. A c outside
// 1..MaxGos gets 0, the same answer as a full country.
uint8_t FreeTavrionSlot(uint8_t c) {
    if (c < 1 || c > MaxGos) return 0;
    for (int k = 1; k <= MaxOwnTavrions; ++k) {
        const int z = (k - 1) * MaxGos + c;
        if (mTavrion[z].Owner == 0) return uint8_t(z);
    }
    return 0;
}

TBuyRefusal PurchaseTavrion(uint8_t c, const TTavrionProfile& Profile,
                            const std::optional<std::string>& Name, uint8_t& Slot) {
    Slot = 0;
    TGosRec& g = mGos[c];
    // The checks run in this order and the first that fails is reported. With FrontCount 3 a
    // country may hold up to 5, so buying a sixth is FewFronts even with money enough.
    if (g.TavrionCount >= MaxOwnTavrions) return TBuyRefusal::TooMany;
    if (g.TavrionCount >= g.FrontCount + 2) return TBuyRefusal::FewFronts;
    const int32_t price = TavrionPrice(Profile.Age, Profile.Skill, Profile.Wit, Profile.Speed);
    if (price > g.Money) return TBuyRefusal::NoMoney;
    const uint8_t z = FreeTavrionSlot(c);
    if (z == 0) return TBuyRefusal::NoSlot;

    g.Money -= price;
    ++g.TavrionCount;
    TTavrionRec& t = mTavrion[z];
    t.Owner = c;
    if (Name) t.Name = Name->substr(0, NameLength);
    t.Age = uint8_t(Profile.Age);
    t.Skill = uint8_t(Profile.Skill);
    t.Wit = uint8_t(Profile.Wit);
    t.Speed = uint8_t(Profile.Speed);
    t.Order = 3;
    Slot = z;
    return TBuyRefusal::None;
}

std::string RefusalText(TBuyRefusal Refusal) {
    switch (Refusal) {
    case TBuyRefusal::TooMany: {
        const std::string fallback = "Максимальное количество таврионов: %d"_cp;
        return FormatSafe(LangText(3118, fallback), fallback, {MaxOwnTavrions});
    }
    case TBuyRefusal::FewFronts:
        return LangText(3117,
                        "Для малого числа фронтов, Вы хотите иметь много таврионов\r"
                        "Нет уж! Либо увеличивайте число границ, либо обходитесь чем есть!"_cp);
    case TBuyRefusal::NoMoney:
        return LangText(3116, "У Вас недостаточно денег для покупки"_cp);
    case TBuyRefusal::NoSlot:
        return LangText(0, "Все таврионы уже забиты, не могу купить"_cp);
    default:
        return {};
    }
}
