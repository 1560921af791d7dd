#pragma once
// The byte source under a stream source: a plain file, or one entry of a zip archive
// read as if it were a seekable file.

#include "app/DateTime.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace App {

class IStreamFilter {
public:
    virtual ~IStreamFilter() = default;
    virtual bool IsOpen() const = 0;
    virtual std::int64_t GetSize() const = 0;
    virtual std::int64_t GetPosition() const = 0;
    virtual void Seek(std::int64_t position) = 0;
    // Bytes delivered (0 at the end); negative for a read error of a zip entry.
    virtual std::int64_t Read(char* destination, std::int64_t count) = 0;
    virtual bool Eof() const = 0;
    // 0.0 when the file or entry did not open.
    virtual TDateTime GetFileDate() const = 0;
};

// Chooses the filter from the path: a plain file; "archive.zip > entry"; or
// "archive.zip" alone, which reads the entry named like the archive without its
// extension. The ".zip" test ignores case. Empty for an empty path.
std::shared_ptr<IStreamFilter> CreateStreamFilter(const std::string& path);

class UncompressedStreamFilter final : public IStreamFilter {
public:
    explicit UncompressedStreamFilter(const std::string& path);
    ~UncompressedStreamFilter() override;
    UncompressedStreamFilter(const UncompressedStreamFilter&) = delete;
    UncompressedStreamFilter& operator=(const UncompressedStreamFilter&) = delete;

    bool IsOpen() const override { return file_ != nullptr; }
    // The size when the file was opened: a file that grows meanwhile is read only that far.
    std::int64_t GetSize() const override { return size_; }
    std::int64_t GetPosition() const override;
    void Seek(std::int64_t position) override;
    std::int64_t Read(char* destination, std::int64_t count) override;
    bool Eof() const override;
    TDateTime GetFileDate() const override;

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::int64_t size_ = -1;
};

class ZlibStreamFilter final : public IStreamFilter {
public:
    // The entry is looked up without regard to the case of ASCII letters.
    ZlibStreamFilter(const std::string& archivePath, const std::string& entryName);
    ~ZlibStreamFilter() override;
    ZlibStreamFilter(const ZlibStreamFilter&) = delete;
    ZlibStreamFilter& operator=(const ZlibStreamFilter&) = delete;

    bool IsOpen() const override { return open_; }
    std::int64_t GetSize() const override;
    std::int64_t GetPosition() const override { return position_; }
    // A deflated entry cannot seek: it is rewound and read forward to the target.
    void Seek(std::int64_t position) override;
    std::int64_t Read(char* destination, std::int64_t count) override;
    bool Eof() const override;
    TDateTime GetFileDate() const override;

private:
    bool Rewind();

    std::string archivePath_;
    std::string entryName_;
    bool open_ = false;
    void* archive_ = nullptr;  // minizip unzFile
    bool entryFound_ = false;
    std::uint64_t uncompressedSize_ = 0;
    int entryDate_[6] = {};  // year, month 1-12, day, hour, minute, second
    std::int64_t position_ = 0;
};

// Last-write date and time of a file or folder in local time; empty when it cannot be read.
bool GetFileLastWriteTime(const std::string& path, TDateTime& value);

}  // namespace App
