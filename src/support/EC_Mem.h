#pragma once
// Heap blocks whose failures name the size asked for. Sizes are 32-bit, as in the blocks'
// users (network messages, byte buffers).

#include <cstdint>

// A new block of size bytes (a valid block for 0). A negative size, or no memory, raises
// Exception "AllocEC. size=" with the size.
void* AllocEC(int32_t size);
// size < 1 frees p (when not null) and gives null; a null p gets a new block; otherwise the
// block is resized, keeping its contents. Failure raises "ReAllocREC. size=" with the size
// and leaves p as it was.
void* ReAllocREC(void* p, int32_t size);
void FreeEC(void* p);
// p advanced by n bytes.
void* OffsetPtrEC(void* p, int32_t n);
