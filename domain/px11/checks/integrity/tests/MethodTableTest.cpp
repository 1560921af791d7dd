// The checker's fixed method tables as the transformation definition check reads
// them: the parameters each EPSG method takes, and which methods take grid files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"
#include "domain/px11/header/Px11Header.h"

namespace {

using namespace Domain;

class MethodTableTest : public ::testing::Test {
protected:
    // A transformation with its name, details and method records and the given
    // numbers of parameter file and parameter value records.
    void AddTransformation(std::int32_t number, std::int32_t method, std::int32_t declared, int files, int values)
    {
        auto& hc = header.HCRecords;
        Px11::HC_CoordinateTransformationImplicitIdentification identification("HC,1,7,0", ++line);
        identification.CoordinateTransformationNumber = number;
        hc.HC_CoordinateTransformationImplicitIdentification.push_back(identification);
        Px11::HC_CoordinateTransformationName name("HC,1,8,0", ++line);
        name.CoordinateTransformationNumber = number;
        hc.HC_CoordinateTransformationName.push_back(name);
        Px11::HC_CoordinateTransformationDetails details("HC,1,8,1", ++line);
        details.CoordinateTransformationNumber = number;
        details.SourceCRSNumber = 1;
        details.TargetCRSNumber = 2;
        hc.HC_CoordinateTransformationDetails.push_back(details);
        Px11::HC_CoordinateTransformationMethodDetails methodDetails("HC,1,8,2", ++line);
        methodDetails.CoordinateTransformationNumber = number;
        methodDetails.CoordinateOperationMethodCode = method;
        methodDetails.NumberOfParameters = declared;
        hc.HC_CoordinateTransformationMethodDetails.push_back(methodDetails);
        for (int k = 0; k < files; ++k) {
            Px11::HC_TransformationParameterFileDetails file("HC,1,8,3", ++line);
            file.CoordinateTransformationNumber = number;
            hc.HC_TransformationParameterFileDetails.push_back(file);
        }
        for (int k = 0; k < values; ++k) {
            Px11::HC_TransformationParameterDetails value("HC,1,8,4", ++line);
            value.CoordinateTransformationNumber = number;
            hc.HC_TransformationParameterDetails.push_back(value);
        }
    }

    // The messages of the CRS and transformation definition checks alone.
    std::vector<std::string> Check()
    {
        Px11CheckOptions options;
        options.Switches[8] = true;
        Px11IntegrityChecker checker(1, options, &header, &rejected, &variantData, "");
        checker.CheckHeader();
        std::vector<std::string> texts;
        for (const PxRecordErrors& message : checker.GetMessages())
            texts.push_back(std::to_string(message.lineNumber) + ": " + message.errors.front().text);
        return texts;
    }

    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    Px11Header header;
    Px11Header rejected;
    PxRecordsVariantData variantData;
    std::int32_t line = 0;
};

TEST_F(MethodTableTest, ComparesDeclaredParametersWithTheMethodsCount)
{
    AddTransformation(1, 9606, 7, 0, 7);   // Position Vector: lines 1 to 4
    AddTransformation(2, 9606, 3, 0, 3);   // lines 12 to 15
    AddTransformation(3, 9999, 2, 0, 2);   // lines 19 to 22
    AddTransformation(4, 1053, 15, 0, 15); // time-dependent Position Vector
    const std::vector<std::string> texts = Check();
    EXPECT_TRUE(Has(texts, "15: 3 parameters declared but method requires 7"));
    EXPECT_TRUE(Has(texts, "22: 2 parameters declared but method requires 0"));
    // The parameter records then count against the method's number too.
    EXPECT_TRUE(Has(texts, "12: Record set incorrect: expected 7 \"HC,1,8,4 - Transformation Parameter Details\" "
                           "records but found 3"));
    EXPECT_TRUE(Has(texts, "19: Record set incorrect: expected 0 \"HC,1,8,4 - Transformation Parameter Details\" "
                           "records but found 2"));
    EXPECT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
}

TEST_F(MethodTableTest, ExpectsGridFilesOfGridMethodsAndValuesOfOthers)
{
    AddTransformation(1, 9613, 2, 2, 0);  // NADCON: two grid files
    AddTransformation(2, 9615, 1, 1, 0);  // NTv2: one grid file
    AddTransformation(3, 9601, 1, 0, 1);  // Longitude rotation: one value
    AddTransformation(4, 9666, 10, 0, 10);  // P6 bin grid: ten values
    AddTransformation(5, 1040, 2, 2, 0);
    EXPECT_EQ(Check(), std::vector<std::string>{});

    header = Px11Header();
    line = 0;
    AddTransformation(1, 9613, 2, 1, 1);
    const std::vector<std::string> texts = Check();
    EXPECT_TRUE(Has(texts, "1: Record set incorrect: expected 2 \"HC,1,8,3 - Transformation Parameter File Details\" "
                           "records but found 1"))
        << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
}

}  // namespace
