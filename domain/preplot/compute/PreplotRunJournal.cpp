#include "domain/preplot/compute/PreplotRunJournal.h"

#include "app/FileDigest.h"
#include "app/FileIdentity.h"
#include "app/FileUtils.h"
#include "app/OwnedFolder.h"
#include "app/StepPause.h"
#include "app/db/SQLite.h"
#include "domain/preplot/compute/PreplotPlacedFiles.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <climits>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace Domain {

namespace fs = std::filesystem;

using RunFiles::Escape;
using RunFiles::Exists;
using RunFiles::IsFolder;
using RunFiles::IsPlainFile;
using RunFiles::Unescape;

namespace {

constexpr const char* JournalFolderPrefix = ".korvatel-journal-";
constexpr const char* JournalName = "journal";
// Journals of the first form name every place by its whole path; the second's
// are relative to the project's folder; the third's by their real paths
// (relative when inside the project's folder), with each placed file's
// identity; the fourth's end with a check line, "check", the length of the
// text before it and its FNV-1a hash: a journal is acted on whole or not at
// all; the fifth's give each placed file's digest too. The forms without the
// check line are acted on only when they hold every line their run wrote
// (IsWholeEarlierForm).
constexpr const char* JournalHeaderWholePaths = "korvatel-run-journal 1";
constexpr const char* JournalHeaderRelative = "korvatel-run-journal 2";
constexpr const char* JournalHeaderIdentities = "korvatel-run-journal 3";
constexpr const char* JournalHeaderChecked = "korvatel-run-journal 4";
constexpr const char* JournalHeader = "korvatel-run-journal 5";
constexpr const char* CheckKeyword = "check";
constexpr const char* WritingFolderStart = ".korvatel-run-";
// Inside a writing folder: the real path of the journal's folder of the run that made it.
constexpr const char* OwnerJournalName = ".korvatel-journal";
// In the journal folder: the project file as it was before the run.
constexpr const char* ProjectCopyName = "copy.project";
// Inside the writing folder: the placed-files list as it is written, before it takes its name.
constexpr const char* ListWrittenName = ".korvatel-list";
// Inside the writing folder: the previous files the placing set aside.
constexpr const char* SetAsideFolderName = ".korvatel-replaced";
// In the journal's folder: the writing folder of a stopped run, set aside whole.
constexpr const char* SetAsideRunName = "stopped-run";

constexpr const char* StateStored = "stored";
constexpr const char* StatePlacing = "placing";
constexpr const char* StatePlaced = "placed";
constexpr const char* StateUndoing = "undoing";

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(Unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// A place by its real path: every link on the way followed, as far as it exists.
fs::path RealPath(const fs::path& path)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(fs::absolute(path), error);
    return error ? fs::absolute(path).lexically_normal() : real;
}

bool IsInside(const fs::path& place, const fs::path& folder)
{
    const fs::path inside = place.lexically_relative(folder);
    return !inside.empty() && *inside.begin() != "..";
}

// The text replaces the file whole, or the file stays as it was.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error)
{
    if (const int failure = Utils::ReplaceFileWhole(path, text); failure != 0) {
        error = Utils::FileFailureText("Cannot write file", path, failure);
        return false;
    }
    return true;
}

// The bytes of a file; empty when it cannot be read.
std::string WholeFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Sixteen hex digits of the FNV-1a hash of a text.
std::string HashText(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char digits[17] = {};
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// Drawn from a project file's name: a fixed-length part of the hidden
// folders' names that keeps each project to its own.
std::string ProjectTag(const std::string& projectFileName) { return HashText(projectFileName); }

// The journal's text with its check line: the length of what comes before it and its hash.
std::string WithCheckLine(const std::string& text)
{
    return text + CheckKeyword + "\t" + std::to_string(text.size()) + "\t" + HashText(text) + "\n";
}

// The fields each keyword of a journal line takes, itself included (the
// place and remove lines with or without an identity).
bool IsJournalLine(const std::vector<std::string>& fields)
{
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> counts = {
        {"project", {2, 2}},     {"folder", {2, 2}}, {"state", {2, 2}},   {"store", {4, 5}},
        {"projectcopy", {2, 2}}, {"dated", {1, 1}},  {"writing", {2, 2}}, {"version", {2, 2}},
        {"place", {2, 4}},       {"remove", {2, 3}}};
    const auto count = counts.find(fields[0]);
    return count != counts.end() && fields.size() >= count->second.first && fields.size() <= count->second.second;
}

std::string JournalFolderPrefixOf(const std::string& projectFileName)
{
    return std::string(JournalFolderPrefix) + ProjectTag(projectFileName) + "-";
}

// The journal folder named in a writing folder: the run's whose folder it is; empty in earlier runs' folders.
std::string OwnerJournalOf(const fs::path& writingFolder)
{
    std::ifstream file(writingFolder / OwnerJournalName);
    std::string path;
    std::getline(file, path);
    return fs::path(path).is_absolute() ? path : std::string();
}

// The journal folders of complete runs of this process whose clean-up failed:
// the process still runs, so the next recovery would not take them for a
// killed run's otherwise (a later run in the same window).
std::mutex keptLock;
std::vector<std::string>& KeptForCleanUp()
{
    static auto* folders = new std::vector<std::string>;
    return *folders;
}

}  // namespace

std::string PreplotRunJournal::FolderMovedText(const std::string& projectFolder)
{
    return "The project folder " + projectFolder +
           " was moved or removed during the run: the run stops, and nothing is written at its old place.";
}

std::string PreplotRunJournal::FolderMovedText() const
{
    return FolderMovedText(ProjectFolder());
}

std::string PreplotRunJournal::PlacedListName(const std::string& projectFileName)
{
    return RunFiles::PlacedListName(projectFileName);
}

std::string PreplotRunJournal::WritingFolderPrefix(const std::string& projectPath)
{
    return WritingFolderStart + ProjectTag(fs::path(projectPath).filename().string()) + "-";
}

std::string PreplotRunJournal::ProjectNameFault(const std::string& projectPath)
{
    const fs::path project = fs::absolute(projectPath).lexically_normal();
    const std::string name = project.filename().string();
    // The folder's own limit of a name's bytes, where it tells one.
    const long folderLimit = ::pathconf(project.parent_path().c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = folderLimit > 0 ? static_cast<std::size_t>(folderLimit) : NAME_MAX;
    const std::size_t longest = RunFiles::PlacedListName(name).size();
    if (longest <= nameMax)
        return std::string();
    const std::size_t limit = nameMax - (longest - name.size());
    return "The project file name " + name + " is too long for a run: it has " + std::to_string(name.size()) +
           " bytes, and the files a run keeps beside it (\"" + RunFiles::PlacedListName("") +
           "<project file name>\" among them) allow at most " + std::to_string(limit) +
           ": give the project a shorter name (Save As)";
}

std::unique_ptr<PreplotRunJournal> PreplotRunJournal::Begin(const std::string& projectPath, std::string& error)
{
    if (const std::string fault = ProjectNameFault(projectPath); !fault.empty()) {
        error = fault;
        return nullptr;
    }
    // Every signal that ends a batch run waits from here until the project is put back.
    auto hold = std::make_unique<App::ProjectChangeHold>();
    if (!Recover(projectPath, error))
        return nullptr;
    const fs::path project = fs::absolute(projectPath).lexically_normal();
    std::unique_ptr<PreplotRunJournal> journal(new PreplotRunJournal());
    journal->hold = std::move(hold);
    journal->projectName = project.filename().string();
    journal->folder =
        std::make_unique<App::OwnedFolder>(project.parent_path().string(), JournalFolderPrefixOf(journal->projectName));
    if (!journal->folder->IsCreated()) {
        error = journal->folder->GetErrorText();
        return nullptr;
    }
    journal->folderPath = journal->folder->GetPath();
    journal->folderMark = Utils::GetFolderIdentity(journal->folderPath);
    journal->folderDescriptor = ::open(journal->folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const char* extension : {"db", "gpf"}) {
        Store store;
        store.liveName = Utils::ChangeExtension(journal->projectName, extension);
        const std::string live = (project.parent_path() / store.liveName).string();
        // A store that is no file is refused by the run itself; it is never touched here.
        if (IsPlainFile(live)) {
            store.backupName = std::string("copy.") + extension;
            std::string reason;
            if (!DB::BackupDatabase(live, (fs::path(journal->folderPath) / store.backupName).string(), &reason)) {
                error = "Cannot copy file: " + live + ": " + reason;
                return nullptr;
            }
            store.stamp = RunFiles::StoreStamp(live);
            store.identity = RunFiles::StoreIdentity(live);
        } else if (Exists(live)) {
            continue;
        }
        journal->stores.push_back(store);
    }
    // The project file is only ever replaced whole (a rename; a symlinked one
    // at its target): a second name of the file keeps it as it was, whatever
    // its size; a copy where the folder takes no links.
    std::error_code kind;
    if (fs::is_regular_file(project, kind)) {
        const fs::path copy = fs::path(journal->folderPath) / ProjectCopyName;
        if (::linkat(AT_FDCWD, project.c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            std::error_code code;
            if (!fs::copy_file(project, copy, code)) {
                error = Utils::FileFailureText("Cannot copy file", project.string(), code.value());
                return nullptr;
            }
        }
        journal->projectCopy = ProjectCopyName;
    }
    journal->state = StateStored;
    if (!journal->WriteJournal(error))
        return nullptr;
    return journal;
}

bool PreplotRunJournal::Recover(const std::string& projectPath, std::string& error, bool* projectFileRestored,
                                RecoveryNotes* notes)
{
    const fs::path project = fs::absolute(projectPath).lexically_normal();
    const std::string name = project.filename().string();
    const std::string parent = project.parent_path().string();
    // This project's journals, of any host. Those of the first name form carry
    // no tag, nor the marks that tell their process from a later one of the
    // same id: under the lock the caller holds each is a killed run's, whose
    // journal names its project (one without a journal yet is left to its
    // process while that id runs).
    std::vector<std::string> stale = App::OwnedFolder::FindStale(parent, JournalFolderPrefixOf(name), true);
    const std::vector<std::string> legacyEnded = App::OwnedFolder::FindStale(parent, JournalFolderPrefix);
    for (const std::string& legacy : App::OwnedFolder::FindUnmarked(parent, JournalFolderPrefix))
        if (std::find(stale.begin(), stale.end(), legacy) == stale.end() &&
            (Exists(fs::path(legacy) / JournalName) ||
             std::find(legacyEnded.begin(), legacyEnded.end(), legacy) != legacyEnded.end()))
            stale.push_back(legacy);
    // A journal whose process still runs, in a folder that process never made
    // (the project's folder copied while a run went on): no run of this folder
    // owns it. The ended runs of this host under other tags: one may be this
    // project's under the name its files had before they were renamed.
    std::error_code code;
    const std::string prefix = JournalFolderPrefixOf(name);
    std::set<std::string> otherPrefixes;
    for (fs::directory_iterator entry(parent, code), end; !code && entry != end; entry.increment(code)) {
        const std::string folder = entry->path().string();
        const std::string folderName = entry->path().filename().string();
        if (folderName.rfind(prefix, 0) == 0 && IsFolder(folder) &&
            std::find(stale.begin(), stale.end(), folder) == stale.end() && IsCopiedFolder(folder))
            stale.push_back(folder);
        if (folderName.rfind(JournalFolderPrefix, 0) == 0 && folderName.rfind(prefix, 0) != 0 &&
            folderName.size() > prefix.size() && folderName[prefix.size() - 1] == '-')
            otherPrefixes.insert(folderName.substr(0, prefix.size()));
    }
    // This process's own complete runs whose clean-up failed (the process runs, so none is stale).
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        std::vector<std::string>& kept = KeptForCleanUp();
        for (auto folder = kept.begin(); folder != kept.end();) {
            if (fs::path(*folder).parent_path() == project.parent_path() &&
                fs::path(*folder).filename().string().rfind(prefix, 0) == 0) {
                if (std::find(stale.begin(), stale.end(), *folder) == stale.end())
                    stale.push_back(*folder);
                folder = kept.erase(folder);
            } else {
                ++folder;
            }
        }
    }
    std::vector<std::string> renamed;
    for (const std::string& other : otherPrefixes)
        for (const std::string& folder : App::OwnedFolder::FindStale(parent, other))
            if (std::find(stale.begin(), stale.end(), folder) == stale.end())
                renamed.push_back(folder);
    const auto refused = [&](const std::string& folder, const std::string& reason) {
        error = "Cannot undo the run of " + project.string() + " that ended before it was complete (" + folder +
                "): " + reason;
        return false;
    };
    for (const std::string& folder : stale) {
        // Killed while the copies were taken: the journal was never written whole,
        // nor anything of the project's.
        if (!Exists(fs::path(folder) / JournalName)) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            continue;
        }
        std::string reason;
        std::unique_ptr<PreplotRunJournal> journal = Read(folder, reason);
        // Never discarded unread: what the run changed is not known.
        if (!journal)
            return refused(folder, reason);
        // A run of another project of the same folder is that project's to recover.
        if (journal->projectName != name) {
            journal->resolved = true;
            continue;
        }
        if (!journal->Resolve(projectFileRestored, notes, reason))
            return refused(folder, reason);
    }
    for (const std::string& folder : renamed) {
        std::string reason;
        std::unique_ptr<PreplotRunJournal> journal = Read(folder, reason);
        // Another project's, whose own recovery reads it.
        if (!journal)
            continue;
        const std::string earlier = journal->projectName;
        if (!journal->TakeRenamedProject(name)) {
            journal->resolved = true;
            const fs::path earlierFolder = journal->ProjectFolder();
            const std::string stem = Utils::RemoveExtension(earlier);
            // Of a project whose files are gone, renamed perhaps into this one's:
            // a run now would be undone by that journal once the files got their
            // names back, so none is made until it is put back or removed.
            if (!Exists(earlierFolder / earlier) && !Exists(earlierFolder / (stem + ".db")))
                return refused(folder, "it is a run of " + earlier + ", which is no longer in the folder, and nothing "
                                       "tells it to be this project's: if this project was renamed from " + earlier +
                                       ", give its files back their names (" + earlier + ", " + stem + ".db, " +
                                       stem + ".gpf) and open or run it there, which puts that run back, then rename "
                                       "them again; if " + earlier + " was removed, remove " + folder);
            continue;
        }
        if (notes)
            notes->texts.push_back("The run of " + journal->folderProjectName +
                                   " that ended before it was complete (" + folder +
                                   ") is this project's under its earlier name: it is " +
                                   (journal->state == StatePlaced ? "completed" : "undone") + " here.");
        if (!journal->Resolve(projectFileRestored, notes, reason))
            return refused(folder, reason);
    }
    return true;
}

bool PreplotRunJournal::Resolve(bool* projectFileRestored, RecoveryNotes* notes, std::string& error)
{
    if (state == StatePlaced) {
        // Every file placed: what is left is the clean-up, which a file system
        // that refuses it (a folder made read-only a moment) leaves for the next time.
        std::string failure;
        if (RemoveFoldersOfCompleteRun(failure))
            return true;
        if (notes)
            notes->texts.push_back("A run that ended after it had placed its files (" + folderPath + "): " + failure +
                                   "; the next run or opening of the project removes it.");
        return true;
    }
    if (projectFileRestored && dated)
        *projectFileRestored = true;
    const bool undone = Rollback(error);
    if (notes) {
        notes->texts.insert(notes->texts.end(), leftNotes.begin(), leftNotes.end());
        notes->leftFiles.insert(notes->leftFiles.end(), leftFiles.begin(), leftFiles.end());
    }
    return undone;
}

bool PreplotRunJournal::RecoveryNotes::LeftFilesStay() const
{
    return std::any_of(leftFiles.begin(), leftFiles.end(),
                       [](const auto& left) { return RunFiles::PlacedFileIdentity(left.first) == left.second; });
}

bool PreplotRunJournal::TakeRenamedProject(const std::string& newName)
{
    if (projectName == newName)
        return false;
    const fs::path folder = ProjectFolder();
    const std::string database = Utils::ChangeExtension(projectName, "db");
    // Renamed together: nothing is left under the old names.
    if (Exists(folder / projectName) || Exists(folder / database))
        return false;
    const auto store = std::find_if(stores.begin(), stores.end(), [&](const Store& s) { return s.liveName == database; });
    bool same = false;
    if (!IsOwnFolder()) {
        // A copy of the folder (other inodes): the project file as the run found it, byte for byte.
        const std::string kept = projectCopy.empty() ? std::string()
                                                     : WholeFile(fs::path(folderPath) / projectCopy);
        same = !kept.empty() && kept == WholeFile(folder / newName);
    } else {
        // The preplot database the same file (SQLite writes it in place, and so
        // does a rollback), or the project file still the one the journal keeps
        // a second name of (which holds its inode).
        same = (store != stores.end() && !store->identity.empty() &&
                RunFiles::StoreIdentity(folder / Utils::ChangeExtension(newName, "db")) == store->identity) ||
               (!projectCopy.empty() && RunFiles::IsSameFile(fs::path(folderPath) / projectCopy, folder / newName));
    }
    if (!same)
        return false;
    folderProjectName = projectName;
    projectName = newName;
    for (Store& kept : stores)
        kept.liveName = Utils::ChangeExtension(newName, Utils::GetExtension(kept.liveName));
    return true;
}

std::unique_ptr<PreplotRunJournal> PreplotRunJournal::Read(const std::string& folder, std::string& error)
{
    const std::string path = (fs::path(folder) / JournalName).string();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = Utils::FileFailureText("Cannot read file", path, errno);
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = Utils::FileFailureText("Cannot read file", path, EIO);
        return nullptr;
    }
    // Read whole or not at all: a journal that fails its own check is never acted on in part.
    const auto damaged = [&](const std::string& why) {
        error = "the journal " + path + " cannot be read: it is damaged (" + why + ")";
        return nullptr;
    };
    if (text.empty())
        return damaged("it is empty");
    if (text.back() != '\n')
        return damaged("its last line is cut");
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::string& header = lines[0];
    const bool wholePaths = header == JournalHeaderWholePaths;
    const bool checked = header == JournalHeader || header == JournalHeaderChecked;
    if (!checked && header != JournalHeaderIdentities && header != JournalHeaderRelative && !wholePaths)
        return damaged("it is no run journal of this program");
    if (checked) {
        const std::size_t checkStart = text.rfind('\n', text.size() - 2) + 1;
        if (Fields(lines.back())[0] != CheckKeyword)
            return damaged("its check line is missing");
        if (WithCheckLine(text.substr(0, checkStart)) != text)
            return damaged("its length or checksum does not match its text");
        lines.pop_back();
    }
    std::unique_ptr<PreplotRunJournal> journal(new PreplotRunJournal());
    // Nothing is undone of a journal refused part way through its reading.
    journal->resolved = true;
    journal->folderPath = folder;
    std::string writing;
    std::string version;
    for (std::size_t number = 1; number < lines.size(); ++number) {
        const std::vector<std::string> fields = Fields(lines[number]);
        if (!IsJournalLine(fields))
            return damaged("line " + std::to_string(number + 1) + " is no journal line");
        const std::string& kind = fields[0];
        if (kind == "project")
            journal->projectName = fields[1];
        else if (kind == "folder")
            journal->folderMark = fields[1];
        else if (kind == "state")
            journal->state = fields[1];
        else if (kind == "store")
            journal->stores.push_back({fields[1], fields[2], fields[3], fields.size() == 5 ? fields[4] : std::string()});
        else if (kind == "projectcopy")
            journal->projectCopy = fields[1];
        else if (kind == "dated")
            journal->dated = true;
        else if (kind == "writing")
            writing = fields[1];
        else if (kind == "version")
            version = fields[1];
        else
            journal->moves.push_back({fields[1], kind == "place", fields.size() >= 3 ? fields[2] : std::string(),
                                      fields.size() == 4 ? fields[3] : std::string()});
    }
    const std::set<std::string> states = {StateStored, StatePlacing, StatePlaced, StateUndoing};
    if (!states.count(journal->state) || journal->projectName.empty())
        return damaged("it names no project or state");
    // Without a check line a journal cut at a line's end reads as a shorter one.
    if (!checked) {
        if (const std::string missing = journal->MissingLineOfEarlierForm(); !missing.empty())
            return damaged("it ends before its " + missing);
    }
    journal->resolved = false;
    journal->writingFolder = journal->Resolved(writing);
    journal->versionFolder = journal->Resolved(version);
    if (wholePaths)
        journal->TakeWholePathsInside();
    journal->FindRenamedVersionFolder();
    return journal;
}

std::string PreplotRunJournal::MissingLineOfEarlierForm() const
{
    // Every form wrote its lines in one order: the project, the state, the two
    // stores (but one that was there and no file), the project file's copy,
    // the writing and version folders and, once the placing began, the moves,
    // the placed-files list last of all.
    for (const char* extension : {"db", "gpf"}) {
        const std::string name = Utils::ChangeExtension(projectName, extension);
        const bool noted = std::any_of(stores.begin(), stores.end(), [&](const Store& store) {
            return store.liveName == name;
        });
        const fs::path live = fs::path(ProjectFolder()) / name;
        if (!noted && (IsPlainFile(live) || !Exists(live)))
            return "line of the store " + name;
    }
    if (state == StateStored)
        return std::string();
    const bool listed = !moves.empty() && moves.back().place &&
                        RunFiles::IsPlacedListName(moves.back().name);
    return listed ? std::string() : "list of moves (the placed-files list is its last)";
}

bool PreplotRunJournal::IsCopiedFolder(const std::string& folder)
{
    std::string ignored;
    const std::unique_ptr<PreplotRunJournal> journal = Read(folder, ignored);
    if (!journal)
        return false;
    // Only looked at: the run it tells of goes on elsewhere.
    journal->resolved = true;
    return !journal->folderMark.empty() && !App::IsSameMark(journal->folderMark, Utils::GetFolderIdentity(folder));
}

void PreplotRunJournal::TakeWholePathsInside()
{
    const fs::path project = ProjectFolder();
    const fs::path writing = writingFolder;
    if (writing.empty() || IsInside(writing, project))
        return;
    // Found away from the folder it names (a copied or moved project folder):
    // the same places inside this one, where the run's writing folder came
    // with it. The folder it came from is never reached; places that did not
    // come with it are another folder's.
    for (fs::path from = writing.parent_path(); !from.empty() && from != from.parent_path(); from = from.parent_path()) {
        if (!IsFolder(project / writing.lexically_relative(from)))
            continue;
        writingFolder = (project / writing.lexically_relative(from)).string();
        if (!versionFolder.empty())
            versionFolder = IsInside(versionFolder, from)
                                ? (project / fs::path(versionFolder).lexically_relative(from)).string()
                                : fs::path(writingFolder).parent_path().string();
        return;
    }
    writingFolder.clear();
    versionFolder.clear();
    moves.clear();
}

void PreplotRunJournal::FindRenamedVersionFolder()
{
    if (writingFolder.empty() || Exists(writingFolder))
        return;
    // The writing folder's name is the run's own (its process and a random
    // part): the folder beside the version folder that holds it is the version
    // folder under its new name.
    const fs::path name = fs::path(writingFolder).filename();
    const fs::path outputs = fs::path(writingFolder).parent_path().parent_path();
    std::vector<fs::path> found;
    std::error_code code;
    for (fs::directory_iterator entry(outputs, code), end; !code && entry != end; entry.increment(code))
        if (IsFolder(entry->path()) && IsFolder(entry->path() / name))
            found.push_back(entry->path());
    if (found.size() != 1)
        return;
    if (!versionFolder.empty())
        versionFolder = found[0].string();
    writingFolder = (found[0] / name).string();
}

PreplotRunJournal::~PreplotRunJournal()
{
    if (!resolved) {
        std::string ignored;
        (void)Rollback(ignored);
    }
    if (folderDescriptor >= 0)
        ::close(folderDescriptor);
}

bool PreplotRunJournal::FollowMovedFolder()
{
    if (FolderStays())
        return true;
    // Where the folder the run made is now, told by the system from the
    // folder itself: never the old place, which nothing is made at again.
    char target[PATH_MAX + 1] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(folderDescriptor);
    const ssize_t length = ::readlink(link.c_str(), target, PATH_MAX);
    const std::string now = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
    constexpr std::string_view Deleted = " (deleted)";
    if (now.ends_with(Deleted))
        return false;
    // Not told where: the undo goes on at the places the journal names.
    if (now.empty() || !App::IsSameMark(folderMark, Utils::GetFolderIdentity(now)))
        return true;
    const fs::path before = ProjectFolder();
    folderPath = now;
    const fs::path after = ProjectFolder();
    for (std::string* place : {&writingFolder, &versionFolder})
        if (!place->empty() && IsInside(*place, before))
            *place = (after / fs::path(*place).lexically_relative(before)).lexically_normal().string();
    // Removed by its new path from here on.
    if (folder)
        folder->Keep();
    folder.reset();
    return true;
}

const std::string& PreplotRunJournal::GetFolder() const { return folderPath; }

std::string PreplotRunJournal::ProjectFolder() const
{
    return fs::path(folderPath).lexically_normal().parent_path().string();
}

std::string PreplotRunJournal::Kept(const std::string& path) const
{
    if (path.empty())
        return path;
    // By its real path: a place reached through a link that leaves the
    // project's folder (a linked Output folder) is kept whole, so that a copy
    // of the project folder, whose link leads to the same place, never takes
    // it for its own.
    const fs::path real = RealPath(path);
    const fs::path project = RealPath(ProjectFolder());
    if (!IsInside(real, project))
        return real.string();
    return real.lexically_relative(project).string();
}

bool PreplotRunJournal::IsOwnFolder() const
{
    return folderMark.empty() || App::IsSameMark(folderMark, Utils::GetFolderIdentity(folderPath));
}

bool PreplotRunJournal::HoldsPlacedFile(const Move& move) const
{
    if (!move.place)
        return false;
    // Still in the writing folder: not moved, so what has the name in the
    // version folder is a previous file (perhaps of the same bytes).
    const bool writingThere = IsFolder(writingFolder);
    if (writingThere && Exists(fs::path(writingFolder) / move.name))
        return false;
    return RunFiles::IsFileOf(fs::path(versionFolder) / move.name, move.identity, writingThere ? move.digest : std::string(),
                    IsOwnFolder());
}

bool PreplotRunJournal::MayChange(const std::string& place) const
{
    return IsOwnFolder() || IsInside(RealPath(place), RealPath(ProjectFolder()));
}

std::string PreplotRunJournal::Resolved(const std::string& kept) const
{
    if (kept.empty() || fs::path(kept).is_absolute())
        return kept;
    return (fs::path(ProjectFolder()) / kept).lexically_normal().string();
}

bool PreplotRunJournal::FolderStays() const
{
    if (folderDescriptor < 0)
        return true;
    const std::string now = Utils::GetFolderIdentity(folderPath);
    return folderMark.empty() ? now.empty() : App::IsSameMark(folderMark, now);
}

bool PreplotRunJournal::WriteJournal(std::string& error) const
{
    // Never written at the place the run's folder left (into a copy put there).
    if (!FolderStays()) {
        error = FolderMovedText();
        return false;
    }
    std::string text = std::string(JournalHeader) + "\n";
    text += "project\t" + Escape(projectName) + "\n";
    if (!folderMark.empty())
        text += "folder\t" + folderMark + "\n";
    text += "state\t" + state + "\n";
    for (const Store& store : stores)
        text += "store\t" + Escape(store.liveName) + "\t" + Escape(store.backupName) + "\t" + Escape(store.stamp) +
                (store.identity.empty() ? std::string() : "\t" + store.identity) + "\n";
    if (!projectCopy.empty())
        text += "projectcopy\t" + Escape(projectCopy) + "\n";
    if (dated)
        text += "dated\n";
    if (!writingFolder.empty())
        text += "writing\t" + Escape(Kept(writingFolder)) + "\n";
    if (!versionFolder.empty())
        text += "version\t" + Escape(Kept(versionFolder)) + "\n";
    for (const Move& move : moves)
        text += std::string(move.place ? "place" : "remove") + "\t" + Escape(move.name) +
                (move.identity.empty() ? std::string() : "\t" + move.identity) +
                (move.digest.empty() ? std::string() : "\t" + move.digest) + "\n";
    return WriteWholeFile((fs::path(folderPath) / JournalName).string(), WithCheckLine(text), error);
}

bool PreplotRunJournal::NoteVersionFolder(const std::string& version, std::string& error)
{
    versionFolder = version;
    return WriteJournal(error);
}

bool PreplotRunJournal::NoteWritingFolder(const std::string& writing, std::string& error)
{
    // Whose folder it is, for a run of another folder sharing the version
    // folder (a copy's linked Output), which must leave it to this journal.
    if (!FolderStays()) {
        error = FolderMovedText();
        return false;
    }
    if (!WriteWholeFile((fs::path(writing) / OwnerJournalName).string(), RealPath(folderPath).string() + "\n", error))
        return false;
    writingFolder = writing;
    versionFolder = fs::path(writing).parent_path().string();
    return WriteJournal(error);
}

bool PreplotRunJournal::ClearStaleWritingFolders(const std::string& versionFolder, const std::string& projectPath,
                                                 std::string& error)
{
    const fs::path projectFolder = RealPath(fs::absolute(projectPath).parent_path());
    const bool inside = IsInside(RealPath(versionFolder), projectFolder);
    for (const std::string& stale :
         App::OwnedFolder::FindStale(versionFolder, WritingFolderPrefix(projectPath))) {
        std::error_code code;
        const bool setAside = IsFolder(fs::path(stale) / SetAsideFolderName) &&
                              !fs::is_empty(fs::path(stale) / SetAsideFolderName, code);
        // The run that made the folder, by its journal: this project's own
        // journals were recovered before, so one that is still there is either
        // this project's complete run whose clean-up failed, or the run of
        // another folder of the project (the original or a copy, sharing this
        // one through a linked Output folder), which only that folder's
        // recovery can undo.
        const std::string owner = OwnerJournalOf(stale);
        const bool ownerThere = !owner.empty() && IsPlainFile(fs::path(owner) / JournalName);
        if (ownerThere && RealPath(fs::path(owner).parent_path()) != projectFolder) {
            error = "Cannot write the output files into " + versionFolder + ": it holds the " +
                    (setAside ? "previous files of a run that ended before it was complete (" + stale +
                                    "), which only that run's project folder (" +
                                    fs::path(owner).parent_path().string() + ") can put back"
                              : "files of a run that ended before it was complete (" + stale +
                                    "), which only that run's project folder (" +
                                    fs::path(owner).parent_path().string() + ") can undo") +
                    ": open or run the project there first";
            return false;
        }
        // Its previous files set aside, by a run whose journal is not to be
        // found: in this project's own folder the journal was this project's
        // and is resolved (the files are of no use any more); in a folder
        // shared with another project folder it may have gone with that folder.
        if (setAside && !ownerThere && !inside) {
            error = "Cannot write the output files into " + versionFolder + ": it holds the previous files of a run "
                    "that ended before it was complete (" + stale + "), which only that run's project folder can "
                    "put back: open or run the project there first" +
                    (owner.empty() ? std::string()
                                   : " (its journal was " + owner + "; if that project is gone, move the files of " +
                                         (fs::path(stale) / SetAsideFolderName).string() + " back into " +
                                         versionFolder + " and remove " + stale + ")");
            return false;
        }
        fs::remove_all(stale, code);
        if (Exists(stale)) {
            error = "Cannot write the output files into " + versionFolder + ": the hidden folder " + stale +
                    " of an earlier run cannot be removed (" + Utils::SystemErrorText(code ? code.value() : EIO) +
                    ")";
            return false;
        }
        // This project's complete run kept its journal only for this folder.
        if (ownerThere) {
            std::string ignored;
            if (const std::unique_ptr<PreplotRunJournal> journal = Read(owner, ignored)) {
                journal->resolved = true;
                if (journal->state == StatePlaced)
                    (void)journal->RemoveFoldersOfCompleteRun(ignored);
            }
        }
    }
    return true;
}

bool PreplotRunJournal::PlaceFiles(const std::string& writing, const std::string& version,
                                   const std::function<bool()>& stop, std::string& error)
{
    const fs::path writingPath = writing;
    const fs::path versionPath = version;
    const std::string listName = PlacedListName(projectName);
    std::vector<std::string> written;
    std::error_code code;
    for (fs::directory_iterator entry(writingPath, code), end; !code && entry != end; entry.increment(code))
        if (IsPlainFile(entry->path()) && entry->path().filename() != listName &&
            entry->path().filename() != OwnerJournalName)
            written.push_back(entry->path().filename().string());
    if (code) {
        error = Utils::FileFailureText("Cannot read folder", writing, code.value());
        return false;
    }
    std::sort(written.begin(), written.end());
    // Checked before the first move: a name that a rename can never take leaves every file as it was.
    for (const std::string& name : written) {
        if (IsFolder(versionPath / name)) {
            error = Utils::FileFailureText("Cannot write file", (versionPath / name).string(), EISDIR);
            return false;
        }
    }
    // The project's previous files, also under the name its project file had
    // before its files were renamed, and never another project's.
    const std::string store =
        RunFiles::StoreIdentity(fs::path(ProjectFolder()) / Utils::ChangeExtension(projectName, "db"));
    const RunFiles::PlacedLists lists =
        RunFiles::FindPlacedLists(versionPath, ProjectFolder(), projectName, store, previousRunDate);
    if (const std::string fault = RunFiles::OtherProjectsFault(lists, written, versionPath, ProjectFolder());
        !fault.empty()) {
        error = fault;
        return false;
    }
    placingNotes.insert(placingNotes.end(), lists.notes.begin(), lists.notes.end());
    std::vector<Move> planned;
    for (const std::string& name : written)
        planned.push_back({name, true, RunFiles::PlacedFileIdentity(writingPath / name)});
    // The previous run's files that this one does not write, and the lists of the earlier names.
    for (const std::string& name : RunFiles::PreviousNotWritten(lists, written, versionPath))
        planned.push_back({name, false});
    for (const std::string& name : lists.renamedLists)
        planned.push_back({name, false});
    // Written under a short name and renamed: the writing's own temporary name
    // would be longer than the list's, which is the longest name a run makes.
    const std::string list = RunFiles::PlacedListText({written, store, runDate});
    const fs::path listWritten = writingPath / ListWrittenName;
    if (!WriteWholeFile(listWritten.string(), list, error))
        return false;
    if (std::rename(listWritten.c_str(), (writingPath / listName).c_str()) != 0) {
        error = Utils::FileFailureText("Cannot write file", (writingPath / listName).string(), errno);
        return false;
    }
    planned.push_back({listName, true, RunFiles::PlacedFileIdentity(writingPath / listName)});
    // The bytes of every file the run places under a name the version folder
    // does not hold yet, so that a recovery knows them whatever a copy of the
    // folder kept of their times; where a previous file of the name is set
    // aside, putting it back replaces whatever has the name.
    std::vector<Move*> newNames;
    std::vector<std::string> newPaths;
    for (Move& move : planned)
        if (move.place && !Exists(versionPath / move.name)) {
            newNames.push_back(&move);
            newPaths.push_back((writingPath / move.name).string());
        }
    const std::vector<std::optional<std::uint64_t>> digests = App::FileDigests(newPaths);
    for (std::size_t i = 0; i < newNames.size(); ++i) {
        if (!digests[i]) {
            error = Utils::FileFailureText("Cannot read file", newPaths[i], EIO);
            return false;
        }
        newNames[i]->digest = App::DigestText(*digests[i]);
    }
    const fs::path setAside = writingPath / SetAsideFolderName;
    if (!fs::create_directory(setAside, code) && !IsFolder(setAside)) {
        error = Utils::FileFailureText("Cannot create folder", setAside.string(), code.value());
        return false;
    }

    writingFolder = writing;
    versionFolder = version;
    moves = planned;
    state = StatePlacing;
    if (!WriteJournal(error))
        return false;
    App::PauseAtStep("placing", stop);
    int moved = 0;
    for (const Move& move : moves) {
        // Stopped: the caller rolls back and tells of the abort.
        if (stop && stop())
            return false;
        // The project's folder moved away (a copy at its old place, say): nothing is moved there.
        if (!FolderStays()) {
            error = FolderMovedText();
            return false;
        }
        const fs::path destination = versionPath / move.name;
        if (Exists(destination) && std::rename(destination.c_str(), (setAside / move.name).c_str()) != 0) {
            error = Utils::FileFailureText("Cannot write file", destination.string(), errno);
            return false;
        }
        if (move.place && std::rename((writingPath / move.name).c_str(), destination.c_str()) != 0) {
            error = Utils::FileFailureText("Cannot write file", destination.string(), errno);
            return false;
        }
        // For the tests that end the program part way through the moves.
        App::PauseAtStep(("placing-" + std::to_string(++moved)).c_str(), stop);
    }
    Utils::SyncFolder(version);
    if (projectWriter) {
        if (!FolderStays()) {
            error = FolderMovedText();
            return false;
        }
        // Noted first: a rollback from here on puts the project file back too.
        dated = true;
        if (!WriteJournal(error) || !projectWriter(error))
            return false;
        App::PauseAtStep("dated", stop);
    }
    state = StatePlaced;
    return WriteJournal(error);
}

bool PreplotRunJournal::Commit(std::string& error)
{
    std::string failure;
    if (RemoveFoldersOfCompleteRun(failure))
        return true;
    error = "The run's files are in place, but " + failure +
            ": the next run or opening of the project removes it.";
    return false;
}

bool PreplotRunJournal::RemoveFoldersOfCompleteRun(std::string& failure)
{
    resolved = true;
    if (RemoveFolders(&failure, true))
        return true;
    if (Exists(folderPath)) {
        const std::lock_guard<std::mutex> lock(keptLock);
        KeptForCleanUp().push_back(folderPath);
    }
    return false;
}

bool PreplotRunJournal::Rollback(std::string& error)
{
    if (resolved)
        return true;
    // The project's folder removed with the run's journal in it: nothing is left to put back.
    if (!FollowMovedFolder()) {
        if (folder)
            folder->Keep();
        resolved = true;
        return true;
    }
    // An undo that was cut short has put some previous files back already.
    const bool resumed = state == StateUndoing;
    if (state == StatePlacing || state == StatePlaced) {
        // A kill while the moves are undone must not let the next recovery take them for complete.
        // A journal that cannot be written (a full disk) does not stop the undo itself.
        state = StateUndoing;
        std::string ignored;
        (void)WriteJournal(ignored);
    }
    // The version folder's files first, then this run's own files go, so that
    // the stores are put back in the room the run found. What could not be put
    // back stays with its copies for the next recovery.
    const bool large = stopped && IsLargeToRemove();
    const bool placedSetAside = large && state == StateUndoing && SetAsidePlacedFiles();
    const bool moved = state != StateUndoing || UndoMoves(resumed, placedSetAside, error);
    const bool setAside = large && moved && SetAsideWritingFolder();
    if (!setAside)
        RemoveWrittenFiles(moved);
    bool restored = moved && RestoreStores(error);
    if (!restored && setAside) {
        // The room the set-aside files hold may be what the stores need.
        std::error_code ignored;
        fs::remove_all(fs::path(folderPath) / SetAsideRunName, ignored);
        restored = RestoreStores(error);
    }
    removeAfterward = setAside;
    if (!restored || !RestoreProjectFile(error)) {
        removeAfterward = false;
        if (folder)
            folder->Keep();
        resolved = true;
        return false;
    }
    RemoveFolders();
    resolved = true;
    return true;
}

void PreplotRunJournal::RemoveWrittenFiles(bool allMovedBack) const
{
    if (writingFolder.empty() || !MayChange(writingFolder))
        return;
    std::error_code code;
    if (allMovedBack) {
        fs::remove_all(writingFolder, code);
        return;
    }
    // The previous files not yet put back stay; without the identities of
    // the placed files (a journal of an earlier form) a file of this run's
    // back in the writing folder is what tells it was taken out.
    if (std::any_of(moves.begin(), moves.end(), [](const Move& move) { return move.place && move.identity.empty(); }))
        return;
    for (fs::directory_iterator entry(writingFolder, code), end; !code && entry != end; entry.increment(code))
        if (entry->path().filename() != SetAsideFolderName) {
            std::error_code ignored;
            fs::remove_all(entry->path(), ignored);
        }
}

bool PreplotRunJournal::IsLargeToRemove() const
{
    // About a second a gigabyte to remove; a rename takes no time.
    constexpr std::uintmax_t LargeBytes = 64u << 20;
    if (folderPath.empty())
        return false;
    std::uintmax_t bytes = App::OwnedFolder::BytesUnder(folderPath);
    if (writingFolder.empty() || !MayChange(writingFolder))
        return bytes >= LargeBytes;
    bytes += App::OwnedFolder::BytesUnder(writingFolder);
    for (const Move& move : moves) {
        if (HoldsPlacedFile(move))
            bytes += App::OwnedFolder::BytesUnder((fs::path(versionFolder) / move.name).string());
    }
    return bytes >= LargeBytes;
}

bool PreplotRunJournal::SetAsidePlacedFiles() const
{
    if (!MayChange(versionFolder) || !IsFolder(writingFolder))
        return false;
    // Back where they were written: the undo then finds them gone from the version folder.
    bool moved = false;
    for (const Move& move : moves) {
        const fs::path destination = fs::path(versionFolder) / move.name;
        const fs::path fresh = fs::path(writingFolder) / move.name;
        if (!Exists(fresh) && HoldsPlacedFile(move) && std::rename(destination.c_str(), fresh.c_str()) == 0)
            moved = true;
    }
    return moved;
}

bool PreplotRunJournal::SetAsideWritingFolder()
{
    // None made yet, or not this journal's to change: only the copies are set aside.
    if (writingFolder.empty() || !MayChange(writingFolder) || !IsFolder(writingFolder))
        return true;
    // Only a folder that holds none of the previous files any more; on another
    // file system than the journal's the files are removed one by one.
    std::error_code code;
    const fs::path replaced = fs::path(writingFolder) / SetAsideFolderName;
    if (IsFolder(replaced) && !fs::is_empty(replaced, code))
        return false;
    return std::rename(writingFolder.c_str(), (fs::path(folderPath) / SetAsideRunName).c_str()) == 0;
}

bool PreplotRunJournal::RestoreProjectFile(std::string& error) const
{
    if (!dated || projectCopy.empty())
        return true;
    const fs::path copy = fs::path(folderPath) / projectCopy;
    // Put back already (a rollback that stopped after it): the copy's name is gone.
    if (!Exists(copy))
        return true;
    // A symlinked project file was replaced at its target: put back there.
    const fs::path link = fs::path(ProjectFolder()) / projectName;
    std::error_code code;
    const fs::path live = fs::canonical(link, code);
    if (code) {
        error = Utils::FileFailureText("Cannot restore file", link.string(), code.value());
        return false;
    }
    // A target outside a copied project folder is the original's to put back.
    if (!MayChange(live.string()))
        return true;
    // The same file still (the run never replaced it): nothing to put back.
    const App::FileIdentity now = App::FileIdentity::Of(live.string(), true);
    const bool liveThere = now.Exists();
    if (now.IsSameFile(App::FileIdentity::Of(copy.string(), true)))
        return true;
    std::ifstream file(copy, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The same bytes (a file that could not be replaced, an immutable or
    // read-only one, was never written): nothing to put back either, and the
    // file need not take a rename.
    if (!file.bad() && liveThere && now.size == bytes.size()) {
        std::ifstream current(live, std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(current)), std::istreambuf_iterator<char>());
        if (!current.bad() && held == bytes)
            return true;
    }
    if (std::rename(copy.c_str(), live.c_str()) == 0)
        return true;
    // Another file system than the journal's (a link's target elsewhere).
    const int failure = file.bad() ? EIO : Utils::ReplaceFileWhole(live.string(), bytes);
    if (failure != 0) {
        error = Utils::FileFailureText("Cannot restore file", live.string(), failure);
        return false;
    }
    return true;
}
bool PreplotRunJournal::UndoMoves(bool resumed, bool placedSetAside, std::string& error)
{
    const fs::path writingPath = writingFolder;
    const fs::path versionPath = versionFolder;
    const fs::path setAside = writingPath / SetAsideFolderName;
    // A version folder outside a copied project folder is the original's to put back.
    if (!MayChange(versionFolder))
        return true;
    bool undone = true;
    // The folder is synced only where the undo changed it: a stop before the
    // first move waits on no disk.
    bool changed = placedSetAside;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        const fs::path destination = versionPath / move->name;
        const fs::path fresh = writingPath / move->name;
        const fs::path previous = setAside / move->name;
        if (move->place && !move->identity.empty()) {
            // This run's file, told by its identity, goes at once: its room is the undo's.
            if (HoldsPlacedFile(*move)) {
                if (::unlink(destination.c_str()) == 0)
                    changed = true;
                else if (errno != ENOENT) {
                    error = Utils::FileFailureText("Cannot remove file", destination.string(), errno);
                    undone = false;
                }
            } else if (!resumed && IsFolder(writingPath) && !Exists(fresh) && !Exists(previous) &&
                       IsPlainFile(destination)) {
                // Moved there, with no previous file to put back, and not the
                // file the run placed: whose it is now cannot be told, so it stays.
                leftFiles.emplace_back(destination.string(), RunFiles::PlacedFileIdentity(destination));
                leftNotes.push_back("The file " + destination.string() +
                                    " is left as it is: a run that ended before it was complete placed a file of "
                                    "that name, and this one " +
                                    (move->digest.empty() ? "differs from it in size or time (it was changed since, "
                                                            "or copied without its time)"
                                                          : "differs from it in its bytes (it was changed since)") +
                                    ".");
            }
        } else if (move->place && !Exists(fresh) && IsFolder(writingPath) && IsPlainFile(destination)) {
            // This run's file left its writing folder only by its move: take it out again.
            if (std::rename(destination.c_str(), fresh.c_str()) == 0)
                changed = true;
            else {
                error = Utils::FileFailureText("Cannot move file back", destination.string(), errno);
                undone = false;
            }
        }
        if (Exists(previous)) {
            if (std::rename(previous.c_str(), destination.c_str()) == 0)
                changed = true;
            else {
                error = Utils::FileFailureText("Cannot move file back", destination.string(), errno);
                undone = false;
            }
        }
    }
    if (changed)
        Utils::SyncFolder(versionFolder);
    return undone;
}

bool PreplotRunJournal::RestoreStores(std::string& error) const
{
    bool restored = true;
    for (const Store& store : stores) {
        const std::string live = (fs::path(ProjectFolder()) / store.liveName).string();
        // A store linked outside a copied project folder is the original's to put back.
        if (!MayChange(live))
            continue;
        if (store.backupName.empty()) {
            // The run made the store: it goes, with the journal SQLite may have left beside it.
            std::error_code ignored;
            if (IsPlainFile(live)) {
                fs::remove(live, ignored);
                fs::remove(live + "-journal", ignored);
            }
            continue;
        }
        // A journal SQLite left beside an unchanged store (a kill inside a
        // transaction, before its journal's first sync) goes too.
        DB::RollBackHotJournal(live);
        if (RunFiles::StoreStamp(live) == store.stamp)
            continue;
        std::string reason;
        if (!DB::RestoreDatabase((fs::path(folderPath) / store.backupName).string(), live, &reason)) {
            error = "Cannot restore file: " + live + ": " + reason;
            restored = false;
        }
    }
    return restored;
}

bool PreplotRunJournal::RemoveFolders(std::string* failure, bool complete)
{
    // What stays though it was to go: told by the first such folder.
    const auto left = [&](const std::string& folder, const std::error_code& code) {
        if (failure)
            *failure = "the hidden folder " + folder + " could not be removed (" +
                       Utils::SystemErrorText(code ? code.value() : EIO) + ")";
        return false;
    };
    std::error_code ignored;
    if (!writingFolder.empty() && MayChange(writingFolder)) {
        std::error_code code;
        fs::remove_all(writingFolder, code);
        // Of a complete run it may hold the previous files the run set aside:
        // the journal stays, its state "placed", until a recovery removes the
        // folder. One left by an undo holds none (they were put back): the
        // next run of the project removes it.
        if (Exists(writingFolder)) {
            if (complete) {
                if (folder)
                    folder->Keep();
                return left(writingFolder, code);
            }
            (void)left(writingFolder, code);
        }
    }
    // A writing folder made but not yet noted when the run was killed: named
    // by the same process's marks as the journal's folder.
    const std::string journalName = fs::path(folderPath).filename().string();
    const std::string tagName = folderProjectName.empty() ? projectName : folderProjectName;
    const std::string prefix = JournalFolderPrefixOf(tagName);
    constexpr std::size_t RandomPartLength = 6;
    if (!versionFolder.empty() && MayChange(versionFolder) && journalName.rfind(prefix, 0) == 0 &&
        journalName.size() > prefix.size() + RandomPartLength) {
        const std::string owner = journalName.substr(prefix.size(), journalName.size() - prefix.size() - RandomPartLength);
        const std::string start = WritingFolderPrefix(tagName) + owner;
        std::error_code code;
        for (fs::directory_iterator entry(versionFolder, code), end; !code && entry != end; entry.increment(code))
            if (entry->path().filename().string().rfind(start, 0) == 0 && IsFolder(entry->path()))
                fs::remove_all(entry->path(), ignored);
    }
    if (removeAfterward) {
        // Without its journal the folder is a leftover the next recovery removes,
        // if the removal after the run's answer does not come first.
        if (::unlink((fs::path(folderPath) / JournalName).c_str()) == 0 || errno == ENOENT) {
            App::OwnedFolder::RemoveAfterward(folderPath);
            if (folder)
                folder->Keep();
            return true;
        }
    }
    if (folderPath.empty())
        return true;
    if (folder)
        folder->Keep();
    std::error_code code;
    fs::remove_all(folderPath, code);
    if (Exists(folderPath))
        return left(folderPath, code);
    return writingFolder.empty() || !MayChange(writingFolder) || !Exists(writingFolder);
}

}  // namespace Domain
