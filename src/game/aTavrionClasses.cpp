#include "game/aTavrionClasses.h"

#include <algorithm>

TMesList MessageQueue;

bool MessageFits(const TMesRec& m, uint8_t count) {
    return m.Kind >= 1 && m.Kind <= 2 && m.Gos >= 1 && m.Gos <= count;
}

void AddMessage(uint8_t kind, uint8_t country, uint32_t colour, const std::string& text) {
    auto item = std::make_unique<TMesRec>();
    item->Kind = kind;
    item->Gos = country;
    item->Color = colour;
    item->Text = text.substr(0, MesTextLength);
    MessageQueue.Add(std::move(item));
}

void AddBattleMessage(uint32_t colour, const std::string& text) {
    if (mGos[AttackerGos].Owner != 0) AddMessage(2, AttackerGos, colour, text);
    if (mGos[ProcGos].Owner != 0) AddMessage(2, ProcGos, colour, text);
}

void AddBattleMessagePair(const std::string& text) {
    const size_t cr = text.find('\r');
    AddBattleMessage(0x008000, text.substr(0, cr));
    // A text without CR (an empty language text) still gives both parts, the second empty.
    AddBattleMessage(0x800000, cr == std::string::npos
                                   ? std::string()
                                   : text.substr(std::min(cr + 2, text.size())));
}
