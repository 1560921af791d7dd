/*
 * Pins the labels, number formats and bearings shown for a sail line, using fixture lines with
 * hand-set values. The attribute rows are made first for a survey type and a length unit, then
 * filled for one line and one segment, whose indices count from 0 but are shown from 1. The line
 * block and the segment block share labels such as FSP:, so the tests look values up by label and
 * occurrence.
 */
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"
#include "gui/plot/edit/LineEditTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Domain::LineAttributeRow;

std::vector<std::string> Labels(const std::vector<LineAttributeRow>& rows)
{
    std::vector<std::string> labels;
    for (const LineAttributeRow& row : rows)
        labels.push_back(row.label);
    return labels;
}

// The occurrence counts down only on rows whose label matches, so 0 finds the line's FSP: and 1
// the segment's. The fallback text tells a row that does not exist from one with an empty value.
std::string Value(const std::vector<LineAttributeRow>& rows, const std::string& label, int occurrence = 0)
{
    for (const LineAttributeRow& row : rows)
        if (row.label == label && occurrence-- == 0)
            return row.value;
    return "<missing>";
}

// Index 0 is a line without segments, for the refusal case. Index 1 has two segments laid end to
// end northwards, with shot points 101 to 150.5 and 151 to 200.5, so totals and segment values
// differ.
std::vector<Domain::PreplotLine> TwoLines()
{
    Domain::PreplotLine line;
    line.num = 1012;
    line.name = "L1012";
    line.swath_index = 4;
    for (int k = 0; k < 2; ++k) {
        Domain::PreplotLineSegment segment;
        segment.fsp = 101 + 50 * k;
        segment.lsp = 150.5 + 50 * k;
        segment.num_sp = 50;
        segment.E1 = 500000.0;
        segment.N1 = 6000000.0 + 1250.0 * k;
        segment.E2 = 500000.0;
        segment.N2 = 6001250.0 + 1250.0 * k;
        segment.I1 = 10.0;
        segment.J1 = 20.0 + k;
        segment.I2 = 10.5;
        segment.J2 = 21.0 + k;
        segment.grid_len = 1250.0;
        segment.ellip_len = 1249.5;
        segment.grid_az = 0.0;
        segment.for_az = 0.01;
        line.segments.push_back(segment);
    }
    return {Domain::PreplotLine(), line};
}

TEST(LineEditTextsTest, ExtendDialogShowsTheLineAndTheShotPointToThreeDecimals)
{
    // To three decimals 1012.50049 is 1012.500, and the trailing zeros are dropped.
    const Domain::ExtendLineTexts texts = Domain::MakeExtendLineTexts("1012", 1012.50049);
    EXPECT_EQ(texts.line, "Line: 1012");
    EXPECT_EQ(texts.sp, "SP: 1012.5");
    EXPECT_EQ(Domain::MakeExtendLineTexts("A", 7.0).sp, "SP: 7");
    EXPECT_EQ(Domain::MakeExtendLineTexts("A", 99.12345).sp, "SP: 99.123");
}

TEST(LineEditTextsTest, PresetBearingPointsOutOfTheLine)
{
    Domain::PreplotLine line = TwoLines()[1];
    // Azimuths are in radians and point along the line. Out of the start is the reverse of the
    // first segment, 90 + 180 = 270; out of the end is the last segment's own direction, -45
    // brought into the full circle as 315.
    line.segments.front().grid_az = 0.5 * 3.141592653589793;
    line.segments.back().grid_az = -0.25 * 3.141592653589793;
    EXPECT_DOUBLE_EQ(Domain::GetOutwardBearingDegrees(line, true), 270.0);
    EXPECT_DOUBLE_EQ(Domain::GetOutwardBearingDegrees(line, false), 315.0);
    // A line without segments has no direction and gives 0.
    EXPECT_EQ(Domain::GetOutwardBearingDegrees(Domain::PreplotLine(), false), 0.0);
}

TEST(LineEditTextsTest, RowsOfATwoDSurveyInKunit)
{
    Domain::KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::TwoD;
    std::vector<LineAttributeRow> rows = Domain::MakeLineAttributeRows(project, false);
    EXPECT_EQ(Labels(rows),
              (std::vector<std::string>{"LINE", "Name:", "FSP:", "LSP:", "No. Shotpoints:", "Total Grid Length (Kunit):",
                                        "Total Ellip Length (Kunit):", "No. Segments:", "SEGMENT", "FSP:", "LSP:",
                                        "No. Shotpoints:", "Grid Length (Kunit):", "Ellip Length (Kunit):",
                                        "Grid Azimuth:", "Forward Azimuth:", "Startpoint (E, N):", "Endpoint (E, N):",
                                        "Startpoint (I, J):", "Endpoint (I, J):"}));

    ASSERT_TRUE(Domain::FillLineAttributeValues(rows, project, TwoLines(), 1, 1));
    EXPECT_EQ(Value(rows, "LINE"), "2");
    EXPECT_EQ(Value(rows, "Name:"), "L1012");
    EXPECT_EQ(Value(rows, "FSP:"), "101.000");
    // The line's LSP comes from its last segment and keeps three decimals, while the segment row
    // below shows the same number as 200.5.
    EXPECT_EQ(Value(rows, "LSP:"), "200.500");
    EXPECT_EQ(Value(rows, "No. Shotpoints:"), "100");
    // Two segments of 1250 make 2500, shown in thousands with six decimals.
    EXPECT_EQ(Value(rows, "Total Grid Length (Kunit):"), "2.500000");
    EXPECT_EQ(Value(rows, "Total Ellip Length (Kunit):"), "2.499000");
    EXPECT_EQ(Value(rows, "No. Segments:"), "2");
    EXPECT_EQ(Value(rows, "SEGMENT"), "2");
    EXPECT_EQ(Value(rows, "FSP:", 1), "151");
    EXPECT_EQ(Value(rows, "LSP:", 1), "200.5");
    EXPECT_EQ(Value(rows, "No. Shotpoints:", 1), "50");
    EXPECT_EQ(Value(rows, "Grid Length (Kunit):"), "1.250000");
    EXPECT_EQ(Value(rows, "Startpoint (E, N):"), "500000.000, 6001250.000");
    EXPECT_EQ(Value(rows, "Endpoint (E, N):"), "500000.000, 6002500.000");
    // Only checks that something is filled in; the azimuth format is not pinned here.
    EXPECT_FALSE(Value(rows, "Grid Azimuth:").empty());
    EXPECT_EQ(Value(rows, "Startpoint (I, J):"), "");  // no bin grid

    // Indices outside the lists leave the rows as they were.
    const std::vector<LineAttributeRow> before = rows;
    EXPECT_FALSE(Domain::FillLineAttributeValues(rows, project, TwoLines(), 1, 2));
    EXPECT_FALSE(Domain::FillLineAttributeValues(rows, project, TwoLines(), 2, 0));
    EXPECT_FALSE(Domain::FillLineAttributeValues(rows, project, TwoLines(), -1, 0));
    EXPECT_FALSE(Domain::FillLineAttributeValues(rows, project, TwoLines(), 0, 0));  // a line without segments
    EXPECT_EQ(Labels(rows), Labels(before));
    EXPECT_EQ(Value(rows, "Name:"), "L1012");
}

TEST(LineEditTextsTest, SegmentedSurveyShowsTheSwathAndBinGridPairs)
{
    Domain::KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::ThreeDSegmented;
    std::vector<LineAttributeRow> rows = Domain::MakeLineAttributeRows(project, true);
    // The 20 rows of the 2D survey plus the swath row, which moves the total grid length from
    // index 5 to 6.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[1].label, "Swath:");
    EXPECT_EQ(rows[2].label, "Name:");
    EXPECT_EQ(rows[6].label, "Total Grid Length (Km):");

    ASSERT_TRUE(Domain::FillLineAttributeValues(rows, project, TwoLines(), 1, 0));
    // The fixture's swath_index 4 counts from 0, hence 5.
    EXPECT_EQ(Value(rows, "Swath:"), "5");
    EXPECT_EQ(Value(rows, "Startpoint (I, J):"), "10.00, 20.00");
    EXPECT_EQ(Value(rows, "Endpoint (I, J):"), "10.50, 21.00");

    project.bin_grid.iaxis_inline = true;
    ASSERT_TRUE(Domain::FillLineAttributeValues(rows, project, TwoLines(), 1, 0));
    EXPECT_EQ(Value(rows, "Startpoint (I, J):"), "20.00, 10.00");
    EXPECT_EQ(Value(rows, "Endpoint (I, J):"), "21.00, 10.50");

    // Rows made for another survey type do not fit.
    std::vector<LineAttributeRow> twoDRows = Domain::MakeLineAttributeRows(Domain::KorvatelProject(), true);
    project.general.survey_type = Domain::SurveyType::ThreeDSegmented;
    EXPECT_FALSE(Domain::FillLineAttributeValues(twoDRows, project, TwoLines(), 1, 0));
}

}  // namespace
