#pragma once
// A growable byte buffer for building network messages. The network code reads Data and Len
// directly when it sends the buffer.

#include <cstdint>

class TBufEC {
  public:
    TBufEC() = default;
    ~TBufEC() { Clear(); }
    TBufEC(const TBufEC&) = delete;
    TBufEC& operator=(const TBufEC&) = delete;

    // Frees the data and zeroes the sizes.
    void Clear();
    // Makes room for n more bytes, with 256 spare when it grows. n < 1, or a total beyond
    // 32 bits, raises Exception "TBufEC.TestAddLenBuf. addlen=" with n.
    void TestAddLenBuf(int32_t n);
    // Appends the text up to its terminating zero, and the zero; null appends the zero alone.
    void AddStr(const char* P);
    // Appends v little-endian.
    void AddDword(uint32_t v);

    int32_t MaxLen = 0;   // the largest size ever requested
    int32_t Capacity = 0; // bytes allocated
    int32_t Len = 0;      // bytes used
    uint8_t* Data = nullptr;

  private:
    void Reserve(int64_t n);
};
