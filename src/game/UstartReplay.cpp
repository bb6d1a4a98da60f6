/*
 * Keeps one XML document for the running game and rewrites it whole to FileName after each step.
 * PrepareReplayFile picks the name. BeginReplay resets the document and adds the rules, the full
 * map and empty Moves and Result nodes. WriteReplayMove and WriteReplayResult look those nodes up
 * and add to them, and they drop their data when the nodes are absent. A mover sees only itself
 * and its map neighbours, except that DiffLevel 0 shows every square.
 */
#include "game/UstartReplay.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartYear.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Guid.h"
#include "platform/xml/XMLDoc.h"

#include <cerrno>
#include <cstdio>

bool ReplayExport = false;

namespace {

// Set by PrepareReplayFile and used by every Save of the game, so each step rewrites the same
// file.
std::string FileName;
TXMLDocument Document;

const char HexDigits[] = "0123456789ABCDEF";

bool IsCountry(uint8_t a) {
    return a >= 1 && a <= GosCount;
}

// Country a is c or borders it; no country is in turn after a game without humans.
bool SeenBy(uint8_t a, uint8_t c) {
    // Example: SeenBy(4, 4) is true without asking the map. A value of 0 or above GosCount is seen
    // by no one.
    return IsCountry(a) && IsCountry(c) && (a == c || Squares->AreNeighbours(c, a));
}

// The owner of every square, row by row, two hex digits each; seenBy hides the squares
// its player cannot see (0: every square shown).
std::string MapText(uint8_t seenBy) {
    // Example: owner 26 is written 1A, and a hidden square 00. A map 100 squares wide gives 20,000
    // characters.
    std::string text;
    text.reserve(size_t(MapSize) * MapSize * 2);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            uint8_t owner = Squares->GetOwner(SquarePoint(uint8_t(x), uint8_t(y)));
            if (seenBy != 0 && DiffLevel != 0 && !SeenBy(owner, seenBy)) owner = 0;
            text += HexDigits[owner >> 4];
            text += HexDigits[owner & 15];
        }
    return text;
}

void AddMap(TXMLNode parent, uint8_t seenBy) {
    TXMLNode map = parent.AddChild("Map");
    map.SetAttribute("Width", int64_t(MapSize));
    map.SetAttribute("Height", int64_t(MapSize));
    map.SetAttribute("Countries", int64_t(GosCount));
    map.SetAttribute("Format", "Hex");
    map.SetText(MapText(seenBy));
}

// level maps a branch index to its value, so the same attribute names serve both live science
// levels and yearly statistics.
void SetLevels(TXMLNode node, const auto& level) {
    static const char* const Names[] = {"Den", "Gro", "Agr", "Fin", "Mil", "Res"};
    for (int s = Den; s <= Res; ++s)
        node.SetAttribute(Names[s], int64_t(level(s)));
}

// Count is set after the loop, once the number of matching messages is known. The messages keep
// the queue's order.
void AddMessages(TXMLNode parent, uint8_t c, uint8_t kind, const char* list, const char* item) {
    TXMLNode node = parent.AddChild(list);
    int64_t count = 0;
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        const TMesRec& m = MessageQueue[i];
        if (m.Kind != kind || m.Gos != c) continue;
        TXMLNode message = node.AddChild(item);
        message.SetAttribute("Color", int64_t(m.Color));
        message.SetText(m.Text);
        ++count;
    }
    node.SetAttribute("Count", count);
}

// Only the moving country's record gets its people, purse, messages of kind 1 and 2, science
// levels and the commanders it owns.
void AddMovingCountry(TXMLNode country, uint8_t c) {
    const TGosRec& g = mGos[c];
    country.SetAttribute("Player", g.RulerName);
    country.SetAttribute("Peasant", int64_t(g.Peasants));
    country.SetAttribute("Soldier", int64_t(g.Soldiers));
    country.SetAttribute("Scientist", int64_t(g.Scientists));
    country.SetAttribute("MaxPop", int64_t(g.MaxPop()));
    country.SetAttribute("Money", int64_t(g.Money));
    country.SetAttribute("Grain", int64_t(g.Grain));
    AddMessages(country, c, 1, "Messages", "Message");
    AddMessages(country, c, 2, "BattleMessages", "BattleMessage");
    SetLevels(country.AddChild("Science"), [&](int s) { return g.Science[s].Level; });
    TXMLNode heros = country.AddChild("Heros");
    int64_t count = 0;
    for (int z = 1; z <= TavrionSlots; ++z) {
        const TTavrionRec& t = mTavrion[z];
        if (t.Owner != c) continue;
        TXMLNode hero = heros.AddChild("Hero");
        hero.SetAttribute("Id", int64_t(z));
        hero.SetAttribute("Name", t.Name);
        hero.SetAttribute("Age", int64_t(t.Age));
        hero.SetAttribute("Speed", int64_t(t.Speed));
        hero.SetAttribute("Wit", int64_t(t.Wit));
        hero.SetAttribute("Skill", int64_t(t.Skill));
        hero.SetAttribute("Morale", int64_t(t.Morale));
        ++count;
    }
    heros.SetAttribute("Count", count);
}

// The record is a by-product of the game: a disk that refuses it does not stop the game,
// and the next step writes the whole document again.
void Save() {
    // Only a write error is swallowed; any other exception leaves the step.
    try {
        Document.SaveToFile(FileName);
    } catch (const EWriteError&) {
    }
}

} // namespace

std::string ReplayFolder() {
    return ExeDir() + "export/";
}

// Names go stem.xml, stem_2.xml, stem_3.xml and so on. Without export, the first name not on disk
// is only chosen, not created. With export, mode "wx" fails on an existing file, so the loop moves
// on only for EEXIST. Any other error returns with the current name unclaimed.
void PrepareReplayFile() {
    ForceDirectories(ReplayFolder());
    const std::string stem = ReplayFolder() + "game" + FormatDateTime("yyyymmddhhnnss", Now());
    for (int k = 1;; ++k) {
        FileName = stem + (k == 1 ? "" : "_" + std::to_string(k)) + ".xml";
        if (!ReplayExport) {
            if (!FileExists(FileName)) return;
            continue;
        }
        // Exclusive creation: the name belongs to the first game that makes the file.
        if (std::FILE* f = std::fopen(OsFileName(FileName).c_str(), "wx")) {
            std::fclose(f);
            return;
        }
        if (errno != EEXIST) return;
    }
}

std::string GetReplayFileName() {
    return FileName;
}

// Moves' Count starts at YearIndex, and each move sets it again. Country Ids are zero-based:
// country a is Id a-1 throughout the document.
void BeginReplay() {
    if (!ReplayExport) return;
    Document.Clear();
    TXMLNode root = Document.AddRoot("Replay");
    root.SetAttribute("Version", "1.0");
    root.SetAttribute("GameVersion", "4.5h");
    root.SetAttribute("Difficulty", int64_t(DiffLevel));
    root.SetAttribute("Guid", GUIDToString(GameGuid));
    TXMLNode rules = root.AddChild("Rules");
    AddMap(rules, 0);
    TXMLNode countries = rules.AddChild("Countries");
    countries.SetAttribute("Count", int64_t(GosCount));
    for (int a = 1; a <= GosCount; ++a) {
        TXMLNode country = countries.AddChild("Country");
        country.SetAttribute("Id", int64_t(a - 1));
        country.SetAttribute("Name", mGos[a].Name);
    }
    root.AddChild("Moves").SetAttribute("Count", int64_t(YearIndex));
    root.AddChild("Result");
    Save();
}

// Countries the mover cannot see get only Id and Alive, seen ones add Square and Pop, and the
// mover's own record adds everything from AddMovingCountry. When CurrentGos is not a country,
// every other country is hidden.
void WriteReplayMove() {
    if (!ReplayExport) return;
    TXMLNode moves = Document.DocumentElement().FindNode("Moves");
    if (moves.IsNull()) return;
    const uint8_t c = CurrentGos;
    moves.SetAttribute("Count", int64_t(YearIndex));
    TXMLNode move = moves.AddChild("Move");
    move.SetAttribute("Year", int64_t(YearIndex));
    TXMLNode countries = move.AddChild("Countries");
    for (int a = 1; a <= GosCount; ++a) {
        const TGosRec& g = mGos[a];
        TXMLNode country = countries.AddChild("Country");
        country.SetAttribute("Id", int64_t(a - 1));
        country.SetAttribute("Alive", g.Alive != 0);
        if (!SeenBy(uint8_t(a), c)) continue;
        country.SetAttribute("Square", int64_t(g.Square));
        country.SetAttribute("Pop", int64_t(g.Pop()));
        if (a == c) AddMovingCountry(country, c);
    }
    move.AddChild("AllNews").SetText(GameLog);
    AddMap(move, c);
    Save();
}

// Graphs cover the settled years 1..YearIndex-1, so at YearIndex 5 each country gets four. Pop is
// summed in 64 bits from the three stored counts.
void WriteReplayResult() {
    if (!ReplayExport) return;
    TXMLNode result = Document.DocumentElement().FindNode("Result");
    if (result.IsNull()) return;
    result.SetAttribute("Win", GameWon != 0);
    result.SetAttribute("Score", int64_t(GameScore()));
    TXMLNode countries = result.AddChild("Countries");
    for (int a = 1; a <= GosCount; ++a) {
        TXMLNode country = countries.AddChild("Country");
        country.SetAttribute("Id", int64_t(a - 1));
        TXMLNode graphs = country.AddChild("Graphs");
        graphs.SetAttribute("Count", int64_t(YearIndex - 1));
        for (int y = 1; y < YearIndex; ++y) {
            const TStatRec& s = mStat[a][y];
            TXMLNode graph = graphs.AddChild("Graph");
            graph.SetAttribute("Year", int64_t(y));
            SetLevels(graph, [&](int b) { return s.Levels[size_t(b)]; });
            graph.SetAttribute("Grain", int64_t(s.Grain));
            graph.SetAttribute("Square", int64_t(s.Square));
            graph.SetAttribute("Peasant", int64_t(s.Peasants));
            graph.SetAttribute("Soldier", int64_t(s.Soldiers));
            graph.SetAttribute("Scientist", int64_t(s.Scientists));
            graph.SetAttribute("Pop", int64_t(s.Scientists) + s.Peasants + s.Soldiers);
        }
    }
    Save();
}
