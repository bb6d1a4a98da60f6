#pragma once
// The preferences as the preferences window holds them: one field for each of its controls
// that stands for an INI key, named after that control. The rules and the network read these
// fields and never a control; the window copies every change of its boxes here at once, so a
// box takes effect as soon as it is ticked, whether or not the window is then applied.
//
// Reading and writing the INI file work on the model alone, in the order of the keys below.
// Booleans are stored as "1" and "0" and read as any non-zero integer; a value that does not
// read as a number gives the key's default. The chat-log file name is stored as the file-name
// edit reads it, without quotes; a quoted name (as older files hold it) loses its quotes
// before it is made a full path.

#include <string>
#include <vector>

// The league server every entry of the list defaults to.
inline constexpr char DefaultLeagueServer[] = "http://localhost:8080/tavrion.php";
// The league server list reads at most this many entries, whatever Count says.
constexpr int MaxLeagueServers = 255;
inline constexpr char DefaultChatFileName[] = "tavrchat.txt";

struct TPreferenceModel {
    bool CheckBox4 = true;       // [Preferences] Music
    bool CheckBox1 = false;      // [Preferences] SinglePlayer: one human goes without hand-over
    bool CheckBox2 = false;      // [Preferences] HideGraphics
    bool CheckBox3 = false;      // [Preferences] ShowHint
    bool CheckBoxScroll = false; // [Preferences] ShowScrollHelp
    bool CheckBox5 = false;      // [Preferences] ConfirmSaveGame
    bool CheckBox6 = false;      // [Preferences] DeadAfterMove
    // [Connections] "0" .. Count-1: the league servers; Default: the selected one (-1 none).
    std::vector<std::string> ComboBox2;
    int ComboBox2Index = -1;
    bool CheckBox8 = true;                           // [Preferences] RememberPage
    bool CheckBox9 = false;                          // [Preferences] SaveChat
    std::string FilenameEdit1 = DefaultChatFileName; // [Preferences] ChatFileName
    bool CheckBox10 = false;                         // [Debug] ReduceCost
    bool CheckBox11 = false;                         // [Preferences] GivePopOnDestroy
    bool CheckBox7 = true;                           // [Preferences] AdvancedAI
    bool CheckBox12 = false;                         // [Preferences] Export

    // The selected league server, "" when none is selected.
    std::string LeagueServer() const;

    bool operator==(const TPreferenceModel&) const = default;
};

// The preferences in force.
extern TPreferenceModel PreferenceModel;

// Reads every key of the file into Model; false, with Model untouched, when the file does not
// exist.
bool ReadPreferences(const std::string& IniFileName, TPreferenceModel& Model);
// Writes every key; raises EIniFileException when the file cannot be written. League entries
// above the list's length from an earlier, longer list stay in the file: Count bounds them.
void WritePreferences(const std::string& IniFileName, const TPreferenceModel& Model);

// The chat-log file name of the INI value: a leading double-quoted stretch is taken without
// its quotes, and the name is made a full path against the current folder.
std::string ChatFileFromIni(const std::string& Value);
