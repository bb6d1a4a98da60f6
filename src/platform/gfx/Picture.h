#pragma once
// TPicture: holds one picture of any registered kind and picks the kind of a file by its
// extension. Bitmaps ("bmp") are registered from the start; other kinds register themselves
// once at start-up.

#include "platform/gfx/Graphic.h"

#include <functional>
#include <memory>
#include <string>

class TBitmap;

class TPicture {
  public:
    using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The picture held, or nullptr.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Holds a copy of the graphic (nullptr empties the picture).
    void SetGraphic(const TGraphic* graphic);
    // The picture as a bitmap: whatever else is held is replaced by a new, empty bitmap.
    TBitmap* Bitmap();
    int Width() const;
    int Height() const;

    // Picks the kind by the file's extension (case does not matter); an unknown extension
    // raises EInvalidGraphic; a file the kind refuses leaves the picture as it was.
    void LoadFromFile(const std::string& fileName);
    // Raises EInvalidGraphicOperation when the picture is empty.
    void SaveToFile(const std::string& fileName) const;
    void Assign(const TPicture& source) { SetGraphic(source.Graphic()); }

    // Registers a picture kind for an extension without the dot; a later registration of
    // the same extension replaces the earlier.
    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   TGraphicFactory factory);
    // The description registered for an extension, empty when none is.
    static std::string FileFormatDescription(const std::string& extension);

    std::function<void()> OnChange;

  private:
    void Take(std::unique_ptr<TGraphic> graphic);
    void Changed() {
        if (OnChange) OnChange();
    }

    std::unique_ptr<TGraphic> graphic_;
};
