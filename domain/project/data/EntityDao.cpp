/*
 * Supplies the row id that EntityDao stores into inserted records.
 */
#include "domain/project/data/EntityDao.h"

#include <sqlite3.h>

namespace DB {

std::int64_t LastInsertRowId(const SQLite& connection)
{
    // Zero before any insert; the next insert replaces it.
    return sqlite3_last_insert_rowid(connection.GetHandle());
}

}  // namespace DB
