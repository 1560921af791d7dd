/*
 * Checks the two conversions between the project's geodetic parameters and the record that the CRS
 * selection frame edits. One sample goes out to the frame record and is compared item by item,
 * then records go out and back and must come home equal. The store kinds take no part in the
 * return trip: they are set to 2 on the way out, whatever they were before.
 */
#include "gui/main/setup/CRSSelectionConversions.h"

#include "domain/project/model/ProjectParms.h"
#include "gui/crs/MultiCRSSelectionRecords.h"

#include <gtest/gtest.h>

namespace {

Domain::GeodeticParms SampleGeodetic()
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 23031;
    geodetic.selected_crs_code_2 = 32631;
    geodetic.selected_op_code = 1133;
    geodetic.apply_wgs84_trans = true;
    geodetic.selected_op_wgs84_input_code = 1311;
    geodetic.selected_op_wgs84_output_code = 15908;
    geodetic.second_crs_active = true;
    geodetic.crs_id_1 = "ED50";
    geodetic.crs_id_2 = "WGS84";
    geodetic.selected_op_link_swapped = true;
    return geodetic;
}

TEST(CRSSelectionConversionsTest, GeodeticParmsFillTheTenItemsAndKeepTheWorkingStore)
{
    const Gui::MultiCRSSelectionFrameParms parms = Gui::GeodeticParmsToFrameParms(SampleGeodetic());
    EXPECT_EQ(parms.InputCRSCode, 23031);
    EXPECT_EQ(parms.OutputCRSCode, 32631);
    EXPECT_EQ(parms.TransformationCode, 1133);
    EXPECT_TRUE(parms.ViaWGS84);
    EXPECT_EQ(parms.InputWGS84TransformationCode, 1311);
    EXPECT_EQ(parms.OutputWGS84TransformationCode, 15908);
    EXPECT_TRUE(parms.UseOutputCRS);
    EXPECT_EQ(parms.InputCRSShortName, "ED50");
    EXPECT_EQ(parms.OutputCRSShortName, "WGS84");
    EXPECT_TRUE(parms.LinkSwapped);
    for (int kind : {parms.InputCRSStoreKind, parms.OutputCRSStoreKind, parms.TransformationStoreKind,
                     parms.InputWGS84TransformationStoreKind, parms.OutputWGS84TransformationStoreKind})
        EXPECT_EQ(kind, 2);
}

TEST(CRSSelectionConversionsTest, TenItemsRoundTripThroughTheFrameRecord)
{
    for (const Domain::GeodeticParms& original : {SampleGeodetic(), Domain::GeodeticParms{}}) {
        Domain::GeodeticParms back;
        // The target is dirtied first, so that a field the conversion forgets to write fails the
        // comparison. The swap flag is inverted rather than fixed, as it must differ from each
        // original whatever that holds.
        back.selected_crs_code = -1;
        back.crs_id_1 = "stale";
        back.selected_op_link_swapped = !original.selected_op_link_swapped;
        Gui::FrameParmsToGeodeticParms(Gui::GeodeticParmsToFrameParms(original), back);
        EXPECT_EQ(back, original);
    }
}

TEST(CRSSelectionConversionsTest, StoreKindsAreNotCarriedBack)
{
    Gui::MultiCRSSelectionFrameParms parms = Gui::GeodeticParmsToFrameParms(SampleGeodetic());
    // Kinds other than 2 go in here, and 2 must come out after the trip through the geodetic
    // record. The cleared UseOutputCRS shows that the other items of the same record do arrive.
    parms.InputCRSStoreKind = 0;
    parms.TransformationStoreKind = 1;
    parms.UseOutputCRS = false;
    Domain::GeodeticParms geodetic;
    Gui::FrameParmsToGeodeticParms(parms, geodetic);
    EXPECT_FALSE(geodetic.second_crs_active);
    EXPECT_EQ(Gui::GeodeticParmsToFrameParms(geodetic).InputCRSStoreKind, 2);
    EXPECT_EQ(Gui::GeodeticParmsToFrameParms(geodetic).TransformationStoreKind, 2);
}

}  // namespace
