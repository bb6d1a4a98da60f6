/*
 * Checks the fixed byte layouts of the country record, the Tavrion, statistics and message
 * records, the whole arrays built from them and the map grid. Encoders are checked against hard
 * offsets read back as little-endian numbers, and decoders against round trips and against
 * lengths, counts and indexes that would reach past a field or an array. Other tests cover the
 * index checks on the global arrays mGos, mTavrion and mStat, the population cap and the defaults
 * of other globals. The tests that write mGos, mTavrion, mStat, Squares or MapSize set them back
 * at the end, because later tests share them.
 */
#include "game/Ustart.h"
#include "FreshRules.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reads a little-endian 32-bit number; the top byte is widened to uint32_t before the shift by 24,
// since shifting the int it would otherwise be promoted to overflows for bytes of 0x80 and above.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

// Gives each field a distinct value so the offset test can tell fields apart: Money is negative to
// check its two's-complement form, Relation and Attacks differ per country, and front b holds
// troops b*10 + t and commander b*10.
TGosRec SampleGos() {
    TGosRec g;
    g.Owner = 0x11223344;
    g.Name = "Таврия"_cp;
    g.Pass = 1;
    g.RulerName = "Ruler";
    g.StarterName = "Starter";
    g.TimePlayed = 0.125;
    g.Square = 0x1234;
    g.Destroyed = 3;
    g.DestroyedAsHuman = 2;
    g.HumanVictimCount = 2;
    g.HumanVictims[1] = 7;
    g.HumanVictims[2] = 20;
    g.SquaresWon = 39;
    g.Alive = 1;
    g.Money = -5;
    g.TavrionCount = 4;
    g.Saving = 1;
    g.Sown = 321;
    g.Grain = 123456;
    for (int b = 1; b <= MaxGos; ++b) {
        g.Relation[b] = uint8_t(100 - b);
        g.Attacks[b] = uint8_t(b);
    }
    g.AiType = 3;
    for (int s = Den; s <= Res; ++s)
        g.Science[s] = {s + 1, 1.5f * s, 0.07f, 10 * s, 25 + s, 100 + s};
    g.Peasants = 1000;
    g.Scientists = 50;
    g.Soldiers = 70;
    g.FreeSoldiers = 20;
    g.FreeScientists = 5;
    for (int b = 1; b <= MaxGos; ++b) {
        g.Front[b].Border = b % 2;
        for (int t = 1; t <= MaxTroopTypes; ++t)
            g.Front[b].Troops[t] = b * 10 + t;
        g.Front[b].Tavrion = uint8_t(b * 10);
        g.Front[b].Defence = 1;
    }
    g.FrontCount = 5;
    g.ArmyMorale = 90;
    g.TimesAttacked = 12;
    g.Reserved = 0xCAFE;
    return g;
}

} // namespace

class Records : public FreshRules {};

// 20 country records of 880 bytes make 17600, 201 records of 25 make 5025, 20 rows of 120
// statistics records of 24 bytes make 57600, and the map grid is 102 * 102.
TEST_F(Records, SizesOfTheByteLayouts) {
    EXPECT_EQ(GosRecSize, 880u);
    EXPECT_EQ(ScienceRecSize, 24u);
    EXPECT_EQ(FrontRecSize, 28u);
    EXPECT_EQ(TavrionRecSize, 25u);
    EXPECT_EQ(StatRecSize, 24u);
    EXPECT_EQ(MesRecSize, 264u);
    EXPECT_EQ(GosArraySize, 17600u);
    EXPECT_EQ(TavrionArraySize, 5025u);
    EXPECT_EQ(StatArraySize, 57600u);
    EXPECT_EQ(MapGridSize, 10404u);
}

TEST_F(Records, CountryRecordFieldsLieAtTheirOffsets) {
    const TGosRec g = SampleGos();
    // The 0xEE fill makes any byte the encoder skips visible; the checks at 11 and 47 show such
    // bytes come out zero.
    std::vector<uint8_t> b(GosRecSize, 0xEE);
    EncodeGosRec(g, b.data());
    EXPECT_EQ(U32At(b, 0), 0x11223344u);
    // The six-letter name takes one byte per letter in code page 1251.
    EXPECT_EQ(b[4], 6);
    EXPECT_EQ(std::string(b.begin() + 5, b.begin() + 11), "Таврия"_cp);
    EXPECT_EQ(b[11], 0); // past the text's length
    // Each short text is a length byte plus 13 bytes, so the ruler name's length sits at 19, the
    // starter name's at 33, and 47 is left as padding before the double at 48.
    EXPECT_EQ(b[18], 1);
    EXPECT_EQ(b[19], 5);
    EXPECT_EQ(b[33], 7);
    EXPECT_EQ(b[47], 0); // padding
    double t;
    std::memcpy(&t, &b[48], 8);
    EXPECT_EQ(t, 0.125);
    EXPECT_EQ(U16At(b, 56), 0x1234);
    EXPECT_EQ(b[58], 3); // countries destroyed
    EXPECT_EQ(b[59], 2); // of them while a human ruled
    EXPECT_EQ(b[60], 2);
    // Victim entries follow the count at 60, one byte each from 61.
    EXPECT_EQ(b[61], 7);
    EXPECT_EQ(b[62], 20);
    EXPECT_EQ(U16At(b, 82), 39);
    EXPECT_EQ(b[84], 1);
    EXPECT_EQ(U32At(b, 88), uint32_t(-5));
    EXPECT_EQ(b[92], 4); // commanders owned
    EXPECT_EQ(b[93], 1); // saving for a commander
    EXPECT_EQ(U16At(b, 94), 321);
    EXPECT_EQ(U32At(b, 96), 123456u);
    // Relation and attack bytes alternate per country from 100, so country b's attacks sit at 101
    // + 2*(b-1).
    EXPECT_EQ(b[100], 99);          // relation to country 1
    EXPECT_EQ(b[101 + 2 * 19], 20); // attacks from country 20
    // 140 follows the 40 relation and attack bytes.
    EXPECT_EQ(U32At(b, 140), 3u);
    EXPECT_EQ(U32At(b, 144 + 24 * 2), 3u);        // level of branch 2
    // Branch 5's last value, 100 + 5, in the sixth 4-byte slot of its 24-byte record.
    EXPECT_EQ(U32At(b, 144 + 24 * 5 + 20), 105u); // scientists of branch 5
    float step;
    std::memcpy(&step, &b[144 + 8], 4);
    EXPECT_EQ(step, 0.07f);
    // Six 24-byte branches end at 288, where the head counts begin; FreeScientists is the fifth,
    // at 304.
    EXPECT_EQ(U32At(b, 288), 1000u);
    EXPECT_EQ(U32At(b, 304), 5u);
    EXPECT_EQ(b[308], 1);                          // front 1 border
    // Each front is 28 bytes from 308: a border byte, five 4-byte troop counts from +4 and the
    // commander at +24; front 1, troop type 1 holds 1*10 + 1 = 11.
    EXPECT_EQ(U32At(b, 308 + 4), 11u);             // front 1, troop type 1
    EXPECT_EQ(U32At(b, 308 + 28 * 19 + 20), 205u); // front 20, troop type 5
    EXPECT_EQ(b[308 + 28 * 2 + 24], 30);           // front 3 commander
    // The twenty fronts end at 868.
    EXPECT_EQ(b[868], 5);
    EXPECT_EQ(b[869], 90);
    EXPECT_EQ(U32At(b, 872), 12u);
    EXPECT_EQ(U32At(b, 876), 0xCAFEu);
}

TEST_F(Records, EveryRecordSurvivesARoundTrip) {
    const TGosRec g = SampleGos();
    std::vector<uint8_t> b(GosRecSize);
    EncodeGosRec(g, b.data());
    TGosRec back;
    EXPECT_TRUE(DecodeGosRec(b.data(), back));
    EXPECT_EQ(back, g);

    const TTavrionRec z{57, "Name17", 3, 3, 20, 66, 5, 40, 90, 4, 1, 9};
    std::vector<uint8_t> zb(TavrionRecSize);
    EncodeTavrionRec(z, zb.data());
    // The first field at 0, then the length of the six-character name at 1.
    EXPECT_EQ(zb[0], 57);
    EXPECT_EQ(zb[1], 6);
    EXPECT_EQ(zb[15], 3);
    EXPECT_EQ(zb[23], 1);
    EXPECT_EQ(zb[24], 9);
    TTavrionRec zback;
    EXPECT_TRUE(DecodeTavrionRec(zb.data(), zback));
    EXPECT_EQ(zback, z);

    const TStatRec st{{1, 2, 3, 4, 5, 6}, 70000, 80000, 900, 100, 200};
    // The 0xEE fill shows that byte 6, after the six one-byte values, is written as zero.
    std::vector<uint8_t> sb(StatRecSize, 0xEE);
    EncodeStatRec(st, sb.data());
    EXPECT_EQ(sb[5], 6);
    EXPECT_EQ(sb[6], 0);
    EXPECT_EQ(U32At(sb, 8), 70000u);
    EXPECT_EQ(U16At(sb, 16), 900);
    EXPECT_EQ(U16At(sb, 20), 200);
    TStatRec sback;
    // DecodeStatRec gives no result to check, unlike the other decoders.
    DecodeStatRec(sb.data(), sback);
    EXPECT_EQ(sback, st);

    const TMesRec m{2, 7, 0x800000, "Битва"_cp};
    std::vector<uint8_t> mb(MesRecSize);
    EncodeMesRec(m, mb.data());
    EXPECT_EQ(mb[0], 2);
    EXPECT_EQ(mb[1], 7);
    EXPECT_EQ(U32At(mb, 4), 0x800000u);
    // The text's length byte sits at 8; 9 + 255 = 264 is the record size.
    EXPECT_EQ(mb[8], 5);
    TMesRec mback;
    EXPECT_TRUE(DecodeMesRec(mb.data(), mback));
    EXPECT_EQ(mback, m);
}

TEST_F(Records, LongTextsAreCutToTheirFields) {
    TGosRec g;
    g.Name = std::string(40, 'x');
    std::vector<uint8_t> b(GosRecSize);
    EncodeGosRec(g, b.data());
    // Cut to the 13 bytes the field holds, so the length byte cannot spill into byte 18.
    EXPECT_EQ(b[4], 13);
    EXPECT_EQ(b[18], 0); // the next field is untouched
    TMesRec m{1, 1, 0, std::string(300, 'y')};
    std::vector<uint8_t> mb(MesRecSize);
    EncodeMesRec(m, mb.data());
    // Cut to 255, the most a length byte can state.
    EXPECT_EQ(mb[8], 255);
}

// Lengths and numbers read from a file or a peer that would reach past a field or index
// past an array.
TEST_F(Records, DecodersRefuseOutOfRangeLengthsAndNumbers) {
    // The bad bytes: a name length of 14, past 13 bytes; oversize ruler and starter lengths; a
    // victim count of 21; victim entry 3 naming country 21; and commanders 202 and 255, past the
    // 201 Tavrion records.
    std::vector<uint8_t> clean(GosRecSize);
    EncodeGosRec(SampleGos(), clean.data());
    const struct {
        size_t offset;
        uint8_t value;
    } bad[] = {{4, 14},
               {19, 200},
               {33, 255},
               {60, 21},
               {61 + 3, 21},
               {308 + 24, 202},
               {308 + 28 * 19 + 24, 255}};
    for (const auto& c : bad) {
        auto b = clean;
        b[c.offset] = c.value;
        TGosRec g;
        EXPECT_FALSE(DecodeGosRec(b.data(), g)) << "offset " << c.offset;
        // Even a refused decode leaves g's name within 13 characters and its victim count within
        // 20.
        EXPECT_LE(g.Name.size(), 13u);
        EXPECT_LE(g.HumanVictimCount, 20);
    }
    // An all-zero record is accepted, so each refusal below comes from the one changed byte.
    std::vector<uint8_t> z(TavrionRecSize, 0);
    TTavrionRec t;
    EXPECT_TRUE(DecodeTavrionRec(z.data(), t));
    for (const auto& [offset, value] :
         std::vector<std::pair<size_t, uint8_t>>{{0, 202}, {1, 14}, {15, 21}, {16, 21}}) {
        auto b = z;
        b[offset] = value;
        EXPECT_FALSE(DecodeTavrionRec(b.data(), t)) << "offset " << offset;
    }
    std::vector<uint8_t> m(MesRecSize, 0);
    TMesRec mes;
    // A value of 21 in byte 1 is refused.
    m[1] = 21;
    EXPECT_FALSE(DecodeMesRec(m.data(), mes));
}

// Record n sits at (n-1) times its size; a statistics row is 120 records of 24 bytes, so [2][120]
// is at 2880 + 119*24, with Grain at +8.
TEST_F(Records, WholeArraysKeepTheirRecordOrder) {
    mGos[20].Money = 777;
    mTavrion[201].Name = "Last";
    mStat[2][120].Grain = 55;
    std::vector<uint8_t> gos(GosArraySize), tav(TavrionArraySize), stat(StatArraySize);
    EncodeGosArray(gos.data());
    EncodeTavrionArray(tav.data());
    EncodeStatArray(stat.data());
    EXPECT_EQ(U32At(gos, 19 * 880 + 88), 777u);
    EXPECT_EQ(tav[200 * 25 + 1], 4);
    EXPECT_EQ(U32At(stat, 1 * 2880 + 119 * 24 + 8), 55u);
    // Clears the three fields so only the decode can bring them back.
    mGos[20].Money = 0;
    mTavrion[201].Name.clear();
    mStat[2][120].Grain = 0;
    EXPECT_TRUE(DecodeGosArray(gos.data()));
    EXPECT_TRUE(DecodeTavrionArray(tav.data()));
    DecodeStatArray(stat.data());
    EXPECT_EQ(mGos[20].Money, 777);
    EXPECT_EQ(mTavrion[201].Name, "Last");
    EXPECT_EQ(mStat[2][120].Grain, 55u);
    // Set back because other tests share these globals.
    mGos[20] = {};
    mTavrion[201] = {};
    mStat[2][120] = {};
}

TEST_F(Records, ArraysRefuseIndexesOutsideTheirRange) {
    // Indexes start at 1: mGos runs to 20, mTavrion to 201, fronts to 20, and Science runs by
    // branch up to Res.
    EXPECT_THROW(mGos[0], EListError);
    EXPECT_THROW(mGos[21], EListError);
    EXPECT_THROW(mTavrion[202], EListError);
    EXPECT_THROW(mStat[1][0], EListError);
    EXPECT_THROW(mGos[1].Front[21], EListError);
    EXPECT_THROW(mGos[1].Science[6], EListError);
    EXPECT_NO_THROW(mGos[1].Science[Res]);
}

TEST_F(Records, PopulationAndLandCap) {
    TGosRec g;
    g.Peasants = 100;
    g.Scientists = 20;
    g.Soldiers = 3;
    // Pop sums peasants, scientists and soldiers: 100 + 20 + 3.
    EXPECT_EQ(g.Pop(), 123);
    g.Square = 5;
    g.Science[Den].Effect = 0.5f; // 2.5 rounds to even
    // Here MaxPop follows Square times the Den branch's Effect, so 5 * 0.5 gives 2.5.
    EXPECT_EQ(g.MaxPop(), 2);
    g.Square = 7; // 3.5 rounds to even
    EXPECT_EQ(g.MaxPop(), 4);
}

class Settings : public FreshRules {};

TEST_F(Settings, DefaultsOfTheGlobals) {
    EXPECT_EQ(GosColors[0], 0x0000FFu);
    EXPECT_EQ(GosColors[19], 0x800040u);
    EXPECT_EQ(MapView, 2);
    EXPECT_TRUE(MapNames);
    EXPECT_TRUE(AdvancedAI);
    EXPECT_FALSE(GivePopOnDestroy);
    // NewLine is LF before CR.
    EXPECT_EQ(NewLine, "\n\r");
    EXPECT_EQ(TavrionNames[10], "?");
}

namespace {
// The grid is 102 by 102 bytes with a one-cell margin, so square (x, y) sits at 103 + 102*x + y;
// Random(count) + 1 gives owners 1..count, and the fixed RandSeed makes each grid repeatable.
std::vector<uint8_t> GridOf(int size, uint8_t count, uint32_t seed) {
    std::vector<uint8_t> grid(MapGridSize, 0);
    RandSeed = seed;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            grid[103 + 102 * x + y] = uint8_t(Random(count) + 1);
    return grid;
}
} // namespace

class MapGrid : public FreshRules {};

TEST_F(MapGrid, DecodeThenEncodeGivesTheSameGrid) {
    const auto grid = GridOf(50, 4, 3);
    ASSERT_TRUE(DecodeMapGrid(grid.data(), 50, 4));
    // EncodeMapGrid writes the size held in MapSize, which the test sets itself.
    MapSize = 50;
    std::vector<uint8_t> again(MapGridSize, 0xEE);
    EncodeMapGrid(again.data());
    EXPECT_EQ(again, grid);
    // GetOwner of square (3, 7) matches the owner byte the grid holds for it.
    EXPECT_EQ(Squares->GetOwner(SquarePoint(3, 7)), grid[103 + 102 * 3 + 7]);
    int total = 0;
    for (int r = 1; r <= 4; ++r)
        total += Squares->RegionSize(uint8_t(r));
    // All 50 * 50 squares belong to one of the four regions.
    EXPECT_EQ(total, 2500);
    const TSquares* kept = Squares.get();
    ASSERT_TRUE(DecodeMapGrid(GridOf(50, 4, 4).data(), 50, 4));
    EXPECT_EQ(Squares.get(), kept); // same size and count: the map object is reused
    ASSERT_TRUE(DecodeMapGrid(GridOf(60, 4, 4).data(), 60, 4));
    // A different size gives a map of the new width.
    EXPECT_EQ(Squares->Width(), 60);
    // Set back so later tests start without a map.
    Squares.reset();
    MapSize = 0;
}

TEST_F(MapGrid, RefusesSizesCountsAndOwnersOutOfRange) {
    auto grid = GridOf(50, 4, 5);
    // Sizes 101 and 0 and counts 1 and 21 are refused, while size 50 with count 4 passes.
    EXPECT_FALSE(DecodeMapGrid(grid.data(), 101, 4));
    EXPECT_FALSE(DecodeMapGrid(grid.data(), 0, 4));
    EXPECT_FALSE(DecodeMapGrid(grid.data(), 50, 1));
    EXPECT_FALSE(DecodeMapGrid(grid.data(), 50, 21));
    // Owner 5 on the last square is above the region count of 4.
    grid[103 + 102 * 49 + 49] = 5;
    EXPECT_FALSE(DecodeMapGrid(grid.data(), 50, 4));
    // None of the refused decodes leaves a map behind.
    EXPECT_EQ(Squares, nullptr);
}
