#pragma once
// TStatusBar: a bar at the bottom of a form with panels side by side, each with a width, a
// text, an alignment and a bevel; the last panel reaches to the right end (less the size
// grip). With SimplePanel one text fills the whole bar instead.

#include "platform/ui/WinControl.h"

#include <memory>
#include <string>
#include <vector>

class TStatusBar;

enum TStatusPanelBevel : uint8_t { pbNone, pbLowered, pbRaised };

class TStatusPanel {
  public:
    explicit TStatusPanel(TStatusBar& Bar) : bar_(Bar) {}

    int Index() const;
    int Width() const { return width_; }
    void SetWidth(int Value);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel Value);

  private:
    TStatusBar& bar_;
    int width_ = 50;
    std::string text_;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelBevel bevel_ = pbLowered;
};

class TStatusPanels {
  public:
    explicit TStatusPanels(TStatusBar& Bar) : bar_(Bar) {}

    int Count() const { return int(panels_.size()); }
    // Raises EListError for an index outside the panels.
    TStatusPanel* Items(int Index) const;
    TStatusPanel* operator[](int Index) const { return Items(Index); }
    TStatusPanel* Add();
    void Delete(int Index);
    void Clear();

  private:
    friend class TStatusPanel;
    TStatusBar& bar_;
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

class TStatusBar : public TWinControl {
  public:
    explicit TStatusBar(TComponent* AOwner);

    TStatusPanels& Panels() { return panels_; }
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool Value);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& Value);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool Value);
    // Panel Index's rectangle in client coordinates.
    TRect PanelRect(int Index) const;

  protected:
    void Paint() override;

  private:
    friend class TStatusPanel;
    friend class TStatusPanels;
    TStatusPanels panels_;
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
};
