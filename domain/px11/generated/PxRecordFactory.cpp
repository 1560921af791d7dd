#include "domain/px11/generated/PxRecordFactory.h"

#include "domain/px11/records/PxRecord_Unknown.h"

#include <utility>

namespace Domain {

std::array<std::string_view, 3> PxRecordFactory::IdentifierCandidates(std::string_view line)
{
    const auto cut = [](std::string_view text) {
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
            text.remove_suffix(1);
        return text;
    };
    const auto nextComma = [line](std::size_t comma) {
        return comma == std::string_view::npos ? comma : line.find(',', comma + 1);
    };
    const std::size_t first = line.find(',');
    const std::size_t second = nextComma(first);
    const std::size_t fourth = nextComma(nextComma(second));
    return {cut(line.substr(0, first)), cut(line.substr(0, second)), cut(line.substr(0, fourth))};
}

std::unique_ptr<PxRecord> PxRecordFactory::CreateRecord(std::string lineText, std::int32_t lineNumber,
                                                        bool decodeOption)
{
    std::unique_ptr<PxRecord> record = MakeRecord(lineText, lineNumber);
    if (!record)
        record = std::make_unique<PxRecord_Unknown>(std::move(lineText), lineNumber);
    record->Evaluate(decodeOption);
    return record;
}

}  // namespace Domain
