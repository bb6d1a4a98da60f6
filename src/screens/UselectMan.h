#pragma once
// The hand-over screen shown before each human turn: "ВАШ ХОД" for the player named, the
// year, and in a hot-seat game of several humans the rulers with the time each has played.

#include "platform/ui/Form.h"

#include <string>
#include <vector>

class TImage;
class TKitLabel;
class TKitSpeedButton;
class TLabel;
class TStringGrid;

class TSelectMan : public TForm {
  public:
    explicit TSelectMan(TComponent* AOwner);

    TImage* Image1 = nullptr;
    TKitLabel* KitLabel1 = nullptr; // the player
    TKitLabel* KitLabel2 = nullptr; // "ВАШ ХОД"
    TLabel* Label97 = nullptr;
    TLabel* Label98 = nullptr; // the year
    TLabel* Label1 = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    TKitSpeedButton* KitSpeedButton1 = nullptr;

  private:
    void FormCreate();
    void FormActivate();
};

extern TSelectMan* SelectMan;

// Before a human's turn: the hand-over screen names the player (not for one human alone
// with the preference "SinglePlayer" on), and the windows are placed at it.
void HandOverTurn();

// The 640 x 480 rule, texts 1350 .. 1354 and the interface font.
void LocalizeSelectMan(TSelectMan& Form);

struct THandOverRow {
    std::string Ruler;
    std::string TimePlayed; // a time of day in the long time format
};

// One row per human player of a hot-seat game of more than one human (none otherwise): the
// ruler of the country the player owns and its time played. Selected is the row of the
// country whose turn it is (-1 when none is).
std::vector<THandOverRow> HandOverRows(int& Selected);
