#pragma once
// The state of a running game: the records of the countries, commanders, yearly
// statistics and messages in process-wide arrays, and the game's settings. Saved games and
// network messages hold the records as fixed byte layouts; the Encode and Decode functions
// below write and read those layouts (little-endian, string[n] as a length byte and n
// bytes of Windows-1251 text).

#include "game/aSquares.h"
#include "platform/rtl/Guid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A fixed array indexed Low..High, as the game numbers its countries, slots and years.
// An index outside the range raises EListError.
template <typename T, int Low, int High>
class TIndexArray {
  public:
    static constexpr int Count = High - Low + 1;

    T& operator[](int i) { return FItems[Offset(i)]; }
    const T& operator[](int i) const { return FItems[Offset(i)]; }
    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    bool operator==(const TIndexArray&) const = default;

  private:
    static size_t Offset(int i);
    std::array<T, Count> FItems{};
};

[[noreturn]] void RaiseIndexError(int index, int low, int high);

template <typename T, int Low, int High>
size_t TIndexArray<T, Low, High>::Offset(int i) {
    if (i < Low || i > High) RaiseIndexError(i, Low, High);
    return size_t(i - Low);
}

constexpr int MaxGos = 20;
constexpr int TavrionSlots = 201; // ten per country; slot 201 is the candidate from the people
constexpr int MaxYears = 120;
constexpr int MaxTroopTypes = 5;
constexpr int NameLength = 13;
constexpr int MesTextLength = 255;

// Science branches.
enum : int { Den = 0, Gro = 1, Agr = 2, Fin = 3, Mil = 4, Res = 5 };

struct TScienceRec {
    int32_t Level = 0;
    float Effect = 0;
    float Step = 0; // the effect's base growth per level
    int32_t Progress = 0;
    int32_t Cost = 0;
    int32_t Scientists = 0;
    bool operator==(const TScienceRec&) const = default;
};

struct TFrontRec {
    uint8_t Border = 0; // a common border exists
    TIndexArray<int32_t, 1, MaxTroopTypes> Troops;
    uint8_t Tavrion = 0; // commander slot posted here, 0 none
    uint8_t Defence = 0; // defence prepared
    bool operator==(const TFrontRec&) const = default;
};

struct TGosRec {
    uint32_t Owner = 0; // 0 computer; a local human's number, or a network player id
    std::string Name;
    uint8_t Pass = 0; // the computer plays this year for the human
    std::string RulerName;
    std::string StarterName; // the player who started the game with this country
    double TimePlayed = 0;   // a date-time duration
    uint16_t Square = 0;     // territory in squares
    uint8_t Destroyed = 0;   // countries this one has destroyed
    uint8_t DestroyedAsHuman = 0;
    uint8_t HumanVictimCount = 0;
    TIndexArray<uint8_t, 1, MaxGos> HumanVictims; // in order of destruction
    uint16_t SquaresWon = 0;                      // this year; 39 ends a network turn
    uint8_t Alive = 0;
    int32_t Money = 0;
    uint8_t TavrionCount = 0;
    uint8_t Saving = 0; // the computer sets money aside for a commander
    uint16_t Sown = 0;
    int32_t Grain = 0;
    TIndexArray<uint8_t, 1, MaxGos> Relation; // 0..100
    TIndexArray<uint8_t, 1, MaxGos> Attacks;  // attacks suffered from each country
    int32_t AiType = 0;
    TIndexArray<TScienceRec, Den, Res> Science;
    int32_t Peasants = 0;
    int32_t Scientists = 0;
    int32_t Soldiers = 0; // free soldiers and every soldier on every front
    int32_t FreeSoldiers = 0;
    int32_t FreeScientists = 0;
    TIndexArray<TFrontRec, 1, MaxGos> Front; // Front[own number] is the home defence
    uint8_t FrontCount = 0;                  // fronts with an existing border
    uint8_t ArmyMorale = 0;
    int32_t TimesAttacked = 0;
    uint32_t Reserved = 0;

    int32_t Pop() const;    // peasants + scientists + soldiers
    int32_t MaxPop() const; // Round(territory x effect of branch 0), wrapped to 32 bits
    bool operator==(const TGosRec&) const = default;
};

struct TTavrionRec {
    uint8_t Id = 0; // the slot number
    std::string Name;
    uint8_t Front = 0; // opponent's number, the owner's own for home defence, 0 not posted
    uint8_t Owner = 0; // 0 free, for sale
    uint8_t Age = 0;
    uint8_t Lifespan = 0;
    uint8_t Speed = 0;
    uint8_t Skill = 0;
    uint8_t Morale = 0;
    uint8_t Wit = 0;
    uint8_t Order = 0; // 0 home defence, 1 attack, 2 rest, 3 training
    uint8_t Reserved = 0;
    bool operator==(const TTavrionRec&) const = default;
};

struct TStatRec {
    std::array<uint8_t, 6> Levels{}; // low byte of each branch's level
    uint32_t Grain = 0;              // harvested this year
    uint32_t Peasants = 0;
    uint16_t Square = 0;
    uint16_t Scientists = 0;
    uint16_t Soldiers = 0;
    bool operator==(const TStatRec&) const = default;
};

struct TMesRec {
    uint8_t Kind = 0; // 1 message to a country's player, 2 battle report
    uint8_t Gos = 0;  // the country it is for
    uint32_t Color = 0;
    std::string Text; // at most MesTextLength characters
    bool operator==(const TMesRec&) const = default;
};

// Sizes of the byte layouts.
constexpr size_t GosRecSize = 880;
constexpr size_t ScienceRecSize = 24;
constexpr size_t FrontRecSize = 28;
constexpr size_t TavrionRecSize = 25;
constexpr size_t StatRecSize = 24;
constexpr size_t MesRecSize = 264;
constexpr size_t GosArraySize = GosRecSize * MaxGos;
constexpr size_t TavrionArraySize = TavrionRecSize * TavrionSlots;
constexpr size_t StatArraySize = StatRecSize * MaxYears * MaxGos;
constexpr size_t MapGridSide = 102;
constexpr size_t MapGridSize = MapGridSide * MapGridSide;

// Each Encode writes exactly its record's size; bytes of padding and past a text's length
// are written as 0, and texts longer than their field are cut. Each Decode reads exactly
// that size and returns false when a text length or a number that indexes the game's
// arrays is out of range; the record then holds the value cut to its field or range.
void EncodeScienceRec(const TScienceRec& r, uint8_t* out);
void DecodeScienceRec(const uint8_t* in, TScienceRec& r);
void EncodeFrontRec(const TFrontRec& r, uint8_t* out);
bool DecodeFrontRec(const uint8_t* in, TFrontRec& r);
void EncodeGosRec(const TGosRec& r, uint8_t* out);
bool DecodeGosRec(const uint8_t* in, TGosRec& r);
void EncodeTavrionRec(const TTavrionRec& r, uint8_t* out);
bool DecodeTavrionRec(const uint8_t* in, TTavrionRec& r);
void EncodeStatRec(const TStatRec& r, uint8_t* out);
void DecodeStatRec(const uint8_t* in, TStatRec& r);
void EncodeMesRec(const TMesRec& r, uint8_t* out);
bool DecodeMesRec(const uint8_t* in, TMesRec& r);

// The whole arrays mGos, mTavrion and mStat, record after record (mStat country by
// country, each country's 120 years in order).
void EncodeGosArray(uint8_t* out);
bool DecodeGosArray(const uint8_t* in);
void EncodeTavrionArray(uint8_t* out);
bool DecodeTavrionArray(const uint8_t* in);
void EncodeStatArray(uint8_t* out);
void DecodeStatArray(const uint8_t* in);

// The owner grid: 102 x 102 bytes, column-major with a one-byte border all round; the
// square at column x, row y is byte 103 + 102x + y.
void EncodeMapGrid(uint8_t* grid);
// Rebuilds Squares from a grid for a size x size map of count regions, reusing the map
// object when its size and region count match. Refuses (returns false, Squares untouched)
// a size outside 1..100, a count outside 2..20 or an owner above count.
bool DecodeMapGrid(const uint8_t* grid, uint8_t size, uint8_t count);

extern TIndexArray<TGosRec, 1, MaxGos> mGos;
extern TIndexArray<TTavrionRec, 1, TavrionSlots> mTavrion;
extern TIndexArray<TIndexArray<TStatRec, 1, MaxYears>, 1, MaxGos> mStat;

// Game settings and shared globals. The comment "saved" marks those held by a saved game.
extern uint8_t GosCount;  // saved
extern uint8_t GosInPlay; // saved; countries still alive
extern std::unique_ptr<TSquares> Squares;
extern uint8_t MapSize;   // saved; side of the map
extern uint8_t YearIndex; // saved; 1..120
extern uint8_t CurrentGos;
extern uint8_t CurrentPlayer;
extern std::string CurrentPlayerName;
extern uint8_t HumanPlayers; // saved
extern uint8_t ResumePlayer; // first human to play in the current year
extern std::string GameLog;  // the year's history
extern uint8_t GameWon;
extern TGUID GameGuid;        // saved
extern uint8_t GameInLeague;  // saved
extern uint8_t DiffLevel;     // saved; 0 training, 1 normal, 2 expert
extern uint16_t SaveCount;    // saved
extern float ScienceCostStep; // saved
extern std::string MesText;   // a message is formatted here before AddMessage
extern std::array<std::string, 11> TavrionNames;
extern const std::array<uint32_t, MaxGos> GosColors; // colour of country a at a-1
extern uint8_t MapView;
extern bool MapNames;
extern const std::string NewLine; // LF CR, the line separator of saved and sent texts
extern uint8_t DimDatFailed;
extern uint8_t GameMode; // 0 none, 1 network host, 2 network client, 3 local game
extern uint8_t TurnLimit;
extern uint8_t LeagueGame;
extern bool GivePopOnDestroy;
extern bool AdvancedAI;
// The two countries of the battle in progress: battle reports go to both.
extern uint8_t AttackerGos;
extern uint8_t ProcGos;
