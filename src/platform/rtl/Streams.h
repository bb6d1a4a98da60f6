#pragma once
// Byte streams: the abstract TStream, the growable TMemoryStream and TFileStream.

#include <cstdint>
#include <string>

// Origins of Seek.
inline constexpr uint16_t soFromBeginning = 0;
inline constexpr uint16_t soFromCurrent = 1;
inline constexpr uint16_t soFromEnd = 2;

class TStream {
  public:
    virtual ~TStream() = default;

    // Transfer up to `count` bytes at the position and advance it; return the bytes moved
    // (0 for a count of 0 or below).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Moves the position and returns the new one.
    virtual int64_t Seek(int64_t offset, uint16_t origin) = 0;

    int64_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(int64_t position) { Seek(position, soFromBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t size) = 0;

    // Transfer exactly `count` bytes, or raise EReadError "Stream read error" /
    // EWriteError "Stream write error".
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);

    // Copies `count` bytes from the source's position; a count of 0 copies the whole source
    // from its start. Returns the bytes copied; a short source raises EReadError.
    int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over one block of memory that grows as it is written. The block comes from
// std::malloc/std::realloc and is released with std::free, so a caller that takes it over
// (see SetPointer) frees it that way.
class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, uint16_t origin) override;
    int64_t Size() override { return size_; }
    // Bytes added by growing are zero.
    void SetSize(int64_t size) override;

    void* Memory() const { return memory_; }
    int64_t Capacity() const { return capacity_; }
    void SetCapacity(int64_t capacity);
    // Empties the stream and releases its block.
    void Clear();

    // Replace the contents with the whole other stream (from its start) or file; the
    // position goes to 0.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    // Write the whole contents, whatever the position.
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);

  protected:
    // Points the stream at `size` bytes the stream does not own, without copying, and sets
    // the position to 0. The block held before is dropped without being freed: it was not
    // the stream's, or its owner has taken it over (SetPointer(nullptr, 0) detaches). Writes
    // inside the bytes change them in place; growing past them moves the contents to a block
    // of the stream's own.
    void SetPointer(void* memory, int64_t size);

  private:
    void Grow(int64_t needed);

    char* memory_ = nullptr;
    int64_t size_ = 0;
    int64_t capacity_ = 0; // 0 while the memory is not the stream's own
    int64_t position_ = 0;
};

// Open modes. fmCreate makes the file (or empties it) for reading and writing.
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
// Share modes are accepted and ignored: nothing else opens the program's files.
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over a file. The name is Windows-1251 and may use "\" or "/"; it is found as
// described for ResolveFileName and opened by OpenFileChecked (Files.h): nothing but a
// regular file opens, and the open never waits. Failure raises EFCreateError or EFOpenError
// naming the file, with the fault.
class TFileStream : public TStream {
  public:
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, uint16_t origin) override;
    // Truncates or extends the file; failure raises EWriteError.
    void SetSize(int64_t size) override;

    const std::string& FileName() const { return fileName_; }

  private:
    std::string fileName_;
    int fd_ = -1;
};
