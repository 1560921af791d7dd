#pragma once
// The per-project preplot database beside the project file: preplot lines and
// their segments, stored polygons and their nodes, the change log of parameter
// edits and the plot bookmarks. Schema version 8.

#include "domain/project/data/EntityDao.h"

#include <functional>
#include <string>
#include <vector>

namespace Domain {
struct PreplotLine;
struct PreplotLineSegment;
struct PreplotPolygon;
struct PreplotPolygonNode;
struct ProjectParmChange;
struct PlotBookmark;
}  // namespace Domain

namespace DB {

class PreplotLineDao : public EntityDao<Domain::PreplotLine> {
public:
    PreplotLineDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::PreplotLine& line, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::PreplotLine& line) const override;
};

// The columns J1 and I2 hold the end point's I and the start point's J: files
// have always been written that way, and reading uses the same mapping.
class PreplotLineSegmentDao : public EntityDao<Domain::PreplotLineSegment> {
public:
    PreplotLineSegmentDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::PreplotLineSegment& segment, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::PreplotLineSegment& segment) const override;
};

class PreplotPolygonDao : public EntityDao<Domain::PreplotPolygon> {
public:
    PreplotPolygonDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::PreplotPolygon& polygon, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::PreplotPolygon& polygon) const override;
};

class PreplotPolygonNodeDao : public EntityDao<Domain::PreplotPolygonNode> {
public:
    PreplotPolygonNodeDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::PreplotPolygonNode& node, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::PreplotPolygonNode& node) const override;
};

class ProjectParmChangeDao : public EntityDao<Domain::ProjectParmChange> {
public:
    ProjectParmChangeDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::ProjectParmChange& change, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::ProjectParmChange& change) const override;
};

class PlotBookmarkDao : public EntityDao<Domain::PlotBookmark> {
public:
    PlotBookmarkDao();
    std::string GetUpdateSQL() const override;
    std::string GetInsertSQL() const override;
    void Bind(SQLiteQuery& query, const Domain::PlotBookmark& bookmark, bool forUpdate) const override;
    void Read(const SQLiteResult& row, Domain::PlotBookmark& bookmark) const override;
};

// Lives for one operation: construct on the path, use the data-access objects,
// destroy. Opening creates the folder and file when missing and brings an older
// schema to 8 in one transaction (rows are copied, never dropped); a file of a
// newer schema is opened read-only with a warning and keeps its version.
class PreplotDB : public SQLiteDB {
public:
    static constexpr int SchemaVersion = 8;

    explicit PreplotDB(const std::string& path);
    ~PreplotDB() override;

    // The six create statements, each ending with ";".
    static std::string GetCreateScript();
    // SQLite's quick check of an existing file, read only: empty when it is
    // sound (or new), else "The project's preplot database is damaged: <full path>"
    // with SQLite's own text on the next line.
    static std::string CheckFile(const std::string& path);

    // Stores the lines and their segments in one transaction with one prepared
    // statement per table: every line gets its new row id, every segment that
    // id and its position in the line. On a failure nothing is stored, nor
    // when stop, asked every few thousand rows, says so (false, no error).
    bool InsertLines(std::vector<Domain::PreplotLine>& lines, const std::function<bool()>& stop = {});

    // Null when opening failed (see the error list).
    PreplotLineDao* preplotLineDao = nullptr;
    PreplotLineSegmentDao* preplotLineSegmentDao = nullptr;
    PreplotPolygonDao* preplotPolygonDao = nullptr;
    PreplotPolygonNodeDao* preplotPolygonNodeDao = nullptr;
    ProjectParmChangeDao* projectParmChangeDao = nullptr;
    PlotBookmarkDao* plotBookmarkDao = nullptr;

private:
    // Brings the tables of the stored version to the current layout, inside
    // the opening transaction; throws to abandon the whole migration.
    static void Migrate(SQLite& connection, int storedVersion);
};

}  // namespace DB
