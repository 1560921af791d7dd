/*
 * Compares two external data parameter records field by field, using exact text comparison.
 */
#include "domain/project/model/ExdatParms.h"

namespace Domain {

bool ExdatParms::Equals(const ExdatParms& a, const ExdatParms& b)
{
    // Delimiters count even for fixed-width records, and "^t" differs from a real tab.
    return a.Type == b.Type && a.data_file_path == b.data_file_path && a.format == b.format &&
           a.delimited == b.delimited && a.delimiter == b.delimiter && a.start_record == b.start_record &&
           a.ColonAsDelimiter == b.ColonAsDelimiter;
}

}  // namespace Domain
