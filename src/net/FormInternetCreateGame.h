#pragma once
// TInternetCreateGame: the small dialog in which the league hall asks for the name of a new
// league game. Shown modally: 1 when the name is a league name (Create), 2 on Cancel.

#include "platform/ui/Form.h"

class TButton;
class TEdit;
class TLabel;

class TInternetCreateGame : public TForm {
  public:
    explicit TInternetCreateGame(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TEdit* EditName = nullptr;
    TButton* ButCreate = nullptr;
    TButton* ButCancel = nullptr;

  private:
    void FormShow();
    void ButCreateClick();
};

extern TInternetCreateGame* InternetCreateGame;
