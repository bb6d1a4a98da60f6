// Records of saved games and network messages, and the map grid, read from untrusted
// bytes: the first byte picks the reader, the rest is its input.

#include "game/Ustart.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename TRec, typename TDecode, typename TEncode>
void RoundTrip(const uint8_t* data, size_t size, size_t recSize, TDecode decode, TEncode encode) {
    std::vector<uint8_t> in(recSize, 0);
    std::memcpy(in.data(), data, std::min(size, recSize));
    TRec first;
    decode(in.data(), first);
    std::vector<uint8_t> out(recSize);
    encode(first, out.data());
    TRec second;
    // What a decoder keeps, even from a refused record, is a valid record that its encoder
    // writes and the decoder reads back whole (compared as bytes: a real field may be NaN).
    if (!decode(out.data(), second)) std::abort();
    std::vector<uint8_t> again(recSize);
    encode(second, again.data());
    if (again != out) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t kind = data[0] % 5;
    ++data;
    --size;
    switch (kind) {
    case 0:
        RoundTrip<TGosRec>(data, size, GosRecSize, DecodeGosRec, EncodeGosRec);
        break;
    case 1:
        RoundTrip<TTavrionRec>(data, size, TavrionRecSize, DecodeTavrionRec, EncodeTavrionRec);
        break;
    case 2:
        RoundTrip<TMesRec>(data, size, MesRecSize, DecodeMesRec, EncodeMesRec);
        break;
    case 3: {
        std::vector<uint8_t> in(StatRecSize, 0);
        std::memcpy(in.data(), data, std::min(size, StatRecSize));
        TStatRec r;
        DecodeStatRec(in.data(), r);
        break;
    }
    default: {
        // Map side, region count, then the grid.
        if (size < 2) return 0;
        std::vector<uint8_t> grid(MapGridSize, 0);
        std::memcpy(grid.data(), data + 2, std::min(size - 2, MapGridSize));
        if (DecodeMapGrid(grid.data(), data[0], data[1])) {
            MapSize = data[0];
            std::vector<uint8_t> again(MapGridSize);
            EncodeMapGrid(again.data());
            for (int x = 0; x < MapSize; ++x)
                for (int y = 0; y < MapSize; ++y)
                    if (again[103 + 102 * x + y] != grid[103 + 102 * x + y]) std::abort();
        }
        break;
    }
    }
    return 0;
}
