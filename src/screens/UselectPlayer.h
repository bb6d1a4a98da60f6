#pragma once
// The player notice of a hot-seat game being set up: it tells the players whose turn it is
// to pick a territory.

#include "platform/ui/Form.h"

class TImage;
class TKitLabel;
class TKitSpeedButton;

class TSelectPlayer : public TForm {
  public:
    explicit TSelectPlayer(TComponent* AOwner);

    TImage* Image1 = nullptr;
    TKitLabel* KitLabel2 = nullptr; // the message
    TKitLabel* KitLabel1 = nullptr; // the player
    TKitSpeedButton* KitSpeedButton1 = nullptr;

  private:
    void FormActivate();
};

extern TSelectPlayer* SelectPlayer;

// The 640 x 480 rule, the language's picture 6, texts 1300 .. 1302 (empty without a
// language) and the interface font.
void LocalizeSelectPlayer(TSelectPlayer& Form);
