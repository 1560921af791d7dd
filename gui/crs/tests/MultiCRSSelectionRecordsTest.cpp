/*
 * Pins the default values of the frame's selection record and of its config, and checks that a
 * copied record stands on its own. The controller tests build on these defaults when they set a
 * few members and leave the rest.
 */
#include "gui/crs/MultiCRSSelectionRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(MultiCRSSelectionRecordsTest, DefaultFrameRecordChoosesNothingInTheWorkingStore)
{
    const Gui::MultiCRSSelectionFrameParms parms;
    // Code 0 means that nothing is chosen, so a new record must not carry another value in any of
    // its five codes.
    for (int code : {parms.InputCRSCode, parms.OutputCRSCode, parms.TransformationCode,
                     parms.InputWGS84TransformationCode, parms.OutputWGS84TransformationCode})
        EXPECT_EQ(code, 0);
    for (int kind : {parms.InputCRSStoreKind, parms.OutputCRSStoreKind, parms.TransformationStoreKind,
                     parms.InputWGS84TransformationStoreKind, parms.OutputWGS84TransformationStoreKind})
        EXPECT_EQ(kind, 2);
    EXPECT_FALSE(parms.ViaWGS84);
    EXPECT_TRUE(parms.UseOutputCRS);
    EXPECT_TRUE(parms.InputCRSShortName.empty());
    EXPECT_TRUE(parms.OutputCRSShortName.empty());
}

TEST(MultiCRSSelectionRecordsTest, DefaultConfigHasTheInputAndOutputLabelsAndNoOption)
{
    const Gui::MultiCRSSelectionGuiConfig config;
    EXPECT_EQ(config.InputCRSLabel, "Input CRS:");
    EXPECT_EQ(config.OutputCRSLabel, "Output CRS:");
    // Options are off unless an owner turns them on, so a default config gives a frame without an
    // Edit button or short names.
    for (bool flag : {config.ShowShortNames, config.OutputCRSOptional, config.HasEditButton, config.ImportOnSave,
                      config.AlwaysShowTransformation})
        EXPECT_FALSE(flag);
}

TEST(MultiCRSSelectionRecordsTest, RecordsCopyMemberByMember)
{
    Gui::MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = 32631;
    parms.OutputCRSCode = 23031;
    parms.TransformationCode = 1133;
    parms.OutputCRSShortName = "ED50";
    Gui::MultiCRSSelectionFrameParms copy = parms;
    // Changed after the copy was made, to show that the copy holds a text of its own.
    parms.OutputCRSShortName = "changed";
    EXPECT_EQ(copy.InputCRSCode, 32631);
    EXPECT_EQ(copy.OutputCRSCode, 23031);
    EXPECT_EQ(copy.TransformationCode, 1133);
    EXPECT_EQ(copy.OutputCRSShortName, "ED50");
}

}  // namespace
