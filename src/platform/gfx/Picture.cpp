/*
 * TPicture owns at most one TGraphic. A process-wide registry, guarded by its own mutex, maps
 * upper-cased extensions to a description and a factory. LoadFromFile builds a graphic from that
 * factory and loads it before Take installs it. Take routes the held graphic's OnChange into the
 * picture's own.
 */
#include "platform/gfx/Picture.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Text1251.h"

#include <map>
#include <mutex>

namespace {

struct Format {
    std::string description;
    TPicture::TGraphicFactory factory;
};

std::mutex& RegistryLock() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Format>& Registry() {
    static std::map<std::string, Format> formats = [] {
        std::map<std::string, Format> m;
        m["BMP"] = Format{"Bitmaps", [] { return std::make_unique<TBitmap>(); }};
        return m;
    }();
    return formats;
}

// The text after the last dot, or empty when there is no dot or the dot lies in a folder name:
// "a.b.bmp" gives "bmp", "dir.x/file" gives "".
std::string ExtensionOf(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return fileName.substr(dot + 1);
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    // The handler captures this; it goes away with the graphic when the graphic is replaced.
    if (graphic_) graphic_->OnChange = [this] { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
    if (!graphic) {
        Take(nullptr);
        return;
    }
    // Should Assign throw, Take is never reached and the old graphic stays.
    std::unique_ptr<TGraphic> copy = graphic->NewEmpty();
    copy->Assign(*graphic);
    Take(std::move(copy));
}

TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return bitmap;
    Take(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(graphic_.get());
}

int TPicture::Width() const {
    return graphic_ ? graphic_->Width() : 0;
}
int TPicture::Height() const {
    return graphic_ ? graphic_->Height() : 0;
}

void TPicture::LoadFromFile(const std::string& fileName) {
    const std::string ext = AnsiUpperCase(ExtensionOf(fileName));
    TGraphicFactory factory;
    {
        std::lock_guard guard(RegistryLock());
        auto it = Registry().find(ext);
        if (it != Registry().end()) factory = it->second.factory;
    }
    if (!factory)
        throw EInvalidGraphic("Unknown picture file extension (." + ExtensionOf(fileName) + ")");
    std::unique_ptr<TGraphic> graphic = factory();
    // Loaded before Take, so a refused file leaves the current picture in place.
    graphic->LoadFromFile(fileName);
    Take(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) const {
    if (!graphic_) throw EInvalidGraphicOperation("Cannot save an empty picture");
    graphic_->SaveToFile(fileName);
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicFactory factory) {
    std::lock_guard guard(RegistryLock());
    Registry()[AnsiUpperCase(extension)] = Format{description, std::move(factory)};
}

std::string TPicture::FileFormatDescription(const std::string& extension) {
    std::lock_guard guard(RegistryLock());
    auto it = Registry().find(AnsiUpperCase(extension));
    return it == Registry().end() ? std::string() : it->second.description;
}
