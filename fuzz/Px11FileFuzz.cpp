// Whole P1/11, P2/11 and P6/11 files (the identification line decides which) through
// the reader as the file check runs it: every check switch on, an observer that takes
// each reported record's messages, and the reference EPSG store, so that reference
// registration, the secondary checks, the integrity checker's header and record
// checks and the mapping of the header onto EPSG entities all run. Then the integrity
// checker once more over the header as read to the end, without the store this time
// (the reader's own checker mapped it already, and the mapping is the slow part).
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReferenceStore.h"

#include <string>
#include <vector>

namespace {

Domain::Px11CheckOptions EveryCheck()
{
    Domain::Px11CheckOptions options;
    options.Switches.fill(true);
    // The records made and validated on a worker thread, as readings are by default,
    // without starting a thread per core for every input.
    options.Workers = 2;
    return options;
}

class MessageTaker final : public Domain::Px11ReaderObserver {
public:
    void ProgressChanged(const Domain::Px11ReaderProgressStats&) override {}
    void ReadingFinished(const Domain::Px11ReaderProgressStats&) override {}
    void RecordReported(const Domain::PxRecord&) override
    {
        for (const std::string& message : reader->GetReportedMessages())
            characters += message.size();
    }
    void IntegrityMessagesReported(const std::vector<Domain::PxRecordErrors>& messages) override
    {
        for (const Domain::PxRecordErrors& message : messages)
            characters += message.lineText.size();
    }

    Domain::Px11Reader* reader = nullptr;
    std::size_t characters = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > Fuzz::MaxFileSize)
        return 0;
    const std::string& databases = Fuzz::ReferenceDatabasesFolder();
    const std::string path = Fuzz::WriteInput("survey.p111", data, size);
    MessageTaker observer;
    Domain::Px11Reader reader(path, EveryCheck(), databases, &observer, nullptr, nullptr);
    observer.reader = &reader;
    reader.Start();
    while (!reader.IsFinished())
        reader.Step();
    reader.Finish();

    const std::int32_t format = reader.GetStats().FormatCode;
    if (format != 1 && format != 2 && format != 6)
        return 0;
    Domain::Px11Header rejected;
    Domain::PxRecordsVariantData variantData;
    Domain::Px11IntegrityChecker checker(format, EveryCheck(), &reader.GetHeader(), &rejected, &variantData, "");
    checker.CheckHeader();
    (void)checker.GetMappedCRSSummaries();
    (void)checker.GetCheckedVersions();
    return 0;
}
