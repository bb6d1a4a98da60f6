#pragma once
// Lists of Windows-1251 strings. TStrings is the interface that lists of lines share (the
// controls' item lists derive from it); TStringList keeps its strings itself.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TStream;

class TStrings {
  public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    // Indexes run 0..Count()-1; any other raises EListError "List index out of bounds (i)".
    virtual std::string Strings(int index) const = 0;
    virtual void SetStrings(int index, const std::string& s);
    // A pointer kept beside each string; the list does not own what it points to.
    virtual void* Objects(int index) const = 0;
    virtual void SetObjects(int index, void* object) = 0;
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void InsertObject(int index, const std::string& s, void* object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, void* object);
    virtual void Exchange(int a, int b);
    // The first index of a string equal to s without regard to case, or -1.
    virtual int IndexOf(std::string_view s) const;
    // Replaces the contents with a copy of the other list's strings and objects.
    virtual void Assign(const TStrings& other);

    std::string operator[](int index) const { return Strings(index); }

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the contents with the lines of `text`, which end at CR LF, LF or CR; a final
    // line without an ending counts, a final ending adds no empty line.
    void SetText(std::string_view text);

    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    // Failures raise EFOpenError / EFCreateError (Streams.h).
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // Changes between BeginUpdate and the matching EndUpdate notify once, at the end.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

  protected:
    // Called when the update count leaves or reaches 0.
    virtual void SetUpdateState(bool updating) { (void)updating; }
    void CheckIndex(int index, int count) const;

  private:
    int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
  public:
    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Strings(int index) const override;
    void SetStrings(int index, const std::string& s) override;
    void* Objects(int index) const override;
    void SetObjects(int index, void* object) override;
    // Inserting into a sorted list raises EListError.
    void Insert(int index, const std::string& s) override;
    void InsertObject(int index, const std::string& s, void* object) override;
    void Delete(int index) override;
    void Clear() override;
    // In a sorted list, adds at the sorted place; a duplicate is then handled by Duplicates.
    int Add(const std::string& s) override;
    void Exchange(int a, int b) override;
    int IndexOf(std::string_view s) const override;

    // Sorting compares without regard to case (AnsiCompareText) and keeps equal strings in
    // their order.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
    // In a sorted list: true when s is present, with index its position (or where it would go).
    bool Find(std::string_view s, int& index) const;
    void Sort();

    // After every change (once per BeginUpdate/EndUpdate), and before it.
    std::function<void()> OnChange;
    std::function<void()> OnChanging;

  protected:
    void SetUpdateState(bool updating) override;

  private:
    struct Item {
        std::string text;
        void* object = nullptr;
    };
    void Changing();
    void Changed();
    void InsertItem(int index, const std::string& s, void* object);

    std::vector<Item> items_;
    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
