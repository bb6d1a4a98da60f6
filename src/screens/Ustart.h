#pragma once
// The new-game window: the number of countries, the map size, the number of humans and the
// difficulty; it generates the map with its countries and commanders, shows its preview, lets
// each human pick a territory and starts the game. While a game runs, its progress panel is
// the screen behind the other windows. Its creation loads the tactic data file.

#include "game/GameUi.h"
#include "game/UstartNewGame.h"
#include "platform/ui/Form.h"

#include <functional>

class TImage;
class TKitLabel;
class TKitSlider;
class TKitSpeedButton;
class TKitSpinEdit;
class TLabel;
class TOpenDialog;
class TPanel;
class TProgressBar;
class TRadioGroup;
class TSecretPanel;

class TStart : public TForm {
  public:
    explicit TStart(TComponent* AOwner);

    // The settings panel.
    TPanel* Panel4 = nullptr;
    TImage* Image3 = nullptr; // its background
    TLabel* LabelGosTitle = nullptr;
    TLabel* LabelGosValue = nullptr;
    TLabel* LabelPercent = nullptr;
    TKitSlider* KitSlider1 = nullptr; // countries
    TLabel* LabelGosMin = nullptr;
    TLabel* LabelGosMax = nullptr;
    TLabel* LabelMapTitle = nullptr;
    TLabel* LabelMapValue = nullptr;
    TKitSlider* KitSlider2 = nullptr; // map size
    TLabel* LabelMapMin = nullptr;
    TLabel* LabelMapMax = nullptr;
    TLabel* LabelHumans = nullptr;
    TKitSpinEdit* KitSpinEdit1 = nullptr; // humans
    TLabel* LabelDiffTitle = nullptr;
    TLabel* LabelDiffDigit = nullptr;
    TRadioGroup* RadioGroupDiffLevel = nullptr;
    TLabel* LabelDiffName = nullptr;
    TSecretPanel* SecretPanel1 = nullptr; // the scrolling intro
    TLabel* LabelMap = nullptr;
    TImage* Image1 = nullptr;                   // the map preview
    TKitSpeedButton* KitSpeedButton1 = nullptr; // generate
    TKitSpeedButton* KitSpeedButton2 = nullptr; // territory choice
    TKitSpeedButton* SpeedButton4 = nullptr;    // help
    TKitSpeedButton* SpeedButton3 = nullptr;    // exit
    // The progress panel.
    TPanel* Panel5 = nullptr;
    TImage* Image2 = nullptr; // its background
    TKitLabel* LabelWait = nullptr;
    TKitLabel* LabelYear = nullptr;
    TLabel* LabelComputers = nullptr;
    TProgressBar* ProgressBar2 = nullptr; // the computer players
    TLabel* LabelBattles = nullptr;
    TProgressBar* ProgressBar1 = nullptr; // the battles
    // The saved games (set here, opened by the load).
    TOpenDialog* OpenDialog1 = nullptr;

    // What the network lobby asks of the next generation (a balanced map), and what it got.
    TNewGameOptions LobbyOptions;
    TMapResult MapResult;
    // Runs after each balanced try (the lobby's preview).
    std::function<void()> OnMapTry;

    // The progress of a phase of the year on the progress panel, seen at once.
    void ShowProgress(TGameProgress Phase, int Position, int Max);
    // The year being settled on the progress panel.
    void ShowYear(const std::string& Text);
    // A game ended: the hall-of-fame entry when asked, the settings panel in front again,
    // the windows placed here, and the window closed (the title menu follows).
    void EndGame(bool OfferHallOfFame);

  private:
    void FormCreate();
    void FormActivate();
    void KitSlider1Change();
    void KitSlider2Change();
    void KitSpinEdit1Change();
    void KitSpeedButton1Click();
    void KitSpeedButton2Click();
    void RadioGroupDiffLevelClick();
};

extern TStart* Start;

// Captions, pictures, the intro lines, the saved-game dialog and the tactic data file; run
// again after a language change.
void LocalizeStart(TStart& Form);
// Glyphs 18 .. 21 of the icon strip on the generate, territory, exit and help buttons.
void LoadStartGlyphs(TStart& Form);
// The difficulty chosen in the radio group: DiffLevel, its name and digit, the map slider
// (fixed at its largest for an expert game).
void SetDifficulty(TStart& Form);
