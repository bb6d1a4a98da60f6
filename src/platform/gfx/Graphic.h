#pragma once
// TGraphic: the base of every picture kind (bitmaps; the kit adds GIF images) as the
// picture container holds them.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TCanvas;
class TStream;

TAV_EXCEPTION_CLASS(EInvalidGraphic, Exception);
TAV_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);

class TGraphic {
  public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    virtual ~TGraphic() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;

    // Draws the picture stretched into the rectangle of the canvas, leaving its transparent
    // pixels alone when Transparent is on.
    virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;

    // Whether the picture is drawn leaving its transparent pixels alone; a kind may answer
    // false while it has no transparent colour at all.
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool value);

    // The file's bytes; a file the picture kind cannot read raises EInvalidGraphic.
    virtual void LoadFromMemory(std::span<const uint8_t> data) = 0;
    virtual std::vector<uint8_t> SaveToMemory() const = 0;
    // Reads the stream from its position to its end.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    // File names as TFileStream takes them; a file that cannot be opened or written raises
    // EFOpenError or EFCreateError, and a failed save keeps the old file.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // Copies another picture into this one. The base asks the source to convert itself
    // (AssignTo) and raises EConvertError when it cannot.
    virtual void Assign(const TGraphic& source);
    // Converts this picture into another kind; false when it cannot.
    virtual bool AssignTo(TGraphic& dest) const;
    // A new, empty picture of the same kind.
    virtual std::unique_ptr<TGraphic> NewEmpty() const = 0;
    virtual const char* ClassName() const = 0;

    std::function<void()> OnChange;

  protected:
    void Changed() {
        if (OnChange) OnChange();
    }

  private:
    bool transparent_ = false;
};

// The largest picture file read: the most pixels a picture reader takes (2^24) at four bytes
// each, with room for headers and a colour table.
constexpr std::size_t MaxPictureFileSize = (std::size_t(1) << 26) + (std::size_t(1) << 16);

// Reads a whole picture file (OpenFileChecked, Files.h); raises EFOpenError with the fault
// when it cannot, a file beyond MaxPictureFileSize included.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);
