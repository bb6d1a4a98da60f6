#pragma once
// The preferences window. Created once at start-up, it reads the program's INI file into its
// controls and applies them (ApplyAll); it is shown modally from the title menu and from the
// main window. "Применить" writes every value to the INI file (SaveToFile), applies them and
// closes; a file that cannot be written is reported and the window stays open. "Закрыть"
// closes without either, but what the boxes say takes effect as soon as they are ticked:
// every change of a box goes at once into the preference model (UpreferenceModel.h), which
// the rules and the network read, and into the chat log's settings.
//
// Choosing another language switches it at once and runs the caption routine of every
// window (LocalizeWindows); an INI file that cannot keep the choice is reported.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Form.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TFilenameEdit;
class TKitSpeedButton;
class TLabel;
class TPanel;
struct TPreferenceModel;
struct TTitleMusic;

class TPreference : public TForm {
  public:
    explicit TPreference(TComponent* AOwner);

    // Writes every value to the INI file; false (reported) when it cannot be written.
    bool SaveToFile();
    // Pushes the values to the other windows and the globals.
    void ApplyAll();

    TLabel* Label1 = nullptr; // "language"
    TComboBox* ComboBox1 = nullptr;
    TCheckBox* CheckBox4 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    TCheckBox* CheckBox3 = nullptr;
    TCheckBox* CheckBoxScroll = nullptr;
    TCheckBox* CheckBox5 = nullptr;
    TCheckBox* CheckBox6 = nullptr;
    TCheckBox* CheckBox8 = nullptr;
    TCheckBox* CheckBox11 = nullptr;
    TCheckBox* CheckBox7 = nullptr;
    TCheckBox* CheckBox12 = nullptr;
    TCheckBox* CheckBox10 = nullptr; // never visible
    TCheckBox* CheckBox9 = nullptr;
    TFilenameEdit* FilenameEdit1 = nullptr;
    TPanel* Panel1 = nullptr; // the league servers
    TLabel* Label2 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TEdit* Edit1 = nullptr;
    TKitSpeedButton* ButtonAdd = nullptr;
    TKitSpeedButton* ButtonDelete = nullptr;
    TKitSpeedButton* SpeedButton2 = nullptr; // apply
    TKitSpeedButton* SpeedButton1 = nullptr; // close

  private:
    void FormCreate();
    // The model's values in the controls.
    void ShowModel(const TPreferenceModel& Model);
    void CheckBoxClick(TCheckBox* Box);
    void FilenameEdit1Change();
    void ComboBox1Change();
    void ButtonAddClick();
    void ButtonDeleteClick();
    void ServersChanged();
    void SpeedButton2Click();
    // Text 3417 and what kept the INI file from being written.
    void ShowNotSaved(TFileFault Fault);
};

extern TPreference* Preference;

// The INI file the preferences live in: the language object's file, or the executable's
// folder plus DefaultIniFileName without one.
std::string PreferenceFileName();

// The language box, the game-rule switches (CheckBox10, CheckBox11, CheckBox7) and the league
// server list: the title menu allows changing them, the main window does not during a game.
void AllowRuleChanges(TPreference& Form, bool Allow);

// Captions from the language and the interface font.
void LocalizePreference(TPreference& Form);
// The glyphs of the icon strip: close 13, apply 30, add 33, delete 34.
void LoadPreferenceGlyphs(TPreference& Form);

// Every window's caption routine, in the order a language change runs them.
void LocalizeWindows();

// Music switched on or off: when On differs from the title window's flag, the flag takes it,
// the playing track stops and the next one starts (only when music is on).
void ApplyMusic(TTitleMusic& Music, bool On);
