#pragma once
// TFileDialogForm: the modal window behind the file dialogs, named "FileDialog". The folder
// shown ("Folder") lists its subfolders in brackets, then the files that match the chosen
// filter ("FileList"); "Up" goes to the parent folder. A click on a file puts its name into
// "FileName"; a double click, or Enter while the list has a folder selected, opens a folder,
// and a double click on a file chooses it. "OK" (or Enter) takes the typed name: a folder
// name opens that folder, any other name is checked as the options ask and ends the loop
// with mrOk. "Filter" picks the filter, "Cancel" (or Escape) ends with mrCancel.

#include "platform/ui/FileDialogs.h"
#include "platform/ui/Form.h"

#include <string>
#include <vector>

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;

class TFileDialogForm : public TForm {
  public:
    TFileDialogForm(const TOpenDialog& Dialog, bool ForSaving);

    // The folder shown, with its trailing "/".
    const std::string& Folder() const { return folder_; }
    void OpenFolder(const std::string& Path);
    // The chosen file's full path (after mrOk).
    const std::string& FileName() const { return fileName_; }
    // 1-based.
    int FilterIndex() const;

  private:
    struct Entry {
        std::string Name;
        bool IsFolder;
    };
    void FillList();
    void ListClick();
    void ListDblClick();
    void Accept();
    bool Confirm(const std::string& Text, bool Question);
    std::string WithDefaultExt(const std::string& Path) const;
    std::vector<std::string> Masks() const;

    TLabel* folderLabel_;
    TButton* upButton_;
    TListBox* list_;
    TEdit* nameEdit_;
    TComboBox* filterBox_;
    TButton* okButton_;
    TButton* cancelButton_;

    std::vector<std::string> masks_; // one per filter, in filter order
    std::vector<Entry> entries_;     // the list's items
    std::string folder_;
    std::string fileName_;
    std::string defaultExt_;
    TOpenOptions options_;
    bool forSaving_;
};
