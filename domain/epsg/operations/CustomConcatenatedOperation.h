#pragma once
// The chain of operations between two CRSs: an optional inverse projection of
// the source, transformation steps between geographic (or geocentric) CRSs
// found among candidate operations, and an optional forward projection to the
// target. Either end may be a compound CRS (its horizontal component serves)
// or a seismic bin grid reached through its bin grid operation.
//
// Units at the interface: latitude and longitude in radians, height in
// metres, easting and northing in the axis unit of their projected CRS, bin
// grid I and J as the bin grid operation defines them.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Domain {
struct TransformationSummary;
}

namespace Domain::EPSG {

class CoordOp;
class CoordRefSys;
class CoordinateTransformation;
class Projection;

class CustomConcatenatedOperation {
public:
    // One step: the operation (borrowed), its transformation (owned, built
    // after the search) and whether it runs from its target CRS to its source.
    struct ConcatOp {
        ConcatOp();
        ConcatOp(const CoordOp* op, bool isReverse);
        ConcatOp(ConcatOp&&) noexcept;
        ConcatOp& operator=(ConcatOp&&) noexcept;
        ~ConcatOp();

        const CoordOp* operation = nullptr;
        std::unique_ptr<CoordinateTransformation> transformation;
        bool reverse = false;
    };

    struct ConcatPath {
        int fromCode = 0;
        int toCode = 0;
        std::vector<ConcatOp> steps;  // in the order of application
    };

    // The longest path searched: a seed step and eight extensions.
    static constexpr int MaxPathSteps = 9;

    // The candidates and CRS records are only borrowed during construction.
    // Construction always yields an object: test HasError before converting.
    CustomConcatenatedOperation(const std::vector<const CoordOp*>& candidates, const CoordRefSys* sourceCRS,
                                const CoordRefSys* targetCRS, const std::string& databasesFolder,
                                bool throughWGS84);
    CustomConcatenatedOperation(const std::vector<CoordOp*>& candidates, const CoordRefSys* sourceCRS,
                                const CoordRefSys* targetCRS, const std::string& databasesFolder,
                                bool throughWGS84);
    ~CustomConcatenatedOperation();
    CustomConcatenatedOperation(const CustomConcatenatedOperation&) = delete;
    CustomConcatenatedOperation& operator=(const CustomConcatenatedOperation&) = delete;

    // Converts one point. From a geographic source the input is lat, lon (and
    // h); from a projected source E and N; from a bin grid I and J in lat and
    // lon. To a projected target E, N, convergence and scale are set; to a bin
    // grid I and J come back in lat and lon and the projected position in E
    // and N. A failure returns false with the error set; later points may
    // still be converted. A chain whose construction failed converts nothing.
    bool ConvertEx(double& lat, double& lon, double& h, double& E, double& N, double& convergence, double& scale);
    bool Convert3D(double& lat, double& lon, double& h, double& E, double& N);
    bool Convert(double& lat, double& lon, double& E, double& N);
    bool ConvertGeographic(double& lat, double& lon);
    // The single step of a one-step chain with all six values, for geocentric ends.
    bool ApplyGeocentricStep(double& lat, double& lon, double& h, double& X, double& Y, double& Z);

    // One summary per step operation in path order; a concatenated step is
    // followed by the summaries of its own steps. The bin grid step is not listed.
    std::vector<Domain::TransformationSummary> GetTransformationSummaries() const;

    const ConcatPath& GetPath() const { return path_; }
    std::size_t GetStepCount() const { return path_.steps.size(); }
    bool HasSteps() const { return hasSteps_; }
    int GetSourceGeographicCode() const { return sourceGeographicCode_; }
    int GetTargetGeographicCode() const { return targetGeographicCode_; }
    const CoordRefSys* GetSourceCRS() const { return sourceCRS_; }
    const CoordRefSys* GetTargetCRS() const { return targetCRS_; }
    const CoordRefSys* GetBinGridProjectedCRS() const { return binGridProjectedCRS_; }
    const ConcatOp& GetBinGridStep() const { return binGridStep_; }

    bool HasError() const { return hasError_; }
    const std::string& GetErrorText() const { return errorText_; }
    void SetError(const std::string& text);
    void ClearError();

private:
    // One way out of a CRS code found by the search.
    struct Edge {
        std::size_t candidate = 0;
        bool reverse = false;
    };

    void Build(const std::vector<const CoordOp*>& candidates, bool throughWGS84);
    std::unique_ptr<Projection> CreateProjection(const CoordRefSys* crs, const std::string& text);
    bool CreateStepTransformation(ConcatOp& step);
    bool ApplyStep(const ConcatOp& step, double& lat, double& lon, double& h);
    bool Project(const Projection* projection, double& E, double& N, double& lat, double& lon, double& convergence,
                 double& scale, bool toGrid);
    // Breadth-first search over CRS codes from the source geographic code:
    // the first path found is the shortest, and among equally short paths the
    // one whose steps come earliest in the candidate order (forward before
    // reverse). Each code is entered once, so the work grows with the number
    // of candidates times the number of codes, never geometrically.
    bool SelectPath(const std::vector<const CoordOp*>& candidates);
    bool FindBinGridOperation(const std::vector<const CoordOp*>& candidates, const CoordRefSys* binGrid, int side);
    bool BuildPathThroughWGS84(const std::vector<const CoordOp*>& candidates, int code);

    const CoordRefSys* sourceCRS_ = nullptr;
    const CoordRefSys* targetCRS_ = nullptr;
    std::string databasesFolder_;
    int sourceGeographicCode_ = 0;
    int targetGeographicCode_ = 0;
    bool hasSteps_ = false;
    bool sourceGridToGeographic_ = false;
    bool targetGeographicToGrid_ = false;
    bool sourceIsBinGrid_ = false;
    bool targetIsBinGrid_ = false;
    bool compound_ = false;
    ConcatPath path_;
    ConcatOp binGridStep_;
    const CoordRefSys* binGridProjectedCRS_ = nullptr;
    const CoordRefSys* sourceProjectedCRS_ = nullptr;
    const CoordRefSys* targetProjectedCRS_ = nullptr;
    std::unique_ptr<Projection> sourceProjection_;
    std::unique_ptr<Projection> targetProjection_;
    std::unique_ptr<Projection> binGridProjection_;
    bool constructionFailed_ = false;
    bool hasError_ = false;
    std::string errorText_;
};

}  // namespace Domain::EPSG
