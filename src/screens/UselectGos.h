#pragma once
// The country choice: each human of a new game clicks a territory on the map, sees its name
// and size, gives the ruler's name and confirms. The rules of a click and of a confirmation
// are functions here, so that they run without the window.

#include "platform/ui/Form.h"

#include <array>
#include <cstdint>
#include <string>

class TButton;
class TEdit;
class TImage;
class TKitLabel;
class TKitSpeedButton;
class TLabel;
class TShape;

class TSelectGos : public TForm {
  public:
    explicit TSelectGos(TComponent* AOwner);

    TImage* Image2 = nullptr;       // the background
    TImage* Image1 = nullptr;       // the map
    TKitLabel* KitLabel1 = nullptr; // the country's name
    TKitLabel* KitLabel3 = nullptr; // its territory
    TKitLabel* KitLabel2 = nullptr; // the prompt, later the refusal
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr; // the ruler's name
    TShape* Shape1 = nullptr;
    TShape* Shape3 = nullptr;
    TKitSpeedButton* KitSpeedButton1 = nullptr; // confirm
    TKitSpeedButton* KitSpeedButton2 = nullptr; // refuse the territory
    TButton* Button1 = nullptr;                 // draws the map

  private:
    void FormCreate();
    void FormActivate();
    void Image1MouseUp(int X, int Y);
    void KitSpeedButton1Click();
    void Button1Click();

    // The confirm button closed the window; its close box refuses instead.
    bool confirmed_ = false;
};

extern TSelectGos* SelectGos;

// Modal results of the country choice.
constexpr TModalResult ChoiceConfirmed = mrCancel;
constexpr TModalResult ChoiceRefused = mrAbort;

// The 640 x 480 rule, texts 3000 .. 3004, the ruler names (texts 1140 .. 1149) and the
// interface font.
void LocalizeSelectGos(TSelectGos& Form);
// Glyphs 22 and 23 of the icon strip on the confirm and refuse buttons.
void LoadSelectGosGlyphs(TSelectGos& Form);

// The default ruler names offered at random (texts 1140 .. 1149).
extern std::array<std::string, 10> RulerNames;
// The country of the territory clicked last.
extern uint8_t SelectedGos;
// TakenGos[a - 1]: country a was confirmed here after an earlier player had taken it.
extern std::array<uint8_t, 20> TakenGos;

// The map square under point (X, Y) of a map picture of the given size: false for a point
// outside the picture (a button released beside it).
bool MapSquareAt(int X, int Y, int PictureWidth, int PictureHeight, int& Col, int& Row);

enum class TCountryChoice {
    None,   // no country there
    Taken,  // an earlier player took it: the window says so and stays open
    Chosen, // the country is the player's now
};

// Confirms country gos for human player: a country already alive is refused; otherwise its
// ruler is RulerName cut to 13 characters (a blank name takes a random default, since an
// empty ruler name means "no human" elsewhere), it comes alive and the player owns it.
TCountryChoice ChooseCountry(uint8_t Gos, const std::string& RulerName, uint8_t Player);
