/*
 * Writes text either directly to a file through stdio or, through a deflater, into one entry of a
 * new zip archive. Both writers convert the text with Encode, pass on the bytes and add their line
 * end. The first failed write sets writeFailed_, which turns later writes into no-ops and keeps
 * Close from adding a second message. Close finishes the output and clears the handle, so calling
 * it again, as the destructor does, only returns the same result.
 */
#include "app/StreamWriter.h"

#include "app/Cp1252.h"
#include "app/DateTime.h"
#include "app/ParallelDeflate.h"
#include "app/Zip.h"

#include <minizip/zip.h>

#include <cerrno>

namespace App {

void StreamWriter::WriteIndented(const std::string& text, int indent)
{
    if (indent > 0) {
        WriteLine(std::string(static_cast<std::size_t>(indent), ' ') + text);
    } else {
        WriteLine(text);
    }
}

void StreamWriter::NoteFailure(int errorNumber)
{
    // Later failures often follow from the first, so its number is kept. A noted 0 leaves the
    // place free for the next failure.
    if (errorNumber_ == 0)
        errorNumber_ = errorNumber;
}

// The result refers to either text or buffer, so both must outlive its use.
const std::string& StreamWriter::Encode(const std::string& text, std::string& buffer) const
{
    // ASCII text is its own Windows-1252: written as it is, without a copy per line.
    if (encoding_ == TextEncoding::Utf8 || Utils::IsAscii(text)) {
        return text;
    }
    buffer = Utils::Utf8ToCp1252(text);
    return buffer;
}

// ---------------------------------------------------------------------------

TextStreamWriter::TextStreamWriter(const std::string& path, TextEncoding encoding) : StreamWriter(path, encoding)
{
    // Binary mode, so that the CR LF written for each line reaches the disk unchanged on Windows
    // too.
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        NoteFailure(errno);
        AddError("Unable to open output file: " + path);
    }
}

TextStreamWriter::~TextStreamWriter() { Close(); }

void TextStreamWriter::WriteLine(const std::string& text)
{
    if (file_ == nullptr || writeFailed_) {
        return;
    }
    std::string converted;
    const std::string& bytes = Encode(text, converted);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fwrite("\r\n", 1, 2, file_) != 2) {
        // Reported once; the rest of the output is dropped.
        NoteFailure(errno);
        writeFailed_ = true;
        AddError("Unable to write output file: " + GetPath());
    }
}

void TextStreamWriter::WritePart(const std::string& text)
{
    if (file_ == nullptr || writeFailed_) {
        return;
    }
    std::string converted;
    const std::string& bytes = Encode(text, converted);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        NoteFailure(errno);
        writeFailed_ = true;
        AddError("Unable to write output file: " + GetPath());
    }
}

bool TextStreamWriter::Close()
{
    if (file_ == nullptr) {
        return !HasErrors();
    }
    // errno is noted directly after each call, before the next can change it. fclose runs even if
    // the flush failed, because the file must be released either way.
    const bool flushed = std::fflush(file_) == 0;
    if (!flushed)
        NoteFailure(errno);
    const bool closed = std::fclose(file_) == 0;
    if (!closed)
        NoteFailure(errno);
    file_ = nullptr;
    if ((!flushed || !closed) && !writeFailed_) {
        AddError("Unable to close output file: " + GetPath());
    }
    // Also false when an earlier open or write failed, even if closing went well.
    return !HasErrors();
}

// ---------------------------------------------------------------------------

ZipStreamWriter::ZipStreamWriter(const std::string& archivePath, const std::string& entryName,
                                 TextEncoding encoding)
    : StreamWriter(archivePath, encoding), entryName_(entryName)
{
    archive_ = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (archive_ == nullptr) {
        NoteFailure(errno);
        AddError("Unable to open output zip file: " + archivePath);
        return;
    }
    zip_fileinfo info = ZipInfoFromDateTime(Now());
    // On failure archive_ stays open with entryOpen_ false: writes are dropped, and Close skips
    // the entry and closes only the archive.
    if (OpenNewZipEntry(archive_, entryName, info, false, true) != ZIP_OK) {
        AddError("Unable to open file in zip file: " + entryName);
        return;
    }
    entryOpen_ = true;
    // The callback uses this and archive_, so the deflater has to be finished and destroyed while
    // the archive is still open. Each block must fit an unsigned, the length type minizip takes.
    deflate_ = std::make_unique<ParallelDeflate>([this](const char* data, std::size_t size) {
        if (zipWriteInFileInZip(archive_, data, static_cast<unsigned>(size)) == ZIP_OK)
            return true;
        NoteFailure(errno);
        return false;
    });
}

ZipStreamWriter::~ZipStreamWriter() { Close(); }

void ZipStreamWriter::WriteLine(const std::string& text)
{
    if (!entryOpen_ || writeFailed_) {
        return;
    }
    std::string converted;
    const std::string& bytes = Encode(text, converted);
    // deflate_ exists exactly while entryOpen_ is true, which the test above ensures.
    if (!deflate_->Write(bytes) || !deflate_->Write("\n", 1)) {
        writeFailed_ = true;
        AddError("Unable to write output zip file: " + GetPath());
    }
}

void ZipStreamWriter::WritePart(const std::string& text)
{
    if (!entryOpen_ || writeFailed_) {
        return;
    }
    std::string converted;
    const std::string& bytes = Encode(text, converted);
    if (!deflate_->Write(bytes)) {
        writeFailed_ = true;
        AddError("Unable to write output zip file: " + GetPath());
    }
}

bool ZipStreamWriter::Close()
{
    if (archive_ == nullptr) {
        return !HasErrors();
    }
    bool sound = true;
    if (entryOpen_) {
        // Finish has to come first: it hands over the remaining output, and the size and checksum
        // are complete only then.
        if (!deflate_->Finish() && !writeFailed_) {
            writeFailed_ = true;
            AddError("Unable to write output zip file: " + GetPath());
        }
        // minizip received data already deflated, so it cannot work out the size and CRC of the
        // original text and must be given them.
        sound = zipCloseFileInZipRaw64(archive_, deflate_->Size(), deflate_->Crc32()) == ZIP_OK;
        if (!sound)
            NoteFailure(errno);
        entryOpen_ = false;
        deflate_.reset();
    }
    // Called even if closing the entry failed: it writes the archive's central directory and frees
    // the handle.
    if (zipClose(archive_, nullptr) != ZIP_OK) {
        NoteFailure(errno);
        sound = false;
    }
    archive_ = nullptr;
    if (!sound && !writeFailed_) {
        AddError("Unable to close output zip file: " + GetPath());
    }
    return !HasErrors();
}

// ---------------------------------------------------------------------------

StreamWriter* CreateTextStreamWriter(const std::string& path, TextEncoding encoding)
{
    // The pointer is not null even when the file could not be opened; only the error list tells.
    return new TextStreamWriter(path, encoding);
}

StreamWriter* CreateZipStreamWriter(const std::string& archivePath, const std::string& entryName,
                                    TextEncoding encoding)
{
    return new ZipStreamWriter(archivePath, entryName, encoding);
}

}  // namespace App
