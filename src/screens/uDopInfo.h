#pragma once
// The sending notice: a small borderless window, centred on the main window, that the
// network year shows while it sends its data and hides afterwards.

#include "platform/ui/Form.h"

class TBevel;
class TLabel;

class TDopInfo : public TForm {
  public:
    explicit TDopInfo(TComponent* AOwner);

    TBevel* Bevel1 = nullptr;
    TLabel* Label1 = nullptr;

  private:
    void FormCreate();
};

extern TDopInfo* DopInfo;

// Text 3137 on the label (empty without a language); the interface font.
void LocalizeDopInfo(TDopInfo& Form);
