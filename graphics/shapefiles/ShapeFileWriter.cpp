/*
 * Writes points, polylines and polygons to a shapefile, with an attribute table in one of several
 * fixed column layouts. Shapes pass through Written, which turns a failed write into one recorded
 * error, and once an error is recorded further shapes are refused. CreateAttributeTable has to
 * come before the row methods, because it stores the flags that decide which columns exist. Rows
 * are filled by column index, so each row method must set its cells in the order of its column
 * table. P1 rows also reuse the cells of the row before, and Close finishes both files.
 */
#include "graphics/shapefiles/ShapeFileWriter.h"

#include "app/FileUtils.h"
#include "graphics/shapefiles/ShapeLibWrapper.h"

#include <bit>
#include <cstdint>

namespace App::Shapefiles {

namespace {

struct Column {
    const char* name;
    int kind;  // 0 text, 1 integer, 2 double
    int width;
    int decimals;
};

// These values fill Column::kind and reach AddField unchanged. Inside the row writers the same
// names mean the cell methods instead.
constexpr int Text = 0;
constexpr int Integer = 1;
constexpr int Double = 2;

// WriteP1PointRecord sets its cells in this order, and HeldP1Row::results has one entry for each
// of these 13 columns. A column added or moved here needs the same change in both places.
const Column P1PointColumns[] = {
    {"Record", Text, 1, 0},       {"LineName", Text, 12, 0},   {"VesselID", Integer, 1, 0},
    {"SourceID", Integer, 1, 0},  {"OtherID", Text, 1, 0},     {"SP", Double, 11, 3},
    {"Latitude", Text, 12, 0},    {"Longitude", Text, 13, 0},  {"Easting", Double, 11, 1},
    {"Northing", Double, 11, 1},  {"WaterDepth", Double, 6, 1}, {"DayofYear", Integer, 3, 0},
    {"Time", Text, 8, 0},
};

const Column SPSPointColumns[] = {
    {"Type", Text, 1, 0},          {"LineName", Text, 16, 0},      {"ID", Double, 11, 2},
    {"Index", Integer, 2, 0},      {"Code", Text, 2, 0},           {"StaticCorr", Integer, 4, 0},
    {"PointDepth", Double, 5, 0},  {"SeisDatum", Integer, 4, 0},   {"UpholeTime", Integer, 2, 0},
    {"WaterDepth", Double, 5, 1},  {"Easting", Double, 11, 1},     {"Northing", Double, 11, 1},
    {"SurfElev", Double, 5, 1},    {"DayofYear", Integer, 3, 0},   {"Time", Text, 8, 0},
};

// present: 'A' always, 'G' with the geographic columns, 'R' with the grid columns.
struct LegColumn {
    Column column;
    char present;
};

// Column indexes shift with the flags. Without the geographic columns SOL_E is cell 4, with them
// it is cell 6. Grid columns alone give 12 of the 16 entries, so WritePolylineLegRecord has to
// leave out cells under the same two conditions.
const LegColumn LineLegColumns[] = {
    {{"Record", Text, 1, 0}, 'A'},       {{"LineName", Text, 12, 0}, 'A'},  {{"Leg", Integer, 3, 0}, 'A'},
    {{"FSP", Double, 11, 3}, 'A'},       {{"SOL_Lat", Text, 12, 0}, 'G'},   {{"SOL_Lon", Text, 13, 0}, 'G'},
    {{"SOL_E", Double, 11, 1}, 'A'},     {{"SOL_N", Double, 11, 1}, 'A'},   {{"LSP", Double, 11, 3}, 'A'},
    {{"EOL_Lat", Text, 12, 0}, 'G'},     {{"EOL_Lon", Text, 13, 0}, 'G'},   {{"EOL_E", Double, 11, 1}, 'A'},
    {{"EOL_N", Double, 11, 1}, 'A'},     {{"Grd_Dist", Double, 11, 1}, 'R'}, {{"Grd_Az", Double, 11, 1}, 'R'},
    {{"Grd_DeltAz", Double, 11, 1}, 'R'},
};

// GSHHS's own names: the polygon's number and its level (1 land against sea).
const Column ShorelineColumns[] = {
    {"id", Integer, 9, 0},
    {"level", Integer, 1, 0},
};

const Column PolygonColumns[] = {
    {"NumNodes", Integer, 3, 0},
    {"Units", Text, 17, 0},
    {"Perimeter", Double, 13, 3},
    {"Area", Double, 16, 3},
};

// Fills the cells of one row by column index, every cell attempted, and writes the
// row whole.
class RowWriter {
public:
    RowWriter(ShapeLibWrapper& wrapper, int row) : wrapper(wrapper), row(row) { wrapper.BeginRow(); }
    RowWriter& Text(const std::string& value) { return Done(wrapper.SetTextCell(field, value)); }
    RowWriter& Integer(int value) { return Done(wrapper.SetIntegerCell(field, value)); }
    RowWriter& Double(double value) { return Done(wrapper.SetDoubleCell(field, value)); }
    // The row written, every cell in full.
    bool Write() { return wrapper.WriteRow(row) && succeeded; }

private:
    // The index advances after a failed cell too, otherwise every later value would land one
    // column too far left.
    RowWriter& Done(bool set) {
        succeeded = succeeded && set;
        ++field;
        return *this;
    }
    ShapeLibWrapper& wrapper;
    int row;
    int field = 0;
    bool succeeded = true;
};

// As RowWriter, on a row that starts as the last one written (held): a cell whose
// value is the one held there keeps its bytes and its result, the others are set and
// held for the next row. Values compare exactly, numbers bit for bit.
class HeldRowWriter {
public:
    // Starts no row itself: the caller has already called ContinueRow or BeginRow and passes the
    // outcome as held. The results array belongs to the caller and must outlive this writer, since
    // the next row reads it.
    HeldRowWriter(ShapeLibWrapper& wrapper, int row, bool held, bool* results)
        : wrapper(wrapper), row(row), held(held), results(results) {}
    HeldRowWriter& Text(const std::string& value, std::string& last) {
        if (!Same(value == last)) {
            Set(wrapper.SetTextCell(field, value));
            last = value;
        }
        return Next();
    }
    HeldRowWriter& Integer(int value, int& last) {
        if (!Same(value == last)) {
            Set(wrapper.SetIntegerCell(field, value));
            last = value;
        }
        return Next();
    }
    HeldRowWriter& Double(double value, double& last) {
        // Comparing bits tells 0.0 from -0.0, which == would treat as equal, and lets a repeated
        // NaN of the same bits count as unchanged, which == never would.
        if (!Same(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(last))) {
            Set(wrapper.SetDoubleCell(field, value));
            last = value;
        }
        return Next();
    }
    bool Write() { return wrapper.WriteRow(row) && succeeded; }

private:
    bool Same(bool equal) const { return held && equal; }
    void Set(bool set) { results[field] = set; }
    // Takes the stored result whether or not the cell was set this time. A value that failed in
    // one row and is repeated in the next therefore makes that row report failure as well.
    HeldRowWriter& Next() {
        succeeded = succeeded && results[field];
        ++field;
        return *this;
    }
    ShapeLibWrapper& wrapper;
    int row;
    bool held;
    bool* results;
    int field = 0;
    bool succeeded = true;
};

}  // namespace

// The last P1 row's values and the outcome of setting each cell, kept between calls. Both mean
// something only while valid is true.
struct ShapeFileWriter::HeldP1Row {
    DBRecordP1Point record;
    bool results[13] = {};
    bool valid = false;
};

ShapeFileWriter::ShapeFileWriter(const std::string& path, int shapeKind, int dimension)
    : wrapper(std::make_unique<ShapeLibWrapper>(path)), shapeKind(shapeKind), path(path) {
    if (!wrapper->CreateSHP(shapeKind, dimension)) AddError(WithReason("Unable to open shapefile " + path));
}

ShapeFileWriter::~ShapeFileWriter() { Close(); }

int ShapeFileWriter::GetErrorNumber() const { return wrapper->GetErrorNumber(); }

// An error number of 0 means there is no system reason to add, and the text is returned as it is.
std::string ShapeFileWriter::WithReason(const std::string& text) const {
    const int reason = wrapper->GetErrorNumber();
    return reason == 0 ? text : text + ": " + Utils::SystemErrorText(reason);
}

// Adds the error once per writer, however many writes fail after the first and even if Close finds
// the failure again.
void ShapeFileWriter::ReportWriteFailure() {
    if (writeFailureReported) return;
    writeFailureReported = true;
    AddError(WithReason("Unable to write shapefile " + path));
}

// Takes ownership of the object and destroys it whether or not the write succeeded. A null object
// gives false without recording an error, so later shapes can still be written.
bool ShapeFileWriter::WriteShape(tagSHPObject* object) {
    if (!object) return false;
    const int record = wrapper->WriteObject(object);
    ShapeLibWrapper::DestroyObject(object);
    return Written(record);
}

// A negative record number is a failure, and so is the wrapper's own failure state, even when the
// number looks good.
bool ShapeFileWriter::Written(int record) {
    if (record < 0 || wrapper->WriteFailed()) {
        ReportWriteFailure();
        return false;
    }
    return true;
}

// Refuses a shape whose kind differs from the one the file was created with: 1 here, 2 for
// polylines, 3 for polygons.
bool ShapeFileWriter::WritePoint(int shapeId, const shPoint_struct& point) {
    if (HasErrors() || closed || shapeKind != 1) return false;
    return Written(wrapper->WritePoint(shapeId, point));
}

bool ShapeFileWriter::WritePolyline(int shapeId, const shPolyline_struct& polyline) {
    if (HasErrors() || closed || shapeKind != 2) return false;
    return WriteShape(wrapper->CreatePolylineObject(shapeId, polyline));
}

bool ShapeFileWriter::WritePolygon(int shapeId, const shPolygon_struct& polygon) {
    if (HasErrors() || closed || shapeKind != 3) return false;
    return WriteShape(wrapper->CreatePolygonObject(shapeId, polygon));
}

// The layout and flags are stored before the table is created because AddAttributeFields reads
// them, and WritePolylineLegRecord reads the two flags again for each row. The held row is dropped
// first, as its cells belong to an earlier table.
bool ShapeFileWriter::CreateAttributeTable(int layout, bool geographic, bool grid) {
    ForgetHeldRow();
    attributeLayout = layout;
    geographicColumns = geographic;
    gridColumns = grid;
    if (!wrapper || closed || !wrapper->CreateDBF()) return false;
    AddAttributeFields();
    HasAttributeTable = true;
    return true;
}

void ShapeFileWriter::AddAttributeFields() {
    auto add = [this](const Column& column) {
        wrapper->AddField(column.kind, column.name, column.width, column.decimals);
    };
    switch (attributeLayout) {
        case P1PointLayout:
            for (const Column& column : P1PointColumns) add(column);
            break;
        case SPSPointLayout:
            for (const Column& column : SPSPointColumns) add(column);
            break;
        case LineLegLayout:
            for (const LegColumn& leg : LineLegColumns) {
                if (leg.present == 'A' || (leg.present == 'G' && geographicColumns) ||
                    (leg.present == 'R' && gridColumns))
                    add(leg.column);
            }
            break;
        case PolygonLayout:
            for (const Column& column : PolygonColumns) add(column);
            break;
        case ShorelineLayout:
            for (const Column& column : ShorelineColumns) add(column);
            break;
        default:
            break;
    }
}

// The first row sets all 13 cells and copies their values. If the next record differs only in SP,
// only that cell is set again and the other 12 keep their bytes. ContinueRow is asked only when a
// valid row is held; if it declines, BeginRow starts afresh and every cell is set.
bool ShapeFileWriter::WriteP1PointRecord(int row, const DBRecordP1Point& record) {
    if (!heldP1Row) heldP1Row = std::make_unique<HeldP1Row>();
    HeldP1Row& last = *heldP1Row;
    // A row of another layout written in between leaves no P1 row to start from.
    const bool held = last.valid && wrapper->ContinueRow();
    if (!held) wrapper->BeginRow();
    DBRecordP1Point& was = last.record;
    HeldRowWriter cells(*wrapper, row, held, last.results);
    cells.Text(record.Record, was.Record).Text(record.LineName, was.LineName);
    cells.Integer(record.VesselID, was.VesselID).Integer(record.SourceID, was.SourceID);
    cells.Text(record.OtherID, was.OtherID).Double(record.SP, was.SP);
    cells.Text(record.Latitude, was.Latitude).Text(record.Longitude, was.Longitude);
    cells.Double(record.Easting, was.Easting).Double(record.Northing, was.Northing);
    cells.Double(record.WaterDepth, was.WaterDepth).Integer(record.DayofYear, was.DayofYear);
    cells.Text(record.Time, was.Time);
    last.valid = true;
    return cells.Write();
}

// Called by each row method that starts its own row, since BeginRow gives up the cells the P1
// values describe. Only the flag is cleared; the storage stays for the next P1 row, which then
// sets every cell.
void ShapeFileWriter::ForgetHeldRow() {
    if (heldP1Row) heldP1Row->valid = false;
}

bool ShapeFileWriter::WritePolylineLegRecord(int row, const DBRecordPolylineLeg& record) {
    ForgetHeldRow();
    RowWriter cells(*wrapper, row);
    cells.Text(record.Record).Text(record.LineName).Integer(record.Leg).Double(record.FSP);
    if (geographicColumns) cells.Text(record.SOL_Lat).Text(record.SOL_Lon);
    cells.Double(record.SOL_E).Double(record.SOL_N).Double(record.LSP);
    if (geographicColumns) cells.Text(record.EOL_Lat).Text(record.EOL_Lon);
    cells.Double(record.EOL_E).Double(record.EOL_N);
    if (gridColumns) cells.Double(record.Grd_Dist).Double(record.Grd_Az).Double(record.Grd_DeltAz);
    return cells.Write();
}

bool ShapeFileWriter::WritePolygonRecord(int row, const DBRecordPolygon& record) {
    ForgetHeldRow();
    RowWriter cells(*wrapper, row);
    cells.Integer(record.NumNodes).Text(record.Units).Double(record.Perimeter).Double(record.Area);
    return cells.Write();
}

bool ShapeFileWriter::WriteShorelineRecord(int row, int id, int level) {
    ForgetHeldRow();
    RowWriter cells(*wrapper, row);
    cells.Integer(id).Integer(level);
    return cells.Write();
}

// Later calls, including the destructor's, do no work and only repeat the result, which is false
// if any error was recorded during the writer's life. The failure check follows both closes so
// that a write failing only while closing is still reported.
bool ShapeFileWriter::Close() {
    if (closed) return !HasErrors();
    closed = true;
    // A shapefile is expected to have a .dbf beside its .shp, so one without columns is created
    // when no attribute table was made.
    if (!HasAttributeTable) wrapper->CreateDBF();
    wrapper->CloseSHP();
    wrapper->CloseDBF();
    if (wrapper->WriteFailed()) ReportWriteFailure();
    return !HasErrors();
}

}  // namespace App::Shapefiles
