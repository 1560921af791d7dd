// The reader's use of the integrity checker: the header checks once, at the first
// data record, the position checks behind their switches, and every message handed
// to the observer and counted.

#include "domain/px11/records/import/Px11Reader.h"

#include "app/AppTypes.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/px11/header/PxRecordError.h"

#include "domain/px11/records/import/tests/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Domain::Px11Reader;
using Domain::Px11ReaderProgressStats;
using ImportTests::ReadAll;
using ImportTests::TempFile;

// Indexes into Px11CheckOptions::Switches, not counts or levels; the last one narrows the position
// checks and does nothing useful here without the second.
constexpr int MandatorySwitch = 1;
constexpr int PositionSwitch = 21;
constexpr int FirstPointOnlySwitch = 23;

struct MessageObserver final : Domain::Px11ReaderObserver {
    void ProgressChanged(const Px11ReaderProgressStats&) override {}
    void ReadingFinished(const Px11ReaderProgressStats&) override {}
    void RecordReported(const Domain::PxRecord&) override {}
    void IntegrityMessagesReported(const std::vector<Domain::PxRecordErrors>& messages) override
    {
        // Copied, as the messages are read after the reading is over. One entry per call keeps the
        // number of calls apart from the number of messages, so a header check run twice would
        // show as two batches.
        batches.push_back(messages);
    }

    std::vector<std::vector<Domain::PxRecordErrors>> batches;
};

// Turns on the given switches over default options; an index is used unchecked, so it must lie
// within the array.
Domain::Px11CheckOptions Switches(std::vector<int> on)
{
    Domain::Px11CheckOptions options;
    for (int index : on)
        options.Switches[static_cast<std::size_t>(index)] = true;
    return options;
}

const std::string Identification = "OGP,OGP P1/11,1,1.1,,2020:01:01,00:00:00,p1.txt,Korvatel";

std::string P1(int point) { return "P1,1,L1,," + std::to_string(point) + ",,,,,,,,,,,,,,,,,,,,,,"; }

TEST(Px11ReaderIntegrity, HeaderChecksRunOnceAtTheFirstDataRecord)
{
    TempFile file({Identification, "HC,0,1,0,Project Name,P1,Project,2020:01:01,", P1(1), P1(2)});
    MessageObserver observer;
    Px11Reader reader(file.Path(), Switches({MandatorySwitch}), "", &observer, nullptr, nullptr);
    ReadAll(reader);
    // An identification and a project name: 17 of the 19 mandatory P1/11 records missing.
    ASSERT_EQ(observer.batches.size(), 1u);
    ASSERT_EQ(observer.batches[0].size(), 17u);
    EXPECT_EQ(observer.batches[0][0].errors.front().text,
              "Mandatory record missing: \"HC,0,2,0 - Survey Description\"");
    // Counts messages, not calls: the single batch adds 17.
    EXPECT_EQ(reader.GetStats().IntegrityMessages, 17);
    EXPECT_EQ(reader.GetStats().ReferenceStoreVersion, "");
    EXPECT_EQ(reader.GetStats().CheckedVersions, "");
    EXPECT_TRUE(reader.GetStats().CRSSummaries.empty());
}

TEST(Px11ReaderIntegrity, HeaderChecksRunAtFinishWithoutDataRecords)
{
    TempFile file({Identification});
    Px11Reader reader(file.Path(), Switches({MandatorySwitch}), "", nullptr, nullptr, nullptr);
    ReadAll(reader);
    // Only the identification is present, so 19 - 1 = 18 messages, counted although there is no
    // observer.
    EXPECT_EQ(reader.GetStats().IntegrityMessages, 18);
}

TEST(Px11ReaderIntegrity, PositionChecksFollowSwitchesTwentyOneAndTwentyThree)
{
    // Position records of a type the header does not define: each check reports it.
    const std::string folder = App::DefaultDatabasesFolder();
    if (!std::filesystem::exists(Domain::EPSG::GetReferenceDBPath(folder)))
        GTEST_SKIP() << "no reference store in the databases folder";
    const std::vector<std::string> lines = {Identification, P1(1), P1(1), P1(2)};
    // A fresh file and reader for each set of switches, so no count carries over from an earlier
    // reading.
    const auto messagesWith = [&](std::vector<int> switches) {
        TempFile file(lines);
        Px11Reader reader(file.Path(), Switches(switches), folder, nullptr, nullptr, nullptr);
        ReadAll(reader);
        return reader.GetStats().IntegrityMessages;
    };
    EXPECT_EQ(messagesWith({}), 0);
    // The mandatory switch stays off: its messages do not grow with the number of positions and
    // would upset the division by 3 below.
    const int all = messagesWith({PositionSwitch});
    EXPECT_GT(all, 0);
    // Three alike position records must give the same number of messages each.
    EXPECT_EQ(all % 3, 0) << all;
    // The second record of point 1 is passed over, leaving two of three: if all were 6, 4 would be
    // expected.
    EXPECT_EQ(messagesWith({PositionSwitch, FirstPointOnlySwitch}), all / 3 * 2);
}

}  // namespace
