#pragma once
// A run journal's text as the earlier forms of the program wrote it, for the
// tests that recover journals of those forms.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace JournalTestSupport {

// The journal in form 1 (whole paths, no identities), 2 (relative paths
// without identities) or 3 (with identities); none of them with digests or a
// check line. projectFolder: the folder form 1's whole paths are under.
inline std::string EarlierJournalForm(const std::string& journal, int form,
                                      const std::filesystem::path& projectFolder = {})
{
    std::string text = "korvatel-run-journal " + std::to_string(form) + "\n";
    std::istringstream lines(journal.substr(journal.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (fields[0] == "check" || (form < 3 && fields[0] == "folder"))
            continue;
        if (form == 1 && (fields[0] == "writing" || fields[0] == "version"))
            fields[1] = (projectFolder / fields[1]).string();
        if (fields[0] == "place")
            fields.resize(form < 3 ? 2 : 3);
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i ? "\t" : "") + fields[i];
        text += "\n";
    }
    return text;
}

}  // namespace JournalTestSupport
