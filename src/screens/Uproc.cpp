/*
 * Runs the report window. ShowDefeat and ShowVictory set the page and the country, then open the
 * window modally. Its layout is built from ProcLayout and has a "lose" page and a "win" page, each
 * with labels and a close button, plus a read-only report edit. On every activation FormActivate
 * reads ProcGos and the active page. It colours the form, puts the country's and ruler's names
 * into the labels and refills the report from BattleReportLines. So ProcGos and the page index
 * must be set before ShowModal.
 */
#include "screens/Uproc.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPlacement.h"
#include "forms/Glyphs.h"
#include "game/Ustart.h"
#include "game/aTavrionClasses.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/RichEdit.h"
#include "screens/FormStyles.h"
#include "screens/Umain.h"
#include "screens/UselectMan.h"
#include "support/EC_Str.h"
#include "widgets/KitCtrls.h"

// The one report window. ShowOutcome dereferences it, so it must point to a created window before
// a defeat or victory is shown.
TProc* Proc = nullptr;

namespace {

// FormActivate picks this background when the active page is named "win", else LoseColour.
constexpr TColor WinColour = 0xC08000;
constexpr TColor LoseColour = 0x0000C1;

// Base style of the narrative labels. Emphasis and Triumph call it first and then override only
// height, style and colour.
void Line(TLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetTransparent(true);
    Label.SetWordWrap(true);
    Label.SetAlignment(taCenter);
    Label.Font().SetHeight(-16);
    Label.Font().SetColor(clWhite);
}

// Line must run first: it sets the colour to white, and this then replaces it with yellow.
void Emphasis(TLabel& Label) {
    Line(Label);
    Label.Font().SetHeight(-22);
    Label.Font().SetStyle(fsBold);
    Label.Font().SetColor(clYellow);
}

// A name: the country's, or the ruler's as the player typed it, "&" included.
void NameLine(TLabel& Label) {
    Emphasis(Label);
    Label.SetShowAccelChar(false);
}

// Win headline (Label6): Emphasis with a larger height, applied after Emphasis so the height wins.
void Triumph(TLabel& Label) {
    Emphasis(Label);
    Label.Font().SetHeight(-34);
}

// LastBattle only displays reports; FormActivate fills it, so the user cannot edit it.
void Report(TRichEdit& Edit) {
    Edit.SetReadOnly(true);
    Edit.SetScrollBars(ssVertical);
}

// clang-format off
const TFormLayout ProcLayout = {"Proc", 640, 480, {1200, ""}, 0, {
    // name           kind                          parent       bounds                      caption       style
    {"LastBattle",    Field<&TProc::LastBattle>,    "",          Bounds(262, 7, 375, 466),   {},           Style<Report>},
    {"Notebook1",     Field<&TProc::Notebook1>,     "",          Bounds(0, 0, 256, 480)},
    {"lose",          Kind<TPage>,                  "Notebook1"},
    {"Label1",        Field<&TProc::Label1>,        "lose",      Bounds(8, 130, 240, 24),     {1201, ""},   Style<Line>},
    {"Label2",        Field<&TProc::Label2>,        "lose",      Bounds(8, 160, 240, 30),     {},           Style<NameLine>},
    {"Label3",        Field<&TProc::Label3>,        "lose",      Bounds(8, 200, 240, 44),    {1202, ""},   Style<Line>},
    {"Label4",        Field<&TProc::Label4>,        "lose",      Bounds(8, 250, 240, 30),    {},           Style<NameLine>},
    {"Label5",        Field<&TProc::Label5>,        "lose",      Bounds(8, 286, 240, 24),    {1203, ""},   Style<Line>},
    {"SpeedButton3",  Field<&TProc::SpeedButton3>,  "lose",      Bounds(48, 420, 160, 32),   {1204, ""},   Style<DialogButton>},
    {"win",           Kind<TPage>,                  "Notebook1"},
    {"Label6",        Field<&TProc::Label6>,        "win",       Bounds(8, 120, 240, 44),     {1206, ""},   Style<Triumph>},
    {"Label7",        Field<&TProc::Label7>,        "win",       Bounds(8, 180, 240, 24),    {1205, ""},   Style<Line>},
    {"Label9",        Field<&TProc::Label9>,        "win",       Bounds(8, 210, 240, 30),    {},           Style<NameLine>},
    {"Label10",       Field<&TProc::Label10>,       "win",       Bounds(8, 254, 240, 44),    {1207, ""},   Style<Line>},
    {"SpeedButton1",  Field<&TProc::SpeedButton1>,  "win",       Bounds(48, 420, 160, 32),   {1208, ""},   Style<DialogButton>},
}};
// clang-format on

} // namespace

// BuildForm creates every field from ProcLayout, so SpeedButton1 and SpeedButton3 exist before
// their OnClick is set. Both only close the window, which ends ShowModal in ShowOutcome.
TProc::TProc(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsDialog);
    BuildForm(*this, ProcLayout);
    OnCreate = [this](TObject*) { FormCreate(); };
    OnActivate = [this](TObject*) { FormActivate(); };
    SpeedButton1->OnClick = [this](TObject*) { Close(); };
    SpeedButton3->OnClick = [this](TObject*) { Close(); };
}

// Captions come from the text ids in ProcLayout; the glyphs go on the two close buttons.
void TProc::FormCreate() {
    LocalizeProc(*this);
    LoadProcGlyphs(*this);
}

// Runs on each activation, not once, so a window reused for another country shows that country's
// names and reports.
void TProc::FormActivate() {
    // The page is tested by name; ShowOutcome sets it by index, and index 1 is "win" because
    // ProcLayout lists "lose" first.
    SetColor(Notebook1->ActivePage() == "win" ? WinColour : LoseColour);
    Label4->SetCaption(mGos[ProcGos].RulerName);
    Label9->SetCaption(mGos[ProcGos].RulerName);
    Label2->SetCaption(mGos[ProcGos].Name);
    // The update bracket makes the edit redraw once for the whole refill, and Clear drops the
    // previous showing's lines.
    LastBattle->Lines().BeginUpdate();
    LastBattle->Clear();
    for (const TReportLine& line : BattleReportLines(ProcGos)) {
        // The colour is set before Add so each added line takes its own report colour.
        LastBattle->SelAttributes().SetColor(TColor(line.Color));
        LastBattle->Lines().Add(line.Text);
    }
    LastBattle->Lines().EndUpdate();
}

void LocalizeProc(TProc& Form) {
    FitSmallScreen(Form);
    LocalizeForm(Form, ProcLayout);
    ApplyFormFont(Form);
}

void LoadProcGlyphs(TProc& Form) {
    LoadGlyph(*Form.SpeedButton1, 28);
    LoadGlyph(*Form.SpeedButton3, 29);
}

namespace {

// Shows the hand-over screen (SelectMan) with the ruler's name, then the report window. Page and
// ProcGos are set only after SelectMan closes but before Proc->ShowModal, because FormActivate
// reads both. AlignFormsTo keeps each window placed where the previous one stood.
void ShowOutcome(uint8_t A, int Page) {
    CurrentPlayerName = mGos[A].RulerName;
    AlignFormsTo(Main);
    SelectMan->ShowModal();
    AlignFormsTo(SelectMan);
    // Page 0 is "lose" and page 1 is "win", in ProcLayout's order; ShowDefeat passes 0 and
    // ShowVictory 1.
    Proc->Notebook1->SetPageIndex(Page);
    ProcGos = A;
    Proc->ShowModal();
    AlignFormsTo(Proc);
}

} // namespace

void ShowDefeat(uint8_t A) {
    ShowOutcome(A, 0);
}

void ShowVictory(uint8_t A) {
    ShowOutcome(A, 1);
}

// Walks MessageQueue front to back and keeps messages whose Gos matches and whose Kind is 2.
// GetParEC with index 0 and "~" keeps the text before the first "~", so "Battle~x" becomes
// "Battle". With no match the vector is empty and the report stays blank.
std::vector<TReportLine> BattleReportLines(uint8_t Gos) {
    std::vector<TReportLine> lines;
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        const TMesRec& m = MessageQueue[i];
        if (m.Gos == Gos && m.Kind == 2) lines.push_back({GetParEC(m.Text, 0, "~"), m.Color});
    }
    return lines;
}
