#pragma once
// Two players of the in-process provider: Beta, who created the session and is its host, and
// Alpha, whose component is the game's session whose messages go through the queue; three
// chat views on a form, and a lobby that writes down what it is told.

#include "ForgedMessages.h"
#include "NetGameFixture.h"
#include "NetProbe.h"

#include "game/UstartSave.h"
#include "net/NetChat.h"
#include "net/NetMessageQueue.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestDriver.h"
#include "support/aCompress.h"

#include <gtest/gtest.h>

namespace net_test {

struct TRecordingLobby : TNetLobbyEvents {
    std::vector<std::string> Calls;
    void ReadyMark(const std::string& name, bool ready) override {
        Calls.push_back("ready " + name + (ready ? " on" : " off"));
    }
    void TurnLength(uint8_t minutes) override {
        Calls.push_back("turn length " + std::to_string(minutes));
    }
    void MapReceived() override { Calls.push_back("map"); }
    void WaitingMapReceived() override { Calls.push_back("waiting map"); }
    void AllPlayersReady() override { Calls.push_back("all ready"); }
    void ServerRightReceived() override { Calls.push_back("server"); }
    void WaitingNotice(const std::string& text) override { Calls.push_back("notice " + text); }
};

// The message as it arrived, unpacked when it came in the envelope of large messages.
inline std::vector<uint8_t> Unpacked(const std::vector<uint8_t>& m) {
    if (NetMessageTypeOf(m.data(), m.size()) != uint32_t(CompressedMessageMarker)) return m;
    void* buffer = nullptr;
    int32_t size = 0;
    DecompressMessage(m.data(), int32_t(m.size()), buffer, size);
    const auto* p = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> out(p, p + size);
    FreeMessageBuffer(buffer);
    return out;
}

class NetSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OfferInProcessProvider(true);
        options.Port = session_test::FreePort();
        a = std::make_unique<TNetProbe>(1, options);
        b = std::make_unique<TNetProbe>(1, options);
        b->Create("Beta");
        a->Join("Alpha");
        ASSERT_TRUE(b->WaitFor("add Alpha"));
        GameSession = a->NetPlay.get();
        a->NetPlay->OnMessage = [](TObject*, TNetPlayPlayer* from, const void* data, int size) {
            ReceiveNetMessage(from->ID, data, size_t(size));
        };
        alpha = a->Id();
        beta = b->Id();

        form = new TForm(Application);
        form->SetName("Chat");
        form->SetClientSize(600, 400);
        form->AfterConstruction();
        for (int i = 0; i < ChatViewCount; ++i) {
            views[i] = new TRichEdit(form);
            views[i]->SetName("View" + std::to_string(i));
            views[i]->SetParent(form);
            views[i]->SetBounds(200 * i, 0, 195, 400);
            SetChatView(TChatView(i), views[i]);
        }
        form->Show();
        SetNetLobby(&lobby);
        FreeNetMessageQueue();
        SetNetMessageFilter(FilterAll);
        GameMode = 2;
        GameClosed = AcceptFullInf = AcceptHalfInf = AcceptWaitInf = NetGameRunning = 0;
        StateYear = 0;
        ServerPlayerId = 0;
    }
    void TearDown() override {
        NetGameRunning = StateYear = 0;
        ServerPlayerId = 0;
        SetNetLobby(nullptr);
        GameSession = nullptr;
        FreeNetMessageQueue();
        ChatSignal = nullptr;
    }

    // Gives the countries of the test game to the two players: Beta owns 1 and 3, Alpha 2.
    void SeatPlayers() {
        StartNetGame();
        for (int c = 1; c <= GosCount; ++c)
            mGos[c].Owner = 0;
        mGos[1].Owner = beta;
        mGos[2].Owner = alpha;
        mGos[3].Owner = beta;
        CurrentGos = 2;
    }

    // Another player joins the session; Alpha lists him.
    std::unique_ptr<TNetProbe> Join(const std::string& name) {
        const int before = a->NetPlay->Players().Count();
        auto p = std::make_unique<TNetProbe>(1, options);
        p->Join(name);
        EXPECT_TRUE(PumpUntil([&] { return a->NetPlay->Players().Count() == before + 1; }));
        return p;
    }

    // A game runs here, served by Beta, this peer holding the state of its first year.
    void PlayWithBetaServing() {
        NetGameRunning = 1;
        ServerPlayerId = beta;
        StateYear = 1;
    }

    // As Beta's message comes in to Alpha.
    void FromBeta(const std::vector<uint8_t>& m) { ReceiveNetMessage(beta, m.data(), m.size()); }
    std::vector<std::string> Lines(int view = 0) const {
        std::vector<std::string> lines;
        for (int i = 0; i < views[view]->Lines().Count(); ++i)
            lines.push_back(views[view]->Lines()[i]);
        return lines;
    }

    TTestDriver driver;
    TSessionOptions options;
    std::unique_ptr<TNetProbe> a, b;
    uint32_t alpha = 0, beta = 0;
    TForm* form = nullptr;
    TRichEdit* views[ChatViewCount] = {};
    TRecordingLobby lobby;
};

} // namespace net_test
