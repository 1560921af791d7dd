// The NTv2 lookup, interpolation and shifts, and the grid object of the NTv2
// transformation.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "domain/epsg/operations/NTv2GridFile.h"

namespace Domain::EPSG {

namespace {

using G = NTv2GridFile;

NTv2Position PositionIn(const NTv2SubGrid& s, double lon, double lat, bool topLevel)
{
    const bool lonInside = G::Above(lon, s.lonMin) && G::AtMost(lon, s.lonMax);
    const bool latInside = G::AtLeast(lat, s.latMin) && G::Below(lat, s.latMax);
    const bool onWest = G::Equal(lon, s.lonMin);
    const bool onNorth = G::Equal(lat, s.latMax);
    if (lonInside && latInside)
        return NTv2Position::Inside;
    if (lonInside && onNorth)
        return NTv2Position::NorthEdge;
    if (onWest && latInside)
        return NTv2Position::WestEdge;
    if (onWest && onNorth)
        return NTv2Position::NorthWestCorner;
    // One cell around a top-level sub-grid, where the shift falls off to zero.
    if (topLevel && G::Above(lon, s.lonMin - s.lonInc) && G::Below(lon, s.lonMax + s.lonInc) &&
        G::Above(lat, s.latMin - s.latInc) && G::Below(lat, s.latMax + s.latInc))
        return NTv2Position::Margin;
    return NTv2Position::None;
}

// One node's shifts in file units, longitude positive west.
struct NodeShift {
    double lon = 0.0;
    double lat = 0.0;
};

// Both components of a node at once: straight from the loaded data when the
// node lies inside the sub-grid, else through GetNodeValue (read from the file
// on demand, or 0 outside the sub-grid).
inline NodeShift ReadNode(const NTv2GridFile& handle, const NTv2SubGrid& s, int row, int column)
{
    if (!s.shifts.empty() && row >= 0 && column >= 0 && row < s.rows && column < s.columns) {
        const std::size_t node = static_cast<std::size_t>(row) * static_cast<std::size_t>(s.columns) +
                                 static_cast<std::size_t>(column);
        if (node * 2 + 1 >= s.shifts.size())
            return {};
        return {s.shifts[node * 2], s.shifts[node * 2 + 1]};
    }
    return {G::GetNodeValue(handle, s, row, column, 0), G::GetNodeValue(handle, s, row, column, 1)};
}

// The inverse ends early when the image meets the target this closely.
constexpr double InverseTolerance = 8.881784197001252e-16;  // 2^-50 degrees
constexpr int InverseMaxRounds = 50;
// An inverse whose image is still further than this from the target after the
// last round has not converged: about 1 micrometre on the ground.
constexpr double InverseAcceptance = 1.0e-11;

}  // namespace

float NTv2GridFile::GetNodeValue(const NTv2GridFile& handle, const NTv2SubGrid& s, int row, int column,
                                 int component)
{
    if (row < 0 || column < 0 || row >= s.rows || column >= s.columns || component < 0 || component > 1)
        return 0.0f;
    const std::size_t node = static_cast<std::size_t>(row) * static_cast<std::size_t>(s.columns) +
                             static_cast<std::size_t>(column);
    if (!s.shifts.empty())
        return node * 2 + 1 < s.shifts.size() ? s.shifts[node * 2 + static_cast<std::size_t>(component)] : 0.0f;
    if (handle.file == nullptr || handle.fileType != Binary || !handle.lock)
        return 0.0f;
    // Node records are latitude shift then longitude shift; cropped rows and
    // columns are still in the file.
    const std::int64_t rowBytes = s.skipRowStart + static_cast<std::int64_t>(s.columns) * 16 + s.skipRowEnd;
    const std::int64_t position = s.dataOffset + s.skipBefore + row * rowBytes + s.skipRowStart +
                                  static_cast<std::int64_t>(column) * 16 + (component == 0 ? 4 : 0);
    std::uint32_t raw = 0;
    handle.lock->Enter();
    const bool ok = std::fseek(handle.file, static_cast<long>(position), SEEK_SET) == 0 &&
                    std::fread(&raw, 4, 1, handle.file) == 1;
    handle.lock->Leave();
    if (!ok)
        return 0.0f;
    if (handle.byteSwapped)
        raw = (raw >> 24) | ((raw >> 8) & 0xFF00u) | ((raw << 8) & 0xFF0000u) | (raw << 24);
    return std::bit_cast<float>(raw);
}

const NTv2SubGrid* NTv2GridFile::FindSubGrid(const NTv2GridFile& handle, double lon, double lat,
                                             NTv2Position& position)
{
    const NTv2SubGrid* taken = nullptr;
    NTv2Position best = NTv2Position::None;
    for (const NTv2SubGrid* s = handle.firstTopLevel; s != nullptr; s = s->next) {
        const NTv2Position p = PositionIn(*s, lon, lat, true);
        if (p == NTv2Position::Inside) {
            taken = s;
            best = p;
            break;
        }
        if (p == NTv2Position::None)
            continue;
        if (p == NTv2Position::Margin) {
            if (taken == nullptr) {
                taken = s;
                best = p;
            }
        } else if (taken == nullptr || static_cast<int>(p) < static_cast<int>(best)) {
            taken = s;
            best = p;
        }
    }
    position = best;
    if (taken == nullptr || taken->firstChild == nullptr || best == NTv2Position::Margin)
        return taken;

    // The running kind starts worse than every position and is kept across levels.
    int running = 99;
    const NTv2SubGrid* current = taken;
    for (;;) {
        const NTv2SubGrid* chosen = nullptr;
        for (const NTv2SubGrid* child = current->firstChild; child != nullptr; child = child->next) {
            const NTv2Position p = PositionIn(*child, lon, lat, false);
            if (p == NTv2Position::Inside) {
                chosen = child;
                running = static_cast<int>(p);
                break;
            }
            if (p != NTv2Position::None && p != NTv2Position::Margin && running >= static_cast<int>(p)) {
                chosen = child;
                running = static_cast<int>(p);
            }
        }
        if (chosen == nullptr)
            break;
        taken = chosen;
        position = static_cast<NTv2Position>(running);
        current = chosen;
    }
    return taken;
}

void NTv2GridFile::Interpolate(const NTv2GridFile& handle, const NTv2SubGrid& s, double lon, double lat,
                               NTv2Position position, double& lonShift, double& latShift)
{
    const double gc = (s.lonMax - lon) / s.lonInc;
    const double gr = (lat - s.latMin) / s.latInc;
    int c = static_cast<int>(gc);
    int r = static_cast<int>(gr);
    const bool margin = position == NTv2Position::Margin;
    if (margin && gc < 0.0)
        c = -1;
    if (margin && gr < 0.0)
        r = -1;
    const double f = gc - c;
    const double g = gr - r;
    int columnSide = 0;
    int rowSide = 0;
    if (margin) {
        columnSide = c < 0 ? 1 : (c > s.columns - 2 ? -1 : 0);
        rowSide = r < 0 ? -1 : (r > s.rows - 2 ? 1 : 0);
    }
    // The boundary row or column itself serves the edges; elsewhere the cell's
    // indexes are kept inside the grid.
    const bool northEdge = position == NTv2Position::NorthEdge || position == NTv2Position::NorthWestCorner;
    const bool westEdge = position == NTv2Position::WestEdge || position == NTv2Position::NorthWestCorner;
    r = northEdge ? s.rows - 1 : std::clamp(r, 0, s.rows - 2);
    c = westEdge ? s.columns - 1 : std::clamp(c, 0, s.columns - 2);

    // The cell's corners, both components each: T at (r, c), U one column
    // west, R one row north, O diagonally opposite.
    NodeShift T = ReadNode(handle, s, r, c);
    NodeShift U, R, O;
    switch (position) {
    case NTv2Position::NorthEdge:
        U = ReadNode(handle, s, r, c + 1);
        R = T;
        O = U;
        break;
    case NTv2Position::WestEdge:
        R = ReadNode(handle, s, r + 1, c);
        U = T;
        O = R;
        break;
    case NTv2Position::NorthWestCorner:
        U = R = O = T;
        break;
    default:
        U = ReadNode(handle, s, r, c + 1);
        R = ReadNode(handle, s, r + 1, c);
        O = ReadNode(handle, s, r + 1, c + 1);
        break;
    }
    if (margin) {
        const NodeShift zero;
        if (columnSide == -1) {
            T = U;
            R = O;
            U = O = zero;
        } else if (columnSide == 1) {
            U = T;
            O = R;
            T = R = zero;
        }
        if (rowSide == -1) {
            R = T;
            O = U;
            T = U = zero;
        } else if (rowSide == 1) {
            T = R;
            U = O;
            R = O = zero;
        }
    }
    const double degreesPerUnit = handle.secondsPerUnit / 3600.0;
    const double fg = f * g;
    lonShift = -(T.lon + (U.lon - T.lon) * f + (R.lon - T.lon) * g + ((O.lon - U.lon) - (R.lon - T.lon)) * fg) *
               degreesPerUnit;
    latShift = (T.lat + (U.lat - T.lat) * f + (R.lat - T.lat) * g + ((O.lat - U.lat) - (R.lat - T.lat)) * fg) *
               degreesPerUnit;
}

int NTv2GridFile::ShiftForward(const NTv2GridFile& handle, double factor, int count, NTv2GridPoint* points)
{
    int shifted = 0;
    for (int i = 0; i < count; ++i) {
        NTv2GridPoint& point = points[i];
        const double lon = factor * point.lon;
        const double lat = factor * point.lat;
        NTv2Position position = NTv2Position::None;
        const NTv2SubGrid* s = FindSubGrid(handle, lon, lat, position);
        if (s == nullptr)
            continue;
        double lonShift = 0.0, latShift = 0.0;
        Interpolate(handle, *s, lon, lat, position, lonShift, latShift);
        // A node read lazily from a damaged file: the point is not shifted.
        if (!std::isfinite(lonShift) || !std::isfinite(latShift))
            continue;
        point.lon = (lon + lonShift) / factor;
        point.lat = (lat + latShift) / factor;
        ++shifted;
    }
    return shifted;
}

int NTv2GridFile::ShiftInverse(const NTv2GridFile& handle, double factor, int count, NTv2GridPoint* points)
{
    int shifted = 0;
    for (int i = 0; i < count; ++i) {
        NTv2GridPoint& point = points[i];
        const double targetLon = factor * point.lon;
        const double targetLat = factor * point.lat;
        double lon = targetLon, lat = targetLat;
        bool converged = false;
        for (int round = 0; round < InverseMaxRounds; ++round) {
            NTv2Position position = NTv2Position::None;
            const NTv2SubGrid* s = FindSubGrid(handle, lon, lat, position);
            if (s == nullptr) {
                converged = false;
                break;
            }
            double lonShift = 0.0, latShift = 0.0;
            Interpolate(handle, *s, lon, lat, position, lonShift, latShift);
            if (!std::isfinite(lonShift) || !std::isfinite(latShift)) {
                converged = false;
                break;
            }
            const double imageLon = lon + lonShift;
            const double imageLat = lat + latShift;
            const double dLon = imageLon - targetLon;
            const double dLat = imageLat - targetLat;
            // 2^-50 degrees is below the resolution of a double beyond 8 degrees,
            // so the image also counts as arrived when it equals the target in
            // the library's tolerant sense (a few units in the last place).
            if ((std::fabs(dLon) <= InverseTolerance || Equal(imageLon, targetLon)) &&
                (std::fabs(dLat) <= InverseTolerance || Equal(imageLat, targetLat))) {
                converged = true;
                break;
            }
            // Close enough already; further rounds may still improve the estimate.
            converged = std::fabs(dLon) <= InverseAcceptance && std::fabs(dLat) <= InverseAcceptance;
            if (round + 1 == InverseMaxRounds)
                break;
            lon -= dLon;
            lat -= dLat;
        }
        // The last estimate of an iteration that never met the target is not
        // the inverse: such a point is reported as not shifted.
        if (!converged || !std::isfinite(lon) || !std::isfinite(lat))
            continue;
        point.lon = lon / factor;
        point.lat = lat / factor;
        ++shifted;
    }
    return shifted;
}

int NTv2GridFile::Shift(const NTv2GridFile* handle, double factor, int count, NTv2GridPoint* points, bool forward)
{
    if (handle == nullptr || points == nullptr || count < 1)
        return 0;
    if (factor <= 0.0)
        factor = 1.0;
    return forward ? ShiftForward(*handle, factor, count, points) : ShiftInverse(*handle, factor, count, points);
}

NTv2::NTv2(const std::string& path, bool& success)
{
    int code = NTv2GridFile::NoError;
    handle_ = NTv2GridFile::Open(path, true, true, nullptr, code);
    success = handle_ != nullptr;
    if (!success)
        errorText_ = NTv2GridFile::GetErrorText(code);
}

bool NTv2::Shift(double& latitude, double& longitude, bool reverse) const
{
    constexpr double DegreesPerRadian = 57.29577951308232;
    NTv2GridPoint point{longitude, latitude};
    if (NTv2GridFile::Shift(handle_.get(), DegreesPerRadian, 1, &point, !reverse) != 1)
        return false;
    latitude = point.lat;
    longitude = point.lon;
    return true;
}

}  // namespace Domain::EPSG
