#pragma once
// Takes a bin grid definition and the survey perimeters out of a P6/11 or UKOOA P6/98
// file for the project set-up. The first line decides the format. Runs on a worker
// thread as a process (one line per step, cancel between lines) or at once through
// Import; besides its results it keeps the reader's counts and the first record and
// integrity messages for the import form to show.

#include "app/ThreadableProcess.h"
#include "domain/px11/records/import/BinGridUnits.h"
#include "domain/px11/records/import/Px11ReaderObserver.h"
#include "domain/px11/records/P698Header.h"
#include "app/DomainRecords.h"
#include "domain/px11/types/SurveyPerimeter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Domain {

class Px11Header;
class Px11Reader;
namespace Px11 {
class P6_SurveyPerimeterPositions;
}

// IMin, IMax, JMin, JMax in bin coordinates.
using P6BinExtent = P698BinExtent;

// A record or integrity message as the import form lists it.
struct P6ImportMessage {
    std::int32_t lineNumber = 0;
    std::string recordCode;
    // The record's status code (0 for the import's and the checks' own messages) and,
    // in words, what became of the record ("Invalid field", "Read with errors",
    // "Not imported", "Converted").
    std::int32_t status = 0;
    std::string statusText;
    std::vector<std::string> texts;
};

class P6Importer final : public App::ThreadableProcess, private Px11ReaderObserver {
public:
    static constexpr std::size_t MaxKeptMessages = 1000;

    explicit P6Importer(std::string fileName);
    ~P6Importer() override;

    // The unit the project grid's lengths are in (metre unless set): a P6/11 file's
    // origin and bin widths are converted into it, its bearing into degrees.
    void SetProjectGridUnit(ProjectGridUnit unit) { gridUnit = std::move(unit); }

    // The whole import at once on the caller's thread: true when the file was read as
    // P6/11 or P6/98; the results are then filled as far as the file holds them.
    bool Import();

    // The process form of Import: Start decides the format, each Step reads one line,
    // Finish derives the results. Succeeded tells what Import returns.
    void Start() override;
    void Step() override;
    void Finish() override;
    bool Succeeded() const { return succeeded; }
    // Why a file of either format gave nothing to import ("its record codes are
    // written in lower case ..."; its lines ended by CR alone; no record of a bin
    // grid, extent or perimeter); empty otherwise. Import then returns false, and
    // the error list says "Nothing can be imported from FILE: " and the reason.
    const std::string& GetRefusal() const { return refusal; }
    // The bin grid parameters converted from the file's units, one text each
    // ("Bin width on I-axis: 82.02083333 US survey foot is 25 metre").
    const std::vector<std::string>& GetConversions() const { return conversions; }

    // False too when the file's bin grid has a bin node increment no survey
    // has (below 0.001 or above 1000): GetBinGridRefusal then says which.
    bool HasBinGridParameters() const { return parametersFound; }
    const std::string& GetBinGridRefusal() const { return binGridRefusal; }
    bool HasBinGridExtent() const { return extentFound; }
    std::int32_t GetBinGridMethod() const { return BinGridMethod; }
    BinGridParms GetBinGridParameters() const { return BinGrid; }
    P6BinExtent GetBinGridExtent() const { return BinExtent; }
    std::vector<SurveyPerimeter> GetSurveyPerimeters() const { return SurveyPerimeters; }

    // The P6/11 reader's counts; initial values for a P6/98 file.
    const Px11ReaderProgressStats& GetReadingStats() const { return readingStats; }
    // The first MaxKeptMessages record and integrity messages, in reading order, with
    // the import's own (what it leaves out or converts) after them.
    const std::vector<P6ImportMessage>& GetMessages() const { return messages; }
    // A message says that something the file holds is not imported (a refusal of
    // the bin grid, its extent or a perimeter).
    bool TellsWhatIsNotImported() const;
    // What the import told of the file for a log, in the order told: each value or
    // perimeter converted into the project's units, each thing not imported and
    // each of its own notes (a unit the file does not name and is assumed).
    std::vector<std::string> GetOutcome() const;

private:
    void ProgressChanged(const Px11ReaderProgressStats& stats) override;
    void ReadingFinished(const Px11ReaderProgressStats& stats) override;
    void RecordReported(const PxRecord& record) override;
    void IntegrityMessagesReported(const std::vector<PxRecordErrors>& reported) override;

    bool ImportP698();
    void FindBinGridTransformation(const Px11Header& header);
    void ReadBinGridParameters(const Px11Header& header);
    void ReadBinGridExtent(const Px11Header& header);
    void ReadSurveyPerimeters(const Px11Header& header);
    void AddP698Perimeter(std::int32_t number, std::int32_t type, const std::vector<BinCoord>& points,
                          const std::string& recordCode);
    // A closing node equal to the first goes; a ring of one or two nodes is told as
    // not imported, under the label, at the line and record given.
    void AddPerimeter(SurveyPerimeter perimeter, const std::string& label, std::int32_t lineNumber,
                      const std::string& recordCode);
    // A position's coordinate field that is blank, or holds text but no number: told,
    // naming the record and field, with what is not imported; false when there is none.
    bool TellUnreadCoordinate(const Px11::P6_SurveyPerimeterPositions& position, bool crsA, const std::string& what);
    bool NothingImported() const;
    // The import gave nothing and no refusal told why: refused, saying why (the
    // reason the file is unreadable when there is one, which is told whatever else was).
    void RefuseEmptyFile(const std::string& unreadable);
    // True for an empty refusal; otherwise the bin grid is not found, and the
    // refusal is kept, warned and listed with the record that gave it.
    bool RefuseBinGrid(const std::string& refusal, std::int32_t lineNumber, const std::string& recordCode);
    // The text warned and listed with the record (line 0 when the record has no line
    // number), under the status in words.
    void Report(const std::string& text, std::int32_t lineNumber, const std::string& recordCode,
                const char* statusText);
    // Of its texts only those not yet listed for its line; one of the reading's
    // (fromReading) only while fewer than MaxKeptMessages are listed.
    void AddMessage(P6ImportMessage message, bool fromReading = false);
    // The messages listed for the line that concern field `number` ("Field 10 "CRS B
    // Coordinate 1" ..."), which the import tells again with what it leaves out.
    void Supersede(std::int32_t lineNumber, std::int32_t number, const std::string& name);
    // A note of the import's own (what it assumed of the file), listed with the
    // record under "Note" and told in the outcome.
    void Note(const std::string& text, std::int32_t lineNumber, const std::string& recordCode);

    std::string fileName;
    bool parametersFound = false;
    bool extentFound = false;
    bool succeeded = false;
    std::string binGridRefusal;
    std::string refusal;
    std::vector<std::string> conversions;
    std::set<std::string> notes;
    ProjectGridUnit gridUnit;
    std::int32_t BinGridTransformationNumber = 0;
    std::int32_t BinGridMethod = BinGridMethodJPlus90;
    BinGridParms BinGrid;
    P6BinExtent BinExtent;
    std::vector<SurveyPerimeter> SurveyPerimeters;
    // The perimeters with a position record the reader could not read: not imported.
    std::set<std::int32_t> unreadPerimeters;
    // The perimeter definitions (H6,2,0,0) the reader could not read, by perimeter
    // number: their line numbers and whether the line gives type 1 (the extent's).
    struct UnreadDefinition {
        std::int32_t lineNumber = 0;
        bool extent = false;
    };
    std::map<std::int32_t, UnreadDefinition> unreadDefinitions;
    // The bin grid parameter and method records the reader could not read: line
    // number, record code and the transformation number their line gives.
    struct UnreadBinGridRecord {
        std::int32_t lineNumber = 0;
        std::string code;
        std::optional<int> transformation;
    };
    std::vector<UnreadBinGridRecord> unreadBinGridRecords;
    // The unit records (HC,1,1,0) the reader could not read: their unit numbers, each
    // with the lines that gave it.
    std::map<std::int32_t, std::vector<std::int32_t>> unreadUnits;
    // The bin grid method record (HC,1,8,2) the import took: its line, 0 without one.
    std::int32_t binGridMethodLine = 0;
    std::unique_ptr<Px11Reader> reader;
    Px11ReaderProgressStats readingStats;
    std::vector<P6ImportMessage> messages;
};

}  // namespace Domain
