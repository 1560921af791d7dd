#pragma once
// Reads a written P1/11 or P6/11 file back through the record classes: every
// line must end in CR LF and decode without a record error; it is validated
// against the file's reference and data type registries (then checked again
// once the whole file is known) and copied into a header, as the reader of these
// files does.

#include "app/StreamWriter.h"
#include "app/tests/TestSupport.h"
#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/project/model/ProjectParmsShotPointsToMap.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/PxRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace ReadBack {

struct File {
    std::vector<std::string> lines;     // without their line ends
    std::vector<std::string> problems;  // the record messages, each with its line
    Domain::Px11Header header;

    // The lines starting with the identifier and a comma ("M1", "N1,1", "H1,5,0,0").
    std::vector<std::string> Records(const std::string& identifier) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(identifier + ",", 0) == 0)
                found.push_back(line);
        return found;
    }
    // Index of the first line with the identifier; -1 when none.
    int FirstIndex(const std::string& identifier) const
    {
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].rfind(identifier + ",", 0) == 0)
                return static_cast<int>(k);
        return -1;
    }
    int LastIndex(const std::string& identifier) const
    {
        for (std::size_t k = lines.size(); k-- > 0;)
            if (lines[k].rfind(identifier + ",", 0) == 0)
                return static_cast<int>(k);
        return -1;
    }
};

// The header texts a project gives the file; the reader wants every one of them.
inline void FillHeaderTexts(Domain::InfoParms& info)
{
    info.project_id = "KV-1";
    info.survey_details = "Marine";
    info.survey_layout_description = "Parallel sail lines";
    info.survey_area = "North Sea";
    info.country_code_numeric = 578;
    info.country_code_text = "NO";
    info.client = "Client";
    info.geophysical_contractor = "Seismic Contractor";
    info.positioning_contractor = "Positioning Contractor";
    info.position_processing_contractor = "Processing Contractor";
}

inline std::vector<std::string> Fields(const std::string& line) { return Domain::SplitRecordLine(line); }

inline File Read(const std::string& path)
{
    File file;
    const std::string bytes = TestSupport::ReadFile(path);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        std::string line = bytes.substr(start, stop - start);
        if (line.empty() || line.back() != '\r')
            file.problems.push_back("no CR LF: " + line);
        else
            line.pop_back();
        file.lines.push_back(line);
        start = stop + 1;
    }
    const bool p6 = !file.lines.empty() && file.lines[0].rfind("OGP,OGP P6", 0) == 0;
    Domain::PxRecordsRefData references(p6 ? 6 : 1);
    Domain::PxRecordsVariantData dataTypes;
    std::vector<std::unique_ptr<Domain::PxRecord>> records;
    for (std::size_t k = 0; k < file.lines.size(); ++k) {
        auto record = Domain::PxRecordFactory::CreateRecord(file.lines[k], static_cast<std::int32_t>(k + 1), true);
        if (record->Status != Domain::PxStatus::Ok || record->HasErrors) {
            file.problems.push_back("status " + std::to_string(static_cast<int>(record->Status)) + ": " +
                                    file.lines[k]);
            continue;
        }
        record->Validate(references, dataTypes, true);
        record->CopyToHeader(file.header);
        records.push_back(std::move(record));
    }
    for (auto& record : records) {
        record->RunSecondaryCheck(references, dataTypes);
        for (const auto* list : {&record->ReferenceErrors, &record->DataTypeErrors, &record->RecordErrors})
            for (const std::string& message : *list)
                file.problems.push_back(message + ": " + record->LineText);
    }
    return file;
}

// The header's records as the exporter writes them, one line per entity, in the
// file's order: a header read back compares with the one the writer built
// entity by entity (CRSs, transformations, units, example conversions and the
// P1 or P6 records alike).
inline std::vector<std::string> HeaderLines(const Domain::Px11Header& header, bool p6)
{
    struct Lines final : App::StreamWriter {
        Lines() : App::StreamWriter("header", App::TextEncoding::Utf8) {}
        void WriteLine(const std::string& text) override
        {
            lines.push_back(part + text);
            part.clear();
        }
        void WritePart(const std::string& text) override { part += text; }
        bool Close() override { return true; }
        std::vector<std::string> lines;
        std::string part;
    } stream;
    Domain::ExportPx11 exporter(p6 ? "survey.P611" : "survey.P111");
    exporter.WriteCommonHeader(header.HCRecords, stream);
    if (p6)
        exporter.WriteP6Header(header.P6Records, stream);
    else
        exporter.WriteP1Header(header.P1Records, stream);
    exporter.WriteComments(header.HCRecords, stream);
    return stream.lines;
}

// Every entity of the built header comes back from the file as it was built.
inline void ExpectSameHeader(const std::vector<std::string>& built, const Domain::Px11Header& read, bool p6)
{
    const std::vector<std::string> readBack = HeaderLines(read, p6);
    EXPECT_EQ(readBack.size(), built.size());
    for (std::size_t k = 0; k < built.size() && k < readBack.size(); ++k)
        EXPECT_EQ(readBack[k], built[k]) << "entity " << k;
}

}  // namespace ReadBack
