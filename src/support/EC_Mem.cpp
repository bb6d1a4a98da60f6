/*
 * Thin wrappers over malloc, realloc and free that raise an Exception naming the size instead of
 * returning null.
 */
#include "support/EC_Mem.h"

#include "platform/rtl/Exceptions.h"

#include <cstdlib>
#include <string>

void* AllocEC(int32_t size) {
    // Asking malloc for 1 byte when size is 0 leaves a null result meaning only a negative size or
    // no memory.
    void* p = size < 0 ? nullptr : std::malloc(size == 0 ? 1 : std::size_t(size));
    if (!p) throw Exception("AllocEC. size=" + std::to_string(size));
    return p;
}

void* ReAllocREC(void* p, int32_t size) {
    if (size < 1) {
        std::free(p);
        return nullptr;
    }
    void* q = p ? std::realloc(p, std::size_t(size)) : std::malloc(std::size_t(size));
    if (!q) throw Exception("ReAllocREC. size=" + std::to_string(size));
    return q;
}

void FreeEC(void* p) {
    std::free(p);
}

void* OffsetPtrEC(void* p, int32_t n) {
    return static_cast<char*>(p) + n;
}
