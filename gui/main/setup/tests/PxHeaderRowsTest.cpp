/*
 * Checks the tables that drive the header grids for P1 and SPS files, and the helpers for general
 * information and comments. Each table row holds a caption, a value kind and pointers to members
 * of InfoHeader, so both grids can edit one header without copying. Row positions matter: the
 * tests pin the captions, the kinds and the shared fields by index.
 */
#include "gui/main/setup/PxHeaderRows.h"

#include "domain/project/model/ProjectParmsShotPointsToMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Gui::HeaderValueKind;

TEST(PxHeaderRowsTest, GridsHaveTheirItemsInOrder)
{
    // These two stop the test on a wrong size, as the lines below index the tables up to 14 and
    // 11.
    ASSERT_EQ(Gui::P1HeaderRows().size(), 15u);
    ASSERT_EQ(Gui::SPSHeaderRows().size(), 12u);
    EXPECT_STREQ(Gui::P1HeaderRows()[0].item, "Project Identifier");
    EXPECT_STREQ(Gui::P1HeaderRows()[14].item, "Vertical Datum");
    EXPECT_STREQ(Gui::SPSHeaderRows()[0].item, "Description of survey area");
    EXPECT_STREQ(Gui::SPSHeaderRows()[11].item, "Clock time w.r.t. GMT");
    // The date and integer rows, by grid row (from 1).
    const std::vector<int> p1Dates = {7, 8}, p1Integers = {5, 14}, spsDates = {2, 3};
    for (int row = 1; row <= 15; ++row) {
        const HeaderValueKind kind = Gui::P1HeaderRows()[row - 1].kind;
        const bool date = std::find(p1Dates.begin(), p1Dates.end(), row) != p1Dates.end();
        const bool integer = std::find(p1Integers.begin(), p1Integers.end(), row) != p1Integers.end();
        EXPECT_EQ(kind, date ? HeaderValueKind::Date : integer ? HeaderValueKind::Integer : HeaderValueKind::Text)
            << row;
    }
    for (int row = 1; row <= 12; ++row) {
        const bool date = std::find(spsDates.begin(), spsDates.end(), row) != spsDates.end();
        EXPECT_EQ(Gui::SPSHeaderRows()[row - 1].kind, date ? HeaderValueKind::Date : HeaderValueKind::Text) << row;
    }
}

TEST(PxHeaderRowsTest, SharedItemsEditTheSameFields)
{
    Domain::InfoHeader header;
    header.survey_area = "North Sea";
    header.client = "Client A";
    header.tape_version = "T1";
    // A row's text is a pointer to a member, and .* reads that member from this header. The survey
    // area is row 1 in one grid and row 0 in the other, yet both reach the same string.
    EXPECT_EQ(header.*Gui::P1HeaderRows()[1].text, "North Sea");
    EXPECT_EQ(header.*Gui::SPSHeaderRows()[0].text, "North Sea");
    EXPECT_EQ(header.*Gui::P1HeaderRows()[9].text, "Client A");
    EXPECT_EQ(header.*Gui::SPSHeaderRows()[4].text, "Client A");
    EXPECT_EQ(header.*Gui::SPSHeaderRows()[3].text, "T1");
    // Comparing the member pointers themselves shows that the date rows share a field, without
    // setting any date.
    EXPECT_EQ(Gui::P1HeaderRows()[6].date, Gui::SPSHeaderRows()[1].date);
    EXPECT_EQ(Gui::P1HeaderRows()[7].date, Gui::SPSHeaderRows()[2].date);
}

TEST(PxHeaderRowsTest, GeneralInformationSkipsEmptyRowsAndGrows)
{
    // A row is dropped only if title and text are both empty. One with just a title or just a text
    // stays, and the order is kept.
    const std::vector<App::TextPair> entries =
        Gui::GeneralInformationEntries({{"Vessel", "Ramform"}, {"", ""}, {"", "Notes only"}, {"Title", ""}});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, "Vessel");
    EXPECT_EQ(entries[1].text, "Notes only");
    EXPECT_EQ(entries[2].title, "Title");
    // There are at least ten rows, and one more than there are entries, so a free row is left at
    // the end: 9 entries still fit in 10, while 10 entries need 11.
    EXPECT_EQ(Gui::GeneralInformationRowCount(0), 10);
    EXPECT_EQ(Gui::GeneralInformationRowCount(9), 10);
    EXPECT_EQ(Gui::GeneralInformationRowCount(10), 11);
    EXPECT_EQ(Gui::GeneralInformationRowCount(14), 15);
}

TEST(PxHeaderRowsTest, CommentsAreOneEntryALine)
{
    // An empty text means no comments at all, but an empty line between two others is an entry and
    // must survive.
    EXPECT_TRUE(Gui::CommentLines("").empty());
    EXPECT_EQ(Gui::CommentLines("one"), std::vector<std::string>{"one"});
    EXPECT_EQ(Gui::CommentLines("one\n\nthree"), (std::vector<std::string>{"one", "", "three"}));
}

}  // namespace
