#pragma once
// The message list through which the yearly rules talk to the players.

#include "game/Ustart.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Owns its records: Clear frees every one of them, then empties the list.
class TMesList {
  public:
    int Count() const { return int(FItems.size()); }
    const TMesRec& operator[](int i) const { return *FItems.at(size_t(i)); }
    void Add(std::unique_ptr<TMesRec> item) { FItems.push_back(std::move(item)); }
    void Clear() { FItems.clear(); }

  private:
    std::vector<std::unique_ptr<TMesRec>> FItems;
};

// The one message list of the program, walked by index 0..Count-1.
extern TMesList MessageQueue;

// A message to a country's player (kind 1) or a battle report (kind 2), for a country
// 1..count: the only messages a game makes, and those a saved game or a peer may bring.
bool MessageFits(const TMesRec& m, uint8_t count);

// Appends a message of the given kind for the country, its text cut to 255 characters.
void AddMessage(uint8_t kind, uint8_t country, uint32_t colour, const std::string& text);

// A battle report (kind 2) for the battle in progress: first to the attacker
// (AttackerGos), then to the defender (ProcGos), each only when a human owns it.
void AddBattleMessage(uint32_t colour, const std::string& text);

// Sends the text before its first CR in green, then the text after that CR and the LF
// that follows it in navy, both with AddBattleMessage. Without a CR the second part is
// empty.
void AddBattleMessagePair(const std::string& text);
