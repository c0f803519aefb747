#include "common/stringtable.h"

#include <gtest/gtest.h>

TEST(StringTable, KnownIdsCarryTheirTextAndUnknownIdsAreEmpty)
{
    EXPECT_EQ(loadString(914), QStringLiteral("Impossibile allocare memoria."));
    EXPECT_EQ(loadString(1778), QStringLiteral("Vortelle"));
    EXPECT_TRUE(loadString(-1).isEmpty());
    EXPECT_TRUE(loadString(999999).isEmpty());
}
