#include "platform/gfx/Graphic.h"

#include "platform/rtl/Text1251.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

void TGraphic::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    Changed();
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    LoadFromMemory(ReadWholeFile(fileName));
}

void TGraphic::SaveToFile(const std::string& fileName) const {
    WriteWholeFile(fileName, SaveToMemory());
}

void TGraphic::Assign(const TGraphic& source) {
    if (&source == this) return;
    if (!source.AssignTo(*this))
        throw EConvertError(std::string("Cannot assign a ") + source.ClassName() + " to a " +
                            ClassName());
}

bool TGraphic::AssignTo(TGraphic&) const {
    return false;
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
    std::ifstream in(std::filesystem::path(Cp1251ToUtf8(fileName)), std::ios::binary);
    if (!in) throw EFOpenError("Cannot open file \"" + fileName + "\"");
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (in.bad()) throw EFOpenError("Cannot read file \"" + fileName + "\"");
    return data;
}

void WriteWholeFile(const std::string& fileName, std::span<const uint8_t> data) {
    const std::filesystem::path target(Cp1251ToUtf8(fileName));
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!out || !out.flush()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            throw EFCreateError("Cannot create file \"" + fileName + "\"");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw EFCreateError("Cannot create file \"" + fileName + "\"");
    }
}
