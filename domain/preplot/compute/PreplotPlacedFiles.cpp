/*
 * Keeps the record of which files a project's run placed in a version folder, and decides from it
 * what a later run may replace. FindPlacedLists reads the hidden lists and sorts them into the
 * project's own and those of others; its result feeds OtherProjectsFault, which can refuse the
 * run's file names, and PreviousNotWritten, which picks leftover files to set aside. The identity,
 * stamp and digest functions tell whether a file is still the one recorded. Nothing here changes
 * the disk: PlacedListText returns text for its caller to write.
 */
#include "domain/preplot/compute/PreplotPlacedFiles.h"

#include "app/FileDigest.h"
#include "app/FileIdentity.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

namespace Domain::RunFiles {

namespace fs = std::filesystem;

namespace {

constexpr const char* PlacedListStart = ".korvatel-placed-";
// The lines that give a list's project marks; the "/" keeps them from ever
// being taken for a file's name.
constexpr const char* PlacedListStoreKeyword = "/store\t";
constexpr const char* PlacedListRunKeyword = "/run\t";

// The size in an identity "<device>.<inode>.<size>.<seconds>.<nanoseconds>".
std::string IdentitySize(const std::string& identity)
{
    // Each search starts after the dot before it, and a missing dot passes npos on, so a malformed
    // identity ends as an empty string. In "5.77.1200.1690.3" the dots found are at 1, 4 and 9,
    // and the four characters from 5 on give "1200".
    const std::size_t device = identity.find('.');
    const std::size_t inode = device == std::string::npos ? device : identity.find('.', device + 1);
    const std::size_t size = inode == std::string::npos ? inode : identity.find('.', inode + 1);
    return size == std::string::npos ? std::string() : identity.substr(inode + 1, size - inode - 1);
}

// The part of an identity after the inode: its size and time of change.
std::string IdentityTail(const std::string& identity)
{
    // Cutting at the second dot drops the device and inode, which a copy does not keep:
    // "5.77.1200.1690.3" gives ".1200.1690.3", the leading dot included.
    const std::size_t device = identity.find('.');
    const std::size_t inode = device == std::string::npos ? device : identity.find('.', device + 1);
    return inode == std::string::npos ? std::string() : identity.substr(inode);
}

// The list of the first form, before each project had its own.
constexpr const char* FirstFormPlacedList = ".korvatel-placed";

}  // namespace

// The percent sign is escaped too, or a name that holds "%09" as plain text would come back from
// Unescape as a tab.
std::string Escape(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '%')
            escaped += "%25";
        else if (c == '\t')
            escaped += "%09";
        else if (c == '\n')
            escaped += "%0A";
        else
            escaped += c;
    }
    return escaped;
}

// Reverses Escape. An unknown code such as "%41" becomes "?", and a percent sign with fewer than
// two characters after it stays as it is, so a damaged line still gives a name instead of an
// error.
std::string Unescape(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string code = text.substr(i + 1, 2);
            plain += code == "25" ? '%' : code == "09" ? '\t' : code == "0A" ? '\n' : '?';
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    // The link itself is looked at, so a link whose target is gone still counts as something
    // there.
    return fs::exists(fs::symlink_status(path, error));
}

bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool IsPlainFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

std::string PlacedFileIdentity(const fs::path& path)
{
    const App::FileIdentity identity = App::FileIdentity::Of(path.string(), false);
    return identity.kind == App::FileIdentity::Kind::File ? identity.ChangeText() : std::string();
}

std::string StoreIdentity(const fs::path& path)
{
    return App::FileIdentity::Of(path.string(), true).BirthText();
}

bool IsSameFile(const fs::path& first, const fs::path& second)
{
    return App::FileIdentity::Of(first.string(), true).IsSameFile(App::FileIdentity::Of(second.string(), true));
}

std::string StoreStamp(const std::string& path)
{
    const App::FileIdentity identity = App::FileIdentity::Of(path, true);
    if (!identity.Exists())
        return std::string();
    std::string stamp = std::to_string(identity.size) + "." + std::to_string(identity.changeSeconds) + "." +
                        std::to_string(identity.changeNanoseconds) + "." + std::to_string(identity.inode);
    std::ifstream file(path, std::ios::binary);
    char header[100] = {};
    file.read(header, sizeof header);
    // Bytes 24 to 27 of an SQLite file hold its change counter. Going through unsigned char keeps
    // a byte such as 0xC8 at 200; a signed char would print -56.
    for (int i = 24; i < 28; ++i)
        stamp += "." + std::to_string(static_cast<int>(static_cast<unsigned char>(header[i])));
    return stamp;
}

std::string DigestOf(const fs::path& path)
{
    // A big file on several threads: a copy's recovery may meet gigabytes of them.
    const std::optional<std::uint64_t> digest = App::FileDigests({path.string()})[0];
    return digest ? App::DigestText(*digest) : std::string();
}

// Goes from the cheap proof to the costly one: equal identities settle it without reading the
// file, and sizes are compared before a digest is computed. An empty recorded identity matches
// nothing.
bool IsFileOf(const fs::path& path, const std::string& identity, const std::string& digest, bool sameFolder)
{
    const std::string now = PlacedFileIdentity(path);
    if (now.empty() || identity.empty())
        return false;
    if (sameFolder && now == identity)
        return true;
    // Once a digest was recorded it has the last word, in the same folder too: a file merely
    // touched has a new identity but still passes by size and bytes.
    if (!digest.empty())
        return IdentitySize(now) == IdentitySize(identity) && DigestOf(path) == digest;
    if (sameFolder)
        return false;
    // A copy has another inode, so size and times must do: "5.77.1200.1690.3" and
    // "5.912.1200.1690.3" agree in ".1200.1690.3". The first test keeps two malformed identities
    // from matching by their empty tails.
    return !IdentityTail(identity).empty() && IdentityTail(now) == IdentityTail(identity);
}

std::string PlacedListName(const std::string& projectFileName) { return PlacedListStart + projectFileName; }

// The first form's name is also the beginning of the per-project names, so one prefix test covers
// both.
bool IsPlacedListName(const std::string& name) { return name.rfind(FirstFormPlacedList, 0) == 0; }

// Turns a list file back into marks and names. A missing list, or a link or folder of that name,
// gives an empty one; a repeated mark line replaces the earlier value.
PlacedList ReadPlacedList(const fs::path& versionFolder, const std::string& listName)
{
    PlacedList placed;
    const fs::path list = versionFolder / listName;
    if (!IsPlainFile(list))
        return placed;
    std::ifstream file(list);
    const std::string storeKeyword = PlacedListStoreKeyword;
    const std::string runKeyword = PlacedListRunKeyword;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(storeKeyword, 0) == 0) {
            // Taken raw because PlacedListText writes the store mark without Escape, unlike the
            // date and the names.
            placed.store = line.substr(storeKeyword.size());
            continue;
        }
        if (line.rfind(runKeyword, 0) == 0) {
            placed.runDate = Unescape(line.substr(runKeyword.size()));
            continue;
        }
        const std::string name = Unescape(line);
        // Only a plain name of the folder: a damaged list never reaches elsewhere.
        if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos)
            placed.names.push_back(name);
    }
    return placed;
}

// The inverse of ReadPlacedList, one entry to a line. The store line is written even when the mark
// is empty, the run line only with a date; both cases read back as empty marks, which
// IsOwnRenamedList does not match.
std::string PlacedListText(const PlacedList& list)
{
    std::string text = std::string(PlacedListStoreKeyword) + list.store + "\n";
    if (!list.runDate.empty())
        text += PlacedListRunKeyword + Escape(list.runDate) + "\n";
    for (const std::string& name : list.names)
        text += Escape(name) + "\n";
    return text;
}

std::map<std::string, PlacedList> OtherPlacedLists(const fs::path& versionFolder, const std::string& ownListName)
{
    std::map<std::string, PlacedList> lists;
    const std::string start = PlacedListStart;
    std::error_code code;
    for (fs::directory_iterator entry(versionFolder, code), end; !code && entry != end; entry.increment(code)) {
        const std::string name = entry->path().filename().string();
        // The start ends in a dash, so the list of the first form, which names no project, is
        // passed over here.
        if (name.rfind(start, 0) != 0 || name == ownListName || !IsPlainFile(entry->path()))
            continue;
        lists[name.substr(start.size())] = ReadPlacedList(versionFolder, name);
    }
    return lists;
}

// While a project file of the list's name is still there, the list stays that project's, even if a
// mark agrees. Otherwise one matching mark is enough, and an empty mark matches nothing.
bool IsOwnRenamedList(const PlacedList& list, const std::string& listProjectName, const fs::path& projectFolder,
                      const std::string& store, const std::string& runDate)
{
    if (Exists(projectFolder / listProjectName))
        return false;
    return (!store.empty() && list.store == store) || (!runDate.empty() && list.runDate == runDate);
}

// The other lists are read first, then those that prove to be this project's are moved into
// previous. The notes on departed projects come last, so a list just taken over is not reported as
// a stranger's.
PlacedLists FindPlacedLists(const fs::path& versionFolder, const fs::path& projectFolder,
                            const std::string& projectFileName, const std::string& store, const std::string& runDate)
{
    PlacedLists lists;
    const std::string listName = PlacedListName(projectFileName);
    lists.others = OtherPlacedLists(versionFolder, listName);
    lists.previous = ReadPlacedList(versionFolder, listName);
    // The project's own list under the name its project file had before its
    // files were renamed: its files are this project's previous run's, and
    // the list goes with them.
    for (auto other = lists.others.begin(); other != lists.others.end();) {
        if (IsOwnRenamedList(other->second, other->first, projectFolder, store, runDate)) {
            lists.notes.push_back("The files " + Utils::RemoveExtension(other->first) + " placed in " +
                                  versionFolder.string() + " are this project's under its earlier name (" +
                                  other->first + "): this run takes their place.");
            lists.previous.names.insert(lists.previous.names.end(), other->second.names.begin(),
                                        other->second.names.end());
            lists.renamedLists.push_back(PlacedListName(other->first));
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            // Name and list are used before this point because they go with the entry.
            other = lists.others.erase(other);
        } else {
            ++other;
        }
    }
    // The list of a project that is no longer in the folder, not known as this
    // one's: its files stay, and are named.
    for (const auto& [other, list] : lists.others) {
        if (Exists(projectFolder / other))
            continue;
        std::vector<std::string> there;
        for (const std::string& name : list.names)
            if (IsPlainFile(versionFolder / name))
                there.push_back(name);
        if (!there.empty())
            lists.notes.push_back("The project " + other + ", which is no longer in " + projectFolder.string() +
                                  ", placed files in " + versionFolder.string() + " that stay there (" +
                                  std::to_string(there.size()) + "): " + Utils::Join(there, ", ") +
                                  "; if that project is gone, remove them and " + PlacedListName(other));
    }
    return lists;
}

// Stops at the first clash. A clash needs both the name on another list and a plain file there, so
// a list entry whose file was removed does not block the run.
std::string OtherProjectsFault(const PlacedLists& lists, const std::vector<std::string>& written,
                               const fs::path& versionFolder, const fs::path& projectFolder)
{
    // Two projects given one root file name by hand: the other's files are
    // never set aside, let alone removed.
    for (const auto& [other, list] : lists.others) {
        for (const std::string& name : written) {
            if (std::find(list.names.begin(), list.names.end(), name) == list.names.end() ||
                !IsPlainFile(versionFolder / name))
                continue;
            const fs::path otherProject = projectFolder / other;
            std::string fault = "Cannot write file " + (versionFolder / name).string() + ": the project " +
                                otherProject.string() + " placed it there, and a run never removes another "
                                "project's files: ";
            if (Exists(otherProject))
                return fault + "give one of the two projects another output root file name";
            // Renamed by an earlier program, which kept no mark of the list's project, or gone.
            const std::string stem = Utils::RemoveExtension(other);
            return fault + "no project file " + other + " is there now; if this project was renamed from it, give "
                   "its files back their names (" + other + ", " + stem + ".db, " + stem + ".gpf), run it there "
                   "once and rename them again; if that project is gone, remove " +
                   (versionFolder / PlacedListName(other)).string();
        }
    }
    return std::string();
}

// With previous names a, b, b and c, a written again and c on another project's list, the result
// is b once, provided its file is there. Repeats can come from the lists FindPlacedLists merges.
std::vector<std::string> PreviousNotWritten(const PlacedLists& lists, const std::vector<std::string>& written,
                                            const fs::path& versionFolder)
{
    const std::set<std::string> writtenSet(written.begin(), written.end());
    const auto placedByAnother = [&](const std::string& name) {
        return std::any_of(lists.others.begin(), lists.others.end(), [&](const auto& other) {
            return std::find(other.second.names.begin(), other.second.names.end(), name) != other.second.names.end();
        });
    };
    std::set<std::string> setAside;
    std::vector<std::string> names;
    for (const std::string& name : lists.previous.names)
        if (!writtenSet.count(name) && IsPlainFile(versionFolder / name) && !placedByAnother(name) &&
            setAside.insert(name).second)
            names.push_back(name);
    return names;
}

}  // namespace Domain::RunFiles
