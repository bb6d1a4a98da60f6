#pragma once
// The base of every fixture of the rules' tests. A test starts from the rules' state as the
// test program had it when it started: the records, the game's settings and globals, the
// map, the messages, the tactic tables, the preferences, the language and the random
// state, whatever the tests run before it left behind. The fixture then sets up what the
// test itself needs on top of that. The state goes back to the start after the test too,
// for the tests that need no fixture.

#include <gtest/gtest.h>

class FreshRules : public ::testing::Test {
  protected:
    FreshRules();
    ~FreshRules() override;
};
