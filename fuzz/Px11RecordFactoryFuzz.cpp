// Px11 record classes: a line made of an identifier the first byte chooses among the
// record classes and the rest of the input, decoded through the factory in full or
// short reading, then copied into a header, handed to a handler and given a CRS
// reference, as the reader does with every line.
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/generated/PxRecordVisit.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/PxRecordPersistenceHandler.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class IgnoringHandler final : public Domain::PxRecordPersistenceHandler {
public:
    void BeginFile() override {}
    void EndFile() override {}
};

const std::vector<std::string>& Identifiers()
{
    static const std::vector<std::string> identifiers = [] {
        std::vector<std::string> found;
        for (int id = 1; id < Domain::Px11::RecordTypeCount; ++id) {
            const std::string code = Domain::Px11::GetRecordCode(id);
            if (Domain::PxRecordFactory::FindRecordType(code) == id)
                found.push_back(code);
        }
        return found;
    }();
    return identifiers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string& identifier = Identifiers()[data[0] % Identifiers().size()];
    const std::string line = identifier + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto record = Domain::PxRecordFactory::CreateRecord(line, 1, (data[0] & 0x80) == 0);
    std::size_t entities = 0;
    Domain::VisitRecord(*record, [&](auto& typed) { entities = typed.Entities.size(); });
    if (record->RecordType != Domain::Px11::UNKNOWN && entities == 0)
        std::abort();
    Domain::Px11Header header;
    record->CopyToHeader(header);
    IgnoringHandler handler;
    record->Accept(handler);
    record->SetReference(record->GetReferenceNumber(), "CRS");
    return 0;
}
