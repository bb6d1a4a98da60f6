#pragma once
// The message list through which the yearly rules talk to the players.

#include "game/Ustart.h"

#include <cstdint>
#include <deque>
#include <string>

// Owns its records. A year adds hundreds of messages and the next year clears them, so Clear
// only empties the list: the records stay for the messages that follow, with the room their
// texts had. Records stay where they are while the list grows.
class TMesList {
  public:
    int Count() const { return int(FCount); }
    // Raises std::out_of_range for an index outside 0..Count-1.
    const TMesRec& operator[](int i) const;
    // A new last record, to be filled by the caller.
    TMesRec& Append();
    void Clear() { FCount = 0; }

  private:
    std::deque<TMesRec> FItems;
    size_t FCount = 0;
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
// Whether a side of the battle in progress has a human, to whom its reports go.
bool BattleReported();

// Sends the text before its first CR in green, then the text after that CR and the LF
// that follows it in navy, both with AddBattleMessage. Without a CR the second part is
// empty.
void AddBattleMessagePair(const std::string& text);
