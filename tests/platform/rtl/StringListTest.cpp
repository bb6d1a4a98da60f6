/*
 * Tests the string list: splitting and joining text, checked indexes, objects that move with their
 * strings, sorted lists with case-blind lookup and duplicate policies, change notifications
 * grouped by BeginUpdate and EndUpdate, and saving and loading files. Lines copies the entries out
 * so that whole lists compare in one assertion.
 */
#include "platform/rtl/StringList.h"
#include "common/TempDir.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    return out;
}
} // namespace

TEST(StringList, TextSplitsOnEveryLineEnding) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\n\r", {"a", ""}},
    };
    TStringList list;
    // A final line ending adds no empty line, so "a\r\n" gives one entry, while \n followed by \r
    // counts as two endings, unlike the \r\n pair, and yields an empty second line.
    for (const auto& c : cases) {
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
    list.SetText("one\ntwo");
    // Text ends every line with \r\n, the last one included.
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\n");
}

TEST(StringList, IndexesAreChecked) {
    TStringList list;
    list.Add("a");
    EXPECT_THROW(list.Strings(1), EListError);
    EXPECT_THROW(list.Strings(-1), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    // Insert accepts an index up to Count, as the later Insert(1, ...) on a one-item list shows,
    // so 2 is out of range.
    EXPECT_THROW(list.Insert(2, "x"), EListError);
    EXPECT_THROW(list.SetObjects(3, nullptr), EListError);
    EXPECT_THROW(list.Exchange(0, 1), EListError);
    try {
        list.Strings(5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (5)");
    }
    list.Insert(1, "b");
    list.Insert(0, "c");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(StringList, EditingKeepsObjectsBesideTheirStrings) {
    int x = 1, y = 2;
    TStringList list;
    list.AddObject("x", &x);
    list.AddObject("y", &y);
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], "y");
    EXPECT_EQ(list.Objects(0), &y);
    list.SetStrings(0, "why");
    EXPECT_EQ(list.Objects(0), &y);
    list.Delete(0);
    EXPECT_EQ(list.Objects(0), &x);
    // IndexOf ignores case even in an unsorted list; "y" no longer exists after the rename and the
    // delete.
    EXPECT_EQ(list.IndexOf("X"), 0);
    EXPECT_EQ(list.IndexOf("y"), -1);

    TStringList copy;
    copy.Add("old");
    copy.Assign(list);
    EXPECT_EQ(Lines(copy), std::vector<std::string>{"x"});
    EXPECT_EQ(copy.Objects(0), &x);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, SortedListsCompareWithoutCase) {
    TStringList list;
    list.SetText("Борис\nanna\nБ\nаня\nZoe\nBob"_cp);
    list.SetSorted(true);
    // Latin entries sort before Cyrillic ones, and a prefix such as Б sorts before the longer
    // Борис.
    EXPECT_EQ(Lines(list),
              (std::vector<std::string>{"anna", "Bob", "Zoe", "аня"_cp, "Б"_cp, "Борис"_cp}));
    int index;
    EXPECT_TRUE(list.Find("БОРИС"_cp, index));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(list.Find("Carl", index));
    // On a miss, index is where the string would be inserted: 2, between Bob and Zoe.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.Add("carl"), 2);
    EXPECT_EQ(list.Add("CARL"), 2) << "dupIgnore keeps the one already there";
    // Six entries plus the one carl; the ignored CARL adds nothing.
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.IndexOf("ZOE"), 3);
    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add("Carl"), EListError);
    list.SetDuplicates(dupAccept);
    // An accepted duplicate goes after the equal entry already at 2, so its index is 3.
    EXPECT_EQ(list.Add("CARL"), 3);
    // Inserting at a chosen index is refused on a sorted list.
    EXPECT_THROW(list.Insert(0, "x"), EListError);
}

TEST(StringList, ChangesNotifyOncePerUpdate) {
    TStringList list;
    int changes = 0, changing = 0;
    list.OnChange = [&] { ++changes; };
    list.OnChanging = [&] { ++changing; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changing, 1);
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.Delete(0);
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    // The three edits of the batch count once for OnChange and once for OnChanging, at the end.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changing, 2);
    list.SetText("x\ny\nz");
    // SetText replaces all the lines as a single change.
    EXPECT_EQ(changes, 3);
}

TEST(StringList, FilesRoundTrip) {
    testing_support::TempDir dir;
    TStringList list;
    list.SetText("Первая строка\nвторая"_cp);
    list.SaveToFile(dir.file("lines.txt"));
    TStringList loaded;
    loaded.LoadFromFile(dir.file("lines.txt"));
    EXPECT_EQ(Lines(loaded), Lines(list));
    EXPECT_THROW(loaded.LoadFromFile(dir.file("missing.txt")), EFOpenError);
}
