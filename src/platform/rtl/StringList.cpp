/*
 * Implements the generic string-list operations once on top of a few virtual primitives (Count,
 * Strings, Objects, Insert, Delete), and a concrete TStringList that stores string/object pairs in
 * a vector. TStrings builds Add, Exchange, Assign, text splitting and loading out of those
 * primitives, so a derived list need only supply them. TStringList can keep its items sorted
 * case-insensitively, using binary search for lookup and ordered insertion. Every change in
 * TStringList is bracketed by Changing and Changed, which fire the OnChanging and OnChange
 * callbacks only while the TStrings update count is 0.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>

void TStrings::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::SetStrings(int index, const std::string& s) {
    // The object is saved before Delete, so the replacement string keeps it.
    void* object = Objects(index);
    Delete(index);
    InsertObject(index, s, object);
}

void TStrings::InsertObject(int index, const std::string& s, void* object) {
    Insert(index, s);
    SetObjects(index, object);
}

int TStrings::Add(const std::string& s) {
    const int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, void* object) {
    const int index = Add(s);
    SetObjects(index, object);
    return index;
}

void TStrings::Exchange(int a, int b) {
    // Copies of a are taken first, because SetStrings(a, ...) overwrites them.
    const std::string sa = Strings(a);
    void* oa = Objects(a);
    SetStrings(a, Strings(b));
    SetObjects(a, Objects(b));
    SetStrings(b, sa);
    SetObjects(b, oa);
}

int TStrings::IndexOf(std::string_view s) const {
    // A linear scan using SameText, so case is ignored.
    for (int i = 0, n = Count(); i < n; ++i)
        if (SameText(Strings(i), s)) return i;
    return -1;
}

void TStrings::Assign(const TStrings& other) {
    // Assigning to itself would clear the source before copying it.
    if (&other == this) return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0, n = other.Count(); i < n; ++i)
            AddObject(other.Strings(i), other.Objects(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::Text() const {
    std::string out;
    for (int i = 0, n = Count(); i < n; ++i) {
        out += Strings(i);
        // Even the last line gets CR LF; an empty list gives an empty string.
        out += "\r\n";
    }
    return out;
}

void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    try {
        Clear();
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t end = text.find_first_of("\r\n", i);
            if (end == std::string_view::npos) {
                Add(std::string(text.substr(i)));
                break;
            }
            Add(std::string(text.substr(i, end - i)));
            i = end + 1;
            // A CR followed by LF counts as one ending. For "a\r\nb\rc\n" this adds "a", "b" and
            // "c", then i reaches the end, so no empty line follows.
            if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromStream(TStream& stream) {
    // Reads from the current position to the end, not from the start; a short read simply shortens
    // the text.
    const int64_t size = stream.Size() - stream.Position();
    std::string text(static_cast<std::size_t>(std::max<int64_t>(size, 0)), '\0');
    text.resize(static_cast<std::size_t>(stream.Read(text.data(), int64_t(text.size()))));
    SetText(text);
}

void TStrings::SaveToStream(TStream& stream) const {
    const std::string text = Text();
    stream.WriteBuffer(text.data(), int64_t(text.size()));
}

void TStrings::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    WriteWholeFile(fileName, Text());
}

void TStrings::BeginUpdate() {
    // Only the first BeginUpdate reports, and it does so before the count rises.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

std::string TStringList::Strings(int index) const {
    CheckIndex(index, Count());
    return items_[std::size_t(index)].text;
}

void TStringList::SetStrings(int index, const std::string& s) {
    // Replacing a string in place could break the sort order, so sorted lists refuse it.
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    Changing();
    items_[std::size_t(index)].text = s;
    Changed();
}

void* TStringList::Objects(int index) const {
    CheckIndex(index, Count());
    return items_[std::size_t(index)].object;
}

void TStringList::SetObjects(int index, void* object) {
    CheckIndex(index, Count());
    Changing();
    items_[std::size_t(index)].object = object;
    Changed();
}

void TStringList::Insert(int index, const std::string& s) {
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const std::string& s, void* object) {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    // Count() + 1 lets the index equal Count(), which appends.
    CheckIndex(index, Count() + 1);
    InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const std::string& s, void* object) {
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list sends no notifications.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

int TStringList::Add(const std::string& s) {
    if (!sorted_) {
        // Unsorted Add always appends and skips the sorted check of InsertObject.
        InsertItem(Count(), s, nullptr);
        return Count() - 1;
    }
    int index;
    if (Find(s, index)) {
        // Under dupIgnore the existing index is returned and nothing is inserted.
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EListError("String list does not allow duplicates");
        // Equal strings keep the order they came in.
        while (index < Count() && AnsiCompareText(items_[std::size_t(index)].text, s) == 0)
            ++index;
    }
    // For "a", "B", "b", "c", adding "b" finds index 1, steps past both equal entries and inserts
    // at 3.
    InsertItem(index, s, nullptr);
    return index;
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a, Count());
    CheckIndex(b, Count());
    Changing();
    // The object moves with its string; sorted lists allow this even though it can break their
    // order.
    std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
    Changed();
}

int TStringList::IndexOf(std::string_view s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    // lower_bound gives the first of equal strings, matching the unsorted scan's first match.
    return Find(s, index) ? index : -1;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // The items are sorted before the flag is set; turning sorting off leaves the current order.
    if (sorted) Sort();
    sorted_ = sorted;
}

bool TStringList::Find(std::string_view s, int& index) const {
    // The first position whose string is not below s.
    const auto it =
        std::lower_bound(items_.begin(), items_.end(), s, [](const Item& item, std::string_view v) {
            // lower_bound needs the items ascending under AnsiCompareText, the order that Sort and
            // sorted Add produce.
            return AnsiCompareText(item.text, v) < 0;
        });
    index = static_cast<int>(it - items_.begin());
    return it != items_.end() && AnsiCompareText(it->text, s) == 0;
}

void TStringList::Sort() {
    // Notifies even when the order does not change.
    Changing();
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return AnsiCompareText(a.text, b.text) < 0;
    });
    Changed();
}

void TStringList::SetUpdateState(bool updating) {
    // BeginUpdate calls this while the count is still 0, so OnChanging fires; EndUpdate calls it
    // after the count reaches 0, so OnChange fires once.
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing() {
    // Inside an update, individual changes are silent.
    if (UpdateCount() == 0 && OnChanging) OnChanging();
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange();
}
