// The table of who may send which message, when: the queue's filters it makes are the sets of
// the stages, and every type the game knows has its line.

#include "net/NetRoles.h"
#include "net/NetMessages.h"

#include <gtest/gtest.h>

namespace {

TNetMessageSet Types(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    TNetMessageSet set;
    for (const auto& [first, last] : ranges)
        for (uint32_t t = first; t <= last; ++t)
            set.set(t);
    return set;
}

TEST(NetRoles, TheFiltersAreTheStagesOfTheTable) {
    EXPECT_EQ(FilterAll, Types({{0, 5}, {10, 20}}));
    // Awaiting the year's state: no country's turn yet.
    EXPECT_EQ(FilterAwaitState, Types({{0, 5}, {10, 11}, {14, 20}}));
    // The own turn and the wait for the others': no state of the next year yet.
    EXPECT_EQ(FilterOwnTurn, Types({{0, 5}, {12, 20}}));
    for (uint32_t t = 0; t < 256; ++t) {
        const TMessageRule* rule = MessageRule(t);
        EXPECT_EQ(rule != nullptr, IsNetMessageType(t)) << t;
        if (rule) {
            EXPECT_EQ(rule->Type, t);
        }
    }
}

} // namespace
