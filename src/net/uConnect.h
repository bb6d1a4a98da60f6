#pragma once
// TConnect: the lobby of a network game, shown once the session has been opened or joined.
// It lists the players with their ready marks, shows the map's preview and the chat, and on
// the server the new-game controls (turn length, country count, placement options, a new
// map, a saved game). The session's host is the server: its creator, and after him the
// player the session names to take the host's part over, who gets the server's controls as
// the host leaves (once a game in progress here is over). When every player is ready the server
// seats the players on countries and every peer plays the game (RunNetworkGame); the lobby comes
// back when the game is over. What it decides is in net/NetLobby.h.
//
// The lobby owns the game's session component (NetPlay1, registered as GameSession), hears
// the lobby's messages (TNetLobbyEvents) and holds the lobby's chat view. Refusals made
// while the session is entered (a duplicate name, a shared address in a league game) close
// the session, so that whoever opened it does not show the lobby.

#include "net/NetChat.h"
#include "net/NetMessageQueue.h"
#include "net/NetPlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Timer.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitSlider.h"
#include "widgets/KitSpin.h"
#include "widgets/KitSwitch.h"

#include <string>

struct TFormLayout;

// The ready switch's colour while a map waits for the marks.
constexpr TColor ReadyColor = 0xFF8080;

class TConnect : public TForm, public TNetLobbyEvents {
  public:
    explicit TConnect(TComponent* AOwner);
    ~TConnect() override;

    void SetLanguageTexts();

    // The lobby's messages (TNetLobbyEvents).
    void ReadyMark(const std::string& PlayerName, bool Ready) override;
    void TurnLength(uint8_t Minutes) override;
    void MapReceived() override;
    void WaitingMapReceived() override;
    void AllPlayersReady() override;
    void ServerRightReceived() override;
    void WaitingNotice(const std::string& Text) override;
    void DisconnectedByServer() override;

    // The league's result of the game just ended, asked again after a failure (text 3175).
    void SendLeagueGameEnd();
    // A mouse release at (X, Y) of Under: a right one inside the player list List opens the
    // disconnect menu there, when the INI file allows disconnecting (BreakPlayers of
    // [Preferences], off when absent).
    void OfferDisconnect(TControl& Under, const TRect& List, TMouseButton Button, int X, int Y);

    TNetPlay* NetPlay1 = nullptr;
    TImage* Image2 = nullptr; // background
    TLabel* Label9 = nullptr;
    TKitCheckListBox* KitCheckListBox1 = nullptr; // players and their ready marks
    TShape* StartShape = nullptr;
    TKitSwitch* StartCheck = nullptr;
    TImage* Image1 = nullptr; // the map's preview
    TLabel* MapCaption = nullptr;
    TRichEdit* RichEdit1 = nullptr; // chat
    TEdit* Edit1 = nullptr;         // chat input
    TKitSpeedButton* SpeedButton1 = nullptr;
    TNotebook* Notebook1 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label1 = nullptr;
    TKitSpinEdit* SpinEdit1 = nullptr; // minutes a turn
    TLabel* Label6 = nullptr;
    TKitSlider* KitSlider1 = nullptr; // countries
    TLabel* CntGosCaption = nullptr;
    TCheckBox* CheckBox1 = nullptr; // not neighbours
    TCheckBox* CheckBox2 = nullptr; // not in a corner
    TCheckBox* CheckBox3 = nullptr; // every country three neighbours
    TCheckBox* CheckBox4 = nullptr; // a random count
    TKitSpeedButton* CreateMap = nullptr;
    TKitSpeedButton* LoadGame = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;       // the server's turn length
    TRichEdit* RichEdit4 = nullptr; // the notice for players without a country
    TButton* SendMap = nullptr;
    TButton* SendTurnDelay = nullptr;
    TButton* ShowMap = nullptr;
    TTimer* Timer1 = nullptr;
    TPopupMenu* mnuOffUser = nullptr;

  private:
    void FormShow();
    void FormHide();
    void FormClose();
    void NetPlay1Open();
    void NetPlay1AddPlayer(TNetPlayPlayer* Player);
    void NetPlay1DeletePlayer(TNetPlayPlayer* Player);
    void NetPlay1Close();
    void NetPlay1SessionLost();
    void StartCheckOn();
    void StartCheckOff();
    void SpinEdit1Change();
    void KitSlider1Change();
    void CreateMapClick();
    void ShowMapClick();
    void LoadGameClick();
    void Timer1Timer();
    void mnuOffUserPopup();
    void MenuOnClick(TMenuItem* Item);
    void Image2MouseUp(TMouseButton Button, int X, int Y);

    // A duplicate name or a shared address: the notice, the chat line, and the session
    // closes with the lobby.
    void Refuse(int Notice, const std::string& NoticeText, int Chat, const std::string& ChatText);
    void ReportDuplicateName();
    bool SharesAddress();
    // The switch and its circle in one colour, enabled or not.
    void SetReadySwitch(bool Enabled, TColor Color);
    int PlayerItem(const std::string& Name) const;
    // Hides the lobby, plays the game, shows the lobby again; true when the lobby goes on.
    bool PlayGame();
    void CloseAfterGame();

    TFocusUnderMouse chatFocus_;
};

extern TConnect* Connect;

const TFormLayout& ConnectLayout();
