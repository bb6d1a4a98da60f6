// The thorough coder's match finder. A string's place in its tree is found, fastest first:
// from the neighbours the insertion before left (TNextPlace), by stepping along the order
// (TTreeOrder), by climbing from there to a subtree that holds the place, from the two-byte
// prefixes (TPrefixIndex), or by a walk down from the root.
#include "support/aThoroughTables.h"

#include <algorithm>
#include <cstring>

namespace thorough_codec {

namespace {

// A match as one number: its length above its nearness (RingSize - distance), so that a longer
// match, or a nearer one of the same length, is simply a larger number.
constexpr int PositionBits = 12;
static_assert(RingSize == 1 << PositionBits);

int Score(int at, int match, int length) {
    return length << PositionBits | ((match - at) & (RingSize - 1));
}

// The length of the common prefix of two strings that agree before byte `from` (from <
// LongestMatch), and whether a sorts at or after b; compared eight bytes at a time, both may
// be read up to LongestMatch + 7 bytes past their first.
int CommonLength(const uint8_t* a, const uint8_t* b, int& notBelow, int from) {
    static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
    for (int i = from; i < LongestMatch; i += 8) {
        uint64_t aWord, bWord;
        std::memcpy(&aWord, a + i, 8);
        std::memcpy(&bWord, b + i, 8);
        if (aWord != bWord) {
            const int differs = i + std::countr_zero(aWord ^ bWord) / 8;
            if (differs >= LongestMatch) break;
            // Read most significant byte first, the words order as their first difference.
            notBelow = __builtin_bswap64(aWord) > __builtin_bswap64(bWord);
            return differs;
        }
    }
    notBelow = 1;
    return LongestMatch;
}

// How far a string's place may lie from the node a search starts from, in steps along the
// order, before the search climbs from there instead.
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
        // Left unfilled: an entry is read only where its prefix is present.
        prefixes.last =
            MakeTables([] { return std::make_unique_for_overwrite<uint16_t[]>(256 * 256); });
    }
    prefixes.kept = true;
    std::memset(prefixes.present, 0, sizeof prefixes.present);
    for (int firstByte = 0; firstByte < 256; ++firstByte) {
        int node = trees.son[RingSize + 1 + firstByte][1];
        if (node != Nil) {
            while (trees.son[node][0] != Nil)
                node = trees.son[node][0];
        }
        prefixes.first[firstByte] = static_cast<uint16_t>(node);
        for (; node != Nil; node = order.after[node]) {
            const int prefix = TPrefixIndex::PrefixAt(trees.ring, node);
            prefixes.Mark(prefix, true);
            if (order.shared[node] < 2) prefixes.last[prefix] = static_cast<uint16_t>(node);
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

// Where no string in its tree begins with the first two bytes of the string at `at`, its
// neighbours are the last string with the nearest prefix below its own and the string after
// that, and it shares just its first byte with each: found from the prefixes kept
// (TPrefixIndex), without a walk. False where some string begins as it does.
inline bool TMatchFinder::PlaceByPrefix(int at, TPlace& place) const {
    const int firstByte = trees.ring[at], secondByte = trees.ring[at + 1];
    const uint64_t* const present = prefixes.present[firstByte];
    int word = secondByte >> 6;
    if (present[word] >> (secondByte & 63) & 1) return false;
    // The prefixes below the string's, in its word and then in the words below.
    uint64_t bits = present[word] & ((uint64_t(1) << (secondByte & 63)) - 1);
    while (bits == 0 && word > 0)
        bits = present[--word];
    const int below =
        bits == 0 ? Nil : prefixes.last[firstByte << 8 | word << 6 | (63 - std::countl_zero(bits))];
    const int above = below == Nil ? prefixes.first[firstByte] : order.after[below];
    place.node[1] = below;
    place.node[0] = above;
    place.length[1] = below == Nil ? 0 : 1;
    place.length[0] = above == Nil ? 0 : 1;
    return true;
}

// Finds the string's place where the insertion before left nothing: from the prefixes where
// they are kept and tell it, else from the root, true then, the best match being the best on
// the way down.
bool TMatchFinder::SearchWide(int at, TPlace& place, int& best) {
    if (prefixes.kept && PlaceByPrefix(at, place)) {
        ++prefixes.placeable;
        return false;
    }
    WalkDown(at, RingSize + 1 + trees.ring[at], 1, place, best);
    prefixes.placeable += place.equal == Nil && std::max(place.length[0], place.length[1]) < 2;
    return true;
}

// Keeps the prefixes for the string just linked into its tree at place.
inline void TMatchFinder::PrefixLinked(int at, const TPlace& place) {
    const int prefix = TPrefixIndex::PrefixAt(trees.ring, at);
    prefixes.Mark(prefix, true);
    // The string above shares fewer than two bytes with it: it is the last with its prefix.
    if (place.length[0] < 2) prefixes.last[prefix] = static_cast<uint16_t>(at);
    if (place.node[1] == Nil) prefixes.first[prefix >> 8] = static_cast<uint16_t>(at);
}

// Finds the string's place by stepping along the order of its tree from `node`, which shares
// exactly `length` bytes with it and which it lies beyond on the side given by `right`. Most
// steps compare nothing: where what the string shares with the node differs from what the
// node shares with its neighbour (TTreeOrder::shared), that tells on which side of the
// neighbour the string lies and what the two share. False when the place lies more than
// MaxSteps nodes away: place then holds the last node reached as the nearest known node on
// that side.
inline bool TMatchFinder::StepToPlace(int at, int node, int length, int right,
                                      TPlace& place) const {
    const uint8_t* const key = &trees.ring[at];
    for (int steps = 0; steps < MaxSteps; ++steps) {
        // The node's neighbour towards the string and what the two share.
        const int next = right ? order.after[node] : order.before[node];
        int nextLength = order.shared[right ? node : next];
        if (nextLength > length) {
            // next shares with node the byte where the string leaves them both: the string lies
            // beyond it.
            node = next;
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
                node = next;
                length = nextLength;
                continue;
            }
        }
        place.node[right] = node;
        place.length[right] = length;
        place.node[!right] = next;
        place.length[!right] = nextLength;
        return true;
    }
    place.node[right] = node;
    place.length[right] = length;
    return false;
}

// Climbs from place.node[side], which the string lies beyond on that side, to the lowest node
// whose subtree holds the string's place, and walks down from there: each ancestor reached
// from a son on the side away from the string bounds the subtree climbed out of.
inline void TMatchFinder::ClimbToPlace(int at, int side, TPlace& place) const {
    int top = place.node[side];
    for (int from = top;;) {
        const int up = trees.parent[from];
        if (up > RingSize) break;
        if (trees.son[up][side] != from) {
            int right;
            const int shares = CommonLength(&trees.ring[at], &trees.ring[up], right, 1);
            if (shares == LongestMatch) {
                place.equal = up;
                return;
            }
            place.node[right] = up;
            place.length[right] = shares;
            if (right != side) break;
            top = up;
        }
        from = up;
    }
    int best = 0;
    WalkDown(at, top, side, place, best);
}

// Walks down from the son of `top` on `side` to the string's place, or to the node that equals
// it, and gives the best match on the way as a Score. The nodes in place bound the subtree
// walked, and each node met lies between the nearest nodes met on either side, so it shares
// with the string at least what both of them do: its comparison starts there.
void TMatchFinder::WalkDown(int at, int top, int side, TPlace& place, int& best) const {
    const uint8_t* const ring = trees.ring;
    const uint8_t* const key = &ring[at];
    // In registers during the walk: the nearest nodes below and above and their lengths.
    int below = place.node[1], above = place.node[0];
    int belowLength = place.length[1], aboveLength = place.length[0];
    int found = 0;
    int known = std::max(1, std::min(belowLength, aboveLength));
    int node = trees.son[top][side];
    // The first word that the comparison with the node reads, fetched with the node.
    uint64_t nodeWord;
    std::memcpy(&nodeWord, &ring[node + known], 8);
    while (node != Nil) {
        // Both sons and their first words are fetched before the comparison says which one
        // comes next; Nil's string is the slack after the ring's copy.
        const int sons[2] = {trees.son[node][0], trees.son[node][1]};
        uint64_t sonWords[2];
        std::memcpy(&sonWords[0], &ring[sons[0] + known], 8);
        std::memcpy(&sonWords[1], &ring[sons[1] + known], 8);
        uint64_t keyWord;
        std::memcpy(&keyWord, key + known, 8);
        int shares;
        if (keyWord != nodeWord) {
            shares = known + std::countr_zero(keyWord ^ nodeWord) / 8;
            if (shares >= LongestMatch) {
                shares = LongestMatch;
                side = 1;
            } else {
                side = __builtin_bswap64(keyWord) > __builtin_bswap64(nodeWord);
            }
        } else {
            shares = known + 8 < LongestMatch ? CommonLength(key, &ring[node], side, known + 8)
                                              : LongestMatch;
            if (shares == LongestMatch) side = 1;
        }
        found = std::max(found, Score(at, node, shares));
        if (shares == LongestMatch) {
            place.equal = node;
            break;
        }
        below = side ? node : below;
        belowLength = side ? shares : belowLength;
        above = side ? above : node;
        aboveLength = side ? aboveLength : shares;
        node = sons[side];
        nodeWord = sonWords[side];
    }
    place.node[1] = below;
    place.node[0] = above;
    place.length[1] = belowLength;
    place.length[0] = aboveLength;
    best = std::max(best, found);
}

// Of the nodes on the path from the root to the string's parent `node` that share the longest
// length with it, the nearest, as a Score. They lie below the lowest ancestors on either side
// that share less, as the strings further out in order share less still; the string's
// neighbours are its lowest ancestors on either side.
inline int TMatchFinder::NearestLongest(int at, int node, int longest, const TPlace& place) const {
    int best = 0;
    bool outside[2] = {place.length[0] < longest, place.length[1] < longest};
    for (; node < RingSize; node = trees.parent[node]) {
        int right;
        const int shares = CommonLength(&trees.ring[at], &trees.ring[node], right, 1);
        best = std::max(best, Score(at, node, shares));
        if (shares < longest) {
            outside[right] = true;
            if (outside[0] && outside[1]) break;
        }
    }
    return best;
}

// What the insertion before left for the string (TNextPlace): false when it is nothing. Else
// either the string's place, in place (with `node` Nil), or a node to step from, which shares
// exactly `length` bytes with the string, the string lying beyond it on the side `right`.
inline bool TMatchFinder::FindNear(int at, TPlace& place, int& node, int& length,
                                   int& right) const {
    if (at != next.position) return false;
    if (next.equal != Nil) {
        node = next.equal;
        if (trees.parent[node] == Nil || trees.ring[node] != trees.ring[at]) return false;
        length = CommonLength(&trees.ring[at], &trees.ring[node], right, next.equalLength);
        if (length == LongestMatch) {
            place.equal = node;
            node = Nil;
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
        node = Nil;
        return true;
    }
    if (!hasBelow && !hasAbove) return false;
    // Of two, the one sharing more with the string: fewer strings lie between them.
    right = hasBelow && (!hasAbove || next.length[1] >= next.length[0]);
    node = next.node[right];
    length = next.length[right];
    return true;
}

// Links the string into its tree between the neighbours in place, and leaves them, one
// position on, for the next insertion. Returns the string's parent.
inline int TMatchFinder::LinkAt(int at, const TPlace& place) {
    // Of two neighbours, either the lower has no right son or the higher no left son, and
    // that free son is the string's place; with neither, the tree is empty.
    const int below = place.node[1], above = place.node[0];
    int side = below != Nil && trees.son[below][1] == Nil;
    int parent = place.node[side];
    if (parent == Nil) {
        parent = RingSize + 1 + trees.ring[at];
        side = 1;
    }
    Link(parent, side, at);
    order.before[at] = static_cast<uint16_t>(below);
    order.after[at] = static_cast<uint16_t>(above);
    order.after[below] = static_cast<uint16_t>(at);
    order.before[above] = static_cast<uint16_t>(at);
    order.shared[below] = static_cast<uint8_t>(place.length[1]);
    order.shared[at] = static_cast<uint8_t>(place.length[0]);
    next.equal = Nil;
    next.Leave(1, below, place.length[1]);
    next.Leave(0, above, place.length[0]);
    if (at == RingSize - 1) next.position = Nil;
    return parent;
}

// The string holds the same LongestMatch bytes as `old`: it takes the old node's place.
inline void TMatchFinder::Replace(int old, int at) {
    Link(at, 0, trees.son[old][0]);
    Link(at, 1, trees.son[old][1]);
    const int up = trees.parent[old];
    Link(up, trees.son[up][1] == old, at);
    order.before[at] = order.before[old];
    order.after[at] = order.after[old];
    order.after[order.before[old]] = static_cast<uint16_t>(at);
    order.before[order.after[old]] = static_cast<uint16_t>(at);
    order.shared[at] = order.shared[old];
    trees.parent[old] = Nil;
    if (prefixes.kept) {
        const int prefix = TPrefixIndex::PrefixAt(trees.ring, at);
        if (order.shared[old] < 2) prefixes.last[prefix] = static_cast<uint16_t>(at);
        if (order.before[old] == Nil) prefixes.first[prefix >> 8] = static_cast<uint16_t>(at);
    }
}

// The search starts from what the insertion before left (TNextPlace) rather than from the
// root: where the string lies further away, it steps along the order and then climbs to a
// subtree that holds its place. Where nothing was left, the prefixes place the string when no
// other begins as it does, and a walk from the root does otherwise.
template <bool Prefixes>
void TMatchFinder::Insert(int at, bool wantMatch) {
    trees.son[at][0] = trees.son[at][1] = Nil;
    const auto keep = [&](int best) {
        matchLength = best >> PositionBits;
        matchPosition = (RingSize - 1) - (best & (RingSize - 1));
    };
    TPlace place;
    int best = 0;
    int node, length, right;
    bool fromRoot = false;
    if (!FindNear(at, place, node, length, right)) {
        fromRoot = SearchWide(at, place, best);
        // Placed from the prefixes, the string shares no more than a byte with any other: its match
        // is sent as a literal.
        wantMatch = wantMatch && fromRoot;
    } else if (node != Nil && !StepToPlace(at, node, length, right, place)) {
        ClimbToPlace(at, right, place);
    }
    next.position = (at + 1) & (RingSize - 1);
    if (const int equal = place.equal; equal != Nil) {
        // The string holds the same bytes as equal, the only node that shares them all.
        Replace(equal, at);
        keep(Score(at, equal, LongestMatch));
        next.equal = (equal + 1) & (RingSize - 1);
        next.equalLength = at == RingSize - 1 || equal == RingSize - 1 ? 1 : LongestMatch - 1;
        return;
    }
    const int parent = LinkAt(at, place);
    if (Prefixes) PrefixLinked(at, place);

    if (!wantMatch || fromRoot) return keep(best);
    // Common lengths up to MaxLiteralMatch are sent as literals whatever their position.
    const int longest = std::max(place.length[0], place.length[1]);
    if (longest <= MaxLiteralMatch) return keep(longest << PositionBits);
    keep(NearestLongest(at, parent, longest, place));
}

template void TMatchFinder::Insert<false>(int at, bool wantMatch);
template void TMatchFinder::Insert<true>(int at, bool wantMatch);

} // namespace thorough_codec
