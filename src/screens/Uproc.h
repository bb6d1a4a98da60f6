#pragma once
// The report window: this year's battle reports of one country (ProcGos), and the pages that
// tell a human of his defeat ("lose") and of his victory ("win"). The report filter is a
// function, so that it runs without the window.

#include "platform/ui/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class TLabel;
class TNotebook;
class TRichEdit;
class TKitSpeedButton;

class TProc : public TForm {
  public:
    explicit TProc(TComponent* AOwner);

    TRichEdit* LastBattle = nullptr;
    TNotebook* Notebook1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr; // the country
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr; // its ruler
    TLabel* Label5 = nullptr;
    TKitSpeedButton* SpeedButton3 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label9 = nullptr; // the ruler
    TLabel* Label10 = nullptr;
    TKitSpeedButton* SpeedButton1 = nullptr;

  private:
    void FormCreate();
    void FormActivate();
};

extern TProc* Proc;

// Captions from the language (texts 1200 .. 1208, empty without one); the interface font.
void LocalizeProc(TProc& Form);
// Glyphs 28 and 29 of the icon strip on the two close buttons.
void LoadProcGlyphs(TProc& Form);

// The human of country A lost it, or won the game: the hand-over screen names him, then the
// report window shows its "lose" or "win" page with his country's battles.
void ShowDefeat(uint8_t A);
void ShowVictory(uint8_t A);

struct TReportLine {
    std::string Text;
    uint32_t Color = 0;
};

// The battle reports (messages of kind 2) of country Gos in the message list's order, each
// up to its first "~".
std::vector<TReportLine> BattleReportLines(uint8_t Gos);
