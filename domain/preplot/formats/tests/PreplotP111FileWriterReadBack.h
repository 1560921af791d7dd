#pragma once
// Reads a written P1/11 or P6/11 file back through the record classes: every
// line is decoded by the record factory, must end in CR LF and decode without a
// record error, and is copied into a header, as the reader of these files does.

#include "app/tests/TestSupport.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/PxRecord.h"

#include <string>
#include <vector>

namespace ReadBack {

struct File {
    std::vector<std::string> lines;     // without their line ends
    std::vector<std::string> problems;  // lines that are not sound records, with the reason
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
    for (std::size_t k = 0; k < file.lines.size(); ++k) {
        auto record = Domain::PxRecordFactory::CreateRecord(file.lines[k], static_cast<std::int32_t>(k + 1), true);
        if (record->Status != Domain::PxStatus::Ok || record->HasErrors)
            file.problems.push_back("status " + std::to_string(static_cast<int>(record->Status)) + ": " +
                                    file.lines[k]);
        else
            record->CopyToHeader(file.header);
    }
    return file;
}

}  // namespace ReadBack
