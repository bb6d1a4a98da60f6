// Linked into every test program that drives windows: an exception the program reported and
// the test did not take fails the test that was running when its driver ended.

#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {
void FailTheTest(const std::string& Failure) {
    ADD_FAILURE() << Failure;
}

[[maybe_unused]] const bool installed = (TTestDriver::SetUntakenReportHandler(FailTheTest), true);
} // namespace
