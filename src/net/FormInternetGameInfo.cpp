/*
 * Builds the players window of one league game from a layout table, asks the league for that
 * game's players when the window is shown and on Update, and draws them in a three-column grid.
 * FetchGameUsers runs on the window thread and turns the league reply into TInternetUserUnit rows
 * through ParseGameUsers. The list lives in users_ until the window hides. The draw handler reads
 * users_ directly, so the grid's row count is reset after every fetch to keep the two in step.
 */
#include "net/FormInternetGameInfo.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "net/InternetUtil.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "widgets/KitGrids.h"

#include <algorithm>
#include <charconv>

TInternetGameInfo* InternetGameInfo = nullptr;

namespace {

// ButClose hands this to SetModalResult, which ends ShowModal; Escape does the same because
// PlayerGrid's sibling style makes ButClose the cancel button.
constexpr TModalResult CloseResult = 1;

// One fixed header row over at least one data row; the widths are for number, name and rating in
// that order, matching the column indices the draw handler uses.
void PlayerGrid(TKitDrawGrid& G) {
    G.SetColCount(3);
    G.SetRowCount(2);
    G.SetFixedCols(0);
    G.SetFixedRows(1);
    const int widths[] = {23, 250, 57};
    for (int i = 0; i < 3; ++i)
        G.SetColWidths(i, widths[i]);
    G.SetAnchors(akLeft | akTop | akRight | akBottom);
}

void BottomRight(TButton& B) {
    B.SetAnchors(akRight | akBottom);
}

void CloseButton(TButton& B) {
    BottomRight(B);
    B.SetCancel(true);
}

// clang-format off
const TFormLayout GameInfoLayout = {"InternetGameInfo", 382, 251, {0, "Игроки"_cp}, 0, {
    // name            kind                                    parent bounds                    caption                style
    {"KitDrawGrid1",   Field<&TInternetGameInfo::KitDrawGrid1>, "",    Bounds(8, 8, 366, 202),   {},                    Style<PlayerGrid>},
    {"ButUpdate",      Field<&TInternetGameInfo::ButUpdate>,    "",    Bounds(206, 218, 80, 25), {0, "Обновить"_cp},    Style<BottomRight>},
    {"ButClose",       Field<&TInternetGameInfo::ButClose>,     "",    Bounds(294, 218, 80, 25), {0, "Закрыть"_cp},     Style<CloseButton>},
}};
// clang-format on

// A real number as the league writes it; anything else reads as 0.
double LenientReal(const std::string& Text) {
    // Trimming first lets padded fields parse; the whole trimmed text must be consumed, so "1.5x"
    // reads as 0 rather than 1.5, and empty text reads as 0 through the from_chars error.
    const std::string t = Trim(Text);
    double value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size() ? value : 0;
}

} // namespace

std::vector<TInternetUserUnit> ParseGameUsers(const std::string& Reply) {
    std::vector<TInternetUserUnit> users;
    for (const std::vector<std::string>& row : SplitLeagueReply(Reply)) {
        if (row.size() < 3) continue;
        // The fields come as number;name;rating while the struct orders Name, Rating, Number,
        // hence row[1], row[2], row[0]; fields past the third are ignored.
        users.push_back({row[1], LenientReal(row[2]), StrToIntDef(Trim(row[0]), 0)});
    }
    return users;
}

std::vector<TInternetUserUnit> FetchGameUsers(const TGUID& Game) {
    // An empty reply from QueryHttp has no '~', so SplitLeagueReply gives no rows and the list is
    // empty.
    return ParseGameUsers(QueryHttp(LeagueUrl, "gameuserlist;" + GUIDToStr(Game)));
}

TInternetGameInfo::TInternetGameInfo(TComponent* AOwner) : TForm(AOwner) {
    BuildForm(*this, GameInfoLayout);
    Position = poMainFormCenter;
    OnShow = [this](TObject*) { FormShow(); };
    // Dropping the list on hide keeps a reopened window from drawing another game's players before
    // FormShow fetches again.
    OnHide = [this](TObject*) { users_.clear(); };
    OnResize = [this](TObject*) { KitDrawGrid1->Invalidate(); };
    ButUpdate->OnClick = [this](TObject*) { ButUpdateClick(); };
    ButClose->OnClick = [this](TObject*) { SetModalResult(CloseResult); };
    KitDrawGrid1->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& Rect,
                                      TGridDrawState) { KitDrawGrid1DrawCell(ACol, ARow, Rect); };
}

void TInternetGameInfo::FormShow() {
    // The fetch runs first and blocks the window thread until QueryHttp returns.
    ButUpdateClick();
    LocalizeForm(*this, GameInfoLayout);
    ApplyFormFont(*this);
}

void TInternetGameInfo::ButUpdateClick() {
    users_ = FetchGameUsers(GameGuid);
    // One header row plus one per player, but not under 2, because a grid with one fixed row needs
    // at least one more: 0 players gives 2 rows, 5 gives 6.
    KitDrawGrid1->SetRowCount(std::max<int>(2, int(users_.size()) + 1));
    KitDrawGrid1->Invalidate();
}

void TInternetGameInfo::KitDrawGrid1DrawCell(int ACol, int ARow, const TRect& Rect) {
    TCanvas& canvas = *KitDrawGrid1->Canvas();
    if (ARow == 0) {
        // Indexed by ACol, so the order must match the widths set in PlayerGrid; the number column
        // has no header text.
        static const TLayoutText headers[] = {{0, ""}, {3162, "Name"}, {3163, "Рейтинг"_cp}};
        canvas.Font.SetStyle(fsBold);
        KitDrawGrid1->DrawCellString(Rect, LayoutText(headers[ACol]), taCenter);
        return;
    }
    // Rows past the list stay blank.
    if (size_t(ARow - 1) >= users_.size()) return;
    const TInternetUserUnit& user = users_[size_t(ARow - 1)];
    // Same column order as the headers; the leading blank keeps left-justified text off the cell's
    // edge.
    const std::string values[] = {IntToStr(user.Number), user.Name, FloatToStr(user.Rating)};
    canvas.Font.SetStyle(0);
    KitDrawGrid1->DrawCellString(Rect, " " + values[ACol], taLeftJustify);
}
