#pragma once
// Turns the shoreline pieces that GMT dumps from its binned GSHHG files into closed
// rings. `gmt coast -M -W -bo2d` writes every shoreline cut at the edges of GMT's bins:
// pairs of doubles (longitude, latitude), each piece led by a pair of NaNs. A piece
// that does not close on itself ends exactly where the piece of the next bin starts,
// so the pieces join end to start into the whole shoreline. Shorelines that cross the
// 180th meridian (Chukotka, Fiji, Antarctica) end on the map's west or east edge;
// each is closed along the edges of the map rectangle, -180 to 180 and -90 to 90, so
// no ring jumps across the map: a piece cut at the meridian becomes a polygon on each
// side of it, and Antarctica's shoreline is closed along the South Pole's edge.
//
// GSHHG keeps land on the left of its shorelines (counter-clockwise rings): the walk
// along the map's edges from a shoreline's end to the next one's start relies on it.

#include <cstddef>
#include <string>
#include <vector>

namespace App::Coastlines {

struct GeoPoint {
    double lon = 0.0;
    double lat = 0.0;
    bool operator==(const GeoPoint&) const = default;
};

using GeoRing = std::vector<GeoPoint>;

// The pieces of a dump as it arrives, pair after pair. A piece of fewer than two
// points is left out; a trailing half pair is an error.
class ShorelinePieces {
public:
    // Appends the doubles of the bytes given (native byte order), keeping an
    // incomplete double or pair for the next call.
    void Append(const char* bytes, std::size_t size);
    // False, with the reason, when the dump ended inside a pair or held a point
    // that is not a longitude and latitude.
    bool Finish(std::string& error);

    const std::vector<GeoPoint>& Points() const { return points; }
    // Each piece: its first point and its number of points.
    struct Piece {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    const std::vector<Piece>& Pieces() const { return pieces; }

private:
    void TakeValue(double value);
    void EndPiece();

    std::vector<GeoPoint> points;
    std::vector<Piece> pieces;
    std::string pending;   // bytes of an incomplete double
    double half = 0.0;     // the longitude of an incomplete pair
    bool haveHalf = false;
    bool open = false;     // a piece has begun
    std::size_t badPoints = 0;
};

struct AssemblyCounts {
    std::size_t pieces = 0;
    std::size_t rings = 0;
    // Rings of fewer than three distinct points or no area, left out.
    std::size_t degenerate = 0;
    // Shorelines that neither close nor end on the map's edge, left out.
    std::size_t unclosed = 0;
    // Shorelines closed along the map's edges.
    std::size_t closedAlongEdges = 0;
};

// Calls take(ring) for every closed ring, clockwise (the outer-ring order of
// shapefiles), its last point equal to its first. The rings are made one at a time,
// so a whole full-resolution dump never exists twice in memory.
template <typename Take>
AssemblyCounts AssembleShorelines(const ShorelinePieces& pieces, Take&& take);

// The same for callers that keep every ring.
AssemblyCounts AssembleShorelines(const ShorelinePieces& pieces, std::vector<GeoRing>& rings);

// Implementation detail of the template: the rings as lists of pieces and edge points.
namespace Detail {
struct RingPart {
    long piece = -1;      // a piece, or -1 for the edge point
    GeoPoint edgePoint;   // a corner of the map passed on the way to the next piece
};
struct AssembledRings {
    std::vector<std::vector<RingPart>> rings;
    AssemblyCounts counts;
};
AssembledRings Assemble(const ShorelinePieces& pieces);
// The points of one assembled ring, closed and clockwise; false when degenerate.
bool MakeRing(const ShorelinePieces& pieces, const std::vector<RingPart>& parts, GeoRing& ring);
}  // namespace Detail

template <typename Take>
AssemblyCounts AssembleShorelines(const ShorelinePieces& pieces, Take&& take)
{
    Detail::AssembledRings assembled = Detail::Assemble(pieces);
    GeoRing ring;
    for (const std::vector<Detail::RingPart>& parts : assembled.rings) {
        if (!Detail::MakeRing(pieces, parts, ring)) {
            ++assembled.counts.degenerate;
            continue;
        }
        ++assembled.counts.rings;
        take(ring);
    }
    return assembled.counts;
}

}  // namespace App::Coastlines
