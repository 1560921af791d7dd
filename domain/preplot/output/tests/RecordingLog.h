#pragma once
// A logger sink that keeps every line, for tests of what writers log.

#include "app/Logger.h"

#include <string>
#include <vector>

class RecordingLog : public LogStream {
public:
    explicit RecordingLog(std::vector<std::string>& lines) : lines(lines) {}
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override {}
    void ReplaceLastLine(const std::string& line, int, int, bool) override { lines.push_back(line); }

    std::vector<std::string>& lines;
};
