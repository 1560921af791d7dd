/*
 * Turns a line of text into an evaluated record. MakeConverted prepares the caller's line and
 * passes a copy to CreateRecord, which asks MakeRecord for the matching class, falls back to the
 * unknown record and then evaluates whichever it got. The installed converter is the only state a
 * factory holds; CreateRecord is static and bypasses it.
 */
#include "domain/px11/generated/PxRecordFactory.h"

#include "domain/px11/records/ByteOrderMark.h"
#include "domain/px11/records/Px11VersionConverter.h"
#include "domain/px11/records/PxRecord_Unknown.h"

#include <utility>

namespace Domain {

// The code is told by the characters at positions 0, 1, 2, 3, 5 and 7 alone: the
// commas inside a code and anything after it are not examined. The code is written
// into a buffer of the calling thread, valid until its next call.
std::array<std::string_view, 3> PxRecordFactory::IdentifierCandidates(std::string_view line)
{
    thread_local std::array<char, 8> code{};
    // Reads past the end give '\0', so an empty line reaches the default case and yields an empty
    // code.
    const auto at = [line](std::size_t position) { return position < line.size() ? line[position] : '\0'; };
    const char first = at(0);
    const char second = at(1);
    std::size_t length = 0;
    switch (first) {
    case 'H':
    case 'E':
    case 'T':
        // Position 7 is read below, so at least eight characters are needed; a shorter line yields
        // an empty code.
        if (line.size() > 7) {
            code = {first, second, ',', line[3], ',', line[5], ',', line[7]};
            length = 8;
        }
        break;
    case 'N':
    case 'X':
        if (line.size() > 3) {
            code = {first, second, ',', line[3]};
            length = 4;
        }
        break;
    case 'C':
        if (second == 'C')
            return {"CC,1,0,0", {}, {}};
        break;
    case 'O':
        if (second == 'G' && at(2) == 'P')
            return {"OGP", {}, {}};
        break;
    case 'P':
    case 'R':
    case 'S':
    case 'A':
    case 'M':
    case 'B':
        if (line.size() > 1) {
            code = {first, second};
            length = 2;
        }
        break;
    default:
        break;
    }
    return {std::string_view(code.data(), length), {}, {}};
}

PxRecordFactory::PxRecordFactory() = default;

PxRecordFactory::~PxRecordFactory() = default;

void PxRecordFactory::SetVersionConverter(std::unique_ptr<Px11VersionConverter> installed)
{
    converter = std::move(installed);
}

std::unique_ptr<PxRecord> PxRecordFactory::MakeConverted(std::string& lineText, std::int32_t lineNumber,
                                                         bool decodeOption) const
{
    // The mark has to go before conversion and identification, since both work on the line's text
    // and the code is read from position 0.
    if (lineNumber == 1)
        RemoveByteOrderMark(lineText);
    if (converter)
        converter->ConvertLine(lineText);
    return CreateRecord(lineText, lineNumber, decodeOption);
}

std::unique_ptr<PxRecord> PxRecordFactory::CreateRecord(std::string lineText, std::int32_t lineNumber,
                                                        bool decodeOption)
{
    std::unique_ptr<PxRecord> record = MakeRecord(lineText, lineNumber);
    // MakeRecord leaves the line intact when it returns null, so its text can still be moved here.
    if (!record)
        record = std::make_unique<PxRecord_Unknown>(std::move(lineText), lineNumber);
    record->Evaluate(decodeOption);
    return record;
}

}  // namespace Domain
