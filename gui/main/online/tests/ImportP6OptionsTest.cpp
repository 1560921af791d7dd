/*
 * Pins the state of a freshly made ImportP6Options, so that a changed default is noticed here.
 */
#include "gui/main/online/ImportP6Options.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportP6OptionsTest, StartsWithPerimetersOfferedNothingFoundAndDefaultDefinitions)
{
    const Gui::ImportP6Options options;
    EXPECT_TRUE(options.ShowPerimeters);
    EXPECT_FALSE(options.HasBinGridParameters);
    EXPECT_FALSE(options.HasBinGridExtent);
    EXPECT_FALSE(options.ImportBinGridParameters);
    EXPECT_FALSE(options.ImportBinGridExtent);
    EXPECT_TRUE(options.Perimeters.empty());
    // Current and imported definition must start out equal, as both are held to the same method,
    // the same limits of 100 and default parameters.
    for (const Domain::BinGridDefinition* definition : {&options.CurrentDefinition, &options.ImportedDefinition}) {
        EXPECT_EQ(definition->methodCode, Domain::BinGridMethodJPlus90);
        EXPECT_EQ(definition->maxI, 100.0);
        EXPECT_EQ(definition->maxJ, 100.0);
        EXPECT_TRUE(definition->parms.Equals(Domain::BinGridParms{}));
    }
}

}  // namespace
