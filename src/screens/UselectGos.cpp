#include "screens/UselectGos.h"

#include "game/Ustart.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"

std::array<std::string, 10> RulerNames;
uint8_t SelectedGos = 0;
std::array<uint8_t, 20> TakenGos{};

bool MapSquareAt(int X, int Y, int PictureWidth, int PictureHeight, int& Col, int& Row) {
    if (!Squares || X < 0 || Y < 0 || X >= PictureWidth || Y >= PictureHeight) return false;
    Col = int(int64_t(Squares->Width()) * X / PictureWidth);
    Row = int(int64_t(Squares->Height()) * Y / PictureHeight);
    return true;
}

TCountryChoice ChooseCountry(uint8_t Gos, const std::string& RulerName, uint8_t Player) {
    if (Gos < 1 || Gos > GosCount) return TCountryChoice::None;
    TGosRec& g = mGos[Gos];
    if (g.Alive != 0) return TCountryChoice::Taken;
    std::string name = RulerName.substr(0, NameLength);
    if (Trim(name).empty()) name = RulerNames[size_t(Random(int(RulerNames.size())))];
    g.RulerName = name;
    g.Alive = 1;
    g.Owner = Player;
    return TCountryChoice::Chosen;
}
