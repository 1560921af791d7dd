#pragma once
// The processing data of a project prepared as a run prepares it (its own
// connection to the project's geodetic file, the survey inputs read, the bin
// grid computed), and a log stream that keeps the lines written.

#include "app/Logger.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/project/model/KorvatelProject.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ProcessingFixture {

// The lines written, into a list the test keeps; a progress line replaces the last one.
class KeptLogLines : public LogStream {
public:
    explicit KeptLogLines(std::vector<std::string>& lines) : lines(lines) {}
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override { lines.clear(); }
    // As a log view: the last line is replaced when it matches the new one on
    // its first matchLength characters after the prefix (any line for 0), else
    // the new one is added.
    void ReplaceLastLine(const std::string& line, int matchLength, int start, bool) override
    {
        const std::size_t from = static_cast<std::size_t>(std::max(start, 0));
        const std::size_t count = static_cast<std::size_t>(std::max(matchLength, 0));
        if (!lines.empty() && (count == 0 || (lines.back().size() >= from + count && line.size() >= from + count &&
                                              lines.back().compare(from, count, line, from, count) == 0)))
            lines.back() = line;
        else
            lines.push_back(line);
    }
    std::vector<std::string>& lines;
};

inline std::unique_ptr<Domain::PreplotData> PrepareData(const Domain::KorvatelProject& project,
                                                        const std::string& folder)
{
    auto data = std::make_unique<Domain::PreplotData>(folder);
    data->project = project;
    std::string errorText;
    EXPECT_TRUE(data->OpenGeodetics(project.GetGeodeticFilePath(), errorText)) << errorText;
    data->LoadSurveyInputs();
    data->PrepareForProcessing(true);
    return data;
}

}  // namespace ProcessingFixture
