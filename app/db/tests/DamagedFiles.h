#pragma once
// Database files damaged as a disk fault, a copy cut short or a careless user
// damage them, for the tests of every store that opens a file from outside.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace TestSupport {

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The first bytes of the table's root page (its header and cell pointers)
// overwritten with 0xFF, as a disk fault would: SQLite finds the page malformed.
inline void DamageTablePage(const std::string& path, const std::string& table)
{
    sqlite3* connection = nullptr;
    int rootPage = 0;
    int pageSize = 0;
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "select rootpage, (select page_size from pragma_page_size) from sqlite_master "
                                "where type='table' and name=?";
        if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                rootPage = sqlite3_column_int(statement, 0);
                pageSize = sqlite3_column_int(statement, 1);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(connection);
    if (rootPage < 2 || pageSize <= 0)
        return;
    std::string bytes = ReadFileBytes(path);
    const std::size_t start = static_cast<std::size_t>(rootPage - 1) * static_cast<std::size_t>(pageSize);
    for (std::size_t i = start; i < start + 256 && i < bytes.size(); ++i)
        bytes[i] = '\xFF';
    WriteFileBytes(path, bytes);
}

// The first bytes only, as a copy that stopped short.
inline void CutFile(const std::string& path, std::size_t size)
{
    std::filesystem::resize_file(path, size);
}

// Some other file under the database's name.
inline void ReplaceByText(const std::string& path)
{
    WriteFileBytes(path, "These are the notes of the survey, not a database.\n");
}

}  // namespace TestSupport
