/*
 * Turns a file fault into one translated sentence naming the file, and collects notices about
 * pictures the game goes without. FileFaultText picks a text id and default by fault and fills in
 * the name; FileFaultMessage puts a headline line above it. Notice and SetNoticeShower share one
 * static TNotices: told removes repeats by key, and waiting holds notices until a shower is set,
 * which then shows them together.
 */
#include "support/aFileFaults.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace {

// The state of the picture notices for the run: waiting keeps texts in arrival order, and told
// keeps keys rather than texts, so the same wording for two files is told twice.
struct TNotices {
    std::function<void(const std::string&)> show;
    std::vector<std::string> waiting;
    std::set<std::string> told;
};

TNotices& Notices() {
    static TNotices notices;
    return notices;
}

} // namespace

std::string FileFaultText(const std::string& FileName, TFileFault Fault) {
    struct TText {
        TFileFault Fault;
        int Id;
        std::string Default;
    };
    // Any other fault is told as an unreadable file (the first entry).
    static const TText Texts[] = {
        {TFileFault::Unreadable, 3406, "Файл %s не читается."_cp},
        {TFileFault::Missing, 3400, "Файл %s не найден."_cp},
        {TFileFault::NotAFile, 3401, "%s - не файл, а папка, канал или устройство."_cp},
        {TFileFault::Denied, 3402, "Нет прав на доступ к файлу %s."_cp},
        {TFileFault::TooLarge, 3403, "Файл %s слишком велик."_cp},
        {TFileFault::Empty, 3404, "Файл %s пуст."_cp},
        {TFileFault::Damaged, 3405, "Файл %s испорчен."_cp},
        {TFileFault::NotWritten, 3407, "Не удалось записать файл %s."_cp},
        {TFileFault::ReadOnly, 3430, "Диск с файлом %s доступен только для чтения."_cp},
    };
    const TText* text = std::find_if(std::begin(Texts), std::end(Texts),
                                     [&](const TText& t) { return t.Fault == Fault; });
    // A fault not in the table is told with the unreadable-file text, so every fault gets a
    // sentence.
    if (text == std::end(Texts)) text = &Texts[0];
    return FormatSafe(LangText(text->Id, text->Default), text->Default, {FileName});
}

std::string FileFaultMessage(int HeadlineId, const std::string& HeadlineDefault,
                             const std::string& FileName, TFileFault Fault) {
    return LangText(HeadlineId, HeadlineDefault) + "\r\n" + FileFaultText(FileName, Fault);
}

TFileFault FaultOf(const std::exception& E, TFileFault Otherwise) {
    const auto* file = dynamic_cast<const EFileError*>(&E);
    return file ? file->Fault : Otherwise;
}

TFileFault WriteFaultOf(const std::exception& E) {
    const TFileFault fault = FaultOf(E, TFileFault::NotWritten);
    // Only Denied and ReadOnly pass through; anything else becomes NotWritten. For example, an
    // EFileError with Missing, or an exception that is not an EFileError at all, both come back as
    // NotWritten.
    return fault == TFileFault::Denied || fault == TFileFault::ReadOnly ? fault
                                                                        : TFileFault::NotWritten;
}

namespace {

std::string PictureNotice(const std::vector<std::string>& Faults) {
    std::string text = LangText(3409, "Игра идёт без картинок, которые не удалось прочитать:"_cp);
    for (const std::string& fault : Faults)
        text += "\r\n" + fault;
    return text;
}

// Line Text of the picture notice, once a run for each Key.
void Notice(const std::string& Key, const std::string& Text) {
    TNotices& n = Notices();
    // A key already told returns here, whether its notice was shown or is still waiting, so a file
    // that fails twice is told once.
    if (!n.told.insert(Key).second) return;
    // With a shower set, each notice is its own message, with the headline repeated.
    if (n.show)
        n.show(PictureNotice({Text}));
    else
        n.waiting.push_back(Text);
}

} // namespace

void NoticePictureFault(const std::string& FileName, const std::exception& E) {
    Notice(FileName, FileFaultText(FileName, FaultOf(E, TFileFault::Damaged)));
}

void NoticePictureKey(const std::string& IniFileName, const std::string& Section,
                      const std::string& Key) {
    const std::string fallback =
        "Файл настроек игры %s не называет картинки: в разделе [%s] нет ключа %s."_cp;
    // The key is built from the INI file, the section and the key, so each missing key of each
    // section is told once.
    Notice(IniFileName + "\n[" + Section + "]" + Key,
           FormatSafe(LangText(3431, fallback), fallback, {IniFileName, Section, Key}));
}

void SetNoticeShower(std::function<void(const std::string& Text)> Show) {
    TNotices& n = Notices();
    n.show = std::move(Show);
    // Clearing told as well means a later shower tells every fault again.
    if (!n.show) {
        n.waiting.clear();
        n.told.clear();
        return;
    }
    if (n.waiting.empty()) return;
    const std::string text = PictureNotice(n.waiting);
    // The queue is emptied before show runs, so the batch cannot be shown twice even if show ends
    // up calling this function again.
    n.waiting.clear();
    n.show(text);
}
