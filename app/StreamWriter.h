#pragma once
// Line writers into a text file or into one deflated entry of a new zip archive
// (a KMZ is a zip holding the KML text). Text leaves them in Windows-1252, the code
// page of the exchange files, unless the writer is made for UTF-8 (a document that
// declares UTF-8, such as KML). Failures go to the writer's error list; the caller
// tests HasErrors after creating the writer and after Close.

#include "app/ModuleErrorHandler.h"

#include <cstdio>
#include <memory>
#include <string>

namespace App {

class ParallelDeflate;

// How the UTF-8 lines in memory are stored on disk.
enum class TextEncoding { Windows1252, Utf8 };

class StreamWriter : public ModuleErrorHandler {
public:
    StreamWriter(const std::string& path, TextEncoding encoding) : path_(path), encoding_(encoding) {}
    virtual ~StreamWriter() = default;
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    virtual void WriteLine(const std::string& text) = 0;
    // The text without a line end: a line of many megabytes is written in parts,
    // the last by WriteLine, so that its writer can stop between them.
    virtual void WritePart(const std::string& text) = 0;
    // Completes the output and reports a failure to do so; the destructor closes an
    // output left open but can report nothing. Lines written afterwards are dropped.
    virtual bool Close() = 0;
    // The text after indent blanks; an indent of 0 or less writes it unchanged.
    void WriteIndented(const std::string& text, int indent);
    const std::string& GetPath() const { return path_; }
    TextEncoding GetEncoding() const { return encoding_; }
    // The errno of the first failure to open, write or close ("No space left on
    // device" and the like, for the caller's message); 0 without one.
    int GetErrorNumber() const { return errorNumber_; }

protected:
    // Keeps the first failure's errno.
    void NoteFailure(int errorNumber);

    // The bytes of the line in the writer's encoding: the text itself when it needs no
    // conversion (ASCII, or any text in UTF-8 mode), else the converted copy in buffer.
    const std::string& Encode(const std::string& text, std::string& buffer) const;

private:
    std::string path_;
    TextEncoding encoding_;
    int errorNumber_ = 0;
};

// Lines end with CR LF.
class TextStreamWriter final : public StreamWriter {
public:
    explicit TextStreamWriter(const std::string& path, TextEncoding encoding = TextEncoding::Windows1252);
    ~TextStreamWriter() override;

    void WriteLine(const std::string& text) override;
    void WritePart(const std::string& text) override;
    bool Close() override;

private:
    std::FILE* file_ = nullptr;
    bool writeFailed_ = false;
};

// Lines of the entry end with LF alone. The archive is valid only after Close (or destruction).
// A write failure may be told at a later line or at Close: the text is deflated a part at a time.
class ZipStreamWriter final : public StreamWriter {
public:
    ZipStreamWriter(const std::string& archivePath, const std::string& entryName,
                    TextEncoding encoding = TextEncoding::Windows1252);
    ~ZipStreamWriter() override;

    void WriteLine(const std::string& text) override;
    void WritePart(const std::string& text) override;
    bool Close() override;

private:
    std::string entryName_;
    void* archive_ = nullptr;  // minizip zipFile
    // The entry's text deflated in parts on worker threads, handed to minizip as it stands.
    std::unique_ptr<ParallelDeflate> deflate_;
    bool entryOpen_ = false;
    bool writeFailed_ = false;
};

// New writers owned by the caller.
StreamWriter* CreateTextStreamWriter(const std::string& path, TextEncoding encoding = TextEncoding::Windows1252);
StreamWriter* CreateZipStreamWriter(const std::string& archivePath, const std::string& entryName,
                                    TextEncoding encoding = TextEncoding::Windows1252);

}  // namespace App
