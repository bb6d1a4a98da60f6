// The main of every test program: the tests of each process run in a folder of their own
// (see TestFolder.h for what tests must follow).

#include "common/TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    const testing_support::ProcessFolder folder;
    return RUN_ALL_TESTS();
}
