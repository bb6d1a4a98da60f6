// A plain match finder, a walk down from the root of each string's tree, checked against the
// coder's own at every position of the inputs below.
#include "support/aThoroughTables.h"

#include "common/SampleData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace thorough_codec;
using testing_support::RandomBytes;
using testing_support::RepetitiveBytes;
using testing_support::RussianText;

namespace {

using Bytes = std::vector<uint8_t>;

// A match as the coder sends it: a length of MaxLiteralMatch or less is a literal, whatever
// its distance.
struct TChoice {
    int length = 0;
    int distance = 0;

    bool IsLiteral() const { return length <= MaxLiteralMatch; }
    bool operator==(const TChoice& other) const {
        return IsLiteral() ? other.IsLiteral()
                           : length == other.length && distance == other.distance;
    }
    std::string Describe() const {
        if (IsLiteral()) return "a literal";
        return "length " + std::to_string(length) + " at distance " + std::to_string(distance);
    }
};

// Of the strings on the path from the root of r's tree to r's place, the one that shares the
// most bytes with r, the nearest of those that share as many.
TChoice PlainMatch(const TMatchTrees& trees, int r) {
    const uint8_t* const key = &trees.ring[r];
    TChoice best;
    for (int node = trees.son[RingSize + 1 + key[0]][1]; node != Nil;) {
        const uint8_t* const text = &trees.ring[node];
        int length = 0;
        while (length < LongestMatch && key[length] == text[length])
            ++length;
        const int distance = (r - node) & (RingSize - 1);
        if (length > best.length || (length == best.length && distance < best.distance))
            best = {length, distance};
        if (length == LongestMatch) break;
        node = trees.son[node][key[length] > text[length]];
    }
    return best;
}

// Compares the coder's match with the plain one at every insertion, naming the input offset of
// the first few that differ.
class TMatchComparison : public TMatchWatch {
  public:
    void Searching(const TMatchTrees& trees, int at) override { Plain = PlainMatch(trees, at); }

    void Found(int r, int length, int position) override {
        const TChoice fast{length, position + 1};
        // The coder first inserts the blanks before its first string, from the nearest back.
        const bool blank = Insertions++ < LongestMatch;
        if (!blank) {
            if (Inserted > 0 && r < LastR) ++Laps;
            LastR = r;
            ++Inserted;
        }
        if (fast == Plain || ++Mismatches > 5) return;
        std::ostringstream where;
        if (blank) {
            where << "blank " << Insertions << " before the input";
        } else {
            where << "input offset " << Laps * RingSize + r - (RingSize - LongestMatch);
        }
        ADD_FAILURE() << "at " << where.str() << " (ring position " << r << "): plain finds "
                      << Plain.Describe() << ", the coder " << fast.Describe();
    }

    int Inserted = 0;

  private:
    TChoice Plain;
    int Insertions = 0, Mismatches = 0, LastR = 0, Laps = 0;
};

Bytes Packed(const Bytes& input, TMatchWatch* watch) {
    Bytes packed;
    size_t at = 0;
    const TThoroughPut put = [&](const uint8_t* buffer, int count) {
        packed.insert(packed.end(), buffer, buffer + count);
    };
    const TThoroughGet get = [&](uint8_t* buffer, int count) {
        int n = 0;
        while (n < count && at < input.size())
            buffer[n++] = input[at++];
        return n;
    };
    if (watch) {
        PackWatched(put, get, *watch);
    } else {
        TThoroughCodec().ThoroughPack(put, get);
    }
    return packed;
}

struct TInput {
    std::string name;
    Bytes bytes;
};

std::vector<TInput> Inputs() {
    std::vector<TInput> inputs;
    const auto add = [&](std::string name, Bytes bytes) {
        inputs.push_back({std::move(name), std::move(bytes)});
    };
    // Around the longest match and the ring's size, and several rounds of the ring: random
    // bytes keep the two-byte prefixes after the first round.
    for (const size_t size : {1u, 2u, 3u, 59u, 60u, 61u, 4036u, 4096u, 5000u, 100000u}) {
        const std::string at = " of " + std::to_string(size);
        add("random" + at, RandomBytes(size, 3));
        add("repetitive" + at, RepetitiveBytes(size, 3));
        add("text" + at, RussianText(size, 3));
        add("blanks" + at, Bytes(size, ' '));
    }
    // Short inputs whose strings near the ring's end read the blanks of its first lap.
    for (size_t size = 61; size <= 130; size += 3) {
        Bytes broken(size, 0x20);
        broken[size / 3] = broken[size / 3 + 1] = 0;
        add("broken run of " + std::to_string(size), broken);
    }
    // Periods around the longest match and the ring's size.
    for (const size_t period : {2u, 59u, 60u, 61u, 4095u, 4096u, 4097u}) {
        const Bytes unit = RandomBytes(period, uint32_t(period));
        Bytes periodic;
        while (periodic.size() < 20000)
            periodic.push_back(unit[periodic.size() % period]);
        add("period " + std::to_string(period), periodic);
    }
    // Prefixes taken up for noise and dropped again for text, and back.
    Bytes mixed;
    for (const Bytes& part : {RandomBytes(20000, 5), RussianText(30000, 5), RandomBytes(20000, 6),
                              RepetitiveBytes(20000, 6)})
        mixed.insert(mixed.end(), part.begin(), part.end());
    add("noise, text, noise", mixed);
    return inputs;
}

} // namespace

TEST(ThoroughMatches, TheCoderChoosesThePlainMatchAtEveryPosition) {
    for (const TInput& input : Inputs()) {
        SCOPED_TRACE(input.name);
        TMatchComparison comparison;
        const Bytes watched = Packed(input.bytes, &comparison);
        // The input's own strings, and those the coder moves on to past the input's end.
        EXPECT_GE(comparison.Inserted, static_cast<int>(input.bytes.size()));
        // Watching asks for a match at every insertion, which changes nothing in the code.
        EXPECT_EQ(watched, Packed(input.bytes, nullptr));
    }
}
