#pragma once
// The tables of the thorough codec, private to its sources and its tests. Four ideas, one
// struct each: the ring with the binary trees that find matches in it (TMatchTrees), the order
// of each tree kept as links between neighbours, with the neighbours left for the next
// insertion (TTreeOrder, TNextPlace), the index of the strings' two-byte prefixes
// (TPrefixIndex), and the adaptive Huffman code of literals and match lengths (TAdaptiveCode).
// Each invariant is stated once, on the data that keeps it; the functions that rely on it name
// it.

#include "support/aThoroughCodec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace thorough_codec {

constexpr int RingSize = 4096;   // ring positions are 12 bits
constexpr int LongestMatch = 60; // bytes of a string, the longest match
// A match of at most this many bytes is sent as literals.
constexpr int MaxLiteralMatch = 2;
// The adaptive code's alphabet: the 256 literals, then the match lengths 3..LongestMatch.
constexpr int SymbolCount = 256 - MaxLiteralMatch + LongestMatch;
constexpr int NodeCount = 2 * SymbolCount - 1; // nodes of the Huffman tree
constexpr int Root = NodeCount - 1;
// The root's frequency at which the Huffman tree is rebuilt with halved frequencies.
constexpr uint16_t RebuildFrequency = 0x8000;
// No node: one past the ring's last position.
constexpr int Nil = RingSize;
// What the ring holds before the input fills it.
constexpr uint8_t Blank = 0x20;

// The last index from `from` on whose frequency is below `count`. The frequencies from `from`
// on never decrease and are followed by at least eight entries above any count; the result is
// from - 1 where frequency[from] is not below `count`.
inline int LastBelowPlain(const uint16_t* frequency, int from, unsigned count) {
    int i = from;
    while (frequency[i] < count)
        ++i;
    return i - 1;
}

#if defined(__SSE2__)
// LastBelowPlain eight frequencies at a time.
inline int LastBelowWide(const uint16_t* frequency, int from, unsigned count) {
    // Compared as signed numbers, frequencies keep their order with the top bit flipped.
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i below = _mm_set1_epi16(short((count - 1) ^ 0x8000));
    for (int i = from;; i += 8) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&frequency[i]));
        const int atOrAbove = _mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(f, flip), below));
        if (atOrAbove != 0) return i + std::countr_zero(unsigned(atOrAbove)) / 2 - 1;
    }
}
#endif

inline int LastBelow(const uint16_t* frequency, int from, unsigned count) {
#if defined(__SSE2__)
    return LastBelowWide(frequency, from, count);
#else
    return LastBelowPlain(frequency, from, count);
#endif
}

// The result of make, which allocates tables for one pack or unpack; raises EThoroughCodecError
// where there is no memory for them.
template <class F>
auto MakeTables(F&& make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        throw EThoroughCodecError("ThoroughCodec : Cannot get memory for dictionary tables");
    }
}

// The adaptive Huffman code of the literals and match lengths: a symbol's code is the path from
// the root down to its leaf, and every symbol sent or received counts once more.
struct TAdaptiveCode {
    // Node frequencies in node order, which never decreases: a node that counts up past the one
    // after it swaps places with the last node that counts less (Move), taking its subtree
    // along. The Root is the last node and counts the most; after it come eight sentinels above
    // every frequency, so that LastBelow stops without looking at the end.
    uint16_t frequency[NodeCount + 8];
    // parent[node] for every node but the Root; parent[NodeCount + symbol] is the leaf of the
    // symbol; the last entry is spare (SecondChild).
    uint16_t parent[NodeCount + SymbolCount + 1];
    // child[node] is the first of an inner node's two children, which are next to each other
    // (an odd node is a second child), or NodeCount + symbol for a leaf.
    uint16_t child[NodeCount];

    // Each symbol counted once, in a balanced tree.
    void Start();
    // Counts one more occurrence of symbol and restores the order of the nodes.
    void Count(int symbol);
    // Node has just counted up to `count`, more than the node after it: moves it. Returns the
    // place its subtree moved to.
    int Move(int node, unsigned count);

  private:
    void Rebuild();
    // The parent entry of the second of the children that child entry `first` starts: first + 1
    // for an inner node's pair, and for a symbol, which is alone, the spare entry, so that both
    // parent links are written without asking which.
    static int SecondChild(int first) {
        return first < NodeCount ? first + 1 : NodeCount + SymbolCount;
    }
};

// The ring and the match trees over it.
struct TMatchTrees {
    // The last RingSize bytes; then a copy of the first LongestMatch - 1 of them, so that the
    // string at every position reads LongestMatch bytes in a row; then slack for reads eight
    // bytes wide, which a string read at Nil also lands in.
    uint8_t ring[RingSize + LongestMatch + 8];
    // One binary search tree per first byte, of the strings of LongestMatch bytes at ring
    // positions, in byte order; no two strings of a tree are equal, as a string equal to one
    // in its tree takes that node's place. son[x][0] is x's left son, son[x][1] its right one,
    // Nil where there is none; the root of the tree of byte c is the right son of the header
    // node RingSize + 1 + c.
    uint16_t son[RingSize + 257][2];
    // Each node's parent, a header node for a root; Nil for a position in no tree.
    uint16_t parent[RingSize + 1];
};

// Each node's neighbours in the order of its tree: a string's place is found by stepping
// along them, and two neighbours bound the place of a new string between them.
struct TTreeOrder {
    // The nodes before and after x in order, Nil past either end.
    uint16_t before[RingSize + 1], after[RingSize + 1];
    // How many bytes x shares with the node after it, 0 where there is none. The entries of Nil
    // are scratch, written where a string is linked at either end, except shared[Nil], which
    // stays 0: a place's length beside a Nil neighbour is always 0.
    uint8_t shared[RingSize + 1];
};

// What an insertion leaves for the insertion at the next ring position, `position`. A
// neighbour that shares at least two bytes with the string inserted is, one position on, in
// the tree of the next string, keeps its order with it and shares one byte less. So the next
// string lies between node[1] below and node[0] above and shares exactly length[1] and
// length[0] bytes with them, wherever they are not Nil and still in its tree. Where the
// insertion replaced a node, equal is that node one position on instead, and shares at least
// equalLength bytes with the next string, where its first byte is the same.
//
// Across the end of the ring, the ring's copy of its first bytes may still hold the blanks (at
// the end of a short input): there only the first byte of equal is trusted, and no neighbours
// are left.
struct TNextPlace {
    int position = Nil; // Nil: nothing is left
    int node[2], length[2];
    int equal, equalLength;

    // Leaves on `side` the node one position on from `neighbour`, which shares `shares` bytes
    // with the string inserted. Nil is one past the ring's last position: the string there
    // lies across the end of the ring.
    void Leave(int side, int neighbour, int shares) {
        node[side] = shares >= 2 ? neighbour + 1 : Nil;
        length[side] = shares - 1;
    }
};

// The two-byte prefixes of each tree's strings, kept while many strings are placed from the
// root, as in input with few repeats: where no string in its tree begins with the first two
// bytes of a string, that string's place is found from them without a walk. While kept, every
// entry below describes the trees exactly.
struct TPrefixIndex {
    bool kept = false;
    // Bit b of word present[c][w]: some string of the tree of c continues with byte 64 w + b.
    uint64_t present[256][4];
    // The last string in order with each prefix (first byte << 8 | second), which shares fewer
    // than two bytes with the string after it; read only where the prefix is present.
    std::unique_ptr<uint16_t[]> last;
    // The first string of each tree, Nil for an empty tree.
    uint16_t first[256];
    // How many insertions since the ring position last passed 0 found nothing left by the one
    // before and no string sharing two bytes: those the prefixes place without a walk.
    int placeable = 0;

    static int PrefixAt(const uint8_t* ring, int x) { return ring[x] << 8 | ring[x + 1]; }
    void Mark(int prefix, bool isPresent) {
        const uint64_t bit = uint64_t(1) << (prefix & 63);
        uint64_t& word = present[prefix >> 8][(prefix >> 6) & 3];
        word = isPresent ? word | bit : word & ~bit;
    }
};

// Where a string goes in its tree: between node[1] below and node[0] above (Nil past either
// end), sharing length[1] and length[0] bytes with them; or in the place of `equal`, a node
// that holds the same LongestMatch bytes.
struct TPlace {
    int node[2] = {Nil, Nil};
    int length[2] = {0, 0};
    int equal = Nil;
};

// The match finder of the coder: inserts the string at each ring position into its tree,
// finding the longest earlier string it shares more than MaxLiteralMatch bytes with, and
// deletes the string the ring moves past.
struct TMatchFinder {
    TMatchTrees trees;
    TTreeOrder order;
    TNextPlace next;
    TPrefixIndex prefixes;
    // The match of the last insertion that asked for one: its length (MaxLiteralMatch or
    // less: none) and the distance back to it less one.
    int matchLength, matchPosition;

    void Start();
    // Links the string at ring position `at` into the tree of its first byte. With wantMatch,
    // records the longest earlier string it shares more than MaxLiteralMatch bytes with: of
    // the nodes on the path from the root to its place, the one sharing most, the nearest
    // among equals. Both kinds, with and without keeping the prefixes, exist so that neither
    // asks on every string whether they are kept.
    template <bool Prefixes>
    void Insert(int at, bool wantMatch);
    // Takes the string at `at` out of its tree, where it is in one. In the coder's loop itself:
    // a call and the registers it saves cost about as much as the unlinking.
    template <bool Prefixes>
    [[gnu::always_inline]] void Delete(int at) {
        if (trees.parent[at] != Nil) Unlink<Prefixes>(at);
    }
    // Takes up or drops the prefixes for the next round of the ring, from the one that ended.
    void ChoosePrefixes();

  private:
    // Each `at` below is the ring position of the string being inserted or deleted.
    template <bool Prefixes>
    [[gnu::always_inline]] void Unlink(int at);
    void KeepPrefixes();
    [[gnu::always_inline]] bool PlaceByPrefix(int at, TPlace& place) const;
    bool SearchWide(int at, TPlace& place, int& best);
    [[gnu::always_inline]] void PrefixLinked(int at, const TPlace& place);
    [[gnu::always_inline]] bool FindNear(int at, TPlace& place, int& node, int& length,
                                         int& right) const;
    [[gnu::always_inline]] bool StepToPlace(int at, int node, int length, int right,
                                            TPlace& place) const;
    [[gnu::always_inline]] void ClimbToPlace(int at, int side, TPlace& place) const;
    void WalkDown(int at, int top, int side, TPlace& place, int& best) const;
    [[gnu::always_inline]] int NearestLongest(int at, int node, int longest,
                                              const TPlace& place) const;
    [[gnu::always_inline]] int LinkAt(int at, const TPlace& place);
    [[gnu::always_inline]] void Replace(int old, int at);
    // Makes `node` the son of `parent` on the given side.
    void Link(int parent, int side, int node) {
        trees.son[parent][side] = static_cast<uint16_t>(node);
        trees.parent[node] = static_cast<uint16_t>(parent);
    }
};

// Lets a test follow the match finder: a coder given a watch asks for a match at every
// insertion, not only for the strings whose match it sends, which changes neither the trees
// nor the code.
class TMatchWatch {
  public:
    virtual ~TMatchWatch() = default;
    // Before the string at ring position `at` goes into its tree.
    virtual void Searching(const TMatchTrees& trees, int at) = 0;
    // The match the finder chose for it, as TMatchFinder::matchLength and matchPosition.
    virtual void Found(int at, int length, int position) = 0;
};

int64_t PackWatched(const TThoroughPut& Put, const TThoroughGet& Get, TMatchWatch& watch);

template <bool Prefixes>
inline void TMatchFinder::Unlink(int at) {
    auto& son = trees.son;
    auto& parent = trees.parent;
    const int prev = order.before[at];
    if (Prefixes) {
        // Where the string deleted was the last with its prefix, the one before it is the last
        // now if it begins the same, else none is left.
        if (order.shared[at] < 2) {
            const int prefix = TPrefixIndex::PrefixAt(trees.ring, at);
            if (order.shared[prev] >= 2) {
                prefixes.last[prefix] = static_cast<uint16_t>(prev);
            } else {
                prefixes.Mark(prefix, false);
            }
        }
        if (prev == Nil) prefixes.first[trees.ring[at]] = order.after[at];
    }
    order.after[prev] = order.after[at];
    order.before[order.after[at]] = static_cast<uint16_t>(prev);
    order.shared[prev] = std::min(order.shared[prev], order.shared[at]);
    int heir;
    if (son[at][1] == Nil) {
        heir = son[at][0];
    } else if (son[at][0] == Nil) {
        heir = son[at][1];
    } else {
        // The node before in order, the rightmost of the left subtree, takes the place.
        heir = prev;
        if (heir != son[at][0]) {
            son[parent[heir]][1] = son[heir][0];
            parent[son[heir][0]] = parent[heir];
            son[heir][0] = son[at][0];
            parent[son[at][0]] = static_cast<uint16_t>(heir);
        }
        son[heir][1] = son[at][1];
        parent[son[at][1]] = static_cast<uint16_t>(heir);
    }
    parent[heir] = parent[at];
    son[parent[at]][son[parent[at]][1] == at] = static_cast<uint16_t>(heir);
    parent[at] = Nil;
}

} // namespace thorough_codec
