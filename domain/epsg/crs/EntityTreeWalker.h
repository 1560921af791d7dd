#pragma once
// Turns one EPSG record and everything it references into a flat list of
// depth-annotated nodes in depth-first order, from which a view builds a
// tree: a node one level deeper than the one before is its child. Each
// reference is listed under the role it plays ("Datum", "Axis 2"); a record
// referenced twice is listed twice.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {

class EPSG_DB;
class Area;
class CoordAxis;
class CoordAxisName;
class CoordOp;
class CoordOpMethod;
class CoordRefSys;
class CoordSys;
class Datum;
class Ellipsoid;
class Extent;
class PrimeMeridian;
class UOM;

struct TreeNode {
    std::int32_t depth = 0;
    std::int32_t code = 0;  // 0 for a heading line
    std::string name;       // the heading text for a heading line
    EntityType entityType = EntityType::UOM;
    std::string label;  // the role under which the record is reached
    std::int32_t integrityStatus = 0;
    bool heading = false;  // the "Transformations" line of a CRS
};
using TreeNodeList = std::vector<TreeNode>;

class TreeWalker {
public:
    virtual ~TreeWalker() = default;
    virtual void Walk(TreeNodeList& nodes, int depth) = 0;
};

template <class T>
class EntityTreeWalker : public TreeWalker {
public:
    EntityTreeWalker(const T* record, std::string label, EPSG_DB* store = nullptr)
        : record(record), label(std::move(label)), store(store)
    {
    }

    // Nothing for a null record; else the record's node, then its children one level deeper.
    void Walk(TreeNodeList& nodes, int depth) override;
    virtual void WalkChildren(TreeNodeList& nodes, int depth) = 0;

protected:
    const T* record;   // not owned, may be null
    std::string label;
    EPSG_DB* store;    // not owned, may be null; only the CRS walker reads it
};

class AreaTreeWalker : public EntityTreeWalker<Area> {
public:
    AreaTreeWalker(const Area* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList&, int) override {}
};

class CoordAxisTreeWalker : public EntityTreeWalker<CoordAxis> {
public:
    CoordAxisTreeWalker(const CoordAxis* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

class CoordAxisNameTreeWalker : public EntityTreeWalker<CoordAxisName> {
public:
    CoordAxisNameTreeWalker(const CoordAxisName* record, const std::string& label)
        : EntityTreeWalker(record, label)
    {
    }
    void WalkChildren(TreeNodeList&, int) override {}
};

class CoordOpTreeWalker : public EntityTreeWalker<CoordOp> {
public:
    CoordOpTreeWalker(const CoordOp* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

class CoordOpMethodTreeWalker : public EntityTreeWalker<CoordOpMethod> {
public:
    CoordOpMethodTreeWalker(const CoordOpMethod* record, const std::string& label)
        : EntityTreeWalker(record, label)
    {
    }
    void WalkChildren(TreeNodeList&, int) override {}
};

class CoordRefSysTreeWalker : public EntityTreeWalker<CoordRefSys> {
public:
    CoordRefSysTreeWalker(const CoordRefSys* record, const std::string& label, EPSG_DB* store)
        : EntityTreeWalker(record, label, store)
    {
    }
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

class CoordSysTreeWalker : public EntityTreeWalker<CoordSys> {
public:
    CoordSysTreeWalker(const CoordSys* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

class DatumTreeWalker : public EntityTreeWalker<Datum> {
public:
    DatumTreeWalker(const Datum* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

class EllipsoidTreeWalker : public EntityTreeWalker<Ellipsoid> {
public:
    EllipsoidTreeWalker(const Ellipsoid* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

class ExtentTreeWalker : public EntityTreeWalker<Extent> {
public:
    ExtentTreeWalker(const Extent* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList&, int) override {}
};

class PrimeMeridianTreeWalker : public EntityTreeWalker<PrimeMeridian> {
public:
    PrimeMeridianTreeWalker(const PrimeMeridian* record, const std::string& label)
        : EntityTreeWalker(record, label)
    {
    }
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

class UOMTreeWalker : public EntityTreeWalker<UOM> {
public:
    UOMTreeWalker(const UOM* record, const std::string& label) : EntityTreeWalker(record, label) {}
    void WalkChildren(TreeNodeList& nodes, int depth) override;
};

}  // namespace Domain::EPSG
