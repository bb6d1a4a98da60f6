#pragma once
// A fixture with two countries whose records a test fills as it needs; the game's globals
// it touches are put back afterwards.

#include "game/Ustart.h"

#include <gtest/gtest.h>

namespace country_fixture {

class CountryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SavedGos = mGos;
        SavedCount = GosCount;
        SavedMode = GameMode;
        SavedDiff = DiffLevel;
        SavedLimit = TurnLimit;
        GosCount = 2;
        for (int a = 1; a <= MaxGos; ++a)
            mGos[a] = TGosRec{};
        mGos[1].Alive = 1;
        mGos[2].Alive = 1;
    }
    void TearDown() override {
        mGos = SavedGos;
        GosCount = SavedCount;
        GameMode = SavedMode;
        DiffLevel = SavedDiff;
        TurnLimit = SavedLimit;
    }

    TGosRec& G() { return mGos[1]; }
    // The effects the economy uses: people per square, growth percent, grain per sown
    // square, money per ton; science per scientist.
    void Effects(float den, float gro, float agr, float fin, float res = 1) {
        G().Science[Den].Effect = den;
        G().Science[Gro].Effect = gro;
        G().Science[Agr].Effect = agr;
        G().Science[Fin].Effect = fin;
        G().Science[Res].Effect = res;
    }

  private:
    TIndexArray<TGosRec, 1, MaxGos> SavedGos;
    uint8_t SavedCount = 0, SavedMode = 0, SavedDiff = 0, SavedLimit = 0;
};

} // namespace country_fixture
