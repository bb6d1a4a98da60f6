/*
 * Keeps the program's one message list and the helpers that fill it. AddMessage appends through
 * Append, which reuses a record left by Clear before growing the deque. The battle helpers send
 * one report to each human side of the battle in progress.
 */
#include "game/aTavrionClasses.h"

#include <algorithm>
#include <stdexcept>

TMesList MessageQueue;

const TMesRec& TMesList::operator[](int i) const {
    if (i < 0 || size_t(i) >= FCount)
        throw std::out_of_range("TMesList index " + std::to_string(i));
    return FItems[size_t(i)];
}

// The record at FCount, if Clear left one, is reused with its text's room; otherwise the deque
// grows at its end, which leaves earlier records in place.
TMesRec& TMesList::Append() {
    if (FCount == FItems.size()) FItems.emplace_back();
    return FItems[FCount++];
}

bool MessageFits(const TMesRec& m, uint8_t count) {
    return m.Kind >= 1 && m.Kind <= 2 && m.Gos >= 1 && m.Gos <= count;
}

void AddMessage(uint8_t kind, uint8_t country, uint32_t colour, const std::string& text) {
    TMesRec& item = MessageQueue.Append();
    item.Kind = kind;
    item.Gos = country;
    item.Color = colour;
    item.Text.assign(text, 0, MesTextLength);
}

void AddBattleMessage(uint32_t colour, const std::string& text) {
    if (mGos[AttackerGos].Owner != 0) AddMessage(2, AttackerGos, colour, text);
    if (mGos[ProcGos].Owner != 0) AddMessage(2, ProcGos, colour, text);
}

bool BattleReported() {
    return mGos[AttackerGos].Owner != 0 || mGos[ProcGos].Owner != 0;
}

void AddBattleMessagePair(const std::string& text) {
    // For "Won\r\nLost", cr is 3: green gets "Won" and navy gets the text from index 5, "Lost".
    // The min keeps the start inside the text when CR is its last character.
    const size_t cr = text.find('\r');
    AddBattleMessage(0x008000, text.substr(0, cr));
    // A text without CR (an empty language text) still gives both parts, the second empty.
    AddBattleMessage(0x800000, cr == std::string::npos
                                   ? std::string()
                                   : text.substr(std::min(cr + 2, text.size())));
}
