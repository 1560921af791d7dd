// The EPSG mapping step as the checker's results show it: the version texts, the
// mapped CRS summaries and the messages of a store that cannot be opened. Needs the
// reference store of the set-up; skipped without it.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "app/AppTypes.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/header/Px11Header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Domain;

// Indexes into Px11CheckOptions::Switches. SetUp turns both on, so CheckHeader runs with the pair
// in each test here.
constexpr int WGS84TransformationsSwitch = 9;
constexpr int EPSGSwitch = 11;

// Keeps the order of the messages and takes only the first error of each. Each message must hold
// at least one error, since front() on an empty vector is undefined.
std::vector<std::string> Texts(const std::vector<PxRecordErrors>& messages)
{
    std::vector<std::string> texts;
    for (const PxRecordErrors& message : messages)
        texts.push_back(message.errors.front().text);
    return texts;
}

class Mapping : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here at once, so a skipped test leaves the switches unset and its
    // body does not run.
    void SetUp() override
    {
        folder = App::DefaultDatabasesFolder();
        reference = EPSG::EPSG_DB::OpenReferenceStore(folder);
        // The pointer is tested first, so HasError is asked only of a store that exists.
        if (!reference || reference->HasError())
            GTEST_SKIP() << "no reference store in the databases folder";
        options.Switches[EPSGSwitch] = true;
        options.Switches[WGS84TransformationsSwitch] = true;
    }

    // WGS 84 in 2D as CRS 1 and in 3D as CRS 2, nothing between them.
    void WriteWGS84Header()
    {
        FileBuilder builder(&header);
        builder.AddStandardUnits();
        // CRS 1 and CRS 2 get no operation between them, which is what provokes the missing
        // transformation message. Header numbers and EPSG codes are separate: 1 stands for 4326
        // and 2 for 4979.
        builder.AddCRSDefinition(1, reference->GetCoordRefSysDAO()->Get(4326));
        builder.AddCRSDefinition(2, reference->GetCoordRefSysDAO()->Get(4979));
    }

    std::string folder;
    std::unique_ptr<EPSG::EPSG_DB> reference;
    Px11Header header;
    Px11Header rejected;
    PxRecordsVariantData variantData;
    Px11CheckOptions options;
};

TEST_F(Mapping, WGS84In2DAnd3DWithoutConversionIsReported)
{
    WriteWGS84Header();
    Px11IntegrityChecker checker(1, options, &header, &rejected, &variantData, folder);
    checker.CheckHeader();
    const auto texts = Texts(checker.GetMessages());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Transformation from 3D WGS 84 CRS (2) to 2D WGS 84 CRS (1) missing"),
              texts.end());
    EXPECT_EQ(checker.GetReferenceVersion(), reference->GetVersionLabel());
    EXPECT_FALSE(checker.GetReferenceVersion().empty());

    const std::vector<CRS_Summary> summaries = checker.GetMappedCRSSummaries();
    // This has to end the test on a mismatch, because the lines below index both elements.
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].crsNumber, 1);
    EXPECT_EQ(summaries[0].epsgCode, 4326);
    EXPECT_EQ(summaries[0].name, "WGS 84");
    EXPECT_FALSE(summaries[0].kindName.empty());
    EXPECT_FALSE(summaries[0].engineering);
    EXPECT_EQ(summaries[1].crsNumber, 2);
    EXPECT_EQ(summaries[1].epsgCode, 4979);
    // The kind names are compared only with each other, so their wording can change as long as 2D
    // and 3D stay distinct.
    EXPECT_NE(summaries[0].kindName, summaries[1].kindName);
}

TEST_F(Mapping, MissingReferenceFileGivesOnlyTheStoreMessage)
{
    WriteWGS84Header();
    // The folder exists but holds no store file. The process id keeps test processes that run at
    // the same time apart.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("korvatel_no_reference_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    Px11IntegrityChecker checker(1, options, &header, &rejected, &variantData, empty.string());
    checker.CheckHeader();
    // Other header messages may be present, so only those that concern EPSG are kept. The WGS 84
    // filter would also catch the missing transformation text, so a count of one shows that the
    // mapping did not go on without its store.
    std::vector<std::string> epsg;
    for (const std::string& text : Texts(checker.GetMessages()))
        if (text.rfind("EPSG: ", 0) == 0 || text.find("WGS 84") != std::string::npos)
            epsg.push_back(text);
    ASSERT_EQ(epsg.size(), 1u) << (epsg.empty() ? "" : epsg.front());
    EXPECT_EQ(checker.GetMessages().back().recordType, 0);
    EXPECT_EQ(checker.GetReferenceVersion(), "");
    EXPECT_EQ(checker.GetCheckedVersions(), "");
    EXPECT_TRUE(checker.GetMappedCRSSummaries().empty());
    std::filesystem::remove_all(empty);
}

}  // namespace
