#include "screens/tavrion.h"

#include "forms/FormPlacement.h"
#include "game/GameUi.h"
#include "game/UstartNewGame.h"
#include "game/UstartYear.h"
#include "net/FormInternetCreateGame.h"
#include "net/FormInternetGameInfo.h"
#include "net/FormInternetGames.h"
#include "net/uConnect.h"
#include "net/uMultiPlayer.h"
#include "platform/media/Help.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/VCLUtilsFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Panel.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/UnetScreens.h"
#include "screens/Upreference.h"
#include "screens/Uproc.h"
#include "screens/UrecordTable.h"
#include "screens/UselectGos.h"
#include "screens/UselectMan.h"
#include "screens/UselectPlayer.h"
#include "screens/Ustart.h"
#include "screens/Utavrion.h"
#include "screens/uDopInfo.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"

#include <cstdio>

namespace {

// What the rules show while they run, on the game's windows.
class TScreenGameUi final : public TGameUi {
  public:
    void ShowMessage(const std::string& text) override { ::ShowMessage(text); }
    void Progress(TGameProgress phase, int position, int max) override {
        Start->ShowProgress(phase, position, max);
    }
    void ShowDefeat(uint8_t gos) override { ::ShowDefeat(gos); }
};

// A local game on the game's windows: the main window plays the turns, the new-game window's
// progress panel stays behind it, the hand-over screen comes before each turn and the report
// window tells of the victory.
class TScreenFrontEnd final : public TGameFrontEnd {
  public:
    void BeginGame() override {
        Start->Panel5->BringToFront();
        Main->BeginGame();
    }
    void HandOver() override { HandOverTurn(); }
    int PlayTurn() override { return Main->PlayTurn(); }
    void EndTurn() override {
        AlignFormsTo(Main);
        // A network year goes on in the waiting window.
        if (GameMode == 3) Start->Show();
    }
    void ShowYear(const std::string& text) override { Start->ShowYear(text); }
    void ShowVictory(uint8_t gos) override { ::ShowVictory(gos); }
    void ShowCharts() override { Main->ShowCharts(); }
    void EndGame(bool offerHallOfFame) override { Start->EndGame(offerHallOfFame); }
};

TScreenGameUi ScreenGameUi;
TScreenFrontEnd ScreenFrontEnd;

} // namespace

void CreateGameWindows() {
    Application->CreateForm(TitleForm);
    Application->CreateForm(Start);
    Application->CreateForm(SelectPlayer);
    Application->CreateForm(SelectGos);
    Application->CreateForm(Main);
    Application->CreateForm(SelectMan);
    Application->CreateForm(Proc);
    Application->CreateForm(Graph);
    Application->CreateForm(Connect);
    Application->CreateForm(Preference);
    Application->CreateForm(RecordTable);
    Application->CreateForm(MultiPlayer);
    Application->CreateForm(DopInfo);
    Application->CreateForm(InternetGames);
    Application->CreateForm(InternetCreateGame);
    Application->CreateForm(InternetGameInfo);
    SetGameUi(&ScreenGameUi);
    SetGameFrontEnd(&ScreenFrontEnd);
    InstallNetScreens();
    InstallHelpViewer([](const std::string& HelpFile, TFileFault Fault) {
        ::ShowMessage(FileFaultMessage(3408, "Справка недоступна."_cp, HelpFile, Fault));
    });
    // What went wrong with the data files while the windows were built is said once the
    // message loop runs, over the title window: the tactic data file, then the pictures.
    QueueCall([] {
        if (DimDatFailed) GameUi().ShowMessage(DimDatMessage);
        SetNoticeShower([](const std::string& Text) { ::ShowMessage(Text); });
    });
}

bool CheckIniFile(const std::string& FileName) {
    const std::string problem = LanguageFileProblem(FileName);
    if (problem.empty()) return true;
    std::fprintf(stderr, "tavrion: %s\n", Cp1251ToUtf8(problem).c_str());
    Application->MessageBox(problem, "Таврион"_cp, MB_OK | MB_ICONERROR);
    return false;
}

int ProgramMain() {
    if (!CheckIniFile(ExeDir() + DefaultIniFileName())) return LanguageFileExitCode;
    Randomize();
    Application->Title = "Таврион"_cp;
    Application->HelpFile = "";
    CreateGameWindows();
    PlayNextTrack(*TitleForm);
    Application->Run();
    return 0;
}
