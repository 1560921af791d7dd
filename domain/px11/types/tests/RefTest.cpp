/*
 * Pins how REFDefinition and REF are read from semicolon-separated text and written back. Most
 * tests are tables: each row goes through FromText, then the parts and the text from ToString are
 * checked, so a row fixes both the reading and the canonical writing. The tests on the locale
 * fixture run once per locale, since numbers are read or formatted there.
 */
#include "domain/px11/types/REF.h"

#include "CommaLocaleTest.h"

#include <gtest/gtest.h>

#include <vector>

using Domain::Px11::REF;
using Domain::Px11::REFDefinition;

class REFLocaleTest : public CommaLocaleTest {};
INSTANTIATE_COMMA_LOCALE_TESTS(REFLocaleTest);

// Blanks around a part are dropped, and an unreadable or empty number counts as 0 without spoiling
// the definition. The ampersand splits the second part only: "2&&3" gives 2, 0, 3, while the name
// "A&B" stays whole.
TEST_P(REFLocaleTest, DefinitionReadsFourPartsAndWritesThemCanonically)
{
    struct Case {
        const char* text;
        int number;
        std::vector<int> list;
        const char* name;
        int unitRef;
        const char* written;
    };
    const Case cases[] = {
        {"1;2&3;Depth;4", 1, {2, 3}, "Depth", 4, "1;2&3;Depth;4"},
        {" 7 ; 1 & 2 ;Water depth ; 3 ", 7, {1, 2}, "Water depth", 3, "7;1&2;Water depth;3"},
        {"1;;Depth;4", 1, {}, "Depth", 4, "1;;Depth;4"},
        {";;;", 0, {}, "", 0, "0;;;0"},
        {"1;2&&3;D;4", 1, {2, 0, 3}, "D", 4, "1;2&0&3;D;4"},
        {"1;2&x;D;4", 1, {2, 0}, "D", 4, "1;2&0;D;4"},
        {"x;2;D;y", 0, {2}, "D", 0, "0;2;D;0"},
        {"1;2;A&B;4", 1, {2}, "A&B", 4, "1;2;A&B;4"},
        {"-1;-2;N;-3", -1, {-2}, "N", -3, "-1;-2;N;-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const REFDefinition d = REFDefinition::FromText(c.text);
        EXPECT_TRUE(d.Defined);
        EXPECT_EQ(d.Number, c.number);
        EXPECT_EQ(d.List, c.list);
        EXPECT_EQ(d.Name, c.name);
        EXPECT_EQ(d.UnitRef, c.unitRef);
        EXPECT_EQ(d.ToString(), c.written);
    }
}

// The numbers stay at -1 here, unlike the 0 of an unreadable part, so an undefined value can be
// told from ";;;", which is defined with zeros.
TEST(REFDefinition, WrongNumberOfPartsIsNotDefined)
{
    for (const char* text : {"1;2;Depth", "1;2;Depth;4;5", "", "   "}) {
        SCOPED_TRACE(text);
        const REFDefinition d = REFDefinition::FromText(text);
        EXPECT_FALSE(d.Defined);
        EXPECT_EQ(d.Number, -1);
        EXPECT_EQ(d.UnitRef, -1);
        EXPECT_TRUE(d.List.empty());
        EXPECT_EQ(d.ToString(), "");
    }
}

TEST(REF, ReadsItemsAndWritesThemBack)
{
    struct Case {
        const char* text;
        std::vector<const char*> items;
        const char* written;
    };
    // An empty text has no items, but a text of blanks has one empty item. Both write back as an
    // empty text, so that difference is lost in a round trip.
    const Case cases[] = {
        {"", {}, ""},
        {"   ", {""}, ""},
        {"a", {"a"}, "a"},
        {" a ; b ", {"a", "b"}, "a;b"},
        {";", {"", ""}, ";"},
        {"a;;b", {"a", "", "b"}, "a;;b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const REF ref = REF::FromText(c.text);
        EXPECT_TRUE(ref.Present);
        // Has to stop the test on a mismatch, because the loop below indexes Values by the
        // expected count.
        ASSERT_EQ(ref.Values.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(ref.Values[i].GetText(), c.items[i]);
            EXPECT_EQ(ref.Values[i].GetDataType(), 0);
            EXPECT_TRUE(ref.Values[i].IsPresent());
        }
        EXPECT_EQ(ref.ToString(), c.written);
    }
}

TEST(REF, DefaultIsNotPresent)
{
    const REF ref;
    EXPECT_FALSE(ref.Present);
    EXPECT_TRUE(ref.Values.empty());
    EXPECT_EQ(ref.ToString(), "");
}

TEST_P(REFLocaleTest, RetypedItemsWriteTheirFormattedText)
{
    REF ref = REF::FromText("12.5;3");
    // The type must come first: it reads 12.5 from the untyped text, and SetPrecision then has a
    // number to rewrite as 12.50. The untouched second item keeps its text.
    ref.Values[0].SetDataType(2, 0);
    ref.Values[0].SetPrecision(2);
    EXPECT_EQ(ref.ToString(), "12.50;3");
}
