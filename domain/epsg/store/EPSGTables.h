#pragma once
// Table names of the EPSG store, the only source of table names in its SQL.

namespace Domain::EPSG::Tables {

inline constexpr const char* CoordAxis = "epsg_coordinateaxis";
inline constexpr const char* CoordAxisName = "epsg_coordinateaxisname";
inline constexpr const char* CoordOp = "epsg_coordoperation";
inline constexpr const char* CoordOpMethod = "epsg_coordoperationmethod";
inline constexpr const char* CoordOpParm = "epsg_coordoperationparam";
inline constexpr const char* CoordOpParmUsage = "epsg_coordoperationparamusage";
inline constexpr const char* CoordOpParmVal = "epsg_coordoperationparamvalue";
inline constexpr const char* CoordOpPath = "epsg_coordoperationpath";
inline constexpr const char* CoordRefSys = "epsg_coordinatereferencesystem";
inline constexpr const char* CoordSys = "epsg_coordinatesystem";
inline constexpr const char* Datum = "epsg_datum";
inline constexpr const char* DatumEnsembleMember = "epsg_datumensemblemember";
inline constexpr const char* Ellipsoid = "epsg_ellipsoid";
inline constexpr const char* PrimeMeridian = "epsg_primemeridian";
inline constexpr const char* UOM = "epsg_unitofmeasure";
inline constexpr const char* Extent = "epsg_extent";
inline constexpr const char* Scope = "epsg_scope";
inline constexpr const char* Usage = "epsg_usage";
// The older data model's area of use; absent from the current schema.
inline constexpr const char* Area = "epsg_area";
// Only in the reference store, from the published dataset.
inline constexpr const char* VersionHistory = "epsg_versionhistory";

}  // namespace Domain::EPSG::Tables
