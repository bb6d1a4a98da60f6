#pragma once
// A list that owns its objects: freeing the list frees them, the last one first.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

template <class T>
class TObjList {
  public:
    TObjList() = default;
    TObjList(const TObjList&) = delete;
    TObjList& operator=(const TObjList&) = delete;
    virtual ~TObjList() { FreeItems(); }

    int Count() const { return static_cast<int>(items_.size()); }

    // Takes ownership of the object.
    void Add(std::unique_ptr<T> item) { items_.push_back(item.release()); }

    // An index outside 0 .. Count-1 raises EListError.
    T* Items(int index) const {
        if (index < 0 || index >= Count())
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
        return items_[static_cast<std::size_t>(index)];
    }

    void FreeItems() {
        while (!items_.empty()) {
            T* last = items_.back();
            items_.pop_back();
            delete last;
        }
    }

  private:
    std::vector<T*> items_;
};
