/*
 * Exercises the memory and file streams through one Read/Write/Seek model in which position and
 * size move together, while the Buffer variants raise on short transfers. TMemoryStream is checked
 * for growth, zero-filling, attaching to outside memory and copying between streams. TFileStream
 * is checked for its open modes and for errors that carry the file name.
 */
#include "platform/rtl/Streams.h"
#include "common/TempDir.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reaches the protected SetPointer the way an attaching subclass does.
class AttachableStream : public TMemoryStream {
  public:
    using TMemoryStream::SetPointer;
};

// Copies exactly Size bytes from Memory, so embedded zero bytes stay in the result.
std::string Contents(TMemoryStream& s) {
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

} // namespace

TEST(MemoryStream, GrowsSeeksAndReadsBack) {
    TMemoryStream s;
    std::string big(100000, 'x');
    s.WriteBuffer(big.data(), int64_t(big.size()));
    s.WriteBuffer("end", 3);
    EXPECT_EQ(s.Size(), 100003);
    EXPECT_EQ(s.Position(), 100003);
    EXPECT_GE(s.Capacity(), 100003);

    // Seek returns the new position, here counted from the end: 100003 - 3.
    EXPECT_EQ(s.Seek(-3, soFromEnd), 100000);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 3);
    EXPECT_STREQ(buf, "end");
    EXPECT_EQ(s.Read(buf, 8), 0);

    s.SetPosition(2);
    s.WriteBuffer("AB", 2);
    EXPECT_EQ(Contents(s).substr(0, 5), "xxABx");
    // Writing "AB" at 2 left the position at 4, so stepping back one gives 3; the refused seek
    // below then leaves it there.
    EXPECT_EQ(s.Seek(-1, soFromCurrent), 3);
    EXPECT_EQ(s.Seek(-10, soFromBeginning), 3) << "a seek before the start is refused";
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
    TMemoryStream s;
    s.WriteBuffer("a", 1);
    s.SetPosition(5);
    s.WriteBuffer("b", 1);
    EXPECT_EQ(Contents(s), std::string("a\0\0\0\0b", 6));
    s.SetSize(8);
    EXPECT_EQ(Contents(s), std::string("a\0\0\0\0b\0\0", 8));
    // Shrinking pulls a position beyond the new end back to it, here to 2.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    // Clear releases the block instead of keeping capacity, so Memory turns null.
    EXPECT_EQ(s.Memory(), nullptr);
}

TEST(MemoryStream, ShortReadAndWriteRaise) {
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(1);
    char buf[4];
    // From position 1 only two bytes remain, so asking for three raises; plain Read below just
    // reports 0 for a negative count.
    EXPECT_THROW(s.ReadBuffer(buf, 3), EReadError);
    s.SetPosition(0);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
    EXPECT_EQ(s.Read(buf, -1), 0);
}

TEST(MemoryStream, AttachesToOutsideMemoryWithoutCopyingOrFreeingIt) {
    char outside[4] = {'w', 'x', 'y', 'z'};
    {
        AttachableStream s;
        s.SetPointer(outside, 4);
        EXPECT_EQ(s.Memory(), outside);
        EXPECT_EQ(s.Size(), 4);
        s.SetPosition(1);
        s.WriteBuffer("Q", 1);
        EXPECT_EQ(outside[1], 'Q') << "writes inside the block go in place";
        s.Seek(0, soFromEnd);
        s.WriteBuffer("!", 1);
        EXPECT_NE(s.Memory(), outside) << "growing moves to a block of the stream's own";
        EXPECT_EQ(Contents(s), "wQyz!");
    }
    // Leaving the scope must neither free nor change the array, so only the in-place write shows
    // in it.
    EXPECT_EQ(std::string(outside, 4), "wQyz");

    // Taking over the stream's block: the caller frees it with std::free.
    void* taken = nullptr;
    {
        AttachableStream s;
        s.WriteBuffer("data", 4);
        taken = s.Memory();
        // Detaching with a null pointer hands the block to the caller instead of freeing it, and
        // the stream ends empty.
        s.SetPointer(nullptr, 0);
        EXPECT_EQ(s.Size(), 0);
    }
    EXPECT_EQ(std::memcmp(taken, "data", 4), 0);
    std::free(taken);
}

TEST(MemoryStream, CopyFromAndLoadFromStream) {
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    TMemoryStream target;
    source.SetPosition(2);
    EXPECT_EQ(target.CopyFrom(source, 3), 3);
    EXPECT_EQ(Contents(target), "234");
    // A count of 0 copies the whole source from its start, appended at the target's position 3,
    // which gives 13 bytes.
    EXPECT_EQ(target.CopyFrom(source, 0), 10) << "0 copies the whole source";
    EXPECT_EQ(Contents(target), "2340123456789");
    source.SetPosition(8);
    // From position 8 only two bytes remain for the five requested.
    EXPECT_THROW(target.CopyFrom(source, 5), EReadError);

    TMemoryStream loaded;
    loaded.WriteBuffer("old contents that are longer", 28);
    // LoadFromStream replaces all old contents with the whole source, whatever the source
    // position, and then rewinds.
    loaded.LoadFromStream(source);
    EXPECT_EQ(Contents(loaded), "0123456789");
    EXPECT_EQ(loaded.Position(), 0);
}

TEST(FileStream, CreatesWritesAndReadsBack) {
    testing_support::TempDir dir;
    const std::string name = dir.file("data.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("hello, file", 11);
        EXPECT_EQ(f.Size(), 11);
    }
    {
        TFileStream f(name, fmOpenRead | fmShareDenyWrite);
        EXPECT_EQ(f.Size(), 11);
        EXPECT_EQ(f.Seek(7, soFromBeginning), 7);
        char buf[8] = {};
        // From 7 only four of the 11 bytes remain, so Read returns 4 without raising.
        EXPECT_EQ(f.Read(buf, 8), 4);
        EXPECT_STREQ(buf, "file");
        f.SetPosition(9);
        EXPECT_THROW(f.ReadBuffer(buf, 4), EReadError);
        EXPECT_EQ(f.Write("x", 1), 0) << "a file opened for reading takes no writes";
    }
    {
        TFileStream f(name, fmOpenReadWrite);
        f.Seek(0, soFromEnd);
        f.WriteBuffer("!", 1);
        // Appending makes 12 bytes, and SetSize(5) then cuts the file to "hello".
        f.SetSize(5);
    }
    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(Contents(m), "hello");
    m.SaveToFile(dir.file("copy.bin"));
    TFileStream copy(dir.file("copy.bin"), fmOpenRead);
    EXPECT_EQ(copy.Size(), 5);
}

TEST(FileStream, FailuresNameTheFile) {
    testing_support::TempDir dir;
    const std::string missing = dir.file("missing.dat");
    try {
        TFileStream f(missing, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message.find(missing), std::string::npos) << e.Message;
    }
    EXPECT_THROW(TFileStream(dir.path().string(), fmOpenRead), EFOpenError) << "a folder";
    // Creating does not make missing folders, so this raises EFCreateError naming the path.
    const std::string noFolder = dir.file("no/such/folder.dat");
    try {
        TFileStream f(noFolder, fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message.find(noFolder), std::string::npos) << e.Message;
    }
}
