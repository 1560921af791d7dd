#pragma once
// The WGS 84 geographic CRS and everything it stands on, written into a store
// with their EPSG codes, so that records built in a working store can point
// at WGS 84 without a reference store at hand.

namespace Domain::EPSG {

class CoordRefSys;
class EPSG_DB;

// Writes prime meridian 8901, ellipsoid 7030, datum 1152, its membership of
// ensemble 6326, the ensemble 6326 and CRS 4326 (4979 with is3D) where the
// store lacks them; rows the store already holds are kept as they are. All
// in one store transaction: when any save fails nothing is written and the
// result is null. Returns the store's CRS record.
CoordRefSys* CreateWGS84CRS(EPSG_DB& store, bool is3D);

}  // namespace Domain::EPSG
