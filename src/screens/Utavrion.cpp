/*
 * Builds the title window from a fixed layout table, wires its menu buttons, sets up the
 * process-wide objects when the window is created and releases them when it closes. Each
 * game-starting button first checks TacticDataReady, resets AutoPass and LeagueGame, and then
 * hands control to a modal window: the new-game window, the hall of fame or a network lobby. When
 * that window returns, the other forms are placed after whichever window was last in front, and
 * the title window is shown again. Network and league games share PlayNetworkGame and differ only
 * in how the session is opened.
 */
#include "screens/Utavrion.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPictures.h"
#include "forms/FormPlacement.h"
#include "forms/Glyphs.h"
#include "game/UpreferenceModel.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartYear.h"
#include "game/aTavrionClasses.h"
#include "net/FormInternetGames.h"
#include "net/NetMessageQueue.h"
#include "net/uConnect.h"
#include "net/uMultiPlayer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/FormStyles.h"
#include "screens/Umain.h"
#include "screens/UmainTurn.h"
#include "screens/Upreference.h"
#include "screens/UrecordTable.h"
#include "screens/Ustart.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"
#include "widgets/KitCtrls.h"

TTitleForm* TitleForm = nullptr;

namespace {

// Shown through the format of text 1011 in LocalizeTitleForm.
const std::string GameVersion = "4.5h";

void VersionLabel(TLabel& Label) {
    // Transparent so that the title picture shows round the version text.
    Label.SetTransparent(true);
    Label.Font().SetName("Arial");
    Label.Font().SetHeight(-19);
    Label.Font().SetStyle(fsBold | fsItalic);
    Label.Font().SetColor(clFuchsia);
}

// clang-format off
const TFormLayout TitleLayout = {"TitleForm", 640, 480, {1009, "Таврион"_cp}, 7, {
    // name              kind                                 parent bounds                     caption                        style
    {"Image1",           Field<&TTitleForm::Image1>,          "",    Bounds(0, 0, 640, 480)},
    {"LabelGameVersion", Field<&TTitleForm::LabelGameVersion>, "",   Bounds(11, 448, 0, 0),     {},                            Style<VersionLabel>},
    {"KitSpeedButton2",  Field<&TTitleForm::KitSpeedButton2>, "",    Bounds(459, 220, 153, 25), {1010, "Интернет игра"_cp},    Style<MenuButton>},
    {"KitSpeedButton6",  Field<&TTitleForm::KitSpeedButton6>, "",    Bounds(459, 246, 153, 25), {1001, "Сетевая игра"_cp},     Style<MenuButton>},
    {"SpeedButton1",     Field<&TTitleForm::SpeedButton1>,    "",    Bounds(459, 272, 153, 25), {1002, "Новая игра"_cp},       Style<MenuButton>},
    {"SpeedButton2",     Field<&TTitleForm::SpeedButton2>,    "",    Bounds(459, 298, 153, 25), {1003, "Загрузить игру"_cp},   Style<MenuButton>},
    {"SpeedButton6",     Field<&TTitleForm::SpeedButton6>,    "",    Bounds(459, 324, 153, 25), {1004, "Зал славы"_cp},        Style<MenuButton>},
    {"KitSpeedButton1",  Field<&TTitleForm::KitSpeedButton1>, "",    Bounds(459, 350, 153, 25), {1005, "Настройки"_cp},        Style<MenuButton>},
    {"SpeedButton4",     Field<&TTitleForm::SpeedButton4>,    "",    Bounds(459, 376, 153, 25), {1006, "Помощь"_cp},           Style<MenuButton>},
    {"SpeedButton5",     Field<&TTitleForm::SpeedButton5>,    "",    Bounds(459, 402, 153, 25), {1007, "Об авторах"_cp},       Style<MenuButton>},
    {"SpeedButton3",     Field<&TTitleForm::SpeedButton3>,    "",    Bounds(459, 428, 153, 25), {1008, "Выход"_cp},            Style<MenuButton>},
}};
// clang-format on

} // namespace

TTitleForm::TTitleForm(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    // The dark of the title picture behind the menu, under whose white captions they read
    // where the picture could not be.
    SetColor(RGB(35, 30, 45));
    BorderIcons = biSystemMenu | biMinimize;
    Position = poDesktopCenter;
    KeyPreview = true;
    // BuildForm fills the widget fields from TitleLayout, and they are null before it runs, so the
    // handlers below can only be attached after this call.
    BuildForm(*this, TitleLayout);
    OnCreate = [this](TObject*) { FormCreate(); };
    OnShow = [](TObject*) { HideCurrentForm(); };
    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
    SpeedButton6->OnClick = [this](TObject*) { SpeedButton6Click(); };
    KitSpeedButton6->OnClick = [this](TObject*) { KitSpeedButton6Click(); };
    KitSpeedButton2->OnClick = [this](TObject*) { KitSpeedButton2Click(); };
    KitSpeedButton1->OnClick = [](TObject*) {
        AllowRuleChanges(*Preference, true);
        Preference->ShowModal();
    };
    SpeedButton4->OnClick = [](TObject*) { Application->HelpCommand(HELP_FINDER, 0); };
    SpeedButton5->OnClick = [](TObject*) { Application->HelpContext(26); };
    SpeedButton3->OnClick = [this](TObject*) { Close(); };
}

void TTitleForm::FormCreate() {
    Randomize();
    // The language must exist before the captions are localized and before the icon strip is
    // opened, because both read texts or Language->FileName.
    CreateLanguage();
    LocalizeTitleForm(*this);
    // A strip that cannot be read leaves the buttons without glyphs; the game goes on.
    try {
        PictureIcons = new TPictureFragmentList(Language->FileName, "Icons");
    } catch (const Exception& e) {
        // With no strip, LoadTitleGlyphs gets nothing to load and the delete in FormClose has
        // nothing to free.
        PictureIcons = nullptr;
        const std::string strip = IconStripFile(Language->FileName, "Icons");
        // An empty strip name means the language file names no strip under this key, so the notice
        // is about the missing key rather than about a broken file.
        if (strip.empty())
            NoticePictureKey(Language->FileName, "Icons", "Icons");
        else
            NoticePictureFault(strip, e);
    }
    LoadTitleGlyphs(*this);
    MusicOn = 0;
    LoadPlaylist(*this);
    // The message list starts empty for this run of the program.
    MessageQueue.Clear();
}

void TTitleForm::FormCloseQuery(bool& CanClose) {
    CanClose = true;
    // Music is switched off before the device closes, so a late end-of-track notice reaches
    // StartTrack with MusicOn at 0 and cannot start another track.
    MusicOn = 0;
    StopMusic(*this);
    MessageQueue.Clear();
}

void TTitleForm::FormClose() {
    // Freed here and set to null, so any later check of PictureIcons sees that there is no strip.
    delete PictureIcons;
    PictureIcons = nullptr;
    Playlist.Clear();
    FreeLanguage();
    FreeNetMessageQueue();
}

// A local game: the new-game window, and back to the menu when it closes.
void TTitleForm::SpeedButton1Click() {
    if (!TacticDataReady()) return;
    AutoPass = false;
    LeagueGame = 0;
    // Game mode 3 is the one both local entries, new and loaded, use.
    GameMode = 3;
    // The new-game window opens where the title window is, and after it closes the title window is
    // placed where the new-game window was.
    PlaceForms(this);
    // The difficulty labels and the map slider are brought in line with the radio group before the
    // window is seen.
    SetDifficulty(*Start);
    // The intro only scrolls when the scroll preference is on.
    if (PreferenceModel.CheckBoxScroll) Start->SecretPanel1->SetActive(true);
    Start->ShowModal();
    PlaceForms(Start);
    Show();
}

// A saved local game, played from where it was saved.
void TTitleForm::SpeedButton2Click() {
    if (!TacticDataReady()) return;
    AutoPass = false;
    LeagueGame = 0;
    GameMode = 3;
    // A cancelled or failed load skips the game, and the menu is simply shown again.
    if (LoadGame(*Start->OpenDialog1)) {
        PlaceForms(this);
        // The title window stays hidden for the whole game, and RunGame returns only when the game
        // has ended.
        Hide();
        RunGame();
        PlaceForms(Main);
    }
    Show();
}

// A network game: a session opened through the connection wizard, then its lobby until the
// player leaves it. A cancelled wizard ends it silently.
void TTitleForm::KitSpeedButton6Click() {
    if (!TacticDataReady()) return;
    AlignFormsTo(this);
    AutoPass = false;
    LeagueGame = 0;
    // Network games always start at difficulty 1.
    DiffLevel = 1;
    PlayNetworkGame([] { Connect->NetPlay1->Open(); });
}

// A league game: the league's hall, then the game created or joined there, as a network game.
void TTitleForm::KitSpeedButton2Click() {
    if (!TacticDataReady()) return;
    AlignFormsTo(this);
    AutoPass = false;
    LeagueGame = 1;
    // League sessions can only be opened through the TCP/IP provider, so without it the player
    // gets text 3139 and stays on the title menu.
    const std::string provider = FindTcpIpProvider(Connect->NetPlay1->GetProviders());
    if (provider.empty()) {
        ShowMessage(LangText(3139, "TCP/IP не найден"_cp));
        return;
    }
    const TModalResult choice = InternetGames->ShowModal();
    // Any result from the league hall other than create or join returns to the menu, which was
    // never hidden.
    if (choice != LeagueCreateResult && choice != LeagueJoinResult) return;
    DiffLevel = 1;
    // The lambda captures by reference. This works because PlayNetworkGame calls it before
    // returning, while provider and choice are still alive.
    PlayNetworkGame([&] { OpenLeagueSession(*Connect->NetPlay1, provider, choice); });
}

void TTitleForm::PlayNetworkGame(const std::function<void()>& OpenSession) {
    try {
        // The connection, main and wait-for-turn chat logs are emptied, so a new session shows no
        // lines from an earlier one.
        Connect->RichEdit1->Lines().Clear();
        Main->ChatRichEdit->Lines().Clear();
        MultiPlayer->RichEditInWaitEOT->Lines().Clear();
        OpenSession();
        // A player refused while entering (a name already there) has no lobby to see.
        if (Connect->NetPlay1->Opened()) {
            Hide();
            AlignFormsTo(this);
            Connect->ShowModal();
            AlignFormsTo(Connect);
        }
    } catch (const EAbort&) {
    } catch (const Exception&) {
        ShowMessage(LangText(3138, "Соединение прервано"_cp));
    }
    // Reached after a lobby, a refused entry, a cancel or a failure alike, so the title menu
    // always comes back.
    Show();
}

void TTitleForm::SpeedButton6Click() {
    // Same placement round as the new game: the hall of fame opens where the title window is, and
    // the title window follows it back.
    PlaceForms(this);
    RecordTable->ShowModal();
    PlaceForms(RecordTable);
    Show();
}

void LocalizeTitleForm(TTitleForm& Form) {
    // Runs first, so that the rest of the layout and the pictures work on the fitted form.
    FitSmallScreen(Form);
    Application->Title = LangText(1000, "Таврион"_cp);
    // Before the language is created there is no help file to name, so it is left empty.
    Application->HelpFile = Language ? Language->ReadHelpFileName() : std::string();
    const TFileDialogTexts& fileDialog = DefaultFileDialogTexts();
    // Each dialog message falls back to the built-in default text when the language has no
    // translation for it.
    FileDialogTexts = {LangText(3419, fileDialog.NoFolder), LangText(3420, fileDialog.NoFile),
                       LangText(3421, fileDialog.Replace)};
    LocalizeForm(Form, TitleLayout);
    Form.LabelGameVersion->SetCaption(
        FormatSafe(LangText(1011, "Версия %s"_cp), "Версия %s"_cp, {GameVersion}));
    for (size_t i = 0; i < TavrionNames.size(); ++i)
        TavrionNames[i] = LangText(1100 + int(i), "?");
    TCanvas& canvas = *Form.Image1->Canvas();
    // Picture 0 is the background. When it cannot be drawn, the image is filled with the form's
    // dark colour, so the white menu captions still read.
    if (!DrawLanguagePicture(canvas, 0, 0, 0, false)) {
        canvas.Brush.SetStyle(bsSolid);
        canvas.Brush.SetColor(Form.Color());
        canvas.FillRect(Rect(0, 0, Form.Image1->Width(), Form.Image1->Height()));
    }
    DrawLanguagePicture(canvas, 2, 400, 10, true);
    DrawLanguagePicture(canvas, 3, 520, 90, true);
    // The canvas was drawn on directly, so the image has to be repainted for the new pictures to
    // show.
    Form.Image1->Invalidate();
    ApplyFormFont(Form);
}

void LoadTitleGlyphs(TTitleForm& Form) {
    LoadGlyph(*Form.KitSpeedButton2, 5);
    LoadGlyph(*Form.KitSpeedButton6, 6);
    LoadGlyph(*Form.SpeedButton1, 7);
    LoadGlyph(*Form.SpeedButton2, 8);
    LoadGlyph(*Form.SpeedButton6, 9);
    LoadGlyph(*Form.KitSpeedButton1, 10);
    LoadGlyph(*Form.SpeedButton4, 11);
    LoadGlyph(*Form.SpeedButton5, 12);
    LoadGlyph(*Form.SpeedButton3, 13);
}
