#include "support/aThoroughCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int N = 4096;                     // ring size; positions are 12 bits
constexpr int F = 60;                       // longest match
constexpr int THRESHOLD = 2;                // matches this short are sent as literals
constexpr int N_CHAR = 256 - THRESHOLD + F; // literals and match lengths 3..F
constexpr int T = 2 * N_CHAR - 1;           // nodes of the Huffman tree
constexpr int R = T - 1;                    // its root
constexpr uint16_t MAX_FREQ = 0x8000;
constexpr int NIL = N;
constexpr uint8_t Blank = 0x20;

// The prefix code of a position's upper 6 bits u: lengths 3..8 bits, assigned canonically in
// increasing order of u, kept left-aligned in a byte.
struct TPositionCodes {
    std::array<uint8_t, 64> Code{}, Length{};
    // For any byte whose leading bits are the code of u: that u and the code's length.
    std::array<uint8_t, 256> DecodeU{}, DecodeLength{};

    constexpr TPositionCodes() {
        unsigned next = 0;
        for (unsigned u = 0; u < 64; ++u) {
            const unsigned length = u < 1    ? 3
                                    : u < 4  ? 4
                                    : u < 12 ? 5
                                    : u < 24 ? 6
                                    : u < 48 ? 7
                                             : 8;
            Code[u] = static_cast<uint8_t>(next);
            Length[u] = static_cast<uint8_t>(length);
            const unsigned span = 1u << (8 - length);
            for (unsigned v = next; v < next + span; ++v) {
                DecodeU[v] = static_cast<uint8_t>(u);
                DecodeLength[v] = static_cast<uint8_t>(length);
            }
            next += span;
        }
    }
};
constexpr TPositionCodes PositionCodes;
static_assert(PositionCodes.Code[4] == 0x50 && PositionCodes.Code[12] == 0x90 &&
              PositionCodes.Code[24] == 0xC0 && PositionCodes.Code[63] == 0xFF);

// Where a string goes in its tree: between its neighbours in order, Node[1] below it and
// Node[0] above it (NIL past either end), sharing Length[1] and Length[0] bytes with it; or in
// the place of Equal, a node that holds the same F bytes.
struct TPlace {
    int Node[2] = {NIL, NIL};
    int Length[2] = {0, 0};
    int Equal = NIL;
};

// The tables of one pack or unpack, created zeroed and dropped at its end.
struct TThoroughTables {
    // The ring and a copy of its first F - 1 bytes, then slack for wide compares.
    uint8_t text[N + F + 8];
    // Match-tree links: links[x][0] is the left son of x, links[x][1] the right one;
    // the right sons of N + 1 + c are the roots of the trees of strings starting with c.
    uint16_t links[N + 257][2], dad[N + 1];
    // Each node's neighbours in the order of its tree, NIL past either end, and how many
    // bytes it shares with the one after it, 0 where there is none. The entries of NIL itself
    // are scratch, except its shared length, which stays 0.
    uint16_t before[N + 1], after[N + 1];
    uint8_t shared[N + 1];
    // Huffman frequencies, then sentinels above every frequency for eight-wide searches.
    uint16_t freq[T + 8], prnt[T + N_CHAR + 1], son[T];
    // The parent link of the second of the children that son link k starts: k + 1 for an inner
    // node's pair, and for a symbol, which is alone, a spare entry at the end, so that both
    // links are written without asking which.
    int SecondChild(int k) const { return k < T ? k + 1 : T + N_CHAR; }
    int matchPosition, matchLength;
    // What each insertion tells of the place of the string at the next ring position,
    // nearFor. The strings one position on from two strings that share at least one byte
    // keep their order and share one byte less; so that string lies between near[1] and
    // near[0] and shares exactly nearLength[1] and nearLength[0] bytes with them, where
    // they are not NIL and still in its tree. Where the insertion replaced a node, the string
    // shares at least F - 1 bytes with nearEqual instead.
    //
    // This does not hold across the end of the ring before the copy of its first bytes is
    // filled (at the end of a short input): there nothing is left.
    int nearFor, near[2], nearLength[2], nearEqual, nearEqualLength;
    // The strings' first two bytes, kept while many strings are placed from the root, as in
    // input with few repeats: where no string in its tree begins with the two first bytes of a
    // string, that string's place is found from them without a walk. Within each tree, which
    // beginnings some string has, a bit each; the last string in order with each beginning
    // there is (read only where its bit is set); the first string of each tree, NIL for an
    // empty tree.
    bool pairsKept;
    uint64_t pairSeen[256][4];
    std::unique_ptr<uint16_t[]> lastWithPair;
    uint16_t firstInTree[256];
    // How many insertions since the ring position last passed 0 found nothing left by the
    // insertion before and no string sharing two bytes: those the beginnings place without a
    // walk.
    int loners;

    // The string after y is NIL where y is the ring's last position: it lies across the end.
    void Leave(int y, int length, int side) {
        near[side] = length >= 2 ? y + 1 : NIL;
        nearLength[side] = length - 1;
    }

    void StartHuff();
    void Reconstruct();
    void Update(int c);
    int Move(int c, unsigned k);
    int LastBelow(int from, unsigned k) const;

    uint16_t& lson(int x) { return links[x][0]; }
    uint16_t& rson(int x) { return links[x][1]; }
    // Makes x the son of p on the given side.
    void Link(int p, int side, int x) {
        links[p][side] = static_cast<uint16_t>(x);
        dad[x] = static_cast<uint16_t>(p);
    }
    void InitTree();
    // The insertion and the deletion come in two kinds, with and without keeping the
    // beginnings, so that neither asks on every string whether they are kept.
    template <bool Pairs>
    void InsertNode(int r, bool wantMatch);
    int PairAt(int x) const { return text[x] << 8 | text[x + 1]; }
    void SetPair(int pair, bool seen) {
        const uint64_t bit = uint64_t(1) << (pair & 63);
        uint64_t& word = pairSeen[pair >> 8][(pair >> 6) & 3];
        word = seen ? word | bit : word & ~bit;
    }
    void KeepPairs();
    void ChoosePairs();
    bool SearchWide(int r, TPlace& place, int& best);
    bool PlaceByPair(int r, TPlace& place) const;
    void PairLinked(int r, const TPlace& place);
    // Each a part of both kinds of insertion, as one piece of code with it.
    [[gnu::always_inline]] bool FindNear(int r, TPlace& place, int& y, int& length,
                                         int& right) const;
    [[gnu::always_inline]] bool StepToPlace(int r, int y, int length, int right,
                                            TPlace& place) const;
    [[gnu::always_inline]] void ClimbToPlace(int r, int side, TPlace& place) const;
    void WalkDown(int r, int p, int side, TPlace& place, int& best) const;
    [[gnu::always_inline]] int NearestLongest(int r, int y, int longest, const TPlace& place) const;
    [[gnu::always_inline]] void Replace(int p, int r);
    // Takes p out of its tree, where it is in one.
    template <bool Pairs>
    void DeleteNode(int p) {
        if (dad[p] != NIL) Unlink<Pairs>(p);
    }
    // In the coder's loop itself: the call and the registers it saves cost about as much as
    // the unlinking.
    template <bool Pairs>
    [[gnu::always_inline]] void Unlink(int p);
};

std::unique_ptr<TThoroughTables> AllocTables() {
    try {
        return std::make_unique<TThoroughTables>();
    } catch (const std::bad_alloc&) {
        throw EThoroughCodecError("ThoroughCodec : Cannot get memory for dictionary tables");
    }
}

void TThoroughTables::StartHuff() {
    for (int i = 0; i < N_CHAR; ++i) {
        freq[i] = 1;
        son[i] = static_cast<uint16_t>(i + T);
        prnt[i + T] = static_cast<uint16_t>(i);
    }
    for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
        freq[j] = freq[i] + freq[i + 1];
        son[j] = static_cast<uint16_t>(i);
        prnt[i] = prnt[i + 1] = static_cast<uint16_t>(j);
    }
    std::fill(freq + T, std::end(freq), 0xFFFF);
    prnt[R] = 0;
}

// Rebuilds the tree with halved frequencies once the root reaches MAX_FREQ.
void TThoroughTables::Reconstruct() {
    int j = 0;
    for (int i = 0; i < T; ++i) {
        if (son[i] >= T) {
            freq[j] = static_cast<uint16_t>((freq[i] + 1) / 2);
            son[j] = son[i];
            ++j;
        }
    }
    for (int i = 0, j = N_CHAR; j < T; i += 2, ++j) {
        const uint16_t f = freq[i] + freq[i + 1];
        int k = j - 1;
        while (f < freq[k])
            --k;
        ++k;
        for (int m = j; m > k; --m) {
            freq[m] = freq[m - 1];
            son[m] = son[m - 1];
        }
        freq[k] = f;
        son[k] = static_cast<uint16_t>(i);
    }
    for (int i = 0; i < T; ++i) {
        const int k = son[i];
        if (k >= T) {
            prnt[k] = static_cast<uint16_t>(i);
        } else {
            prnt[k] = prnt[k + 1] = static_cast<uint16_t>(i);
        }
    }
}

// The last node from `from` on whose frequency is below k, where freq[from] is: the nodes
// from there on stay sorted by frequency, and the sentinels after them are above any k.
int TThoroughTables::LastBelow(int from, unsigned k) const {
#if defined(__SSE2__)
    // Eight at once. Compared as signed numbers, frequencies keep their order with the top bit
    // flipped.
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i below = _mm_set1_epi16(short((k - 1) ^ 0x8000));
    for (int i = from;; i += 8) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&freq[i]));
        const int atOrAbove = _mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(f, flip), below));
        if (atOrAbove != 0) return i + std::countr_zero(unsigned(atOrAbove)) / 2 - 1;
    }
#else
    int i = from;
    while (freq[i] < k)
        ++i;
    return i - 1;
#endif
}

// Counts one more occurrence of symbol c and restores the order of the nodes by frequency.
void TThoroughTables::Update(int c) {
    if (freq[R] == MAX_FREQ) Reconstruct();
    c = prnt[c + T];
    do {
        const unsigned k = ++freq[c];
        if (k > freq[c + 1]) c = Move(c, k);
        c = prnt[c];
    } while (c != 0);
}

// Node c has just counted up to k, more than the node after it: it swaps places with the last
// node that counts less, taking its children along. Returns the place c's subtree moved to.
int TThoroughTables::Move(int c, unsigned k) {
    const int l = LastBelow(c + 1, k);
    freq[c] = freq[l];
    freq[l] = static_cast<uint16_t>(k);
    const int i = son[c];
    prnt[i] = prnt[SecondChild(i)] = static_cast<uint16_t>(l);
    const int j = son[l];
    son[l] = static_cast<uint16_t>(i);
    prnt[j] = prnt[SecondChild(j)] = static_cast<uint16_t>(c);
    son[c] = static_cast<uint16_t>(j);
    return l;
}

void TThoroughTables::InitTree() {
    for (int i = N + 1; i <= N + 256; ++i)
        rson(i) = NIL;
    for (int i = 0; i < N; ++i)
        dad[i] = NIL;
    nearFor = NIL;
    pairsKept = false;
    loners = 0;
}

// Of the N insertions in a round of the ring, how many the beginnings must place, or would
// have placed, for them to be taken up or kept: keeping them costs a little on every
// insertion.
constexpr int TakePairsAbove = N / 4;
constexpr int DropPairsBelow = N / 16;

// Starts keeping the beginnings, taking them from the order of every tree.
void TThoroughTables::KeepPairs() {
    if (!lastWithPair) {
        try {
            // Left unfilled: an entry is read only where its bit is set.
            lastWithPair = std::make_unique_for_overwrite<uint16_t[]>(256 * 256);
        } catch (const std::bad_alloc&) {
            throw EThoroughCodecError("ThoroughCodec : Cannot get memory for dictionary tables");
        }
    }
    pairsKept = true;
    std::memset(pairSeen, 0, sizeof pairSeen);
    for (int c = 0; c < 256; ++c) {
        int x = rson(N + 1 + c);
        if (x != NIL) {
            while (lson(x) != NIL)
                x = lson(x);
        }
        firstInTree[c] = static_cast<uint16_t>(x);
        for (; x != NIL; x = after[x]) {
            const int pair = PairAt(x);
            SetPair(pair, true);
            if (shared[x] < 2) lastWithPair[pair] = static_cast<uint16_t>(x);
        }
    }
}

// Takes up or drops the beginnings for the next round of the ring, from the one that ended.
void TThoroughTables::ChoosePairs() {
    if (!pairsKept && loners > TakePairsAbove) {
        KeepPairs();
    } else if (pairsKept && loners < DropPairsBelow) {
        pairsKept = false;
    }
    loners = 0;
}

// Where no string in r's tree begins with r's first two bytes, r's neighbours are the last
// string with the nearest beginning below r's and the string after it, and r shares just its
// first byte with each: found from the beginnings kept, without a walk. False where some
// string begins as r does.
bool TThoroughTables::PlaceByPair(int r, TPlace& place) const {
    const int c = text[r], second = text[r + 1];
    const uint64_t* const seen = pairSeen[c];
    int word = second >> 6;
    if (seen[word] >> (second & 63) & 1) return false;
    // The beginnings below r's, in its word and then in the words below.
    uint64_t bits = seen[word] & ((uint64_t(1) << (second & 63)) - 1);
    while (bits == 0 && word > 0)
        bits = seen[--word];
    const int below =
        bits == 0 ? NIL : lastWithPair[c << 8 | word << 6 | (63 - std::countl_zero(bits))];
    const int above = below == NIL ? firstInTree[c] : after[below];
    place.Node[1] = below;
    place.Node[0] = above;
    place.Length[1] = below == NIL ? 0 : 1;
    place.Length[0] = above == NIL ? 0 : 1;
    return true;
}

// Finds r's place where the insertion before left nothing: from the beginnings where they are
// kept and tell it, else from the root, true then, the best match being the best on the way
// down.
bool TThoroughTables::SearchWide(int r, TPlace& place, int& best) {
    if (pairsKept && PlaceByPair(r, place)) {
        ++loners;
        return false;
    }
    WalkDown(r, N + 1 + text[r], 1, place, best);
    loners += place.Equal == NIL && std::max(place.Length[0], place.Length[1]) < 2;
    return true;
}

// Keeps the beginnings for r, just linked into its tree at place.
void TThoroughTables::PairLinked(int r, const TPlace& place) {
    const int pair = PairAt(r);
    SetPair(pair, true);
    // The string above r shares fewer than two bytes with it: r is the last with its beginning.
    if (place.Length[0] < 2) lastWithPair[pair] = static_cast<uint16_t>(r);
    if (place.Node[1] == NIL) firstInTree[pair >> 8] = static_cast<uint16_t>(r);
}

// The length of the common prefix of two F-byte strings that agree before byte `from`
// (from < F), and whether a sorts at or after b; compared eight bytes at a time, both may be
// read up to F + 7 bytes past their first.
inline int CommonLength(const uint8_t* a, const uint8_t* b, int& notBelow, int from) {
    static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
    for (int i = from; i < F; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const int at = i + std::countr_zero(x ^ y) / 8;
            if (at >= F) break;
            // Read most significant byte first, the words order as their first difference.
            notBelow = __builtin_bswap64(x) > __builtin_bswap64(y);
            return at;
        }
    }
    notBelow = 1;
    return F;
}

// A match as one number: its length above its nearness (N - distance), so that a longer
// match, or a nearer one of the same length, is simply a larger number.
inline int Score(int r, int y, int length) {
    return length << 12 | ((y - r) & (N - 1));
}

// How far r's place may lie from the node a search starts from, in steps along the order,
// before the search walks down from the root instead.
constexpr int MaxSteps = 16;

// Finds r's place by stepping along the order of its tree from y, which shares exactly
// `length` bytes with r and which r lies beyond on the side given by `right`. Most steps
// compare nothing: where what r shares with y differs from what y shares with its neighbour,
// that tells on which side of the neighbour r lies and what the two share. False when r lies
// more than MaxSteps nodes away: place then holds the last node reached as r's nearest known
// node on that side.
inline bool TThoroughTables::StepToPlace(int r, int y, int length, int right, TPlace& place) const {
    const uint8_t* const key = &text[r];
    for (int steps = 0; steps < MaxSteps; ++steps) {
        // y's neighbour towards r and what the two share.
        const int next = right ? after[y] : before[y];
        int nextLength = shared[right ? y : next];
        if (nextLength > length) {
            // next shares with y the byte where r leaves them both: r lies beyond it.
            y = next;
            continue;
        }
        if (nextLength == length) {
            int nextRight;
            nextLength = CommonLength(key, &text[next], nextRight, length);
            if (nextLength == F) {
                place.Equal = next;
                return true;
            }
            if (nextRight == right) {
                y = next;
                length = nextLength;
                continue;
            }
        }
        place.Node[right] = y;
        place.Length[right] = length;
        place.Node[!right] = next;
        place.Length[!right] = nextLength;
        return true;
    }
    place.Node[right] = y;
    place.Length[right] = length;
    return false;
}

// Climbs from place.Node[side], which r lies beyond on that side, to the lowest node whose
// subtree holds r's place, and walks down from there: each ancestor reached from a son on the
// side away from r bounds the subtree climbed out of.
inline void TThoroughTables::ClimbToPlace(int r, int side, TPlace& place) const {
    int parent = place.Node[side];
    for (int w = parent;;) {
        const int u = dad[w];
        if (u > N) break;
        if (links[u][side] != w) {
            int right;
            const int i = CommonLength(&text[r], &text[u], right, 1);
            if (i == F) {
                place.Equal = u;
                return;
            }
            place.Node[right] = u;
            place.Length[right] = i;
            if (right != side) break;
            parent = u;
        }
        w = u;
    }
    int best = 0;
    WalkDown(r, parent, side, place, best);
}

// Walks down from p's son on `side` to r's place, or to the node that equals r, and gives the
// best match on the way as a Score. The nodes in place bound the subtree walked, and each node
// met lies between the nearest nodes met on either side, so it shares with r at least what
// both of them do: its comparison starts there.
void TThoroughTables::WalkDown(int r, int p, int side, TPlace& place, int& best) const {
    const uint8_t* const key = &text[r];
    // In registers during the walk: the nearest nodes below and above and their lengths.
    int below = place.Node[1], above = place.Node[0];
    int belowLength = place.Length[1], aboveLength = place.Length[0];
    int found = 0;
    int known = std::max(1, std::min(belowLength, aboveLength));
    int y = links[p][side];
    // The first word that the comparison with y reads, fetched with y.
    uint64_t first;
    std::memcpy(&first, &text[y + known], 8);
    while (y != NIL) {
        // Both sons and their first words are fetched before the comparison says which one
        // comes next; NIL's text is the slack after the ring's copy.
        const int sons[2] = {links[y][0], links[y][1]};
        uint64_t firsts[2];
        std::memcpy(&firsts[0], &text[sons[0] + known], 8);
        std::memcpy(&firsts[1], &text[sons[1] + known], 8);
        uint64_t k;
        std::memcpy(&k, key + known, 8);
        int i;
        if (k != first) {
            i = known + std::countr_zero(k ^ first) / 8;
            if (i >= F) {
                i = F;
                side = 1;
            } else {
                side = __builtin_bswap64(k) > __builtin_bswap64(first);
            }
        } else {
            i = known + 8 < F ? CommonLength(key, &text[y], side, known + 8) : F;
            if (i == F) side = 1;
        }
        found = std::max(found, Score(r, y, i));
        if (i == F) {
            place.Equal = y;
            break;
        }
        below = side ? y : below;
        belowLength = side ? i : belowLength;
        above = side ? above : y;
        aboveLength = side ? aboveLength : i;
        y = sons[side];
        first = firsts[side];
    }
    place.Node[1] = below;
    place.Node[0] = above;
    place.Length[1] = belowLength;
    place.Length[0] = aboveLength;
    best = std::max(best, found);
}

// Of the nodes on the path from the root to r's parent y that share the longest length with
// r, the nearest, as a Score. They lie below the lowest ancestors on either side that share
// less, as the strings further out in order share less still; r's neighbours are its lowest
// ancestors on either side.
inline int TThoroughTables::NearestLongest(int r, int y, int longest, const TPlace& place) const {
    int best = 0;
    bool outside[2] = {place.Length[0] < longest, place.Length[1] < longest};
    for (; y < N; y = dad[y]) {
        int right;
        const int i = CommonLength(&text[r], &text[y], right, 1);
        best = std::max(best, Score(r, y, i));
        if (i < longest) {
            outside[right] = true;
            if (outside[0] && outside[1]) break;
        }
    }
    return best;
}

// Links ring position r into the tree of its first byte. With wantMatch, records the longest
// earlier string it shares more than THRESHOLD bytes with: of the nodes on the path from the
// root to r's place, the one sharing most, the nearest among equals.
//
// The search starts from what the insertion before found, rather than from the root: the
// place is the same, between the same neighbours, and the strings one position on from the
// last string's neighbours are often the neighbours of r's string. Where r lies further away,
// the search climbs from there to a subtree that holds r's place. Where the insertion before
// left nothing, the two first bytes kept place r when no string begins as r does.
template <bool Pairs>
void TThoroughTables::InsertNode(int r, bool wantMatch) {
    lson(r) = rson(r) = NIL;
    const auto keep = [&](int best) {
        matchLength = best >> 12;
        matchPosition = (N - 1) - (best & (N - 1));
    };
    TPlace place;
    int best = 0;
    int y, length, right;
    bool fromRoot = false;
    if (!FindNear(r, place, y, length, right)) {
        fromRoot = SearchWide(r, place, best);
        // Placed from the beginnings, r shares no more than a byte with any string: its match
        // is sent as a literal.
        wantMatch = wantMatch && fromRoot;
    } else if (y != NIL && !StepToPlace(r, y, length, right, place)) {
        ClimbToPlace(r, right, place);
    }
    nearFor = (r + 1) & (N - 1);
    if (const int equal = place.Equal; equal != NIL) {
        // r holds the same F bytes as equal, the only node that shares them all.
        Replace(equal, r);
        keep(Score(r, equal, F));
        nearEqual = (equal + 1) & (N - 1);
        nearEqualLength = r == N - 1 || equal == N - 1 ? 1 : F - 1;
        return;
    }
    // Of two neighbours, either the lower has no right son or the higher no left son, and
    // that free son is r's place; with neither, the tree is empty.
    const int below = place.Node[1], above = place.Node[0];
    int side = below != NIL && rson(below) == NIL;
    int parent = place.Node[side];
    if (parent == NIL) {
        parent = N + 1 + text[r];
        side = 1;
    }
    Link(parent, side, r);
    before[r] = static_cast<uint16_t>(below);
    after[r] = static_cast<uint16_t>(above);
    after[below] = static_cast<uint16_t>(r);
    before[above] = static_cast<uint16_t>(r);
    shared[below] = static_cast<uint8_t>(place.Length[1]);
    shared[r] = static_cast<uint8_t>(place.Length[0]);
    nearEqual = NIL;
    Leave(below, place.Length[1], 1);
    Leave(above, place.Length[0], 0);
    if (r == N - 1) nearFor = NIL;
    if (Pairs) PairLinked(r, place);

    if (!wantMatch || fromRoot) return keep(best);
    // Common lengths up to THRESHOLD are sent as literals whatever their position.
    const int longest = std::max(place.Length[0], place.Length[1]);
    if (longest <= THRESHOLD) return keep(longest << 12);
    keep(NearestLongest(r, parent, longest, place));
}

// What the insertion before left for r: false when it is nothing. Else either r's place, in
// place (with y NIL), or a node y to step from, which shares exactly `length` bytes with r,
// r lying beyond it on the side `right`.
inline bool TThoroughTables::FindNear(int r, TPlace& place, int& y, int& length, int& right) const {
    if (r != nearFor) return false;
    if (nearEqual != NIL) {
        y = nearEqual;
        if (dad[y] == NIL || text[y] != text[r]) return false;
        length = CommonLength(&text[r], &text[y], right, nearEqualLength);
        if (length == F) {
            place.Equal = y;
            y = NIL;
        }
        return true;
    }
    // A node one position on from a neighbour of r's string is r's neighbour when still there.
    const int below = near[1], above = near[0];
    const bool hasBelow = below != NIL && dad[below] != NIL;
    const bool hasAbove = above != NIL && dad[above] != NIL;
    if (hasBelow && hasAbove && after[below] == above) {
        place.Node[1] = below;
        place.Node[0] = above;
        place.Length[1] = nearLength[1];
        place.Length[0] = nearLength[0];
        y = NIL;
        return true;
    }
    if (!hasBelow && !hasAbove) return false;
    // Of two, the one sharing more with r: fewer strings lie between it and r.
    right = hasBelow && (!hasAbove || nearLength[1] >= nearLength[0]);
    y = near[right];
    length = nearLength[right];
    return true;
}

// r holds the same F bytes as p: r takes p's place.
inline void TThoroughTables::Replace(int p, int r) {
    Link(r, 0, lson(p));
    Link(r, 1, rson(p));
    Link(dad[p], rson(dad[p]) == p, r);
    before[r] = before[p];
    after[r] = after[p];
    after[before[p]] = static_cast<uint16_t>(r);
    before[after[p]] = static_cast<uint16_t>(r);
    shared[r] = shared[p];
    dad[p] = NIL;
    if (pairsKept) {
        const int pair = PairAt(r);
        if (shared[p] < 2) lastWithPair[pair] = static_cast<uint16_t>(r);
        if (before[p] == NIL) firstInTree[pair >> 8] = static_cast<uint16_t>(r);
    }
}

template <bool Pairs>
inline void TThoroughTables::Unlink(int p) {
    const int prev = before[p];
    if (Pairs) {
        // Where p was the last string with its beginning, the one before it is the last now if
        // it begins the same, else none is left.
        if (shared[p] < 2) {
            const int pair = PairAt(p);
            if (shared[prev] >= 2) {
                lastWithPair[pair] = static_cast<uint16_t>(prev);
            } else {
                SetPair(pair, false);
            }
        }
        if (prev == NIL) firstInTree[text[p]] = after[p];
    }
    after[prev] = after[p];
    before[after[p]] = static_cast<uint16_t>(prev);
    shared[prev] = std::min(shared[prev], shared[p]);
    int q;
    if (rson(p) == NIL) {
        q = lson(p);
    } else if (lson(p) == NIL) {
        q = rson(p);
    } else {
        // The node before p in order, the rightmost of its left subtree, takes its place.
        q = prev;
        if (q != lson(p)) {
            rson(dad[q]) = lson(q);
            dad[lson(q)] = dad[q];
            lson(q) = lson(p);
            dad[lson(p)] = static_cast<uint16_t>(q);
        }
        rson(q) = rson(p);
        dad[rson(p)] = static_cast<uint16_t>(q);
    }
    dad[q] = dad[p];
    links[dad[p]][rson(dad[p]) == p] = static_cast<uint16_t>(q);
    dad[p] = NIL;
}

constexpr int IoChunk = 4096;

// The input of the coder, fetched in chunks.
class TByteSource {
  public:
    explicit TByteSource(const TThoroughGet& get) : Get(get) {}

    // The next byte, or false at the end of the input.
    bool Next(uint8_t& byte) {
        if (At == End && !Refill()) return false;
        byte = Buffer[At++];
        return true;
    }

  private:
    bool Refill() {
        if (Ended) return false;
        const int n = Get(Buffer, IoChunk);
        Ended = n <= 0;
        At = 0;
        End = std::clamp(n, 0, IoChunk);
        return !Ended;
    }

    const TThoroughGet& Get;
    uint8_t Buffer[IoChunk];
    int At = 0, End = 0;
    bool Ended = false;
};

// Most significant bit first, packed into bytes from the high bit down, handed on in chunks.
class TBitWriter {
  public:
    explicit TBitWriter(const TThoroughPut& put) : Put(put) {}

    // Sends the low count bits of bits (count <= 32). The pending bits are stored as a whole
    // word each time, most significant first, and the buffer moves on by the whole bytes in
    // it; the rest of the word is written again with the next bits.
    void PutBits(uint32_t bits, int count) {
        Bits = Bits << count | (bits & ((uint64_t(1) << count) - 1));
        Pending += count;
        const uint64_t aligned = __builtin_bswap64(Bits << (64 - Pending));
        std::memcpy(Buffer + Filled, &aligned, 8);
        Filled += Pending >> 3;
        Pending &= 7;
        if (Filled >= IoChunk) PutBuffer();
    }

    // Pads the last partial byte with zero bits and hands on what is left.
    void Flush() {
        if (Pending > 0) PutBits(0, 8 - Pending);
        PutBuffer();
    }

  private:
    void PutBuffer() {
        if (Filled > 0) Put(Buffer, Filled);
        Filled = 0;
    }

    const TThoroughPut& Put;
    uint64_t Bits = 0;
    int Pending = 0;
    // Room for a word stored at the last byte.
    uint8_t Buffer[IoChunk + 8];
    int Filled = 0;
};

// Reads the code most significant bit first and never fetches a byte of input past the
// code's end: it asks only for as many bytes as the output still to come must take.
class TBitReader {
  public:
    explicit TBitReader(const TThoroughGet& get) : Get(get) {}

    // Before each symbol: how many bytes of output are still to come.
    void Expect(uint32_t outputLeft) { OutputLeft = outputLeft; }

    unsigned GetBit() {
        if (Available == 0) Load();
        const unsigned bit = unsigned(Bits >> 63);
        Bits <<= 1;
        --Available;
        return bit;
    }

    // The next count bits (1..8) as a number.
    unsigned GetBits(int count) {
        if (Available < count) {
            unsigned value = 0;
            for (int i = 0; i < count; ++i)
                value = value << 1 | GetBit();
            return value;
        }
        const unsigned value = unsigned(Bits >> (64 - count));
        Bits <<= count;
        Available -= count;
        return value;
    }

  private:
    // Takes the next fetched bytes into Bits, which is empty: eight at once where there are.
    void Load() {
        if (At == End) Refill();
        if (End - At >= 8) {
            std::memcpy(&Bits, Buffer + At, 8);
            Bits = __builtin_bswap64(Bits);
            At += 8;
            Available = 64;
        } else {
            Bits = uint64_t(Buffer[At++]) << 56;
            Available = 8;
        }
    }

    // A literal takes at least one bit for its byte, a match at least ten bits for at most F
    // bytes. So the output after the current symbol, which makes at most F bytes, takes at
    // least one bit per six bytes: this many bytes of input at least.
    void Refill() {
        const uint32_t after = OutputLeft > F ? OutputLeft - F : 0;
        const int want = int(std::clamp<uint32_t>(after / 48, 1, IoChunk));
        const int n = Get(Buffer, want);
        if (n <= 0) throw EThoroughDataError("ThoroughCodec : unexpected end of data");
        At = 0;
        End = std::min(n, want);
    }

    const TThoroughGet& Get;
    uint32_t OutputLeft = 0;
    uint64_t Bits = 0;
    int Available = 0;
    uint8_t Buffer[IoChunk];
    int At = 0, End = 0;
};

// Sends the code of symbol c and counts it. The code is the path from the leaf to the root,
// one bit per node below the root: odd nodes are second children. The count goes up the same
// nodes until one of them moves; the nodes above it on the code's path count more than any
// node that a move touches, so the rest of the code is read from there, before the count goes
// on. A code's depth stays far below 32 because the root's frequency stays below MAX_FREQ.
void EncodeChar(TThoroughTables& t, TBitWriter& out, int c) {
    uint32_t code = 0;
    int length = 0;
    const auto readCode = [&](int k) {
        for (; k != R; k = t.prnt[k])
            code |= uint32_t(k & 1) << length++;
        out.PutBits(code, length);
    };
    int k = t.prnt[c + T];
    if (t.freq[R] == MAX_FREQ) {
        // The tree is rebuilt before the count: the code is read from it as it is.
        readCode(k);
        return t.Update(c);
    }
    // The root never moves: the sentinel after it counts more.
    unsigned f;
    while ((f = ++t.freq[k]) <= t.freq[k + 1]) {
        if (k == R) return out.PutBits(code, length);
        code |= uint32_t(k & 1) << length++;
        k = t.prnt[k];
    }
    readCode(k);
    for (k = t.prnt[t.Move(k, f)]; k != 0; k = t.prnt[k]) {
        f = ++t.freq[k];
        if (f > t.freq[k + 1]) k = t.Move(k, f);
    }
}

void EncodePosition(TBitWriter& out, int position) {
    const int u = position >> 6;
    const int length = PositionCodes.Length[u];
    out.PutBits(PositionCodes.Code[u] >> (8 - length), length);
    out.PutBits(position & 0x3F, 6);
}

int DecodeChar(TThoroughTables& t, TBitReader& in) {
    int c = t.son[R];
    while (c < T)
        c = t.son[c + in.GetBit()];
    c -= T;
    t.Update(c);
    return c;
}

int DecodePosition(TBitReader& in) {
    const unsigned first = in.GetBits(8);
    const int length = PositionCodes.DecodeLength[first];
    const unsigned rest = in.GetBits(length - 2);
    const unsigned low = (first << (length - 2) | rest) & 0x3F;
    return PositionCodes.DecodeU[first] << 6 | low;
}

} // namespace

int64_t TThoroughCodec::ThoroughPack(const TThoroughPut& Put, const TThoroughGet& Get) {
    TByteSource input(Get);
    uint8_t c;
    if (!input.Next(c)) return 0;

    auto tables = AllocTables();
    TThoroughTables& t = *tables;
    TBitWriter out(Put);
    t.StartHuff();
    t.InitTree();
    int s = 0;
    int r = N - F;
    for (int i = s; i < r; ++i)
        t.text[i] = Blank;
    int len = 0;
    t.text[r + len++] = c;
    while (len < F && input.Next(c))
        t.text[r + len++] = c;
    int64_t textSize = len;
    for (int i = 1; i <= F; ++i)
        t.InsertNode<false>(r - i, false);
    t.InsertNode<false>(r, true);
    do {
        if (t.matchLength > len) t.matchLength = len;
        if (t.matchLength <= THRESHOLD) {
            t.matchLength = 1;
            EncodeChar(t, out, t.text[r]);
        } else {
            EncodeChar(t, out, 255 - THRESHOLD + t.matchLength);
            EncodePosition(out, t.matchPosition);
        }
        const int lastMatchLength = t.matchLength;
        // The strings the symbol moves the ring past are deleted, those it moves on to inserted.
        const auto consume = [&]<bool Pairs>() {
            // Only the last string inserted for a symbol has its match sent.
            const auto insert = [&](int i) { t.InsertNode<Pairs>(r, i + 1 == lastMatchLength); };
            int i = 0;
            for (; i < lastMatchLength && input.Next(c); ++i) {
                t.DeleteNode<Pairs>(s);
                t.text[s] = c;
                if (s < F - 1) t.text[s + N] = c;
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                insert(i);
            }
            textSize += i;
            for (; i < lastMatchLength; ++i) {
                t.DeleteNode<Pairs>(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len != 0) insert(i);
            }
        };
        const int from = r;
        if (t.pairsKept) {
            consume.operator()<true>();
        } else {
            consume.operator()<false>();
        }
        // Whether the beginnings are kept is chosen once a round, after the symbol that moves
        // the ring past position 0.
        if (r < from) t.ChoosePairs();
    } while (len > 0);
    out.Flush();
    return textSize;
}

void TThoroughCodec::ThoroughUnpack(uint32_t UncompressedSize, const TThoroughPut& Put,
                                    const TThoroughGet& Get) {
    if (UncompressedSize == 0) return;
    auto tables = AllocTables();
    TThoroughTables& t = *tables;
    TBitReader in(Get);
    t.StartHuff();
    for (int i = 0; i < N - F; ++i)
        t.text[i] = Blank;
    // The output is the ring's bytes from putFrom to r, handed on before the ring wraps.
    int r = N - F;
    int putFrom = r;
    const auto emit = [&](uint8_t byte) {
        t.text[r] = byte;
        r = (r + 1) & (N - 1);
        if (r == 0) {
            Put(&t.text[putFrom], N - putFrom);
            putFrom = 0;
        }
    };
    uint32_t count = 0;
    while (count < UncompressedSize) {
        in.Expect(UncompressedSize - count);
        const int c = DecodeChar(t, in);
        if (c < 256) {
            emit(static_cast<uint8_t>(c));
            ++count;
        } else {
            const int start = (r - DecodePosition(in) - 1) & (N - 1);
            const int length = c - 255 + THRESHOLD;
            if (uint32_t(length) > UncompressedSize - count)
                throw EThoroughDataError("ThoroughCodec : match past the end of data");
            for (int k = 0; k < length; ++k)
                emit(t.text[(start + k) & (N - 1)]);
            count += length;
        }
    }
    if (r > putFrom) Put(&t.text[putFrom], r - putFrom);
}
