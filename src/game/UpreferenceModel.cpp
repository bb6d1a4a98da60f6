/*
 * Reads and writes the preferences model against an INI file by walking one table of keys, so both
 * directions visit the same sections and idents in the same order. A key with a member pointer is
 * a check box. The two keys without one are the league server list and the chat-log file name,
 * told apart by their section.
 */
#include "game/UpreferenceModel.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <algorithm>

TPreferenceModel PreferenceModel;

namespace {

constexpr char Prefs[] = "Preferences";
constexpr char Connections[] = "Connections";
constexpr char Debug[] = "Debug";

using TModel = TPreferenceModel;

// The keys in the order they are read and written: a check box, or (Box null) the league
// server list of [Connections] or the chat-log file name.
struct TKey {
    const char* Section;
    const char* Ident;
    bool TModel::*Box;
};
// clang-format off
constexpr TKey Keys[] = {
    {Prefs,       "Music",            &TModel::CheckBox4},
    {Prefs,       "SinglePlayer",     &TModel::CheckBox1},
    {Prefs,       "HideGraphics",     &TModel::CheckBox2},
    {Prefs,       "ShowHint",         &TModel::CheckBox3},
    {Prefs,       "ShowScrollHelp",   &TModel::CheckBoxScroll},
    {Prefs,       "ConfirmSaveGame",  &TModel::CheckBox5},
    {Prefs,       "DeadAfterMove",    &TModel::CheckBox6},
    {Connections, "",                 nullptr},
    {Prefs,       "RememberPage",     &TModel::CheckBox8},
    {Prefs,       "SaveChat",         &TModel::CheckBox9},
    {Prefs,       "ChatFileName",     nullptr},
    {Debug,       "ReduceCost",       &TModel::CheckBox10},
    {Prefs,       "GivePopOnDestroy", &TModel::CheckBox11},
    {Prefs,       "AdvancedAI",       &TModel::CheckBox7},
    {Prefs,       "Export",           &TModel::CheckBox12},
};
// clang-format on

} // namespace

std::string TPreferenceModel::LeagueServer() const {
    // Any index outside the list, -1 included, gives the empty string.
    return ComboBox2Index >= 0 && ComboBox2Index < int(ComboBox2.size())
               ? ComboBox2[size_t(ComboBox2Index)]
               : std::string();
}

std::string ChatFileFromIni(const std::string& Value) {
    std::string name = Value;
    const size_t first = name.find_first_not_of(' ');
    // Leading spaces are skipped only to look for the quote, and an unquoted value keeps them.
    // With no closing quote the rest of the value is taken; '  "chat.txt" x' gives chat.txt.
    if (first != std::string::npos && name[first] == '"') {
        const size_t close = name.find('"', first + 1);
        name = name.substr(first + 1,
                           close == std::string::npos ? std::string::npos : close - first - 1);
    }
    return ExpandFileName(name);
}

bool ReadPreferences(const std::string& IniFileName, TPreferenceModel& Model) {
    if (!FileExists(IniFileName)) return false;
    const TIniFile ini(IniFileName);
    // Each check box falls back to the value of a default-constructed model.
    const TPreferenceModel defaults;
    // The values are read into a fresh model that is moved out at the end, so old entries of Model
    // never mix with the ones read.
    TPreferenceModel m;
    for (const TKey& key : Keys) {
        if (key.Box) {
            m.*key.Box = ini.ReadBool(key.Section, key.Ident, defaults.*key.Box);
        } else if (key.Section == Connections) {
            const int count =
                std::clamp(ini.ReadInteger(Connections, "Count", 0), 0, MaxLeagueServers);
            for (int i = 0; i < count; ++i)
                m.ComboBox2.push_back(
                    ini.ReadString(Connections, std::to_string(i), DefaultLeagueServer));
            m.ComboBox2Index = ini.ReadInteger(Connections, "Default", 0);
            // A Default outside 0..count-1 means no selection, so with Count 0 the index is -1.
            if (m.ComboBox2Index < 0 || m.ComboBox2Index >= count) m.ComboBox2Index = -1;
        } else {
            m.FilenameEdit1 =
                ChatFileFromIni(ini.ReadString(key.Section, key.Ident, DefaultChatFileName));
        }
    }
    Model = std::move(m);
    return true;
}

void WritePreferences(const std::string& IniFileName, const TPreferenceModel& Model) {
    TIniFile ini(IniFileName);
    for (const TKey& key : Keys) {
        if (key.Box) {
            ini.WriteBool(key.Section, key.Ident, Model.*key.Box);
        } else if (key.Section == Connections) {
            for (size_t i = 0; i < Model.ComboBox2.size(); ++i)
                ini.WriteString(Connections, std::to_string(i), Model.ComboBox2[i]);
            // Count is the list's own size, so a reader stops at the last entry written here.
            ini.WriteInteger(Connections, "Count", int32_t(Model.ComboBox2.size()));
            ini.WriteInteger(Connections, "Default", Model.ComboBox2Index);
        } else {
            ini.WriteString(key.Section, key.Ident, Model.FilenameEdit1);
        }
    }
}
