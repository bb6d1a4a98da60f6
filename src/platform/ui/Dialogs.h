#pragma once
// Message boxes: modal forms of the layer, captioned with the application's title (or the
// caption given), holding the text and a row of buttons. The first button is the default
// (Enter); Cancel, else No, else OK answers Escape; the close box answers mrCancel.

#include "platform/ui/Form.h"

#include <string>

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : uint16_t {
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
};
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// The modal box of a message; its buttons are named "Yes", "No", "OK", "Cancel", "Abort",
// "Retry" and "Ignore", its text label "Message".
class TMessageForm : public TForm {
  public:
    TMessageForm(const std::string& Msg, const std::string& Caption, TMsgDlgButtons Buttons);
    const std::string& MessageText() const { return message_; }

  private:
    std::string message_;
};

void ShowMessage(const std::string& Msg);
// Returns the modal result of the button chosen (mrYes, mrNo, mrOk, ...).
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int32_t HelpCtx);
// The box behind Application->MessageBox: MB_ flags in, ID of the button out.
int ShowMessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags);
