/*
 * Verify walks every square once, asks NeighboursOf for its four neighbours, and fills a table of
 * edge counts between regions plus a list of squares per region. It then compares the map's own
 * answers with that table, region by region: SameOwnerCount is checked during the walk, then
 * BorderLength and EdgeLength, and RegionSize, RegionSquares and NeighbourCount only when lists is
 * true. At only formats the square's position for the messages. The first mismatch found ends the
 * check.
 */
#pragma once
// Recounts a map's bookkeeping by brute force from the owners alone and names the first
// difference, or returns an empty text when everything the map keeps is right.

#include "game/aSquares.h"

#include <algorithm>
#include <string>
#include <vector>

namespace squares_check {

// One orthogonal step from a square; Exists is false when the step leaves a non-wrapping map, and
// Verify then ignores Column and Row.
struct TNeighbour {
    bool Exists;
    int Column;
    int Row;
};

// The order is left, up, right, down. Columns wrap only when Wrap() is exactly 1, so on a 5-wide
// wrapping map the left neighbour of (0,2) is (4,2). Rows never wrap, so the top and bottom rows
// always have one missing neighbour.
inline std::vector<TNeighbour> NeighboursOf(const TCustomSquares& m, int c, int r) {
    const int w = m.Width(), h = m.Height();
    const bool wrap = m.Wrap() == 1;
    return {
        {c > 0 || wrap, c > 0 ? c - 1 : w - 1, r},
        {r > 0, c, r - 1},
        {c < w - 1 || wrap, c < w - 1 ? c + 1 : 0, r},
        {r < h - 1, c, r + 1},
    };
}

inline std::string At(int c, int r) {
    return " at (" + std::to_string(c) + "," + std::to_string(r) + ")";
}

// Owners, same-owner counts and border lengths; with lists also each region's square list
// and neighbour count.
inline std::string Verify(const TCustomSquares& m, bool lists) {
    // Regions are numbered 1 to n; owner 0 marks a square that no region owns.
    const int n = m.RegionCount();
    const auto owner = [&](int c, int r) {
        return m.GetOwner(SquarePoint(uint8_t(c), uint8_t(r)));
    };
    // borders[a][b] counts edges from a square of region a to a square of region b, and column n +
    // 1 counts edges that leave the map. Row 0 is never filled because unowned squares add
    // nothing.
    std::vector<std::vector<int>> borders(n + 1, std::vector<int>(n + 2, 0));
    std::vector<std::vector<TBytePoint>> squares(n + 1);
    for (int c = 0; c < m.Width(); ++c)
        for (int r = 0; r < m.Height(); ++r) {
            const TBytePoint p = SquarePoint(uint8_t(c), uint8_t(r));
            const int o = owner(c, r);
            // An owner above RegionCount would index past both tables, so it is reported before it
            // is used.
            if (o > n) return "owner " + std::to_string(o) + At(c, r);
            if (o != 0) squares[o].push_back(p);
            // Two unowned neighbours count as the same owner too, because 0 == 0.
            int same = 0;
            for (const TNeighbour& nb : NeighboursOf(m, c, r)) {
                // A step off the map adds to the square's edge length, but only for an owned
                // square.
                if (!nb.Exists) {
                    if (o != 0) ++borders[o][n + 1];
                    continue;
                }
                const int other = owner(nb.Column, nb.Row);
                if (other == o) ++same;
                // Each shared edge is counted once from each side, so borders[a][b] and
                // borders[b][a] end up equal. Edges inside one region land on the diagonal, and
                // the loop below compares those as well.
                if (o != 0 && other != 0) ++borders[o][other];
            }
            if (m.SameOwnerCount(p) != same)
                return "same-owner count " + std::to_string(m.SameOwnerCount(p)) + " not " +
                       std::to_string(same) + At(c, r);
        }
    for (int a = 1; a <= n; ++a) {
        for (int b = 1; b <= n; ++b)
            if (m.BorderLength(uint8_t(a), uint8_t(b)) != borders[a][b])
                return "border " + std::to_string(a) + "->" + std::to_string(b) + " is " +
                       std::to_string(m.BorderLength(uint8_t(a), uint8_t(b))) + " not " +
                       std::to_string(borders[a][b]);
        if (m.EdgeLength(uint8_t(a)) != borders[a][n + 1])
            return "edge length of " + std::to_string(a) + " is " +
                   std::to_string(m.EdgeLength(uint8_t(a))) + " not " +
                   std::to_string(borders[a][n + 1]);
        // Without lists, only the border and edge checks run for each region.
        if (!lists) continue;
        auto list = m.RegionSquares(uint8_t(a));
        if (m.RegionSize(uint8_t(a)) != squares[a].size())
            return "size of " + std::to_string(a) + " is " +
                   std::to_string(m.RegionSize(uint8_t(a))) + " not " +
                   std::to_string(squares[a].size());
        // The map may list a region's squares in any order, so both lists are sorted before they
        // are compared.
        std::sort(list.begin(), list.end());
        std::sort(squares[a].begin(), squares[a].end());
        if (list != squares[a]) return "square list of " + std::to_string(a);
        // A neighbour is any other region that shares at least one edge; a region's own diagonal
        // entry never counts.
        int neighbours = 0;
        for (int b = 1; b <= n; ++b)
            if (b != a && borders[a][b] != 0) ++neighbours;
        if (m.NeighbourCount(uint8_t(a)) != neighbours)
            return "neighbour count of " + std::to_string(a) + " is " +
                   std::to_string(m.NeighbourCount(uint8_t(a))) + " not " +
                   std::to_string(neighbours);
    }
    return {};
}

} // namespace squares_check
