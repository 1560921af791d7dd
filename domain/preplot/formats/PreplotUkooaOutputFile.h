#pragma once
// What the P1/90, SPS and P6/98 preplot writers share: the output file with
// its builder, opened and closed with the writers' messages, and the count of
// positions that could not be converted, reported once per file.

#include <memory>
#include <string>

namespace App {
class ModuleErrorHandler;
class TextStreamWriter;
}  // namespace App

namespace Domain {

class UkooaFileBuilder;
struct UkooaFileBuilderParms;

// The builder options of the preplot files: the first optionsOn of water
// depth, day and time, short SPS records, microsecond time, extended records
// and "C" records on, the others off; northings of 10,000,000 or more are
// written without decimals.
UkooaFileBuilderParms MakePreplotBuilderParms(int optionsOn);

// Creates or truncates the file (Windows-1252, CR LF) and makes the builder
// of the file type on it. A file that cannot be created gives "Cannot open
// file: <path>" and no builder.
class UkooaOutputFile {
public:
    UkooaOutputFile(App::ModuleErrorHandler& owner, const std::string& path, int fileType,
                    const UkooaFileBuilderParms& parms);
    ~UkooaOutputFile();
    UkooaOutputFile(const UkooaOutputFile&) = delete;
    UkooaOutputFile& operator=(const UkooaOutputFile&) = delete;

    bool IsOpen() const { return builder != nullptr; }
    UkooaFileBuilder& Builder() { return *builder; }
    // Releases the builder and closes the file; a failed write or close gives
    // "Cannot write file: <path>". False then, or when the file never opened.
    bool Close();

private:
    App::ModuleErrorHandler& owner;
    std::string path;
    std::unique_ptr<App::TextStreamWriter> writer;
    std::unique_ptr<UkooaFileBuilder> builder;
};

}  // namespace Domain
