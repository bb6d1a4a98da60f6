/*
 * Tests the byte layout of each network message by encoding it from the game set up by
 * StartNetGame, reading chosen fields at fixed offsets with the GetU16, GetU32, GetI32 and GetF32
 * helpers, and then decoding it and comparing the result with the source state. Every decoder
 * fills an output struct and returns a bool. The last test takes valid encodings, changes them
 * with Cut, With8 and With16, and checks that each decoder refuses the changed bytes.
 * DecodePlayerView reads CurrentGos, so the tests set it before decoding a view.
 */
#include "NetGameFixture.h"

#include "net/NetMessages.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <functional>

using namespace net_test;

namespace {

// Copies n bytes starting at offset at into a string. There is no bounds check, so at + n must not
// run past the end of b.
std::string Text(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return {b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + n)};
}

// Chat layout: a u32 0 at offset 0, the colour at 4, a u16 text length at 8 and the text from 10.
// The total is the text size plus 12 bytes.
TEST(NetMessages, ChatAndValueMessagesAtTheirOffsets) {
    const std::string hello = "Привет"_cp;
    const auto m = EncodeChatMessage(hello, 0x00FF00);
    ASSERT_EQ(m.size(), 12 + hello.size());
    EXPECT_EQ(GetU32(m, 0), 0u);
    EXPECT_EQ(GetU32(m, 4), 0x00FF00u);
    EXPECT_EQ(GetU16(m, 8), hello.size());
    EXPECT_EQ(Text(m, 10, hello.size()), hello);
    TChatMessage back;
    ASSERT_TRUE(DecodeChatMessage(m.data(), m.size(), back));
    EXPECT_EQ(back.Text, hello);
    EXPECT_EQ(back.Color, 0x00FF00u);

    // A text beyond the 16-bit length is cut to what the wire holds.
    const auto big = EncodeChatMessage(std::string(70000, 'x'), 0);
    // 70000 characters are cut to 65535, the largest u16 length, so the message is 12 + 65535
    // bytes.
    EXPECT_EQ(big.size(), 12u + 65535);
    ASSERT_TRUE(DecodeChatMessage(big.data(), big.size(), back));
    EXPECT_EQ(back.Text.size(), 65535u);
    const auto empty = EncodeChatMessage("", 0);
    ASSERT_TRUE(DecodeChatMessage(empty.data(), empty.size(), back));
    EXPECT_EQ(back.Text, "");

    // A value message is 8 bytes: the kind as a little-endian u32 (here dx_Game_EndOfTurn, written
    // as 13), then the value.
    const auto v = EncodeValueMessage(dx_Game_EndOfTurn, 1);
    EXPECT_EQ(v, (std::vector<uint8_t>{13, 0, 0, 0, 1, 0, 0, 0}));
    uint32_t value = 0;
    ASSERT_TRUE(DecodeValueMessage(v.data(), v.size(), value));
    EXPECT_EQ(value, 1u);
}

// Byte 4 holds the country count (5) and byte 5 holds the side (50). The grid starts at offset 6
// with 102 bytes per column and a border one square wide, so square (x,y) is at 6 + 102*(x+1) +
// (y+1). For (17,23) that is 6 + 1836 + 24 = 1866.
TEST(NetMessages, MapMessageCarriesTheGridColumnByColumn) {
    StartNetGame();
    const auto m = EncodeMapMessage(dx_Connect_SendMap);
    ASSERT_EQ(m.size(), 10412u);
    EXPECT_EQ(m[4], 5);
    EXPECT_EQ(m[5], 50);
    for (int x : {0, 17, 49})
        for (int y : {0, 23, 49})
            EXPECT_EQ(m[6 + 103 + 102 * x + y],
                      Squares->GetOwner(SquarePoint(uint8_t(x), uint8_t(y))))
                << x << "," << y;
    EXPECT_EQ(m[6], 0); // the border
    TMapMessage back;
    ASSERT_TRUE(DecodeMapMessage(m.data(), m.size(), back));
    EXPECT_EQ(back.GosCount, 5);
    EXPECT_EQ(back.MapSize, 50);
    // The decoded grid has to match the message byte for byte, from offset 6 for the grid's own
    // length.
    EXPECT_TRUE(std::equal(back.Grid.begin(), back.Grid.end(), m.begin() + 6));
}

// The fixed part is 91448 bytes, followed by 264 bytes for each queued message. There are 5
// messages here.
TEST(NetMessages, FullStateRoundTripAtItsOffsets) {
    StartNetGame();
    const auto m = EncodeFullState(77);
    ASSERT_EQ(m.size(), 91448u + 5 * 264);
    EXPECT_EQ(GetU32(m, 0), 10u);
    // Stat holds 120 yearly records of 24 bytes for each country, with countries and years counted
    // from 1. Peasants sit at +12, so country 3, year 3 is at 4 + 2*120*24 + 2*24 + 12.
    EXPECT_EQ(GetU32(m, 4 + 24 * 120 * 2 + 24 * 2 + 12), mStat[3][3].Peasants); // country 3, year 3
    EXPECT_EQ(m[62645], GameInLeague);
    // Country records are 880 bytes each from 62648, so country 4's record starts 3*880 bytes in.
    // Its first u32 here is the owner, 104.
    EXPECT_EQ(GetU32(m, 62648 + 880 * 3), 104u); // country 4's owner
    EXPECT_EQ(GetF32(m, 90652), ScienceCostStep);
    // Offsets 90656 to 90659 hold the year, the country count, the number in play and the side.
    EXPECT_EQ(m[90656], 3);
    EXPECT_EQ(m[90657], 5);
    EXPECT_EQ(m[90658], 5);
    EXPECT_EQ(m[90659], 50);
    // The log travels as two 256-byte blocks, each opened by a length byte. Here those bytes are
    // 199 and 255, so the decoded log is the first 454 characters.
    EXPECT_EQ(m[90660], 199);
    EXPECT_EQ(m[90916], 255);
    EXPECT_EQ(m[91172], 4);
    // Then come the turn limit at 91172, the server id (u32) at 91176 and the message count (u16)
    // at 91180.
    EXPECT_EQ(GetU32(m, 91176), 77u);
    EXPECT_EQ(GetU16(m, 91180), 5u);
    // Messages start at 91184, 264 bytes each. Byte 0 is the kind, byte 1 is the country and the
    // text starts at byte 9.
    EXPECT_EQ(m[91184 + 264 * 2 + 1], 3); // the third message's country
    EXPECT_EQ(Text(m, 91184 + 9, 10), "News for 1");

    TFullState s;
    ASSERT_TRUE(DecodeFullState(m.data(), m.size(), s));
    EXPECT_TRUE(s.Gos == mGos);
    EXPECT_TRUE(s.Tavrion == mTavrion);
    EXPECT_TRUE(s.Stat == mStat);
    EXPECT_EQ(s.Guid, GameGuid);
    EXPECT_EQ(s.Year, 3);
    EXPECT_EQ(s.Count, 5);
    EXPECT_EQ(s.Size, 50);
    EXPECT_EQ(s.ServerId, 77u);
    EXPECT_EQ(s.TurnLimit, 4);
    // 500 characters travel as 199 and 255.
    EXPECT_EQ(s.Log, GameLog.substr(0, 454));
    ASSERT_EQ(s.Messages.size(), 5u);
    EXPECT_EQ(s.Messages[4], MessageQueue[4]);
}

// The view carries country 2's one queued message, so it is 264 bytes longer than the fixed 13128.
TEST(NetMessages, PlayerViewRoundTripAtItsOffsets) {
    StartNetGame();
    const auto m = EncodePlayerView(2);
    ASSERT_EQ(m.size(), 13128u + 264); // country 2's one message
    EXPECT_EQ(GetU32(m, 0), 11u);
    // LastYear has one 24-byte record per country, counted from 1, with peasants at +12.
    EXPECT_EQ(GetU32(m, 4 + 24 * 3 + 12), mStat[4][2].Peasants); // last year of country 4
    // Commanders are 25-byte records from offset 484. Slot k holds mTavrion[2 + 20*k]: slot 0 is
    // entry 2 and slot 1 is entry 22.
    EXPECT_EQ(m[484], mTavrion[2].Id);
    EXPECT_EQ(m[484 + 25], mTavrion[22].Id);
    // People are 16-byte entries from 11140, one per country counted from 1, with peasants at +4.
    EXPECT_EQ(GetI32(m, 11140 + 16 * 2 + 4), 3000); // country 3's peasants
    EXPECT_EQ(GetU32(m, 11464), 102u);              // the record of country 2
    EXPECT_EQ(m[12344], 3);
    // 12858 holds the message count (u16) and messages start at 12860, with the country at +1.
    EXPECT_EQ(GetU16(m, 12858), 1u);
    EXPECT_EQ(m[12860 + 1], 2);

    // The decoder checks the view against CurrentGos, which must name a country of the game.
    CurrentGos = 2;
    TPlayerView v;
    ASSERT_TRUE(DecodePlayerView(m.data(), m.size(), v));
    EXPECT_EQ(v.Year, 3);
    EXPECT_EQ(v.Gos, mGos[2]);
    EXPECT_EQ(v.LastYear[4], mStat[4][2]);
    EXPECT_EQ(v.People[3].Peasants, 3000);
    EXPECT_EQ(v.Tavrion[1], mTavrion[22]);
    EXPECT_EQ(v.Log, GameLog.substr(0, 454));
    ASSERT_EQ(v.Messages.size(), 1u);
    EXPECT_EQ(v.Messages[0].Text, "News for 2");
}

TEST(NetMessages, ClientStateAndWaitingNotice) {
    StartNetGame();
    // The client state is a fixed 1136 bytes. Byte 4 is the country and commanders follow from 5
    // in 25-byte records. Slot 9 holds mTavrion[3 + 20*9] = mTavrion[183].
    const auto m = EncodeClientState(3);
    ASSERT_EQ(m.size(), 1136u);
    EXPECT_EQ(GetU32(m, 0), 12u);
    EXPECT_EQ(m[4], 3);
    EXPECT_EQ(m[5], mTavrion[3].Id);
    EXPECT_EQ(m[5 + 25 * 9], mTavrion[183].Id);
    // The country's record starts at 256. Its first u32 reads 103 here.
    EXPECT_EQ(GetU32(m, 256), 103u);
    TClientState s;
    ASSERT_TRUE(DecodeClientState(m.data(), m.size(), s));
    EXPECT_EQ(s.Gos, 3);
    EXPECT_EQ(s.Record, mGos[3]);
    EXPECT_EQ(s.Tavrion[9], mTavrion[183]);

    GameLog = "battle";
    const auto n = EncodeWaitingNotice();
    const std::string text = "Год"_cp + " : 3\r\n" + "Битвы :"_cp + "\r\nbattle";
    // The notice is the text plus 5 bytes, and the last byte is a closing zero.
    ASSERT_EQ(n.size(), 5 + text.size());
    EXPECT_EQ(n.back(), 0);
    std::string back;
    ASSERT_TRUE(DecodeWaitingNotice(n.data(), n.size(), back));
    EXPECT_EQ(back, text);
    GameLog.clear();
    const auto quiet = EncodeWaitingNotice();
    ASSERT_TRUE(DecodeWaitingNotice(quiet.data(), quiet.size(), back));
    // With an empty log the battles line and the log are left out, and only the year line remains.
    EXPECT_EQ(back, "Год"_cp + " : 3\r\n");
}

TEST(NetMessages, MalformedMessagesAreRefused) {
    StartNetGame();
    CurrentGos = 2;
    const auto chat = EncodeChatMessage("hello", 0);
    const auto map = EncodeMapMessage(dx_Connect_SendMap);
    const auto full = EncodeFullState(1);
    const auto view = EncodePlayerView(2);
    const auto client = EncodeClientState(2);
    const auto notice = EncodeWaitingNotice();
    // Offset of map square (10,10): 6 + 102*11 + 11.
    const size_t grid = 6 + 103 + 102 * 10 + 10;

    using Decode = std::function<bool(const std::vector<uint8_t>&)>;
    const Decode asChat = [](const auto& b) {
        TChatMessage m;
        return DecodeChatMessage(b.data(), b.size(), m);
    };
    const Decode asValue = [](const auto& b) {
        uint32_t v;
        return DecodeValueMessage(b.data(), b.size(), v);
    };
    const Decode asMap = [](const auto& b) {
        TMapMessage m;
        return DecodeMapMessage(b.data(), b.size(), m);
    };
    const Decode asFull = [](const auto& b) {
        // The full state and the view are built with make_unique. Each lambda makes a fresh
        // output, so no case sees values left by another case.
        auto s = std::make_unique<TFullState>();
        return DecodeFullState(b.data(), b.size(), *s);
    };
    const Decode asView = [](const auto& b) {
        auto v = std::make_unique<TPlayerView>();
        return DecodePlayerView(b.data(), b.size(), *v);
    };
    const Decode asClient = [](const auto& b) {
        TClientState s;
        return DecodeClientState(b.data(), b.size(), s);
    };
    const Decode asNotice = [](const auto& b) {
        std::string t;
        return DecodeWaitingNotice(b.data(), b.size(), t);
    };
    // Each entry keeps a reference to one of the named Decode objects above, which live until the
    // test ends. The full state's grid starts at 80248 and the view's grid at 734, so +103 is
    // square (0,0) in each. The name case writes 14 into the first country record's byte 4.
    const struct {
        const char* Label;
        std::vector<uint8_t> Bytes;
        const Decode& As;
    } cases[] = {
        {"chat without its last bytes", Cut(chat, chat.size() - 1), asChat},
        {"chat longer than the message", With16(chat, 8, 6), asChat},
        {"chat header cut", Cut(chat, 9), asChat},
        {"value cut", Cut(EncodeValueMessage(1, 1), 7), asValue},
        {"map cut", Cut(map, map.size() - 1), asMap},
        {"map side 49", With8(map, 5, 49), asMap},
        {"map side 101", With8(map, 5, 101), asMap},
        {"map of 1 country", With8(map, 4, 1), asMap},
        {"map of 21 countries", With8(map, 4, 21), asMap},
        {"map square of country 6 of 5", With8(map, grid, 6), asMap},
        {"full state cut", Cut(full, full.size() - 1), asFull},
        {"full state year 0", With8(full, 90656, 0), asFull},
        {"full state year 121", With8(full, 90656, 121), asFull},
        {"full state of 21 countries", With8(full, 90657, 21), asFull},
        {"full state, more in play than the count", With8(full, 90658, 6), asFull},
        {"full state side 30", With8(full, 90659, 30), asFull},
        {"full state square above the count", With8(full, 80248 + 103, 6), asFull},
        {"full state, one message more than sent", With16(full, 91180, 6), asFull},
        {"full state, message of country 0", With8(full, 91184 + 1, 0), asFull},
        {"full state, message of country 6", With8(full, 91184 + 1, 6), asFull},
        {"full state, message of kind 0", With8(full, 91184, 0), asFull},
        {"full state, message of kind 3", With8(full, 91184, 3), asFull},
        {"full state, commander slot 202", With8(full, 57604, 202), asFull},
        {"full state, a name of 14 characters", With8(full, 62648 + 4, 14), asFull},
        {"view cut", Cut(view, view.size() - 1), asView},
        {"view year 1", With8(view, 12344, 1), asView},
        {"view year 121", With8(view, 12344, 121), asView},
        {"view square above the count", With8(view, 734 + 103, 6), asView},
        {"view, message of country 6", With8(view, 12860 + 1, 6), asView},
        {"view, message of kind 3", With8(view, 12860, 3), asView},
        {"view, two messages sent as one", With16(view, 12858, 2), asView},
        {"view, commander front 21", With8(view, 484 + 15, 21), asView},
        {"client cut", Cut(client, 1135), asClient},
        {"client of country 0", With8(client, 4, 0), asClient},
        {"client of country 6 of 5", With8(client, 4, 6), asClient},
        {"notice without its zero", Cut(notice, notice.size() - 1), asNotice},
        {"notice of 4 bytes", Cut(notice, 4), asNotice},
    };
    // Every changed message must be refused. The label tells which case failed.
    for (const auto& c : cases)
        EXPECT_FALSE(c.As(c.Bytes)) << c.Label;

    // A player without a country of this game cannot take a view.
    CurrentGos = 0;
    // For a 5-country game, CurrentGos 0 and 6 both lie outside 1..5, so the view is refused.
    EXPECT_FALSE(asView(view));
    CurrentGos = 6;
    EXPECT_FALSE(asView(view));
}

} // namespace
