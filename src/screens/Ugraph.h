#pragma once
// The achievement charts: one line per country over the years for one of twelve criteria of
// the yearly statistics, the score of the country in turn, the choice of the countries drawn
// (the chart's context menu) and the charts saved as pictures (the first picture that cannot
// be written ends the saving and is reported, naming it). The window is shown modally
// at the end of a game and from the main window in training games; ResetGraph prepares it
// when a game starts.
//
// A line's points: the value of year 1, the values of the years from the start year (1) to
// the year before the current one, then the current value from the country's record (0 for
// a dead country); with start year 1 each past year sits at its own number, the first point
// at 0 and the current value at YearIndex. In year 1 the lines stay empty.

#include "game/Ustart.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Form.h"

#include <string>
#include <vector>

class TChart;
class TCheckBox;
class TKitSpeedButton;
class TLabel;
class TLineSeries;
class TPopupMenu;
class TRadioGroup;
class TSaveDialog;
class TSpinEdit;

constexpr int GraphCriteria = 12;
// The criterion selected whenever the window shows: territory.
constexpr int GraphTerritory = 7;

// The country's series is drawn and listed in the legend.
extern TIndexArray<bool, 1, MaxGos> CountryVisible;
// Series titles name the ruler before the country.
extern bool RulerTitles;

// Every country shown, titles without rulers.
void ResetGraph();

// The value of criterion Criterion (0 .. 11) for country Gos: in past year Year from the
// yearly statistics, or now (Year 0) from the country's record.
double GraphValue(int Criterion, uint8_t Gos, int Year);
// The points of the country's line, from the start year on; none in year 1.
std::vector<double> GraphPoints(int Criterion, uint8_t Gos, int StartYear);

// The commands of the context menu, 1 .. 5: every country, the live ones and the country in
// turn, the country in turn and its neighbours, the human countries (titled with their
// rulers), only the country in turn. Each clears RulerTitles first.
void ShowGraphCountries(int Command);
// A country's item of the context menu: its line shown or hidden.
void ToggleGraphCountry(uint8_t Gos);

// "graph_" + the milliseconds of Time as three digits + "_" and the name of every ruler in
// country order + ".bmp"; characters a file name cannot hold become "_".
std::string MakeGraphFileName(TDateTime Time);
// The picture of criterion K (1 .. 12) saved under the chosen name: its extension dropped,
// "_K.bmp" added.
std::string GraphPictureName(const std::string& Chosen, int K);

class TGraph : public TForm {
  public:
    explicit TGraph(TComponent* AOwner);

    // Rebuilds the chart for the selected criterion.
    void RadioGroup1Click();

    TChart* Chart1 = nullptr;
    TLabel* Label1 = nullptr; // the score
    TCheckBox* CheckBox1 = nullptr;
    TSpinEdit* SpinEdit1 = nullptr; // 3D depth in percent
    TSpinEdit* SpinEdit2 = nullptr; // the start year, never visible
    TRadioGroup* RadioGroup1 = nullptr;
    TKitSpeedButton* SpeedButton1 = nullptr;  // save
    TKitSpeedButton* SpeedButton33 = nullptr; // close
    TPopupMenu* PopupMenu = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    // Series1 .. Series20 at 0 .. 19.
    std::vector<TLineSeries*> Series;

  private:
    void FormShow();
    void SpinEdit2Change();
    void PopupMenuPopup();
    void SpeedButton1Click();
};

extern TGraph* Graph;

// Rebuilds the chart for the selected criterion.
void RefreshGraph();
// Captions and the criteria from the language, the save dialog's title, filter and file
// name, the 640 x 480 rule and the interface font.
void LocalizeGraph(TGraph& Form);
