#include "game/aSquares.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

TCustomSquares::TCustomSquares(uint8_t width, uint8_t height, uint8_t wrap, uint8_t regions)
    : FWidth(width), FHeight(height), FWrap(wrap), FOwner((size_t(height) + 2) * RowStride),
      FSame(FOwner.size()), FMark(FOwner.size()), FWork(FOwner.size()), FRegionCount(regions),
      FRegions(regions), FBorders((size_t(regions) + 2) * (size_t(regions) + 2), 0) {
    if (regions == NoSquare)
        throw EInvalidOperation("TCustomSquares.Create. regions=" + std::to_string(regions));
    ClearCells();
}

void TCustomSquares::Reset() {
    for (auto& region : FRegions) {
        region.Squares = {};
        region.NeighbourCount = 0;
    }
    std::fill(FBorders.begin(), FBorders.end(), 0);
    ClearCells();
    if (OnReset) OnReset(this);
}

// Every square's same-owner count is its number of existing neighbours, all owned by
// nobody like itself (4 inside, 3 on an edge, 2 in a corner of a map without wrap).
void TCustomSquares::ClearCells() {
    std::fill(FOwner.begin(), FOwner.end(), NoSquare);
    std::fill(FSame.begin(), FSame.end(), 0);
    std::fill(FMark.begin(), FMark.end(), 0);
    std::fill(FWork.begin(), FWork.end(), 0);
    ClearMap();
}

// A row's squares have the rows above and below where they exist, and neighbours left and
// right but at the ends of a row that does not wrap.
void TCustomSquares::ClearMap() {
    if (FWidth == 0) return;
    for (int r = 0; r < FHeight; ++r) {
        const size_t row = Index(SquarePoint(0, uint8_t(r)));
        std::fill_n(&FOwner[row], FWidth, 0);
        std::fill_n(&FWork[row], FWidth, 0);
        std::fill_n(&FSame[row], FWidth, uint8_t(2 + (r > 0) + (r + 1 < FHeight)));
        if (FWrap != 1) {
            --FSame[row];
            --FSame[row + FWidth - 1];
        }
    }
}

void TCustomSquares::ResetRegionBorders() {
    for (auto& region : FRegions) {
        region.Squares.clear();
        region.NeighbourCount = 0;
    }
    std::fill(FBorders.begin(), FBorders.end(), 0);
}

void TCustomSquares::Recount() {
    RecountNeighbours();
    RebuildRegionLists();
}

void TCustomSquares::RecountNeighbours() {
    for (int r = 1; r <= FRegionCount; ++r)
        RecountNeighbours(uint8_t(r));
    FNeighboursStale = false;
}

void TCustomSquares::RecountNeighbours(uint8_t r) {
    const uint16_t* const borders = &FBorders[r * BorderSides()];
    // Every region with a border, the region itself left out.
    int32_t count = -int32_t(borders[r] != 0);
    for (int b = 1; b <= FRegionCount; ++b)
        count += borders[b] != 0;
    FRegions[r - 1].NeighbourCount = count;
}

// Lists come out in reading order: row by row, each row from column 0.
void TCustomSquares::RebuildRegionLists() {
    for (auto& region : FRegions)
        region.Squares.clear();
    for (int r = 0; r < FHeight; ++r)
        for (int c = 0; c < FWidth; ++c) {
            const TBytePoint p = SquarePoint(uint8_t(c), uint8_t(r));
            const uint8_t owner = FOwner[Index(p)];
            if (owner >= 1 && owner <= FRegionCount) FRegions[owner - 1].Squares.push_back(p);
        }
}

void TCustomSquares::RecountCells() {
    uint8_t* const owners = FOwner.data();
    uint16_t* const borders = FBorders.data();
    const size_t sides = BorderSides();
    std::fill(FBorders.begin(), FBorders.end(), 0);
    for (int r = 0; r < FHeight; ++r)
        for (int c = 0; c < FWidth; ++c) {
            const size_t cell = Index(SquarePoint(uint8_t(c), uint8_t(r)));
            const uint8_t o = owners[cell];
            size_t n[4];
            NeighbourCells(cell, n);
            uint8_t same = 0;
            for (const size_t k : n) {
                const uint8_t other = owners[k];
                same += other == o;
                if (other != o) ++borders[o * sides + (other == NoSquare ? sides - 1 : other)];
            }
            FSame[cell] = same;
            borders[o * sides + o] += same;
        }
    FNeighboursStale = true;
}

void TCustomSquares::RememberOwners() {
    for (int r = 0; r < FHeight; ++r) {
        const size_t row = Index(SquarePoint(0, uint8_t(r)));
        std::copy_n(&FOwner[row], FWidth, &FMark[row]);
    }
}

TBytePoint TCustomSquares::LeftOf(TBytePoint p) const {
    const uint8_t c = SquareColumn(p);
    if (c > 0) return p - 1;
    if (FWrap == 1) return SquarePoint(uint8_t(FWidth - 1), SquareRow(p));
    return p;
}

TBytePoint TCustomSquares::RightOf(TBytePoint p) const {
    const uint8_t c = SquareColumn(p);
    if (c + 1 < FWidth) return p + 1;
    if (FWrap == 1) return SquarePoint(0, SquareRow(p));
    return p;
}

bool TCustomSquares::IsBorderLeft(TBytePoint p) const {
    return HasLeft(p) && GetOwner(LeftOf(p)) != GetOwner(p);
}
bool TCustomSquares::IsBorderUp(TBytePoint p) const {
    return HasUp(p) && GetOwner(UpOf(p)) != GetOwner(p);
}
bool TCustomSquares::IsBorderRight(TBytePoint p) const {
    return HasRight(p) && GetOwner(RightOf(p)) != GetOwner(p);
}
bool TCustomSquares::IsBorderDown(TBytePoint p) const {
    return HasDown(p) && GetOwner(DownOf(p)) != GetOwner(p);
}

uint8_t TCustomSquares::CountNeighboursOwnedBy(TBytePoint p, uint8_t region) const {
    if (region == NoSquare) return 0;
    size_t n[4];
    NeighbourCells(Index(p), n);
    return uint8_t((FOwner[n[0]] == region) + (FOwner[n[1]] == region) + (FOwner[n[2]] == region) +
                   (FOwner[n[3]] == region));
}

void TCustomSquares::SetOwner(TBytePoint p, uint8_t region) {
    if (region > FRegionCount)
        throw EListError("TCustomSquares.SetOwner. region=" + std::to_string(region));
    // A position outside the map would overwrite a border cell or run past the cells.
    if (SquareColumn(p) >= FWidth || SquareRow(p) >= FHeight)
        throw EListError("TCustomSquares.SetOwner. square=" + std::to_string(p));
    if (FOwner[Index(p)] == region) return;
    ChangeOwner(Index(p), region);
    FNeighboursStale = true;
}

void TCustomSquares::ChangeOwner(size_t cell, uint8_t region) {
    // The tables are reached through local pointers: a store to a byte may alias any member,
    // so the members' addresses would otherwise be read again after every store.
    uint8_t* const owners = FOwner.data();
    uint8_t* const sameCounts = FSame.data();
    uint16_t* const borders = FBorders.data();
    const size_t sides = BorderSides();
    const size_t edge = sides - 1;
    const uint8_t old = owners[cell];
    owners[cell] = region;
    uint8_t same = 0;
    const auto meet = [&](size_t k) {
        const uint8_t o = owners[k];
        // The neighbour's count gains this square when it shares the new owner and loses it
        // when it shared the old one.
        sameCounts[k] += (o == region) - (o == old);
        same += o == region;
        const size_t other = o == NoSquare ? edge : o;
        --borders[old * sides + other];
        --borders[other * sides + old];
        ++borders[region * sides + other];
        ++borders[other * sides + region];
    };
    size_t n[4];
    NeighbourCells(cell, n);
    meet(n[0]);
    meet(n[1]);
    meet(n[2]);
    meet(n[3]);
    sameCounts[cell] = same;
    if (OnSquareChange) OnSquareChange(this, PointOf(cell));
}

void TCustomSquares::RaiseRegionError(uint8_t r, const char* operation) {
    throw EListError(std::string("TCustomSquares.") + operation + ". region=" + std::to_string(r));
}

uint16_t TCustomSquares::BorderLength(uint8_t a, uint8_t b) const {
    Region(a, "BorderLength");
    Region(b, "BorderLength");
    return Border(a, b);
}

uint16_t TCustomSquares::EdgeLength(uint8_t r) const {
    Region(r, "EdgeLength");
    return Border(r, uint8_t(FRegionCount + 1));
}

const std::vector<TBytePoint>& TCustomSquares::RegionSquares(uint8_t r) const {
    return Region(r, "RegionSquares").Squares;
}

TSquareRect TCustomSquares::RegionBounds(uint8_t r) const {
    const auto& squares = Region(r, "RegionBounds").Squares;
    if (squares.empty()) return {};
    uint8_t left = 255, top = 255, right = 0, bottom = 0;
    for (const TBytePoint p : squares) {
        left = std::min(left, SquareColumn(p));
        top = std::min(top, SquareRow(p));
        right = std::max(right, SquareColumn(p));
        bottom = std::max(bottom, SquareRow(p));
    }
    return {left, top, uint8_t(right + 1), uint8_t(bottom + 1)};
}

// The longest first run of the region's squares over the rows of its bounds; ties keep
// the upper row. No square of the region lies outside its bounds, so each row's search
// starts at their left column and its run ends at their right one at the latest.
void TCustomSquares::RegionLabelColumn(uint8_t r, uint8_t& column, uint8_t& row,
                                       uint8_t& length) const {
    const TSquareRect bounds = RegionBounds(r);
    column = bounds.Left;
    row = bounds.Top;
    length = 0;
    for (int y = bounds.Top; y < bounds.Bottom; ++y) {
        const uint8_t* const owners = &FOwner[Index(SquarePoint(0, uint8_t(y)))];
        int x = bounds.Left;
        while (x < bounds.Right && owners[x] != r)
            ++x;
        const int start = x;
        while (x < bounds.Right && owners[x] == r)
            ++x;
        if (x - start > length) {
            column = uint8_t(start);
            row = uint8_t(y);
            length = uint8_t(x - start);
        }
    }
}

// Transfers of squares.
//
// TransferSquares peels the giver from the common border inwards, wave by wave, like a
// breadth-first search that starts from the frontier: the taker's squares next to the giver.
// A wave queues the giver's squares next to the frontier, sorts them into four buckets by
// their same-owner count (bucket k holds the squares with k neighbours of their own) and moves
// the most exposed first: every square of buckets 0 and 1 when either holds one, else every
// square of buckets 2 and 3, until the count runs out. The squares moved join the frontier,
// and the next wave starts.
//
// The order of a queue. A wave's queue holds the giver's squares next to the frontier in the
// order a scan of the frontier first meets them, each frontier square's neighbours taken left,
// up, down, right (not the order of SetOwner). The frontier only grows at its end, and a
// giver's square keeps the frontier square that first met it for as long as it stays the
// giver's; so the next wave's queue is this one without the squares moved, followed by what a
// scan of the squares just moved adds. Such a scan meets only the giver's squares that no wave
// has queued yet, so each square is scanned at once, when it moves, with the neighbours'
// owners that the move reads anyway. A wave that moves buckets 0 and 1 leaves the squares of
// buckets 2 and 3 queued, in the queue's order; one that moves buckets 2 and 3 leaves none (or
// the count has run out and the transfer ends): so the next queue is written while this one
// is sorted into its buckets.
//
// Queued squares. While queued, a square of the giver has the owner Queued instead of the
// giver's number, so that every read of a neighbour's owner also tells whether it is queued;
// the squares still queued when the transfer ends get the giver's number back. A map whose
// squares are watched (OnSquareChange) moves each square with SetOwner's work, which must see
// the true owners, and so does a map with so many regions that Queued is one of their numbers.
// There a square is queued when its work mark equals the transfer's stamp; every transfer
// takes a new stamp, so that no mark has to be cleared between transfers.
//
// Bookkeeping. Every square moves from the giver to the taker, so a move changes only its
// neighbours' same-owner counts at once. The border lengths it changes follow from the
// neighbours' owners, which are counted in a histogram and applied once, after the last move:
// they are sums, and nothing reads them meanwhile.
//
// Speed. Whether a square goes into a list, and which owner a neighbour has, follow no
// pattern, so a branch on them would be mispredicted about half the time. The loops are
// branch-free instead: a square is written at the end of its list and the list's size grows by
// the test's result (such a list has room for one entry beyond what it can hold), and what an
// owner number means to the transfer is read from a table indexed by owner. A counter that a
// loop increments at an index taken from the data is kept where an increment does not wait
// for the store of the one before (store-to-load forwarding): the histogram has a table per
// direction, the bucket sizes share one register.

namespace {

// Grows a working list to at least n entries; what it holds is scratch.
void GrowScratch(std::vector<TBytePoint>& list, size_t n) {
    if (list.size() < n) list.resize(n);
}

// What owner number o is to a transfer: the entry o of a table that a transfer reads by the
// owner of a square's neighbour.
struct TOwnerRole {
    uint8_t IsGiver;     // 1 for the giver: such a neighbour is queued
    uint8_t QueuedOwner; // what a neighbour of owner o becomes when looked at: Queued or o
    uint8_t IsTaker;     // 1 for the taker: such a neighbour is one of a moved square's own
    int8_t SameChange;   // the change of such a neighbour's same-owner count when a square moves
};

// The sizes of a wave's four buckets, 16 bits each in one 64-bit number (a bucket holds at
// most the giver's squares, fewer than 65536). In a register, an increment does not wait for
// the store of the one before, as it would in an array when consecutive squares go to the
// same bucket.
class TBucketSizes {
  public:
    size_t Of(unsigned bucket) const { return size_t(FPacked >> 16 * bucket & 0xFFFF); }
    void Add(unsigned bucket) { FPacked += uint64_t(1) << 16 * bucket; }

  private:
    uint64_t FPacked = 0;
};

} // namespace

// The working state of one transfer of squares and its phases, which MoveSquares runs in
// order. The lists live in the map's working lists; the map's tables are reached through
// pointers held here, because a store to a byte may alias any member of the map.
//
// Every phase is inlined into MoveSquares, and nothing takes the address of the transfer or
// of a part of it, so that the compiler keeps its fields in registers as it would the locals
// of one function (scalar replacement of aggregates); otherwise every store to a byte would
// make it read them from memory again. Hence member predicates rather than lambdas that
// capture this, plain arrays rather than std::array (whose operator[] takes the address), and
// each entry of the histogram indexed by constant directions.
template <bool Wraps, bool OneByOne>
class TCustomSquares::TTransfer {
    // The tables come first: there the compiler addresses an entry from the stack pointer and
    // the owner alone.
    TOwnerRole Roles[256]; // entry o: what owner o is to this transfer
    // The histogram of the owners met: entry [d][o] counts the squares moved whose neighbour
    // in direction d (as in NeighbourCells) had owner o (Queued for the giver).
    int32_t OwnersMet[4][256];
    TCustomSquares& Map;
    const uint8_t Giver;
    const uint8_t Taker;
    int32_t Remaining; // squares still to move
    uint8_t* const Owners;
    uint8_t* const SameCounts;
    uint8_t* const WorkMarks;
    const size_t Width;
    const size_t GiverSize; // the giver's size at the start, the most squares a queue holds
    uint8_t Stamp = 0;      // the work mark of the squares this transfer queued (OneByOne)
    // The frontier, followed by the squares moved, in the order they moved.
    TBytePoint* Frontier = nullptr;
    size_t FrontierSize = 0;
    TBytePoint* Taken = nullptr;
    size_t TakenSize = 0;
    // This wave's queue, and the next wave's, which this wave writes.
    TBytePoint* Queue = nullptr;
    size_t QueueSize = 0;
    TBytePoint* NextQueue = nullptr;
    size_t NextQueueSize = 0;
    // Bucket k holds the squares of this wave's queue with k neighbours of their own, in the
    // queue's order. A queued square borders the taker, so it has at most three; the mask
    // that picks its bucket only keeps a wrong count inside the buckets.
    TBytePoint* Buckets[4];
    TBucketSizes BucketSizes;

  public:
    [[gnu::always_inline]] TTransfer(TCustomSquares& map, uint8_t giver, uint8_t taker,
                                     int32_t count)
        : Map(map), Giver(giver), Taker(taker), Remaining(count), Owners(map.FOwner.data()),
          SameCounts(map.FSame.data()), WorkMarks(map.FWork.data()), Width(map.FWidth),
          GiverSize(map.FRegions[giver - 1].Squares.size()) {
        // Only the regions' numbers, NoSquare and, while this transfer runs, Queued occur as
        // owners.
        const size_t regions = map.FRegionCount;
        for (size_t o = 0; o <= regions; ++o)
            Roles[o] = {0, uint8_t(o), 0, 0};
        Roles[NoSquare] = {0, NoSquare, 0, 0};
        Roles[Giver] = {1, Queued, 0, -1};
        Roles[Taker] = {0, Taker, 1, 1};
        if constexpr (!OneByOne) {
            Roles[Queued] = {0, Queued, 0, -1};
            for (size_t o = 0; o <= regions; ++o)
                ClearTimesMet(o);
            ClearTimesMet(Queued);
            ClearTimesMet(NoSquare);
        }
    }

    // The frontier: the taker's squares next to the giver, in the order of the taker's list.
    // Most of the taker's squares lie inside it, with four neighbours of its own, which one
    // read of their same-owner count tells; only the others have their neighbours' owners
    // read. Returns whether there is a frontier.
    [[gnu::always_inline]] bool FindFrontier() {
        const std::vector<TBytePoint>& taker = Map.FRegions[Taker - 1].Squares;
        GrowScratch(Map.FFrontier, taker.size() + GiverSize + 1);
        Frontier = Map.FFrontier.data();
        const size_t onEdge = Select<&TTransfer::IsOnEdge>(taker.data(), taker.size(), Frontier);
        FrontierSize = Select<&TTransfer::TouchesGiver>(Frontier, onEdge, Frontier);
        Taken = Frontier + FrontierSize;
        return FrontierSize != 0;
    }

    // Takes the transfer's stamp, makes room for the queues and the buckets, and queues the
    // giver's squares next to the frontier for the first wave.
    [[gnu::always_inline]] void QueueAroundFrontier() {
        if constexpr (OneByOne) Stamp = Map.NextWorkStamp();
        const size_t room = GiverSize + 1;
        GrowScratch(Map.FQueue, 2 * room);
        GrowScratch(Map.FBuckets, 4 * room);
        Queue = Map.FQueue.data();
        NextQueue = Queue + room;
        for (unsigned k = 0; k < 4; ++k)
            Buckets[k] = Map.FBuckets.data() + k * room;
        for (size_t i = 0; i < FrontierSize; ++i) {
            const size_t cell = Index(Frontier[i]);
            uint8_t* const owner = Owners + cell;
            ptrdiff_t d[4];
            NeighbourOffsets(cell, d);
            QueueNeighbour(owner, Frontier[i], d[0], owner[d[0]]);
            QueueNeighbour(owner, Frontier[i], d[1], owner[d[1]]);
            QueueNeighbour(owner, Frontier[i], d[3], owner[d[3]]);
            QueueNeighbour(owner, Frontier[i], d[2], owner[d[2]]);
        }
    }

    // The next wave's queue becomes this wave's. Returns whether there is a wave: a square
    // queued and squares still to move.
    [[gnu::always_inline]] bool NextWave() {
        if (NextQueueSize == 0 || Remaining <= 0) return false;
        std::swap(Queue, NextQueue);
        QueueSize = NextQueueSize;
        NextQueueSize = 0;
        return true;
    }

    // Sorts the wave's queue into the buckets (a counting sort, which keeps the queue's order
    // in each bucket) and returns the first of the two buckets the wave moves. The squares of
    // buckets 2 and 3 go to the next queue too, which keeps them when the wave moves buckets 0
    // and 1.
    [[gnu::always_inline]] unsigned FillBuckets() {
        TBucketSizes sizes;
        for (size_t i = 0; i < QueueSize; ++i) {
            const TBytePoint p = Queue[i];
            const unsigned k = SameCounts[Index(p)] & 3u;
            Buckets[k][sizes.Of(k)] = p;
            sizes.Add(k);
            NextQueue[NextQueueSize] = p;
            NextQueueSize += k >> 1;
        }
        BucketSizes = sizes;
        if (sizes.Of(0) + sizes.Of(1) != 0) return 0;
        NextQueueSize = 0;
        return 2;
    }

    // Moves the bucket's squares in their order, as many as remain to move, and adds them to
    // the squares taken.
    [[gnu::always_inline]] void MoveBucket(unsigned k) {
        const size_t moving = std::min(BucketSizes.Of(k), size_t(Remaining));
        Remaining -= int32_t(moving);
        const TBytePoint* const bucket = Buckets[k];
        for (size_t i = 0; i < moving; ++i)
            MoveSquare(bucket[i]);
        std::copy_n(bucket, moving, Taken + TakenSize);
        TakenSize += moving;
    }

    // The squares still queued, which lie in the last wave's queue or among those it queued,
    // get the giver's number back.
    [[gnu::always_inline]] void RestoreQueuedOwners() {
        if constexpr (!OneByOne) {
            RestoreQueuedOwnersIn(Queue, QueueSize);
            RestoreQueuedOwnersIn(NextQueue, NextQueueSize);
        }
    }

    // Each edge between a moved square and a neighbour of owner o was a border of the giver
    // with o and is now one of the taker with o. Squares moved with SetOwner's work (OneByOne)
    // have changed their border lengths already.
    [[gnu::always_inline]] void AddBorderSums() {
        if constexpr (!OneByOne) {
            const size_t sides = Map.BorderSides();
            const size_t edge = sides - 1;
            uint16_t* const borders = Map.FBorders.data();
            for (size_t other = 0; other < sides; ++other) {
                int32_t times = TimesMet(other == edge ? NoSquare : uint8_t(other));
                if (other == Giver) times += TimesMet(Queued);
                if (times == 0) continue;
                const auto n = uint16_t(times);
                borders[Giver * sides + other] -= n;
                borders[other * sides + Giver] -= n;
                borders[Taker * sides + other] += n;
                borders[other * sides + Taker] += n;
            }
        }
    }

    // The taker's list gains the squares taken, in the order they moved.
    [[gnu::always_inline]] void AppendTaken() {
        std::vector<TBytePoint>& taker = Map.FRegions[Taker - 1].Squares;
        taker.insert(taker.end(), Taken, Taken + TakenSize);
    }

    // The giver's list keeps the squares that stay, in their order. It often starts with a
    // long run of them, which a plain scan passes faster than the filter does.
    [[gnu::always_inline]] void CompactGiversList() {
        std::vector<TBytePoint>& giver = Map.FRegions[Giver - 1].Squares;
        TBytePoint* const kept = giver.data();
        const size_t size = giver.size();
        size_t stay = 0;
        while (stay < size && IsGivers(kept[stay]))
            ++stay;
        giver.resize(stay + Select<&TTransfer::IsGivers>(kept + stay, size - stay, kept + stay));
    }

    // Besides the giver and the taker only the regions met have new border lengths; while
    // every other region's neighbour count is that of its border lengths (no SetOwner since
    // the last recount), only those three kinds are counted again.
    [[gnu::always_inline]] void RecountNeighbours() {
        if (OneByOne || Map.FNeighboursStale) {
            Map.RecountNeighbours();
            return;
        }
        for (int r = 1; r <= Map.FRegionCount; ++r)
            if (r == Giver || r == Taker || TimesMet(uint8_t(r)) != 0)
                Map.RecountNeighbours(uint8_t(r));
    }

  private:
    // Writes the squares of in[0, size) for which Keep holds to out, in their order, and
    // returns how many it wrote; out may be in itself. A branch-free filter (stream
    // compaction): every square is written and the output position advances by Keep's result,
    // so out needs room for one entry beyond what it keeps. Four squares are tested before any
    // is written, which runs about twice as fast as one at a time.
    template <bool (TTransfer::*Keep)(TBytePoint) const>
    [[gnu::always_inline]] size_t Select(const TBytePoint* in, size_t size, TBytePoint* out) const {
        size_t kept = 0;
        size_t i = 0;
        for (; i + 4 <= size; i += 4) {
            const TBytePoint p0 = in[i], p1 = in[i + 1], p2 = in[i + 2], p3 = in[i + 3];
            const bool k0 = (this->*Keep)(p0), k1 = (this->*Keep)(p1), k2 = (this->*Keep)(p2),
                       k3 = (this->*Keep)(p3);
            out[kept] = p0;
            kept += k0;
            out[kept] = p1;
            kept += k1;
            out[kept] = p2;
            kept += k2;
            out[kept] = p3;
            kept += k3;
        }
        for (; i < size; ++i) {
            const TBytePoint p = in[i];
            out[kept] = p;
            kept += (this->*Keep)(p);
        }
        return kept;
    }

    // A square with fewer than four neighbours of its own.
    [[gnu::always_inline]] bool IsOnEdge(TBytePoint p) const { return SameCounts[Index(p)] < 4; }

    [[gnu::always_inline]] bool TouchesGiver(TBytePoint p) const {
        const uint8_t* const owner = Owners + Index(p);
        ptrdiff_t d[4];
        NeighbourOffsets(Index(p), d);
        return Roles[owner[d[0]]].IsGiver | Roles[owner[d[1]]].IsGiver |
               Roles[owner[d[2]]].IsGiver | Roles[owner[d[3]]].IsGiver;
    }

    [[gnu::always_inline]] bool IsGivers(TBytePoint p) const { return Owners[Index(p)] == Giver; }

    // The offsets from a cell to its neighbours' cells, in the order of NeighbourCells. They
    // are constants on a map that does not wrap, so that the loops reach a square's neighbours
    // from one register and keep their other values in registers too.
    [[gnu::always_inline]] void NeighbourOffsets(size_t cell, ptrdiff_t (&d)[4]) const {
        d[0] = -1;
        d[1] = -ptrdiff_t(RowStride);
        d[2] = 1;
        d[3] = ptrdiff_t(RowStride);
        if constexpr (Wraps) {
            const size_t column = cell % RowStride;
            if (column == 0) d[0] = ptrdiff_t(Width) - 1;
            if (column + 1 == Width) d[2] = 1 - ptrdiff_t(Width);
        }
    }

    // Queues the neighbour at the given offset from square p, whose owner's cell is at owner,
    // when it is the giver's and not yet queued; o is the neighbour's owner. The neighbour's
    // position is written before its owner: standing between the owner stores of a moved
    // square and of its neighbour, that store keeps the compiler from packing the two into
    // one vector store, which costs more than it saves here.
    [[gnu::always_inline]] void QueueNeighbour(uint8_t* owner, TBytePoint p, ptrdiff_t offset,
                                               uint8_t o) {
        NextQueue[NextQueueSize] = TBytePoint(p + offset);
        if constexpr (OneByOne) {
            uint8_t& mark = WorkMarks[Index(p) + offset];
            const unsigned queued = (o == Giver) & (mark != Stamp);
            mark = queued ? Stamp : mark;
            NextQueueSize += queued;
        } else {
            NextQueueSize += Roles[o].IsGiver;
            owner[offset] = Roles[o].QueuedOwner;
        }
    }

    // Gives p to the taker and queues its neighbours of the giver; the neighbours' same-owner
    // counts follow at once, the border lengths after the last move.
    [[gnu::always_inline]] void MoveSquare(TBytePoint p) {
        const size_t cell = Index(p);
        uint8_t* const owner = Owners + cell;
        uint8_t* const same = SameCounts + cell;
        ptrdiff_t d[4];
        NeighbourOffsets(cell, d);
        if constexpr (OneByOne)
            Map.ChangeOwner(cell, Taker);
        else
            *owner = Taker;
        const uint8_t o0 = owner[d[0]], o1 = owner[d[1]], o2 = owner[d[2]], o3 = owner[d[3]];
        QueueNeighbour(owner, p, d[0], o0);
        QueueNeighbour(owner, p, d[1], o1);
        QueueNeighbour(owner, p, d[3], o3);
        QueueNeighbour(owner, p, d[2], o2);
        if constexpr (!OneByOne) {
            same[d[0]] += Roles[o0].SameChange;
            same[d[1]] += Roles[o1].SameChange;
            same[d[2]] += Roles[o2].SameChange;
            same[d[3]] += Roles[o3].SameChange;
            *same = Roles[o0].IsTaker + Roles[o1].IsTaker + Roles[o2].IsTaker + Roles[o3].IsTaker;
            ++OwnersMet[0][o0];
            ++OwnersMet[1][o1];
            ++OwnersMet[2][o2];
            ++OwnersMet[3][o3];
        }
    }

    [[gnu::always_inline]] void RestoreQueuedOwnersIn(const TBytePoint* list, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            uint8_t& owner = Owners[Index(list[i])];
            owner = owner == Queued ? Giver : owner;
        }
    }

    [[gnu::always_inline]] void ClearTimesMet(size_t o) {
        OwnersMet[0][o] = OwnersMet[1][o] = OwnersMet[2][o] = OwnersMet[3][o] = 0;
    }

    // How many times the moves met a neighbour of owner o.
    [[gnu::always_inline]] int32_t TimesMet(uint8_t o) const {
        return OwnersMet[0][o] + OwnersMet[1][o] + OwnersMet[2][o] + OwnersMet[3][o];
    }
};

void TCustomSquares::TransferSquares(uint8_t from, uint8_t to, int32_t count) {
    Region(from, "TransferSquares");
    Region(to, "TransferSquares");
    if (count <= 0 || !AreNeighbours(from, to)) return;
    // The rules' maps never wrap and are not watched: theirs is the version without the
    // tests of either.
    const bool oneByOne = bool(OnSquareChange) || FRegionCount >= Queued;
    if (FWrap == 1)
        oneByOne ? MoveSquares<true, true>(from, to, count)
                 : MoveSquares<true, false>(from, to, count);
    else
        oneByOne ? MoveSquares<false, true>(from, to, count)
                 : MoveSquares<false, false>(from, to, count);
}

uint8_t TCustomSquares::NextWorkStamp() {
    if (FWorkStamp == UINT8_MAX) {
        std::fill(FWork.begin(), FWork.end(), 0);
        FWorkStamp = 0;
    }
    return ++FWorkStamp;
}

template <bool Wraps, bool OneByOne>
void TCustomSquares::MoveSquares(uint8_t from, uint8_t to, int32_t count) {
    TTransfer<Wraps, OneByOne> transfer(*this, from, to, count);
    if (!transfer.FindFrontier()) return;
    transfer.QueueAroundFrontier();
    while (transfer.NextWave()) {
        const unsigned first = transfer.FillBuckets();
        transfer.MoveBucket(first);
        transfer.MoveBucket(first + 1);
    }
    transfer.RestoreQueuedOwners();
    transfer.AddBorderSums();
    transfer.AppendTaken();
    transfer.CompactGiversList();
    transfer.RecountNeighbours();
}

int32_t SquareDistance(TBytePoint p, TBytePoint q) {
    const int dc = int(SquareColumn(p)) - int(SquareColumn(q));
    const int dr = int(SquareRow(p)) - int(SquareRow(q));
    return int32_t(Round(std::sqrt((long double)(dc * dc + dr * dr))));
}

// Inlined into the growth of the map, the work for the neighbour of a failed search, which
// growth does not read, falls away.
[[gnu::always_inline]] inline bool TSquares::SearchNeighbours(TBytePoint p, uint8_t region,
                                                              TBytePoint& neighbour) {
    // Directions 0 left, 1 up, 2 right, 3 down, tried cyclically from a random one. Bit d of
    // a mask stands for direction d; turned so that the start is bit 0, the lowest bit of
    // the region's neighbours is the first one found, and without one the highest bit of
    // the existing neighbours is the last one tried. The growth of the map asks this for
    // every square it passes, and which way a search ends follows no pattern: a loop over the
    // directions would have its exit branch mispredicted about half the time.
    const int first = Random(4);
    size_t n[4];
    NeighbourCells(Index(p), n);
    const uint8_t o[4] = {FOwner[n[0]], FOwner[n[1]], FOwner[n[2]], FOwner[n[3]]};
    const unsigned existing = unsigned(o[0] != NoSquare) | unsigned(o[1] != NoSquare) << 1 |
                              unsigned(o[2] != NoSquare) << 2 | unsigned(o[3] != NoSquare) << 3;
    // Only a square outside the map has the owner NoSquare.
    const unsigned owned = region == NoSquare
                               ? 0
                               : unsigned(o[0] == region) | unsigned(o[1] == region) << 1 |
                                     unsigned(o[2] == region) << 2 | unsigned(o[3] == region) << 3;
    const auto turned = [first](unsigned mask) { return (mask | mask << 4) >> first & 15; };
    if (owned != 0) {
        neighbour = PointOf(n[(first + std::countr_zero(turned(owned))) & 3]);
        return true;
    }
    if (existing != 0) neighbour = PointOf(n[(first + std::bit_width(turned(existing)) - 1) & 3]);
    return false;
}

bool TSquares::FindNeighbourOwnedBy(TBytePoint p, uint8_t region, TBytePoint& neighbour) {
    return SearchNeighbours(p, region, neighbour);
}

namespace {

// The shares of a region's size, in percent, that the border shuffles of Generate move
// across each border and back, in their order.
constexpr int32_t BorderShufflePercents[] = {5, 75, 55, 15, 5};
// The seeds' first spacing exceeds the map's width per region by this.
constexpr int32_t SeedSpacingBeyondShare = 4;
// Each failed seeding round lowers the spacing and the margin by one, down to these floors.
constexpr int32_t LeastSeedSpacing = 3;
constexpr int32_t LeastSeedMargin = 2;

// The seeds' first margin is the map's width per region divided by this, and one more when
// it is 1.
int SeedMarginDivisor(int regions) {
    if (regions >= 2 && regions <= 5) return 4;
    if (regions >= 6 && regions <= 9) return 2;
    return 1;
}

} // namespace

void TSquares::Generate() {
    if (FRegionCount == 0 || size_t(FWidth) * FHeight < FRegionCount)
        throw EInvalidOperation("TSquares.Generate. regions=" + std::to_string(FRegionCount) +
                                " squares=" + std::to_string(size_t(FWidth) * FHeight));
    Reset();
    InitGenerator();
    InitRegionLists();
    PlaceSeeds();
    GrowRegions();
    RecountNeighbours();
    TrimOversized();
    for (const int32_t percent : BorderShufflePercents)
        ShuffleBorders(percent);
    BalanceRegions();
    FreeGenerator();
    RememberOwners();
}

void TSquares::InitGenerator() {
    // Every field not set below starts from its default.
    MakeData = TMakeData{};
    TMakeData& m = MakeData;
    const int c = FRegionCount;
    m.Total = uint16_t(FWidth * FHeight);
    m.Targets.assign(c, uint16_t(m.Total / c));
    // The start region is drawn even when the remainder is 0, so that the draws that
    // follow do not depend on the map's area.
    int r = Random(c);
    for (int i = 0; i < m.Total % c; ++i) {
        ++m.Targets[r];
        r = (r + 1) % c;
    }
    m.Spacing = FWidth / c + SeedSpacingBeyondShare;
    m.Busy.assign(c, 0);
    m.Cursors.assign(c, 0);
}

void TSquares::InitRegionLists() {
    for (int r = 0; r < FRegionCount; ++r) {
        TRegionRec& region = FRegions[r];
        region.NeighbourCount = 0;
        region.Squares.clear();
        region.Squares.reserve(MakeData.Targets[r]);
    }
    std::fill(FBorders.begin(), FBorders.end(), 0);
}

bool TSquares::SeedIsFarEnough(TBytePoint candidate, uint8_t placed) const {
    for (int r = 0; r < placed; ++r)
        if (SquareDistance(candidate, FRegions[r].Squares[0]) < MakeData.Spacing) return false;
    return true;
}

// One seeding round: candidates on every other column and row of the range fixed by m0,
// rx and ry, each checked against the margin and the spacing. Returns whether every region
// got its seed; a failed round takes its seeds back.
bool TSquares::TryPlaceSeeds(int32_t m0, int32_t rx, int32_t ry) {
    TMakeData& m = MakeData;
    int k = 1;
    int tries = 1;
    while (k <= FRegionCount && tries <= m.SeedTries) {
        // Column drawn first, then row.
        const auto column = uint8_t(Random(rx) * 2 + m0 - 1);
        const auto row = uint8_t(Random(ry) * 2 + m0 - 1);
        const TBytePoint candidate = SquarePoint(column, row);
        if (GetOwner(candidate) == 0 && column > m.Margin && row > m.Margin &&
            FWidth - column > m.Margin && FHeight - row > m.Margin &&
            SeedIsFarEnough(candidate, uint8_t(k - 1))) {
            SetOwner(candidate, uint8_t(k));
            FRegions[k - 1].Squares.assign(1, candidate);
            tries = 1;
            ++k;
        }
        ++tries;
    }
    m.Spacing = std::max(m.Spacing - 1, LeastSeedSpacing);
    m.Margin = std::max(m.Margin - 1, LeastSeedMargin);
    if (k > FRegionCount) return true;
    ++m.Restarts;
    for (int r = 1; r < k; ++r) {
        SetOwner(FRegions[r - 1].Squares[0], 0);
        FRegions[r - 1].Squares.clear();
    }
    return false;
}

// Seeds on free squares without spacing or margin, for maps where the seeding rounds
// cannot succeed. Each seed is the Random(free squares)-th free square in reading order.
void TSquares::PlaceSeedsAnywhere() {
    int free = int(FWidth) * FHeight;
    for (int k = 1; k <= FRegionCount; ++k, --free) {
        int skip = Random(free);
        for (int r = 0; r < FHeight; ++r)
            for (int c = 0; c < FWidth; ++c) {
                const TBytePoint p = SquarePoint(uint8_t(c), uint8_t(r));
                if (GetOwner(p) != 0 || skip-- > 0) continue;
                SetOwner(p, uint8_t(k));
                FRegions[k - 1].Squares.assign(1, p);
                r = FHeight;
                break;
            }
    }
}

void TSquares::PlaceSeeds() {
    // Rounds that may fail once spacing and margin stand at their least values, before the
    // seeds go to any free squares. No map of 50 to 100 squares a side with 2 to 20 regions
    // comes near it; smaller maps or more regions could otherwise fail round after round.
    constexpr int RoundsAtLeast = 200;
    TMakeData& m = MakeData;
    std::fill(FBorders.begin(), FBorders.end(), 0);
    const int c = FRegionCount;
    const int d = SeedMarginDivisor(c);
    const int m0 = FWidth / c / d + (d == 1 ? 1 : 0);
    m.Margin = m0;
    const int rx = (FWidth - 2 * m0) / 2;
    const int ry = (FHeight - 2 * m0) / 2;
    int roundsLeft = RoundsAtLeast;
    while (!TryPlaceSeeds(m0, rx, ry)) {
        if (m.Spacing == LeastSeedSpacing && m.Margin == LeastSeedMargin && --roundsLeft == 0) {
            PlaceSeedsAnywhere();
            return;
        }
    }
}

// One square per region per round, each region growing from the first of its squares
// (from its cursor on) that has a free neighbour, until no region can grow. Growth reads
// nothing but owners, so a map whose squares are not watched takes each new owner at once and
// counts its same-owner counts and border lengths after the last.
void TSquares::GrowRegions() {
    TMakeData& m = MakeData;
    const bool watched = bool(OnSquareChange);
    bool done = false;
    while (!done) {
        done = true;
        for (int r = 0; r < FRegionCount; ++r) {
            if (m.Busy[r] != 0) continue;
            m.Busy[r] = 1;
            TRegionRec& region = FRegions[r];
            for (size_t i = m.Cursors[r]; i < region.Squares.size(); ++i) {
                TBytePoint free = 0;
                if (SearchNeighbours(region.Squares[i], 0, free)) {
                    if (watched)
                        SetOwner(free, uint8_t(r + 1));
                    else
                        FOwner[Index(free)] = uint8_t(r + 1);
                    region.Squares.push_back(free);
                    m.Busy[r] = 0;
                    break;
                }
                m.Cursors[r] = uint16_t(i);
            }
            if (m.Busy[r] == 0) done = false;
        }
    }
    if (!watched) RecountCells();
}

// Gives the excess of the largest oversized region to its smallest neighbour that has not
// yet received from this trimming; when there is none, every region may receive again.
void TSquares::TrimOversized() {
    const TMakeData& m = MakeData;
    std::vector<uint8_t> used(FRegionCount, 0);
    for (int pass = 0; pass < m.Passes; ++pass) {
        int big = 0;
        for (int r = 1; r <= FRegionCount; ++r) {
            const int size = RegionSize(uint8_t(r));
            if (size > m.Targets[r - 1] && (big == 0 || size > RegionSize(uint8_t(big)))) big = r;
        }
        if (big == 0) return;
        int nb = 0;
        for (int r = 1; r <= FRegionCount; ++r)
            if (used[r - 1] == 0 && AreNeighbours(uint8_t(big), uint8_t(r)) &&
                (nb == 0 || RegionSize(uint8_t(r)) < RegionSize(uint8_t(nb))))
                nb = r;
        if (nb != 0) {
            used[big - 1] = 1;
            TransferSquares(uint8_t(big), uint8_t(nb),
                            RegionSize(uint8_t(big)) - m.Targets[big - 1]);
        } else {
            std::fill(used.begin(), used.end(), 0);
        }
    }
}

// Redraws every common border by moving the given share of a region's size to each
// neighbour and the same number back.
void TSquares::ShuffleBorders(int32_t percent) {
    const long double share = std::clamp(percent, 0, 100) / 100.0L;
    for (int a = 1; a <= FRegionCount; ++a)
        for (int b = 1; b <= FRegionCount; ++b) {
            if (!AreNeighbours(uint8_t(a), uint8_t(b))) continue;
            const int size = RegionSize(uint8_t(a));
            const auto k = int32_t(Trunc(size * share));
            TransferSquares(uint8_t(a), uint8_t(b), k);
            if (RegionSize(uint8_t(a)) == size - k) {
                const int size2 = RegionSize(uint8_t(b));
                TransferSquares(uint8_t(b), uint8_t(a), k);
                if (RegionSize(uint8_t(b)) != size2 - k) TrimOversized();
            } else {
                TrimOversized();
            }
        }
}

// Quicksort of region numbers by size, largest first, with the middle element as pivot;
// the order of equal sizes follows from this exact scheme.
void TSquares::SortRegionsBySize(std::vector<uint8_t>& order, int l, int r) const {
    const auto size = [&](int i) { return int(FRegions[order[i] - 1].Squares.size()); };
    int i = l;
    do {
        i = l;
        int j = r;
        const int pivot = size((l + r) / 2);
        do {
            while (size(i) > pivot)
                ++i;
            while (size(j) < pivot)
                --j;
            if (i <= j) {
                std::swap(order[i], order[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j) SortRegionsBySize(order, l, j);
        l = i;
    } while (i < r);
}

// Each pass carries the surplus of the largest region along a chain of neighbours, each
// step into the least connected neighbour not yet on the chain, until it is absorbed.
void TSquares::BalanceRegions() {
    struct TRegs {
        int32_t Planned = 0;
        int32_t Target = 0;
        int32_t Neighbours = 0;
        int32_t Deficit = 0;
    };
    struct TRoute {
        int32_t From = 0;
        int32_t To = 0;
        int32_t Amount = 0;
    };
    const int c = FRegionCount;
    const int total = MakeData.Total;
    std::vector<TRegs> regs(c + 1);
    std::vector<uint8_t> order(c);
    for (int r = 0; r < c; ++r)
        order[r] = uint8_t(r + 1);
    SortRegionsBySize(order, 0, c - 1);
    for (int i = 0; i < c; ++i)
        regs[order[i]].Target = total / c + (i < total % c ? 1 : 0);

    std::vector<TRoute> route;
    std::vector<uint8_t> visited(c + 1);
    for (int pass = 0; pass < MakeData.Passes; ++pass) {
        for (int r = 1; r <= c; ++r) {
            regs[r].Planned = RegionSize(uint8_t(r));
            regs[r].Neighbours = NeighbourCount(uint8_t(r));
            regs[r].Deficit = regs[r].Target - regs[r].Planned;
        }
        // The order left by the previous sort is sorted again.
        SortRegionsBySize(order, 0, c - 1);
        route.clear();
        std::fill(visited.begin(), visited.end(), 0);
        int cur = order[0];
        visited[cur] = 1;
        for (int step = 0; step < c; ++step) {
            int best = 0;
            for (int r = 1; r <= c; ++r)
                if (visited[r] == 0 && AreNeighbours(uint8_t(cur), uint8_t(r)) &&
                    (best == 0 || regs[r].Neighbours < regs[best].Neighbours))
                    best = r;
            if (best == 0) break;
            const int amount = regs[cur].Deficit < 0 ? -regs[cur].Deficit : 0;
            route.push_back({cur, best, amount});
            regs[cur].Planned -= amount;
            regs[cur].Deficit = 0;
            regs[best].Planned += amount;
            regs[best].Deficit = regs[best].Target - regs[best].Planned;
            visited[best] = 1;
            cur = best;
        }
        for (const TRoute& step : route)
            if (step.Amount > 0) TransferSquares(uint8_t(step.From), uint8_t(step.To), step.Amount);
        bool balanced = true;
        for (int r = 1; r <= c; ++r)
            if (regs[r].Planned != regs[r].Target) balanced = false;
        if (balanced) return;
    }
}

void TSquares::FreeGenerator() {
    MakeData.Targets = {};
    MakeData.Busy = {};
    MakeData.Cursors = {};
}
