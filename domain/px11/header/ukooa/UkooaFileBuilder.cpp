/*
 * Maps a file type number to the builder class for that format and small numbers to
 * single-character identifiers. Both SPS revisions share one class, which tells them apart by the
 * file type passed on to it. An unknown type gives a null pointer, so callers must test the result
 * before use.
 */
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"

#include "domain/px11/header/ukooa/P190FileBuilder.h"
#include "domain/px11/header/ukooa/P698FileBuilder.h"
#include "domain/px11/header/ukooa/SPSFileBuilder.h"

namespace Domain {

char UkooaIdCharacter(int n)
{
    static constexpr char Characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The array size includes the terminating zero, hence the minus 1: 61 gives 'z' and 62 a
    // blank.
    if (n < 0 || n >= static_cast<int>(sizeof Characters) - 1)
        return ' ';
    return Characters[n];
}

std::unique_ptr<UkooaFileBuilder> UkooaFileBuilder::Create(int fileType, App::StreamWriter* writer,
                                                           UkooaFileBuilderParms parms)
{
    switch (fileType) {
    case UkooaP190: return std::make_unique<P190FileBuilder>(fileType, writer, parms);
    case UkooaSPSRevision1:
    case UkooaSPSRevision2: return std::make_unique<SPSFileBuilder>(fileType, writer, parms);
    case UkooaP698: return std::make_unique<P698FileBuilder>(fileType, writer, parms);
    default: return nullptr;
    }
}

}  // namespace Domain
