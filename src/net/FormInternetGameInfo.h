#pragma once
// TInternetGameInfo: the players of one league game with their ratings, as the league lists
// them. The hall sets the game's GUID and shows the window modally; it asks the league when
// shown and on Update (on the window thread), and forgets the list when hidden.

#include "platform/rtl/Guid.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class TButton;
class TKitDrawGrid;

// One player of a league game.
struct TInternetUserUnit {
    std::string Name;
    double Rating = 0;
    int32_t Number = 0;
};

// The players of a reply to "gameuserlist;": rows of number;name;rating. A row of fewer
// fields is left out; a number that is not one reads as 0.
std::vector<TInternetUserUnit> ParseGameUsers(const std::string& Reply);
// Asks the league for the players of the game; none when it does not answer.
std::vector<TInternetUserUnit> FetchGameUsers(const TGUID& Game);

class TInternetGameInfo : public TForm {
  public:
    explicit TInternetGameInfo(TComponent* AOwner);

    TKitDrawGrid* KitDrawGrid1 = nullptr;
    TButton* ButUpdate = nullptr;
    TButton* ButClose = nullptr;

    // The game shown.
    TGUID GameGuid{};
    const std::vector<TInternetUserUnit>& Users() const { return users_; }

  private:
    void FormShow();
    void ButUpdateClick();
    void KitDrawGrid1DrawCell(int ACol, int ARow, const TRect& Rect);

    std::vector<TInternetUserUnit> users_;
};

extern TInternetGameInfo* InternetGameInfo;
