// The thorough coder's match finder. A string's place in its tree is found, fastest first:
// from the neighbours the insertion before left (TNextPlace), by stepping along the order
// (TTreeOrder), by climbing from there to a subtree that holds the place, from the two-byte
// prefixes (TPrefixIndex), or by a walk down from the root.
#include "support/aThoroughTables.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace thorough_codec {

namespace {

// A match as one number: its length above its nearness (RingSize - distance), so that a longer
// match, or a nearer one of the same length, is simply a larger number.
constexpr int PositionBits = 12;
static_assert(RingSize == 1 << PositionBits);

int Score(int r, int y, int length) {
    return length << PositionBits | ((y - r) & (RingSize - 1));
}

// The length of the common prefix of two strings that agree before byte `from` (from <
// LongestMatch), and whether a sorts at or after b; compared eight bytes at a time, both may
// be read up to LongestMatch + 7 bytes past their first.
int CommonLength(const uint8_t* a, const uint8_t* b, int& notBelow, int from) {
    static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
    for (int i = from; i < LongestMatch; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const int at = i + std::countr_zero(x ^ y) / 8;
            if (at >= LongestMatch) break;
            // Read most significant byte first, the words order as their first difference.
            notBelow = __builtin_bswap64(x) > __builtin_bswap64(y);
            return at;
        }
    }
    notBelow = 1;
    return LongestMatch;
}

// How far r's place may lie from the node a search starts from, in steps along the order,
// before the search climbs from there instead.
constexpr int MaxSteps = 16;

// Of the RingSize insertions in a round of the ring, how many the prefixes must place, or
// would have placed, for them to be taken up or kept: keeping them costs a little on every
// insertion.
constexpr int TakePrefixesAbove = RingSize / 4;
constexpr int DropPrefixesBelow = RingSize / 16;

} // namespace

void TMatchFinder::Start() {
    for (int i = RingSize + 1; i <= RingSize + 256; ++i)
        trees.son[i][1] = Nil;
    for (int i = 0; i < RingSize; ++i)
        trees.parent[i] = Nil;
    next.position = Nil;
    prefixes.kept = false;
    prefixes.placeable = 0;
}

// Starts keeping the prefixes, taking them from the order of every tree.
void TMatchFinder::KeepPrefixes() {
    if (!prefixes.last) {
        try {
            // Left unfilled: an entry is read only where its prefix is present.
            prefixes.last = std::make_unique_for_overwrite<uint16_t[]>(256 * 256);
        } catch (const std::bad_alloc&) {
            throw EThoroughCodecError("ThoroughCodec : Cannot get memory for dictionary tables");
        }
    }
    prefixes.kept = true;
    std::memset(prefixes.present, 0, sizeof prefixes.present);
    for (int c = 0; c < 256; ++c) {
        int x = trees.son[RingSize + 1 + c][1];
        if (x != Nil) {
            while (trees.son[x][0] != Nil)
                x = trees.son[x][0];
        }
        prefixes.first[c] = static_cast<uint16_t>(x);
        for (; x != Nil; x = order.after[x]) {
            const int prefix = TPrefixIndex::PrefixAt(trees.ring, x);
            prefixes.Mark(prefix, true);
            if (order.shared[x] < 2) prefixes.last[prefix] = static_cast<uint16_t>(x);
        }
    }
}

void TMatchFinder::ChoosePrefixes() {
    if (!prefixes.kept && prefixes.placeable > TakePrefixesAbove) {
        KeepPrefixes();
    } else if (prefixes.kept && prefixes.placeable < DropPrefixesBelow) {
        prefixes.kept = false;
    }
    prefixes.placeable = 0;
}

// Where no string in r's tree begins with r's first two bytes, r's neighbours are the last
// string with the nearest prefix below r's and the string after it, and r shares just its
// first byte with each: found from the prefixes kept, without a walk. False where some string
// begins as r does.
bool TMatchFinder::PlaceByPrefix(int r, TPlace& place) const {
    const int c = trees.ring[r], second = trees.ring[r + 1];
    const uint64_t* const present = prefixes.present[c];
    int word = second >> 6;
    if (present[word] >> (second & 63) & 1) return false;
    // The prefixes below r's, in its word and then in the words below.
    uint64_t bits = present[word] & ((uint64_t(1) << (second & 63)) - 1);
    while (bits == 0 && word > 0)
        bits = present[--word];
    const int below =
        bits == 0 ? Nil : prefixes.last[c << 8 | word << 6 | (63 - std::countl_zero(bits))];
    const int above = below == Nil ? prefixes.first[c] : order.after[below];
    place.node[1] = below;
    place.node[0] = above;
    place.length[1] = below == Nil ? 0 : 1;
    place.length[0] = above == Nil ? 0 : 1;
    return true;
}

// Finds r's place where the insertion before left nothing: from the prefixes where they are
// kept and tell it, else from the root, true then, the best match being the best on the way
// down.
bool TMatchFinder::SearchWide(int r, TPlace& place, int& best) {
    if (prefixes.kept && PlaceByPrefix(r, place)) {
        ++prefixes.placeable;
        return false;
    }
    WalkDown(r, RingSize + 1 + trees.ring[r], 1, place, best);
    prefixes.placeable += place.equal == Nil && std::max(place.length[0], place.length[1]) < 2;
    return true;
}

// Keeps the prefixes for r, just linked into its tree at place.
void TMatchFinder::PrefixLinked(int r, const TPlace& place) {
    const int prefix = TPrefixIndex::PrefixAt(trees.ring, r);
    prefixes.Mark(prefix, true);
    // The string above r shares fewer than two bytes with it: r is the last with its prefix.
    if (place.length[0] < 2) prefixes.last[prefix] = static_cast<uint16_t>(r);
    if (place.node[1] == Nil) prefixes.first[prefix >> 8] = static_cast<uint16_t>(r);
}

// Finds r's place by stepping along the order of its tree from y, which shares exactly
// `length` bytes with r and which r lies beyond on the side given by `right`. Most steps
// compare nothing: where what r shares with y differs from what y shares with its neighbour
// (TTreeOrder::shared), that tells on which side of the neighbour r lies and what the two
// share. False when r lies more than MaxSteps nodes away: place then holds the last node
// reached as r's nearest known node on that side.
inline bool TMatchFinder::StepToPlace(int r, int y, int length, int right, TPlace& place) const {
    const uint8_t* const key = &trees.ring[r];
    for (int steps = 0; steps < MaxSteps; ++steps) {
        // y's neighbour towards r and what the two share.
        const int next = right ? order.after[y] : order.before[y];
        int nextLength = order.shared[right ? y : next];
        if (nextLength > length) {
            // next shares with y the byte where r leaves them both: r lies beyond it.
            y = next;
            continue;
        }
        if (nextLength == length) {
            int nextRight;
            nextLength = CommonLength(key, &trees.ring[next], nextRight, length);
            if (nextLength == LongestMatch) {
                place.equal = next;
                return true;
            }
            if (nextRight == right) {
                y = next;
                length = nextLength;
                continue;
            }
        }
        place.node[right] = y;
        place.length[right] = length;
        place.node[!right] = next;
        place.length[!right] = nextLength;
        return true;
    }
    place.node[right] = y;
    place.length[right] = length;
    return false;
}

// Climbs from place.node[side], which r lies beyond on that side, to the lowest node whose
// subtree holds r's place, and walks down from there: each ancestor reached from a son on the
// side away from r bounds the subtree climbed out of.
inline void TMatchFinder::ClimbToPlace(int r, int side, TPlace& place) const {
    int top = place.node[side];
    for (int w = top;;) {
        const int u = trees.parent[w];
        if (u > RingSize) break;
        if (trees.son[u][side] != w) {
            int right;
            const int i = CommonLength(&trees.ring[r], &trees.ring[u], right, 1);
            if (i == LongestMatch) {
                place.equal = u;
                return;
            }
            place.node[right] = u;
            place.length[right] = i;
            if (right != side) break;
            top = u;
        }
        w = u;
    }
    int best = 0;
    WalkDown(r, top, side, place, best);
}

// Walks down from p's son on `side` to r's place, or to the node that equals r, and gives the
// best match on the way as a Score. The nodes in place bound the subtree walked, and each node
// met lies between the nearest nodes met on either side, so it shares with r at least what
// both of them do: its comparison starts there.
void TMatchFinder::WalkDown(int r, int p, int side, TPlace& place, int& best) const {
    const uint8_t* const ring = trees.ring;
    const uint8_t* const key = &ring[r];
    // In registers during the walk: the nearest nodes below and above and their lengths.
    int below = place.node[1], above = place.node[0];
    int belowLength = place.length[1], aboveLength = place.length[0];
    int found = 0;
    int known = std::max(1, std::min(belowLength, aboveLength));
    int y = trees.son[p][side];
    // The first word that the comparison with y reads, fetched with y.
    uint64_t first;
    std::memcpy(&first, &ring[y + known], 8);
    while (y != Nil) {
        // Both sons and their first words are fetched before the comparison says which one
        // comes next; Nil's string is the slack after the ring's copy.
        const int sons[2] = {trees.son[y][0], trees.son[y][1]};
        uint64_t firsts[2];
        std::memcpy(&firsts[0], &ring[sons[0] + known], 8);
        std::memcpy(&firsts[1], &ring[sons[1] + known], 8);
        uint64_t k;
        std::memcpy(&k, key + known, 8);
        int i;
        if (k != first) {
            i = known + std::countr_zero(k ^ first) / 8;
            if (i >= LongestMatch) {
                i = LongestMatch;
                side = 1;
            } else {
                side = __builtin_bswap64(k) > __builtin_bswap64(first);
            }
        } else {
            i = known + 8 < LongestMatch ? CommonLength(key, &ring[y], side, known + 8)
                                         : LongestMatch;
            if (i == LongestMatch) side = 1;
        }
        found = std::max(found, Score(r, y, i));
        if (i == LongestMatch) {
            place.equal = y;
            break;
        }
        below = side ? y : below;
        belowLength = side ? i : belowLength;
        above = side ? above : y;
        aboveLength = side ? aboveLength : i;
        y = sons[side];
        first = firsts[side];
    }
    place.node[1] = below;
    place.node[0] = above;
    place.length[1] = belowLength;
    place.length[0] = aboveLength;
    best = std::max(best, found);
}

// Of the nodes on the path from the root to r's parent y that share the longest length with
// r, the nearest, as a Score. They lie below the lowest ancestors on either side that share
// less, as the strings further out in order share less still; r's neighbours are its lowest
// ancestors on either side.
inline int TMatchFinder::NearestLongest(int r, int y, int longest, const TPlace& place) const {
    int best = 0;
    bool outside[2] = {place.length[0] < longest, place.length[1] < longest};
    for (; y < RingSize; y = trees.parent[y]) {
        int right;
        const int i = CommonLength(&trees.ring[r], &trees.ring[y], right, 1);
        best = std::max(best, Score(r, y, i));
        if (i < longest) {
            outside[right] = true;
            if (outside[0] && outside[1]) break;
        }
    }
    return best;
}

// What the insertion before left for r (TNextPlace): false when it is nothing. Else either r's
// place, in place (with y Nil), or a node y to step from, which shares exactly `length` bytes
// with r, r lying beyond it on the side `right`.
inline bool TMatchFinder::FindNear(int r, TPlace& place, int& y, int& length, int& right) const {
    if (r != next.position) return false;
    if (next.equal != Nil) {
        y = next.equal;
        if (trees.parent[y] == Nil || trees.ring[y] != trees.ring[r]) return false;
        length = CommonLength(&trees.ring[r], &trees.ring[y], right, next.equalLength);
        if (length == LongestMatch) {
            place.equal = y;
            y = Nil;
        }
        return true;
    }
    const int below = next.node[1], above = next.node[0];
    const bool hasBelow = below != Nil && trees.parent[below] != Nil;
    const bool hasAbove = above != Nil && trees.parent[above] != Nil;
    if (hasBelow && hasAbove && order.after[below] == above) {
        place.node[1] = below;
        place.node[0] = above;
        place.length[1] = next.length[1];
        place.length[0] = next.length[0];
        y = Nil;
        return true;
    }
    if (!hasBelow && !hasAbove) return false;
    // Of two, the one sharing more with r: fewer strings lie between it and r.
    right = hasBelow && (!hasAbove || next.length[1] >= next.length[0]);
    y = next.node[right];
    length = next.length[right];
    return true;
}

// Links r into its tree between the neighbours in place, and leaves them, one position on, for
// the next insertion. Returns r's parent.
inline int TMatchFinder::LinkAt(int r, const TPlace& place) {
    // Of two neighbours, either the lower has no right son or the higher no left son, and
    // that free son is r's place; with neither, the tree is empty.
    const int below = place.node[1], above = place.node[0];
    int side = below != Nil && trees.son[below][1] == Nil;
    int parent = place.node[side];
    if (parent == Nil) {
        parent = RingSize + 1 + trees.ring[r];
        side = 1;
    }
    Link(parent, side, r);
    order.before[r] = static_cast<uint16_t>(below);
    order.after[r] = static_cast<uint16_t>(above);
    order.after[below] = static_cast<uint16_t>(r);
    order.before[above] = static_cast<uint16_t>(r);
    order.shared[below] = static_cast<uint8_t>(place.length[1]);
    order.shared[r] = static_cast<uint8_t>(place.length[0]);
    next.equal = Nil;
    next.Leave(1, below, place.length[1]);
    next.Leave(0, above, place.length[0]);
    if (r == RingSize - 1) next.position = Nil;
    return parent;
}

// r holds the same LongestMatch bytes as p: r takes p's place.
inline void TMatchFinder::Replace(int p, int r) {
    Link(r, 0, trees.son[p][0]);
    Link(r, 1, trees.son[p][1]);
    const int up = trees.parent[p];
    Link(up, trees.son[up][1] == p, r);
    order.before[r] = order.before[p];
    order.after[r] = order.after[p];
    order.after[order.before[p]] = static_cast<uint16_t>(r);
    order.before[order.after[p]] = static_cast<uint16_t>(r);
    order.shared[r] = order.shared[p];
    trees.parent[p] = Nil;
    if (prefixes.kept) {
        const int prefix = TPrefixIndex::PrefixAt(trees.ring, r);
        if (order.shared[p] < 2) prefixes.last[prefix] = static_cast<uint16_t>(r);
        if (order.before[p] == Nil) prefixes.first[prefix >> 8] = static_cast<uint16_t>(r);
    }
}

// The search starts from what the insertion before left (TNextPlace) rather than from the
// root: where r lies further away, it steps along the order and then climbs to a subtree that
// holds r's place. Where nothing was left, the prefixes place r when no string begins as r
// does, and a walk from the root does otherwise.
template <bool Prefixes>
void TMatchFinder::Insert(int r, bool wantMatch) {
    trees.son[r][0] = trees.son[r][1] = Nil;
    const auto keep = [&](int best) {
        matchLength = best >> PositionBits;
        matchPosition = (RingSize - 1) - (best & (RingSize - 1));
    };
    TPlace place;
    int best = 0;
    int y, length, right;
    bool fromRoot = false;
    if (!FindNear(r, place, y, length, right)) {
        fromRoot = SearchWide(r, place, best);
        // Placed from the prefixes, r shares no more than a byte with any string: its match
        // is sent as a literal.
        wantMatch = wantMatch && fromRoot;
    } else if (y != Nil && !StepToPlace(r, y, length, right, place)) {
        ClimbToPlace(r, right, place);
    }
    next.position = (r + 1) & (RingSize - 1);
    if (const int equal = place.equal; equal != Nil) {
        // r holds the same bytes as equal, the only node that shares them all.
        Replace(equal, r);
        keep(Score(r, equal, LongestMatch));
        next.equal = (equal + 1) & (RingSize - 1);
        next.equalLength = r == RingSize - 1 || equal == RingSize - 1 ? 1 : LongestMatch - 1;
        return;
    }
    const int parent = LinkAt(r, place);
    if (Prefixes) PrefixLinked(r, place);

    if (!wantMatch || fromRoot) return keep(best);
    // Common lengths up to MaxLiteralMatch are sent as literals whatever their position.
    const int longest = std::max(place.length[0], place.length[1]);
    if (longest <= MaxLiteralMatch) return keep(longest << PositionBits);
    keep(NearestLongest(r, parent, longest, place));
}

template void TMatchFinder::Insert<false>(int r, bool wantMatch);
template void TMatchFinder::Insert<true>(int r, bool wantMatch);

} // namespace thorough_codec
