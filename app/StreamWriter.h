#pragma once
// Line writers into a text file or into one deflated entry of a new zip archive
// (a KMZ is a zip holding the KML text). Text leaves them in Windows-1252. Failures
// go to the writer's error list; the caller tests HasErrors after creating the
// writer and after Close.

#include "app/ModuleErrorHandler.h"

#include <cstdio>
#include <string>

namespace App {

class StreamWriter : public ModuleErrorHandler {
public:
    explicit StreamWriter(const std::string& path) : path_(path) {}
    virtual ~StreamWriter() = default;
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    virtual void WriteLine(const std::string& text) = 0;
    // Completes the output and reports a failure to do so; the destructor closes an
    // output left open but can report nothing. Lines written afterwards are dropped.
    virtual bool Close() = 0;
    // The text after indent blanks; an indent of 0 or less writes it unchanged.
    void WriteIndented(const std::string& text, int indent);
    const std::string& GetPath() const { return path_; }

private:
    std::string path_;
};

// Lines end with CR LF.
class TextStreamWriter final : public StreamWriter {
public:
    explicit TextStreamWriter(const std::string& path);
    ~TextStreamWriter() override;

    void WriteLine(const std::string& text) override;
    bool Close() override;

private:
    std::FILE* file_ = nullptr;
    bool writeFailed_ = false;
};

// Lines of the entry end with LF alone. The archive is valid only after Close (or destruction).
class ZipStreamWriter final : public StreamWriter {
public:
    ZipStreamWriter(const std::string& archivePath, const std::string& entryName);
    ~ZipStreamWriter() override;

    void WriteLine(const std::string& text) override;
    bool Close() override;

private:
    std::string entryName_;
    void* archive_ = nullptr;  // minizip zipFile
    bool entryOpen_ = false;
    bool writeFailed_ = false;
};

// New writers owned by the caller.
StreamWriter* CreateTextStreamWriter(const std::string& path);
StreamWriter* CreateZipStreamWriter(const std::string& archivePath, const std::string& entryName);

}  // namespace App
