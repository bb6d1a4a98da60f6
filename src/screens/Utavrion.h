#pragma once
// The title window: the program's main window and home screen. Its creation builds the
// process-wide objects (the language, the icon strip, the message list, the music playlist),
// its menu buttons start every kind of game, and closing it ends the program. It plays the
// background music (TTitleMusic). Without the tactic tables (TacticDataReady) the new,
// loaded, network and league games refuse with the tactic data file's message.

#include "platform/ui/Form.h"
#include "screens/UtavrionMusic.h"

#include <functional>

class TImage;
class TKitSpeedButton;
class TLabel;

class TTitleForm : public TForm, public TTitleMusic {
  public:
    explicit TTitleForm(TComponent* AOwner);

    TImage* Image1 = nullptr;
    TLabel* LabelGameVersion = nullptr;
    TKitSpeedButton* KitSpeedButton6 = nullptr; // network game
    TKitSpeedButton* KitSpeedButton1 = nullptr; // preferences
    TKitSpeedButton* SpeedButton1 = nullptr;    // new game
    TKitSpeedButton* SpeedButton2 = nullptr;    // load game
    TKitSpeedButton* SpeedButton6 = nullptr;    // hall of fame
    TKitSpeedButton* SpeedButton4 = nullptr;    // help
    TKitSpeedButton* SpeedButton5 = nullptr;    // about the authors
    TKitSpeedButton* SpeedButton3 = nullptr;    // exit
    TKitSpeedButton* KitSpeedButton2 = nullptr; // internet game

  private:
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton6Click();
    void KitSpeedButton6Click();
    void KitSpeedButton2Click();
    // Clears the chats, opens a session, and shows its lobby until the player leaves it. A
    // cancel ends it silently; any other failure shows text 3138.
    void PlayNetworkGame(const std::function<void()>& OpenSession);
};

extern TTitleForm* TitleForm;

// The 640 x 480 rule, the application's title and help file, the file dialogs' messages, the
// captions, the commanders' base names, the title pictures and the interface font; run again
// after a language change.
void LocalizeTitleForm(TTitleForm& Form);
// Glyphs 5 .. 13 of the icon strip on the nine menu buttons.
void LoadTitleGlyphs(TTitleForm& Form);
