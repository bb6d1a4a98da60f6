/*
 * Implements byte streams on top of three primitives, Read, Write and Seek, which each concrete
 * stream supplies; TStream derives Size, exact-count transfers and copying from them.
 * TMemoryStream keeps one block with a size, a capacity and a position, and a capacity of 0 marks
 * bytes it does not own, so it must copy them before it can grow. TFileStream maps the same
 * primitives onto a POSIX descriptor, retrying interrupted calls and returning short counts at end
 * of file. Short counts become EReadError or EWriteError only in ReadBuffer and WriteBuffer.
 */
#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

// Three seeks measure the end and then put the position back, so callers see no move.
int64_t TStream::Size() {
    const int64_t position = Seek(0, soFromCurrent);
    const int64_t size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A count of 0 or below does nothing and never throws; only a short transfer raises.
    if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 rewinds the source before copying, so its position changes as a side effect.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr int64_t kChunk = 64 * 1024;
    char buffer[kChunk];
    int64_t copied = 0;
    while (copied < count) {
        // The last chunk is shorter: for 100000 bytes, 65536 are moved, then 34464.
        const int64_t n = std::min(kChunk, count - copied);
        source.ReadBuffer(buffer, n);
        WriteBuffer(buffer, n);
        copied += n;
    }
    return copied;
}

TMemoryStream::~TMemoryStream() {
    // Borrowed bytes (capacity 0) belong to someone else and are left alone.
    if (capacity_ > 0) std::free(memory_);
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // A position at or past the end reads nothing and returns 0.
    if (count <= 0 || position_ < 0 || position_ >= size_) return 0;
    const int64_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, memory_ + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0 || position_ < 0) return 0;
    // Refuses a write whose end would overflow int64_t.
    if (count > INT64_MAX - position_) return 0;
    const int64_t end = position_ + count;
    if (end > size_) {
        // Grow can move the block, so memory_ is only used after it.
        Grow(end);
        // A position beyond the end leaves a gap; it reads as zeros.
        if (position_ > size_)
            std::memset(memory_ + size_, 0, static_cast<std::size_t>(position_ - size_));
        // size_ changes only after the gap is zeroed, because the memset starts at the old size_.
        size_ = end;
    }
    std::memcpy(memory_ + position_, buffer, static_cast<std::size_t>(count));
    position_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, uint16_t origin) {
    int64_t base = 0;
    if (origin == soFromCurrent)
        base = position_;
    else if (origin == soFromEnd)
        base = size_;
    // Positions outside 0..INT64_MAX stay where they were: nothing can be read there.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return position_;
    // For example, Seek(-5, soFromEnd) on 3 bytes gives -2, so the position stays put.
    position_ = base + offset;
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    // A negative size empties the stream.
    if (size < 0) size = 0;
    if (size > size_) {
        Grow(size);
        // New bytes start at the old size_, which is still unchanged here.
        std::memset(memory_ + size_, 0, static_cast<std::size_t>(size - size_));
    }
    size_ = size;
    // Shrinking pulls a position past the new end back onto it.
    if (position_ > size_) position_ = size_;
}

void TMemoryStream::SetCapacity(int64_t capacity) {
    // The capacity never drops below the contents, so no bytes are lost.
    if (capacity < size_) capacity = size_;
    if (capacity == capacity_) return;
    if (capacity_ == 0) {
        // The bytes are not the stream's own (or there are none): copy them into a block.
        if (capacity == 0) return;
        // Borrowed bytes are copied, so the original memory is never changed by growth.
        char* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(capacity)));
        if (!block) throw EOutOfMemory("Out of memory");
        if (size_ > 0) std::memcpy(block, memory_, static_cast<std::size_t>(size_));
        memory_ = block;
    } else if (capacity == 0) {
        std::free(memory_);
        memory_ = nullptr;
    } else {
        // realloc keeps the old block on failure, and memory_ is replaced only on success, so the
        // stream stays intact.
        char* block = static_cast<char*>(std::realloc(memory_, static_cast<std::size_t>(capacity)));
        if (!block) throw EOutOfMemory("Out of memory");
        memory_ = block;
    }
    capacity_ = capacity;
}

void TMemoryStream::Grow(int64_t needed) {
    if (needed <= capacity_) return;
    // Grow by half again, in 8 KB steps, so that many small writes stay cheap.
    int64_t capacity = std::max(needed, capacity_ + capacity_ / 2);
    // Rounds up to a multiple of 8192: from capacity 0, needing 10000 gives 16384; then needing
    // 16385 gives max(16385, 24576) = 24576.
    capacity = (capacity + 0x1FFF) & ~int64_t{0x1FFF};
    SetCapacity(capacity);
}

void TMemoryStream::Clear() {
    if (capacity_ > 0) std::free(memory_);
    memory_ = nullptr;
    // Every counter returns to 0, which also marks the stream as owning nothing.
    size_ = capacity_ = position_ = 0;
}

void TMemoryStream::SetPointer(void* memory, int64_t size) {
    memory_ = static_cast<char*>(memory);
    // A null pointer always yields size 0, whatever size was passed.
    size_ = memory ? std::max<int64_t>(size, 0) : 0;
    // Capacity 0 records that these bytes are not the stream's own, so neither the destructor nor
    // Clear frees them.
    capacity_ = 0;
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // The source is read from its start; a short read raises EReadError from ReadBuffer.
    stream.SetPosition(0);
    const int64_t size = stream.Size();
    // When borrowed bytes are already large enough, SetSize does not grow, and the data is read
    // into them in place.
    SetSize(size);
    position_ = 0;
    if (size > 0) stream.ReadBuffer(memory_, size);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) {
    // The position is neither used nor moved.
    if (size_ > 0) stream.WriteBuffer(memory_, size_);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
    WriteWholeFile(fileName, std::string_view(static_cast<const char*>(memory_), size_t(size_)));
}

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
    // fmCreate fills the whole high byte; the share bits sit at 0x10..0x40, outside both the high
    // byte and the access bits checked with mode & 3.
    const bool create = (mode & 0xFF00) == fmCreate;
    int flags = O_RDONLY;
    if (create)
        flags = O_RDWR | O_CREAT | O_TRUNC;
    else if ((mode & 3) == fmOpenWrite)
        flags = O_WRONLY;
    else if ((mode & 3) == fmOpenReadWrite)
        flags = O_RDWR;
    // OpenFileChecked fills fault when it fails; FileFaultName turns it into the text of the
    // message.
    TFileFault fault;
    fd_ = OpenFileChecked(fileName, flags, fault);
    if (fd_ >= 0) return;
    const std::string why = std::string(FileFaultName(fault));
    if (create)
        throw EFCreateError("Cannot create file \"" + fileName + "\": " + why, fileName, fault);
    throw EFOpenError("Cannot open file \"" + fileName + "\": " + why, fileName, fault);
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::read(fd_, static_cast<char*>(buffer) + done,
                   static_cast<std::size_t>(std::min<int64_t>(count - done, 1 << 30)));
        // An interrupted call is retried; end of file or any other error stops the loop with a
        // short count.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::write(fd_, static_cast<const char*>(buffer) + done,
                    static_cast<std::size_t>(std::min<int64_t>(count - done, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, uint16_t origin) {
    const int whence = origin == soFromCurrent ? SEEK_CUR
                       : origin == soFromEnd   ? SEEK_END
                                               : SEEK_SET;
    // whence follows origin, and unknown origins are treated as soFromBeginning.
    const off_t result = ::lseek(fd_, offset, whence);
    // A seek before the start fails and leaves the position where it was.
    return result < 0 ? ::lseek(fd_, 0, SEEK_CUR) : result;
}

void TFileStream::SetSize(int64_t size) {
    // A negative size raises without touching the file.
    if (size < 0 || ::ftruncate(fd_, size) != 0) throw EWriteError("Stream write error");
    // After shrinking, a position past the new end moves to the end.
    if (Position() > size) Seek(0, soFromEnd);
}
