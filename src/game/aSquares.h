#pragma once
// The territory map: a grid of squares, each owned by one region (1..RegionCount) or by
// nobody (0). Besides the owners the map keeps, for every square, how many of its
// neighbours share its owner; for every pair of regions the length of their common
// border; and for every region its list of squares and its number of neighbouring
// regions, so that the rules never have to scan the grid.

#include <cstdint>
#include <functional>
#include <vector>

// A square position: column in the low byte, row in the high byte.
using TBytePoint = uint16_t;

constexpr TBytePoint SquarePoint(uint8_t column, uint8_t row) {
    return static_cast<TBytePoint>(column | (row << 8));
}
constexpr uint8_t SquareColumn(TBytePoint p) {
    return static_cast<uint8_t>(p & 0xFF);
}
constexpr uint8_t SquareRow(TBytePoint p) {
    return static_cast<uint8_t>(p >> 8);
}

// Right and bottom lie one past the last column and row.
struct TSquareRect {
    uint8_t Left = 0;
    uint8_t Top = 0;
    uint8_t Right = 0;
    uint8_t Bottom = 0;
    bool operator==(const TSquareRect&) const = default;
};

constexpr TSquareRect SquareRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    return {left, top, right, bottom};
}

struct TRegionRec {
    int32_t NeighbourCount = 0;
    std::vector<TBytePoint> Squares; // its size is the region's size
};

class TCustomSquares {
  public:
    using TSquareEvent = std::function<void(TCustomSquares* sender, TBytePoint square)>;
    using TNotifyEvent = std::function<void(TCustomSquares* sender)>;

    TCustomSquares(uint8_t width, uint8_t height, uint8_t wrap, uint8_t regions);

    uint8_t Width() const { return FWidth; }
    uint8_t Height() const { return FHeight; }
    uint8_t Wrap() const { return FWrap; }
    uint8_t RegionCount() const { return FRegionCount; }

    // Whole map.
    void Reset();
    void ClearCells();
    void ClearMap();
    void ResetRegionBorders();
    void Recount();
    void RecountNeighbours();
    void RebuildRegionLists();
    void RememberOwners();

    // Squares. GetOwner gives 0 outside the map and SetOwner refuses such a position or a
    // region above RegionCount with EListError; the others take positions inside the map
    // only.
    uint8_t GetOwner(TBytePoint p) const {
        if (SquareColumn(p) >= FWidth || SquareRow(p) >= FHeight) return 0;
        return FOwner[Index(p)];
    }
    void SetOwner(TBytePoint p, uint8_t region);
    uint8_t GetMark(TBytePoint p) const { return FMark[Index(p)]; }
    void SetMark(TBytePoint p, uint8_t value) { FMark[Index(p)] = value; }
    uint8_t SameOwnerCount(TBytePoint p) const { return FSame[Index(p)]; }
    void SetSameOwnerCount(TBytePoint p, uint8_t value) { FSame[Index(p)] = value; }
    uint8_t GetWorkMark(TBytePoint p) const { return FWork[Index(p)] == FWorkStamp; }
    void SetWorkMark(TBytePoint p, uint8_t value) { FWork[Index(p)] = value != 0 ? FWorkStamp : 0; }
    uint8_t CountNeighboursOwnedBy(TBytePoint p, uint8_t region) const;

    // Neighbours. LeftOf, UpOf, RightOf and DownOf return the position unchanged when
    // that neighbour does not exist; test with HasLeft, HasUp, HasRight, HasDown first.
    bool HasLeft(TBytePoint p) const { return SquareColumn(p) > 0 || FWrap == 1; }
    bool HasUp(TBytePoint p) const { return SquareRow(p) > 0; }
    bool HasRight(TBytePoint p) const { return SquareColumn(p) + 1 < FWidth || FWrap == 1; }
    bool HasDown(TBytePoint p) const { return SquareRow(p) + 1 < FHeight; }
    TBytePoint LeftOf(TBytePoint p) const;
    TBytePoint UpOf(TBytePoint p) const { return HasUp(p) ? p - 0x100 : p; }
    TBytePoint RightOf(TBytePoint p) const;
    TBytePoint DownOf(TBytePoint p) const { return HasDown(p) ? p + 0x100 : p; }
    bool IsBorderLeft(TBytePoint p) const;
    bool IsBorderUp(TBytePoint p) const;
    bool IsBorderRight(TBytePoint p) const;
    bool IsBorderDown(TBytePoint p) const;

    // Regions, numbered 1..RegionCount; another number raises EListError.
    uint16_t RegionSize(uint8_t r) const {
        return uint16_t(Region(r, "RegionSize").Squares.size());
    }
    uint16_t NeighbourCount(uint8_t r) const {
        return uint16_t(Region(r, "NeighbourCount").NeighbourCount);
    }
    bool AreNeighbours(uint8_t a, uint8_t b) const {
        Region(a, "AreNeighbours");
        Region(b, "AreNeighbours");
        return a != b && Border(a, b) != 0;
    }
    uint16_t BorderLength(uint8_t a, uint8_t b) const;
    uint16_t EdgeLength(uint8_t r) const;
    const std::vector<TBytePoint>& RegionSquares(uint8_t r) const;
    TSquareRect RegionBounds(uint8_t r) const;
    void RegionLabelColumn(uint8_t r, uint8_t& column, uint8_t& row, uint8_t& length) const;
    void TransferSquares(uint8_t from, uint8_t to, int32_t count);

    TSquareEvent OnSquareChange;
    TNotifyEvent OnReset;

  protected:
    // The cells are stored by square position, 256 to a row, after one row of border
    // cells; every cell outside the map (columns from the width on, the rows above and
    // below) is a border cell owned by NoSquare, so that a neighbour's cell is found by
    // adding -1, +1, -256 or +256 and tells by its owner whether it exists. Each field of
    // the cells has an array of its own, the owners being the most read.
    static constexpr uint8_t NoSquare = 0xFF;
    static constexpr size_t RowStride = 256;
    static size_t Index(TBytePoint p) { return size_t(p) + RowStride; }
    static TBytePoint PointOf(size_t index) { return TBytePoint(index - RowStride); }
    // Cell indices of the neighbours in the order left, up, right, down, on a map of the
    // given wrap and width.
    static void NeighbourCells(size_t i, bool wrap, size_t width, size_t (&n)[4]) {
        n[0] = i - 1;
        n[1] = i - RowStride;
        n[2] = i + 1;
        n[3] = i + RowStride;
        if (wrap) {
            const size_t column = i % RowStride;
            if (column == 0) n[0] = i + width - 1;
            if (column + 1 == width) n[2] = i + 1 - width;
        }
    }
    void NeighbourCells(size_t i, size_t (&n)[4]) const {
        NeighbourCells(i, FWrap == 1, FWidth, n);
    }
    // Region r; a number outside 1..RegionCount raises EListError naming the operation.
    TRegionRec& Region(uint8_t r, const char* operation) {
        if (r < 1 || r > FRegionCount) RaiseRegionError(r, operation);
        return FRegions[r - 1];
    }
    const TRegionRec& Region(uint8_t r, const char* operation) const {
        if (r < 1 || r > FRegionCount) RaiseRegionError(r, operation);
        return FRegions[r - 1];
    }
    [[noreturn]] static void RaiseRegionError(uint8_t r, const char* operation);
    // Every square's same-owner count and every border length from the owners alone, as
    // SetOwner keeps them; the neighbour counts are left to the next recount.
    void RecountCells();
    // Border lengths: entry (a, b) counts the square edges between a square of a and one of
    // b, where 0 stands for nobody and RegionCount + 1 for the map's edge; inner edges of a
    // region count twice. Only the entries of two regions, and of a region and the edge,
    // are ever read: the others take the changes of squares owned by nobody so that an
    // owner change needs no test for them.
    size_t BorderSides() const { return size_t(FRegionCount) + 2; }
    uint16_t Border(uint8_t a, uint8_t b) const { return FBorders[a * BorderSides() + b]; }

    uint8_t FWidth;
    uint8_t FHeight;
    uint8_t FWrap;
    std::vector<uint8_t> FOwner;
    std::vector<uint8_t> FSame; // existing orthogonal neighbours with the same owner
    std::vector<uint8_t> FMark; // the owner at the last RememberOwners
    // Scratch flag of TransferSquares: a square's work mark is set when its entry here is the
    // stamp of the last transfer (NextWorkStamp), never 0.
    std::vector<uint8_t> FWork;
    uint8_t FWorkStamp = 1;
    uint8_t FRegionCount;
    std::vector<TRegionRec> FRegions; // region r is entry r-1
    std::vector<uint16_t> FBorders;   // BorderSides() rows of BorderSides() entries
    // SetOwner changed border lengths since the neighbour counts were last counted.
    bool FNeighboursStale = false;

  private:
    // SetOwner's work for a cell inside the map whose owner differs from region.
    void ChangeOwner(size_t cell, uint8_t region);
    // The neighbour count of region r from its border lengths.
    void RecountNeighbours(uint8_t r);
    // TransferSquares' work after its checks, for a map that wraps or one that does not,
    // moving each square with SetOwner's work or not: the phases of a TTransfer, in order.
    template <bool Wraps, bool OneByOne>
    void MoveSquares(uint8_t from, uint8_t to, int32_t count);
    // The working state of one transfer and its phases (in the source file).
    template <bool Wraps, bool OneByOne>
    class TTransfer;
    // The owner that TransferSquares gives a square of the giver while it is queued.
    static constexpr uint8_t Queued = NoSquare - 1;
    // A work-mark stamp that no square bears; when the stamps run out, every mark is cleared.
    uint8_t NextWorkStamp();

    // Working lists of TransferSquares, kept between calls to spare allocations.
    std::vector<TBytePoint> FFrontier; // the frontier, then the squares taken
    std::vector<TBytePoint> FQueue;    // two lists: a wave's queue and the next wave's
    std::vector<TBytePoint> FBuckets;  // four lists, each with room for the giver's squares
};

// Working record of TSquares::Generate.
struct TMakeData {
    uint16_t Total = 0;
    std::vector<uint16_t> Targets; // entry r-1: the size region r should reach
    int32_t Spacing = 0;           // least distance between two seeds
    int32_t Margin = 0;            // least distance of a seed from the map's edge
    int32_t SeedTries = 50;        // failed candidates after which a seeding round gives up
    int32_t Passes = 80;           // most passes of trimming and of balancing
    int32_t Restarts = 0;          // seeding rounds that failed
    std::vector<uint8_t> Busy;     // growth: the region is tried now or cannot grow
    std::vector<uint16_t> Cursors; // growth: where the search for a free neighbour resumes
};

class TSquares final : public TCustomSquares {
  public:
    using TCustomSquares::TCustomSquares;

    // Divides the whole map into RegionCount regions of nearly equal size, drawing from the
    // process-wide random generator. Raises EInvalidOperation when the map has no region or
    // fewer squares than regions.
    void Generate();

    // The steps of Generate, in its order; public so that each can be checked on its own.
    void InitGenerator();
    void InitRegionLists();
    void PlaceSeeds();
    void GrowRegions();
    void TrimOversized();
    void ShuffleBorders(int32_t percent);
    void BalanceRegions();
    void FreeGenerator();

    bool FindNeighbourOwnedBy(TBytePoint p, uint8_t region, TBytePoint& neighbour);

    TMakeData MakeData;

  private:
    // FindNeighbourOwnedBy's work.
    bool SearchNeighbours(TBytePoint p, uint8_t region, TBytePoint& neighbour);
    bool TryPlaceSeeds(int32_t m0, int32_t rx, int32_t ry);
    void PlaceSeedsAnywhere();
    bool SeedIsFarEnough(TBytePoint candidate, uint8_t placed) const;
    void SortRegionsBySize(std::vector<uint8_t>& order, int l, int r) const;
};

// Round(sqrt(dc^2 + dr^2)), halves to even.
int32_t SquareDistance(TBytePoint p, TBytePoint q);
