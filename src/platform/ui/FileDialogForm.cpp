/*
 * Builds and runs the modal file chooser for TOpenDialog and TSaveDialog. The constructor lays out
 * the controls, splits the dialog's Filter into captions and masks, and opens the starting folder.
 * OpenFolder sets folder_ and calls FillList, which rebuilds entries_ and the list box together,
 * so a list index is also an index into entries_. The Up button, the filter box and list clicks
 * all go back through OpenFolder or FillList. Accept is reached from OK, Enter or a double click
 * on a file; it resolves the typed name, adds the default extension, applies the option checks,
 * and only then stores fileName_ and sets mrOk.
 */
#include "platform/ui/FileDialogForm.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PlaceControl.h"

#include <algorithm>
#include <filesystem>

namespace {

// Cuts Text at every Separator and keeps empty pieces, so "a||b" gives "a", "", "b", and an empty
// Text gives one empty string.
std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = Text.find(Separator, start);
        // On the last piece end is npos, which as a length takes the rest of the string.
        parts.push_back(Text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Whether the name ends with "." and the extension, in any case.
bool EndsWithExtension(const std::string& Name, const std::string& Extension) {
    // The size test needs at least one character before the dot, so "x.tav" matches "tav" but
    // ".tav" does not. An empty extension never matches.
    return !Extension.empty() && Name.size() > Extension.size() + 1 &&
           Name[Name.size() - Extension.size() - 1] == '.' &&
           SameText(std::string_view(Name).substr(Name.size() - Extension.size()), Extension);
}

// The extension a filter's pattern stands for ("*.tav" -> "tav"), or "" for a pattern that
// takes any ("*.*", "*").
std::string PatternExtension(const std::string& Pattern) {
    if (Pattern.size() < 3 || Pattern.compare(0, 2, "*.") != 0) return {};
    const std::string extension = Pattern.substr(2);
    // A wildcard or dot left after "*." gives "", so "*.*" and "*.tar.gz" never spare a name from
    // the default extension.
    return extension.find_first_of("*?.") == std::string::npos ? extension : std::string();
}

} // namespace

TFileDialogForm::TFileDialogForm(const TOpenDialog& Dialog, bool ForSaving)
    : TForm(nullptr), defaultExt_(Dialog.DefaultExt), options_(Dialog.Options),
      forSaving_(ForSaving) {
    SetName("FileDialog");
    SetBorderStyle(bsDialog);
    SetCaption(!Dialog.Title.empty() ? Dialog.Title
               : ForSaving           ? "Сохранить как"_cp
                                     : "Открыть"_cp);
    SetClientSize(420, 290);
    Position = poScreenCenter;
    HelpContext = Dialog.HelpContext;

    folderLabel_ = PlaceControl<TLabel>(this, "Folder", 8, 10, 320, 16);
    folderLabel_->SetAutoSize(false);
    upButton_ = PlaceControl<TButton>(this, "Up", 336, 6, 76, 23);
    upButton_->SetCaption("Вверх"_cp);
    // ".." is appended to the folder, which already ends with its delimiter, and OpenFolder
    // resolves it with ExpandFileName. A result that is no folder leaves the view unchanged.
    upButton_->OnClick = [this](TObject*) { OpenFolder(folder_ + ".."); };
    list_ = PlaceControl<TListBox>(this, "FileList", 8, 34, 404, 178);
    list_->OnClick = [this](TObject*) { ListClick(); };
    list_->OnDblClick = [this](TObject*) { ListDblClick(); };
    PlaceControl<TLabel>(this, "FileNameLabel", 8, 224, 88, 16)->SetCaption("Имя файла:"_cp);
    nameEdit_ = PlaceControl<TEdit>(this, "FileName", 100, 220, 220, 21);
    PlaceControl<TLabel>(this, "FilterLabel", 8, 256, 88, 16)->SetCaption("Тип файлов:"_cp);
    filterBox_ = PlaceControl<TComboBox>(this, "Filter", 100, 252, 220, 21);
    filterBox_->SetStyle(csDropDownList);
    // Changing the filter only relists the current folder; Masks reads the new selection.
    filterBox_->OnChange = [this](TObject*) { FillList(); };
    okButton_ = PlaceControl<TButton>(this, "OK", 330, 219, 82, 25);
    okButton_->SetCaption(ForSaving ? "Сохранить"_cp : "Открыть"_cp);
    okButton_->SetDefault(true);
    okButton_->OnClick = [this](TObject*) { Accept(); };
    cancelButton_ = PlaceControl<TButton>(this, "Cancel", 330, 251, 82, 25);
    cancelButton_->SetCaption("Отмена"_cp);
    cancelButton_->SetCancel(true);
    cancelButton_->ModalResult = mrCancel;

    // Pieces pair up as caption then mask, and an odd trailing piece is dropped by the i + 1
    // bound: "Text|*.txt|All" gives one filter.
    const std::vector<std::string> parts = Split(Dialog.Filter, '|');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        filterBox_->Items().Add(parts[i]);
        masks_.push_back(parts[i + 1]);
    }
    // FilterIndex is 1-based and clamped into range. With two filters, 0 selects the first and 5
    // selects the second. With no filters nothing is selected, and Masks falls back to "*".
    if (!masks_.empty())
        filterBox_->SetItemIndex(std::clamp(Dialog.FilterIndex, 1, int(masks_.size())) - 1);

    nameEdit_->SetText(ExtractFileName(Dialog.FileName));
    // The process's current folder is only read here; the window browses with its own folder_.
    std::string start = GetCurrentDir();
    if (!Dialog.InitialDir.empty() && DirectoryExists(Dialog.InitialDir))
        start = Dialog.InitialDir;
    else if (!ExtractFilePath(Dialog.FileName).empty() &&
             DirectoryExists(ExtractFilePath(Dialog.FileName)))
        start = ExtractFilePath(Dialog.FileName);
    OpenFolder(start);
    // The form is still loading here, so SetActiveControl records the edit without focus checks
    // and enters it when the form is first activated.
    SetActiveControl(nameEdit_);
}

int TFileDialogForm::FilterIndex() const {
    // With no filter selected ItemIndex is -1, so this gives 0, which Execute takes as "keep the
    // dialog's own index".
    return filterBox_->ItemIndex() + 1;
}

// A name is taken as it is when it already ends with the default extension or with one that a
// pattern of the filter names; any other name gets the default extension, also one that holds
// dots of its own ("Св. Ольга" is saved as "Св. Ольга.tav", which the filter then lists). A
// file to open that exists under the typed name is taken as it is.
std::string TFileDialogForm::WithDefaultExt(const std::string& Path) const {
    if (defaultExt_.empty() || EndsWithExtension(Path, defaultExt_)) return Path;
    // Only the open dialog takes an existing file as typed; the save dialog still appends the
    // extension unless a pattern names it.
    if (!forSaving_ && FileExists(Path)) return Path;
    for (const std::string& mask : masks_)
        for (const std::string& pattern : Split(mask, ';'))
            if (EndsWithExtension(Path, PatternExtension(Trim(pattern)))) return Path;
    return Path + "." + defaultExt_;
}

std::vector<std::string> TFileDialogForm::Masks() const {
    const int i = filterBox_->ItemIndex();
    // No selection, or an index past the masks, shows every file. A mask made only of separators
    // and spaces yields no patterns, and then FillList lists no files.
    if (i < 0 || i >= int(masks_.size())) return {"*"};
    std::vector<std::string> masks;
    for (const std::string& m : Split(masks_[size_t(i)], ';'))
        if (!Trim(m).empty()) masks.push_back(Trim(m));
    return masks;
}

void TFileDialogForm::OpenFolder(const std::string& Path) {
    // folder_ always ends with the delimiter, so callers build child paths as folder_ + name. A
    // path that is not an existing folder is ignored and the old view stays.
    const std::string folder = IncludeTrailingPathDelimiter(ExpandFileName(Path));
    if (!DirectoryExists(folder)) return;
    folder_ = folder;
    folderLabel_->SetCaption(folder_);
    FillList();
}

void TFileDialogForm::FillList() {
    std::vector<Entry> folders, files;
    const std::vector<std::string> masks = Masks();
    std::error_code ec;
    // The error_code overloads keep an unreadable folder from throwing; the listing then stops
    // early or stays empty.
    for (std::filesystem::directory_iterator it(OsFileName(folder_), ec), end; !ec && it != end;
         it.increment(ec)) {
        // Names come from the file system as UTF-8 and are turned into code page 1251 for display
        // and mask matching.
        const std::string name = Utf8ToCp1251(it->path().filename().string());
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        // A failed type query counts as not a folder, so the entry is then tested against the
        // masks like a file.
        if (it->is_directory(typeError))
            folders.push_back({name, true});
        else if (std::any_of(masks.begin(), masks.end(),
                             [&](const std::string& m) { return MatchesMask(name, m); }))
            files.push_back({name, false});
    }
    // The comparison ignores case. Folders and files are sorted separately, and folders come
    // first.
    auto byName = [](const Entry& a, const Entry& b) {
        return AnsiCompareText(a.Name, b.Name) < 0;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // entries_ and the list items must stay in the same order, because ListClick, ListDblClick and
    // Accept map ItemIndex straight to an entry.
    entries_ = std::move(folders);
    entries_.insert(entries_.end(), files.begin(), files.end());
    list_->Items().BeginUpdate();
    list_->Items().Clear();
    for (const Entry& e : entries_)
        list_->Items().Add(e.IsFolder ? "[" + e.Name + "]" : e.Name);
    list_->Items().EndUpdate();
}

void TFileDialogForm::ListClick() {
    const int i = list_->ItemIndex();
    // The bounds check covers a list with no selection (-1). Clicking a folder leaves the typed
    // name alone.
    if (i >= 0 && i < int(entries_.size()) && !entries_[size_t(i)].IsFolder)
        nameEdit_->SetText(entries_[size_t(i)].Name);
}

void TFileDialogForm::ListDblClick() {
    const int i = list_->ItemIndex();
    if (i < 0 || i >= int(entries_.size())) return;
    // Copied, because OpenFolder rebuilds entries_ while e is still in use.
    const Entry e = entries_[size_t(i)];
    if (e.IsFolder) {
        OpenFolder(folder_ + e.Name);
        return;
    }
    nameEdit_->SetText(e.Name);
    Accept();
}

// Returns true only for a Yes answer. With Question false the box has only OK, so the result is
// always false and serves as a notice.
bool TFileDialogForm::Confirm(const std::string& Text, bool Question) {
    const uint32_t flags = Question ? MB_YESNO | MB_ICONWARNING : MB_OK | MB_ICONWARNING;
    return Application->MessageBox(Text, Caption(), flags) == IDYES;
}

void TFileDialogForm::Accept() {
    // Enter presses the default OK button even while the list holds the focus. A selected folder
    // is then opened instead of accepting the typed name.
    if (ActiveControl() == list_) {
        const int i = list_->ItemIndex();
        if (i >= 0 && i < int(entries_.size()) && entries_[size_t(i)].IsFolder) {
            OpenFolder(folder_ + entries_[size_t(i)].Name);
            return;
        }
    }
    const std::string name = Trim(nameEdit_->Text());
    if (name.empty()) return;
    // A name starting with a slash or backslash is taken as a full path; any other name is
    // relative to the shown folder.
    std::string path = name[0] == '/' || name[0] == '\\' ? name : folder_ + name;
    // Typing a folder's name opens that folder and clears the edit, so the next OK needs a file
    // name.
    if (DirectoryExists(path)) {
        OpenFolder(path);
        nameEdit_->SetText("");
        return;
    }
    // The default extension is added before expansion, so every check below sees the final full
    // path.
    path = ExpandFileName(WithDefaultExt(path));
    const TFileDialogTexts& texts = FileDialogTexts;
    const TFileDialogTexts& defaults = DefaultFileDialogTexts();
    // Each failed check shows its message and returns with the dialog still open. FormatSafe fills
    // the program's pattern and falls back to the built-in one when the pattern does not fit.
    if ((options_ & ofPathMustExist) && !DirectoryExists(ExtractFilePath(path))) {
        Confirm(FormatSafe(texts.NoFolder, defaults.NoFolder, {ExtractFilePath(path)}), false);
        return;
    }
    if ((options_ & ofFileMustExist) && !FileExists(path)) {
        Confirm(FormatSafe(texts.NoFile, defaults.NoFile, {path}), false);
        return;
    }
    // The question is asked only when saving with ofOverwritePrompt; answering No keeps the dialog
    // open.
    if (forSaving_ && (options_ & ofOverwritePrompt) && FileExists(path) &&
        !Confirm(FormatSafe(texts.Replace, defaults.Replace, {path}), true))
        return;
    // fileName_ is set only here, so FileName() stays empty after a cancel.
    fileName_ = path;
    SetModalResult(mrOk);
}
