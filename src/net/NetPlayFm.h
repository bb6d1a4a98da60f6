#pragma once
// TNetPlayForm: the connection wizard that TNetPlay::Open shows. On four pages the player
// picks a provider, chooses to create a session or join one, and names the session and
// himself; Finish opens the session and the wizard closes with Tag 1, handing the component
// its connection, the open session and the names. Cancel closes it with Tag 0.
//
// With the TCP/IP provider the session type page asks for the address of the computer to
// join; a blank address searches the local network. While a session is selected on the
// join page, its players are read once, 200 ms after the last click, without joining.
// Enter moves on where the page allows it; a failure of Next is raised as ENetPlayError with
// the game's text for it, which the application's report shows, and the page stays.
//
// The wizard is created for one use, shown modally and freed afterwards. Its picture is
// wizard.bmp beside the executable; without the file it shows none.

#include "net/NetPlay.h"
#include "platform/ui/Form.h"

#include <memory>
#include <string>
#include <vector>

class TBevel;
class TDibPaintBox;
class TEdit;
class TKitSpeedButton;
class TLabel;
class TListBox;
class TNotebook;
class TRadioButton;
class TTimer;

class TNetPlayForm : public TForm {
  public:
    TNetPlayForm(TComponent* AOwner, TCustomNetPlay& NetPlay);
    ~TNetPlayForm() override;

    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;
    TDibPaintBox* DibPaintBox1 = nullptr;
    TNotebook* Notebook = nullptr;
    TLabel* Label1 = nullptr;
    TListBox* ProviderList = nullptr;
    TLabel* Label2 = nullptr;
    TRadioButton* Quendal = nullptr;
    TRadioButton* JoinGame = nullptr;
    TLabel* AddressLabel = nullptr;
    TEdit* JoinGameAddress = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* QuendalSessionName = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* QuendalPlayerName = nullptr;
    TLabel* Label8 = nullptr;
    TListBox* JoinGameSessionList = nullptr;
    TListBox* JoinGamePlayerList = nullptr;
    TLabel* Label7 = nullptr;
    TEdit* JoinGamePlayerName = nullptr;
    TKitSpeedButton* BackButton = nullptr;
    TKitSpeedButton* NextButton = nullptr;
    TKitSpeedButton* CancelButton = nullptr;
    TTimer* JoinGameGetPlayerListTimer = nullptr;

    // The results, once Tag is 1.
    std::string PlayerName;
    std::string ProviderName;
    std::string SessionName;
    std::unique_ptr<TSessionConnection> Connection;
    std::unique_ptr<TSession> Session;

  private:
    enum TPageIndex { SelectProvider, SessionType, SessionNew, SessionJoin };

    void FormShow();
    void FormKeyDown(uint16_t& Key);
    // The buttons as the page and its controls allow; a page just entered also puts the focus
    // on its empty name edit. (Doing that on every keystroke would carry the typing over
    // into the other edit.)
    void UpdateButtons(bool PageEntered = false);
    void NextButtonClick();
    void BackButtonClick();
    void JoinGameSessionListClick();
    void JoinGameGetPlayerListTimerTimer();
    // Enter in a control: Next when it is enabled, else the focus to Fallback when given.
    void EnterKey(uint16_t& Key, bool Acts, TWinControl* Fallback = nullptr);
    bool IsTcpIp() const;
    // The address searched at: the one typed with TCP/IP, none with any other provider.
    std::string Address() const;
    void MakeConnection();
    void Finish(std::unique_ptr<TSession> Opened, const std::string& Player,
                const std::string& Name);

    TCustomNetPlay& netPlay_;
    TGUID provider_{};
    std::vector<TNetPlaySessionEntry> sessions_; // in the order of JoinGameSessionList
    std::string nextCaption_;
    std::string finishCaption_;
};
