#pragma once
// Path parts, extensions, valid file names, numbered file series, folders and
// small C-stream helpers. Paths are UTF-8 texts with "/" as folder delimiter;
// the path-part functions also accept the "\" of paths stored by older files
// ("C:\data\line.p190"), and the functions that touch the file system turn "\"
// into "/" first. Nothing here throws.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Utils {

// ---------------------------------------------------------------------------
// Path parts and extensions (an empty path always gives an empty text)

// The part after the last "/" or "\".
std::string GetFileName(std::string_view path);
std::string GetFileNameWithoutExtension(std::string_view path);
// The folder part of the trimmed path without a trailing delimiter; a root
// ("/", "C:\") keeps its delimiter; empty when the path holds no delimiter.
std::string GetDirectoryName(std::string_view path);
// Absolute and lexically normalised ("." and ".." resolved without following links).
std::string GetFullPath(std::string_view path);
std::string GetFullPathWithoutExtension(std::string_view path);
// An empty folder gives the name, an empty name the folder, a rooted name
// itself; otherwise the two joined by "/" unless the folder ends with a delimiter.
std::string CombinePath(std::string_view folder, std::string_view name);
// The text after the last "." of the file name; empty when there is none or it is the last character.
std::string GetExtension(std::string_view path);
// The path without the last extension of its file name (and without a lone final ".").
std::string RemoveExtension(std::string_view path);
// extension without its dot; an empty extension removes it.
std::string ChangeExtension(std::string_view path, std::string_view extension);
// The path unless its extension equals the given one exactly (case-sensitive),
// else path + "." + extension: "a.TXT" with "txt" gives "a.TXT.txt".
std::string EnsureExtension(std::string_view path, std::string_view extension);
// "_" + text + "_" for a reserved device name (CON, PRN, AUX, CLOCK$, NUL,
// COM0..9, LPT0..9, any case) and for "." and ".."; then \ / : * ? " < > | and
// control characters become "_". 'Line 1/2: A*B?' gives 'Line 1_2_ A_B_'.
std::string MakeValidFileName(std::string_view text);
// The file that many places further in a series numbered by the next-to-last
// extension: 'survey.007.txt' +1 gives 'survey.008.txt'; 'survey.txt' +1 gives
// 'survey.000.txt'; 'survey.v5.txt' +1 gives 'survey.06.txt'. A file name
// without "." and a step below 0 come back unchanged.
std::string StepNumberedFileName(std::string_view path, int step);
std::string NextNumberedFileName(std::string_view path);
std::string PreviousNumberedFileName(std::string_view path);
// "\" turned into "/".
std::string ToForwardSlashes(std::string_view path);
// The identity of a file path: std::filesystem::weakly_canonical, so "/a/b/../p.kvprj"
// and "/a/p.kvprj" (and a symbolic link to it) are one file; letter case counts.
// An empty path stays empty.
std::string GetCanonicalPath(std::string_view path);
// GetCanonicalPath of both equal; two empty paths are not one file.
bool IsSameFile(std::string_view first, std::string_view second);

// ---------------------------------------------------------------------------
// Folders and program paths

// Creates the folder and its missing parents; true when it exists afterwards.
bool EnsureFolder(std::string_view folder);
// The folders of the path that EnsureFolder would make (those missing), the
// deepest first; empty when the folder exists.
std::vector<std::string> MissingFolders(std::string_view folder);
// Removes each folder of the list that is empty, in the list's order: the
// folders MissingFolders named go again once nothing was put in them.
void RemoveEmptyFolders(const std::vector<std::string>& folders);
std::string GetProgramPath();
std::string GetProgramName();
std::string GetProgramFolder();
// The user's application data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string GetHomePath();
// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::string GetConfigHome();
// GetHomePath() + "/Vorn/" + subPath.
std::string GetUserDataFolder(std::string_view subPath);
// Names (no folder) of every entry of the folder (files, folders, hidden
// entries) matching the pattern, "*" and "?" as wildcards and ASCII case
// ignored ("*.*" matches every name), sorted by name; empty when the folder
// cannot be read.
std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern);

// ---------------------------------------------------------------------------
// Files on C streams

// The path reduced to its file name without folder and extension, in place.
void StripToFileName(std::string& path);
// Null for a missing file opened for reading, else the C open.
std::FILE* OpenCFileNarrow(const std::string& path, const char* mode);
std::FILE* OpenCFile(std::string_view path, std::string_view mode);
// Closes a non-null stream and sets it to null.
void CloseCFile(std::FILE*& file);
// Size in bytes, the stream position unchanged; 0 for a null or unseekable stream.
std::int64_t GetOpenFileSize(std::FILE* file);
// Size in bytes of a regular file; 0 when it is missing, unreadable or not a file.
std::int64_t GetFileSize(std::string_view path);

// When a file was last changed and its size, to tell whether it changed since it was read.
struct FileStamp {
    std::int64_t modified = 0;  // nanoseconds since 1970-01-01 UTC
    std::int64_t size = -1;     // -1: not known (the file is missing, or was never looked at)
    bool IsKnown() const { return size >= 0; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file the path names (links followed); unknown when it is missing.
FileStamp GetFileStamp(std::string_view path);

// The bytes into a new file beside path, flushed to the disk and renamed over
// it, the folder flushed after: the file is always either the old one whole or
// the new one whole, never cut short. The new file keeps the old one's mode and
// group. 0, or the errno of the failure (the old file then stays as it was).
int ReplaceFileWhole(const std::string& path, const std::string& bytes);
// The folder's entries (a rename, a new file) reach the disk.
void SyncFolder(const std::string& folder);
// What tells the folder at the path from another put there since, or a copy
// of it: its mark (App::FileIdentity::MarkText: file system, inode and time of
// birth), which a rename or move on its file system keeps; empty when no
// folder is there (links followed, the path taken as it is). Marks kept by
// earlier forms are compared with App::IsSameMark.
std::string GetFolderIdentity(const std::string& path);

// ---------------------------------------------------------------------------
// Failures

// The system's words for an errno value ("No space left on device").
std::string SystemErrorText(int errorNumber);
// "<what>: <path>: <the system's words>", e.g. "Cannot write file: /p/a.P190: File
// too large"; without the reason for 0.
std::string FileFailureText(std::string_view what, std::string_view path, int errorNumber);
// Empty when the path is a regular file (after links) or nothing; else "<what>:
// <path>: Is a directory" or "<what>: <path>: not a regular file". Opening a FIFO
// or a device could wait for ever or read without end: asked before opening.
std::string NonRegularFileFault(std::string_view what, std::string_view path);

}  // namespace Utils
