#include "widgets/VCLUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(VCLUtils, DefaultIniFileNameIsTheExecutablesNameWithIni) {
    // The suite's executable is test_widgets, without an extension or a folder.
    EXPECT_EQ(DefaultIniFileName(), "test_widgets.INI");
}

} // namespace
