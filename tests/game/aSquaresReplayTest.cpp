// A seed must give the same map on every build: a saved seed replays a game, and a change
// in how the map is built or how squares move would give another game. These checksums
// were taken from the generator as it stood; a change to them is a change of the game.

#include "FreshRules.h"
#include "game/aSquares.h"

#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Number of maps hashed per country count; it is also the width of each Expected row. It is a
// factor in MapSize too, so changing it moves every map to another size and the table no longer
// matches.
constexpr int MapsPerCount = 16;

// FNV-1a over the owners in reading order, each region's square list in its order, the
// random state after generation, and the same again after a few moves between neighbours.
class TMapHash {
  public:
    // One FNV-1a step: the byte is xored in before the multiply by the 64-bit FNV prime. The
    // product wraps modulo 2^64 because FValue is uint64_t.
    void Add(uint8_t byte) {
        FValue ^= byte;
        FValue *= 0x100000001B3ull;
    }
    // Low byte first, so the hash does not depend on the host's byte order.
    void Add16(uint16_t value) {
        Add(uint8_t(value));
        Add(uint8_t(value >> 8));
    }
    // Low half first, so a 32-bit value goes in as four bytes, least significant first.
    void Add32(uint32_t value) {
        Add16(uint16_t(value));
        Add16(uint16_t(value >> 16));
    }
    // Hashes the owners row by row, then each region's size and its squares in list order. Two
    // maps with equal owners but differently ordered lists therefore hash apart.
    void AddMap(const TCustomSquares& m) {
        for (int r = 0; r < m.Height(); ++r)
            for (int c = 0; c < m.Width(); ++c)
                Add(m.GetOwner(SquarePoint(uint8_t(c), uint8_t(r))));
        for (int r = 1; r <= m.RegionCount(); ++r) {
            // The size goes in before the squares, so the split between neighbouring lists is part
            // of the hash.
            Add16(m.RegionSize(uint8_t(r)));
            for (const TBytePoint p : m.RegionSquares(uint8_t(r)))
                Add16(p);
        }
        // Hashing the random state catches a generator that draws a different number of values,
        // even when the map comes out the same.
        Add32(RandSeed);
    }
    // What the map keeps beside the owners: marks, same-owner counts, border lengths with
    // the map's edge, and neighbour counts.
    void AddBookkeeping(const TCustomSquares& m) {
        // Adds each cell's mark and same-owner count, one byte each, in reading order.
        for (int r = 0; r < m.Height(); ++r)
            for (int c = 0; c < m.Width(); ++c) {
                const TBytePoint p = SquarePoint(uint8_t(c), uint8_t(r));
                Add(m.GetMark(p));
                Add(m.SameOwnerCount(p));
            }
        // Adds the region's neighbour count, its edge length, and its border length with every
        // region, itself included.
        for (int a = 1; a <= m.RegionCount(); ++a) {
            Add16(m.NeighbourCount(uint8_t(a)));
            Add16(m.EdgeLength(uint8_t(a)));
            for (int b = 1; b <= m.RegionCount(); ++b)
                Add16(m.BorderLength(uint8_t(a), uint8_t(b)));
        }
    }
    uint64_t Value() const { return FValue; }

  private:
    // The 64-bit FNV offset basis, the start of every hash.
    uint64_t FValue = 0xCBF29CE484222325ull;
};

// The modulus 51 keeps sizes in 50..100. For example, 2 countries with index 0 give 32 % 51 + 50 =
// 82; 20 countries with index 15 give 335 % 51 + 50 = 79.
int MapSize(int countries, int index) {
    return 50 + (countries * MapsPerCount + index) % 51;
}

// Moves of the size conquest makes, each from a drawn region to its first neighbour.
void MoveSquares(TSquares& m, int countries, int moves) {
    // Each move draws a region a from 1..countries and goes to its lowest-numbered neighbour. If a
    // has no neighbour, the move draws nothing more, so the number of draws depends on the map.
    for (int move = 0; move < moves; ++move) {
        const auto a = uint8_t(Random(countries) + 1);
        for (int b = 1; b <= countries; ++b)
            if (m.AreNeighbours(a, uint8_t(b))) {
                // The amount is drawn only after a neighbour is found, which keeps the random
                // sequence tied to the map.
                m.TransferSquares(a, uint8_t(b), Random(120));
                break;
            }
    }
}

// The seed depends only on the count and index, for example 3 countries with index 2 give 3015. It
// is set before the map is built, so the whole run is fixed by that pair.
uint64_t HashOfMap(int countries, int index) {
    const int size = MapSize(countries, index);
    RandSeed = uint32_t(countries * 1000 + index * 7 + 1);
    TSquares m(static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0,
               static_cast<uint8_t>(countries));
    m.Generate();
    TMapHash hash;
    // Hashed after generation and again after four moves, each time with the random state.
    hash.AddMap(m);
    MoveSquares(m, countries, 4);
    hash.AddMap(m);
    return hash.Value();
}

// Number of 100 x 100 maps per country count; it is also the width of each ExpectedLargest row.
constexpr int LargestMapSeeds = 3;

// A 100 x 100 map, the largest the game makes, with all it keeps, before and after a
// series of moves.
uint64_t HashOfLargestMap(int countries, int index) {
    // For example, 2 countries with index 0 give seed 63; 20 countries with index 2 give 623.
    RandSeed = uint32_t(countries * 31 + index + 1);
    TSquares m(100, 100, 0, static_cast<uint8_t>(countries));
    m.Generate();
    TMapHash hash;
    hash.AddMap(m);
    // This adds the bookkeeping that HashOfMap leaves out.
    hash.AddBookkeeping(m);
    // Twelve moves here against four in HashOfMap, so longer runs of transfers are covered.
    MoveSquares(m, countries, 12);
    hash.AddMap(m);
    hash.AddBookkeeping(m);
    return hash.Value();
}

// Entry [countries - 2][index].
constexpr std::array<std::array<uint64_t, MapsPerCount>, 19> Expected = {{
    {0xBCF4180C3853643Aull, 0xDEF678C524830E75ull, 0xD38451120B93F20Bull, 0xBE267A09CE8F99A8ull,
     0xA58CD5603FBA5535ull, 0x0AF78EB4A07F34E0ull, 0x751EEF359312F833ull, 0xB8C7A6C11485EA9Eull,
     0xE4115DEFECED802Cull, 0x902B635CA39191C5ull, 0xA740B007ADEF6BD7ull, 0x141B96D0F28C796Bull,
     0x5C00C119477FC30Aull, 0x2ABA82A9D7DD0F71ull, 0x85787DEEED54B99Full, 0xC124A63FEB16C1C1ull},
    {0x0CF46C5F14E58D4Cull, 0xB1A670FAAEF90C53ull, 0x530A27A99A0C43AEull, 0x6D304EF82DFB638Full,
     0x407ED13BEC392CE1ull, 0xFC230C361CD17D46ull, 0x21A5E800D320A8CFull, 0x8E07B4FF35959692ull,
     0xF7C4A22A0EB4C84Eull, 0xAD7EC46B6CCE8999ull, 0x14F4182AF63C5C59ull, 0x83B222AD86A88E75ull,
     0x8FD50AAED1E6B053ull, 0x5F516218A87BC8A3ull, 0xE7C8F37BE84425B1ull, 0x4E36069ABC127282ull},
    {0x7750AA6CCA3EBC96ull, 0xE759EFED6C0B2A7Eull, 0x34FE1FFB088962BCull, 0x0DC48FDA9483BF7Dull,
     0xD80C27E06CA7FE4Dull, 0x8BC772C8FB9CF49Full, 0xB733ADB4DEE40BB0ull, 0x43C53E4E52F16604ull,
     0x8C2BE525ACBB9D90ull, 0xA85DD9AB64DF0F7Full, 0x0D7C9FE818420AB6ull, 0x2976FA0053DA6817ull,
     0xE4A409196C7244F1ull, 0x03595AF370B824BBull, 0x6F0FD42FB7BB39E1ull, 0x278EED1B118E085Bull},
    {0x7BB348D449D5B262ull, 0xBBCD016C8605BBD5ull, 0x1B0A8FB472E7C110ull, 0x504F49D6B9E7A930ull,
     0x86FF4E5C608BC0CDull, 0x53428E7A250C68D8ull, 0xDDAF0B7CDF5AD68Dull, 0x0819B57B938B8B3Full,
     0x56C021706A6CCED9ull, 0xB812FE356F765A2Aull, 0xEA96DAF4342292E4ull, 0x80FAE473583CBFAAull,
     0xDC901900746B5C3Full, 0xF94EB06B9134E3FCull, 0x3E1B7203B8025EB2ull, 0x48103F4613433825ull},
    {0x3C9717C908EBC763ull, 0x4FD35F81A18254D7ull, 0xECF9E70BFBFED923ull, 0x59DBB8DF1A803D73ull,
     0x5035428BAC7B288Bull, 0x1220F95159A9B70Aull, 0xE9966B19AAF7BB33ull, 0x416D7564B99096C5ull,
     0x57149339C68DD7A3ull, 0x47F1C536CCFDCB7Eull, 0xFDEA2D2EEAAA6315ull, 0x2194A9F87FDDE057ull,
     0x3E2529B225F36897ull, 0xAC4987D459810C65ull, 0x1FF8C13B0E1B9D56ull, 0x0A6CE9B9760709D6ull},
    {0xF093CA3F0FEF0822ull, 0x9ADE8D27CCE2BE5Cull, 0x196CC70F0C95708Bull, 0x43EEC0F1BFFB8EA1ull,
     0xA8F1CA2336E71650ull, 0x87A057F409A6D9A8ull, 0xF864023EC199B9CFull, 0xADB2FFBB0149D39Aull,
     0x7AB059A3FAEEEEC0ull, 0xE2D62057CB86CAA8ull, 0x41B7F08B0F0006AFull, 0x3D0EDC1612A77C2Dull,
     0x8BAD9E7F7E6C04E3ull, 0x6A032394833E3915ull, 0x05D8D50E8D372E2Full, 0x89C99C4268F9D5EDull},
    {0x49F425F7A73344EAull, 0xC2119A74A922CBA1ull, 0x0CEF2EFF91E44496ull, 0x39C8D0359E86D26Bull,
     0xB90086B45A69D72Cull, 0xCE04B4D2A919122Full, 0xA6F8127F506D8085ull, 0x62222B7678494AA4ull,
     0xDF97AAEF2F350616ull, 0x7AC5E38660236E83ull, 0xFE69997E366B87A3ull, 0xFD199EAB3140BE84ull,
     0x9A518B3D29731960ull, 0x0AB027ACDAE6170Eull, 0x3839BFE84EC29A7Cull, 0xE82AE3EA08F3FAD6ull},
    {0xDF3F237585C5A885ull, 0xFE60DD7D5A0ADFC2ull, 0x391A98E980915507ull, 0x63DCA80C53750F15ull,
     0xA960B419F5E3C55Full, 0x622105FB1D6826A5ull, 0x305ACDC95972A48Cull, 0x1F33789D84012CF8ull,
     0x1567ACBA1EA91871ull, 0xC85B90294CFE253Bull, 0xBBEB86E159091C96ull, 0x7B32A38D87C5E61Dull,
     0xEF6BADAD85B3751Eull, 0x65B3599BB157B94Cull, 0xAB199EC40AD5049Aull, 0xECCF76ED3FB69AA0ull},
    {0xD1980EB6DD785FA3ull, 0x5FB6FC8531611097ull, 0xCF9BE07E24860844ull, 0x47E5ECABA2CD57FBull,
     0xCBED04B9E0E0F470ull, 0x0DDE5EED1F700CE8ull, 0xBC7098AAEAF2BF07ull, 0xA7F1302D6B94A3EEull,
     0x9C304F3FDA3686CCull, 0xCDCE8738237F85DCull, 0x9E6ED929332D576Eull, 0x03C64DDA4D29CF03ull,
     0xBC3969BF8276BB49ull, 0x2B8BB0446A37360Bull, 0x93B9A5172B35ED20ull, 0xBA1854583BFB594Cull},
    {0x7DFD59CAAF2D240Bull, 0x3231BF7BBB26E3E1ull, 0x579527B64BB96190ull, 0x65B710564D47DA60ull,
     0x6D95078490BFB89Full, 0x28F66D1807C3AB09ull, 0x7174634853C749D7ull, 0x2A4E5E69F82179F4ull,
     0x38F9FAFB4D673DD4ull, 0x99EDAA44B15FF221ull, 0x7EC522BA756A5CA1ull, 0xF662AEF21AB2D322ull,
     0xA49789375E697B8Eull, 0xE63B994C82B08C89ull, 0xFC634A49AC297839ull, 0xDFCAEA706ACC3793ull},
    {0xF6A7A84A7B9FBD2Dull, 0xE250645976E253CCull, 0xC8AB38B5322370B1ull, 0xD296D3B84970041Aull,
     0x815ED613185E2D9Eull, 0x0441BD3238336739ull, 0x05C517092BCB0E24ull, 0x6F78CD89ECCEE844ull,
     0xB49D03F9C59EBDDFull, 0xDD1EE9D42F9F15FEull, 0xB97D78B8D10A06B5ull, 0x5B2C9F1737659207ull,
     0xA651B06F8F4BC5D9ull, 0x08915237465E879Eull, 0x3C1C1E1DFFC94F6Bull, 0x043D5F92AAA3A5BEull},
    {0x128B6C18679A83ADull, 0x8514F5044AFEEF55ull, 0xC606F59BE7450BC4ull, 0x7E0B21C2BBA36982ull,
     0x6B7D8338760D9DE1ull, 0x596AD990BB6DDD53ull, 0x9E63414F00950AB7ull, 0xFC0010A24E73B436ull,
     0x8F0D5FC3C48536FCull, 0x332DC5135DBBCDBDull, 0x1B58CF96A2549D14ull, 0x9F6AF93E42921E4Aull,
     0x1EA0B863FE57454Cull, 0x64398ADD4DC67C74ull, 0xA3BABAF01327EFC7ull, 0xB46BC1A3787DD63Eull},
    {0x24FF59B5D1441418ull, 0x1E41560A67E60F3Dull, 0xAD321DB9671096CAull, 0xF558135BE7980797ull,
     0xD0EBA98CAD32BA8Eull, 0x98C1944EEE9A5915ull, 0x3854FD2299661FE5ull, 0x0EBB571574C99621ull,
     0x708AC943036B4E56ull, 0x6F0B497E55F279CCull, 0xE08350225077F12Full, 0xE86A9F65ED52445Cull,
     0x0E98D0507EFE98D9ull, 0x848D9D72A54419E8ull, 0xC9CB7261AC3B2345ull, 0x5C129FC1D4233922ull},
    {0x183F2BCF88C53C48ull, 0xF0D980DF3D9918DFull, 0xF8F26F052C6CC253ull, 0xB4DAA04D1437A719ull,
     0xE008B7C657878FECull, 0xCBCA80881C117D13ull, 0x4F9041FE196C627Aull, 0x8BD3003636625C19ull,
     0x97F8748CA27D8E1Eull, 0xC50D1027396BC210ull, 0x57D5B969EAA05482ull, 0x06C48197F5C783B7ull,
     0xD2BC4E2D674EACDFull, 0x41CF755ACE0F2794ull, 0xAEAD0FEAB4E05E6Dull, 0xDACF0BE22DB4EE1Full},
    {0x3BBC0EF9C45FF983ull, 0x36C3EC2CD9DB4728ull, 0x118C9CDFE81EBDCFull, 0x14479BEF2E81C526ull,
     0xC50FBA5850CF14A7ull, 0x85825F2C7D61CFD2ull, 0x0CC3E2B97DB220BBull, 0xAFF1EEF79BD959C7ull,
     0x8E08BDB072F56ECBull, 0xF9240CA7504F8FEEull, 0x7FF4B6E58E9AB33Eull, 0x8116FC3FF2C98B19ull,
     0xAE0DE0E93D688B00ull, 0x302CB89420A4FA49ull, 0xF3E225343139DEBBull, 0xF37F059CDC588C32ull},
    {0x35DCD72AF93A64DDull, 0xB55D17CF084F69C5ull, 0xEAA7D7290A1EB756ull, 0x77043B23E0D5E20Aull,
     0xCDBCEE269BF35E11ull, 0xFA9C72B4B5D71877ull, 0x5EFBEF31D7D1D9D4ull, 0xBF1435B6BDDBFD49ull,
     0xAF74595356208316ull, 0xB60A6D9D9DB5F546ull, 0xA02CEA625E6C6B53ull, 0x9975A905973F2F8Cull,
     0x830EC0B5FCE4AC43ull, 0xAA81AFEE63D290DBull, 0xF32568EE7473AEE6ull, 0xB0AAA87D07F0C1A6ull},
    {0x15C0CD5E5956191Eull, 0xC2FFBAD72B1831EAull, 0x1B3D97F674E7FD5Bull, 0xEA4D6DA799952798ull,
     0xFE8CCBC1F243E965ull, 0xF3CE5DC5595E05EBull, 0xE0228D3B70206E5Cull, 0xE523FD90935E40F9ull,
     0x045177FF676E302Full, 0x2E099B95C5761AA3ull, 0xE9C47E7CB9221B7Eull, 0x77B27E844205C5A5ull,
     0x51E3270121974E87ull, 0x48EB4F9A0A56666Aull, 0xEF63BEB5BD4BF9BEull, 0x509C50A58A51B621ull},
    {0x2F2EF457B3B1C222ull, 0xA4F8041F58DC309Aull, 0x5D89823E4E87A8B7ull, 0x869AF8A966958CC3ull,
     0xB1578200BE0F12E1ull, 0x29217BC23B98DFC6ull, 0x306A0F04D7314620ull, 0x4AC653CB4D327AEFull,
     0x33AB2E3E42D211ECull, 0xB2107E45AA100841ull, 0x519EB39BA4DDB902ull, 0xB678BD849D0977CEull,
     0x3A226CBC6AD7C83Dull, 0xD0EEF7EB0D56A5E6ull, 0x0842B8EFF9B5BA5Bull, 0x22AE30CEACD0F7EBull},
    {0xE96497E7B8954A5Eull, 0x78C5DE06A841DE8Eull, 0x29B282B866C3CCB2ull, 0x229B5A403AF0CA1Aull,
     0x8B1000BC8C21B211ull, 0x037D5563A8B02F28ull, 0x8C7CC56502C6F775ull, 0x29ABDD9BDBB12AA1ull,
     0x9F782106430880B8ull, 0xDFAF749C69769EBBull, 0x890F1813ABF81CDDull, 0x9B9C239A3820F5D5ull,
     0xB47601D68D388504ull, 0x35B572E035EBB682ull, 0x7AE8A2B454DBE9CCull, 0x53813A0E6C171FA7ull},
}};

} // namespace

// The parameter is the country count.
class ReplaySweep : public FreshRules, public ::testing::WithParamInterface<int> {};

TEST_P(ReplaySweep, TheSameSeedGivesTheMapItAlwaysGave) {
    const int countries = GetParam();
    // The row is countries - 2 because the range starts at 2. The failure message names the size,
    // the count and the map index.
    for (int index = 0; index < MapsPerCount; ++index)
        EXPECT_EQ(HashOfMap(countries, index), Expected[countries - 2][index])
            << MapSize(countries, index) << "x" << MapSize(countries, index) << " with "
            << countries << " countries, map " << index;
}

// Range is end-exclusive, so the counts are 2..20, one per row of Expected's 19.
INSTANTIATE_TEST_SUITE_P(Countries, ReplaySweep, ::testing::Range(2, 21));

// Entry [countries - 2][index].
constexpr std::array<std::array<uint64_t, LargestMapSeeds>, 19> ExpectedLargest = {{
    {0x088B2C4D9D66C31Aull, 0x57D95DA0A45B2B0Cull, 0x063CD8F172B4AC5Aull},
    {0x5D05D9EA268E9B44ull, 0x41E5A431ADDAFB08ull, 0xFCAECC341D1F0DC6ull},
    {0xA7B528B6DBD4B1F9ull, 0x5A43EBD5E7684F4Bull, 0x1A80D2F22E831051ull},
    {0x06699B4EA5525F59ull, 0xADEDD00CA87E13B5ull, 0x823D4B330D8BE15Full},
    {0xBB855E72E1F82AE1ull, 0x6973132FDA8C6DD7ull, 0xFDDD7341CEB1936Full},
    {0x3A4013A534997451ull, 0x995CC69D3ACAAC7Eull, 0x10B5F3B5A967666Bull},
    {0xFAD49F276D4FBFFDull, 0x1728DEE20EC7C41Dull, 0x163BD2EA943A6E8Aull},
    {0x4EDB8AB353000C7Dull, 0x71B874F88EDD573Cull, 0xCE0BF541B1F0FC9Eull},
    {0x586663EA8EA202F8ull, 0x16C1DB9518A792B2ull, 0x5207789B03A183B0ull},
    {0xDED95EDBDFC5875Cull, 0x7F69432A44A6FBFFull, 0x4299A37946C8CA84ull},
    {0x74D1EAB228AA16D9ull, 0xEEB888E5C0077ADCull, 0xD78C31FF366A6059ull},
    {0xC5CB496E18227841ull, 0x64897A46FED17A29ull, 0x520CCB3BC7F4706Bull},
    {0x75146E63E0E63C6Aull, 0x9D209ADE39F69F28ull, 0xEC356E36B442D5CBull},
    {0x515DFD2CB4E7A656ull, 0xBDD3E0CD20A7A24Cull, 0xBFF6A7E1BA99A0ECull},
    {0xF6D1D464BB04D8A1ull, 0x59DD8927FDD3CF7Dull, 0xC0F5EF91FAE422E5ull},
    {0x4D9645B2ABE3E0F5ull, 0x0F3EB8AD5801464Dull, 0x928734373A8497A3ull},
    {0xC3857FFEC7A1E47Cull, 0xE7585EB4B094C203ull, 0xB4DF63CFC862AE8Cull},
    {0x71180575FC114EC0ull, 0x15CC9EE767810F9Aull, 0x1C0E9B6E36365127ull},
    {0x7C88EB5EE684D30Eull, 0xD8676548EA15B3E7ull, 0xCC5DF47D97413280ull},
}};

// Covers 19 counts times 3 seeds, 57 maps of 100 x 100, with every failure reported separately.
TEST(LargestMapReplay, TheSameSeedGivesTheMapItAlwaysGave) {
    for (int countries = 2; countries <= 20; ++countries)
        for (int index = 0; index < LargestMapSeeds; ++index)
            EXPECT_EQ(HashOfLargestMap(countries, index), ExpectedLargest[countries - 2][index])
                << countries << " countries, map " << index;
}
