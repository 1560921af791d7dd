/*
 * Reads, binds and names the metadata columns that EPSG tables share, so that the table mappers
 * needn't repeat them. The three helpers rely on one column order and must change together.
 */
#include "domain/epsg/store/DBMapper.h"

#include "domain/epsg/entities/EntityRecords.h"

namespace Domain::EPSG {

void DBMapper::ReadMetaData(const DB::SQLiteResult& row, EntityMetaData& metadata, int firstColumn,
                            bool withRemarks)
{
    int column = firstColumn;
    // Without remarks the other columns move up by one: from firstColumn 4, deprecated is at 9
    // with remarks and at 8 without.
    if (withRemarks)
        metadata.remarks = row.GetText(column++);
    metadata.informationSource = row.GetText(column);
    metadata.dataSource = row.GetText(column + 1);
    ReadRevisionDate(row.GetText(column + 2), metadata);
    metadata.changeId = row.GetText(column + 3);
    metadata.deprecated = row.GetInt(column + 4) > 0;
}

void DBMapper::ReadRevisionDate(const std::string& text, EntityMetaData& metadata)
{
    std::string error;
    metadata.revisionDate = ParseRevisionDate(text, &error);
    // Messages are appended, so those already in the record stay.
    if (!error.empty())
        metadata.integrityMessages.push_back(error);
}

void DBMapper::BindMetaData(DB::SQLiteQuery& statement, const EntityMetaData& metadata, bool withRemarks)
{
    if (withRemarks)
        statement.BindText(metadata.remarks);
    statement.BindText(metadata.informationSource);
    statement.BindText(metadata.dataSource);
    statement.BindText(FormatRevisionDate(metadata.revisionDate));
    statement.BindText(metadata.changeId);
    statement.BindInt(metadata.deprecated ? 1 : 0);
}

// Yields six markers with remarks and five without, in the order BindMetaData fills them.
std::string DBMapper::GetMetaDataUpdateSql(bool withRemarks, bool isLast)
{
    std::string sql = withRemarks ? "remarks = ?, " : "";
    sql += "information_source = ?, data_source = ?, revision_date = ?, change_id = ?, deprecated = ? ";
    if (!isLast)
        sql += ",";
    return sql;
}

}  // namespace Domain::EPSG
