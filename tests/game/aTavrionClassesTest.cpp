/*
 * Tests the message queue that AddMessage fills and the battle-report helpers built on it.
 * AddMessage stores kind, country, colour and text, cutting the text to 255 characters.
 * AddBattleMessage queues one kind-2 record for each side of the battle, AttackerGos or ProcGos,
 * whose country has an owner. AddBattleMessagePair splits one text into a green and a dark red
 * part. The fixture empties the queue before and after each test.
 */
#include "game/aTavrionClasses.h"
#include "FreshRules.h"

#include <gtest/gtest.h>

namespace {
struct MessagesTest : FreshRules {
    void SetUp() override { MessageQueue.Clear(); }
    void TearDown() override {
        MessageQueue.Clear();
        // Undoes the owners and battle sides the tests set, so that no test leaves them behind for
        // the next.
        mGos[1].Owner = mGos[2].Owner = 0;
        AttackerGos = ProcGos = 0;
    }
};
} // namespace

TEST_F(MessagesTest, AddMessageKeepsItsFieldsAndCutsTheText) {
    AddMessage(1, 3, 0xFF0000, "short");
    AddMessage(2, 4, 0x0000FF, std::string(300, 'x'));
    ASSERT_EQ(MessageQueue.Count(), 2);
    EXPECT_EQ(MessageQueue[0].Kind, 1);
    EXPECT_EQ(MessageQueue[0].Gos, 3);
    EXPECT_EQ(MessageQueue[0].Color, 0xFF0000u);
    EXPECT_EQ(MessageQueue[0].Text, "short");
    EXPECT_EQ(MessageQueue[1].Text, std::string(255, 'x'));
    MessageQueue.Clear();
    EXPECT_EQ(MessageQueue.Count(), 0);
    MessageQueue.Clear();
    EXPECT_EQ(MessageQueue.Count(), 0);
}

TEST_F(MessagesTest, BattleReportsGoToTheHumanSidesOnly) {
    const struct {
        uint32_t attacker, defender;
        std::vector<uint8_t> to;
    } cases[] = {{0, 0, {}}, {5, 0, {1}}, {0, 7, {2}}, {5, 7, {1, 2}}};
    AttackerGos = 1;
    ProcGos = 2;
    for (const auto& c : cases) {
        MessageQueue.Clear();
        mGos[1].Owner = c.attacker;
        mGos[2].Owner = c.defender;
        AddBattleMessage(0x800000, "report");
        EXPECT_EQ(BattleReported(), !c.to.empty());
        std::vector<uint8_t> to;
        for (int i = 0; i < MessageQueue.Count(); ++i) {
            EXPECT_EQ(MessageQueue[i].Kind, 2);
            to.push_back(MessageQueue[i].Gos);
        }
        EXPECT_EQ(to, c.to);
    }
}

TEST_F(MessagesTest, PairSplitsAtTheFirstCarriageReturn) {
    mGos[1].Owner = 1;
    AttackerGos = 1;
    ProcGos = 2;
    // The first "\r\n" is dropped as one break; a later lone "\r" stays inside the second part.
    AddBattleMessagePair("first\r\nsecond\rthird");
    ASSERT_EQ(MessageQueue.Count(), 2);
    EXPECT_EQ(MessageQueue[0].Text, "first");
    EXPECT_EQ(MessageQueue[0].Color, 0x008000u);
    EXPECT_EQ(MessageQueue[1].Text, "second\rthird");
    EXPECT_EQ(MessageQueue[1].Color, 0x800000u);
    MessageQueue.Clear();
    AddBattleMessagePair(""); // an empty language text still gives both parts
    ASSERT_EQ(MessageQueue.Count(), 2);
    EXPECT_EQ(MessageQueue[0].Text, "");
    EXPECT_EQ(MessageQueue[1].Text, "");
    MessageQueue.Clear();
    // A break at the very end leaves an empty second part.
    AddBattleMessagePair("ends\r");
    ASSERT_EQ(MessageQueue.Count(), 2);
    EXPECT_EQ(MessageQueue[1].Text, "");
}

// A cleared list takes new messages whole, whatever the records held before, and a record
// stays where it is while the list grows.
TEST_F(MessagesTest, MessagesAfterAClearAreWholeAndRecordsStayPut) {
    AddMessage(2, 5, 0x0000FF, std::string(200, 'y'));
    AddMessage(2, 6, 0x00FF00, "second");
    MessageQueue.Clear();
    AddMessage(1, 3, 0xFF0000, "new");
    ASSERT_EQ(MessageQueue.Count(), 1);
    EXPECT_EQ(MessageQueue[0], (TMesRec{1, 3, 0xFF0000, "new"}));
    EXPECT_THROW(MessageQueue[1], std::out_of_range);
    EXPECT_THROW(MessageQueue[-1], std::out_of_range);
    const TMesRec* first = &MessageQueue[0];
    // Growing to 5001 records must not move the first one, so a reference taken earlier still
    // reads the same record.
    for (int i = 0; i < 5000; ++i)
        AddMessage(1, 1, 0, std::to_string(i));
    EXPECT_EQ(&MessageQueue[0], first);
    EXPECT_EQ(MessageQueue[5000].Text, "4999");
}
