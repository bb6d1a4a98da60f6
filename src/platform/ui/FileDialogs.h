#pragma once
// TOpenDialog and TSaveDialog: the file dialogs. Execute shows the layer's own modal file
// window (TFileDialogForm) and returns whether a file was chosen; FileName then holds its
// full path and FilterIndex the filter in use.
//
// Filter lists description and mask pairs separated by "|" ("Text (*.txt)|*.txt|All|*.*"),
// a mask holding one or more patterns separated by ";"; FilterIndex counts the pairs from 1.
// The window starts in InitialDir, or else in the folder of FileName, or else in the current
// folder; it never changes the process's current folder. A typed name gets DefaultExt unless
// it already ends with it or with an extension that one of the Filter's patterns names ("*.tav";
// "*.*" names none), so a name holding dots of its own gets it too; the open dialog takes an
// existing file under the typed name as it is. ofPathMustExist refuses a name in a missing folder,
// ofFileMustExist a missing file, and ofOverwritePrompt (save dialog) asks before an existing file
// is chosen. The window has no read-only check box and is not resizable, so ofHideReadOnly and
// ofEnableSizing change nothing.

#include "platform/ui/Component.h"

#include <cstdint>
#include <string>

// What the file window tells the player, each a pattern whose "%s" is the path: a folder
// that does not exist (ofPathMustExist), a file that does not exist (ofFileMustExist), and the
// question before an existing file is replaced (ofOverwritePrompt). The program puts its own
// language's texts into FileDialogTexts; until then, and in place of a pattern that does not
// fit the path (FormatSafe, Format.h), the layer's own (DefaultFileDialogTexts, Russian) serve.
struct TFileDialogTexts {
    std::string NoFolder;
    std::string NoFile;
    std::string Replace;
};
const TFileDialogTexts& DefaultFileDialogTexts();
extern TFileDialogTexts FileDialogTexts;

enum TOpenOption : uint32_t {
    ofOverwritePrompt = 0x1,
    ofHideReadOnly = 0x2,
    ofNoChangeDir = 0x4,
    ofPathMustExist = 0x8,
    ofFileMustExist = 0x10,
    ofEnableSizing = 0x20,
};
using TOpenOptions = uint32_t;

class TOpenDialog : public TComponent {
  public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

    std::string FileName;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    // The window's caption; empty gives the kind's own.
    std::string Title;
    // Without its dot ("bmp").
    std::string DefaultExt;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    int32_t HelpContext = 0;

    bool Execute();

  protected:
    virtual bool ForSaving() const { return false; }
};

class TSaveDialog : public TOpenDialog {
  public:
    using TOpenDialog::TOpenDialog;

  protected:
    bool ForSaving() const override { return true; }
};
