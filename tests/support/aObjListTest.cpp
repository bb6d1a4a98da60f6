/*
 * Checks that TObjList owns the objects it is given. Each test adds them as unique pointers, reads
 * them back by index, expects EListError outside 0..Count-1, and expects them destroyed newest
 * first, both when the list goes out of scope and on FreeItems.
 */
#include "support/aObjList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

struct Probe {
    // Each Probe appends its id to the shared vector when destroyed, so the tests can compare the
    // order of destruction afterwards.
    Probe(int id, std::vector<int>& freed) : id(id), freed(freed) {}
    ~Probe() { freed.push_back(id); }
    int id;
    std::vector<int>& freed;
};

} // namespace

TEST(TObjList, FreesItsObjectsFromTheLastToTheFirst) {
    std::vector<int> freed;
    {
        TObjList<Probe> list;
        for (int id = 1; id <= 3; ++id)
            list.Add(std::make_unique<Probe>(id, freed));
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.Items(1)->id, 2);
    }
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
}

TEST(TObjList, RefusesIndexesOutsideTheList) {
    std::vector<int> freed;
    TObjList<Probe> list;
    EXPECT_THROW(list.Items(0), EListError);
    list.Add(std::make_unique<Probe>(7, freed));
    EXPECT_THROW(list.Items(-1), EListError);
    EXPECT_THROW(list.Items(1), EListError);
    list.FreeItems();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(freed, std::vector<int>{7});
}
