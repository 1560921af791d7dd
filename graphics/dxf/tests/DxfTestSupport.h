#pragma once
// Group pairs of a written DXF file, for the writer and reader tests.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/TestSupport.h"

namespace DxfTest {

struct Pair {
    std::string code;  // the code line as written (" 0", " 10")
    std::string value;
};

// Lines split on CR LF; a line feed without its CR stays inside a line, so a test
// sees it. An odd last line is dropped.
inline std::vector<Pair> SplitPairs(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        pairs.push_back({lines[i], lines[i + 1]});
    return pairs;
}

// The value of the first pair with the code after the n-th (0-based) pair " 0" value.
inline std::string ValueIn(const std::vector<Pair>& pairs, const std::string& entity, const std::string& code,
                           int occurrence = 0)
{
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].code != " 0" || pairs[i].value != entity || occurrence-- > 0)
            continue;
        for (std::size_t j = i + 1; j < pairs.size() && pairs[j].code != " 0"; ++j)
            if (pairs[j].code == code)
                return pairs[j].value;
        return "<no group " + code + ">";
    }
    return "<no " + entity + ">";
}

// The pairs of the n-th entity of that name, from its " 0" pair to the next one.
inline std::vector<Pair> Entity(const std::vector<Pair>& pairs, const std::string& entity, int occurrence = 0)
{
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].code != " 0" || pairs[i].value != entity || occurrence-- > 0)
            continue;
        std::vector<Pair> result{pairs[i]};
        for (std::size_t j = i + 1; j < pairs.size() && pairs[j].code != " 0"; ++j)
            result.push_back(pairs[j]);
        return result;
    }
    return {};
}

// What the shell command prints on its standard output.
using TestSupport::CommandOutput;

// What ezdxf (Debian python3-ezdxf) finds in the file, as tests/data/ezdxf_summary.py prints it;
// ezdxf's own complaints when it cannot read the file.
inline std::string EzdxfSummary(const std::string& path)
{
    return CommandOutput("/usr/bin/python3 " KORVATEL_TEST_DATA_DIR "/ezdxf_summary.py '" + path + "' 2>&1");
}

inline std::string Flatten(const std::vector<Pair>& pairs)
{
    std::string text;
    for (const Pair& pair : pairs)
        text += (text.empty() ? "" : " ") + pair.code.substr(1) + ":" + pair.value;
    return text;
}

}  // namespace DxfTest
